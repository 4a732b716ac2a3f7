// What the engine's dialogs share: placing a dialog over its owner, a normal-weight font
// for its input controls, measurements and font sizes as decimal text with the user's
// separator, the engine's date texts in the user's order, combo box search, bitmaps,
// printer contexts, placeable metafiles and long file reads, and the dialogs' common
// frame (their record in the window property "LOPARAM", the light grey background).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace kvrtc::tools {

// --- the dialogs' frame -------------------------------------------------------------------

inline constexpr char DialogRecordProperty[] = "LOPARAM";
inline constexpr COLORREF DialogGrey = RGB(0xC0, 0xC0, 0xC0);

template <class Record>
Record* DialogRecord(HWND dialog) {
    return static_cast<Record*>(GetPropA(dialog, DialogRecordProperty));
}
inline void KeepDialogRecord(HWND dialog, void* record) { SetPropA(dialog, DialogRecordProperty, record); }
inline void DropDialogRecord(HWND dialog) { RemovePropA(dialog, DialogRecordProperty); }

inline bool DlgChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// WM_ERASEBKGND of every engine dialog: the client area in light grey; the answer.
INT_PTR DlgEraseGrey(HWND dialog, HDC dc);
// A control-colour answer: the DC's background set to light grey, the light grey brush.
INT_PTR DlgGreyControl(HDC dc);

// The dialog centred over the owner (the screen when the owner has no area), kept on the
// screen, shown and updated.
void DlgCenter(HWND owner, HWND dialog);

// A normal-weight copy of the dialog's font, given to its edit, list and combo boxes; the
// caller deletes it. Null, and nothing changed, when there is no font to copy.
HFONT DlgSetControlFont(HWND dialog);

// --- numbers as text ----------------------------------------------------------------------

// The separator of the user's settings (WIN.INI [intl] sDecimal), "," when none is set.
char DlgDecimalSeparator();

// A decimal text with the user's separator: the whole part is the result and the first
// `digits` fraction digits, scaled to `digits` places and carrying a '-' of the text, go
// to `fraction`. Other characters are skipped. Values saturate at the int32 bounds.
int32_t DlgParseDecimal(const char* text, int digits, int32_t* fraction);
// Whole part, separator, and the fraction zero-padded to `digits` places; with fraction
// and digits both 0, the whole part alone. A negative fraction of whole 0 gives "-0,...".
std::string DlgFormatDecimal(int32_t whole, int32_t fraction, int digits);

// Thousandths of the shown unit (document units / 1000) with three decimals.
std::string DlgThousandthsToText(int32_t value);
int32_t DlgTextToThousandths(const char* text);  // saturates
void DlgSetItemThousandths(HWND dialog, int id, int32_t value);
int32_t DlgGetItemThousandths(HWND dialog, int id);

// Font sizes in quarter points: "10", "10,25", "10,50", "10,75". Reading rounds the
// fraction to the nearest quarter and saturates.
int32_t DlgTextToQuarterPoints(const char* text);
std::string DlgQuarterPointsToText(int32_t quarterPoints);

// The engine's date-time text "YYYY-MM-DD-hh.mm.ss" in the user's form: date order 0
// month-day-year, 1 day-month-year, 2 year-month-day, other orders no date; then a blank
// and the time. Reads at most 19 characters of the text; a shorter text counts as
// zero-padded. An empty text stays empty.
std::string DlgFormatDate(const char* text, int order, char dateSeparator, char timeSeparator);

// The first entry of the combo box equal to the text (case-sensitive), or -1.
int DlgComboFindExact(HWND combo, const char* text);

// --- drawing, printer, files --------------------------------------------------------------

void DlgBlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop);
// The background of an owner-drawn list item, with the text colours for it: the highlight
// when the item is selected, else the DC's background colour.
void DlgFillItemBackground(const DRAWITEMSTRUCT& item);
// The information context of the default printer, or null when there is none.
HDC DlgCreatePrinterIC();

}  // namespace kvrtc::tools
