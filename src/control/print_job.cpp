/*
 * Prints a control's document page by page, on the caller's DC or the engine's. RTC_PrintDocument
 * admits a job and hands it to a PrintJob, whose Run prepares the control, opens the document,
 * walks passes, rows and pages, and ends in Finish, which undoes the changes. The module-wide job
 * record links that loop to the abort dialog and the abort procedure: either can set aborted, and
 * the loop tests it before each page. Sent messages and fired events can destroy the control, so
 * its state is fetched again rather than held.
 */
#include "control/print_job.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <cstdlib>
#include <cstring>

#include "binding_ids.h"
#include "control_ids.h"
#include "control/command_helpers.h"
#include "control/row_binding.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"
#include "store/print_job_count.h"

namespace kvrtc::control {

namespace {

constexpr int TokenNumber = 1;
constexpr int TokenPunctuation = 2;
constexpr int JobFailed = -1;
constexpr int JobDone = 1;
constexpr int TextSize = 256;
// What the host tokenizer's push-back takes besides the token.
constexpr int UngetToken = 1;

// One job at a time in the module: the abort procedure and dialog share it.
struct ModuleJob {
    bool running = false;
    bool aborted = false;
    HWND dialog = nullptr;
};
ModuleJob job;

// Owns one tokenizer for the length of a parse, so every return in RTC_ParsePageRanges frees it.
// Copying is deleted because two owners would free it twice.
class TokenizerScope {
public:
    TokenizerScope(const ControlState& s, const char* text)
        : tokenizer_(HostTokenizerCreate(s.heap, s.owner, text)) {}
    ~TokenizerScope() { HostTokenizerFree(tokenizer_); }
    TokenizerScope(const TokenizerScope&) = delete;
    TokenizerScope& operator=(const TokenizerScope&) = delete;
    HostTokenizer* get() const { return tokenizer_; }

private:
    HostTokenizer* tokenizer_;
};

bool AtEnd(HostTokenizer* t) {
    const char* token = HostTokenizerNext(t, 0);
    if (!token) return true;
    HostTokenizerUnget(t, token, UngetToken);
    return false;
}

// The next punctuation token is that one character: consumed; anything else stays.
bool NextTokenIs(HostTokenizer* t, char c) {
    const char* token = HostTokenizerNext(t, TokenPunctuation);
    if (!token) return false;
    if (token[0] == c && token[1] == '\0') return true;
    HostTokenizerUnget(t, token, UngetToken);
    return false;
}

bool ReadNumber(HostTokenizer* t, int32_t& value) {
    const char* token = HostTokenizerNext(t, TokenNumber);
    if (!token) return false;
    value = std::atol(token);
    return true;
}

// Tests the page number counted over all rows; parity and ranges must both agree, so {1,3} and
// {5,5} with ParityEven leave page 2 only. Because Run tests pages in ascending order, overlapping
// ranges do not print a page twice and the order of the ranges has no effect.
bool Printable(const std::vector<PageRange>& ranges, uint16_t parity, int page) {
    if (parity == ParityEven && page % 2 != 0) return false;
    if (parity == ParityOdd && page % 2 == 0) return false;
    if (ranges.empty()) return true;
    for (const PageRange& r : ranges)
        if (r.from <= page && page <= r.to) return true;
    return false;
}

void Fire(HWND window, int event, LONG argument) {
    HostRpSetEventArg(window, 0, argument);
    HostRpFireEvent(window, event);
}

// Everything the job changes and must put back, whatever ends it.
class PrintJob {
public:
    // The job works on a copy of the print settings, which may live in the control's
    // state and go with it while the job runs.
    PrintJob(HWND window, ControlState& s, const ControlPrintSpec& spec, bool quiet)
        : window_(window),
          engine_(s.engine),
          spec_(spec),
          quiet_(quiet),
          embedded_(s.embedded),
          dataSource_(s.dataSource) {}

    int Run(HDC given);

private:
    // The state again after anything that can dispatch messages: null once the control
    // is being destroyed, which aborts the job.
    ControlState* Alive() {
        ControlState* s = RTC_GetState(window_);
        if (!s) job.aborted = true;
        return s;
    }
    // Answers 0 once the engine window is gone, which the callers read as no DC, no pages or a
    // failed print.
    LRESULT Engine(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return IsWindow(engine_) ? SendMessageA(engine_, message, wParam, lParam) : 0;
    }
    void OpenAbortDialog(ControlState& s);
    void Progress(int page, int total, int copy);
    bool OutputPage(int page, int pageInRow);
    void LoadRow(int row);
    void Finish();

