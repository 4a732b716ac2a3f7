// Creating an engine window: its class, and the create styles in the low word of the
// window style. WS_HSCROLL and WS_VSCROLL give it its own scroll bars.
#pragma once

#include <windows.h>

inline constexpr char VX_ENGINECLASS[] = "DU70RichTextEdit";

inline constexpr DWORD VXS_FORMMODE = 0x0010;     // a form field: end mark a space, no reserve
inline constexpr DWORD VXS_SHAREDSTORE = 0x0020;  // lpCreateParams: the creating engine's store
inline constexpr DWORD VXS_AUTOWIDTH = 0x0040;    // with VXS_FORMMODE: widen to the widest line
inline constexpr DWORD VXS_STYLE80 = 0x0080;      // without VXS_FORMMODE: read by the document defaults
inline constexpr DWORD VXS_INPUTEVENTS = 0x0100;  // key, mouse and modification notifications
inline constexpr DWORD VXS_UNDO = 0x0200;         // keep an undo history
inline constexpr DWORD VXS_AUTOGROW = 0x0400;     // with VXS_FORMMODE: Enter grows the window
inline constexpr DWORD VXS_PANEOWNER = 0x0800;    // owns a header and a footer pane
