// Random allocations, resizes and frees against a plain map of handle to bytes, across far
// more pages than stay resident, so that most blocks go through the real swap file and back.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "store/page_store.h"
#include "store_fakes.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

using Bytes = std::vector<std::byte>;

// Drives the page store with random operations and keeps beside it a map of the bytes its handles
// should return. Step picks an operation by weight; a success is carried over to the map and the
// handle list, a failure leaves both as they were. Write puts the same random bytes into the model
// and the block, and CheckBlock compares them later, when the page may have been out to the swap
// file. The first test allows no failure; the second switches faults on and off, then checks with
// the faults gone that the surviving blocks are intact.
class ModelRun {
public:
    ModelRun(PageStore& store, std::uint32_t seed) : store_(store), random_(seed) {}

    // Mostly small blocks, as line texts and runs are, with some up to the whole block size.
    std::uint32_t RandomSize() {
        // Six draws in ten give 1 to 300 bytes, three give 300 to 6,000 and one goes up to the
        // block size, about 2,150 bytes on average.
        const std::uint32_t kind = Uniform(0, 9);
        if (kind < 6) return Uniform(1, 300);
        if (kind < 9) return Uniform(300, 6000);
        return Uniform(6000, store_.PageSize() - BlockHeaderSize);
    }

    // Each operation either does what it says and the model follows, or fails and the model
    // stays; a failure is allowed only when `mayFail`.
    void Step(bool churn, bool mayFail) {
        const std::uint32_t roll = Uniform(0, 99);
        // Out of 100 steps, 55 allocate, 20 resize, 10 free and 15 check while filling; when
        // churning it is 30, 20, 25 and 25, so the number of blocks still grows slowly.
        const std::uint32_t allocShare = churn ? 30 : 55;
        if (handles_.empty() || roll < allocShare) return Allocate(mayFail);
        const std::size_t pick = Uniform(0, static_cast<std::uint32_t>(handles_.size() - 1));
        if (roll < allocShare + 20) return Resize(pick, mayFail);
        if (roll < allocShare + (churn ? 45 : 30)) return Release(pick, mayFail);
        CheckBlock(handles_[pick], mayFail);
    }

    void CheckEverything() {
        for (PageHandle handle : handles_) CheckBlock(handle, false);
    }

    void FreeEverything() {
        while (!handles_.empty()) Release(handles_.size() - 1, false);
    }

    std::size_t LiveBlocks() const { return handles_.size(); }
    std::uint32_t failures = 0;

private:
    std::uint32_t Uniform(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random_);
    }

    void Write(PageHandle handle, Bytes& bytes, std::size_t from) {
        // Bytes before `from` are left alone, so after a resize a later check shows whether the
        // store kept them.
        for (std::size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(random_() & 0xFF);
        PageLock lock(store_, handle);
        REQUIRE(lock);  // a block just made or resized lives on a page in memory
        std::memcpy(lock.Data() + from, bytes.data() + from, bytes.size() - from);
    }

    void Adopt(PageHandle handle, Bytes bytes) {
        // A handle already in the model would mean the store gave out one block twice.
        REQUIRE(model_.find(handle) == model_.end());
        model_.emplace(handle, std::move(bytes));
        handles_.push_back(handle);
    }

    void Allocate(bool mayFail) {
        const std::uint32_t size = RandomSize();
        const PageHandle handle = store_.Alloc(size);
        if (!handle) {
            REQUIRE(mayFail);
            ++failures;
            return;
        }
        Bytes bytes(size);
        Write(handle, bytes, 0);
        Adopt(handle, std::move(bytes));
    }

    void Resize(std::size_t pick, bool mayFail) {
        const PageHandle handle = handles_[pick];
        const std::uint32_t size = RandomSize();
        const PageHandle resized = store_.ReAlloc(handle, size);
        if (!resized) {
            REQUIRE(mayFail);
            ++failures;
            return;
        }
        Bytes bytes = std::move(model_.at(handle));
        // The old entry goes first because a resize in place returns the same handle, which Adopt
        // would otherwise refuse as a duplicate.
        model_.erase(handle);
        handles_[pick] = handles_.back();
        handles_.pop_back();
        const std::size_t kept = std::min<std::size_t>(bytes.size(), size);
        bytes.resize(size);
        Write(resized, bytes, kept);
        Adopt(resized, std::move(bytes));
    }

    void Release(std::size_t pick, bool mayFail) {
        const PageHandle handle = handles_[pick];
        // Success is the null handle here, the reverse of Alloc and ReAlloc, where it means
        // failure.
        if (store_.Free(handle) != NullPageHandle) {
            REQUIRE(mayFail);
            ++failures;
            return;
        }
        model_.erase(handle);
        handles_[pick] = handles_.back();
        handles_.pop_back();
    }

    void CheckBlock(PageHandle handle, bool mayFail) {
        const Bytes& expected = model_.at(handle);
        PageLock lock(store_, handle);
        if (!lock) {
            REQUIRE(mayFail);
            ++failures;
            return;
        }
        REQUIRE(std::memcmp(lock.Data(), expected.data(), expected.size()) == 0);
    }

    PageStore& store_;
    std::mt19937 random_;
    std::map<PageHandle, Bytes> model_;
    std::vector<PageHandle> handles_;
};

