// Block moves, comparisons and swaps.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "base/block_memory.h"

using namespace kvrtc;

TEST_CASE("block memory: a 70,000-byte move one byte up equals one memmove") {
    std::vector<unsigned char> a(70001), b;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<unsigned char>(i * 7);
    b = a;
    CHECK(MemMove64K(a.data() + 1, a.data(), 70000) == a.data() + 1);
    std::memmove(b.data() + 1, b.data(), 70000);
    CHECK(a == b);
    CHECK(MemMove64K(a.data(), a.data() + 1, 0) == a.data());
}

TEST_CASE("block memory: comparing takes the first differing bytes as signed characters") {
    CHECK(MemCompare("abc", "abd", 3) < 0);
    CHECK(MemCompare("abc", "abd", 2) == 0);
    CHECK(MemCompare("x", "y", 0) == 0);
    const unsigned char high[] = {0x80}, low[] = {0x01};
    CHECK(MemCompare(high, low, 1) == -128 - 1);  // 0x80 is negative as a signed character
}

TEST_CASE("block memory: swapping exchanges two ranges") {
    char a[] = "left", b[] = "rite";
    MemSwap(a, b, 4);
    CHECK(std::strcmp(a, "rite") == 0);
    CHECK(std::strcmp(b, "left") == 0);
}
