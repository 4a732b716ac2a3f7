// The font dialog "Replace Font": face, size, style and colour of one character format.
// The faces come from the default printer and, with the screen-fonts option, also the
// screen's raster faces; sizes are the standard list for scalable faces or a raster face's
// own. The caller's format is changed in place as choices are made.
#include <kvrtc/dialogs.h>
#include <kvvm70/kvvm70.h>

#include <dialog_ids.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/module_instance.h"
#include "tools/colour_list.h"
#include "tools/dialog_helpers.h"
#include "tools/font_list.h"

using namespace kvrtc;
using namespace kvrtc::tools;

namespace {

constexpr SIZE ColourListTemplateSize{86, 22};
// One less than the face name field, so that the longest text the box takes still leaves room for
// the closing null.
constexpr int FaceTextLimit = FaceNameSize - 1;
constexpr int SizeTextLimit = 255;
// Typed sizes from 0.25 up to 126.75 points.
constexpr int32_t SmallestTypedSize = 1;
// In quarter points and exclusive: 507 is the largest size taken, 507 / 4 = 126.75 points, while a
// typed 127 gives 508 and is refused.
constexpr int32_t TypedSizeLimit = 508;

// The icons by their place in the record: pictures and masks of the face kinds.
enum Icon {
    TrueTypePicture,
    PrinterPicture,
    TrueTypeMask,
    PrinterMask,
    ScreenPicture,
    ScreenMask,
    IconCount
};
// Initialise loads bitmap IconBaseId + i into icons[i], so the order of Icon has to be that of the
// resource ids: ScreenPicture, value 4, is the bitmap at IDB_FACE_TRUETYPE + 4.
constexpr int IconBaseId = IDB_FACE_TRUETYPE;

// What the dialog keeps besides the caller's record: the font list, and whether the
// dialog itself is filling its controls (their notifications then mean nothing).
struct FontDialogState {
    // The record's fontList points here from Initialise until Destroy clears it.
    FontList list;
    bool filling = false;
};

// Null until Initialise stores the state and again once Destroy has run; FontDlgProc relies on
// this to ignore messages that come too early or too late.
FontDialogState* StateOf(HWND dialog) {
    return reinterpret_cast<FontDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Sets the flag for a scope and puts back the value it found, not false. Scopes therefore nest:
// Initialise holds one throughout while DlgFontFillNames opens and closes its own, and the flag
// stays set until the outer one ends.
class Filling {
public:
    explicit Filling(FontDialogState& state) : state_(state), was_(state.filling) { state_.filling = true; }
    ~Filling() { state_.filling = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    FontDialogState& state_;
    bool was_;
};

std::string WindowText(HWND window, int limit) {
    // One char more than the limit for the closing null, all zeroed, so a failed read gives an
    // empty string; longer text is cut at the limit.
    std::vector<char> text(static_cast<size_t>(limit) + 1, 0);
    GetWindowTextA(window, text.data(), limit + 1);
    return text.data();
}

// An information context: good for measuring and enumerating fonts, not for drawing. The caller
// owns it and has to delete it, hence the UniqueDC at each use.
HDC ScreenContext() { return CreateICA("DISPLAY", nullptr, nullptr, nullptr); }

bool ScreenFace(const FontDialogParams& p) { return p.screenFace != 0; }

// The sizes of `face` on its device: the screen for a screen face, else the printer.
void DlgFontEnumSizes(FontDialogParams& p, FontDialogState& s, const char* face) {
    // The pass and the device context are chosen by the same test, so they agree. Callers must
    // have set p.screenFace for this face beforehand.
    s.list.pass = ScreenFace(p) ? FontPass::Screen : FontPass::Printer;
    UniqueDC dc{ScreenFace(p) ? ScreenContext() : DlgCreatePrinterIC()};
    FontListEnumSizes(s.list, dc.get(), face);
}

// Entries go in by the order of s.list.faces, because FaceSelected and DrawFace use the box's
// index directly as an index into that vector.
void DlgFontFillNames(HWND dialog, FontDialogState& s) {
    Filling filling{s};
    HWND box = GetDlgItem(dialog, IDC_FONT_FACE);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const FaceEntry& face : s.list.faces)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.face));
    SendMessageA(box, CB_SETCURSEL, 0, 0);
}

