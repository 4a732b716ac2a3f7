// Small helpers for the dialogs of printing and the preview: measurements shown and read
// in edit fields with the user's decimal separator, a normal-weight font for the input
// controls, subclassed edits, and placing a dialog over its owner. Measurements are
// integers in thousandths of the unit shown.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc::tools {

// The control's text: the value with two decimals.
void DlgSetItemMeasure(HWND dialog, int id, uint16_t value);
// The control's text (at most 30 characters) read with three decimals; empty reads as 0.
uint32_t DlgGetItemMeasure(HWND dialog, int id);

// A normal-weight copy of the dialog's font, set on its edit, list and combo boxes; the
// caller deletes it. Null when the dialog has no font or no copy could be made.
HFONT DlgSetNormalFont(HWND dialog);
// The same with the copy made by `create`.
HFONT DlgSetNormalFontWith(HWND dialog, HFONT(WINAPI* create)(const LOGFONTA*));
// Gives every edit control of the dialog the procedure; answers the procedure replaced
// last, null when there is no edit.
WNDPROC DlgSubclassEdits(HWND dialog, WNDPROC procedure);
// Centres the window over the reference window (the screen when that is empty), never
// above or left of the screen's corner, and shows it.
void DlgCenterWindow(HWND reference, HWND window);

}  // namespace kvrtc::tools
