/*
 * Serves the clipboard's owner messages from one set of block handles shared by the module's
 * windows, and paints the owner display for a viewer. OnClipboardOwner is the entry: it handles
 * the name, render and destroy messages first, then records the viewer and passes on its size,
 * paint and scroll messages. Those steer a hidden child window, which is lent the viewer's DC for
 * each drawing. Its notifications come back to ClipViewNotify, which copies the scroll state to
 * the viewer's bars.
 */
#include "engine/clipboard_owner.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/device_context.h"
#include "base/global_block.h"
#include "engine/child_ids.h"
#include "engine/clipboard.h"
#include "engine/engine_classes.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "objects/dib.h"

namespace kvrtc {

namespace {

// The name a clipboard viewer shows for the owner's display format.
constexpr char OwnerFormatName[] = "RichTextEdit";

// Handles only, not copies: the clipboard frees the blocks when it is emptied, so ClipDestroyed
// must clear this or later uses would touch freed memory.
ClipRemembered g_remembered;

// A rectangle or paint record that a viewer hands over in a global block; nothing when
// the block is too small to hold one.
template <typename Record>
std::optional<Record> ReadViewerBlock(LPARAM block) {
    GlobalBlockLock lock(reinterpret_cast<HGLOBAL>(block));
    if (!lock || lock.Size() < sizeof(Record)) return std::nullopt;
    Record record{};
    std::memcpy(&record, lock.Data(), sizeof record);
    return record;
}

// RTF does not count, as the hidden window is loaded from the text and native blocks alone.
bool HasContent() { return g_remembered.native && g_remembered.text; }

LRESULT ToViewer(Engine& e, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(e.rec.ClipRenderWindow, msg, wParam, lParam);
}

void InsertRemembered(HWND viewer) {
    // Text comes first and native second, the order that ClipGetHandlesMessage also uses. A stack
    // array is enough because SendMessageA returns only after the viewer has handled it.
    HGLOBAL handles[2] = {g_remembered.text, g_remembered.native};
    SendMessageA(viewer, VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles));
}

// A hidden engine window with a store of its own, laid out as the window's view, with
// the viewer's scroll bars standing in for its own.
void ClipViewCreateChild(Engine& e, const RECT& place) {
    EngineRecord& rec = e.rec;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(e.hwnd, GWLP_HINSTANCE));
    HWND child =
        CreateWindowExA(0, EngineClassName, "", WS_CHILD | WS_CLIPCHILDREN | VXS_STYLE80, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, e.hwnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ClipRenderId)), instance, nullptr);
    if (!child) return;
    // Stored before the messages below, since ToViewer sends to this field.
    rec.ClipRenderWindow = child;
    POINT origin{};
    if (WindowDC dc(e.hwnd); dc) GetViewportOrgEx(dc.get(), &origin);
    // Each half carries the low 16 bits, so an origin of -10 travels as 0xFFF6. Without a DC the
    // origin stays 0, 0.
    ToViewer(e, VXM_SETVIEWORIGIN, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    ToViewer(e, VXM_SETEXTVSCROLL, 1);
    ToViewer(e, VXM_SETEXTHSCROLL, 1);
    ToViewer(e, VXM_SETLTMARGINS, 0, MAKELPARAM(rec.LeftMargin, rec.TopMargin));
    ToViewer(e, VXM_SETTEXTSIZE, 0, MAKELPARAM(rec.TextWidth, rec.TextHeight));
    if (HasContent()) InsertRemembered(child);
}

// Puts a copy: the remembered block stays the clipboard's.
void ClipRenderFormat(UINT format) {
    HGLOBAL source = nullptr;
    if (format == CF_TEXT)
        source = g_remembered.text;
    else if (format == ClipNativeFormat())
        source = g_remembered.native;
    else if (format == ClipRtfFormat())
        source = g_remembered.rtf;
    if (!source) return;
    UniqueGlobal copy(DupGlobalBlock(source));
    // Once SetClipboardData succeeds the system owns the copy, so the wrapper lets go of it; after
    // a failure the wrapper frees it. The clipboard is not opened here, because during
    // WM_RENDERFORMAT the program asking for the data holds it open.
    if (copy && SetClipboardData(format, copy.get())) copy.release();
}