    HWND window_;
    HWND engine_;
    ControlPrintSpec spec_;
    bool quiet_;
    bool embedded_;
    HWND dataSource_;
    HDC dc_ = nullptr;
    // Set when this job started the document itself; only then does Finish end or abort it.
    bool ownDocument_ = false;
    bool savedDC_ = false;
    // Kept apart from job.aborted: a cancelled job still answers JobDone, a failed one JobFailed.
    bool failed_ = false;
    bool preview_ = false;
    int savedRow_ = 0;
    int saveLevel_ = 0;
    std::vector<PageRange> ranges_;
};

// Falls back from device and port to a plain caption, and then to an empty one. The abort
// procedure is installed here alone, so a job without the dialog runs without its message loop.
void PrintJob::OpenAbortDialog(ControlState& s) {
    char format[TextSize];
    char caption[TextSize * 2];
    const char* device = spec_.device;
    const char* port = spec_.port;
    if (device && *device && port && *port && LoadModuleString(s, IDS_RTC_PRINTON, format, sizeof format))
        wsprintfA(caption, format, device, port);
    else if (!LoadModuleString(s, IDS_RTC_PRINTING, caption, sizeof caption))
        caption[0] = '\0';
    SetAbortProc(dc_, RTC_PrtAbortProc);
    job.dialog = CreateDialogParamA(s.moduleInstance, MAKEINTRESOURCEA(IDD_RTC_PRINTABORT), window_,
                                    RTC_PrtAbortDlg, reinterpret_cast<LPARAM>(caption));
}

// The copy number is shown for collated jobs alone: uncollated copies repeat a page within one
// pass, so the number would stay 1.
void PrintJob::Progress(int page, int total, int copy) {
    ControlState* s = RTC_GetState(window_);
    if (!job.dialog || !s) return;
    char format[TextSize];
    char text[TextSize * 2];
    const bool copyShown = spec_.collate && spec_.copies > 1;
    if (!LoadModuleString(*s, copyShown ? IDS_RTC_PRINTPAGECOPY : IDS_RTC_PRINTPAGE, format, sizeof format))
        return;
    if (copyShown)
        wsprintfA(text, format, static_cast<LONG>(page), static_cast<LONG>(total), copy);
    else
        wsprintfA(text, format, static_cast<LONG>(page), static_cast<LONG>(total));
    SetDlgItemTextA(job.dialog, IDC_RTC_PRINTPROGRESS, text);
}

// One page on paper; false when the printer or the engine fails.
bool PrintJob::OutputPage(int page, int pageInRow) {
    if (embedded_ && dataSource_) {
        HostRpSetEventArg(window_, 0, page);
        // A nonzero answer skips the page, which still counts as success. A control destroyed by
        // the handler also gives true, since Alive has then aborted the job and the printer did
        // not fail.
        const LONG skip = HostRpFireEvent(window_, RTCN_RPT_PRINTPAGE);
        if (!Alive()) return true;
        RTC_RefreshComputedFields(window_);
        if (skip) return true;
    }
    if (StartPage(dc_) <= 0) return false;
    PrintRangeInfo range{};
    range.dc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dc_));
    // The engine holds one row's pages, so it gets the page within the row, not the page over all
    // rows that the event and the dialog show.
    range.firstPage = range.lastPage = static_cast<uint16_t>(pageInRow);
    const bool printed = Engine(VXM_PRINTCMD, PrintCmdRange, reinterpret_cast<LPARAM>(&range)) != 0;
    const bool ended = EndPage(dc_) > 0;
    return (printed && ended) || job.aborted;
}

void PrintJob::LoadRow(int row) {
    if (ControlState* s = Alive()) {
        s->currentRow = row;
        RTC_LoadRow(window_, false);
    }
}

