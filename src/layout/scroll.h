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

// What a vertical shift of the screen stands for: the view moving over the document,
// which carries its background along, or text moving inside a view that stays, over a
// background bitmap that must not move with it.
enum class VertShift : uint8_t { View, Text };

// Moves what the view shows inside `clip` (null: the text area) down by `dy` pixels, up
// when negative, and paints what that uncovers when the window paints next; the parent
// hears VXN_VSCROLLED with the band and the distance. Text moved over a background
// bitmap is not copied: the band is painted anew. The view's position is the caller's to
// keep. Nothing happens while redrawing is off.
void ScrollByVert(Engine& e, const RECT* clip, int32_t dy, VertShift shift);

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
