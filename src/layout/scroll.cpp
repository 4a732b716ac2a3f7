/*
 * Scrolls the text view: OnScrollMessage passes WM_HSCROLL to ScrollHorz and, in the page view,
 * WM_VSCROLL to ScrollVertPage. A step stores the new position in the EngineRecord, then either
 * shifts pixels through ScrollByHorz or ScrollByVert or asks ViewRepaint for a full repaint, and
 * then brings the bars in step. The page view's position is held by PageViewLineRef, PageViewLine
 * and PageViewTopOffset, the pixels of the top line hidden above the view, and these must change
 * together. Telling the parent can end the window, so WindowGone is tested before the caret is
 * shown again.
 */
#include "layout/scroll.h"

#include <algorithm>

#include "base/gdi_objects.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/scroll_bars.h"
#include "layout/scroll_tip.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "state/engine_record.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// A page-view line step moves at most this far, so tall lines take several.
constexpr int32_t PageViewStepMax = 32;

// Only a DC that came from GetDC is released; an attached output DC is borrowed and left alone.
// get() is null when GetDC failed.
class WindowDCScope {
public:
    explicit WindowDCScope(Engine& e)
        : owner_(e.rec.OutputDC ? nullptr : e.hwnd), dc_(owner_ ? GetDC(owner_) : e.rec.OutputDC) {}
    ~WindowDCScope() {
        if (owner_ && dc_) ReleaseDC(owner_, dc_);
    }
    WindowDCScope(const WindowDCScope&) = delete;
    WindowDCScope& operator=(const WindowDCScope&) = delete;
    HDC get() const { return dc_; }

private:
    // Must stay declared before dc_: members are initialised in this order, and the initialiser of
    // dc_ reads owner_.
    HWND owner_;
    HDC dc_;
};

// HideCaret calls add up, so a hide is undone only by a ShowCaret of its own. While an object
// frame stands, the caret is left hidden.
void ShowCaretUnlessFramed(Engine& e) {
    if (!e.rec.Views.Has(View::ObjectFrame)) ShowCaret(e.hwnd);
}

// The part of `area` still waiting to be painted, moved by (dx, dy): what shows there
// after a shift are pixels that were never right. Null when nothing waits.
UniqueRegion PendingAfterShift(HWND hwnd, const RECT& area, int dx, int dy) {
    UniqueRegion pending(CreateRectRgn(0, 0, 0, 0));
    // GetUpdateRgn and CombineRgn return ERROR (0) on failure and NULLREGION (1) for an empty
    // result, so one comparison covers both.
    if (!pending || GetUpdateRgn(hwnd, pending.get(), FALSE) <= NULLREGION) return {};
    UniqueRegion inside(CreateRectRgnIndirect(&area));
    if (!inside || CombineRgn(pending.get(), pending.get(), inside.get(), RGN_AND) <= NULLREGION) return {};
    // ScrollDC copies pixels but leaves the update region where it was. A strip waiting at rows
    // 100 to 120 and shifted by -32 has put stale pixels at rows 68 to 88, and those are what the
    // moved region names.
    OffsetRgn(pending.get(), dx, dy);
    return pending;
}

// Shifts the contents of `area` and invalidates what they uncover, whatever covered
// windows kept from view, and wherever pixels still waiting to be painted went. An
// attached output DC is painted only on request: the uncovered part is asked for at once.
void ShiftContents(Engine& e, const RECT& area, int dx, int dy) {
    EngineRecord& rec = e.rec;
    WindowDCScope dc(e);
    if (!dc.get()) return;
    // Read before anything below is invalidated; afterwards the freshly uncovered strip would
    // count as pending and be shifted as well.
    const UniqueRegion pending = rec.OutputDC ? UniqueRegion{} : PendingAfterShift(e.hwnd, area, dx, dy);
    UniqueRegion uncovered(CreateRectRgn(0, 0, 0, 0));
    RECT box{};
    ScrollDC(dc.get(), dx, dy, &area, &area, uncovered.get(), &box);
    // The flag stands only around the request. SendMessageA returns after the window has handled
    // the message, so a repaint of the output DC made there still sees it set.
    rec.Views.Set(View::VScrolled);
    if (rec.OutputDC) {
        if (!IsRectEmpty(&box)) SendMessageA(e.hwnd, VXM_REPAINTDC, 0, reinterpret_cast<LPARAM>(&box));
    } else {
        if (uncovered) InvalidateRgn(e.hwnd, uncovered.get(), FALSE);
        if (pending) InvalidateRgn(e.hwnd, pending.get(), FALSE);
    }
    rec.Views.Clear(View::VScrolled);
}

