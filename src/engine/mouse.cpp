#include "engine/mouse.h"

#include <algorithm>
#include <vector>

#include "engine/caret_context.h"
#include "engine/caret_view.h"
#include "engine/engine_window.h"
#include "engine/hit_test.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/selection_highlight.h"
#include "engine/view_cursor.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_update.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "objects/object_frame.h"
#include "state/caret_clamp.h"
#include "state/state_hooks.h"
#include "store/font_devices.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

// While the pointer rests, the drag loop looks for input this often, so that scrolling
// past the view's edges goes on at a steady pace without spinning.
constexpr DWORD DragIdleWaitMs = 10;

bool DisplayOnlyWithoutCaret(const EngineRecord& rec) {
    return rec.Modes.Has(Mode::DisplayOnly) && !rec.Modes.Has(Mode::KeepCaret);
}

POINT ToLogical(Engine& e, int32_t x, int32_t y) {
    POINT point{x, y};
    if (ScreenDC dc(e); dc) DPtoLP(dc.get(), &point, 1);
    return point;
}

POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

bool PhysicalLeftButtonDown() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return GetAsyncKeyState(button) < 0;
}

// An empty selection left by a press or a drag is no selection.
void DropEmptySelection(Engine& e) {
    if (e.rec.States.Has(State::HasSelection) && e.sel.Empty()) SelClear(e, false);
}

void ShowCaretAfterPress(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.CaretRunType == RUN_OBJECT && !rec.Modes.Has(Mode::EditingObject)) {
        UpdateWindow(e.hwnd);
        CaretLocateRunFlush(e);
        return;
    }
    CaretUpdate(e);
    if (!rec.Views.Has(View::ObjectFrame)) ShowCaret(e.hwnd);
}

// One pass of the drag loop: the caret to the point, the selection's moving end with it.
void DragTo(Engine& e, POINT point) {
    EngineRecord& rec = e.rec;
    SelClear(e, true);
    const CaretLineSize size = CaretLineLength(e);
    if (e.sel.Empty() && rec.CaretColumn > size.endColumn) {
        rec.CaretColumn = size.endColumn;
        e.sel.first.column = e.sel.second.column = size.endColumn;
        CaretUpdateX(e);
    }
    CaretSnapshot before = TakeCaretSnapshot(rec);
    // The loop dispatches nothing, so no WM_SETCURSOR chooses the cursor for the point.
    ViewSetHitCursor(e, point.x);
    SetCursor(reinterpret_cast<HCURSOR>(GetClassLongPtrA(e.hwnd, GCLP_HCURSOR)));
    ViewFollow followed;
    MousePosFromPoint(e, true, point.x, point.y, followed);
    // The caret stays off the screen while the view moves under it, or its picture would
    // go along with the pixels and stay behind.
    HideCaret(e.hwnd);
    CaretFinishMove(e, before, true, followed);
    if (WindowGone(e)) return;
    // The loop dispatches no paint: what the view uncovered is painted now.
    if (followed) UpdateWindow(e.hwnd);
    const bool madeAnew = rec.States.Has(State::CaretWanted);
    CaretUpdate(e);
    // A caret made anew shows as its placement decided.
    if (!madeAnew) ShowCaret(e.hwnd);
    ViewUpdateStatusLine(e);
}

// Holds the thread while the button is down, taking only this window's mouse messages.
void DragLoop(Engine& e, POINT point) {
    EngineRecord& rec = e.rec;
    rec.States.Set(State::NotifyDeferred);
    bool fresh = true;
    MSG up{};
    bool released = false;
    for (;;) {
        if (fresh) DragTo(e, point);
        if (WindowGone(e)) return;
        MSG msg;
        if (PeekMessageA(&msg, e.hwnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP) {
                up = msg;
                released = true;
                break;
            }
            fresh = msg.message == WM_MOUSEMOVE;
            if (fresh) {
                const POINT p = PointOf(msg.lParam);
                point = ToLogical(e, p.x, p.y);
                NotifyParent(e.hwnd, rec, VXN_MOUSEMOVE, msg.wParam, msg.lParam);
                if (WindowGone(e)) return;
            }
            continue;
        }
        // Another window took the capture, or the button went up where no message told.
        if (GetCapture() != e.hwnd || !PhysicalLeftButtonDown()) break;
        // Outside the text the same point scrolls again on every pass.
        const bool outside = point.x < rec.TextRect.left || point.x > rec.TextRect.right ||
                             point.y < rec.TextRect.top || point.y > rec.TextRect.bottom;
        fresh = outside;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DragIdleWaitMs, QS_MOUSE);
    }
    DropEmptySelection(e);
    if (released) NotifyParent(e.hwnd, rec, VXN_LBUTTONUP, up.wParam, up.lParam);
    if (WindowGone(e) || !EngineRecordOf(e.hwnd)) return;
    if (GetCapture() == e.hwnd) ReleaseCapture();
    rec.Modes.Clear(Mode::ButtonCaptured);
    NotifyFlushPending(e);
}

