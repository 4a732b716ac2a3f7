// The control's window procedure: its message frame, the standard and edit messages,
// and the events it raises standalone and embedded.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/field_records.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "control/hosted_control.h"
#include "control/report_events.h"
#include "kvrpe70/kvrpe70.h"
#include "support/test_output.h"
#include "support/window_input.h"

using namespace kvrtc::test;

TEST_CASE("an embedded control brackets every message with the report engine") {
    RpReset();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    const int enters = RpEnterCount();
    const int leaves = RpLeaveCount();
    // One message of the control's own and one standard window message, since both kinds have to
    // be bracketed.
    control.Send(RTCM_GETROW);
    control.Send(WM_GETTEXTLENGTH);
    // A lower bound, because handling one message may send others that are bracketed as well. The
    // exact rule is the balance on the next line.
    CHECK(RpEnterCount() - enters >= 2);
    CHECK(RpEnterCount() - enters == RpLeaveCount() - leaves);

    SUBCASE("a refused enter answers -1 and runs neither the handler nor the leave call") {
        RpRefuseEnter(1);
        const int leavesBefore = RpLeaveCount();
        CHECK(control.Send(RTCM_SETPROPERTY, RTCP_UNIT, RTC_UNIT_MM) == -1);
        // A leave belongs to a successful enter, so a refused one must not be followed by a leave
        // call.
        CHECK(RpLeaveCount() == leavesBefore);
        // Lifted before the property is read, because that message would be refused as well and
        // answer -1. The unit still being inches shows that the handler did not run.
        RpRefuseEnter(0);
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_UNIT) == RTC_UNIT_INCH);
    }
}

TEST_CASE("WM_GETTEXT writes nothing into a buffer of size 0 and an empty text without a selection") {
    HostedControl control;
    REQUIRE(control);
    // Filled beforehand, so that a stray write shows up as a changed text.
    char buffer[8] = "xyz";
    // A size of 0 leaves no room even for the terminator, so the buffer must stay untouched.
    CHECK(control.Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)) == 0);
    CHECK(std::strcmp(buffer, "xyz") == 0);
    // The message answers with the selected text. With nothing selected that is 0 characters, and
    // just the terminator is written.
    CHECK(control.Send(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)) == 0);
    CHECK(buffer[0] == '\0');
}

TEST_CASE("standalone events reach the parent with cleared argument slots afterwards") {
    HostedControl control;
    REQUIRE(control);
    std::vector<INT_PTR> seen;
    control.Events().OnNext(RTCN_SETFOCUS, [&seen](HWND sender) {
        // The message answers the address of the control's own slot array, and the handler reads
        // it while the event is still being raised.
        auto* slots = reinterpret_cast<const INT_PTR*>(SendMessageA(sender, RTCM_GETNOTIFYARGS, 0, 0));
        // Copied inside the handler, since the array belongs to the control and can change once
        // the event is over.
        seen.assign(slots, slots + 6);
        return LRESULT{0};
    });
    control.Send(WM_SETFOCUS);
    CHECK(control.Events().Received(RTCN_SETFOCUS));
    REQUIRE(seen.size() == 6);
    // The focus event has no arguments, so all six slots must be zero and hold nothing left over
    // from another event.
    for (INT_PTR slot : seen) CHECK(slot == 0);
    CHECK(control.Events().Notifications().front().id == 101);
}

TEST_CASE("the key event comes first; a nonzero answer makes the engine drop the key") {
    HostedControl control;
    REQUIRE(control);
    std::vector<INT_PTR> slots;
    control.Events().OnNext(RTCN_KEYDOWN, [&slots](HWND sender) {
        auto* args = reinterpret_cast<const INT_PTR*>(SendMessageA(sender, RTCM_GETNOTIFYARGS, 0, 0));
        slots.assign(args, args + 2);
        return LRESULT{1};
    });
    {
        // The inner block lets go of the keys before the checks, so they do not leak into the next
        // key press.
        HeldKeys held({VK_CONTROL, VK_SHIFT});
        KeyDown(control.Engine(), '8');
    }
    REQUIRE(slots.size() == 2);
    // Slot 0 carries the virtual key and slot 1 the modifier keys as a bit mask, here Shift and
    // Ctrl together.
    CHECK(slots[0] == '8');
    CHECK(slots[1] == (RTC_SHIFT_DOWN | RTC_CTRL_DOWN));
    // Answered 1: the Ctrl+Shift+8 shortcut did not run.
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_TABSVISIBLE) == 0);

    SUBCASE("answered 0, Ctrl+Shift+8 shows the control characters") {
        HeldKeys held({VK_CONTROL, VK_SHIFT});
        // The handler above was armed for one event, so this second press gets the parent's
        // default answer of 0 and goes on to the shortcut.
        KeyDown(control.Engine(), '8');
        // A single shortcut switches three properties together: tabs, returns and spaces.
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_TABSVISIBLE) == 1);
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_RETURNSVISIBLE) == 1);
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_SPACESVISIBLE) == 1);
    }
}

