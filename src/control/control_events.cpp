// Engine notifications of a control: tool-window updates, host events (standalone,
// embedded in a report, or to the report painter), the popup menu and the shortcuts.
// Host code runs inside every event, and may destroy the control: after each call
// out, the state is looked up again.
#include <kvrtc/char_format.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/field_records.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/ruler.h>
#include <kvrtc/tab_bar.h>

#include <cstddef>
#include <cstring>

#include "control/command_helpers.h"
#include "control/control_window.h"
#include "control/field_binding.h"
#include "control/print_job.h"
#include "control/property_helpers.h"
#include "control/row_binding.h"
#include "control_ids.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

constexpr WPARAM CaretFormat = static_cast<WPARAM>(-1);
constexpr LPARAM KeepColor = -1;
constexpr int PointsPerQuarter = 4;

struct ErrorNumber {
    WORD code;
    int number;
};

// VXN_RESERVEFREED is the engine's word for a discarded undo reserve.
constexpr ErrorNumber ErrorNumbers[] = {
    {VXN_RESERVEFREED, 1},     {VXN_LOWRESOURCES, 2}, {VXN_NOSELECTION, 3},       {VXN_FONTFAILED, 4},
    {VXN_OPENFAILED, 5},       {VXN_FAILED, 6},       {VXN_NOPRINTER, 7},         {VXN_NOTRTF, 8},
    {VXN_SAVEFAILED, 9},       {VXN_INITFAILED, 10},  {VXN_CLOSESTOREFAILED, 11}, {VXN_OPENSTOREFAILED, 12},
    {VXN_SWAPWRITEFAILED, 13}, {VXN_FILEINUSE, 14},
};

bool Standalone(const ControlState& s) { return !s.embedded; }

void Pend(MessageFrame& frame, WORD event) { frame.pendingEvent = event; }

int ShiftState() {
    int state = 0;
    if (GetKeyState(VK_SHIFT) < 0) state |= RTC_SHIFT_DOWN;
    if (GetKeyState(VK_CONTROL) < 0) state |= RTC_CTRL_DOWN;
    return state;
}

int FieldColumn(const ControlState& s) {
    const LRESULT runType = CaretRunType(s);
    if (!IsFieldRunType(runType)) return 0;
    const int column = RTC_FieldGetColumn(s, static_cast<uint32_t>(runType));
    return column > 0 ? column : 0;
}

void SetColumnArg(HWND window, const ControlState& s, int index, int column) {
    if (column >= 1)
        HostRpSetEventArgColumn(window, index, s.columnList, column);
    else
        HostRpSetEventArg(window, index, 0);
}

void CaretArgs(HWND window, const ControlState& s) {
    const CaretPos caret = EngineCaretPos(s);
    HostRpSetEventArg(window, 0, caret.column);
    HostRpSetEventArg(window, 1, caret.line);
    HostRpSetEventArg(window, 2, s.currentRow);
}

LRESULT Fire(HWND window, int event) { return HostRpFireEvent(window, event); }

