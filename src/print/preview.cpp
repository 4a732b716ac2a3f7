/*
 * Shows the current page of a document in a child window laid over the engine, beside a panel of
 * controls. Opening it strips the engine's scroll bars and stops its redrawing, and closing undoes
 * both. While the preview window is created it builds a state object, the panel and a monitor
 * window, and the windows reach that object through their slots. Painting the monitor paginates as
 * far as needed, then has one page drawn, by default through the ordinary range printing, into a
 * DC scaled to the printer's pixels. The state is freed with the preview window, after its
 * children.
 */
#include "print/preview.h"

#include <algorithm>

#include "base/wait_cursor.h"
#include "engine/caret_context.h"
#include "engine/engine_classes.h"
#include "engine/child_ids.h"
#include "engine/engine_window.h"
#include "kvrtc/button_group.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/print_records.h"
#include "kvrtc/printer_records.h"
#include "layout/caret_update.h"
#include "layout/pagination.h"
#include "layout/pagination_progress.h"
#include "layout/status_line.h"
#include "layout/view_freeze.h"
#include "print/preview_state.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "store/doc_settings.h"
#include "store/printer_messages.h"
#include "store/printer_table.h"

namespace kvrtc {

namespace {

constexpr DWORD ScrollBarStyles = WS_HSCROLL | WS_VSCROLL;
constexpr UINT MonitorClassStyle = CS_GLOBALCLASS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
constexpr int MonitorGap = 10;
constexpr int ScaleUnit = 10;
constexpr WPARAM PreviousButton = 0;
constexpr WPARAM NextButton = 1;

// Windows keeps the old frame after a style change until SWP_FRAMECHANGED makes it measure the
// window again.
void ApplyFrame(HWND hwnd) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetScrollBarStyles(HWND hwnd, DWORD bits, bool on) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(on ? style | bits : style & ~bits));
}

bool ShowPreview(Engine& e, PreviewCreateParams& params) {
    EngineRecord& rec = e.rec;
    if (!EndEditsBeforeCommand(e)) return false;
    if (rec.Panes.Has(Pane::PanesShown)) SendMessageA(e.hwnd, VXM_SHOWHEADFOOT, 0, 0);
    if (e.rec.WindowGone) return false;
    rec.Selection.more.reset();
    rec.States.Clear(State::HasSelection);
    // BuildPreview compares this with the record of the parent window, so it must be set before
    // the window is created.
    params.engine = &rec;
    // Only the scroll bar bits are kept, and they are read before the next line clears them.
    // Turning them on again is then enough to restore the style.
    rec.SavedStyle = static_cast<uint32_t>(GetWindowLongPtrA(e.hwnd, GWL_STYLE)) & ScrollBarStyles;
    SetScrollBarStyles(e.hwnd, ScrollBarStyles, false);
    ApplyFrame(e.hwnd);
    ViewSetRedraw(e, false);
    RECT client{};
    GetClientRect(e.hwnd, &client);
    HWND preview = CreateWindowExA(
        0, PreviewClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right, client.bottom,
        e.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(PreviewId)), EngineInstance(), &params);
    if (!preview) {
        // The engine looks as it did before.
        rec.PreviewWindow = nullptr;
        rec.PreviewDC = nullptr;
        SetScrollBarStyles(e.hwnd, rec.SavedStyle, true);
        ApplyFrame(e.hwnd);
        ViewSetRedraw(e, true);
        return false;
    }
    // The caret belongs to the engine's text, which is now covered. Clearing the flag records that
    // it has to be made again.
    if (rec.States.Has(State::CaretCreated)) {
        HideCaret(e.hwnd);
        DestroyCaret();
        rec.States.Clear(State::CaretCreated);
    }
    return true;
}

