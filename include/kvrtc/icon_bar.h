// The icon bar, class DU70IconBar: the formatting tool bar of the host control. Its
// parent reads a choice back with the matching ICBM_GET* message.
#pragma once

#include <windows.h>

inline constexpr char ICONBAR_CLASS[] = "DU70IconBar";

inline constexpr UINT ICBM_SETATTR = 1025;
inline constexpr UINT ICBM_GETATTR = 1026;
inline constexpr UINT ICBM_SETALIGN = 1027;
inline constexpr UINT ICBM_GETALIGN = 1028;
inline constexpr UINT ICBM_SETSPACING = 1029;
inline constexpr UINT ICBM_GETSPACING = 1030;
inline constexpr UINT ICBM_GETCOLOR = 1031;
inline constexpr UINT ICBM_GETCTRLCHARS = 1032;
inline constexpr UINT ICBM_SETCTRLCHARS = 1033;
inline constexpr UINT ICBM_GETCHARFORMAT = 1036;
inline constexpr UINT ICBM_SETCHARFORMAT = 1037;
inline constexpr UINT ICBM_SHOWSIZE = 1038;
inline constexpr UINT ICBM_CLOSEDROPDOWNS = 1039;
inline constexpr UINT ICBM_GETTABKIND = 1040;
inline constexpr UINT ICBM_SETTABKIND = 1041;
inline constexpr UINT ICBM_SETSCREENFONTS = 1042;
inline constexpr UINT ICBM_GETSCREENFACE = 1043;
inline constexpr UINT ICBM_NAMEKEY = 1044;
inline constexpr UINT ICBM_SIZEKEY = 1045;
inline constexpr UINT ICBM_SETCOLOR = 1055;

inline constexpr WORD ICBN_ATTR = 1;
inline constexpr WORD ICBN_ALIGN = 2;
inline constexpr WORD ICBN_SPACING = 3;
inline constexpr WORD ICBN_COLOR = 4;
inline constexpr WORD ICBN_CTRLCHARS = 5;
inline constexpr WORD ICBN_FACE = 6;
inline constexpr WORD ICBN_SIZE = 7;
inline constexpr WORD ICBN_DBLCLK = 8;
inline constexpr WORD ICBN_TABKIND = 9;
