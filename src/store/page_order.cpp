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

void PageOrder::Pull(std::uint32_t t) {
    Node& n = nodes_[t];
    n.subtreeLargestFree = n.largestFree;
    n.subtreeEvictable = n.evictable;
    for (std::uint32_t child : {n.left, n.right}) {
        if (child == None) continue;
        n.subtreeLargestFree = std::max(n.subtreeLargestFree, nodes_[child].subtreeLargestFree);
        n.subtreeEvictable = n.subtreeEvictable || nodes_[child].subtreeEvictable;
    }
}

// Every position in `a` lies before every position in `b`.
std::uint32_t PageOrder::Merge(std::uint32_t a, std::uint32_t b) {
    if (a == None) return b;
    if (b == None) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
        nodes_[a].right = Merge(nodes_[a].right, b);
        Pull(a);
        return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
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
        n.left = Detach(n.left, page);
    else
        n.right = Detach(n.right, page);
    Pull(t);
    return t;
}

void PageOrder::Refresh(std::uint32_t t, std::uint32_t page) {
    if (t != page)
        Refresh(nodes_[page].position < nodes_[t].position ? nodes_[t].left : nodes_[t].right, page);
    Pull(t);
}

bool PageOrder::AddAtHead(std::uint32_t page, std::uint16_t largestFree, bool evictable) {
    if (page != nodes_.size()) return false;
    if (!TryAlloc([&] {
            nodes_.push_back(Node{--headPosition_, NextPriority(), None, None, largestFree, largestFree,
                                  evictable, evictable});
        }))
        return false;
    root_ = Merge(page, root_);
    return true;
}

void PageOrder::MoveToHead(std::uint32_t page) {
    root_ = Detach(root_, page);
    nodes_[page].position = --headPosition_;
    Pull(page);
    root_ = Merge(page, root_);
}

void PageOrder::Update(std::uint32_t page, std::uint16_t largestFree, bool evictable) {
    Node& n = nodes_[page];
    if (n.largestFree == largestFree && n.evictable == evictable) return;
    n.largestFree = largestFree;
    n.evictable = evictable;
    Refresh(root_, page);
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
