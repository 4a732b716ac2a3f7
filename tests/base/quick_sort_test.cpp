// The sort, on raw elements of any size and on typed spans.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "base/quick_sort.h"

using namespace kvrtc;

namespace {

// Sorted by the first byte; the second tells equal elements apart.
struct Tagged {
    unsigned char key;
    unsigned char tag;
    unsigned char pad[3];  // an element size that is no multiple of 4
};

int CompareKeys(const void* a, const void* b) {
    return static_cast<const Tagged*>(a)->key - static_cast<const Tagged*>(b)->key;
}

int CompareInts(const void* a, const void* b) {
    int x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

TEST_CASE("quick sort: equal elements keep their order") {
    std::vector<Tagged> eight(8);
    for (unsigned char i = 0; i < 8; ++i) eight[i] = Tagged{5, i, {}};
    REQUIRE(QuickSort(eight.data(), 8, sizeof(Tagged), CompareKeys));
    for (unsigned char i = 0; i < 8; ++i) CHECK(eight[i].tag == i);

    std::vector<Tagged> seven = {{3, 0, {}}, {1, 1, {}}, {3, 2, {}}, {0, 3, {}},
                                 {1, 4, {}}, {9, 5, {}}, {3, 6, {}}};
    REQUIRE(QuickSort(seven.data(), 7, sizeof(Tagged), CompareKeys));
    const unsigned char tags[] = {3, 1, 4, 0, 2, 6, 5};
    for (int i = 0; i < 7; ++i) CHECK(seven[i].tag == tags[i]);
}

TEST_CASE("quick sort: random arrays come out ordered") {
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> values(random() % 2000);
        for (int& v : values) v = static_cast<int>(random() % 1000) - 500;
        std::vector<int> typed = values;
        REQUIRE(
            QuickSort(values.data(), static_cast<std::uint16_t>(values.size()), sizeof(int), CompareInts));
        CHECK(std::is_sorted(values.begin(), values.end()));
        QuickSort(std::span<int>(typed), [](int a, int b) { return a - b; });
        CHECK(typed == values);
    }
}
