/*
 * Converts between a line's byte columns and x by walking its runs from the line's start x and
 * adding up their widths, in screen and printer units side by side. Both directions first have
 * LayoutJustifyLine fill the shared table for the line, measure with it, and account for the
 * alignment shift and HScrollPos. The two caret jumps at the end write the caret and view fields
 * of the engine record and take CaretX from the same mapping, so HScrollPos has to be set before
 * they ask for it.
 */
#include "layout/caret_position.h"

#include <algorithm>

#include "layout/layout_printer.h"
#include "layout/line_measure.h"
#include "store/caret_attributes.h"
#include "store/field_at_line_start.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {
namespace {

constexpr uint8_t Blank = ' ';
// Columns and run positions are 16-bit; sums are formed in wider types and capped here, since a
// wrapped one would land back near the line's start.
constexpr uint16_t MaxColumn = 0xFFFF;

Alignment AlignmentOf(const LineRecord& line) {
    return static_cast<Alignment>(line.flags & static_cast<uint16_t>(LineFlag::AlignMask));
}

bool IsJustified(const LineRecord& line) {
    return AlignmentOf(line) == Alignment::Justify && !LineEndsParagraph(line);
}

// Measuring is not re-entered, and every use rebuilds the table for its own line, so one
// table serves all lines and keeps its capacity.
JustifyTable& SharedJustifyTable() {
    static JustifyTable table;
    return table;
}

// The used bytes less the end mark of the document's last line.
uint16_t VisibleLength(LineRef ref, const LineRecord& line) {
    return ref == LastLineRef && line.usedLen > 0 ? static_cast<uint16_t>(line.usedLen - 1) : line.usedLen;
}

// Stretches the collected blanks so that they fill `space` more, in one unit. Each blank
// ends where its share of the whole ends, rounded: the blanks fill the space exactly, and
// rounding never takes one below nothing nor heaps the remainder on the last.
void Stretch(JustifyTable& table, int32_t sum, int32_t space, bool screen) {
    // With no natural width there is nothing to divide by, and the entries keep the widths they
    // were collected with.
    if (sum <= 0 || table.entries.empty()) return;
    const int64_t total = std::max<int64_t>(int64_t{sum} + space, 0);
    int64_t covered = 0, placed = 0;
    for (JustifyEntry& entry : table.entries) {
        covered += screen ? entry.screen : entry.printer;
        // Three blanks of 5 with 7 more to fill have sum 15 and total 22. Their ends fall at 7, 15
        // and 22, so they become 7, 8 and 7 wide.
        const int64_t end = (total * covered * 10 / sum + 5) / 10;
        (screen ? entry.stretchedScreen : entry.stretchedPrinter) = static_cast<int32_t>(end - placed);
        placed = end;
    }
}

}  // namespace

// Works in two steps: the walk over the runs adds up the line's natural width and collects its
// blanks, then the room left up to the right indent is shared out among them.
void LayoutJustifyLine(Engine& e, const LineRecord& line, JustifyTable& table) {
    // Cleared before the test, as the shared table may still hold the blanks of another line.
    table.Clear();
    if (!IsJustified(line)) return;
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const TabIndents indents = LayoutIndents(e, line);
    const LineOrigin origin = LayoutLineStart(e, line, indents, ratio);
    const TextLock text = LockLineText(e, line);
    if (!text) return;
    const MeasureLine m{e, ratio, line, text.Bytes()};
    int32_t screen = origin.screenX;
    int32_t printerX = origin.printerX;
    uint16_t position = 0;
    bool collected = true;
    for (RunWalker run(e, line); run; run.Next()) {
        const RunStartAt at{position, screen, printerX};
        if (run->IsTextLike()) {
            const FontRecord* font = FontTableGet(e, run->text.font);
            const bool shown = e.rec.Options.Has(Option::ShowSpaces);
            const size_t end = std::min<size_t>(text.size(), size_t{position} + run->length);
            for (size_t i = position; i < end; ++i) {
                const uint8_t byte = text[i];
                if (run->type == RUN_TEXT2 && i + 1 < text.size() && text[i + 1] == MARK_SPANCLOSE) {
                    collected = false;
                    break;
                }
                // A shown space is drawn as 0xB7, which can differ in width from the blank, so the
                // glyph really drawn is measured.
                const uint8_t drawn = shown && byte == Blank ? 0xB7 : byte;
                const Widths w =
                    font ? Widths{font->screen.widths[drawn], font->printer.widths[drawn]} : Widths{};
                screen += w.screen;
                printerX += w.printer;
                // The line's last byte is never entered: a trailing blank counts in the line's
                // width but keeps its natural size.
                if (byte == Blank && i + 1 < text.size()) {
                    table.entries.push_back(
                        {w.screen, w.screen, w.printer, w.printer, static_cast<uint16_t>(i)});
                    table.screenSum += w.screen;
                    table.printerSum += w.printer;
                }
            }
            if (!collected) break;
        } else {
            const RunMeasureResult r = RunMeasure(m, *run, at, run->length, 0, MeasureMode::Plain);
            screen += r.screen;
            printerX += r.printer;
            // Only the blanks after the last tab are stretched.
            if (run->type == RUN_TAB) table.Clear();
        }
        position = static_cast<uint16_t>(std::min<size_t>(MaxColumn, size_t{position} + run->length));
    }
    if (table.entries.empty()) return;
    const int32_t avail = indents.right - origin.printerX;
    table.printerSpace = avail - (printerX - origin.printerX);
    // The screen room is converted from the printer room, so both follow the same right indent. It
    // is never negative, whereas a line too wide in printer units has its blanks narrowed: 1000
    // available and 1040 used give a space of -40.
    table.screenSpace = std::max(0, ScreenFromPrinterX(avail, ratio) - (screen - origin.screenX));
    // Blanks of no width have nothing to stretch in proportion to.
    Stretch(table, table.screenSum, table.screenSpace, true);
    Stretch(table, table.printerSum, table.printerSpace, false);
}

