// Cut, copy, clear and paste sent as window messages.
#include "engine/clipboard.h"
#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/std_msg_proc.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"

namespace kvrtc {

namespace {

bool CommandAllowed(const EngineRecord& rec, UINT msg) {
    if (!rec.States.Has(State::DocUsable) || rec.States.Has(State::FieldEditorOpen) ||
        rec.Modes.Has(Mode::EditingObject))
        return false;
    // Display-only text may be copied, never taken away.
    return msg == WM_COPY || !rec.Modes.Has(Mode::DisplayOnly);
}

RecordUndo UndoOf(const EngineRecord& rec) {
    return rec.Modes.Has(Mode::UndoEnabled) ? RecordUndo::Yes : RecordUndo::No;
}

}  // namespace

LRESULT OnClipboardCommand(Engine& e, UINT msg, WPARAM, LPARAM) {
    EngineRecord& rec = e.rec;
    if (!CommandAllowed(rec, msg)) return 0;
    // Without a selection only a picture at the caret can be cut, copied or cleared.
    if (!rec.States.Has(State::HasSelection) && rec.CaretRunType != RUN_PICTURE) {
        NotifyParent(e.hwnd, rec, VXN_NOSELECTION);
        return 0;
    }
    bool ok = true;
    switch (msg) {
        case WM_CUT:
            ok = EditCut(e, UndoOf(rec));
            break;
        case WM_COPY:
            ok = ClipCopyToClipboard(e);
            break;
        default: {
            if (!rec.States.Has(State::HasSelection)) {
                ok = EditDeleteObject(e, UndoOf(rec), false);
                break;
            }
            bool vetoed = false;
            ok = EditDeleteSelection(e, true, UndoOf(rec), vetoed);
            // A deletion that failed half-way leaves a document that cannot be trusted.
            if (!ok && !rec.WindowGone) rec.States.Clear(State::DocUsable);
            break;
        }
    }
    if (ok || rec.WindowGone) return 0;
    NotifyParent(e.hwnd, rec, VXN_FAILED);
    if (msg == WM_CLEAR && !rec.WindowGone) ViewRepaint(e, true);
    return 0;
}

LRESULT OnPaste(Engine& e, UINT, WPARAM, LPARAM) {
    ClipPaste(e);
    return 0;
}

}  // namespace kvrtc