void DlgFontFillSizes(HWND dialog, FontDialogState& s) {
    Filling filling{s};
    HWND box = GetDlgItem(dialog, IDC_FONT_SIZE);
    // Read before the reset, which clears the selection. What is carried over is the place in the
    // list, not the size text.
    const LRESULT selected = SendMessageA(box, CB_GETCURSEL, 0, 0);
    // Redraw is held back only when the dialog is on screen; while Initialise fills the box there
    // is nothing to flicker. Turning redraw on again paints nothing by itself, hence the
    // InvalidateRect below.
    const bool visible = IsWindowVisible(dialog);
    if (visible) SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const std::vector<std::string> texts = FontListSizeTexts(s.list);
    for (const std::string& text : texts)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const auto count = static_cast<LRESULT>(texts.size());
    // With place 5 selected and only 4 new sizes, or with nothing selected, the first size is
    // taken. An empty list is left without a selection.
    if (count > 0) SendMessageA(box, CB_SETCURSEL, selected >= 0 && selected < count ? selected : 0, 0);
    if (visible) {
        SendMessageA(box, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(box, nullptr, TRUE);
    }
}

// CB_ERR, which is -1, when no entry is selected, as with a size that was typed.
int SelectedSize(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_FONT_SIZE, CB_GETCURSEL, 0, 0));
}

// The sample is owner-drawn: invalidating it brings a WM_DRAWITEM, and DlgFontPaintSample then
// draws from the format as it is by that time.
void RepaintSample(HWND dialog) { InvalidateRect(GetDlgItem(dialog, IDC_FONT_SAMPLE), nullptr, TRUE); }

// A typed size: the face's font at that size, in pixels of the face's device. A printer
// face takes the character height of the font the printer really gives.
void TakeTypedSize(FontDialogParams& p, FontDialogState& s, int32_t quarterPoints) {
    // The face's first size serves as the base for the format; size and height are then replaced
    // by the typed ones. If it cannot be selected, the typed size is dropped.
    if (!FontListSelectSize(s.list, 0, p.format)) return;
    p.format.size = static_cast<uint16_t>(quarterPoints);
    const uint16_t dpi = ScreenFace(p) ? s.list.screenDpi : s.list.deviceDpi;
    p.format.font.lfHeight = DlgQuarterPointsToHeight(dpi, p.format.size);
    if (ScreenFace(p)) return;
    UniqueDC printer{DlgCreatePrinterIC()};
    if (!printer) return;
    // A copy, because the format is packed and the call wants a pointer to an ordinary aligned
    // LOGFONTA.
    LOGFONTA font = p.format.font;
    UniqueFont realised{HostCreateFontIndirect(&font)};
    // Declared after the font and the context, so it is destroyed first: the font is out of the
    // context before it is deleted.
    SelectedObject use{printer.get(), realised.get()};
    TEXTMETRICA metrics{};
    // A negative lfHeight means character height, that is the cell without its internal leading: a
    // cell of 57 with a leading of 7 gives -50. If the metrics cannot be read, the computed height
    // stays.
    if (use && GetTextMetricsA(printer.get(), &metrics) && metrics.tmHeight != 0)
        p.format.font.lfHeight = -(metrics.tmHeight - metrics.tmInternalLeading);
}

// The size box's text or selection changed.
void SizeChanged(HWND dialog, FontDialogParams& p, FontDialogState& s, bool selection) {
    HWND box = GetDlgItem(dialog, IDC_FONT_SIZE);
    int index = SelectedSize(dialog);
    std::string text;
    // On CBN_SELCHANGE the edit field still holds the old text, so the index is used; after
    // typing, the text is looked up among the listed sizes first.
    if (!selection) {
        text = WindowText(box, SizeTextLimit);
        index = DlgComboFindExact(box, text.c_str());
    }
    if (index >= 0) {
        FontListSelectSize(s.list, index, p.format);
    } else {
        const int32_t typed = DlgTextToQuarterPoints(text.c_str());
        // Text outside the range leaves the format as it was, so half-typed input does no harm to
        // the last good size.
        if (typed >= SmallestTypedSize && typed < TypedSizeLimit) TakeTypedSize(p, s, typed);
    }
    RepaintSample(dialog);
}

