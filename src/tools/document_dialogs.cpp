// The document format dialog (page size, margins, standard tab width) and the document
// information dialog (title, theme, author and the other texts, with the dates and
// versions the engine keeps). Both talk to the engine window named in their record.
#include <kvrtc/dialogs.h>
#include <kvrtc/doc_info.h>
#include <kvrtc/engine_messages.h>

#include <dialog_ids.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/global_block.h"
#include "base/module_instance.h"
#include "tools/dialog_helpers.h"
#include "tools/engine_dialogs.h"

using namespace kvrtc;
using namespace kvrtc::tools;

namespace {

constexpr int32_t MaxUnits = 0xFFFF;  // the engine keeps page values in 16 bits
constexpr int InfoTextLimit = 0x7FFF;

LRESULT Ask(HWND engine, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(engine, message, wParam, lParam);
}

// The page values by their edit fields, in the record's order.
struct PageField {
    int id;
    uint16_t DocFormatParams::*field;
};
constexpr PageField PageFields[] = {
    {IDC_DOCF_WIDTH, &DocFormatParams::pageWidth},     {IDC_DOCF_HEIGHT, &DocFormatParams::pageHeight},
    {IDC_DOCF_TOP, &DocFormatParams::marginTop},       {IDC_DOCF_LEFT, &DocFormatParams::marginLeft},
    {IDC_DOCF_BOTTOM, &DocFormatParams::marginBottom}, {IDC_DOCF_RIGHT, &DocFormatParams::marginRight},
    {IDC_DOCF_TABS, &DocFormatParams::tabWidth},
};

void ShowPage(HWND dialog, const DocFormatParams& p, bool withTabs) {
    for (const PageField& f : PageFields)
        if (withTabs || f.id != IDC_DOCF_TABS) DlgSetItemThousandths(dialog, f.id, p.*f.field);
}

void DocFormatInit(HWND dialog, DocFormatParams& p) {
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    const auto page = static_cast<DWORD>(Ask(p.engine, VXM_GETPAGESIZE));
    const auto leftTop = static_cast<DWORD>(Ask(p.engine, VXM_GETLTMARGINS));
    const auto rightBottom = static_cast<DWORD>(Ask(p.engine, VXM_GETRBMARGINS));
    p.pageWidth = LOWORD(page);
    p.pageHeight = HIWORD(page);
    p.marginLeft = LOWORD(leftTop);
    p.marginTop = HIWORD(leftTop);
    p.marginRight = LOWORD(rightBottom);
    p.marginBottom = HIWORD(rightBottom);
    p.tabWidth = LOWORD(Ask(p.engine, VXM_GETDEFTABWIDTH));
    ShowPage(dialog, p, true);
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
}

void PrinterValues(HWND dialog, DocFormatParams& p) {
    const auto page = static_cast<DWORD>(Ask(p.engine, VXM_GETPAGESIZE));
    const auto offset = static_cast<DWORD>(Ask(p.engine, VXM_GETPRINTOFFSET));
    const auto printable = static_cast<DWORD>(Ask(p.engine, VXM_GETPRINTABLESIZE));
    p.pageWidth = LOWORD(page);
    p.pageHeight = HIWORD(page);
    p.marginLeft = LOWORD(offset);
    p.marginTop = HIWORD(offset);
    p.marginRight = static_cast<uint16_t>(p.pageWidth - LOWORD(printable) - p.marginLeft);
    p.marginBottom = static_cast<uint16_t>(p.pageHeight - HIWORD(printable) - p.marginTop);
    ShowPage(dialog, p, false);
}

// The text size the engine is given along one axis: what the page leaves between two
// margins. The engine reads it as a signed 16-bit value.
constexpr int32_t MaxTextSize = 0x7FFF;

// The text size between `page` and its margins, or nothing when the margins leave none
// or more than the engine takes. Values as shown when the dialog opened give back the
// engine's own text size: it answers the far margin as page - near - size in 16 bits,
// which wraps when the text runs past the page or no printer gives a page at all.
std::optional<uint16_t> TextSizeBetween(uint16_t page, uint16_t nearMargin, uint16_t farMargin,
                                        bool asShown) {
    if (asShown) return static_cast<uint16_t>(page - nearMargin - farMargin);
    const int32_t size = int32_t{page} - nearMargin - farMargin;
    if (size <= 0 || size > MaxTextSize) return std::nullopt;
    return static_cast<uint16_t>(size);
}

// Reads the seven fields into the record, which holds the values shown, and gives the
// text size they leave; nothing, with the focus on the first bad field, when a value
// does not fit in 16 bits or the margins leave no text area the engine takes.
std::optional<std::pair<uint16_t, uint16_t>> DocFormatRead(HWND dialog, DocFormatParams& p) {
    DocFormatParams read = p;
    for (const PageField& f : PageFields) {
        const int32_t value = DlgGetItemThousandths(dialog, f.id);
        if (value < 0 || value > MaxUnits) {
            MessageBeep(0);
            SetFocus(GetDlgItem(dialog, f.id));
            return std::nullopt;
        }
        read.*f.field = static_cast<uint16_t>(value);
    }
    const bool widthAsShown =
        read.pageWidth == p.pageWidth && read.marginLeft == p.marginLeft && read.marginRight == p.marginRight;
    const bool heightAsShown = read.pageHeight == p.pageHeight && read.marginTop == p.marginTop &&
                               read.marginBottom == p.marginBottom;
    const auto width = TextSizeBetween(read.pageWidth, read.marginLeft, read.marginRight, widthAsShown);
    const auto height = TextSizeBetween(read.pageHeight, read.marginTop, read.marginBottom, heightAsShown);
    if (!width || !height) {
        MessageBeep(0);
        SetFocus(GetDlgItem(dialog, !width ? IDC_DOCF_LEFT : IDC_DOCF_TOP));
        return std::nullopt;
    }
    p = read;
    return std::pair{*width, *height};
}

void DocFormatApply(const DocFormatParams& p, std::pair<uint16_t, uint16_t> textSize) {
    const LRESULT wrap = Ask(p.engine, VXM_GETWORDWRAP);
    Ask(p.engine, VXM_SETWORDWRAP, 0);
    Ask(p.engine, VXM_SETLTMARGINS, 0, MAKELONG(p.marginLeft, p.marginTop));
    Ask(p.engine, VXM_SETDEFTABWIDTH, p.tabWidth);
    Ask(p.engine, VXM_SETTEXTSIZE, 0, MAKELONG(textSize.first, textSize.second));
    Ask(p.engine, VXM_SETWORDWRAP, static_cast<WPARAM>(wrap));
    // The text width changed while wrapping was off: wrap the document to it once.
    if (wrap) Ask(p.engine, VXM_REFORMATALL);
}

void DeleteControlFont(HFONT& font) {
    if (font) DeleteObject(font);
    font = nullptr;
}

std::string TextOf(HGLOBAL handle) {
    GlobalBlockLock lock{handle};
    if (!lock) return {};
    const auto* text = reinterpret_cast<const char*>(lock.Data());
    return std::string(text, strnlen(text, lock.Size()));
}

void DocInfoInit(HWND dialog, DocInfoParams& p) {
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    DocInfo info{};
    Ask(p.engine, VXM_GETDOCINFO, 0, reinterpret_cast<LPARAM>(&info));
    std::vector<UniqueGlobal> texts;
    for (HGLOBAL text : info.texts) texts.emplace_back(text);  // freed with the scope
    for (int slot = 0; slot < VXDI_WRITABLETEXTS; ++slot) {
        SendDlgItemMessageA(dialog, IDC_DOCI_TITLE + slot, EM_LIMITTEXT, InfoTextLimit, 0);
        SetDlgItemTextA(dialog, IDC_DOCI_TITLE + slot,
                        TextOf(texts[static_cast<size_t>(slot)].get()).c_str());
    }
    const int order = static_cast<int>(GetProfileIntA("intl", "iDate", 1));
    char dateSeparator[2] = {};
    char timeSeparator[2] = {};
    GetProfileStringA("intl", "sDate", ".", dateSeparator, sizeof dateSeparator);
    GetProfileStringA("intl", "sTime", ":", timeSeparator, sizeof timeSeparator);
    const int dates[] = {VXDI_WRITTENAT, VXDI_LASTSAVED, VXDI_LASTPRINTED};
    for (int i = 0; i < 3; ++i) {
        const std::string stamp = TextOf(texts[static_cast<size_t>(dates[i])].get());
        SetDlgItemTextA(dialog, IDC_DOCI_WRITTEN + i,
                        DlgFormatDate(stamp.c_str(), order, dateSeparator[0], timeSeparator[0]).c_str());
    }
    char number[32];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(info.documentVersion));
    SetDlgItemTextA(dialog, IDC_DOCI_VERSION, number);
    const uint32_t engine = info.engineVersion;
    std::snprintf(number, sizeof number, "%u.%02u%c", engine >> 16, (engine >> 8) & 0xFF,
                  static_cast<char>(engine & 0xFF));
    SetDlgItemTextA(dialog, IDC_DOCI_ENGINE, number);
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
}

