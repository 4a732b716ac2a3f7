// Freezing the view: redrawing off and notifications held back, optionally with a copy of
// the client area that WM_PAINT shows meanwhile; released with or without a repaint.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

enum class FreezePhase { Begin, End };

// Begin: `snapshot` keeps a copy of the client area. End: `repaint` repaints the view and
// sends what was held back; without it the notifications stay deferred.
void ViewFreeze(Engine& e, FreezePhase phase, bool repaint, bool snapshot);

// WM_SETREDRAW: off freezes without a copy, on releases with a repaint.
void ViewSetRedraw(Engine& e, bool on);

LRESULT ViewFreezeMessage(Engine& e, WPARAM phase, LPARAM flags);  // VXM_VIEWSNAPSHOT

}  // namespace kvrtc
