/*
 * Binds the input fields of the document to the columns and computed values of a report and copies
 * one row at a time between them. RTC_BuildFieldsFromReport makes the bindings, RTC_LoadRow fills
 * them from currentRow, and RTC_GoToRow and RTC_NewRow change that number first. Edits go the
 * other way, through WriteEditedField and RTC_SetColumnValue. currentRow counts from 1, with 0 for
 * no row, while the display and compute text calls take an index from 0. Host calls may destroy
 * the control, which is why the state is looked up again by window after many of them.
 */
#include "control/row_binding.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/global_block.h"
#include "control/command_helpers.h"
#include "control/field_binding.h"
#include "kvrpe70/kvrpe70.h"

namespace kvrtc::control {

namespace {

// Locate the next occurrence of the listed fields towards the end, stopping there.
constexpr WPARAM LocateForward = 0x0100;
constexpr WPARAM KeepStyle = 255;
// The least text room RTC_LoadColumnValue asks for, before one byte for the terminator: a text of
// 10 gets 257 bytes, one of 300 gets 301.
constexpr int ShortTextBuffer = 256;
constexpr char ColumnCountExpression[] = "rowpanel.column.count";

void StopDrawing(const ControlState& s) { ToEngine(s, WM_SETREDRAW, FALSE); }

// The header and footer panes show the same fields: they are repainted with the body.
void ResumeDrawing(const ControlState& s) {
    ToEngine(s, WM_SETREDRAW, TRUE);
    if (s.engine) InvalidateRect(s.engine, nullptr, TRUE);
    const Panes panes = EnginePanes(s);
    for (HWND pane : {panes.header, panes.footer})
        if (pane) InvalidateRect(pane, nullptr, TRUE);
}

// A null source counts as zero rows. A negative answer is passed on, since
// RTC_BuildFieldsFromReport treats it differently from an empty report.
int RowCountOf(HWND source) {
    return source ? static_cast<int>(SendMessageA(source, RTCM_RPT_GETROWCOUNT, 0, 0)) : 0;
}

// The row has to be stored as argument 0 before the event fires. Host code may run inside the
// call, so a caller that goes on needs to know whether the control still exists.
void FireRowFocus(HWND window, const ControlState& s, int row) {
    if (!s.embedded) return;
    HostRpSetEventArg(window, 0, row);
    HostRpFireEvent(window, RTCN_RPT_ROWFOCUSCHANGED);
}

// A report answer usable as a name: the host marks failures with "?" or "!".
bool UsableName(const char* text) { return text && *text && *text != '?' && *text != '!'; }

bool Before(const CaretPos& a, const CaretPos& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// Colours every occurrence of the field once, walking from the document's start to
// its end. The search passes over the field the caret stands on, so an occurrence at
// the very start is taken before searching, and the caret goes back onto each one
// coloured so that a neighbouring occurrence is not passed over with it.
void ColorField(const ControlState& s, uint32_t id, COLORREF color) {
    FieldIdList list{1, static_cast<uint16_t>(id)};
    ToEngine(s, VXM_SETCARETPOS, 0, 0);
    // A field under the caret at the very start counts as the first hit, which lets the loop run
    // once before any search.
    bool found = static_cast<uint32_t>(CaretRunType(s)) == id;
    CaretPos previous{};
    while (found ||
           static_cast<uint32_t>(ToEngine(s, VXM_IFLOCATE, LocateForward, IdListParam(list))) == id) {
        found = false;
        const CaretPos at = EngineCaretPos(s);
        // Each hit must lie strictly after the one before. A search that answers with the same or
        // an earlier place, or a caret whose place is unknown, ends the loop instead of repeating
        // it for ever.
        if (!at.known || (previous.known && !Before(previous, at))) break;
        previous = at;
        ToEngine(s, VXM_SELECTWORD);
        ToEngine(s, VXM_SETCHARATTR, KeepStyle, static_cast<LPARAM>(color));
        ToEngine(s, VXM_SETCARETPOS, static_cast<WPARAM>(at.column), at.line);
    }
    // The caret ends at the document's start even when nothing was coloured; the place it had
    // before the call is not kept.
    ToEngine(s, VXM_SETCARETPOS, 0, 0);
    ToEngine(s, VXM_EXTENDSEL, 0, 0);
}

// rowIndex counts from 0. The text is set before the colouring, which walks the field's
// occurrences as they then stand. A colour of 0 means none was given, so such a text is left as it
// is.
void ShowDisplayText(ControlState& s, HWND source, const FieldBinding& binding, int rowIndex) {
    COLORREF color = 0;
    const char* text = HostRpGetItemDisplayText(source, reinterpret_cast<void*>(binding.format),
                                                binding.column, rowIndex, &color);
    SetFieldData(s, binding.id, text);
    if (color) ColorField(s, binding.id, color);
}

// The column's name from the data source, upper-cased into buffer; false to skip it.
bool ColumnName(HWND source, int column, char* buffer, size_t size) {
    // For column 3 the expression reads "#3.name".
    char expression[32];
    std::snprintf(expression, sizeof expression, "#%d.name", column);
    const char* name = HostRpDescribe(source, expression);
    // A column without a usable name, or with one too long for either buffer, is skipped;
    // BindColumn then reports success so that the remaining columns are still bound.
    if (!UsableName(name) || !FitsNameBuffer(name) || std::strlen(name) >= size) return false;
    std::memcpy(buffer, name, std::strlen(name) + 1);
    CharUpperA(buffer);
    return true;
}

int ColumnCountOf(HWND source) {
    const char* count = HostRpDescribe(source, ColumnCountExpression);
    // A failed answer becomes 0 columns, and the binding loop then has nothing to do.
    return UsableName(count) ? std::atoi(count) : 0;
}

// Binds one column; false when a standalone control cannot enter its name.
bool BindColumn(HWND source, ControlState& s, int column, int rows, bool quiet) {
    char name[ScratchSize];
    if (!ColumnName(source, column, name, sizeof name)) return true;
    char* bracketed = const_cast<char*>(BracketName(s, name));
    void* object = HostRpGetColumnObject(source, column);
    // An embedded control passes false here and accepts an id of 0, going on with the next column.
    // A standalone one passes true, and an id of 0 ends the whole build.
    const uint32_t id = RTC_FieldIdByName(s, bracketed, !s.embedded);
    if (!id) return s.embedded;
    RTC_FieldSetColumn(s, id, column, reinterpret_cast<uintptr_t>(object));
    ToEngine(s, VXM_IFSETNAME, id, reinterpret_cast<LPARAM>(RTC_FieldGetName(s, id)));
    if (rows > 0 && !quiet) {
        // Both branches show the first row: the display text call takes index 0,
        // RTC_LoadColumnValue takes row 1.
        if (s.embedded) {
            FieldBinding binding{};
            binding.id = id;
            binding.column = static_cast<int16_t>(column);
            binding.format = RTC_FieldGetFormat(s, id);
            ShowDisplayText(s, source, binding, 0);
        } else {
            RTC_LoadColumnValue(s.engine, source, column, 1, id);
        }
    }
    return true;
}

// Binds one computed value; false when its name cannot be entered.
bool BindCompute(HWND source, ControlState& s, void* compute, bool quiet) {
    // The record belongs to this function until RTC_FieldSetRecord hands it to the binding, so
    // each exit before that frees it and none after it may.
    auto* record = static_cast<ComputeRecord*>(StateAlloc(s, sizeof(ComputeRecord)));
    if (!record) return false;
    *record = {};
    // A compute the host cannot describe, or whose name is too long, is skipped without failing
    // the build.
    if (!HostRpGetComputeInfo(source, compute, record) || !FitsNameBuffer(record->name)) {
        StateFree(s, record);
        return true;
    }
    // ShowCompute later reaches the compute through this member alone, so an empty one is filled
    // with the pointer from the list.
    if (!record->computeObject) record->computeObject = reinterpret_cast<uintptr_t>(compute);
    char* bracketed = const_cast<char*>(BracketName(s, record->name));
    const uint32_t id = RTC_FieldIdByName(s, bracketed, true);
    if (!id) {
        StateFree(s, record);
        return false;
    }
    RTC_FieldSetRecord(s, id, record, ComputeTexts::Report);
    ToEngine(s, VXM_IFSETNAME, id, reinterpret_cast<LPARAM>(RTC_FieldGetName(s, id)));
    if (!quiet) SetFieldData(s, id, HostRpGetComputeText(source, compute, 0));
    return true;
}

// The caller must have checked that binding.compute is not null. With currentRow 5 the text asked
// for is that of index 4.
void ShowCompute(ControlState& s, const FieldBinding& binding) {
    const uintptr_t object = binding.compute->computeObject;
    SetFieldData(s, binding.id,
                 HostRpGetComputeText(s.dataSource, reinterpret_cast<void*>(object), s.currentRow - 1));
}

}  // namespace

// The caret's run type names the field, so the caret must still stand in the edited field when
// this is called. The text handle is read here but not freed.
bool WriteEditedField(HWND window, ControlState& s, HGLOBAL text) {
    const LRESULT runType = CaretRunType(s);
    if (!IsFieldRunType(runType) || !text) return false;
    const auto id = static_cast<uint32_t>(runType);
    const int column = RTC_FieldGetColumn(s, id);
    // Columns count from 1; a lower number means that the field has no column, as with a computed
    // value.
    if (column < 1) return false;
    // The editor's block is read within its size, whatever its terminator.
    GlobalBlockLock locked(text);
    if (!locked) return false;
    const auto* bytes = reinterpret_cast<const char*>(locked.Data());
    const size_t length = strnlen(bytes, locked.Size());
    // The extra byte holds the terminator: a 5-byte block without a zero byte gives length 5 and a
    // copy of 6.
    auto* copy = static_cast<char*>(StateAlloc(s, length + 1));
    if (!copy) return false;
    std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    const bool written = RTC_SetColumnValue(window, s, column, id, copy, 1, 0) != 0;
    // Writing the value may have destroyed the control, so the copy is freed through the state
    // found now and not through s.
    if (ControlState* alive = RTC_GetState(window)) StateFree(*alive, copy);
    return written;
}

// Without an open edit the answer is true at once. Otherwise the engine's answer to ending the
// edit decides, and callers must not change the row on false.
bool EndFieldEditForRowMove(const ControlState& s) {
    return !ToEngine(s, VXM_ISFIELDEDITING) || ToEngine(s, VXM_ENDFIELDEDIT, TRUE) != 0;
}

// FieldDataLimit includes the terminator: a text of up to FieldDataLimit - 1 bytes goes to the
// engine as it is, and a longer one is cut to that length in a temporary copy. The answer is the
// engine's, or 0 when the copy cannot be allocated.
LRESULT SetFieldData(ControlState& s, uint32_t id, const char* text) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    if (length < static_cast<size_t>(FieldDataLimit))
        return ToEngine(s, VXM_IFSETDATA, id, reinterpret_cast<LPARAM>(text));
    // A longer value would be refused and leave the previous row's text in the field.
    auto* cut = static_cast<char*>(StateAlloc(s, FieldDataLimit));
    if (!cut) return 0;
    std::memcpy(cut, text, FieldDataLimit - 1);
    cut[FieldDataLimit - 1] = '\0';
    const LRESULT answer = ToEngine(s, VXM_IFSETDATA, id, reinterpret_cast<LPARAM>(cut));
    StateFree(s, cut);
    return answer;
}

int RTC_ShareData(HWND window, HWND rowpanel) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    s->dataSource = rowpanel;
    // Set before the build, which leaves out the computed values when the data is shared.
    s->dataShared = true;
    return RTC_BuildFieldsFromReport(window, rowpanel, *s, false);
}

