// Entry points of the host's report painter, loaded by name in painter mode: the
// first from the system module, the others from the painter module. Each takes the
// painter handle (the first 32-bit word of the painter object) first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <iterator>

inline constexpr char PainterModuleName[] = "kvrpp70.dll";
inline constexpr char PainterSystemModuleName[] = "kvsys70.dll";

using PainterHandle = uint32_t;

// The painter object of a control in painter mode, owned by the host's painter.
struct PainterObject {
    PainterHandle handle;  // passed first to every KRP_RTE_* entry
    uint32_t flags;        // PainterNoValidation
    void* helpContext;     // for KV_HelpForDialogEx and the colour drop-downs
    const char* title;     // caption of the painter's message boxes
};
inline constexpr uint32_t PainterNoValidation = 0x0001;  // fields get no Validation page

using PainterNameEntry = int(WINAPI*)(PainterHandle painter, const char* name);
using PainterNotifyEntry = int(WINAPI*)(PainterHandle painter);

enum class PainterFn {
    HelpForDialogEx,
    SetNeedSave,
    GeneralInit,
    GeneralUpdate,
    PrintSpecInit,
    PrintSpecUpdate,
    PtrGet,
    PtrUpdate,
    GetColumnAttributes,
    GetColumnWidth,
    GetComputeExpression,
    GetComputeAttributes,
    GetComputeWidth,
    VerifyComputeName,
    VerifyExpr,
    ModifyExpr,
    ModifyCompute,
    ModifyColumn,
    DeleteCompute,
    AddCompute,
    ValidationPropSheet,
    FormatPropSheet,
    BackColorUpdate,
    IFBackColorUpdate,
    RedoView,
    Count
};

// In PainterFn order; the first comes from the system module.
inline constexpr const char* PainterEntryNames[] = {
    "KV_HelpForDialogEx",
    "KRP_RTE_SetNeedSave",
    "KRP_RTE_GeneralInit",
    "KRP_RTE_GeneralUpdate",
    "KRP_RTE_PrintSpecInit",
    "KRP_RTE_PrintSpecUpdate",
    "KRP_RTE_PtrGet",
    "KRP_RTE_PtrUpdate",
    "KRP_RTE_GetColumnAttributes",
    "KRP_RTE_GetColumnWidth",
    "KRP_RTE_GetComputeExpression",
    "KRP_RTE_GetComputeAttributes",
    "KRP_RTE_GetComputeWidth",
    "KRP_RTE_VerifyComputeName",
    "KRP_RTE_VerifyExpr",
    "KRP_RTE_ModifyExpr",
    "KRP_RTE_ModifyCompute",
    "KRP_RTE_ModifyColumn",
    "KRP_RTE_DeleteCompute",
    "KRP_RTE_AddCompute",
    "KRP_RTE_ValidationPropSheet",
    "KRP_RTE_FormatPropSheet",
    "KRP_RTE_BackColorUpdate",
    "KRP_RTE_IFBackColorUpdate",
    "KRP_RTE_RedoView",
};
static_assert(std::size(PainterEntryNames) == static_cast<size_t>(PainterFn::Count));

// The arguments of the entries that take more than the painter handle, one alias per
// shape; the stand-in painter is written against the same aliases.
using PainterHelpEntry = int(WINAPI*)(void* helpContext, int helpId);
using PainterGeneralInitEntry = int(WINAPI*)(PainterHandle, BOOL* wordWrap, BOOL* popMenu, BOOL* headerFooter,
                                             BOOL* fieldNamesVisible, BOOL* fieldsVisible, BOOL* tabsVisible,
                                             BOOL* pictureFrame, BOOL* spacesVisible, BOOL* returnsVisible,
                                             BOOL* rulerBar, BOOL* tabBar, BOOL* toolBar, BOOL* displayOnly,
                                             uint16_t* unit, COLORREF* fieldBackColor, COLORREF* backColor);
using PainterGeneralUpdateEntry = int(WINAPI*)(PainterHandle, BOOL wordWrap, BOOL popMenu, BOOL headerFooter,
                                               BOOL fieldNamesVisible, BOOL fieldsVisible, BOOL tabsVisible,
                                               BOOL pictureFrame, BOOL spacesVisible, BOOL returnsVisible,
                                               BOOL rulerBar, BOOL tabBar, BOOL toolBar, BOOL displayOnly,
                                               int unit, COLORREF fieldBackColor, COLORREF backColor);
// The document name buffer holds PainterDocumentNameSize bytes.
inline constexpr int PainterDocumentNameSize = 32;
using PainterPrintSpecInitEntry = int(WINAPI*)(PainterHandle, char* documentName, int32_t* marginLeft,
                                               int32_t* marginRight, int32_t* marginTop,
                                               int32_t* marginBottom, int16_t* orientation,
                                               uint16_t* paperSize, uint16_t* paperSource, int16_t* prompt);
using PainterPrintSpecUpdateEntry = int(WINAPI*)(PainterHandle, const char* documentName, int32_t marginLeft,
                                                 int32_t marginRight, int32_t marginTop, int32_t marginBottom,
                                                 int orientation, int paperSize, int paperSource, int prompt);
using PainterTextEntry = const char*(WINAPI*)(PainterHandle);                         // PtrGet
using PainterNamedTextEntry = const char*(WINAPI*)(PainterHandle, const char* name);  // GetComputeExpression
using PainterColorEntry = int(WINAPI*)(PainterHandle, COLORREF color);
using PainterVerifyExprEntry = int(WINAPI*)(PainterHandle, HWND page, int verbose);
using PainterModifyExprEntry = const char*(WINAPI*)(PainterHandle, HWND sheet, const char* expression,
                                                    const char* name);
using PainterComputeEntry = int(WINAPI*)(PainterHandle, const char* name, const char* expression, int flags,
                                         int width, int expressionType);
using PainterColumnEntry = int(WINAPI*)(PainterHandle, const char* name, int flags, int width);
// Fills a 40-byte PROPSHEETPAGEA; answers nonzero when it did.
using PainterPageEntry = int(WINAPI*)(PainterHandle, const char* name, void* page, int format);
