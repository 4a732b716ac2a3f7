// The page store's blocks, pages and swapping, on the host's real
// swap file unless a test needs a fault or tens of thousands of pages.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/page_store.h"
#include "store_fakes.h"
#include "support/whole_file.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Checks the page store from outside: handles and page figures after allocating, freeing and
// resizing, then locking, swapping and running short of memory. The expected numbers follow from
// one layout: a block size of 16,384 makes pages of 16,388 bytes, and a handle joins a page id,
// counted from 1, to the offset of the data behind its 4-byte header. FillPages gives a page to
// each block, so a count of blocks is a count of pages, and 301 of them force one out. Fakes
// replace files or memory where a test needs a fault, a limit or very many pages.
constexpr std::uint16_t EnginePageSize = EngineBlockSize + BlockHeaderSize;
// A swap slot holds a 2-byte size word before the page image: 16,388 + 2 = 16,390 bytes.
constexpr std::uint32_t EngineSlotSize = EnginePageSize + 2;

// A store opened as the engine opens its own.
struct OpenStore {
    PageStore store;
    RecordedFailures events;
    // Empty services leave the store on the host's own files and memory. Opening must succeed
    // here, so tests in which it is meant to fail make their PageStore themselves.
    explicit OpenStore(StoreServices services = {}, std::uint16_t blockSize = EngineBlockSize) {
        REQUIRE(store.Open(blockSize, &events, services));
    }
};

// Fills `count` fresh pages with one whole-page block each.
std::vector<PageHandle> FillPages(PageStore& store, std::size_t count, std::uint32_t firstSeed = 1) {
    std::vector<PageHandle> handles;
    // The largest block leaves no room beside it, so the next call cannot land on the same page.
    const std::uint32_t size = store.PageSize() - BlockHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        const PageHandle handle = store.Alloc(size);
        REQUIRE(handle != NullPageHandle);
        // Seeds count up with the blocks, so a page returned in place of another would show in its
        // pattern.
        REQUIRE(FillBlock(store, handle, size, firstSeed + static_cast<std::uint32_t>(i)));
        handles.push_back(handle);
    }
    return handles;
}

