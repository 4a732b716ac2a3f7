#include "layout/run_measure.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "kvrtc/tab_bar.h"
#include "kvrtc/tab_records.h"
#include "layout/layout_printer.h"
#include "store/line_access.h"
#include "objects/object_paint.h"
#include "store/page_store.h"
#include "store/tab_table.h"

namespace kvrtc {
namespace {

constexpr uint8_t Blank = ' ';
constexpr uint8_t ShownBlank = 0xB7;  // the dot drawn for a blank while blanks are shown
constexpr uint8_t Hyphen = '-';
constexpr uint8_t LastBreakByte = 32;  // bytes 1 to 32 may end a line

bool IsBreakByte(uint8_t byte) { return byte >= 1 && byte <= LastBreakByte; }
bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// A byte's widths in a font, a blank drawn as its dot while blanks are shown.
struct ByteWidths {
    const FontRecord* font;
    bool showBlanks;
    Widths Of(uint8_t byte) const {
        if (!font) return {};
        const uint8_t drawn = showBlanks && byte == Blank ? ShownBlank : byte;
        return {font->screen.widths[drawn], font->printer.widths[drawn]};
    }
};

const FontRecord* RunFont(Engine& e, uint16_t index) {
    // A realized record is read as it stands; only a fresh one is realized.
    if (const FontEntry* entry = FontTableEntry(e, index);
        entry && entry->record && entry->record->printer.realized && entry->record->screen.realized)
        return entry->record.get();
    return FontTableGet(e, index);
}

uint16_t ClampCount(int64_t count) {
    return static_cast<uint16_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<uint16_t>::max()));
}

RunMeasureResult RunMeasureText(const MeasureLine& m, const StyleRun& run, RunStartAt at, uint16_t maxBytes,
                                int32_t limit, MeasureMode mode) {
    const ByteWidths widths{RunFont(m.e, run.text.font), m.e.rec.Options.Has(Option::ShowSpaces)};
    const bool justify = m.justify && !IsBreakSearch(mode);
    const size_t lineEnd = m.text.size();
    const size_t runEnd = std::min<size_t>(lineEnd, size_t{at.offset} + run.length);
    const auto widthAt = [&](size_t position) -> Widths {
        const uint8_t byte = position < lineEnd ? m.text[position] : Blank;
        if (justify && byte == Blank && position < lineEnd)
            if (const JustifyEntry* entry = m.justify->At(static_cast<uint16_t>(position)))
                return {entry->stretchedScreen, entry->stretchedPrinter};
        return widths.Of(byte);
    };

    RunMeasureResult r;
    const size_t runBytes = runEnd > at.offset ? runEnd - at.offset : 0;
    switch (mode) {
        case MeasureMode::Plain:
        case MeasureMode::Paint: {
            const size_t count = std::min<size_t>(runBytes, maxBytes);
            size_t k = 0;
            for (; k < count; ++k) {
                const Widths w = widthAt(at.offset + k);
                if (mode == MeasureMode::Paint) {
                    if (int64_t{at.screenX} + r.screen > limit) break;
                    if (m.charWidths) m.charWidths->push_back(w.screen);
                }
                r.screen += w.screen;
                r.printer += w.printer;
            }
            r.bytes = ClampCount(static_cast<int64_t>(k));
            return r;
        }
        case MeasureMode::Hit:
        case MeasureMode::HitPast: {
            const bool goPast = (mode == MeasureMode::HitPast || m.pastEnd) && !run.HasNext();
            size_t k = 0;
            while (int64_t{at.screenX} + r.screen < limit) {
                const size_t position = size_t{at.offset} + k;
                if (k >= runBytes && (!goPast || position < lineEnd)) break;
                if (position >= std::numeric_limits<uint16_t>::max()) break;
                const Widths w = widthAt(position);
                r.screen += w.screen;
                r.printer += w.printer;
                ++k;
                if (w.screen <= 0 && k >= runBytes && goPast) break;  // a font of no width never reaches x
            }
            r.bytes = ClampCount(static_cast<int64_t>(k));
            return r;
        }
        case MeasureMode::Fit:
        case MeasureMode::FitNext: {
            r.bytes = ClampCount(static_cast<int64_t>(runBytes));
            for (size_t k = 0; k < runBytes; ++k) {
                const uint8_t byte = m.text[at.offset + k];
                const Widths w = widthAt(at.offset + k);
                r.screen += w.screen;
                r.printer += w.printer;
                const bool reaches = int64_t{at.printerX} + r.printer >= limit;
                if (IsBreakByte(byte)) r.breakPos = ClampCount(static_cast<int64_t>(k) + 2);
                if (mode == MeasureMode::FitNext && k > 0 && m.text[at.offset + k - 1] == Hyphen)
                    r.breakPos = ClampCount(static_cast<int64_t>(k) + 1);
                if (mode == MeasureMode::Fit && byte == Hyphen && !reaches)
                    r.breakPos = ClampCount(static_cast<int64_t>(k) + 2);
                if (reaches) {
                    size_t count = k;
                    // A line always keeps one byte, unless the run starts at its last byte.
                    if (mode == MeasureMode::Fit && k == 0 && size_t{at.offset} + 1 < lineEnd) count = 1;
                    r.bytes = ClampCount(static_cast<int64_t>(count));
                    break;
                }
            }
            return r;
        }
        case MeasureMode::Decimal: {
            const size_t count = std::min<size_t>(runBytes, maxBytes);
            r.bytes = ClampCount(static_cast<int64_t>(count));
            r.breakPos = NoDecimalPosition;
            bool separator = false;
            const auto decimalSep = static_cast<uint8_t>(m.e.rec.DecimalSep);
            for (size_t k = 0; k < count; ++k) {
                const uint8_t byte = m.text[at.offset + k];
                const Widths w = widthAt(at.offset + k);
                if (byte == decimalSep && !separator && (k == 0 || IsDigit(m.text[at.offset + k - 1]))) {
                    separator = true;
                    r.decimalScreen = r.screen;
                    r.decimalPrinter = r.printer;
                    r.breakPos = static_cast<uint16_t>(k);
                }
                r.screen += w.screen;
                r.printer += w.printer;
                if (IsDigit(byte) && !separator) {
                    r.decimalScreen = r.screen;
                    r.decimalPrinter = r.printer;
                    r.breakPos = static_cast<uint16_t>(k);
                }
            }
            return r;
        }
    }
    return r;
}

