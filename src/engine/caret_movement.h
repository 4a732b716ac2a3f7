// Moving the caret for the movement keys and the scroll bar's line and page steps: by
// character or word, by line at the goal x, by a view's height, and to the start and end
// of a line or of the document. Shift extends the selection; without it a selection is
// cleared. Every move keeps the caret in view.
#pragma once

#include <windows.h>

#include "engine/caret_snapshot.h"
#include "state/engine.h"

namespace kvrtc {

// One character left or right, or with Ctrl one word. False only when an open field edit
// could not be committed.
bool CaretCharLeft(Engine& e, CaretSnapshot& before);
bool CaretCharRight(Engine& e, CaretSnapshot& before);

// One line down or up at the goal x. True when the caret moved one line and the view did
// not have to scroll; the scroll bar's line step repeats them while they answer true.
bool CaretLineDown(Engine& e, CaretSnapshot& before);
bool CaretLineUp(Engine& e, CaretSnapshot& before);

// One view height down or up.
void CaretPageDown(Engine& e);
void CaretPageUp(Engine& e);

// Home and End, and with Ctrl the document's start and end.
void CaretHome(Engine& e, CaretSnapshot& before);
void CaretEnd(Engine& e, CaretSnapshot& before);
void CaretDocHome(Engine& e, CaretSnapshot& before);
void CaretDocEnd(Engine& e, CaretSnapshot& before);

// The caret to the document's start or end as a command: a selection is dropped first,
// and nothing more happens while the field editor is open or an object is edited.
enum class DocEdge { Start, End };
void CaretToDocEdge(Engine& e, DocEdge edge);

LRESULT CaretToDocEndMessage(Engine& e, WPARAM, LPARAM);    // VXM_CARETTODOCEND
LRESULT CaretToDocStartMessage(Engine& e, WPARAM, LPARAM);  // VXM_CARETTODOCSTART

}  // namespace kvrtc
