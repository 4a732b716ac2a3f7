// The blocks of a record pool that still have a free slot. The slot search asks it for the
// next such block instead of looking at every block of a full pool; a lookup reads at most
// a few dozen words, whatever the number of blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvrtc {

class BlockRoomSet {
public:
    // Makes room for `blocks` entries, so that Set() never allocates; false when no memory
    // could be had, changing nothing.
    bool Reserve(size_t blocks);
    // Blocks below Capacity() may be set.
    size_t Capacity() const { return words_.size() * WordBits; }

    void Set(uint16_t block, bool hasRoom);
    bool Has(uint16_t block) const;
    // The first block with room at or after `from`, wrapping round to block 0.
    std::optional<uint16_t> FindFrom(uint16_t from) const;
    size_t Count() const;
    void Clear();

private:
    static constexpr size_t WordBits = 64;
    static constexpr size_t NotFound = SIZE_MAX;
    size_t FindAtOrAfter(size_t from) const;

    std::vector<uint64_t> words_;    // bit b of word w: block w * 64 + b has room
    std::vector<uint64_t> summary_;  // bit b of word s: words_[s * 64 + b] is not 0
};

}  // namespace kvrtc
