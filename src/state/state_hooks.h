// Hooks that the engine calls after caret, attribute and layout changes and while it
// paints. They are points where a host build may observe the engine; this one does
// nothing there.
#pragma once

#include "state/engine.h"

namespace kvrtc {

inline void NotifyStateHook(Engine&) {}
inline void PaintHook(Engine&) {}

}  // namespace kvrtc