void DocInfoApply(HWND dialog, const DocInfoParams& p) {
    std::vector<std::string> texts(VXDI_WRITABLETEXTS);
    DocInfoTexts record{};
    for (int slot = 0; slot < VXDI_WRITABLETEXTS; ++slot) {
        HWND edit = GetDlgItem(dialog, IDC_DOCI_TITLE + slot);
        std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, 0);
        GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
        texts[static_cast<size_t>(slot)] = text.data();
        record.texts[slot] = texts[static_cast<size_t>(slot)].c_str();
    }
    Ask(p.engine, VXM_SETDOCINFO, 0, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

int DocFormatDialogBox(HWND owner, DocFormatParams* params) {
    if (!params) return 0;
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DOCFORMAT), owner, DocFormatDlgProc,
                           reinterpret_cast<LPARAM>(params)) == 1
               ? 1
               : 0;
}

INT_PTR CALLBACK DocFormatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        DocFormatInit(dialog, *reinterpret_cast<DocFormatParams*>(lParam));
        return TRUE;
    }
    auto* p = DialogRecord<DocFormatParams>(dialog);
    if (!p) return FALSE;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (HIWORD(wParam) == EN_KILLFOCUS) {
                DlgSetItemThousandths(dialog, id, DlgGetItemThousandths(dialog, id));
            } else if (id == IDC_DOCF_PRINTER) {
                PrinterValues(dialog, *p);
            } else if (id == IDOK) {
                if (const auto textSize = DocFormatRead(dialog, *p)) {
                    DocFormatApply(*p, *textSize);
                    EndDialog(dialog, 1);
                }
            } else if (id == IDCANCEL) {
                EndDialog(dialog, 0);
            }
            return TRUE;
        }
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORSTATIC:
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            DeleteControlFont(p->controlFont);
            DropDialogRecord(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

int DocInfoDialogBox(HWND owner, DocInfoParams* params) {
    if (!params) return 0;
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DOCINFO), owner, DocInfoDlgProc,
                           reinterpret_cast<LPARAM>(params)) == 1
               ? 1
               : 0;
}

INT_PTR CALLBACK DocInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        DocInfoInit(dialog, *reinterpret_cast<DocInfoParams*>(lParam));
        return TRUE;
    }
    auto* p = DialogRecord<DocInfoParams>(dialog);
    if (!p) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                DocInfoApply(dialog, *p);
                EndDialog(dialog, 1);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
            }
            return TRUE;
        case WM_ERASEBKGND:
            return DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            if (IsWindowEnabled(reinterpret_cast<HWND>(lParam))) return FALSE;
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            DeleteControlFont(p->controlFont);
            DropDialogRecord(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}
