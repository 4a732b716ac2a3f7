// The messages whose whole behaviour is a read or a change of the record: flags, fields,
// notification arguments, and the settings that the body passes on to its panes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// One bit of a flag word as 0 or 1, and set from wParam being non-zero.
template <Option Bit>
LRESULT GetOption(Engine& e, WPARAM, LPARAM) {
    return e.rec.Options.Has(Bit) ? 1 : 0;
}
template <Mode Bit>
LRESULT GetMode(Engine& e, WPARAM, LPARAM) {
    return e.rec.Modes.Has(Bit) ? 1 : 0;
}
template <State Bit>
LRESULT GetState(Engine& e, WPARAM, LPARAM) {
    return e.rec.States.Has(Bit) ? 1 : 0;
}
template <Pane Bit>
LRESULT GetPane(Engine& e, WPARAM, LPARAM) {
    return e.rec.Panes.Has(Bit) ? 1 : 0;
}
template <Mode Bit>
LRESULT SetMode(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Modes.Set(Bit, wParam != 0);
    return 0;
}
template <Pane Bit>
LRESULT SetPane(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Panes.Set(Bit, wParam != 0);
    return 0;
}

// How a display option takes effect once set.
enum class Refresh { None, Repaint, RepaintErased };
void RefreshView(Engine& e, Refresh how);

template <Option Bit, Refresh How>
LRESULT SetOption(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Options.Set(Bit, wParam != 0);
    RefreshView(e, How);
    return 0;
}

// A field of the record or of the notification slots, widened as its type says: signed
// fields keep their sign.
template <auto Field>
LRESULT GetRecordField(Engine& e, WPARAM, LPARAM) {
    return static_cast<LRESULT>(e.rec.*Field);
}
template <auto Slot>
LRESULT GetNotifySlot(Engine& e, WPARAM, LPARAM) {
    return static_cast<LRESULT>(e.rec.Notify.*Slot);
}

// Caret attributes; while an embedded object is edited they are the object's.
LRESULT GetCaretAlignment(Engine& e, WPARAM, LPARAM);
LRESULT GetCaretColor(Engine& e, WPARAM, LPARAM);
LRESULT GetCaretStyle(Engine& e, WPARAM, LPARAM);

// Answers through the reply area: its address, valid while the window exists.
LRESULT GetCaretPos(Engine& e, WPARAM, LPARAM);
LRESULT GetSelAnchor(Engine& e, WPARAM, LPARAM);
LRESULT GetNotifyPos(Engine& e, WPARAM, LPARAM);

// Addresses of fields and slots.
LRESULT GetHeaderRect(Engine& e, WPARAM, LPARAM);
LRESULT GetFooterRect(Engine& e, WPARAM, LPARAM);
LRESULT GetNotifyFieldData(Engine& e, WPARAM, LPARAM);
LRESULT GetNotifyHandle(Engine& e, WPARAM, LPARAM);
LRESULT GetNotifyText(Engine& e, WPARAM, LPARAM);
LRESULT GetOutputDC(Engine& e, WPARAM, LPARAM);

// Two 16-bit values in one answer.
LRESULT GetNotifyHScrollPos(Engine& e, WPARAM, LPARAM);
LRESULT GetNotifyVScrollPos(Engine& e, WPARAM, LPARAM);
LRESULT GetPageInfo(Engine& e, WPARAM, LPARAM);
LRESULT GetLeftTopMargins(Engine& e, WPARAM, LPARAM);
LRESULT GetTextSize(Engine& e, WPARAM, LPARAM);

LRESULT GetModify(Engine& e, WPARAM, LPARAM);
LRESULT SetModify(Engine& e, WPARAM modified, LPARAM);
LRESULT NewDocument(Engine& e, WPARAM, LPARAM);
LRESULT DoNothing(Engine& e, WPARAM, LPARAM);

LRESULT SetWordWrap(Engine& e, WPARAM wParam, LPARAM);
LRESULT SetAutoWidth(Engine& e, WPARAM on, LPARAM);
LRESULT SetAutoGrow(Engine& e, WPARAM on, LPARAM);
LRESULT SetEndChar(Engine& e, WPARAM character, LPARAM);
LRESULT SetExtHScroll(Engine& e, WPARAM on, LPARAM);
LRESULT SetExtVScroll(Engine& e, WPARAM on, LPARAM);
LRESULT SetStatusWindow(Engine& e, WPARAM window, LPARAM layout);
LRESULT SetBackBitmap(Engine& e, WPARAM bitmap, LPARAM);

LRESULT CanCopy(Engine& e, WPARAM, LPARAM);
LRESULT CanPaste(Engine& e, WPARAM, LPARAM);
LRESULT IsPreview(Engine& e, WPARAM, LPARAM);
LRESULT GetFieldBackColor(Engine& e, WPARAM, LPARAM);
LRESULT GetFieldMaxIndex(Engine& e, WPARAM, LPARAM);

// Flags of the caret's line.
LRESULT SetLineEditable(Engine& e, WPARAM editable, LPARAM);
LRESULT GetLineEditable(Engine& e, WPARAM, LPARAM);
LRESULT SetLineHidden(Engine& e, WPARAM hidden, LPARAM);
LRESULT GetLineHidden(Engine& e, WPARAM, LPARAM);
LRESULT GetLineHardEnd(Engine& e, WPARAM, LPARAM);
LRESULT GetLineBreak(Engine& e, WPARAM, LPARAM);

// Header and footer panes.
LRESULT IsSplitActive(Engine& e, WPARAM, LPARAM);
LRESULT SetSplitMode(Engine& e, WPARAM mode, LPARAM);
LRESULT GetSplitMode(Engine& e, WPARAM, LPARAM);
LRESULT GetPanes(Engine& e, WPARAM, LPARAM panes);
LRESULT SetFieldTable(Engine& e, WPARAM size, LPARAM table);
LRESULT AddFieldTableSize(Engine& e, WPARAM delta, LPARAM);

LRESULT ScrollLines(Engine& e, WPARAM delta, LPARAM);
LRESULT NotifyCaretRulerData(Engine& e, WPARAM, LPARAM);
LRESULT TogglePageBreak(Engine& e, WPARAM wParam, LPARAM lParam);
LRESULT MoveCaretBy(Engine& e, WPARAM columns, LPARAM lines);

}  // namespace kvrtc
