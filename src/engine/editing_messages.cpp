// Typing, deletion, insertion, undo and window text: their section of the engine's message table.
#include <span>

#include "engine/display_only.h"
#include "engine/message_table.h"
#include "engine/undo_history.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {

namespace {

// A row ties a message to its route, its guard and its handler. VXM_SETCARETINREADONLY alone has
// Guard::None; the other rows ask for Guard::Document, so a new row needs a deliberate choice.
constexpr MessageRow Rows[] = {
    {VXM_SETDISPLAYONLY, Route::All, Guard::Document, VXSetDisplayOnly},
    {VXM_SPLITATLINEEND, Route::Pane, Guard::Document, VXSplitAtLineEnd},
    {VXM_UNDO, Route::Pane, Guard::Document, UndoMessage},
    {VXM_CANUNDO, Route::Pane, Guard::Document, CanUndoMessage},
    {VXM_GETUNDOTYPE, Route::Pane, Guard::Document, GetUndoTypeMessage},
    {VXM_SETCARETINREADONLY, Route::All, Guard::None, VXSetCaretInReadOnly},
    {VXM_GETUNDOLIMIT, Route::Own, Guard::Document, GetUndoLimitMessage},
    {VXM_SETUNDOLIMIT, Route::Own, Guard::Document, SetUndoLimitMessage},
    {VXM_CLEARUNDO, Route::Own, Guard::Document, ClearUndoMessage},
};

}  // namespace

// The span views the static array without copying it, so it stays valid for the program's whole
// run.
std::span<const MessageRow> EditingMessageRows() { return Rows; }

}  // namespace kvrtc
