// The standard window messages of an engine window, sorted by subject: lifecycle, view,
// focus, keyboard and mouse, clipboard commands, and changes of the system.
#pragma once

#include <windows.h>

#include "engine/message_table.h"
#include "state/engine.h"

namespace kvrtc {

using StdHandler = LRESULT (*)(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

struct StdRow {
    UINT message;
    Route route;
    Guard guard;  // None or Document: the standard messages carry no other guard
    StdHandler handler;
};

// The row of a standard message, null for one the default window procedure handles.
const StdRow* FindStdRow(UINT message);

// Handles a message below WM_USER; numbers without a row go to DefWindowProcA.
LRESULT VXStdMsgProc(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// View: size, painting, background.
LRESULT OnSize(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnPaint(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnEraseBackground(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnCtlColorMsgBox(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// Focus and activation.
LRESULT OnSetFocus(Engine& caller, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnKillFocus(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnMouseActivate(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// Keyboard, mouse and timer: told to the parent, then handled.
LRESULT OnKeyDown(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyUp(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnCharacter(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnMouse(Engine& caller, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnTimer(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnInputBusy(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnMenuSelect(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// Clipboard commands, and the clipboard's questions to its owner.
LRESULT OnClipboardCommand(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnPaste(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// Changes of the system and the session.
LRESULT OnEndSession(Engine& e, UINT msg, WPARAM ending, LPARAM lParam);
LRESULT OnWinIniChange(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
