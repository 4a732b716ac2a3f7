#include "engine/caret_scroll_steps.h"

#include <cstdint>

#include "engine/caret_context.h"
#include "engine/caret_movement.h"
#include "engine/caret_view.h"
#include "engine/engine_window.h"
#include "engine/keyboard.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "objects/field_editor.h"
#include "objects/object_frame.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/scroll_tip.h"
#include "layout/status_line.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

constexpr uint32_t PercentScale = 100;

void StepLines(Engine& e, bool down) {
    EngineRecord& rec = e.rec;
    if (!rec.Panes.Has(Pane::GoalXForScroll)) {
        rec.GoalX = rec.CaretX;
        rec.Panes.Set(Pane::GoalXForScroll);
    }
    // One step moves the caret line by line until the view has scrolled.
    for (uint32_t limit = rec.LineCount + 1; limit > 0 && !WindowGone(e); --limit) {
        CaretSnapshot before = TakeCaretSnapshot(rec);
        if (!(down ? CaretLineDown(e, before) : CaretLineUp(e, before))) break;
    }
}

uint32_t ThumbLine(const EngineRecord& rec, uint16_t position) {
    const uint32_t lines = rec.LineCount > 0 ? rec.LineCount - 1 : 0;
    return static_cast<uint32_t>(uint64_t{lines} * position / PercentScale);
}

// Puts the caret on the line the thumb points at, at its x, and extends the selection
// with Shift or drops it; the view's top follows the caret's row.
void CaretToThumbLine(Engine& e, uint32_t target, bool shift, CaretSnapshot& before) {
    EngineRecord& rec = e.rec;
    if (shift) CaretAnchorSelection(e, before, CaretLineLength(e).length);
    const int32_t moved = CaretTravelTo(e, target);
    rec.ViewTopY = WrappingAdd(rec.ViewTopY, moved);
    // The view's top never lies above the document's start.
    LineStep step;
    PosStepLines(e, -int32_t{rec.CaretY}, step, false);
    if (step.remainder < 0) {
        rec.CaretY = static_cast<int16_t>(rec.CaretY + step.remainder);
        rec.ViewTopY = WrappingAdd(rec.ViewTopY, step.remainder);
    }
    if (rec.ViewTopY.value < 0) rec.ViewTopY = Pos64{};
    if (auto line = LockLine(e, rec.CaretLineRef)) {
        uint16_t column = LayoutXToColumn(e, rec.CaretLineRef, *line, rec.CaretX, false);
        const CaretLineSize size = LineLengthOf(rec.CaretLineRef, *line);
        if (rec.CaretLineRef == LastLineRef && column > size.endColumn) column = size.endColumn;
        if (rec.States.Has(State::HasSelection) && column > size.length) column = size.length;
        rec.CaretColumn = column;
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, column);
    }
    CaretReadAttributes(e, false);
    if (shift)
        e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    else
        SelClear(e, false);
}

// While the thumb is dragged the view stays; the first drag shows the tip, later ones
// let the caret follow the thumb and show where it is.
void ThumbTrack(Engine& e, uint16_t position) {
    EngineRecord& rec = e.rec;
    if (rec.Panes.Has(Pane::ScrollTip) && !ScrollTipShown(rec)) {
        ScrollTipShow(e, position, ScrollTipPercent(rec, rec.CaretLine));
        return;
    }
    const uint32_t target = ThumbLine(rec, position);
    if (target != rec.CaretLine) {
        const bool shift = ShiftCounts(rec);
        CaretSnapshot before = TakeCaretSnapshot(rec);
        CaretToThumbLine(e, target, shift, before);
        if (WindowGone(e)) return;
    }
    ViewUpdateStatusLine(e);
    ScrollTipUpdate(e, ScrollTipPercent(rec, target));
}

void ThumbPosition(Engine& e, uint16_t position) {
    EngineRecord& rec = e.rec;
    const uint32_t target = ThumbLine(rec, position);
    const bool shift = ShiftCounts(rec);
    rec.Panes.Clear(Pane::GoalXForScroll);
    ScrollTipRemove(e);
    CaretSnapshot before = TakeCaretSnapshot(rec);
    CaretToThumbLine(e, target, shift, before);
    if (WindowGone(e)) return;
    rec.States.Clear(State::NotifyDeferred);
    rec.States.Set(State::CaretCreated);
    CaretClampX(rec);
    ViewRepaint(e, false);
    if (WindowGone(e)) return;
    if (rec.HScrollPos != before.hoffset) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, before.hoffset - rec.HScrollPos);
        if (WindowGone(e)) return;
    }
    NotifyStateHook(e);
    ScrollSyncHorz(e);
    ScrollSyncVert(e);
    if (!rec.Views.Has(View::ObjectFrame)) ShowCaret(e.hwnd);
}

// A scroll bar takes the focus to the window; outside page view an open field edit is
// committed and field editing left first, and a refusal ends the message.
bool ScrollMayRun(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.Views.Has(View::HasFocus) && !rec.OutputDC) SetFocus(e.hwnd);
    if (WindowGone(e)) return false;
    if (rec.Modes.Has(Mode::PageView)) return true;
    return FieldEditFinish(e, rec.Options.Has(Option::WordWrap)) && !WindowGone(e) && EditEndFieldEdit(e) &&
           !WindowGone(e);
}

}  // namespace

LRESULT OnHScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ScrollMayRun(e) ? OnScrollMessage(e, msg, wParam, lParam) : 0;
}

void ScrollVertNormal(Engine& e, uint16_t code, uint16_t position) {
    EngineRecord& rec = e.rec;
    switch (code) {
        case SB_LINEUP:
        case SB_LINEDOWN:
            StepLines(e, code == SB_LINEDOWN);
            break;
        case SB_PAGEUP:
            KeyHandleVirtual(e, VK_PRIOR);
            break;
        case SB_PAGEDOWN:
            KeyHandleVirtual(e, VK_NEXT);
            break;
        case SB_THUMBPOSITION:
            ThumbPosition(e, position);
            break;
        case SB_THUMBTRACK:
            ThumbTrack(e, position);
            break;
        case SB_ENDSCROLL:
            rec.Panes.Clear(Pane::GoalXForScroll);
            ScrollTipEnd(e);
            NotifyFlushPending(e);
            break;
        default:
            break;
    }
}

LRESULT OnVScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    if (!ScrollMayRun(e)) return 0;
    // Scrolling ends an object's selection in either view.
    if (rec.Views.Has(View::ObjectFrame)) FrameLeave(e, true);
    if (rec.Modes.Has(Mode::PageView)) return OnScrollMessage(e, msg, wParam, lParam);
    ScrollVertNormal(e, LOWORD(wParam), HIWORD(wParam));
    if (WindowGone(e)) return 0;
    CaretUpdate(e);
    ViewUpdateStatusLine(e);
    return 0;
}

}  // namespace kvrtc
