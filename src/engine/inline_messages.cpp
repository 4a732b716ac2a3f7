#include "engine/inline_messages.h"

#include <algorithm>

#include "engine/caret_movement.h"
#include "engine/caret_snapshot.h"
#include "engine/document_lifecycle.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_messages.h"
#include "layout/caret_update.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/dib.h"
#include "objects/field_editor.h"

namespace kvrtc {

namespace {

// The engine's own clipboard format.
constexpr char NativeClipboardFormatName[] = "Vellumix";

// Range of the parent's vertical scroll bar: percent of the lines.

// Grey, the input fields' background when none was set.
constexpr COLORREF DefaultFieldBackColor = 0xC0C0C0;

LRESULT Address(const void* p) { return reinterpret_cast<LRESULT>(p); }

// Two 16-bit words, low first, as one unsigned 32-bit answer.
LRESULT WordPair(uint16_t low, uint16_t high) {
    return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(low, high)));
}

LRESULT Reply(Engine& e, uint32_t first, uint32_t second) {
    e.rec.ReplyScratch[0] = first;
    e.rec.ReplyScratch[1] = second;
    return Address(e.rec.ReplyScratch);
}

// Deltas arrive as 32-bit signed values in a WPARAM or LPARAM of either width.
int32_t SignedDelta(UINT_PTR value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

template <class Change>
LRESULT ChangeCaretLine(Engine& e, Change change) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return 0;
    return change(*line);
}

LRESULT CaretLineHas(Engine& e, LineFlag flag) {
    return ChangeCaretLine(e, [flag](LineRecord& line) -> LRESULT {
        return (line.flags & static_cast<uint16_t>(flag)) != 0 ? 1 : 0;
    });
}

void SetLineFlag(LineRecord& line, LineFlag flag, bool on) {
    const auto bit = static_cast<uint16_t>(flag);
    line.flags = static_cast<uint16_t>(on ? line.flags | bit : line.flags & ~bit);
}

}  // namespace

void RefreshView(Engine& e, Refresh how) {
    if (how != Refresh::None) ViewRepaint(e, how == Refresh::RepaintErased);
}

LRESULT GetCaretAlignment(Engine& e, WPARAM, LPARAM) { return e.rec.CaretAlign; }
LRESULT GetCaretColor(Engine& e, WPARAM, LPARAM) { return e.rec.CaretColor; }
LRESULT GetCaretStyle(Engine& e, WPARAM, LPARAM) { return e.rec.CaretStyle; }

LRESULT GetCaretPos(Engine& e, WPARAM, LPARAM) { return Reply(e, e.rec.CaretColumn, e.rec.CaretLine); }

LRESULT GetSelAnchor(Engine& e, WPARAM, LPARAM) {
    if (!e.rec.States.Has(State::HasSelection)) return 0;
    return Reply(e, e.sel.first.column, e.sel.first.line);
}

LRESULT GetNotifyPos(Engine& e, WPARAM, LPARAM) {
    return Reply(e, e.rec.Notify.NotifyPosLow, e.rec.Notify.NotifyPosHigh);
}

LRESULT GetHeaderRect(Engine& e, WPARAM, LPARAM) { return Address(&e.rec.HeaderRect); }
LRESULT GetFooterRect(Engine& e, WPARAM, LPARAM) { return Address(&e.rec.FooterRect); }
LRESULT GetNotifyFieldData(Engine& e, WPARAM, LPARAM) { return Address(e.rec.Notify.NotifyFieldData); }
LRESULT GetNotifyHandle(Engine& e, WPARAM, LPARAM) { return Address(e.rec.Notify.NotifyHandle); }
LRESULT GetNotifyText(Engine& e, WPARAM, LPARAM) { return Address(e.rec.Notify.NotifyText); }
LRESULT GetOutputDC(Engine& e, WPARAM, LPARAM) { return Address(e.rec.OutputDC); }

