// The mouse cursor over an engine window: the class cursor follows the frame handle,
// the mode and the side of the text under the mouse.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Makes the class cursor the one for a point at logical x.
void ViewSetHitCursor(Engine& e, int x);
// Replaces the cursor shown over the text and answers the one it replaced; while an
// object is framed the saved class cursor is replaced too, and that one is answered.
HCURSOR ViewSetUserCursor(Engine& e, HCURSOR cursor);

LRESULT ViewSetUserCursorMessage(Engine& e, WPARAM cursor, LPARAM);  // VXM_SETMOUSECURSOR

}  // namespace kvrtc