std::uint16_t Word(const std::byte* at) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool FileExists(const std::string& name) {
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST_CASE("page store: opening creates a VX swap file in the temporary folder and closing deletes it") {
    PageStore store;
    RecordedFailures events;
    REQUIRE(store.Open(EngineBlockSize, &events));
    CHECK(store.HasSwapFile());
    CHECK(store.PageSize() == EnginePageSize);
    CHECK(store.PageCount() == 0);
    CHECK(store.NextSwapOffset() == PageStore::FirstSwapSlot);
    const std::string name = store.SwapFileName();
    const std::string directory = TempPath("");
    CHECK(name.rfind(directory, 0) == 0);
    CHECK(name.substr(directory.size(), 2) == "VX");
    CHECK(FileExists(name));
    CHECK_FALSE(store.Open(EngineBlockSize, &events));  // already open
    CHECK(store.Close());
    CHECK_FALSE(FileExists(name));
    CHECK_FALSE(store.IsOpen());
}

TEST_CASE("page store: requests of 0 bytes or beyond the block size give 0") {
    OpenStore s;
    CHECK(s.store.Alloc(0) == NullPageHandle);
    CHECK(s.store.Alloc(EngineBlockSize + 1) == NullPageHandle);
    // Adding the 4-byte header to 0xFFFFFFFF wraps to 3 in 32 bits, so the size has to be refused
    // before any such sum.
    CHECK(s.store.Alloc(0xFFFFFFFF) == NullPageHandle);
    CHECK(s.store.PageCount() == 0);
}

TEST_CASE("page store: a request of the whole block size takes a fresh page at offset 4") {
    OpenStore s;
    const PageHandle first = s.store.Alloc(EngineBlockSize);
    CHECK(first == MakePageHandle(1, 4));
    const PageHandle second = s.store.Alloc(EngineBlockSize);
    CHECK(second == MakePageHandle(2, 4));
    CHECK(s.store.PageCount() == 2);
    CHECK(s.store.ResidentPages() == 2);
    CHECK(s.store.Page(1)->free.firstFree == EndOfFreeList);
    CHECK(s.store.Page(1)->free.largestFree == 0);
}

TEST_CASE("page store: blocks follow each other, and slack of 4 bytes or less stays with the block") {
    OpenStore s;
    SUBCASE("the second block of 10 bytes lands at 4 + 10 + 4") {
        CHECK(s.store.Alloc(10) == MakePageHandle(1, 4));
        CHECK(s.store.Alloc(10) == MakePageHandle(1, 18));
        // Header to 4, data to 14, header to 18, data to 28: the free block starts where the
        // second block ends.
        const PageInfo page = *s.store.Page(1);
        CHECK(page.free.firstFree == 28);
        CHECK(page.free.freeBytes == EnginePageSize - 28);
        CHECK(page.free.largestFree == EnginePageSize - 28);
    }
    SUBCASE("16,380 bytes on a fresh page leave 4 bytes, which stay with the block") {
        CHECK(s.store.Alloc(16380) == MakePageHandle(1, 4));
        const PageInfo page = *s.store.Page(1);
        CHECK(page.free.firstFree == EndOfFreeList);
        CHECK(page.free.freeBytes == 0);
        // The block owns the whole page: a 4-byte request needs a new page.
        CHECK(s.store.Alloc(1) == MakePageHandle(2, 4));
    }
    CHECK(s.store.Audit());
}

TEST_CASE("page store: freeing the only block releases the page, and its id is used again") {
    OpenStore s;
    const PageHandle handle = s.store.Alloc(100);
    REQUIRE(handle == MakePageHandle(1, 4));
    CHECK(s.store.Free(handle) == NullPageHandle);
    const PageInfo page = *s.store.Page(1);
    CHECK(page.state == PageState::Empty);
    CHECK_FALSE(page.hasMemory);
    // A released page counts as wholly free although it has no memory, and the next request takes
    // it instead of adding page 2.
    CHECK(page.free.freeBytes == EnginePageSize);
    CHECK(s.store.ResidentPages() == 0);

    CHECK(s.store.Alloc(5000) == MakePageHandle(1, 4));
    CHECK(s.store.PageCount() == 1);
    CHECK(s.store.Page(1)->state == PageState::Resident);
    CHECK(s.store.ResidentPages() == 1);
    CHECK(s.store.Audit());
}

TEST_CASE("page store: a block freed after the last free block ends the free list") {
    OpenStore s;
    const PageHandle a = s.store.Alloc(10);                       // header at 0
    const PageHandle b = s.store.Alloc(10);                       // header at 14
    // Sized so that the block ends with the page, 28 + 4 + 16,356 = 16,388, and no free block is
    // left.
    const PageHandle c = s.store.Alloc(EnginePageSize - 28 - 4);  // header at 28, to the page's end
    REQUIRE(s.store.Page(1)->free.firstFree == EndOfFreeList);
    CHECK(s.store.Free(a) == NullPageHandle);
    CHECK(s.store.Free(c) == NullPageHandle);

    const PageInfo page = *s.store.Page(1);
    CHECK(page.free.firstFree == 0);
    // Blocks a and c give 14 + 16,360 = 16,374 free bytes; b stays allocated between them, so they
    // cannot merge and the page is not released.
    CHECK(page.free.freeBytes == 14 + EnginePageSize - 28);
    CHECK(page.free.largestFree == EnginePageSize - 28);
    PageLock lock(s.store, b);
    REQUIRE(lock);
    // Subtracting the data offset, 18, from the locked address gives the start of the page, where
    // the links can be read.
    const std::byte* pageStart = lock.Data() - DataOffsetOf(b);
    CHECK(Word(pageStart + 0) == 28);              // block 0 links to block 28 ...
    CHECK(Word(pageStart + 28) == EndOfFreeList);  // ... which ends the list
    CHECK(s.store.Audit());
}

TEST_CASE("page store: a freed block merges with free neighbours on both sides") {
    OpenStore s;
    const PageHandle a = s.store.Alloc(10);
    const PageHandle b = s.store.Alloc(10);
    const PageHandle c = s.store.Alloc(10);
    const PageHandle d = s.store.Alloc(10);
    CHECK(s.store.Free(a) == NullPageHandle);
    CHECK(s.store.Free(c) == NullPageHandle);
    CHECK(s.store.Free(b) == NullPageHandle);  // joins a, b and c
    PageInfo page = *s.store.Page(1);
    CHECK(page.free.firstFree == 0);
    CHECK(page.free.largestFree == EnginePageSize - 56);
    // 38 + 4 = 42 is exactly three blocks of 14, so the request lands at the page's start only
    // when all three have merged; otherwise it would go behind d, at offset 60.
    CHECK(s.store.Alloc(38) == MakePageHandle(1, 4));  // a, b and c together, first fit
    CHECK(s.store.Free(d) == NullPageHandle);
    CHECK(s.store.Audit());
}

TEST_CASE("page store: freeing refuses handles that name no allocated block") {
    OpenStore s;
    const PageHandle a = s.store.Alloc(10);
    const PageHandle b = s.store.Alloc(10);
    // A refusal hands the argument back, whereas success gives the null handle.
    CHECK(s.store.Free(MakePageHandle(0, 4)) == MakePageHandle(0, 4));
    CHECK(s.store.Free(MakePageHandle(2, 4)) == MakePageHandle(2, 4));  // beyond the page count
    CHECK(s.store.Free(a) == NullPageHandle);
    CHECK(s.store.Free(a) == a);                                        // already free
    CHECK(s.store.Free(MakePageHandle(1, 2)) == MakePageHandle(1, 2));  // inside a header
    CHECK(s.store.Lock(MakePageHandle(0, 4)) == nullptr);
    CHECK(s.store.Lock(MakePageHandle(9, 4)) == nullptr);
    CHECK(s.store.Lock(NullPageHandle) == nullptr);
    CHECK(s.store.Free(b) == NullPageHandle);
    CHECK(s.store.Lock(b) == nullptr);  // the page was released
    CHECK(s.store.Audit());
}

TEST_CASE("page store: resizing in place and by moving") {
    OpenStore s;
    // doctest runs the case afresh for each subcase, so a always starts as bytes 0 to 104 with the
    // rest of the page free.
    const PageHandle a = s.store.Alloc(100);
    REQUIRE(FillBlock(s.store, a, 100, 7));

    SUBCASE("shrinking by 4 bytes or less keeps the handle and changes nothing") {
        const PageInfo before = *s.store.Page(1);
        CHECK(s.store.ReAlloc(a, 96) == a);
        const PageInfo after = *s.store.Page(1);
        CHECK(after.free.freeBytes == before.free.freeBytes);
        CHECK(after.free.firstFree == before.free.firstFree);
        CHECK(BlockHolds(s.store, a, 96, 7));
    }
    SUBCASE("shrinking by more gives the tail back") {
        CHECK(s.store.ReAlloc(a, 50) == a);
        CHECK(s.store.Page(1)->free.firstFree == 54);
        CHECK(BlockHolds(s.store, a, 50, 7));
    }
    SUBCASE("growing into the free block behind keeps the handle") {
        CHECK(s.store.ReAlloc(a, 1000) == a);
        CHECK(s.store.Page(1)->free.firstFree == 1004);
        CHECK(BlockHolds(s.store, a, 100, 7));
    }
    SUBCASE("growing a block whose neighbour is allocated moves it with its bytes") {
        // b takes the header at 104 and so closes the space behind a.
        const PageHandle b = s.store.Alloc(10);
        const PageHandle moved = s.store.ReAlloc(a, 200);
        CHECK(moved != a);
        CHECK(moved != NullPageHandle);
        CHECK(BlockHolds(s.store, moved, 100, 7));
        // The old place is free again and serves the next request of its size.
        CHECK(s.store.Alloc(100) == a);
        CHECK(b == MakePageHandle(1, 108));
    }
    SUBCASE("a free block behind that would keep 4 bytes or less is taken whole") {
        const PageHandle b = s.store.Alloc(50);    // header at 104
        s.store.Alloc(10);                         // header at 158 keeps b's space closed
        CHECK(s.store.Free(b) == NullPageHandle);  // 54 free bytes behind a
        CHECK(s.store.ReAlloc(a, 150) == a);       // needs 50 of the 54
        // a now reaches 158, the block behind it ends at 158 + 14 = 172, and the free rest begins
        // there.
        CHECK(s.store.Page(1)->free.firstFree == 172);
    }
    SUBCASE("resizing refuses page id 0, size 0 and sizes beyond the block size") {
        CHECK(s.store.ReAlloc(MakePageHandle(0, 4), 10) == NullPageHandle);
        CHECK(s.store.ReAlloc(a, 0) == NullPageHandle);
        CHECK(s.store.ReAlloc(a, EngineBlockSize + 1) == NullPageHandle);
        // A refused resize gives the null handle but must leave the old block with its bytes.
        CHECK(BlockHolds(s.store, a, 100, 7));
    }
    // Whatever locks a resize takes, it must give back, also when it moves or refuses the block.
    CHECK(s.store.OutstandingLocks() == 0);
    CHECK(s.store.Audit());
}

TEST_CASE("page store: a lock pins the page, nests, and is released by its guard") {
    OpenStore s;
    const PageHandle a = s.store.Alloc(10);
    {
        PageLock outer(s.store, a);
        REQUIRE(outer);
        CHECK(StateOf(s.store, a) == PageState::Locked);
        {
            PageLock inner = LockBlock(s.store, a);
            CHECK(inner.Data() == outer.Data());
            CHECK(s.store.Page(1)->lockCount == 2);
        }
        CHECK(s.store.Page(1)->lockCount == 1);
        // Moving a guard hands over its lock: the source ends up empty and the count stays at 1,
        // so the lock is released once, not twice.
        PageLock moved = std::move(outer);
        CHECK_FALSE(outer);
        CHECK(s.store.Page(1)->lockCount == 1);
    }
    CHECK(StateOf(s.store, a) == PageState::Resident);
    s.store.Unlock(a);  // an unlock without a lock changes nothing
    CHECK(s.store.Page(1)->lockCount == 0);

    SUBCASE("the 65,536th lock of a page is refused") {
        // Locks taken without a guard need the same number of unlocks; the refused one above the
        // limit must not be among them.
        for (std::uint32_t i = 0; i < PageStore::MaxLocks; ++i) REQUIRE(s.store.Lock(a) != nullptr);
        CHECK(s.store.Lock(a) == nullptr);
        CHECK(s.store.Page(1)->lockCount == PageStore::MaxLocks);
        for (std::uint32_t i = 0; i < PageStore::MaxLocks; ++i) s.store.Unlock(a);
        CHECK(StateOf(s.store, a) == PageState::Resident);
    }
}

TEST_CASE("page store: the 301st page swaps out the page nearest the tail, and a lock brings it back") {
    OpenStore s;
    const std::vector<PageHandle> handles = FillPages(s.store, PageStore::MaxResidentPages);
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages);
    CHECK(s.store.PageIdsInListOrder().front() == 300);  // new pages enter at the head
    CHECK(s.store.PageIdsInListOrder().back() == 1);

    // Page 301 takes the place of page 1, the oldest at the tail, whose image goes to the first
    // slot at 128.
    const PageHandle extra = s.store.Alloc(EngineBlockSize);
    CHECK(extra == MakePageHandle(301, 4));
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages);
    CHECK(StateOf(s.store, handles[0]) == PageState::Swapped);
    CHECK(s.store.Page(1)->swapOffset == PageStore::FirstSwapSlot);
    CHECK(StateOf(s.store, handles[1]) == PageState::Resident);

    // Checking the block locks it, which reads page 1 back, moves it to the head and pushes page 2
    // out into the next slot, 128 + 16,390 = 16,518.
    CHECK(BlockHolds(s.store, handles[0], EngineBlockSize, 1));
    CHECK(StateOf(s.store, handles[0]) == PageState::Resident);
    CHECK(s.store.PageIdsInListOrder().front() == 1);
    CHECK(StateOf(s.store, handles[1]) == PageState::Swapped);  // the next one nearest the tail
    CHECK(s.store.Page(2)->swapOffset == PageStore::FirstSwapSlot + EngineSlotSize);
    CHECK(s.store.NextSwapOffset() == PageStore::FirstSwapSlot + 2 * EngineSlotSize);
    CHECK(s.store.Audit());
    CHECK(s.events.failures.empty());
}

