// The converter window (class RTF_CONVERTER_CLASS, include/kvrtc/rtf_converter.h).
#pragma once

#include <windows.h>

namespace kvrtc {

// Window extra bytes of the converter class: one slot for the state pointer.
inline constexpr int ConverterWindowExtraBytes = sizeof(LONG_PTR);

// What IXM_GETVALUE answers, without the message: for a window of the converter class
// only. 0 once the window's state is gone.
LRESULT ConverterValue(HWND window);

}  // namespace kvrtc

extern "C" LRESULT CALLBACK RTFWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
