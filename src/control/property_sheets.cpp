// The property sheets of the control: building a sheet from its pages, the protocol
// that every page procedure follows, and the host Font page's data block.
#include "control/property_sheets.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/painter.h>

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

void RTC_FontPageInit(PropSheetData& d, FontPageData& font, CharFormat& format) {
    font = FontPageData{};
    format = CharFormat{};
    SendMessageA(d.engine, VXM_GETSCREENCHARFORMAT, CaretFontIndex, reinterpret_cast<LPARAM>(&format));
    d.fontBefore = format;
    d.styleBefore = SendMessageA(d.engine, VXM_GETCHARSTYLE, 0, 0);
    font.text = format.color;
    format.font.lfHeight = format.size / QuarterPoints;
    font.font = &format.font;
    const UINT property = d.templateId == IDD_RTC_TEXTPAGE ? RTCP_BACKCOLOR : RTCP_INPUTFIELDBACKCOLOR;
    font.background = static_cast<COLORREF>(SendMessageA(d.control, RTCM_GETPROPERTY, property, 0));
    font.kind = HostFontPageKind;
    font.heap = d.heap;
    font.sheet = &d;
    font.update = RTC_UtilPropFontUpdate;
}

namespace {

// One sheet under construction: its record, its pages and the titles they point at.
class SheetBuilder {
public:
    SheetBuilder(ControlState& s, uint32_t templateId, HostPageUpdate PropSheetData::*update,
                 HostPageUpdate callback)
        : s_(s) {
        d.engine = s.engine;
        d.control = s.self;
        d.heap = s.heap;
        d.owner = s.owner;
        d.instance = s.moduleInstance;
        d.templateId = templateId;
        d.*update = callback;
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

    // A page the painter fills for a field (Format or Validation); none when it gives none.
    void AddPainterPage(PainterFn fn, const char* name, int format) {
        auto entry = SheetPainterEntry<PainterPageEntry>(d, fn);
        if (!entry || count_ >= MaxPages) return;
        PROPSHEETPAGEA_V1 page{};
        if (entry(d.painter, name, &page, format)) pages_[count_++] = page;
    }

    int Run(UINT captionId) {
        PROPSHEETHEADERA header{};
        header.dwSize = PROPSHEETHEADERA_V1_SIZE;
        header.dwFlags = PSH_PROPSHEETPAGE;
        header.hwndParent = s_.self;
        header.hInstance = s_.moduleInstance;
        header.pszCaption = MAKEINTRESOURCEA(captionId);
        header.nPages = static_cast<UINT>(count_);
        header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages_);
        const INT_PTR answer = HostPropertySheet(&header);
        return answer == 1 || d.applied ? 1 : 0;
    }

    PropSheetData d{};

private:
    ControlState& s_;
    DWORD pageFlags_ = 0;
    PROPSHEETPAGEA_V1 pages_[MaxPages]{};
    char titles_[MaxPages][PageTitleSize]{};
    int count_ = 0;
};

}  // namespace

int RTC_GeneralPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, IDD_RTC_GENERALPAGE, &PropSheetData::generalUpdate, RTC_GeneralUpdate);
    sheet.d.printSpecUpdate = RTC_PrintSpecUpdate;
    sheet.d.embedded = s->embedded;
    sheet.d.rowpanelWindow = s->dataSource;
    ReadGeneralValues(*s, sheet.d);
    ReadPrintSpecValues(*s, sheet.d);
    PointerPageData pointer{};
    ReadPointerName(*s, sheet.d, pointer);
    sheet.AddPage(IDD_RTC_GENERALPAGE, RTC_DlgGeneralProc);
    sheet.AddHostPage(HostPointerPageTemplate, HostPointerPageProc, IDS_RTC_POINTERPAGE, &pointer);
    sheet.AddPage(IDD_RTC_PRINTSPECPAGE, RTC_DlgPrintSpecProc);
    return sheet.Run(IDS_RTC_GENERALSHEET);
}

