// The vertical scroll bar in the normal view, where the caret drives the view: line steps
// move the caret until the view has scrolled, page steps are the page keys, and a thumb
// released puts the caret on the line at its position.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// WM_VSCROLL; the page view's own scrolling and WM_HSCROLL go on to the layout's handler.
LRESULT OnVScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
