// The ruler window (class RULER_CLASS, include/kvrtc/ruler.h).
#pragma once

#include <windows.h>

extern "C" LRESULT CALLBACK RulerWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
