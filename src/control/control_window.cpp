// The control's window procedure: the frame around every message (report bracket,
// pending event), the standard and edit messages, and the tool windows' commands.
#include "control/control_window.h"

#include <kvrtc/char_format.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/ruler.h>
#include <kvrtc/tab_bar.h>
#include <kvrtc/tab_records.h>

#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/find_dialogs.h"
#include "control/insert_file.h"
#include "control/property_sheets.h"
#include "control/field_binding.h"
#include "control/property_helpers.h"
#include "control_ids.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

constexpr int BracketSize = 64;
constexpr WPARAM KeepStyle = 255;
constexpr LPARAM KeepColor = -1;
constexpr WPARAM FormatFaceScreen = VXCF_FACE;
constexpr WPARAM FormatSizeScreen = VXCF_SIZE;
constexpr UINT CtlColorQuery = WM_CTLCOLORMSGBOX;
constexpr int MaxTrackSize = 32767;

LRESULT StandaloneEvent(HWND window, WORD code) {
    HWND parent = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_HWNDPARENT));
    if (!parent) return 0;
    const auto id = static_cast<WORD>(GetWindowLongPtrA(window, GWLP_ID));
    const LRESULT answer =
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window));
    // The parent may have destroyed the control while it answered.
    if (ControlState* s = RTC_GetState(window)) std::memset(s->eventArgs, 0, sizeof s->eventArgs);
    return answer;
}

LRESULT GetSelectedText(const ControlState& s, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    HGLOBAL block = nullptr;
    ToEngine(s, VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&block));
    UniqueGlobal owned(block);
    GlobalBlockLock lock(owned.get());
    if (lock) {
        const auto* text = reinterpret_cast<const char*>(lock.Data());
        const size_t length = strnlen(text, lock.Size());
        const size_t copied = length < size ? length : size - 1;
        std::memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return 0;
}

