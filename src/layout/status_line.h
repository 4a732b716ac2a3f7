// The caret's page, line and column in the status window attached to the engine, or
// reported to the parent as VXN_STATUSPOS when none is attached.
#pragma once

#include "state/engine.h"

namespace kvrtc {

void ViewUpdateStatusLine(Engine& e);

}  // namespace kvrtc
