// The left button on an engine window: clicks sent as the system delivers them, and drags
// made with real pointer input from a second thread while this one runs the window, since
// the drag loop watches the physical button.
#include <doctest/doctest.h>

#include <windows.h>

#include <initializer_list>
#include <string_view>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/engine_probes.h"
#include "support/painted_view.h"
#include "support/real_input.h"
#include "support/screenshot.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// The accessors read the engine record directly, so a check sees the state that the last message
// left without sending another one. Every test measures its points through At, which moves the
// caret as a side effect.
struct TextView {
    TextView(std::initializer_list<std::string_view> lines, int width = 400, int height = 200)
        : view(width, height) {
        font = view.Font("Arial", 12);
        for (std::string_view text : lines)
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
        view.Show();
    }
    EngineRecord& Rec() { return view.Rec(); }
    TextPos Caret() { return {Rec().CaretColumn, Rec().CaretLine}; }
    bool Selected() { return Rec().States.Has(State::HasSelection); }
    const SelectionRange& Sel() { return view.E().sel; }
    // The view x of a column and the middle of a line; the caret goes there.
    POINT At(uint16_t column, uint32_t line) {
        // A test that cares where the caret starts must set it again after its last call of At.
        view.Send(VXM_SETCARETPOS, column, line);
        // CaretLineRef is read only after the message has moved the caret, so the height is that
        // of the requested line.
        const int height = LockLine(view.E(), Rec().CaretLineRef)->Height();
        return POINT{Rec().CaretX, Rec().CaretY + height / 2};
    }
    PaintedView view;
    uint16_t font = 0;
};

}  // namespace

TEST_CASE("a click puts the caret at the nearer edge of the character under it") {
    TextView t{"abcdef", "second line"};
    const POINT one = t.At(1, 0);
    const POINT two = t.At(2, 0);
    // With a gap of at least 4 pixels the two clicks fall on either side of the middle: a gap of 4
    // gives offsets 1 and 3, a gap of 7 gives 1 and 5. The second At left the caret at column 2,
    // so the first click has to move it to pass.
    REQUIRE(two.x - one.x >= 4);
    Click(t.view.Handle(), one.x + (two.x - one.x) / 4, one.y);
    CHECK(t.Caret() == TextPos{1, 0});
    Click(t.view.Handle(), one.x + (two.x - one.x) * 3 / 4, one.y);
    CHECK(t.Caret() == TextPos{2, 0});
    CHECK_FALSE(t.Selected());
    // Below the document: the last line, before its end mark; right of a line: its end.
    Click(t.view.Handle(), 300, 190);
    CHECK(t.Caret() == TextPos{0, 2});
    // At leaves the caret at column 0 of this line, so the click must bring it to 11, the length
    // of "second line".
    Click(t.view.Handle(), 390, t.At(0, 1).y);
    CHECK(t.Caret() == TextPos{11, 1});
}

TEST_CASE("Shift+click anchors at the caret, and a further one moves only the caret's end") {
    TextView t{"abcdef", "second line"};
    t.view.Send(VXM_SETCARETPOS, 2, 0);
    const POINT target = t.At(4, 1);
    const POINT nearer = t.At(1, 1);
    // Measuring the two targets left the caret at {1, 1}. It goes back to {2, 0}, which is the
    // anchor the Shift+clicks must keep.
    t.view.Send(VXM_SETCARETPOS, 2, 0);
    {
        // The object lives for this block only, so the plain click at the end of the test comes
        // without Shift.
        HeldKeys shift{VK_SHIFT};
        Click(t.view.Handle(), target.x, target.y);
        CHECK(t.Selected());
        CHECK(t.Sel().first == TextPos{2, 0});
        CHECK(t.Sel().second == TextPos{4, 1});
        Click(t.view.Handle(), nearer.x, nearer.y);
    }
    CHECK(t.Sel().first == TextPos{2, 0});
    CHECK(t.Sel().second == TextPos{1, 1});
    // The image on screen after the clicks must equal a full repaint, so highlighting left behind
    // or missed by partial painting shows as a difference. The system caret is hidden first
    // because its blinking would differ as well.
    HideCaret(t.view.Handle());
    CHECK(SaveScreenshot(t.view.Handle(), "shift_click.bmp") == t.view.FullRepaint());
    // A plain click ends the selection.
    Click(t.view.Handle(), nearer.x, nearer.y);
    CHECK_FALSE(t.Selected());
}

