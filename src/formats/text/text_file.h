// Plain text: saving a document's text and reading a text file in before the caret, its
// lines becoming paragraphs. The ANSI and OEM forms treat the bytes alike.
#pragma once

#include <cstdint>

#include "formats/native/native_format.h"
#include "store/store_services.h"
#include "state/engine.h"

namespace kvrtc {

// The longest line a text file gives one line record; longer ones continue in wrapped lines.
inline constexpr uint32_t TextLineMaxBytes = 16384;

// FMT_OK, FMT_IN_USE for a sharing violation, else FMT_CANNOT_WRITE; the modified flag is
// cleared after a complete save.
FormatResult TextFileWrite(Engine& e, const char* name, unsigned openMode, bool oem,
                           StoreFiles* files = nullptr);

// FMT_OK; FormatFailure(FMT_CANNOT_READ) when the file cannot be opened, the document then
// untouched; FormatDamaged when building lines failed.
FormatResult TextFileRead(Engine& e, const char* name, bool oem, StoreFiles* files = nullptr);

}  // namespace kvrtc
