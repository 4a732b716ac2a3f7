// The icon bar: a face box, a size box and seven button groups in one strip. It talks to
// no engine: it keeps its own copy of the formatting, notifies its parent of each choice
// and is brought in line by the parent's ICBM_SET* messages, which do not notify.
#include <kvrtc/button_group.h>
#include <kvrtc/char_format.h>
#include <kvrtc/dialogs.h>
#include <kvrtc/icon_bar.h>
#include <kvvm70/kvvm70.h>

#include <dialog_ids.h>

#include <array>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/module_instance.h"
#include "tools/dialog_helpers.h"
#include "tools/font_list.h"
#include "tools/paint_scope.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

constexpr int BitmapCount = 25;
constexpr int FaceBoxWidth = 120;
constexpr int SizeBoxWidth = 60;
constexpr int BoxListHeight = 200;
constexpr int DropDownWidth = 160;
constexpr int DropDownHeight = 100;
constexpr int ChildGap = 6;
constexpr int SmallGap = 2;  // after the control-characters button
constexpr int FaceTextLimit = FaceNameSize - 1;
constexpr int TextLimit = 256;
constexpr int32_t TypedSizeLimit = 512;  // quarter points: up to 127.75 points
constexpr DWORD FaceBoxStyle = 0x50200252;
constexpr DWORD SizeBoxStyle = 0x50200042;
constexpr uint16_t CentredImage = BTN3A_HCENTER | BTN3A_VCENTER;
constexpr uint16_t TopCentredImage = BTN3A_HCENTER | BTN3A_TOP;

// Shared by every bar: the bitmaps, the count of bars, the procedures the bars subclass.
struct ModuleBars {
    std::array<HBITMAP, BitmapCount> bitmaps{};
    int count = 0;
    // One slot for each kind of control, shared by the bars: the subclass procedures find the
    // procedure to call next here and pass it to CallSaved.
    WNDPROC faceEdit = nullptr;
    WNDPROC faceList = nullptr;
    WNDPROC sizeEdit = nullptr;
};
ModuleBars g_bars;

// The id must lie between 1 and BitmapCount: resource ids start at 1, the array at 0.
HBITMAP Bitmap(int id) { return g_bars.bitmaps[static_cast<size_t>(id - 1)]; }

SIZE BitmapSize(int id) {
    BITMAP info{};
    // A missing bitmap counts as 16 by 16, so the layout still gets usable measures.
    if (!Bitmap(id) || !GetObjectA(Bitmap(id), sizeof info, &info)) return {16, 16};
    return {info.bmWidth, info.bmHeight};
}

// One button group of the bar: its id, bitmaps and style, its layout and its place.
struct GroupLayout {
    // With 16-pixel images a button is 19 wide (MakeGroup adds 3), and the style group is 16 * 4 +
    // 22 = 86 wide: four buttons and 10 to spare. The factors count buttons side by side and one
    // above the other: the raise group uses 1 and 2, the tab group 2 and 2.
    int id;
    int firstBitmap;
    int buttons;
    uint16_t style;
    bool firstPressed;
    uint16_t imageAlign;
    int y;
    int widthPerButton;  // the group's width: BW * widthPerButton + widthExtra
    int widthExtra;
    int heightPerButton;  // height: BH * heightPerButton + heightExtra
    int heightExtra;
};
constexpr uint16_t ToggleGroup = BTN3S_NOFOCUSRECT | BTN3S_TOGGLE | BTN3S_ARRANGEBYBUTTON;
constexpr uint16_t RadioGroup = BTN3S_NOFOCUSRECT | BTN3S_RADIO | BTN3S_ARRANGEBYBUTTON;
constexpr uint16_t ReleaseGroup = BTN3S_NOFOCUSRECT | BTN3S_RADIORELEASE | BTN3S_ARRANGEBYBUTTON;
constexpr uint16_t PushGroup = BTN3S_NOFOCUSRECT | BTN3S_PUSH | BTN3S_ARRANGEBYBUTTON;
// The bar shows the groups from left to right in this order. Each id must fall into the seven
// slots of groups_, counted from ICB_STYLE_GROUP; a group's bitmaps have consecutive ids from its
// first one.
constexpr GroupLayout Groups[] = {
    {ICB_STYLE_GROUP, IDB_STYLE_BOLD, 4, ToggleGroup, false, CentredImage, 3, 4, 22, 1, 10},
    {ICB_ALIGN_GROUP, IDB_ALIGN_LEFT, 4, RadioGroup, true, CentredImage, 3, 4, 22, 1, 10},
    {ICB_SPACING_GROUP, IDB_SPACING_SINGLE, 3, RadioGroup, true, CentredImage, 3, 3, 17, 1, 10},
    {ICB_RAISE_GROUP, IDB_RAISED, 2, ReleaseGroup, false, TopCentredImage, 1, 1, 6, 2, 12},
    {ICB_TABKIND_GROUP, IDB_TABKIND_LEFT, 4, RadioGroup, true, TopCentredImage, 1, 2, 12, 2, 12},
    {ICB_CTRLCHARS_GROUP, IDB_CTRLCHARS, 1, ToggleGroup, false, CentredImage, 3, 1, 6, 1, 10},
    {ICB_COLOR_GROUP, IDB_TEXTCOLOR, 1, PushGroup, false, CentredImage, 3, 1, 6, 1, 10},
};

// Buttons of the style group and the raise group by attribute bit.
constexpr uint8_t StyleBits[] = {ICBA_BOLD, ICBA_ITALIC, ICBA_UNDERLINE, ICBA_STRIKEOUT};
// Indexed by button, giving the alignment value: the second button stands for 2 and the third for
// 1. OnCommand reads it forwards; OnSetAlign searches it for the value, so 2 presses button 1.
constexpr uint8_t AlignmentOfButton[] = {0, 2, 1, 3};
constexpr int RaisedButton = 0;
constexpr int LoweredButton = 1;