// The widths an object run takes, with the fit rule of the hit modes.
void TakeObjectWidths(const MeasureLine& m, const StyleRun& run, RunStartAt at, int32_t limit,
                      MeasureMode mode, Widths w, RunMeasureResult& r) {
    r.object = true;
    r.bytes = 1;
    if (mode == MeasureMode::Hit && int64_t{at.screenX} + w.screen > limit) {
        m.e.rec.CaretRunType = run.type;
        r.bytes = 0;
        r.stop = true;
        return;
    }
    r.screen = w.screen;
    r.printer = w.printer;
    r.stop = mode != MeasureMode::Hit;
}

}  // namespace

void JustifyTable::Clear() {
    screenSum = screenSpace = printerSum = printerSpace = 0;
    entries.clear();
    cursor_ = 0;
}

const JustifyEntry* JustifyTable::At(uint16_t position) const {
    if (entries.empty()) return nullptr;
    if (cursor_ >= entries.size() || entries[cursor_].position > position) cursor_ = 0;
    while (cursor_ < entries.size() && entries[cursor_].position < position) ++cursor_;
    return cursor_ < entries.size() && entries[cursor_].position == position ? &entries[cursor_] : nullptr;
}

namespace {

// The text after a tab, up to the next tab or the end of the line: its printer width, and
// with `decimal` the printer width up to its decimal anchor (the whole width without one).
struct SegmentWidths {
    int32_t text = 0;
    int32_t anchor = 0;
    bool anchored = false;
};

SegmentWidths LayoutMeasureToNextTab(const MeasureLine& m, const StyleRun& tab, RunStartAt at, bool decimal) {
    SegmentWidths w;
    if (!tab.HasNext()) return w;
    RunStartAt next{static_cast<uint16_t>(at.offset + tab.length), at.screenX, at.printerX};
    for (RunWalker run(m.e.doc, m.e.store, tab.Next()); run && run->type != RUN_TAB; run.Next()) {
        if (size_t{next.offset} >= m.text.size()) break;
        const StyleRun current = *run;
        const RunMeasureResult r = RunMeasure(m, current, next, current.length, 0,
                                              decimal ? MeasureMode::Decimal : MeasureMode::Plain);
        if (decimal && !w.anchored && !r.object && r.breakPos != NoDecimalPosition) {
            w.anchored = true;
            w.anchor = w.text + r.decimalPrinter;
        }
        w.text += r.printer;
        next.offset = static_cast<uint16_t>(next.offset + current.length);
        next.printerX += r.printer;
        next.screenX += r.screen;
    }
    if (!w.anchored) w.anchor = w.text;
    return w;
}

// The TABs of the line up to and with the one at `offset`.
int TabOrdinal(const MeasureLine& m, uint16_t offset) {
    int count = 0;
    for (size_t i = 0; i <= offset && i < m.text.size(); ++i)
        if (m.text[i] == MARK_TAB) ++count;
    return count;
}

}  // namespace

