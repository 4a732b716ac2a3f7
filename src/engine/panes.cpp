/*
 * Gives an editor window a header pane and a footer pane, child windows of the engine's own class
 * with a splitter between them, and switches the owner between its body and these panes. Creation
 * leaves everything hidden and of zero size; showing hands the owner's frame bits to the panes and
 * lays them out, hiding reverses that. While the panes are shown, their notifications arrive at
 * the owner, which keeps track of the active pane and scroll positions and passes selected codes
 * to its parent under its own id. The owner's record holds all shared state, and its WindowGone
 * flag is read again after calls that can run outside code.
 */
#include "engine/panes.h"

#include <algorithm>
#include <iterator>

#include "base/device_context.h"
#include "engine/caret_context.h"
#include "engine/child_ids.h"
#include "engine/notify.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "kvrtc/splitter.h"
#include "objects/field_editor.h"
#include "print/preview.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

constexpr char EngineClass[] = "DU70RichTextEdit";

// The owner's frame bits that the panes take over while they are shown.
constexpr DWORD PaneFrameStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL;
// There is no WS_VISIBLE here, nor in the splitter's style: the windows stay hidden until a layout
// places them with SWP_SHOWWINDOW.
constexpr DWORD PaneStyle = WS_CHILD | WS_CLIPSIBLINGS | PaneFrameStyle | VXS_SHAREDSTORE;
constexpr DWORD SplitterStyle = WS_CHILD | WS_BORDER;

// The splitter overlaps the header's last row and the footer's first: it starts one row
// above the split, is five rows high, and the footer starts three rows below the split.
constexpr int SplitterAbove = 1;
constexpr int SplitterHeight = 5;
constexpr int FooterBelowSplit = 3;
// The header keeps at least a row and leaves room for the splitter below it.
constexpr int SplitMin = 1;
// At the largest split, height - 4, the footer starts at height - 1 and so keeps one row.
constexpr int SplitRoomBelow = 4;

// Values of the Pane::ActiveMask field: which of the three texts is being edited. While the panes
// are hidden the owner's body is the active one.
constexpr uint16_t ActiveBody = 0;
constexpr uint16_t ActiveHeader = 1;
constexpr uint16_t ActiveFooter = 2;

// SWP_SHOWWINDOW makes a layout also the step that reveals the panes, so a layout must not run
// while they are meant to stay hidden.
constexpr UINT LayoutFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW;
constexpr UINT HideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;

// What the parent sees of a pane's notifications; the rest the owner answers with 0.
constexpr WORD RelayedCodes[] = {
    VXN_RESERVEFREED,    VXN_NOSELECTION,   VXN_NOTNATIVE,        VXN_OPENFAILED,      VXN_FAILED,
    VXN_SAVEFAILED,      VXN_INITFAILED,    VXN_CLOSESTOREFAILED, VXN_OPENSTOREFAILED, VXN_SWAPWRITEFAILED,
    VXN_NOTRTF,          VXN_NEWERVERSION,  VXN_FONTFAILED,       VXN_NOPRINTER,       VXN_FILEINUSE,
    VXN_LOWRESOURCES,    VXN_ALIGNCHANGED,  VXN_DBLCLKTEXT,       VXN_FIELDEDITEND,    VXN_FIELDEDITCOMMIT,
    VXN_QUERYHSCROLL,    VXN_QUERYVSCROLL,  VXN_HSCROLLED,        VXN_INSERTKEY,       VXN_KILLFOCUS,
    VXN_FIELDEDITQUERY,  VXN_FIELDACTIVATE, VXN_HSCROLLPOS,       VXN_HSCROLLRANGE,    VXN_VSCROLLRANGE,
    VXN_VSCROLLPOS,      VXN_IFSIZECHANGED, VXN_SPACINGCHANGED,   VXN_STYLECHANGED,    VXN_RULERDATA,
    VXN_VSCROLLED,       VXN_STATUSPOS,     VXN_STATUSTEXT,       VXN_BEFORESAVE,      VXN_FONTCHANGED,
    VXN_FONTSIZECHANGED, VXN_IFINSERTED,    VXN_PICTUREACTIVATE,  VXN_LAYOUTCHANGED,   VXN_MODIFIED,
};
// Keys and the mouse: VXN_KEYDOWN to VXN_SYSCHAR, VXN_LBUTTONDOWN to VXN_CLICKTEXT.
constexpr WORD RelayedKeysFirst = 64, RelayedKeysLast = 69;
constexpr WORD RelayedMouseFirst = 72, RelayedMouseLast = 82;