// Tool-window updates; the queries go to the engine that notified.
void UpdateTools(const ControlState& s, WORD code, HWND engine) {
    auto ask = [engine](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(engine, message, wParam, lParam);
    };
    switch (code) {
        case VXN_ALIGNCHANGED:
            if (s.iconBar)
                SendMessageA(s.iconBar, ICBM_SETALIGN, static_cast<WPARAM>(ask(VXM_GETALIGNMENT)), 0);
            break;
        case VXN_SPACINGCHANGED:
            if (s.iconBar)
                SendMessageA(s.iconBar, ICBM_SETSPACING, static_cast<WPARAM>(ask(VXM_GETLINESPACING)), 0);
            break;
        case VXN_STYLECHANGED:
            if (!s.iconBar) break;
            SendMessageA(s.iconBar, ICBM_SETATTR, static_cast<WPARAM>(ask(VXM_GETCHARSTYLE)), 0);
            SendMessageA(s.iconBar, ICBM_SETCOLOR, 0, ask(VXM_GETCOLORENTRY, CaretFormat));
            break;
        case VXN_FONTCHANGED: {
            if (!s.iconBar) break;
            CharFormat format{};
            const bool asRequested = ask(VXM_ISFONTASREQUESTED, CaretFormat) != 0;
            ask(asRequested ? VXM_GETSCREENCHARFORMAT : VXM_GETCHARFORMAT, CaretFormat,
                reinterpret_cast<LPARAM>(&format));
            SendMessageA(s.iconBar, ICBM_SETCHARFORMAT, asRequested ? 0 : 1,
                         reinterpret_cast<LPARAM>(&format));
            break;
        }
        case VXN_FONTSIZECHANGED: {
            if (!s.iconBar) break;
            CharFormat format{};
            ask(VXM_GETCHARFORMAT, CaretFormat, reinterpret_cast<LPARAM>(&format));
            const uint16_t size = format.size;
            SendMessageA(s.iconBar, ICBM_SHOWSIZE, size, 0);
            break;
        }
        case VXN_RULERDATA:
            if (s.tabBar) SendMessageA(s.tabBar, TABBM_SETTABS, 1, ask(VXM_GETNOTIFYFIELDDATA));
            break;
        case VXN_HSCROLLED: {
            const auto delta = static_cast<WPARAM>(static_cast<int16_t>(ask(VXM_GETNOTIFYHSCROLLDELTA)));
            if (s.tabBar) SendMessageA(s.tabBar, TABBM_SCROLL, delta, 0);
            if (s.ruler) SendMessageA(s.ruler, RULM_SCROLL, delta, 0);
            break;
        }
        default:
            break;
    }
}

// Page numbers over all rows, while the preview shows pages.
void PreviewPageNumbers(ControlState& s) {
    if (!ToEngine(s, VXM_ISPREVIEW)) return;
    const LRESULT info = ToEngine(s, VXM_GETPAGEINFO);
    const int page = LOWORD(info);
    const int pages = HIWORD(info);
    const int rows =
        s.dataSource ? static_cast<int>(SendMessageA(s.dataSource, RTCM_RPT_GETROWCOUNT, 0, 0)) : 0;
    s.totalPages = rows > 0 ? pages * rows : pages;
    s.absolutePage = s.currentRow > 0 ? (s.currentRow - 1) * pages + page + 1 : page + 1;
}

void PageSlots(ControlState& s) {
    s.eventArgs[0] = s.absolutePage;
    s.eventArgs[1] = s.totalPages;
    s.eventArgs[2] = s.currentRow;
}

LRESULT FieldCommit(HWND window, ControlState& s) {
    auto* answer = static_cast<FieldCommitAnswer*>(StateAlloc(s, sizeof(FieldCommitAnswer)));
    if (!answer) return 0;
    HGLOBAL text = reinterpret_cast<HGLOBAL>(ToEngine(s, VXM_GETNOTIFYHANDLE));
    bool keep = true;
    if (s.bound && s.embedded) {
        keep = WriteEditedField(window, s, text);
    }
    answer->text = keep ? text : nullptr;
    answer->freeText = 0;
    return reinterpret_cast<LRESULT>(answer);
}

