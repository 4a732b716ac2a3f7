#include "store/char_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/gdi_objects.h"
#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "store/doc_settings.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "store/color_table.h"
#include "store/font_devices.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_walk.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/style_runs.h"
#include "store/caret_attributes.h"

namespace kvrtc {

namespace {

constexpr uint8_t Bit(CharStyle style) { return static_cast<uint8_t>(style); }

// Only a weight of exactly 700 is bold in a format.
uint8_t StyleOfFormat(const LOGFONTA& font) {
    uint8_t style = 0;
    if (font.lfItalic) style |= Bit(CharStyle::Italic);
    if (font.lfUnderline) style |= Bit(CharStyle::Underline);
    if (font.lfStrikeOut) style |= Bit(CharStyle::Strikeout);
    if (font.lfWeight == BoldWeight) style |= Bit(CharStyle::Bold);
    return style;
}

void CopyStyleFields(LOGFONTA& to, const LOGFONTA& from) {
    to.lfWeight = from.lfWeight;
    to.lfItalic = from.lfItalic;
    to.lfUnderline = from.lfUnderline;
    to.lfStrikeOut = from.lfStrikeOut;
}

// The LOGFONT whose height is in the request's unit: the screen's for screen pixels.
const LOGFONTA& FontInUnit(const FontRecord& record, unsigned unit) {
    return unit == VXCF_UNIT_SCREEN ? record.screen.font : record.printer.font;
}

std::array<char, FontFaceSize> FaceOnDevice(Engine& e, HDC dc, const LOGFONTA& font) {
    std::array<char, FontFaceSize> face{};
    UniqueFont created{FontCreate(e, font)};
    SelectedObject selected(dc, created.get());
    if (selected) GetTextFaceA(dc, static_cast<int>(face.size()), face.data());
    face.back() = '\0';
    return face;
}

void SetFace(LOGFONTA& font, const std::array<char, FontFaceSize>& face) {
    if (face[0]) std::memcpy(font.lfFaceName, face.data(), LF_FACESIZE);
}

// The format of an entry in one half; false outside the table.
bool FormatOfEntry(Engine& e, uint16_t index, FontHalfKind half, CharFormat& out) {
    const FontEntry* entry = FontTableEntry(e, index);
    if (!entry) return false;
    FontRequest format;
    format.size = entry->size;
    const FontRecord* record = FontTableGet(e, index);
    if (!record) return false;
    format.font = record->Half(half).font;
    format.color = ColorTableGet(e.doc, e.rec, CaretColorIndex);
    if (half == FontHalfKind::Printer) {
        if (HDC ic = FontPrinterIC(e)) SetFace(format.font, FaceOnDevice(e, ic, format.font));
    } else if (UniqueDC display{CreateICA("DISPLAY", nullptr, nullptr, nullptr)}) {
        SetFace(format.font, FaceOnDevice(e, display.get(), format.font));
    }
    out = CharFormatFrom(format);
    return true;
}

// The request that CharFormatSet enters, built from the caller's format and the caret
// font as the mask says; none without face or size. Its style fields always follow the
// caret style, so that the entry is realized as its style bits say.
std::optional<FontRequest> RequestForMask(Engine& e, unsigned mask, const FontRequest& format,
                                          unsigned unit) {
    const bool face = mask & VXCF_FACE;
    const bool size = mask & VXCF_SIZE;
    if (!face && !size) return std::nullopt;
    FontRequest request = format;
    const FontEntry* caretEntry = FontTableEntry(e, CaretFontIndex);
    const FontRecord* caret = caretEntry ? FontTableGet(e, CaretFontIndex) : nullptr;
    if (face && !size) {
        if (caret) {
            request.size = caretEntry->size;
            request.font.lfHeight = FontInUnit(*caret, unit).lfHeight;
        }
        request.font.lfWidth = 0;
    } else if (size && !face) {
        if (caret) request.font = FontInUnit(*caret, unit);
        request.font.lfHeight = format.font.lfHeight;
        request.font.lfWidth = 0;
    }
    FontSetStyleFields(request.font, e.rec.CaretStyle);
    return request;
}

// The request for one run: the run's own face, size and style wherever the mask keeps
// them.
FontRequest RequestForRun(Engine& e, unsigned mask, const FontRequest& request, uint16_t runFont,
                          uint8_t style, unsigned unit) {
    FontRequest derived = request;
    const FontEntry* entry = FontTableEntry(e, runFont);
    const FontRecord* record = entry ? FontTableGet(e, runFont) : nullptr;
    if (record) {
        const bool face = mask & VXCF_FACE;
        const bool size = mask & VXCF_SIZE;
        if (face && !size) {
            derived.size = entry->size;
            derived.font.lfHeight = FontInUnit(*record, unit).lfHeight;
        } else if (size && !face) {
            derived.font = record->printer.font;
            derived.font.lfHeight = request.font.lfHeight;
        }
        if (face) CopyStyleFields(derived.font, record->printer.font);
    }
    derived.font.lfWidth = 0;
    if (mask & VXCF_STYLE) FontSetStyleFields(derived.font, style);
    return derived;
}

// Keeps the caret font and style of a scope: the apply operations use neither as their
// own, whatever the runs they pass.
class CaretFontHold {
public:
    explicit CaretFontHold(EngineRecord& rec) : rec_(rec), font_(rec.CaretFont), style_(rec.CaretStyle) {}
    ~CaretFontHold() {
        rec_.CaretFont = font_;
        rec_.CaretStyle = style_;
    }
    CaretFontHold(const CaretFontHold&) = delete;
    CaretFontHold& operator=(const CaretFontHold&) = delete;

private:
    EngineRecord& rec_;
    int16_t font_;
    uint8_t style_;
};

// The look of a run changes through its own bytes, or its object record's head.
bool ApplyToRun(Engine& e, StyleRun& run, unsigned mask, const FontRequest* request) {
    if (!run.IsObject()) {
        RunLook look{run.text.font, run.text.style, run.text.color};
        if (!CharFormatApplyRun(e, mask, request, look)) return false;
        run.text.font = look.font;
        run.text.style = look.style;
        run.text.color = look.color;
        return true;
    }
    PageLock record(e.store, run.object);
    // An object whose record cannot be read keeps its look.
    if (!record || record.Size() < sizeof(ObjectHead)) return true;
    ObjectHead head{};
    std::memcpy(&head, record.Data(), sizeof(head));
    RunLook look{head.font, head.style, head.color};
    if (!CharFormatApplyRun(e, mask, request, look)) return false;
    head.font = look.font;
    head.style = look.style;
    head.color = look.color;
    std::memcpy(record.Data(), &head, sizeof(head));
    return true;
}

// A run and the offset of its first byte.
struct RunAt {
    RunRef run{};
    uint32_t start = 0;
    uint32_t length = 0;
};

// The run that holds byte `offset`; false when the runs end before it.
bool RunHolding(Engine& e, const LineRecord& line, uint32_t offset, RunAt& found) {
    uint32_t start = 0;
    for (RunWalker run(e.doc, e.store, line); run; run.Next()) {
        if (offset < start + run->length) {
            found = {run.Ref(), start, run->length};
            return true;
        }
        start += run->length;
    }
    return false;
}

// The line with a number, reached from the caret line.
bool LineWithNumber(Engine& e, uint32_t number, LineRef& ref) {
    if (number == e.rec.CaretLine) {
        ref = e.rec.CaretLineRef;
        return true;
    }
    const int64_t distance = int64_t{number} - int64_t{e.rec.CaretLine};
    if (distance < INT32_MIN || distance > INT32_MAX) return false;
    CountStep step;
    if (PosStepLineCount(e, static_cast<int32_t>(distance), step, true) != distance) return false;
    ref = step.line;
    return true;
}

// Ascent and descent that the caret font needs, raised and lowered text included.
struct CaretMetrics {
    uint16_t ascent = 0;
    uint16_t descent = 0;
};

CaretMetrics CaretFontMetrics(Engine& e) {
    const FontRecord* record = FontTableGet(e, CaretFontIndex);
    if (!record) return {};
    const TEXTMETRICA& tm = record->screen.metrics;
    const LONG lift = tm.tmAscent / 2 - tm.tmInternalLeading;
    LONG ascent = tm.tmAscent;
    LONG descent = tm.tmDescent;
    if (e.rec.CaretStyle & Bit(CharStyle::Raised))
        ascent += lift;
    else if (e.rec.CaretStyle & Bit(CharStyle::Lowered))
        descent += lift;
    return {static_cast<uint16_t>(std::clamp<LONG>(ascent, 0, 0xFFFF)),
            static_cast<uint16_t>(std::clamp<LONG>(descent, 0, 0xFFFF))};
}

void SetLineMetrics(Engine& e, LineRecord& line, CaretMetrics metrics, bool atLeast) {
    const int before = line.Height();
    if (atLeast) {
        metrics.ascent = std::max(metrics.ascent, line.ascent);
        metrics.descent = std::max(metrics.descent, line.descent);
    }
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, line.Height() - before);
}

void SetCaretLook(const EngineRecord& rec, StyleRun& run, uint16_t length) {
    run.type = rec.CaretRunType;
    run.length = length;
    run.text.style = rec.CaretStyle;
    run.text.color = rec.CaretColor;
    run.text.font = static_cast<uint16_t>(rec.CaretFont);
}

bool HasCaretLook(const EngineRecord& rec, const StyleRun& run) {
    return run.type == rec.CaretRunType && run.text.style == rec.CaretStyle &&
           run.text.color == rec.CaretColor && run.text.font == static_cast<uint16_t>(rec.CaretFont);
}

// A TAB covers its one byte; every other run of a text type takes more.
bool GrowsWithCaretLook(const EngineRecord& rec, const StyleRun& run) {
    return run.type < RUN_SEGMENT && run.type != RUN_TAB && HasCaretLook(rec, run);
}

bool Grow(StyleRun& run, uint16_t count) {
    if (run.length > UINT16_MAX - count) return false;
    run.length = static_cast<uint16_t>(run.length + count);
    return true;
}

// New runs with the caret look for the inserted bytes, at the head of the line or after
// `previous`; a TAB gets a run for each byte.
bool InsertCaretRuns(Engine& e, LineRecord& line, RunRef previous, bool atHead, uint16_t count) {
    const bool tabs = e.rec.CaretRunType == RUN_TAB;
    const uint16_t runs = tabs ? count : 1;
    const RunRef anchor = previous;
    const bool anchorIsHead = atHead;
    for (uint16_t i = 0; i < runs; ++i) {
        RunRef added;
        bool made = RunInsertRecord(e, line, previous, previous, added, atHead);
        if (made) {
            auto run = LockRun(e, added);
            if (run) SetCaretLook(e.rec, *run, tabs ? 1 : count);
            made = static_cast<bool>(run);
            if (!made) RunFreeRecord(e.doc, e.store, line, previous, atHead);
        }
        if (!made) {
            // The runs made so far follow the anchor one after the other: they go again,
            // so that the line's runs cover all of its bytes or none of the new ones.
            for (uint16_t j = 0; j < i; ++j) RunFreeRecord(e.doc, e.store, line, anchor, anchorIsHead);
            return false;
        }
        previous = added;
        atHead = false;
    }
    return true;
}

// The suffixes are ASCII, so an ASCII fold compares them without regard to case.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameCaseInsensitive(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

struct LanguageSuffix {
    BYTE charSet;
    std::string_view suffix;
};
// In the order they are looked for when a suffix is taken off.
constexpr std::array<LanguageSuffix, 4> LanguageSuffixes = {{
    {EASTEUROPE_CHARSET, " CE"},
    {RUSSIAN_CHARSET, " CYR"},
    {GREEK_CHARSET, " Greek"},
    {TURKISH_CHARSET, " TUR"},
}};

}  // namespace

