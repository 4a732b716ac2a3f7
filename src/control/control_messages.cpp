// The control's own messages (RTCM_*): most send one engine message or call one
// command helper.
#include <kvrtc/char_format.h>
#include <kvrtc/engine_messages.h>

#include <cstddef>
#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/control_window.h"
#include "control/field_binding.h"
#include "control/find_dialogs.h"
#include "control/print_job.h"
#include "control/print_spec.h"
#include "control/property_helpers.h"
#include "control/property_sheets.h"
#include "control/row_binding.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

namespace {

constexpr WPARAM CaretFormat = static_cast<WPARAM>(-1);
constexpr WPARAM SetFontMask = VXCF_SIZE | VXCF_FACE | VXCF_UNIT_PRINTER;
constexpr int QuartersPerPoint = 4;
constexpr WPARAM SplitBody = 0;
constexpr WPARAM SplitHeader = 1;
constexpr WPARAM SplitFooter = 2;
constexpr char PictureObjectName[] = "bitmap";
constexpr char TextObjectName[] = "rte text";

bool InField(const ControlState& s, LRESULT& id) {
    id = CaretRunType(s);
    return IsFieldRunType(id);
}

LRESULT DeleteField(HWND window, ControlState& s) {
    LRESULT id = 0;
    LRESULT answer = 0;
    if (!InField(s, id)) {
        answer = ToEngine(s, WM_CLEAR);
    } else {
        if (InPainterMode(s)) {
            char name[ScratchSize];
            FieldDisplayName(s, id, name, sizeof name);
            CallPainterWithName(s, PainterFn::DeleteCompute, name);
        }
        RTC_DeleteCurrentField(window);
    }
    // Either way the painter redraws its view of the text.
    if (ControlState* alive = RTC_GetState(window); alive && InPainterMode(*alive))
        CallPainter(*alive, PainterFn::RedoView);
    return answer;
}

// The RTF of the whole document, into buffer (or only measured when buffer is null).
LRESULT DocumentRtf(HWND window, ControlState& s, char* buffer) {
    LONG displayOnly = 0;
    RTC_PropDisplayOnly(window, &displayOnly, 0);
    if (displayOnly) {
        LONG off = 0;
        RTC_PropDisplayOnly(window, &off, 1);
    }
    ToEngine(s, WM_SETREDRAW, 0);
    LRESULT size = 0;
    if (RTC_SelectAll(window) > 0) {
        UniqueGlobal block(reinterpret_cast<HGLOBAL>(ToEngine(s, VXM_COPYRTF)));
        GlobalBlockLock lock(block.get());
        if (lock) {
            size = static_cast<LRESULT>(lock.Size());
            if (buffer) std::memcpy(buffer, lock.Data(), lock.Size());
        }
        ToEngine(s, VXM_EXTENDSEL, 0, 0);
    }
    ToEngine(s, WM_SETREDRAW, 1);
    if (displayOnly) RTC_PropDisplayOnly(window, &displayOnly, 1);
    return size;
}

LRESULT SelectionRtf(const ControlState& s, SelRtfRequest* request) {
    if (!request) return 0;
    char* buffer = request->buffer;
    const int32_t size = request->size;
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    UniqueGlobal block(reinterpret_cast<HGLOBAL>(ToEngine(s, VXM_COPYRTF)));
    GlobalBlockLock lock(block.get());
    if (!lock) return 0;
    const size_t length = strnlen(reinterpret_cast<const char*>(lock.Data()), lock.Size());
    const size_t copied = length < static_cast<size_t>(size) ? length : static_cast<size_t>(size - 1);
    std::memcpy(buffer, lock.Data(), copied);
    buffer[copied] = '\0';
    return 0;
}

LRESULT CharFormatAnswer(const ControlState& s, CharFormatQuery* query) {
    if (!query) return -1;
    auto* bytes = reinterpret_cast<unsigned char*>(query);
    uint32_t size = 0;
    std::memcpy(&size, bytes + offsetof(CharFormatQuery, size), sizeof size);
    if (size < CharFormatQueryMinSize) return -1;
    CharFormat format{};
    if (!ToEngine(s, VXM_GETCHARFORMAT, CaretFormat, reinterpret_cast<LPARAM>(&format))) return -1;
    CharFormatQuery answer{};
    answer.size = size;
    answer.style = static_cast<uint32_t>(ToEngine(s, VXM_GETCHARSTYLE));
    answer.height = format.font.lfHeight;
    answer.color = format.color;
    answer.charSet = format.font.lfCharSet;
    answer.pitchAndFamily = format.font.lfPitchAndFamily;
    std::memcpy(answer.face, format.font.lfFaceName, sizeof answer.face);
    answer.face[sizeof answer.face - 1] = '\0';
    // The caller's four bytes after the size are left as they are.
    constexpr size_t from = offsetof(CharFormatQuery, style);
    std::memcpy(bytes + from, reinterpret_cast<const unsigned char*>(&answer) + from, sizeof answer - from);
    return 1;
}

LRESULT SetFont(const ControlState& s, const LOGFONTA* font) {
    if (!font) return 0;
    CharFormat format{};
    std::memcpy(&format.font, font, sizeof format.font);
    const LONG height = format.font.lfHeight;
    format.size = static_cast<uint16_t>(QuartersPerPoint * (height < 0 ? -height : height));
    ToEngine(s, VXM_SETCHARFORMAT, SetFontMask, reinterpret_cast<LPARAM>(&format));
    return 0;
}

LRESULT SelectBand(HWND window, ControlState& s, WPARAM split) {
    // Header and footer without panes would route editing to a missing window.
    if (split != SplitBody && !RTC_BandAvailable(window, static_cast<int>(split)))
        return ToEngine(s, VXM_GETSPLITMODE);
    return ToEngine(s, VXM_SETSPLITMODE, split);
}

LRESULT AddField(ControlState& s, const FieldAddRequest* request) {
    if (!request) return 0;
    const char* name = request->name;
    const char* expression = request->expression;
    const char* third = request->thirdText;
    auto* record = static_cast<ComputeRecord*>(StateAlloc(s, sizeof(ComputeRecord)));
    if (!record || !name) return 0;
    record->name = StateStrDup(s, name);
    record->expression = StateStrDup(s, expression);
    if (third) record->format = reinterpret_cast<uintptr_t>(StateStrDup(s, third));
    char* bracketed = const_cast<char*>(BracketName(s, name));
    const uint32_t id = bracketed ? RTC_FieldIdByName(s, bracketed, false) : 0;
    if (!id || RTC_FieldSetRecord(s, id, record) != 0) {
        StateFree(s, record->name);
        StateFree(s, record->expression);
        StateFree(s, reinterpret_cast<void*>(record->format));
        StateFree(s, record);
    }
    return 0;
}

LRESULT ObjectName(ControlState& s) {
    LRESULT id = 0;
    if (InField(s, id)) return reinterpret_cast<LRESULT>(NewFieldDisplayName(s, id));
    return reinterpret_cast<LRESULT>(
        StateStrDup(s, id == PictureRunType ? PictureObjectName : TextObjectName));
}

// The data text of the field at the caret, as a heap string; empty outside a field.
char* CurrentFieldText(ControlState& s) {
    LRESULT id = 0;
    if (!InField(s, id)) return StateStrDup(s, "");
    const auto* text =
        reinterpret_cast<const char*>(ToEngine(s, VXM_IFLOCKSTRING, static_cast<WPARAM>(id), 0));
    char* copy = StateStrDup(s, text ? text : "");
    ToEngine(s, VXM_IFUNLOCKSTRING, static_cast<WPARAM>(id));
    return copy;
}

LRESULT SetColumn(HWND window, ControlState& s, WPARAM wParam, LPARAM lParam) {
    const auto wanted = static_cast<int16_t>(LOWORD(wParam));
    int column = -1;
    if (wanted >= 0) {
        if (HostRpColumnCanFocus(s.columnList, wanted)) column = wanted;
    } else {
        for (int c = 1; c <= -wanted && column < 0; ++c)
            if (HostRpColumnCanFocus(s.columnList, c)) column = c;
    }
    if (column < 0) return -1;
    const LRESULT focus = HostRpColumnCanFocus(s.columnList, column);
    s.currentColumn = column;
    s.currentRow = static_cast<int>(lParam);
    RTC_ScrollToRow(window, static_cast<int>(lParam));
    if (const char* name = HostRpGetColumnName(s.columnList, column)) RTC_LocateField(window, 3, name);
    return focus;
}

LRESULT ScrollToRow(HWND window, int row) {
    const LRESULT rows = SendMessageA(window, RTCM_RPT_GETROWCOUNT, 0, 0);
    if (rows == 0) {
        if (ControlState* alive = RTC_GetState(window)) RTC_ResetRows(window, *alive);
        return 0;
    }
    return RTC_ScrollToRow(window, row);
}

LRESULT Print(HWND window, ControlState& s, const ControlPrintSpec* request) {
    if (request) TakePrintRequest(s, *request);
    return RTC_PrintDocument(window, nullptr, &s.printSpec, s.printSpec.quiet != 0);
}

}  // namespace

