// The page store: the memory manager of one document. Blocks are carved out of
// fixed-size pages and named by 32-bit handles; when too many pages are in memory, or memory
// runs short, a page that nobody holds locked is written to a temporary swap file and its
// memory reused, so that a document may be larger than the memory at hand.
//
// A pointer into a page is valid only while its handle is locked: take it through a PageLock,
// whose destructor unlocks. Failures are results (0 or null); the two that the owner's parent
// hears of go to the StoreEvents given at Open, once the store is whole again.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/page_blocks.h"
#include "store/page_handle.h"
#include "store/page_order.h"
#include "store/store_services.h"

namespace kvrtc {

// The engine opens its stores with this block size: pages of 16,388 bytes.
inline constexpr std::uint16_t EngineBlockSize = 16384;

enum class PageState : std::uint16_t {
    Resident = 1,  // in memory, not locked
    Swapped = 2,   // in the swap file, no memory
    Empty = 3,     // every block free, memory released
    Locked = 4,    // in memory, lock count above 0
    InSource = 5,  // no memory; read from the source file on demand
};

// What the engine reports to its parent: NoMemory as VXN_FAILED, SwapWriteFailed as
// VXN_SWAPWRITEFAILED.
enum class StoreFailure { NoMemory, SwapWriteFailed };

class StoreEvents {
public:
    virtual void StoreFailed(StoreFailure failure) = 0;

protected:
    ~StoreEvents() = default;
};

// Replacements for the host's file and memory services; null members take the host's.
struct StoreServices {
    StoreFiles* files = nullptr;
    PageMemory* memory = nullptr;
};

// A page as its descriptor describes it, for tests and checks.
struct PageInfo {
    std::uint16_t id = 0;
    PageState state{};
    std::uint16_t lockCount = 0;
    std::uint32_t swapOffset = 0;
    FreeListFigures free{};
    bool hasMemory = false;
};

class PageStore {
public:
    static constexpr std::uint16_t MaxResidentPages = 300;
    static constexpr std::uint32_t FreeMemoryThreshold = 65536;
    static constexpr std::uint32_t FirstSwapSlot = 128;  // the file's first bytes are never written
    static constexpr std::uint32_t NoSwapSlot = 0xFFFFFFFF;
    static constexpr std::uint16_t MaxPages = 0xFFFF;  // page ids are 16-bit
    static constexpr std::uint16_t MaxLocks = 0xFFFF;  // lock counts are 16-bit
    static constexpr std::uint16_t MaxBlockSize = 0xFFFF - BlockHeaderSize;
    static constexpr std::size_t SwapNameCapacity = 256;

    PageStore() = default;
    ~PageStore() { Close(); }
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // PageStoreOpen: sets up an empty store with pages of blockSize + 4 bytes and creates the
    // swap file. True when the swap file is open; without it the store still works, in memory.
    // False without change for an open store or a block size above MaxBlockSize.
    bool Open(std::uint16_t blockSize, StoreEvents* events, StoreServices services = {});
    // PageStoreClose: frees every page and deletes the swap file; false only when the delete failed.
    bool Close();

    PageHandle Alloc(std::uint32_t size);                          // PageStoreAlloc
    PageHandle ReAlloc(PageHandle handle, std::uint32_t newSize);  // PageStoreReAlloc
    PageHandle Free(PageHandle handle);                            // PageStoreFree: 0, or the handle kept
    // PageStoreLock. Most locks are taken on a page that is locked already; those take the
    // short way.
    std::byte* Lock(PageHandle handle) {
        PageDescriptor* page = Descriptor(handle);
        if (page && page->state == PageState::Locked && page->lockCount < MaxLocks && ValidOffset(handle)) {
            ++page->lockCount;
            return page->memory.get() + DataOffsetOf(handle);
        }
        return LockAny(handle);
    }
    // PageStoreUnlock.
    void Unlock(PageHandle handle) {
        if (PageDescriptor* page = Descriptor(handle)) UnlockPage(*page);
    }
    void SetSource(HFILE file, const char* fileName);  // PageStoreSetSource
    bool LoadSource();                                 // PageStoreLoadSource