bool CharFormatGet(Engine& e, uint16_t index, CharFormat& out) {
    if (e.rec.Modes.Has(Mode::EditingObject)) return false;
    return FormatOfEntry(e, index, FontHalfKind::Printer, out);
}

bool CharFormatGetScreen(Engine& e, uint16_t index, CharFormat& out) {
    return FormatOfEntry(e, index, FontHalfKind::Screen, out);
}

bool CharFormatApplyRun(Engine& e, unsigned mask, const FontRequest* request, RunLook& run) {
    const unsigned unit = mask & VXCF_UNITMASK;
    const bool restyle = mask & VXCF_STYLE;
    const uint8_t style = restyle ? e.rec.CaretStyle : run.style;
    RunLook result = run;
    std::optional<uint16_t> font;
    if (mask & (VXCF_FACE | VXCF_SIZE)) {
        if (request) {
            const FontRequest derived = RequestForRun(e, mask, *request, run.font, style, unit);
            font = FontTableGetIndex(e, &derived, style, unit);
        }
    } else if (restyle) {
        font = FontTableStyleIndex(e, run.font, style);
    }
    if (font) {
        // A run never takes the failure value for its font.
        if (*font >= FontNotFound) return false;
        result.font = *font;
        result.style = style;
    }
    if (mask & VXCF_COLOR) result.color = e.rec.CaretColor;
    run = result;
    return true;
}

