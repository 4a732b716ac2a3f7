// The state of one RTF conversion of an engine window, from the creation of its converter
// window to its destruction. Export keeps only the converter and the memory result;
// import adds what it must remember between the converter's notifications.
#pragma once

#include <windows.h>

namespace kvrtc {

struct RtfConversion {
    HWND converter = nullptr;
    // The NUL-terminated RTF text that the converter handed over when a memory export
    // ended; whoever takes it owns it.
    HGLOBAL memoryResult = nullptr;

    ~RtfConversion() {
        if (memoryResult) GlobalFree(memoryResult);
    }
};

}  // namespace kvrtc