// A code outside both ranges passes only if it is listed. VXN_SETFOCUS is not relayed at all,
// since the owner handles it itself in PaneOwnerCommand.
bool IsRelayed(WORD code) {
    if ((code >= RelayedKeysFirst && code <= RelayedKeysLast) ||
        (code >= RelayedMouseFirst && code <= RelayedMouseLast))
        return true;
    return std::find(std::begin(RelayedCodes), std::end(RelayedCodes), code) != std::end(RelayedCodes);
}

WPARAM Flag(bool on) { return on ? 1 : 0; }

// The viewport origin that the owner draws with, as MAKELONG(x, y).
LPARAM ViewOriginOf(HWND owner, const EngineRecord& rec) {
    // The origin stays (0, 0) when no device context can be had.
    POINT origin{};
    if (rec.OutputDC) {
        GetViewportOrgEx(rec.OutputDC, &origin);
    } else {
        WindowDC dc(owner);
        if (dc) GetViewportOrgEx(dc.get(), &origin);
    }
    return MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y));
}

// A new pane takes the owner's options with word wrap off, and word wrap last, so that
// it lays its empty document out once; the options leave it unmodified.
void PaneCopyOptions(HWND owner, HWND pane, const Engine& e) {
    const EngineRecord& rec = e.rec;
    auto send = [pane](UINT message, WPARAM wParam, LPARAM lParam = 0) {
        SendMessageA(pane, message, wParam, lParam);
    };
    send(VXM_SETIFTABLE, rec.FieldTableSize, reinterpret_cast<LPARAM>(e.doc.FieldTable));
    // Redrawing is off until all options are in, so the pane does not paint the states in between.
    send(WM_SETREDRAW, 0);
    send(VXM_SETWORDWRAP, 0);
    send(VXM_SETDISPLAYONLY, Flag(rec.Modes.Has(Mode::DisplayOnly)));
    send(VXM_SETCARETINREADONLY, Flag(rec.Modes.Has(Mode::KeepCaret)));
    send(VXM_SETPAGEVIEW, Flag(rec.Modes.Has(Mode::PageView)));
    send(VXM_SETUNIT, rec.UnitsPerInch);
    send(VXM_SETDEFTABWIDTH, rec.DefTab);
    // Both sizes go unsigned: a Legal or A3 height in 2540ths is above 32767.
    send(VXM_SETTEXTSIZE, 0, MAKELPARAM(rec.TextWidth, rec.TextHeight));
    send(VXM_SETLTMARGINS, 0, MAKELPARAM(rec.LeftMargin, rec.TopMargin));
    send(VXM_SETVIEWORIGIN, 0, ViewOriginOf(owner, rec));
    send(VXM_SETGRAYBKGND, Flag(rec.Options.Has(Option::GreyBackground)));
    send(VXM_SETSHOWFIELDNAMES, Flag(rec.Options.Has(Option::ShowFieldNames)));
    send(VXM_SETIFATTRMODE, Flag(rec.Modes.Has(Mode::FieldAttributes)));
    send(VXM_SETSHOWFIELDS, Flag(rec.Options.Has(Option::ShowFields)));
    send(VXM_SETVIEWFLAG8, Flag(rec.Options.Has(Option::FieldsAllEnabled)));
    send(VXM_SETVIEWFLAG9, Flag(rec.Options.Has(Option::ShowCollapsed)));
    send(VXM_SETSHOWTABS, Flag(rec.Options.Has(Option::ShowTabs)));
    send(VXM_SETSHOWRETURNS, Flag(rec.Options.Has(Option::ShowReturns)));
    send(VXM_SETSHOWSPACES, Flag(rec.Options.Has(Option::ShowSpaces)));
    send(VXM_SETVIEWFLAG10, Flag(rec.Options.Has(Option::StoredOption10)));
    send(VXM_SETCUTONREPLACE, Flag(rec.Modes.Has(Mode::CutOnReplace)));
    send(VXM_SETSCROLLTIP, Flag(rec.Panes.Has(Pane::ScrollTip)));
    // Without a brush the owner has no field background of its own to hand on, so the pane keeps
    // its default.
    if (rec.FieldBackBrush) send(VXM_SETIFBACKCOLOR, 0, static_cast<LPARAM>(rec.FieldBackColor));
    send(VXM_SETPROTECTOVERRIDE, Flag(rec.Modes.Has(Mode::ProtectedEditable)));
    send(VXM_SETSHOWHIDDEN, Flag(rec.Modes.Has(Mode::ShowHidden)));
    send(VXM_SETENDCHAR, rec.EndMark);
    send(VXM_SETPICTFRAME, Flag(rec.Options.Has(Option::PictureFrames)));
    send(VXM_SETWORDWRAP, Flag(rec.Options.Has(Option::WordWrap)));
    send(WM_SETREDRAW, 1);
    // This has to follow the last option, or the settings above could leave the empty pane marked
    // as modified.
    send(VXM_SETMODIFY, 0);
}

