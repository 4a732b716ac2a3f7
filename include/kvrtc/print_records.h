// Records and numbers of printing and the print preview: the print job block, the page
// range, the page element the formatter hands out, and the preview's creation record.
// All are packed; pointers and handles take their native width, so the 64-bit build has
// the larger sizes asserted below.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// wParam of VXM_PRINTCMD: the request mode.
inline constexpr BYTE PRN_END = 0;         // end the job begun by PRN_BEGIN
inline constexpr BYTE PRN_BEGIN = 1;       // begin formatting a range
inline constexpr BYTE PRN_NEWELEMENT = 2;  // a fresh current element (3 alike)
inline constexpr BYTE PRN_NEWELEMENT2 = 3;
inline constexpr BYTE PRN_DOCUMENT = 4;     // the whole document as one printer document
inline constexpr BYTE PRN_RANGE = 5;        // a page range into an open printer document
inline constexpr BYTE PRN_DOCUMENTDLG = 7;  // as PRN_DOCUMENT, with the job dialog

// PageElement kinds. Pictures come as DIBs or metafiles, each at its natural size, stretched
// to its box, or fitted into the box with its proportions kept.
inline constexpr BYTE PE_TEXT = 0;          // a piece of text in one font and colour
inline constexpr BYTE PE_PAGEEND = 1;       // the page ends here
inline constexpr BYTE PE_LINEEND = 2;       // the line ends; the next line starts below it
inline constexpr BYTE PE_BLANK = 3;         // room only: a tab, or a field that is not printed
inline constexpr BYTE PE_DIB = 4;           // a DIB picture at its natural size
inline constexpr BYTE PE_LINEOBJECT = 5;    // a line-segment object, as high as the line
inline constexpr BYTE PE_DIBSTRETCH = 8;    // a DIB stretched to its box
inline constexpr BYTE PE_METAFILE = 9;      // a metafile at its natural size
inline constexpr BYTE PE_DIBFIT = 10;       // a DIB fitted into its box
inline constexpr BYTE PE_METASTRETCH = 11;  // a metafile stretched to its box
inline constexpr BYTE PE_METAFIT = 12;      // a metafile fitted into its box
inline constexpr BYTE PE_OBJECT = 14;       // an embedded object, which its owner draws

// PageElement::clipWidth of a text that is not clipped.
inline constexpr int32_t PE_NOCLIP = 0x7FFFFFFF;

// PageElement::wrapMode of text.
inline constexpr int32_t PE_SINGLELINE = 0;
inline constexpr int32_t PE_WRAPLEFT = 1;
inline constexpr int32_t PE_WRAPRIGHT = 2;

#pragma pack(push, 1)
// VXM_PRINTJOB: zero fields are filled in by the engine, in the caller's block.
struct PrintJobInfo {
    HDC dc;                    // the printer DC of the job
    HWND dialog;               // the job dialog; 0: the engine makes one
    HWND owner;                // disabled while the job runs
    HWND statusLine;           // 0: control 301 of the job dialog
    uint16_t page;             // shown in the status line
    const char* statusFormat;  // wsprintf format with one %u; 0: "Print Page %u of"
    const char* title;         // shown in the job dialog
    ABORTPROC abortProc;       // 0: PrinterAbortProc
};

// VXM_PRINTCMD: the output and the pages of one range.
struct PrintRangeInfo {
    HDC dc;       // 0: the engine's printer DC
    RECT rect;    // device pixels; empty: computed and written back
    HWND header;  // the header pane printed on each page, or 0
    HWND footer;  // the footer pane printed on each page, or 0
    uint32_t unused;
    uint16_t firstPage;        // 1-based
    uint16_t lastPage;         // 0: 65535
    uint16_t firstPageNumber;  // shown in the job's status line for the first page
    const char* title;         // part of the document name the spooler shows
};

// One piece of a page, as the formatter makes it and the player draws it. Text elements
// are followed by their textLength bytes.
struct PageElement {
    uint8_t kind;      // PE_*
    uint8_t colour;    // text: index in the document's colour table
    uint16_t runType;  // the run the element was made from
    int32_t yOffset;   // of the element's top within the line box
    int32_t height;    // printer pixels
    HDC dc;            // where the element is drawn
    RECT body;         // the page body that x and y are measured from
    int32_t x;         // from the body's left
    int32_t y;         // of the line, from the body's top
    int32_t width;
    int32_t clipWidth;     // text: PE_NOCLIP or the box width; pictures: source width
    int32_t wrapMode;      // text: PE_SINGLELINE, PE_WRAPLEFT, PE_WRAPRIGHT; pictures: source height
    int32_t shift;         // a field's right-alignment shift; pictures: source x
    int32_t srcY;          // pictures: source y
    int32_t naturalWidth;  // pictures: the natural size in printer pixels
    int32_t naturalHeight;
    int32_t offsetX;  // pictures: the crop offsets in printer pixels
    int32_t offsetY;
    HGDIOBJ gdiObject;  // the printer font, or the picture's handle
    void* widths;       // u32 advances of the text, or an object's handle
    uint16_t textLength;
};

// VXM_SHOWPREVIEWEX, and the preview window's creation record.
using PREVIEWPAINTPROC = void(CALLBACK*)(HWND engine, PrintRangeInfo* range);
struct PreviewCreateParams {
    void* engine;            // filled in by the engine
    HWND header;             // the header pane shown on each page, or 0
    HWND footer;             // the footer pane shown on each page, or 0
    PREVIEWPAINTPROC paint;  // 0: the engine draws the page
};
#pragma pack(pop)

#if defined(_WIN64)
static_assert(sizeof(PrintJobInfo) == 58);
static_assert(sizeof(PrintRangeInfo) == 58);
static_assert(sizeof(PageElement) == 98);
static_assert(sizeof(PreviewCreateParams) == 32);
#else
static_assert(sizeof(PrintJobInfo) == 30);
static_assert(offsetof(PrintJobInfo, page) == 16);
static_assert(offsetof(PrintJobInfo, abortProc) == 26);
static_assert(sizeof(PrintRangeInfo) == 42);
static_assert(offsetof(PrintRangeInfo, firstPage) == 32);
static_assert(offsetof(PrintRangeInfo, title) == 38);
static_assert(sizeof(PageElement) == 86);
static_assert(offsetof(PageElement, body) == 16);
static_assert(offsetof(PageElement, gdiObject) == 76);
static_assert(offsetof(PageElement, textLength) == 84);
static_assert(sizeof(PreviewCreateParams) == 16);
#endif
