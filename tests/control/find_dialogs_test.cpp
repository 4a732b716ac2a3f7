// Find, Find Next, Replace and Replace All over a one-line document, and the two
// dialogs as a user fills them in.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <memory>
#include <string>

#include "binding_ids.h"
#include "control/binding_bed.h"
#include "control/find_dialogs.h"
#include "control/hosted_control.h"
#include "control_ids.h"
#include "support/screenshot.h"

using namespace kvrtc::control;
using namespace kvrtc::test;

namespace {

// The control's search record, as creation makes it.
struct SearchBed : BindingBed {
    // The state holds this record's address, so the bed must outlive any command run on it.
    ControlSearchRecord record{};
    explicit SearchBed(const char* text) {
        record.control = Control();
        State().searchRecord = &record;
        Engine().text = text;
    }
    // Sets both texts, the direction and the case flag together, so nothing from an earlier call
    // lingers. A null replacement serves the tests that only search.
    void Settings(const char* search, const char* replacement, SearchDirection direction,
                  bool matchCase = false) {
        StateReplaceString(State(), record.searchText, search);
        StateReplaceString(State(), record.replaceText, replacement);
        record.direction = direction;
        record.matchCase = matchCase ? 1 : 0;
    }
    // Equal positions give a bare caret with nothing highlighted; otherwise the caret ends up at
    // the second position, which matters for where the next search starts.
    void Select(int from, int to) {
        Engine().anchor = from;
        Engine().caret = to;
    }
    std::string Text() { return Engine().text; }
};

}  // namespace

TEST_CASE("Replace All replaces every match once, in each direction, and ends") {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        SearchDirection direction;
        int caret;
        bool wrap;
        const char* result;
    };
    // Several replacements contain the search text: turning "a" into "aa" would never end if the
    // search went over its own output. With Down from caret 4 the matches at 4 and 8 change and
    // the one at 0 stays, even when the engine wraps. "aaaa" holds two separate matches of "aa",
    // and the "aa" they leave behind is not searched again.
    const Case cases[] = {
        {"a b a b a", "a", "aa", SearchDirection::All, 4, false, "aa b aa b aa"},
        {"a b a b a", "a", "aa", SearchDirection::All, 4, true, "aa b aa b aa"},
        {"a b a b a", "a", "aa", SearchDirection::Up, 9, false, "aa b aa b aa"},
        {"a b a b a", "a", "aa", SearchDirection::Up, 9, true, "aa b aa b aa"},
        {"a b a b a", "a", "ba", SearchDirection::Down, 4, false, "a b ba b ba"},
        {"a b a b a", "a", "ba", SearchDirection::Down, 4, true, "a b ba b ba"},
        {"Cat cat CAT", "cat", "dog", SearchDirection::All, 0, false, "dog dog dog"},
        {"aaaa", "aa", "a", SearchDirection::All, 0, true, "aa"},
        {"nothing here", "x", "y", SearchDirection::Down, 0, false, "nothing here"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CAPTURE(static_cast<int>(c.direction));
        CAPTURE(c.wrap);
        SearchBed bed(c.text);
        bed.Engine().wrapSearch = c.wrap;
        bed.Select(c.caret, c.caret);
        bed.Settings(c.search, c.replacement, c.direction);
        RTC_ReplaceAll(bed.State());
        CHECK(bed.Text() == c.result);
    }
}

TEST_CASE("with case to match, Replace All leaves other spellings") {
    SearchBed bed("Cat cat CAT");
    bed.Settings("cat", "dog", SearchDirection::All, true);
    // Only the lower-case word at position 4 matches, so the count is 1.
    CHECK(RTC_ReplaceAll(bed.State()) == 1);
    CHECK(bed.Text() == "Cat dog CAT");
}