int PrintJob::Run(HDC given) {
    ControlState* s = Alive();
    if (!s) return JobFailed;
    s->printing = true;
    preview_ = RTC_IsPreview(window_) != 0;
    if (preview_) {
        SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
        RTC_Preview(window_, 0);
    }
    char title[TextSize];
    if (spec_.documentName)
        lstrcpynA(title, spec_.documentName, sizeof title);
    else if (!(s = Alive()) || !LoadModuleString(*s, IDS_RTC_DOCUMENT, title, sizeof title))
        title[0] = '\0';
    // The flag may still be set from the last job. It is cleared before the next Alive call, which
    // sets it again if the control has gone.
    job.aborted = false;
    if ((s = Alive())) {
        RTC_ParsePageRanges(*s, spec_.pageRanges, ranges_);
        const ControlPrintSpec& marginsFrom = embedded_ ? spec_ : s->printSpec;
        const LONG margins[4] = {marginsFrom.marginLeft, marginsFrom.marginRight, marginsFrom.marginTop,
                                 marginsFrom.marginBottom};
        RTC_SetMargins(window_, margins);
    }
    const bool noDialog = spec_.noAbortDialog || quiet_;
    dc_ = given ? given : reinterpret_cast<HDC>(Engine(VXM_GETPRINTERDC));
    // With no DC, Finish leaves the document and the row alone, as neither has been touched yet.
    if (!dc_ || !(s = Alive())) {
        failed_ = true;
        Finish();
        return JobFailed;
    }
    if (!noDialog) OpenAbortDialog(*s);
    // In a caller's document the DC's origins and mapping are set aside for MM_TEXT from 0,0 and
    // come back through RestoreDC. Starting and ending that document stays with the caller.
    if (spec_.callersDocument) {
        saveLevel_ = SaveDC(dc_);
        savedDC_ = saveLevel_ != 0;
        SetWindowOrgEx(dc_, 0, 0, nullptr);
        SetViewportOrgEx(dc_, 0, 0, nullptr);
        SetMapMode(dc_, MM_TEXT);
    } else {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = title;
        ownDocument_ = StartDocA(dc_, &info) > 0;
        if (!ownDocument_) failed_ = job.aborted = true;
    }
    const bool collate = spec_.collate != 0;
    // Two copies of pages 1 and 2 come out as 1,2,1,2 when collated (2 passes, 1 repeat) and as
    // 1,1,2,2 otherwise (1 pass, 2 repeats).
    const int passes = collate ? spec_.copies : 1;
    const int repeats = collate ? 1 : spec_.copies;
    Engine(VXM_PAGINATE);
    // Every row prints as many pages as the first; they are measured once.
    const int pagesPerRow = HIWORD(Engine(VXM_GETPAGEINFO));
    int rows = 1;
    if (dataSource_ && (s = Alive())) {
        const LRESULT count = SendMessageA(dataSource_, RTCM_RPT_GETROWCOUNT, 0, 0);
        rows = count < 1 ? 1 : static_cast<int>(count);
        savedRow_ = s->currentRow;
        LoadRow(1);
    }
    const int total = rows * pagesPerRow;
    if ((s = Alive())) s->totalPages = total;
    if (embedded_) Fire(window_, RTCN_RPT_PRINTSTART, total);
    for (int pass = 1; pass <= passes && !job.aborted; ++pass) {
        int pageInRow = 1;
        int row = 1;
        if (pass > 1 && dataSource_) LoadRow(1);
        for (int page = 1; page <= total && !job.aborted; ++page) {
            if ((s = Alive())) s->absolutePage = page;
            if (Printable(ranges_, spec_.parity, page)) {
                for (int r = 0; r < repeats && !job.aborted; ++r) {
                    if (!OutputPage(page, pageInRow)) {
                        failed_ = job.aborted = true;
                        break;
                    }
                    Progress(page, total, pass);
                }
            }
            // Runs for skipped pages too, so the row stays in step. With 3 rows of 2 pages, page 3
            // is page 1 of row 2; after page 6 the test against total prevents loading a row 4.
            if (++pageInRow > pagesPerRow && page < total) {
                pageInRow = 1;
                if (dataSource_ && !job.aborted) LoadRow(++row);
            }
        }
    }
    Finish();
    // Read after Finish, where a failing EndDoc can still set it.
    return failed_ ? JobFailed : JobDone;
}