void HidePreview(Engine& e) {
    EngineRecord& rec = e.rec;
    SetScrollBarStyles(e.hwnd, rec.SavedStyle, true);
    // The record forgets the preview before the window is destroyed, so code that runs during
    // destruction finds none open. The state object goes in WM_NCDESTROY.
    HWND preview = rec.PreviewWindow;
    rec.PreviewWindow = nullptr;
    rec.PreviewDC = nullptr;
    DestroyWindow(preview);
    ApplyFrame(e.hwnd);
    // Painting pages moved CaretLine to the start of the page shown, so the caret returns at
    // column 0 of that line. Redraw is on again before the caret and status line are updated.
    rec.CaretColumn = 0;
    rec.States.Set(State::CaretWanted);
    ViewSetRedraw(e, true);
    CaretUpdate(e);
    ViewUpdateStatusLine(e);
    SetFocus(e.hwnd);
}

LRESULT Toggle(Engine& e, PreviewCreateParams& params) {
    WaitCursor wait;
    if (e.rec.PreviewWindow) {
        HidePreview(e);
        return 1;
    }
    return ShowPreview(e, params) ? 1 : 0;
}

int32_t PaneTextHeight(HWND pane) {
    // A missing or destroyed pane counts as no height. The low word is read as signed, so 0xFFFF
    // would be -1 and not 65535.
    if (!pane || !IsWindow(pane)) return 0;
    return static_cast<int16_t>(LOWORD(SendMessageA(pane, VXM_GETTEXTHEIGHT, 0, 0)));
}

void PageRect(Engine& e, PreviewState& state) {
    PageRectRequest request{state.range.dc, {}};
    PrnMsgGetPageRect(e, MAKEWORD(0, PAGERECT_PLAIN), reinterpret_cast<LPARAM>(&request));
    state.range.rect = request.rect;
}

// Page fit into the client area right of the panel, keeping the page's proportions.
void Layout(HWND window, const PreviewState& state) {
    if (!state.monitor || state.physical.x <= 0 || state.physical.y <= 0) return;
    RECT client{};
    GetClientRect(window, &client);
    // Takes the full height first. A 2000 by 3000 page in an 800 by 610 client with a 200 wide
    // panel gets h 600 and w 400, within the room of 590. With a client only 500 wide the room is
    // 290, so w becomes 290 and h 435.
    int h = std::max<int>(client.bottom - MonitorGap, MonitorGap);
    int w = static_cast<int>(int64_t{h} * state.physical.x / state.physical.y);
    const int room = client.right - state.panelSize.cx - MonitorGap;
    if (w > room) {
        w = std::max(room, MonitorGap);
        h = static_cast<int>(int64_t{w} * state.physical.y / state.physical.x);
    }
    // Centred in the whole client area, but never over the panel: with a client 500 wide and w 290
    // the centre would give 105, so x is 200.
    const int x = std::max<int>(state.panelSize.cx, (client.right - w) / 2);
    const int y = (client.bottom - h) / 2;
    MoveWindow(state.monitor, x, y, w, h, TRUE);
}