// The first column or compute that cannot be bound ends the build with -1. Bindings made before it
// stay, and drawing is resumed on that way out too.
int RTC_BuildFieldsFromReport(HWND window, HWND dataSource, ControlState& s, bool quiet) {
    s.dataSource = dataSource;
    if (!dataSource) return -1;
    StopDrawing(s);
    s.bound = true;
    const int rows = RowCountOf(dataSource);
    // Only a negative count gives row 0. An empty report still starts at row 1, but BindColumn
    // then shows no text, because it asks for rows above 0.
    if (rows < 0) {
        s.currentRow = 0;
    } else {
        s.currentRow = 1;
        // The host's answer to the event may destroy the control: then nothing is bound.
        if (!quiet) {
            FireRowFocus(window, s, 1);
            if (!RTC_GetState(window)) return -1;
        }
    }
    s.columnCount = ColumnCountOf(dataSource);
    for (int column = 1; column <= s.columnCount; ++column) {
        if (!BindColumn(dataSource, s, column, rows, quiet)) {
            ResumeDrawing(s);
            return -1;
        }
    }
    if (!s.dataShared) {
        for (void* compute = s.computeList; compute; compute = HostRpNextCompute(compute)) {
            if (!BindCompute(dataSource, s, compute, quiet)) {
                ResumeDrawing(s);
                return -1;
            }
        }
    }
    ResumeDrawing(s);
    return 1;
}