bool CharFormatApplyLine(Engine& e, LineRef lineRef, uint16_t from, uint16_t to, unsigned mask,
                         const FontRequest* request) {
    CaretFontHold hold(e.rec);
    if (from == to && to != 0) return true;
    auto line = LockLine(e, lineRef);
    if (!line) return false;
    if (!line->HasRuns()) return true;

    // The walk starts at the run that begins at `from`, splitting the run that holds it.
    // Each run formatted joins the run before it when the two now look alike, so the walk
    // never passes over bytes it has not formatted, and counts every byte once.
    RunRef current = line->FirstRun();
    std::optional<RunRef> previous;
    uint32_t pos = 0;
    if (from > 0) {
        RunAt at;
        if (!RunHolding(e, *line, from - 1u, at)) return true;  // nothing of the line is in range
        if (from < at.start + at.length &&
            !RunSplit(e, *line, at.run, static_cast<uint16_t>(from - at.start)))
            return false;
        auto run = LockRun(e, at.run);
        if (!run) return false;
        if (!run->HasNext()) return true;
        previous = at.run;
        current = run->Next();
        pos = from;
    }

    for (;;) {
        auto run = LockRun(e, current);
        if (!run) return false;
        // Only an empty range at the start of the line gets here with pos at `to`: it
        // formats the empty run of an empty line, never text outside the range.
        if (pos >= to && run->length > 0) break;
        if (pos + run->length > to && !run->IsObject()) {
            run.Release();
            if (!RunSplit(e, *line, current, static_cast<uint16_t>(to - pos))) return false;
            run = LockRun(e, current);
            if (!run) return false;
        }
        if (!ApplyToRun(e, *run, mask, request)) {
            NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
            return false;
        }
        pos += run->length;
        run.Release();
        if (previous && RunMergeNext(e.doc, e.store, *line, *previous)) current = *previous;

        run = LockRun(e, current);
        if (!run) return false;
        if (pos >= to || !run->HasNext()) {
            run.Release();
            // The bytes after the range may look the same.
            RunMergeNext(e.doc, e.store, *line, current);
            break;
        }
        previous = current;
        current = run->Next();
    }

    e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, layout_pending::CalcLineHeight(e, *line));
    return true;
}

