// Moving the view: horizontal steps, pages and thumb positions in either view, and the
// page view's own vertical scrolling, which leaves the caret where it is. Moved contents
// are shifted with ScrollDC and only the uncovered strip is painted again.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

enum class ScrollDirection : uint8_t { Right = 2, Left = 3 };

// Shifts the view a third of its width (at least `minimumStep`) right or left; the
// offset never goes below 0.
void ScrollByHorz(Engine& e, ScrollDirection direction, int32_t minimumStep);

// WM_HSCROLL in either view.
void ScrollHorz(Engine& e, uint16_t code, uint16_t position);
// WM_VSCROLL in the page view.
void ScrollVertPage(Engine& e, uint16_t code, uint16_t position);

// A new horizontal offset; the caret takes the column under its x there.
void ScrollSetHorzPos(Engine& e, int32_t offset);

// The page view: a top line of its own, found from the caret's row when it starts.
void ViewCalcPageOrigin(Engine& e);
void ViewSetPageMode(Engine& e, bool on);

LRESULT ScrollSetHorzPosMessage(Engine& e, WPARAM, LPARAM offset);    // VXM_SETHSCROLLPOS
LRESULT ViewSetPageModeMessage(Engine& e, WPARAM on, LPARAM);         // VXM_SETPAGEVIEW
LRESULT OnScrollMessage(Engine& e, UINT msg, WPARAM wParam, LPARAM);  // WM_HSCROLL, WM_VSCROLL

}  // namespace kvrtc