// Collapses the selection to the caret and drops its further parts. Without a selection there is
// no repaint, so callers may call it freely.
void ClearSelection(Engine& e) {
    if (!e.rec.States.Has(State::HasSelection)) return;
    e.rec.States.Clear(State::HasSelection);
    e.sel.more.reset();
    e.sel.first = e.sel.second = TextPos{e.rec.CaretColumn, e.rec.CaretLine};
    ViewRepaint(e, false);
}

// The caret keeps its x; the column under it changes with the offset.
void CaretColumnFromX(Engine& e, bool keepX) {
    // Call it after HScrollPos has its new value. While an object is edited or a field editor is
    // open, the caret column is left as it is.
    EngineRecord& rec = e.rec;
    if (rec.Modes.Has(Mode::EditingObject) || rec.States.Has(State::FieldEditorOpen)) return;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return;
    uint16_t column = LayoutXToColumn(e, rec.CaretLineRef, *line, rec.CaretX, false);
    // On the last line the caret may not stand behind the final character: with usedLen 10, column
    // 10 becomes 9. The test for usedLen > 0 keeps an empty line from giving 0 - 1, which is 65535
    // in 16 bits.
    if (rec.CaretLineRef == LastLineRef && line->usedLen > 0 && column >= line->usedLen) {
        column = static_cast<uint16_t>(line->usedLen - 1);
        // With keepX the old x survives the clamp, so the next position of a dragged thumb is
        // again worked out from where the caret stood at first.
        if (!keepX) rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, column);
    }
    rec.CaretColumn = column;
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
}

// Stores the offset and moves the field editor against it: going from 100 to 160 moves the editor
// by -60. Painting and the bar are left to ScrollHorz, which treats a dragged thumb differently.
void SetHorzOffset(Engine& e, int32_t offset) {
    EngineRecord& rec = e.rec;
    const int32_t old = rec.HScrollPos;
    ClearSelection(e);
    rec.HScrollPos = offset;
    FieldEditMoveBy(rec, old - offset, 0);
    NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, old - offset);
}

// A line that is not shown, or cannot be locked, counts as height 0.
int LineHeightAt(Engine& e, LineRef ref) {
    auto line = LockLine(e, ref);
    return line && LineIsShown(e.rec, *line) ? line->Height() : 0;
}

// Moves the page view's top down (positive) or up by `step` pixels of contents. An open
// field editor, a window of its own, goes with the text it stands over.
void MovePageView(Engine& e, int32_t step) {
    EngineRecord& rec = e.rec;
    rec.ViewTopY = WrappingAdd(rec.ViewTopY, step);
    // CaretDocY is the view's top measured from the caret's row. ViewCalcPageOrigin starts it at
    // -CaretY, so with CaretY 100 a step of 32 down takes it from -100 to -68: the caret's row is
    // now 68 pixels below the top.
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, step);
    FieldEditMoveBy(rec, 0, -step);
}