void PopupMenu(HWND window, ControlState& s, HWND engine, MessageFrame& frame) {
    if (!s.popup) return;
    const LRESULT runType = CaretRunType(s);
    const bool inField = IsFieldRunType(runType);
    const bool canCopy = ToEngine(s, VXM_CANCOPY) && runType != PictureRunType;
    const UINT grayed = MF_BYCOMMAND | MF_GRAYED;
    const UINT enabled = MF_BYCOMMAND | MF_ENABLED;
    EnableMenuItem(s.popup, IDM_RTC_INSERTFILE, s.displayOnly || inField ? grayed : enabled);
    EnableMenuItem(s.popup, IDM_RTC_CUT, canCopy ? enabled : grayed);
    EnableMenuItem(s.popup, IDM_RTC_COPY, canCopy ? enabled : grayed);
    EnableMenuItem(s.popup, IDM_RTC_CLEAR, canCopy || inField ? enabled : grayed);
    EnableMenuItem(s.popup, IDM_RTC_PASTE, ToEngine(s, VXM_CANPASTE) ? enabled : grayed);
    const LRESULT mouse = SendMessageA(engine, VXM_GETNOTIFYLONG, 0, 0);
    POINT at{static_cast<int16_t>(LOWORD(mouse)), static_cast<int16_t>(HIWORD(mouse))};
    constexpr LRESULT SplitFooter = 2;
    HWND origin = s.engine;
    if (ToEngine(s, VXM_GETSPLITMODE) == SplitFooter)
        if (HWND footer = EnginePanes(s).footer) origin = footer;
    ClientToScreen(origin, &at);
    frame.answer = TrackPopupMenu(s.popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
}

void PainterClick(HWND window, ControlState& s) {
    CallPainter(s, PainterFn::SetNeedSave);
    HWND parent = GetParent(window);
    if (!parent) return;
    auto* click = static_cast<ClickRecord*>(StatePropPointer(parent, RTC_CLICK_PROP));
    if (!click) {
        click = static_cast<ClickRecord*>(StateAlloc(s, sizeof(ClickRecord)));
        if (!click || !RTC_SetStateProp(parent, click, 2)) return;
        s.clickRecord = click;
    }
    ClickRecord record{};
    std::memcpy(&record, click, sizeof record);
    record.control = window;
    const CaretPos caret = EngineCaretPos(s);
    record.caretColumn = static_cast<uint16_t>(caret.column);
    record.caretLine = static_cast<uint32_t>(caret.line);
    CharFormat format{};
    ToEngine(s, VXM_GETCHARFORMAT, CaretFormat, reinterpret_cast<LPARAM>(&format));
    // Packed records are copied field by field, never bound to references.
    LOGFONTA font{};
    std::memcpy(&font, reinterpret_cast<const unsigned char*>(&format) + offsetof(CharFormat, font),
                sizeof font);
    font.lfHeight = format.size / PointsPerQuarter;
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offsetof(ClickRecord, font), &font, sizeof font);
    record.textColorIndex = static_cast<uint32_t>(ToEngine(s, VXM_GETTEXTCOLOR));
    record.alignment = static_cast<uint16_t>(ToEngine(s, VXM_GETALIGNMENT));
    record.zero = 0;
    const LRESULT runType = CaretRunType(s);
    char status[ScratchSize + 256] = {};
    if (IsFieldRunType(runType)) {
        record.inField = 1;
        record.background = static_cast<uint32_t>(ToEngine(s, VXM_GETIFBACKCOLOR));
        LoadModuleString(s, IDS_RTC_COLUMN, status, 256);
        FieldDisplayName(s, runType, status + std::strlen(status), ScratchSize);
    } else {
        record.inField = 0;
        record.background = s.backColor;
        const UINT id = runType == PictureRunType    ? IDS_RTC_BITMAP_SELECTED
                        : RTC_SelectedLength(window) ? IDS_RTC_TEXT_SELECTED
                                                     : IDS_RTC_NOTHING_SELECTED;
        LoadModuleString(s, id, status, 256);
    }
    std::memcpy(click, &record, sizeof record);
    HWND painter = GetParent(parent);
    if (!painter) return;
    SendMessageA(painter, RTCN_PAINTER_STATUSTEXT, 0, reinterpret_cast<LPARAM>(status));
    SendMessageA(painter, WM_COMMAND, MAKEWPARAM(RTC_PAINTER_CLICK_ID, RTCN_PAINTER_CLICKED),
                 reinterpret_cast<LPARAM>(window));
    if (runType != PictureRunType) SetFocus(painter);
}

void ToggleStyle(const ControlState& s, LRESULT bits) {
    ToEngine(s, VXM_SETCHARATTR, static_cast<WPARAM>(ToEngine(s, VXM_GETCHARSTYLE) ^ bits), KeepColor);
}

void ScriptScript(const ControlState& s, bool superscript) {
    constexpr LRESULT Sub = 16;
    constexpr LRESULT Super = 32;
    const LRESULT on = superscript ? Super : Sub;
    const LRESULT off = superscript ? Sub : Super;
    LRESULT bits = ToEngine(s, VXM_GETCHARSTYLE);
    bits = (bits & on) ? (bits & ~on) : ((bits | on) & ~off);
    ToEngine(s, VXM_SETCHARATTR, static_cast<WPARAM>(bits), KeepColor);
}