LRESULT GetNotifyHScrollPos(Engine& e, WPARAM, LPARAM) {
    return WordPair(e.rec.Notify.NotifyHPosA, e.rec.Notify.NotifyHPosB);
}
LRESULT GetNotifyVScrollPos(Engine& e, WPARAM, LPARAM) {
    return WordPair(e.rec.Notify.NotifyVPosA, e.rec.Notify.NotifyVPosB);
}
LRESULT GetPageInfo(Engine& e, WPARAM, LPARAM) { return WordPair(e.rec.CaretPage, e.rec.PageCount); }
LRESULT GetLeftTopMargins(Engine& e, WPARAM, LPARAM) { return WordPair(e.rec.LeftMargin, e.rec.TopMargin); }
LRESULT GetTextSize(Engine& e, WPARAM, LPARAM) { return WordPair(e.rec.TextWidth, e.rec.TextHeight); }

LRESULT GetModify(Engine& e, WPARAM, LPARAM) {
    if (e.rec.States.Has(State::Modified)) return 1;
    for (HWND pane : {e.rec.HeaderPane, e.rec.FooterPane})
        if (pane && SendMessageA(pane, VXM_GETMODIFY, 0, 0) != 0) return 1;
    return 0;
}

LRESULT SetModify(Engine& e, WPARAM modified, LPARAM) {
    EngineRecord& rec = e.rec;
    if (modified) {
        const bool first = !rec.States.Has(State::Modified);
        rec.States.Set(State::Modified);
        if (first) NotifyParent(e.hwnd, rec, VXN_MODIFIED);
        return 0;
    }
    rec.States.Clear(State::Modified);
    if (rec.Panes.Has(Pane::Owner))
        for (HWND pane : {rec.HeaderPane, rec.FooterPane})
            if (pane) SendMessageA(pane, VXM_SETMODIFY, 0, 0);
    return 0;
}

LRESULT NewDocument(Engine& e, WPARAM, LPARAM) {
    VXNewDocument(e);
    return 0;
}

LRESULT DoNothing(Engine&, WPARAM, LPARAM) { return 0; }

LRESULT SetWordWrap(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Options.Set(Option::WordWrap, (wParam & 1) != 0);
    return 0;
}

LRESULT SetAutoWidth(Engine& e, WPARAM on, LPARAM) {
    if (e.rec.States.Has(State::FormMode)) e.rec.Views.Set(View::AutoWidth, on != 0);
    return 0;
}

LRESULT SetAutoGrow(Engine& e, WPARAM on, LPARAM) {
    if (e.rec.States.Has(State::FormMode)) e.rec.Modes.Set(Mode::AutoGrow, on != 0);
    return 0;
}

LRESULT SetEndChar(Engine& e, WPARAM character, LPARAM) {
    // Control characters and DEL would read as markers or not show at all.
    const auto mark = static_cast<uint8_t>(character & 0xFF);
    if (mark < 0x20 || character == 0x7F) return 0;
    e.rec.EndMark = mark;
    if (auto line = LockLine(e, LastLineRef); line && line->usedLen > 0)
        if (auto text = LockLineText(e, *line)) text[text.size() - 1] = mark;
    ViewRepaint(e, false);
    return 0;
}

LRESULT SetExtHScroll(Engine& e, WPARAM on, LPARAM) {
    e.rec.ExtHScroll = static_cast<uint32_t>(on);
    NotifyParent(e.hwnd, e.rec, VXN_HSCROLLRANGE, e.rec.HScrollRange);
    if (!e.rec.WindowGone) ScrollSyncHorz(e);
    return 0;
}

LRESULT SetExtVScroll(Engine& e, WPARAM on, LPARAM) {
    e.rec.ExtVScroll = static_cast<uint32_t>(on);
    NotifyParent(e.hwnd, e.rec, VXN_VSCROLLRANGE, VScrollRange);
    if (!e.rec.WindowGone) ScrollSyncVert(e);
    return 0;
}