TEST_CASE("page store: the swap file holds size word and image at 128 + k * (page size + 2)") {
    OpenStore s;
    // Two pages over the limit send pages 1 and 2 out, so the file ends at 128 + 2 * 16,390 =
    // 32,908.
    const std::vector<PageHandle> handles = FillPages(s.store, PageStore::MaxResidentPages + 2);
    const std::string file = ReadWholeFile(s.store.SwapFileName());
    REQUIRE(file.size() == PageStore::FirstSwapSlot + 2 * EngineSlotSize);
    for (std::size_t i = 0; i < PageStore::FirstSwapSlot; ++i) REQUIRE(file[i] == '\0');
    for (std::uint32_t k = 0; k < 2; ++k) {
        const auto* slot = reinterpret_cast<const std::byte*>(file.data()) + PageStore::FirstSwapSlot +
                           size_t{k} * EngineSlotSize;
        CHECK(Word(slot) == EnginePageSize);
        // Behind the slot's size word lies the page image, whose first block header keeps the
        // block's size, header included, in its second word.
        CHECK(Word(slot + 2 + 2) == EnginePageSize);  // the block header's size field
        bool same = true;
        for (std::uint32_t i = 0; i < EngineBlockSize; ++i)
            same = same && slot[2 + 4 + i] == PatternByte(k + 1, i);
        CHECK(same);
    }
}

