#include "print/print_job.h"

#include <array>
#include <cstdio>

#include "engine/engine_classes.h"
#include "kvrtc/engine_messages.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "store/printer_table.h"
#include "tools/dialog_fields.h"

namespace kvrtc {

namespace {

bool g_aborted = false;
// The job dialog that its own Cancel destroyed; ending the job leaves it alone.
HWND g_cancelledDialog = nullptr;

// Status and title lines are cut to this many bytes with the terminator.
constexpr size_t LineTextSize = 128;
constexpr COLORREF DialogGrey = 0xC0C0C0;

using LineText = std::array<char, LineTextSize>;

template <class... Args>
LineText FormatLine(const char* format, Args... args) {
    LineText text{};
    if (format) std::snprintf(text.data(), text.size(), format, args...);
    return text;
}

// The printer's device name from the settings that the dialog was created with.
void ShowDevice(HWND dialog, const PrinterSettings* settings) {
    if (!settings) return;
    const LineText text = FormatLine(PrintTextOf(PrintText::ToPrinter), settings->Device());
    SetDlgItemTextA(dialog, IDC_JOBDEVICE, text.data());
}

void ShowTitle(HWND dialog, const char* title) {
    if (!dialog) return;
    const LineText text = FormatLine(PrintTextOf(PrintText::DocName), title ? title : "");
    SetDlgItemTextA(dialog, IDC_JOBTITLE, text.data());
}

void BeginJob(Engine& e, PrintState& ps, PrintJobInfo& info) {
    ps.job.Set(JobBit::DialogMode);
    if (!info.dc) info.dc = PrnGetDC(e.rec.PrinterSlot);
    ps.job.Set(JobBit::OwnAbortProc, info.abortProc == nullptr);
    if (!info.abortProc) info.abortProc = PrinterAbortProc;
    if (!info.owner) info.owner = GetActiveWindow();
    if (!info.dialog) {
        PrinterSettings settings;
        PrnTableGet(e.rec.PrinterSlot, settings);
        ps.job.Set(JobBit::OwnDialog);
        ps.ownDialogProc = true;
        info.dialog = CreateDialogParamA(EngineInstance(), MAKEINTRESOURCEA(IDD_PRINTJOB), info.owner,
                                         PrinterDlgProc, reinterpret_cast<LPARAM>(&settings));
    } else {
        ps.job.Clear(JobBit::OwnDialog);
        ps.ownDialogProc = false;
    }
    if (!info.statusLine && info.dialog) info.statusLine = GetDlgItem(info.dialog, IDC_JOBSTATUS);
    if (!info.statusFormat) info.statusFormat = PrintTextOf(PrintText::PageOf);
    ps.jobInfo = info;
    ShowTitle(info.dialog, info.title);
    PrnJobShowPage(e);
    if (info.dc) SetAbortProc(info.dc, info.abortProc);
    if (info.dialog) ShowWindow(info.dialog, SW_SHOWNORMAL);
    if (info.owner) EnableWindow(info.owner, FALSE);
}

// The owner is enabled again whoever cancelled; the dialog is destroyed once, by its
// Cancel or here.
void EndJob(PrintState& ps) {
    PrintJobInfo& job = ps.jobInfo;
    if (job.owner && IsWindow(job.owner)) EnableWindow(job.owner, TRUE);
    if (job.dialog && job.dialog != g_cancelledDialog && IsWindow(job.dialog)) DestroyWindow(job.dialog);
    if (job.dialog == g_cancelledDialog) g_cancelledDialog = nullptr;
    job.dialog = nullptr;
    job.statusLine = nullptr;
    if (job.dc) SetAbortProc(job.dc, nullptr);
    if (ps.job.Has(JobBit::OwnAbortProc)) job.abortProc = nullptr;
    ps.job.Clear(JobBit::OwnAbortProc);
    ps.job.Clear(JobBit::OwnDialog);
    ps.ownDialogProc = false;
    ps.job.Clear(JobBit::DialogMode);
}

}  // namespace

bool PrnAborted() { return g_aborted; }

void PrnJobCountUp() {
    if (PrintJobCountUp() <= 0) g_aborted = false;
}

void PrnJobCountDown() { PrintJobCountDown(); }

void PrnClearAbortWhenIdle() {
    if (PrintJobCount() <= 0) g_aborted = false;
}

// A forced end closes a dialog that is still there; one that its Cancel closed is known
// and not touched again, so forcing changes nothing further.
void PrnJobBeginEnd(Engine& e, PrintJobInfo* info, bool /*force*/) {
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps) return;
    if (info)
        BeginJob(e, *ps, *info);
    else
        EndJob(*ps);
}

void PrnJobShowPage(Engine& e) {
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps || !ps->jobInfo.statusLine) return;
    const LineText text = FormatLine(ps->jobInfo.statusFormat, static_cast<unsigned>(ps->jobInfo.page));
    SetWindowTextA(ps->jobInfo.statusLine, text.data());
}

bool PrnJobPoll(Engine& e) {
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps) return false;
    if (ps->job.Has(JobBit::DialogMode) && ps->jobInfo.abortProc && !ps->jobInfo.abortProc(ps->dc, 0))
        g_aborted = true;
    // Messages pumped meanwhile may have destroyed the window or changed its document.
    if (e.rec.WindowGone || e.rec.DocumentSerial != ps->documentSerial || e.rec.EditSerial != ps->editSerial)
        ps->failed = true;
    return !ps->failed && !(ps->job.Has(JobBit::DialogMode) && g_aborted);
}

LRESULT PrnMsgPrintJob(Engine& e, WPARAM wParam, LPARAM lParam) {
    PrnJobBeginEnd(e, reinterpret_cast<PrintJobInfo*>(lParam), wParam != 0);
    return 0;
}

LRESULT PrnMsgPrintPageNo(Engine& e, WPARAM wParam, LPARAM) {
    if (PrintState* ps = PrintStateOf(e.rec)) ps->jobInfo.page = LOWORD(wParam);
    PrnJobShowPage(e);
    return 0;
}

}  // namespace kvrtc

using namespace kvrtc;

extern "C" BOOL CALLBACK PrinterAbortProc(HDC, int) {
    MSG msg{};
    while (!g_aborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit ends the job; the loop that asked for it gets it back.
        if (msg.message == WM_QUIT) {
            g_aborted = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return g_aborted ? FALSE : TRUE;
}

extern "C" INT_PTR CALLBACK PrinterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            tools::DlgCenterWindow(GetParent(dialog), dialog);
            ShowDevice(dialog, reinterpret_cast<const PrinterSettings*>(lParam));
            return TRUE;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            SetBkColor(reinterpret_cast<HDC>(wParam), DialogGrey);
            return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
        case WM_COMMAND:
            if (LOWORD(wParam) != IDCANCEL) return FALSE;
            g_aborted = true;
            if (HWND parent = GetParent(dialog)) EnableWindow(parent, TRUE);
            g_cancelledDialog = dialog;
            DestroyWindow(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}