std::string WindowString(HWND window, int limit) {
    std::vector<char> text(static_cast<size_t>(limit) + 1, 0);
    GetWindowTextA(window, text.data(), limit + 1);
    return text.data();
}

// A size text as the bar reads it: as the dialogs do, with a minus sign ignored.
int32_t TextToQuarterPoints(std::string text) {
    std::erase(text, '-');
    return DlgTextToQuarterPoints(text.c_str());
}

std::string NormalSizeText(const std::string& text) {
    // Going to quarter points and back gives equal sizes one spelling, which the exact search in
    // the size box needs.
    return DlgQuarterPointsToText(TextToQuarterPoints(text));
}

HDC CreatePrinterIC() { return DlgCreatePrinterIC(); }

// Keeps the bar's state and its child windows in step. Choices arrive as WM_COMMAND or, from the
// edit fields, as ICBM_NAMEKEY and ICBM_SIZEKEY; they change the fields first and then notify, so
// that a parent that asks back with ICBM_GET* during the notification sees the new values. The
// font side runs through screenFace_, which selects the device, list_, which holds the faces and
// sizes, and format_, which receives the result.
class IconBar : public ToolWindow {
public:
    static IconBar* Create(HWND window, const CREATESTRUCTA&) { return new (std::nothrow) IconBar(window); }

    bool CreateChildren(const CREATESTRUCTA&) override {
        Build();
        return true;
    }

    ~IconBar() override {
        // The property points at list_, which is about to die; the drop-down's procedure must not
        // find it any more.
        if (faceList_) RemovePropA(faceList_, DialogRecordProperty);
        // The last bar deletes the shared bitmaps and clears the slots; the next first bar loads
        // them anew.
        if (--g_bars.count == 0)
            for (HBITMAP& bitmap : g_bars.bitmaps) {
                if (bitmap) DeleteObject(bitmap);
                bitmap = nullptr;
            }
    }

    static std::span<const MessageRoute<IconBar>> Routes() {
        static constexpr MessageRoute<IconBar> routes[] = {
            {ICBM_SETATTR, &IconBar::OnSetAttr},
            {ICBM_GETATTR, &IconBar::OnGetAttr},
            {ICBM_SETALIGN, &IconBar::OnSetAlign},
            {ICBM_GETALIGN, &IconBar::OnGetAlign},
            {ICBM_SETSPACING, &IconBar::OnSetSpacing},
            {ICBM_GETSPACING, &IconBar::OnGetSpacing},
            {ICBM_GETCOLOR, &IconBar::OnGetColor},
            {ICBM_GETCTRLCHARS, &IconBar::OnGetCtrlChars},
            {ICBM_SETCTRLCHARS, &IconBar::OnSetCtrlChars},
            {ICBM_GETCHARFORMAT, &IconBar::OnGetCharFormat},
            {ICBM_SETCHARFORMAT, &IconBar::OnSetCharFormat},
            {ICBM_SHOWSIZE, &IconBar::OnShowSize},
            {ICBM_CLOSEDROPDOWNS, &IconBar::OnCloseDropDowns},
            {ICBM_GETTABKIND, &IconBar::OnGetTabKind},
            {ICBM_SETTABKIND, &IconBar::OnSetTabKind},
            {ICBM_SETSCREENFONTS, &IconBar::OnSetScreenFonts},
            {ICBM_GETSCREENFACE, &IconBar::OnGetScreenFace},
            {ICBM_NAMEKEY, &IconBar::OnNameKey},
            {ICBM_SIZEKEY, &IconBar::OnSizeKey},
            {ICBM_SETCOLOR, &IconBar::OnSetColor},
            {WM_DESTROY, &IconBar::OnDestroy},
            {WM_PAINT, &IconBar::OnPaint},
            {WM_WININICHANGE, &IconBar::OnWinIniChange},
            {WM_MOUSEACTIVATE, &IconBar::OnMouseActivate},
            {WM_GETDLGCODE, &IconBar::OnGetDlgCode},
            {WM_CTLCOLORLISTBOX, &IconBar::OnCtlColorListBox},
            {WM_MEASUREITEM, &IconBar::OnMeasureItem},
            {WM_DRAWITEM, &IconBar::OnDrawItem},
            {WM_COMMAND, &IconBar::OnCommand},
            {WM_LBUTTONDBLCLK, &IconBar::OnDoubleClick},
            {WM_RBUTTONDBLCLK, &IconBar::OnDoubleClick},
            {WM_MBUTTONDBLCLK, &IconBar::OnDoubleClick},
        };
        return routes;
    }