LRESULT SetStatusWindow(Engine& e, WPARAM window, LPARAM layout) {
    e.rec.StatusWindow = reinterpret_cast<HWND>(window);
    e.rec.StatusLayout = reinterpret_cast<const void*>(layout);
    ViewUpdateStatusLine(e);
    return 0;
}

// The window keeps a copy: the caller's bitmap stays the caller's. A null or unreadable
// bitmap removes the background.
LRESULT SetBackBitmap(Engine& e, WPARAM bitmap, LPARAM) {
    EngineRecord& rec = e.rec;
    HBITMAP copy = PictCopyBitmap(e, reinterpret_cast<HBITMAP>(bitmap));
    if (rec.BackBitmap) DeleteObject(rec.BackBitmap);
    rec.BackBitmap = copy;
    ViewRepaint(e, true);
    return 0;
}

LRESULT CanCopy(Engine& e, WPARAM, LPARAM) {
    return e.rec.States.Has(State::HasSelection) || e.rec.CaretRunType == RUN_PICTURE ? 1 : 0;
}

LRESULT CanPaste(Engine& e, WPARAM, LPARAM) {
    const EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::DocUsable) || rec.States.Has(State::FieldEditorOpen) ||
        rec.Modes.Has(Mode::DisplayOnly) || rec.Modes.Has(Mode::EditingObject))
        return 0;
    const UINT native = RegisterClipboardFormatA(NativeClipboardFormatName);
    for (UINT format : {native, UINT{CF_TEXT}, UINT{CF_BITMAP}, UINT{CF_DIB}, UINT{CF_METAFILEPICT}})
        if (format && IsClipboardFormatAvailable(format)) return 1;
    return 0;
}

LRESULT IsPreview(Engine& e, WPARAM, LPARAM) { return e.rec.PreviewWindow ? 1 : 0; }

LRESULT GetFieldBackColor(Engine& e, WPARAM, LPARAM) {
    return e.rec.FieldBackBrush ? e.rec.FieldBackColor : DefaultFieldBackColor;
}

LRESULT GetFieldMaxIndex(Engine& e, WPARAM, LPARAM) {
    return e.rec.FieldTableSize / FieldTableEntryBytes - 1;
}

LRESULT SetLineEditable(Engine& e, WPARAM editable, LPARAM) {
    ChangeCaretLine(e, [editable](LineRecord& line) -> LRESULT {
        SetLineFlag(line, LineFlag::Protected, editable == 0);
        return 0;
    });
    return 0;
}

LRESULT GetLineEditable(Engine& e, WPARAM, LPARAM) {
    return ChangeCaretLine(e, [](LineRecord& line) -> LRESULT {
        return (line.flags & static_cast<uint16_t>(LineFlag::Protected)) == 0 ? 1 : 0;
    });
}

LRESULT SetLineHidden(Engine& e, WPARAM hidden, LPARAM) {
    ChangeCaretLine(e, [hidden](LineRecord& line) -> LRESULT {
        SetLineFlag(line, LineFlag::Hidden, hidden != 0);
        return 0;
    });
    return 0;
}

LRESULT GetLineHidden(Engine& e, WPARAM, LPARAM) { return CaretLineHas(e, LineFlag::Hidden); }
LRESULT GetLineHardEnd(Engine& e, WPARAM, LPARAM) { return CaretLineHas(e, LineFlag::HardEnd); }
LRESULT GetLineBreak(Engine& e, WPARAM, LPARAM) { return CaretLineHas(e, LineFlag::LineBreak); }

LRESULT IsSplitActive(Engine& e, WPARAM, LPARAM) {
    const auto active = e.rec.Panes.Field(Pane::ActiveMask);
    if (active == 1 || active == 2) return 1;
    return e.rec.Panes.Has(Pane::PanesShown) ? 1 : 0;
}

