// Keys that edit or refuse, sent as the system delivers them: which characters a key
// takes out of the queue, Tab's place, and what display-only mode lets through.
#include <doctest/doctest.h>

#include <windows.h>

#include <initializer_list>
#include <string_view>

#include "kvrtc/engine_messages.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

struct TextView {
    explicit TextView(std::initializer_list<std::string_view> lines) {
        font = view.Font("Arial", 12);
        for (std::string_view text : lines)
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
        view.Show();
        view.Rec().States.Set(State::DocUsable);
    }
    EngineRecord& Rec() { return view.Rec(); }
    TextPos Caret() { return {Rec().CaretColumn, Rec().CaretLine}; }
    // Whether a WM_CHAR waits for the window; it is taken out.
    bool CharWaiting() {
        MSG msg;
        return PeekMessageA(&msg, view.Handle(), WM_CHAR, WM_CHAR, PM_REMOVE) != 0;
    }
    // The key as the message loop delivers it: the key-down with its character behind it.
    void Press(UINT key, char translated) {
        PostMessageA(view.Handle(), WM_CHAR, static_cast<unsigned char>(translated), 1);
        KeyDown(view.Handle(), key);
        KeyUp(view.Handle(), key);
    }
    PaintedView view;
    uint16_t font = 0;
};

constexpr uint16_t ProtectedParagraph = 0x1014;

}  // namespace

TEST_CASE("Backspace, Tab and Enter type nothing of their own; Esc leaves its character") {
    TextView t{"text"};
    for (bool displayOnly : {false, true}) {
        CAPTURE(displayOnly);
        t.Rec().Modes.Set(Mode::DisplayOnly, displayOnly);
        for (const auto& press :
             {std::pair{VK_BACK, '\b'}, std::pair{VK_TAB, '\t'}, std::pair{VK_RETURN, '\r'}}) {
            const auto [key, character] = press;
            CAPTURE(press.first);
            t.Press(key, character);
            CHECK_FALSE(t.CharWaiting());
        }
        t.Press(VK_ESCAPE, '\x1b');
        CHECK(t.CharWaiting());
    }
}

TEST_CASE("Tab puts one TAB at the caret and leaves a selection's text in place") {
    TextView t{"abcd"};
    t.view.Send(VXM_SETCARETPOS, 1, 0);
    t.view.Send(VXM_EXTENDSEL, 2, 0);
    REQUIRE(t.Rec().States.Has(State::HasSelection));
    t.Press(VK_TAB, '\t');
    CHECK(t.view.Text(t.view.LineAt(0)) == "a\tbcd");
    CHECK(t.Caret() == TextPos{2, 0});
    CHECK_FALSE(t.Rec().States.Has(State::HasSelection));
    // Shift+Tab, and a protected line, take nothing.
    {
        HeldKeys shift{VK_SHIFT};
        t.Press(VK_TAB, '\t');
    }
    LockLine(t.view.E(), t.view.LineAt(0))->flags = ProtectedParagraph;
    t.Press(VK_TAB, '\t');
    CHECK(t.view.Text(t.view.LineAt(0)) == "a\tbcd");
}

TEST_CASE("display-only mode keeps the text: characters wait for the parent, keys edit nothing") {
    TextView t{"abcd"};
    t.Rec().Modes.Set(Mode::DisplayOnly);
    t.view.Send(VXM_SETCARETPOS, 2, 0);
    CHECK(SendMessageA(t.view.Handle(), WM_CHAR, 'x', 1) == 1);
    CHECK(t.view.Send(VXM_GETNOTIFYWORD) == 'x');
    for (UINT key : {UINT{VK_DELETE}, UINT{VK_BACK}, UINT{VK_TAB}, UINT{VK_RETURN}})
        KeyDown(t.view.Handle(), key);
    {
        HeldKeys alt{VK_MENU};
        SendMessageA(t.view.Handle(), WM_SYSKEYDOWN, VK_BACK, 0x20000001);
    }
    CHECK(t.view.Text(t.view.LineAt(0)) == "abcd");
    // Movement keys still move the caret; Shift counts only with a caret kept.
    {
        HeldKeys shift{VK_SHIFT};
        KeyDown(t.view.Handle(), VK_RIGHT);
    }
    CHECK(t.Caret() == TextPos{3, 0});
    CHECK_FALSE(t.Rec().States.Has(State::HasSelection));
}

TEST_CASE("the key messages stand for the keys; Alt+Backspace's character is swallowed") {
    TextView t{"abcd"};
    t.view.Send(VXM_KEYDOWN, VK_RIGHT);
    t.view.Send(VXM_KEYDOWN, VK_RIGHT);
    CHECK(t.Caret() == TextPos{2, 0});
    CHECK(t.view.Send(VXM_SYSCHAR, 8, 0x20000001) == 0);
    CHECK(t.view.Send(VXM_CHAR, 0x7F) == 1);
    CHECK(t.view.Text(t.view.LineAt(0)) == "abcd");
}
