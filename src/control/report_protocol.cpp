// The report protocol: the report engine's item messages (RTCM_RPT_*). The control
// answers the row and column questions itself and hands the rest to the report's
// own item procedure.
#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_styles.h>

#include "control/command_helpers.h"
#include "control/control_window.h"
#include "control/field_binding.h"
#include "control/print_job.h"
#include "control/row_binding.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

constexpr char PreviewClass[] = "DU70Preview";
constexpr char PreviewMonitorClass[] = "DU70PreviewMonitor";
constexpr LRESULT NotSupported = -1;

LRESULT Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(HostRpWndProc, window, message, wParam, lParam);
}

void RepaintPreview(const ControlState& s) {
    HWND preview = FindWindowExA(s.engine, nullptr, PreviewClass, nullptr);
    HWND monitor = preview ? FindWindowExA(preview, nullptr, PreviewMonitorClass, nullptr) : nullptr;
    if (!monitor) return;
    InvalidateRect(monitor, nullptr, TRUE);
    UpdateWindow(monitor);
}

LRESULT ColumnOfCaret(ControlState& s, WPARAM wParam) {
    const LRESULT runType = CaretRunType(s);
    if (!IsFieldRunType(runType)) return 0;
    if (wParam == 0) {
        const int column = RTC_FieldGetColumn(s, static_cast<uint32_t>(runType));
        return column > 0 ? column : 0;
    }
    if (wParam == 1) return reinterpret_cast<LRESULT>(NewFieldDisplayName(s, runType));
    return 0;
}

}  // namespace

std::optional<LRESULT> ReportMessage(HWND window, ControlState& s, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    switch (message) {
        case RTCM_RPT_PRINT: {
            const LRESULT dc = Forward(window, message, wParam, lParam);
            ControlPrintSpec spec{};
            HostRpGetPrintSpec(window, &spec);
            // Without a DC of the report's the job opens the printer itself.
            RTC_PrintDocument(window, reinterpret_cast<HDC>(dc), &spec, lParam != 0 || wParam != 0);
            const uint32_t callersDocument = spec.callersDocument;
            if (dc && !callersDocument) DeleteDC(reinterpret_cast<HDC>(dc));
            HostRpPrintMsgDone(window);
            return dc;
        }
        case RTCM_RPT_FWD1304:
        case RTCM_RPT_FWD1305:
        case RTCM_RPT_FWD1309:
        case RTCM_RPT_FWD1311:
        case RTCM_RPT_FWD1321:
        case RTCM_RPT_FWD1322:
        case RTCM_RPT_FWD1323:
        case RTCM_RPT_FWD1328:
        case RTCM_RPT_FWD1339:
        case RTCM_RPT_FWD1340:
        case RTCM_RPT_FWD1341:
        case RTCM_RPT_GETROWCOUNT:
            return Forward(window, message, wParam, lParam);
        case RTCM_RPT_RETRIEVED: {
            const LRESULT rows = Forward(window, message, wParam, lParam);
            if (rows > 0) {
                if (ControlState* alive = RTC_GetState(window)) {
                    alive->retrieveStatus = HostRpRetrieveStatus(window);
                    RTC_BuildFieldsFromReport(window, window, *alive, false);
                    if (!(alive = RTC_GetState(window))) return rows;
                    RepaintPreview(*alive);
                }
            }
            return rows;
        }
        case RTCM_RPT_SETROW:
            return RTC_GoToRow(window, s, static_cast<int>(lParam));
        case RTCM_RPT_FWD1308:
        case RTCM_RPT_FWD1310:
            Forward(window, message, wParam, lParam);
            RTC_ScrollToRow(window, 1);
            return 0;
        case RTCM_RPT_NEWROW:
            return RTC_NewRow(window, s, static_cast<int>(lParam));
        case RTCM_RPT_GETROW:
        case RTCM_RPT_GETROW1334:
        case RTCM_RPT_GETROW1336:
            return s.currentRow;
        case RTCM_RPT_GETCOLUMN:
        case RTCM_RPT_GETCOLUMN1335:
            return ColumnOfCaret(s, wParam);
        case RTCM_RPT_SCROLLTOROW:
            return SendMessageA(window, RTCM_SCROLLTOROW, wParam, lParam);
        case RTCM_RPT_NEXTROW:
            return RTC_ScrollNextRow(window);
        case RTCM_RPT_PRIORROW:
            return RTC_ScrollPriorRow(window);
        case RTCM_RPT_NEXTPAGE:
            return RTC_ScrollNextPage(window);
        case RTCM_RPT_PRIORPAGE:
            return RTC_ScrollPriorPage(window);
        case RTCM_RPT_RESET: {
            const LRESULT answer = Forward(window, message, wParam, lParam);
            if (ControlState* alive = RTC_GetState(window)) RTC_ResetRows(window, *alive);
            return answer;
        }
        case RTCM_RPT_SYNCFORMATS: {
            const LRESULT answer = Forward(window, message, wParam, lParam);
            if (ControlState* alive = RTC_GetState(window)) RTC_SyncFieldsWithReport(window, *alive);
            return answer;
        }
        case RTCM_RPT_ISCURRENTROW:
            return lParam == s.currentRow ? 1 : 0;
        case RTCM_RPT_ACCEPTTEXT:
            if (IsFieldRunType(CaretRunType(s))) ToEngine(s, WM_KEYDOWN, VK_RETURN, 0);
            return 0;
        case RTCM_RPT_NOTSUPPORTED1343:
        case RTCM_RPT_NOTSUPPORTED1344:
        case RTCM_RPT_NOTSUPPORTED1345:
            return NotSupported;
        case RTCM_RPT_GETCONTROL:
            return reinterpret_cast<LRESULT>(window);
        case RTCM_RPT_HASTESTEDCOLUMN:
            return RTC_HasQualifyingColumn(window, s);
        default:
            return std::nullopt;
    }
}

}  // namespace kvrtc::control
