// The one road from the exports, the control's messages, its window procedure and its
// dialogs to the engine: one helper per command. Lines and columns count from 1.
#pragma once

#include <windows.h>

#include "control/control_state.h"

namespace kvrtc::control {

// Editing, clipboard and undo.
int RTC_Cut(HWND window);
int RTC_Copy(HWND window);
int RTC_Clear(HWND window);
int RTC_Paste(HWND window);
int RTC_GetSelectedRTFSize(HWND window);
int RTC_GetSelectedRTF(HWND window, char* buffer, int size);
int RTC_PasteRTFIntoBand(HWND window, const char* rtf, int band);
int RTC_ReplaceSelection(HWND window, const char* text);
int RTC_Undo(HWND window, int count);
int RTC_CanUndo(HWND window);

// Finding.
int RTC_Find(HWND window, const char* text, int forward, int ignoreCase, int wholeWord, int fromCaret);
int RTC_FindNext(HWND window);

// Selection, caret and counts.
void RTC_SelectionCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ControlState& s);
void RTC_SelectBand(HWND window, int band);  // 0 body, 1 header, 2 footer
// Whether the band can be made current: header and footer need the engine's panes.
bool RTC_BandAvailable(HWND window, int band);
int RTC_SelectAll(HWND window);
int RTC_SelectLine(HWND window);
int RTC_SelectWord(HWND window);
int RTC_ExtendSelection(HWND window, int columns, int lines);
int RTC_SetCaret(HWND window, int column, int line);
int RTC_SelectedLength(HWND window);
int RTC_SelectedText(HWND window, char* buffer, int size);
int RTC_SelectedStart(HWND window);
int RTC_SelectedColumn(HWND window);
int RTC_SelectedLine(HWND window);
int RTC_SelectedPage(HWND window);
int RTC_GetPosition(HWND window, int32_t* fromLine, int32_t* fromChar, int32_t* toLine, int32_t* toChar,
                    int mode);
int RTC_LineCount(HWND window);
int RTC_LineLength(HWND window);
int RTC_GetLineText(HWND window, char* buffer, int size);
int RTC_PageCount(HWND window);
int RTC_CurrentPage(HWND window);

// Formatting.
int RTC_GetAlignment(HWND window);
int RTC_SetAlignment(HWND window, int alignment);
int RTC_GetSpacing(HWND window);
int RTC_SetSpacing(HWND window, int spacing);
LONG RTC_GetParagraphSetting(HWND window, int kind);
int RTC_SetParagraphSetting(HWND window, int kind, LONG value);
COLORREF RTC_GetTextColor(HWND window);
int RTC_SetTextColor(HWND window, COLORREF color);
int RTC_IsBold(HWND window);
int RTC_IsUnderline(HWND window);
int RTC_IsItalic(HWND window);
int RTC_IsStrikeout(HWND window);
int RTC_IsSubscript(HWND window);
int RTC_IsSuperscript(HWND window);
int RTC_SetTextStyle(HWND window, int bold, int underline, int subscript, int superscript, int italic,
                     int strikeout);
// left, right, top, bottom.
void RTC_GetMargins(HWND window, LONG margins[4]);
void RTC_SetMargins(HWND window, const LONG margins[4]);
int RTC_SetPointer(HWND window, char* name);
void RTC_FontDialog(ControlState& s);
// The engine's paragraph dialog over the caret's paragraphs; it applies its own changes.
void RTC_ParagraphDialog(ControlState& s);

// Input fields; names come without braces.
int RTC_InsertField(HWND window, int flags, const char* name);
int RTC_DeleteCurrentField(HWND window);
int RTC_DeleteFieldByName(HWND window, char* name);
int RTC_CurrentFieldNameLength(HWND window);
int RTC_CurrentFieldName(HWND window, char* buffer, int size);
int RTC_GetFieldTextLength(HWND window, const char* name);
int RTC_GetFieldText(HWND window, const char* name, char* buffer, int size);
int RTC_SetFieldText(HWND window, const char* name, const char* text);
int RTC_LocateField(HWND window, int mode, const char* name);

// Files, view and data rows.
int RTC_InsertDocumentFile(HWND window, const char* file, int load, int type);
int RTC_SaveDocumentFile(HWND window, const char* file, int format);
int RTC_InsertPicture(HWND window, const char* file);
int RTC_Preview(HWND window, int on);
int RTC_IsPreview(HWND window);
int RTC_ShowHeaderFooter(HWND window, int on);
int RTC_ScrollLines(HWND window, int lines);
int RTC_ScrollNextPage(HWND window);
int RTC_ScrollPriorPage(HWND window);
int RTC_ScrollNextRow(HWND window);
int RTC_ScrollPriorRow(HWND window);
int RTC_ScrollToRow(HWND window, int row);

// Shared pieces of the helpers.
inline constexpr int MaxFieldNameLength = ScratchSize - 3;  // "{", "}" and the NUL
inline constexpr int FieldDataLimit = 16000;
// The field's bracketed name composed in the scratch buffer; null when it does not fit.
const char* BracketName(ControlState& s, const char* name);
// The name of the field with this id, without braces and lower case, into buffer.
void FieldDisplayName(ControlState& s, LRESULT id, char* buffer, int size);
// The text that the host sees for a field's name: a heap string.
char* NewFieldDisplayName(ControlState& s, LRESULT id);
// Repaints the pane that takes editing now: the body, the header or the footer.
void RepaintBand(HWND window, bool erase);

}  // namespace kvrtc::control
