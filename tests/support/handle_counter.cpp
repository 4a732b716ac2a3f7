/*
 * Counts the global memory blocks and metafiles that one module has made and not yet freed. The
 * constructor patches the module's import slots to lead to counting functions, which call the real
 * function by address and then update one of two sets. Blocks() and Metafiles() read the sizes of
 * those sets. Both sets are shared by the program and are emptied when a counter is made or
 * destroyed, so only one counter can be in use at a time.
 */
#include "support/handle_counter.h"

#include <set>

namespace kvrtc::test {

namespace {

std::set<HGLOBAL>& LiveBlocks() {
    static std::set<HGLOBAL> blocks;
    return blocks;
}
std::set<HMETAFILE>& LiveMetafiles() {
    static std::set<HMETAFILE> metafiles;
    return metafiles;
}

// The real functions, called by address: the watched module may be the one these
// counters are linked into, whose own import slots then lead back here.
template <class Function>
Function* Real(const char* module, const char* name) {
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}
// Looked up while the program starts, before a counter made in a test has patched a slot.
// GetModuleHandleA loads nothing, so both DLLs must already be in the process.
const auto RealGlobalAlloc = Real<decltype(GlobalAlloc)>("kernel32.dll", "GlobalAlloc");
const auto RealGlobalReAlloc = Real<decltype(GlobalReAlloc)>("kernel32.dll", "GlobalReAlloc");
const auto RealGlobalFree = Real<decltype(GlobalFree)>("kernel32.dll", "GlobalFree");
const auto RealCloseMetaFile = Real<decltype(CloseMetaFile)>("gdi32.dll", "CloseMetaFile");
const auto RealCopyMetaFileA = Real<decltype(CopyMetaFileA)>("gdi32.dll", "CopyMetaFileA");
const auto RealSetMetaFileBitsEx = Real<decltype(SetMetaFileBitsEx)>("gdi32.dll", "SetMetaFileBitsEx");
const auto RealGetMetaFileA = Real<decltype(GetMetaFileA)>("gdi32.dll", "GetMetaFileA");
const auto RealDeleteMetaFile = Real<decltype(DeleteMetaFile)>("gdi32.dll", "DeleteMetaFile");

HGLOBAL WINAPI CountGlobalAlloc(UINT flags, SIZE_T bytes) {
    const HGLOBAL block = RealGlobalAlloc(flags, bytes);
    if (block) LiveBlocks().insert(block);
    return block;
}
HGLOBAL WINAPI CountGlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    const HGLOBAL moved = RealGlobalReAlloc(block, bytes, flags);
    // A reallocation may return a new handle, and the count moves with it: with A in the set, a
    // move from A to B leaves only B and the size stays 1. A block that was never counted stays
    // uncounted after its move. On failure the result is null, the old block is still valid and it
    // remains in the set.
    if (moved && moved != block && LiveBlocks().erase(block)) LiveBlocks().insert(moved);
    return moved;
}
HGLOBAL WINAPI CountGlobalFree(HGLOBAL block) {
    const HGLOBAL failed = RealGlobalFree(block);
    // GlobalFree returns null on success and the handle itself on failure, so a null result is
    // what removes the block.
    if (!failed) LiveBlocks().erase(block);
    return failed;
}

// Takes the result of each call that yields a new metafile handle; null means failure and is not
// counted.
HMETAFILE Made(HMETAFILE metafile) {
    if (metafile) LiveMetafiles().insert(metafile);
    return metafile;
}
// The recording context is not tracked. The metafile counts from the moment closing the context
// yields its handle.
HMETAFILE WINAPI CountCloseMetaFile(HDC dc) { return Made(RealCloseMetaFile(dc)); }
HMETAFILE WINAPI CountCopyMetaFileA(HMETAFILE metafile, LPCSTR file) {
    return Made(RealCopyMetaFileA(metafile, file));
}
HMETAFILE WINAPI CountSetMetaFileBitsEx(UINT size, const BYTE* bits) {
    return Made(RealSetMetaFileBitsEx(size, bits));
}
HMETAFILE WINAPI CountGetMetaFileA(LPCSTR file) { return Made(RealGetMetaFileA(file)); }
BOOL WINAPI CountDeleteMetaFile(HMETAFILE metafile) {
    const BOOL deleted = RealDeleteMetaFile(metafile);
    if (deleted) LiveMetafiles().erase(metafile);
    return deleted;
}

struct Replacement {
    const char* module;
    const char* name;
    void* counter;
    bool required;  // a module that makes blocks or metafiles at all imports it
};

template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

// The required rows decide what Watching() answers. The others are optional, because a module may
// well make metafiles in one way only, or never resize a block.
const Replacement Replacements[] = {
    {"kernel32.dll", "GlobalAlloc", Address(CountGlobalAlloc), true},
    {"kernel32.dll", "GlobalReAlloc", Address(CountGlobalReAlloc), false},
    {"kernel32.dll", "GlobalFree", Address(CountGlobalFree), true},
    {"gdi32.dll", "CloseMetaFile", Address(CountCloseMetaFile), false},
    {"gdi32.dll", "CopyMetaFileA", Address(CountCopyMetaFileA), false},
    {"gdi32.dll", "SetMetaFileBitsEx", Address(CountSetMetaFileBitsEx), false},
    {"gdi32.dll", "GetMetaFileA", Address(CountGetMetaFileA), false},
    {"gdi32.dll", "DeleteMetaFile", Address(CountDeleteMetaFile), true},
};

}  // namespace

HandleCounter::HandleCounter(HMODULE module) {
    LiveBlocks().clear();
    LiveMetafiles().clear();
    // Starts as true for a real module, and one required import without a slot turns it false for
    // good. A module that imports GlobalAlloc and GlobalFree but not DeleteMetaFile has its blocks
    // counted, yet Watching() is false. A null module patches nothing.
    watching_ = module != nullptr;
    for (const Replacement& r : Replacements) {
        void* target = ExportedFunction(r.module, r.name);
        const size_t patched = target && module ? patches_.Patch(module, target, r.counter) : 0;
        if (r.required && patched == 0) watching_ = false;
    }
}

HandleCounter::~HandleCounter() {
    // Restoring comes first, so that nothing is counted into the sets after they are emptied.
    patches_.Restore();
    LiveBlocks().clear();
    LiveMetafiles().clear();
}

size_t HandleCounter::Blocks() const { return LiveBlocks().size(); }
size_t HandleCounter::Metafiles() const { return LiveMetafiles().size(); }

}  // namespace kvrtc::test
