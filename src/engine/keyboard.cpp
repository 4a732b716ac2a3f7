#include "engine/keyboard.h"

#include "engine/caret_context.h"
#include "engine/caret_movement.h"
#include "engine/caret_view.h"
#include "engine/clipboard.h"
#include "engine/engine_window.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_update.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "objects/field_operations.h"
#include "store/line_access.h"
#include "store/tab_insert.h"

namespace kvrtc {

namespace {

constexpr UINT CtrlN = 0x0E;
constexpr UINT DeleteChar = 0x7F;
constexpr UINT FirstPrintable = 0x20;
constexpr UINT AltBackspaceChar = 8;

bool DisplayOnly(const EngineRecord& rec) { return rec.Modes.Has(Mode::DisplayOnly); }
bool IsPrintable(UINT c) { return c >= FirstPrintable && c != DeleteChar && c <= 0xFF; }
bool Usable(const EngineRecord& rec) { return rec.States.Has(State::DocUsable); }

// The Backspace, Tab and Enter keys type nothing: the character that the message loop
// translated from the key is taken out of the queue.
void DropTranslatedChar(HWND hwnd) {
    MSG msg;
    PeekMessageA(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
}

// Delete and Backspace cut what they remove when Shift agrees with the cut-on-replace
// option, and only delete it otherwise.
bool ShiftRuleCuts(const EngineRecord& rec) { return KeyHeld(VK_SHIFT) == rec.Modes.Has(Mode::CutOnReplace); }

KeyResult Outcome(bool ok) { return ok ? KeyResult::Handled : KeyResult::Failed; }

bool CaretLineProtected(Engine& e) {
    if (e.rec.Modes.Has(Mode::ProtectedEditable)) return false;
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line && Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::Protected);
}

KeyResult RemoveSelection(Engine& e) {
    if (ShiftRuleCuts(e.rec)) return Outcome(EditCut(e, RecordUndo::Yes));
    bool vetoed = false;
    return Outcome(EditDeleteSelection(e, true, RecordUndo::Yes, vetoed));
}

// Enter and Tab never replace a selection: it goes, and the caret's own place is used.
void DropSelection(Engine& e) {
    if (!e.rec.States.Has(State::HasSelection)) return;
    e.rec.States.Clear(State::HighlightFlag);
    SelClear(e, false);
    ViewRepaint(e, false);
}

KeyResult InsertKey(Engine& e) {
    EngineRecord& rec = e.rec;
    if (!Usable(rec)) return KeyResult::Handled;
    if (!DisplayOnly(rec) && KeyHeld(VK_SHIFT)) return Outcome(ClipPaste(e));
    if (DisplayOnly(rec) && !rec.Modes.Has(Mode::KeepCaret)) return KeyResult::Handled;
    if (KeyHeld(VK_CONTROL)) {
        if (!rec.States.Has(State::HasSelection) && rec.CaretRunType != RUN_PICTURE) {
            NotifyParent(e.hwnd, rec, VXN_NOSELECTION);
            return KeyResult::Handled;
        }
        const bool copied = ClipCopyToClipboard(e);
        if (!WindowGone(e)) ViewUpdateStatusLine(e);
        return Outcome(copied);
    }
    if (!DisplayOnly(rec))
        NotifyParent(e.hwnd, rec, VXN_INSERTKEY, rec.Options.Has(Option::InsertMode) ? 1 : 0);
    return KeyResult::Handled;
}

KeyResult DeleteKey(Engine& e) {
    EngineRecord& rec = e.rec;
    if (DisplayOnly(rec)) return KeyResult::Handled;
    if (rec.States.Has(State::HasSelection)) return RemoveSelection(e);
    const uint16_t run = rec.CaretRunType;
    if (run == RUN_SEGMENT || run >= RUN_OBJECT || !Usable(rec)) {
        MessageBeep(0);
        return KeyResult::Handled;
    }
    if (KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL)) return KeyResult::Handled;
    if (run == RUN_PICTURE) {
        KeyResult result = KeyResult::Handled;
        // A failed copy is reported, and the picture goes all the same.
        if (ShiftRuleCuts(rec)) {
            if (!ClipCopyToClipboard(e)) result = KeyResult::Failed;
            if (WindowGone(e)) return result;
            ViewUpdateStatusLine(e);
        }
        if (!EditDeleteObject(e, RecordUndo::Yes, false)) result = KeyResult::Failed;
        return result;
    }
    return Outcome(EditDeleteChar(e, RecordUndo::Yes));
}

KeyResult BackspaceKey(Engine& e) {
    EngineRecord& rec = e.rec;
    KeyResult result = KeyResult::Handled;
    if (DisplayOnly(rec)) {
        // Nothing to remove.
    } else if (rec.CaretRunType >= RUN_SEGMENT || !Usable(rec)) {
        MessageBeep(0);
    } else if (rec.States.Has(State::HasSelection)) {
        result = RemoveSelection(e);
    } else {
        result = Outcome(EditBackspace(e, RecordUndo::Yes));
    }
    if (!WindowGone(e)) DropTranslatedChar(e.hwnd);
    return result;
}

// The Tab key's field search: forward over enabled input fields, backward with Shift.
constexpr uint8_t NextFieldOptions = LOCATE_FORWARD | LOCATE_INPUT | LOCATE_UNUSED | LOCATE_ENABLED;
constexpr uint8_t PreviousFieldOptions = NextFieldOptions & ~LOCATE_FORWARD;

uint8_t FieldStepOptions() { return KeyHeld(VK_SHIFT) ? PreviousFieldOptions : NextFieldOptions; }

// Ctrl+Tab in the field editor: the text goes into its field, and the editor opens again
// on the next (previous) field with that field's text. Without one the editor stays.
void EditNextField(Engine& e) {
    bool relayout = false;
    if (!FieldEditCommit(e, relayout) || WindowGone(e)) return;
    const auto next = FieldFind(e, FieldStepOptions(), nullptr);
    if (!next) return;
    FieldEditEnd(e, true);
    if (WindowGone(e)) return;
    FieldEditPaintLine(e, true, relayout);
    SelSetRange(e, next->column, next->number);
    if (!WindowGone(e) && e.rec.CaretRunType != RUN_TEXT2) SendMessageA(e.hwnd, WM_CHAR, ' ', 0);
}

KeyResult TabKey(Engine& e) {
    EngineRecord& rec = e.rec;
    if (DisplayOnly(rec)) {
        DropTranslatedChar(e.hwnd);
        return KeyResult::Handled;
    }
    rec.States.Set(State::NotifyDeferred);
    if (rec.States.Has(State::FieldEditorOpen)) {
        // The deferral ends with the key-up flush on this path.
        if (KeyHeld(VK_CONTROL)) EditNextField(e);
        return KeyResult::Handled;
    }
    KeyResult result = KeyResult::Handled;
    if (KeyHeld(VK_CONTROL)) {
        if (const auto found = FieldFind(e, FieldStepOptions(), nullptr))
            SelSetRange(e, found->column, found->number);
    } else if (Usable(rec) && rec.CaretRunType < RUN_SEGMENT && !KeyHeld(VK_SHIFT) &&
               !CaretLineProtected(e)) {
        DropSelection(e);
        result = Outcome(TabInsertChar(e, true, true) != 0);
    } else {
        MessageBeep(0);
    }
    if (WindowGone(e)) return result;
    rec.States.Clear(State::NotifyDeferred);
    DropTranslatedChar(e.hwnd);
    return result;
}

KeyResult EnterKey(Engine& e) {
    EngineRecord& rec = e.rec;
    const bool ctrl = KeyHeld(VK_CONTROL);
    if (!ctrl && rec.States.Has(State::FieldEditorOpen)) {
        FieldEditFinish(e, rec.Options.Has(Option::WordWrap));
        return KeyResult::Handled;
    }
    if (ctrl && !rec.States.Has(State::FieldEditorOpen) && !rec.Modes.Has(Mode::AutoGrow)) {
        MessageBeep(0);
        return KeyResult::Handled;
    }
    KeyResult result = KeyResult::Handled;
    if (!DisplayOnly(rec)) {
        const uint16_t run = rec.CaretRunType;
        if (run == RUN_PICTURE) {
            NotifyParent(e.hwnd, rec, VXN_PICTUREACTIVATE);
        } else if (run == RUN_OBJECT) {
            CaretLocateRunKey(e);
        } else if (run >= RUN_FIELD) {
            NotifyParent(e.hwnd, rec, VXN_FIELDACTIVATE);
        } else if (run < RUN_SEGMENT && Usable(rec)) {
            DropSelection(e);
            SplitOptions split = EnterSplit;
            if (KeyHeld(VK_SHIFT)) split.end = LineEnd::LineBreak;
            result = Outcome(EditSplitParagraph(e, split));
        }
    }
    if (!WindowGone(e)) DropTranslatedChar(e.hwnd);
    return result;
}

KeyResult EscapeKey(Engine& e) {
    FieldEditCancel(e);
    if (!WindowGone(e) && e.rec.Modes.Has(Mode::EditingObject)) EditEndFieldEdit(e);
    return KeyResult::Handled;
}

KeyResult MovementKey(Engine& e, UINT key) {
    CaretSnapshot before = TakeCaretSnapshot(e.rec);
    const bool ctrl = KeyHeld(VK_CONTROL);
    switch (key) {
        case VK_LEFT:
            CaretCharLeft(e, before);
            break;
        case VK_RIGHT:
            CaretCharRight(e, before);
            break;
        case VK_UP:
            CaretLineUp(e, before);
            break;
        case VK_DOWN:
            CaretLineDown(e, before);
            break;
        case VK_PRIOR:
            CaretPageUp(e);
            break;
        case VK_NEXT:
            CaretPageDown(e);
            break;
        case VK_HOME:
            ctrl ? CaretDocHome(e, before) : CaretHome(e, before);
            break;
        case VK_END:
            ctrl ? CaretDocEnd(e, before) : CaretEnd(e, before);
            break;
        default:
            return KeyResult::NotMine;
    }
    return KeyResult::Handled;
}

}  // namespace

