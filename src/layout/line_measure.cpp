/*
 * Gives measurement its starting point and its running total. The tab table supplies the indents,
 * the flags of the line before decide which indent applies, and a walk over the runs carries
 * screen x, printer x and byte position forward together. LayoutLineStart takes indents its caller
 * has already read, and a RunWalkState built from its result is what LayoutMeasureBytes continues
 * from.
 */
#include "layout/line_measure.h"

#include <algorithm>
#include <cstring>

#include "kvrtc/tab_bar.h"
#include "kvrtc/tab_records.h"
#include "layout/layout_printer.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/page_store.h"

namespace kvrtc {

TabIndents LayoutIndents(Engine& e, const LineRecord& line) {
    TabIndents indents{0, e.rec.TextWidthPx, 0};
    const PageHandle table = LineTabTable(line);
    if (table == NullPageHandle) return indents;
    const PageLock block = LockBlock(e.store, table);
    if (!block) return indents;
    TabTableHeader header{};
    // The block is plain bytes, so the header and each entry are copied into locals; reading
    // through a cast pointer would depend on their alignment.
    std::memcpy(&header, block.Data(), sizeof header);
    bool left = false, right = false, first = false;
    for (uint8_t i = 0; i < header.count; ++i) {
        TabEntry entry{};
        std::memcpy(&entry, block.Data() + sizeof header + size_t{i} * sizeof entry, sizeof entry);
        // The first marker of each kind counts, as the table's own lookup takes it.
        if (entry.kind == TAB_INDENT_LEFT && !left) indents.left = entry.position, left = true;
        if (entry.kind == TAB_INDENT_RIGHT && !right) indents.right = entry.position, right = true;
        if (entry.kind == TAB_INDENT_FIRST && !first) indents.first = entry.position, first = true;
    }
    return indents;
}

bool LineEndsParagraph(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    // With both flags set the line ends hard but its paragraph goes on, so the line below starts
    // at the left indent.
    return flags.Has(LineFlag::HardEnd) && !flags.Has(LineFlag::LineBreak);
}

bool LineStartsParagraph(Engine& e, const LineRecord& line) {
    if (line.Prev() == LastLineRef) return true;
    const auto previous = LockLine(e, line.Prev());
    // A previous line that cannot be locked counts as a paragraph's end, so this line takes the
    // first-line indent.
    return !previous || LineEndsParagraph(*previous);
}

LineOrigin LayoutLineStart(Engine& e, const LineRecord& line, const TabIndents& indents, uint32_t ratioX) {
    const int32_t x = LineStartsParagraph(e, line) ? indents.first : indents.left;
    return {x, ScreenFromPrinterX(x, ratioX)};
}

RunWalkState LayoutMeasureBytes(const MeasureLine& m, RunWalkState state, uint32_t count) {
    uint32_t left = count;
    for (RunWalker run(m.e, m.line); run && left > 0; run.Next()) {
        const uint16_t length = run->length;
        if (length == 0) continue;
        // With a count of 10 and runs of 6 and 8 bytes, the second run is measured for 4 bytes
        // only.
        const auto want = static_cast<uint16_t>(std::min<uint32_t>(left, length));
        const RunMeasureResult r =
            RunMeasure(m, *run, {state.position, state.screenX, state.printerX}, want, 0, MeasureMode::Plain);
        state.screenX += r.screen;
        state.printerX += r.printer;
        state.position = static_cast<uint16_t>(state.position + r.bytes);
        state.lastRunType = run->type;
        if (run->IsTextLike() || run->type == RUN_TAB) state.lastFont = run->text.font;
        left -= std::min<uint32_t>(left, r.bytes);
        // A run that measures no bytes would leave the position behind the later runs, so the walk
        // ends here.
        if (r.bytes == 0) break;
    }
    return state;
}

Widths LayoutBlankWidths(Engine& e, uint16_t font) {
    const FontRecord* record = FontTableGet(e, font);
    if (!record) return {};
    // With ShowSpaces on, PaintTextRun draws byte 0xB7 in place of a space, so that byte's width
    // is the one to report.
    const uint8_t blank = e.rec.Options.Has(Option::ShowSpaces) ? 0xB7 : ' ';
    return {record->screen.widths[blank], record->printer.widths[blank]};
}

}  // namespace kvrtc
