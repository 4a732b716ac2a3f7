// DynArray: sorted insertion by integer keys, finding, removing, blocks.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "base/dyn_array.h"

using namespace kvrtc;

namespace {

// Reads the array back through At in index order, so one comparison checks both contents and
// order. It suits only arrays with 2-byte elements.
std::vector<std::uint16_t> Keys16(const DynArray& array) {
    std::vector<std::uint16_t> keys(array.Count());
    for (std::uint16_t i = 0; i < array.Count(); ++i) std::memcpy(&keys[i], array.At(i), 2);
    return keys;
}

std::uint16_t Insert16(DynArray& array, std::uint16_t key) { return array.Insert(&key); }

}  // namespace

TEST_CASE("dyn array: a sorted array of 2-byte keys puts a new key before equal ones") {
    // The element size is passed as 0, and the 2 checked below comes from the key flag.
    DynArray array(ArrFlag::Sorted | ArrFlag::Key16, 4, 0);
    CHECK(array.ElementSize() == 2);
    CHECK(Insert16(array, 5) == 0);
    CHECK(Insert16(array, 3) == 0);
    // The array holds 3, 5 here, so index 1 puts the new 5 in front of the old one.
    CHECK(Insert16(array, 5) == 1);
    CHECK(Insert16(array, 1) == 0);
    CHECK(Keys16(array) == std::vector<std::uint16_t>{1, 3, 5, 5});
    const std::uint16_t three = 3, four = 4;
    CHECK(array.Find(&three) == 1);
    // A missing key gives NoIndex, not the place between 3 and 5 where it would go.
    CHECK(array.Find(&four) == DynArray::NoIndex);
}

// The values tell wrong orders apart: signed comparison would put 0x80000000 first, and comparing
// the little-endian bytes in memory order would put 0x100 before 1.
TEST_CASE("dyn array: keys compare as unsigned integers of their width") {
    DynArray array(1 | ArrFlag::Key32, 2, 0);
    const std::uint32_t values[] = {0x80000000u, 1, 0xFFFFFFFFu, 0x100};
    for (std::uint32_t v : values) array.Insert(&v);
    std::uint32_t first, last;
    std::memcpy(&first, array.At(0), 4);
    std::memcpy(&last, array.At(3), 4);
    CHECK(first == 1);
    CHECK(last == 0xFFFFFFFFu);
}

TEST_CASE("dyn array: unsorted arrays and arrays of records append at the end") {
    struct Record {
        char name[6];
    };
    DynArray array(ArrFlag::Sorted, 1, sizeof(Record));  // no integer key: kept in arrival order
    // Bravo goes in first, so index 1 for alpha below shows arrival order; sorting would have
    // given it 0.
    const Record b{"bravo"}, a{"alpha"};
    CHECK(array.Insert(&b) == 0);
    CHECK(array.Insert(&a) == 1);
    CHECK(array.Find(&a) == 1);
    CHECK(array.Remove(&b) == 0);
    // Removal closes the gap, moving alpha down from 1 to 0.
    CHECK(array.Find(&a) == 0);
}

TEST_CASE("dyn array: removing the last element frees the block; the next insertion makes a fresh one") {
    DynArray array(ArrFlag::Key16, 3, 0);
    CHECK(array.HasBlock());
    CHECK(array.Capacity() == 3);
    CHECK(array.Lock() != nullptr);
    array.Unlock();
    Insert16(array, 7);
    CHECK(array.RemoveAt(0) == 0);
    CHECK_FALSE(array.HasBlock());
    // Locking without a block returns null and must not raise the lock count, which the next check
    // confirms.
    CHECK(array.Lock() == nullptr);
    CHECK(array.LockCount() == 0);
    Insert16(array, 8);
    CHECK(array.HasBlock());
    CHECK(array.Capacity() == 3);
    CHECK(Keys16(array) == std::vector<std::uint16_t>{8});
}

TEST_CASE("dyn array: removals that name no element change nothing") {
    DynArray array(ArrFlag::Key16, 2, 0);
    Insert16(array, 1);
    Insert16(array, 2);
    const std::uint16_t absent = 9;
    CHECK(array.Remove(&absent) == DynArray::NoIndex);
    CHECK(array.RemoveAt(DynArray::NoIndex) == DynArray::NoIndex);
    // Index 2 equals the count, the first value past the last valid index.
    CHECK(array.RemoveAt(2) == DynArray::NoIndex);  // beyond the count
    CHECK(Keys16(array) == std::vector<std::uint16_t>{1, 2});
    CHECK(array.RemoveAt(0) == 0);
    CHECK(Keys16(array) == std::vector<std::uint16_t>{2});
}

// The one-byte values wrap after 255, so the array fills with duplicates. Without the Sorted flag
// each is appended, which is why the returned index must equal the loop counter up to 65,534.
TEST_CASE("dyn array: grows past its grow step and stops at 65,535 elements") {
    DynArray array(ArrFlag::Key8, 0, 0);  // grow step 0 is taken as 1
    for (std::uint32_t i = 0; i < DynArray::MaxCount; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        REQUIRE(array.Insert(&v) == i);
    }
    const std::uint8_t one = 1;
    // A full array refuses the insertion with NoIndex and keeps its count.
    CHECK(array.Insert(&one) == DynArray::NoIndex);
    CHECK(array.Count() == DynArray::MaxCount);
    CHECK(array.Lock() != nullptr);
    CHECK(array.Lock() != nullptr);
    CHECK(array.LockCount() == 2);
    // Free is called with two locks outstanding and must clear them along with the elements and
    // the block.
    array.Free();
    CHECK(array.LockCount() == 0);
    CHECK(array.Count() == 0);
    CHECK_FALSE(array.HasBlock());
}