bool IsWordChar(uint8_t c) { return c == '_' || c == '\'' || IsCharAlphaNumericA(static_cast<CHAR>(c)); }

// The frame drag's last pointer position, one for the whole process.
POINT g_lastDragPoint{};

bool IsFrameHandle(uint16_t zone) { return zone >= FRAME_TOP && zone <= FRAME_CENTRE; }

// The edges each handle drags; the centre handle moves the whole frame.
struct DraggedEdges {
    bool top, right, bottom, left;
};
constexpr DraggedEdges EdgesOf[] = {
    {false, false, false, false},  // outside
    {true, false, false, false},   // top
    {false, true, false, false},   // right
    {false, false, true, false},   // bottom
    {false, false, false, true},   // left
    {true, true, false, false},    // top right
    {false, true, true, false},    // bottom right
    {false, false, true, true},    // bottom left
    {true, false, false, true},    // top left
};

void DrawFrameOutline(Engine& e) {
    if (const ScreenDC dc(e); dc) FrameDrawXor(dc.get(), e.rec);
}

void LeaveFrameForText(Engine& e) {
    e.rec.CaretRunType = RUN_TEXT;
    FrameLeave(e, true);
}

// A press while a frame shows: on a handle it starts dragging the frame's outline, and
// inside the frame it ends there; true when the press goes no further. Outside the frame
// the frame goes and the press goes on as a text click.
bool FramePress(Engine& e, POINT point) {
    EngineRecord& rec = e.rec;
    if (!FramePtIn(rec, point.x, point.y)) {
        LeaveFrameForText(e);
        return false;
    }
    if (!FrameCompute(e)) {
        LeaveFrameForText(e);
        return true;
    }
    int dx = 0, dy = 0;
    rec.FrameZone = static_cast<uint16_t>(FrameHitTest(rec, point.x, point.y, dx, dy));
    rec.FrameGrab = POINT{dx, dy};
    if (!IsFrameHandle(rec.FrameZone)) return true;
    rec.FrameDragging = true;
    g_lastDragPoint = point;
    DrawFrameOutline(e);
    return true;
}

// The grabbed handle follows the pointer; the frame never gets narrower or lower than a
// handle.
void FrameDragTo(Engine& e, POINT point) {
    EngineRecord& rec = e.rec;
    const LONG x = point.x + rec.FrameGrab.x, y = point.y + rec.FrameGrab.y;
    DrawFrameOutline(e);
    RECT& f = rec.FrameRect;
    // The pointer is in view pixels; in page view the frame is moved there for the change.
    const LONG shift = FrameViewShift(rec);
    OffsetRect(&f, 0, shift);
    if (rec.FrameZone == FRAME_CENTRE) {
        OffsetRect(&f, x - g_lastDragPoint.x, y - g_lastDragPoint.y);
    } else {
        const DraggedEdges& edges = EdgesOf[rec.FrameZone];
        if (edges.top) f.top = std::min<LONG>(y, f.bottom - FrameHandleSize);
        if (edges.right) f.right = std::max<LONG>(x, f.left + FrameHandleSize);
        if (edges.bottom) f.bottom = std::max<LONG>(y, f.top + FrameHandleSize);
        if (edges.left) f.left = std::min<LONG>(x, f.right - FrameHandleSize);
    }
    OffsetRect(&f, 0, -shift);
    g_lastDragPoint = point;
    DrawFrameOutline(e);
}

}  // namespace

void MouseLButtonDown(Engine& e, int32_t x, int32_t y) {
    EngineRecord& rec = e.rec;
    if (rec.PreviewWindow || DisplayOnlyWithoutCaret(rec) || rec.Modes.Has(Mode::ButtonCaptured)) return;
    const POINT point = ToLogical(e, x, y);
    if (!FieldEditFinish(e, rec.Options.Has(Option::WordWrap)) || WindowGone(e)) return;
    if (!EditEndFieldEdit(e) || WindowGone(e)) return;
    SetFocus(e.hwnd);
    if (WindowGone(e)) return;
    SetCapture(e.hwnd);
    rec.Modes.Clear(Mode::DoubleClick);
    rec.Modes.Set(Mode::ButtonCaptured);
    if (rec.Views.Has(View::ObjectFrame) && FramePress(e, point)) return;

    const bool shift = KeyHeld(VK_SHIFT);
    if (shift) {
        CaretSnapshot unused = TakeCaretSnapshot(rec);
        CaretAnchorSelection(e, unused, CaretLineLength(e).endColumn);
    } else if (rec.States.Has(State::HasSelection)) {
        rec.States.Clear(State::HighlightFlag);
        SelClear(e, false);
        ViewRepaint(e, false);
    }
    CaretSnapshot before = TakeCaretSnapshot(rec);
    const bool extend = rec.States.Has(State::HasSelection);
    ViewFollow followed;
    MousePosFromPoint(e, extend, point.x, point.y, followed);
    if (!extend) e.sel.first = e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    CaretFinishMove(e, before, extend, followed);
    if (WindowGone(e)) return;
    ShowCaretAfterPress(e);
    if (WindowGone(e)) return;
    ViewUpdateStatusLine(e);
    ScrollSyncVert(e);
}

