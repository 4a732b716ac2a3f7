/*
 * Switches the window between editing and display only, and splits the paragraph at the end of the
 * caret's line. Two mode bits decide the caret: entering display-only mode drops it unless
 * KeepCaret is set, and it is made again only while the window has the focus. A call that asks for
 * the setting already in force changes nothing.
 */
#include "engine/display_only.h"

#include "engine/caret_view.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_update.h"
#include "objects/object_frame.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

void DropCaret(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::CaretCreated)) return;
    rec.States.Clear(State::CaretCreated);
    if (!rec.Views.Has(View::ObjectFrame)) HideCaret(e.hwnd);
    DestroyCaret();
}

void MakeCaret(Engine& e) {
    e.rec.States.Set(State::CaretWanted);
    e.rec.States.Set(State::CaretCreated);
    CaretUpdate(e);
}

}  // namespace

LRESULT VXSetDisplayOnly(Engine& e, WPARAM on, LPARAM) {
    EngineRecord& rec = e.rec;
    const bool keep = rec.Modes.Has(Mode::KeepCaret);
    if (on) {
        if (rec.Modes.Has(Mode::DisplayOnly)) return 0;
        // Read before FrameLeave and SelClear take away the frame and the selection that make the
        // repaint necessary.
        const bool repaint = rec.Views.Has(View::ObjectFrame) || rec.States.Has(State::HasSelection);
        rec.CaretRunType = RUN_TEXT;
        if (rec.Views.Has(View::ObjectFrame)) FrameLeave(e, true);
        SelClear(e, false);
        rec.Modes.Set(Mode::DisplayOnly);
        if (!keep) DropCaret(e);
        if (repaint) ViewRepaint(e, false);
        return 0;
    }
    if (!rec.Modes.Has(Mode::DisplayOnly)) return 0;
    rec.Modes.Clear(Mode::DisplayOnly);
    if (rec.Views.Has(View::HasFocus) && !keep) MakeCaret(e);
    return 0;
}

LRESULT VXSetCaretInReadOnly(Engine& e, WPARAM on, LPARAM) {
    EngineRecord& rec = e.rec;
    const bool displayOnly = rec.Modes.Has(Mode::DisplayOnly);
    if (on) {
        if (rec.Modes.Has(Mode::KeepCaret)) return 0;
        rec.Modes.Set(Mode::KeepCaret);
        if (displayOnly && rec.Views.Has(View::HasFocus) && !rec.States.Has(State::CaretCreated))
            MakeCaret(e);
        return 0;
    }
    if (!rec.Modes.Has(Mode::KeepCaret)) return 0;
    rec.Modes.Clear(Mode::KeepCaret);
    // While the document is editable the caret stays; only display-only mode needs this bit to
    // have one.
    if (displayOnly) DropCaret(e);
    return 0;
}

LRESULT VXSplitAtLineEnd(Engine& e, WPARAM, LPARAM) {
    EngineRecord& rec = e.rec;
    {
        auto line = LockLine(e, rec.CaretLineRef);
        if (!line) return 0;
        const uint16_t used = line->usedLen;
        // The last line ends in the end mark, so the caret stops before it: with 5 bytes used the
        // column is 4 there and 5 on other lines. With no bytes used it is 0, where subtracting
        // would wrap to 65535.
        rec.CaretColumn =
            rec.CaretLineRef == LastLineRef && used > 0 ? static_cast<uint16_t>(used - 1) : used;
    }
    CaretUpdateX(e);
    // The split changes the text without a record, which would misplace older ones.
    UndoClear(e);
    const bool ok = EditSplitParagraph(e, {true, true, RecordUndo::No, LineEnd::Paragraph});
    if (!ok && !rec.WindowGone) NotifyParent(e.hwnd, rec, VXN_FAILED);
    return ok ? 1 : 0;
}

}  // namespace kvrtc
