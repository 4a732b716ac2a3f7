#include "engine/caret_view.h"
#include "engine/engine_window.h"

#include <algorithm>

#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/selection_highlight.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

CaretLineSize LineLengthOf(LineRef ref, const LineRecord& line) {
    const uint16_t length = line.usedLen;
    return {length, ref == LastLineRef && length > 0 ? static_cast<uint16_t>(length - 1) : length};
}

CaretLineSize CaretLineLength(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? LineLengthOf(e.rec.CaretLineRef, *line) : CaretLineSize{};
}

void CaretUpdateX(Engine& e) {
    if (auto line = LockLine(e, e.rec.CaretLineRef))
        e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
}

void CaretReadAttributes(Engine& e, bool objects) {
    if (auto line = LockLine(e, e.rec.CaretLineRef))
        RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, objects, false);
}

int32_t CaretTravelTo(Engine& e, uint32_t target) {
    EngineRecord& rec = e.rec;
    if (rec.LineCount > 0) target = std::min(target, rec.LineCount - 1);
    int32_t moved = 0;
    LineWalker walk(e, rec.CaretLineRef);
    while (walk && rec.CaretLine > target && !walk.IsFirst()) {
        if (!walk.Prev()) break;
        --rec.CaretLine;
        rec.CaretLineRef = walk.Ref();
        if (LineEndsPage(*walk) && rec.CaretPage > 0) --rec.CaretPage;
        if (LineIsShown(rec, *walk)) moved -= walk->Height();
    }
    while (walk && rec.CaretLine < target && !walk.IsLast()) {
        const bool endsPage = LineEndsPage(*walk);
        const int height = LineIsShown(rec, *walk) ? walk->Height() : 0;
        if (!walk.Next()) break;
        ++rec.CaretLine;
        rec.CaretLineRef = walk.Ref();
        if (endsPage) ++rec.CaretPage;
        moved += height;
    }
    return moved;
}

ViewFollow CaretPlaceRow(Engine& e, int32_t row) {
    EngineRecord& rec = e.rec;
    int height = 0;
    if (auto line = LockLine(e, rec.CaretLineRef)) height = line->Height();
    const int32_t visible = rec.TextRect.bottom - rec.TextRect.top;
    int32_t placed = row;
    if (row < 0)
        placed = 0;
    else if (row + height > visible)
        placed = std::max(0, visible - height);
    if (placed != row) {
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, int64_t{row} - placed);
        if (rec.ViewTopY.value < 0) rec.ViewTopY = Pos64{};
    }
    // The page view shows the caret's row only until its own scrolling moves it away;
    // placing the caret then brings the view back to it from wherever it was.
    const bool pageView = rec.Modes.Has(Mode::PageView);
    const bool caretWasShown = !pageView || rec.CaretDocY.value == -int64_t{rec.CaretY};
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - placed);
    rec.CaretY = static_cast<int16_t>(std::clamp<int32_t>(placed, INT16_MIN, INT16_MAX));
    if (pageView) ViewCalcPageOrigin(e);
    if (!caretWasShown) return {0, true};
    return {placed - row, false};
}

void CaretAnchorSelection(Engine& e, CaretSnapshot& before, uint16_t limit) {
    EngineRecord& rec = e.rec;
    if (rec.CaretColumn > limit) {
        rec.CaretColumn = limit;
        CaretUpdateX(e);
        before.column = rec.CaretColumn;
        before.x = rec.CaretX;
    }
    if (!rec.States.Has(State::HasSelection)) {
        e.sel.first = e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
        SelClear(e, true);
    }
}

void CaretFinishMove(Engine& e, const CaretSnapshot& before, bool extend, ViewFollow followed) {
    EngineRecord& rec = e.rec;
    bool repaint = followed.whole;
    if (extend) {
        e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    } else if (rec.States.Has(State::HasSelection)) {
        SelClear(e, false);
        repaint = true;
    }
    CaretClampX(rec);
    const bool offsetChanged = rec.HScrollPos != before.hoffset;
    const int32_t visible = rec.TextRect.bottom - rec.TextRect.top;
    const int32_t distance = followed.shift < 0 ? -followed.shift : followed.shift;
    if (distance > 0 && distance >= visible) repaint = true;
    if (!repaint && !offsetChanged) {
        ScrollByVert(e, nullptr, followed.shift, VertShift::View);
        if (WindowGone(e)) return;
        if (extend) SelHighlightUpdate(e, before);
    } else if (rec.States.Has(State::Redraw)) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
    }
    if (WindowGone(e)) return;
    if (offsetChanged) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before.hoffset - rec.HScrollPos);
        if (WindowGone(e)) return;
        ScrollSyncHorz(e);
    }
    if (before.line != rec.CaretLine || followed) ScrollSyncVert(e);
}

bool ShiftCounts(const EngineRecord& rec) {
    if (rec.Modes.Has(Mode::DisplayOnly) && !rec.Modes.Has(Mode::KeepCaret)) return false;
    return KeyHeld(VK_SHIFT);
}

}  // namespace kvrtc