bool BuildPreview(HWND window, const CREATESTRUCTA& create) {
    auto* params = static_cast<PreviewCreateParams*>(create.lpCreateParams);
    auto* rec = params ? static_cast<EngineRecord*>(params->engine) : nullptr;
    HWND engine = create.hwndParent;
    if (!rec || EngineRecordOf(engine) != rec) return false;
    auto* state = new (std::nothrow) PreviewState;
    if (!state) return false;
    // Both slots are filled before anything below can send a message to this window, and from here
    // on WM_NCDESTROY frees the state.
    SetWindowLongPtrA(window, PreviewRecordSlot, reinterpret_cast<LONG_PTR>(rec));
    SetWindowLongPtrA(window, PreviewStateSlot, reinterpret_cast<LONG_PTR>(state));
    rec->PreviewWindow = window;
    Engine e = EngineFor(engine, *rec);
    WaitCursor wait;
    state->engine = engine;
    state->paint = params->paint;
    HDC ic = PrnGetIC(rec->PrinterSlot);
    // Panel and monitor then stay null, which is why the message handlers test for them.
    if (!ic) return true;  // no printer: the preview stays empty
    state->physical = {GetDeviceCaps(ic, PHYSICALWIDTH), GetDeviceCaps(ic, PHYSICALHEIGHT)};
    state->range.header = params->header;
    state->range.footer = params->footer;
    const PreviewPanes panes = PreviewPanesOf(*rec, *state);
    PgnCalcPageMetrics(e, PaneTextHeight(panes.header), PaneTextHeight(panes.footer));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // The link lives on this stack frame only, so a window that is given it has to copy the
    // pointers during its creation, as the monitor does.
    PreviewLink link{rec, state};
    state->panel = CreateDialogParamA(EngineInstance(), MAKEINTRESOURCEA(IDD_PREVIEWPANEL), window,
                                      VXPreviewPanelWndFn, reinterpret_cast<LPARAM>(&link));
    RECT engineClient{};
    GetClientRect(engine, &engineClient);
    const int h = std::max<int>(engineClient.bottom, 1);
    const int w =
        state->physical.y > 0 ? static_cast<int>(int64_t{h} * state->physical.x / state->physical.y) : h;
    state->monitor = CreateWindowExA(
        0, PreviewMonitorClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER, (create.cx - w) / 2, 0, w, h,
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(PreviewMonitorId)), EngineInstance(), &link);
    if (state->monitor) {
        // The monitor's class has CS_OWNDC, so this DC is the window's own for life: its scaling
        // persists and it is the one that BeginPaint prepares.
        state->range.dc = GetDC(state->monitor);
        rec->PreviewDC = state->range.dc;
        RECT client{};
        GetClientRect(state->monitor, &client);
        // A WM_SIZE sent during creation found no DC yet, so the first scaling is done here.
        PreviewScaleMonitor(*state, client.right, client.bottom);
        PageRect(e, *state);
    }
    Layout(window, *state);
    // Posted, so that the focus moves only after the window's creation is over.
    PostMessageA(window, PVM_FOCUSPAGE, 0, 0);
    return true;
}

// Pagination, with its progress shown, until the current page and the one after it are
// known.
void PaginateThroughPage(Engine& e) {
    EngineRecord& rec = e.rec;
    const auto known = [&rec] {
        // The next page must be known too, or the button for it could not be set: with CaretPage 2
        // the count has to reach 4.
        return (rec.PgnFlags & static_cast<uint16_t>(PgnFlag::Complete)) != 0 ||
               (rec.PgnMarkLine > rec.CaretLine && rec.CaretPage + 1u < rec.PageCount);
    };
    if (known()) return;
    PgnProgress progress(e);
    // The bound stops the loop if steps bring no progress: 100 lines allow at most 102 steps. The
    // 64-bit counter keeps the sum from wrapping.
    for (uint64_t steps = 0; !known() && steps <= uint64_t{rec.LineCount} + 1; ++steps) {
        PgnStep(e, false, true);
        if (rec.WindowGone) return;
    }
}