TEST_CASE("searching down finds the next match, and moves on from one already selected") {
    SearchBed bed("x1 x2 x3");
    bed.Settings("x", nullptr, SearchDirection::Down);
    // The result is the length of the match, here 1. The caret stands at 0 with nothing selected,
    // so the match at 0 itself counts; the next run has to step past that selection to reach 3.
    CHECK(RTC_FindRun(bed.State()) == 1);
    CHECK(bed.Engine().anchor == 0);
    CHECK(RTC_FindRun(bed.State()) == 1);
    CHECK(bed.Engine().anchor == 3);
    CHECK(RTC_FindCommand(bed.State(), IDM_RTC_FINDNEXT) == 0);
    CHECK(bed.Engine().anchor == 6);
    // Find Previous goes up from 6 to 3 although the record was set to Down: the command decides
    // the direction, not the last settings. An unknown command id gives -1.
    CHECK(RTC_FindCommand(bed.State(), IDM_RTC_FINDPREVIOUS) == 0);
    CHECK(bed.Engine().anchor == 3);
    CHECK(RTC_FindCommand(bed.State(), 9999) == -1);
}

TEST_CASE("Replace changes the match that is highlighted") {
    SearchBed bed("one two one two");
    bed.Settings("one", "1", SearchDirection::All);
    // The match at 0 comes earlier in the text, so the result shows that the highlighted one is
    // taken, not the first in the document.
    bed.Select(8, 11);  // the second "one"
    CHECK(RTC_ReplaceOnce(bed.State()) == 1);
    CHECK(bed.Text() == "one two 1 two");
    // Nothing highlighted: the next match found is replaced.
    CHECK(RTC_ReplaceOnce(bed.State()) == 1);
    CHECK(bed.Text() == "1 two 1 two");
    // Both matches have become "1", so nothing is left to find and the result is 0.
    CHECK(RTC_ReplaceOnce(bed.State()) == 0);
}

TEST_CASE("with a wildcard, Replace and Replace All start at the match found last") {
    struct Case {
        SearchDirection direction;
        bool all;
        const char* result;
    };
    // "cat" is highlighted by the second search down; "c?t" is not the text it matched.
    const Case cases[] = {
        {SearchDirection::Down, false, "cot dog cut"}, {SearchDirection::All, false, "cot dog cut"},
        {SearchDirection::Up, false, "cot dog cut"},   {SearchDirection::Down, true, "cot dog dog"},
        {SearchDirection::Up, true, "dog dog cut"},    {SearchDirection::All, true, "dog dog dog"},
    };
    for (const Case& c : cases) {
        CAPTURE(static_cast<int>(c.direction));
        CAPTURE(c.all);
        SearchBed bed("cot cat cut");
        // The highlighted "cat" never equals the pattern "c?t", so comparing the selection with
        // the search text cannot recognise it as a match. Replace has to know it from the search
        // that found it.
        bed.Settings("c?t", "dog", SearchDirection::Down);
        REQUIRE(RTC_FindRun(bed.State()) == 3);
        REQUIRE(RTC_FindRun(bed.State()) == 3);
        REQUIRE(bed.Engine().anchor == 4);
        // Only the direction changes here. Going through Settings would also set the search text
        // again, and the case is about a search whose text has stayed the same.
        bed.record.direction = c.direction;
        if (c.all)
            RTC_ReplaceAll(bed.State());
        else
            CHECK(RTC_ReplaceOnce(bed.State()) == 1);
        CHECK(bed.Text() == c.result);
    }
}

