// Counts the global memory blocks and metafiles that a module allocates and has not freed,
// so that a test can tell that what the module made it also let go. It sits in the import
// table of the module it watches, in front of the calls that make and free them; blocks
// and metafiles made before it was set up are not counted.
#pragma once

#include <windows.h>

#include <cstddef>

#include "support/import_patches.h"

namespace kvrtc::test {

class HandleCounter {
public:
    // Watches the module's imports from the moment it is made until it goes.
    explicit HandleCounter(HMODULE module);
    ~HandleCounter();
    HandleCounter(const HandleCounter&) = delete;
    HandleCounter& operator=(const HandleCounter&) = delete;

    // Blocks and metafiles made through the watched imports and not yet freed.
    size_t Blocks() const;
    size_t Metafiles() const;
    // Whether the imports that make and free blocks and delete metafiles were found.
    bool Watching() const { return watching_; }

private:
    ImportPatches patches_;
    bool watching_ = false;
};

}  // namespace kvrtc::test
