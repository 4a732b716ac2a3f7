// The document's default font, font 0: set from a caller's HFONT (WM_SETFONT,
// VXM_SETDEFAULTFONT), with the selection and every line's height following it.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Makes a font the document's font 0 and the caret's font; with a selection, the
// selected text takes it too. Mode: its low four bits are the unit of the font's height,
// and bit 0 measures its size on the printer. Nothing happens while the field editor is
// open or an object is being edited.
void FontSetDefault(Engine& e, HFONT font, bool redraw, unsigned mode);

LRESULT FontOnSetFont(Engine& e, WPARAM wParam, LPARAM lParam);         // WM_SETFONT
LRESULT FontOnSetDefaultFont(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_SETDEFAULTFONT

}  // namespace kvrtc
