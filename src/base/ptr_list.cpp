/*
 * Links values through nodes drawn from a free chain that is refilled a block at a time. A node
 * sits either in the list or on the free chain, and blocks_ owns both kinds, so node addresses
 * hold until RemoveAll. NewNode and FreeNode keep count_ up to date but leave head_, tail_ and the
 * neighbours' links to their callers.
 */
#include "base/ptr_list.h"

#include <new>

#include "base/try_alloc.h"

namespace kvrtc {

PtrList::PtrList(std::int32_t nodesPerBlock) : nodesPerBlock_(nodesPerBlock < 1 ? 1 : nodesPerBlock) {}

PtrList::~PtrList() { RemoveAll(); }

bool PtrList::AddBlock() {
    std::unique_ptr<PtrListNode[]> nodes(new (std::nothrow)
                                             PtrListNode[static_cast<std::size_t>(nodesPerBlock_)]);
    // Room in blocks_ is reserved before any node joins the free chain, so the push_back below
    // cannot throw and leave the chain pointing into a freed block.
    if (!nodes || !TryAlloc([&] { blocks_.reserve(blocks_.size() + 1); })) return false;
    // Pushed from the last to the first, so that the block's first node is handed out first.
    for (std::int32_t i = nodesPerBlock_; i-- > 0;) {
        nodes[static_cast<std::size_t>(i)].next = freeNodes_;
        freeNodes_ = &nodes[static_cast<std::size_t>(i)];
    }
    blocks_.push_back(std::move(nodes));
    return true;
}

PtrListNode* PtrList::NewNode(PtrListNode* prev, PtrListNode* next) {
    if (!freeNodes_ && !AddBlock()) return nullptr;
    PtrListNode* node = freeNodes_;
    // The free link has to be read before the assignment below overwrites the node.
    freeNodes_ = node->next;
    *node = PtrListNode{next, prev, nullptr};
    ++count_;
    return node;
}

void PtrList::FreeNode(PtrListNode* node) {
    node->next = freeNodes_;
    freeNodes_ = node;
    --count_;
}

PtrListNode* PtrList::AddHead(void* value) {
    PtrListNode* node = NewNode(nullptr, head_);
    if (!node) return nullptr;
    node->value = value;
    if (head_)
        head_->prev = node;
    else
        tail_ = node;
    head_ = node;
    return node;
}

void* PtrList::RemoveHead() {
    if (!head_) return nullptr;
    PtrListNode* node = head_;
    void* value = node->value;
    head_ = node->next;
    if (head_)
        head_->prev = nullptr;
    else
        tail_ = nullptr;
    FreeNode(node);
    return value;
}

void* PtrList::RemoveTail() {
    if (!tail_) return nullptr;
    PtrListNode* node = tail_;
    void* value = node->value;
    // The neighbour is read before FreeNode, after which the node may be handed out again with new
    // links.
    tail_ = node->prev;
    if (tail_)
        tail_->next = nullptr;
    else
        head_ = nullptr;
    FreeNode(node);
    return value;
}

void PtrList::RemoveAll() {
    // Both chains point into the blocks, so they are dropped along with them.
    head_ = tail_ = freeNodes_ = nullptr;
    count_ = 0;
    blocks_.clear();
    blocks_.shrink_to_fit();
}

PtrListNode* PtrList::FindIndex(std::int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    PtrListNode* node = head_;
    while (index-- > 0) node = node->next;
    return node;
}

}  // namespace kvrtc
