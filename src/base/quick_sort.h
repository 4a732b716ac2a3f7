// The engine's sort, on std::stable_sort. Its only caller orders the page store's page
// table; stability keeps equal elements in their order, as callers expect.
#pragma once

#include <algorithm>
#include <span>

namespace kvrtc {

// Sorts a typed array in place; `compare` answers negative, 0 or positive.
template <class T, class Compare>
bool QuickSort(std::span<T> elements, Compare compare) {
    std::stable_sort(elements.begin(), elements.end(),
                     [&](const T& a, const T& b) { return compare(a, b) < 0; });
    return true;
}

}  // namespace kvrtc