    bool IsOpen() const { return open_; }
    bool HasSwapFile() const { return swapFile_ >= 0; }
    const std::string& SwapFileName() const { return swapName_; }
    const std::string& SourceFileName() const { return sourceName_; }
    std::uint16_t PageSize() const { return pageSize_; }
    std::uint16_t PageCount() const { return static_cast<std::uint16_t>(pages_.Size()); }
    std::uint16_t ResidentPages() const { return resident_; }
    bool LowMemory() const { return lowMemory_; }
    std::uint32_t NextSwapOffset() const { return nextSwapOffset_; }
    std::optional<PageInfo> Page(std::uint16_t id) const;
    std::vector<std::uint16_t> PageIdsInListOrder() const;
    std::uint32_t OutstandingLocks() const;
    // Walks every page in memory and the counters; false when anything disagrees.
    bool Audit() const;

private:
    struct PageDescriptor {
        std::unique_ptr<std::byte[]> memory;
        std::uint32_t swapOffset = NoSwapSlot;
        std::uint16_t lockCount = 0;
        std::uint16_t id = 0;
        FreeListFigures free;
        PageState state = PageState::Resident;
        bool listBehind = false;  // the page list may not know yet whether it is locked
    };
    using PageMemoryBlock = std::unique_ptr<std::byte[]>;

    // The page table, by page id - 1. The descriptors live apart from the table, so that
    // they stay where they are as it grows, and each is found in one step.
    class PageTable {
    public:
        std::size_t Size() const { return entries_.size(); }
        PageDescriptor& operator[](std::size_t index) { return *entries_[index]; }
        const PageDescriptor& operator[](std::size_t index) const { return *entries_[index]; }
        PageDescriptor& Back() { return *entries_.back(); }
        void Grow() { entries_.push_back(std::make_unique<PageDescriptor>()); }  // throws when out of memory
        void Shrink() { entries_.pop_back(); }
        void Clear() { std::vector<std::unique_ptr<PageDescriptor>>().swap(entries_); }

    private:
        std::vector<std::unique_ptr<PageDescriptor>> entries_;
    };

    // Brackets each public operation; failures are delivered when the outermost one ends, so a
    // parent that calls back into the store finds it consistent.
    class Operation {
    public:
        explicit Operation(PageStore& store) : store_(store) { ++store_.depth_; }
        ~Operation() {
            if (--store_.depth_ == 0 && store_.pendingCount_ > 0) store_.DeliverFailures();
        }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        PageStore& store_;
    };
    static constexpr std::size_t MaxPendingFailures = 8;
    static constexpr std::size_t MaxPagesBehind = 8;

    // PageStoreDescriptor.
    PageDescriptor* Descriptor(PageHandle handle) {
        const std::uint16_t id = PageIdOf(handle);
        return id == 0 || id > pages_.Size() ? nullptr : &pages_[id - 1u];
    }
    std::byte* LockAny(PageHandle handle);
    PageDescriptor* FindPage(std::uint16_t need);  // PageStoreFindPage
    PageDescriptor* NewPage();                     // PageStoreNewPage
    void ReleasePage(PageDescriptor& page);        // PageStoreReleasePage
    PageMemoryBlock GetMemory();                   // PageStoreGetMemory
    PageMemoryBlock AllocatePage();
    PageDescriptor* FindVictim();                               // PageStoreFindVictim
    PageMemoryBlock SwapOut(PageDescriptor& page);              // PageStoreSwapOut
    bool SwapIn(PageDescriptor& page, PageMemoryBlock memory);  // PageStoreSwapIn
    void MoveToFront(PageDescriptor& page);                     // PageStoreMoveToFront

