#include "support/handle_counter.h"

#include <set>
#include <vector>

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
    if (moved && moved != block && LiveBlocks().erase(block)) LiveBlocks().insert(moved);
    return moved;
}
HGLOBAL WINAPI CountGlobalFree(HGLOBAL block) {
    const HGLOBAL failed = RealGlobalFree(block);
    if (!failed) LiveBlocks().erase(block);
    return failed;
}

HMETAFILE Made(HMETAFILE metafile) {
    if (metafile) LiveMetafiles().insert(metafile);
    return metafile;
}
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

struct Patch {
    void** slot;
    void* original;
};

std::vector<Patch>& Patches() {
    static std::vector<Patch> patches;
    return patches;
}

void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

// Points the module's import slots that hold `target` at `replacement`; the count of them.
size_t PatchImports(HMODULE module, void* target, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return 0;
    size_t count = 0;
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name; ++descriptor) {
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
             thunk->u1.Function; ++thunk) {
            auto** slot = reinterpret_cast<void**>(&thunk->u1.Function);
            if (*slot != target) continue;
            Patches().push_back({slot, *slot});
            WriteSlot(slot, replacement);
            ++count;
        }
    }
    return count;
}

}  // namespace

HandleCounter::HandleCounter(HMODULE module) {
    LiveBlocks().clear();
    LiveMetafiles().clear();
    watching_ = module != nullptr;
    for (const Replacement& r : Replacements) {
        const HMODULE owner = GetModuleHandleA(r.module);
        void* target = owner ? reinterpret_cast<void*>(GetProcAddress(owner, r.name)) : nullptr;
        const size_t patched = target && module ? PatchImports(module, target, r.counter) : 0;
        if (r.required && patched == 0) watching_ = false;
    }
}

HandleCounter::~HandleCounter() {
    for (const Patch& patch : Patches()) WriteSlot(patch.slot, patch.original);
    Patches().clear();
    LiveBlocks().clear();
    LiveMetafiles().clear();
}

size_t HandleCounter::Blocks() const { return LiveBlocks().size(); }
size_t HandleCounter::Metafiles() const { return LiveMetafiles().size(); }

}  // namespace kvrtc::test
