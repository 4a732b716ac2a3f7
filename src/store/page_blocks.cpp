/*
 * Manages one page as a row of adjoining blocks, each headed by a next offset and a size that
 * includes the header. Free blocks form a list in ascending offset order, which lets neighbours be
 * found and merged in a single pass. Allocation takes from the list, release puts back, and
 * resizing trades space with the free block directly behind. All of them keep `figures_` (list
 * head, free bytes, largest free block) in step with the headers, and Consistent checks the two
 * against each other.
 */
#include "store/page_blocks.h"

#include <algorithm>
#include <cstring>

namespace kvrtc {

namespace {

constexpr std::size_t NextFieldOffset = 0;
constexpr std::size_t SizeFieldOffset = 2;

}  // namespace

// The header fields are copied with memcpy because a block may begin at an odd offset.
std::uint16_t PageBlocks::ReadNext(std::uint16_t offset) const {
    std::uint16_t value;
    std::memcpy(&value, page_ + offset + NextFieldOffset, sizeof value);
    return value;
}

std::uint16_t PageBlocks::ReadSize(std::uint16_t offset) const {
    std::uint16_t value;
    std::memcpy(&value, page_ + offset + SizeFieldOffset, sizeof value);
    return value;
}

void PageBlocks::WriteNext(std::uint16_t offset, std::uint16_t next) {
    std::memcpy(page_ + offset + NextFieldOffset, &next, sizeof next);
}

void PageBlocks::WriteSize(std::uint16_t offset, std::uint16_t size) {
    std::memcpy(page_ + offset + SizeFieldOffset, &size, sizeof size);
}

// With no previous free block, the list head itself takes the link, so callers need no special
// case for the first entry.
void PageBlocks::Link(std::uint16_t prev, std::uint16_t block) {
    if (prev == EndOfFreeList)
        figures_.firstFree = block;
    else
        WriteNext(prev, block);
}

bool PageBlocks::PlausibleBlock(std::uint16_t offset) const {
    // The sums are made in 32 bits, so an offset near the 16-bit limit cannot wrap round and pass.
    if (std::uint32_t{offset} + BlockHeaderSize > pageSize_) return false;
    const std::uint16_t size = ReadSize(offset);
    return size >= BlockHeaderSize && std::uint32_t{offset} + size <= pageSize_;
}

void PageBlocks::Format() {
    WriteNext(0, EndOfFreeList);
    WriteSize(0, pageSize_);
    figures_ = FreeListFigures{0, pageSize_, pageSize_};
}

// First fit; `need` must include the header. The walk goes on after a block is taken, because the
// largest free block has to be found again among all that remain.
std::optional<std::uint16_t> PageBlocks::Allocate(std::uint16_t need) {
    std::optional<std::uint16_t> taken;
    std::uint16_t largest = 0;
    std::uint16_t prev = EndOfFreeList;
    for (std::uint16_t block = figures_.firstFree; block != EndOfFreeList;) {
        const std::uint16_t size = ReadSize(block);
        const std::uint16_t next = ReadNext(block);
        if (!taken && size >= need) {
            taken = block;
            // A remainder of at most MaxBlockSlack stays with the block, so its size may exceed
            // `need`. Otherwise it is split: 100 bytes with need 40 leave a free block of 60 at
            // offset + 40, which takes the old one's place in the list and keeps the offset order.
            if (size > need + MaxBlockSlack) {
                const auto rest = static_cast<std::uint16_t>(block + need);
                const auto restSize = static_cast<std::uint16_t>(size - need);
                WriteSize(rest, restSize);
                WriteNext(rest, next);
                Link(prev, rest);
                WriteSize(block, need);
                figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes - need);
                largest = std::max(largest, restSize);
                prev = rest;
            } else {
                Link(prev, next);
                figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes - size);
            }
        } else {
            largest = std::max(largest, size);
            prev = block;
        }
        block = next;
    }
    figures_.largestFree = largest;
    return taken;
}

// Finds the free blocks on either side of a block in use. Nothing is returned when the range meets
// a free block, which is how releasing the same block twice is refused.
std::optional<PageBlocks::Neighbours> PageBlocks::FreeNeighbours(std::uint16_t offset,
                                                                 std::uint16_t size) const {
    Neighbours around;
    std::uint16_t block = figures_.firstFree;
    while (block != EndOfFreeList && block < offset) {
        if (std::uint32_t{block} + ReadSize(block) > offset) return std::nullopt;
        around.before = block;
        block = ReadNext(block);
    }
    if (block == offset || (block != EndOfFreeList && block < std::uint32_t{offset} + size))
        return std::nullopt;
    around.after = block;
    return around;
}