void ToggleControlCharacters(HWND window) {
    for (PropHelper helper : {RTC_PropTabsVisible, RTC_PropReturnsVisible, RTC_PropSpacesVisible}) {
        LONG value = 0;
        helper(window, &value, 0);
        value = value ? 0 : 1;
        helper(window, &value, 1);
    }
}

void Shortcut(HWND window, ControlState& s, WORD key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // AltGr arrives as Ctrl+Alt: the characters typed with it are no shortcuts.
    if (!ctrl || GetKeyState(VK_MENU) < 0) return;
    const bool painter = InPainterMode(s);
    if (key == VK_F2 && !painter) {
        RTC_Preview(window, 1);
        return;
    }
    // Keys that change the document do nothing while it is display-only.
    auto editing = [&s]() { return !s.displayOnly; };
    switch (key) {
        case 'A':
            ToEngine(s, VXM_SELECTALL);
            break;
        case 'B':
            if (editing()) ToggleStyle(s, 1);
            break;
        case 'I':
            if (editing()) ToggleStyle(s, 4);
            break;
        case 'U':
            if (editing()) ToggleStyle(s, 2);
            break;
        case 'K':
            if (editing()) ToggleStyle(s, 8);
            break;
        case VK_OEM_PLUS:
            if (editing()) ScriptScript(s, shift);
            break;
        case 'L':
        case 'R':
        case 'E':
        case 'J': {
            if (!editing()) break;
            const WPARAM alignment = key == 'L' ? 0 : key == 'R' ? 1 : key == 'E' ? 2 : 3;
            ToEngine(s, VXM_SETALIGNMENT, alignment);
            break;
        }
        case '1':
        case '5':
        case '2':
            if (editing()) ToEngine(s, VXM_SETLINESPACING, key == '1' ? 0 : key == '5' ? 1 : 2);
            break;
        case 'C':
            if (!painter) ToEngine(s, WM_COPY);
            break;
        case 'X':
            if (!painter && editing()) ToEngine(s, WM_CUT);
            break;
        case 'V':
            if (!painter && editing()) ToEngine(s, WM_PASTE);
            break;
        case 'Z':
            if (editing()) ToEngine(s, VXM_UNDO, 0);
            break;
        case 'D':
            if ((!painter || shift) && editing()) RTC_FontDialog(s);
            break;
        case 'S':
            if (shift && editing()) RTC_ParagraphDialog(s);
            break;
        case '8':
            if (shift) ToggleControlCharacters(window);
            break;
        case 'P':
            RTC_PrintShortcut(window, s);
            break;
        default:
            break;
    }
}

void KeyDown(HWND window, ControlState& s, HWND engine, MessageFrame& frame) {
    const auto key = static_cast<WORD>(SendMessageA(engine, VXM_GETNOTIFYWORD, 0, 0));
    const int shift = ShiftState();
    LRESULT answer = 0;
    if (Standalone(s)) {
        s.eventArgs[0] = key;
        s.eventArgs[1] = shift;
        HWND parent = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_HWNDPARENT));
        const auto id = static_cast<WORD>(GetWindowLongPtrA(window, GWLP_ID));
        if (parent)
            answer = SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, RTCN_KEYDOWN),
                                  reinterpret_cast<LPARAM>(window));
    } else {
        HostRpSetEventArg(window, 0, key);
        HostRpSetEventArg(window, 1, shift);
        Fire(window, RTCN_RPT_KEYDOWN);
    }
    ControlState* alive = RTC_GetState(window);
    if (!alive) return;
    std::memset(alive->eventArgs, 0, sizeof alive->eventArgs);
    if (answer) {
        frame.answer = answer;
        return;
    }
    Shortcut(window, *alive, key);
    frame.answer = 0;
}