// A face was chosen or typed: its sizes, and the size box's current size in that face.
void ApplyFace(HWND dialog, FontDialogParams& p, FontDialogState& s, const std::string& face) {
    // The order matters: the sizes are enumerated for the face, then shown, and only then does the
    // selected index refer to the new list.
    DlgFontEnumSizes(p, s, face.c_str());
    DlgFontFillSizes(dialog, s);
    FontListSelectSize(s.list, SelectedSize(dialog), p.format);
    RepaintSample(dialog);
}

void FaceSelected(HWND dialog, FontDialogParams& p, FontDialogState& s) {
    HWND box = GetDlgItem(dialog, IDC_FONT_FACE);
    const LRESULT index = SendMessageA(box, CB_GETCURSEL, 0, 0);
    std::string face;
    if (index >= 0 && static_cast<size_t>(index) < s.list.faces.size()) {
        const FaceEntry& entry = s.list.faces[static_cast<size_t>(index)];
        face = entry.face;
        // Set before ApplyFace, which picks the device to enumerate by it.
        p.screenFace = static_cast<uint32_t>(entry.pass);
        // The edit field does not have the new name yet at this point. Writing it must not come
        // back as an edit by the user, so the flag covers it, and ends with this block.
        Filling filling{s};
        SetWindowTextA(box, face.c_str());
    } else {
        face = WindowText(box, FaceTextLimit);
    }
    ApplyFace(dialog, p, s, face);
}

void ToggleScreenFonts(HWND dialog, FontDialogParams& p, FontDialogState& s) {
    p.screenFonts = p.screenFonts ? 0 : 1;
    CheckDlgButton(dialog, IDC_FONT_SCREENFONTS, p.screenFonts ? BST_CHECKED : BST_UNCHECKED);
    HWND box = GetDlgItem(dialog, IDC_FONT_FACE);
    // Read now, since refilling the box below replaces the text.
    const std::string shown = WindowText(box, FaceTextLimit);
    {
        // The inner block gives both contexts back before ApplyFace opens its own.
        UniqueDC printer{DlgCreatePrinterIC()};
        UniqueDC screen{ScreenContext()};
        FontListEnumFaces(s.list, screen.get(), printer.get(), p.screenFonts != 0);
    }
    DlgFontFillNames(dialog, s);
    int index = s.list.FindFace(shown.c_str());
    // A face that went away with the screen fonts is replaced by the first in the list. With no
    // faces at all, the name becomes empty and the device is the printer.
    if (index < 0) index = 0;
    std::string face;
    if (static_cast<size_t>(index) < s.list.faces.size()) {
        face = s.list.faces[static_cast<size_t>(index)].face;
        p.screenFace = static_cast<uint32_t>(s.list.faces[static_cast<size_t>(index)].pass);
    } else {
        p.screenFace = 0;
    }
    {
        Filling filling{s};
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetWindowTextA(box, face.c_str());
    }
    ApplyFace(dialog, p, s, face);  // keeps the size shown
}

void ToggleStyle(HWND dialog, FontDialogParams& p, int id) {
    // The button's state is read and inverted here, and the check mark set by code, so the format
    // and the button change together.
    const bool on = !IsDlgButtonChecked(dialog, id);
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    switch (id) {  // the format is packed: its fields are written one by one
        case IDC_FONT_BOLD:
            p.format.font.lfWeight = on ? FW_BOLD : FW_NORMAL;
            break;
        case IDC_FONT_ITALIC:
            p.format.font.lfItalic = on;
            break;
        case IDC_FONT_UNDERLINE:
            p.format.font.lfUnderline = on;
            break;
        case IDC_FONT_STRIKEOUT:
            p.format.font.lfStrikeOut = on;
            break;
        default:
            break;
    }
    RepaintSample(dialog);
}