// The pane gets the address of the owner's store as its creation parameter, to go with
// VXS_SHAREDSTORE in the style. For a child window the menu argument carries the id, which
// PaneOwnerCommand later uses to tell header from footer. Returns null when creation fails.
HWND CreatePane(HWND owner, const Engine& e, DWORD style, int id) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    return CreateWindowExA(0, EngineClass, nullptr, style, 0, 0, 0, 0, owner,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, &e.store);
}

// The window rectangle in the parent's client coordinates.
RECT PlaceInParent(HWND window) {
    // Without a parent the rectangle stays in screen coordinates, which is what SetWindowPos
    // expects for a top-level window.
    RECT place{};
    GetWindowRect(window, &place);
    if (HWND parent = GetParent(window))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The difference is the position shown before minus the one shown now: going from 40 to 0 reports
// 40.
void NotifyHScrolled(Engine& e, int32_t difference) {
    NotifyParent(e.hwnd, e.rec, VXN_HSCROLLED, 0, e.rec.TextRect.right, static_cast<int16_t>(difference));
}

bool ShowPanes(Engine& e, DWORD style, const RECT& place) {
    EngineRecord& rec = e.rec;
    if (rec.Panes.Has(Pane::PanesShown)) return true;
    // Set before any window changes, because the relay drops pane notifications while this flag is
    // clear; those sent during the layout and the focus change below would otherwise be lost.
    rec.Panes.Set(Pane::PanesShown);
    // Only the frame bits are kept, for HidePanes to put back. The owner gives them up so that the
    // panes, which have a border and scroll bars of their own, can fill its area.
    rec.SavedStyle = style & PaneFrameStyle;
    SetWindowLongPtrA(e.hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~PaneFrameStyle));
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // A changed frame style takes effect only after a call with SWP_FRAMECHANGED; position and
    // size stay as they were.
    SetWindowPos(e.hwnd, nullptr, place.left, place.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    const bool paneVisible = (rec.HeaderPane && IsWindowVisible(rec.HeaderPane)) ||
                             (rec.FooterPane && IsWindowVisible(rec.FooterPane));
    if (!paneVisible) {
        // A split from an earlier showing is kept if it still fits. With a height of 300, a split
        // of 296 stays, while 297 or the initial -1 becomes 150.
        if (rec.SplitPos <= 0 || rec.SplitPos > height - SplitRoomBelow)
            rec.SplitPos = static_cast<int16_t>(height / 2);
        PaneLayoutHeaderFooter(rec, width, height);
    }
    // The pane that takes the focus reports VXN_SETFOCUS at once and becomes active.
    const HWND focus = rec.Panes.Has(Pane::FooterFocus) ? rec.FooterPane : rec.HeaderPane;
    if (focus) SetFocus(focus);
    return true;
}

bool HidePanes(Engine& e, DWORD style, const RECT& place) {
    EngineRecord& rec = e.rec;
    if (!rec.Panes.Has(Pane::PanesShown)) return true;
    // Cleared first, so that what the panes send while they are being hidden no longer reaches the
    // parent.
    rec.Panes.Clear(Pane::PanesShown);
    // Remembers which pane was active, for the next showing and for the scroll difference below.
    // It must be read before the next line resets the field to the body.
    rec.Panes.Set(Pane::FooterFocus, rec.Panes.Field(Pane::ActiveMask) == ActiveFooter);
    rec.Panes.SetField(Pane::ActiveMask, ActiveBody);
    SetWindowLongPtrA(e.hwnd, GWL_STYLE, static_cast<LONG_PTR>(style | rec.SavedStyle));

    // A null window would fail the whole batch: only existing windows take part.
    HWND windows[] = {rec.HeaderPane, IsWindow(rec.Splitter) ? rec.Splitter : nullptr, rec.FooterPane};
    const int count =
        static_cast<int>(std::count_if(std::begin(windows), std::end(windows), [](HWND w) { return w; }));
    // DeferWindowPos returns null when it fails, and the batch is then abandoned: the remaining
    // windows are skipped and EndDeferWindowPos is not called.
    if (HDWP batch = BeginDeferWindowPos(count)) {
        for (HWND window : windows)
            if (window && batch) batch = DeferWindowPos(batch, window, nullptr, 0, 0, 0, 0, HideFlags);
        if (batch) EndDeferWindowPos(batch);
    }
    SetWindowPos(e.hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED);
    UpdateWindow(e.hwnd);
    SetFocus(e.hwnd);
    if (rec.WindowGone) return true;

    // The parent last saw the position of the pane that was active, so it is told the step from
    // there to the body's own position.
    const int32_t shown = rec.Panes.Has(Pane::FooterFocus) ? rec.FooterHScrollPos : rec.HeaderHScrollPos;
    if (shown != rec.HScrollPos) NotifyHScrolled(e, shown - rec.HScrollPos);
    if (rec.WindowGone || !rec.DocumentBuilt) return true;
    // The parent's ruler still describes the pane, so it gets the data of the body's caret line.
    // If that line cannot be locked, this is skipped and the rest goes on.
    if (const auto line = LockLine(e, rec.CaretLineRef)) NotifyRulerData(e, *line);
    for (WORD code : {VXN_FONTCHANGED, VXN_STYLECHANGED}) {
        if (rec.WindowGone) break;
        NotifyParent(e.hwnd, rec, code);
    }
    return true;
}

// A pane took the focus: it becomes the one edited, and the parent hears of what it now
// shows as if the owner had changed.
LRESULT PaneFocused(Engine& e, bool footer) {
    EngineRecord& rec = e.rec;
    const uint16_t before = rec.Panes.Field(Pane::ActiveMask);
    const int32_t own = footer ? rec.FooterHScrollPos : rec.HeaderHScrollPos;
    const int32_t other = footer ? rec.HeaderHScrollPos : rec.FooterHScrollPos;
    const uint16_t otherSelector = footer ? ActiveHeader : ActiveFooter;
    // The difference runs from what the parent saw last, the body or the other pane, to this pane.
    // When the same pane gets the focus back, neither test holds and nothing is reported.
    if (before == ActiveBody && own != rec.HScrollPos) NotifyHScrolled(e, rec.HScrollPos - own);
    if (before == otherSelector && other != own) NotifyHScrolled(e, other - own);
    if (rec.WindowGone) return 0;
    // The field must name this pane before VXM_NOTIFYRULERDATA goes out: a VXN_RULERDATA sent by a
    // pane that is not active is dropped by PaneRelayNotification.
    rec.Panes.SetField(Pane::ActiveMask, footer ? ActiveFooter : ActiveHeader);
    rec.Panes.Set(Pane::FooterFocus, footer);
    const HWND pane = footer ? rec.FooterPane : rec.HeaderPane;
    if (pane) SendMessageA(pane, VXM_NOTIFYRULERDATA, 0, 0);
    for (WORD code : {VXN_FONTCHANGED, VXN_STYLECHANGED}) {
        if (rec.WindowGone) break;
        NotifyParent(e.hwnd, rec, code);
    }
    return 0;
}

// The parent hears a pane's notification as the owner's own. Ruler data is passed on
// only from the pane that the parent's getters reach, so that it never reads the freed
// block of another window.
LRESULT PaneRelayNotification(Engine& e, WORD code, bool fromActivePane) {
    // Returns the parent's own answer, so a pane that asks something through a notification gets
    // the parent's reply; a code that is not passed on is answered with 0.
    const EngineRecord& rec = e.rec;
    if (!rec.Panes.Has(Pane::PanesShown) || !IsRelayed(code) || rec.WindowGone) return 0;
    if (code == VXN_RULERDATA && !fromActivePane) return 0;
    const HWND parent = GetParent(e.hwnd);
    if (!parent) return 0;
    const auto id = static_cast<WORD>(GetWindowLongPtrA(e.hwnd, GWLP_ID));
    return SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(e.hwnd));
}