void PaintPage(HWND monitor, PreviewState& state) {
    EngineRecord* rec = PreviewRecordOf(monitor);
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without a record, since otherwise Windows would send
    // WM_PAINT again and again.
    BeginPaint(monitor, &paint);
    if (rec && !rec->WindowGone) {
        WaitCursor wait;
        Engine e = EngineFor(state.engine, *rec);
        PaginateThroughPage(e);
        HWND buttons = GetDlgItem(state.panel, IDC_PAGEBUTTONS);
        SendMessageA(buttons, BTN3M_ENABLE, rec->CaretPage > 0, PreviousButton);
        SendMessageA(buttons, BTN3M_ENABLE, rec->CaretPage + 1u < rec->PageCount, NextButton);
        if (state.refresh) PreviewLoadPanel(e, state);
        SetDlgItemInt(state.panel, IDC_PAGENUMBER, rec->CaretPage + 1u, FALSE);
        // A range of one page, counted from 1: CaretPage 4 gives 5. It is this match with
        // CaretPage that lets the page loop go straight to the page.
        state.range.firstPage = state.range.lastPage = static_cast<uint16_t>(rec->CaretPage + 1u);
        state.range.firstPageNumber = state.range.firstPage;
        const PageStart start = PgnFindPageStart(e, {rec->CaretLineRef, rec->CaretLine});
        rec->CaretLineRef = start.line;
        rec->CaretLine = start.number;
        ViewUpdateStatusLine(e);
        PageRect(e, state);
        if (state.paint)
            state.paint(state.engine, &state.range);
        else
            SendMessageA(state.engine, VXM_PRINTCMD, PRN_RANGE, reinterpret_cast<LPARAM>(&state.range));
    }
    EndPaint(monitor, &paint);
}

}  // namespace

PreviewState* PreviewStateOf(HWND window) {
    return reinterpret_cast<PreviewState*>(GetWindowLongPtrA(window, PreviewStateSlot));
}

// Works for the preview and the monitor, which use the same slots. The record counts only while
// the engine window still answers with it; otherwise the result is null.
EngineRecord* PreviewRecordOf(HWND window) {
    const PreviewState* state = PreviewStateOf(window);
    auto* rec = reinterpret_cast<EngineRecord*>(GetWindowLongPtrA(window, PreviewRecordSlot));
    return state && rec && EngineRecordOf(state->engine) == rec ? rec : nullptr;
}

// A pane from the caller wins. The engine's own is used only with Pane::Owner, the same choice the
// page loop makes.
PreviewPanes PreviewPanesOf(const EngineRecord& rec, const PreviewState& state) {
    const bool own = rec.Panes.Has(Pane::Owner);
    return {state.range.header || !own ? state.range.header : rec.HeaderPane,
            state.range.footer || !own ? state.range.footer : rec.FooterPane};
}

// Maps the page's printer pixels onto the monitor. The extents are tenfold to keep one decimal:
// 5000 printer pixels on 400 give 125 to 10, where plain division would leave 12 to 1. The map
// mode comes first, as Windows ignores extents set in a fixed mode.
void PreviewScaleMonitor(const PreviewState& state, int width, int height) {
    HDC dc = state.range.dc;
    if (!dc || width <= 0 || height <= 0 || state.physical.x <= 0 || state.physical.y <= 0) return;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, state.physical.x * ScaleUnit / width, state.physical.y * ScaleUnit / height, nullptr);
    SetViewportExtEx(dc, ScaleUnit, ScaleUnit, nullptr);
}

bool PreviewRegisterClasses(HINSTANCE instance) {
    WNDCLASSA preview{};
    preview.style = CS_GLOBALCLASS;
    preview.lpfnWndProc = VXPreviewWndFn;
    preview.cbWndExtra = PreviewWindowExtraBytes;
    preview.hInstance = instance;
    preview.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    preview.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    preview.lpszClassName = PreviewClassName;
    WNDCLASSA monitor = preview;
    monitor.style = MonitorClassStyle;
    monitor.lpfnWndProc = VXPreviewMonitorWndFn;
    monitor.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    monitor.lpszClassName = PreviewMonitorClassName;
    // The second class is registered even when the first fails; the answer is true only if both
    // succeed.
    const bool ok = RegisterClassA(&preview) != 0;
    return RegisterClassA(&monitor) != 0 && ok;
}

void PreviewUnregisterClasses(HINSTANCE instance) {
    UnregisterClassA(PreviewClassName, instance);
    UnregisterClassA(PreviewMonitorClassName, instance);
}

