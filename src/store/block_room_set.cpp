/*
 * Tracks blocks with room in a two-level bitmap: each summary bit tells whether a word of 64 block
 * bits is non-zero, so one empty summary word skips 4096 blocks. Reserve sizes both levels and the
 * slot starts; Set then keeps the levels in step, which FindFrom relies on.
 */
#include "store/block_room_set.h"

#include <algorithm>
#include <bit>

#include "base/try_alloc.h"

namespace kvrtc {
namespace {

constexpr uint64_t Bit(size_t index) { return uint64_t{1} << (index % 64); }

// The lowest set bit of `word` at or above `bit`, or 64.
size_t LowestFrom(uint64_t word, size_t bit) {
    // Shifting by 64 would be undefined, and countr_zero of 0 gives the 64 that means none.
    const uint64_t masked = bit >= 64 ? 0 : word & (~uint64_t{0} << bit);
    return static_cast<size_t>(std::countr_zero(masked));
}

}  // namespace

bool BlockRoomSet::Reserve(size_t blocks) {
    const size_t words = (blocks + WordBits - 1) / WordBits;
    if (words <= words_.size()) return true;
    const size_t summaries = (words + WordBits - 1) / WordBits;
    // Grow geometrically so that a pool gaining one block at a time does not copy each time.
    const size_t wordTarget = std::max(words, words_.size() * 2);
    // With 2 words held, 129 blocks need 3 words but get 4, enough for 256 blocks.
    const size_t summaryTarget = std::max(summaries, (wordTarget + WordBits - 1) / WordBits);
    return TryAlloc([&] {
        // Copies grow first and are swapped in last, so a failed allocation leaves all three
        // vectors as they were.
        std::vector<uint64_t> newWords = words_;
        std::vector<uint64_t> newSummary = summary_;
        std::vector<uint16_t> newStarts = starts_;
        newWords.resize(wordTarget, 0);
        newSummary.resize(summaryTarget, 0);
        newStarts.resize(wordTarget * WordBits, 0);
        words_.swap(newWords);
        summary_.swap(newSummary);
        starts_.swap(newStarts);
    });
}

void BlockRoomSet::Set(uint16_t block, bool hasRoom) {
    const size_t w = block / WordBits;
    if (w >= words_.size()) return;
    if (hasRoom)
        words_[w] |= Bit(block);
    else
        words_[w] &= ~Bit(block);
    // Tests the whole word, since other blocks in it may still have room.
    if (words_[w] != 0)
        summary_[w / WordBits] |= Bit(w);
    else
        summary_[w / WordBits] &= ~Bit(w);
}

bool BlockRoomSet::Has(uint16_t block) const {
    const size_t w = block / WordBits;
    return w < words_.size() && (words_[w] & Bit(block)) != 0;
}

size_t BlockRoomSet::FindAtOrAfter(size_t from) const {
    size_t w = from / WordBits;
    if (w >= words_.size()) return NotFound;
    const size_t inWord = LowestFrom(words_[w], from % WordBits);
    if (inWord < WordBits) return w * WordBits + inWord;
    // The next non-empty word, through the summary.
    for (size_t next = w + 1, s = next / WordBits; s < summary_.size(); ++s, next = s * WordBits) {
        // From 70 with only block 200 set: word 1 is empty, the summary search from bit 2 finds
        // word 3, whose lowest bit is 8, giving 3 * 64 + 8 = 200.
        const size_t bit = LowestFrom(summary_[s], next % WordBits);
        if (bit < WordBits) {
            const size_t word = s * WordBits + bit;
            return word * WordBits + static_cast<size_t>(std::countr_zero(words_[word]));
        }
    }
    return NotFound;
}

std::optional<uint16_t> BlockRoomSet::FindFrom(uint16_t from) const {
    size_t found = FindAtOrAfter(from);
    if (found == NotFound && from != 0) found = FindAtOrAfter(0);
    if (found == NotFound) return std::nullopt;
    return static_cast<uint16_t>(found);
}

size_t BlockRoomSet::Count() const {
    size_t count = 0;
    for (uint64_t word : words_) count += static_cast<size_t>(std::popcount(word));
    return count;
}

void BlockRoomSet::Clear() {
    // Swapping with an empty vector releases the memory, which clear() would keep; Set ignores
    // blocks until Reserve runs again.
    std::vector<uint64_t>().swap(words_);
    std::vector<uint64_t>().swap(summary_);
    std::vector<uint16_t>().swap(starts_);
}

void BlockRoomSet::SetSearchStart(uint16_t block, uint16_t slot) {
    if (block < starts_.size()) starts_[block] = slot;
}

void BlockRoomSet::LowerSearchStart(uint16_t block, uint16_t slot) {
    // Freeing slot 9 when the start is 4 leaves 4, as slot 4 may still be free.
    if (block < starts_.size()) starts_[block] = std::min(starts_[block], slot);
}

}  // namespace kvrtc
