// The formatting state of an engine window's print job: where the formatter stands in the
// document, the geometry of the line being printed, the output rectangles, the job block,
// and the one current page element.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/flags.h"
#include "kvrtc/print_records.h"
#include "layout/run_measure.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

enum class JobBit : uint8_t {
    DialogMode = 0x01,    // the job dialog's status line follows the pages; the abort flag stops
    OwnDialog = 0x02,     // the engine made the job dialog
    OwnAbortProc = 0x04,  // the engine supplied PrinterAbortProc
};

// Where a page began, so that a later range can start there instead of formatting the
// pages before it again.
struct PageStartMark {
    LineRef line{};
    uint32_t lineCounter = 0;
    uint16_t pendingPageEnds = 0;
};

// What the page starts depend on: the document and its lines, the printer whose fonts
// measure them, the page body, and hidden lines.
struct PageStartsKey {
    uint32_t documentSerial = 0;
    uint32_t editSerial = 0;
    uint32_t lineEdits = 0;
    uint32_t printerSerial = 0;
    int32_t bodyHeight = 0;
    int32_t textWidth = 0;
    bool showHidden = false;
    bool operator==(const PageStartsKey&) const = default;
};

struct PrintState {
    uint8_t mode = 0;
    Flags<JobBit> job;

    // The line being printed, as its preparation leaves it.
    uint32_t lineHeight = 0;
    uint16_t textTop = 0;
    uint16_t lineAscent = 0;
    JustifyTable justify;
    uint16_t column = 0;  // byte offset of the next run
    int32_t lineX = 0;    // x of the next element

    uint32_t lineCounter = 0;  // lines consumed since the job began
    uint32_t lineLimit = 0;    // the document's line count when it began
    LineRef line{};
    RunRef nextRun{};  // offset 0: no run left
    // Hard page breaks of lines passed over unprinted that have not ended a page yet.
    uint16_t pendingPageEnds = 0;
    // Set by the look-ahead at outline headings: the line that must begin the next page,
    // and the line the look-ahead stopped at, which it runs again from.
    LineRef pageBreakLine{};
    bool hasPageBreakLine = false;
    LineRef lookAheadEnd{};
    uint32_t lookAheadEndNumber = 0;
    bool hasLookAheadEnd = false;
    // The line the host was last asked about before it (VXN_IFTEXTAT2); it is asked once.
    LineRef askedLine{};
    uint32_t askedCounter = UINT32_MAX;

    HDC dc = nullptr;
    RECT body{};
    RECT header{};
    RECT footer{};
    // The header and footer panes print only into a part of the page that holds them.
    bool headerFits = false;
    bool footerFits = false;
    int32_t y = 0;
    uint16_t pageCounter = 0;
    uint8_t outlineLevel = 0;

    PrintJobInfo jobInfo{};
    bool ownDialogProc = false;  // PrinterDlgProc runs the job dialog

    // The current element, its text following it; empty when there is none.
    std::vector<uint8_t> element;
    std::vector<uint32_t> widths;  // the current text element's advances

    // A begun job that has not ended; a second begin on the window is refused while it runs.
    bool begun = false;
    // The range's first page is still to come: its header waits for it, so that the
    // parent asked about it sees that page's number.
    bool headerPending = false;
    // A page loop runs; messages pumped by the abort procedure cannot start another.
    bool loopRunning = false;
    // An allocation or a frame failed: the job ends as aborted.
    bool failed = false;
    // What the document was when the job began; a change stops the job, except a change
    // of field data that the parent makes as a page begins.
    uint32_t documentSerial = 0;
    uint32_t editSerial = 0;
    // The page at whose start the parent changed field data: formatting begins again and
    // passes the pages before it without output. 0: none.
    uint16_t restartPage = 0;

    // Page starts of the last job, valid while the document, the page body and the
    // host's page answers stay as they were.
    std::vector<PageStartMark> pageStarts;
    PageStartsKey pageStartsKey;
    bool recordPageStarts = false;

    PageElement* Element() {
        return element.empty() ? nullptr : reinterpret_cast<PageElement*>(element.data());
    }
};

// The window's state, made on first use; null when it cannot be made.
PrintState* PrintStateOf(EngineRecord& rec);

}  // namespace kvrtc
