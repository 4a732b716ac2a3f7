// Notification codes of the engine window. They reach its parent as WM_COMMAND with
// wParam = MAKELONG(control id, code) and lParam = the engine window; the parent
// reads their arguments back with the getter messages while it handles them.
#pragma once

#include <windows.h>

inline constexpr WORD VXN_RESERVEFREED = 1;
inline constexpr WORD VXN_NOSELECTION = 2;
inline constexpr WORD VXN_NOTNATIVE = 3;
inline constexpr WORD VXN_OPENFAILED = 4;
inline constexpr WORD VXN_FAILED = 5;
inline constexpr WORD VXN_SAVEFAILED = 6;
inline constexpr WORD VXN_INITFAILED = 7;
inline constexpr WORD VXN_CLOSESTOREFAILED = 8;
inline constexpr WORD VXN_OPENSTOREFAILED = 9;
inline constexpr WORD VXN_SWAPWRITEFAILED = 10;
inline constexpr WORD VXN_NOTRTF = 11;
inline constexpr WORD VXN_NEWERVERSION = 12;
inline constexpr WORD VXN_FONTFAILED = 13;
inline constexpr WORD VXN_NOPRINTER = 14;
inline constexpr WORD VXN_FILEINUSE = 15;
inline constexpr WORD VXN_LOWRESOURCES = 16;
inline constexpr WORD VXN_ALIGNCHANGED = 20;
inline constexpr WORD VXN_DBLCLKTEXT = 22;
inline constexpr WORD VXN_FIELDEDITEND = 24;
inline constexpr WORD VXN_FIELDEDITCOMMIT = 25;
inline constexpr WORD VXN_QUERYHSCROLL = 26;
inline constexpr WORD VXN_QUERYVSCROLL = 27;
inline constexpr WORD VXN_HSCROLLED = 28;
inline constexpr WORD VXN_INSERTKEY = 29;
inline constexpr WORD VXN_KILLFOCUS = 30;
inline constexpr WORD VXN_FIELDEDITQUERY = 32;
inline constexpr WORD VXN_FIELDACTIVATE = 34;
inline constexpr WORD VXN_SETFOCUS = 35;
inline constexpr WORD VXN_HSCROLLPOS = 36;
inline constexpr WORD VXN_HSCROLLRANGE = 37;
inline constexpr WORD VXN_VSCROLLRANGE = 39;
inline constexpr WORD VXN_VSCROLLPOS = 40;
inline constexpr WORD VXN_IFSIZECHANGED = 41;
inline constexpr WORD VXN_SPACINGCHANGED = 42;
inline constexpr WORD VXN_STYLECHANGED = 43;
inline constexpr WORD VXN_RULERDATA = 44;
inline constexpr WORD VXN_VSCROLLED = 46;
inline constexpr WORD VXN_PRINTPAGESTART = 47;
inline constexpr WORD VXN_PRINTPAGEEND = 48;
inline constexpr WORD VXN_STATUSPOS = 49;
inline constexpr WORD VXN_STATUSTEXT = 50;
inline constexpr WORD VXN_BEFORESAVE = 52;
inline constexpr WORD VXN_SELDELETED = 53;
inline constexpr WORD VXN_QUERYDELETESEL = 55;
inline constexpr WORD VXN_IFTEXT = 57;
inline constexpr WORD VXN_IFTEXTAT = 59;
inline constexpr WORD VXN_FONTCHANGED = 60;
inline constexpr WORD VXN_FONTSIZECHANGED = 61;
inline constexpr WORD VXN_DOCREADY = 62;
inline constexpr WORD VXN_PAGINATED = 70;
inline constexpr WORD VXN_TIMER = 71;
inline constexpr WORD VXN_CLICKTEXT = 82;
inline constexpr WORD VXN_IFTEXTAT2 = 84;
inline constexpr WORD VXN_IFINSERTED = 86;
inline constexpr WORD VXN_KEYUPFLUSHED = 87;
inline constexpr WORD VXN_PAGECOUNT = 88;
inline constexpr WORD VXN_PICTUREACTIVATE = 89;
inline constexpr WORD VXN_LAYOUTCHANGED = 90;
inline constexpr WORD VXN_MODIFIED = 91;
inline constexpr WORD VXN_OBJECTRESIZED = 92;
inline constexpr WORD VXN_DEFAULTSSET = 93;
inline constexpr WORD VXN_PAGEDOWN = 94;

// Keyboard and mouse input, sent only with input-event notifications on; a non-zero
// answer to a key notification swallows the key.
inline constexpr WORD VXN_KEYDOWN = 64;
inline constexpr WORD VXN_KEYUP = 65;
inline constexpr WORD VXN_CHAR = 66;
inline constexpr WORD VXN_SYSKEYDOWN = 67;
inline constexpr WORD VXN_SYSKEYUP = 68;
inline constexpr WORD VXN_SYSCHAR = 69;
inline constexpr WORD VXN_LBUTTONDOWN = 72;
inline constexpr WORD VXN_MBUTTONDOWN = 73;
inline constexpr WORD VXN_RBUTTONDOWN = 74;
inline constexpr WORD VXN_LBUTTONUP = 75;
inline constexpr WORD VXN_MBUTTONUP = 76;
inline constexpr WORD VXN_RBUTTONUP = 77;
inline constexpr WORD VXN_LBUTTONDBLCLK = 78;
inline constexpr WORD VXN_MBUTTONDBLCLK = 79;
inline constexpr WORD VXN_RBUTTONDBLCLK = 80;
inline constexpr WORD VXN_MOUSEMOVE = 81;

// The host control's name for code 1.
inline constexpr WORD VXN_UNDODISCARDED = VXN_RESERVEFREED;
