// The document's colour table. Runs and object records hold a one-byte index into it; the
// table starts with sixteen fixed colours in a fixed order, so that an index means the same
// colour in every document.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "state/engine.h"

namespace kvrtc {

// The dark colours use 0x7F, not 0x80: documents and callers know them by these values.
inline constexpr std::array<COLORREF, 16> DefaultColors = {
    0x000000,  // black
    0xFF0000,  // blue
    0xFFFF00,  // cyan
    0x00FF00,  // green
    0xFF00FF,  // magenta
    0x0000FF,  // red
    0x00FFFF,  // yellow
    0xFFFFFF,  // white
    0x7F0000,  // dark blue
    0x7F7F00,  // dark cyan
    0x007F00,  // dark green
    0x7F007F,  // dark magenta
    0x00007F,  // dark red
    0x007F7F,  // dark yellow
    0x7F7F7F,  // dark grey
    0xC0C0C0,  // light grey
};

// The index that stands for the caret's colour in requests.
inline constexpr uint16_t CaretColorIndex = 0xFFFF;

// The answer for an index outside the table.
inline constexpr COLORREF NoColor = CLR_INVALID;

class ColorTable {
public:
    std::vector<COLORREF> entries;
};

// Resets the table to the sixteen defaults (creating it when the document has none) and
// sets ColorCount; false when no memory could be had, leaving the document without one.
bool ColorTableInit(DocContext& doc, EngineRecord& rec);

// The colour at an index (CaretColorIndex: the caret's); NoColor beyond the table.
COLORREF ColorTableGet(const DocContext& doc, const EngineRecord& rec, uint16_t index);

// The entry that shows a colour: the first equal entry, else the first that the screen
// shows as the same device colour, else the nearest by RGB distance, so that a colour
// the table lacks never falls to black on a true-colour screen. -1 only without entries.
int ColorFindIndex(Engine& e, COLORREF color);
int ColorFindIndexOn(HDC screen, const ColorTable& table, COLORREF color);

// Documents of the older layout stored the same colours in another order.
constexpr uint8_t ColorMapLegacyIndex(uint8_t index) {
    switch (index) {
        case 1:
            return 5;
        case 2:
            return 6;
        case 4:
            return 2;
        case 5:
            return 1;
        case 6:
            return 4;
        case 7:
            return 14;
        default:
            return index;
    }
}

// VXM_GETCOLORENTRY: wParam an index (0xFFFF: the caret's colour); the COLORREF, -1
// beyond the table.
LRESULT ColorGetEntryHandler(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
