// A person at the keyboard and the mouse: keystrokes and pointer input given to the
// system, the engine window taking them as it would from a user, and the screen looked at.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "state/engine_record.h"
#include "store/line_access.h"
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