void PageViewLineStep(Engine& e, bool down) {
    EngineRecord& rec = e.rec;
    LineRef top = rec.PageViewLineRef;
    LineRef prev{}, next{};
    bool first = false;
    {
        auto line = LockLine(e, top);
        if (!line) return;
        prev = line->Prev();
        next = line->Next();
        // The Prev link of the first line leads round to LastLineRef, which is how the start of
        // the document is recognised.
        first = prev == LastLineRef;
    }
    int32_t hidden = rec.PageViewTopOffset;
    int32_t step = 0;
    if (!down) {
        if (hidden > 0) {
            step = std::min(hidden, PageViewStepMax);
            hidden -= step;
        } else {
            // Only a first line showing whole leaves nothing above.
            if (first) return;
            const int32_t height = LineHeightAt(e, prev);
            rec.PageViewLineRef = prev;
            --rec.PageViewLine;
            step = std::min(height, PageViewStepMax);
            // The line above enters from its bottom edge. With height 50 the step is 32 and 18
            // pixels stay hidden; with height 20 the line shows whole and hidden is 0.
            hidden = height - step;
        }
    } else {
        if (top == LastLineRef) return;
        const int32_t rest = LineHeightAt(e, top) - hidden;
        if (rest < PageViewStepMax) {
            rec.PageViewLineRef = next;
            ++rec.PageViewLine;
            hidden = 0;
            step = rest;
        } else {
            step = PageViewStepMax;
            hidden += step;
        }
    }
    rec.PageViewTopOffset = static_cast<int16_t>(hidden);
    // The new top is already stored here, so a line of height 0 is passed without any pixels
    // moving.
    if (step <= 0) return;
    MovePageView(e, down ? step : -step);
    // Contents move against the view, hence the opposite sign. The record is updated first because
    // an output DC is repainted inside this call.
    ScrollByVert(e, nullptr, down ? -step : step, VertShift::View);
}

void PageViewPageStep(Engine& e, bool down) {
    EngineRecord& rec = e.rec;
    const int32_t visible = rec.TextRect.bottom;
    const int32_t hidden = rec.PageViewTopOffset;
    LineStep step;
    PosStepLines(e, rec.PageViewLineRef, down ? visible : -visible, step, false);
    if (step.lines == 0) return;
    // The heights the walk added: forward up to and with the new top line, backward the
    // lines above the old top, which come into view with the old top's hidden part.
    const int32_t sum = step.remainder + (down ? visible : -visible);
    // Forward, the new top line itself stays in view and the hidden part of the old top was
    // already passed, so both come off. With 400 visible, a remainder of 12, a new top 30 high and
    // 5 hidden, sum is 412 and the view moves 377.
    const int32_t moved = down ? sum - LineHeightAt(e, step.line) - hidden : -(sum + hidden);
    rec.PageViewLineRef = step.line;
    rec.PageViewLine = static_cast<uint32_t>(static_cast<int64_t>(rec.PageViewLine) + step.lines);
    rec.PageViewTopOffset = 0;
    MovePageView(e, moved);
    ViewRepaint(e, false);
}

uint32_t PageViewThumbLine(const EngineRecord& rec, uint16_t position) {
    return static_cast<uint32_t>(uint64_t{rec.LineCount - 1} * position / VScrollRange);
}

// The view stays while the thumb is dragged; the tip shows where it points.
void PageViewThumbTrack(Engine& e, uint16_t position) {
    EngineRecord& rec = e.rec;
    if (rec.LineCount == 0) return;
    if (!ScrollTipShown(rec)) {
        // The first drag message only puts the tip up, with the percentage of the present top
        // line. Later messages replace it with that of the line under the thumb.
        if (rec.Panes.Has(Pane::ScrollTip))
            ScrollTipShow(e, position, ScrollTipPercent(rec, rec.PageViewLine));
        return;
    }
    ScrollTipUpdate(e, ScrollTipPercent(rec, PageViewThumbLine(rec, position)));
}

void PageViewThumb(Engine& e, uint16_t position) {
    EngineRecord& rec = e.rec;
    // The tip goes first, so that the pixels it saved are put back before the view moves and not
    // over the new contents.
    ScrollTipEnd(e);
    if (rec.LineCount == 0) return;
    const uint32_t target = PageViewThumbLine(rec, position);
    CountStep step;
    const int32_t lines = PosStepLineCount(
        e, rec.PageViewLineRef, static_cast<int32_t>(int64_t{target} - rec.PageViewLine), step, false);
    rec.PageViewLineRef = step.line;
    rec.PageViewLine = static_cast<uint32_t>(static_cast<int64_t>(rec.PageViewLine) + lines);
    // The walk measures from the top edge of the old top line, but the view began
    // PageViewTopOffset pixels below it. A height of 240 with 10 hidden is therefore a move of
    // 230.
    MovePageView(e, static_cast<int32_t>(step.height.value) - rec.PageViewTopOffset);
    rec.PageViewTopOffset = 0;
    ViewRepaint(e, false);
    NotifyStateHook(e);
    ScrollSyncHorz(e);
    ScrollSyncVert(e);
}

}  // namespace