Widths LayoutLineWidth(Engine& e, const LineRecord& line, uint16_t count) {
    if (count == 0) return {};
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const LineOrigin origin = LayoutLineStart(e, line, LayoutIndents(e, line), ratio);
    const TextLock text = LockLineText(e, line);
    if (!text) return {};
    const MeasureLine m{e, ratio, line, text.Bytes()};
    const RunWalkState end = LayoutMeasureBytes(m, {origin.screenX, origin.printerX}, count);
    Widths w{end.screenX - origin.screenX, end.printerX - origin.printerX};
    const bool all = end.position >= line.usedLen && line.usedLen > 0;
    // The blank is dropped only when the count takes in the whole line, the last run is plain text
    // and the line does not end hard. All six bytes of "Hello " then measure as wide as "Hello".
    if (all && !(line.flags & static_cast<uint16_t>(LineFlag::HardEnd)) && end.lastRunType == RUN_TEXT &&
        text[line.usedLen - 1] == Blank) {
        const Widths blank = LayoutBlankWidths(e, end.lastFont);
        w.screen -= blank.screen;
        w.printer -= blank.printer;
    }
    return w;
}

int32_t LayoutWidestLine(Engine& e) {
    LineRef first;
    if (auto last = LockLine(e, LastLineRef)) first = last->Next();
    int32_t widest = 0;
    for (LineWalker walk(e, first); walk; walk.Next()) {
        const uint16_t count =
            walk.Ref() == LastLineRef && walk->usedLen > 0 ? walk->usedLen - 1 : walk->usedLen;
        widest = std::max(widest, LayoutLineWidth(e, *walk, count).screen);
    }
    return widest;
}

Widths LayoutAlignOffset(Engine& e, LineRef ref, const LineRecord& line) {
    const Alignment alignment = AlignmentOf(line);
    if (alignment != Alignment::Right && alignment != Alignment::Centre) return {};
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const TabIndents indents = LayoutIndents(e, line);
    const LineOrigin origin = LayoutLineStart(e, line, indents, ratio);
    const Widths width = LayoutLineWidth(e, line, VisibleLength(ref, line));
    const int32_t availPrinter = indents.right - origin.printerX;
    const int32_t availScreen = ScreenFromPrinterX(indents.right, ratio) - origin.screenX;
    const auto shift = [alignment](int32_t avail, int32_t used) {
        // Right alignment keeps one unit free at the margin. With 500 available and 120 used the
        // shift is 379 when right-aligned and 190 when centred; a line wider than its room would
        // give a negative value and stays at its start.
        const int32_t free = alignment == Alignment::Right ? avail - used - 1 : (avail - used) / 2;
        return std::max(0, free);
    };
    return {shift(availScreen, width.screen), shift(availPrinter, width.printer)};
}

