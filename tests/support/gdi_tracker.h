// Counts the GDI objects and device contexts that modules create and have not deleted.
// The test bed's GetGuiResources answers 0, so the tracker sits in the import tables of
// the modules it watches, in front of the GDI calls that make and delete objects.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>

#include "support/import_patches.h"

namespace kvrtc::test {

class GdiTracker {
public:
    // Watches the modules' imports from the moment it is made until it goes.
    explicit GdiTracker(std::initializer_list<HMODULE> modules);
    ~GdiTracker();
    GdiTracker(const GdiTracker&) = delete;
    GdiTracker& operator=(const GdiTracker&) = delete;

    // Objects and DCs made through the watched imports and not yet deleted.
    size_t Live() const;
    // Whether any watched import was found to patch.
    bool Watching() const { return patched_ > 0; }

private:
    ImportPatches patches_;
    size_t patched_ = 0;
};

}  // namespace kvrtc::test
