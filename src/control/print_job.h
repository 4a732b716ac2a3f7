// The control's print job: page ranges, odd or even pages, copies and collation over
// every row of the bound data, with a modeless abort dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "control/control_state.h"

namespace kvrtc::control {

struct PageRange {
    int32_t from = 0;
    int32_t to = 0;
};

// The block VXM_PRINTCMD takes: 42 bytes, the same at both widths. Window and DC handles
// keep their significant 32 bits; the title pointer is left null.
#pragma pack(push, 1)
struct PrintRangeInfo {
    uint32_t dc;
    RECT rect;  // empty: the engine finds the printable area
    uint32_t header;
    uint32_t footer;
    uint32_t unused;
    uint16_t firstPage;
    uint16_t lastPage;
    uint16_t shownPage;
    uint32_t title;
};
#pragma pack(pop)
static_assert(sizeof(PrintRangeInfo) == 42);
inline constexpr WPARAM PrintCmdRange = 5;

// Parity of ControlPrintSpec.
inline constexpr uint16_t ParityAll = 0;
inline constexpr uint16_t ParityEven = 1;
inline constexpr uint16_t ParityOdd = 2;

// "1-3,5" gives {1,3} and {5,5}, read with the host's tokenizer on the control's heap.
// true on success or an empty text; false on a syntax error, with the ranges read before
// it in the list.
bool RTC_ParsePageRanges(const ControlState& s, const char* text, std::vector<PageRange>& ranges);

// Prints the document once per row of the bound data (once without data). 1 done or
// cancelled; -1 when no job could be run (one already runs, no printer, the printer
// failed), after the control is back as it was.
int RTC_PrintDocument(HWND window, HDC dc, ControlPrintSpec* spec, bool quiet);

// Ctrl+P: the control's own specification, or the report's for an embedded control.
int RTC_PrintShortcut(HWND window, ControlState& s);

}  // namespace kvrtc::control

extern "C" INT_PTR CALLBACK RTC_PrtAbortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL CALLBACK RTC_PrtAbortProc(HDC dc, int error);
