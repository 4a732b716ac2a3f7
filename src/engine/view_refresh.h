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

// Whether a point in client coordinates lies in the text area; the point becomes logical.
bool ViewPtInTextArea(Engine& e, POINT& point);

}  // namespace kvrtc
