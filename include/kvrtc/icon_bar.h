// The icon bar: the formatting tool bar of the host control, with a face box, a size box
// and button groups for style, raised and lowered text, alignment, line spacing, the kind
// of new tab stops, control characters and the text colour. It keeps its own copy of the
// formatting and tells its parent of every choice with WM_COMMAND, wParam =
// MAKELONG(bar id, ICBN_*), lParam = the bar; the parent reads the choice with ICBM_GET*
// and brings the bar in line with the caret with ICBM_SET*, which do not notify.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr char ICON_BAR_CLASS[] = "DU70IconBar";

inline constexpr UINT ICBM_SETATTR = 1025;        // wParam ICBA_* bits
inline constexpr UINT ICBM_GETATTR = 1026;        // -> ICBA_* bits
inline constexpr UINT ICBM_SETALIGN = 1027;       // wParam 0 left, 1 right, 2 centre, 3 justify
inline constexpr UINT ICBM_GETALIGN = 1028;       // -> as ICBM_SETALIGN
inline constexpr UINT ICBM_SETSPACING = 1029;     // wParam 0 single, 1 one and a half, 2 double
inline constexpr UINT ICBM_GETSPACING = 1030;     // -> as ICBM_SETSPACING
inline constexpr UINT ICBM_GETCOLOR = 1031;       // -> the chosen COLORREF
inline constexpr UINT ICBM_GETCTRLCHARS = 1032;   // -> 1 when control characters are shown
inline constexpr UINT ICBM_SETCTRLCHARS = 1033;   // wParam nonzero: control characters shown
inline constexpr UINT ICBM_GETCHARFORMAT = 1036;  // lParam CharFormat* to fill
inline constexpr UINT ICBM_SETCHARFORMAT =
    1037;  // wParam nonzero: height in printer pixels; lParam const CharFormat*
inline constexpr UINT ICBM_SHOWSIZE = 1038;        // wParam size in quarter points
inline constexpr UINT ICBM_CLOSEDROPDOWNS = 1039;  // closes the face and size lists
inline constexpr UINT ICBM_GETTABKIND = 1040;      // -> TAB_LEFT .. TAB_CENTER
inline constexpr UINT ICBM_SETTABKIND = 1041;      // wParam TAB_LEFT .. TAB_CENTER
inline constexpr UINT ICBM_SETSCREENFONTS = 1042;  // rebuilds the face and size lists
inline constexpr UINT ICBM_GETSCREENFACE = 1043;   // -> 1 when the chosen face is a screen font
inline constexpr UINT ICBM_NAMEKEY = 1044;         // from the face box: wParam its id, lParam IconBarKey*
inline constexpr UINT ICBM_SIZEKEY = 1045;         // from the size box: wParam its id, lParam IconBarKey*
inline constexpr UINT ICBM_SETCOLOR = 1055;        // lParam COLORREF

// What the user chose; the parent reads it with the matching ICBM_GET* (the face and the
// size with ICBM_GETCHARFORMAT).
inline constexpr WORD ICBN_ATTR = 1;
inline constexpr WORD ICBN_ALIGN = 2;
inline constexpr WORD ICBN_SPACING = 3;
inline constexpr WORD ICBN_COLOR = 4;
inline constexpr WORD ICBN_CTRLCHARS = 5;
inline constexpr WORD ICBN_FACE = 6;
inline constexpr WORD ICBN_SIZE = 7;
inline constexpr WORD ICBN_DBLCLK = 8;  // the bar's background was double-clicked
inline constexpr WORD ICBN_TABKIND = 9;

// Attribute bits of ICBM_SETATTR and ICBM_GETATTR.
inline constexpr uint8_t ICBA_BOLD = 0x01;
inline constexpr uint8_t ICBA_UNDERLINE = 0x02;
inline constexpr uint8_t ICBA_ITALIC = 0x04;
inline constexpr uint8_t ICBA_STRIKEOUT = 0x08;
inline constexpr uint8_t ICBA_LOWERED = 0x10;
inline constexpr uint8_t ICBA_RAISED = 0x20;

// Child ids of the bar.
inline constexpr int ICB_STYLE_GROUP = 3232;
inline constexpr int ICB_ALIGN_GROUP = 3233;
inline constexpr int ICB_SPACING_GROUP = 3234;
inline constexpr int ICB_RAISE_GROUP = 3235;
inline constexpr int ICB_CTRLCHARS_GROUP = 3236;
inline constexpr int ICB_COLOR_GROUP = 3237;
inline constexpr int ICB_TABKIND_GROUP = 3238;
inline constexpr int ICB_FACE_BOX = 3239;
inline constexpr int ICB_SIZE_BOX = 3240;

// The key that a box's edit field passes on with ICBM_NAMEKEY and ICBM_SIZEKEY.
struct IconBarKey {
    HWND box;
    uint32_t key;
};

extern "C" {
LRESULT CALLBACK VXIconBarWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK VXIconNameComboWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK VXIconNameListWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK VXIconSizeComboWndFn(HWND, UINT, WPARAM, LPARAM);
}