namespace {

bool ApplyToLines(Engine& e, const SelectionRange& selection, unsigned mask, const FontRequest* request) {
    const TextPos start = selection.Start();
    const TextPos end = selection.End();
    LineRef ref;
    if (!LineWithNumber(e, start.line, ref)) return false;
    if (start.line == end.line) return CharFormatApplyLine(e, ref, start.column, end.column, mask, request);

    for (uint32_t number = start.line; number <= end.line; ++number) {
        uint16_t usedLen = 0;
        LineRef next;
        {
            auto line = LockLine(e, ref);
            if (!line) return false;
            usedLen = line->usedLen;
            next = line->Next();
        }
        const uint16_t from = number == start.line ? start.column : 0;
        const uint16_t to = number == end.line ? end.column : usedLen;
        if (number == end.line && to == 0) break;
        if (!CharFormatApplyLine(e, ref, from, to, mask, request)) return false;
        if (ref == LastLineRef) break;
        ref = next;
    }
    return true;
}

// The caret line measured again, and the caret attributes read from it.
void MeasureCaretLine(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return;
    e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, layout_pending::CalcLineHeight(e, *line));
    RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, true, false);
}

}  // namespace

bool CharFormatApplySel(Engine& e, const SelectionRange& selection, unsigned mask,
                        const FontRequest* request) {
    WaitCursor wait;
    const bool applied = ApplyToLines(e, selection, mask, request);
    // Lines changed before a failing one keep their new heights.
    layout_pending::ViewFollowHeights(e);
    return applied;
}