    bool BringIn(PageDescriptor& page);
    bool Revive(PageDescriptor& page);
    bool LockPage(PageDescriptor& page);
    void UnlockPage(PageDescriptor& page) {
        if (page.state != PageState::Locked) return;
        if (--page.lockCount == 0) {
            page.state = PageState::Resident;
            SyncLater(page);
        }
    }
    PageHandle MoveBlock(PageDescriptor& page, PageHandle handle, std::uint32_t newSize);
    bool AssignSlot(PageDescriptor& page);
    bool ValidOffset(PageHandle handle) const {
        const std::uint16_t offset = DataOffsetOf(handle);
        return offset >= BlockHeaderSize && offset < pageSize_;
    }
    PageBlocks Blocks(PageDescriptor& page) { return PageBlocks(page.memory.get(), pageSize_, page.free); }
    void Sync(const PageDescriptor& page);
    void SyncLater(PageDescriptor& page);
    void CatchUpList();
    std::string MakeSwapFileName();
    void Raise(StoreFailure failure);
    void DeliverFailures();

    PageTable pages_;
    PageOrder order_;  // the page list
    std::string swapName_;
    std::string sourceName_;
    HFILE swapFile_ = NoFile;
    HFILE sourceFile_ = NoFile;
    std::uint32_t nextSwapOffset_ = FirstSwapSlot;
    std::uint16_t resident_ = 0;  // pages holding memory: resident and locked
    std::uint16_t pageSize_ = 0;
    bool lowMemory_ = false;
    bool open_ = false;
    StoreEvents* events_ = nullptr;
    StoreFiles* files_ = nullptr;
    PageMemory* memory_ = nullptr;
    std::uint32_t depth_ = 0;
    std::array<StoreFailure, MaxPendingFailures> pending_{};
    std::size_t pendingCount_ = 0;
    // Pages whose lock count went from 0 or to 0 since the page list last heard of them.
    std::array<std::uint16_t, MaxPagesBehind> behind_{};
    std::size_t behindCount_ = 0;
};

// The operations as free functions, store first, under the names the rest of the engine uses.
inline PageHandle PageStoreAlloc(PageStore& store, std::uint32_t size) { return store.Alloc(size); }
inline PageHandle PageStoreReAlloc(PageStore& store, PageHandle handle, std::uint32_t newSize) {
    return store.ReAlloc(handle, newSize);
}
inline PageHandle PageStoreFree(PageStore& store, PageHandle handle) { return store.Free(handle); }

// One lock of a block, released by the destructor: a pointer into a page lives no longer
// than its PageLock.
class PageLock {
public:
    PageLock() = default;
    PageLock(PageStore& store, PageHandle handle) : data_(store.Lock(handle)) {
        if (data_) {
            store_ = &store;
            handle_ = handle;
        }
    }
    ~PageLock() { Release(); }
    PageLock(PageLock&& other) noexcept
        : store_(std::exchange(other.store_, nullptr)),
          handle_(other.handle_),
          data_(std::exchange(other.data_, nullptr)) {}
    PageLock& operator=(PageLock&& other) noexcept {
        if (this != &other) {
            Release();
            store_ = std::exchange(other.store_, nullptr);
            handle_ = other.handle_;
            data_ = std::exchange(other.data_, nullptr);
        }
        return *this;
    }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    std::byte* Data() const { return data_; }
    PageHandle Handle() const { return handle_; }
    // The bytes the block holds, from the size in its header (which counts the header); a
    // block may hold a few bytes more than were asked for.
    std::uint32_t Size() const {
        if (!data_) return 0;
        const auto* header = reinterpret_cast<const unsigned char*>(data_) - BlockHeaderSize;
        const std::uint32_t size = header[2] | (std::uint32_t{header[3]} << 8);
        return size > BlockHeaderSize ? size - BlockHeaderSize : 0;
    }

    // Blocks begin at any byte, so only packed records may be laid over them.
    template <class Record>
    Record* As() const {
        static_assert(alignof(Record) == 1, "records in pages must be packed");
        return reinterpret_cast<Record*>(data_);
    }

    void Release() {
        if (data_) store_->Unlock(handle_);
        store_ = nullptr;
        data_ = nullptr;
    }

private:
    PageStore* store_ = nullptr;
    PageHandle handle_ = NullPageHandle;
    std::byte* data_ = nullptr;
};

[[nodiscard]] inline PageLock LockBlock(PageStore& store, PageHandle handle) {
    return PageLock(store, handle);
}

}  // namespace kvrtc
