// The character format: the record in which the engine exchanges the look of text with
// its callers (VXM_GETCHARFORMAT, VXM_GETSCREENCHARFORMAT, VXM_SETCHARFORMAT). It is
// passed by pointer and keeps this packed 66-byte layout on both widths.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CharFormat {
    uint16_t size;   // quarter points: 40 is 10 pt
    LOGFONTA font;   // lfHeight in the unit that the mask names
    COLORREF color;  // text colour
};
#pragma pack(pop)

static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(CharFormat) == 66);
static_assert(offsetof(CharFormat, font) == 2);
static_assert(offsetof(CharFormat, color) == 62);

// The mask of VXM_SETCHARFORMAT (wParam): which attributes to apply, and in its low four
// bits the unit of the format's lfHeight. A mask without attribute bits does nothing.
inline constexpr UINT VXCF_STYLE = 0x10;  // weight, italic, underline, strike-out
inline constexpr UINT VXCF_COLOR = 0x20;
inline constexpr UINT VXCF_FACE = 0x40;
inline constexpr UINT VXCF_SIZE = 0x80;
inline constexpr UINT VXCF_ATTRIBUTES = VXCF_STYLE | VXCF_COLOR | VXCF_FACE | VXCF_SIZE;
inline constexpr UINT VXCF_UNITMASK = 0x0F;

// Units of lfHeight: pixels of the screen, pixels of the printer, or (any other value)
// a size in quarter points held in lfHeight itself.
inline constexpr UINT VXCF_UNIT_SCREEN = 0;
inline constexpr UINT VXCF_UNIT_PRINTER = 1;
inline constexpr UINT VXCF_UNIT_POINTS = 2;
