// The free list within one page: first fit, slack, merging and resizing in place.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "store/page_blocks.h"

using namespace kvrtc;

namespace {

// Checks the block allocator of a single page against offsets worked out by hand. Page owns 100
// bytes and the free-list figures and hands both to PageBlocks, which changes them in place; the
// test cases then read the figures or walk the links kept in the bytes. Sizes here include the
// 4-byte block header, so a block of 20 at offset 0 is followed by one at 20. Formatting has to
// come before the first allocation, which the constructor sees to.
struct Page {
    static constexpr std::uint16_t Size = 100;
    std::vector<std::byte> bytes = std::vector<std::byte>(Size);
    FreeListFigures figures;
    // Members are initialised in the order they are declared, so the bytes and the figures exist
    // by the time blocks takes hold of them; declared above them, it would get its pointer from an
    // unbuilt vector.
    PageBlocks blocks{bytes.data(), Size, figures};
    Page() { blocks.Format(); }

    std::uint16_t Next(std::uint16_t offset) const {
        std::uint16_t value;
        std::memcpy(&value, bytes.data() + offset, 2);
        return value;
    }
    // Walks the links from firstFree to the end marker; a free block keeps the offset of its
    // successor in its first two bytes.
    std::vector<std::uint16_t> FreeList() const {
        std::vector<std::uint16_t> list;
        for (std::uint16_t b = figures.firstFree; b != EndOfFreeList; b = Next(b)) list.push_back(b);
        return list;
    }
};

}  // namespace

TEST_CASE("page blocks: a formatted page is one free block") {
    Page p;
    CHECK(p.FreeList() == std::vector<std::uint16_t>{0});
    CHECK(p.figures.freeBytes == Page::Size);
    CHECK(p.figures.largestFree == Page::Size);
    CHECK(p.blocks.BlockSize(0) == Page::Size);
    CHECK(p.blocks.Consistent());
}

TEST_CASE("page blocks: first fit splits, and up to 4 bytes of slack stay with the block") {
    Page p;
    CHECK(p.blocks.Allocate(20) == 0);
    CHECK(p.blocks.Allocate(20) == 20);
    CHECK(p.FreeList() == std::vector<std::uint16_t>{40});
    CHECK(p.blocks.Allocate(56) == 40);  // 60 free: 4 left over stay with the block
    CHECK(p.blocks.BlockSize(40) == 60);
    CHECK(p.FreeList().empty());
    CHECK(p.figures.freeBytes == 0);
    CHECK(p.figures.largestFree == 0);
    CHECK_FALSE(p.blocks.Allocate(5));
    CHECK(p.blocks.Consistent());
}

TEST_CASE("page blocks: the first block large enough serves, not the best one") {
    Page p;
    p.blocks.Allocate(10);  // 0
    p.blocks.Allocate(30);  // 10
    p.blocks.Allocate(10);  // 40
    p.blocks.Allocate(12);  // 50
    p.blocks.Allocate(10);  // 62, 28 free at 72
    REQUIRE(p.blocks.Release(10));
    REQUIRE(p.blocks.Release(50));
    CHECK(p.FreeList() == std::vector<std::uint16_t>{10, 50, 72});
    CHECK(p.figures.largestFree == 30);
    // The block at 50 would fit 12 exactly, but the search stops at 10, whose 30 bytes are split:
    // 12 are used and 18 stay free at 22. The largest free block is then the 28 bytes at 72.
    CHECK(p.blocks.Allocate(12) == 10);
    CHECK(p.FreeList() == std::vector<std::uint16_t>{22, 50, 72});
    CHECK(p.figures.largestFree == 28);
    CHECK(p.blocks.Consistent());
}

TEST_CASE("page blocks: releasing merges with the block behind at once and the one before on coalescing") {
    Page p;
    for (std::uint16_t i = 0; i < 5; ++i) p.blocks.Allocate(20);
    REQUIRE(p.blocks.Release(40));
    REQUIRE(p.blocks.Release(20));  // merges with 40 at once
    CHECK(p.FreeList() == std::vector<std::uint16_t>{20});
    CHECK(p.blocks.BlockSize(20) == 40);
    REQUIRE(p.blocks.Release(0));
    CHECK(p.FreeList() == std::vector<std::uint16_t>{0});  // merged with 20 at once too
    REQUIRE(p.blocks.Release(80));                         // after the last free block: appended
    CHECK(p.FreeList() == std::vector<std::uint16_t>{0, 80});
    CHECK(p.figures.freeBytes == 80);
    // Block 60 joins 80 at once, giving 60 to 100, and coalescing then joins that to the free
    // bytes 0 to 60 before it.
    REQUIRE(p.blocks.Release(60));
    p.blocks.Coalesce();
    CHECK(p.FreeList() == std::vector<std::uint16_t>{0});
    CHECK(p.figures.largestFree == Page::Size);
    CHECK(p.blocks.Consistent());
}

TEST_CASE("page blocks: releasing refuses a block that is not allocated") {
    Page p;
    p.blocks.Allocate(20);
    p.blocks.Allocate(20);
    REQUIRE(p.blocks.Release(0));
    const FreeListFigures before = p.figures;
    CHECK_FALSE(p.blocks.Release(0));   // already free
    CHECK_FALSE(p.blocks.Release(40));  // the free rest of the page
    CHECK_FALSE(p.blocks.Release(98));  // no room for a header
    CHECK(p.figures.freeBytes == before.freeBytes);
    CHECK(p.FreeList() == std::vector<std::uint16_t>{0, 40});
}

TEST_CASE("page blocks: resizing in place") {
    Page p;
    p.blocks.Allocate(30);  // 0
    SUBCASE("shrinking by 4 bytes or less changes nothing") {
        // The 30 - 26 = 4 bytes would hold a header and nothing else, so they stay with the block.
        CHECK(p.blocks.Resize(0, 26) == ResizeResult::InPlace);
        CHECK(p.blocks.BlockSize(0) == 30);
        CHECK(p.FreeList() == std::vector<std::uint16_t>{30});
    }
    SUBCASE("shrinking further frees the tail, which joins the free block behind") {
        CHECK(p.blocks.Resize(0, 10) == ResizeResult::InPlace);
        CHECK(p.blocks.BlockSize(0) == 10);
        CHECK(p.FreeList() == std::vector<std::uint16_t>{10});
        // The 20 bytes cut off at 10 and the 70 free at 30 make one block of 90.
        CHECK(p.figures.largestFree == 90);
    }
    SUBCASE("growing takes from the free block behind") {
        CHECK(p.blocks.Resize(0, 50) == ResizeResult::InPlace);
        CHECK(p.FreeList() == std::vector<std::uint16_t>{50});
    }
    SUBCASE("growing that would leave 4 bytes or less takes the whole free block") {
        // Growing from 30 to 96 needs 66 of the 70 free bytes, and the 4 left over go along.
        CHECK(p.blocks.Resize(0, 96) == ResizeResult::InPlace);
        CHECK(p.blocks.BlockSize(0) == 100);
        CHECK(p.FreeList().empty());
    }
    SUBCASE("growing beyond the free block behind must move") {
        p.blocks.Allocate(30);  // 30
        CHECK(p.blocks.Resize(0, 40) == ResizeResult::MustMove);
        CHECK(p.blocks.BlockSize(0) == 30);
    }
    SUBCASE("a free block is no block to resize") { CHECK(p.blocks.Resize(30, 10) == ResizeResult::Invalid); }
    CHECK(p.blocks.Consistent());
}
