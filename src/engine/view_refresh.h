// Bringing the screen up to date after a change of the view's options or geometry, or of
// the selection.
#pragma once

#include "state/engine.h"

namespace kvrtc {

// Repaints the view: the whole client area erased, or the text area over what it shows.
// With an output DC attached, the window is asked to repaint into it instead.
void ViewRepaint(Engine& e, bool whole);

// Clears a selection and repaints the view without its highlight.
void ViewDropSelection(Engine& e);

// Tells an open preview that the document changed, so that it draws its page again.
void ViewRefreshPreview(Engine& e);

// Paints an open preview again as it is, for a change it shows without a new page.
void ViewRepaintPreview(Engine& e);

// A point in client (device) coordinates made logical, through the output DC when one is
// attached, else the window's.
void ViewDPToLP(Engine& e, POINT& point);
// Whether a point in client coordinates lies in the text area; the point becomes logical.
bool ViewPtInTextArea(Engine& e, POINT& point);

// Moves the viewport origin of the output DC (or the window's own DC) to (x, y): the view
// shrinks by the origin. Nothing while the field editor is open or an object is edited.
void ViewSetOrigin(Engine& e, bool repaint, int x, int y);

// Draws the view into the attached output DC, within `clip` (null: the text area).
void ViewRepaintExtDC(Engine& e, const RECT* clip);

LRESULT ViewSetOriginMessage(Engine& e, WPARAM repaint, LPARAM origin);  // VXM_SETVIEWORIGIN
LRESULT ViewSetOutputDCMessage(Engine& e, WPARAM dc, LPARAM);            // VXM_SETOUTPUTDC
LRESULT ViewRepaintDCMessage(Engine& e, WPARAM, LPARAM clip);            // VXM_REPAINTDC
LRESULT ViewRepaintPanesMessage(Engine& e, WPARAM, LPARAM);              // VXM_REPAINTPANES

}  // namespace kvrtc
