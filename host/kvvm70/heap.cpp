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
    bool guarded;  // on pages of its own (see NewBlock)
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

// While a test asks for it, each large block (a control's record is one) gets pages
// of its own, and the latest freed ones stay decommitted, so a read of a freed record
// faults at once instead of finding stale but plausible data. Small blocks, and all
// blocks otherwise, stay on the C heap: the pages cost a process that makes
// thousands of controls more than its own use.
constexpr size_t Quarantined = 64;
constexpr size_t LargeBlock = 512;
bool g_guardFreed = false;
void* g_quarantine[Quarantined] = {};
size_t g_oldest = 0;
size_t g_quarantinedCount = 0;

void* PopOldest() {
    void* region = g_quarantine[g_oldest];
    g_oldest = (g_oldest + 1) % Quarantined;
    --g_quarantinedCount;
    return region;
}

BlockHeader* NewBlock(size_t bytes) {
    if (!g_guardFreed || bytes < LargeBlock) return static_cast<BlockHeader*>(std::calloc(1, bytes));
    auto* header =
        static_cast<BlockHeader*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (header) header->guarded = true;
    return header;
}

void DropBlock(BlockHeader* header) {
    if (!header->guarded) return std::free(header);
    if (!g_guardFreed) {
        VirtualFree(header, 0, MEM_RELEASE);
        return;
    }
    VirtualFree(header, HeaderSize + header->size + 1, MEM_DECOMMIT);
    if (g_quarantinedCount == Quarantined) VirtualFree(PopOldest(), 0, MEM_RELEASE);
    g_quarantine[(g_oldest + g_quarantinedCount) % Quarantined] = header;
    ++g_quarantinedCount;
}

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
    auto* header = NewBlock(HeaderSize + size + 1);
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
    DropBlock(header);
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
            DropBlock(header);
        }
        header = next;
    }
}

extern "C" void WINAPI HostHeapDestroy(HostHeap* heap) {
    if (!heap) return;
    while (heap->first) {
        BlockHeader* header = heap->first;
        Unlink(header);
        DropBlock(header);
    }
    delete heap;
    --g_heapsAlive;
}

extern "C" int WINAPI HostHeapBlockCount(HostHeap* heap) { return heap ? heap->blocks : 0; }

extern "C" int WINAPI HostHeapsAlive() { return g_heapsAlive; }

extern "C" void WINAPI HostHeapGuardFreed(int on) {
    g_guardFreed = on != 0;
    if (on) return;
    while (g_quarantinedCount > 0) VirtualFree(PopOldest(), 0, MEM_RELEASE);
}