// Before the owner goes, every format becomes data that lives without it; the owner
// display goes with it.
void ClipRenderAll(Engine& e) {
    OpenedClipboard clipboard(e.hwnd);
    // Another program may have taken the clipboard in the meantime, and its data must not be
    // emptied.
    if (!clipboard || GetClipboardOwner() != e.hwnd) return;
    struct Copy {
        UINT format;
        HANDLE data;
    };
    auto block = [](UINT format) { return DupGlobalBlock(static_cast<HGLOBAL>(GetClipboardData(format))); };
    // The copies are made before EmptyClipboard, which frees the originals and sends
    // WM_DESTROYCLIPBOARD, on which ClipDestroyed forgets the remembered blocks. Asking for a
    // format that was only promised makes Windows send WM_RENDERFORMAT to this window, so
    // ClipRenderFormat runs inside these calls.
    Copy copies[] = {
        {CF_TEXT, block(CF_TEXT)},
        {ClipNativeFormat(), block(ClipNativeFormat())},
        {ClipRtfFormat(), block(ClipRtfFormat())},
        {CF_METAFILEPICT, PictCopyMetafilePict(static_cast<HGLOBAL>(GetClipboardData(CF_METAFILEPICT)))},
        {CF_DIB, block(CF_DIB)},
        {CF_BITMAP, nullptr},
    };
    // A bitmap is a GDI object, not a global block, so it has its own copy routine. Index 5 is the
    // CF_BITMAP entry and must follow any reordering of the table.
    if (auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)))
        copies[5].data = PictCopyBitmap(e, bitmap);
    const bool emptied = EmptyClipboard() != FALSE;
    for (const Copy& copy : copies) {
        if (!copy.data) continue;
        // A copy that the clipboard takes belongs to it; one that it does not take is still owned
        // here.
        if (emptied && SetClipboardData(copy.format, copy.data)) continue;
        if (copy.format == CF_BITMAP)
            DeleteObject(copy.data);
        else
            GlobalFree(copy.data);
    }
}

void ClipDestroyed(Engine& e) {
    g_remembered = {};
    if (e.rec.ClipRenderWindow) ToViewer(e, VXM_NEWDOCUMENT);
}

void OnSizeClipboard(Engine& e, LPARAM block) {
    if (!HasContent()) return;
    const std::optional<RECT> place = ReadViewerBlock<RECT>(block);
    if (!place) return;
    // An empty rectangle leaves nothing to show, so the hidden window goes; a later size or paint
    // message creates it again.
    if (IsRectEmpty(&*place)) {
        ClipViewDestroyChild(e);
        return;
    }
    if (!e.rec.ClipRenderWindow)
        ClipViewCreateChild(e, *place);
    else
        MoveWindow(e.rec.ClipRenderWindow, place->left, place->top, place->right - place->left,
                   place->bottom - place->top, FALSE);
}

void OnPaintClipboard(Engine& e, HWND viewer, LPARAM block) {
    const std::optional<PAINTSTRUCT> paint = ReadViewerBlock<PAINTSTRUCT>(block);
    if (!paint) return;
    // A paint can arrive while there is no child; it then takes the viewer's whole client area.
    if (!e.rec.ClipRenderWindow) {
        RECT client{};
        GetClientRect(viewer, &client);
        ClipViewCreateChild(e, client);
    }
    if (!e.rec.ClipRenderWindow) return;
    ToViewer(e, VXM_SETOUTPUTDC, reinterpret_cast<WPARAM>(paint->hdc));
    ToViewer(e, VXM_REPAINTDC, 0, reinterpret_cast<LPARAM>(&paint->rcPaint));
    // The DC is the viewer's and is valid only for this paint, so the child must not keep it.
    ToViewer(e, VXM_SETOUTPUTDC, 0);
}

// The viewer's scroll bar moved: the hidden window scrolls and draws into the viewer.
void OnScrollClipboard(Engine& e, HWND viewer, UINT scroll, LPARAM codeAndPosition) {
    if (!e.rec.ClipRenderWindow) return;
    WindowDC dc(viewer);
    if (!dc) return;
    ToViewer(e, VXM_SETOUTPUTDC, reinterpret_cast<WPARAM>(dc.get()));
    // The viewer packs the scroll code low and the position high, as WM_VSCROLL and WM_HSCROLL
    // have them in wParam: code 5 at position 40 becomes 0x00280005.
    ToViewer(e, scroll, MAKEWPARAM(LOWORD(codeAndPosition), HIWORD(codeAndPosition)));
    ToViewer(e, VXM_SETOUTPUTDC, 0);
}

}  // namespace

