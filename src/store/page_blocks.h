// The byte layout of one page of the page store: blocks that cover the page
// without gaps, each with a 4-byte header {u16 next free, u16 size}, size counting the header.
// Free blocks form a singly linked list in increasing offset order. These functions keep the
// list and the figures a page descriptor holds about it; they know nothing of residency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvrtc {

inline constexpr std::uint16_t BlockHeaderSize = 4;
inline constexpr std::uint16_t EndOfFreeList = 0xFFFF;
// An allocated block may keep up to this many bytes beyond its need: too few to stay free.
inline constexpr std::uint16_t MaxBlockSlack = 4;

// What a descriptor knows of its page's free list.
struct FreeListFigures {
    std::uint16_t firstFree = EndOfFreeList;
    std::uint16_t freeBytes = 0;  // headers included
    std::uint16_t largestFree = 0;
};

enum class ResizeResult { InPlace, MustMove, Invalid };

// A page's bytes together with its figures; the page is `pageSize` bytes long.
class PageBlocks {
public:
    PageBlocks(std::byte* page, std::uint16_t pageSize, FreeListFigures& figures)
        : page_(page), pageSize_(pageSize), figures_(figures) {}

    // Makes the page one free block of the whole page.
    void Format();

    // First fit: the offset of the taken block's header, nullopt when no free block has room.
    // A block larger than need + slack is split; the walk recomputes the largest free block.
    std::optional<std::uint16_t> Allocate(std::uint16_t need);

    // Puts the block whose header is at `offset` back into the free list, merging it at once
    // with a free block that starts at its end. False, changing nothing, when the block is not
    // an allocated block of this page.
    bool Release(std::uint16_t offset);

    // Shrinks in place, or grows into the free block right behind; MustMove when neither fits.
    ResizeResult Resize(std::uint16_t offset, std::uint16_t need);

    // Merges free blocks that touch and recomputes the largest free block.
    void Coalesce();

    std::uint16_t BlockSize(std::uint16_t offset) const { return ReadSize(offset); }

    // Walks the page and the free list; false when they disagree with each other or with the
    // figures (used by the store's audit).
    bool Consistent() const;

private:
    std::uint16_t ReadNext(std::uint16_t offset) const;
    std::uint16_t ReadSize(std::uint16_t offset) const;
    void WriteNext(std::uint16_t offset, std::uint16_t next);
    void WriteSize(std::uint16_t offset, std::uint16_t size);
    void Link(std::uint16_t prev, std::uint16_t block);  // prev's link, or the list head
    bool PlausibleBlock(std::uint16_t offset) const;

    // The free neighbours of an allocated block; nullopt when the block lies inside a free one.
    struct Neighbours {
        std::uint16_t before = EndOfFreeList;
        std::uint16_t after = EndOfFreeList;
    };
    std::optional<Neighbours> FreeNeighbours(std::uint16_t offset, std::uint16_t size) const;

    std::byte* page_;
    std::uint16_t pageSize_;
    FreeListFigures& figures_;
};

}  // namespace kvrtc
