// The set of pool blocks with a free slot, searched from a block onwards with wrap-round.
#include <doctest/doctest.h>

#include "store/block_room_set.h"

using namespace kvrtc;

// Checks the bookkeeping that leads to a free slot in a pool: which blocks have room, and where in
// a block the search for a slot should begin. Both depend on Reserve having covered the block
// first.
TEST_CASE("the next block with room is found at or after a block, wrapping round to the start") {
    BlockRoomSet room;
    REQUIRE(room.Reserve(0xFFFF));
    CHECK_FALSE(room.FindFrom(0).has_value());
    for (uint16_t block : {3, 70, 5000, 65534}) room.Set(block, true);
    CHECK(room.Count() == 4);
    CHECK(room.FindFrom(0) == 3);
    CHECK(room.FindFrom(3) == 3);
    CHECK(room.FindFrom(4) == 70);
    CHECK(room.FindFrom(71) == 5000);
    CHECK(room.FindFrom(5001) == 65534);
    // Reserve(0xFFFF) covers blocks 0 to 65534, so 65535 lies just past the end and the search
    // goes straight on to block 3.
    CHECK(room.FindFrom(65535) == 3);
    room.Set(5000, false);
    CHECK(room.FindFrom(71) == 65534);
    room.Set(3, false);
    room.Set(70, false);
    room.Set(65534, false);
    CHECK_FALSE(room.FindFrom(100).has_value());
    CHECK(room.Count() == 0);
}

TEST_CASE("a block's slot search start rises when told and falls to a freed slot") {
    BlockRoomSet room;
    CHECK(room.SearchStart(7) == 0);
    room.SetSearchStart(7, 40);  // no room reserved yet: nothing is kept
    CHECK(room.SearchStart(7) == 0);
    REQUIRE(room.Reserve(100));
    room.SetSearchStart(7, 40);
    CHECK(room.SearchStart(7) == 40);
    CHECK(room.SearchStart(8) == 0);
    // Lowering takes the smaller value: 55 leaves 40 alone, 12 replaces it.
    room.LowerSearchStart(7, 55);
    CHECK(room.SearchStart(7) == 40);
    room.LowerSearchStart(7, 12);
    CHECK(room.SearchStart(7) == 12);
    REQUIRE(room.Reserve(5000));  // growing keeps what was known
    CHECK(room.SearchStart(7) == 12);
    room.Clear();
    CHECK(room.SearchStart(7) == 0);
}
