// The document's memory reserve: a block held back from the start so that, when memory runs
// out, giving it up lets the failing allocation of text or record slots succeed on a retry.
#pragma once

#include "state/engine.h"

namespace kvrtc {

// Takes the reserve for a new document; false when no memory could be had.
bool DocCreateReserve(DocContext& doc);

// Gives the reserve up and tells the parent (VXN_RESERVEFREED); false when none was left.
bool DocReleaseReserve(Engine& e);

// Runs `allocate`; when it fails, releases the reserve and runs it exactly once more,
// whatever the release found. The result is that of the last run.
template <class Allocate>
auto WithReserveRetry(Engine& e, Allocate&& allocate) {
    auto result = allocate();
    if (!result) {
        DocReleaseReserve(e);
        result = allocate();
    }
    return result;
}

}  // namespace kvrtc
