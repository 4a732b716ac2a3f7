// The three-state button group window (class BUTTON3_CLASS, include/kvrtc/button_group.h).
#pragma once

#include <windows.h>

extern "C" LRESULT CALLBACK Button3WndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
