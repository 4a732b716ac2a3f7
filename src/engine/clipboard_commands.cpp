// Cut, copy and clear sent as window messages; paste has its own path.
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/std_msg_proc.h"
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

}  // namespace

LRESULT OnClipboardCommand(Engine& e, UINT msg, WPARAM, LPARAM) {
    EngineRecord& rec = e.rec;
    if (!CommandAllowed(rec, msg)) return 0;
    // Without a selection only a picture at the caret can be cut, copied or cleared.
    if (!rec.States.Has(State::HasSelection) && rec.CaretRunType != RUN_PICTURE) {
        NotifyParent(e.hwnd, rec, VXN_NOSELECTION);
        return 0;
    }
    // TODO: cut (VXN_FAILED when it fails), copy the clipboard formats and redraw the
    // status line, or delete with undo and the parent's veto, once editing and the
    // clipboard code exist.
    return 0;
}

}  // namespace kvrtc
