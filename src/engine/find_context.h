// The state of a search in an engine window: the pattern compiled by the last new search,
// which find-next reuses, and where the last match was. Saved and restored with the view
// state.
#pragma once

#include <cstdint>

#include "engine/find_pattern.h"

namespace kvrtc {

struct FindContext {
    FindPattern pattern;  // not compiled until the first new search
    uint32_t matchLine = 0;
    uint16_t matchLength = 0;
    uint16_t matchColumn = 0;
};

}  // namespace kvrtc
