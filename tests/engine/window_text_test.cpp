// The window-text messages and display-only mode of an engine window, driven by messages.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "support/engine_probes.h"
#include "support/linked_engine.h"
#include "support/screenshot.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;

namespace {

std::string WindowText(LinkedEngine& engine) {
    const auto length = static_cast<size_t>(engine.Send(WM_GETTEXTLENGTH));
    // The eight spare bytes keep the buffer from limiting the copy, so equal counts below mean
    // that the two messages agree, not that the text was cut to fit.
    std::string text(length + 8, '#');
    const auto written =
        static_cast<size_t>(engine.Send(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    CHECK(written == length);
    // The count includes the terminator, which the string must not hold: "one" is reported as 4
    // and cut to 3. A count of 0 would wrap around in the subtraction, so it gives an empty string
    // instead.
    text.resize(written > 0 ? written - 1 : 0);
    return text;
}

}  // namespace

TEST_CASE("an empty document's text counts its terminator alone") {
    LinkedEngine engine;
    CHECK(engine.Send(WM_GETTEXTLENGTH) == 1);
    // The x filling shows how far the copy writes: the terminator replaces the first byte and the
    // second must stay as it was.
    char buffer[8] = "xxxxxxx";
    CHECK(engine.Send(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)) == 1);
    CHECK(buffer[0] == '\0');
    CHECK(buffer[1] == 'x');
    // With no room or no buffer the answer is 0, distinct from the 1 that an empty document gives.
    CHECK(engine.Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)) == 0);
    CHECK(engine.Send(WM_GETTEXT, sizeof buffer, 0) == 0);
}

TEST_CASE("WM_SETTEXT replaces the document, and both counts agree on the plain text") {
    LinkedEngine engine(VXS_UNDO | VXS_INPUTEVENTS);
    // This gives the next WM_SETTEXT something to replace, which the undo subcase expects back.
    engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("old text"));
    CHECK(engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("first\r\nsecond\tline\r\n\r\nlast")) == 0);
    CHECK(WindowText(engine) == "first\r\nsecond\tline\r\n\r\nlast");
    // Line breaks count as two characters and the tab as one: 5 + 2 + 11 + 2 + 0 + 2 + 4 is 26,
    // and the terminator makes 27.
    CHECK(engine.Send(WM_GETTEXTLENGTH) == 27);
    CHECK(engine.Send(VXM_GETLINECOUNT) == 4);
    CHECK(engine.Send(VXM_GETMODIFY) == 1);

    // doctest runs the test case again from its top for each subcase, so each one starts with a
    // new window and the same four lines.
    SUBCASE("a small buffer takes what fits and its terminator") {
        char buffer[5] = "####";
        CHECK(engine.Send(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)) == 5);
        CHECK(std::string(buffer) == "firs");
    }
    SUBCASE("undo brings the old text back in two steps") {
        // This one message has to reverse the whole replacement, taking the new text out and
        // putting the old one back.
        engine.Send(VXM_UNDO, 1);
        CHECK(WindowText(engine) == "old text");
    }
    SUBCASE("display-only mode refuses a new text") {
        engine.Send(VXM_SETDISPLAYONLY, 1);
        engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other"));
        CHECK(WindowText(engine) == "first\r\nsecond\tline\r\n\r\nlast");
    }
}

TEST_CASE("display-only mode drops the caret unless it is kept, and gives it back") {
    LinkedEngine engine;
    // The caret goes with the focus, so the window takes the focus before the caret flag means
    // anything.
    SetFocus(engine.Handle());
    EngineRecord& rec = *engine.Record();
    REQUIRE(rec.States.Has(State::CaretCreated));
    engine.Send(VXM_SETDISPLAYONLY, 1);
    CHECK(engine.Send(VXM_GETDISPLAYONLY) == 1);
    CHECK_FALSE(rec.States.Has(State::CaretCreated));
    // Setting the mode again while it is on must neither toggle it nor bring the caret back.
    engine.Send(VXM_SETDISPLAYONLY, 1);
    CHECK_FALSE(rec.States.Has(State::CaretCreated));

    SUBCASE("leaving it makes the caret again in a focused window") {
        engine.Send(VXM_SETDISPLAYONLY, 0);
        CHECK(rec.States.Has(State::CaretCreated));
    }
    SUBCASE("a focus change while display-only is still recorded") {
        // SetFocus(nullptr) leaves no window with the keyboard focus. The record has to notice
        // that even with no caret to drop, or leaving the mode would make a caret in an unfocused
        // window.
        SetFocus(nullptr);
        CHECK_FALSE(rec.Views.Has(View::HasFocus));
        engine.Send(VXM_SETDISPLAYONLY, 0);
        CHECK_FALSE(rec.States.Has(State::CaretCreated));
    }
    SUBCASE("a kept caret comes back in display-only mode") {
        // The setting acts at once while the mode is on: the caret appears and goes without a new
        // focus change.
        engine.Send(VXM_SETCARETINREADONLY, 1);
        CHECK(rec.States.Has(State::CaretCreated));
        engine.Send(VXM_SETCARETINREADONLY, 0);
        CHECK_FALSE(rec.States.Has(State::CaretCreated));
    }
}

