// The engine's protocol as data: for each message, where it goes (this window, the pane
// being edited, or this window and both panes), the condition under which it is refused,
// and its handler. A message is added to the engine by adding its row.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "state/engine.h"

namespace kvrtc {

enum class Route : uint8_t {
    Own,             // handled by the window that receives it
    Pane,            // sent on to the header or footer pane being edited, when one is
    PaneUnlessZero,  // as Pane, but a zero wParam is handled here (it reaches both panes)
    All,             // handled here, then sent to both panes of a pane owner
};

// A refused message changes nothing and answers 0. Every guard but None also refuses
// while the window has no document built.
enum class Guard : uint8_t {
    None,              // works on the record alone, with or without a document
    Document,          // needs the document, no further condition
    Editable,          // the document usable, the field editor closed, no object edited
    NoEditorNoObject,  // the field editor closed and no object edited
    NoEditor,          // the field editor closed
    ObjectValue,       // never refused; while an object is edited the value is the object's
};

using MessageHandler = LRESULT (*)(Engine& e, WPARAM wParam, LPARAM lParam);

struct MessageRow {
    UINT message;
    Route route;
    Guard guard;
    MessageHandler handler;
};

// Engine messages are WM_USER + 20 to WM_USER + 999.
inline constexpr UINT FirstEngineMessage = WM_USER + 20;
inline constexpr UINT LastEngineMessage = WM_USER + 999;

// Every row of the table, section by section.
std::vector<const MessageRow*> EngineMessageRows();

// The sections that subjects add to the table, each defined beside its handlers. A
// section without messages yet answers an empty span.
std::span<const MessageRow> EditingMessageRows();    // typing, deletion, insertion, undo, window text
std::span<const MessageRow> SelectionMessageRows();  // caret movement, mouse, selection commands
std::span<const MessageRow> ClipboardMessageRows();  // clipboard, find, packets, header and footer panes
std::span<const MessageRow> ObjectMessageRows();     // pictures, input fields, field editor, frames
std::span<const MessageRow> FileMessageRows();       // native and text files, RTF import and export
std::span<const MessageRow> PrintMessageRows();      // printing and preview
std::span<const MessageRow> DialogMessageRows();     // the engine's dialogs
std::span<const MessageRow> RtfMessageRows();        // RTF import and export
// The row of an engine message, null for a number without one.
const MessageRow* FindMessageRow(UINT message);

// Whether the guard lets the message through on this record.
bool GuardAllows(Guard guard, const EngineRecord& rec);

// Runs the handler of an engine message under its guard; a number without a row goes to
// the default window procedure.
LRESULT VXUserMsgProc(Engine& e, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
