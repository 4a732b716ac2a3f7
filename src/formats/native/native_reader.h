// Reading a native stream from a file or a memory image into the document of an engine window
// or pane: a load (into a document the caller emptied), an insert at the caret, or the input
// field records alone. Streams of versions 1.00 to 1.13 are read in their own forms (see
// native_legacy.cpp); later versions here, with what older ones wrote differently converted.
#pragma once

#include <windows.h>

#include <cstdint>

#include "formats/native/native_format.h"
#include "store/store_services.h"
#include "state/engine.h"

namespace kvrtc {

struct NativeSource {
    const char* fileName = nullptr;  // without NRF_MEMORY
    HGLOBAL image = nullptr;         // with NRF_MEMORY; stays the caller's
    StoreFiles* files = nullptr;     // replaces the host's file calls
};

// FMT_OK; FormatFailure(FMT_CANNOT_READ) when the source cannot be opened or its header read,
// FMT_NOT_NATIVE, FMT_NEWER_VERSION, all with the document untouched; FormatDamaged when the
// stream failed after reading began: every length and count is checked against its payload,
// and a stream that does not hold what it declares stops the read.
FormatResult NativeReadDocument(Engine& e, const NativeSource& source, bool insert, uint32_t flags);

}  // namespace kvrtc