KeyResult KeyHandleVirtual(Engine& e, UINT key) {
    switch (key) {
        case VK_BACK:
            return BackspaceKey(e);
        case VK_TAB:
            return TabKey(e);
        case VK_RETURN:
            return EnterKey(e);
        case VK_ESCAPE:
            return EscapeKey(e);
        case VK_INSERT:
            return InsertKey(e);
        case VK_DELETE:
            return DeleteKey(e);
        default:
            return MovementKey(e, key);
    }
}

void KeyDown(Engine& e, UINT key) {
    const KeyResult result = KeyHandleVirtual(e, key);
    if (WindowGone(e)) return;
    if (result == KeyResult::Handled) {
        CaretUpdate(e);
        ViewUpdateStatusLine(e);
    } else if (result == KeyResult::Failed) {
        NotifyParent(e.hwnd, e.rec, VXN_FAILED);
    }
}

LRESULT KeyChar(Engine& e, UINT character) {
    EngineRecord& rec = e.rec;
    if (!Usable(rec) || DisplayOnly(rec) || rec.Modes.Has(Mode::EditingObject)) {
        rec.Notify.NotifyWord = static_cast<uint16_t>(character);
        return 1;
    }
    if (character == CtrlN) {
        if (!EditInsertNumberedLine(e, RecordUndo::Yes)) {
            rec.States.Clear(State::DocUsable);
            NotifyParent(e.hwnd, rec, VXN_FAILED);
        }
        return 0;
    }
    if (!IsPrintable(character)) return 1;
    const uint16_t run = rec.CaretRunType;
    if (run < RUN_SEGMENT) {
        if (!EditTypeChar(e, static_cast<uint8_t>(character), RecordUndo::Yes)) {
            // Inside a batch typed ahead, the outermost character reports the failure.
            if (rec.TypeAheadCount > 0)
                rec.TypeAheadFailed = true;
            else
                NotifyParent(e.hwnd, rec, VXN_FAILED);
        }
        if (WindowGone(e)) return 0;
        CaretUpdate(e);
        ViewUpdateStatusLine(e);
        rec.Modes.Clear(Mode::StatusPosSent);
        return 0;
    }
    if (run == RUN_SEGMENT || run == RUN_PICTURE) return 1;
    if (run == RUN_OBJECT) {
        CaretLocateRunFlush(e);
        CaretLocateRun(e);
        return 0;
    }
    FieldEditBegin(e, static_cast<char>(character));
    return 0;
}

