/*
 * Sorts elements of a run-time size by ordering 16-bit indexes, gathering the elements into a
 * second buffer and copying that back over the input. Both buffers are allocated before anything
 * moves, so a failed allocation leaves the array as it was.
 */
#include "base/quick_sort.h"

#include <cstring>
#include <numeric>
#include <vector>

#include "base/try_alloc.h"

namespace kvrtc {

bool QuickSort(void* base, std::uint16_t count, std::uint16_t elementSize, SortCompare compare) {
    if (count < 2 || elementSize == 0) return true;
    auto* bytes = static_cast<std::byte*>(base);
    const std::size_t size = elementSize;
    std::vector<std::uint16_t> order;
    std::vector<std::byte> sorted;
    if (!TryAlloc([&] {
            order.resize(count);
            sorted.resize(size * count);
        }))
        return false;

    // Elements of any size are sorted through their indexes, then gathered once.
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) {
        return compare(bytes + a * size, bytes + b * size) < 0;
    });
    // order[i] is the old place of the element that goes to i: 30, 10, 20 gives the order 1, 2, 0.
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(sorted.data() + i * size, bytes + order[i] * size, size);
    std::memcpy(bytes, sorted.data(), sorted.size());
    return true;
}

}  // namespace kvrtc
