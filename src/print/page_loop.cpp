/*
 * Runs a window's print jobs, whether in one call or as single steps sent by message. Beginning a
 * job puts formatting at the first printed line and makes the first element; the page loop then
 * formats and plays elements in turn until none is left, and ending frees the element and lowers
 * the job count. Position, page areas and the failure flag live in the window's print state, which
 * the steps share. Printing a document wraps such a range in the printer's start and end escapes,
 * and drops the document when the range fails or is aborted.
 */
#include "print/page_loop.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "base/try_alloc.h"
#include "base/wait_cursor.h"
#include "engine/caret_context.h"
#include "engine/engine_classes.h"
#include "engine/notify.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/printer_records.h"
#include "layout/pagination.h"
#include "print/element_format.h"
#include "print/element_play.h"
#include "print/print_job.h"
#include "print/print_state.h"
#include "print_ids.h"
#include "state/engine_record.h"
#include "store/date_time_text.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/printer_messages.h"
#include "store/printer_table.h"

namespace kvrtc {

namespace {

constexpr char DefaultEngineName[] = "RichTextEdit";
constexpr size_t DocNameSize = 128;

// Zero means no upper limit and becomes 65535. A last page before the first is raised to it, so
// first 5 with last 3 prints page 5 alone.
uint16_t LastPage(const PrintRangeInfo& range) {
    const uint16_t last = range.lastPage ? range.lastPage : UINT16_MAX;
    return std::max(last, range.firstPage);
}

// Remembered page starts hold only while all of this is unchanged: the text, the printer, the
// height and width of the body, and whether hidden text shows.
PageStartsKey StartsKey(const Engine& e, const PrintState& ps) {
    return {e.rec.DocumentSerial,
            e.rec.EditSerial,
            e.doc.LineEdits,
            e.rec.PrinterSerial,
            ps.body.bottom - ps.body.top,
            e.rec.TextWidthPx,
            e.rec.Modes.Has(Mode::ShowHidden)};
}

// Formatting back at the document's start, before its first line is found.
void ResetPosition(const Engine& e, PrintState& ps) {
    ps.column = 0;
    ps.lineX = 0;
    ps.lineCounter = 0;
    ps.line = {};
    ps.nextRun = {};
    ps.pendingPageEnds = 0;
    ps.headerPending = false;
    ps.hasPageBreakLine = false;
    ps.hasLookAheadEnd = false;
    ps.askedCounter = UINT32_MAX;
    ps.restartPage = 0;
    ps.lineLimit = e.rec.LineCount;
    ps.y = 0;
    ps.pageCounter = 1;
}

// The page parts leave a pane that does not fit with the whole output rectangle.
bool PaneFits(HWND pane, const RECT& part, const RECT& output) { return pane && !EqualRect(&part, &output); }

// The computed output rectangle: the text area on the printable part of the page.
RECT OutputRect(Engine& e, HDC dc) {
    // The DC's origin is the corner of the printable area while margins count from the paper's
    // edge, so the offset comes off: a margin of 300 with an offset of 75 and a clip box from 0
    // starts at 225.
    RECT clip{};
    GetClipBox(dc, &clip);
    POINT offset{};
    Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
    RECT r;
    r.left = clip.left + e.rec.LeftMarginPx - offset.x;
    r.top = clip.top + e.rec.TopMarginPx - offset.y;
    r.right = r.left + e.rec.TextWidthPx;
    r.bottom = r.top + e.rec.TextHeightPx;
    return r;
}

// The first printed line of the document.
bool FirstPrintedLine(Engine& e, PrintState& ps) {
    {
        // The last line's successor is the first, as the lines form a ring. The inner block ends
        // the lock's scope before the seek.
        auto last = LockLine(e, LastLineRef);
        if (!last) return false;
        ps.line = last->Next();
    }
    return PrnSeekPrintedLine(e, ps);
}

// Moves formatting to the start of `page`, from the preview's page or from the page
// starts of an earlier job over the same document.
void StartAtPage(Engine& e, PrintState& ps, uint16_t page) {
    EngineRecord& rec = e.rec;
    // CaretPage counts from 0, so page 5 of the range is the preview's page when CaretPage is 4.
    // If no shown line follows, the old position is put back and formatting goes on from there.
    if (rec.PreviewWindow && page == rec.CaretPage + 1) {
        const PageStart start = PgnFindPageStart(e, {rec.CaretLineRef, rec.CaretLine});
        const LineRef first = ps.line;
        const uint32_t firstCounter = ps.lineCounter;
        const uint16_t firstPending = ps.pendingPageEnds;
        ps.line = start.line;
        ps.lineCounter = start.number;
        ps.pendingPageEnds = 0;
        ps.recordPageStarts = false;
        // A page that begins with hidden lines prints from the first shown one.
        if (!PrnSeekPrintedLine(e, ps)) {
            ps.line = first;
            ps.lineCounter = firstCounter;
            ps.pendingPageEnds = firstPending;
            return;
        }
        ps.pageCounter = page;
        LayoutPageBody(e, ps);
        return;
    }
    // Entry 0 is page 1, so page 3 needs at least three entries and reads the one at index 2.
    // Without a usable mark the position stays put, and the page loop marks the header as pending
    // until the page is reached.
    if (ps.pageStartsKey == StartsKey(e, ps) && page >= 2 && page <= ps.pageStarts.size()) {
        const PageStartMark& mark = ps.pageStarts[page - 1u];
        ps.line = mark.line;
        ps.lineCounter = mark.lineCounter;
        ps.pendingPageEnds = mark.pendingPageEnds;
        ps.pageCounter = page;
        LayoutPageBody(e, ps);
    }
}

// Page starts are recorded from the first page's on, where formatting stands now.
void RecordFirstPageStart(PrintState& ps) {
    if (ps.recordPageStarts && ps.pageStarts.empty() && !TryAlloc([&] {
            ps.pageStarts.push_back({ps.line, ps.lineCounter, ps.pendingPageEnds});
        }))
        ps.recordPageStarts = false;
}

// Formatting set up anew, so that it is at the start of the page that a parent's change
// of field data interrupted. Its header is out already; the pages before it pass silently.
bool RestartAtPage(Engine& e, PrintState& ps, PrintRangeInfo& range) {
    // Saved first, because the reset below sets restartPage to 0.
    const uint16_t page = ps.restartPage;
    ResetPosition(e, ps);
    if (!FirstPrintedLine(e, ps)) return false;
    ps.editSerial = e.rec.EditSerial;
    // The old marks belong to the text before the change, so they go. At most the first page's
    // start is recorded anew, which leaves a jump possible just for the preview's page.
    ps.pageStarts.clear();
    ps.pageStartsKey = StartsKey(e, ps);
    ps.recordPageStarts = !e.rec.PreviewWindow;
    RecordFirstPageStart(ps);
    range.firstPage = page;
    if (page > 1) StartAtPage(e, ps, page);
    return LayoutPageBody(e, ps) && PrnNewElement(ps, PE_LINEEND);
}

// The last page's footer, unless the range began beyond the document's end.
void PrintFooterOnce(Engine& e, const PrintState& ps, const PrintRangeInfo& range) {
    // A header still pending means that the range's first page was never reached. The parent is
    // asked only when there is a footer, and a nonzero answer keeps the engine's own pane from
    // printing.
    if (range.footer && !ps.headerPending && ps.pageCounter <= LastPage(range) &&
        NotifyParent(e.hwnd, e.rec, VXN_PRINTPAGEEND) == 0 && e.rec.FooterPane)
        PrnPrintFooter(e, range.dc);
}

// Marks the loop as running for as long as it lives, so the flag also falls on an early return or
// when an allocation throws.
class LoopScope {
public:
    explicit LoopScope(PrintState& ps) : ps_(ps) { ps_.loopRunning = true; }
    ~LoopScope() { ps_.loopRunning = false; }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    PrintState& ps_;
};

void PageLoop(Engine& e, PrintState& ps, const PrintRangeInfo& given) {
    if (ps.loopRunning) return;
    LoopScope scope(ps);
    // A copy takes the changes below, so the caller's range keeps its pages and panes.
    PrintRangeInfo range = given;
    ps.pageCounter = 1;
    ps.jobInfo.page = range.firstPageNumber;
    if (e.rec.Panes.Has(Pane::Owner)) {
        if (!range.header) range.header = e.rec.HeaderPane;
        if (!range.footer) range.footer = e.rec.FooterPane;
    }
    PagePartsRequest parts{range.dc, range.rect, range.header, range.footer};
    PrnMsgGetPageParts(e, 0, reinterpret_cast<LPARAM>(&parts));
    // Set before the key is formed, since the body's height is part of it.
    ps.body = parts.body;
    ps.header = e.rec.HeaderRect;
    ps.footer = e.rec.FooterRect;
    ps.headerFits = PaneFits(range.header, ps.header, range.rect);
    ps.footerFits = PaneFits(range.footer, ps.footer, range.rect);
    // PrnBegin made this element while the body was still the whole output rectangle.
    if (PageElement* el = ps.Element()) el->body = ps.body;

    // Compared before the new key is stored; afterwards the two would always match.
    const bool startsCached = ps.pageStartsKey == StartsKey(e, ps);
    if (!startsCached) ps.pageStarts.clear();
    ps.pageStartsKey = StartsKey(e, ps);
    ps.recordPageStarts = !e.rec.PreviewWindow;
    RecordFirstPageStart(ps);

    range.lastPage = LastPage(range);
    if (range.firstPage > 1) StartAtPage(e, ps, range.firstPage);
    ps.headerPending = ps.pageCounter < range.firstPage;
    if (!ps.headerPending) PrnStartPageHeader(e, range.dc, range);
    // Telling the parent can end the window, and then neither the loop nor the footer may run.
    if (e.rec.WindowGone) return;
    if (ps.restartPage && !RestartAtPage(e, ps, range)) ps.failed = true;
    if (ps.job.Has(JobBit::DialogMode)) PrnJobShowPage(e);
    for (PageElement* el = PrnFormatElement(e, &range); el; el = PrnFormatElement(e, &range)) {
        PrnPlayElement(e, *el, &range);
        if (e.rec.WindowGone) return;
        if (ps.restartPage && !RestartAtPage(e, ps, range)) ps.failed = true;
    }
    PrintFooterOnce(e, ps, range);
}

// Gives "RichTextEdit - Report" for the title Report when the string resource is missing, or the
// engine's name alone without a title. A long title is cut at 127 bytes in all, with the
// terminator kept.
std::array<char, DocNameSize> DocumentName(const char* title) {
    std::array<char, DocNameSize> engine{};
    if (LoadStringA(EngineInstance(), IDS_PRINTENGINENAME, engine.data(), static_cast<int>(engine.size())) <=
        0)
        std::strcpy(engine.data(), DefaultEngineName);
    std::array<char, DocNameSize> name{};
    if (title && *title)
        std::snprintf(name.data(), name.size(), "%s - %s", engine.data(), title);
    else
        std::snprintf(name.data(), name.size(), "%s", engine.data());
    return name;
}

}  // namespace

bool PrnBegin(Engine& e, PrintRangeInfo* range) {
    PrintState* state = PrintStateOf(e.rec);
    if (!state || state->begun) return false;
    PrintState& ps = *state;
    MakeDateTimeText(e.store, e.rec.Info.Texts[VXDI_LASTPRINTED]);
    ResetPosition(e, ps);
    ps.failed = false;
    ps.dc = range && range->dc ? range->dc : PrnGetDC(e.rec.PrinterSlot);
    RECT rect = range ? range->rect : RECT{};
    if (IsRectEmpty(&rect) && ps.dc) rect = OutputRect(e, ps.dc);
    // Handed back so that the page loop splits the same rectangle that formatting began with.
    if (range) range->rect = rect;
    ps.body = rect;
    if (!FirstPrintedLine(e, ps)) return false;
    ps.documentSerial = e.rec.DocumentSerial;
    ps.editSerial = e.rec.EditSerial;
    if (!LayoutPageBody(e, ps) || !PrnNewElement(ps, PE_LINEEND)) return false;
    // Counted only once nothing can fail any more, so a begin that returns false needs no end.
    PrnJobCountUp();
    ps.begun = true;
    return true;
}

void PrnEnd(Engine& e) {
    PrintState* ps = PrintStateOf(e.rec);
    // Makes a second end, or one without a begin, do nothing, so the count falls once per job.
    if (!ps || !ps->begun) return;
    ps->begun = false;
    PrnFreeElement(*ps);
    PrnJobCountDown();
}

bool PrnPrintRange(Engine& e, PrintRangeInfo& range) {
    // Memory running out fails the job, which still ends: the job count stays balanced
    // and the caller drops the printer document.
    bool begun = false;
    if (!TryAlloc([&] { begun = PrnBegin(e, &range); }) || !begun) return false;
    PrintState& ps = *PrintStateOf(e.rec);
    if (!TryAlloc([&] { PageLoop(e, ps, range); })) ps.failed = true;
    const bool ok = !ps.failed;
    PrnEnd(e);
    return ok;
}

bool PrnPrintDocument(Engine& e, bool withDialog, PrintRangeInfo* given) {
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps || ps->loopRunning || ps->begun) return false;
    WaitCursor wait;
    ps->job.Set(JobBit::DialogMode, withDialog);
    PrintRangeInfo own{};
    own.firstPageNumber = 1;
    PrintRangeInfo& range = given ? *given : own;
    bool engineDC = false;
    if (!range.dc) {
        PageRectRequest request{};
        PrnMsgGetPageRect(e, MAKEWORD(PAGERECT_FETCHDC, 0), reinterpret_cast<LPARAM>(&request));
        range.dc = request.dc;
        range.rect = request.rect;
        // Remembers that the DC came from the engine's request and not from the caller, as only
        // then are the printer table's DCs deleted at the end.
        engineDC = true;
    }
    if (!range.dc) {
        // Without a printer nothing began: no job mode may stay behind for the next request.
        ps->job.Clear(JobBit::DialogMode);
        if (!PrintJobRunning()) PrnTableDeleteDCs(e.rec.PrinterSlot);
        return false;
    }
    if (withDialog) {
        PrintJobInfo job{};
        job.dc = range.dc;
        job.page = range.firstPageNumber;
        job.title = range.title;
        PrnJobBeginEnd(e, &job, false);
    }
    const auto name = DocumentName(range.title);
    SetStretchBltMode(range.dc, COLORONCOLOR);
    PrnClearAbortWhenIdle();
    bool ok = false;
    if (Escape(range.dc, STARTDOC, static_cast<int>(std::strlen(name.data())), name.data(), nullptr) > 0) {
        ok = PrnPrintRange(e, range);
        // The range ends with the last page's footer and no new frame, so that page is closed here
        // before the document ends.
        if (ok && Escape(range.dc, NEWFRAME, 0, nullptr, nullptr) <= 0) ok = false;
        // A cancelled or failed job is dropped whole.
        if (!ok || PrnAborted()) {
            Escape(range.dc, ABORTDOC, 0, nullptr, nullptr);
            ok = false;
        } else if (Escape(range.dc, ENDDOC, 0, nullptr, nullptr) <= 0) {
            ok = false;
        }
    }
    if (withDialog) PrnJobBeginEnd(e, nullptr, true);
    if (engineDC && !PrintJobRunning()) PrnTableDeleteDCs(e.rec.PrinterSlot);
    PrnClearAbortWhenIdle();
    return ok;
}

