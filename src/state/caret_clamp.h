// Keeping the caret inside the visible width by scrolling horizontally.
#pragma once

#include "state/engine_record.h"

namespace kvrtc {

// True when the caret stayed visible and nothing changed; false when HScrollPos moved
// so that the caret shows again.
bool CaretClampX(EngineRecord& rec);

}  // namespace kvrtc
