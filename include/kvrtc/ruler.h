// The ruler: a passive scale in centimetres, inches or points at the screen's real
// resolution. It scrolls when told and reports double clicks to its owner with
// WM_COMMAND, wParam = MAKELONG(ruler id, RULN_*), lParam = the ruler.
#pragma once

#include <windows.h>

inline constexpr char RULER_CLASS[] = "DU70ToolsRuler";

inline constexpr UINT RULM_SCROLL = 1025;        // wParam pixel distance (signed)
inline constexpr UINT RULM_SETOFFSET = 1026;     // wParam nonzero repaint now, lParam offset
inline constexpr UINT RULM_SCROLL2 = 1027;       // as RULM_SCROLL
inline constexpr UINT RULM_SETUNIT = 1028;       // wParam units per inch (RUL_UNIT_*)
inline constexpr UINT RULM_SETWRAP = 1029;       // wParam wrap length in label numbers, 0 none
inline constexpr UINT RULM_SETDIRECTION = 1030;  // wParam RUL_DIRECTION_*

inline constexpr WORD RULN_LDBLCLK = 1;
inline constexpr WORD RULN_RDBLCLK = 2;

// Window styles read at creation. Without a unit bit the ruler shows centimetres.
inline constexpr DWORD RULS_INCHES = 0x10;
inline constexpr DWORD RULS_CENTIMETRES = 0x20;  // wins over the other unit bits
inline constexpr DWORD RULS_POINTS = 0x40;
inline constexpr DWORD RULS_HORIZONTAL = 0x80;
inline constexpr DWORD RULS_VERTICAL = 0x100;  // when RULS_HORIZONTAL is absent

// Units per inch that RULM_SETUNIT knows; any other value keeps the unit.
inline constexpr WPARAM RUL_UNIT_POINTS = 72;
inline constexpr WPARAM RUL_UNIT_INCHES = 1000;
inline constexpr WPARAM RUL_UNIT_CENTIMETRES = 2540;

// Direction: the ticks stand on the bottom (right) edge, or on the top (left) edge.
inline constexpr WPARAM RUL_DIRECTION_BOTTOM = 0;
inline constexpr WPARAM RUL_DIRECTION_TOP = 1;
