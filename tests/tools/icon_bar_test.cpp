/*
 * Places the icon bar in a parent window that records notifications and tests it from two sides:
 * with messages, as its parent would use it, and with clicks and keys on its child windows, as a
 * user would. Bar gathers what this takes, from loading the library and creating the strip to
 * helpers that click, type and read state back. A user's change should give one notification along
 * with the new value, while the cases for the set messages expect the parent's record to stay
 * empty.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/button_group.h>
#include <kvrtc/char_format.h>
#include <kvrtc/icon_bar.h>

#include <cstring>
#include <string>
#include <utility>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "support/window_input.h"
#include "tools/dialog_driver.h"

using namespace kvrtc::test;

namespace {

constexpr int BarId = 3240;
constexpr RECT BarPlace{0, 0, 640, 32};

// The member order matters. The library is loaded first and released last, so it outlasts the
// parent and the bar inside it, and the decimal separator is already the comma when the
// constructor body creates the bar.
struct Bar {
    LoadedLibrary library;
    CommandRecorder parent{700, 120};
    DecimalSeparatorScope comma{","};
    HWND window = nullptr;
    Bar() {
        REQUIRE(library);
        window = parent.CreateChild(ICON_BAR_CLASS, 0, BarId, BarPlace);
        REQUIRE(window);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(window, message, wParam, lParam);
    }
    HWND Child(int id) const { return GetDlgItem(window, id); }
    // The edit field is the combo box's child window. It receives the keys and holds the focus, so
    // key presses go to it and not to the box.
    HWND Edit(int box) const { return GetWindow(Child(box), GW_CHILD); }
    bool Pressed(int group, int button) const {
        return SendMessageA(Child(group), BTN3M_ISPRESSED, button, 0) != 0;
    }
    int Count(WORD code) const { return parent.CountOf(code); }
    CharFormat Format() const {
        CharFormat f{};
        Send(ICBM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&f));
        return f;
    }
    std::string Text(int box) const { return ItemText(window, box); }
    // Text set by a program does not count as typing, so the notification that typing would cause
    // is sent by hand.
    void Type(int box, const char* text) const {
        SetWindowTextA(Child(box), text);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(box, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(Child(box)));
    }
    // The character message is sent by hand between key down and key up, with the key code as the
    // character. That works for Enter and Tab, whose codes are also their characters (13 and 9),
    // but not for keys such as VK_DOWN, whose code 0x28 is an opening parenthesis as a character.
    void Key(int box, UINT key) const {
        HWND edit = Edit(box);
        KeyDown(edit, key);
        SendMessageA(edit, WM_CHAR, key, 1);
        KeyUp(edit, key);
    }
    // A click on a button of a one-row group of 16-pixel pictures: button k spans x 1 + 21k
    // to 22 + 21k.
    void ClickGroup(int group, int button) const {
        RECT r{};
        GetClientRect(Child(group), &r);
        // Aims at the middle of the button: button 2 spans 43 to 64 and is clicked at 53.
        Click(Child(group), 11 + 21 * button, r.bottom / 2);
    }
};

// CB_GETLBTEXT takes no buffer size. A face name in a LOGFONTA has at most 31 characters, so 64
// bytes are enough for the face list.
std::string ItemTextOfCombo(HWND combo, int index) {
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Face(const CharFormat& f) {
    const LOGFONTA font = f.font;
    return font.lfFaceName;
}

}  // namespace

TEST_CASE("the icon bar holds its boxes and groups in one strip and lists the printer's faces") {
    Bar bar;
    // Relies on the child ids being consecutive from the style group to the size box.
    for (int id = ICB_STYLE_GROUP; id <= ICB_SIZE_BOX; ++id) CHECK(bar.Child(id) != nullptr);
    CHECK(SendMessageA(bar.Child(ICB_FACE_BOX), CB_GETCOUNT, 0, 0) > 0);
    CHECK(SendMessageA(bar.Child(ICB_SIZE_BOX), CB_GETCOUNT, 0, 0) == 16);
    // Left to right without overlap, all inside the strip.
    const int order[] = {ICB_FACE_BOX,      ICB_SIZE_BOX,        ICB_STYLE_GROUP,
                         ICB_ALIGN_GROUP,   ICB_SPACING_GROUP,   ICB_RAISE_GROUP,
                         ICB_TABKIND_GROUP, ICB_CTRLCHARS_GROUP, ICB_COLOR_GROUP};
    int right = 0;
    for (const int id : order) {
        CAPTURE(id);
        RECT r;
        GetWindowRect(bar.Child(id), &r);
        MapWindowPoints(nullptr, bar.window, reinterpret_cast<POINT*>(&r), 2);
        // `right` holds the right edge of the child before, so each one must start at or beyond
        // it.
        CHECK(r.left >= right);
        CHECK(r.top >= 0);
        right = r.right;
        // The boxes are left out because the system sets the height of their selection field from
        // the font. The groups have to end above the strip's lower edge at 32.
        if (id != ICB_FACE_BOX && id != ICB_SIZE_BOX) CHECK(r.bottom <= 30);
    }
    CHECK(right < 640);
    // The alignment, spacing and tab kind groups start with their first button pressed, while the
    // style group starts with bold off.
    CHECK(bar.Pressed(ICB_ALIGN_GROUP, 0));
    CHECK(bar.Pressed(ICB_SPACING_GROUP, 0));
    CHECK(bar.Pressed(ICB_TABKIND_GROUP, 0));
    CHECK_FALSE(bar.Pressed(ICB_STYLE_GROUP, 0));
    SaveScreenshot(bar.parent.Window(), "icon_bar.bmp");
}

TEST_CASE("the icon bar measures its face list as it creates it") {
    // Index 0 asks for the height of the list items; -1 would ask for the selection field. With a
    // system font 16 pixels high the expected value is 13.
    Bar bar;
    // The list items' height comes from the bar's answer (the box alone gives them 20 pixels
    // here); the selection field's height the system sets from the font.
    CHECK(SendMessageA(bar.Child(ICB_FACE_BOX), CB_GETITEMHEIGHT, 0, 0) == HIWORD(GetDialogBaseUnits()) - 3);
}

TEST_CASE("the icon bar subclasses its own face list, not another combo box's") {
    LoadedLibrary library;
    CommandRecorder parent{700, 160};
    // This box is created before the bar, so its list already exists when the bar sets out to
    // subclass its own. A search that took any combo box's list could find this one.
    const HWND other = parent.CreateChild("COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, 1, RECT{0, 40, 100, 140});
    REQUIRE(other);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    REQUIRE(GetComboBoxInfo(other, &info));
    const LONG_PTR otherProc = GetWindowLongPtrA(info.hwndList, GWLP_WNDPROC);
    const HWND bar = parent.CreateChild(ICON_BAR_CLASS, 0, BarId, BarPlace);
    REQUIRE(bar);
    CHECK(GetWindowLongPtrA(info.hwndList, GWLP_WNDPROC) == otherProc);
    COMBOBOXINFO face{};
    face.cbSize = sizeof face;
    REQUIRE(GetComboBoxInfo(GetDlgItem(bar, ICB_FACE_BOX), &face));
    const auto nameList = library.Export<LRESULT CALLBACK(HWND, UINT, WPARAM, LPARAM)>("VXIconNameListWndFn");
    REQUIRE(bool(nameList));
    CHECK(GetWindowLongPtrA(face.hwndList, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(nameList));

    // The list answers from the bar's faces; an index outside them is an error.
    const auto faces = static_cast<WPARAM>(SendMessageA(GetDlgItem(bar, ICB_FACE_BOX), CB_GETCOUNT, 0, 0));
    REQUIRE(faces > 0);
    char name[64] = "unchanged";
    // These are the indexes just outside both ends: -1, which becomes the largest WPARAM, and the
    // count itself, one past the last face. The name buffer must be left untouched for either.
    for (const WPARAM index : {static_cast<WPARAM>(-1), faces}) {
        CAPTURE(index);
        CHECK(SendMessageA(face.hwndList, LB_GETTEXTLEN, index, 0) == LB_ERR);
        CHECK(SendMessageA(face.hwndList, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name)) == LB_ERR);
        CHECK(std::string(name) == "unchanged");
    }
    const LRESULT length = SendMessageA(face.hwndList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
    CAPTURE(name);
    CHECK(length == static_cast<LRESULT>(std::strlen(name)));
    CHECK(std::string(name) == ItemTextOfCombo(GetDlgItem(bar, ICB_FACE_BOX), 0));
}

TEST_CASE("the raise group draws no focus rectangle") {
    Bar bar;
    const HWND group = bar.Child(ICB_RAISE_GROUP);
    const WindowImage before = CaptureClient(group);
    {
        // The key has to be down only while the focus changes; the inner block releases it before
        // the group is drawn again.
        HeldKeys tab{VK_TAB};  // focus by Tab gives the first button the focus
        SetFocus(group);
    }
    // A full repaint is forced so that a focus rectangle, if the group drew one, would be in the
    // second image.
    RedrawWindow(group, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const WindowImage focused = CaptureClient(group);
    CHECK(GetFocus() == group);
    // Two failed captures would compare equal, so the first image must hold something.
    CHECK_FALSE(before.Empty());
    CHECK(before == focused);
}

TEST_CASE("the icon bar's SET messages press its buttons without notifying") {
    Bar bar;
    bar.Send(ICBM_SETATTR, ICBA_RAISED | ICBA_LOWERED);  // lowered wins
    CHECK(bar.Pressed(ICB_RAISE_GROUP, 1));
    CHECK_FALSE(bar.Pressed(ICB_RAISE_GROUP, 0));
    bar.Send(ICBM_SETATTR, ICBA_RAISED | ICBA_BOLD | ICBA_UNDERLINE);
    CHECK(bar.Pressed(ICB_RAISE_GROUP, 0));
    CHECK(bar.Pressed(ICB_STYLE_GROUP, 0));
    CHECK(bar.Pressed(ICB_STYLE_GROUP, 2));
    CHECK_FALSE(bar.Pressed(ICB_STYLE_GROUP, 1));
    bar.Send(ICBM_SETATTR, 0);
    CHECK_FALSE(bar.Pressed(ICB_RAISE_GROUP, 0));
    CHECK_FALSE(bar.Pressed(ICB_STYLE_GROUP, 0));
    CHECK(bar.Send(ICBM_GETATTR) == 0);

    // The values do not follow the order of the buttons: 2 is the centre, at index 1, and the
    // click test below gets 1 from the right button at index 2.
    bar.Send(ICBM_SETALIGN, 2);
    CHECK(bar.Pressed(ICB_ALIGN_GROUP, 1));  // the centre button is the second
    // No button belongs to 5, so the centre stays pressed, yet the bar keeps the value and gives
    // it back.
    bar.Send(ICBM_SETALIGN, 5);
    CHECK(bar.Pressed(ICB_ALIGN_GROUP, 1));
    CHECK(bar.Send(ICBM_GETALIGN) == 5);
    bar.Send(ICBM_SETSPACING, 2);
    CHECK(bar.Pressed(ICB_SPACING_GROUP, 2));
    bar.Send(ICBM_SETTABKIND, 3);
    CHECK(bar.Pressed(ICB_TABKIND_GROUP, 3));
    CHECK(bar.Send(ICBM_GETTABKIND) == 3);
    // Any value other than 0 may press the button; 7 is returned as it was given, whereas a click
    // stores 1.
    bar.Send(ICBM_SETCTRLCHARS, 7);
    CHECK(bar.Pressed(ICB_CTRLCHARS_GROUP, 0));
    CHECK(bar.Send(ICBM_GETCTRLCHARS) == 7);
    bar.Send(ICBM_SETCOLOR, 0, 0x123456);
    CHECK(bar.Send(ICBM_GETCOLOR) == 0x123456);
    bar.Send(WM_WININICHANGE, 0, 0);  // no section named: nothing to do
    CHECK(bar.parent.Commands().empty());
}

TEST_CASE("clicks on the icon bar's buttons notify the parent with the new value") {
    Bar bar;
    bar.ClickGroup(ICB_STYLE_GROUP, 0);
    CHECK(bar.Count(ICBN_ATTR) == 1);
    CHECK(bar.Send(ICBM_GETATTR) == ICBA_BOLD);
    bar.ClickGroup(ICB_ALIGN_GROUP, 2);  // right
    CHECK(bar.Count(ICBN_ALIGN) == 1);
    CHECK(bar.Send(ICBM_GETALIGN) == 1);
    bar.ClickGroup(ICB_CTRLCHARS_GROUP, 0);
    CHECK(bar.Count(ICBN_CTRLCHARS) == 1);
    CHECK(bar.Send(ICBM_GETCTRLCHARS) == 1);
    // Sent straight to the strip's own window, so no child window can receive it instead.
    SendMessageA(bar.window, WM_LBUTTONDBLCLK, 0, PointParam(630, 10));
    CHECK(bar.Count(ICBN_DBLCLK) == 1);
    // Notifications carry the id of the bar, not that of the group that was clicked.
    for (const Command& c : bar.parent.Commands()) CHECK(c.id == BarId);
}

TEST_CASE("Enter in the icon bar's size box takes typed sizes from 0,25 to 127,75 points") {
    Bar bar;
    struct Case {
        const char* text;
        int32_t size;  // 0: refused
        const char* shown;
    };
    // Sizes are cut to quarter points: 10,3 points are 41.2 quarters, kept as 41 and shown as
    // 10,25. The largest size, 127,75, is 511 quarters, and 128 would be 512, just past the limit.
    for (const Case c : {Case{"10,3", 41, "10,25"}, Case{"127,75", 511, "127,75"}, Case{"14", 56, "14"},
                         Case{"128", 0, nullptr}, Case{"0", 0, nullptr}, Case{"abc", 0, nullptr}}) {
        CAPTURE(c.text);
        // Empties the record, so the counts below are for this text alone.
        bar.parent.Clear();
        SetWindowTextA(bar.Child(ICB_SIZE_BOX), c.text);
        const CharFormat before = bar.Format();
        bar.Key(ICB_SIZE_BOX, VK_RETURN);
        const CharFormat after = bar.Format();
        if (c.size) {
            CHECK(bar.Count(ICBN_SIZE) == 1);
            CHECK(+after.size == c.size);
            CHECK(bar.Text(ICB_SIZE_BOX) == c.shown);
        } else {
            CHECK(bar.Count(ICBN_SIZE) == 0);
            CHECK(+after.size == +before.size);
            // A refused text leaves the focus in the edit field, where it can be corrected.
            CHECK(GetFocus() == bar.Edit(ICB_SIZE_BOX));
        }
    }
    bar.Key(ICB_SIZE_BOX, VK_TAB);
    CHECK(GetParent(GetFocus()) == bar.Child(ICB_FACE_BOX));
}

TEST_CASE("the icon bar shows a format it is given and reports typed faces") {
    Bar bar;
    // The size is left at 0, so the bar has to work it out from the height.
    CharFormat f{};
    f.font.lfHeight = -16;
    std::strcpy(f.font.lfFaceName, "Arial");
    bar.Send(ICBM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&f));
    CHECK(+bar.Format().size == 48);  // 16 screen pixels at 96 dpi are 12 points
    CHECK(bar.Text(ICB_SIZE_BOX) == "12");
    CHECK(bar.Text(ICB_FACE_BOX) == "Arial");
    CHECK(bar.Send(ICBM_GETSCREENFACE) == 0);
    CHECK(bar.parent.Commands().empty());

    SetFocus(bar.Edit(ICB_FACE_BOX));
    bar.Type(ICB_FACE_BOX, "Courier New");
    CHECK(bar.Count(ICBN_FACE) == 0);  // typing alone does not confirm
    bar.Key(ICB_FACE_BOX, VK_RETURN);
    CHECK(bar.Count(ICBN_FACE) == 1);
    CHECK(Face(bar.Format()) == "Courier New");
    CHECK(GetParent(GetFocus()) == bar.Child(ICB_FACE_BOX));

    // The text is set without an edit notification, so Tab must read the box itself. The count
    // below is 2 because Enter's notification is still in the record.
    SetWindowTextA(bar.Child(ICB_FACE_BOX), "No Font Has This Name");
    bar.Key(ICB_FACE_BOX, VK_TAB);
    CHECK(bar.Count(ICBN_FACE) == 2);
    CHECK(Face(bar.Format()).empty());
}

TEST_CASE("the parent shows a size, closes the bar's lists and has the face list rebuilt") {
    Bar bar;
    // Whole points are shown without decimals and all others with two, so 510 quarters read 127,50
    // and not 127,5.
    for (const auto& [quarterPoints, text] :
         {std::pair{41, "10,25"}, std::pair{48, "12"}, std::pair{510, "127,50"}}) {
        bar.Send(ICBM_SHOWSIZE, quarterPoints);
        CHECK(bar.Text(ICB_SIZE_BOX) == text);
    }
    CHECK(bar.parent.Commands().empty());

    for (const int box : {ICB_FACE_BOX, ICB_SIZE_BOX}) {
        CAPTURE(box);
        SendMessageA(bar.Child(box), CB_SHOWDROPDOWN, TRUE, 0);
        REQUIRE(SendMessageA(bar.Child(box), CB_GETDROPPEDSTATE, 0, 0) != 0);
        bar.Send(ICBM_CLOSEDROPDOWNS);
        CHECK(SendMessageA(bar.Child(box), CB_GETDROPPEDSTATE, 0, 0) == 0);
    }

    // A rebuild starts again from the first face and its sizes, whatever was typed.
    HWND faces = bar.Child(ICB_FACE_BOX);
    const LRESULT count = SendMessageA(faces, CB_GETCOUNT, 0, 0);
    // A second face is needed, because the selection is moved to index 1 first; only then does a
    // return to index 0 prove anything.
    REQUIRE(count > 1);
    SendMessageA(faces, CB_SETCURSEL, 1, 0);
    bar.Type(ICB_FACE_BOX, "No Font Has This Name");
    bar.Send(ICBM_SETSCREENFONTS, 1);
    // An unchanged count shows that the old entries were removed before the list was filled again.
    CHECK(SendMessageA(faces, CB_GETCOUNT, 0, 0) == count);
    CHECK(SendMessageA(faces, CB_GETCURSEL, 0, 0) == 0);
    CHECK(bar.Text(ICB_FACE_BOX) == ItemTextOfCombo(faces, 0));
    CHECK(SendMessageA(bar.Child(ICB_SIZE_BOX), CB_GETCOUNT, 0, 0) == 16);
    CHECK(bar.Count(ICBN_FACE) == 0);
}

TEST_CASE("browsing the icon bar's face list with Down waits for Enter before it notifies") {
    Bar bar;
    HWND box = bar.Child(ICB_FACE_BOX);
    KeyDown(bar.Edit(ICB_FACE_BOX), VK_DOWN);
    // Selecting by message sends no CBN_SELCHANGE, so the notification follows by hand while Down
    // is still held.
    SendMessageA(box, CB_SETCURSEL, 1, 0);
    SendMessageA(bar.window, WM_COMMAND, MAKEWPARAM(ICB_FACE_BOX, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
    CHECK(bar.Count(ICBN_FACE) == 0);
    char second[64] = {};
    SendMessageA(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(second));
    CHECK(Face(bar.Format()) == second);  // the bar follows the list all the same
    KeyUp(bar.Edit(ICB_FACE_BOX), VK_DOWN);
    bar.Key(ICB_FACE_BOX, VK_RETURN);
    CHECK(bar.Count(ICBN_FACE) == 1);
}

TEST_CASE("the icon bar's colour button opens the colour dialog and reports a colour chosen with OK") {
    Bar bar;
    SetActiveWindow(bar.parent.Window());
    const DialogRun run = RunDialog(
        bar.parent.Window(),
        [&] {
            bar.ClickGroup(ICB_COLOR_GROUP, 0);
            // The dialog opens from within the click, so its own result does not reach this
            // function. The 0 says nothing, and the case goes by scriptRan and the notification.
            return INT_PTR{0};
        },
        [&](HWND d) {
            SelectListItem(d, 602, 8);
            ClickButton(d, IDOK);
        });
    CHECK(run.scriptRan);
    CHECK(bar.Count(ICBN_COLOR) == 1);
    CHECK(bar.Send(ICBM_GETCOLOR) == 0xFF0000);
}

TEST_CASE("icon bars share their bitmaps: the second keeps them when the first goes") {
    Bar bar;
    // Stands below the first bar, so neither covers the other when its groups are captured.
    HWND second = bar.parent.CreateChild(ICON_BAR_CLASS, 0, BarId + 1, RECT{0, 40, 640, 72});
    REQUIRE(second);
    const WindowImage before = CaptureClient(GetDlgItem(second, ICB_STYLE_GROUP));
    DestroyWindow(bar.window);
    InvalidateRect(second, nullptr, TRUE);
    // The groups must be painted anew, children included, once the first bar is gone. Pixels left
    // from before would match even if the shared bitmaps had been deleted.
    RedrawWindow(second, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
    const WindowImage after = CaptureClient(GetDlgItem(second, ICB_STYLE_GROUP));
    CHECK_FALSE(before.Empty());
    CHECK(before == after);
}