void SelectColour(HWND dialog, COLORREF colour) {
    HWND list = GetDlgItem(dialog, IDC_COLORLIST);
    const int16_t index = DlgColorListInit(dialog, list, colour);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL scrolls to the selected entry; this brings the first entry back to the top.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
}

// False only when the state cannot be allocated; nothing has been stored in the window or the
// record by then.
bool Initialise(HWND dialog, FontDialogParams& p) {
    auto state = std::unique_ptr<FontDialogState>(new (std::nothrow) FontDialogState);
    if (!state) return false;
    FontDialogState& s = *state;
    // Ownership passes to the window here; Destroy deletes the state.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state.release()));
    p.fontList = &s.list;
    // Held to the end of the function, so none of the notifications caused by filling the controls
    // changes the caller's format.
    Filling filling{s};
    KeepDialogRecord(dialog, &p);
    p.controlFont = DlgSetControlFont(dialog);
    for (int i = 0; i < FaceIconCount; ++i)
        p.icons[i] = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IconBaseId + i));

    UniqueDC printer{DlgCreatePrinterIC()};
    UniqueDC screen{ScreenContext()};
    FontListEnumFaces(s.list, screen.get(), printer.get(), p.screenFonts != 0);
    DlgFontFillNames(dialog, s);
    CheckDlgButton(dialog, IDC_FONT_SCREENFONTS, p.screenFonts ? BST_CHECKED : BST_UNCHECKED);
    HWND faceBox = GetDlgItem(dialog, IDC_FONT_FACE);
    HWND sizeBox = GetDlgItem(dialog, IDC_FONT_SIZE);
    SendMessageA(sizeBox, CB_LIMITTEXT, SizeTextLimit, 0);
    SendMessageA(faceBox, CB_LIMITTEXT, FaceTextLimit, 0);

    char face[FaceNameSize];
    CopyFaceName(face, p.format.font.lfFaceName);
    if (p.format.size > 0 && face[0]) {
        const int index = s.list.FindFace(face);
        // A face not in the list leaves screenFace as the caller gave it. The index -1 then clears
        // the box's selection, and the name is still shown as text.
        if (index >= 0) p.screenFace = static_cast<uint32_t>(s.list.faces[static_cast<size_t>(index)].pass);
        SendMessageA(faceBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetWindowTextA(faceBox, face);
        DlgFontEnumSizes(p, s, face);
        DlgFontFillSizes(dialog, s);
        const std::string size = DlgQuarterPointsToText(p.format.size);
        // A size that is not listed, such as 41 quarter points (10.25 points), clears the
        // selection; the text below shows it all the same. The format itself is not touched in
        // this branch.
        SendMessageA(sizeBox, CB_SETCURSEL, static_cast<WPARAM>(DlgComboFindExact(sizeBox, size.c_str())), 0);
        SetWindowTextA(sizeBox, size.c_str());
        CheckDlgButton(dialog, IDC_FONT_STRIKEOUT, p.format.font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FONT_ITALIC, p.format.font.lfItalic ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FONT_UNDERLINE, p.format.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FONT_BOLD,
                       p.format.font.lfWeight == FW_BOLD ? BST_CHECKED : BST_UNCHECKED);
        SelectColour(dialog, p.format.color);
    } else {
        // No usable format: the first face at its first size, in black.
        p.screenFace = s.list.faces.empty() ? 0 : static_cast<uint32_t>(s.list.faces[0].pass);
        // DlgFontFillNames has selected entry 0, so the box's text is the first face, or empty
        // when there are none.
        const std::string first = WindowText(faceBox, FaceTextLimit);
        CopyFaceName(p.format.font.lfFaceName, first.c_str());
        DlgFontEnumSizes(p, s, first.c_str());
        DlgFontFillSizes(dialog, s);
        FontListSelectSize(s.list, SelectedSize(dialog), p.format);
        SelectColour(dialog, RGB(0, 0, 0));
        p.format.color = RGB(0, 0, 0);
    }
    DlgCenter(GetWindow(dialog, GW_OWNER), dialog);
    InvalidateRect(GetDlgItem(dialog, IDC_COLORLIST), nullptr, TRUE);
    RepaintSample(dialog);
    return true;
}