// Column 0 needs no measuring: it lies at the start x plus the alignment shift, less HScrollPos.
// On a line without bytes the font of the first run sets the width of each column.
int32_t LayoutColumnToX(Engine& e, LineRef ref, const LineRecord& line, uint16_t column) {
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const LineOrigin origin = LayoutLineStart(e, line, LayoutIndents(e, line), ratio);
    int64_t x = origin.screenX;
    if (column > 0 && line.usedLen > 0) {
        JustifyTable& table = SharedJustifyTable();
        LayoutJustifyLine(e, line, table);
        const TextLock text = LockLineText(e, line);
        if (text) {
            const MeasureLine m{e, ratio, line, text.Bytes(), table.entries.empty() ? nullptr : &table};
            const RunWalkState end = LayoutMeasureBytes(m, {origin.screenX, origin.printerX}, column);
            x = end.screenX;
            // If measuring ended at position 4 with x 40 and a blank is 6 wide, column 7 lies at
            // 40 + 3 * 6 = 58.
            if (end.position < column)
                x += int64_t{column - end.position} * LayoutBlankWidths(e, end.lastFont).screen;
        }
    } else if (column > 0) {
        uint16_t font = 0;
        if (RunWalker run(e, line); run) font = run->text.font;
        x += int64_t{column} * LayoutBlankWidths(e, font).screen;
    }
    x += LayoutAlignOffset(e, ref, line).screen - e.rec.HScrollPos;
    return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// Walks the runs until their summed screen width reaches the target, remembering the width and
// byte count of the last piece. If that piece overshoots, it is kept or taken back according to
// where the target lies in it.
uint16_t LayoutXToColumn(Engine& e, LineRef ref, const LineRecord& line, int32_t x, bool underX,
                         ColumnHit* hit) {
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const LineOrigin origin = LayoutLineStart(e, line, LayoutIndents(e, line), ratio);
    const Widths offset = LayoutAlignOffset(e, ref, line);
    // Undoes the shift and scroll that LayoutColumnToX applies last, so that the target compares
    // with widths summed from the line's start.
    const int64_t target = int64_t{x} + e.rec.HScrollPos - offset.screen;
    const auto limit = static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
    JustifyTable& table = SharedJustifyTable();
    LayoutJustifyLine(e, line, table);
    const TextLock text = LockLineText(e, line);
    const MeasureLine m{e,
                        ratio,
                        line,
                        text ? text.Bytes() : std::span<uint8_t>{},
                        table.entries.empty() ? nullptr : &table,
                        nullptr,
                        underX};

    int32_t screen = origin.screenX;
    int32_t printerX = origin.printerX;
    uint32_t column = 0;
    // What reached the target last: its widths, and how many columns stepping back takes.
    Widths reached;
    uint32_t reachedBytes = 0;
    bool keepTab = false;
    // A target at or left of the line's start never enters the loop and gives column 0.
    for (RunWalker run(e, line); run && screen < limit; run.Next()) {
        const RunMeasureResult r = RunMeasure(
            m, *run, {static_cast<uint16_t>(std::min<uint32_t>(column, MaxColumn)), screen, printerX},
            MaxColumn, limit, MeasureMode::Hit);
        screen += r.screen;
        printerX += r.printer;
        column += r.bytes;
        if (r.bytes > 0) {
            if (run->IsTextLike()) {
                const size_t last = column - 1;
                const uint8_t byte = last < m.text.size() ? m.text[last] : Blank;
                // The width taken back has to match the one measured: a stretched blank by its
                // table entry, a column past the text as a blank of the run's font, anything else
                // by the glyph drawn.
                const JustifyEntry* stretched = m.justify && byte == Blank && last < m.text.size()
                                                    ? m.justify->At(static_cast<uint16_t>(last))
                                                    : nullptr;
                if (stretched) {
                    reached = {stretched->stretchedScreen, stretched->stretchedPrinter};
                } else if (last >= m.text.size()) {
                    reached = LayoutBlankWidths(e, run->text.font);
                } else if (const FontRecord* font = FontTableGet(e, run->text.font)) {
                    const uint8_t drawn =
                        e.rec.Options.Has(Option::ShowSpaces) && byte == Blank ? 0xB7 : byte;
                    reached = {font->screen.widths[drawn], font->printer.widths[drawn]};
                }
                reachedBytes = 1;
            } else {
                reached = {r.screen, r.printer};
                reachedBytes = r.bytes;
                // A tab whose preceding byte is an opening mark is not stepped back over, so the
                // caret does not land between the mark and the tab.
                keepTab = run->type == RUN_TAB && column >= 2 && column - 2 < m.text.size() &&
                          m.text[column - 2] == MARK_SPANOPEN;
            }
        }
        if (r.stop) break;
    }
    if (screen > limit && reachedBytes > 0 && !keepTab) {
        // Take a character from 50 to 60. A target of 54 leaves 6, more than half of its width,
        // and steps back before it; 55 leaves 5 and stays after it. With underX both give the
        // character's own column, while a target of exactly 60 skips this block and yields the
        // next column.
        const bool stepBack = underX || screen - limit > reached.screen / 2;
        if (stepBack) {
            column -= std::min(column, reachedBytes);
            screen -= reached.screen;
        }
    }
    if (hit) hit->screenX = screen + offset.screen - e.rec.HScrollPos;
    return static_cast<uint16_t>(std::min<uint32_t>(column, MaxColumn));
}

void CaretToDocStart(Engine& e, bool readAttributes) {
    EngineRecord& rec = e.rec;
    auto last = LockLine(e, LastLineRef);
    if (!last) return;
    const LineRef first = last->Next();
    last.Release();
    rec.CaretLineRef = first;
    rec.PageViewLineRef = first;
    rec.ViewTopY = Pos64{};
    if (rec.States.Has(State::Redraw) || rec.Modes.Has(Mode::PageView)) {
        rec.CaretDocY = Pos64{};
        rec.PageViewTopOffset = 0;
        rec.CaretY = 0;
    }
    rec.CaretPage = 0;
    rec.HScrollPos = 0;
    rec.CaretLine = 0;
    rec.PageViewLine = 0;
    const auto line = LockLine(e, first);
    if (!line) {
        rec.CaretColumn = 0;
        return;
    }
    rec.CaretColumn = FieldIsZeroWidth(e, *line) ? 1 : 0;
    // Column 0 is measured even when the caret column is 1, because the field passed over has no
    // width. The result also relies on HScrollPos having been reset above.
    rec.CaretX = LayoutColumnToX(e, first, *line, 0);
    if (readAttributes) RunGetCaretAttributes(e, *line, first, true, false);
}

// If the last line cannot be locked, its height and end column count as 0 and the position fields
// are still written, but the attributes and CaretX stay as they were.
void CaretToDocEnd(Engine& e) {
    EngineRecord& rec = e.rec;
    const int32_t visible = rec.TextRect.bottom - rec.TextRect.top;
    int32_t height = 0;
    uint16_t endColumn = 0;
    if (auto last = LockLine(e, LastLineRef)) {
        height = last->Height();
        endColumn = last->usedLen > 0 ? static_cast<uint16_t>(last->usedLen - 1) : 0;
    }
    rec.CaretLineRef = LastLineRef;
    rec.CaretPage = rec.PageCount > 0 ? static_cast<uint16_t>(rec.PageCount - 1) : 0;
    rec.HScrollPos = 0;
    rec.CaretLine = rec.LineCount > 0 ? rec.LineCount - 1 : 0;
    rec.ViewTopY = WrappingAdd(rec.DocHeight, -int64_t{visible});
    if (rec.ViewTopY.value < 0) rec.ViewTopY = Pos64{};
    if (rec.Modes.Has(Mode::PageView)) {
        rec.CaretY = 0;
        rec.PageViewTopOffset = 0;
        rec.CaretDocY = Pos64{};
        rec.PageViewLineRef = rec.CaretLineRef;
        rec.PageViewLine = rec.CaretLine;
    } else if (rec.States.Has(State::Redraw)) {
        int32_t row = 0;
        if (height <= visible) {
            // A document shorter than the view leaves its last line at its own place.
            LineStep step;
            PosStepLines(e, LastLineRef, -(visible - height), step, false);
            // In a view of 300 with a last line of 20, a remainder of 0 gives row 280, where the
            // line touches the view's bottom, and a remainder of -180 gives row 100.
            row = visible - height + std::min(step.remainder, 0);
        }
        // The sum of CaretDocY and CaretY stays the same, one taking up what the other gives away.
        // The old CaretY therefore has to be read here, before the new row replaces it.
        rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - row);
        rec.CaretY = static_cast<int16_t>(row);
    }
    rec.CaretColumn = endColumn;
    const auto line = LockLine(e, LastLineRef);
    if (!line) return;
    RunGetCaretAttributes(e, *line, LastLineRef, true, false);
    rec.CaretX = LayoutColumnToX(e, LastLineRef, *line, endColumn);
}

}  // namespace kvrtc
