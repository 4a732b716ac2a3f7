// Stand-in for the host's report engine: one rowpanel held in memory. Each column
// is a column object of its own; the column list is the report itself.
#include "kvrpe70/kvrpe70.h"

#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// The address of an element in Report::columns serves as the column object. Adding a column can
// move the elements, so fetch these pointers again after RpAddColumn.
struct Column {
    std::string name;
    bool canFocus = false;
};

// A computed value: its attributes and one text per row.
struct Compute {
    std::string name;
    std::string expression;
    uint16_t attributes = 0;
    uint16_t width = 0;
    // Indexed from 0 and filled on demand, so it may be shorter than the report's rows; a missing
    // entry reads as empty text.
    std::vector<std::string> texts;
};

// All state behind the exported functions. Its own address doubles as the handle of the column
// list, which HostRpNextColumn and HostRpGetColumnInfo recognise by comparison.
struct Report {
    std::vector<Column> columns;
    std::deque<Compute> computes;  // a deque keeps compute objects where they are
    // Each row holds one text per column. RpAddColumn, RpAddRow and HostRpInsertRow keep it so,
    // and TextAt indexes a row on the strength of it.
    std::vector<std::vector<std::string>> rows;
    std::vector<RpEvent> events;
    // Collects arguments until HostRpFireEvent records and clears it.
    RpEvent pending{};
    bool refuseEnter = false;
    bool refuseArgs = false;
    LONG eventAnswer = 0;
    COLORREF displayColor = 0;
    int enters = 0;
    int leaves = 0;
    int unit = 0;
    // Stays -1 until HostRpSetPreview is called, which tells "not set" from "off".
    int preview = -1;
    LONG margins[4] = {};
    RpEventHook hook = nullptr;
    // Backs the pointer that HostRpDescribe returns.
    std::string scratch;
};

// The one report lives for the whole process, and RpReset assigns into it, so its address stays a
// valid list handle. Nothing here locks it.
Report& TheReport() {
    static Report report;
    return report;
}

Column* ColumnAt(int column) {
    Report& r = TheReport();
    return column >= 1 && column <= static_cast<int>(r.columns.size()) ? &r.columns[column - 1] : nullptr;
}

// Row and column both count from 1; nullptr means there is no such cell.
const std::string* TextAt(int row, int column) {
    Report& r = TheReport();
    if (row < 1 || row > static_cast<int>(r.rows.size()) || !ColumnAt(column)) return nullptr;
    return &r.rows[row - 1][column - 1];
}

// Gives nullptr when there is no default printer or its name does not fit. The DC is not kept
// here, so whoever receives it has to delete it.
HDC DefaultPrinterDC() {
    char name[256];
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) return nullptr;
    return CreateDCA(nullptr, name, nullptr, nullptr);
}

// Slots run from 0 to 5. The kind records whether the number is a plain value or a column, since
// both are stored alike.
bool SetArg(int index, LONG value, int kind) {
    Report& r = TheReport();
    if (index < 0 || index >= 6 || r.refuseArgs) return false;
    r.pending.args[index] = value;
    r.pending.kinds[index] = kind;
    return true;
}

}  // namespace

extern "C" LRESULT CALLBACK HostRpWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case RTCM_RPT_GETROWCOUNT:
            return static_cast<LRESULT>(TheReport().rows.size());
        case RTCM_RPT_PRINT:
            return reinterpret_cast<LRESULT>(DefaultPrinterDC());
        case RTCM_RPT_RETRIEVED:
            return static_cast<LRESULT>(TheReport().rows.size());
        default:
            // Items of the report that the stand-in does not model answer 0.
            (void)window, (void)wParam, (void)lParam;
            return 0;
    }
}

extern "C" int WINAPI HostRpMsgEnter(HWND, void* buffer) {
    Report& r = TheReport();
    // A refused enter returns 1, is not counted and leaves the buffer untouched; 0 means success.
    if (r.refuseEnter) return 1;
    // A non-null buffer must have room for 64 bytes.
    if (buffer) std::memset(buffer, 0, 64);
    ++r.enters;
    return 0;
}

