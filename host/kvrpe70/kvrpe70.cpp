// Stand-in for the host's report engine: one rowpanel held in memory. Each column
// is a column object of its own; the column list is the report itself.
#include "kvrpe70/kvrpe70.h"

#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Column {
    std::string name;
    bool canFocus = false;
};

struct Report {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<RpEvent> events;
    RpEvent pending{};
    bool refuseEnter = false;
    bool refuseArgs = false;
    LONG eventAnswer = 0;
    int enters = 0;
    int leaves = 0;
    int unit = 0;
    int preview = -1;
    LONG margins[4] = {};
    RpEventHook hook = nullptr;
    std::string scratch;
};

Report& TheReport() {
    static Report report;
    return report;
}

Column* ColumnAt(int column) {
    Report& r = TheReport();
    return column >= 1 && column <= static_cast<int>(r.columns.size()) ? &r.columns[column - 1] : nullptr;
}

const std::string* TextAt(int row, int column) {
    Report& r = TheReport();
    if (row < 1 || row > static_cast<int>(r.rows.size()) || !ColumnAt(column)) return nullptr;
    return &r.rows[row - 1][column - 1];
}

HDC DefaultPrinterDC() {
    char name[256];
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) return nullptr;
    return CreateDCA(nullptr, name, nullptr, nullptr);
}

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
    if (r.refuseEnter) return 1;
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
    r.events.push_back(r.pending);
    r.pending = {};
    if (r.hook) r.hook(control, event);
    return r.eventAnswer;
}

extern "C" const char* WINAPI HostRpDescribe(HWND, const char* expression) {
    TheReport().scratch = expression ? expression : "!";
    return TheReport().scratch.c_str();
}

extern "C" int WINAPI HostRpModify(HWND, const char*) { return 1; }

extern "C" short WINAPI HostRpGetItemTextLength(HWND, int row, int column, int, int) {
    const std::string* text = TextAt(row, column);
    return text ? static_cast<short>(text->size()) : 0;
}

extern "C" int WINAPI HostRpGetItemText(HWND, int row, int column, char* buffer, int size, int, int) {
    if (!buffer || size <= 0) return 0;
    const std::string* text = TextAt(row, column);
    lstrcpynA(buffer, text ? text->c_str() : "", size);
    return 1;
}

extern "C" const char* WINAPI HostRpGetItemDisplayText(HWND, void*, int column, int rowIndex,
                                                       COLORREF* color) {
    if (color) *color = 0;
    const std::string* text = TextAt(rowIndex + 1, column);
    return text ? text->c_str() : "";
}

extern "C" const char* WINAPI HostRpGetComputeText(HWND, void*, int) { return ""; }

extern "C" int WINAPI HostRpSetItem(HWND, int row, int column, const char* value, void*, int, int) {
    if (!TextAt(row, column)) return 0;
    TheReport().rows[row - 1][column - 1] = value ? value : "";
    return 1;
}

extern "C" int WINAPI HostRpScrollToRow(HWND, int row) {
    return row >= 1 && row <= static_cast<int>(TheReport().rows.size()) ? 0 : -1;
}

extern "C" int WINAPI HostRpInsertRow(HWND, int position) {
    Report& r = TheReport();
    const size_t at =
        position >= 1 && position <= static_cast<int>(r.rows.size()) ? position - 1 : r.rows.size();
    r.rows.insert(r.rows.begin() + static_cast<std::ptrdiff_t>(at),
                  std::vector<std::string>(r.columns.size()));
    return static_cast<int>(at) + 1;
}

extern "C" const char* WINAPI HostRpGetColumnInitialValue(HWND, int) { return nullptr; }

extern "C" void* WINAPI HostRpGetColumnObject(HWND, int column) { return ColumnAt(column); }

extern "C" void* WINAPI HostRpNextColumn(void* object) {
    Report& r = TheReport();
    if (r.columns.empty()) return nullptr;
    if (!object || object == &r) return &r.columns.front();
    auto* column = static_cast<Column*>(object);
    return column + 1 < r.columns.data() + r.columns.size() ? column + 1 : nullptr;
}

extern "C" void* WINAPI HostRpNextCompute(void*) { return nullptr; }

extern "C" int WINAPI HostRpGetColumnInfo(HWND, void* object, HostColumnInfo* info) {
    if (!object || !info) return 0;
    *info = {};
    info->name = const_cast<char*>(static_cast<Column*>(object)->name.c_str());
    return 1;
}

extern "C" int WINAPI HostRpGetComputeInfo(HWND, void*, ComputeRecord* record) {
    if (record) *record = {};
    return 0;
}

extern "C" int WINAPI HostRpColumnTest(void* column) { return column ? 1 : 0; }

extern "C" int WINAPI HostRpColumnCanFocus(void*, int column) {
    const Column* c = ColumnAt(column);
    return c && c->canFocus ? 1 : 0;
}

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
    std::memcpy(&spec->marginLeft, TheReport().margins, sizeof TheReport().margins);
    return 1;
}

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
    RpEventHook hook = TheReport().hook;
    TheReport() = Report{};
    TheReport().hook = hook;
}

extern "C" int WINAPI RpAddColumn(const char* name, int canFocus) {
    Report& r = TheReport();
    r.columns.push_back({name ? name : "", canFocus != 0});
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
extern "C" void WINAPI RpRefuseEnter(int refuse) { TheReport().refuseEnter = refuse != 0; }
extern "C" void WINAPI RpRefuseArgs(int refuse) { TheReport().refuseArgs = refuse != 0; }
extern "C" void WINAPI RpSetEventAnswer(LONG answer) { TheReport().eventAnswer = answer; }
extern "C" int WINAPI RpEventCount() { return static_cast<int>(TheReport().events.size()); }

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
