// Byte-block helpers on raw bytes.
#pragma once

#include <cstdint>

namespace kvrtc {

// Exchanges the contents of two ranges of `count` bytes.
void MemSwap(void* a, void* b, std::uint16_t count);

}  // namespace kvrtc
