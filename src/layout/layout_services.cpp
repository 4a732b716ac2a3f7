// The layout calls of the text model's operations, answered by the layout code.
#include <algorithm>

#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/run_measure.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc::layout_pending {

int CalcLineHeight(Engine& e, LineRecord& line) { return kvrtc::CalcLineHeight(e, line, false); }

// Only the screen width is handed back. Without a printer the ratio falls back to 1000, so printer
// and screen pixels count alike.
int RunMeasureField(Engine& e, const StyleRun& run) {
    const LayoutPrinter printer(e);
    return kvrtc::RunMeasureField(e, printer.RatioX(), run).screen;
}

void LayoutMarkReflow(Engine& e, LineRef line) {
    EngineRecord& rec = e.rec;
    // The record already holds the caret line's number and page, which spares the walk.
    if (line == rec.CaretLineRef) {
        kvrtc::LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, line);
        return;
    }
    // Any other line is numbered by walking from the first, counting page ends.
    uint32_t number = 0;
    uint16_t page = 0;
    // The lines form a ring: the link after the last line leads to the first. If the walk never
    // meets the line, nothing is marked.
    auto last = LockLine(e, LastLineRef);
    if (!last) return;
    const LineRef first = last->Next();
    last.Release();
    for (LineWalker walk(e, first); walk; walk.Next()) {
        if (walk.Ref() == line) {
            kvrtc::LayoutMarkReflow(rec, number, page, line);
            return;
        }
        if (LineEndsPage(*walk)) ++page;
        ++number;
    }
}

namespace {

Rebreak RebreakOf(uint16_t result) {
    // Tested first, so that a failure is not taken for a change.
    if (result == FmtFailed) return Rebreak::Failed;
    return result ? Rebreak::Changed : Rebreak::Unchanged;
}

}  // namespace

Rebreak FmtReformatCaret(Engine& e, bool wholeParagraph) {
    return RebreakOf(
        kvrtc::FmtReformatCaret(e, wholeParagraph ? FmtCaretMode::Paragraph : FmtCaretMode::Around));
}

Rebreak FmtReformatRange(Engine& e) { return RebreakOf(kvrtc::FmtReformatRange(e)); }

// Recomputes the caret's row and the view's top from the line heights, keeping top = ViewTopY +
// CaretY for the caret line.
void ViewFollowHeights(Engine& e) {
    EngineRecord& rec = e.rec;
    LineRef first;
    {
        auto last = LockLine(e, LastLineRef);
        if (!last) return;
        first = last->Next();
    }
    int64_t top = 0;
    int height = 0;
    for (LineWalker walk(e, first); walk; walk.Next()) {
        const int shown = LineIsShown(rec, *walk) ? walk->Height() : 0;
        if (walk.Ref() == rec.CaretLineRef) {
            height = shown;
            break;
        }
        top += shown;
    }
    // The view keeps its top, so that the caret moves with the lines above it, unless the
    // caret line would leave the view.
    const int64_t lowest = std::max<int64_t>(0, int64_t{rec.TextRect.bottom} - height);
    // With a bottom of 300, a height of 20 and a view top of 450, a caret line at 500 gets row 50;
    // one at 900 is held to 280, and the view top becomes 620. The outer minimum keeps the view
    // top from going below 0.
    const int64_t row = std::min(std::clamp<int64_t>(top - rec.ViewTopY.value, 0, lowest), top);
    // Needs the old CaretY, so it comes before the assignment; CaretDocY takes up what CaretY
    // gives away.
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - row);
    rec.CaretY = static_cast<int16_t>(std::min<int64_t>(row, INT16_MAX));
    // Uses the stored CaretY, not the row, so the two still add up to the top when the row was cut
    // to 16 bits.
    rec.ViewTopY = Pos64{top - rec.CaretY};
    if (height != rec.CaretLineHeight) {
        rec.CaretLineHeight = static_cast<uint16_t>(height);
        rec.States.Set(State::CaretWanted);
    }
    if (auto caret = LockLine(e, rec.CaretLineRef))
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *caret, rec.CaretColumn);
    ViewCalcPageOrigin(e);
}

void ReportHorzOffset(Engine& e, int32_t before) {
    EngineRecord& rec = e.rec;
    if (rec.HScrollPos == before) return;
    NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before - rec.HScrollPos);
    // Read after the notification, as the parent's handler may have destroyed the window.
    if (!rec.WindowGone) ScrollSyncHorz(e);
}

void SyncVertBar(Engine& e) { ScrollSyncVert(e); }

bool FmtReformatAll(Engine& e) { return DocReformatLayout(e); }

}  // namespace kvrtc::layout_pending
