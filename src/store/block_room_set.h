// The blocks of a record pool that still have a free slot. The slot search asks it for the
// next such block instead of looking at every block of a full pool; a lookup reads at most
// a few dozen words, whatever the number of blocks. For each block it also keeps where a
// search for the lowest free slot may start: every slot below that is taken, so a block
// that fills from the start is not read again from its first slot for each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvrtc {

class BlockRoomSet {
public:
    // Makes room for `blocks` entries, so that neither Set() nor SetSearchStart() allocates;
    // false when no memory could be had, changing nothing. Only reserved blocks may be set.
    bool Reserve(size_t blocks);

    void Set(uint16_t block, bool hasRoom);
    bool Has(uint16_t block) const;
    // The first block with room at or after `from`, wrapping round to block 0.
    std::optional<uint16_t> FindFrom(uint16_t from) const;
    size_t Count() const;
    void Clear();

    // The first slot of `block` that may be free; 0 for a block never told of.
    uint16_t SearchStart(uint16_t block) const { return block < starts_.size() ? starts_[block] : 0; }
    // The caller knows every slot below `slot` to be taken.
    void SetSearchStart(uint16_t block, uint16_t slot);
    // A slot has become free: the search must not start after it.
    void LowerSearchStart(uint16_t block, uint16_t slot);

private:
    static constexpr size_t WordBits = 64;
    static constexpr size_t NotFound = SIZE_MAX;
    size_t FindAtOrAfter(size_t from) const;

    std::vector<uint64_t> words_;    // bit b of word w: block w * 64 + b has room
    std::vector<uint64_t> summary_;  // bit b of word s: words_[s * 64 + b] is not 0
    std::vector<uint16_t> starts_;   // per reserved block: where the slot search starts
};

}  // namespace kvrtc