void Destroy(HWND dialog, FontDialogParams* p) {
    if (p) {
        // The caller's record outlives the dialog, so the pointer into the state and the deleted
        // handles are all cleared.
        p->fontList = nullptr;
        if (p->controlFont) DeleteObject(p->controlFont);
        p->controlFont = nullptr;
        for (HBITMAP& icon : p->icons) {
            if (icon) DeleteObject(icon);
            icon = nullptr;
        }
    }
    delete StateOf(dialog);
    // Makes StateOf give null for messages that still arrive.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    DropDialogRecord(dialog);
}

void DrawFace(const DRAWITEMSTRUCT& item, FontDialogParams& p, const FontList& list) {
    // An item id of -1 stands for an empty selection field: there is no face to draw.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= list.faces.size()) return;
    const FaceEntry& face = list.faces[item.itemID];
    // Drawing has a side effect: the selected entry sets the device in the record, which is why p
    // is not const here.
    if (item.itemState & ODS_SELECTED) p.screenFace = static_cast<uint32_t>(face.pass);
    DrawFaceItem(item, face, p.icons);
}

// The sample: the format's font, a printer face at its printed size on the screen.
void DlgFontPaintSample(const DRAWITEMSTRUCT& item, const FontDialogParams& p, const FontList& list) {
    LOGFONTA font = p.format.font;
    if (!ScreenFace(p)) {
        const LONG height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        // Printer pixels become screen pixels of the same physical size: 50 at 300 dpi corresponds
        // to 16 at 96 dpi. The sign is taken off for the conversion and put back, as negative
        // means character height. The width is in printer pixels too, so 0 lets the font choose
        // its own.
        font.lfHeight = -DlgRescaleHeight(list.deviceDpi, list.screenDpi, static_cast<uint16_t>(height));
        font.lfWidth = 0;
    }
    HDC dc = item.hDC;
    RECT inside = item.rcItem;
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&inside, -1, -1);
    UniqueFont sampleFont{HostCreateFontIndirect(&font)};
    SelectedObject use{dc, sampleFont.get()};
    // Created after the font is selected, so the clipping, colour and mode are restored first,
    // then the font is taken out and deleted.
    const SavedDC saved(dc);
    // Large sizes would otherwise draw past the sample's edge.
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    SetTextColor(dc, p.format.color);
    SetBkMode(dc, TRANSPARENT);
    char sample[96] = {};
    LoadStringA(ModuleInstance(), IDS_FONTSAMPLE, sample, sizeof sample);
    DrawTextA(dc, sample, -1, &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Measure(HWND dialog, MEASUREITEMSTRUCT& item) {
    if (item.CtlID == IDC_COLORLIST) {
        DlgColorListMeasure(dialog, item, ColourListTemplateSize);
        return;
    }
    const int baseHeight = HIWORD(GetDialogBaseUnits());
    // For the combo boxes: with a base height of 16, the selection field (id -1) gets 14 and a
    // list entry 13.
    item.itemHeight = static_cast<UINT>(baseHeight - (item.itemID == static_cast<UINT>(-1) ? 2 : 3));
}

void Command(HWND dialog, FontDialogParams& p, FontDialogState& s, int id, int code) {
    switch (id) {
        case IDOK:
            // The other choices are already in the format; only the colour is read from its list
            // once more.
            p.format.color = DlgColorListSelection(GetDlgItem(dialog, IDC_COLORLIST), p.format.color);
            EndDialog(dialog, 1);
            return;
        case IDCANCEL:
            // Nothing is put back: choices made so far stay in the caller's format, and the 0
            // tells the caller of the Cancel.
            EndDialog(dialog, 0);
            return;
        case IDC_FONT_BOLD:
        case IDC_FONT_ITALIC:
        case IDC_FONT_UNDERLINE:
        case IDC_FONT_STRIKEOUT:
            if (code == BN_CLICKED) ToggleStyle(dialog, p, id);
            return;
        case IDC_FONT_SCREENFONTS:
            if (code == BN_CLICKED) ToggleScreenFonts(dialog, p, s);
            return;
        case IDC_FONT_FACE:
            // A picked face sets the device through FaceSelected; a typed one is looked up on the
            // device of the last chosen face.
            if (code == CBN_SELCHANGE)
                FaceSelected(dialog, p, s);
            else if (code == CBN_EDITCHANGE)
                ApplyFace(dialog, p, s, WindowText(GetDlgItem(dialog, IDC_FONT_FACE), FaceTextLimit));
            return;
        case IDC_FONT_SIZE:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
                SizeChanged(dialog, p, s, code == CBN_SELCHANGE);
            } else if (code == CBN_KILLFOCUS) {
                HWND box = GetDlgItem(dialog, IDC_FONT_SIZE);
                const std::string text = WindowText(box, SizeTextLimit);
                Filling filling{s};
                // On leaving the box, the text is rewritten in the standard form of the size it
                // was read as. The flag keeps this from counting as typing, so the format does not
                // change.
                SetWindowTextA(box, DlgQuarterPointsToText(DlgTextToQuarterPoints(text.c_str())).c_str());
            }
            return;
        case IDC_COLORLIST:
            if (code == LBN_SELCHANGE) {
                p.format.color = DlgColorListSelection(GetDlgItem(dialog, IDC_COLORLIST), p.format.color);
                RepaintSample(dialog);
            }
            return;
        default:
            return;
    }
}

}  // namespace

