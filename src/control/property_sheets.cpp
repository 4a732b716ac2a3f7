// The property sheets of the control: building a sheet from its pages, the protocol
// that every page procedure follows, and the host Font page's data block.
#include "control/property_sheets.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/painter.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "control/field_binding.h"
#include "kvvm70/kvvm70.h"
#include "property_page_ids.h"

namespace kvrtc::control {

namespace {

constexpr int MaxPages = 4;
constexpr int PageTitleSize = 32;
constexpr WPARAM CaretFontIndex = 0xFFFF;
constexpr int QuarterPoints = 4;
constexpr WPARAM KeepStyle = 255;
constexpr LPARAM KeepColor = -1;
// Size, face and style, with the height in printer units.
constexpr WPARAM FontPageFormatMask = 0xD1;
constexpr LRESULT StyleBold = 1, StyleUnderline = 2, StyleItalic = 4, StyleStrikeout = 8;
constexpr LRESULT StyleScripts = 16 | 32;
constexpr LONG NormalWeight = 400;

void SetPageResult(HWND page, LONG_PTR result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

void PageUnchanged(HWND page) {
    SendMessageA(GetParent(page), PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// PSN_APPLY and PSN_KILLACTIVE: validate, and on an apply of a changed page write.
void ApplyOrLeave(const PageSpec& spec, HWND page, PropSheetData& d, bool apply) {
    LONG_PTR result = 0;
    const bool dirty = HostPageIsDirty(page) != 0;
    if (IsWindowVisible(GetParent(page)) && (dirty || !d.applied)) {
        if (!spec.apply(page, d)) {
            result = 1;
        } else if (apply && dirty) {
            HostPageUpdate update = d.*spec.update;
            if (update) update(&d);
            PageUnchanged(page);
        }
    }
    SetPageResult(page, result);
}

void Notify(const PageSpec& spec, HWND page, PropSheetData& d, const NMHDR& header) {
    switch (header.code) {
        case PSN_HELP:
            if (d.helpContext)
                if (auto help = SheetPainterEntry<PainterHelpEntry>(d, PainterFn::HelpForDialogEx))
                    help(d.helpContext, spec.helpId);
            break;
        case PSN_APPLY:
            ApplyOrLeave(spec, page, d, true);
            break;
        case PSN_KILLACTIVE:
            ApplyOrLeave(spec, page, d, false);
            break;
        default:
            break;
    }
}

}  // namespace

INT_PTR RunPage(const PageSpec& spec, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = static_cast<PropSheetData*>(HostPageGetData(page));
    INT_PTR result = FALSE;
    switch (message) {
        case WM_INITDIALOG:
            d = static_cast<PropSheetData*>(HostPageInit(page, lParam));
            if (d) spec.init(page, *d);
            PageUnchanged(page);
            result = TRUE;
            break;
        case WM_COMMAND:
            HostPageCommand(page, message, wParam, lParam);
            if (d && spec.command) spec.command(page, *d, LOWORD(wParam), HIWORD(wParam));
            break;
        case WM_NOTIFY:
            if (d) Notify(spec, page, *d, *reinterpret_cast<const NMHDR*>(lParam));
            result = message == WM_NOTIFY;
            break;
        default:
            break;
    }
    HostPageDefault(page, message);
    return result;
}

char* SheetStrDup(const PropSheetData& d, const char* text) {
    return d.heap ? HostStrDup(d.heap, text ? text : "", d.owner) : nullptr;
}

void AddListStrings(const PropSheetData& d, HWND list, std::initializer_list<UINT> stringIds) {
    for (UINT id : stringIds) {
        char text[PageTitleSize];
        LoadSheetString(d, id, text, sizeof text);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

int LoadSheetString(const PropSheetData& d, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return LoadStringA(d.instance, id, buffer, size);
}

ControlState* SheetState(const PropSheetData& d) { return RTC_GetState(d.control); }

void SheetNeedsSave(const PropSheetData& d) {
    if (auto entry = SheetPainterEntry<PainterNotifyEntry>(d, PainterFn::SetNeedSave)) entry(d.painter);
}

void SheetMessage(HWND page, const PropSheetData& d, UINT stringId) {
    char text[256];
    LoadSheetString(d, stringId, text, sizeof text);
    MessageBoxA(GetParent(page), text, d.painterTitle ? d.painterTitle : "", MB_OK | MB_ICONEXCLAMATION);
}

void RTC_FontPageInit(PropSheetData& d, FontPageData& font, LOGFONTA& shown) {
    font = FontPageData{};
    CharFormat format{};
    SendMessageA(d.engine, VXM_GETSCREENCHARFORMAT, CaretFontIndex, reinterpret_cast<LPARAM>(&format));
    d.fontBefore = format;
    d.styleBefore = SendMessageA(d.engine, VXM_GETCHARSTYLE, 0, 0);
    font.text = format.color;
    std::memcpy(&shown, reinterpret_cast<const unsigned char*>(&format) + offsetof(CharFormat, font),
                sizeof shown);
    shown.lfHeight = format.size / QuarterPoints;
    font.font = &shown;
    const UINT property = d.templateId == IDD_RTC_TEXTPAGE ? RTCP_BACKCOLOR : RTCP_INPUTFIELDBACKCOLOR;
    font.background = static_cast<COLORREF>(SendMessageA(d.control, RTCM_GETPROPERTY, property, 0));
    font.kind = HostFontPageKind;
    font.heap = d.heap;
    font.sheet = &d;
    font.update = RTC_UtilPropFontUpdate;
}

namespace {

// What tells one sheet from another: its caption, its first page and that page's
// update callback.
struct SheetKind {
    UINT caption;
    uint32_t templateId;
    DLGPROC procedure;
    HostPageUpdate PropSheetData::*update;
    HostPageUpdate callback;
};

constexpr SheetKind GeneralSheet{IDS_RTC_GENERALSHEET, IDD_RTC_GENERALPAGE, RTC_DlgGeneralProc,
                                 &PropSheetData::generalUpdate, RTC_GeneralUpdate};
constexpr SheetKind InputFieldSheet{IDS_RTC_FIELDSHEET, IDD_RTC_FIELDPAGE, RTC_DlgIFProc,
                                    &PropSheetData::inputFieldUpdate, RTC_IFUpdate};
constexpr SheetKind ComputeSheet{IDS_RTC_COMPUTESHEET, IDD_RTC_COMPUTEPAGE, RTC_DlgComputeProc,
                                 &PropSheetData::computeUpdate, RTC_ComputeUpdate};
constexpr SheetKind SelectedTextSheet{IDS_RTC_TEXTSHEET, IDD_RTC_TEXTPAGE, RTC_DlgSelectedTextProc,
                                      &PropSheetData::selectedTextUpdate, RTC_SelectedTextUpdate};
constexpr SheetKind BitmapSheet{IDS_RTC_BITMAPSHEET, IDD_RTC_BITMAPPAGE, RTC_DlgBitmapProc,
                                &PropSheetData::bitmapUpdate, RTC_BitmapUpdate};

// One sheet under construction: its record, its pages and the blocks they point at.
// The sheet's own first page is added once its values have been read.
class SheetBuilder {
public:
    SheetBuilder(ControlState& s, const SheetKind& kind) : s_(s), kind_(kind) {
        d.engine = s.engine;
        d.control = s.self;
        d.heap = s.heap;
        d.owner = s.owner;
        d.instance = s.moduleInstance;
        d.templateId = kind.templateId;
        d.*kind.update = kind.callback;
        if (InPainterMode(s)) {
            const auto* painter = static_cast<const PainterObject*>(s.painterObject);
            d.painter = painter->handle;
            d.helpContext = painter->helpContext;
            d.painterTitle = SheetStrDup(d, painter->title);
            pageFlags_ = PSP_HASHELP;
        } else {
            d.runTime = TRUE;
        }
    }

    void AddFirstPage() { AddPage(kind_.templateId, kind_.procedure); }

    void AddPage(uint32_t templateId, DLGPROC procedure) {
        PROPSHEETPAGEA_V1& page = pages_[count_++];
        page.dwSize = PROPSHEETPAGEA_V1_SIZE;
        page.dwFlags = pageFlags_;
        page.hInstance = s_.moduleInstance;
        page.pszTemplate = MAKEINTRESOURCEA(templateId);
        page.pfnDlgProc = procedure;
        page.lParam = reinterpret_cast<LPARAM>(&d);
    }

    void AddHostPage(int templateId, DLGPROC procedure, UINT titleId, void* block) {
        char* title = titles_[count_];
        LoadSheetString(d, titleId, title, PageTitleSize);
        PROPSHEETPAGEA_V1& page = pages_[count_++];
        page.dwSize = PROPSHEETPAGEA_V1_SIZE;
        page.dwFlags = pageFlags_ | PSP_USETITLE;
        page.hInstance = HostGetResourceInstance();
        page.pszTemplate = MAKEINTRESOURCEA(templateId);
        page.pszTitle = title;
        page.pfnDlgProc = procedure;
        page.lParam = reinterpret_cast<LPARAM>(block);
    }

    // The host's Font page over the caret's format.
    void AddFontPage() {
        RTC_FontPageInit(d, font_, fontShown_);
        AddHostPage(HostFontPageTemplate, HostFontPageProc, IDS_RTC_FONTPAGE, &font_);
    }

    // A page the painter fills for a field (Format or Validation); none when it gives
    // none. The answer is the page's own data record, null without a page.
    void* AddPainterPage(PainterFn fn, const char* name, int format) {
        auto entry = SheetPainterEntry<PainterPageEntry>(d, fn);
        if (!entry || count_ >= MaxPages) return nullptr;
        PROPSHEETPAGEA_V1 page{};
        if (!entry(d.painter, name, &page, format)) return nullptr;
        pages_[count_++] = page;
        return reinterpret_cast<void*>(page.lParam);
    }

    int Run() {
        PROPSHEETHEADERA header{};
        header.dwSize = PROPSHEETHEADERA_V1_SIZE;
        header.dwFlags = PSH_PROPSHEETPAGE;
        header.hwndParent = s_.self;
        header.hInstance = s_.moduleInstance;
        header.pszCaption = MAKEINTRESOURCEA(kind_.caption);
        header.nPages = static_cast<UINT>(count_);
        header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages_);
        const INT_PTR answer = HostPropertySheet(&header);
        return answer == 1 || d.applied ? 1 : 0;
    }

    PropSheetData d{};

private:
    ControlState& s_;
    const SheetKind& kind_;
    DWORD pageFlags_ = 0;
    PROPSHEETPAGEA_V1 pages_[MaxPages]{};
    char titles_[MaxPages][PageTitleSize]{};
    int count_ = 0;
    FontPageData font_{};
    LOGFONTA fontShown_{};
};

}  // namespace

int RTC_GeneralPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, GeneralSheet);
    sheet.d.printSpecUpdate = RTC_PrintSpecUpdate;
    sheet.d.embedded = s->embedded;
    sheet.d.rowpanelWindow = s->dataSource;
    ReadGeneralValues(*s, sheet.d);
    ReadPrintSpecValues(*s, sheet.d);
    PointerPageData pointer{};
    ReadPointerName(*s, sheet.d, pointer);
    sheet.AddFirstPage();
    sheet.AddHostPage(HostPointerPageTemplate, HostPointerPageProc, IDS_RTC_POINTERPAGE, &pointer);
    sheet.AddPage(IDD_RTC_PRINTSPECPAGE, RTC_DlgPrintSpecProc);
    return sheet.Run();
}

int RTC_InputFieldPropSheet(HWND control, uint32_t fieldId) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, InputFieldSheet);
    sheet.d.fieldId = fieldId;
    ReadFieldValues(*s, sheet.d, false);
    sheet.AddFirstPage();
    sheet.AddFontPage();
    sheet.AddPainterPage(PainterFn::FormatPropSheet, sheet.d.fieldBareName, 1);
    const auto* painter = static_cast<const PainterObject*>(s->painterObject);
    if (painter && !(painter->flags & PainterNoValidation))
        sheet.AddPainterPage(PainterFn::ValidationPropSheet, sheet.d.fieldBareName, 0);
    const int answer = sheet.Run();
    if (answer) SheetNeedsSave(sheet.d);
    return answer;
}

int RTC_ComputePropSheet(HWND control, uint32_t fieldId) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    // At run time only an existing computed field has a sheet.
    if (!InPainterMode(*s) && !RTC_FieldGetRecord(*s, fieldId)) return 0;
    SheetBuilder sheet(*s, ComputeSheet);
    sheet.d.fieldId = fieldId;
    ReadFieldValues(*s, sheet.d, true);
    sheet.AddFirstPage();
    sheet.AddFontPage();
    // The painter's Format page keeps its own record of the compute, which the Compute
    // page fills in as well.
    sheet.d.linkedCompute = sheet.AddPainterPage(PainterFn::FormatPropSheet, sheet.d.fieldBareName, 1);
    return sheet.Run();
}