LRESULT KeySysKeyDown(Engine& e, UINT key, LPARAM keyData) {
    EngineRecord& rec = e.rec;
    if (key == VK_BACK) {
        // A display-only document is never changed, not even by undo.
        const bool canUndo =
            rec.Modes.Has(Mode::UndoEnabled) && !DisplayOnly(rec) && CanUndoMessage(e, 0, 0) != 0;
        if (canUndo) {
            if (!FieldEditFinish(e, rec.Options.Has(Option::WordWrap)) || WindowGone(e)) return 0;
            if (!EditEndFieldEdit(e) || WindowGone(e)) return 0;
            UndoNewestOrBeep(e);
            return 0;
        }
        MessageBeep(0);
    }
    return DefWindowProcA(e.hwnd, WM_SYSKEYDOWN, key, keyData);
}

LRESULT KeySysKeyUp(HWND hwnd, UINT key, LPARAM keyData) {
    return DefWindowProcA(hwnd, WM_SYSKEYUP, key, keyData);
}

LRESULT KeySysChar(HWND hwnd, UINT character, LPARAM keyData) {
    if (character == AltBackspaceChar) return 0;
    return DefWindowProcA(hwnd, WM_SYSCHAR, character, keyData);
}

LRESULT KeyCharMessage(Engine& e, WPARAM character, LPARAM) {
    return KeyChar(e, static_cast<UINT>(character));
}

LRESULT KeyDownMessage(Engine& e, WPARAM key, LPARAM) {
    KeyDown(e, static_cast<UINT>(key));
    return 0;
}

LRESULT KeySysCharMessage(Engine& e, WPARAM character, LPARAM data) {
    return KeySysChar(e.hwnd, static_cast<UINT>(character), data);
}

LRESULT KeySysKeyDownMessage(Engine& e, WPARAM key, LPARAM data) {
    return KeySysKeyDown(e, static_cast<UINT>(key), data);
}

LRESULT KeySysKeyUpMessage(Engine& e, WPARAM key, LPARAM data) {
    return KeySysKeyUp(e.hwnd, static_cast<UINT>(key), data);
}

}  // namespace kvrtc
