// The header and footer panes of a pane owner: two engine windows that share the owner's
// store and edit the page header and footer, with the splitter between them. While they
// are shown the owner has no frame or scroll bars of its own, forwards editing messages
// to the active pane and passes the panes' notifications on to its parent, so that the
// parent sees one control.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Creates a new pair of panes for the owner's document, and the splitter once. A pane
// that cannot be created stays null and is left out of everything after.
void PaneCreateHeaderFooter(Engine& e);

// VXM_SHOWHEADFOOT: shows (show true) or hides the panes. False when the window is no
// pane owner or an open edit could not be ended.
bool PaneShowHeaderFooter(Engine& e, bool show);

// Places the header pane, the splitter and the footer pane in a client area of the given
// size, showing them.
void PaneLayoutHeaderFooter(const EngineRecord& rec, int width, int height);

// WM_COMMAND from a pane or the splitter; its result is that of the WM_COMMAND.
LRESULT PaneOwnerCommand(Engine& e, int id, WORD code, HWND child);

LRESULT PaneShowMessage(Engine& e, WPARAM show, LPARAM);  // VXM_SHOWHEADFOOT

}  // namespace kvrtc
