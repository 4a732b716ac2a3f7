/*
 * Registers the linked RTFWndFn as a window class of the test program and removes it when the
 * object goes.
 */
#include "support/linked_converter.h"

#include <windows.h>

#include <kvrtc/rtf_converter.h>

#include "formats/rtf/converter_window.h"

namespace kvrtc::test {

LinkedConverterClass::LinkedConverterClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RTFWndFn;
    wc.cbWndExtra = ConverterWindowExtraBytes;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = RTF_CONVERTER_CLASS;
    registered_ = RegisterClassA(&wc) != 0;
}

LinkedConverterClass::~LinkedConverterClass() {
    // An object whose registration was refused, because the class already existed for instance,
    // leaves the class to its owner.
    if (registered_) UnregisterClassA(RTF_CONVERTER_CLASS, GetModuleHandleA(nullptr));
}

}  // namespace kvrtc::test
