// Rewrites a module's import table for a test: the slots that hold a function are pointed at
// a replacement and put back afterwards. The counting trackers sit in front of the calls they
// count this way.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace kvrtc::test {

// The address of a function that a loaded module exports; null when either is missing.
void* ExportedFunction(const char* module, const char* name);

class ImportPatches {
public:
    ImportPatches() = default;
    ~ImportPatches() { Restore(); }
    ImportPatches(const ImportPatches&) = delete;
    ImportPatches& operator=(const ImportPatches&) = delete;

    // Points the module's import slots that hold `target` at `replacement`; the count of them.
    size_t Patch(HMODULE module, void* target, void* replacement);
    // Puts every patched slot back as it was.
    void Restore();

private:
    struct Slot {
        void** slot;
        void* original;
    };
    std::vector<Slot> slots_;
};

}  // namespace kvrtc::test