int32_t TabMeasureSegment(const MeasureLine& m, const StyleRun& tab, RunStartAt at) {
    const int32_t x = at.printerX;
    if (const PageHandle table = LineTabTable(m.line); table != NullPageHandle) {
        if (const PageLock block = LockBlock(m.e.store, table)) {
            TabTableHeader header{};
            std::memcpy(&header, block.Data(), sizeof header);
            std::optional<int32_t> margin;
            int columnStops = 0;
            const uint8_t marker = size_t{at.offset} < m.text.size() ? m.text[at.offset] : 0;
            for (uint8_t i = 0; i < header.count; ++i) {
                TabEntry entry{};
                std::memcpy(&entry, block.Data() + sizeof header + size_t{i} * sizeof entry, sizeof entry);
                const int32_t stop = entry.position;
                if (entry.kind == TAB_INDENT_LEFT) margin = stop;
                if (margin && x < *margin) return *margin - x;
                switch (entry.kind) {
                    case TAB_LEFT:
                        if (stop > x) return stop - x;
                        break;
                    case TAB_RIGHT:
                    case TAB_CENTER:
                    case TAB_DECIMAL: {
                        if (stop <= x) break;
                        const SegmentWidths w = LayoutMeasureToNextTab(m, tab, at, entry.kind == TAB_DECIMAL);
                        const int32_t text = entry.kind == TAB_RIGHT    ? w.text
                                             : entry.kind == TAB_CENTER ? w.text / 2
                                                                        : w.anchor;
                        return std::max(0, stop - text - x);
                    }
                    case TAB_COLUMN:
                        if (++columnStops == TabOrdinal(m, at.offset)) return std::max(0, stop - x);
                        break;
                    case TAB_BOUND_LEFT:
                        if (marker == MARK_SPANOPEN) return std::max(0, stop - x);
                        break;
                    case TAB_BOUND_RIGHT:
                        if (marker == MARK_SPANCLOSE) return std::max(0, stop - x);
                        break;
                    default:
                        break;
                }
            }
        }
    }
    const int32_t step = m.e.rec.DefTabPx > 0 ? m.e.rec.DefTabPx : 1;
    const int64_t next = (int64_t{std::max(x, 0)} / step + 1) * step;
    return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()) - x);
}

Widths RunWidthObject(Engine& e, uint32_t ratioX, const StyleRun& run) {
    const PageLock record = LockBlock(e.store, run.object);
    if (!record) return {};
    ObjectHead head{};
    std::memcpy(&head, record.Data(), sizeof head);
    return {head.width, PrinterFromScreen(head.width, ratioX)};
}

Widths RunMeasureField(Engine& e, uint32_t ratioX, const StyleRun& run) {
    const PageLock record = LockBlock(e.store, run.object);
    if (!record) return {};
    FieldHead head{};
    std::memcpy(&head, record.Data(), sizeof head);
    const auto flags = Flags<FieldFlag>::FromWord(head.flags);
    if (!flags.Has(FieldFlag::ShowsData) || flags.Has(FieldFlag::FixedWidth))
        return {ScreenFromPrinterX(head.head.width, ratioX), head.head.width};
    const FontRecord* font = RunFont(e, head.head.font);
    if (!font) return {};
    if (e.rec.Options.Has(Option::ShowFieldNames)) {
        // The screen shows the name, while lines break as the printed data needs.
        std::string name, data;
        if (!ObjectFieldNameAndData(e, run, name, data)) return {};
        Widths w;
        for (const char c : name) w.screen += font->screen.widths[static_cast<uint8_t>(c)];
        for (const char c : data) w.printer += font->printer.widths[static_cast<uint8_t>(c)];
        return w;
    }
    std::string text;
    if (!ObjectFieldText(e, run, text)) return {};
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const WrapTextSize size = LayoutWrapTextMeasure(*font, bytes, head.head.style, 0);
    return {size.widestScreen, size.widestPrinter};
}

namespace {

// A tab run: one byte as wide as the way to its stop; a line may break before it.
RunMeasureResult RunMeasureType1(const MeasureLine& m, const StyleRun& tab, RunStartAt at, MeasureMode mode) {
    RunMeasureResult r;
    r.bytes = 1;
    r.printer = TabMeasureSegment(m, tab, at);
    const int32_t stop = at.printerX + r.printer;
    r.screen = std::max(0, ScreenFromPrinterX(stop, m.ratioX) - at.screenX);
    if (IsBreakSearch(mode)) r.breakPos = 1;
    return r;
}

}  // namespace

