// Focus, and activation by a click into an inactive window.
#include "engine/caret_context.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/std_msg_proc.h"
#include "kvrtc/engine_notifications.h"
#include "store/layout_pending.h"
#include "layout/caret_update.h"
#include "layout/status_line.h"

namespace kvrtc {

namespace {

// Display-only mode without a kept caret takes no part in focus changes.
bool IgnoresFocus(const EngineRecord& rec) {
    return rec.Modes.Has(Mode::DisplayOnly) && !rec.Modes.Has(Mode::KeepCaret);
}

// The window that takes the focus in the engine's place, null for the engine itself.
HWND FocusDelegate(const EngineRecord& rec) {
    if (rec.Panes.Has(Pane::PanesShown))
        return rec.Panes.Has(Pane::FooterFocus) ? rec.FooterPane : rec.HeaderPane;
    if (rec.States.Has(State::FieldEditorOpen)) return rec.FieldEditor;
    return nullptr;
}

// The button flags of the click that activated the window.
WPARAM ButtonsDown() {
    if (GetKeyState(VK_MBUTTON) < 0) return MK_MBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) return MK_RBUTTON;
    return MK_LBUTTON;
}

void DropQueued(HWND hwnd, UINT msg) {
    MSG queued;
    while (PeekMessageA(&queued, hwnd, msg, msg, PM_REMOVE)) {
    }
}

}  // namespace

LRESULT OnSetFocus(Engine& caller, UINT, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = caller.rec;
    // The focus is recorded in every mode, so that leaving display-only mode finds it.
    rec.Views.Set(View::HasFocus);
    if (IgnoresFocus(rec)) return 0;
    rec.Views.Clear(View::InputBusy);
    if (rec.States.Has(State::ClosingChild)) return 0;
    NotifyParent(caller.hwnd, rec, VXN_SETFOCUS, wParam, lParam);
    NotifyParent(caller.hwnd, rec, VXN_ALIGNCHANGED);
    // The parent may have destroyed the window, or replaced its document, meanwhile; the
    // caret is then made in the document the window holds now.
    if (rec.WindowGone || !rec.DocumentBuilt) return 0;
    Engine e = EngineFor(caller.hwnd, rec);
    e.printer = caller.printer;
    if (HWND delegate = FocusDelegate(rec)) {
        SetFocus(delegate);
        return 0;
    }
    if (rec.Modes.Has(Mode::EditingObject)) {
        CaretLocateRun(e);
        return 0;
    }
    if (rec.PreviewWindow) {
        SetFocus(rec.PreviewWindow);
        return 0;
    }
    rec.States.Set(State::CaretWanted);
    rec.States.Set(State::CaretCreated);
    CaretUpdate(e);
    ViewUpdateStatusLine(e);
    return 0;
}

LRESULT OnKillFocus(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    rec.Views.Clear(View::HasFocus);
    if (IgnoresFocus(rec)) return 0;
    if (rec.States.Has(State::CaretCreated)) {
        rec.States.Clear(State::CaretCreated);
        if (!rec.Views.Has(View::ObjectFrame)) HideCaret(e.hwnd);
        DestroyCaret();
    }
    NotifyParent(e.hwnd, rec, VXN_KILLFOCUS, wParam, lParam);
    return 0;
}

LRESULT OnMouseActivate(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    EngineRecord& rec = e.rec;
    if (GetActiveWindow() == reinterpret_cast<HWND>(wParam) || rec.Panes.Has(Pane::ReactivatePosted))
        return DefWindowProcA(e.hwnd, msg, wParam, lParam);
    // The click that activates is eaten here and posted again, so that it arrives once
    // as a plain button message after the window is active.
    if (LOWORD(lParam) != HTCLIENT) return MA_ACTIVATEANDEAT;
    rec.Panes.Set(Pane::ReactivatePosted);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(e.hwnd, &cursor);
    const WPARAM buttons = ButtonsDown();
    DropQueued(e.hwnd, WM_LBUTTONDBLCLK);
    DropQueued(e.hwnd, WM_RBUTTONDBLCLK);
    PostMessageA(e.hwnd, HIWORD(lParam), buttons, MAKELPARAM(cursor.x, cursor.y));
    rec.Panes.Clear(Pane::ReactivatePosted);
    return MA_ACTIVATEANDEAT;
}

}  // namespace kvrtc
