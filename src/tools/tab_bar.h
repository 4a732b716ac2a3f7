// The tab and indent marker bar window (class TAB_BAR_CLASS, include/kvrtc/tab_bar.h).
#pragma once

#include <windows.h>

extern "C" LRESULT CALLBACK TabWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