void LeftButtonUp(HWND window, ControlState& s, MessageFrame& frame) {
    if (InPainterMode(s)) {
        PainterClick(window, s);
        return;
    }
    if (Standalone(s)) {
        Pend(frame, RTCN_CLICKED);
        return;
    }
    const int column = FieldColumn(s);
    if (column >= 1 && column != s.currentColumn) {
        s.currentColumn = column;
        HostRpSetEventArg(window, 0, s.currentRow);
        SetColumnArg(window, s, 1, column);
        Fire(window, RTCN_RPT_ITEMFOCUSCHANGED);
    }
    ControlState* alive = RTC_GetState(window);
    if (!alive) return;
    alive->currentColumn = column;
    if (HostRpColumnCanFocus(alive->columnList, column)) return;
    CaretArgs(window, *alive);
    SetColumnArg(window, *alive, 3, column);
    Fire(window, RTCN_RPT_CLICKED);
}

}  // namespace

void ShowCaretFormat(const ControlState& s) {
    for (WORD code :
         {VXN_ALIGNCHANGED, VXN_SPACINGCHANGED, VXN_STYLECHANGED, VXN_FONTCHANGED, VXN_FONTSIZECHANGED})
        UpdateTools(s, code, s.engine);
}

void FocusEvent(HWND window, ControlState& s, bool gained, MessageFrame& frame) {
    if (Standalone(s))
        Pend(frame, gained ? RTCN_SETFOCUS : RTCN_KILLFOCUS);
    else
        Fire(window, gained ? RTCN_RPT_GETFOCUS : RTCN_RPT_LOSEFOCUS);
}

void ResizeEvent(HWND window, ControlState&, WPARAM type, int width, int height) {
    if (!HostRpSetEventArg(window, 0, static_cast<LONG>(type))) return;
    HostRpSetEventArg(window, 1, width);
    HostRpSetEventArg(window, 2, height);
    Fire(window, RTCN_RPT_RESIZE);
}