int RTC_LoadRow(HWND window, bool redraw) {
    ControlState* s = RTC_GetState(window);
    if (!s) return -1;
    StopDrawing(*s);
    int rows = RowCountOf(s->dataSource);
    if (rows <= 0) {
        s->currentRow = 0;
        if (redraw) ResumeDrawing(*s);
        return -1;
    }
    if (s->currentRow <= 0) s->currentRow = 1;
    // A row past the end first gives the host a chance to fetch more. With currentRow 12 and 10
    // rows, a fetch that brings the count to 20 keeps row 12; if nothing arrives, the row becomes
    // 10.
    if (s->currentRow > rows && s->retrieveStatus) {
        HostRpFetchMoreRows(window);
        if (!(s = RTC_GetState(window))) return -1;
        rows = RowCountOf(s->dataSource);
    }
    if (s->currentRow > rows) s->currentRow = rows;
    // Setting a field's text may run host code, which may add entries: index each time.
    for (uint32_t i = 0; i < s->bindings.count; ++i) {
        // The entry is copied because the array may change while the texts below are set.
        const FieldBinding binding = s->bindings.entries[i];
        if (binding.column > 0 && s->embedded)
            ShowDisplayText(*s, s->dataSource, binding, s->currentRow - 1);
        else if (binding.column > 0)
            RTC_LoadColumnValue(s->engine, s->dataSource, binding.column, s->currentRow, binding.id);
        else if (binding.compute)
            ShowCompute(*s, binding);
    }
    if (redraw) ResumeDrawing(*s);
    return 0;
}

