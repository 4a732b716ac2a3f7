// The engine's sort, on std::stable_sort. Its only caller orders the page store's page
// table; stability keeps equal elements in their order, as callers expect.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace kvrtc {

// Receives two element addresses; answers negative, 0 or positive.
using SortCompare = int (*)(const void* a, const void* b);

// Sorts `count` elements of `elementSize` bytes in place. False, with the array unchanged,
// when no memory could be had for the work.
bool QuickSort(void* base, std::uint16_t count, std::uint16_t elementSize, SortCompare compare);

// The same order for a typed array; `compare` answers negative, 0 or positive.
template <class T, class Compare>
bool QuickSort(std::span<T> elements, Compare compare) {
    std::stable_sort(elements.begin(), elements.end(),
                     [&](const T& a, const T& b) { return compare(a, b) < 0; });
    return true;
}

}  // namespace kvrtc