TEST_CASE("an embedded control raises report events with their arguments") {
    RpReset();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);

    SUBCASE("resize: type, width and height") {
        // The number of events so far marks a position, so events raised while the control was
        // created are left out of the search.
        const int first = RpEventCount();
        SetWindowPos(control.Handle(), nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
        const RpEvent resize = FindRpEvent(RpEventsSince(first), RTCN_RPT_RESIZE);
        // A search without a match gives an event with id 0, so this stops the test before the
        // arguments of a missing event are judged.
        REQUIRE(resize.id == RTCN_RPT_RESIZE);
        CHECK(resize.args[0] == SIZE_RESTORED);
        CHECK(resize.args[1] == 300);
        CHECK(resize.args[2] == 200);
    }
    SUBCASE("resize is not fired when the host refuses its first argument") {
        // With the first argument refused the event must be dropped as a whole, not fired with
        // part of its arguments.
        RpRefuseArgs(1);
        const int first = RpEventCount();
        // The size has to change, or Windows would send no WM_SIZE and the missing event would
        // prove nothing.
        SetWindowPos(control.Handle(), nullptr, 0, 0, 310, 210, SWP_NOZORDER | SWP_NOMOVE);
        RpRefuseArgs(0);
        CHECK(FindRpEvent(RpEventsSince(first), RTCN_RPT_RESIZE).id == 0);
    }
    SUBCASE("a right click with PopMenu off gives the mouse position, the row and no column") {
        const int first = RpEventCount();
        RightDown(control.Engine(), 40, 30);
        RightUp(control.Engine(), 40, 30);
        const RpEvent click = FindRpEvent(RpEventsSince(first), RTCN_RPT_RBUTTONDOWN);
        REQUIRE(click.id == RTCN_RPT_RBUTTONDOWN);
        CHECK(click.args[0] == 40);
        CHECK(click.args[1] == 30);
        CHECK(click.args[2] == 0);
        // No column is still passed, as a value argument of 0. The kind is checked because a
        // missing argument would also read as 0.
        CHECK(click.kinds[3] == RpArgValue);
        CHECK(click.args[3] == 0);
    }
    SUBCASE("focus gained and lost") {
        const int first = RpEventCount();
        control.Send(WM_SETFOCUS);
        control.Send(WM_KILLFOCUS);
        const auto events = RpEventsSince(first);
        CHECK(FindRpEvent(events, RTCN_RPT_GETFOCUS).id == RTCN_RPT_GETFOCUS);
        CHECK(FindRpEvent(events, RTCN_RPT_LOSEFOCUS).id == RTCN_RPT_LOSEFOCUS);
    }
}

TEST_CASE("engine error notifications become RTCN_ERROR with the control's numbers") {
    HostedControl control;
    REQUIRE(control);
    struct Case {
        WORD code;
        INT_PTR number;
    };
    const Case cases[] = {{VXN_RESERVEFREED, 1}, {VXN_OPENFAILED, 5}, {VXN_NOTRTF, 8}, {VXN_FILEINUSE, 14}};
    for (const Case& c : cases) {
        CAPTURE(c.code);
        // Starts at a number that none of the cases expects, so an event that does not arrive
        // fails the check.
        INT_PTR number = -1;
        // Armed again in each round, because a handler serves one event.
        control.Events().OnNext(RTCN_ERROR, [&number](HWND sender) {
            number = reinterpret_cast<const INT_PTR*>(SendMessageA(sender, RTCM_GETNOTIFYARGS, 0, 0))[0];
            return LRESULT{0};
        });
        // Built the way a child window notifies its parent: id and code packed into wParam, the
        // engine's handle in lParam. The engine's error codes come out as the control's own
        // numbers, VXN_NOTRTF for instance as 8.
        control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, c.code),
                     reinterpret_cast<LPARAM>(control.Engine()));
        CHECK(number == c.number);
    }
    // The errors from the loop are still recorded and would hide whether the next notification
    // raises anything.
    control.Events().Clear();
    control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, VXN_NOTNATIVE),
                 reinterpret_cast<LPARAM>(control.Engine()));
    CHECK(control.Events().Notifications().empty());
}

