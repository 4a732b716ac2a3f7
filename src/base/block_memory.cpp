#include "base/block_memory.h"

#include <algorithm>

namespace kvrtc {

void MemSwap(void* a, void* b, std::uint16_t count) {
    auto* left = static_cast<unsigned char*>(a);
    std::swap_ranges(left, left + count, static_cast<unsigned char*>(b));
}

}  // namespace kvrtc