namespace {

// What Drive enters into a dialog, and in the last two members what it found there before changing
// anything. A null replacement leaves the replacement box alone, as the Find cases need.
struct DialogScript {
    const char* caption;
    const char* search;
    const char* replacement;
    int direction;  // index in the list: 0 Down, 1 Up, 2 All
    int button;
    const char* screenshot;
    // Stays -1 if the dialog never came up, which is also what the list reports when nothing is
    // selected, so neither can pass for a real index.
    int shownDirection = -1;
    std::string shownText;
};
// A timer callback has no parameter for user data, so Drive finds its script here. It must be set
// before the timer can fire.
DialogScript* script = nullptr;

// Fills the dialog in as a user would, once it is up.
void CALLBACK Drive(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA("#32770", script->caption);
    // The dialog is not up yet; the timer keeps running and the next tick tries again.
    if (!dialog) return;
    // Stopped before any message is sent, since a button may run a message loop of its own and a
    // further tick would then drive the dialog twice.
    KillTimer(nullptr, timer);
    script->shownDirection =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_RTC_DIRECTION, CB_GETCURSEL, 0, 0));
    char shown[64] = {};
    GetDlgItemTextA(dialog, IDC_RTC_FINDWHAT, shown, sizeof shown);
    script->shownText = shown;
    SaveScreenshot(dialog, script->screenshot);
    SetDlgItemTextA(dialog, IDC_RTC_FINDWHAT, script->search);
    if (script->replacement) SetDlgItemTextA(dialog, IDC_RTC_REPLACEWITH, script->replacement);
    SendDlgItemMessageA(dialog, IDC_RTC_DIRECTION, CB_SETCURSEL, static_cast<WPARAM>(script->direction), 0);
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(script->button), 0);
    // SendMessage returns only when the button's work is done. Cancel then closes a dialog that
    // stays open after its button, and without it the modal command would not return.
    if (script->button != IDCANCEL) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The command blocks in the dialog's message loop, and that loop is what delivers the timer, so
// the timer has to be set first. With no window given, the system picks the timer's id and passes
// it to Drive, which uses it to stop the timer.
void RunScripted(SearchBed& bed, DialogScript& s, UINT command) {
    script = &s;
    SetTimer(nullptr, 0, 50, Drive);
    RTC_FindCommand(bed.State(), command);
    script = nullptr;
}

}  // namespace

TEST_CASE("the Find dialog opens on All with the last text, and OK searches as it was left") {
    SearchBed bed("ab ab ab");
    bed.Settings("ab", nullptr, SearchDirection::Up);
    bed.Select(8, 8);
    DialogScript up{"Find", "ab", nullptr, 1, IDOK, "find_dialog.bmp"};
    RunScripted(bed, up, IDM_RTC_FIND);
    // The record says Up, yet the list shows index 2, All: the dialog does not take over the
    // previous direction.
    CHECK(up.shownDirection == 2);
    CHECK(up.shownText == "ab");
    // The extra Cancel that Drive sends after OK does not undo the direction. Cancelling without
    // OK, as below, leaves None and the selection where it was.
    CHECK(bed.record.direction == SearchDirection::Up);
    CHECK(bed.Engine().anchor == 6);

    DialogScript cancelled{"Find", "ab", nullptr, 0, IDCANCEL, "find_dialog_again.bmp"};
    RunScripted(bed, cancelled, IDM_RTC_FIND);
    CHECK(bed.record.direction == SearchDirection::None);
    CHECK(bed.Engine().anchor == 6);
}

TEST_CASE("the Replace dialog's Replace All works through the whole document") {
    SearchBed bed("to be or not to be");
    // "bee" contains "be", so a second pass over replaced text would give "beee".
    DialogScript all{"Replace", "be", "bee", 2, IDC_RTC_REPLACEALL, "replace_dialog.bmp"};
    RunScripted(bed, all, IDM_RTC_REPLACE);
    CHECK(bed.Text() == "to bee or not to bee");
    CHECK(bed.record.direction == SearchDirection::None);
    CHECK(std::string(bed.record.replaceText) == "bee");
}