void PreviewPrinterChanged(Engine& e) {
    HWND window = e.rec.PreviewWindow;
    PreviewState* state = window ? PreviewStateOf(window) : nullptr;
    if (!state) return;
    if (HDC ic = PrnGetIC(e.rec.PrinterSlot))
        state->physical = {GetDeviceCaps(ic, PHYSICALWIDTH), GetDeviceCaps(ic, PHYSICALHEIGHT)};
    state->refresh = true;
    Layout(window, *state);
    if (!state->monitor) return;
    // The monitor may keep its size while the page's pixels change with the resolution.
    RECT client{};
    GetClientRect(state->monitor, &client);
    PreviewScaleMonitor(*state, client.right, client.bottom);
    PageRect(e, *state);
    InvalidateRect(state->monitor, nullptr, TRUE);
}

LRESULT PreviewMsgShow(Engine& e, WPARAM, LPARAM) {
    PreviewCreateParams params{};
    return Toggle(e, params);
}

LRESULT PreviewMsgShowEx(Engine& e, WPARAM, LPARAM lParam) {
    auto* given = reinterpret_cast<PreviewCreateParams*>(lParam);
    PreviewCreateParams params{};
    if (given) params = *given;
    const LRESULT result = Toggle(e, params);
    // Gives the caller the record pointer that opening stored; on closing it gets back its own
    // value.
    if (given) given->engine = params.engine;
    return result;
}

}  // namespace kvrtc

using namespace kvrtc;

extern "C" LRESULT CALLBACK VXPreviewWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // An answer of -1 makes CreateWindowExA fail, and ShowPreview then restores the
            // engine.
            return BuildPreview(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                if (const PreviewState* state = PreviewStateOf(window)) Layout(window, *state);
            return 0;
        case WM_SETFOCUS:
            if (const PreviewState* state = PreviewStateOf(window); state && state->panel)
                SetFocus(state->panel);
            return 0;
        case PVM_FOCUSPAGE:
            if (const PreviewState* state = PreviewStateOf(window); state && state->panel)
                SetFocus(GetDlgItem(state->panel, IDC_PAGENUMBER));
            return 0;
        case PVM_REDRAWPAGE:
            if (PreviewState* state = PreviewStateOf(window); state && state->monitor) {
                // Makes the next painting load the panel again as well, which PVM_REPAINT does not
                // ask for.
                state->refresh = true;
                InvalidateRect(state->monitor, nullptr, TRUE);
                UpdateWindow(state->monitor);
            }
            return 0;
        case PVM_REPAINT:
            if (const PreviewState* state = PreviewStateOf(window))
                for (HWND part : {state->panel, state->monitor})
                    if (part) {
                        InvalidateRect(part, nullptr, TRUE);
                        UpdateWindow(part);
                    }
            return 0;
        // The last message of the window, by when its children are gone, so none can still reach
        // the state. The slot is cleared before the delete.
        case WM_NCDESTROY:
            if (PreviewState* state = PreviewStateOf(window)) {
                for (HBITMAP bitmap : state->bitmaps)
                    if (bitmap) DeleteObject(bitmap);
                SetWindowLongPtrA(window, PreviewStateSlot, 0);
                delete state;
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

extern "C" LRESULT CALLBACK VXPreviewMonitorWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* link = static_cast<const PreviewLink*>(
                reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
            if (!link) return -1;
            SetWindowLongPtrA(window, PreviewRecordSlot, reinterpret_cast<LONG_PTR>(link->rec));
            SetWindowLongPtrA(window, PreviewStateSlot, reinterpret_cast<LONG_PTR>(link->state));
            return 0;
        }
        case WM_SIZE:
            if (const PreviewState* state = PreviewStateOf(window))
                PreviewScaleMonitor(*state, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_PAINT:
            if (PreviewState* state = PreviewStateOf(window)) {
                if (state->panel) UpdateWindow(state->panel);
                PaintPage(window, *state);
                return 0;
            }
            // With no state left, the default procedure validates the window.
            break;
        case WM_DESTROY:
            SetWindowLongPtrA(window, PreviewStateSlot, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
