// The keyboard of an engine window: virtual keys of WM_KEYDOWN, typed characters of
// WM_CHAR and the system keys, of which Alt+Backspace undoes the newest edit. The keys
// start operations of the caret moves, typing, deletion, the clipboard and undo.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// What KeyHandleVirtual made of a key.
enum class KeyResult : int16_t {
    Failed = -1,  // an operation the key started ran out of memory
    NotMine = 0,  // not one of the keys handled here
    Handled = 1,  // also when refused with a beep or there was nothing to do
};

// WM_KEYDOWN after the parent has seen it: the key, then the caret and status line, or
// VXN_FAILED when the key's operation failed.
void KeyDown(Engine& e, UINT key);
KeyResult KeyHandleVirtual(Engine& e, UINT key);

// WM_CHAR: 1 when the character was refused or ignored, 0 when it was processed.
LRESULT KeyChar(Engine& e, UINT character);

// The system keys: Alt+Backspace undoes, everything else keeps its default meaning
// (menus, Alt+F4, the parent's accelerators).
LRESULT KeySysKeyDown(Engine& e, UINT key, LPARAM keyData);
LRESULT KeySysKeyUp(HWND hwnd, UINT key, LPARAM keyData);
LRESULT KeySysChar(HWND hwnd, UINT character, LPARAM keyData);

// The engine messages that stand for the keyboard messages, without the parent's input
// events and the key-down bookkeeping.
LRESULT KeyCharMessage(Engine& e, WPARAM character, LPARAM);          // VXM_CHAR
LRESULT KeyDownMessage(Engine& e, WPARAM key, LPARAM);                // VXM_KEYDOWN
LRESULT KeySysCharMessage(Engine& e, WPARAM character, LPARAM data);  // VXM_SYSCHAR
LRESULT KeySysKeyDownMessage(Engine& e, WPARAM key, LPARAM data);     // VXM_SYSKEYDOWN
LRESULT KeySysKeyUpMessage(Engine& e, WPARAM key, LPARAM data);       // VXM_SYSKEYUP

}  // namespace kvrtc
