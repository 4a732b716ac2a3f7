/*
 * Redirects a loaded module's calls by overwriting entries of its import address table. Patch
 * walks the table in memory, remembers each slot that holds the target address and writes the
 * replacement there; Restore writes the remembered values back.
 */
#include "support/import_patches.h"

namespace kvrtc::test {

namespace {

// Import slots can lie in read-only pages, so the page is made writable for the one write and then
// gets its former protection back.
void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

void* ExportedFunction(const char* module, const char* name) {
    const HMODULE owner = GetModuleHandleA(module);
    return owner ? reinterpret_cast<void*>(GetProcAddress(owner, name)) : nullptr;
}

size_t ImportPatches::Patch(HMODULE module, void* target, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return 0;
    size_t count = 0;
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name; ++descriptor) {
        // The loader has filled this array with function addresses, and a zero entry ends it.
        // Comparing addresses finds imports by name and by ordinal alike.
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
             thunk->u1.Function; ++thunk) {
            auto** slot = reinterpret_cast<void**>(&thunk->u1.Function);
            if (*slot != target) continue;
            // Noted before the write, so that no slot is changed without its original being kept.
            slots_.push_back({slot, *slot});
            WriteSlot(slot, replacement);
            ++count;
        }
    }
    return count;
}

void ImportPatches::Restore() {
    for (const Slot& s : slots_) WriteSlot(s.slot, s.original);
    // Emptying the list lets Restore run again, as it does in the destructor, without writing
    // anything.
    slots_.clear();
}

}  // namespace kvrtc::test
