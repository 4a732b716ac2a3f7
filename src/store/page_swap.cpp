// Memory for pages, the swap file and the source file of the page store.
//
// Swap file: offset 0 holds 128 bytes never written; slot k, at 128 + k * (page size + 2), is a
// u16 page size followed by the page image byte for byte. A page gets its slot the first time
// it is written out and keeps it, so an image is always rewritten in place.
#include <cstring>
#include <span>
#include <vector>

#include "base/quick_sort.h"
#include "base/try_alloc.h"
#include "store/store_faults.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

using SizeWord = std::uint16_t;
constexpr std::uint32_t SizeWordBytes = sizeof(SizeWord);
// _llseek takes a signed 32-bit offset.
constexpr std::uint32_t MaxFileOffset = 0x7FFFFFFF;

}  // namespace

PageStore::PageMemoryBlock PageStore::AllocatePage() {
    return StoreFaultHere() ? nullptr : memory_->Allocate(pageSize_);
}

PageStore::PageMemoryBlock PageStore::GetMemory() {
    // The free figure is asked for only while memory is known to be short; otherwise it is
    // taken as above the threshold, so that only the page limit applies.
    const std::uint64_t freeMemory =
        lowMemory_ ? memory_->FreeBytes() : std::uint64_t{FreeMemoryThreshold} + 1;

    if (resident_ < MaxResidentPages && freeMemory > FreeMemoryThreshold) {
        if (PageMemoryBlock memory = AllocatePage()) return memory;
        lowMemory_ = true;
        // With almost nothing in memory there is nothing worth swapping: the parent hears of it.
        if (resident_ <= 2) {
            Raise(StoreFailure::NoMemory);
            return nullptr;
        }
        PageDescriptor* victim = FindVictim();
        return victim ? SwapOut(*victim) : nullptr;
    }

    if (lowMemory_ && freeMemory >= 2 * std::uint64_t{FreeMemoryThreshold}) lowMemory_ = false;
    // The victim's own block is handed over, not freed and allocated again.
    if (PageDescriptor* victim = FindVictim())
        if (PageMemoryBlock memory = SwapOut(*victim)) return memory;
    return AllocatePage();
}

// The last unlocked resident page in list order: the one that came into memory longest ago,
// counting creation and being brought back by a lock.
PageStore::PageDescriptor* PageStore::FindVictim() {
    CatchUpList();
    const std::uint32_t index = order_.LastEvictable();
    return index == PageOrder::None ? nullptr : &pages_[index];
}

bool PageStore::AssignSlot(PageDescriptor& page) {
    if (page.swapOffset != NoSwapSlot) return true;
    const std::uint32_t slotSize = pageSize_ + SizeWordBytes;
    if (nextSwapOffset_ > MaxFileOffset - slotSize) return false;
    page.swapOffset = nextSwapOffset_;
    nextSwapOffset_ += slotSize;
    return true;
}

PageStore::PageMemoryBlock PageStore::SwapOut(PageDescriptor& page) {
    if (swapFile_ < 0 || !AssignSlot(page) || !files_->Seek(swapFile_, page.swapOffset)) return nullptr;
    const SizeWord sizeWord = pageSize_;
    // A short write of either part leaves a slot that cannot be read back: the page stays.
    if (StoreFaultHere() || files_->Write(swapFile_, &sizeWord, SizeWordBytes) != SizeWordBytes ||
        files_->Write(swapFile_, page.memory.get(), pageSize_) != pageSize_) {
        Raise(StoreFailure::SwapWriteFailed);
        return nullptr;
    }
    page.state = PageState::Swapped;
    --resident_;
    Sync(page);
    return std::move(page.memory);
}

// A read that fails leaves the page where it was, and its fresh memory is dropped, so no
// caller ever sees a partial image.
bool PageStore::SwapIn(PageDescriptor& page, PageMemoryBlock memory) {
    const bool fromSource = page.state == PageState::InSource;
    const HFILE file = fromSource ? sourceFile_ : swapFile_;
    if (file < 0 || page.swapOffset == NoSwapSlot || !files_->Seek(file, page.swapOffset)) return false;
    SizeWord sizeWord = 0;
    if (files_->Read(file, &sizeWord, SizeWordBytes) != SizeWordBytes || sizeWord != pageSize_) return false;
    if (files_->Read(file, memory.get(), pageSize_) != pageSize_) return false;
    page.memory = std::move(memory);
    // A page from the source file takes a slot of the swap file when it next goes out.
    if (fromSource) page.swapOffset = NoSwapSlot;
    page.state = PageState::Resident;
    ++resident_;
    Sync(page);
    return true;
}

bool PageStore::BringIn(PageDescriptor& page) {
    PageMemoryBlock memory = GetMemory();
    return memory && SwapIn(page, std::move(memory));
}

namespace {

struct SortedPage {
    std::uint32_t swapOffset;
    PageState state;
    std::uint16_t id;
};

int PageOffsetCompare(const SortedPage& a, const SortedPage& b) {
    return a.swapOffset < b.swapOffset ? -1 : (a.swapOffset > b.swapOffset ? 1 : 0);
}

}  // namespace

// Brings every page that lives in the source file into memory, in increasing file offset, so
// that the file can be written over. False when the sorted table could not be built, or when a
// page could not be read (writing over the file would then lose it).
bool PageStore::LoadSource() {
    Operation operation(*this);
    std::vector<SortedPage> sorted;  // PageStoreSortedPages
    if (!TryAlloc([&] { sorted.reserve(pages_.Size()); })) return false;
    for (std::size_t i = 0; i < pages_.Size(); ++i) {
        PageDescriptor& page = pages_[i];
        AssignSlot(page);
        sorted.push_back(SortedPage{page.swapOffset, page.state, page.id});
    }
    QuickSort(std::span<SortedPage>(sorted), PageOffsetCompare);

    bool allLoaded = true;
    for (const SortedPage& entry : sorted) {
        if (entry.state != PageState::InSource) continue;
        PageDescriptor& page = pages_[entry.id - 1u];
        if (LockPage(page))
            UnlockPage(page);
        else
            allLoaded = false;
    }
    return allLoaded;
}

}  // namespace kvrtc
