// The splitter pane window (class SPLITTER_CLASS, include/kvrtc/splitter.h).
#pragma once

#include <windows.h>

namespace kvrtc::tools {

// The cursor and the strip width every splitter shares, taken when the module loads.
void SplitterLoadModuleResources(HINSTANCE instance);
void SplitterFreeModuleResources();

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK PaneWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