TEST_CASE("page store: a slot is assigned once and rewritten in place") {
    OpenStore s;
    const std::vector<PageHandle> handles = FillPages(s.store, PageStore::MaxResidentPages + 1);
    REQUIRE(s.store.Page(1)->swapOffset == PageStore::FirstSwapSlot);
    // Bring page 1 back and change it; going out again, it takes its old slot.
    REQUIRE(FillBlock(s.store, handles[0], EngineBlockSize, 1000));
    // Locking pages 2 to 301 in turn pushes out the page nearest the tail: page 2 evicts 3, and so
    // on until 301 evicts page 1, by then the one locked longest ago.
    for (std::size_t i = 1; i <= PageStore::MaxResidentPages; ++i)
        REQUIRE(BlockHolds(s.store, handles[i], 100, 1 + static_cast<std::uint32_t>(i)));
    CHECK(StateOf(s.store, handles[0]) == PageState::Swapped);
    CHECK(s.store.Page(1)->swapOffset == PageStore::FirstSwapSlot);
    CHECK(BlockHolds(s.store, handles[0], EngineBlockSize, 1000));
}

TEST_CASE("page store: a locked page is never written to the swap file") {
    OpenStore s;
    const PageHandle pinned = s.store.Alloc(EngineBlockSize);
    REQUIRE(FillBlock(s.store, pinned, EngineBlockSize, 99));
    PageLock lock(s.store, pinned);
    REQUIRE(lock);
    // 600 further pages would long have pushed page 1 out; the lock makes the search for a victim
    // pass it by, though it still counts among the 300.
    FillPages(s.store, size_t{2} * PageStore::MaxResidentPages);
    CHECK(StateOf(s.store, pinned) == PageState::Locked);
    CHECK(s.store.Page(1)->swapOffset == PageStore::NoSwapSlot);
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages);
    lock.Release();
    CHECK(BlockHolds(s.store, pinned, EngineBlockSize, 99));
}

