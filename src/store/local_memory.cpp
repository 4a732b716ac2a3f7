#include "store/local_memory.h"

#include <cstdlib>

namespace kvrtc {

namespace {

// A block of 0 bytes is still a block, distinct from failure.
std::size_t AtLeastOne(std::size_t size) { return size ? size : 1; }

}  // namespace

LocalBlock LMemAlloc(LocalHeap, UINT, std::size_t size) { return std::malloc(AtLeastOne(size)); }

LocalBlock LMemReAlloc(LocalHeap, LocalBlock block, std::size_t size, UINT) {
    return std::realloc(block, AtLeastOne(size));
}

LocalBlock LMemFree(LocalHeap, LocalBlock block) {
    std::free(block);
    return nullptr;
}

void* LMemLock(LocalHeap, LocalBlock block) { return block; }

BOOL LMemUnlock(LocalHeap, LocalBlock) { return TRUE; }

}  // namespace kvrtc
