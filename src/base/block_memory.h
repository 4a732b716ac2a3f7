// Byte-block helpers: moves, comparisons and swaps of raw bytes. A flat address space
// needs no 64 KB pieces, so each is one call.
#pragma once

#include <cstdint>

namespace kvrtc {

// Moves `count` bytes like memmove (the ranges may overlap); returns the destination.
void* MemMove64K(void* destination, const void* source, std::uint32_t count);

// 0 when the ranges are equal (also for count 0), else the difference of the first differing
// bytes taken as signed characters.
int MemCompare(const void* a, const void* b, std::uint32_t count);

// Exchanges the contents of two ranges of `count` bytes.
void MemSwap(void* a, void* b, std::uint16_t count);

}  // namespace kvrtc