TEST_CASE("in a control's own document, Replace All ends in each direction and replaces each match once") {
    struct Case {
        int direction;  // index in the list: 0 Down, 1 Up, 2 All
        WPARAM caret;
        const char* screenshot;
    };
    // Each caret suits its direction, the start for Down, the end for Up and the middle for All,
    // so the three matches are within reach and one expected text serves all cases.
    const Case cases[] = {{0, 0, "replace_down.bmp"}, {1, 9, "replace_up.bmp"}, {2, 4, "replace_all.bmp"}};
    for (const Case& c : cases) {
        CAPTURE(c.direction);
        HostedControl control;
        REQUIRE(control);
        SendMessageA(control.Engine(), VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a b a b a"));
        SendMessageA(control.Engine(), VXM_SETCARETPOS, c.caret, 0);
        DialogScript all{"Replace", "a", "aa", c.direction, IDC_RTC_REPLACEALL, c.screenshot};
        // RunScripted works on a bed's state, while here the message must travel through the real
        // control window, so the script and timer are set up by hand.
        script = &all;
        SetTimer(nullptr, 0, 50, Drive);
        control.Send(RTCM_REPLACE);
        script = nullptr;
        char text[64] = {};
        GetWindowTextA(control.Engine(), text, sizeof text);
        CHECK(std::string(text) == "aa b aa b aa");
    }
}

TEST_CASE("the Replace dialog replaces the match found last, unless the search text changed") {
    struct Case {
        const char* search;
        const char* result;
    };
    // With "c?t" unchanged, the "cat" found at 4 is replaced. "cu?" is a new search, so that match
    // no longer counts and the search goes on down to "cut" at 8.
    const Case cases[] = {{"c?t", "cot dog cut"}, {"cu?", "cot cat dog"}};
    for (const Case& c : cases) {
        CAPTURE(c.search);
        SearchBed bed("cot cat cut");
        bed.Settings("c?t", nullptr, SearchDirection::Down);
        RTC_FindRun(bed.State());
        RTC_FindRun(bed.State());
        REQUIRE(bed.Engine().anchor == 4);
        DialogScript replace{"Replace", c.search, "dog", 0, IDC_RTC_REPLACE, "replace_once.bmp"};
        RunScripted(bed, replace, IDM_RTC_REPLACE);
        CHECK(bed.Text() == c.result);
    }
}

namespace {

// Shared with the timer callback, which cannot be passed arguments. The successor is held here so
// that it outlives the callback and the test can read its text.
HostedControl* closing = nullptr;
std::unique_ptr<HostedControl> successor;

// Destroys the dialog's control, makes another in its place, and presses every button.
void CALLBACK PressAfterDestroy(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA("#32770", "Replace");
    if (!dialog) return;
    KillTimer(nullptr, timer);
    // The control goes while its modal dialog is still up. The successor made next would show it
    // if a button reached the wrong control: its text holds two matches for "a".
    closing->Destroy();
    successor = std::make_unique<HostedControl>();
    SendMessageA(successor->Engine(), VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a b a"));
    SendMessageA(successor->Engine(), VXM_SETCARETPOS, 0, 0);
    SetDlgItemTextA(dialog, IDC_RTC_FINDWHAT, "a");
    SetDlgItemTextA(dialog, IDC_RTC_REPLACEWITH, "x");
    SendDlgItemMessageA(dialog, IDC_RTC_DIRECTION, CB_SETCURSEL, 2, 0);
    // Cancel comes last, so the other three buttons are pressed while the dialog is still open.
    for (int button : {IDC_RTC_FINDNEXT, IDC_RTC_REPLACE, IDC_RTC_REPLACEALL, IDCANCEL})
        SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
}

}  // namespace

TEST_CASE("a Replace dialog whose control has gone touches no control, and closes") {
    HostedControl control;
    REQUIRE(control);
    closing = &control;
    SetTimer(nullptr, 0, 50, PressAfterDestroy);
    // Returns only once the dialog has closed, so the callback has run by the time the checks
    // below are made.
    control.Send(RTCM_REPLACE);
    closing = nullptr;
    REQUIRE(successor);
    CHECK(FindWindowA("#32770", "Replace") == nullptr);
    char text[64] = {};
    GetWindowTextA(successor->Engine(), text, sizeof text);
    CHECK(std::string(text) == "a b a");
    // Destroyed here and not with the other globals at program exit, when what the control depends
    // on may already be gone.
    successor.reset();
}