int RTC_InputFieldPropSheet(HWND control, uint32_t fieldId) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, IDD_RTC_FIELDPAGE, &PropSheetData::inputFieldUpdate, RTC_IFUpdate);
    sheet.d.fieldId = fieldId;
    ReadFieldValues(*s, sheet.d, false);
    FontPageData font{};
    CharFormat format{};
    RTC_FontPageInit(sheet.d, font, format);
    sheet.AddPage(IDD_RTC_FIELDPAGE, RTC_DlgIFProc);
    sheet.AddHostPage(HostFontPageTemplate, HostFontPageProc, IDS_RTC_FONTPAGE, &font);
    sheet.AddPainterPage(PainterFn::FormatPropSheet, sheet.d.fieldBareName, 1);
    const auto* painter = static_cast<const PainterObject*>(s->painterObject);
    if (painter && !(painter->flags & PainterNoValidation))
        sheet.AddPainterPage(PainterFn::ValidationPropSheet, sheet.d.fieldBareName, 0);
    const int answer = sheet.Run(IDS_RTC_FIELDSHEET);
    if (answer) SheetNeedsSave(sheet.d);
    return answer;
}

int RTC_ComputePropSheet(HWND control, uint32_t fieldId) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    // At run time only an existing computed field has a sheet.
    if (!InPainterMode(*s) && !RTC_FieldGetRecord(*s, fieldId)) return 0;
    SheetBuilder sheet(*s, IDD_RTC_COMPUTEPAGE, &PropSheetData::computeUpdate, RTC_ComputeUpdate);
    sheet.d.fieldId = fieldId;
    ReadFieldValues(*s, sheet.d, true);
    FontPageData font{};
    CharFormat format{};
    RTC_FontPageInit(sheet.d, font, format);
    sheet.AddPage(IDD_RTC_COMPUTEPAGE, RTC_DlgComputeProc);
    sheet.AddHostPage(HostFontPageTemplate, HostFontPageProc, IDS_RTC_FONTPAGE, &font);
    sheet.AddPainterPage(PainterFn::FormatPropSheet, sheet.d.fieldBareName, 1);
    return sheet.Run(IDS_RTC_COMPUTESHEET);
}

int RTC_SelectedTextPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, IDD_RTC_TEXTPAGE, &PropSheetData::selectedTextUpdate, RTC_SelectedTextUpdate);
    sheet.d.alignment = static_cast<uint16_t>(ToEngine(*s, VXM_GETALIGNMENT));
    FontPageData font{};
    CharFormat format{};
    RTC_FontPageInit(sheet.d, font, format);
    sheet.AddPage(IDD_RTC_TEXTPAGE, RTC_DlgSelectedTextProc);
    sheet.AddHostPage(HostFontPageTemplate, HostFontPageProc, IDS_RTC_FONTPAGE, &font);
    return sheet.Run(IDS_RTC_TEXTSHEET);
}

int RTC_BitmapPropSheet(HWND control) {
    ControlState* s = RTC_GetState(control);
    if (!s) return 0;
    SheetBuilder sheet(*s, IDD_RTC_BITMAPPAGE, &PropSheetData::bitmapUpdate, RTC_BitmapUpdate);
    sheet.d.pictureOption = static_cast<uint16_t>(ToEngine(*s, VXM_GETPICTOPTION));
    const LRESULT size = ToEngine(*s, VXM_GETPICTSIZE);
    const LRESULT offset = ToEngine(*s, VXM_GETPICTOFFSET);
    sheet.d.pictureWidth = LOWORD(size);
    sheet.d.pictureHeight = HIWORD(size);
    sheet.d.pictureX = LOWORD(offset);
    sheet.d.pictureY = HIWORD(offset);
    sheet.AddPage(IDD_RTC_BITMAPPAGE, RTC_DlgBitmapProc);
    return sheet.Run(IDS_RTC_BITMAPSHEET);
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" int WINAPI RTC_UtilPropFontUpdate(void* block) {
    auto* font = static_cast<FontPageData*>(block);
    auto* d = static_cast<PropSheetData*>(font->sheet);
    CharFormat format = d->fontBefore;
    format.font = *font->font;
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
