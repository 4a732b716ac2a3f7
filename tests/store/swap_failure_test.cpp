// A swap file that fails: the store reports it, answers with a failure result, and never
// hands out wrong bytes; once the file works again, every block reads back as written.
#include <doctest/doctest.h>

#include <vector>

#include "store/page_store.h"
#include "store_fakes.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// The size of a page image in the swap file: the largest block with its header. Setting
// shortWriteSize to it spoils the images and leaves the 2-byte size words alone.
constexpr std::uint16_t EnginePageSize = EngineBlockSize + BlockHeaderSize;

// The store is declared after the services it is given, so it is destroyed first, while they still
// exist.
struct FailingStore {
    FaultyFiles files;
    BudgetMemory memory;
    RecordedFailures events;
    PageStore store;
    std::vector<PageHandle> pages;  // one whole-page block each, seeds 1, 2, ...

    // By default fills the store to its limit of resident pages, so that the next page needs a
    // swap-out.
    explicit FailingStore(std::size_t pageCount = PageStore::MaxResidentPages) {
        REQUIRE(store.Open(EngineBlockSize, &events, {&files, &memory}));
        for (std::size_t i = 0; i < pageCount; ++i) {
            const PageHandle handle = store.Alloc(EngineBlockSize);
            REQUIRE(handle != NullPageHandle);
            REQUIRE(FillBlock(store, handle, EngineBlockSize, Seed(i)));
            pages.push_back(handle);
        }
    }
    // A different seed for each block, so that one page's bytes turning up in another are noticed.
    static std::uint32_t Seed(std::size_t i) { return 1 + static_cast<std::uint32_t>(i); }

    void Repair() {
        files.failSeeks = files.shortReads = files.shortWrites = false;
        files.shortWriteSize = 0;
        memory.pagesLeft = SIZE_MAX;
    }
    // Reading every block brings swapped pages back and may push others out, so the files must
    // work again before this is called. It also checks that no lock was left behind.
    bool AllBlocksHold() {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (!BlockHolds(store, pages[i], EngineBlockSize, Seed(i))) return false;
        return store.OutstandingLocks() == 0 && store.Audit();
    }
};

}  // namespace

TEST_CASE("swap failure: a short page write is reported and the page stays in memory") {
    FailingStore s;
    // The whole test runs once for each subcase, each time with a new store.
    SUBCASE("the image comes out short") { s.files.shortWriteSize = EnginePageSize; }
    SUBCASE("the size word comes out short") { s.files.shortWriteSize = 2; }

    // With memory to be had, the pressured request takes fresh memory instead.
    const PageHandle extra = s.store.Alloc(EngineBlockSize);
    CHECK(extra != NullPageHandle);
    CHECK(s.events.failures == std::vector{StoreFailure::SwapWriteFailed});
    // The first page was chosen to go out. Without a complete copy in the file its memory is the
    // only one, so it must not be given up.
    CHECK(StateOf(s.store, s.pages[0]) == PageState::Resident);
    CHECK(s.store.ResidentPages() == PageStore::MaxResidentPages + 1);

    s.Repair();
    CHECK(s.AllBlocksHold());
}

TEST_CASE("swap failure: with no memory to spare, the request fails after the report") {
    FailingStore s;
    // Closes both ways to a new page: no fresh memory, and no page can be written out.
    s.memory.pagesLeft = 0;
    s.files.shortWrites = true;
    CHECK(s.store.Alloc(EngineBlockSize) == NullPageHandle);
    CHECK(s.events.failures == std::vector{StoreFailure::SwapWriteFailed});
    // The failed request must leave no page entry behind.
    CHECK(s.store.PageCount() == PageStore::MaxResidentPages);

    SUBCASE("a resize that must move fails and keeps the old block") {
        const PageHandle small = s.store.Alloc(1);  // no page has room: needs a new one
        CHECK(small == NullPageHandle);
        CHECK(s.store.ReAlloc(s.pages[5], EngineBlockSize) == s.pages[5]);
    }
    s.Repair();
    CHECK(s.AllBlocksHold());
    // Working again, the next page takes the victim's memory.
    CHECK(s.store.Alloc(EngineBlockSize) == MakePageHandle(301, 4));
}

