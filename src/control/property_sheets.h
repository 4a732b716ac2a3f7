// The control's property sheets: the record that one sheet's pages share, the
// protocol every page procedure follows, and the sheet builders.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <kvrtc/char_format.h>
#include <kvrtc/host_records.h>

#include <cstdint>
#include <initializer_list>

#include "control/control_state.h"

namespace kvrtc::control {

inline constexpr int SheetDocumentNameSize = 32;

// One per sheet, zero-filled, a local of the builder; the lParam of each of its pages.
struct PropSheetData {
    HWND engine;
    HWND control;
    HWND rowpanelWindow;
    HostPageUpdate inputFieldUpdate;
    HostPageUpdate bitmapUpdate;
    HostPageUpdate generalUpdate;
    HostPageUpdate computeUpdate;
    HostPageUpdate selectedTextUpdate;
    HostPageUpdate printSpecUpdate;
    HostHeap* heap;
    void* helpContext;
    PainterHandle painter;
    char* fieldName;
    char* fieldBareName;
    char* fieldExpression;
    char* painterTitle;
    char* fieldData;
    HINSTANCE instance;
    HostOwner owner;
    uint32_t templateId;
    COLORREF backColor, fieldBackColor;
    uint32_t fieldId;
    uint16_t unit;
    uint16_t alignment;
    uint16_t pictureOption, pictureWidth, pictureHeight, pictureX, pictureY;
    uint16_t fieldWidth;
    uint16_t fieldFlags;
    BOOL applied;
    BOOL wordWrap, popMenu, pictureFrame, headerFooter, fieldNamesVisible, fieldsVisible, tabsVisible,
        spacesVisible, returnsVisible;
    BOOL runTime;
    BOOL fieldDataChanged;
    BOOL tabBar, rulerBar, toolBar;
    BOOL embedded;
    BOOL displayOnly;
    char documentName[SheetDocumentNameSize];
    int32_t marginLeft, marginRight, marginTop, marginBottom;
    int16_t orientation;
    uint16_t paperSize, paperSource;
    int16_t prompt;
    uint16_t expressionType;
    HostList* paperSizes;
    HostList* paperSources;
    void* linkedCompute;
    // Not shared with the host: what the Font page started from, so that an apply keeps
    // what the page cannot show (quarter points, sub- and superscript).
    CharFormat fontBefore;
    LRESULT styleBefore;
    // The user typed into the Input Field page's data value.
    bool fieldDataEdited;
    // The paper controls were shown, so that applying may read them.
    bool paperShown;
    // The document name as the sheet found it, which the page may show only in part:
    // it stays whole unless the user edits it.
    char* documentNameWhole;
    bool documentNameEdited;
};

// Input-field flag bits the pages show.
inline constexpr uint16_t FieldRightAligned = 0x0001;
inline constexpr uint16_t FieldEditable = 0x0004;
inline constexpr uint16_t FieldFixedSize = 0x0080;
inline constexpr uint16_t FieldMultiLine = 0x0100;

// What distinguishes one page: its help id and its own reactions. The protocol calls
// init on WM_INITDIALOG, command on WM_COMMAND after the host's bookkeeping, and apply
// (which may refuse) before the update callback.
struct PageSpec {
    int helpId;
    void (*init)(HWND page, PropSheetData& d);
    void (*command)(HWND page, PropSheetData& d, WORD id, WORD code);
    bool (*apply)(HWND page, PropSheetData& d);
    HostPageUpdate PropSheetData::*update;
};
INT_PTR RunPage(const PageSpec& spec, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Helpers for the pages.
inline void SetChecked(HWND page, int id, bool on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}
inline bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
// Adds the module's strings to a drop-down list, in order.
void AddListStrings(const PropSheetData& d, HWND list, std::initializer_list<UINT> stringIds);
char* SheetStrDup(const PropSheetData& d, const char* text);
int LoadSheetString(const PropSheetData& d, UINT id, char* buffer, int size);
ControlState* SheetState(const PropSheetData& d);
void SheetNeedsSave(const PropSheetData& d);
// Shows one of the module's strings in a message box owned by the sheet.
void SheetMessage(HWND page, const PropSheetData& d, UINT stringId);
// The painter entry of fn, as the given shape; null outside painter mode or when the
// painter module lacks it.
template <class Entry>
Entry SheetPainterEntry(const PropSheetData& d, PainterFn fn) {
    ControlState* s = SheetState(d);
    if (d.runTime || !s) return nullptr;
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(s->painterEntries[static_cast<int>(fn)]));
}

// 1 when the sheet ended with OK or any page was applied, else 0.
int RTC_GeneralPropSheet(HWND control);
int RTC_InputFieldPropSheet(HWND control, uint32_t fieldId);
int RTC_ComputePropSheet(HWND control, uint32_t fieldId);
int RTC_SelectedTextPropSheet(HWND control);
int RTC_BitmapPropSheet(HWND control);

// The host Font page's data block over the caret's format. The page edits shown, an
// aligned copy of the format's font (the format itself is packed).
void RTC_FontPageInit(PropSheetData& d, FontPageData& font, LOGFONTA& shown);

// Values of the General sheet's pages, read when the sheet is built.
void ReadGeneralValues(ControlState& s, PropSheetData& d);
void ReadPrintSpecValues(ControlState& s, PropSheetData& d);
void ReadPointerName(ControlState& s, PropSheetData& d, PointerPageData& pointer);
// Values of the Input Field and Compute pages.
void ReadFieldValues(ControlState& s, PropSheetData& d, bool compute);

}  // namespace kvrtc::control

extern "C" {
INT_PTR CALLBACK RTC_DlgGeneralProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RTC_DlgPrintSpecProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RTC_DlgIFProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RTC_DlgComputeProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RTC_DlgSelectedTextProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK RTC_DlgBitmapProc(HWND, UINT, WPARAM, LPARAM);
int WINAPI RTC_GeneralUpdate(void* sheet);
int WINAPI RTC_PrintSpecUpdate(void* sheet);
int WINAPI RTC_PropPtrUpdate(void* block);
int WINAPI RTC_IFUpdate(void* sheet);
int WINAPI RTC_ComputeUpdate(void* sheet);
int WINAPI RTC_SelectedTextUpdate(void* sheet);
int WINAPI RTC_BitmapUpdate(void* sheet);
int WINAPI RTC_UtilPropFontUpdate(void* block);
}