extern "C" void WINAPI HostRpMsgLeave(HWND, void*) { ++TheReport().leaves; }

extern "C" int WINAPI HostRpSetEventArg(HWND, int index, LONG value) {
    return SetArg(index, value, RpArgValue);
}

extern "C" int WINAPI HostRpSetEventArgColumn(HWND, int index, void*, int column) {
    return SetArg(index, column, RpArgColumn);
}

extern "C" LONG WINAPI HostRpFireEvent(HWND control, int event) {
    Report& r = TheReport();
    r.pending.id = event;
    // The event is recorded and the pending arguments cleared before the hook runs, so the hook
    // can already read this event and can fire another without inheriting its arguments.
    r.events.push_back(r.pending);
    r.pending = {};
    if (r.hook) r.hook(control, event);
    // Read after the hook, which may therefore set the answer through RpSetEventAnswer.
    return r.eventAnswer;
}

// Answers the two questions the control asks (the column count and a column's name);
// anything else fails with "!", as the host marks a failed expression.
extern "C" const char* WINAPI HostRpDescribe(HWND, const char* expression) {
    Report& r = TheReport();
    int column = 0;
    // Room for the 7 characters that %7s admits plus the terminator. "#2.name" parses as column 2
    // with the tail ".name"; "#2.names" leaves a different tail and fails.
    char tail[8] = {};
    if (expression && std::strcmp(expression, "rowpanel.column.count") == 0)
        r.scratch = std::to_string(r.columns.size());
    else if (expression && std::sscanf(expression, "#%d%7s", &column, tail) == 2 &&
             std::strcmp(tail, ".name") == 0 && ColumnAt(column))
        r.scratch = ColumnAt(column)->name;
    else
        r.scratch = "!";
    // The text lasts until the next call or RpReset, so a caller that needs it longer must copy
    // it.
    return r.scratch.c_str();
}

extern "C" int WINAPI HostRpModify(HWND, const char*) { return 1; }

extern "C" short WINAPI HostRpGetItemTextLength(HWND, int row, int column, int, int) {
    const std::string* text = TextAt(row, column);
    return text ? static_cast<short>(text->size()) : 0;
}

extern "C" int WINAPI HostRpGetItemText(HWND, int row, int column, char* buffer, int size, int, int) {
    if (!buffer || size <= 0) return 0;
    const std::string* text = TextAt(row, column);
    // Copies at most size - 1 characters and terminates them: "hello" into 4 bytes gives "hel". A
    // missing cell yields an empty string and still returns 1.
    lstrcpynA(buffer, text ? text->c_str() : "", size);
    return 1;
}

extern "C" const char* WINAPI HostRpGetItemDisplayText(HWND, void*, int column, int rowIndex,
                                                       COLORREF* color) {
    if (color) *color = TheReport().displayColor;
    // The row index counts from 0 here, while TextAt counts from 1.
    const std::string* text = TextAt(rowIndex + 1, column);
    return text ? text->c_str() : "";
}

extern "C" const char* WINAPI HostRpGetComputeText(HWND, void* compute, int rowIndex) {
    const auto* c = static_cast<const Compute*>(compute);
    if (!c || rowIndex < 0 || rowIndex >= static_cast<int>(c->texts.size())) return "";
    return c->texts[rowIndex].c_str();
}

extern "C" int WINAPI HostRpSetItem(HWND, int row, int column, const char* value, void*, int, int) {
    if (!TextAt(row, column)) return 0;
    TheReport().rows[row - 1][column - 1] = value ? value : "";
    return 1;
}

// Moves nothing and only judges the row: 0 for an existing one, -1 otherwise, unlike the
// neighbours that return 1 for success.
extern "C" int WINAPI HostRpScrollToRow(HWND, int row) {
    return row >= 1 && row <= static_cast<int>(TheReport().rows.size()) ? 0 : -1;
}

