// PtrList: a doubly linked list of pointer-sized values, the base of the undo
// history. Nodes come from blocks of a fixed number of nodes and are recycled through a free
// chain; blocks go back only with RemoveAll, so that adding and removing costs no heap call
// once a block exists. The list does not own the values it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/object_base.h"

namespace kvrtc {

struct PtrListNode {
    PtrListNode* next = nullptr;
    PtrListNode* prev = nullptr;
    void* value = nullptr;
};

class PtrList : public ObjectBase {
public:
    explicit PtrList(std::int32_t nodesPerBlock);  // ListInit: fewer than 1 is taken as 1
    ~PtrList() override;                           // ListDestroy
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    PtrListNode* AddHead(void* value);                 // ListAddHead: null when no node could be had
    void* RemoveHead();                                // ListRemoveHead: null when empty
    void* RemoveTail();                                // ListRemoveTail: null when empty
    void RemoveAll();                                  // ListRemoveAll: also frees every node block
    PtrListNode* FindIndex(std::int32_t index) const;  // ListFindIndex: null outside 0..count-1

    PtrListNode* Head() const { return head_; }
    PtrListNode* Tail() const { return tail_; }
    std::int32_t Count() const { return count_; }
    std::int32_t NodesPerBlock() const { return nodesPerBlock_; }
    std::size_t BlockCount() const { return blocks_.size(); }

protected:
    PtrListNode* NewNode(PtrListNode* prev, PtrListNode* next);  // ListNewNode
    void FreeNode(PtrListNode* node);                            // ListFreeNode

private:
    bool AddBlock();

    PtrListNode* head_ = nullptr;
    PtrListNode* tail_ = nullptr;
    std::int32_t count_ = 0;
    PtrListNode* freeNodes_ = nullptr;  // linked through their next fields
    std::vector<std::unique_ptr<PtrListNode[]>> blocks_;
    std::int32_t nodesPerBlock_;
};

}  // namespace kvrtc
