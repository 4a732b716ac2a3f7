// The colour list of the colour dialogs and the font dialog: an owner-drawn list of the 16
// palette colours as boxes in two rows of eight, each item's COLORREF as its data.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

namespace kvrtc::tools {

inline constexpr std::array<COLORREF, 16> ColourPalette = {
    0x0000FF, 0x00007F, 0x00FFFF, 0x007F7F, 0x00FF00, 0x007F00, 0xFFFF00, 0x7F7F00,
    0xFF0000, 0x7F0000, 0xFF00FF, 0x7F007F, 0xC0C0C0, 0x7F7F7F, 0xFFFFFF, 0x000000,
};
inline constexpr int ColourColumns = 8;

// Fills the list and sizes it to eight equal columns; the index to select: the first
// entry of the given colour, else the last (black).
int16_t DlgColorListInit(HWND dialog, HWND list, COLORREF colour);
// Item size of a colour list: half its height, its width. `list` may not exist yet (the
// first measuring comes before the dialog's initialisation): then the template size in
// dialog units counts.
void DlgColorListMeasure(HWND dialog, MEASUREITEMSTRUCT& item, SIZE templateSize);
// A colour box with a black frame; a selected one also a white and (unless black) a black
// inner frame.
void DlgColorListDrawItem(const DRAWITEMSTRUCT& item);
// The colour of the list's selection; `fallback` when nothing is selected.
COLORREF DlgColorListSelection(HWND list, COLORREF fallback);

}  // namespace kvrtc::tools
