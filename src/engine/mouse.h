// The left mouse button of an engine window: a press puts the caret under the pointer
// (Shift extends the selection to it), moving with the button held drags the selection
// in a modal loop that scrolls when the pointer leaves the text, and a double click tells
// the parent what was hit. Word selection is its own command.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// Points are the message's, in device units.
void MouseLButtonDown(Engine& e, int32_t x, int32_t y);
void MouseMove(Engine& e, WPARAM keys, int32_t x, int32_t y);
void MouseLButtonUp(Engine& e);
void MouseLButtonDblClk(Engine& e, int32_t x, int32_t y);

// Selects the word at the caret in its line: letters, digits, '_' and the apostrophe, and
// one blank after it. False when the caret stands on no word.
bool EditSelectWord(Engine& e);

LRESULT SelectWordMessage(Engine& e, WPARAM, LPARAM);  // VXM_SELECTWORD

}  // namespace kvrtc