namespace {

LRESULT PrintCmd(Engine& e, WPARAM wParam, LPARAM lParam) {
    const BYTE mode = LOBYTE(LOWORD(wParam));
    if (mode > PRN_DOCUMENTDLG) return 0;
    // Painting happens at once here, and the window may be gone afterwards, hence the test before
    // the print state is looked up.
    UpdateWindow(e.hwnd);
    if (e.rec.WindowGone || !EndEditsBeforeCommand(e)) return 0;
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps) return 0;
    ps->mode = mode;
    auto* range = reinterpret_cast<PrintRangeInfo*>(lParam);
    switch (mode) {
        case PRN_END:
            PrnEnd(e);
            return 1;
        case PRN_BEGIN:
            return PrnBegin(e, range) ? 1 : 0;
        case PRN_NEWELEMENT:
        case PRN_NEWELEMENT2:
            return PrnNewElement(*ps, PE_LINEEND) ? 1 : 0;
        case PRN_DOCUMENT:
        case PRN_DOCUMENTDLG:
            return PrnPrintDocument(e, mode == PRN_DOCUMENTDLG, range) ? 1 : 0;
        case PRN_RANGE:
            return range && PrnPrintRange(e, *range) ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace

// The print messages answer their failure when memory runs out; nothing throws past them.
LRESULT PrnMsgPrintCmd(Engine& e, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!TryAlloc([&] { result = PrintCmd(e, wParam, lParam); })) return 0;
    return result;
}

// The answer is a pointer to the element, which stays with the print state, or 0 when there is
// none. Running out of memory also answers 0, and the failure flag records it for the job.
LRESULT PrnMsgFormatPage(Engine& e, WPARAM, LPARAM) {
    PageElement* el = nullptr;
    if (TryAlloc([&] { el = PrnFormatElement(e, nullptr); })) return reinterpret_cast<LRESULT>(el);
    if (PrintState* ps = PrintStateOf(e.rec)) ps->failed = true;
    return 0;
}

LRESULT PrnMsgPlayPage(Engine& e, WPARAM, LPARAM lParam) {
    if (auto* el = reinterpret_cast<PageElement*>(lParam))
        (void)TryAlloc([&] { PrnPlayElement(e, *el, nullptr); });
    return 0;
}

LRESULT PrnMsgGetPrintPos(Engine& e, WPARAM, LPARAM) {
    PrintState* ps = PrintStateOf(e.rec);
    if (!ps) return 0;
    // The reply lies in the engine record and the next request writes over it, so a caller must
    // copy what it wants to keep.
    e.rec.ReplyScratch[0] = ps->pageCounter;
    e.rec.ReplyScratch[1] = ps->lineCounter;
    return reinterpret_cast<LRESULT>(e.rec.ReplyScratch);
}

}  // namespace kvrtc