void CharFormatFromIconBar(const ControlState& s, WPARAM faceMask) {
    CharFormat format{};
    SendMessageA(s.iconBar, ICBM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    const bool screenFace = SendMessageA(s.iconBar, ICBM_GETSCREENFACE, 0, 0) != 0;
    ToEngine(s, VXM_SETCHARFORMAT, faceMask | (screenFace ? VXCF_UNIT_SCREEN : VXCF_UNIT_PRINTER),
             reinterpret_cast<LPARAM>(&format));
}

void IconBarCommand(HWND window, ControlState& s, WORD code) {
    if (!s.iconBar) return;
    // Display-only documents take no formatting from the bar.
    if (!s.displayOnly) {
        switch (code) {
            case ICBN_ATTR:
                ToEngine(s, VXM_SETCHARATTR, static_cast<WPARAM>(SendMessageA(s.iconBar, ICBM_GETATTR, 0, 0)),
                         KeepColor);
                break;
            case ICBN_ALIGN:
                ToEngine(s, VXM_SETALIGNMENT,
                         static_cast<WPARAM>(SendMessageA(s.iconBar, ICBM_GETALIGN, 0, 0)));
                break;
            case ICBN_SPACING:
                ToEngine(s, VXM_SETLINESPACING,
                         static_cast<WPARAM>(SendMessageA(s.iconBar, ICBM_GETSPACING, 0, 0)));
                break;
            case ICBN_COLOR:
                ToEngine(s, VXM_SETCHARATTR, KeepStyle, SendMessageA(s.iconBar, ICBM_GETCOLOR, 0, 0));
                break;
            case ICBN_FACE:
                CharFormatFromIconBar(s, FormatFaceScreen);
                break;
            case ICBN_SIZE:
                CharFormatFromIconBar(s, FormatSizeScreen);
                break;
            case ICBN_DBLCLK:
                RTC_FontDialog(s);
                break;
            default:
                break;
        }
    }
    switch (code) {
        case ICBN_CTRLCHARS: {
            const auto shown = static_cast<WPARAM>(SendMessageA(s.iconBar, ICBM_GETCTRLCHARS, 0, 0));
            ToEngine(s, WM_SETREDRAW, 0);
            ToEngine(s, VXM_SETSHOWRETURNS, shown);
            ToEngine(s, VXM_SETSHOWSPACES, shown);
            ToEngine(s, VXM_SETSHOWTABS, shown);
            ToEngine(s, WM_SETREDRAW, 1);
            break;
        }
        case ICBN_TABKIND:
            if (s.tabBar)
                SendMessageA(s.tabBar, TABBM_SETKIND,
                             static_cast<WPARAM>(SendMessageA(s.iconBar, ICBM_GETTABKIND, 0, 0)), 0);
            break;
        default:
            break;
    }
    if (ControlState* alive = RTC_GetState(window)) SetFocus(alive->engine);
}

TabBarMarker CurrentMarker(const ControlState& s) {
    TabBarMarker marker{};
    if (auto* current =
            reinterpret_cast<const TabBarMarker*>(SendMessageA(s.tabBar, TABBM_GETCURMARKER, 0, 0)))
        std::memcpy(&marker, current, sizeof marker);
    return marker;
}

void SendMarkerValues(const ControlState& s, uint32_t value, uint32_t value2) {
    const TabBarMarkerValues values{value, value2};
    SendMessageA(s.tabBar, TABBM_SETMARKERVALUE, 0, reinterpret_cast<LPARAM>(&values));
}

void TabBarCommand(ControlState& s, WORD codeWord) {
    if (!s.tabBar || s.displayOnly) return;
    const BYTE code = TabBarNotifyCode(codeWord);
    const BYTE kind = TabBarNotifyKind(codeWord);
    const TabBarMarker marker = CurrentMarker(s);
    const auto first = static_cast<uint32_t>(marker.position);
    const uint32_t second = marker.value;
    switch (code) {
        case TABBN_ADDED: {
            const auto newKind = static_cast<WPARAM>(SendMessageA(s.tabBar, TABBM_GETKIND, 0, 0));
            const LRESULT added = ToEngine(s, VXM_ADDTAB, newKind, static_cast<LPARAM>(marker.position));
            SendMarkerValues(s, static_cast<uint32_t>(added), 0);
            break;
        }
        case TABBN_MOVED:
            if (kind == TAB_INDENT_LEFT || kind == TAB_INDENT_RIGHT || kind == TAB_INDENT_FIRST) {
                IndentRequest request{};
                request.newPosition = static_cast<int32_t>(first);
                request.oldPosition = static_cast<int32_t>(second);
                request.kind = kind;
                ToEngine(s, VXM_SETINDENTS, 0, reinterpret_cast<LPARAM>(&request));
                const int32_t oldPosition = request.oldPosition;
                const int32_t firstLine = request.firstLinePosition;
                SendMarkerValues(s, static_cast<uint32_t>(oldPosition), static_cast<uint32_t>(firstLine));
            } else {
                TabMoveRequest request{static_cast<int32_t>(first), static_cast<int32_t>(second)};
                ToEngine(s, VXM_MOVETAB, 0, reinterpret_cast<LPARAM>(&request));
                const int32_t newPosition = request.newPosition;
                const int32_t oldPosition = request.oldPosition;
                SendMarkerValues(s, static_cast<uint32_t>(newPosition), static_cast<uint32_t>(oldPosition));
            }
            break;
        case TABBN_REMOVED:
            ToEngine(s, VXM_DELETETAB, 0, static_cast<LPARAM>(second));
            break;
        default:
            break;
    }
}

void RulerCommand(ControlState& s, WORD code) {
    if (code != RULN_LDBLCLK && code != RULN_RDBLCLK) return;
    if (!s.displayOnly) RTC_ParagraphDialog(s);
}

// The edit-control messages that hosts send to a control.
std::optional<LRESULT> EditMessage(HWND window, ControlState& s, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case EM_GETSEL:
            return MAKELONG(0, RTC_SelectedLength(window));
        case EM_SETSEL:
            RTC_ExtendSelection(window, HIWORD(lParam), LOWORD(lParam));
            return 0;
        case EM_GETLINECOUNT:
            return ToEngine(s, VXM_GETLINECOUNT);
        case EM_LINELENGTH:
            return RTC_LineLength(window);
        case EM_REPLACESEL:
            RTC_ReplaceSelection(window, reinterpret_cast<const char*>(lParam));
            return 0;
        case EM_GETLINE: {
            // The buffer's first word holds its size, as for an edit control.
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer) return 0;
            WORD size = 0;
            std::memcpy(&size, buffer, sizeof size);
            return RTC_GetLineText(window, buffer, size);
        }
        case EM_CANUNDO:
            return ToEngine(s, VXM_CANUNDO);
        case EM_UNDO:
            ToEngine(s, VXM_UNDO, 0);
            return 0;
        case EM_LINEFROMCHAR:
            return RTC_SelectedLine(window) - 1;
        default:
            return std::nullopt;
    }
}

