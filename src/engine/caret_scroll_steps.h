// The vertical scroll bar in the normal view, where the caret drives the view: line steps
// move the caret until the view has scrolled, page steps are the page keys, and a thumb
// released puts the caret on the line at its position.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// WM_HSCROLL and WM_VSCROLL. Both take the focus and commit an open field edit first; the
// page view's scrolling and every horizontal step go on to the layout's handler.
LRESULT OnHScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnVScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam);

// One vertical scroll-bar action in the normal view: `code` as WM_VSCROLL gives it, with
// the thumb's position.
void ScrollVertNormal(Engine& e, uint16_t code, uint16_t position);

}  // namespace kvrtc
