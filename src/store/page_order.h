// The page list of the page store, as an index. The store asks the list two questions: the first page whose
// largest free block can hold a request, and the last page that may be swapped out. A walk would grow with
// the page count; this keeps the list order in a treap keyed by list position and answers both in logarithmic
// time.
#pragma once

#include <cstdint>
#include <vector>

namespace kvrtc {

class PageOrder {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFF;

    // Pages are named by their index in the page table (page id - 1), and are added in that
    // order. A new page enters at the head. False when no memory could be had.
    bool AddAtHead(std::uint32_t page, std::uint16_t largestFree, bool evictable);
    void MoveToHead(std::uint32_t page);
    // Called when a page's largest free block or its being evictable changes.
    void Update(std::uint32_t page, std::uint16_t largestFree, bool evictable);
    void Clear();

    // The first page in list order whose largest free block is at least `need`.
    std::uint32_t FirstWithFree(std::uint16_t need) const;
    // The last page in list order that is evictable.
    std::uint32_t LastEvictable() const;

    std::vector<std::uint32_t> InListOrder() const;
    // Levels of the tree: every query and update visits at most this many nodes.
    std::uint32_t Height() const { return HeightOf(root_); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(nodes_.size()); }

private:
    struct Node {
        std::int64_t position = 0;  // smaller is nearer the head
        std::uint32_t priority = 0;
        std::uint32_t left = None;
        std::uint32_t right = None;
        std::uint32_t parent = None;
        std::uint16_t largestFree = 0;
        std::uint16_t subtreeLargestFree = 0;
        bool evictable = false;
        bool subtreeEvictable = false;
    };

    // Recomputes a node's subtree summary from its own values and its children's; true when
    // the summary changed.
    bool Pull(std::uint32_t t);
    std::uint32_t Merge(std::uint32_t a, std::uint32_t b);
    std::uint32_t Detach(std::uint32_t t, std::uint32_t page);
    // Makes `child` a child of `parent` (None for the root) and answers it.
    std::uint32_t Adopt(std::uint32_t parent, std::uint32_t child);
    void SetRoot(std::uint32_t t);
    std::uint32_t NextPriority();
    std::uint32_t HeightOf(std::uint32_t t) const;

    std::vector<Node> nodes_;
    std::uint32_t root_ = None;
    std::int64_t headPosition_ = 0;
    std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace kvrtc
