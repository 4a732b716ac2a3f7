// The frame with sizing handles around the object at the caret. While it shows
// (View::ObjectFrame) the caret is hidden; dragging a handle leaves a new outline in the
// record's FrameRect, which FrameApplyResize turns into the object's new size.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

inline constexpr int FrameHandleSize = 6;

enum FrameHandleMode : uint8_t {
    FRAME_NINEHANDLES = 0,  // pictures and other objects
    FRAME_ONEHANDLE = 1,    // input fields: the right middle handle only
};

enum FrameHit : int {
    FRAME_OUTSIDE = 0,
    FRAME_TOP = 1,
    FRAME_RIGHT = 2,
    FRAME_BOTTOM = 3,
    FRAME_LEFT = 4,
    FRAME_TOPRIGHT = 5,
    FRAME_BOTTOMRIGHT = 6,
    FRAME_BOTTOMLEFT = 7,
    FRAME_TOPLEFT = 8,
    FRAME_CENTRE = 9,
    FRAME_INSIDE = 10,
};

// FrameRect counts from the caret row. In page view the caret line shows elsewhere: this is
// what moves the rectangle to where the view shows it (0 outside page view).
LONG FrameViewShift(const EngineRecord& rec);
// The frame of the object at the caret into FrameRect; false when it has none (text, a
// field that is as wide as its data).
bool FrameCompute(Engine& e);
bool FrameEnter(Engine& e);
// With restoreCursor the class cursor from before comes back, else the arrow stays.
void FrameLeave(Engine& e, bool restoreCursor);
void FrameDraw(HDC dc, const EngineRecord& rec);
void FrameDrawXor(HDC dc, const EngineRecord& rec);
// The handle under a point, with the offset from the point to the edge that handle moves.
int FrameHitTest(const EngineRecord& rec, int x, int y, int& dx, int& dy);
bool FramePtIn(const EngineRecord& rec, int x, int y);
// Gives the object at the caret the size and place that FrameRect now shows.
bool FrameApplyResize(Engine& e);

}  // namespace kvrtc