bool FieldApplyCharFormat(Engine& e, unsigned mask, const FontRequest* request) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return false;
    RunPosition at;
    if (!RunFindAtOffset(e.doc, e.store, *line, e.rec.CaretColumn, at)) return false;
    PageHandle record = NullPageHandle;
    if (auto run = LockRun(e, at.run); run && run->type >= RUN_FIELD) record = run->object;
    const PageLock lock = LockBlock(e.store, record);
    if (!lock || lock.Size() < sizeof(ObjectHead)) return false;
    ObjectHead head{};
    std::memcpy(&head, lock.Data(), sizeof head);
    RunLook look{head.font, head.style, head.color};
    if (!CharFormatApplyRun(e, mask, request, look)) return false;
    head.font = look.font;
    head.style = look.style;
    head.color = look.color;
    std::memcpy(lock.Data(), &head, sizeof head);
    line.Release();
    MeasureCaretLine(e);
    return true;
}

bool CharFormatSet(Engine& e, unsigned mask, const CharFormat& format) {
    if (!e.rec.States.Has(State::DocUsable) || e.rec.States.Has(State::FieldEditorOpen) ||
        e.rec.Modes.Has(Mode::EditingObject) || !(mask & VXCF_ATTRIBUTES))
        return false;
    DocMarkModified(e);

    const unsigned unit = mask & VXCF_UNITMASK;
    const FontRequest given = FontRequestFrom(format);
    if (mask & VXCF_STYLE) e.rec.CaretStyle = StyleOfFormat(given.font);
    const std::optional<FontRequest> request = RequestForMask(e, mask, given, unit);
    const FontRequest* requested = request ? &*request : nullptr;

    const uint16_t font = FontTableGetIndex(e, requested, e.rec.CaretStyle, unit);
    bool applied = font < FontNotFound;
    if (applied) {
        e.rec.CaretFont = static_cast<int16_t>(font);
        if (mask & VXCF_COLOR)
            e.rec.CaretColor = static_cast<uint8_t>(std::max(ColorFindIndex(e, given.color), 0));
        if (e.rec.States.Has(State::HasSelection)) {
            applied = CharFormatApplySel(e, e.sel, mask, requested);
            if (applied && e.rec.Options.Has(Option::WordWrap))
                applied = layout_pending::FmtReformatRange(e) != layout_pending::Rebreak::Failed;
        } else if (e.rec.CaretRunType == RUN_OBJECT) {
            MeasureCaretLine(e);
        } else if (e.rec.CaretRunType >= RUN_FIELD) {
            applied = FieldApplyCharFormat(e, mask, requested);
        }
    }
    if (!applied) {
        NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
        return false;
    }
    NotifyParent(e.hwnd, e.rec, VXN_FONTCHANGED);
    NotifyParent(e.hwnd, e.rec, VXN_STYLECHANGED);
    if (e.rec.States.Has(State::Redraw)) ViewRepaint(e, false);
    return true;
}