// The state is found through the engine's parent window. The row counts from 1, and the answer is
// 1 on each path, including a failed allocation, which leaves the field's old text.
int RTC_LoadColumnValue(HWND engine, HWND dataSource, int column, int row, uint32_t id) {
    ControlState* s = RTC_GetState(GetParent(engine));
    const short length = HostRpGetItemTextLength(dataSource, row, column, 0, 0);
    // An empty value must still clear the field, or the text of the row shown before would stay.
    // The message goes directly to the engine because SetFieldData needs a state.
    if (length <= 0 || !s) {
        SendMessageA(engine, VXM_IFSETDATA, id, reinterpret_cast<LPARAM>(""));
        return 1;
    }
    const int size = (length > ShortTextBuffer ? length : ShortTextBuffer) + 1;
    auto* buffer = static_cast<char*>(StateAlloc(*s, static_cast<size_t>(size)));
    if (!buffer) return 1;
    buffer[0] = '\0';
    HostRpGetItemText(dataSource, row, column, buffer, size, 0, 0);
    buffer[size - 1] = '\0';
    SetFieldData(*s, id, buffer);
    StateFree(*s, buffer);
    return 1;
}

// Column fields are left alone, and without a row nothing is read, so ShowCompute is not given an
// index below 0.
void RTC_RefreshComputedFields(HWND window) {
    ControlState* s = RTC_GetState(window);
    if (!s || RowCountOf(s->dataSource) < 1) return;
    for (uint32_t i = 0; i < s->bindings.count; ++i) {
        const FieldBinding binding = s->bindings.entries[i];
        if (binding.compute) ShowCompute(*s, binding);
    }
}

