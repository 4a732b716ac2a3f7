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
// The index of an entry is also its index in the list, which lets ApplySelectedText map the
// selection straight back. The combo box must therefore keep the order in which the strings are
// added.
constexpr AlignmentEntry Alignments[] = {
    {IDS_RTC_CENTER, 2}, {IDS_RTC_JUSTIFY, 3}, {IDS_RTC_LEFT, 0}, {IDS_RTC_RIGHT, 1}};

void InitSelectedText(HWND page, PropSheetData& d) {
    HWND list = GetDlgItem(page, IDC_RTC_ALIGNMENT);
    EnableWindow(list, TRUE);
    for (size_t i = 0; i < std::size(Alignments); ++i) {
        char text[32];
        LoadSheetString(d, Alignments[i].text, text, sizeof text);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // Entry i was added just above, so its index is already valid. When the record's alignment
        // matches no entry, the list stays without a selection.
        if (Alignments[i].alignment == d.alignment) SendMessageA(list, CB_SETCURSEL, i, 0);
    }
}

bool ApplySelectedText(HWND page, PropSheetData& d) {
    const LRESULT index = SendDlgItemMessageA(page, IDC_RTC_ALIGNMENT, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the record then keeps its alignment, though
    // the sheet is still marked as needing a save.
    if (index >= 0 && index < static_cast<LRESULT>(std::size(Alignments)))
        d.alignment = Alignments[index].alignment;
    SheetNeedsSave(d);
    return true;
}

constexpr uint16_t PictureOriginal = 0, PictureResizable = 1, PictureKeepRatio = 2;

// The size option buttons, with the option each stands for.
struct OptionButton {
    int button;
    uint16_t option;
};
constexpr OptionButton OptionButtons[] = {{IDC_RTC_ORIGINALSIZE, PictureOriginal},
                                          {IDC_RTC_RESIZABLE, PictureResizable},
                                          {IDC_RTC_KEEPRATIO, PictureKeepRatio}};

// The number fields, with the record field each shows.
struct PictureNumber {
    int box;
    // Pointing at the member lets one loop fill the boxes and another read them back, so a new
    // number needs just a table row.
    uint16_t PropSheetData::*field;
};
constexpr PictureNumber PictureNumbers[] = {{IDC_RTC_PICTWIDTH, &PropSheetData::pictureWidth},
                                            {IDC_RTC_PICTHEIGHT, &PropSheetData::pictureHeight},
                                            {IDC_RTC_PICTX, &PropSheetData::pictureX},
                                            {IDC_RTC_PICTY, &PropSheetData::pictureY}};

// The two pairs exclude each other: the original size takes a crop offset, the other options take
// a width and height.
void EnableForOption(HWND page, bool original) {
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTWIDTH), !original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTHEIGHT), !original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTX), original);
    EnableWindow(GetDlgItem(page, IDC_RTC_PICTY), original);
}

void InitBitmap(HWND page, PropSheetData& d) {
    for (const PictureNumber& number : PictureNumbers)
        SetDlgItemInt(page, number.box, d.*number.field, FALSE);
    for (const OptionButton& button : OptionButtons)
        if (button.option == d.pictureOption) SetChecked(page, button.button, true);
}

// Clicks change only which boxes are enabled. The record stays untouched until ApplyBitmap reads
// the page.
void BitmapCommand(HWND page, PropSheetData&, WORD id, WORD code) {
    if (code != BN_CLICKED) return;
    if (id == IDC_RTC_ORIGINALSIZE) EnableForOption(page, true);
    if (id == IDC_RTC_RESIZABLE || id == IDC_RTC_KEEPRATIO) EnableForOption(page, false);
}

bool ApplyBitmap(HWND page, PropSheetData& d) {
    // Disabled boxes are read as well, so the pair that does not apply keeps its numbers. A box
    // without a valid number reads as 0.
    for (const PictureNumber& number : PictureNumbers)
        d.*number.field = static_cast<uint16_t>(GetDlgItemInt(page, number.box, nullptr, FALSE));
    // With no button checked the picture keeps its ratio.
    d.pictureOption = PictureKeepRatio;
    for (const OptionButton& button : OptionButtons)
        if (IsChecked(page, button.button)) {
            d.pictureOption = button.option;
            break;
        }
    return true;
}

// The null stands where BitmapPage has its command handler: this page reacts to no clicks.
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

// Sends what ApplySelectedText left in the record, so that has to run first for a new choice to
// count. The pointer must be to a PropSheetData.
extern "C" int WINAPI RTC_SelectedTextUpdate(void* sheet) {
    auto* d = static_cast<PropSheetData*>(sheet);
    SendMessageA(d->engine, VXM_SETALIGNMENT, d->alignment, 0);
    d->applied = TRUE;
    return 1;
}

extern "C" int WINAPI RTC_BitmapUpdate(void* sheet) {
    auto* d = static_cast<PropSheetData*>(sheet);
    SendMessageA(d->engine, VXM_SETPICTOPTION, d->pictureOption, 0);
    // Each pair travels in one value, the first number in the low word: an offset of x 12 and y 5
    // is sent as MAKELONG(12, 5).
    SendMessageA(d->engine, VXM_SETPICTOFFSET, 0, MAKELONG(d->pictureX, d->pictureY));
    SendMessageA(d->engine, VXM_SETPICTSIZE, 0, MAKELONG(d->pictureWidth, d->pictureHeight));
    SheetNeedsSave(*d);
    d->applied = TRUE;
    return 1;
}