    // Called by the edit procedures on arrow keys. While it is on, FaceCommand and SizeCommand
    // take over the choice but do not notify.
    void SetBrowsing(bool on) { browsing_ = on; }

private:
    explicit IconBar(HWND window) : ToolWindow(window) {
        // Loading happens in the constructor because Build already measures the bitmaps.
        if (g_bars.count++ == 0)
            for (int i = 0; i < BitmapCount; ++i)
                g_bars.bitmaps[static_cast<size_t>(i)] =
                    LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(i + 1));
    }

    // --- building ---------------------------------------------------------------------

    void Build() {
        // WM_SETFONT merely lends the font to the boxes, so font_ has to exist before MakeBox and
        // as long as the boxes.
        font_.reset(HostCreateFont(-10, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "MS Sans Serif"));
        // The boxes are centred in this height: 16-pixel images give 32, and a box 24 high sits at
        // y = 4.
        const int band = BitmapSize(IDB_ALIGN_LEFT).cy + 16;
        int x = ChildGap;
        faceBox_ =
            MakeBox(ICB_FACE_BOX, FaceBoxStyle, x, FaceBoxWidth, band, VXIconNameComboWndFn, g_bars.faceEdit);
        if (faceBox_) {
            COMBOBOXINFO info{};
            // GetComboBoxInfo fails unless cbSize is set. faceList_ then stays null, and the code
            // that uses it tests for that.
            info.cbSize = sizeof info;
            if (GetComboBoxInfo(faceBox_, &info)) faceList_ = info.hwndList;
            if (faceList_) {
                const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                    faceList_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(VXIconNameListWndFn)));
                // Saving our own procedure as the previous one would make it call itself without
                // end through CallSaved.
                if (previous != VXIconNameListWndFn) g_bars.faceList = previous;
            }
            x += FaceBoxWidth + ChildGap;
        }
        ResetPrinterIC();
        sizeBox_ =
            MakeBox(ICB_SIZE_BOX, SizeBoxStyle, x, SizeBoxWidth, band, VXIconSizeComboWndFn, g_bars.sizeEdit);
        if (sizeBox_) x += SizeBoxWidth + ChildGap;
        if (faceBox_ && sizeBox_) {
            // The drop-down list answers from the font list: it must know it before it is filled.
            if (faceList_) SetPropA(faceList_, DialogRecordProperty, &list_);
            RefreshFonts();
        }
        for (const GroupLayout& layout : Groups) {
            const int width = MakeGroup(layout, x);
            x += width + (layout.id == ICB_CTRLCHARS_GROUP ? SmallGap : ChildGap);
        }
    }

    HWND MakeBox(int id, DWORD style, int x, int width, int band, WNDPROC editProc, WNDPROC& saved) {
        // The height passed is that of the box with its list open; the closed height is measured
        // further down, after the font is set, because the font determines it. The box starts at y
        // = 0 and is moved to the middle of the band afterwards.
        HWND box =
            CreateWindowExA(0, "COMBOBOX", "", style, x, 0, width, BoxListHeight, Window(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
        if (!box) return nullptr;
        // A combo box's edit field is its child window; typed keys go there, so it has to be
        // subclassed and not the box.
        if (HWND edit = GetWindow(box, GW_CHILD)) {
            const auto previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
            if (previous != editProc) saved = previous;
        }
        SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        RECT closed;
        GetWindowRect(box, &closed);
        const int height = closed.bottom - closed.top;
        SetWindowPos(box, nullptr, x, (band - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return box;
    }

    int MakeGroup(const GroupLayout& layout, int x) {
        const SIZE image = BitmapSize(layout.firstBitmap);
        // The table and its entries share one buffer that ends with this method, so the pointer
        // given to CreateWindowExA is valid only during that call.
        std::vector<unsigned char> bytes(ButtonGroupTableSize(layout.buttons));
        auto* table = reinterpret_cast<ButtonGroupTable*>(bytes.data());
        table->count = static_cast<uint8_t>(layout.buttons);
        table->style = layout.style;
        table->buttonWidth = static_cast<uint16_t>(image.cx + 3);
        table->buttonHeight = static_cast<uint16_t>(image.cy + 3);
        ButtonTableEntry* entries = ButtonGroupEntries(table);
        for (int i = 0; i < layout.buttons; ++i) {
            ButtonTableEntry entry{};
            entry.flags = BTN3F_ENABLED | (layout.firstPressed && i == 0 ? BTN3F_PRESSED : 0);
            // Windows handles have 32 significant bits, so the bitmap fits the 32-bit field in a
            // 64-bit program too.
            entry.image = static_cast<uint32_t>(HandleToLong(Bitmap(layout.firstBitmap + i)));
            entry.imageAlign = layout.imageAlign;
            entry.textAlign = CentredImage;
            std::memcpy(&entries[i], &entry, sizeof entry);
        }
        const int width = image.cx * layout.widthPerButton + layout.widthExtra;
        const int height = image.cy * layout.heightPerButton + layout.heightExtra;
        HWND group = CreateWindowExA(0, BUTTON3_CLASS, "", WS_CHILD | WS_VISIBLE, x, layout.y, width, height,
                                     Window(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                                     ModuleInstance(), bytes.data());
        groups_[static_cast<size_t>(layout.id - ICB_STYLE_GROUP)] = group;
        return width;
    }

    HWND Group(int id) const { return groups_[static_cast<size_t>(id - ICB_STYLE_GROUP)]; }
    bool Pressed(int id, int button) const {
        return SendMessageA(Group(id), BTN3M_ISPRESSED, button, 0) != 0;
    }
    void Press(int id, int button, bool on) const { SendMessageA(Group(id), BTN3M_SETPRESSED, button, on); }

    // --- fonts ------------------------------------------------------------------------

    void ResetPrinterIC() { printer_.reset(CreatePrinterIC()); }

    // Rebuilds both boxes in a fixed order: the face list, the face box, the sizes of its first
    // face, and the size box last. Build, ICBM_SETSCREENFONTS and a change in the "windows"
    // section lead here; the face box goes back to row 0.
    void RefreshFonts() {
        {
            WindowDC screen{Window()};
            FontListEnumFaces(list_, screen.get(), printer_.get(), true);
        }
        FillNames();
        const std::string first = WindowString(faceBox_, TextLimit);
        // The enumeration leaves the pass of its last device behind. The sizes need that of the
        // first face, for the cache key and the resolution.
        list_.pass = list_.faces.empty() ? FontPass::Printer : list_.faces[0].pass;
        FontListEnumSizes(list_, printer_.get(), first.c_str());
        FillSizes();
        SendMessageA(faceBox_, CB_LIMITTEXT, FaceTextLimit, 0);
    }

    void FillNames() {
        const bool visible = IsWindowVisible(Window());
        // WM_SETREDRAW with TRUE marks a window as visible, so a hidden bar is left alone.
        // UpdateWindow first paints what is due, as nothing is drawn while redraw is off.
        if (visible) {
            UpdateWindow(faceBox_);
            SendMessageA(faceBox_, WM_SETREDRAW, FALSE, 0);
        }
        SendMessageA(faceBox_, CB_RESETCONTENT, 0, 0);
        // Row numbers double as indexes into list_.faces, in FaceCommand and OnDrawItem, so the
        // rows are added in list order.
        for (const FaceEntry& face : list_.faces)
            SendMessageA(faceBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.face));
        if (visible) {
            SendMessageA(faceBox_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(faceBox_, nullptr, TRUE);
        }
        SendMessageA(faceBox_, CB_SETCURSEL, 0, 0);
    }

    void FillSizes() {
        // CB_RESETCONTENT also empties the edit field; the text is saved here to be put back.
        const std::string remembered = WindowString(sizeBox_, TextLimit);
        const bool visible = IsWindowVisible(Window());
        if (visible) {
            UpdateWindow(sizeBox_);
            SendMessageA(sizeBox_, WM_SETREDRAW, FALSE, 0);
        }
        SendMessageA(sizeBox_, CB_RESETCONTENT, 0, 0);
        for (const std::string& text : FontListSizeTexts(list_))
            SendMessageA(sizeBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (visible) {
            SendMessageA(sizeBox_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(sizeBox_, nullptr, TRUE);
        }
        // If the new face offers the remembered size, its row is selected. Otherwise the text
        // alone returns and no row is selected, which ApplyFace sees as index -1.
        const int index = DlgComboFindExact(sizeBox_, remembered.c_str());
        if (index >= 0)
            SendMessageA(sizeBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        else
            SetWindowTextA(sizeBox_, remembered.c_str());
    }

    // The sizes of `face` on its device; with `select`, also the size box's size in it.
    void ApplyFace(const std::string& face, bool select) {
        // screenFace_ must be right before the call: pass and device context both follow it, and
        // the size cache is keyed by the pass. The context for the display is owned by `display`
        // and goes with it on return.
        list_.pass = screenFace_ ? FontPass::Screen : FontPass::Printer;
        UniqueDC display;
        HDC dc = printer_.get();
        if (screenFace_) {
            display.reset(CreateICA("DISPLAY", nullptr, nullptr, nullptr));
            dc = display.get();
        }
        FontListEnumSizes(list_, dc, face.c_str());
        FillSizes();
        // OnSetCharFormat stops here, as its format came from the parent and must stay. Otherwise
        // a text that is no row of the list takes the first size.
        if (!select) return;
        const auto index = static_cast<int>(SendMessageA(sizeBox_, CB_GETCURSEL, 0, 0));
        FontListSelectSize(list_, index < 0 ? 0 : index, format_);
    }

    // A typed size: the face's font at that size; false when it is out of range.
    bool TakeTypedSize(const std::string& text) {
        const int32_t q = TextToQuarterPoints(text);
        if (q < 1 || q >= TypedSizeLimit) return false;
        // The first entry supplies the face's font; size and height are then overwritten, so this
        // order matters. 13 points are 52 quarters, at 96 dpi 17 pixels.
        FontListSelectSize(list_, 0, format_);
        format_.size = static_cast<uint16_t>(q);
        const uint16_t dpi = screenFace_ ? list_.screenDpi : list_.deviceDpi;
        format_.font.lfHeight = DlgQuarterPointsToHeight(dpi, format_.size);
        return true;
    }

    void Notify(WORD code) { NotifyOwner(code); }

    // --- messages from the parent -----------------------------------------------------

    bool HasBoxes() const { return faceBox_ && sizeBox_; }

    LRESULT OnSetAttr(WPARAM wParam, LPARAM) {
        const auto bits = static_cast<uint8_t>(wParam);
        if (bits == attributes_) return 0;
        // The XOR picks the bits that changed, so unchanged buttons are not touched. attributes_
        // is the old state until the end and may not be set earlier.
        for (int i = 0; i < 4; ++i)
            if ((bits ^ attributes_) & StyleBits[i]) Press(ICB_STYLE_GROUP, i, (bits & StyleBits[i]) != 0);
        constexpr uint8_t raise = ICBA_RAISED | ICBA_LOWERED;
        if ((bits ^ attributes_) & raise) {
            // If both bits are set, lowered wins. If both are now clear, the button that the old
            // state shows as pressed is released.
            if (bits & ICBA_LOWERED)
                Press(ICB_RAISE_GROUP, LoweredButton, true);
            else if (bits & ICBA_RAISED)
                Press(ICB_RAISE_GROUP, RaisedButton, true);
            else
                Press(ICB_RAISE_GROUP, (attributes_ & ICBA_LOWERED) ? LoweredButton : RaisedButton, false);
        }
        attributes_ = bits;
        return 0;
    }
    LRESULT OnGetAttr(WPARAM, LPARAM) { return attributes_; }

    LRESULT OnSetAlign(WPARAM wParam, LPARAM) {
        const auto value = static_cast<uint8_t>(wParam);
        if (value == alignment_) return 0;
        for (int i = 0; i < 4; ++i)
            if (AlignmentOfButton[i] == value) Press(ICB_ALIGN_GROUP, i, true);
        alignment_ = value;
        return 0;
    }
    LRESULT OnGetAlign(WPARAM, LPARAM) { return alignment_; }

    LRESULT OnSetSpacing(WPARAM wParam, LPARAM) {
        const auto value = static_cast<uint8_t>(wParam);
        if (value == spacing_) return 0;
        // Here the value is the button number itself; one above 2 is stored without pressing a
        // button.
        if (value <= 2) Press(ICB_SPACING_GROUP, value, true);
        spacing_ = value;
        return 0;
    }
    LRESULT OnGetSpacing(WPARAM, LPARAM) { return spacing_; }
    LRESULT OnGetColor(WPARAM, LPARAM) { return static_cast<LRESULT>(colour_); }
    LRESULT OnSetColor(WPARAM, LPARAM lParam) {
        colour_ = static_cast<COLORREF>(lParam);
        return 0;
    }
    LRESULT OnGetCtrlChars(WPARAM, LPARAM) { return controlCharacters_; }
    LRESULT OnSetCtrlChars(WPARAM wParam, LPARAM) {
        // Any non-zero value means pressed, so going from 1 to 2 leaves the button alone; the
        // value itself is stored for ICBM_GETCTRLCHARS.
        if ((wParam != 0) != (controlCharacters_ != 0)) Press(ICB_CTRLCHARS_GROUP, 0, wParam != 0);
        controlCharacters_ = static_cast<uint32_t>(wParam);
        return 0;
    }
    LRESULT OnGetTabKind(WPARAM, LPARAM) { return tabKind_; }
    LRESULT OnSetTabKind(WPARAM wParam, LPARAM) {
        const auto kind = static_cast<uint8_t>(wParam);
        if (kind == tabKind_) return 0;
        if (kind <= 3) Press(ICB_TABKIND_GROUP, kind, true);
        tabKind_ = kind;
        return 0;
    }
    LRESULT OnGetScreenFace(WPARAM, LPARAM) { return screenFace_; }

    LRESULT OnGetCharFormat(WPARAM, LPARAM lParam) {
        if (HasBoxes() && lParam) std::memcpy(reinterpret_cast<void*>(lParam), &format_, sizeof format_);
        return 0;
    }

    LRESULT OnSetCharFormat(WPARAM wParam, LPARAM lParam) {
        if (!HasBoxes() || !lParam) return 0;
        std::memcpy(&format_, reinterpret_cast<const void*>(lParam), sizeof format_);
        // A format without a size gets one from its height; wParam says whether that is in pixels
        // of the font device or of the screen. A height of -16 at 96 dpi gives 1200 hundredths and
        // thus 48 quarters.
        if (format_.size == 0) {
            const LONG height = format_.font.lfHeight;
            const uint16_t dpi = wParam ? list_.deviceDpi : list_.screenDpi;
            format_.size =
                DlgPixelsToQuarterPoints(dpi, static_cast<uint16_t>(height < 0 ? -height : height));
        }
        char face[FaceNameSize];
        CopyFaceName(face, format_.font.lfFaceName);
        const int index = list_.FindFace(face);
        list_.currentFace = index;
        // A listed face knows its device. For an unknown name wParam decides: zero means the
        // screen.
        if (index >= 0)
            screenFace_ = static_cast<uint32_t>(list_.faces[static_cast<size_t>(index)].pass);
        else
            screenFace_ = wParam == 0;
        // An index of -1 clears selection and edit field, so the text has to be set afterwards.
        SendMessageA(faceBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetWindowTextA(faceBox_, face);
        ApplyFace(face, false);
        // Has to follow ApplyFace, whose FillSizes puts the old size text back.
        ShowSize(format_.size);
        return 0;
    }

    void ShowSize(int32_t quarterPoints) {
        const std::string text = DlgQuarterPointsToText(quarterPoints);
        const int index = DlgComboFindExact(sizeBox_, text.c_str());
        SendMessageA(sizeBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetWindowTextA(sizeBox_, text.c_str());
    }

    LRESULT OnShowSize(WPARAM wParam, LPARAM) {
        if (sizeBox_) SetWindowTextA(sizeBox_, DlgQuarterPointsToText(static_cast<int32_t>(wParam)).c_str());
        return 0;
    }

    LRESULT OnCloseDropDowns(WPARAM, LPARAM) {
        for (HWND box : {faceBox_, sizeBox_})
            if (box) SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
    }

    LRESULT OnSetScreenFonts(WPARAM, LPARAM) {
        if (HasBoxes()) RefreshFonts();
        return 0;
    }

    LRESULT OnNameKey(WPARAM, LPARAM lParam) {
        const auto* key = reinterpret_cast<const IconBarKey*>(lParam);
        // Escape gets here too and does no more than end browsing.
        browsing_ = false;
        if (!key || !HasBoxes() || (key->key != VK_TAB && key->key != VK_RETURN)) return 0;
        const std::string face = WindowString(faceBox_, TextLimit);
        const int index = list_.FindFace(face.c_str());
        list_.currentFace = index;
        // A name not in the list keeps the device of the face before.
        if (index >= 0) screenFace_ = static_cast<uint32_t>(list_.faces[static_cast<size_t>(index)].pass);
        SendMessageA(faceBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SetWindowTextA(faceBox_, face.c_str());
        ApplyFace(face, true);
        Notify(ICBN_FACE);
        return 0;
    }

    LRESULT OnSizeKey(WPARAM, LPARAM lParam) {
        const auto* key = reinterpret_cast<const IconBarKey*>(lParam);
        browsing_ = false;
        if (!key || !HasBoxes()) return 0;
        if (key->key == VK_TAB) {
            SetFocus(faceBox_);
            return 0;
        }
        if (key->key != VK_RETURN) return 0;
        const std::string text = WindowString(sizeBox_, TextLimit);
        const std::string normal = NormalSizeText(text);
        const int index = DlgComboFindExact(sizeBox_, normal.c_str());
        if (index >= 0) {
            SendMessageA(sizeBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            FontListSelectSize(list_, index, format_);
            Notify(ICBN_SIZE);
            return 0;
        }
        // The range is tested before the box is changed, so TakeTypedSize succeeds afterwards: 1
        // to 511 quarters pass.
        if (TextToQuarterPoints(text) < 1 || TextToQuarterPoints(text) >= TypedSizeLimit) {
            MessageBeep(0);
            SetFocus(sizeBox_);
            return 0;
        }
        SendMessageA(sizeBox_, WM_SETREDRAW, FALSE, 0);
        SetWindowTextA(sizeBox_, normal.c_str());
        TakeTypedSize(text);
        Notify(ICBN_SIZE);
        // The parent may destroy the bar while it handles the notification, and the box with it.
        if (!Destroyed()) {
            SendMessageA(sizeBox_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(sizeBox_, nullptr, TRUE);
        }
        return 0;
    }

    // --- window messages --------------------------------------------------------------

    LRESULT OnDestroy(WPARAM, LPARAM) {
        printer_.reset();
        return 0;
    }

    LRESULT OnPaint(WPARAM, LPARAM) {
        PaintScope paint{Window()};
        RECT client;
        GetClientRect(Window(), &client);
        // FillRect leaves out the bottom row, so y to y + 1 is one pixel high. In a client area 40
        // high the lines lie at 0, 37, 38 and 39.
        auto line = [&](int y, COLORREF colour) {
            RECT r{0, y, client.right, y + 1};
            UniqueBrush brush{CreateSolidBrush(colour)};
            FillRect(paint.Dc(), &r, brush.get());
        };
        line(0, RGB(255, 255, 255));
        line(client.bottom - 3, RGB(0x7F, 0x7F, 0x7F));
        line(client.bottom - 2, RGB(0, 0, 0));
        line(client.bottom - 1, RGB(255, 255, 255));
        return 0;
    }

    LRESULT OnWinIniChange(WPARAM, LPARAM lParam) {
        const auto* section = reinterpret_cast<const char*>(lParam);
        // The default printer is kept in the "windows" section, so other sections are ignored. The
        // context must be renewed before RefreshFonts enumerates on it.
        if (!section || lstrcmpiA(section, "windows")) return 0;
        ResetPrinterIC();
        if (HasBoxes()) RefreshFonts();
        return 0;
    }

    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam) {
        if (reinterpret_cast<HWND>(wParam) == GetActiveWindow())
            return DefWindowProcA(Window(), WM_MOUSEACTIVATE, wParam, lParam);
        if (LOWORD(lParam) != HTCLIENT) return MA_ACTIVATEANDEAT;
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(Window(), &at);
        const WPARAM button = (GetKeyState(VK_MBUTTON) & 0x8000)   ? MK_MBUTTON
                              : (GetKeyState(VK_RBUTTON) & 0x8000) ? MK_RBUTTON
                                                                   : MK_LBUTTON;
        MSG pending;
        // Left and right double-clicks already queued for the bar are dropped, or OnDoubleClick
        // would report them.
        while (PeekMessageA(&pending, Window(), WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_REMOVE)) {
        }
        while (PeekMessageA(&pending, Window(), WM_RBUTTONDBLCLK, WM_RBUTTONDBLCLK, PM_REMOVE)) {
        }
        // MA_ACTIVATEANDEAT discards the click, so it is posted again: the high word of lParam is
        // the mouse message, the position is in the bar's client coordinates. It is handled after
        // the activation.
        PostMessageA(Window(), HIWORD(lParam), button, MAKELPARAM(at.x, at.y));
        return MA_ACTIVATEANDEAT;
    }

    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTTAB; }

    LRESULT OnCtlColorListBox(WPARAM wParam, LPARAM) {
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }

    LRESULT OnMeasureItem(WPARAM, LPARAM lParam) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Tested by id, since the message can come while CreateWindowExA still runs and faceBox_
        // is null.
        if (!item || item->CtlID != ICB_FACE_BOX) return 0;
        item->itemWidth = DropDownWidth;
        // Item -1 is the selection field, 1 pixel taller than a list row: with a base height of 16
        // it gets 14 and a row 13.
        item->itemHeight =
            static_cast<UINT>(HIWORD(GetDialogBaseUnits()) - (item->itemID == static_cast<UINT>(-1) ? 2 : 3));
        return TRUE;
    }

    LRESULT OnDrawItem(WPARAM, LPARAM lParam) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlID != ICB_FACE_BOX) return 0;
        // Item -1 stands for an empty box; it and rows beyond the list count as handled without
        // drawing.
        if (item->itemID == static_cast<UINT>(-1) || item->itemID >= list_.faces.size()) return TRUE;
        const FaceEntry& face = list_.faces[item->itemID];
        // Drawing has a side effect: the highlighted row sets the device that the next ApplyFace
        // takes, unless a choice sets it again first.
        if (item->itemState & ODS_SELECTED) screenFace_ = static_cast<uint32_t>(face.pass);
        HBITMAP icons[FaceIconCount];
        for (int i = 0; i < FaceIconCount; ++i) icons[i] = Bitmap(IDB_FACE_TRUETYPE + i);
        DrawFaceItem(*item, face, icons);
        return TRUE;
    }

    LRESULT OnDoubleClick(WPARAM, LPARAM) {
        Notify(ICBN_DBLCLK);
        return 0;
    }

    LRESULT OnCommand(WPARAM wParam, LPARAM) {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
            case ICB_STYLE_GROUP:
            case ICB_RAISE_GROUP: {
                // Both groups share one attribute byte, so it is rebuilt from all their buttons
                // whichever of them changed. Bold and lowered pressed give ICBA_LOWERED |
                // ICBA_BOLD.
                uint8_t bits = Pressed(ICB_RAISE_GROUP, RaisedButton)    ? ICBA_RAISED
                               : Pressed(ICB_RAISE_GROUP, LoweredButton) ? ICBA_LOWERED
                                                                         : 0;
                for (int i = 0; i < 4; ++i)
                    if (Pressed(ICB_STYLE_GROUP, i)) bits |= StyleBits[i];
                attributes_ = bits;
                Notify(ICBN_ATTR);
                return 0;
            }
            case ICB_ALIGN_GROUP: {
                const auto pressed = static_cast<int>(SendMessageA(Group(id), BTN3M_GETPRESSED, 0, 0));
                // Without a valid button the old value stays, but the parent is notified all the
                // same.
                if (pressed >= 0 && pressed < 4) alignment_ = AlignmentOfButton[pressed];
                Notify(ICBN_ALIGN);
                return 0;
            }
            case ICB_SPACING_GROUP: {
                const auto pressed = static_cast<int>(SendMessageA(Group(id), BTN3M_GETPRESSED, 0, 0));
                if (pressed >= 0 && pressed <= 2) spacing_ = static_cast<uint8_t>(pressed);
                Notify(ICBN_SPACING);
                return 0;
            }
            case ICB_CTRLCHARS_GROUP:
                controlCharacters_ = Pressed(id, 0) ? 1 : 0;
                Notify(ICBN_CTRLCHARS);
                return 0;
            case ICB_COLOR_GROUP:
                // The bar can be destroyed while the dialog is open, hence the test after the
                // call. A result of -1 is not notified.
                if (ColorDialogBox(GetActiveWindow(), &colour_) != -1 && !Destroyed()) Notify(ICBN_COLOR);
                return 0;
            case ICB_TABKIND_GROUP: {
                const auto pressed = static_cast<int>(SendMessageA(Group(id), BTN3M_GETPRESSED, 0, 0));
                if (pressed >= 0 && pressed <= 3) tabKind_ = static_cast<uint8_t>(pressed);
                Notify(ICBN_TABKIND);
                return 0;
            }
            case ICB_FACE_BOX:
                FaceCommand(code);
                return 0;
            case ICB_SIZE_BOX:
                SizeCommand(code);
                return 0;
            default:
                return 0;
        }
    }

    void FaceCommand(int code) {
        if (!HasBoxes()) return;
        if (code == CBN_DROPDOWN) {
            // The open list is wider than the box itself, 160 against 120 pixels.
            if (faceList_)
                SetWindowPos(faceList_, nullptr, 0, 0, DropDownWidth, DropDownHeight,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        std::string face;
        // At CBN_SELCHANGE the edit field still has the old text, so the name comes from the list
        // and is written into the field.
        if (code == CBN_SELCHANGE && !list_.faces.empty()) {
            const auto index = static_cast<int>(SendMessageA(faceBox_, CB_GETCURSEL, 0, 0));
            list_.currentFace = index;
            if (index >= 0 && static_cast<size_t>(index) < list_.faces.size()) {
                const FaceEntry& entry = list_.faces[static_cast<size_t>(index)];
                face = entry.face;
                screenFace_ = static_cast<uint32_t>(entry.pass);
                SetWindowTextA(faceBox_, face.c_str());
            } else {
                face = WindowString(faceBox_, TextLimit);
            }
        } else if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
            face = WindowString(faceBox_, TextLimit);
            const int index = list_.FindFace(face.c_str());
            // A half-typed name that matches no face leaves the current index alone.
            if (index >= 0) list_.currentFace = index;
        } else {
            return;
        }
        // The sizes follow at once, even while an arrow key browses. Typing does not notify here;
        // Tab or Return does that through OnNameKey.
        ApplyFace(face, true);
        if (code == CBN_SELCHANGE && !browsing_) Notify(ICBN_FACE);
    }

    void SizeCommand(int code) {
        if (!HasBoxes()) return;
        if (code == CBN_KILLFOCUS) {
            // Leaving the box rewrites the text in its normal spelling; this branch takes over no
            // size and does not notify the parent.
            SetWindowTextA(sizeBox_, NormalSizeText(WindowString(sizeBox_, TextLimit)).c_str());
            return;
        }
        if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return;
        std::string text;
        if (code == CBN_SELCHANGE) {
            const LRESULT index = SendMessageA(sizeBox_, CB_GETCURSEL, 0, 0);
            if (index >= 0) {
                const LRESULT length = SendMessageA(sizeBox_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
                // CB_GETLBTEXTLEN does not count the terminator, and an error gives -1: the buffer
                // has at least one zero byte in either case.
                std::vector<char> entry(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
                SendMessageA(sizeBox_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(entry.data()));
                text = entry.data();
                SetWindowTextA(sizeBox_, text.c_str());
            }
        } else {
            text = NormalSizeText(WindowString(sizeBox_, TextLimit));
        }
        const int index = DlgComboFindExact(sizeBox_, text.c_str());
        // The row number is valid as an index because FillSizes added the rows in the order of
        // FontListSizeTexts. Text outside the list goes through TakeTypedSize, and out of range it
        // leaves format_ as it is.
        if (index >= 0)
            FontListSelectSize(list_, index, format_);
        else
            TakeTypedSize(WindowString(sizeBox_, TextLimit));
        if (code == CBN_SELCHANGE && !browsing_) Notify(ICBN_SIZE);
    }

    std::array<HWND, 7> groups_{};
    HWND faceBox_ = nullptr;
    HWND sizeBox_ = nullptr;
    HWND faceList_ = nullptr;
    uint8_t attributes_ = 0;
    // Zero agrees with the first button of the alignment, spacing and tab groups, which MakeGroup
    // creates pressed.
    uint8_t alignment_ = 0;
    uint8_t spacing_ = 0;
    uint8_t tabKind_ = 0;
    uint32_t controlCharacters_ = 0;
    bool browsing_ = false;
    // Holds a FontPass as a number: non-zero means the current face is the screen's.
    uint32_t screenFace_ = 0;
    UniqueFont font_;
    UniqueDC printer_;
    COLORREF colour_ = 0;
    // Its address is stored as a property of the drop-down list, so the bar object must stay where
    // it is.
    FontList list_;
    CharFormat format_{};
};

IconBar* BarOf(HWND window) {
    if (!window) return nullptr;
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    // The class is tested first, since the extra bytes of a window of another class hold something
    // else.
    if (lstrcmpA(name, ICON_BAR_CLASS)) return nullptr;
    return reinterpret_cast<IconBar*>(GetWindowLongPtrA(window, 0));
}

// The bar of a box's edit field: its grandparent.
HWND BarOfEdit(HWND edit) { return GetParent(GetParent(edit)); }

LRESULT CallSaved(WNDPROC saved, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return saved ? CallWindowProcA(saved, window, message, wParam, lParam)
                 : DefWindowProcA(window, message, wParam, lParam);
}

bool IsConfirmKey(WPARAM key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

// What both edit fields do alike: want Tab, turn Backspace into its character at once,
// and hold back list notifications while an arrow key browses the list.
bool CommonEditKey(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC saved, LRESULT& result) {
    if (message == WM_GETDLGCODE) {
        result = DLGC_WANTTAB;
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_BACK) {
        // The Backspace character is handled at once, and the WM_CHAR that TranslateMessage
        // already posted is taken out of the queue, or one press would delete twice.
        CallSaved(saved, edit, WM_CHAR, VK_BACK, lParam);
        MSG pending;
        PeekMessageA(&pending, edit, WM_CHAR, WM_CHAR, PM_REMOVE);
        result = CallSaved(saved, edit, message, wParam, lParam);
        return true;
    }
    if ((wParam == VK_UP || wParam == VK_DOWN) &&
        (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR)) {
        // Has to be set before the saved procedure runs: that is where the box changes its row and
        // sends CBN_SELCHANGE. Key up ends browsing again.
        if (IconBar* bar = BarOf(BarOfEdit(edit))) bar->SetBrowsing(message == WM_KEYDOWN);
        result = CallSaved(saved, edit, message, wParam, lParam);
        return true;
    }
    return false;
}

LRESULT SendKey(HWND edit, UINT barMessage, WPARAM key) {
    HWND box = GetParent(edit);
    IconBarKey record{box, static_cast<uint32_t>(key)};
    // SendMessage returns when the bar is done, so the record on the stack is valid long enough.
    return SendMessageA(BarOfEdit(edit), barMessage, static_cast<WPARAM>(GetDlgCtrlID(box)),
                        reinterpret_cast<LPARAM>(&record));
}

FontList* ListOfDropDown(HWND list) { return static_cast<FontList*>(GetPropA(list, DialogRecordProperty)); }

}  // namespace

}  // namespace kvrtc::tools

using namespace kvrtc::tools;

extern "C" LRESULT CALLBACK VXIconBarWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolWindowProc<IconBar>(window, message, wParam, lParam);
}

extern "C" LRESULT CALLBACK VXIconNameComboWndFn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonEditKey(edit, message, wParam, lParam, g_bars.faceEdit, result)) return result;
    if (IsConfirmKey(wParam)) {
        // The face box acts on release, unlike the size box. The key press and its character end
        // here, so the edit field does not get them.
        if (message == WM_KEYUP) return SendKey(edit, ICBM_NAMEKEY, wParam);
        if (message == WM_KEYDOWN || message == WM_CHAR) return 0;
    }
    return CallSaved(g_bars.faceEdit, edit, message, wParam, lParam);
}

extern "C" LRESULT CALLBACK VXIconSizeComboWndFn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonEditKey(edit, message, wParam, lParam, g_bars.sizeEdit, result)) return result;
    if (IsConfirmKey(wParam)) {
        // The key acts once, when it goes down; its character and release are swallowed.
        if (message == WM_KEYDOWN) return SendKey(edit, ICBM_SIZEKEY, wParam);
        if (message == WM_CHAR || message == WM_KEYUP) return 0;
    }
    return CallSaved(g_bars.sizeEdit, edit, message, wParam, lParam);
}

extern "C" LRESULT CALLBACK VXIconNameListWndFn(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null before Build sets the property and after it is removed; the text messages then answer
    // 0.
    FontList* fonts = ListOfDropDown(list);
    switch (message) {
        case LB_GETTEXT:
            if (!fonts || !lParam) return 0;
            if (wParam >= fonts->faces.size()) return LB_ERR;
            lstrcpynA(reinterpret_cast<char*>(lParam), fonts->faces[wParam].face, FaceNameSize);
            return lstrlenA(fonts->faces[wParam].face);
        case LB_GETTEXTLEN:
            if (!fonts) return 0;
            if (wParam >= fonts->faces.size()) return LB_ERR;
            return lstrlenA(fonts->faces[wParam].face);
        // Both searches compare whole names, so the beginning of a name finds nothing; a hit also
        // moves the current face. Without list or text the control searches itself.
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            if (fonts && lParam) {
                const int index = fonts->FindFace(reinterpret_cast<const char*>(lParam));
                if (index < 0) return LB_ERR;
                fonts->currentFace = index;
                return index;
            }
            break;
        case WM_NCDESTROY:
            RemovePropA(list, DialogRecordProperty);
            break;
        default:
            break;
    }
    return CallSaved(g_bars.faceList, list, message, wParam, lParam);
}
