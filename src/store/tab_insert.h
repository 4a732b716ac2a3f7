// Typing a TAB: the character goes in at the caret with a TAB run of its own; a caret
// standing beyond the end of its line pads the line with spaces first.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// TabInsertChar. With `check`, a heading line (outline kind 1 or 6) takes no TAB outside a
// span: a beep, and 1. 1 when the TAB went in, 0 when memory ran out.
LRESULT TabInsertChar(Engine& e, bool check, bool undo);

// VXM_INSERTTAB: the TAB at the caret, with an undo record.
LRESULT TabInsert(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
