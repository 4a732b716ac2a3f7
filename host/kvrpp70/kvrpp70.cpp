// Stand-in for the host's report painter: every entry point counts its calls and
// remembers the last name it was given; the property-sheet entries read and write a
// small design record, for the sample host and tests to set and read.
#include "kvrpp70/kvrpp70.h"

#include <cstring>
#include <string>

namespace {

struct CallLog {
    int counts[static_cast<int>(PainterFn::Count)] = {};
    std::string lastName;
};

CallLog& Log() {
    static CallLog log;
    return log;
}

PainterDesign& Design() {
    static PainterDesign design = [] {
        PainterDesign d{};
        d.unit = 1000;
        d.backColor = RGB(255, 255, 255);
        d.fieldBackColor = RGB(192, 192, 192);
        std::strcpy(d.pointer, "ARROW!");
        return d;
    }();
    return design;
}

int Count(PainterFn fn, const char* name = nullptr) {
    ++Log().counts[static_cast<int>(fn)];
    if (name) Log().lastName = name;
    return 1;
}

template <size_t N>
void CopyName(char (&to)[N], const char* from) {
    to[0] = '\0';
    if (from) lstrcpynA(to, from, static_cast<int>(N));
}

bool IsColumn(const char* name) { return name && lstrcmpiA(name, Design().columnName) == 0; }
bool IsCompute(const char* name) { return name && lstrcmpiA(name, Design().computeName) == 0; }

}  // namespace