TEST_CASE("page store: with every resident page locked, a new page takes fresh memory") {
    OpenStore s;
    const std::vector<PageHandle> handles = FillPages(s.store, PageStore::MaxResidentPages);
    // With nothing left to evict, the limit of 300 gives way rather than the allocation.
    for (PageHandle handle : handles) REQUIRE(s.store.Lock(handle));
    CHECK(s.store.Alloc(EngineBlockSize) == MakePageHandle(301, 4));
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages + 1);
    for (PageHandle handle : handles) s.store.Unlock(handle);
    CHECK(s.store.OutstandingLocks() == 0);
    CHECK(s.store.Audit());
}

TEST_CASE("page store: a block on a swapped page is freed by bringing the page in") {
    OpenStore s;
    const PageHandle first = s.store.Alloc(100);
    const PageHandle second = s.store.Alloc(100);
    REQUIRE(FillBlock(s.store, second, 100, 5));
    // Page 1 has room for small blocks but not for these whole-page ones, so 300 new pages follow
    // and page 1 is swapped out.
    FillPages(s.store, PageStore::MaxResidentPages);
    REQUIRE(StateOf(s.store, first) == PageState::Swapped);
    CHECK(s.store.Free(first) == NullPageHandle);
    CHECK(StateOf(s.store, second) == PageState::Resident);
    CHECK(s.store.Page(1)->free.firstFree == 0);
    CHECK(BlockHolds(s.store, second, 100, 5));
    CHECK(s.store.Audit());
}

