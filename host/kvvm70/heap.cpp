// Stand-in heaps: every block carries its owner and sits in one list of its heap, so
// a block is freed in constant time and an owner's blocks in one walk.
#include <cstdlib>
#include <cstring>
#include <new>

#include "kvvm70/kvvm70.h"

struct BlockHeader {
    HostHeap* heap;
    BlockHeader* prev;
    BlockHeader* next;
    HostOwner owner;
    DWORD size;
    // Keeps the data that follows aligned for any type.
    alignas(std::max_align_t) unsigned char data[1];
};

struct HostHeap {
    BlockHeader* first = nullptr;
    HostOwner nextOwner = 1;
    int blocks = 0;
};

namespace {

int g_heapsAlive = 0;

constexpr size_t HeaderSize = offsetof(BlockHeader, data);

BlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - HeaderSize);
}

void Link(HostHeap* heap, BlockHeader* header) {
    header->heap = heap;
    header->prev = nullptr;
    header->next = heap->first;
    if (heap->first) heap->first->prev = header;
    heap->first = header;
    ++heap->blocks;
}

void Unlink(BlockHeader* header) {
    HostHeap* heap = header->heap;
    if (header->prev)
        header->prev->next = header->next;
    else
        heap->first = header->next;
    if (header->next) header->next->prev = header->prev;
    --heap->blocks;
}

}  // namespace

extern "C" HostHeap* WINAPI HostHeapCreate(int) {
    auto* heap = new (std::nothrow) HostHeap;
    if (heap) ++g_heapsAlive;
    return heap;
}

extern "C" HostOwner WINAPI HostHeapNewOwner(HostHeap* heap) { return heap ? heap->nextOwner++ : 0; }

extern "C" void* WINAPI HostAlloc(HostHeap* heap, DWORD size, HostOwner owner) {
    if (!heap) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::calloc(1, HeaderSize + size + 1));
    if (!header) return nullptr;
    header->owner = owner;
    header->size = size;
    Link(heap, header);
    return header->data;
}

extern "C" void WINAPI HostFree(HostHeap* heap, void* block) {
    if (!heap || !block) return;
    BlockHeader* header = HeaderOf(block);
    if (header->heap != heap) return;
    Unlink(header);
    std::free(header);
}

extern "C" void* WINAPI HostRealloc(HostHeap* heap, void* block, DWORD size, HostOwner owner) {
    if (!block) return HostAlloc(heap, size, owner);
    void* grown = HostAlloc(heap, size, owner);
    if (!grown) return nullptr;
    const DWORD old = HeaderOf(block)->size;
    std::memcpy(grown, block, old < size ? old : size);
    HostFree(heap, block);
    return grown;
}

extern "C" char* WINAPI HostStrDup(HostHeap* heap, const char* text, HostOwner owner) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(HostAlloc(heap, static_cast<DWORD>(length + 1), owner));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

extern "C" void WINAPI HostFreeOwner(HostHeap* heap, HostOwner owner) {
    if (!heap) return;
    for (BlockHeader* header = heap->first; header;) {
        BlockHeader* next = header->next;
        if (header->owner == owner) {
            Unlink(header);
            std::free(header);
        }
        header = next;
    }
}

extern "C" void WINAPI HostHeapDestroy(HostHeap* heap) {
    if (!heap) return;
    while (heap->first) {
        BlockHeader* header = heap->first;
        Unlink(header);
        std::free(header);
    }
    delete heap;
    --g_heapsAlive;
}

extern "C" int WINAPI HostHeapBlockCount(HostHeap* heap) { return heap ? heap->blocks : 0; }

extern "C" int WINAPI HostHeapsAlive() { return g_heapsAlive; }
