// Rowpanel data binding: the document's input fields bound by name to the columns and
// computed values of a report, filled with one row at a time.
#pragma once

#include <windows.h>

#include "control/control_state.h"

namespace kvrtc::control {

// The data text of a row that has no value.
inline constexpr char NoValueText[] = "??";

// A standalone control shares the rows of a rowpanel window.
int RTC_ShareData(HWND window, HWND rowpanel);
// Binds the fields to the data source's columns (and computes, unless the data is
// shared) and shows its first row unless quiet. 1 built, -1 failed.
int RTC_BuildFieldsFromReport(HWND window, HWND dataSource, ControlState& s, bool quiet);
// Shows the current row, kept within the rows. 0, or -1 without rows. Without redraw
// the engine's drawing stays stopped for the caller to resume.
int RTC_LoadRow(HWND window, bool redraw);
int RTC_LoadColumnValue(HWND engine, HWND dataSource, int column, int row, uint32_t id);
void RTC_RefreshComputedFields(HWND window);
// Writes a value into the current row's column: the report's answer (nonzero done).
int RTC_SetColumnValue(HWND window, ControlState& s, int column, uint32_t id, const char* value, int a,
                       int b);
// 1 moved (row 0: the current row), -1 when the row is not there or the field being
// edited does not accept its text.
int RTC_GoToRow(HWND window, ControlState& s, int row);
// The new row's number, or -1.
int RTC_NewRow(HWND window, ControlState& s, int position);
void RTC_ResetRows(HWND window, ControlState& s);

// A committed field edit of an embedded control goes into the current row's column;
// false when the field has no column or the report refuses the text.
bool WriteEditedField(HWND window, ControlState& s, HGLOBAL text);

// Ends an open field edit before the fields change rows; false when the engine keeps
// the editor open (its text is refused).
bool EndFieldEditForRowMove(const ControlState& s);
// Sets a field's data text, cut to what the engine takes; null sets an empty text.
LRESULT SetFieldData(ControlState& s, uint32_t id, const char* text);

}  // namespace kvrtc::control
