/*
 * Checks the button group control from the outside, by sending it the messages a user's input or a
 * parent window would cause. Two cases test the arrangement arithmetic without a window; the
 * others build a button table in memory, create a group from it, drive it with mouse and key
 * messages and read the outcome back. The outcome has two sides: the state the group reports,
 * mostly as a bit mask with button 0 in the lowest bit, and the notifications its parent recorded.
 * The input is sent rather than posted, so its effect can be checked on the next line.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/button_group.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "support/window_input.h"
#include "tools/button_layout.h"

using namespace kvrtc::test;

namespace {

constexpr int GroupId = 3235;

// The defaults describe an enabled, raised button without text or image, so a test names only what
// differs; an empty pair of braces in a button list stands for such a button.
struct ButtonSpec {
    uint16_t flags = BTN3F_ENABLED;
    const char* text = "";
    HBITMAP image = nullptr;
    uint16_t imageAlign = BTN3A_HCENTER | BTN3A_VCENTER;
    uint16_t textAlign = BTN3A_HCENTER | BTN3A_VCENTER;
};

// Lays the table out in a zeroed byte buffer: the header first, then one entry per button where
// ButtonGroupEntries finds them. The vector owns the memory, so it has to outlive the message or
// creation call that gets its pointer. The count is stored in one byte, which limits a table to
// 255 buttons.
std::vector<unsigned char> MakeTable(uint16_t style, int width, int height,
                                     const std::vector<ButtonSpec>& buttons) {
    std::vector<unsigned char> bytes(ButtonGroupTableSize(static_cast<int>(buttons.size())));
    auto* table = reinterpret_cast<ButtonGroupTable*>(bytes.data());
    table->count = static_cast<uint8_t>(buttons.size());
    table->style = style;
    table->buttonWidth = static_cast<uint16_t>(width);
    table->buttonHeight = static_cast<uint16_t>(height);
    ButtonTableEntry* entries = ButtonGroupEntries(table);
    for (size_t i = 0; i < buttons.size(); ++i) {
        ButtonTableEntry entry{};
        entry.flags = buttons[i].flags;
        // The entry starts zeroed and the copy stops one byte short of the field, so a text that
        // is too long is cut but still ends in a zero.
        std::strncpy(entry.text, buttons[i].text, sizeof entry.text - 1);
        // The table holds the bitmap handle in 32 bits in 64-bit builds too; Windows keeps GDI
        // handles within that range.
        entry.image = static_cast<uint32_t>(HandleToLong(buttons[i].image));
        entry.imageAlign = buttons[i].imageAlign;
        entry.textAlign = buttons[i].textAlign;
        std::memcpy(&entries[i], &entry, sizeof entry);
    }
    return bytes;
}

// Four buttons of 19 x 19 in a group of 86 x 26 lie in one row: button k spans x 1 + 21k
// to 22 + 21k and y 2 to 23.
constexpr int ButtonSize = 19;
constexpr RECT FourButtonPlace{10, 10, 96, 36};
// A point in the button's middle column, in the group's client coordinates: button 2 spans x 43 to
// 64, and its point is x 53.
POINT CentreOf(int button) { return {11 + 21 * button, 12}; }

// One group of buttons on a recording parent, ready for input. The library is declared first, so
// it is constructed before the parent and destroyed after it. A failed REQUIRE in the constructor
// throws and ends the test case, so the methods can count on a valid window.
struct Group {
    LoadedLibrary library;
    CommandRecorder parent;
    HWND window = nullptr;

    explicit Group(uint16_t style, const std::vector<ButtonSpec>& buttons = std::vector<ButtonSpec>(4),
                   RECT place = FourButtonPlace) {
        REQUIRE(library);
        std::vector<unsigned char> table = MakeTable(style, ButtonSize, ButtonSize, buttons);
        window = parent.CreateChild(BUTTON3_CLASS, WS_TABSTOP, GroupId, place, table.data());
        REQUIRE(window);
    }

    // Asks for eight indices whatever the group's size, and those past its end are expected to
    // answer 0. Buttons 1 and 3 pressed give 0b1010. The test that destroys the group cannot use
    // this, as the handle is dead by then.
    int PressedMask() const {
        int mask = 0;
        for (int i = 0; i < 8; ++i)
            if (SendMessageA(window, BTN3M_ISPRESSED, i, 0)) mask |= 1 << i;
        return mask;
    }
    // The button last pressed, which need not be down any more: a radio group with release still
    // answers 0 after button 0 was let go. A push group answers -1 once the click is over.
    LRESULT Current() const { return SendMessageA(window, BTN3M_GETPRESSED, 0, 0); }
    // The parent's count runs on from the group's creation, so the expected numbers in a test add
    // up over its clicks.
    int Presses() const { return parent.CountOf(BTN3N_PRESSED); }
    void ClickButton(int button) const {
        const POINT p = CentreOf(button);
        Click(window, p.x, p.y);
    }
};

ButtonSpec PressedButton() { return {BTN3F_ENABLED | BTN3F_PRESSED}; }

constexpr uint16_t Radio = BTN3S_ARRANGEBYBUTTON | BTN3S_RADIO | BTN3S_NOFOCUSRECT;                // 0x205
constexpr uint16_t RadioRelease = BTN3S_ARRANGEBYBUTTON | BTN3S_RADIORELEASE | BTN3S_NOFOCUSRECT;  // 0x211
constexpr uint16_t Toggle = BTN3S_ARRANGEBYBUTTON | BTN3S_TOGGLE;
constexpr uint16_t Push = BTN3S_ARRANGEBYBUTTON | BTN3S_PUSH;

}  // namespace

TEST_CASE("button arrangement by button size spreads the space left over") {
    // Four buttons take 76 of the 86 pixels, and the 10 left over make five gaps of 2. Downwards
    // 26 - 19 leaves 7, which makes two gaps of 3. Each rectangle reaches one pixel beyond its
    // button on all sides, so neighbours meet: button 0 ends at x 22, where button 1 begins.
    SUBCASE("four 19 x 19 buttons in 86 x 26 lie in one row, 2 pixels apart and 3 from the top") {
        const auto a = kvrtc::tools::ArrangeByButtonSize(4, 19, 19, 86, 26);
        CHECK(a.rows == 1);
        CHECK(a.columns == 4);
        REQUIRE(a.buttons.size() == 4);
        for (int k = 0; k < 4; ++k) {
            CAPTURE(k);
            const int x = 2 + k * (19 + 2);
            CHECK(a.buttons[k].left == x - 1);
            CHECK(a.buttons[k].top == 3 - 1);
            CHECK(a.buttons[k].right == x + 19 + 1);
            CHECK(a.buttons[k].bottom == 3 + 19 + 1);
        }
    }
    SUBCASE("two buttons in a narrow, tall group are stacked") {
        // Side by side the two would need 48 pixels of the 27 available; stacked they need 20 of
        // 26.
        const auto a = kvrtc::tools::ArrangeByButtonSize(2, 24, 10, 27, 26);
        CHECK(a.rows == 2);
        CHECK(a.columns == 1);
    }
    SUBCASE("four small buttons in a square group make two rows of two") {
        // One row would need 52 pixels of 32, while two by two needs 26 x 20 and fits.
        const auto a = kvrtc::tools::ArrangeByButtonSize(4, 13, 10, 32, 26);
        CHECK(a.rows == 2);
        CHECK(a.columns == 2);
    }
    SUBCASE("no buttons or no room: nothing to arrange") {
        CHECK(kvrtc::tools::ArrangeByButtonSize(0, 19, 19, 86, 26).buttons.empty());
        CHECK(kvrtc::tools::ArrangeByButtonSize(4, 19, 19, 0, 26).buttons.empty());
    }
}

TEST_CASE("button arrangement by window size keeps every button inside the window") {
    struct Case {
        int count, width, height, rows, columns;
    };
    // Three buttons in a square want two rows; the last row holds the odd one.
    for (const Case c : {Case{3, 100, 100, 2, 2}, Case{4, 200, 40, 1, 4}, Case{6, 60, 120, 3, 2}}) {
        CAPTURE(c.count);
        CAPTURE(c.width);
        const auto a = kvrtc::tools::ArrangeByWindowSize(c.count, c.width, c.height);
        CHECK(a.rows == c.rows);
        CHECK(a.columns == c.columns);
        REQUIRE(a.buttons.size() == static_cast<size_t>(c.count));
        for (size_t i = 0; i < a.buttons.size(); ++i) {
            CAPTURE(i);
            const RECT& r = a.buttons[i];
            CHECK(r.left >= 0);
            CHECK(r.top >= 0);
            CHECK(r.right <= c.width);
            CHECK(r.bottom <= c.height);
            // Comparing with the earlier buttons only covers each pair once. Rectangles that share
            // just an edge do not intersect for IntersectRect, so buttons may touch.
            for (size_t j = 0; j < i; ++j) {
                RECT overlap;
                CHECK_FALSE(IntersectRect(&overlap, &r, &a.buttons[j]));
            }
        }
    }
    CHECK(kvrtc::tools::ArrangeByWindowSize(0, 100, 100).buttons.empty());
    CHECK(kvrtc::tools::ArrangeByWindowSize(3, 100, 0).buttons.empty());
}

TEST_CASE("a radio group keeps exactly one button pressed") {
    Group group{Radio, {PressedButton(), {}, {}, {}}};
    CHECK(group.Current() == 0);

    group.ClickButton(0);  // the pressed one: notified, nothing changes
    CHECK(group.Presses() == 1);
    CHECK(group.PressedMask() == 0b0001);
    CHECK(group.Current() == 0);

    group.ClickButton(2);
    CHECK(group.Presses() == 2);
    CHECK(group.PressedMask() == 0b0100);
    CHECK(group.Current() == 2);
    // The notification carries the group's id and window, not the button's index; a parent that
    // wants the button asks with BTN3M_GETPRESSED.
    CHECK(group.parent.Commands().back().id == GroupId);
    CHECK(group.parent.Commands().back().source == group.window);
}

TEST_CASE("a radio group with release lets the pressed button go") {
    Group group{RadioRelease, {PressedButton(), {}, {}, {}}};
    group.ClickButton(0);
    CHECK(group.PressedMask() == 0);
    CHECK(group.Current() == 0);  // the last press, though it released the button
    CHECK(SendMessageA(group.window, BTN3M_ISPRESSED, 0, 0) == 0);

    group.ClickButton(1);
    CHECK(group.PressedMask() == 0b0010);
    CHECK(group.Presses() == 2);
}

TEST_CASE("toggle buttons change one by one; push buttons only while held") {
    SUBCASE("toggle") {
        Group group{Toggle};
        group.ClickButton(1);
        group.ClickButton(3);
        CHECK(group.PressedMask() == 0b1010);
        group.ClickButton(1);
        CHECK(group.PressedMask() == 0b1000);
        CHECK(group.Presses() == 3);
    }
    SUBCASE("push") {
        Group group{Push};
        // Neither a button index nor the -1 for none, so a callback that did not run cannot pass
        // for an answer.
        LRESULT pressedDuringNotification = -2;
        // The callback runs while the group is still handling the mouse message. The button must
        // count as current at that moment, although a push group has forgotten it by the time
        // LeftUp returns.
        group.parent.OnCommand([&](const Command&) {
            pressedDuringNotification = SendMessageA(group.window, BTN3M_GETPRESSED, 0, 0);
        });
        const POINT p = CentreOf(2);
        LeftDown(group.window, p.x, p.y);
        CHECK(group.PressedMask() == 0b0100);
        LeftUp(group.window, p.x, p.y);
        CHECK(group.PressedMask() == 0);
        CHECK(group.Presses() == 1);
        CHECK(pressedDuringNotification == 2);
        CHECK(group.Current() == -1);
    }
}

TEST_CASE("sliding off a pressed button shows the state before the press and sends nothing") {
    struct Case {
        const char* name;
        uint16_t style;
        int clicked;
    };
    // Button 0 starts pressed in each case. A plain radio group is not tried on button 0, because
    // pressing it again leaves the mask at 0b0001 and the check for a visible change would fail.
    for (const Case c : {Case{"radio", Radio, 2}, Case{"radio with release, new button", RadioRelease, 2},
                         Case{"radio with release, pressed button", RadioRelease, 0},
                         Case{"toggle", Toggle, 2}, Case{"push", Push, 2}}) {
        const std::string label = c.name;
        CAPTURE(label);
        Group group{c.style, {PressedButton(), {}, {}, {}}};
        const int before = group.PressedMask();
        const LRESULT currentBefore = group.Current();
        const POINT p = CentreOf(c.clicked);
        LeftDown(group.window, p.x, p.y);
        CHECK(group.PressedMask() != before);
        MoveHolding(group.window, p.x, 60);  // below the group
        CHECK(group.PressedMask() == before);
        MoveHolding(group.window, p.x, p.y);  // back over the button: the press shows again
        CHECK(group.PressedMask() != before);
        // This time the pointer leaves to the right, past the group's width of 86, and the button
        // is released out there. The press must be dropped for good, without a notification.
        MoveHolding(group.window, 200, p.y);
        LeftUp(group.window, 200, p.y);
        CHECK(group.PressedMask() == before);
        CHECK(group.Presses() == 0);
        if (c.style != Push) CHECK(group.Current() == currentBefore);
    }
}

TEST_CASE("mouse moves and releases without a press begun in the group do nothing") {
    Group group{Toggle, {{}, {0}, {}, {}}};  // button 1 disabled
    const POINT p = CentreOf(0);
    MoveHolding(group.window, p.x, p.y);
    LeftUp(group.window, p.x, p.y);
    CHECK(group.PressedMask() == 0);
    CHECK(group.Presses() == 0);

    const POINT disabled = CentreOf(1);
    Click(group.window, disabled.x, disabled.y);
    CHECK(group.PressedMask() == 0);
    CHECK(group.Presses() == 0);
    // A click on a disabled button must not leave the mouse captured, or later mouse input meant
    // for other windows would go to the group.
    CHECK(GetCapture() != group.window);
}

TEST_CASE("a press whose mouse capture is taken away is cancelled") {
    Group group{Toggle};
    const HWND other = group.parent.CreateChild("STATIC", 0, 1, {200, 10, 240, 30});
    const POINT p = CentreOf(1);
    LeftDown(group.window, p.x, p.y);
    CHECK(group.PressedMask() == 0b0010);
    // SetCapture tells the old owner at once with WM_CAPTURECHANGED, so the press has to be undone
    // before the next line. The LeftUp further down then finds no press to finish.
    SetCapture(other);
    CHECK(group.PressedMask() == 0);
    ReleaseCapture();
    LeftUp(group.window, p.x, p.y);
    CHECK(group.PressedMask() == 0);
    CHECK(group.Presses() == 0);
}

TEST_CASE("BTN3M_SETPRESSED presses as a click does, without a notification") {
    Group group{Radio, {PressedButton(), {}, {}, {}}};
    // wParam is the button and lParam the state wanted. In a radio group, setting button 3 also
    // raises button 0, just as a click would.
    SendMessageA(group.window, BTN3M_SETPRESSED, 0, 1);  // already pressed
    CHECK(group.PressedMask() == 0b0001);
    SendMessageA(group.window, BTN3M_SETPRESSED, 3, 1);
    CHECK(group.PressedMask() == 0b1000);
    CHECK(group.Current() == 3);
    SendMessageA(group.window, BTN3M_SETPRESSED, 7, 1);  // outside the group
    CHECK(group.PressedMask() == 0b1000);
    CHECK(SendMessageA(group.window, BTN3M_ISPRESSED, static_cast<WPARAM>(-1), 0) == 0);
    CHECK(group.Presses() == 0);
}

TEST_CASE("the keyboard walks, presses and leaves a button group") {
    Group group{Toggle,
                {{BTN3F_ENABLED, "&One"}, {0, "&Two"}, {BTN3F_ENABLED, "t&hree"}, {BTN3F_ENABLED, "&Four"}}};
    const HWND next = group.parent.CreateChild("BUTTON", WS_TABSTOP, 2, {200, 10, 260, 30});
    {
        // The group looks at the key state when the focus arrives to learn which way it came in.
        // The scope ends before the next key, so that Tab no longer counts as held.
        HeldKeys tab{VK_TAB};
        SetFocus(group.window);  // focus comes in by Tab: the first enabled button
    }
    KeyDown(group.window, VK_SPACE);
    CHECK(group.PressedMask() == 0b0001);
    CHECK(group.Presses() == 1);
    // Had the repeat counted as a second press, the toggle button would have gone up again and the
    // mask would be 0.
    KeyDown(group.window, VK_SPACE, true);  // auto-repeat presses nothing
    CHECK(group.PressedMask() == 0b0001);

    KeyDown(group.window, VK_TAB);  // over the disabled button
    KeyDown(group.window, VK_SPACE);
    CHECK(group.PressedMask() == 0b0101);

    {
        // Shift is held for this one Tab only, which goes back from button 2 over the disabled
        // button 1 to button 0. Space then releases button 0 and leaves 0b0100. Were Shift still
        // held, the Tabs below would walk backwards as well.
        HeldKeys shift{VK_SHIFT};
        KeyDown(group.window, VK_TAB);
    }
    KeyDown(group.window, VK_SPACE);
    CHECK(group.PressedMask() == 0b0100);

    // From button 0 the three Tabs lead to button 2, to button 3 and then out to the next tab
    // stop.
    KeyDown(group.window, VK_TAB);
    KeyDown(group.window, VK_TAB);
    KeyDown(group.window, VK_TAB);  // past the last button: out of the group
    CHECK(GetFocus() == next);

    // Sent straight to the group, which no longer has the focus. The parent should get IDCANCEL
    // without a source window, so that it does not look like a notification from the group.
    SendMessageA(group.window, WM_KEYDOWN, VK_ESCAPE, 1);
    REQUIRE(!group.parent.Commands().empty());
    CHECK(group.parent.Commands().back().id == IDCANCEL);
    CHECK(group.parent.Commands().back().source == nullptr);
}

TEST_CASE("Alt and a mnemonic letter press the first enabled button marked with it, in either case") {
    // Button 0 carries the same letter but is disabled, so both B and b reach button 1: the first
    // toggles it down, the second up again. The x matches nothing and adds no notification, which
    // leaves three.
    Group group{Toggle, {{0, "&Bold"}, {BTN3F_ENABLED, "&bold"}, {BTN3F_ENABLED, "&Italic"}, {}}};
    AltLetter(group.window, 'B');
    CHECK(group.PressedMask() == 0b0010);
    CHECK(GetFocus() == group.window);
    AltLetter(group.window, 'b');
    CHECK(group.PressedMask() == 0b0000);
    AltLetter(group.window, 'i');
    CHECK(group.PressedMask() == 0b0100);
    AltLetter(group.window, 'x');
    CHECK(group.PressedMask() == 0b0100);
    CHECK(group.Presses() == 3);
}

TEST_CASE("BTN3M_SETTEXT gives every button its own copy of the text") {
    Group group{Toggle};
    std::string text = "&Go";
    // A wParam of -1 addresses all buttons at once; other values name a single one.
    SendMessageA(group.window, BTN3M_SETTEXT, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(text.c_str()));
    text[1] = 'X';  // the group copied the text
    SendMessageA(group.window, BTN3M_SETTEXT, 0, reinterpret_cast<LPARAM>("&Stop"));
    SendMessageA(group.window, BTN3M_SETTEXT, 2, 0);  // no text

    // Changing button 0 left buttons 1 and 3 with "&Go"; the first of them answers.
    AltLetter(group.window, 'g');
    CHECK(group.PressedMask() == 0b0010);
    AltLetter(group.window, 's');
    CHECK(group.PressedMask() == 0b0011);
    // The caller's buffer now reads "&Xo", so x would press a button if the group had kept the
    // pointer instead of a copy.
    AltLetter(group.window, 'x');
    CHECK(group.PressedMask() == 0b0011);
}

TEST_CASE("disabling the focus button moves the focus to the first enabled one") {
    Group group{Toggle};
    {
        HeldKeys shiftTab{VK_SHIFT, VK_TAB};
        SetFocus(group.window);  // Shift+Tab in: the last button
    }
    // For BTN3M_ENABLE wParam is the new state and lParam the button. Disabling button 3 moves the
    // focus to button 0, and disabling that one moves it on to button 1, which Space then presses.
    SendMessageA(group.window, BTN3M_ENABLE, 0, 3);
    SendMessageA(group.window, BTN3M_ENABLE, 0, 0);
    KeyDown(group.window, VK_SPACE);
    CHECK(group.PressedMask() == 0b0010);

    const POINT p = CentreOf(0);
    Click(group.window, p.x, p.y);  // disabled: nothing
    CHECK(group.PressedMask() == 0b0010);
    SendMessageA(group.window, BTN3M_ENABLE, 1, 0);
    Click(group.window, p.x, p.y);
    CHECK(group.PressedMask() == 0b0011);
    SendMessageA(group.window, BTN3M_ENABLE, 0, 9);  // outside the group: nothing
}

TEST_CASE("a group created empty is filled by BTN3M_SETTABLE") {
    LoadedLibrary library;
    REQUIRE(library);
    CommandRecorder parent;
    std::vector<unsigned char> table = MakeTable(Toggle, ButtonSize, ButtonSize, std::vector<ButtonSpec>(4));
    // The empty style wins over a table in the creation parameters.
    const HWND group =
        parent.CreateChild(BUTTON3_CLASS, BTN3WS_EMPTY, GroupId, FourButtonPlace, table.data());
    REQUIRE(group);
    const POINT p = CentreOf(1);
    // Without buttons there is nothing under the pointer, so the same click that counts after
    // BTN3M_SETTABLE must go unnoticed here.
    Click(group, p.x, p.y);
    CHECK(parent.CountOf(BTN3N_PRESSED) == 0);

    SendMessageA(group, BTN3M_SETTABLE, 0, reinterpret_cast<LPARAM>(table.data()));
    Click(group, p.x, p.y);
    CHECK(parent.CountOf(BTN3N_PRESSED) == 1);
    CHECK(SendMessageA(group, BTN3M_ISPRESSED, 1, 0) == 1);
}

TEST_CASE("a parent may destroy the group while it handles the press") {
    Group group{Toggle};
    // The window is gone when the notification returns to the group's own code, which must then
    // finish the mouse message without it. A group that went on using its window data would fail
    // here.
    group.parent.OnCommand([&](const Command&) { DestroyWindow(group.window); });
    group.ClickButton(0);
    CHECK_FALSE(IsWindow(group.window));
    CHECK(group.Presses() == 1);
}

TEST_CASE("screenshot of button groups") {
    LoadedLibrary library;
    REQUIRE(library);
    CommandRecorder parent{360, 150};

    // A bitmap button: a blue square with a white cross, 16 x 16.
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, image);
    RECT all{0, 0, 16, 16};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
    FillRect(memory, &all, blue);
    RECT bar{7, 2, 9, 14};
    FillRect(memory, &bar, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT beam{2, 7, 14, 9};
    FillRect(memory, &beam, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A bitmap can be selected into only one DC at a time, so it has to leave this one before the
    // group can draw with it.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(blue);
    ReleaseDC(nullptr, screen);

    std::vector<unsigned char> icons =
        MakeTable(BTN3S_ARRANGEBYBUTTON | BTN3S_RADIO | BTN3S_FOCUSFRAME, 22, 22,
                  {{BTN3F_ENABLED | BTN3F_PRESSED, "", image},
                   {BTN3F_ENABLED, "", image},
                   {BTN3F_ENABLED, "", image},
                   {0, "", image}});
    const HWND iconGroup = parent.CreateChild(BUTTON3_CLASS, 0, 1, {10, 10, 130, 42}, icons.data());
    // The button size is 0 because this style divides the window among the buttons;
    // ArrangeByWindowSize takes no button size either.
    std::vector<unsigned char> texts =
        MakeTable(BTN3S_ARRANGEBYWINDOW | BTN3S_TOGGLE | BTN3S_INNERSHADE, 0, 0,
                  {{BTN3F_ENABLED, "&Bold", nullptr, 0, BTN3A_HCENTER | BTN3A_VCENTER},
                   {BTN3F_ENABLED | BTN3F_PRESSED, "&Italic", nullptr, 0, BTN3A_HCENTER | BTN3A_VCENTER},
                   {0, "&Under", nullptr, 0, BTN3A_HCENTER | BTN3A_VCENTER},
                   {BTN3F_ENABLED, "Next page", nullptr, 0, BTN3A_HCENTER | BTN3A_VCENTER}});
    const HWND textGroup = parent.CreateChild(BUTTON3_CLASS, 0, 2, {10, 50, 350, 140}, texts.data());
    REQUIRE(iconGroup);
    REQUIRE(textGroup);
    SetFocus(textGroup);
    KeyDown(textGroup, VK_RIGHT);  // no effect; the focus came without Tab or arrows held
    AltLetter(textGroup, 'b');     // gives button 0 the focus and presses it

    const WindowImage iconShot = SaveScreenshot(iconGroup, "button_group_icons.bmp");
    const WindowImage textShot = SaveScreenshot(textGroup, "button_group_texts.bmp");
    REQUIRE_FALSE(iconShot.Empty());
    REQUIRE_FALSE(textShot.Empty());
    // The pressed bitmap button shows its image 2 pixels lower right than a raised one.
    auto firstBlueRow = [&](int left) {
        for (int y = 0; y < iconShot.Height(); ++y)
            for (int x = left; x < left + 20; ++x)
                if (iconShot.At(x, y) == RGB(0, 0, 160)) return y;
        return -1;
    };
    const auto layout = kvrtc::tools::ArrangeByButtonSize(4, 22, 22, 120, 32);
    CHECK(firstBlueRow(layout.buttons[0].left) == firstBlueRow(layout.buttons[1].left) + 2);
    DeleteObject(image);
}