TEST_CASE("a field commit in a control that is not bound keeps the editor's text") {
    HostedControl control;
    REQUIRE(control);
    const LRESULT answer = control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, VXN_FIELDEDITCOMMIT),
                                        reinterpret_cast<LPARAM>(control.Engine()));
    // The answer is the address of a record, so it has to be nonzero before it is dereferenced.
    REQUIRE(answer != 0);
    const auto* commit = reinterpret_cast<const FieldCommitAnswer*>(answer);
    HGLOBAL text = nullptr;
    // Copied bytewise, so the read does not depend on how the field is aligned in the record.
    std::memcpy(&text, &commit->text, sizeof text);
    // The very same handle that the engine holds: the text is handed back as it is, not as a copy.
    CHECK(text == reinterpret_cast<HGLOBAL>(SendMessageA(control.Engine(), VXM_GETNOTIFYHANDLE, 0, 0)));
    CHECK(control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, VXN_FIELDEDITQUERY),
                       reinterpret_cast<LPARAM>(control.Engine())) == 1);
}

namespace {

// Plays the engine's part by sending its notification straight to the control. The return value is
// what the engine would get back.
LRESULT Notify(const HostedControl& control, WORD code) {
    return control.Send(WM_COMMAND, MAKEWPARAM(RTC_ID_ENGINE, code),
                        reinterpret_cast<LPARAM>(control.Engine()));
}

}  // namespace

TEST_CASE("standalone: each engine notification raises its event, and the parent's answer goes back") {
    HostedControl control;
    REQUIRE(control);
    struct Case {
        WORD engineCode;
        WORD event;  // 0: none
    };
    // The left and middle buttons share one event for pressing and one for releasing, while the
    // right button has its own pair.
    const Case cases[] = {
        {VXN_DBLCLKTEXT, RTCN_DBLCLK},
        {VXN_HSCROLLED, RTCN_HSCROLLED},
        {VXN_KILLFOCUS, RTCN_KILLFOCUS},
        {VXN_SETFOCUS, RTCN_SETFOCUS},
        {VXN_FIELDACTIVATE, RTCN_FIELDACTIVATE},
        {VXN_VSCROLLED, RTCN_VSCROLLED},
        {VXN_PRINTPAGESTART, RTCN_PRINTPAGESTART},
        {VXN_PRINTPAGEEND, RTCN_PRINTPAGEEND},
        {VXN_BEFORESAVE, RTCN_SAVING},
        {VXN_LBUTTONDOWN, RTCN_BUTTONDOWN},
        {VXN_MBUTTONDOWN, RTCN_BUTTONDOWN},
        {VXN_RBUTTONDOWN, RTCN_RBUTTONDOWN},
        {VXN_LBUTTONUP, RTCN_CLICKED},
        {VXN_MBUTTONUP, RTCN_CLICKED},
        {VXN_RBUTTONUP, RTCN_RBUTTONUP},
        {VXN_MOUSEMOVE, RTCN_MOUSEMOVE},
        {VXN_PICTUREACTIVATE, RTCN_PICTUREACTIVATE},
        {VXN_MODIFIED, RTCN_MODIFIED},
        {VXN_FIELDEDITEND, 0},
        {VXN_PAGEDOWN, 0},
        {VXN_CHAR, 0},
        {VXN_OBJECTRESIZED, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.engineCode);
        control.Events().Clear();
        // Seven differs from the default answer of 0, so finding it in the result proves that the
        // parent's answer was passed through.
        if (c.event) control.Events().Answer(c.event, 7);
        const LRESULT answer = Notify(control, c.engineCode);
        if (!c.event) {
            CHECK(control.Events().Notifications().empty());
            // A notification without an event must still answer, and with 0, so the engine carries
            // on.
            CHECK(answer == 0);
            continue;
        }
        // Exactly one, so an event raised twice fails here just like one that is missing.
        REQUIRE(control.Events().Notifications().size() == 1);
        CHECK(control.Events().Notifications().front().code == c.event);
        CHECK(answer == 7);
    }
}

