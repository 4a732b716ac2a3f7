// Keeping the scroll bars in step with the view: the window's own bars, or the bars of
// its parent, which learns ranges and positions through notifications and tells its
// current position when asked.
#pragma once

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// The vertical bar runs over 0-100 percent of the lines.
inline constexpr uint16_t VScrollRange = 100;

// The vertical position of the caret line (page view: the top line), 0 for one line.
int16_t ScrollVertPosition(const EngineRecord& rec);

void ScrollSyncVert(Engine& e);
void ScrollSyncHorz(Engine& e);

}  // namespace kvrtc
