// The status bar window (class STATUS_CLASS, include/kvrtc/status_bar.h).
#pragma once

#include <windows.h>

extern "C" LRESULT CALLBACK StatusWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