TEST_CASE("VXM_SPLITATLINEEND opens an empty paragraph after the caret's line") {
    LinkedEngine engine(VXS_UNDO);
    engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo"));
    // The column comes first, then the line. The caret stands inside "one", so a split at the
    // caret would give "o" and "ne"; the expected text keeps the word whole.
    engine.Send(VXM_SETCARETPOS, 1, 0);
    CHECK(engine.Send(VXM_SPLITATLINEEND) == 1);
    CHECK(WindowText(engine) == "one\r\n\r\ntwo");
    CHECK(engine.Record()->CaretLine == 1);
    CHECK(engine.Record()->CaretColumn == 0);
    // The split makes no record, and the older ones would point at the wrong text.
    CHECK(engine.Send(VXM_CANUNDO) == 0);
}

TEST_CASE("characters typed through the window's queue all arrive and show") {
    LinkedEngine engine(VXS_UNDO);
    SetWindowPos(engine.Handle(), nullptr, 0, 0, 360, 120, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(GetParent(engine.Handle()), SW_SHOW);
    SetFocus(engine.Handle());
    // A key-down waiting behind each character lets the typing take the rest from the queue.
    const std::string typed = "Typed ahead, displayed once.";
    for (char c : typed) {
        // Shift is a key-down that types nothing itself, so the text holds just the posted
        // characters.
        PostMessageA(engine.Handle(), WM_KEYDOWN, VK_SHIFT, 1);
        PostMessageA(engine.Handle(), WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    kvrtc::test::PumpMessages();
    CHECK(WindowText(engine) == typed);
    // Zero here means that no character taken ahead from the queue is still waiting to be
    // inserted.
    CHECK(engine.Record()->TypeAheadCount == 0);
    CHECK(engine.Record()->CaretColumn == typed.size());
    // A single undo empties the document, so the whole run of typing has to be undone as one step.
    engine.Send(VXM_UNDO);
    CHECK(WindowText(engine).empty());
    // The same text now goes in by direct sends, without passing through the queue.
    for (char c : typed) engine.Send(WM_CHAR, static_cast<WPARAM>(c), 1);
    UpdateWindow(engine.Handle());
    kvrtc::test::SaveScreenshot(engine.Handle(), "typed_text.bmp");

    // With word wrap on and a narrow page, typing wraps its paragraph as it goes.
    engine.Send(VXM_SETWORDWRAP, 1);
    engine.Record()->TextWidthPx = 1200;
    engine.Send(VXM_REFORMATALL);
    // Column 0xFFFF lies far past the end of the line and serves as "end of the last line"; lines
    // count from 0, hence the count less one.
    engine.Send(VXM_SETCARETPOS, 0xFFFF, engine.Send(VXM_GETLINECOUNT) - 1);
    for (char c : std::string(" Then more words wrap onto the lines below."))
        engine.Send(WM_CHAR, static_cast<WPARAM>(c), 1);
    engine.Send(WM_KEYDOWN, VK_RETURN, 1);
    for (char c : std::string("A new paragraph.")) engine.Send(WM_CHAR, static_cast<WPARAM>(c), 1);
    UpdateWindow(engine.Handle());
    kvrtc::test::SaveScreenshot(engine.Handle(), "typed_wrapped.bmp");
    // Wrapped lines add no line break to the window text; the only one comes from the Return key.
    CHECK(WindowText(engine) == typed + " Then more words wrap onto the lines below.\r\nA new paragraph.");
    // There are two paragraphs, so more than three lines proves that wrapping added at least two.
    CHECK(engine.Send(VXM_GETLINECOUNT) > 3);
}

TEST_CASE("a parent that ends the window or replaces the document while an edit reports survives") {
    struct Case {
        UINT message;
        WPARAM wParam;
        bool destroy;
    };
    // With the caret between c and d every key has something to change: x goes in between, Return
    // splits the line, Backspace takes c and Delete takes d.
    for (const Case& c :
         {Case{WM_CHAR, 'x', true}, Case{WM_CHAR, 'x', false}, Case{WM_KEYDOWN, VK_RETURN, true},
          Case{WM_KEYDOWN, VK_BACK, false}, Case{WM_KEYDOWN, VK_DELETE, true}}) {
        CAPTURE(c.message);
        CAPTURE(c.wParam);
        LinkedEngine engine(VXS_UNDO | VXS_INPUTEVENTS);
        engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab\r\ncd"));
        // The flag is cleared so that the key under test is what makes the document modified and
        // sets off the notification.
        engine.Send(VXM_SETMODIFY, 0);
        engine.Send(VXM_SETCARETPOS, 1, 1);
        const HWND window = engine.Handle();
        // The handler runs inside the SendMessageA call below, in the middle of the edit, so the
        // captured locals are still alive. When it returns, the edit goes on with its window
        // destroyed or its document replaced.
        engine.Parent().OnNext(VXN_MODIFIED, [&](HWND) -> LRESULT {
            if (c.destroy)
                DestroyWindow(window);
            else
                SendMessageA(window, VXM_NEWDOCUMENT, 0, 0);
            return 0;
        });
        SendMessageA(window, c.message, c.wParam, 1);
        CHECK(engine.Alive() != c.destroy);
        // An empty text shows that the interrupted edit put nothing into the new document after
        // the handler returned.
        if (!c.destroy) CHECK(WindowText(engine).empty());
    }
}