TEST_CASE("page store: an allocation or a resize reads a swapped page back in its list position") {
    OpenStore s;
    const PageHandle roomy = s.store.Alloc(100);  // page 1, with room left
    REQUIRE(FillBlock(s.store, roomy, 100, 3));
    FillPages(s.store, PageStore::MaxResidentPages);
    REQUIRE(StateOf(s.store, roomy) == PageState::Swapped);

    // Page 1 is the one page with room, so the store must choose it while it is swapped out; the
    // new data starts at 104 + 4 = 108.
    SUBCASE("allocation") { CHECK(s.store.Alloc(100) == MakePageHandle(1, 108)); }
    SUBCASE("resize") { CHECK(s.store.ReAlloc(roomy, 500) == roomy); }
    CHECK(StateOf(s.store, roomy) == PageState::Resident);
    // Asked before the next check, since BlockHolds locks the block and a lock moves the page to
    // the head; allocating and resizing leave it at the tail.
    CHECK(s.store.PageIdsInListOrder().back() == 1);
    CHECK(BlockHolds(s.store, roomy, 100, 3));
    CHECK(s.store.Audit());
}

TEST_CASE("page store: memory that runs short is reported, and pages are swapped instead") {
    BudgetMemory memory;
    SUBCASE("no memory while at most 2 pages are resident raises NoMemory") {
        memory.pagesLeft = 2;
        OpenStore s({nullptr, &memory});
        FillPages(s.store, 2);
        // The third page finds no memory, and two resident pages are too few to take a victim
        // from; the refused request must not use up a page id.
        CHECK(s.store.Alloc(EngineBlockSize) == NullPageHandle);
        CHECK(s.events.failures == std::vector{StoreFailure::NoMemory});
        CHECK(s.store.PageCount() == 2);
        CHECK(s.store.LowMemory());
    }
    SUBCASE("with more pages resident, a victim gives its memory and nothing is reported") {
        memory.pagesLeft = 10;
        OpenStore s({nullptr, &memory});
        const std::vector<PageHandle> handles = FillPages(s.store, 10);
        // Ten resident pages are enough to evict one: page 1 goes out and its memory serves page
        // 11.
        CHECK(s.store.Alloc(EngineBlockSize) == MakePageHandle(11, 4));
        CHECK(s.store.LowMemory());
        CHECK(StateOf(s.store, handles[0]) == PageState::Swapped);
        CHECK(s.store.ResidentPages() == 10);
        CHECK(s.events.failures.empty());

        // While the free figure stays at or below the threshold, every new page takes a victim.
        memory.pagesLeft = 100;
        memory.freeBytes = PageStore::FreeMemoryThreshold;
        FillPages(s.store, 5, 100);
        CHECK(s.store.ResidentPages() == 10);
        // The budget is untouched although 100 pages could be had, so the five new pages used the
        // memory of evicted ones.
        CHECK(memory.pagesLeft == 100);
        CHECK(memory.freeBytesAsked > 0);

        // Once memory is to be had again, pages are allocated once more.
        memory.freeBytes = std::uint64_t{4} * PageStore::FreeMemoryThreshold;
        FillPages(s.store, 5, 200);
        // At four times the threshold the five new pages get memory of their own, 10 + 5 = 15, and
        // push nothing out.
        CHECK(s.store.ResidentPages() == 15);
        for (std::size_t i = 0; i < handles.size(); ++i)
            CHECK(BlockHolds(s.store, handles[i], EngineBlockSize, 1 + static_cast<std::uint32_t>(i)));
    }
}

TEST_CASE("page store: low memory ends when a pressured request finds twice the threshold free") {
    MemoryFiles files;
    BudgetMemory memory;
    memory.pagesLeft = 5;
    OpenStore s({&files, &memory}, 8);
    FillPages(s.store, 6);  // the sixth takes a victim's memory
    REQUIRE(s.store.LowMemory());

    // Below 300 resident pages memory is allocated again, but the state stays.
    memory.pagesLeft = SIZE_MAX;
    // One byte short of twice the threshold is enough to allocate memory but not to leave the
    // low-memory state. The gap between the two limits keeps the state from flipping back and
    // forth.
    memory.freeBytes = 2 * PageStore::FreeMemoryThreshold - 1;
    FillPages(s.store, PageStore::MaxResidentPages - 5, 100);
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages);
    CHECK(s.store.LowMemory());
    // At the limit of 300 a request does weigh the free figure, which is still one byte short; at
    // exactly twice the threshold, below, the state ends.
    FillPages(s.store, 1, 1000);
    CHECK(s.store.LowMemory());

    memory.freeBytes = std::uint64_t{2} * PageStore::FreeMemoryThreshold;
    FillPages(s.store, 1, 2000);
    CHECK_FALSE(s.store.LowMemory());
    // The free figure is no longer asked for.
    const std::uint32_t asked = memory.freeBytesAsked;
    FillPages(s.store, 3, 3000);
    CHECK(memory.freeBytesAsked == asked);
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages);
}

