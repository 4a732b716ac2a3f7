// The splitter between the header and footer panes of an engine window: a thin strip the
// user drags to move the boundary. When the button is released it tells its parent with
// WM_COMMAND (MAKELONG(id, PANEN_SPLITMOVED), the splitter), and the parent asks for the
// new position.
#pragma once

#include <windows.h>

inline constexpr char SPLITTER_CLASS[] = "DU70ToolsPane";

inline constexpr UINT PANEM_GETSPLIT = 1025;  // -> the y of the line in the parent, low word (signed)
inline constexpr UINT PANEM_NOOP = 1026;

inline constexpr WORD PANEN_SPLITMOVED = 1;
