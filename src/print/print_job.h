// The print job around the pages: the job dialog with its Cancel button and status line,
// the abort procedure registered with the printer, and the disabled owner window. The
// abort flag and the job count are the module's: one job runs at a time.
#pragma once

#include <windows.h>

#include "kvrtc/print_records.h"
#include "print/print_state.h"
#include "state/engine.h"

namespace kvrtc {

// The module's abort flag: the user or an abort procedure cancelled the job.
bool PrnAborted();
// Counts a job up or down. Beginning while no job runs clears the abort flag; ending
// leaves it for the outermost job to read.
void PrnJobCountUp();
void PrnJobCountDown();
// Clears the flag once no job is counted any more.
void PrnClearAbortWhenIdle();

// Begins a job with the caller's block, whose zero fields are filled in, or ends the
// current one (null); `force` closes the job dialog even after a cancel.
void PrnJobBeginEnd(Engine& e, PrintJobInfo* info, bool force);
// The job's status format with its page number, into its status line.
void PrnJobShowPage(Engine& e);
// Calls the job's abort procedure and sets the abort flag when it answers 0. False when
// the job must stop: cancelled, or the window or its document changed meanwhile.
bool PrnJobPoll(Engine& e);

LRESULT PrnMsgPrintJob(Engine& e, WPARAM wParam, LPARAM lParam);     // VXM_PRINTJOB
LRESULT PrnMsgPrintPageNo(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_PRINTPAGENO

}  // namespace kvrtc

extern "C" BOOL CALLBACK PrinterAbortProc(HDC dc, int code);
extern "C" INT_PTR CALLBACK PrinterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
