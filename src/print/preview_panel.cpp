// The preview's side panel: paper size and margins that change the engine's page layout,
// and the page number with the previous and next buttons.
#include <array>
#include <string>

#include "base/number_text.h"
#include "base/wait_cursor.h"
#include "engine/engine_classes.h"
#include "engine/engine_window.h"
#include "kvrtc/button_group.h"
#include "kvrtc/engine_messages.h"
#include "layout/pagination.h"
#include "print/preview.h"
#include "print/preview_state.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "tools/dialog_fields.h"

namespace kvrtc {

namespace {

constexpr char RecordProperty[] = "LOPARAM";
constexpr char StateProperty[] = "HIPARAM";
// Notification codes of the panel's edits: Enter or leaving the edit, and Esc.
constexpr WORD EditCommit = 0x200;
constexpr WORD EditRevert = 0x1B;
constexpr COLORREF PanelGrey = 0xC0C0C0;
constexpr int ButtonPadding = 6;
constexpr uint16_t PageButtonStyle = BTN3S_ARRANGEBYBUTTON | BTN3S_PUSH | BTN3S_FOCUSFRAME;
constexpr uint16_t PageButtonAlign = BTN3A_HCENTER | BTN3A_VCENTER;
constexpr int MeasureDecimals = 2;
constexpr uint32_t Thousand = 1000;
constexpr LPARAM SelectAllEnd = static_cast<LPARAM>(0xFFFF0000u);

WNDPROC g_editProc = nullptr;

struct PanelLink {
    EngineRecord* rec;
    PreviewState* state;
};

PanelLink LinkOf(HWND panel) {
    auto* rec = static_cast<EngineRecord*>(GetPropA(panel, RecordProperty));
    auto* state = static_cast<PreviewState*>(GetPropA(panel, StateProperty));
    if (!state || !rec || EngineRecordOf(state->engine) != rec) return {nullptr, nullptr};
    return {rec, state};
}

uint16_t& StoredValue(PreviewState& state, int id) {
    switch (id) {
        case IDC_PAPERWIDTH:
            return state.paperWidth;
        case IDC_PAPERHEIGHT:
            return state.paperHeight;
        case IDC_MARGINTOP:
            return state.top;
        case IDC_MARGINLEFT:
            return state.left;
        case IDC_MARGINRIGHT:
            return state.right;
        default:
            return state.bottom;
    }
}

std::string ShownText(uint16_t value) {
    return FormatMeasure(value / Thousand, value % Thousand, MeasureDecimals);
}

std::string EditText(HWND panel, int id) {
    std::array<char, 32> text{};
    GetDlgItemTextA(panel, id, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// Sends the new layout to the engine; false when the value would leave no text area.
bool ApplyMeasure(HWND engine, PreviewState& s, int id, uint32_t value) {
    const auto send = [engine](UINT message, int64_t v) {
        SendMessageA(engine, message, static_cast<WPARAM>(v), 0);
    };
    switch (id) {
        case IDC_PAPERWIDTH:
            send(VXM_SETTEXTWIDTH, int64_t{value} - s.left - s.right);
            return true;
        case IDC_PAPERHEIGHT:
            send(VXM_SETTEXTHEIGHT, int64_t{value} - s.top - s.bottom);
            return true;
        case IDC_MARGINTOP:
            if (value >= uint32_t{s.paperHeight} - s.bottom || s.paperHeight < s.bottom) return false;
            send(VXM_SETTOPMARGIN, value);
            send(VXM_SETTEXTHEIGHT, int64_t{s.paperHeight} - value - s.bottom);
            return true;
        case IDC_MARGINLEFT:
            if (value >= uint32_t{s.paperWidth} - s.right || s.paperWidth < s.right) return false;
            send(VXM_SETLEFTMARGIN, value);
            send(VXM_SETTEXTWIDTH, int64_t{s.paperWidth} - value - s.right);
            return true;
        case IDC_MARGINRIGHT:
            if (value >= uint32_t{s.paperWidth} - s.left || s.paperWidth < s.left) return false;
            send(VXM_SETTEXTWIDTH, int64_t{s.paperWidth} - s.left - value);
            return true;
        case IDC_MARGINBOTTOM:
            if (value >= uint32_t{s.paperHeight} - s.top || s.paperHeight < s.top) return false;
            send(VXM_SETTEXTHEIGHT, int64_t{s.paperHeight} - value - s.top);
            return true;
        default:
            return false;
    }
}

void CommitMeasure(HWND panel, int id) {
    const PanelLink link = LinkOf(panel);
    if (!link.state) return;
    PreviewState& s = *link.state;
    uint16_t& stored = StoredValue(s, id);
    // Leaving an edit whose text is as it was shown changes nothing, also where the shown
    // text is a rounding of the stored value.
    if (EditText(panel, id) == ShownText(stored)) return;
    uint32_t value = tools::DlgGetItemMeasure(panel, id);
    if ((id == IDC_PAPERWIDTH || id == IDC_PAPERHEIGHT) && value == 0) value = stored;
    if (value > UINT16_MAX) value = stored;
    if (value == stored) {
        tools::DlgSetItemMeasure(panel, id, stored);
        return;
    }
    WaitCursor wait;
    if (!ApplyMeasure(s.engine, s, id, value)) {
        tools::DlgSetItemMeasure(panel, id, stored);
        return;
    }
    stored = static_cast<uint16_t>(value);
    tools::DlgSetItemMeasure(panel, id, stored);
    s.refresh = true;
    const PreviewPanes shown = PreviewPanesOf(*link.rec, s);
    HWND panes[] = {shown.header, shown.footer};
    SendMessageA(s.engine, VXM_PAGINATE, 0, reinterpret_cast<LPARAM>(panes));
    if (s.monitor) {
        InvalidateRect(s.monitor, nullptr, TRUE);
        UpdateWindow(s.monitor);
    }
}

void GoToPage(HWND panel, uint32_t page) {
    const PanelLink link = LinkOf(panel);
    if (!link.state) return;
    Engine e = EngineFor(link.state->engine, *link.rec);
    while (page < e.rec.CaretPage + 1u && e.rec.CaretPage > 0 && e.rec.CaretLine > 0) PreviewPageBack(e);
    while (page > e.rec.CaretPage + 1u && PreviewPageForward(e)) {
    }
    if (link.state->monitor) {
        InvalidateRect(link.state->monitor, nullptr, TRUE);
        UpdateWindow(link.state->monitor);
    }
}

void PageCommand(HWND panel, WORD code) {
    const PanelLink link = LinkOf(panel);
    if (!link.state) return;
    if (code == EditRevert) {
        SetDlgItemInt(panel, IDC_PAGENUMBER, link.rec->CaretPage + 1u, FALSE);
        return;
    }
    if (code != EditCommit) return;
    BOOL read = FALSE;
    const UINT page = GetDlgItemInt(panel, IDC_PAGENUMBER, &read, FALSE);
    GoToPage(panel, read ? page : 0);
}

void ButtonCommand(HWND panel) {
    const PanelLink link = LinkOf(panel);
    if (!link.state) return;
    Engine e = EngineFor(link.state->engine, *link.rec);
    const LRESULT pressed = SendDlgItemMessageA(panel, IDC_PAGEBUTTONS, BTN3M_GETPRESSED, 0, 0);
    bool moved = false;
    if (pressed == 1 && e.rec.CaretPage + 1u < e.rec.PageCount) moved = PreviewPageForward(e);
    if (pressed == 0 && e.rec.CaretPage > 0 && e.rec.CaretLine > 0) {
        PreviewPageBack(e);
        moved = true;
    }
    if (moved && link.state->monitor) InvalidateRect(link.state->monitor, nullptr, TRUE);
}

void SetPageButtons(HWND panel, PreviewState& state) {
    HINSTANCE instance = EngineInstance();
    const int ids[] = {IDB_PREVPAGE, IDB_PREVPAGE2, IDB_NEXTPAGE, IDB_NEXTPAGE2};
    for (size_t i = 0; i < state.bitmaps.size(); ++i)
        state.bitmaps[i] = LoadBitmapA(instance, MAKEINTRESOURCEA(ids[i]));
    BITMAP size{};
    if (state.bitmaps[0]) GetObjectA(state.bitmaps[0], sizeof size, &size);
    struct Table {
        ButtonGroupTable head;
        ButtonTableEntry buttons[2];
    } table{};
    table.head.count = 2;
    table.head.style = PageButtonStyle;
    table.head.buttonWidth = static_cast<uint16_t>(size.bmWidth + ButtonPadding);
    table.head.buttonHeight = static_cast<uint16_t>(size.bmHeight + ButtonPadding);
    for (int i = 0; i < 2; ++i) {
        ButtonTableEntry& b = table.buttons[i];
        b.flags = BTN3F_ENABLED;
        const auto pair = static_cast<size_t>(i) * 2;  // enabled, then disabled
        b.image = static_cast<uint32_t>(HandleToULong(state.bitmaps[pair]));
        b.disabledImage = static_cast<uint32_t>(HandleToULong(state.bitmaps[pair + 1]));
        b.imageAlign = PageButtonAlign;
        b.textAlign = PageButtonAlign;
    }
    SendDlgItemMessageA(panel, IDC_PAGEBUTTONS, BTN3M_SETTABLE, 0, reinterpret_cast<LPARAM>(&table));
}

BOOL InitPanel(HWND panel, const PreviewLink* link) {
    if (!link) return TRUE;
    SetPropA(panel, RecordProperty, link->rec);
    SetPropA(panel, StateProperty, link->state);
    link->state->panel = panel;
    link->state->panelFont = tools::DlgSetNormalFont(panel);
    WNDPROC replaced = tools::DlgSubclassEdits(panel, VXPreviewEditWndFn);
    if (replaced && replaced != VXPreviewEditWndFn) g_editProc = replaced;
    SetPageButtons(panel, *link->state);
    RECT client{};
    GetWindowRect(panel, &client);
    link->state->panelSize = {client.right - client.left + 1, client.bottom - client.top + 1};
    EnableWindow(GetDlgItem(panel, IDC_PAPERWIDTH), FALSE);
    EnableWindow(GetDlgItem(panel, IDC_PAPERHEIGHT), FALSE);
    return TRUE;
}

}  // namespace

void PreviewPageBack(Engine& e) {
    EngineRecord& rec = e.rec;
    const PageStart start = PgnFindPageStart(e, {rec.CaretLineRef, rec.CaretLine});
    if (start.number == 0) return;
    LineRef prev{};
    if (auto line = LockLine(e, start.line))
        prev = line->Prev();
    else
        return;
    const PageStart before = PgnFindPageStart(e, {prev, start.number - 1});
    rec.CaretLineRef = before.line;
    rec.CaretLine = before.number;
    if (rec.CaretPage > 0) --rec.CaretPage;
}

bool PreviewPageForward(Engine& e) { return PgnNextPage(e); }

void PreviewLoadPanel(Engine& e, PreviewState& s) {
    const auto page = static_cast<DWORD>(SendMessageA(e.hwnd, VXM_GETPAGESIZE, 0, 0));
    const auto margins = static_cast<DWORD>(SendMessageA(e.hwnd, VXM_GETLTMARGINS, 0, 0));
    const auto text = static_cast<DWORD>(SendMessageA(e.hwnd, VXM_GETTEXTSIZE, 0, 0));
    s.paperWidth = LOWORD(page);
    s.paperHeight = HIWORD(page);
    s.left = LOWORD(margins);
    s.top = HIWORD(margins);
    s.right = static_cast<uint16_t>(s.paperWidth - LOWORD(text) - s.left);
    s.bottom = static_cast<uint16_t>(s.paperHeight - HIWORD(text) - s.top);
    for (int id = IDC_PAPERWIDTH; id <= IDC_MARGINBOTTOM; ++id)
        tools::DlgSetItemMeasure(s.panel, id, StoredValue(s, id));
    s.refresh = false;
}

}  // namespace kvrtc

using namespace kvrtc;

extern "C" INT_PTR CALLBACK VXPreviewPanelWndFn(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitPanel(panel, reinterpret_cast<const PreviewLink*>(lParam));
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(panel, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            return TRUE;
        }
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            SetBkColor(reinterpret_cast<HDC>(wParam), PanelGrey);
            return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            if (id >= IDC_PAPERWIDTH && id <= IDC_MARGINBOTTOM) {
                if (code == EditCommit) CommitMeasure(panel, id);
                if (code == EditRevert)
                    if (const PanelLink link = LinkOf(panel); link.state)
                        tools::DlgSetItemMeasure(panel, id, StoredValue(*link.state, id));
            } else if (id == IDC_PAGENUMBER) {
                PageCommand(panel, code);
            } else if (id == IDC_PAGEBUTTONS) {
                ButtonCommand(panel);
            }
            return TRUE;
        }
        case WM_NCDESTROY:
            if (auto* state = static_cast<PreviewState*>(GetPropA(panel, StateProperty))) {
                if (state->panelFont) DeleteObject(state->panelFont);
                state->panelFont = nullptr;
            }
            RemovePropA(panel, RecordProperty);
            RemovePropA(panel, StateProperty);
            return FALSE;
        default:
            return FALSE;
    }
}

