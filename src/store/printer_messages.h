// The engine messages of the printer settings and the page metrics, and the engine's
// answer to a changed default printer. Page metrics answer 0 without a printer; each
// half of a MAKELONG answer is the low 16 bits of its value in document units.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

LRESULT PrnMsgSetPrinter(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_SETPRINTER
LRESULT PrnMsgPrinterChanged(Engine& e, WPARAM wParam, LPARAM lParam);    // VXM_PRINTERCHANGED
LRESULT PrnMsgGetPrinter(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_GETPRINTER
LRESULT PrnMsgGetPrinterDC(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_GETPRINTERDC
LRESULT PrnMsgGetPrinterIC(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_GETPRINTERIC
LRESULT PrnMsgReleasePrinterDC(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_RELEASEPRINTERDC
LRESULT PrnMsgGetPageSize(Engine& e, WPARAM wParam, LPARAM lParam);       // VXM_GETPAGESIZE
LRESULT PrnMsgGetPrintOffset(Engine& e, WPARAM wParam, LPARAM lParam);    // VXM_GETPRINTOFFSET
LRESULT PrnMsgGetPrintableSize(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_GETPRINTABLESIZE
LRESULT PrnMsgSetRBMargins(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_SETRBMARGINS
LRESULT PrnMsgGetRBMargins(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_GETRBMARGINS
LRESULT PrnMsgGetPageRect(Engine& e, WPARAM wParam, LPARAM lParam);       // VXM_GETPAGERECT
LRESULT PrnMsgGetPageParts(Engine& e, WPARAM wParam, LPARAM lParam);      // VXM_GETPAGEPARTS

// WM_WININICHANGE: when the section "windows" changed and the window's entry follows the
// system default printer, the default printer is loaded again and, when that changed
// anything, every engine window of the instance applies it. Answers 0.
LRESULT PrnWinIniChange(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