LRESULT SetSplitMode(Engine& e, WPARAM mode, LPARAM) {
    const auto previous = e.rec.Panes.Field(Pane::ActiveMask);
    e.rec.Panes.SetField(Pane::ActiveMask, static_cast<uint16_t>(mode & 3));
    return previous;
}

LRESULT GetSplitMode(Engine& e, WPARAM, LPARAM) { return e.rec.Panes.Field(Pane::ActiveMask); }

LRESULT GetPanes(Engine& e, WPARAM, LPARAM panes) {
    if (auto* out = reinterpret_cast<HWND*>(panes)) {
        out[0] = e.rec.HeaderPane;
        out[1] = e.rec.FooterPane;
    }
    return 0;
}

LRESULT SetFieldTable(Engine& e, WPARAM size, LPARAM table) {
    DocContext& doc = e.doc;
    // A table of the window's own would be lost under the borrowed one.
    if (doc.OwnsFieldTable && doc.FieldTable && doc.FieldTable != reinterpret_cast<HGLOBAL>(table))
        GlobalFree(doc.FieldTable);
    doc.FieldTable = reinterpret_cast<HGLOBAL>(table);
    doc.OwnsFieldTable = false;
    e.rec.FieldTableSize = LOWORD(size);
    return 0;
}

LRESULT AddFieldTableSize(Engine& e, WPARAM delta, LPARAM) {
    const int64_t size = int64_t{e.rec.FieldTableSize} + SignedDelta(delta);
    if (size < 0 || size > MaxFieldTableBytes) return 0;
    e.rec.FieldTableSize = static_cast<uint16_t>(size);
    for (HWND pane : {e.rec.HeaderPane, e.rec.FooterPane})
        if (pane)
            SendMessageA(pane, VXM_SETIFTABLE, e.rec.FieldTableSize,
                         reinterpret_cast<LPARAM>(e.doc.FieldTable));
    return 0;
}

LRESULT ScrollLines(Engine& e, WPARAM delta, LPARAM) {
    EngineRecord& rec = e.rec;
    const int64_t target = std::max<int64_t>(0, int64_t{rec.CaretY} + SignedDelta(delta));
    const auto caretY = static_cast<int16_t>(std::min<int64_t>(target, INT16_MAX));
    // The page view's reference moves against the caret.
    rec.CaretDocY = WrappingAdd(rec.CaretDocY, int64_t{rec.CaretY} - caretY);
    FieldEditMoveBy(rec, 0, caretY - rec.CaretY);
    rec.CaretY = caretY;
    ViewRepaint(e, false);
    return 0;
}

LRESULT NotifyCaretRulerData(Engine& e, WPARAM, LPARAM) {
    if (auto line = LockLine(e, e.rec.CaretLineRef)) NotifyRulerData(e, *line);
    return 0;
}

LRESULT TogglePageBreak(Engine& e, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = LineTogglePageBreak(e, wParam, lParam);
    if (WindowGone(e)) return result;
    // The caret goes on to the line after the break, at its own x.
    e.rec.GoalX = e.rec.CaretX;
    CaretSnapshot before = TakeCaretSnapshot(e.rec);
    CaretLineDown(e, before);
    if (!WindowGone(e)) CaretUpdate(e);
    return result;
}

LRESULT MoveCaretBy(Engine& e, WPARAM columns, LPARAM lines) {
    // Through messages, so that a pane being edited moves its own caret.
    const auto* position = reinterpret_cast<const uint32_t*>(SendMessageA(e.hwnd, VXM_GETCARETPOS, 0, 0));
    if (!position) return 0;
    const uint32_t column = position[0] + static_cast<uint32_t>(SignedDelta(columns));
    const uint32_t line = position[1] + static_cast<uint32_t>(SignedDelta(static_cast<UINT_PTR>(lines)));
    SendMessageA(e.hwnd, VXM_SETCARETPOS, column, static_cast<LPARAM>(line));
    return 0;
}

}  // namespace kvrtc
