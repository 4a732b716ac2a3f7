// The page store's blocks and locks; getting memory for pages and the swap file are in
// page_swap.cpp.
#include "store/page_store.h"

#include <algorithm>
#include <cstring>

#include "base/try_alloc.h"
#include "store/store_faults.h"

namespace kvrtc {

namespace {

constexpr UINT SwapOpenMode = OF_CREATE | OF_READWRITE;
constexpr UINT DeleteMode = OF_DELETE;
constexpr char SwapPrefix[] = "VX";
constexpr DWORD TempPathCapacity = 260;

}  // namespace

void PageStore::Raise(StoreFailure failure) {
    if (pendingCount_ < pending_.size()) pending_[pendingCount_++] = failure;
}

void PageStore::DeliverFailures() {
    const auto failures = pending_;
    const std::size_t count = std::exchange(pendingCount_, 0);
    if (!events_) return;
    for (std::size_t i = 0; i < count; ++i) events_->StoreFailed(failures[i]);
}

std::string PageStore::MakeSwapFileName() {
    char directory[TempPathCapacity];
    const DWORD length = GetTempPathA(TempPathCapacity, directory);
    if (length == 0 || length >= TempPathCapacity) return {};
    // GetTempFileNameA makes the name unique by creating the file.
    char name[MAX_PATH];
    if (!GetTempFileNameA(directory, SwapPrefix, 0, name)) return {};
    if (std::strlen(name) >= SwapNameCapacity) {
        files_->Open(name, DeleteMode);
        return {};
    }
    std::string kept;
    if (!TryAlloc([&] { kept = name; })) files_->Open(name, DeleteMode);
    return kept;
}

bool PageStore::Open(std::uint16_t blockSize, StoreEvents* events, StoreServices services) {
    if (open_ || blockSize > MaxBlockSize) return false;
    files_ = services.files ? services.files : &HostStoreFiles();
    memory_ = services.memory ? services.memory : &SystemPageMemory();
    events_ = events;
    // File errors must never raise system message boxes; the host's other flags stay as they are.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);

    pages_.Clear();
    order_.Clear();
    behindCount_ = 0;
    sourceName_.clear();
    sourceFile_ = NoFile;
    nextSwapOffset_ = FirstSwapSlot;
    resident_ = 0;
    pageSize_ = static_cast<std::uint16_t>(blockSize + BlockHeaderSize);
    lowMemory_ = false;
    pendingCount_ = 0;
    open_ = true;

    swapName_ = MakeSwapFileName();
    swapFile_ = swapName_.empty() ? NoFile : files_->Open(swapName_.c_str(), SwapOpenMode);
    if (swapFile_ < 0) {
        // The file that GetTempFileNameA created would otherwise stay behind.
        if (!swapName_.empty()) files_->Open(swapName_.c_str(), DeleteMode);
        swapName_.clear();
        swapFile_ = NoFile;
        return false;
    }
    files_->Seek(swapFile_, FirstSwapSlot);
    return true;
}

bool PageStore::Close() {
    if (!open_) return true;
    pages_.Clear();
    order_.Clear();
    behindCount_ = 0;
    resident_ = 0;
    if (sourceFile_ >= 0) files_->Close(sourceFile_);
    sourceFile_ = NoFile;
    sourceName_.clear();
    bool deleted = true;
    if (swapFile_ >= 0) {
        files_->Close(swapFile_);
        deleted = files_->Open(swapName_.c_str(), DeleteMode) >= 0;
    }
    swapFile_ = NoFile;
    swapName_.clear();
    open_ = false;
    return deleted;
}

void PageStore::Sync(const PageDescriptor& page) {
    order_.Update(page.id - 1u, page.free.largestFree, page.state == PageState::Resident);
}

// Locks come and go in pairs, mostly on the same few pages, and each first lock and last
// unlock changes whether the page may be swapped out. The page list hears of that only
// before it is next asked which page to take, which gives the same answers for less work.
void PageStore::SyncLater(PageDescriptor& page) {
    if (page.listBehind) return;
    if (behindCount_ == behind_.size()) CatchUpList();
    page.listBehind = true;
    behind_[behindCount_++] = page.id;
}

void PageStore::CatchUpList() {
    for (std::size_t i = 0; i < behindCount_; ++i) {
        PageDescriptor& page = pages_[behind_[i] - 1u];
        page.listBehind = false;
        Sync(page);
    }
    behindCount_ = 0;
}

void PageStore::MoveToFront(PageDescriptor& page) { order_.MoveToHead(page.id - 1u); }

PageStore::PageDescriptor* PageStore::FindPage(std::uint16_t need) {
    CatchUpList();
    const std::uint32_t index = order_.FirstWithFree(need);
    if (index == PageOrder::None) return NewPage();
    // The first page with room serves the request; when it cannot be brought in, none other is tried.
    PageDescriptor& page = pages_[index];
    switch (page.state) {
        case PageState::Resident:
        case PageState::Locked:
            return &page;
        case PageState::Swapped:
        case PageState::InSource:
            return BringIn(page) ? &page : nullptr;
        case PageState::Empty:
            return Revive(page) ? &page : nullptr;
    }
    return nullptr;
}

PageStore::PageDescriptor* PageStore::NewPage() {
    if (pages_.Size() >= MaxPages) return nullptr;
    // The table grows before memory is taken, so that a failure loses neither.
    if (!TryAlloc([&] { pages_.Grow(); })) return nullptr;
    PageMemoryBlock memory = GetMemory();
    if (!memory) {
        pages_.Shrink();
        return nullptr;
    }
    PageDescriptor& page = pages_.Back();
    page.id = static_cast<std::uint16_t>(pages_.Size());
    page.memory = std::move(memory);
    Blocks(page).Format();
    if (!order_.AddAtHead(page.id - 1u, page.free.largestFree, true)) {
        pages_.Shrink();
        return nullptr;
    }
    ++resident_;
    return &page;
}

bool PageStore::Revive(PageDescriptor& page) {
    PageMemoryBlock memory = GetMemory();
    if (!memory) return false;
    page.memory = std::move(memory);
    page.state = PageState::Resident;
    ++resident_;
    Blocks(page).Format();
    Sync(page);
    return true;
}

void PageStore::ReleasePage(PageDescriptor& page) {
    page.memory.reset();
    page.state = PageState::Empty;
    page.lockCount = 0;
    page.free = FreeListFigures{0, pageSize_, pageSize_};
    --resident_;
    Sync(page);
}

PageHandle PageStore::Alloc(std::uint32_t size) {
    Operation operation(*this);
    if (!open_ || size == 0 || size > pageSize_ - std::uint32_t{BlockHeaderSize}) return NullPageHandle;
    if (StoreFaultHere()) return NullPageHandle;
    const auto need = static_cast<std::uint16_t>(size + BlockHeaderSize);
    PageDescriptor* page = FindPage(need);
    if (!page) return NullPageHandle;
    const std::optional<std::uint16_t> block = Blocks(*page).Allocate(need);
    Sync(*page);
    if (!block) return NullPageHandle;
    return MakePageHandle(page->id, static_cast<std::uint16_t>(*block + BlockHeaderSize));
}

bool PageStore::LockPage(PageDescriptor& page) {
    if (page.state == PageState::Empty) return false;
    if (page.state == PageState::Swapped || page.state == PageState::InSource) {
        if (!BringIn(page)) return false;
        MoveToFront(page);
    }
    if (page.lockCount == MaxLocks) return false;
    ++page.lockCount;
    if (page.state != PageState::Locked) {
        page.state = PageState::Locked;
        SyncLater(page);
    }
    return true;
}

std::byte* PageStore::LockAny(PageHandle handle) {
    Operation operation(*this);
    PageDescriptor* page = Descriptor(handle);
    if (!page || !ValidOffset(handle) || !LockPage(*page)) return nullptr;
    return page->memory.get() + DataOffsetOf(handle);
}

PageHandle PageStore::Free(PageHandle handle) {
    Operation operation(*this);
    PageDescriptor* page = Descriptor(handle);
    if (!page || !ValidOffset(handle) || page->state == PageState::Empty) return handle;
    // A block on a swapped page is freed too: the page comes back for it.
    if ((page->state == PageState::Swapped || page->state == PageState::InSource) && !BringIn(*page))
        return handle;
    PageBlocks blocks = Blocks(*page);
    if (!blocks.Release(static_cast<std::uint16_t>(DataOffsetOf(handle) - BlockHeaderSize))) return handle;
    blocks.Coalesce();
    // A page whose blocks a caller still holds locked keeps its memory until it is unlocked.
    if (page->free.freeBytes == pageSize_ && page->lockCount == 0)
        ReleasePage(*page);
    else
        Sync(*page);
    return NullPageHandle;
}

PageHandle PageStore::ReAlloc(PageHandle handle, std::uint32_t newSize) {
    Operation operation(*this);
    PageDescriptor* page = Descriptor(handle);
    if (!page || !ValidOffset(handle) || newSize == 0 || newSize > pageSize_ - std::uint32_t{BlockHeaderSize})
        return NullPageHandle;
    if (page->state == PageState::Empty || StoreFaultHere()) return NullPageHandle;
    // Read back in place (the page keeps its list position), then pinned for the whole
    // operation, so that making room elsewhere cannot push it out.
    if ((page->state == PageState::Swapped || page->state == PageState::InSource) && !BringIn(*page))
        return NullPageHandle;
    if (!LockPage(*page)) return NullPageHandle;

    const auto need = static_cast<std::uint16_t>(newSize + BlockHeaderSize);
    const auto offset = static_cast<std::uint16_t>(DataOffsetOf(handle) - BlockHeaderSize);
    switch (Blocks(*page).Resize(offset, need)) {
        case ResizeResult::InPlace:
            UnlockPage(*page);
            Sync(*page);
            return handle;
        case ResizeResult::MustMove:
            return MoveBlock(*page, handle, newSize);
        case ResizeResult::Invalid:
            break;
    }
    UnlockPage(*page);
    return NullPageHandle;
}

// The block's page is pinned on entry and released here.
PageHandle PageStore::MoveBlock(PageDescriptor& page, PageHandle handle, std::uint32_t newSize) {
    const auto offset = static_cast<std::uint16_t>(DataOffsetOf(handle) - BlockHeaderSize);
    const std::uint16_t dataBytes =
        static_cast<std::uint16_t>(Blocks(page).BlockSize(offset) - BlockHeaderSize);
    PageHandle moved = Alloc(newSize);
    if (moved) {
        if (std::byte* target = Lock(moved)) {
            // The data bytes, slack included; the new block is larger.
            std::memcpy(target, page.memory.get() + DataOffsetOf(handle), dataBytes);
            Unlock(moved);
        } else {
            Free(moved);
            moved = NullPageHandle;
        }
    }
    UnlockPage(page);
    if (moved) Free(handle);
    return moved;
}

void PageStore::SetSource(HFILE file, const char* fileName) {
    if (!open_) return;
    if (sourceFile_ >= 0 && sourceFile_ != file) files_->Close(sourceFile_);
    if (file < 0) {
        sourceFile_ = NoFile;
        sourceName_.clear();
        return;
    }
    sourceFile_ = file;
    if (!TryAlloc([&] { sourceName_ = fileName ? fileName : ""; })) sourceName_.clear();
}

std::optional<PageInfo> PageStore::Page(std::uint16_t id) const {
    if (id == 0 || id > pages_.Size()) return std::nullopt;
    const PageDescriptor& page = pages_[id - 1u];
    return PageInfo{page.id, page.state, page.lockCount, page.swapOffset, page.free, page.memory != nullptr};
}

std::vector<std::uint16_t> PageStore::PageIdsInListOrder() const {
    std::vector<std::uint16_t> ids;
    for (std::uint32_t index : order_.InListOrder()) ids.push_back(static_cast<std::uint16_t>(index + 1));
    return ids;
}

std::uint32_t PageStore::OutstandingLocks() const {
    std::uint32_t locks = 0;
    for (std::size_t i = 0; i < pages_.Size(); ++i) locks += pages_[i].lockCount;
    return locks;
}

bool PageStore::Audit() const {
    std::uint32_t withMemory = 0;
    for (std::size_t i = 0; i < pages_.Size(); ++i) {
        const PageDescriptor& page = pages_[i];
        const bool inMemory = page.state == PageState::Resident || page.state == PageState::Locked;
        if (page.id != i + 1 || inMemory != (page.memory != nullptr)) return false;
        if ((page.state == PageState::Locked) != (page.lockCount > 0)) return false;
        if (page.state == PageState::Swapped && page.swapOffset == NoSwapSlot) return false;
        if (!inMemory) continue;
        ++withMemory;
        FreeListFigures figures = page.free;
        if (!PageBlocks(page.memory.get(), pageSize_, figures).Consistent()) return false;
    }
    return withMemory == resident_ && order_.Size() == pages_.Size();
}

}  // namespace kvrtc