void MouseMove(Engine& e, WPARAM keys, int32_t x, int32_t y) {
    EngineRecord& rec = e.rec;
    if (DisplayOnlyWithoutCaret(rec)) return;
    const POINT point = ToLogical(e, x, y);
    if (rec.Views.Has(View::ObjectFrame)) {
        if (!(keys & (MK_LBUTTON | MK_RBUTTON))) {
            int dx = 0, dy = 0;
            rec.FrameZone = static_cast<uint16_t>(FrameHitTest(rec, point.x, point.y, dx, dy));
        } else if (rec.FrameDragging) {
            FrameDragTo(e, point);
        }
        return;
    }
    if (rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::DoubleClick) ||
        rec.Modes.Has(Mode::EditingObject) || !rec.Modes.Has(Mode::ButtonCaptured) ||
        !PhysicalLeftButtonDown())
        return;
    DragLoop(e, point);
}

void MouseLButtonUp(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.FrameDragging) {
        rec.FrameDragging = false;
        if (rec.Views.Has(View::ObjectFrame)) {
            DrawFrameOutline(e);
            FrameApplyResize(e);
            if (WindowGone(e)) return;
        }
    }
    rec.Modes.Clear(Mode::DoubleClick);
    rec.Modes.Clear(Mode::ButtonCaptured);
    if (GetCapture() == e.hwnd) ReleaseCapture();
    DropEmptySelection(e);
    rec.Modes.Set(Mode::StatusPosSent);
    NotifyFlushPending(e);
}

void MouseLButtonDblClk(Engine& e, int32_t x, int32_t y) {
    EngineRecord& rec = e.rec;
    rec.Modes.Set(Mode::DoubleClick);
    const POINT point = ToLogical(e, x, y);
    if (!rec.States.Has(State::FieldEditorOpen) && !rec.Modes.Has(Mode::EditingObject)) {
        const uint16_t run = rec.CaretRunType;
        if (run == RUN_PICTURE)
            NotifyParent(e.hwnd, rec, VXN_PICTUREACTIVATE);
        else if (run == RUN_OBJECT)
            CaretLocateRunKey(e);
        else if (run >= RUN_FIELD)
            NotifyParent(e.hwnd, rec, VXN_FIELDACTIVATE);
        else if (point.x >= 0 && point.y >= 0)
            NotifyParent(e.hwnd, rec, VXN_DBLCLKTEXT);
    }
    if (WindowGone(e) || !EngineRecordOf(e.hwnd)) return;
    if (rec.Modes.Has(Mode::ButtonCaptured)) {
        if (GetCapture() == e.hwnd) ReleaseCapture();
        rec.Modes.Clear(Mode::ButtonCaptured);
    }
}

bool EditSelectWord(Engine& e) {
    EngineRecord& rec = e.rec;
    std::vector<uint8_t> text;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return false;
        auto bytes = LockLineText(e, *line);
        if (!bytes) return false;
        text.assign(bytes.data(), bytes.data() + bytes.size());
    }
    // The end mark belongs to no word.
    const size_t length = rec.CaretLineRef == LastLineRef && !text.empty() ? text.size() - 1 : text.size();
    const size_t c = rec.CaretColumn;
    if (c >= length) return false;
    size_t start = c + 1;
    while (start > 0 && IsWordChar(text[start - 1])) --start;
    size_t end = c;
    while (end < length && IsWordChar(text[end])) ++end;
    if (end < length && text[end] == ' ') ++end;
    if (start >= end) return false;

    const int32_t oldOffset = rec.HScrollPos;
    bool repaint = rec.States.Has(State::HasSelection);
    rec.CaretColumn = static_cast<uint16_t>(end);
    CaretUpdateX(e);
    if (!CaretClampX(rec)) repaint = true;
    CaretReadAttributes(e, false);
    e.sel.first = TextPos{static_cast<uint16_t>(start), rec.CaretLine};
    e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
    SelClear(e, true);
    rec.States.Clear(State::HighlightFlag);
    if (!rec.States.Has(State::Redraw)) return true;
    if (rec.HScrollPos != oldOffset) {
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldOffset - rec.HScrollPos);
        if (WindowGone(e)) return true;
        ScrollSyncHorz(e);
    }
    if (repaint) {
        ViewRepaint(e, false);
        NotifyStateHook(e);
    } else {
        SelInvertToCaret(e, e.sel.first);
        CaretUpdate(e);
    }
    if (WindowGone(e)) return true;
    ViewUpdateStatusLine(e);
    ScrollSyncVert(e);
    return true;
}

LRESULT SelectWordMessage(Engine& e, WPARAM, LPARAM) {
    if (DisplayOnlyWithoutCaret(e.rec) || e.rec.Modes.Has(Mode::EditingObject)) return 0;
    return EditSelectWord(e) ? 1 : 0;
}

}  // namespace kvrtc
