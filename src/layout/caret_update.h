// Bringing the system caret in line with the caret of the record: created with its size
// when asked for, placed at the caret's row and x, hidden outside the page view's area.
#pragma once

#include "state/engine.h"

namespace kvrtc {

void CaretUpdate(Engine& e);

}  // namespace kvrtc