bool RunInsertAttr(Engine& e, LineRecord& line, uint16_t count) {
    const EngineRecord& rec = e.rec;
    if (!line.HasRuns()) {
        if (!InsertCaretRuns(e, line, {}, true, count)) return false;
        SetLineMetrics(e, line, CaretFontMetrics(e), false);
        return true;
    }

    const uint16_t caret = rec.CaretColumn;
    RunAt at;
    if (!RunHolding(e, line, caret > 0 ? caret - 1u : 0u, at)) {
        // Runs that end early (the line holds no byte yet) leave the last run.
        RunRef last = line.FirstRun();
        uint32_t start = 0;
        for (RunWalker run(e.doc, e.store, line); run; run.Next()) {
            last = run.Ref();
            at = {last, start, run->length};
            start += run->length;
        }
    }
    auto run = LockRun(e, at.run);
    if (!run) return false;
    const bool atEnd = caret == at.start + at.length;

    if (GrowsWithCaretLook(rec, *run)) return Grow(*run, count);
    if (rec.CaretRunType < RUN_SEGMENT && atEnd && run->HasNext()) {
        auto next = LockRun(e, run->Next());
        if (!next) return false;
        if (GrowsWithCaretLook(rec, *next)) return Grow(*next, count);
    }
    if (run->length == 0 && !(rec.CaretRunType == RUN_TAB && count > 1)) {
        SetCaretLook(rec, *run, count);
        run.Release();
        SetLineMetrics(e, line, CaretFontMetrics(e), false);
        return true;
    }

    const bool inside = caret > at.start && !atEnd;
    run.Release();
    if (inside && !RunSplit(e, line, at.run, static_cast<uint16_t>(caret - at.start))) return false;
    // At the start of the line the inserted bytes come first.
    const bool atHead = caret == 0;
    if (!InsertCaretRuns(e, line, at.run, atHead, count)) return false;
    SetLineMetrics(e, line, CaretFontMetrics(e), true);
    return true;
}

void CharFormatFaceForCharSet(char (&face)[LF_FACESIZE], BYTE charSet) {
    face[LF_FACESIZE - 1] = '\0';
    const std::string_view name(face, strnlen(face, LF_FACESIZE));
    size_t keep = name.size();
    for (const LanguageSuffix& known : LanguageSuffixes) {
        if (name.size() > known.suffix.size() &&
            SameCaseInsensitive(name.substr(name.size() - known.suffix.size()), known.suffix)) {
            keep = name.size() - known.suffix.size();
            break;
        }
    }
    std::memset(face + keep, 0, LF_FACESIZE - keep);
    for (const LanguageSuffix& known : LanguageSuffixes) {
        // A suffix that would not fit with the terminator is left off.
        if (known.charSet == charSet && keep + known.suffix.size() < LF_FACESIZE)
            std::memcpy(face + keep, known.suffix.data(), known.suffix.size());
    }
}

LRESULT CharFormatOnGet(Engine& e, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    CharFormat format{};
    if (!CharFormatGet(e, LOWORD(wParam), format)) return 0;
    std::memcpy(reinterpret_cast<void*>(lParam), &format, sizeof(format));
    return 1;
}

LRESULT CharFormatOnGetScreen(Engine& e, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    CharFormat format{};
    if (!CharFormatGetScreen(e, LOWORD(wParam), format)) return 0;
    std::memcpy(reinterpret_cast<void*>(lParam), &format, sizeof(format));
    return 1;
}

LRESULT CharFormatOnSet(Engine& e, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    CharFormat format{};
    std::memcpy(&format, reinterpret_cast<const void*>(lParam), sizeof(format));
    return CharFormatSet(e, static_cast<unsigned>(wParam), format) ? 1 : 0;
}

LRESULT CharFormatOnInputLangChange(Engine& e, WPARAM wParam, LPARAM) {
    const BYTE charSet = static_cast<BYTE>(wParam);
    CharFormat format{};
    if (!CharFormatGet(e, CaretFontIndex, format)) return 0;
    FontRequest request = FontRequestFrom(format);
    if (request.font.lfCharSet == charSet) return 0;
    CharFormatFaceForCharSet(request.font.lfFaceName, charSet);
    request.font.lfCharSet = charSet;
    CharFormatSet(e, VXCF_FACE | VXCF_UNIT_SCREEN, CharFormatFrom(request));
    return 0;
}

}  // namespace kvrtc