void RequireSound(const PageStore& store) {
    REQUIRE(store.Audit());
    REQUIRE(store.OutstandingLocks() == 0);
}

}  // namespace

TEST_CASE("page store model: random allocate, resize and free give the same bytes back") {
    RecordedFailures events;
    PageStore store;
    REQUIRE(store.Open(EngineBlockSize, &events));
    ModelRun run(store, 20240601);

    // A step adds 0.45 blocks on average, so 12,000 steps leave about 5,400 blocks of some 2,150
    // bytes, roughly 710 pages of 16,388 bytes and more than the 600 required below.
    for (int step = 0; step < 12000; ++step) {
        run.Step(false, false);
        REQUIRE(store.ResidentPages() <= PageStore::MaxResidentPages);
        if (step % 1000 == 0) RequireSound(store);
    }
    CHECK(store.PageCount() > 2 * PageStore::MaxResidentPages);
    for (int step = 0; step < 8000; ++step) {
        run.Step(true, false);
        if (step % 1000 == 0) RequireSound(store);
    }
    RequireSound(store);
    run.CheckEverything();
    MESSAGE(store.PageCount() << " pages, " << run.LiveBlocks() << " live blocks, swap file to offset "
                              << store.NextSwapOffset());
    // Far more slots than resident pages: most pages went through the swap file.
    CHECK(store.NextSwapOffset() >
          PageStore::FirstSwapSlot + 2u * PageStore::MaxResidentPages * (store.PageSize() + 2u));

    run.FreeEverything();
    CHECK(store.ResidentPages() == 0);
    for (std::uint16_t id = 1; id <= store.PageCount(); ++id)
        REQUIRE(store.Page(id)->state == PageState::Empty);
    RequireSound(store);
    CHECK(events.failures.empty());
    CHECK(store.Close());
}

TEST_CASE("page store model: under random swap faults every answer is right or a failure") {
    FaultyFiles files;
    BudgetMemory memory;
    RecordedFailures events;
    PageStore store;
    // Memory for exactly the resident pages: beyond them every page must come from a victim.
    memory.pagesLeft = PageStore::MaxResidentPages;
    REQUIRE(store.Open(EngineBlockSize, &events, {&files, &memory}));
    ModelRun run(store, 77);
    std::mt19937 faults(5);

    // These steps run without faults and must get past 300 pages, so that the faulty steps that
    // follow have pages in the swap file to work on.
    for (int step = 0; step < 6000; ++step) run.Step(false, false);
    REQUIRE(store.PageCount() > PageStore::MaxResidentPages);
    for (int step = 0; step < 6000; ++step) {
        if (step % 50 == 0) {
            // A separate generator draws the fault, and the draw sets all four switches, so the
            // previous fault ends here; 4 to 7 leave the files working for the next 50 steps.
            const std::uint32_t fault = faults() % 8;
            files.failSeeks = fault == 0;
            files.shortReads = fault == 1;
            files.shortWrites = fault == 2;
            files.shortWriteSize = fault == 3 ? 2 : 0;
        }
        run.Step(step % 2 == 1, true);
        REQUIRE(store.ResidentPages() <= PageStore::MaxResidentPages);
        if (step % 500 == 0) RequireSound(store);
    }
    files.failSeeks = files.shortReads = files.shortWrites = false;
    files.shortWriteSize = 0;
    // Released pages gave their memory back, which the budget does not count.
    memory.pagesLeft = SIZE_MAX;
    RequireSound(store);
    // No failure is allowed any more: an operation that failed under a fault must not have cost a
    // block its bytes.
    run.CheckEverything();
    // Without this count and the next, the run could pass although no fault had ever struck.
    CHECK(run.failures > 0);
    CHECK(std::count(events.failures.begin(), events.failures.end(), StoreFailure::SwapWriteFailed) > 0);
    MESSAGE(run.failures << " failed operations, " << events.failures.size() << " reports");
    run.FreeEverything();
    RequireSound(store);
}