RunMeasureResult RunMeasure(const MeasureLine& m, const StyleRun& run, RunStartAt at, uint16_t maxBytes,
                            int32_t limit, MeasureMode mode) {
    RunMeasureResult r;
    switch (run.type) {
        case RUN_TEXT:
        case RUN_TEXT2:
            r = RunMeasureText(m, run, at, maxBytes, limit, mode);
            if (IsBreakSearch(mode) && r.breakPos != 0) r.stop = false;
            return r;
        case RUN_TAB:
            return RunMeasureType1(m, run, at, mode);
        case RUN_SEGMENT:
        case RUN_PICTURE:
        case RUN_OBJECT:
            TakeObjectWidths(m, run, at, limit, mode, RunWidthObject(m.e, m.ratioX, run), r);
            // Pulled up, an object must end within the limit to take the line's end.
            if (mode == MeasureMode::FitNext)
                r.breakPos = run.HasNext() && int64_t{at.printerX} + r.printer <= limit ? 2 : 1;
            if (mode == MeasureMode::Fit) r.breakPos = 1;
            return r;
        case 3:
        case 4:
            r.bytes = 1;
            return r;
        default:
            break;
    }
    // Input fields.
    if (run.object == NullPageHandle) {
        r.object = true;
        r.stop = true;
        return r;
    }
    const Widths w = RunMeasureField(m.e, m.ratioX, run);
    TakeObjectWidths(m, run, at, limit, mode, w, r);
    if (IsBreakSearch(mode)) {
        const size_t after = size_t{at.offset} + 1;
        const bool punctuation = after < m.text.size() && (m.text[after] == ',' || m.text[after] == '.');
        if (!run.HasNext() || punctuation)
            r.breakPos = 1;
        else
            r.breakPos = int64_t{at.printerX} + w.printer <= limit ? 2 : 1;
    }
    return r;
}

WrapTextSize LayoutWrapTextMeasure(const FontRecord& font, std::span<const uint8_t> text, uint8_t style,
                                   int32_t printerLimit) {
    constexpr uint8_t Cr = '\r';
    constexpr uint8_t Lf = '\n';
    WrapTextSize size;
    unsigned lines = 1;
    Widths line;
    Widths atCandidate;  // widths up to and including the last break candidate
    bool candidate = false;
    size_t candidateEnd = 0;
    const auto keep = [&](Widths w) {
        size.widestScreen = std::max(size.widestScreen, w.screen);
        size.widestPrinter = std::max(size.widestPrinter, w.printer);
    };
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t byte = text[i];
        if (byte == Lf) continue;
        if (byte == Cr) {
            keep(line);
            line = {};
            candidate = false;
            lineStart = i + 1;
            ++lines;
            continue;
        }
        const Widths w{font.screen.widths[byte], font.printer.widths[byte]};
        // Every line takes at least one byte, so a byte wider than the limit still moves on.
        if (printerLimit > 0 && i > lineStart && line.printer + w.printer > printerLimit) {
            ++lines;
            if (candidate && candidateEnd > lineStart && candidateEnd <= i) {
                keep(atCandidate);
                line = {line.screen - atCandidate.screen, line.printer - atCandidate.printer};
                lineStart = candidateEnd;
            } else {
                keep(line);
                line = {};
                lineStart = i;
            }
            candidate = false;
        }
        line.screen += w.screen;
        line.printer += w.printer;
        if (byte == Blank || byte == Hyphen) {
            candidate = true;
            candidateEnd = i + 1;
            atCandidate = line;
        }
    }
    keep(line);
    size.lines = static_cast<uint8_t>(std::min(lines, 255u));
    const TEXTMETRICA& sm = font.screen.metrics;
    const TEXTMETRICA& pm = font.printer.metrics;
    size.screenHeight = (sm.tmAscent + sm.tmDescent) * size.lines;
    size.printerHeight = (pm.tmAscent + pm.tmDescent + pm.tmExternalLeading) * size.lines;
    const auto styles = Flags<CharStyle>::FromWord(style);
    const int shifts = (styles.Has(CharStyle::Raised) ? 1 : 0) + (styles.Has(CharStyle::Lowered) ? 1 : 0);
    size.screenHeight += shifts * (sm.tmAscent / 2 - sm.tmInternalLeading);
    size.printerHeight += shifts * (pm.tmAscent / 2 - pm.tmInternalLeading);
    return size;
}

}  // namespace kvrtc