TEST_CASE("page store: page ids stop at 65,535") {
    MemoryFiles files;
    // An 8-byte block with its header fills a 12-byte page, so each allocation takes a new id; the
    // in-memory files spare the disk over 65,000 page writes.
    OpenStore s({&files, nullptr}, 8);
    for (std::uint32_t i = 0; i < PageStore::MaxPages; ++i) REQUIRE(s.store.Alloc(8) != NullPageHandle);
    CHECK(s.store.PageCount() == PageStore::MaxPages);
    CHECK(s.store.Alloc(8) == NullPageHandle);
    CHECK(s.store.PageCount() == PageStore::MaxPages);
    // Pages that were made still serve: the last one has id 65,535.
    PageLock last(s.store, MakePageHandle(PageStore::MaxPages, 4));
    CHECK(last);
    CHECK(s.store.Audit());
}

TEST_CASE("page store: loading the source assigns slots, and detaching closes the source file") {
    FaultyFiles files;
    OpenStore s({&files, nullptr});
    FillPages(s.store, 3);
    // The pages are still in memory, yet loading gives them slots in id order: 128, 16,518 and
    // 32,908, with the next free one at 49,298.
    CHECK(s.store.LoadSource());
    CHECK(s.store.Page(1)->swapOffset == PageStore::FirstSwapSlot);
    CHECK(s.store.Page(3)->swapOffset == PageStore::FirstSwapSlot + 2 * EngineSlotSize);
    CHECK(s.store.NextSwapOffset() == PageStore::FirstSwapSlot + 3 * EngineSlotSize);

    const std::string name = s.store.SwapFileName() + ".src";
    const HFILE source = files.Open(name.c_str(), OF_CREATE | OF_READWRITE);
    REQUIRE(source >= 0);
    s.store.SetSource(source, name.c_str());
    CHECK(s.store.SourceFileName() == name);
    // The store closes the source file it was given when it is handed no file; the swap file stays
    // open and is absent from the closed list.
    s.store.SetSource(NoFile, nullptr);
    CHECK(s.store.SourceFileName().empty());
    CHECK(files.closed == std::vector{source});
    CHECK(files.Open(name.c_str(), OF_DELETE) >= 0);
}

TEST_CASE("page store: closing frees pages held locked and reports a failed delete") {
    FaultyFiles files;
    PageStore store;
    RecordedFailures events;
    REQUIRE(store.Open(EngineBlockSize, &events, {&files, nullptr}));
    const std::string name = store.SwapFileName();
    // A bare lock is used because a guard would still try to unlock after the store has closed.
    REQUIRE(store.Lock(store.Alloc(10)));
    files.failDelete = true;
    CHECK_FALSE(store.Close());
    CHECK(store.PageCount() == 0);
    CHECK(FileExists(name));
    // The fake still refuses to delete, so the file is removed through the system directly.
    DeleteFileA(name.c_str());
}

TEST_CASE("page store: without a swap file the store opens with 0 and still holds blocks") {
    FaultyFiles files;
    files.failCreate = true;
    PageStore store;
    RecordedFailures events;
    CHECK_FALSE(store.Open(EngineBlockSize, &events, {&files, nullptr}));
    CHECK_FALSE(store.HasSwapFile());
    CHECK_FALSE(FileExists(files.created));  // the name's empty file is not left behind
    std::vector<PageHandle> handles = FillPages(store, PageStore::MaxResidentPages + 1);
    // With nowhere to write a victim, pages stay in memory beyond the limit of 300, and no failure
    // is reported.
    CHECK(store.ResidentPages() == PageStore::MaxResidentPages + 1);
    CHECK(BlockHolds(store, handles[0], EngineBlockSize, 1));
    CHECK(events.failures.empty());
    // With no file to delete, closing succeeds even though opening returned false.
    CHECK(store.Close());
}