int RTC_SelectedTextPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, SelectedTextSheet);
    sheet.d.alignment = static_cast<uint16_t>(ToEngine(*s, VXM_GETALIGNMENT));
    sheet.AddFirstPage();
    sheet.AddFontPage();
    return sheet.Run();
}

int RTC_BitmapPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, BitmapSheet);
    sheet.d.pictureOption = static_cast<uint16_t>(ToEngine(*s, VXM_GETPICTOPTION));
    const LRESULT size = ToEngine(*s, VXM_GETPICTSIZE);
    const LRESULT offset = ToEngine(*s, VXM_GETPICTOFFSET);
    sheet.d.pictureWidth = LOWORD(size);
    sheet.d.pictureHeight = HIWORD(size);
    sheet.d.pictureX = LOWORD(offset);
    sheet.d.pictureY = HIWORD(offset);
    sheet.AddFirstPage();
    return sheet.Run();
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" int WINAPI RTC_UtilPropFontUpdate(void* block) {
    auto* font = static_cast<FontPageData*>(block);
    auto* d = static_cast<PropSheetData*>(font->sheet);
    CharFormat format = d->fontBefore;
    std::memcpy(reinterpret_cast<unsigned char*>(&format) + offsetof(CharFormat, font), font->font,
                sizeof(LOGFONTA));
    const LONG points = font->font->lfHeight < 0 ? -font->font->lfHeight : font->font->lfHeight;
    // An unchanged height keeps the exact size, quarter points included.
    if (points != d->fontBefore.size / QuarterPoints)
        format.size = static_cast<uint16_t>(points * QuarterPoints);
    format.color = font->text;
    const bool selectedText = d->templateId == IDD_RTC_TEXTPAGE;
    if (d->runTime) {
        SendMessageA(d->control, RTCM_SETPROPERTY, selectedText ? RTCP_BACKCOLOR : RTCP_INPUTFIELDBACKCOLOR,
                     static_cast<LPARAM>(font->background));
    } else if (auto entry = SheetPainterEntry<PainterColorEntry>(
                   *d, selectedText ? PainterFn::BackColorUpdate : PainterFn::IFBackColorUpdate)) {
        entry(d->painter, font->background);
    }
    SendMessageA(d->engine, VXM_SETCHARATTR, KeepStyle, static_cast<LPARAM>(font->text));
    SendMessageA(d->engine, VXM_SETCHARFORMAT, FontPageFormatMask, reinterpret_cast<LPARAM>(&format));
    LRESULT style = d->styleBefore & StyleScripts;
    if (font->font->lfWeight > NormalWeight) style |= StyleBold;
    if (font->font->lfUnderline) style |= StyleUnderline;
    if (font->font->lfItalic) style |= StyleItalic;
    if (font->font->lfStrikeOut) style |= StyleStrikeout;
    SendMessageA(d->engine, VXM_SETCHARATTR, static_cast<WPARAM>(style), KeepColor);
    d->applied = TRUE;
    return 1;
}
