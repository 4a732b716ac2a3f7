// The local-memory layer: the document's small tables (colour table, font data,
// reader buffers, width arrays) as blocks of the general heap. The heap argument and the flags
// are accepted and ignored; a block serves as its own address. Sizes are size_t: the
// justification table and the print width array outgrow a 16-bit size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

namespace kvrtc {

// The DocContext's heap field; nothing is ever allocated from it.
using LocalHeap = void*;
using LocalBlock = void*;

LocalBlock LMemAlloc(LocalHeap heap, UINT flags, std::size_t size);  // null when no memory
// The possibly moved block, or null with the old block unchanged.
LocalBlock LMemReAlloc(LocalHeap heap, LocalBlock block, std::size_t size, UINT flags);
LocalBlock LMemFree(LocalHeap heap, LocalBlock block);  // always null
void* LMemLock(LocalHeap heap, LocalBlock block);       // the block itself
BOOL LMemUnlock(LocalHeap heap, LocalBlock block);      // always TRUE

// The owner of one local block, for code that keeps one across a scope.
struct LocalBlockRelease {
    void operator()(void* block) const { LMemFree(nullptr, block); }
};
using LocalBuffer = std::unique_ptr<void, LocalBlockRelease>;

}  // namespace kvrtc