LRESULT SplitterCommand(Engine& e, WORD code, HWND splitter) {
    if (code != PANEN_SPLITMOVED) return 0;
    RECT client{};
    GetClientRect(e.hwnd, &client);
    const int height = client.bottom;
    // The cast keeps the sign of the 16-bit position: a splitter dragged above the top edge may
    // give 0xFFFB, which is -5 and is then raised to 1.
    int split = static_cast<int16_t>(LOWORD(SendMessageA(splitter, PANEM_GETSPLIT, 0, 0)));
    if (split < SplitMin) split = SplitMin;
    if (split > height - SplitRoomBelow) split = height - SplitRoomBelow;
    e.rec.SplitPos = static_cast<int16_t>(split);
    PaneLayoutHeaderFooter(e.rec, client.right, height);
    return 0;
}

}  // namespace

void PaneCreateHeaderFooter(Engine& e) {
    EngineRecord& rec = e.rec;
    DWORD style = PaneStyle;
    if (rec.Views.Has(View::NoFormStyle80)) style |= VXS_STYLE80;
    if (rec.Modes.Has(Mode::InputEvents)) style |= VXS_INPUTEVENTS;
    if (rec.Modes.Has(Mode::UndoEnabled)) style |= VXS_UNDO;
    // Marks the split as not chosen yet; the first showing replaces it with half the height.
    rec.SplitPos = -1;
    // A pane notifies its owner while it is being created; the owner then learns its
    // handle from the notification, before CreateWindowEx returns.
    for (const int id : {HeaderPaneId, FooterPaneId}) {
        HWND& slot = id == HeaderPaneId ? rec.HeaderPane : rec.FooterPane;
        // The slot refers to the record's own field, which PaneOwnerCommand may already have
        // filled during the call. The assignment stores the same handle again, or null if creation
        // failed in the end.
        slot = CreatePane(e.hwnd, e, style, id);
        if (rec.WindowGone) return;
        if (slot) PaneCopyOptions(e.hwnd, slot, e);
        if (rec.WindowGone) return;
    }
    if (!IsWindow(rec.Splitter)) {
        const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(e.hwnd, GWLP_HINSTANCE));
        rec.Splitter =
            CreateWindowExA(0, SPLITTER_CLASS, nullptr, SplitterStyle, 0, 0, 0, 0, e.hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(SplitterId)), instance, nullptr);
    }
}

