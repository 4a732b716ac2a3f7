// Local blocks are heap blocks that serve as their own address, beyond 64 KB too.
#include <doctest/doctest.h>

#include <cstring>

#include "store/local_memory.h"

using namespace kvrtc;

TEST_CASE("local memory: blocks allocate, lock to themselves, grow with their contents and free") {
    LocalBlock block = LMemAlloc(nullptr, LMEM_MOVEABLE, 16);
    REQUIRE(block);
    CHECK(LMemLock(nullptr, block) == block);
    std::memcpy(LMemLock(nullptr, block), "colour table", 13);
    CHECK(LMemUnlock(nullptr, block) == TRUE);

    // The justification table and the print width array need more than 65,535 bytes.
    LocalBlock grown = LMemReAlloc(nullptr, block, 200000, LMEM_MOVEABLE);
    REQUIRE(grown);
    CHECK(std::memcmp(grown, "colour table", 13) == 0);
    static_cast<char*>(grown)[199999] = 'x';
    CHECK(LMemFree(nullptr, grown) == nullptr);

    LocalBuffer owned(LMemAlloc(nullptr, LMEM_MOVEABLE, 0));
    CHECK(owned);
}