extern "C" int WINAPI FontDialogBox(HWND owner, FontDialogParams* params) {
    // The same -1 that comes back when Initialise fails; otherwise 1 after OK and 0 after Cancel.
    if (!params) return -1;
    return static_cast<int>(DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FONT), owner, FontDlgProc,
                                            reinterpret_cast<LPARAM>(params)));
}

extern "C" INT_PTR CALLBACK FontDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* params = reinterpret_cast<FontDialogParams*>(lParam);
        if (!params || !Initialise(dialog, *params)) EndDialog(dialog, -1);
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {  // the first ones come before WM_INITDIALOG
        Measure(dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    auto* p = DialogRecord<FontDialogParams>(dialog);
    FontDialogState* s = StateOf(dialog);
    // Both are needed below; they exist only between Initialise and Destroy.
    if (!p || !s) return FALSE;
    switch (message) {
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == IDC_FONT_FACE) {
                DrawFace(item, *p, s->list);
            } else if (item.CtlID == IDC_FONT_SAMPLE) {
                DlgFontPaintSample(item, *p, s->list);
            } else if (item.CtlID == IDC_COLORLIST && item.itemID != static_cast<UINT>(-1)) {
                // The colour follows the selection as it is drawn; each entry carries its colour
                // as item data.
                if ((item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED))
                    p->format.color = static_cast<COLORREF>(item.itemData);
                DlgColorListDrawItem(item);
            }
            return TRUE;
        }
        case WM_COMMAND:
            // Notifications caused by the dialog's own filling are swallowed here, still reported
            // as handled.
            if (!s->filling) Command(dialog, *p, *s, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_ERASEBKGND:
            // A dialog procedure's TRUE only says that the message was handled; the real result
            // goes through DWLP_MSGRESULT. The WM_CTLCOLOR messages below are an exception and
            // return their brush directly.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, DlgEraseGrey(dialog, reinterpret_cast<HDC>(wParam)));
            return TRUE;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            // Only the colour list is grey; the other controls keep their default colours.
            if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_COLORLIST)) return FALSE;
            return DlgGreyControl(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY:
            Destroy(dialog, p);
            return FALSE;
        default:
            return FALSE;
    }
}
