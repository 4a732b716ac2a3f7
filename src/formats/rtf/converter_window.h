// The converter window (class RTF_CONVERTER_CLASS, include/kvrtc/rtf_converter.h).
#pragma once

#include <windows.h>

namespace kvrtc {

// Window extra bytes of the converter class: one slot for the state pointer.
inline constexpr int ConverterWindowExtraBytes = sizeof(LONG_PTR);

}  // namespace kvrtc

extern "C" LRESULT CALLBACK RTFWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
