#include "base/block_memory.h"

#include <algorithm>
#include <cstring>

namespace kvrtc {

void* MemMove64K(void* destination, const void* source, std::uint32_t count) {
    return count ? std::memmove(destination, source, count) : destination;
}

int MemCompare(const void* a, const void* b, std::uint32_t count) {
    const auto* left = static_cast<const signed char*>(a);
    const auto* right = static_cast<const signed char*>(b);
    const auto [l, r] = std::mismatch(left, left + count, right);
    return l == left + count ? 0 : *l - *r;
}

void MemSwap(void* a, void* b, std::uint16_t count) {
    auto* left = static_cast<unsigned char*>(a);
    std::swap_ranges(left, left + count, static_cast<unsigned char*>(b));
}

}  // namespace kvrtc