std::optional<LRESULT> ControlMessage(HWND window, ControlState& s, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    auto text = reinterpret_cast<const char*>(lParam);
    LRESULT id = 0;
    switch (message) {
        case RTCM_INSERTDOCUMENT:
            RTC_InsertDocumentFile(window, text, 0, static_cast<int>(wParam));
            return 0;
        case RTCM_DELETEFIELD:
            return DeleteField(window, s);
        case RTCM_COPY:
            ToEngine(s, WM_COPY);
            return 0;
        case RTCM_CUT:
            ToEngine(s, WM_CUT);
            return 0;
        case RTCM_SETCURRENTFIELDTEXT:
            if (!InField(s, id) || !ToEngine(s, VXM_IFSETDATA, static_cast<WPARAM>(id), lParam)) return -1;
            ToEngine(s, WM_SETREDRAW, 1);
            return 1;
        case RTCM_INSERTFIELD:
            RTC_InsertField(window, static_cast<int>(wParam), text);
            return 0;
        case RTCM_GETLINECOUNT:
            return ToEngine(s, VXM_GETLINECOUNT);
        case RTCM_GETLINELENGTH:
            return ToEngine(s, VXM_GETLINELENGTH, 0, lParam - 1);
        case RTCM_INSERTPICTURE:
            RTC_InsertPicture(window, text);
            return 0;
        case RTCM_GETPAGECOUNT:
            return RTC_PageCount(window);
        case RTCM_PASTE:
            ToEngine(s, WM_PASTE);
            if (ControlState* alive = RTC_GetState(window); alive && InPainterMode(*alive))
                RTC_RebuildFieldTable(window, 1);
            return 0;
        case RTCM_GETPOSITION: {
            auto* query = reinterpret_cast<PositionQuery*>(lParam);
            if (!query) return 0;
            int32_t *fromLine = query->fromLine, *fromChar = query->fromChar;
            int32_t *toLine = query->toLine, *toChar = query->toChar;
            const int32_t mode = query->mode;
            RTC_GetPosition(window, fromLine, fromChar, toLine, toChar, mode);
            return 0;
        }
        case RTCM_PREVIEW:
            return RTC_Preview(window, static_cast<int>(wParam));
        case RTCM_PRINT:
            return Print(window, s, reinterpret_cast<const ControlPrintSpec*>(lParam));
        case RTCM_SAVEDOCUMENT:
            return RTC_SaveDocumentFile(window, text, 3);
        case RTCM_EXTENDSEL:
            return RTC_ExtendSelection(window, static_cast<int>(wParam), static_cast<int>(lParam));
        case RTCM_SELECTALL:
        case RTCM_SELECTLINE:
        case RTCM_SELECTWORD:
        case RTCM_SELECTFROMSTART:
        case RTCM_SELECTTOEND:
        case RTCM_SELECTLINEEND:
        case RTCM_SELECTLINEPART:
            RTC_SelectionCommand(window, message, wParam, lParam, s);
            return 0;
        case RTCM_SHOWHEADERFOOTER:
            return RTC_ShowHeaderFooter(window, static_cast<int>(wParam));
        case RTCM_GETLINETEXT:
            return ToEngine(s, VXM_GETLINETEXT, wParam, lParam);
        case RTCM_CANUNDO:
            return ToEngine(s, VXM_CANUNDO);
        case RTCM_GETUNDOTYPE:
            return ToEngine(s, VXM_GETUNDOTYPE, 0) + 1;
        case RTCM_UNDO:
            ToEngine(s, VXM_UNDO, 0);
            return 0;
        case RTCM_NEXTPAGE:
            return RTC_ScrollNextPage(window);
        case RTCM_PRIORPAGE:
            return RTC_ScrollPriorPage(window);
        case RTCM_NEXTROW:
            return RTC_ScrollNextRow(window);
        case RTCM_PRIORROW:
            return RTC_ScrollPriorRow(window);
        case RTCM_SCROLLTOROW:
            return ScrollToRow(window, static_cast<int>(lParam));
        case RTCM_GETDOCRTF:
            DocumentRtf(window, s, reinterpret_cast<char*>(lParam));
            return 0;
        case RTCM_GETDOCRTFSIZE:
            return DocumentRtf(window, s, nullptr);
        case RTCM_PASTERTF:
            return RTC_PasteRTFIntoBand(window, text, wParam == 0 ? 1 : static_cast<int>(wParam));
        case RTCM_BUILDFIELDSFROMDATA:
            return RTC_BuildFieldsFromReport(window, window, s, false);
        case RTCM_ISPANEACTIVE:
            return ToEngine(s, VXM_ISSPLITACTIVE);
        case RTCM_CANCOPY:
            return ToEngine(s, VXM_CANCOPY);
        case RTCM_CANPASTE:
            return ToEngine(s, VXM_CANPASTE);
        case RTCM_GETABSOLUTEPAGE:
            return s.printing ? s.absolutePage : RTC_CurrentPage(window);
        case RTCM_SETCARET:
            ToEngine(s, VXM_SETCARETPOS, wParam, lParam);
            return 0;
        case RTCM_SELECTHEADER:
            return SelectBand(window, s, SplitHeader);
        case RTCM_SELECTFOOTER:
            return SelectBand(window, s, SplitFooter);
        case RTCM_SELECTBODY:
            return SelectBand(window, s, SplitBody);
        case RTCM_COMPUTEPROPERTIES:
            return RTC_ComputePropSheet(window, 0);
        case RTCM_GENERALPROPERTIES:
            return RTC_GeneralPropSheet(window);
        case RTCM_FIELDPROPERTIES:
            return FieldPropertySheet(window, s);
        case RTCM_SETPROPERTY: {
            PropHelper helper = PropHelperById(static_cast<UINT>(wParam));
            if (!helper) return lParam;
            LONG value = static_cast<LONG>(lParam);
            if (wParam == RTCP_BACKCOLOR || wParam == RTCP_INPUTFIELDBACKCOLOR)
                value = static_cast<LONG>(RTC_TranslateColor(value));
            helper(window, &value, 1);
            return lParam;
        }
        case RTCM_GETPROPERTY: {
            PropHelper helper = PropHelperById(static_cast<UINT>(wParam));
            LONG value = 0;
            if (helper) helper(window, &value, 0);
            return value;
        }
        case RTCM_SETCHARSTYLE:
            ToEngine(s, VXM_SETCHARATTR, wParam, lParam);
            return 0;
        case RTCM_NEWDOCUMENT:
            ToEngine(s, VXM_NEWDOCUMENT);
            return 0;
        case RTCM_SETFONT:
            return SetFont(s, reinterpret_cast<const LOGFONTA*>(lParam));
        case RTCM_SETALIGNMENT:
            ToEngine(s, VXM_SETALIGNMENT, wParam);
            return 0;
        case RTCM_SETPOINTER:
            RTC_SetPointer(window, reinterpret_cast<char*>(lParam));
            return 0;
        case RTCM_ADDFIELD:
            return AddField(s, reinterpret_cast<const FieldAddRequest*>(lParam));
        case RTCM_GETROW:
            return s.currentRow;
        case RTCM_GETNOTIFYARGS:
            return reinterpret_cast<LRESULT>(s.eventArgs);
        case RTCM_GETOBJECTNAME:
            return ObjectName(s);
        case RTCM_GETCURRENTFIELDTEXT:
            return reinterpret_cast<LRESULT>(CurrentFieldText(s));
        case RTCM_GETCURRENTFIELDTEXTLENGTH: {
            if (s.currentRow <= 0) return -1;
            char* current = CurrentFieldText(s);
            const LRESULT length = current ? lstrlenA(current) : 0;
            StateFree(s, current);
            return length;
        }
        case RTCM_RELOADROW:
            if (lParam == s.currentRow) RTC_LoadRow(window, true);
            return 0;
        case RTCM_SETFIELDVALUE:
            if (const int column = RTC_FieldGetColumn(s, static_cast<uint32_t>(wParam)); column > 0)
                RTC_SetColumnValue(window, s, column, static_cast<uint32_t>(wParam), text, 0, 0);
            return 0;
        case RTCM_SETTEXTWIDTH:
            ToEngine(s, VXM_SETTEXTWIDTH, wParam, lParam);
            return 0;
        case RTCM_SETFIELDATTRIBUTES:
            ToEngine(s, VXM_IFASSIGNCURFLAGS, wParam, lParam);
            return 0;
        case RTCM_SYNCFIELDS:
            RTC_SyncFieldsWithReport(window, s);
            if (s.embedded && s.currentRow) RTC_ScrollToRow(window, s.currentRow);
            return 0;
        case RTCM_GETSELRTF:
            return SelectionRtf(s, reinterpret_cast<SelRtfRequest*>(lParam));
        case RTCM_GETSELRTFSIZE:
            return RTC_GetSelectedRTFSize(window);
        case RTCM_GETCARETBAND:
            return ToEngine(s, VXM_GETSPLITMODE) + 1;
        case RTCM_GETROWOVERFLOW: {
            const LRESULT over = s.currentRow - SendMessageA(window, RTCM_RPT_GETROWCOUNT, 0, 0);
            return over > 0 ? over : 1;
        }
        case RTCM_DELETEFIELDBYNAME:
            RTC_DeleteFieldByName(window, reinterpret_cast<char*>(lParam));
            return 0;
        case RTCM_GETCHARSTYLE:
            return ToEngine(s, VXM_GETCHARSTYLE);
        case RTCM_GETBAND:
            return ToEngine(s, VXM_GETSPLITMODE);
        case RTCM_GETCHARFORMAT:
            return CharFormatAnswer(s, reinterpret_cast<CharFormatQuery*>(lParam));
        case RTCM_DESELECT:
            ToEngine(s, VXM_EXTENDSEL, 0, 0);
            return 0;
        case RTCM_SETCOLUMN:
            return SetColumn(window, s, wParam, lParam);
        case RTCM_FIND:
        case RTCM_FINDNEXT:
        case RTCM_FINDPREVIOUS:
        case RTCM_REPLACE:
            return RTC_FindCommand(s, message);
        default:
            return std::nullopt;
    }
}

}  // namespace kvrtc::control
