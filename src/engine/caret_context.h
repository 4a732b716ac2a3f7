// State derived from the caret's place: the caret line's height and attributes after a
// format change, the end of editing an embedded object in place, the notifications
// held back while the caret moved, and the probes of the run at the caret.
#pragma once

#include "state/engine.h"

namespace kvrtc {

// Measures the caret line again, adding the change to the document height, and reads the
// caret attributes anew. The caret x and the display are the caller's.
void CaretRecalcLine(Engine& e);

// Ends editing an embedded object in place, when it goes on: the caret comes back with
// the attributes at it, the parent hears VXN_FONTCHANGED and the window takes the focus
// again. True; without object editing nothing happens.
bool EditEndFieldEdit(Engine& e);

// Commits an open field edit and leaves field editing before a file or print command; false,
// and the command does nothing, when either refuses, the window went away, or the editor
// stays open or an embedded object is still edited.
bool EndEditsBeforeCommand(Engine& e);

// Sends the notifications held back while the caret moved.
void CaretLocateRunFlush(Engine& e);

// Finds the run that covers the caret column and lets it go again. The keyboard and the
// double click each probe it after they moved the caret.
void CaretLocateRun(Engine& e);
inline void CaretLocateRunKey(Engine& e) { CaretLocateRun(e); }

}  // namespace kvrtc