// Runs after success, cancel and failure alike, so the steps check whether there is anything to
// undo. The document is closed before the host hears of the end and before the row goes back.
void PrintJob::Finish() {
    // The engine's DC goes with the last engine window on its printer, which may have
    // been this control's; a DC that went is not touched.
    if (dc_ && GetObjectType(dc_) != 0) {
        if (ownDocument_) {
            if (job.aborted)
                AbortDoc(dc_);
            else if (EndDoc(dc_) <= 0)
                failed_ = true;
        }
        if (savedDC_) RestoreDC(dc_, saveLevel_);
    }
    if (embedded_ && Alive()) {
        HostRpPrintJobDone(window_);
        Fire(window_, RTCN_RPT_PRINTEND, 0);
    }
    if (dataSource_ && dc_) {
        if (ControlState* s = RTC_GetState(window_)) {
            s->currentRow = savedRow_;
            RTC_LoadRow(window_, true);
        }
    }
    if (job.dialog) {
        DestroyWindow(job.dialog);
        job.dialog = nullptr;
    }
    if (preview_ && RTC_GetState(window_)) {
        RTC_Preview(window_, 1);
        SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
    }
    Engine(WM_SETREDRAW, TRUE);
    if (IsWindow(engine_)) {
        InvalidateRect(engine_, nullptr, TRUE);
        UpdateWindow(engine_);
    }
    if (ControlState* s = RTC_GetState(window_)) s->printing = false;
}

}  // namespace

bool RTC_ParsePageRanges(const ControlState& s, const char* text, std::vector<PageRange>& ranges) {
    ranges.clear();
    if (!text || !*text) return true;
    TokenizerScope scope(s, text);
    HostTokenizer* t = scope.get();
    if (!t) return false;
    // For "1-3,5", 1 is read, neither a comma nor the end follows, the hyphen is taken, 3 is read
    // and the comma consumed, giving {1,3}; then 5 meets the end and gives {5,5}. A comma at the
    // very end is accepted, as AtEnd then stops the loop.
    while (!AtEnd(t)) {
        PageRange range;
        if (!ReadNumber(t, range.from)) return false;
        range.to = range.from;
        if (NextTokenIs(t, ',') || AtEnd(t)) {
            ranges.push_back(range);
            continue;
        }
        if (!NextTokenIs(t, '-')) {
            // A single page; the token after it begins the next item.
            ranges.push_back(range);
            continue;
        }
        if (!ReadNumber(t, range.to)) return false;
        if (!NextTokenIs(t, ',') && !AtEnd(t)) return false;
        ranges.push_back(range);
    }
    return true;
}

// The control's own settings are passed by address, so a copies value below 1 is corrected in them
// for good. An embedded control prints without the dialog, from a specification the host fills in.
int RTC_PrintShortcut(HWND window, ControlState& s) {
    if (!s.embedded) return RTC_PrintDocument(window, nullptr, &s.printSpec, s.printSpec.quiet != 0);
    ControlPrintSpec spec{};
    if (!HostRpGetPrintSpec(window, &spec)) return JobFailed;
    return RTC_PrintDocument(window, nullptr, &spec, true);
}

int RTC_PrintDocument(HWND window, HDC dc, ControlPrintSpec* spec, bool quiet) {
    ControlState* s = RTC_GetState(window);
    // The abort procedure lets other messages in: a second job must wait for this one.
    if (!s || !spec || job.running) return JobFailed;
    job.running = true;
    if (spec->copies < 1) spec->copies = 1;
    // The engine prints each page through its cached printer DC; while the job counts as
    // running, no engine window of the module deletes that DC between pages.
    const PrintJobScope printerHeld;
    PrintJob printJob(window, *s, *spec, quiet);
    const int answer = printJob.Run(dc);
    job.running = false;
    return answer;
}

}  // namespace kvrtc::control

using kvrtc::control::job;

extern "C" INT_PTR CALLBACK RTC_PrtAbortDlg(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            if (lParam) SetWindowTextA(dialog, reinterpret_cast<const char*>(lParam));
            EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
            HostDialogInit(dialog);
            return TRUE;
        case WM_COMMAND:
            // Any command cancels the job. Clearing job.dialog keeps Progress, the message loop
            // and Finish off the destroyed window.
            DestroyWindow(dialog);
            job.aborted = true;
            job.dialog = nullptr;
            return TRUE;
        default:
            return FALSE;
    }
}

// Lets the abort dialog react during printing by draining the thread's message queue; FALSE tells
// GDI to cancel the job.
extern "C" BOOL CALLBACK RTC_PrtAbortProc(HDC, int) {
    if (job.aborted) return FALSE;
    MSG msg;
    while (!job.aborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            job.aborted = true;
            // PeekMessageA has removed WM_QUIT from the queue, so it is posted again for the
            // application's own loop to end on.
            PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, msg.wParam, msg.lParam);
            break;
        }
        if (job.dialog && IsDialogMessageA(job.dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return job.aborted ? FALSE : TRUE;
}