// Returns true also when the panes are already in the wanted state. False means that this window
// owns no panes, that a running field edit could not be ended, or that the window went away
// meanwhile.
bool PaneShowHeaderFooter(Engine& e, bool show) {
    EngineRecord& rec = e.rec;
    if (!rec.Panes.Has(Pane::Owner)) return false;
    if (rec.PreviewWindow) PreviewMsgShow(e, 0, 0);
    if (rec.WindowGone) return false;
    if (!FieldEditFinish(e, rec.Options.Has(Option::WordWrap)) || rec.WindowGone) return false;
    if (!EditEndFieldEdit(e) || rec.WindowGone) return false;
    // Style and place are read only now, after the preview and field edit steps, so that they
    // describe the window as those steps left it.
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(e.hwnd, GWL_STYLE));
    const RECT place = PlaceInParent(e.hwnd);
    return show ? ShowPanes(e, style, place) : HidePanes(e, style, place);
}

// Stacks the windows from the top in one batch, so that they move together. With a height of 300
// and a split of 150, the header is 150 rows high, the splitter covers rows 149 to 153, and the
// footer starts at 153 with 147 rows. A missing window takes no space: without a splitter the
// footer would start at 150. The caller must have brought SplitPos into range.
void PaneLayoutHeaderFooter(const EngineRecord& rec, int width, int height) {
    HWND windows[] = {rec.HeaderPane, IsWindow(rec.Splitter) ? rec.Splitter : nullptr, rec.FooterPane};
    const int count =
        static_cast<int>(std::count_if(std::begin(windows), std::end(windows), [](HWND w) { return w; }));
    HDWP batch = BeginDeferWindowPos(count);
    if (!batch) return;
    int y = 0;
    if (rec.HeaderPane && batch) {
        batch = DeferWindowPos(batch, rec.HeaderPane, nullptr, 0, 0, width, rec.SplitPos, LayoutFlags);
        y = rec.SplitPos;
    }
    if (windows[1] && batch) {
        batch = DeferWindowPos(batch, windows[1], nullptr, 0, y - SplitterAbove, width, SplitterHeight,
                               LayoutFlags);
        y += FooterBelowSplit;
    }
    if (rec.FooterPane && batch)
        batch = DeferWindowPos(batch, rec.FooterPane, nullptr, 0, y, width, height - y, LayoutFlags);
    // Null here means that a step failed; the batch is then already gone and must not be ended.
    if (batch) EndDeferWindowPos(batch);
}

