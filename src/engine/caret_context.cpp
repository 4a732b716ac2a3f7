/*
 * Brings the caret's derived state up to date after a format change and closes open edits before
 * other work. EditEndFieldEdit ends in-place object editing, and EndEditsBeforeCommand runs it
 * after the field editor has finished. Notifying the parent may destroy the window, so WindowGone
 * is asked before the engine is used further.
 */
#include "engine/caret_context.h"

#include "engine/caret_view.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/line_height.h"
#include "layout/scroll_bars.h"
#include "objects/field_editor.h"
#include "state/caret_clamp.h"
#include "store/caret_attributes.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/style_runs.h"

namespace kvrtc {

void CaretRecalcLine(Engine& e) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return;
    rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line, true));
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
}

bool EditEndFieldEdit(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!rec.Modes.Has(Mode::EditingObject)) return true;
    // Cleared before the parent is notified, so a nested call made from its handler returns at
    // once.
    rec.Modes.Clear(Mode::EditingObject);
    rec.EditedObject = nullptr;
    rec.States.Set(State::CaretWanted);
    rec.States.Set(State::CaretCreated);
    // Kept to find out whether CaretClampX scrolled. An offset going from 40 to 100 is reported to
    // the parent as -60.
    const int32_t oldOffset = rec.HScrollPos;
    if (auto line = LockLine(e, rec.CaretLineRef)) {
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
        rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line, true));
        RunGetCaretAttributes(e, *line, rec.CaretLineRef, false, true);
    }
    NotifyParent(e.hwnd, rec, VXN_FONTCHANGED);
    if (WindowGone(e)) return true;
    CaretClampX(rec);
    if (rec.States.Has(State::Redraw) && rec.HScrollPos != oldOffset) {
        ViewRepaint(e, false);
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, oldOffset - rec.HScrollPos);
        if (WindowGone(e)) return true;
        ScrollSyncHorz(e);
    }
    SetFocus(e.hwnd);
    return true;
}

// The field editor goes first, since it may refuse; the object edit is left alone in that case.
bool EndEditsBeforeCommand(Engine& e) {
    if (!FieldEditFinish(e, e.rec.Options.Has(Option::WordWrap)) || WindowGone(e)) return false;
    if (!EditEndFieldEdit(e) || WindowGone(e)) return false;
    return !DocEditingElsewhere(e.rec);
}

void CaretLocateRunFlush(Engine& e) {
    CaretLocateRun(e);
    NotifyFlushPending(e);
}

void CaretLocateRun(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    // When the line cannot be locked, the probe ends without a search.
    if (!line) return;
    RunPosition found;
    RunFindAtOffset(e.doc, e.store, *line, e.rec.CaretColumn, found);
}

}  // namespace kvrtc