void ScrollByHorz(Engine& e, ScrollDirection direction, int32_t minimumStep) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw)) return;
    int32_t step = std::max<int32_t>((rec.TextRect.right - rec.TextRect.left) / 3, minimumStep);
    // Keeps the offset from going below 0: a view 900 wide steps by 300, but from offset 120 it
    // goes left by only 120. The right end is tested by ScrollHorz before it calls.
    if (direction == ScrollDirection::Left) step = std::min(step, rec.HScrollPos);
    if (step <= 0) return;
    // ScrollDC copies whatever is on the screen, so a caret still drawn would be smeared into the
    // shifted text.
    HideCaret(e.hwnd);
    const bool right = direction == ScrollDirection::Right;
    rec.HScrollPos += right ? step : -step;
    ShiftContents(e, rec.TextRect, right ? -step : step, 0);
    FieldEditMoveBy(rec, right ? -step : step, 0);
    NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, right ? -step : step);
    if (!rec.WindowGone) ShowCaretUnlessFramed(e);
}

void ScrollByVert(Engine& e, const RECT* clip, int32_t dy, VertShift shift) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw) || dy == 0) return;
    const RECT area = clip ? *clip : rec.TextRect;
    if (area.bottom <= area.top || area.right <= area.left) return;
    HideCaret(e.hwnd);
    // The bitmap must stay put while the text moves, so pixels cannot be copied and the whole band
    // is painted again. The parent gets no VXN_VSCROLLED on this path.
    if (shift == VertShift::Text && rec.BackBitmap) {
        rec.Views.Set(View::VScrolled);
        if (rec.OutputDC)
            SendMessageA(e.hwnd, VXM_REPAINTDC, 0, reinterpret_cast<LPARAM>(&area));
        else
            InvalidateRect(e.hwnd, &area, FALSE);
        rec.Views.Clear(View::VScrolled);
    } else {
        ShiftContents(e, area, 0, dy);
        NotifyParent(e.hwnd, rec, VXN_VSCROLLED, area.top, area.bottom, dy);
    }
    if (!rec.WindowGone) ShowCaretUnlessFramed(e);
}

void ScrollHorz(Engine& e, uint16_t code, uint16_t position) {
    EngineRecord& rec = e.rec;
    const int32_t width = rec.TextRect.right;
    const int32_t range = rec.HScrollRange;
    const int32_t old = rec.HScrollPos;
    const bool pageView = rec.Modes.Has(Mode::PageView);
    switch (code) {
        case SB_LINELEFT:
        case SB_LINERIGHT: {
            // The offset itself, not the window's bar, which an external bar leaves at 0.
            const bool left = code == SB_LINELEFT;
            if (left ? rec.HScrollPos < 1 : rec.HScrollPos >= range) return;
            ClearSelection(e);
            ScrollByHorz(e, left ? ScrollDirection::Left : ScrollDirection::Right, 0);
            if (rec.WindowGone) return;
            // With redrawing off ScrollByHorz changes nothing, so the caret column is worked out
            // again only after a real move.
            if (!pageView && rec.HScrollPos != old) CaretColumnFromX(e, false);
            ScrollSyncHorz(e);
            return;
        }
        case SB_PAGELEFT:
            // Stops at 0 in either view: with width 600, offset 1000 goes to 400 and offset 500
            // goes to 0.
            SetHorzOffset(e, pageView ? (static_cast<int16_t>(width) < old ? old - width : 0)
                                      : (old > width ? old - width : 0));
            break;
        case SB_PAGERIGHT:
            // Stops at the range: with width 600 and range 1500, offset 1000 goes to 1500 instead
            // of 1600.
            SetHorzOffset(e, static_cast<uint16_t>(old) + width < range ? old + width : range);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            SetHorzOffset(e, std::min<int32_t>(position, range));
            break;
        default:
            return;
    }
    if (rec.WindowGone) return;
    if (!pageView && rec.HScrollPos != old) CaretColumnFromX(e, code == SB_THUMBTRACK);
    if (code == SB_THUMBTRACK) {
        ViewUpdateStatusLine(e);
        return;
    }
    // Runs even when the offset did not change, because a drag has already stored the final offset
    // by the time SB_THUMBPOSITION arrives.
    ViewRepaint(e, false);
    ScrollSyncHorz(e);
}