// Writes to currentRow, so that has to be right before the call. After a nonzero answer the fields
// are brought in line with the report, through a state looked up again since the host ran in
// between.
int RTC_SetColumnValue(HWND window, ControlState& s, int column, uint32_t, const char* value, int a, int b) {
    const int answer = HostRpSetItem(s.dataSource, s.currentRow, column, value, s.columnList, a, b);
    if (answer) {
        if (ControlState* alive = RTC_GetState(window)) RTC_SyncFieldsWithReport(window, *alive);
    }
    return answer;
}

// The checks come in a fixed order: range, open edit, scrolling of the report. currentRow changes
// only after all three succeed, so a refused move leaves the shown row and its number in
// agreement.
int RTC_GoToRow(HWND window, ControlState& s, int row) {
    const int rows = RowCountOf(window);
    if (rows <= 0) return -1;
    if (row == 0) row = s.currentRow;
    if (row < 1 || row > rows) return -1;
    // The text being edited belongs to the row shown now.
    if (!EndFieldEditForRowMove(s)) return -1;
    if (HostRpScrollToRow(s.dataSource, row) < 0) return -1;
    ControlState* alive = RTC_GetState(window);
    if (!alive) return -1;
    alive->currentRow = row;
    RTC_LoadRow(window, true);
    // RTC_LoadRow may have lowered currentRow to the last row, so the event carries the number
    // from the state and not the one asked for.
    if ((alive = RTC_GetState(window))) FireRowFocus(window, *alive, alive->currentRow);
    return 1;
}

int RTC_NewRow(HWND window, ControlState& s, int position) {
    // A control without a data source takes its own window as one. The build is quiet: it fires no
    // event and shows no first row.
    if (!s.dataSource) RTC_BuildFieldsFromReport(window, window, s, true);
    if (!EndFieldEditForRowMove(s)) return -1;
    const int row = HostRpInsertRow(window, position);
    ControlState* alive = RTC_GetState(window);
    if (row < 0 || !alive) return -1;
    // Must come before the loop, where RTC_SetColumnValue writes the initial values into
    // currentRow.
    alive->currentRow = row;
    StopDrawing(*alive);
    for (uint32_t i = 0; i < alive->bindings.count; ++i) {
        const FieldBinding binding = alive->bindings.entries[i];
        const char* initial =
            binding.column > 0 ? HostRpGetColumnInitialValue(alive->dataSource, binding.column) : nullptr;
        if (initial) {
            // An initial value goes into the report and into the field. A field without one,
            // computed values included, shows NoValueText and writes nothing to the report.
            RTC_SetColumnValue(window, *alive, binding.column, binding.id, initial, 0, 1);
            SetFieldData(*alive, binding.id, initial);
        } else {
            SetFieldData(*alive, binding.id, NoValueText);
        }
    }
    FireRowFocus(window, *alive, row);
    ResumeDrawing(*alive);
    return row;
}

// The bindings stay in place; the fields just show NoValueText, and the row focus event reports
// row 0.
void RTC_ResetRows(HWND window, ControlState& s) {
    s.currentRow = 0;
    StopDrawing(s);
    for (uint32_t i = 0; i < s.bindings.count; ++i) SetFieldData(s, s.bindings.entries[i].id, NoValueText);
    FireRowFocus(window, s, 0);
    ResumeDrawing(s);
}

}  // namespace kvrtc::control
