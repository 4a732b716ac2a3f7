// The status bar: a main text area on the left, up to ten small fields with centred
// texts on the right, and a message mode in which one text covers the whole bar. It
// sends no notifications.
#pragma once

#include <windows.h>

inline constexpr char STATUS_CLASS[] = "DU70ToolsStatus";

inline constexpr UINT STATM_SETMINWIDTH = 1025;   // wParam least width of the main area
inline constexpr UINT STATM_ADDFIELD = 1026;      // wParam width, lParam nonzero = sunken frame
inline constexpr UINT STATM_SETFIELDTEXT = 1027;  // wParam field index, lParam text
inline constexpr UINT STATM_SHOWMESSAGE = 1028;   // wParam length, lParam text
inline constexpr UINT STATM_CLEARMESSAGE = 1029;
inline constexpr UINT STATM_GETHEIGHT = 1030;  // -> the height the bar asks for
inline constexpr UINT STATM_SETTEXT = 1031;    // wParam length, lParam text: the main text

inline constexpr int STATUS_MAX_FIELDS = 10;
inline constexpr int STATUS_FIELD_TEXT_MAX = 19;  // characters; longer texts are cut
inline constexpr int STATUS_TEXT_MAX = 254;       // message and main text
