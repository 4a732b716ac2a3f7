// Writing a document (or a header or footer pane) in the native format into a file or a new
// global memory block. The document is only read: what changes is its modified flag (cleared
// after a complete save) and the size of the last save.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "formats/native/native_format.h"
#include "formats/native/native_stream.h"
#include "state/engine.h"

namespace kvrtc {

struct NativeTarget {
    const char* fileName = nullptr;  // file mode
    unsigned openMode = OpenCreateMode;
    HGLOBAL* image = nullptr;     // with NWF_MEMORY: receives the new image
    StoreFiles* files = nullptr;  // replaces the host's file calls
};

// FMT_OK, FMT_IN_USE for a sharing violation, FMT_CANNOT_WRITE for every other failure,
// also a picture image that cannot be taken whole, or a pane or font left out.
FormatResult NativeWriteDocument(Engine& e, const NativeTarget& target, uint32_t flags);

// One record, or a split run under `splitTag` when prefix and data exceed one payload.
bool NativeWriteSplitRecord(NativeStream& stream, uint16_t tag, uint16_t splitTag,
                            std::span<const uint8_t> prefix, std::span<const uint8_t> data);
bool NativeWriteRecord(NativeStream& stream, uint16_t tag, std::span<const uint8_t> payload);

// The resolutions a stream records, with the screen's standing in for a missing printer.
struct DeviceResolutions {
    uint16_t printerX = 0, printerY = 0, screenX = 0, screenY = 0;
};
DeviceResolutions CurrentResolutions(const Engine& e);

}  // namespace kvrtc
