// The engine window's view: following the window's size, and painting into the window,
// into an attached output DC, or into a DC the caller gives.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// WM_SIZE with the size type and the signed new client size.
void VXSize(Engine& e, WPARAM sizeType, int width, int height);

void VXPaint(Engine& e);
void VXPaintToOutputDC(Engine& e);
void VXPaintToDC(Engine& e, HDC dc);

}  // namespace kvrtc
