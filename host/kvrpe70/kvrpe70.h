// Services of the host's report engine that the library imports by ordinal. The
// stand-in keeps one report in memory: columns, rows of texts, and the events fired.
#pragma once

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>

extern "C" {

LRESULT CALLBACK HostRpWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int WINAPI HostRpMsgEnter(HWND control, void* buffer);
void WINAPI HostRpMsgLeave(HWND control, void* buffer);
int WINAPI HostRpSetEventArg(HWND control, int index, LONG value);
int WINAPI HostRpSetEventArgColumn(HWND control, int index, void* list, int column);
LONG WINAPI HostRpFireEvent(HWND control, int event);
const char* WINAPI HostRpDescribe(HWND report, const char* expression);
int WINAPI HostRpModify(HWND report, const char* expression);
short WINAPI HostRpGetItemTextLength(HWND report, int row, int column, int reserved, int kind);
int WINAPI HostRpGetItemText(HWND report, int row, int column, char* buffer, int size, int reserved,
                             int kind);
const char* WINAPI HostRpGetItemDisplayText(HWND report, void* format, int column, int rowIndex,
                                            COLORREF* color);
const char* WINAPI HostRpGetComputeText(HWND report, void* compute, int rowIndex);
int WINAPI HostRpSetItem(HWND report, int row, int column, const char* value, void* list, int a, int b);
int WINAPI HostRpScrollToRow(HWND report, int row);
int WINAPI HostRpInsertRow(HWND control, int position);
const char* WINAPI HostRpGetColumnInitialValue(HWND report, int column);
void* WINAPI HostRpGetColumnObject(HWND report, int column);
void* WINAPI HostRpNextColumn(void* object);
void* WINAPI HostRpNextCompute(void* object);
int WINAPI HostRpGetColumnInfo(HWND control, void* object, HostColumnInfo* info);
int WINAPI HostRpGetComputeInfo(HWND control, void* compute, ComputeRecord* record);
int WINAPI HostRpColumnTest(void* column);
int WINAPI HostRpColumnCanFocus(void* list, int column);
const char* WINAPI HostRpGetColumnName(void* list, int column);
int WINAPI HostRpRetrieveStatus(HWND control);
int WINAPI HostRpFetchMoreRows(HWND control);
int WINAPI HostRpGetPrintSpec(HWND control, ControlPrintSpec* spec);
int WINAPI HostRpSetPrintSpec(HWND control, const ControlPrintSpec* spec);
int WINAPI HostRpSetMargins(HWND control, const LONG* margins);
int WINAPI HostRpSetUnit(HWND control, int unit);
int WINAPI HostRpSetPreview(HWND control, int on);
int WINAPI HostRpPrintJobDone(HWND control);
int WINAPI HostRpPrintMsgDone(HWND control);

// ---- The in-memory report, for the sample host and tests ----------------------

struct RpEvent {
    int id;
    LONG args[6];
    int kinds[6];  // RpArgNone, RpArgValue or RpArgColumn
};
inline constexpr int RpArgNone = 0;
inline constexpr int RpArgValue = 1;
inline constexpr int RpArgColumn = 2;  // the value is the column number

void WINAPI RpReset();
int WINAPI RpAddColumn(const char* name, int canFocus);  // answers the column number, from 1
int WINAPI RpAddRow();                                   // answers the row number, from 1
void WINAPI RpSetText(int row, int column, const char* text);
void* WINAPI RpColumnList();
// A computed value with its attributes, its text for a row (from 1), and the first one.
void* WINAPI RpAddCompute(const char* name, const char* expression, int attributes, int width);
void WINAPI RpSetComputeText(void* compute, int row, const char* text);
void* WINAPI RpComputeList();
// The colour every display text comes with (0: none).
void WINAPI RpSetDisplayColor(COLORREF color);
void WINAPI RpRefuseEnter(int refuse);
void WINAPI RpRefuseArgs(int refuse);
void WINAPI RpSetEventAnswer(LONG answer);
int WINAPI RpEventCount();
int WINAPI RpGetEvent(int index, RpEvent* event);
int WINAPI RpEnterCount();
int WINAPI RpLeaveCount();
// The last values passed by HostRpSetUnit, HostRpSetPreview and HostRpSetMargins.
int WINAPI RpLastUnit();
int WINAPI RpLastPreview();
void WINAPI RpLastMargins(LONG* margins);
// Called inside HostRpFireEvent, before the answer is given (for hosts that act on events).
using RpEventHook = void(WINAPI*)(HWND control, int event);
void WINAPI RpSetEventHook(RpEventHook hook);

}  // extern "C"
