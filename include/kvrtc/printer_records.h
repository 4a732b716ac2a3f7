// Records that the printer messages of the engine window exchange with their senders.
#pragma once

#include <windows.h>

// VXM_SETPRINTER (lParam: the sender keeps both blocks) and VXM_GETPRINTER (lParam: the
// receiver owns and frees both). devNames is a DEVNAMES block; devMode a DEVMODE block,
// null for the driver's defaults.
struct PrinterHandles {
    HGLOBAL devNames;
    HGLOBAL devMode;
};

// VXM_GETPAGERECT: the text's output rectangle on the printer, in printer pixels.
struct PageRectRequest {
    HDC dc;  // the printer DC when wParam asks for it
    RECT rect;
};
// wParam of VXM_GETPAGERECT: MAKEWORD(fetch, plain), each byte one of these or 0.
inline constexpr BYTE PAGERECT_FETCHDC = 1;  // low byte: also fill in the printer DC
inline constexpr BYTE PAGERECT_PLAIN = 1;    // high byte: margins only, no printable origin

// VXM_GETPAGEPARTS: splits the body rectangle into header, body and footer.
struct PagePartsRequest {
    HDC dc;
    RECT body;  // in: the page body; out: what header and footer leave of it
    HWND header;
    HWND footer;
};

#if !defined(_WIN64)
static_assert(sizeof(PrinterHandles) == 8);
static_assert(sizeof(PageRectRequest) == 20);
static_assert(sizeof(PagePartsRequest) == 28);
#endif
