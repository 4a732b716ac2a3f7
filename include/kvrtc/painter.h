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

// Entries whose further arguments the control does not depend on take two words.
using PainterEntry = int(WINAPI*)(PainterHandle painter, void* first, void* second);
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
