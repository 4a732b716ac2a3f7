// The in-place field editor: a second engine window of class DU70ProtectEdit, in form mode
// and sharing the owner's page store, laid over the field at the caret while it is edited.
// It is made on first use, hidden between edits and destroyed with its owner. Its text
// goes into the field only through FieldEditCommit, where the parent may replace it.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

inline constexpr char FieldEditorClass[] = "DU70ProtectEdit";

// Opens the editor on the field at the caret for a typed character (a blank loads and
// selects the field's text; another character replaces it); false, with a beep, when the
// field cannot be edited.
bool FieldEditBegin(Engine& e, char typed);
// Takes the editor's text into the field, asking the parent first; false when the parent
// or the store refused it: the editor then stays open with its text.
bool FieldEditCommit(Engine& e, bool& relayout);
// Hides the editor; with fullRefresh the caret, the line and the view come up to date.
void FieldEditEnd(Engine& e, bool fullRefresh);
// Redraws the field's line once the editor is gone, or puts back what was under it.
void FieldEditPaintLine(Engine& e, bool redraw, bool relayout);
// Commits and closes an open editor; true when none was open or it closed.
bool FieldEditFinish(Engine& e, bool repaint);
// Closes the editor without storing its text (Esc).
void FieldEditCancel(Engine& e);
// Moves an open editor with the view.
void FieldEditMoveBy(EngineRecord& rec, int dx, int dy);

LRESULT FieldEndEditMessage(Engine& e, WPARAM repaint, LPARAM);  // VXM_ENDFIELDEDIT

}  // namespace kvrtc
