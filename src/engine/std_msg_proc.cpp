/*
 * Dispatches the standard window messages of an engine window through one constant table.
 * VXStdMsgProc looks up the row, lets its guard refuse, and calls the handler with the message
 * number still attached, so that one handler can serve several messages. A number without a row
 * ends in DefWindowProcA, while OnSetCursor and OnClose call that procedure themselves after their
 * own work.
 */
#include "engine/std_msg_proc.h"

#include <algorithm>
#include <iterator>

#include "engine/caret_scroll_steps.h"
#include "engine/child_ids.h"
#include "engine/clipboard_owner.h"
#include "engine/engine_window.h"
#include "engine/panes.h"
#include "engine/view_cursor.h"
#include "engine/view_refresh.h"
#include "engine/window_lifecycle.h"
#include "engine/window_text.h"
#include "formats/rtf/rtf_events.h"
#include "kvrtc/engine_messages.h"
#include "layout/scroll.h"
#include "layout/view_freeze.h"
#include "store/char_format.h"
#include "store/default_font.h"
#include "store/font_table.h"

namespace kvrtc {

namespace {

// Wants characters and every key, Tab and Enter included.
constexpr LRESULT EngineDialogCode = DLGC_WANTCHARS | DLGC_WANTALLKEYS;

// Adapts a handler that takes no message number to the StdHandler signature. The handler is a
// template argument, so each instance is a plain function whose address fits into the constant
// table.
template <MessageHandler Handler>
LRESULT Forward(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    return Handler(e, wParam, lParam);
}

LRESULT AnswerZero(Engine&, UINT, WPARAM, LPARAM) { return 0; }
LRESULT DialogCode(Engine&, UINT, WPARAM, LPARAM) { return EngineDialogCode; }

// The default procedure would hide the window instead.
LRESULT OnRedraw(Engine& e, UINT, WPARAM on, LPARAM) {
    // WM_SETREDRAW may carry any non-zero value for on, hence the comparison.
    ViewSetRedraw(e, on != 0);
    return 0;
}

LRESULT OnCommand(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    // WM_COMMAND packs the child's id into the low word of wParam and its notification code into
    // the high word; lParam is the child's window.
    const int id = LOWORD(wParam);
    // The two helper ids are picked out first, because PaneOwnerCommand receives whatever is left,
    // known id or not.
    if (id == ConverterId) return RtfReaderEvent(e, HIWORD(wParam));
    if (id == ClipRenderId) return ClipViewNotify(e, HIWORD(wParam));
    return PaneOwnerCommand(e, id, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
}

LRESULT OnSetCursor(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam names the window under the cursor, which can be a child, and the low word of lParam
    // is the hit-test code. A child's cursor and the borders are therefore left to the default
    // procedure.
    if (reinterpret_cast<HWND>(wParam) == e.hwnd && LOWORD(lParam) == HTCLIENT) {
        POINT point{};
        // WM_SETCURSOR carries no coordinates, so the position is asked for. It comes in screen
        // coordinates and has to be converted before the view can use it.
        GetCursorPos(&point);
        ScreenToClient(e.hwnd, &point);
        ViewPtInTextArea(e, point);
        ViewSetHitCursor(e, point.x);
        // The cursor is read from the window class after ViewSetHitCursor has run; an invisible
        // window skips this call.
        if (IsWindowVisible(e.hwnd))
            SetCursor(reinterpret_cast<HCURSOR>(GetClassLongPtrA(e.hwnd, GCLP_HCURSOR)));
    }
    return DefWindowProcA(e.hwnd, msg, wParam, lParam);
}

LRESULT OnClose(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A shown preview toggles off with its default parameters.
    if (e.rec.PreviewWindow) SendMessageA(e.hwnd, VXM_SHOWPREVIEW, 0, 0);
    // The message sent above can end with the window destroyed. Its handle must then not reach
    // DefWindowProcA, whose answer to WM_CLOSE is to destroy the window.
    if (WindowGone(e)) return 0;
    return DefWindowProcA(e.hwnd, msg, wParam, lParam);
}

// The first match wins in FindStdRow, so a second row for the same message would not be reached.
// The order of the rows has no other effect.
constexpr StdRow StdRows[] = {
    {WM_DESTROY, Route::Own, Guard::None, OnEngineDestroy},
    {WM_SIZE, Route::Own, Guard::None, OnSize},
    {WM_SETFOCUS, Route::Own, Guard::None, OnSetFocus},
    {WM_KILLFOCUS, Route::Own, Guard::None, OnKillFocus},
    {WM_SETREDRAW, Route::Pane, Guard::None, OnRedraw},
    {WM_SETTEXT, Route::Pane, Guard::Document, OnWindowText},
    {WM_GETTEXT, Route::Pane, Guard::Document, OnWindowText},
    {WM_GETTEXTLENGTH, Route::Pane, Guard::Document, OnWindowText},
    {WM_PAINT, Route::Own, Guard::None, OnPaint},
    {WM_CLOSE, Route::Own, Guard::None, OnClose},
    {WM_ERASEBKGND, Route::Own, Guard::None, OnEraseBackground},
    // The owner answers for its panes, which share its store: never sent on.
    {WM_ENDSESSION, Route::Own, Guard::None, OnEndSession},
    {WM_WININICHANGE, Route::Own, Guard::None, OnWinIniChange},
    {WM_DEVMODECHANGE, Route::Own, Guard::None, AnswerZero},
    {WM_CANCELMODE, Route::Own, Guard::None, OnInputBusy},
    {WM_ENTERIDLE, Route::Own, Guard::None, OnInputBusy},
    {WM_MENUSELECT, Route::Own, Guard::None, OnMenuSelect},
    {WM_SETCURSOR, Route::Own, Guard::None, OnSetCursor},
    {WM_MOUSEACTIVATE, Route::Own, Guard::None, OnMouseActivate},
    {WM_SETFONT, Route::Pane, Guard::Document, Forward<FontOnSetFont>},
    {WM_GETFONT, Route::Pane, Guard::Document, Forward<FontOnGetFont>},
    {WM_INPUTLANGCHANGE, Route::Own, Guard::Document, Forward<CharFormatOnInputLangChange>},
    {WM_GETDLGCODE, Route::Own, Guard::None, DialogCode},
    {WM_KEYDOWN, Route::Own, Guard::None, OnKeyDown},
    {WM_KEYUP, Route::Own, Guard::None, OnKeyUp},
    {WM_CHAR, Route::Pane, Guard::None, OnCharacter},
    {WM_SYSKEYDOWN, Route::Own, Guard::None, OnCharacter},
    {WM_SYSKEYUP, Route::Own, Guard::None, OnCharacter},
    {WM_SYSCHAR, Route::Own, Guard::None, OnCharacter},
    {WM_COMMAND, Route::Own, Guard::None, OnCommand},
    {WM_TIMER, Route::Own, Guard::None, OnTimer},
    {WM_HSCROLL, Route::Pane, Guard::Document, OnHScrollMessage},
    {WM_VSCROLL, Route::Pane, Guard::Document, OnVScrollMessage},
    {WM_CTLCOLORMSGBOX, Route::Own, Guard::None, OnCtlColorMsgBox},
    {WM_MOUSEMOVE, Route::Own, Guard::None, OnMouse},
    {WM_LBUTTONDOWN, Route::Own, Guard::None, OnMouse},
    {WM_LBUTTONUP, Route::Own, Guard::None, OnMouse},
    {WM_LBUTTONDBLCLK, Route::Own, Guard::None, OnMouse},
    {WM_RBUTTONDOWN, Route::Own, Guard::None, OnMouse},
    {WM_RBUTTONUP, Route::Own, Guard::None, OnMouse},
    {WM_RBUTTONDBLCLK, Route::Own, Guard::None, OnMouse},
    {WM_MBUTTONDOWN, Route::Own, Guard::None, OnMouse},
    {WM_MBUTTONUP, Route::Own, Guard::None, OnMouse},
    {WM_MBUTTONDBLCLK, Route::Own, Guard::None, OnMouse},
    {WM_CUT, Route::Pane, Guard::None, OnClipboardCommand},
    {WM_COPY, Route::Pane, Guard::None, OnClipboardCommand},
    {WM_PASTE, Route::Pane, Guard::Document, OnPaste},
    {WM_CLEAR, Route::Pane, Guard::None, OnClipboardCommand},
    // Copies put their data at once, so the clipboard never asks for delayed rendering
    // or owner display.
    {WM_ASKCBFORMATNAME, Route::Own, Guard::None, OnClipboardOwner},
    {WM_RENDERFORMAT, Route::Own, Guard::None, OnClipboardOwner},
    {WM_RENDERALLFORMATS, Route::Own, Guard::None, OnClipboardOwner},
    {WM_DESTROYCLIPBOARD, Route::Own, Guard::None, OnClipboardOwner},
    {WM_PAINTCLIPBOARD, Route::Own, Guard::None, OnClipboardOwner},
    {WM_SIZECLIPBOARD, Route::Own, Guard::None, OnClipboardOwner},
    {WM_VSCROLLCLIPBOARD, Route::Own, Guard::None, OnClipboardOwner},
    {WM_HSCROLLCLIPBOARD, Route::Own, Guard::None, OnClipboardOwner},
};

}  // namespace

const StdRow* FindStdRow(UINT message) {
    const auto found = std::find_if(std::begin(StdRows), std::end(StdRows),
                                    [message](const StdRow& row) { return row.message == message; });
    // The result points into the static table, so callers may keep it but do not own it.
    return found == std::end(StdRows) ? nullptr : &*found;
}

LRESULT VXStdMsgProc(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    const StdRow* row = FindStdRow(msg);
    if (!row) return DefWindowProcA(e.hwnd, msg, wParam, lParam);
    // A refused message is answered with 0 and does not fall through to the default procedure:
    // WM_GETTEXTLENGTH without a document reports length 0. The row's route is not looked at here.
    if (!GuardAllows(row->guard, e.rec)) return 0;
    return row->handler(e, msg, wParam, lParam);
}

}  // namespace kvrtc