bool PageBlocks::Release(std::uint16_t offset) {
    if (!PlausibleBlock(offset)) return false;
    const std::uint16_t size = ReadSize(offset);
    const auto around = FreeNeighbours(offset, size);
    if (!around) return false;

    std::uint16_t merged = size;
    // Only the free block behind is merged here. With free blocks at 0 (40 bytes) and 100 (20
    // bytes), releasing 60 bytes at 40 gives one of 80 at 40, while the touching block at 0 stays
    // separate until Coalesce runs.
    if (around->after != EndOfFreeList && around->after == offset + size) {
        merged = static_cast<std::uint16_t>(size + ReadSize(around->after));
        WriteNext(offset, ReadNext(around->after));
        WriteSize(offset, merged);
    } else {
        WriteNext(offset, around->after);
    }
    Link(around->before, offset);
    figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes + size);
    figures_.largestFree = std::max(figures_.largestFree, merged);
    return true;
}

// Invalid and MustMove are answered before anything is written, so the page is then unchanged and
// the caller still has the old block.
ResizeResult PageBlocks::Resize(std::uint16_t offset, std::uint16_t need) {
    if (!PlausibleBlock(offset)) return ResizeResult::Invalid;
    const std::uint16_t size = ReadSize(offset);
    const auto around = FreeNeighbours(offset, size);
    if (!around) return ResizeResult::Invalid;

    if (need <= size) {
        // The tail is cut off only when larger than MaxBlockSlack; a smaller saving leaves the
        // block's size as it was.
        if (need + MaxBlockSlack < size) {
            const auto tail = static_cast<std::uint16_t>(offset + need);
            WriteSize(tail, static_cast<std::uint16_t>(size - need));
            WriteNext(tail, around->after);
            Link(around->before, tail);
            WriteSize(offset, need);
            figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes + size - need);
        }
        Coalesce();
        return ResizeResult::InPlace;
    }

    const std::uint16_t behind = around->after;
    if (behind == EndOfFreeList || behind != offset + size) return ResizeResult::MustMove;
    const auto extra = static_cast<std::uint16_t>(need - size);
    const std::uint16_t behindSize = ReadSize(behind);
    if (extra > behindSize) return ResizeResult::MustMove;

    // What would be left of the free block is too small to keep, so the growing block takes it
    // whole and ends up larger than `need`.
    if (behindSize - extra <= MaxBlockSlack) {
        Link(around->before, ReadNext(behind));
        WriteSize(offset, static_cast<std::uint16_t>(size + behindSize));
        figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes - behindSize);
    } else {
        const auto rest = static_cast<std::uint16_t>(offset + need);
        // The old link and size are read before the new header is written: when growing by 1 to 3
        // bytes the two headers overlap.
        const std::uint16_t behindNext = ReadNext(behind);
        WriteSize(rest, static_cast<std::uint16_t>(behindSize - extra));
        WriteNext(rest, behindNext);
        Link(around->before, rest);
        WriteSize(offset, need);
        figures_.freeBytes = static_cast<std::uint16_t>(figures_.freeBytes - extra);
    }
    Coalesce();
    return ResizeResult::InPlace;
}

// Needs the list in offset order, since only consecutive entries are compared. The free byte count
// stays the same, as sizes already include the headers; only the largest block is worked out anew.
void PageBlocks::Coalesce() {
    std::uint16_t largest = 0;
    for (std::uint16_t block = figures_.firstFree; block != EndOfFreeList; block = ReadNext(block)) {
        // Merging repeats, so a run of touching free blocks becomes one.
        for (std::uint16_t next = ReadNext(block); next != EndOfFreeList && block + ReadSize(block) == next;
             next = ReadNext(block)) {
            WriteSize(block, static_cast<std::uint16_t>(ReadSize(block) + ReadSize(next)));
            WriteNext(block, ReadNext(next));
        }
        largest = std::max(largest, ReadSize(block));
    }
    figures_.largestFree = largest;
}

// Walks the blocks by their sizes, which must fill the page exactly. It expects a coalesced page:
// touching free blocks, such as Release can leave, make it answer false.
bool PageBlocks::Consistent() const {
    std::uint32_t freeBytes = 0;
    std::uint16_t largest = 0;
    std::uint16_t nextFree = figures_.firstFree;
    bool previousFree = false;
    for (std::uint32_t offset = 0; offset < pageSize_;) {
        if (offset + BlockHeaderSize > pageSize_) return false;
        const auto at = static_cast<std::uint16_t>(offset);
        const std::uint16_t size = ReadSize(at);
        if (size < BlockHeaderSize || offset + size > pageSize_) return false;
        const bool isFree = at == nextFree;
        if (isFree) {
            // Free blocks are listed in offset order, and two never touch after a coalesce.
            if (previousFree) return false;
            nextFree = ReadNext(at);
            if (nextFree != EndOfFreeList && nextFree <= at) return false;
            freeBytes += size;
            largest = std::max(largest, size);
        }
        previousFree = isFree;
        offset += size;
    }
    // A list entry that is not the start of a block is never matched, so `nextFree` would not have
    // reached the end of the list.
    return nextFree == EndOfFreeList && freeBytes == figures_.freeBytes && largest == figures_.largestFree;
}

}  // namespace kvrtc
