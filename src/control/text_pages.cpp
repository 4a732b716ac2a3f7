// The Selected Text page (paragraph alignment) and the Bitmap page (picture size
// option, size and crop offset).
#include <kvrtc/engine_messages.h>

#include <cstdlib>
#include <iterator>

#include "control/property_sheets.h"
#include "property_page_ids.h"

namespace kvrtc::control {

namespace {

// The list's entries in order, with the engine alignment each stands for.
struct AlignmentEntry {
    UINT text;
    uint16_t alignment;
};
constexpr AlignmentEntry Alignments[] = {
    {IDS_RTC_CENTER, 2}, {IDS_RTC_JUSTIFY, 3}, {IDS_RTC_LEFT, 0}, {IDS_RTC_RIGHT, 1}};

void InitSelectedText(HWND page, PropSheetData& d) {
    HWND list = GetDlgItem(page, IDC_RTC_ALIGNMENT);
    EnableWindow(list, TRUE);
    for (size_t i = 0; i < std::size(Alignments); ++i) {
        char text[32];
        LoadSheetString(d, Alignments[i].text, text, sizeof text);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (Alignments[i].alignment == d.alignment) SendMessageA(list, CB_SETCURSEL, i, 0);
    }
}

bool ApplySelectedText(HWND page, PropSheetData& d) {
    const LRESULT index = SendDlgItemMessageA(page, IDC_RTC_ALIGNMENT, CB_GETCURSEL, 0, 0);
    if (index >= 0 && index < static_cast<LRESULT>(std::size(Alignments)))
        d.alignment = Alignments[index].alignment;
    SheetNeedsSave(d);
    return true;
}

constexpr int PictureOriginal = 0, PictureResizable = 1, PictureKeepRatio = 2;
constexpr int PictureNumbers[] = {IDC_RTC_PICTWIDTH, IDC_RTC_PICTHEIGHT, IDC_RTC_PICTX, IDC_RTC_PICTY};

void EnableForOption(HWND page, bool original) {
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTWIDTH), !original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTHEIGHT), !original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTX), original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTY), original);
}

void InitBitmap(HWND page, PropSheetData& d) {
    const uint16_t values[] = {d.pictureWidth, d.pictureHeight, d.pictureX, d.pictureY};
    for (size_t i = 0; i < std::size(PictureNumbers); ++i)
        SetDlgItemInt(page, PictureNumbers[i], values[i], FALSE);
    const int button = d.pictureOption == PictureOriginal    ? IDC_RTC_ORIGINALSIZE
                       : d.pictureOption == PictureResizable ? IDC_RTC_RESIZABLE
                       : d.pictureOption == PictureKeepRatio ? IDC_RTC_KEEPRATIO
                                                             : 0;
    if (button) CheckDlgButton(page, button, BST_CHECKED);
}

void BitmapCommand(HWND page, PropSheetData&, WORD id, WORD code) {
    if (code != BN_CLICKED) return;
    if (id == IDC_RTC_ORIGINALSIZE) EnableForOption(page, true);
    if (id == IDC_RTC_RESIZABLE || id == IDC_RTC_KEEPRATIO) EnableForOption(page, false);
}

bool ApplyBitmap(HWND page, PropSheetData& d) {
    uint16_t* fields[] = {&d.pictureWidth, &d.pictureHeight, &d.pictureX, &d.pictureY};
    for (size_t i = 0; i < std::size(PictureNumbers); ++i)
        *fields[i] = static_cast<uint16_t>(GetDlgItemInt(page, PictureNumbers[i], nullptr, FALSE));
    d.pictureOption = IsDlgButtonChecked(page, IDC_RTC_ORIGINALSIZE) ? PictureOriginal
                      : IsDlgButtonChecked(page, IDC_RTC_RESIZABLE)  ? PictureResizable
                                                                     : PictureKeepRatio;
    return true;
}

constexpr PageSpec SelectedTextPage{246, InitSelectedText, nullptr, ApplySelectedText,
                                    &PropSheetData::selectedTextUpdate};
constexpr PageSpec BitmapPage{245, InitBitmap, BitmapCommand, ApplyBitmap, &PropSheetData::bitmapUpdate};

}  // namespace

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" INT_PTR CALLBACK RTC_DlgSelectedTextProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunPage(SelectedTextPage, page, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK RTC_DlgBitmapProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunPage(BitmapPage, page, message, wParam, lParam);
}

extern "C" int WINAPI RTC_SelectedTextUpdate(void* sheet) {
    auto* d = static_cast<PropSheetData*>(sheet);
    SendMessageA(d->engine, VXM_SETALIGNMENT, d->alignment, 0);
    d->applied = TRUE;
    return 1;
}

extern "C" int WINAPI RTC_BitmapUpdate(void* sheet) {
    auto* d = static_cast<PropSheetData*>(sheet);
    SendMessageA(d->engine, VXM_SETPICTOPTION, d->pictureOption, 0);
    SendMessageA(d->engine, VXM_SETPICTOFFSET, 0, MAKELONG(d->pictureX, d->pictureY));
    SendMessageA(d->engine, VXM_SETPICTSIZE, 0, MAKELONG(d->pictureWidth, d->pictureHeight));
    SheetNeedsSave(*d);
    d->applied = TRUE;
    return 1;
}