extern "C" int WINAPI HostRpInsertRow(HWND, int position) {
    Report& r = TheReport();
    // A position outside the existing rows appends. With 3 rows, position 2 inserts at index 1 and
    // returns 2, while position 0 inserts at index 3 and returns 4.
    const size_t at =
        position >= 1 && position <= static_cast<int>(r.rows.size()) ? position - 1 : r.rows.size();
    r.rows.insert(r.rows.begin() + static_cast<std::ptrdiff_t>(at),
                  std::vector<std::string>(r.columns.size()));
    return static_cast<int>(at) + 1;
}

extern "C" const char* WINAPI HostRpGetColumnInitialValue(HWND, int) { return nullptr; }

extern "C" void* WINAPI HostRpGetColumnObject(HWND, int column) { return ColumnAt(column); }

// The column list (the report) stands for its first column.
extern "C" void* WINAPI HostRpNextColumn(void* object) {
    Report& r = TheReport();
    if (r.columns.empty() || !object) return nullptr;
    // The step after the list is thus the second column; a walk must take the first one from the
    // list handle itself. A report with one column ends at once.
    if (object == &r) object = &r.columns.front();
    auto* column = static_cast<Column*>(object);
    return column + 1 < r.columns.data() + r.columns.size() ? column + 1 : nullptr;
}

extern "C" void* WINAPI HostRpNextCompute(void* object) {
    Report& r = TheReport();
    // Finds the object by address. Stopping one short of the end makes the last compute, like an
    // unknown pointer, answer nullptr.
    for (size_t i = 0; i + 1 < r.computes.size(); ++i)
        if (&r.computes[i] == object) return &r.computes[i + 1];
    return nullptr;
}

extern "C" int WINAPI HostRpGetColumnInfo(HWND, void* object, HostColumnInfo* info) {
    Report& r = TheReport();
    if (object == &r) object = r.columns.empty() ? nullptr : &r.columns.front();
    if (!object || !info) return 0;
    *info = {};
    // The const_cast only fits the field's type: the name still belongs to the column and must not
    // be written or freed.
    info->name = const_cast<char*>(static_cast<Column*>(object)->name.c_str());
    return 1;
}

extern "C" int WINAPI HostRpGetComputeInfo(HWND, void* compute, ComputeRecord* record) {
    auto* c = static_cast<Compute*>(compute);
    if (!record || !c) return 0;
    *record = {};
    record->name = const_cast<char*>(c->name.c_str());
    record->expression = const_cast<char*>(c->expression.c_str());
    record->attributes = c->attributes;
    record->width = c->width;
    // The same pointer that RpAddCompute returned, so it can be passed back to
    // HostRpGetComputeText.
    record->computeObject = reinterpret_cast<uintptr_t>(c);
    return 1;
}

extern "C" int WINAPI HostRpColumnTest(void* column) { return column ? 1 : 0; }

extern "C" int WINAPI HostRpColumnCanFocus(void*, int column) {
    const Column* c = ColumnAt(column);
    return c && c->canFocus ? 1 : 0;
}

// An unknown column gives nullptr here, not an empty string.
extern "C" const char* WINAPI HostRpGetColumnName(void*, int column) {
    const Column* c = ColumnAt(column);
    return c ? c->name.c_str() : nullptr;
}

extern "C" int WINAPI HostRpRetrieveStatus(HWND) { return 1; }
extern "C" int WINAPI HostRpFetchMoreRows(HWND) { return 0; }

extern "C" int WINAPI HostRpGetPrintSpec(HWND, ControlPrintSpec* spec) {
    if (!spec) return 0;
    *spec = {};
    spec->copies = 1;
    spec->collate = 1;
    // Copies four LONGs starting at marginLeft, so the four margin fields must stay adjacent and
    // in the order of Report::margins.
    std::memcpy(&spec->marginLeft, TheReport().margins, sizeof TheReport().margins);
    return 1;
}

// Accepts the spec without storing it; margins reported later come from HostRpSetMargins.
extern "C" int WINAPI HostRpSetPrintSpec(HWND, const ControlPrintSpec*) { return 1; }

extern "C" int WINAPI HostRpSetMargins(HWND, const LONG* margins) {
    if (margins) std::memcpy(TheReport().margins, margins, sizeof TheReport().margins);
    return 1;
}

