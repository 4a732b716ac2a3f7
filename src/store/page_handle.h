// Names of blocks in a page store.
#pragma once

#include <cstdint>

namespace kvrtc {

// Page id (1-based) in the high word, the offset of the block's data (its header + 4) in the
// low word; 0 is the null handle. Handles sit in stored records, so they stay 32 bits wide on
// both widths. Swapping never changes a handle; freeing, and a moving resize, end it.
using PageHandle = std::uint32_t;
inline constexpr PageHandle NullPageHandle = 0;

constexpr std::uint16_t PageIdOf(PageHandle handle) { return static_cast<std::uint16_t>(handle >> 16); }
constexpr std::uint16_t DataOffsetOf(PageHandle handle) {
    return static_cast<std::uint16_t>(handle & 0xFFFF);
}
constexpr PageHandle MakePageHandle(std::uint16_t pageId, std::uint16_t dataOffset) {
    return (PageHandle{pageId} << 16) | dataOffset;
}

}  // namespace kvrtc
