/*
 * Answers a host's questions about text height, caret line height and width, and the caret's
 * distance from its page start. Heights are summed line by line through HeightWithExtra, and
 * widths are given in printer units, measured with the same run walk and justify table that place
 * the caret on screen.
 */
#include "layout/layout_messages.h"

#include <algorithm>
#include <limits>

#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/line_measure.h"
#include "layout/pagination.h"
#include "store/line_access.h"

namespace kvrtc {
namespace {

// Returned in place of a sum that no longer fits 32 signed bits; the sums themselves are kept in
// 64 bits, so the test sees the true value.
constexpr int64_t HeightOverflow = -1;
constexpr uint8_t Blank = ' ';

// Height and extra: the extra is part of the height too, and counted again here, as the
// header sizes that hosts keep were measured so.
int64_t HeightWithExtra(Engine& e, const LineRecord& line) {
    const PrinterLineHeight h = LayoutLineHeight(e, line);
    // A height of 240 that includes an extra of 40 is reported as 280.
    return int64_t{h.height} + h.extra;
}

}  // namespace

int64_t LayoutTextHeight(Engine& e) {
    auto last = LockLine(e, LastLineRef);
    if (!last) return 0;
    const LineRef first = last->Next();
    last.Release();
    int64_t total = 0;
    for (LineWalker walk(e, first); walk; walk.Next()) {
        // A last line holding nothing but the end mark adds no height, so a document of that line
        // alone measures 0.
        if (walk.IsLast() && walk->usedLen == 1) break;
        total += HeightWithExtra(e, *walk);
        if (total > std::numeric_limits<int32_t>::max()) return HeightOverflow;
    }
    return total;
}

int64_t LayoutCaretLineHeight(Engine& e) {
    const auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? HeightWithExtra(e, *line) : 0;
}

int64_t LayoutCaretPageOffset(Engine& e) {
    const PageStart start = PgnFindPageStart(e, {e.rec.CaretLineRef, e.rec.CaretLine});
    int64_t total = 0;
    // The caret line itself is left out: with the caret on the first line of its page the offset
    // is 0.
    for (LineWalker walk(e, start.line); walk && walk.Ref() != e.rec.CaretLineRef; walk.Next()) {
        total += HeightWithExtra(e, *walk);
        if (total > std::numeric_limits<int32_t>::max()) return HeightOverflow;
    }
    return total;
}

// The printer counterpart of LayoutColumnToX: start x, measured width and alignment shift are
// added up in the same way, but the scroll position plays no part.
int32_t LayoutMeasureLine(Engine& e, LineRef ref, const LineRecord& line, uint16_t column) {
    const LayoutPrinter printer(e);
    const uint32_t ratio = printer.RatioX();
    const LineOrigin origin = LayoutLineStart(e, line, LayoutIndents(e, line), ratio);
    int64_t x = origin.printerX;
    if (column > 0 && line.usedLen == 0) {
        uint16_t font = 0;
        if (RunWalker run(e, line); run) font = run->text.font;
        x += int64_t{column} * LayoutBlankWidths(e, font).printer;
    } else if (column > 0) {
        JustifyTable table;
        LayoutJustifyLine(e, line, table);
        const TextLock text = LockLineText(e, line);
        if (text) {
            const MeasureLine m{e, ratio, line, text.Bytes(), table.entries.empty() ? nullptr : &table};
            const RunWalkState end = LayoutMeasureBytes(m, {origin.screenX, origin.printerX}, column);
            x = end.printerX;
            const Widths blank = LayoutBlankWidths(e, end.lastFont);
            if (end.position < column) x += int64_t{column - end.position} * blank.printer;
            // A wrapped line's trailing blank stands in the margin.
            const bool softEnd = !(line.flags & static_cast<uint16_t>(LineFlag::HardEnd));
            // Applies only when the column is the very end of a softly ending line; any earlier
            // column counts its blanks in full.
            if (column == line.usedLen && softEnd && end.position > 0 && text[end.position - 1] == Blank)
                x -= blank.printer;
        }
    }
    x += LayoutAlignOffset(e, ref, line).printer;
    return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

int32_t LayoutMeasureCaretLine(Engine& e) {
    const LineRef ref = e.rec.CaretLineRef;
    auto line = LockLine(e, ref);
    if (!line) return 0;
    // Measured as a left-aligned line; the record keeps its alignment.
    LineRecord plain = *line;
    // The lock can go because the measuring below works on the copy, with its alignment bits
    // cleared so that neither stretched blanks nor a shift enter the width.
    line.Release();
    plain.flags = static_cast<uint16_t>(plain.flags & ~static_cast<uint16_t>(LineFlag::AlignMask));
    const uint16_t length = ref == LastLineRef && plain.usedLen > 0 ? plain.usedLen - 1 : plain.usedLen;
    return LayoutMeasureLine(e, ref, plain, length);
}

LRESULT LayoutOnGetTextHeight(Engine& e, WPARAM, LPARAM) { return static_cast<LRESULT>(LayoutTextHeight(e)); }

LRESULT LayoutOnGetCaretLineHeight(Engine& e, WPARAM, LPARAM) {
    return static_cast<LRESULT>(LayoutCaretLineHeight(e));
}

LRESULT LayoutOnGetCaretLineWidth(Engine& e, WPARAM, LPARAM) { return LayoutMeasureCaretLine(e); }

LRESULT LayoutOnGetHeightFromCaret(Engine& e, WPARAM, LPARAM) {
    return static_cast<LRESULT>(LayoutCaretPageOffset(e));
}

}  // namespace kvrtc