void ClipRemember(const ClipRemembered& blocks) { g_remembered = blocks; }

void ClipViewLoad(Engine& e) {
    if (e.rec.ClipRenderWindow && HasContent()) InsertRemembered(e.rec.ClipRenderWindow);
}

void ClipViewDestroyChild(Engine& e) {
    if (e.rec.ClipRenderWindow && IsWindow(e.rec.ClipRenderWindow)) DestroyWindow(e.rec.ClipRenderWindow);
    e.rec.ClipRenderWindow = nullptr;
}

LRESULT ClipViewNotify(Engine& e, WORD code) {
    HWND viewer = e.rec.ClipViewerWindow;
    // Without a living viewer there are no bars to read or set. This also covers notifications
    // sent while the child is being created, before its handle is stored.
    if (!e.rec.ClipRenderWindow || !viewer || !IsWindow(viewer)) return 0;
    auto low = [&e](UINT question) { return static_cast<int>(LOWORD(ToViewer(e, question))); };
    switch (code) {
        case VXN_QUERYHSCROLL:
            return GetScrollPos(viewer, SB_HORZ);
        case VXN_QUERYVSCROLL:
            return GetScrollPos(viewer, SB_VERT);
        case VXN_HSCROLLPOS:
            SetScrollPos(viewer, SB_HORZ, low(VXM_GETNOTIFYHSCROLLPOS), TRUE);
            return 0;
        case VXN_VSCROLLPOS:
            SetScrollPos(viewer, SB_VERT, low(VXM_GETNOTIFYVSCROLLPOS), TRUE);
            return 0;
        case VXN_HSCROLLRANGE:
            SetScrollRange(viewer, SB_HORZ, 0, low(VXM_GETNOTIFYHSCROLLRANGE), FALSE);
            return 0;
        case VXN_VSCROLLRANGE:
            SetScrollRange(viewer, SB_VERT, 0, low(VXM_GETNOTIFYVSCROLLRANGE), FALSE);
            return 0;
        default:
            return 0;
    }
}

LRESULT OnClipboardOwner(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ASKCBFORMATNAME:
            // At most wParam bytes: a short buffer gets the name's start without a NUL.
            if (auto* buffer = reinterpret_cast<char*>(lParam))
                std::memcpy(buffer, OwnerFormatName, std::min<size_t>(wParam, sizeof OwnerFormatName));
            return 0;
        case WM_RENDERFORMAT:
            ClipRenderFormat(static_cast<UINT>(wParam));
            return 0;
        case WM_RENDERALLFORMATS:
            ClipRenderAll(e);
            return 0;
        case WM_DESTROYCLIPBOARD:
            ClipDestroyed(e);
            return 0;
        default:
            break;
    }
    // The rest come from a clipboard viewer, which names itself in wParam.
    const auto viewer = reinterpret_cast<HWND>(wParam);
    // Stored before the dispatch, because the hidden window may notify during the calls below and
    // ClipViewNotify looks for the viewer here.
    e.rec.ClipViewerWindow = viewer;
    switch (msg) {
        case WM_SIZECLIPBOARD:
            OnSizeClipboard(e, lParam);
            break;
        case WM_PAINTCLIPBOARD:
            OnPaintClipboard(e, viewer, lParam);
            break;
        case WM_VSCROLLCLIPBOARD:
            OnScrollClipboard(e, viewer, WM_VSCROLL, lParam);
            break;
        case WM_HSCROLLCLIPBOARD:
            OnScrollClipboard(e, viewer, WM_HSCROLL, lParam);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT ClipGetHandlesMessage(Engine&, WPARAM, LPARAM out) {
    // The blocks stay the clipboard's: the caller may not free them, and either handle can be
    // null.
    if (auto* handles = reinterpret_cast<HGLOBAL*>(out)) {
        handles[0] = g_remembered.text;
        handles[1] = g_remembered.native;
    }
    return 0;
}

}  // namespace kvrtc
