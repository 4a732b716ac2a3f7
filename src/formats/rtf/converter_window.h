// The converter window (class RTF_CONVERTER_CLASS, include/kvrtc/rtf_converter.h).
#pragma once

#include <windows.h>

namespace kvrtc {

namespace rtf {
class Converter;
}

// Window extra bytes of the converter class: one slot for the state pointer.
inline constexpr int ConverterWindowExtraBytes = sizeof(LONG_PTR);

// The state of a window of the converter class, null once it is gone. A read keeps it
// alive until the read returns, even when the window goes meanwhile.
const rtf::Converter* ConverterOf(HWND window);
// What IXM_GETVALUE answers, without the message.
LRESULT ConverterValue(const rtf::Converter& converter);
// Whether `window`'s procedure is `procedure` itself, not a subclass of it: a call of it
// may then stand for SendMessage.
bool RunsOwnProcedure(HWND window, WNDPROC procedure);
// The notifications of the window's reads go straight into `procedure`, one call each
// instead of a window message. For a parent in this module that runs `procedure` as its
// own (RunsOwnProcedure).
void ConverterDeliverTo(HWND window, WNDPROC procedure);

}  // namespace kvrtc

extern "C" LRESULT CALLBACK RTFWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