void ScrollVertPage(Engine& e, uint16_t code, uint16_t position) {
    switch (code) {
        case SB_LINEUP:
        case SB_LINEDOWN:
            PageViewLineStep(e, code == SB_LINEDOWN);
            break;
        case SB_PAGEUP:
        case SB_PAGEDOWN:
            PageViewPageStep(e, code == SB_PAGEDOWN);
            break;
        case SB_THUMBPOSITION:
            PageViewThumb(e, position);
            // PageViewThumb repaints and syncs the bars itself, so the common ending below is
            // skipped.
            return;
        case SB_THUMBTRACK:
            PageViewThumbTrack(e, position);
            return;
        case SB_ENDSCROLL:
            // Ending the tip clears NotifyDeferred, and only then are the held notifications
            // flushed. If the release of the thumb already ended it, this call does nothing.
            ScrollTipEnd(e);
            NotifyFlushPending(e);
            return;
        default:
            return;
    }
    if (e.rec.WindowGone) return;
    CaretUpdate(e);
    ScrollSyncVert(e);
    ShowCaretUnlessFramed(e);
}

// Stores the offset as given, without holding it to HScrollRange, and sends no VXN_HSCROLLED.
void ScrollSetHorzPos(Engine& e, int32_t offset) {
    EngineRecord& rec = e.rec;
    if (offset == rec.HScrollPos) return;
    rec.HScrollPos = offset;
    CaretColumnFromX(e, false);
    ViewRepaint(e, false);
    ScrollSyncHorz(e);
}

void ViewCalcPageOrigin(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.Modes.Has(Mode::PageView)) return;
    LineStep step;
    PosStepLines(e, -int32_t{rec.CaretY}, step, false);
    rec.PageViewLineRef = step.line;
    rec.PageViewLine = static_cast<uint32_t>(static_cast<int64_t>(rec.CaretLine) + step.lines);
    rec.CaretDocY = Pos64{-int64_t{rec.CaretY}};
    rec.PageViewTopOffset = static_cast<int16_t>(step.remainder > 0 ? step.remainder : 0);
}

void ViewSetPageMode(Engine& e, bool on) {
    EngineRecord& rec = e.rec;
    // Set before the origin is computed, since ViewCalcPageOrigin returns at once outside the page
    // view.
    rec.Modes.Set(Mode::PageView, on);
    if (on) {
        ViewCalcPageOrigin(e);
        ScrollSyncVert(e);
        return;
    }
    ViewRepaint(e, false);
    rec.States.Set(State::CaretWanted);
    rec.States.Set(State::CaretCreated, rec.Views.Has(View::HasFocus));
    CaretUpdate(e);
    // Needed though nothing scrolled: the bar now follows the caret line instead of the page
    // view's top line.
    ScrollSyncVert(e);
}

LRESULT ScrollSetHorzPosMessage(Engine& e, WPARAM, LPARAM offset) {
    ScrollSetHorzPos(e, static_cast<int32_t>(offset));
    return 0;
}

LRESULT ViewSetPageModeMessage(Engine& e, WPARAM on, LPARAM) {
    ViewSetPageMode(e, on != 0);
    return 0;
}

LRESULT OnScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM) {
    const auto code = LOWORD(wParam);
    const auto position = HIWORD(wParam);
    if (msg == WM_HSCROLL) {
        ScrollHorz(e, code, position);
    } else if (e.rec.Modes.Has(Mode::PageView)) {
        ScrollVertPage(e, code, position);
    }
    // The normal view's vertical steps move the caret; the engine handles them.
    if (!e.rec.WindowGone) ViewUpdateStatusLine(e);
    return 0;
}

}  // namespace kvrtc
