// The document of an engine window: built empty when the window is created, freed and
// built again for a new document, freed when the window goes.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// Builds an empty document: one line holding the end mark, the caret at its start, the
// page geometry of the printer (e.printer, or the window's entry). False when the store,
// the printer entry or memory is missing; the document is then not built and messages
// that need it answer 0.
bool VXDocInit(Engine& caller);

// Frees the document, its child windows and its store (unless the store is shared).
// Safe on a partly built document and when repeated. While engine messages run, what
// they may still hold is freed when the outermost one returns.
void VXDocFree(Engine& e);

// Whether the window is a header or footer pane, by its control id.
bool IsPaneId(HWND hwnd);

// Stamps the document information as a save does: the time of the last save and the
// version of the engine that saved it. The creation time stays as the document has it.
void StampDocSaved(Engine& e);

// Discards the document and builds an empty one (VXM_NEWDOCUMENT).
void VXNewDocument(Engine& caller);

}  // namespace kvrtc