TEST_CASE("a double click tells the parent what was hit; word selection is asked for") {
    TextView t{"don't stop", "x"};
    RecordingParent& parent = t.view.Parent();
    const POINT inWord = t.At(2, 0);
    // The handler runs while the window is still inside its double-click handling, so the word is
    // selected by a nested message.
    parent.OnNext(VXN_DBLCLKTEXT, [](HWND sender) {
        SendMessageA(sender, VXM_SELECTWORD, 0, 0);
        return LRESULT{0};
    });
    HWND w = t.view.Handle();
    // This is the order in which Windows delivers a double click: down, up, double click, up. The
    // extra pixel puts the pointer inside the character to the right of the caret position.
    LeftDown(w, inWord.x + 1, inWord.y);
    LeftUp(w, inWord.x + 1, inWord.y);
    SendMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(inWord.x + 1, inWord.y));
    LeftUp(w, inWord.x + 1, inWord.y);
    CHECK(parent.Received(VXN_DBLCLKTEXT));
    // The apostrophe belongs to the word, and one blank after it is taken.
    REQUIRE(t.Selected());
    // The word fills columns 0 to 4 and the blank is column 5, so the end, which is exclusive, is
    // 6.
    CHECK(t.Sel().first == TextPos{0, 0});
    CHECK(t.Sel().second == TextPos{6, 0});
    CHECK(t.Caret() == TextPos{6, 0});
    HideCaret(w);
    CHECK(SaveScreenshot(w, "select_word.bmp") == t.view.FullRepaint());
    // On the blank, or on the last line's end mark, there is no word.
    t.view.Send(VXM_SETCARETPOS, 5, 0);
    CHECK(t.view.Send(VXM_SELECTWORD) == 0);
    // A refused request leaves no selection at all, not even the one made by the double click.
    CHECK_FALSE(t.Selected());
    t.view.Send(VXM_SETCARETPOS, 0, 2);
    CHECK(t.view.Send(VXM_SELECTWORD) == 0);
}

TEST_CASE("a parent that destroys the window inside a mouse notification ends the press safely") {
    TextView t{"some text"};
    RecordingParent& parent = t.view.Parent();
    const POINT p = t.At(2, 0);
    parent.OnNext(VXN_DBLCLKTEXT, [](HWND sender) {
        DestroyWindow(sender);
        return LRESULT{0};
    });
    // The handle is kept in a local and the point was measured earlier, because nothing of the
    // view is read once the handler has destroyed its window. Reaching the last check also shows
    // that the double-click message returned.
    HWND w = t.view.Handle();
    LeftDown(w, p.x, p.y);
    SendMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(p.x, p.y));
    CHECK_FALSE(IsWindow(w));
}

TEST_CASE("dragging with the button held selects from the press to the pointer") {
    TextView t{"The first line of text", "a second line of text", "third"};
    const POINT from = t.At(4, 0);
    const POINT to = t.At(8, 1);
    // Measuring left the caret at {8, 1}, so an anchor at {4, 0} can only come from the press
    // itself. The pointer ends one pixel past column 8, which is still nearer to that edge than to
    // the next.
    InputScript script(t.view.Handle());
    script.MoveTo(from)
        .Button(true)
        .MoveTo({from.x + 20, from.y})
        .MoveTo({to.x + 1, to.y})
        .MoveTo({to.x + 1, to.y})
        .Button(false);
    script.Play();
    REQUIRE(t.Selected());
    CHECK(t.Sel().first == TextPos{4, 0});
    CHECK(t.Sel().second == TextPos{8, 1});
    // Releasing the button must end both the engine's own capture mode and the system's mouse
    // capture.
    CHECK_FALSE(t.Rec().Modes.Has(Mode::ButtonCaptured));
    CHECK(GetCapture() != t.view.Handle());
    HideCaret(t.view.Handle());
    const WindowImage dragged = SaveScreenshot(t.view.Handle(), "drag_selection.bmp");
    CHECK(dragged == t.view.FullRepaint());
}

TEST_CASE("dragging below the view scrolls it a line at a time up to the document's end") {
    TextView t{{"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"}, 300, 60};
    const POINT from = t.At(1, 0);
    InputScript script(t.view.Handle());
    // The pointer comes to rest at y 90, 30 pixels below a view 60 high, and no further move
    // follows before the release. The scrolling therefore has to go on while the pointer stands
    // still.
    script.MoveTo(from)
        .Button(true)
        .MoveTo({from.x + 10, from.y})
        .MoveTo({from.x + 10, 90}, 600)
        .Button(false);
    script.Play();
    EngineRecord& rec = t.Rec();
    REQUIRE(t.Selected());
    CHECK(t.Sel().first == TextPos{1, 0});
    // The last index is that of the end mark's line, after the ten texts.
    CHECK(rec.CaretLine == rec.LineCount - 1);
    // The bottom of the caret's line lies within the 60 pixels, so the scrolling brought the whole
    // line into view.
    CHECK(rec.CaretY + LockLine(t.view.E(), rec.CaretLineRef)->Height() <= 60);
    HideCaret(t.view.Handle());
    CHECK(SaveScreenshot(t.view.Handle(), "drag_scrolled.bmp") == t.view.FullRepaint());
}