void EngineNotification(HWND window, ControlState& s, WORD code, HWND engine, MessageFrame& frame) {
    if (!engine) engine = s.engine;
    for (const ErrorNumber& error : ErrorNumbers) {
        if (error.code != code) continue;
        if (Standalone(s)) {
            s.eventArgs[0] = error.number;
            Pend(frame, RTCN_ERROR);
        }
        return;
    }
    switch (code) {
        case VXN_ALIGNCHANGED:
        case VXN_SPACINGCHANGED:
        case VXN_STYLECHANGED:
        case VXN_RULERDATA:
        case VXN_FONTCHANGED:
        case VXN_FONTSIZECHANGED:
            UpdateTools(s, code, engine);
            return;
        case VXN_DBLCLKTEXT:
            ToEngine(s, VXM_SELECTWORD);
            if (!RTC_GetState(window)) return;
            if (Standalone(s)) {
                Pend(frame, RTCN_DBLCLK);
            } else {
                CaretArgs(window, s);
                HostRpSetEventArg(window, 3, 0);
                frame.answer = Fire(window, RTCN_RPT_DOUBLECLICKED);
            }
            return;
        case VXN_FIELDEDITEND:
            if (s.embedded) RTC_LoadRow(window, true);
            return;
        case VXN_FIELDEDITQUERY:
            frame.answer = 1;
            return;
        case VXN_FIELDEDITCOMMIT:
            frame.answer = FieldCommit(window, s);
            return;
        case VXN_HSCROLLED:
            UpdateTools(s, code, engine);
            if (Standalone(s)) {
                Pend(frame, RTCN_HSCROLLED);
            } else {
                HostRpSetEventArg(window, 0,
                                  static_cast<LONG>(SendMessageA(engine, VXM_GETNOTIFYHSCROLLPOS, 0, 0)));
                frame.answer = Fire(window, RTCN_RPT_HSCROLLED);
            }
            return;
        case VXN_KILLFOCUS:
        case VXN_SETFOCUS:
            FocusEvent(window, s, code == VXN_SETFOCUS, frame);
            return;
        case VXN_FIELDACTIVATE:
            if (Standalone(s) || InPainterMode(s)) {
                s.eventArgs[0] = reinterpret_cast<INT_PTR>(NewFieldDisplayName(s, CaretRunType(s)));
                Pend(frame, RTCN_FIELDACTIVATE);
            } else if (const int column = FieldColumn(s); column != s.currentColumn) {
                s.currentColumn = column;
                HostRpSetEventArg(window, 0, s.currentRow);
                SetColumnArg(window, s, 1, column);
                frame.answer = Fire(window, RTCN_RPT_ITEMFOCUSCHANGED);
            }
            return;
        case VXN_VSCROLLED:
            if (s.dataSource) {
                frame.answer = Fire(window, RTCN_RPT_VSCROLLED);
                RTC_RefreshComputedFields(window);
            } else {
                Pend(frame, RTCN_VSCROLLED);
            }
            return;
        case VXN_PRINTPAGESTART:
            PreviewPageNumbers(s);
            if (Standalone(s)) {
                PageSlots(s);
                Pend(frame, RTCN_PRINTPAGESTART);
            } else if (ToEngine(s, VXM_ISPREVIEW)) {
                // The page shows the computed values of its own row.
                RTC_RefreshComputedFields(window);
                ControlState* alive = RTC_GetState(window);
                if (!alive) return;
                HostRpSetEventArg(window, 0, alive->absolutePage);
                frame.answer = Fire(window, RTCN_RPT_PRINTPAGE);
            }
            return;
        case VXN_PRINTPAGEEND:
            PreviewPageNumbers(s);
            if (Standalone(s)) {
                PageSlots(s);
                Pend(frame, RTCN_PRINTPAGEEND);
            }
            return;
        case VXN_BEFORESAVE:
            if (Standalone(s)) Pend(frame, RTCN_SAVING);
            return;
        case VXN_KEYDOWN:
            KeyDown(window, s, engine, frame);
            return;
        case VXN_CHAR:
            if (!Standalone(s) && IsFieldRunType(CaretRunType(s))) Fire(window, RTCN_RPT_EDITCHANGED);
            return;
        case VXN_LBUTTONDOWN:
        case VXN_MBUTTONDOWN:
            if (Standalone(s)) Pend(frame, RTCN_BUTTONDOWN);
            return;
        case VXN_RBUTTONDOWN:
            if (s.popMenu) {
                PopupMenu(window, s, engine, frame);
                return;
            }
            ReleaseCapture();
            if (Standalone(s)) {
                Pend(frame, RTCN_RBUTTONDOWN);
            } else {
                const LRESULT mouse = SendMessageA(engine, VXM_GETNOTIFYLONG, 0, 0);
                HostRpSetEventArg(window, 0, static_cast<int16_t>(LOWORD(mouse)));
                HostRpSetEventArg(window, 1, static_cast<int16_t>(HIWORD(mouse)));
                HostRpSetEventArg(window, 2, s.currentRow);
                SetColumnArg(window, s, 3, FieldColumn(s));
                frame.answer = Fire(window, RTCN_RPT_RBUTTONDOWN);
            }
            return;
        case VXN_LBUTTONUP:
            LeftButtonUp(window, s, frame);
            return;
        case VXN_MBUTTONUP:
            if (Standalone(s)) Pend(frame, RTCN_CLICKED);
            return;
        case VXN_RBUTTONUP:
            if (InPainterMode(s))
                if (HWND parent = GetParent(window)) SetFocus(GetParent(parent));
            if (Standalone(s)) Pend(frame, RTCN_RBUTTONUP);
            return;
        case VXN_MOUSEMOVE:
            if (Standalone(s)) Pend(frame, RTCN_MOUSEMOVE);
            return;
        case VXN_PICTUREACTIVATE:
            if (Standalone(s)) Pend(frame, RTCN_PICTUREACTIVATE);
            return;
        case VXN_MODIFIED:
            if (Standalone(s)) Pend(frame, RTCN_MODIFIED);
            return;
        case VXN_OBJECTRESIZED:
            if (InPainterMode(s)) CallPainter(s, PainterFn::RedoView);
            return;
        case VXN_PAGEDOWN:
            s.pageDownSeen = true;
            return;
        default:
            return;
    }
}

}  // namespace kvrtc::control
