// Services of the host's virtual-machine module that the library imports by ordinal.
// The ordinals are fixed by the host; kvvm70.exports lists them.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

extern "C" {

// OpenFile semantics for the modes the library passes (create, read, write, share
// and delete); the result is an HFILE, negative on failure.
HFILE WINAPI HostOpenFile(LPCSTR fileName, OFSTRUCT* info, UINT mode);

HFONT WINAPI HostCreateFontIndirect(const LOGFONTA* font);
HFONT WINAPI HostCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                            DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                            DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);

// Writes the default printer's driver, device and port names into `buffer`
// (at least HostPrinterNamesSize bytes) and points the three pointers at them.
// Answers nonzero when there is a default printer; otherwise 0 and three empty names.
int WINAPI HostGetDefaultPrinter(char** driver, char** device, char** port, char* buffer);

// Clipboard text conversion: the length agrees with what HostConvertText writes.
int WINAPI HostConvertTextLength(const char* text, int length, int flagA, int flagB);
void WINAPI HostConvertText(const char* text, int length, char* destination, int size, int flagA, int flagB);

}  // extern "C"

inline constexpr int HostPrinterNamesSize = 81;
inline constexpr int HostPointerNameInitSize = 40;
inline constexpr int HostFontPageTemplate = 165;
inline constexpr int HostPointerPageTemplate = 166;

// ---- Script call frame, heaps and text services ----------------------------------

#include <kvrtc/host_records.h>

extern "C" {

int WINAPI HostGetThisObject(HostSession* session, HostObject** object, int* isNull);
HWND WINAPI HostGetObjectWindow(HostSession* session, HostObject* object, int reserved);
HWND WINAPI HostObjectToWindow(HostCallContext* context, HostObject* object);
int WINAPI HostGetIntArg(HostSession* session, int* isNull);
LONG WINAPI HostGetLongArg(HostSession* session, int* isNull);
LONG WINAPI HostGetNumberArg(HostSession* session, int* isNull);
char* WINAPI HostGetStringArg(HostSession* session, int* isNull);
void** WINAPI HostGetRefArg(HostSession* session, int* isNull);
int WINAPI HostGetObjectArg(HostSession* session, HostObject** object, int* isNull);
int WINAPI HostSetRefArg(HostSession* session, void* reference, LONG value, int reserved);
int WINAPI HostSetReturnValue(HostSession* session, const HostReturnValue* result);
int WINAPI HostRaiseError(HostSession* session, int error, const char* text);
int WINAPI HostSetFieldInt(HostSession* session, HostObject* object, int field, int value);
int WINAPI HostSetFieldLong(HostSession* session, HostObject* object, int field, LONG value);
int WINAPI HostSetFieldString(HostSession* session, HostObject* object, int field, const char* value);

HostHeap* WINAPI HostHeapCreate(int reserved);
HostOwner WINAPI HostHeapNewOwner(HostHeap* heap);
void* WINAPI HostAlloc(HostHeap* heap, DWORD size, HostOwner owner);
void* WINAPI HostRealloc(HostHeap* heap, void* block, DWORD size, HostOwner owner);
char* WINAPI HostStrDup(HostHeap* heap, const char* text, HostOwner owner);
void WINAPI HostFree(HostHeap* heap, void* block);
void WINAPI HostFreeOwner(HostHeap* heap, HostOwner owner);
void WINAPI HostHeapDestroy(HostHeap* heap);

HostList* WINAPI HostListCreate(HostHeap* heap, HostOwner owner);
int WINAPI HostListAppend(HostList* list, void* item);
HostTokenizer* WINAPI HostTokenizerCreate(HostHeap* heap, HostOwner owner, const char* text);
const char* WINAPI HostTokenizerNext(HostTokenizer* tokenizer, int kind);
int WINAPI HostTokenizerPeekIs(HostTokenizer* tokenizer, int kind);
void WINAPI HostTokenizerUnget(HostTokenizer* tokenizer, const char* token, int reserved);
void WINAPI HostTokenizerFree(HostTokenizer* tokenizer);
int WINAPI HostNormalizeNumberText(char* destination, const char* source);

// Nonzero when the module may be loaded into the host's process.
int WINAPI HostCheckModule(const char* moduleFile);

// ---- Dialogs and property sheets over the common controls --------------------------

INT_PTR WINAPI HostDialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                             LPARAM parameter);
// Centres a dialog over its owner; called on WM_INITDIALOG.
void WINAPI HostDialogInit(HWND dialog);
BOOL WINAPI HostGetOpenFileName(OPENFILENAMEA* request);
// 1 when the sheet ended with OK, else 0.
INT_PTR WINAPI HostPropertySheet(PROPSHEETHEADERA* header);
// Page services: the data block is the PROPSHEETPAGEA lParam. A page is dirty from
// its first change (HostPageCommand or PSM_CHANGED) until it sends PSM_UNCHANGED.
void* WINAPI HostPageInit(HWND page, LPARAM pageRecord);
void* WINAPI HostPageGetData(HWND page);
void WINAPI HostPageDefault(HWND page, UINT message);
void WINAPI HostPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
int WINAPI HostPageIsDirty(HWND page);
// Colour drop-downs (owner-drawn, fixed): item data is the COLORREF of the entry.
void WINAPI HostColorComboInit(void* helpContext, HWND combo, COLORREF color, int reserved);
void WINAPI HostColorComboMeasure(HWND dialog, MEASUREITEMSTRUCT* item);
void WINAPI HostColorComboDraw(const DRAWITEMSTRUCT* item);
// The module holding the Font (165) and Pointer (166) page templates.
HINSTANCE WINAPI HostGetResourceInstance();
INT_PTR CALLBACK HostFontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HostPointerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Upper-cases a pointer name in place and cuts it to HostPointerNameInitSize - 1.
void WINAPI HostPointerNameInit(char* name);