extern "C" int WINAPI HostRpSetUnit(HWND, int unit) {
    TheReport().unit = unit;
    return 1;
}

extern "C" int WINAPI HostRpSetPreview(HWND, int on) {
    TheReport().preview = on;
    return 1;
}

extern "C" int WINAPI HostRpPrintJobDone(HWND) { return 1; }
extern "C" int WINAPI HostRpPrintMsgDone(HWND) { return 1; }

extern "C" void WINAPI RpReset() {
    // The hook outlives a reset, while everything else returns to its defaults. Column and compute
    // objects obtained earlier are no longer valid.
    RpEventHook hook = TheReport().hook;
    TheReport() = Report{};
    TheReport().hook = hook;
}

extern "C" int WINAPI RpAddColumn(const char* name, int canFocus) {
    Report& r = TheReport();
    r.columns.push_back({name ? name : "", canFocus != 0});
    // Widens the existing rows with empty texts, so that TextAt can index the new column in them.
    for (auto& row : r.rows) row.resize(r.columns.size());
    return static_cast<int>(r.columns.size());
}

extern "C" int WINAPI RpAddRow() {
    Report& r = TheReport();
    r.rows.emplace_back(r.columns.size());
    return static_cast<int>(r.rows.size());
}

extern "C" void WINAPI RpSetText(int row, int column, const char* text) {
    HostRpSetItem(nullptr, row, column, text, nullptr, 0, 0);
}

extern "C" void* WINAPI RpColumnList() { return &TheReport(); }

extern "C" void* WINAPI RpAddCompute(const char* name, const char* expression, int attributes, int width) {
    Report& r = TheReport();
    r.computes.push_back({name ? name : "",
                          expression ? expression : "",
                          static_cast<uint16_t>(attributes),
                          static_cast<uint16_t>(width),
                          {}});
    return &r.computes.back();
}

extern "C" void WINAPI RpSetComputeText(void* compute, int row, const char* text) {
    auto* c = static_cast<Compute*>(compute);
    if (!c || row < 1) return;
    // Rows count from 1, and gaps are filled with empty texts: setting row 3 first creates three
    // entries. The report's own row count is not consulted.
    if (static_cast<int>(c->texts.size()) < row) c->texts.resize(row);
    c->texts[row - 1] = text ? text : "";
}

// Returns the first compute itself, or nullptr when there is none; HostRpNextCompute leads on from
// there.
extern "C" void* WINAPI RpComputeList() {
    Report& r = TheReport();
    return r.computes.empty() ? nullptr : &r.computes.front();
}
extern "C" void WINAPI RpSetDisplayColor(COLORREF color) { TheReport().displayColor = color; }
extern "C" void WINAPI RpRefuseEnter(int refuse) { TheReport().refuseEnter = refuse != 0; }
extern "C" void WINAPI RpRefuseArgs(int refuse) { TheReport().refuseArgs = refuse != 0; }
extern "C" void WINAPI RpSetEventAnswer(LONG answer) { TheReport().eventAnswer = answer; }
extern "C" int WINAPI RpEventCount() { return static_cast<int>(TheReport().events.size()); }

// Events are numbered from 0 in the order they were fired, and the caller receives a copy.
extern "C" int WINAPI RpGetEvent(int index, RpEvent* event) {
    Report& r = TheReport();
    if (!event || index < 0 || index >= static_cast<int>(r.events.size())) return 0;
    *event = r.events[index];
    return 1;
}

extern "C" int WINAPI RpEnterCount() { return TheReport().enters; }
extern "C" int WINAPI RpLeaveCount() { return TheReport().leaves; }
extern "C" int WINAPI RpLastUnit() { return TheReport().unit; }
extern "C" int WINAPI RpLastPreview() { return TheReport().preview; }

extern "C" void WINAPI RpLastMargins(LONG* margins) {
    if (margins) std::memcpy(margins, TheReport().margins, sizeof TheReport().margins);
}

extern "C" void WINAPI RpSetEventHook(RpEventHook hook) { TheReport().hook = hook; }
