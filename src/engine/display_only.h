// Display-only mode, in which the document is shown but not edited, with or without a
// caret; and the command that opens a new paragraph after the caret's line.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

LRESULT VXSetDisplayOnly(Engine& e, WPARAM on, LPARAM);      // VXM_SETDISPLAYONLY
LRESULT VXSetCaretInReadOnly(Engine& e, WPARAM on, LPARAM);  // VXM_SETCARETINREADONLY
LRESULT VXSplitAtLineEnd(Engine& e, WPARAM, LPARAM);         // VXM_SPLITATLINEEND

}  // namespace kvrtc
