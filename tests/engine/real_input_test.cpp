// A person at the keyboard and the mouse: keystrokes and pointer input given to the
// system, the engine window taking them as it would from a user, and the screen looked at.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "kvrtc/engine_notifications.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/editor.h"
#include "support/painted_view.h"
#include "support/real_input.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

POINT AtColumn(PaintedView& view, uint16_t column, uint32_t line) {
    view.Send(VXM_SETCARETPOS, column, line);
    const int height = LockLine(view.E(), view.Rec().CaretLineRef)->Height();
    return POINT{view.Rec().CaretX + 1, view.Rec().CaretY + height / 2};
}

std::string LineText(PaintedView& view, uint32_t number) {
    view.Send(VXM_SETCARETPOS, 0, number);
    auto line = LockLine(view.E(), view.Rec().CaretLineRef);
    REQUIRE(line);
    auto text = LockLineText(view.E(), *line);
    REQUIRE(text);
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace

TEST_CASE("typed text, a drag and a double click, made with real input") {
    PaintedView view(360, 120);
    const uint16_t font = view.Font("Arial", 12);
    view.Line("", {Text(0, 0, 0, font)});
    view.Show();
    EngineRecord& rec = view.Rec();
    rec.States.Set(State::DocUsable);
    HWND w = view.Handle();

    // A click gives the window the focus; then the keyboard types into it.
    InputScript typing(w);
    typing.MoveTo({4, 6})
        .Button(true)
        .Button(false)
        .Type("Hello brave world")
        .Key(VK_RETURN, true)
        .Key(VK_RETURN, false)
        .Type("second line");
    typing.Play();
    CHECK(GetFocus() == w);
    CHECK(LineText(view, 0) == "Hello brave world");
    CHECK(LineText(view, 1) == "second line");
    SaveScreenshot(w, "real_typed.bmp");

    // Dragging from before "brave" to after it selects it.
    const POINT from = AtColumn(view, 6, 0);
    const POINT to = AtColumn(view, 11, 0);
    InputScript drag(w);
    drag.MoveTo(from).Button(true).MoveTo({from.x + 8, from.y}).MoveTo(to).MoveTo(to).Button(false);
    drag.Play();
    REQUIRE(rec.States.Has(State::HasSelection));
    CHECK(view.E().sel.first == TextPos{6, 0});
    CHECK(view.E().sel.second == TextPos{11, 0});
    HideCaret(w);
    CHECK(SaveScreenshot(w, "real_dragged.bmp") == view.FullRepaint());
    ShowCaret(w);

    // A double click on "second": the parent answers by selecting the word.
    view.Parent().OnNext(VXN_DBLCLKTEXT, [](HWND sender) {
        SendMessageA(sender, VXM_SELECTWORD, 0, 0);
        return LRESULT{0};
    });
    const POINT word = AtColumn(view, 2, 1);
    InputScript dbl(w);
    dbl.MoveTo(word).Button(true, 10).Button(false, 10).Button(true, 10).Button(false);
    dbl.Play();
    REQUIRE(rec.States.Has(State::HasSelection));
    CHECK(view.E().sel.first == TextPos{0, 1});
    CHECK(view.E().sel.second == TextPos{7, 1});
    HideCaret(w);
    CHECK(SaveScreenshot(w, "real_double_click.bmp") == view.FullRepaint());
}

TEST_CASE("a cut, a paste and their undo, made with real keys") {
    Editor editor(VXS_UNDO);
    HWND w = editor.Handle();
    ShowWindow(editor.Parent().Handle(), SW_SHOWNORMAL);
    UpdateWindow(editor.Parent().Handle());
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("alpha beta"));
    auto text = [&editor] {
        char buffer[32] = {};
        editor.Send(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        return std::string(buffer);
    };
    auto chord = [](InputScript& script, WORD modifier, WORD key) {
        script.Key(modifier, true).Key(key, true).Key(key, false).Key(modifier, false);
    };

    // A click before the text, Shift and five steps right select "alpha"; Delete cuts it
    // (with Shift it would only delete).
    InputScript cut(w);
    cut.MoveTo({1, 6}).Button(true).Button(false).Key(VK_SHIFT, true);
    for (int i = 0; i < 5; ++i) cut.Key(VK_RIGHT, true).Key(VK_RIGHT, false);
    cut.Key(VK_SHIFT, false).Key(VK_DELETE, true).Key(VK_DELETE, false);
    cut.Play();
    REQUIRE(GetFocus() == w);
    CHECK(text() == " beta");

    // End, then Shift+Insert pastes it after "beta".
    InputScript paste(w);
    paste.Key(VK_END, true).Key(VK_END, false);
    chord(paste, VK_SHIFT, VK_INSERT);
    paste.Play();
    CHECK(text() == " betaalpha");

    // Alt+Backspace takes back the paste, then the cut.
    InputScript undo(w);
    chord(undo, VK_MENU, VK_BACK);
    undo.Play();
    CHECK(text() == " beta");
    InputScript undoAgain(w);
    chord(undoAgain, VK_MENU, VK_BACK);
    undoAgain.Play();
    CHECK(text() == "alpha beta");
}
