#include "store/page_order.h"

#include <algorithm>

#include "base/try_alloc.h"

namespace kvrtc {

std::uint32_t PageOrder::NextPriority() {
    // xorshift32: priorities need only be spread, and a fixed seed keeps runs repeatable.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
}

bool PageOrder::Pull(std::uint32_t t) {
    Node& n = nodes_[t];
    std::uint16_t largestFree = n.largestFree;
    bool evictable = n.evictable;
    for (std::uint32_t child : {n.left, n.right}) {
        if (child == None) continue;
        largestFree = std::max(largestFree, nodes_[child].subtreeLargestFree);
        evictable = evictable || nodes_[child].subtreeEvictable;
    }
    const bool changed = largestFree != n.subtreeLargestFree || evictable != n.subtreeEvictable;
    n.subtreeLargestFree = largestFree;
    n.subtreeEvictable = evictable;
    return changed;
}

// Every position in `a` lies before every position in `b`.
std::uint32_t PageOrder::Merge(std::uint32_t a, std::uint32_t b) {
    if (a == None) return b;
    if (b == None) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
        nodes_[a].right = Adopt(a, Merge(nodes_[a].right, b));
        Pull(a);
        return a;
    }
    nodes_[b].left = Adopt(b, Merge(a, nodes_[b].left));
    Pull(b);
    return b;
}

std::uint32_t PageOrder::Detach(std::uint32_t t, std::uint32_t page) {
    if (t == page) {
        const std::uint32_t rest = Merge(nodes_[t].left, nodes_[t].right);
        nodes_[t].left = nodes_[t].right = None;
        return rest;
    }
    Node& n = nodes_[t];
    if (nodes_[page].position < n.position)
        n.left = Adopt(t, Detach(n.left, page));
    else
        n.right = Adopt(t, Detach(n.right, page));
    Pull(t);
    return t;
}

std::uint32_t PageOrder::Adopt(std::uint32_t parent, std::uint32_t child) {
    if (child != None) nodes_[child].parent = parent;
    return child;
}

void PageOrder::SetRoot(std::uint32_t t) { root_ = Adopt(None, t); }

bool PageOrder::AddAtHead(std::uint32_t page, std::uint16_t largestFree, bool evictable) {
    if (page != nodes_.size()) return false;
    if (!TryAlloc([&] {
            nodes_.push_back(Node{--headPosition_, NextPriority(), None, None, None, largestFree, largestFree,
                                  evictable, evictable});
        }))
        return false;
    SetRoot(Merge(page, root_));
    return true;
}

void PageOrder::MoveToHead(std::uint32_t page) {
    SetRoot(Detach(root_, page));
    nodes_[page].position = --headPosition_;
    Pull(page);
    SetRoot(Merge(page, root_));
}

void PageOrder::Update(std::uint32_t page, std::uint16_t largestFree, bool evictable) {
    Node& n = nodes_[page];
    if (n.largestFree == largestFree && n.evictable == evictable) return;
    n.largestFree = largestFree;
    n.evictable = evictable;
    // A summary that stayed the same leaves every summary above it as it was; locking and
    // unlocking a page mostly changes none at all.
    for (std::uint32_t t = page; t != None && Pull(t);) t = nodes_[t].parent;
}

void PageOrder::Clear() {
    std::vector<Node>().swap(nodes_);
    root_ = None;
    headPosition_ = 0;
}

std::uint32_t PageOrder::FirstWithFree(std::uint16_t need) const {
    std::uint32_t t = root_;
    if (t == None || nodes_[t].subtreeLargestFree < need) return None;
    for (;;) {
        const Node& n = nodes_[t];
        if (n.left != None && nodes_[n.left].subtreeLargestFree >= need)
            t = n.left;
        else if (n.largestFree >= need)
            return t;
        else
            t = n.right;
    }
}

std::uint32_t PageOrder::LastEvictable() const {
    std::uint32_t t = root_;
    if (t == None || !nodes_[t].subtreeEvictable) return None;
    for (;;) {
        const Node& n = nodes_[t];
        if (n.right != None && nodes_[n.right].subtreeEvictable)
            t = n.right;
        else if (n.evictable)
            return t;
        else
            t = n.left;
    }
}

std::uint32_t PageOrder::HeightOf(std::uint32_t t) const {
    if (t == None) return 0;
    return 1 + std::max(HeightOf(nodes_[t].left), HeightOf(nodes_[t].right));
}

std::vector<std::uint32_t> PageOrder::InListOrder() const {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> pending;
    for (std::uint32_t t = root_; t != None || !pending.empty();) {
        if (t != None) {
            pending.push_back(t);
            t = nodes_[t].left;
        } else {
            t = pending.back();
            pending.pop_back();
            order.push_back(t);
            t = nodes_[t].right;
        }
    }
    return order;
}

}  // namespace kvrtc
