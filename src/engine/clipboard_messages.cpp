// The clipboard, find, packets and the header and footer panes: their section of the engine's message table.
#include <span>

#include "engine/clipboard.h"
#include "engine/clipboard_owner.h"
#include "engine/find_text.h"
#include "engine/message_table.h"
#include "engine/panes.h"
#include "engine/notify.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/status_line.h"

namespace kvrtc {

namespace {

// The guards of the copy messages: a document that can be read and no edit open.
bool CanCopy(Engine& e) {
    const EngineRecord& rec = e.rec;
    return rec.States.Has(State::DocUsable) && !rec.States.Has(State::FieldEditorOpen) &&
           !rec.Modes.Has(Mode::EditingObject);
}

LRESULT GetSelText(Engine& e, WPARAM, LPARAM out) {
    auto* result = reinterpret_cast<HGLOBAL*>(out);
    if (!CanCopy(e) || !e.rec.States.Has(State::HasSelection) || !result) return 0;
    ClipWanted wanted;
    wanted.native = false;
    ClipBlocks blocks;
    if (!ClipCopySelection(e, wanted, blocks)) {
        NotifyParent(e.hwnd, e.rec, VXN_FAILED);
        return 0;
    }
    *result = blocks.text;
    return 1;
}

// The reply is a pair of handles, each a whole HGLOBAL on either width.
LRESULT CopySelToHandles(Engine& e, WPARAM, LPARAM out) {
    auto* result = reinterpret_cast<HGLOBAL*>(out);
    if (!CanCopy(e) || !result) return 0;
    if (!e.rec.States.Has(State::HasSelection)) {
        NotifyParent(e.hwnd, e.rec, VXN_NOSELECTION);
        return 0;
    }
    ClipWanted wanted;
    ClipBlocks blocks;
    if (!ClipCopySelection(e, wanted, blocks)) {
        NotifyParent(e.hwnd, e.rec, VXN_FAILED);
        return 0;
    }
    result[0] = blocks.text;
    result[1] = blocks.native;
    if (!e.rec.WindowGone) ViewUpdateStatusLine(e);
    return out;
}

LRESULT InsertHandles(Engine& e, WPARAM undo, LPARAM in) {
    const auto* handles = reinterpret_cast<const HGLOBAL*>(in);
    if (!handles) return 1;
    return ClipInsertHandles(e, handles[0], handles[1], undo ? RecordUndo::Yes : RecordUndo::No) ? 1 : 0;
}

constexpr MessageRow Rows[] = {
    {VXM_GETSELTEXT, Route::Pane, Guard::Document, GetSelText},
    {VXM_COPYSELTOHANDLES, Route::Pane, Guard::Document, CopySelToHandles},
    {VXM_INSERTHANDLES, Route::Pane, Guard::Document, InsertHandles},
    {VXM_GETCLIPHANDLES, Route::Pane, Guard::None, ClipGetHandlesMessage},
    {VXM_FINDTEXT, Route::Pane, Guard::NoEditorNoObject, FindTextMessage},
    {VXM_SHOWHEADFOOT, Route::Own, Guard::None, PaneShowMessage},
};

}  // namespace

std::span<const MessageRow> ClipboardMessageRows() { return Rows; }

}  // namespace kvrtc
