// The engine's modal dialogs: each runs on a record of its caller, which it reads when it
// opens and writes while it runs or after OK. The records are passed by pointer; the
// fields a dialog keeps for itself while it runs ("scratch") are the caller's to leave
// zero. The records take the natural alignment of their fields (the character format
// inside stays packed); handles are native width on both builds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kvrtc/char_format.h"

// FontDialogBox: the character format to edit, and whether its face is a screen face.
struct FontDialogParams {
    CharFormat format;     // in and out; lfHeight in pixels of the face's device
    void* fontList;        // scratch
    HFONT controlFont;     // scratch
    HBITMAP icons[6];      // scratch
    uint32_t screenFace;   // in: nonzero for a screen face; out: 1 screen face, 0 printer face
    uint32_t screenFonts;  // in and out: the engine's screen-fonts option (0 or 1)
};

// BackColorDialogBox.
struct BackColorParams {
    COLORREF textBackground;
    COLORREF fieldBackground;
};

// ParagraphDialogBox: the engine window whose paragraphs the dialog edits.
struct ParagraphDialogParams {
    HWND engine;
    HFONT controlFont;    // scratch
    HGLOBAL tabList;      // scratch
    HBITMAP tabIcons[4];  // scratch
};

// DocFormatDialogBox: the dialog fills the sizes from the engine and writes them back.
struct DocFormatParams {
    HWND engine;
    HFONT controlFont;  // scratch
    uint16_t pageWidth;
    uint16_t pageHeight;
    uint16_t marginTop;
    uint16_t marginLeft;
    uint16_t marginBottom;
    uint16_t marginRight;
    uint16_t tabWidth;
};

// DocInfoDialogBox.
struct DocInfoParams {
    HWND engine;
    HFONT controlFont;  // scratch
};

// SearchDialogBox, SearchReplaceDialogBox and ReplaceConfirmDialogBox.
inline constexpr int VXSEARCH_TEXT_SIZE = 128;
struct SearchParams {
    char pattern[VXSEARCH_TEXT_SIZE];  // first field: VXM_FINDTEXT takes the record as the pattern
    char replacement[VXSEARCH_TEXT_SIZE];
    uint16_t flags;        // VXFIND_*
    uint32_t replaceMode;  // set by the box function: 0 search, 1 search and replace
    HWND engine;           // used by the replace confirmation
    HFONT controlFont;     // scratch
    uint16_t savedFlags;   // scratch of the replace confirmation
};

// The file dialogs: directory, name and format of the file the user picks.
inline constexpr int VXFILE_DIRECTORY_SIZE = 128;
inline constexpr int VXFILE_NAME_SIZE = 14;
inline constexpr int VXFILE_EXTENSION_SIZE = 6;
inline constexpr int VXFILE_DOCUMENT_FORMATS = 4;
inline constexpr int VXFILE_PICTURE_FORMATS = 6;
struct FileDialogParams {
    char directory[VXFILE_DIRECTORY_SIZE];                            // after OK it ends with '\' or ':'
    char fileName[VXFILE_NAME_SIZE];                                  // name or pattern
    char extensions[VXFILE_DOCUMENT_FORMATS][VXFILE_EXTENSION_SIZE];  // filled by the dialog
    char pictureExtensions[VXFILE_PICTURE_FORMATS][VXFILE_EXTENSION_SIZE];  // filled by the dialog
    uint16_t formatIndex;  // VXFILE_FORMAT_*, or the picture format 0 to 5
    uint32_t mode;         // VXFILE_MODE_*; set by the box function
    uint32_t picture;      // nonzero for the picture dialog; set by the box function
    HFONT controlFont;     // scratch
};
#if !defined(_WIN64)
static_assert(sizeof(FontDialogParams) == 108);
static_assert(offsetof(FontDialogParams, fontList) == 68);
static_assert(offsetof(FontDialogParams, screenFace) == 100);
static_assert(sizeof(ParagraphDialogParams) == 28);
static_assert(sizeof(DocFormatParams) == 24);
static_assert(offsetof(DocFormatParams, tabWidth) == 20);
static_assert(sizeof(SearchParams) == 276);
static_assert(offsetof(SearchParams, flags) == 256);
static_assert(offsetof(SearchParams, engine) == 264);
static_assert(sizeof(FileDialogParams) == 216);
static_assert(offsetof(FileDialogParams, formatIndex) == 202);
#endif
static_assert(sizeof(BackColorParams) == 8);

// Search flags, as VXM_FINDTEXT takes them in wParam.
inline constexpr uint16_t VXFIND_IGNORECASE = 0x02;
inline constexpr uint16_t VXFIND_WHOLEWORDS = 0x04;
inline constexpr uint16_t VXFIND_FROMCARET = 0x08;
inline constexpr uint16_t VXFIND_BACKWARD = 0x10;
inline constexpr uint16_t VXFIND_NEWSEARCH = 0x20;

// Formats of the document file dialogs.
inline constexpr uint16_t VXFILE_FORMAT_NATIVE = 0;
inline constexpr uint16_t VXFILE_FORMAT_ANSI = 1;
inline constexpr uint16_t VXFILE_FORMAT_OEM = 2;
inline constexpr uint16_t VXFILE_FORMAT_RTF = 3;
// Modes: the named file must exist, or it is to be written.
inline constexpr uint32_t VXFILE_MODE_EXISTING = 0;
inline constexpr uint32_t VXFILE_MODE_SAVE = 1;

// Results of SearchReplaceDialogBox.
inline constexpr int VXSEARCH_CANCEL = 0;
inline constexpr int VXSEARCH_FIND = 1;
inline constexpr int VXSEARCH_REPLACEALL = 2;

extern "C" {
// 1 after OK, 0 after Cancel, -1 when the dialog cannot be made. Cancel may leave the
// record changed: the dialog writes choices as they are made.
int WINAPI FontDialogBox(HWND owner, FontDialogParams* params);
// The palette index chosen with OK (0 to 15), or -1 after Cancel.
int WINAPI ColorDialogBox(HWND owner, COLORREF* colour);
// 1 after OK (applied to the engine), 0 after Cancel (nothing applied), -1 on failure.
int WINAPI ParagraphDialogBox(HWND owner, ParagraphDialogParams* params);

INT_PTR CALLBACK FontDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ColorDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ParagraphDlgProc(HWND, UINT, WPARAM, LPARAM);
}