extern "C" LRESULT CALLBACK VXPreviewEditWndFn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND panel = GetParent(edit);
    switch (message) {
        case WM_SETFOCUS:
            PostMessageA(edit, EM_SETSEL, 0, SelectAllEnd);
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN: {
            const bool control = GetKeyState(VK_CONTROL) < 0;
            if (wParam == VK_F2 && control) {
                // The engine is the preview window's parent.
                SendMessageA(GetParent(GetParent(panel)), VXM_SHOWPREVIEW, 0, 0);
                return 0;
            }
            if (wParam == VK_TAB) {
                SetFocus(GetNextDlgTabItem(panel, edit, GetKeyState(VK_SHIFT) < 0));
                return 0;
            }
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                const WORD code = wParam == VK_RETURN ? EditCommit : EditRevert;
                SendMessageA(panel, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), code),
                             reinterpret_cast<LPARAM>(edit));
                SendMessageA(edit, EM_SETSEL, 0, -1);
                return 0;
            }
            break;
        }
        case WM_CHAR:
            if (wParam == '\t' || wParam == '\r' || wParam == 0x1B) return 0;
            break;
        default:
            break;
    }
    return g_editProc ? CallWindowProcA(g_editProc, edit, message, wParam, lParam)
                      : DefWindowProcA(edit, message, wParam, lParam);
}