extern "C" {

int WINAPI KRP_RTE_SetNeedSave(PainterHandle) { return Count(PainterFn::SetNeedSave); }
int WINAPI KRP_RTE_RedoView(PainterHandle) { return Count(PainterFn::RedoView); }
int WINAPI KRP_RTE_DeleteCompute(PainterHandle, const char* name) {
    return Count(PainterFn::DeleteCompute, name ? name : "");
}

int WINAPI KRP_RTE_GeneralInit(PainterHandle, BOOL* wordWrap, BOOL* popMenu, BOOL* headerFooter,
                               BOOL* fieldNamesVisible, BOOL* fieldsVisible, BOOL* tabsVisible,
                               BOOL* pictureFrame, BOOL* spacesVisible, BOOL* returnsVisible, BOOL* rulerBar,
                               BOOL* tabBar, BOOL* toolBar, BOOL* displayOnly, uint16_t* unit,
                               COLORREF* fieldBackColor, COLORREF* backColor) {
    const PainterDesign& d = Design();
    *wordWrap = d.wordWrap, *popMenu = d.popMenu, *headerFooter = d.headerFooter;
    *fieldNamesVisible = d.fieldNamesVisible, *fieldsVisible = d.fieldsVisible, *tabsVisible = d.tabsVisible;
    *pictureFrame = d.pictureFrame, *spacesVisible = d.spacesVisible, *returnsVisible = d.returnsVisible;
    *rulerBar = d.rulerBar, *tabBar = d.tabBar, *toolBar = d.toolBar, *displayOnly = d.displayOnly;
    *unit = d.unit, *fieldBackColor = d.fieldBackColor, *backColor = d.backColor;
    return Count(PainterFn::GeneralInit);
}

int WINAPI KRP_RTE_GeneralUpdate(PainterHandle, BOOL wordWrap, BOOL popMenu, BOOL headerFooter,
                                 BOOL fieldNamesVisible, BOOL fieldsVisible, BOOL tabsVisible,
                                 BOOL pictureFrame, BOOL spacesVisible, BOOL returnsVisible, BOOL rulerBar,
                                 BOOL tabBar, BOOL toolBar, BOOL displayOnly, int unit,
                                 COLORREF fieldBackColor, COLORREF backColor) {
    PainterDesign& d = Design();
    d.wordWrap = wordWrap, d.popMenu = popMenu, d.headerFooter = headerFooter;
    d.fieldNamesVisible = fieldNamesVisible, d.fieldsVisible = fieldsVisible, d.tabsVisible = tabsVisible;
    d.pictureFrame = pictureFrame, d.spacesVisible = spacesVisible, d.returnsVisible = returnsVisible;
    d.rulerBar = rulerBar, d.tabBar = tabBar, d.toolBar = toolBar, d.displayOnly = displayOnly;
    d.unit = static_cast<uint16_t>(unit), d.fieldBackColor = fieldBackColor, d.backColor = backColor;
    return Count(PainterFn::GeneralUpdate);
}

int WINAPI KRP_RTE_PrintSpecInit(PainterHandle, char* documentName, int32_t* marginLeft, int32_t* marginRight,
                                 int32_t* marginTop, int32_t* marginBottom, int16_t* orientation,
                                 uint16_t* paperSize, uint16_t* paperSource, int16_t* prompt) {
    const PainterDesign& d = Design();
    lstrcpynA(documentName, d.documentName, PainterDocumentNameSize);
    *marginLeft = d.margins[0], *marginRight = d.margins[1], *marginTop = d.margins[2];
    *marginBottom = d.margins[3];
    *orientation = d.orientation, *paperSize = d.paperSize, *paperSource = d.paperSource, *prompt = d.prompt;
    return Count(PainterFn::PrintSpecInit);
}

int WINAPI KRP_RTE_PrintSpecUpdate(PainterHandle, const char* documentName, int32_t marginLeft,
                                   int32_t marginRight, int32_t marginTop, int32_t marginBottom,
                                   int orientation, int paperSize, int paperSource, int prompt) {
    PainterDesign& d = Design();
    CopyName(d.documentName, documentName);
    d.margins[0] = marginLeft, d.margins[1] = marginRight, d.margins[2] = marginTop,
    d.margins[3] = marginBottom;
    d.orientation = static_cast<int16_t>(orientation), d.paperSize = static_cast<uint16_t>(paperSize);
    d.paperSource = static_cast<uint16_t>(paperSource), d.prompt = static_cast<int16_t>(prompt);
    return Count(PainterFn::PrintSpecUpdate);
}

const char* WINAPI KRP_RTE_PtrGet(PainterHandle) {
    Count(PainterFn::PtrGet);
    return Design().pointer;
}

int WINAPI KRP_RTE_PtrUpdate(PainterHandle, const char* name) {
    CopyName(Design().pointer, name);
    return Count(PainterFn::PtrUpdate, name);
}

int WINAPI KRP_RTE_GetColumnAttributes(PainterHandle, const char* name) {
    Count(PainterFn::GetColumnAttributes, name);
    return IsColumn(name) ? Design().columnFlags : 0;
}

int WINAPI KRP_RTE_GetColumnWidth(PainterHandle, const char* name) {
    Count(PainterFn::GetColumnWidth, name);
    return IsColumn(name) ? Design().columnWidth : 0;
}

int WINAPI KRP_RTE_ModifyColumn(PainterHandle, const char* name, int flags, int width) {
    if (IsColumn(name)) Design().columnFlags = flags, Design().columnWidth = width;
    return Count(PainterFn::ModifyColumn, name);
}

const char* WINAPI KRP_RTE_GetComputeExpression(PainterHandle, const char* name) {
    Count(PainterFn::GetComputeExpression, name);
    return IsCompute(name) ? Design().computeExpression : nullptr;
}

int WINAPI KRP_RTE_GetComputeAttributes(PainterHandle, const char* name) {
    Count(PainterFn::GetComputeAttributes, name);
    return IsCompute(name) ? Design().computeFlags : 0;
}

int WINAPI KRP_RTE_GetComputeWidth(PainterHandle, const char* name) {
    Count(PainterFn::GetComputeWidth, name);
    return IsCompute(name) ? Design().computeWidth : 0;
}

// A name is usable when it is not taken by the column or the compute already there.
int WINAPI KRP_RTE_VerifyComputeName(PainterHandle, const char* name) {
    Count(PainterFn::VerifyComputeName, name);
    return name && *name && !IsColumn(name) && !IsCompute(name) ? 1 : 0;
}

// Any expression that is not empty is accepted, as type 1.
int WINAPI KRP_RTE_VerifyExpr(PainterHandle, HWND page, int) {
    Count(PainterFn::VerifyExpr);
    constexpr int ExpressionBox = 2022;
    return page && GetWindowTextLengthA(GetDlgItem(page, ExpressionBox)) > 0 ? 1 : 0;
}

// The stand-in has no expression editor: it hands the text back unchanged.
const char* WINAPI KRP_RTE_ModifyExpr(PainterHandle, HWND, const char* expression, const char* name) {
    Count(PainterFn::ModifyExpr, name);
    return expression;
}

int WINAPI KRP_RTE_AddCompute(PainterHandle, const char* name, const char* expression, int flags, int width,
                              int type) {
    PainterDesign& d = Design();
    CopyName(d.computeName, name);
    CopyName(d.computeExpression, expression);
    d.computeFlags = flags, d.computeWidth = width, d.computeType = type;
    return Count(PainterFn::AddCompute, name);
}

int WINAPI KRP_RTE_ModifyCompute(PainterHandle, const char* name, const char* expression, int flags,
                                 int width, int type) {
    PainterDesign& d = Design();
    if (IsCompute(name)) {
        CopyName(d.computeExpression, expression);
        d.computeFlags = flags, d.computeWidth = width, d.computeType = type;
    }
    return Count(PainterFn::ModifyCompute, name);
}

// The stand-in offers no Format or Validation page of its own.
int WINAPI KRP_RTE_FormatPropSheet(PainterHandle, const char* name, void*, int) {
    Count(PainterFn::FormatPropSheet, name);
    return 0;
}

int WINAPI KRP_RTE_ValidationPropSheet(PainterHandle, const char* name, void*, int) {
    Count(PainterFn::ValidationPropSheet, name);
    return 0;
}

int WINAPI KRP_RTE_BackColorUpdate(PainterHandle, COLORREF color) {
    Design().backColor = color;
    return Count(PainterFn::BackColorUpdate);
}

int WINAPI KRP_RTE_IFBackColorUpdate(PainterHandle, COLORREF color) {
    Design().fieldBackColor = color;
    return Count(PainterFn::IFBackColorUpdate);
}

int WINAPI PainterCallCount(int fn) {
    return fn >= 0 && fn < static_cast<int>(PainterFn::Count) ? Log().counts[fn] : 0;
}

const char* WINAPI PainterLastName() { return Log().lastName.c_str(); }

PainterDesign* WINAPI PainterDesignState() { return &Design(); }

}  // extern "C"