LRESULT Command(HWND window, ControlState& s, WPARAM wParam, LPARAM lParam, MessageFrame& frame) {
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
        case RTC_ID_ENGINE:
            EngineNotification(window, s, code, reinterpret_cast<HWND>(lParam), frame);
            return frame.answer;
        case RTC_ID_TABBAR:
            TabBarCommand(s, code);
            return 0;
        case RTC_ID_RULER:
            RulerCommand(s, code);
            return 0;
        case RTC_ID_ICONBAR:
            IconBarCommand(window, s, code);
            return 0;
        default:
            if (auto answer = MenuCommand(window, s, id)) return *answer;
            return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT Handle(HWND window, ControlState& s, UINT message, WPARAM wParam, LPARAM lParam,
               MessageFrame& frame) {
    switch (message) {
        case WM_DESTROY:
            RTC_Destroy(window);
            return 0;
        case WM_SIZE: {
            // The engine reports its new size, and the host may answer by destroying us.
            RTC_Layout(window, s);
            ControlState* alive = RTC_GetState(window);
            if (!alive) return 0;
            if (!alive->fixedTextWidth && ToEngine(*alive, VXM_GETWORDWRAP))
                ToEngine(*alive, VXM_SETTEXTWIDTH, 0, 0);
            if ((alive = RTC_GetState(window)) != nullptr && alive->embedded)
                ResizeEvent(window, *alive, wParam, LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        case WM_SETFOCUS: {
            // The engine's focus notification may already have let the host destroy us.
            SetFocus(s.engine);
            ControlState* alive = RTC_GetState(window);
            if (!alive) return 0;
            InvalidateRect(alive->engine, nullptr, TRUE);
            UpdateWindow(alive->engine);
            if ((alive = RTC_GetState(window)) != nullptr) FocusEvent(window, *alive, true, frame);
            return 0;
        }
        case WM_KILLFOCUS:
            FocusEvent(window, s, false, frame);
            return 0;
        case WM_GETTEXT:
            return GetSelectedText(s, reinterpret_cast<char*>(lParam), wParam);
        case WM_GETTEXTLENGTH:
        case WM_ENDSESSION:
        case WM_WININICHANGE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            return ToEngine(s, message, wParam, lParam);
        case CtlColorQuery:
            return reinterpret_cast<LRESULT>(s.backBrush);
        case WM_COMMAND:
            return Command(window, s, wParam, lParam, frame);
        default:
            break;
    }
    if (auto answer = EditMessage(window, s, message, wParam, lParam)) return *answer;
    if (auto answer = ControlMessage(window, s, message, wParam, lParam)) return *answer;
    if (auto answer = ReportMessage(window, s, message, wParam, lParam)) return *answer;
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::optional<LRESULT> MenuCommand(HWND window, ControlState& s, WORD id) {
    switch (id) {
        case IDM_RTC_CLEAR: {
            const LRESULT runType = CaretRunType(s);
            LRESULT answer = 0;
            if (IsFieldRunType(runType)) {
                if (InPainterMode(s)) {
                    char name[ScratchSize];
                    FieldDisplayName(s, runType, name, sizeof name);
                    CallPainterWithName(s, PainterFn::DeleteCompute, name);
                }
                RTC_DeleteCurrentField(window);
            } else {
                answer = ToEngine(s, WM_CLEAR);
            }
            if (ControlState* alive = RTC_GetState(window); alive && InPainterMode(*alive))
                CallPainter(*alive, PainterFn::RedoView);
            return answer;
        }
        case IDM_RTC_CUT:
            return ToEngine(s, WM_CUT);
        case IDM_RTC_COPY:
            return ToEngine(s, WM_COPY);
        case IDM_RTC_PASTE:
            return ToEngine(s, WM_PASTE);
        case IDM_RTC_HEADERFOOTER: {
            const DWORD before = s.popup
                                     ? CheckMenuItem(s.popup, IDM_RTC_HEADERFOOTER, MF_BYCOMMAND | MF_CHECKED)
                                     : static_cast<DWORD>(-1);
            return RTC_ShowHeaderFooter(window, before == MF_UNCHECKED ? 1 : 0);
        }
        case IDM_RTC_PROPERTIES: {
            ReleaseCapture();
            const LRESULT answer = FieldPropertySheet(window, s);
            // The host may have destroyed the control while the sheet ran.
            if (ControlState* alive = RTC_GetState(window); alive && InPainterMode(*alive))
                CallPainter(*alive, PainterFn::RedoView);
            return answer;
        }
        case IDM_RTC_SCROLLLINES:
            return RTC_ScrollLines(window, 10);
        case IDM_RTC_NEXTPAGE:
            return RTC_ScrollNextPage(window);
        case IDM_RTC_NEXTROW:
            return RTC_ScrollNextRow(window);
        case IDM_RTC_INSERTFILE: {
            ReleaseCapture();
            const LRESULT chosen = RTC_InsertFileCommand(window, s);
            if (ControlState* alive = RTC_GetState(window); alive && InPainterMode(*alive))
                CallPainter(*alive, PainterFn::RedoView);
            return chosen;
        }
        case IDM_RTC_FIND:
        case IDM_RTC_FINDNEXT:
        case IDM_RTC_FINDPREVIOUS:
        case IDM_RTC_REPLACE:
            return RTC_FindCommand(s, id);
        default:
            return std::nullopt;
    }
}

LRESULT FieldPropertySheet(HWND window, ControlState& s) {
    const LRESULT runType = CaretRunType(s);
    if (IsFieldRunType(runType)) {
        const auto id = static_cast<uint32_t>(runType);
        return RTC_FieldGetRecord(s, id) ? RTC_ComputePropSheet(window, id)
                                         : RTC_InputFieldPropSheet(window, id);
    }
    if (ToEngine(s, VXM_GETSELSPAN)) return RTC_SelectedTextPropSheet(window);
    if (runType == PictureRunType) return RTC_BitmapPropSheet(window);
    return RTC_GeneralPropSheet(window);
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
            return RTC_Create(window, reinterpret_cast<const CREATESTRUCTA*>(lParam), instance);
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {0, 0};
            info->ptMaxTrackSize = {MaxTrackSize, MaxTrackSize};
            return 0;
        }
        case WM_ERASEBKGND:
            return 0;
        default:
            break;
    }
    ControlState* s = RTC_GetState(window);
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    // The host may destroy the control inside any event of this message; the record
    // stays readable until the message returns.
    StateKeeper keeper(s);
    // The bracket buffer belongs to the report engine while the message runs.
    char bracket[BracketSize] = {};
    const bool entered = s->embedded;
    if (entered && HostRpMsgEnter(window, bracket)) return -1;
    MessageFrame frame;
    frame.answer = Handle(window, *s, message, wParam, lParam, frame);
    if (frame.pendingEvent && RTC_GetState(window))
        frame.answer = StandaloneEvent(window, frame.pendingEvent);
    if (entered) HostRpMsgLeave(window, bracket);
    return frame.answer;
}
