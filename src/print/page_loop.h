// The print requests of an engine window: begin and end a job's formatting, print a page
// range with its header and footer, and print the whole document as one printer document.
#pragma once

#include <windows.h>

#include "kvrtc/print_records.h"
#include "state/engine.h"

namespace kvrtc {

// Begins formatting a range (null: the engine's printer, computed rectangle). False when
// the document has no printed line, memory fails or a job already runs on the window.
bool PrnBegin(Engine& e, PrintRangeInfo* range);
void PrnEnd(Engine& e);
// Begin, the page loop, end; false when nothing could be printed or the job failed.
bool PrnPrintRange(Engine& e, PrintRangeInfo& range);
// The whole document between STARTDOC and ENDDOC; with the dialog, inside a job.
bool PrnPrintDocument(Engine& e, bool withDialog, PrintRangeInfo* given);

LRESULT PrnMsgPrintCmd(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_PRINTCMD
LRESULT PrnMsgFormatPage(Engine& e, WPARAM wParam, LPARAM lParam);   // VXM_FORMATPAGE
LRESULT PrnMsgPlayPage(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_PLAYPAGE
LRESULT PrnMsgGetPrintPos(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_GETPRINTPOS

}  // namespace kvrtc
