// The colour of a window class's background brush, which status and progress output
// paint behind their text.
#pragma once

#include <windows.h>

namespace kvrtc {

// The class brush may be missing, or a system colour index plus one instead of a brush;
// `fallback` when no colour can be read from it.
COLORREF ClassBrushColor(HWND window, COLORREF fallback);

}  // namespace kvrtc
