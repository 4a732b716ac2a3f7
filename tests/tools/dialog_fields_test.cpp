// Measurements shown and read in edit fields, and the helpers that prepare a dialog's
// edit controls.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "base/number_text.h"
#include "tools/dialog_fields.h"

using namespace kvrtc::tools;

namespace {

constexpr int EditId = 101;

// A top-level window with one edit control, which dialog-item calls reach by its id.
struct EditBed {
    // A plain STATIC window serves as the parent, so no window class has to be registered. The
    // list box gets no id, since only the edit is reached by one.
    EditBed() {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 4, 4, 120, 20, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditId)),
                               GetModuleHandleA(nullptr), nullptr);
        list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 4, 30, 120, 40, window, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Destroying the parent destroys its children too. The last test clears the handle after
    // destroying the window itself, so this never acts on a dead one.
    ~EditBed() { DestroyWindow(window); }
    std::string Text() const {
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }
    HWND window = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
};

}  // namespace

TEST_CASE("measurements read from an edit field in thousandths") {
    EditBed bed;
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Comma and point both separate decimals here. Digits after the third are cut, not rounded:
    // "12,3456" gives 12345, where rounding would give 12346.
    for (const Case c : {Case{"", 0}, Case{"12.345", 12345}, Case{"12,345", 12345}, Case{"12,3456", 12345},
                         Case{"2,5", 2500}, Case{"7", 7000}, Case{" 3 cm", 3000}}) {
        CAPTURE(c.text);
        SetWindowTextA(bed.edit, c.text);
        CHECK(DlgGetItemMeasure(bed.window, EditId) == c.value);
    }
}

TEST_CASE("measurements shown with two decimals in a dialog item") {
    EditBed bed;
    // No separator is fixed in this test, so the expected text is built with the one in force:
    // 1500 thousandths read "1", the separator, "50".
    const std::string one = std::string("1") + kvrtc::DecimalSeparatorSetting();
    DlgSetItemMeasure(bed.window, EditId, 1500);
    CHECK(bed.Text() == one + "50");
}

TEST_CASE("a dialog's edit and list controls get a normal-weight font, its edits a new procedure") {
    EditBed bed;
    LOGFONTA bold{};
    bold.lfHeight = -13;
    bold.lfWeight = FW_BOLD;
    lstrcpyA(bold.lfFaceName, "Arial");
    HFONT dialogFont = CreateFontIndirectA(&bold);
    SendMessageA(bed.edit, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
    HFONT normal = DlgSetNormalFont(bed.window);
    REQUIRE(normal);
    LOGFONTA got{};
    // The list box was never given the bold font, so its height of -13 must come from the font set
    // on the edit.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(bed.list, WM_GETFONT, 0, 0)), sizeof got, &got);
    CHECK(got.lfWeight == FW_NORMAL);
    CHECK(got.lfHeight == -13);

    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(bed.edit, GWLP_WNDPROC));
    const WNDPROC replaced = DlgSubclassEdits(bed.window, DefWindowProcA);
    CHECK(bool(replaced == original));
    CHECK(bool(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(bed.edit, GWLP_WNDPROC)) == DefWindowProcA));
    // The edit needs its own procedure back before it is destroyed, because DefWindowProcA would
    // not release the control's internal state.
    SetWindowLongPtrA(bed.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    // The window goes before the fonts, so no living control refers to a deleted font.
    DestroyWindow(bed.window);
    bed.window = nullptr;
    DeleteObject(normal);
    DeleteObject(dialogFont);
}
