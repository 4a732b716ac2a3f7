// Marking part of the view for repainting, in logical units, wherever the view is drawn:
// the window, or an output DC attached to it.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Marks `area` for the next paint. With an output DC attached, which gets no WM_PAINT, the
// window is asked to repaint into it at once.
void ViewInvalidateLater(Engine& e, const RECT& area, bool erase);

// Invalidates `area` and paints it at once. With an output DC attached the window is
// asked to repaint into it instead. Without `erase`, what is pending is painted first.
// An object frame is left when the caret no longer stands on a picture or object.
void ViewInvalidateRect(Engine& e, const RECT& area, bool erase);

}  // namespace kvrtc