TEST_CASE("swap failure: below the page limit, no memory and a failing swap-out fail the request") {
    FailingStore s(10);
    // With only ten pages the limit plays no part; it is the refused memory that makes the store
    // try a swap-out.
    s.memory.pagesLeft = 0;
    s.files.shortWrites = true;
    CHECK(s.store.Alloc(EngineBlockSize) == NullPageHandle);
    CHECK(s.events.failures == std::vector{StoreFailure::SwapWriteFailed});
    CHECK(s.store.LowMemory());
    s.Repair();
    CHECK(s.AllBlocksHold());
}

TEST_CASE("swap failure: a page that cannot be read back stays swapped and gives nothing") {
    // One page more than may stay in memory, so the last allocation pushes the first page out.
    FailingStore s(PageStore::MaxResidentPages + 1);
    REQUIRE(StateOf(s.store, s.pages[0]) == PageState::Swapped);
    SUBCASE("the seek fails") { s.files.failSeeks = true; }
    SUBCASE("the read is short") { s.files.shortReads = true; }

    CHECK(s.store.Lock(s.pages[0]) == nullptr);
    CHECK(StateOf(s.store, s.pages[0]) == PageState::Swapped);
    // A failed Free answers with the handle itself, a failed ReAlloc with null; in both cases the
    // block still exists. Even shrinking to 10 bytes needs the page in memory.
    CHECK(s.store.Free(s.pages[0]) == s.pages[0]);
    CHECK(s.store.ReAlloc(s.pages[0], 10) == NullPageHandle);
    CHECK(StateOf(s.store, s.pages[0]) == PageState::Swapped);
    // The failed Lock must not be counted, since the caller got nothing to unlock.
    CHECK(s.store.OutstandingLocks() == 0);

    s.Repair();
    CHECK(s.AllBlocksHold());
}

TEST_CASE("swap failure: an allocation whose page cannot be read back fails, trying no other page") {
    FaultyFiles files;
    RecordedFailures events;
    PageStore store;
    REQUIRE(store.Open(EngineBlockSize, &events, {&files, nullptr}));
    const PageHandle roomy = store.Alloc(10000);  // page 1 keeps 6,384 bytes free
    REQUIRE(FillBlock(store, roomy, 10000, 77));
    // None of these whole-page blocks fits into the rest of page 1, so they take 300 new pages and
    // page 1 goes out.
    for (int i = 0; i < PageStore::MaxResidentPages; ++i) REQUIRE(store.Alloc(EngineBlockSize));
    REQUIRE(StateOf(store, roomy) == PageState::Swapped);

    files.shortReads = true;
    // Page 1 has room for 5000 bytes and is chosen, but cannot be read. The unchanged page count
    // below shows that no new page was made instead.
    CHECK(store.Alloc(5000) == NullPageHandle);
    CHECK(StateOf(store, roomy) == PageState::Swapped);
    CHECK(store.PageCount() == PageStore::MaxResidentPages + 1);

    files.shortReads = false;
    // The first block's data starts at 4 and ends at 10004; another 4 bytes of header put this one
    // at 10008.
    CHECK(store.Alloc(5000) == MakePageHandle(1, 10008));
    CHECK(BlockHolds(store, roomy, 10000, 77));
    // The failed read showed only in the result; no event is raised for it.
    CHECK(events.failures.empty());
}

TEST_CASE("swap failure: a parent that calls back during the report finds the store whole") {
    struct CallingBack final : StoreEvents {
        PageStore* store = nullptr;
        bool audited = false;
        PageHandle allocated = NullPageHandle;
        // Runs in the middle of the Alloc that failed to swap, so the store's tables must already
        // be consistent and able to serve a nested request.
        void StoreFailed(StoreFailure) override {
            audited = store->Audit();
            allocated = store->Alloc(100);
        }
    };
    FaultyFiles files;
    CallingBack events;
    PageStore store;
    events.store = &store;
    REQUIRE(store.Open(EngineBlockSize, &events, {&files, nullptr}));
    for (int i = 0; i < PageStore::MaxResidentPages; ++i) REQUIRE(store.Alloc(EngineBlockSize));
    files.shortWriteSize = EnginePageSize;
    const PageHandle extra = store.Alloc(EngineBlockSize);
    CHECK(extra == MakePageHandle(301, 4));
    CHECK(events.audited);
    CHECK(events.allocated != NullPageHandle);
    // The outer block fills its page, so the nested one must lie elsewhere or the two would
    // overlap.
    CHECK(PageIdOf(events.allocated) != PageIdOf(extra));
    CHECK(store.Audit());
}
