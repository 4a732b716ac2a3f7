// Keyboard, mouse and timer messages: the parent hears of each first (with input-event
// notifications on) and may swallow a key; then the engine handles it.
#include "engine/engine_window.h"
#include "engine/keyboard.h"
#include "engine/mouse.h"
#include "engine/notify.h"
#include "engine/std_msg_proc.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"

namespace kvrtc {

namespace {

// A menu closes with this HIWORD(wParam) and a null menu.
constexpr WORD MenuClosed = 0xFFFF;

WORD KeyCode(UINT msg) {
    switch (msg) {
        case WM_CHAR:
            return VXN_CHAR;
        case WM_SYSKEYDOWN:
            return VXN_SYSKEYDOWN;
        case WM_SYSKEYUP:
            return VXN_SYSKEYUP;
        default:
            return VXN_SYSCHAR;
    }
}

WORD MouseCode(UINT msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
            return VXN_MOUSEMOVE;
        case WM_LBUTTONDOWN:
            return VXN_LBUTTONDOWN;
        case WM_LBUTTONUP:
            return VXN_LBUTTONUP;
        case WM_LBUTTONDBLCLK:
            return VXN_LBUTTONDBLCLK;
        case WM_RBUTTONDOWN:
            return VXN_RBUTTONDOWN;
        case WM_RBUTTONUP:
            return VXN_RBUTTONUP;
        case WM_RBUTTONDBLCLK:
            return VXN_RBUTTONDBLCLK;
        case WM_MBUTTONDOWN:
            return VXN_MBUTTONDOWN;
        case WM_MBUTTONUP:
            return VXN_MBUTTONUP;
        default:
            return VXN_MBUTTONDBLCLK;
    }
}

// The client point of a mouse message, with its coordinates signed.
POINT MousePoint(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

}  // namespace

LRESULT OnKeyDown(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    rec.Views.Set(View::InputBusy);
    // The parent may take the key, or destroy the window or replace its document while it
    // looks at it; a key meant for the old document is not applied to the new one.
    const uint32_t serial = rec.DocumentSerial;
    if (NotifyParent(e.hwnd, rec, VXN_KEYDOWN, wParam, lParam) != 0 || WindowOrDocumentGone(e, serial))
        return 0;
    if (!rec.Panes.Has(Pane::KeyDown)) {
        rec.Panes.Set(Pane::KeyDown);
        rec.GoalX = rec.CaretX;
    }
    KeyDown(e, static_cast<UINT>(wParam));
    return 0;
}

LRESULT OnKeyUp(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    rec.Panes.Clear(Pane::KeyDown);
    rec.CaretStep = 1;
    rec.GoalX = rec.CaretX;
    NotifyFlushPending(e);
    rec.Views.Clear(View::InputBusy);
    NotifyParent(e.hwnd, rec, VXN_KEYUP, wParam, lParam);
    return 0;
}

LRESULT OnCharacter(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    const uint32_t serial = e.rec.DocumentSerial;
    if (NotifyParent(e.hwnd, e.rec, KeyCode(msg), wParam, lParam) != 0 || WindowOrDocumentGone(e, serial))
        return 0;
    const auto code = static_cast<UINT>(wParam);
    switch (msg) {
        case WM_CHAR:
            return KeyChar(e, code);
        case WM_SYSKEYDOWN:
            return KeySysKeyDown(e, code, lParam);
        case WM_SYSKEYUP:
            return KeySysKeyUp(e.hwnd, code, lParam);
        default:
            return KeySysChar(e.hwnd, code, lParam);
    }
}

LRESULT OnMouse(Engine& caller, UINT msg, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = caller.rec;
    NotifyParent(caller.hwnd, rec, MouseCode(msg), wParam, lParam);
    if (WindowGone(caller)) return 0;
    if (msg == WM_LBUTTONUP && rec.Modes.Has(Mode::InputEvents)) {
        POINT point = MousePoint(lParam);
        if (ViewPtInTextArea(caller, point)) NotifyParent(caller.hwnd, rec, VXN_CLICKTEXT, wParam, lParam);
        if (WindowGone(caller)) return 0;
    }
    // The parent may have given the window a new document meanwhile: the button goes on
    // in that one, so that a press and its release stay paired.
    Engine e = EngineFor(caller.hwnd, rec);
    e.printer = caller.printer;
    const POINT point = MousePoint(lParam);
    switch (msg) {
        case WM_LBUTTONDOWN:
            MouseLButtonDown(e, point.x, point.y);
            break;
        case WM_MOUSEMOVE:
            MouseMove(e, wParam, point.x, point.y);
            break;
        case WM_LBUTTONUP:
            MouseLButtonUp(e);
            break;
        case WM_LBUTTONDBLCLK:
            MouseLButtonDblClk(e, point.x, point.y);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT OnTimer(Engine& e, UINT, WPARAM, LPARAM) {
    NotifyParent(e.hwnd, e.rec, VXN_TIMER);
    return 0;
}

LRESULT OnInputBusy(Engine& e, UINT, WPARAM, LPARAM) {
    e.rec.Views.Set(View::InputBusy);
    return 0;
}

LRESULT OnMenuSelect(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    e.rec.Views.Set(View::InputBusy, !(HIWORD(wParam) == MenuClosed && lParam == 0));
    return 0;
}

}  // namespace kvrtc
