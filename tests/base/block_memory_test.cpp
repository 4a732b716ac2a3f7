// Block swaps.
#include <doctest/doctest.h>

#include <cstring>

#include "base/block_memory.h"

using namespace kvrtc;

// Only four bytes are swapped, so both terminating nulls stay put for strcmp to find.
TEST_CASE("block memory: swapping exchanges two ranges") {
    char a[] = "left", b[] = "rite";
    MemSwap(a, b, 4);
    CHECK(std::strcmp(a, "rite") == 0);
    CHECK(std::strcmp(b, "left") == 0);
}