// ---- Driving the frame as a script would: for the sample host and tests ----------

HostCallContext* WINAPI HostScriptSessionCreate();
void WINAPI HostScriptSessionDestroy(HostCallContext* context);
void WINAPI HostScriptSetFileAccess(HostCallContext* context, int forbidden);
HostObject* WINAPI HostScriptObjectCreate(HostCallContext* context, HWND window);
// The window that HostObjectToWindow finds behind the object.
void WINAPI HostScriptObjectSetInner(HostObject* object, HWND inner);
LONG WINAPI HostScriptObjectFieldLong(HostObject* object, int field);
const char* WINAPI HostScriptObjectFieldString(HostObject* object, int field);
void WINAPI HostScriptCallBegin(HostCallContext* context, HostObject* object, int objectNull);
void WINAPI HostScriptArgInt(HostCallContext* context, LONG value, int isNull);
void WINAPI HostScriptArgString(HostCallContext* context, const char* text, int isNull);
void WINAPI HostScriptArgRef(HostCallContext* context, LONG* target);
void WINAPI HostScriptArgObject(HostCallContext* context, HostObject* object, int isNull);
// Ends the call: copies the typed result, answers how many were handed over.
int WINAPI HostScriptCallEnd(HostCallContext* context, HostReturnValue* result);
int WINAPI HostScriptArgsFetched(HostCallContext* context);
int WINAPI HostScriptLastError(HostCallContext* context);
// Blocks alive on a heap: for checking that nothing is left behind.
int WINAPI HostHeapBlockCount(HostHeap* heap);
// Heaps made and not yet destroyed, over the whole process.
int WINAPI HostHeapsAlive();
// On: large blocks made from now on fault when read after they are freed.
void WINAPI HostHeapGuardFreed(int on);
// Frees an object made by HostScriptObjectCreate.
void WINAPI HostScriptObjectDestroy(HostObject* object);

}  // extern "C"