TEST_CASE("standalone events carry their arguments in the slots while the parent answers") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    script.Call("rtcPasteRTF", object, {ScriptArg::Text("{\\rtf1 Dear }")});
    script.Call("rtcInputFieldInsert", object, {ScriptArg::Text("City")});
    // Goes to the field just inserted, so the activation sent below has a field whose name it can
    // report.
    script.Call("rtcInputFieldLocate", object, {ScriptArg::Int(0)});
    std::vector<std::string> texts;
    // Serves both events. It turns the pointer in the first slot into a string of its own while
    // the event runs, so no pointer is used after the control moves on.
    auto slotText = [&texts](HWND sender) {
        auto* slots = reinterpret_cast<const INT_PTR*>(SendMessageA(sender, RTCM_GETNOTIFYARGS, 0, 0));
        // A string cannot be built from a null pointer, so an empty slot becomes a visible marker
        // instead.
        texts.emplace_back(slots[0] ? reinterpret_cast<const char*>(slots[0]) : "<none>");
        return LRESULT{0};
    };
    control.Events().OnNext(RTCN_FIELDACTIVATE, slotText);
    Notify(control, VXN_FIELDACTIVATE);
    // The engine asks before it overwrites a file.
    const std::string file = OutputPath("saving.rtf");
    // The event depends on the file being there already. The unnamed stream closes at the end of
    // this statement, so the file is free again for the save.
    std::ofstream(file) << "old";
    control.Events().OnNext(RTCN_SAVING, slotText);
    CHECK(script.Call("rtcSaveDocument", object, {ScriptArg::Text(file.c_str())}).Raw() == 1);
    REQUIRE(texts.size() == 2);
    // The field was inserted as "City", but the event reports its name in lower case.
    CHECK(texts[0] == "city");
    CHECK(texts[1] == file);

    SUBCASE("a parent that answers the saving event with nonzero cancels the save") {
        const std::string kept = OutputPath("not_saved.rtf");
        std::ofstream(kept) << "old";
        control.Events().Answer(RTCN_SAVING, 1);
        // The cancelled save shows as 0xFFFF in the raw result, against 1 for the successful save
        // above.
        CHECK(script.Call("rtcSaveDocument", object, {ScriptArg::Text(kept.c_str())}).Raw() == 0xFFFF);
        std::string content;
        std::getline(std::ifstream(kept), content);
        // The refusal has to come before the file is touched, so the old content is still there.
        CHECK(content == "old");
    }
}

TEST_CASE("embedded: engine notifications fire the report's events with their arguments") {
    RpReset();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    struct Case {
        WORD engineCode;
        int event;
        // The number of leading argument slots the event fills. The slots after them must stay
        // empty.
        int argCount;
    };
    const Case cases[] = {
        {VXN_DBLCLKTEXT, RTCN_RPT_DOUBLECLICKED, 4}, {VXN_HSCROLLED, RTCN_RPT_HSCROLLED, 1},
        {VXN_KILLFOCUS, RTCN_RPT_LOSEFOCUS, 0},      {VXN_SETFOCUS, RTCN_RPT_GETFOCUS, 0},
        {VXN_KEYDOWN, RTCN_RPT_KEYDOWN, 2},          {VXN_LBUTTONUP, RTCN_RPT_CLICKED, 4},
        {VXN_RBUTTONDOWN, RTCN_RPT_RBUTTONDOWN, 4},
    };
    for (const Case& c : cases) {
        CAPTURE(c.engineCode);
        const int first = RpEventCount();
        control.Events().Clear();
        Notify(control, c.engineCode);
        const std::vector<RpEvent> events = RpEventsSince(first);
        REQUIRE(events.size() == 1);
        CHECK(events[0].id == c.event);
        // Comparing the two conditions catches missing and surplus arguments alike. With a count
        // of 1, slot 0 must be set and slots 1 to 5 must be RpArgNone.
        for (int i = 0; i < 6; ++i) CHECK((events[0].kinds[i] != RpArgNone) == (i < c.argCount));
        // An embedded control reports to the report engine alone, so the parent window must see no
        // notification of its own.
        CHECK(control.Events().Notifications().empty());
    }
    // Outside a field, typing and a field activation concern no report column.
    const int first = RpEventCount();
    Notify(control, VXN_CHAR);
    // A standalone control raises an event for this notification and for the next one. Embedded,
    // with no field at the caret, both stay silent.
    Notify(control, VXN_FIELDACTIVATE);
    Notify(control, VXN_MODIFIED);
    CHECK(RpEventsSince(first).empty());
}
