// The sort on typed spans.
#include <doctest/doctest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/quick_sort.h"

using namespace kvrtc;

namespace {

// Sorted by the key; the tag tells equal elements apart.
struct Tagged {
    unsigned char key;
    unsigned char tag;
};

// Both keys are promoted to int before the subtraction, so the result lies between -255 and 255
// and cannot overflow.
int CompareKeys(const Tagged& a, const Tagged& b) { return a.key - b.key; }

}  // namespace

TEST_CASE("quick sort: equal elements keep their order") {
    std::vector<Tagged> eight(8);
    // With equal keys throughout, the tags 0 to 7 show whether the sort moved anything.
    for (unsigned char i = 0; i < 8; ++i) eight[i] = Tagged{5, i};
    QuickSort(std::span<Tagged>(eight), CompareKeys);
    for (unsigned char i = 0; i < 8; ++i) CHECK(eight[i].tag == i);

    std::vector<Tagged> seven = {{3, 0}, {1, 1}, {3, 2}, {0, 3}, {1, 4}, {9, 5}, {3, 6}};
    QuickSort(std::span<Tagged>(seven), CompareKeys);
    // The sorted keys are 0, 1, 1, 3, 3, 3, 9. Key 1 came with tags 1 and 4 and key 3 with tags 0,
    // 2 and 6, and each group has to stay in that order.
    const unsigned char tags[] = {3, 1, 4, 0, 2, 6, 5};
    for (int i = 0; i < 7; ++i) CHECK(seven[i].tag == tags[i]);
}

TEST_CASE("quick sort: random arrays come out ordered") {
    // The fixed seed repeats the same arrays on each run, so a failure can be reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> values(random() % 2000);
        // Values from -500 to 499 keep the difference in the comparison below within int.
        for (int& v : values) v = static_cast<int>(random() % 1000) - 500;
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        QuickSort(std::span<int>(values), [](int a, int b) { return a - b; });
        CHECK(values == expected);
    }
}
