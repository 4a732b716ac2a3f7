// PtrList: pooled nodes, head and tail removal, lookup by index.
#include <doctest/doctest.h>

#include <memory>

#include "base/ptr_list.h"

using namespace kvrtc;

namespace {

// The tests only compare these pointers and never follow them. Numbers start at 1 because a stored
// null would look like the null that RemoveHead gives for an empty list and would end a removal
// loop early.
void* Value(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

}  // namespace

TEST_CASE("ptr list: 4 nodes per block take a second block at the fifth value, kept until RemoveAll") {
    PtrList list(4);
    for (std::uintptr_t v = 1; v <= 4; ++v) REQUIRE(list.AddHead(Value(v)));
    CHECK(list.BlockCount() == 1);
    REQUIRE(list.AddHead(Value(5)));
    CHECK(list.BlockCount() == 2);
    CHECK(list.Count() == 5);
    while (list.RemoveHead()) {
    }
    CHECK(list.Count() == 0);
    // Removing values one by one leaves the blocks allocated, which is why the count falls to 0
    // while the block count stays at 2.
    CHECK(list.BlockCount() == 2);
    // Recycled nodes serve new values without new blocks.
    for (std::uintptr_t v = 1; v <= 8; ++v) REQUIRE(list.AddHead(Value(v)));
    // Two blocks of 4 hold just these 8 values, so a single node lost during the removals would
    // show here as a third block.
    CHECK(list.BlockCount() == 2);
    list.RemoveAll();
    CHECK(list.BlockCount() == 0);
    CHECK(list.Head() == nullptr);
    CHECK(list.Tail() == nullptr);
}

TEST_CASE("ptr list: newest at the head, removal from both ends") {
    PtrList list(0);  // taken as 1 node per block
    CHECK(list.NodesPerBlock() == 1);
    CHECK(list.RemoveHead() == nullptr);
    CHECK(list.RemoveTail() == nullptr);
    list.AddHead(Value(1));
    list.AddHead(Value(2));
    list.AddHead(Value(3));
    CHECK(list.FindIndex(0) == list.Head());
    CHECK(list.FindIndex(0)->value == Value(3));
    CHECK(list.FindIndex(2)->value == Value(1));
    CHECK(list.FindIndex(3) == nullptr);
    CHECK(list.FindIndex(-1) == nullptr);
    // The first value added has moved to the tail, since AddHead puts later ones in front of it.
    CHECK(list.RemoveTail() == Value(1));
    CHECK(list.Tail()->value == Value(2));
    CHECK(list.Tail()->next == nullptr);
    CHECK(list.RemoveHead() == Value(3));
    CHECK(list.Head() == list.Tail());
    CHECK(list.Head()->prev == nullptr);
    CHECK(list.RemoveHead() == Value(2));
    CHECK(list.Count() == 0);
}

// Deleting through the base pointer relies on a virtual destructor in ObjectBase. One value is
// still in the list, so the destructor runs with a block in use.
TEST_CASE("ptr list: destroyed through its ObjectBase") {
    std::unique_ptr<ObjectBase> object = std::make_unique<PtrList>(2);
    static_cast<PtrList*>(object.get())->AddHead(Value(1));
    object.reset();
}
