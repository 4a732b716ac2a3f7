/*
 * Copies bytes into fresh movable global blocks; the local owner frees the new block on an early
 * return, and the caller gets it through release only after the copy.
 */
#include "base/global_block.h"

#include <cstring>

namespace kvrtc {

HGLOBAL DupGlobalBlock(HGLOBAL source) {
    GlobalBlockLock from(source);
    if (!from || from.Size() == 0) return nullptr;
    UniqueGlobal copy = UniqueGlobal::Allocate(from.Size());
    GlobalBlockLock to(copy.get());
    if (!to) return nullptr;
    std::memcpy(to.Data(), from.Data(), from.Size());
    return copy.release();
}

HGLOBAL NewGlobalBlock(const void* bytes, size_t size) {
    // A movable block of zero bytes is created discarded and cannot be locked, hence the minimum
    // of one.
    UniqueGlobal block = UniqueGlobal::Allocate(size > 0 ? size : 1);
    GlobalBlockLock to(block.get());
    if (!to) return nullptr;
    if (size > 0) std::memcpy(to.Data(), bytes, size);
    return block.release();
}

}  // namespace kvrtc