LRESULT PaneOwnerCommand(Engine& e, int id, WORD code, HWND child) {
    EngineRecord& rec = e.rec;
    if (id == SplitterId) return SplitterCommand(e, code, child);
    if (id != HeaderPaneId && id != FooterPaneId) return 0;
    const bool footer = id == FooterPaneId;
    HWND& slot = footer ? rec.FooterPane : rec.HeaderPane;
    // During creation the first notification arrives before the handle has been stored, so it is
    // taken from the message; the code below needs it to query the pane.
    if (!slot) slot = child;
    switch (code) {
        // The position is fetched from the pane and stored before the parent hears of it.
        // PaneFocused and HidePanes compare these stored values, so they must follow each scroll,
        // even while the relay is closed.
        case VXN_HSCROLLED:
            (footer ? rec.FooterHScrollPos : rec.HeaderHScrollPos) =
                static_cast<int32_t>(SendMessageA(slot, VXM_GETHSCROLLPOS, 0, 0));
            break;
        case VXN_SETFOCUS:
            return PaneFocused(e, footer);
        default:
            break;
    }
    const uint16_t active = rec.Panes.Field(Pane::ActiveMask);
    return PaneRelayNotification(e, code, active == (footer ? ActiveFooter : ActiveHeader));
}

LRESULT PaneShowMessage(Engine& e, WPARAM show, LPARAM) { return PaneShowHeaderFooter(e, show != 0) ? 1 : 0; }

}  // namespace kvrtc
