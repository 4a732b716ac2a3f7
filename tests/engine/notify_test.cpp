// Notifications to the parent: the slots each code fills, deferral and its flush, input
// events, the status text.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "store/page_store.h"
#include "support/recording_parent.h"

using namespace kvrtc;
using kvrtc::test::RecordingParent;

namespace {

// A child window of a recording parent and a record to notify with.
struct NotifyBed {
    // Members are built in the order they are declared, and each needs those above it: the child
    // takes the parent's handle, and the engine takes the child, the record and the store. Keep
    // this order.
    RecordingParent parent;
    // The child is a plain system control, so no engine window procedure runs and the codes
    // recorded come from the tests' own calls. For a child window the menu argument carries the
    // control's id, here 3232.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent.Handle(),
                                 reinterpret_cast<HMENU>(INT_PTR{3232}), GetModuleHandleA(nullptr), nullptr);
    EngineRecord rec;
    PageStore store;
    // The tests notify through rec and flush through e. Both must work on the same record, or a
    // flush would miss what was deferred.
    Engine e{child, rec, rec.Doc, store, rec.Selection, nullptr};

    ~NotifyBed() { DestroyWindow(child); }
    std::vector<WORD> Codes() const { return parent.Codes(); }
};

}  // namespace

TEST_CASE("each notification stores its arguments in its slots before the parent hears it") {
    NotifyBed bed;
    // A reference, so that the stored checks below read the record as it is at the moment they
    // run.
    const NotifySlots& s = bed.rec.Notify;
    // The handle is only passed along and compared. It stays the test's own and is freed at the
    // end.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 4);
    int block = 0;
    struct Case {
        const char* name;
        std::function<void()> notify;
        std::function<bool()> stored;
        WORD code;
    };
    // Some arguments are wider than their slots on purpose: 0x101 and 0x202 must arrive as the
    // bytes 1 and 2, and 0x12345 as the word 0x2345. The record is shared by all cases and slots
    // keep their values, so a new case should use numbers that no earlier one left there.
    const Case cases[] = {
        {"low resources", [&] { NotifyParent(bed.child, bed.rec, VXN_LOWRESOURCES, 17); },
         [&] { return s.NotifyWord == 17; }, VXN_LOWRESOURCES},
        {"horizontal scroll", [&] { NotifyParent(bed.child, bed.rec, VXN_HSCROLLED, 5, 300, -7); },
         [&] { return s.NotifyHPosA == 5 && s.NotifyHPosB == 300 && s.NotifyHDelta == -7; }, VXN_HSCROLLED},
        {"vertical scroll", [&] { NotifyParent(bed.child, bed.rec, VXN_VSCROLLED, 10, 90, -12); },
         [&] { return s.NotifyVPosA == 10 && s.NotifyVPosB == 90 && s.NotifyVDelta == -12; }, VXN_VSCROLLED},
        {"scroll ranges", [&] { NotifyParent(bed.child, bed.rec, VXN_HSCROLLRANGE, 2112); },
         [&] { return s.NotifyHRange == 2112; }, VXN_HSCROLLRANGE},
        {"field text", [&] { NotifyParent(bed.child, bed.rec, VXN_IFTEXT, -1, handle, 12, 14, 3, 4); },
         [&] {
             return s.NotifyItemKind == -1 && s.NotifyHandle == handle && s.NotifyTextLen == 12 &&
                    s.NotifyRunType == 14 && s.NotifyByteA == 3 && s.NotifyByteB == 4;
         },
         VXN_IFTEXT},
        {"field text at a position",
         [&] { NotifyParent(bed.child, bed.rec, VXN_IFTEXTAT2, handle, 9, 1, 2, 0x12345678); },
         [&] {
             // The whole 32-bit position goes into NotifyPosHigh and NotifyPosLow becomes 0; the
             // value is not split between them.
             return s.NotifyHandle == handle && s.NotifyTextLen == 9 && s.NotifyPosLow == 0 &&
                    s.NotifyPosHigh == 0x12345678u;
         },
         VXN_IFTEXTAT2},
        {"ruler data", [&] { NotifyParent(bed.child, bed.rec, VXN_RULERDATA, &block); },
         [&] { return s.NotifyFieldData == &block; }, VXN_RULERDATA},
        {"page count", [&] { NotifyParent(bed.child, bed.rec, VXN_PAGECOUNT, 42); },
         [&] { return s.NotifyPageArg == 42; }, VXN_PAGECOUNT},
        {"selection deleted", [&] { NotifyParent(bed.child, bed.rec, VXN_SELDELETED, 0x101, 0x202); },
         [&] { return s.NotifyByteA == 1 && s.NotifyByteB == 2; }, VXN_SELDELETED},
        {"focus", [&] { NotifyParent(bed.child, bed.rec, VXN_SETFOCUS, 0x12345, 0x7FFF0001); },
         [&] { return s.NotifyWord == 0x2345 && s.NotifyLong == 0x7FFF0001u; }, VXN_SETFOCUS},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        bed.parent.Clear();
        bool storedWhenHeard = false;
        // The check runs inside the parent's answer, not after the call returns, so slots filled
        // too late fail even if they end up right. The flag starts false, so a notification that
        // is never heard fails too.
        bed.parent.OnNext(c.code, [&](HWND) -> LRESULT {
            storedWhenHeard = c.stored();
            return 0;
        });
        c.notify();
        CHECK(bed.Codes() == std::vector<WORD>{c.code});
        CHECK(storedWhenHeard);
    }
    GlobalFree(handle);
}

TEST_CASE("deferred format notifications wait, then are sent once each in a fixed order") {
    NotifyBed bed;
    bed.rec.States.Set(State::NotifyDeferred);
    // Seven calls with repeats, in an order unlike the one expected from the flush. Each returns 0
    // because no parent has answered yet.
    for (WORD code : {VXN_FONTSIZECHANGED, VXN_FONTCHANGED, VXN_SPACINGCHANGED, VXN_ALIGNCHANGED,
                      VXN_STYLECHANGED, VXN_FONTCHANGED, VXN_STYLECHANGED})
        CHECK(NotifyParent(bed.child, bed.rec, code) == 0);
    CHECK(bed.Codes().empty());

    NotifyFlushPending(bed.e);
    // The seven calls shrink to four codes. Repeats of style and font are merged, and the size
    // change is dropped because a font change is sent.
    CHECK(bed.Codes() ==
          std::vector<WORD>{VXN_STYLECHANGED, VXN_ALIGNCHANGED, VXN_SPACINGCHANGED, VXN_FONTCHANGED});
    // The flush ends the deferral itself, which is why the subcases below set the state again
    // before they defer anything.
    CHECK_FALSE(bed.rec.States.Has(State::NotifyDeferred));

    SUBCASE("a second flush has nothing left to send") {
        // doctest runs the whole test case anew for each subcase, so each one starts with a fresh
        // bed just after the first flush.
        bed.parent.Clear();
        NotifyFlushPending(bed.e);
        CHECK(bed.Codes().empty());
    }
    SUBCASE("a size change alone is sent as such") {
        bed.parent.Clear();
        bed.rec.States.Set(State::NotifyDeferred);
        NotifyParent(bed.child, bed.rec, VXN_FONTSIZECHANGED);
        NotifyFlushPending(bed.e);
        CHECK(bed.Codes() == std::vector<WORD>{VXN_FONTSIZECHANGED});
    }
    SUBCASE("ruler data waits as well") {
        bed.parent.Clear();
        bed.rec.States.Set(State::NotifyDeferred);
        int block = 0;
        CHECK(NotifyParent(bed.child, bed.rec, VXN_RULERDATA, &block) == 0);
        CHECK(bed.rec.States.Has(State::RulerPending));
        CHECK(bed.Codes().empty());
    }
}

TEST_CASE("a flush reports the status position once typing has caught up") {
    NotifyBed bed;
    NotifyParent(bed.child, bed.rec, VXN_STATUSPOS);
    // Sending the position sets this mode, and it is what a later flush acts on.
    CHECK(bed.rec.Modes.Has(Mode::StatusPosSent));
    bed.parent.Clear();
    // While typed input is still waiting the flush must send nothing and keep the mode, or the
    // flush after the count drops to 0 would have nothing to report.
    bed.rec.TypeAheadCount = 3;
    NotifyFlushPending(bed.e);
    CHECK(bed.Codes().empty());
    bed.rec.TypeAheadCount = 0;
    NotifyFlushPending(bed.e);
    CHECK(bed.Codes() == std::vector<WORD>{VXN_KEYUPFLUSHED});
    // The mode is cleared once reported, so one position leads to one report.
    CHECK_FALSE(bed.rec.Modes.Has(Mode::StatusPosSent));
}

TEST_CASE("input events and modification reach the parent only with input-event notifications on") {
    for (WORD code :
         {VXN_KEYDOWN, VXN_SYSCHAR, VXN_LBUTTONDOWN, VXN_MOUSEMOVE, VXN_CLICKTEXT, VXN_MODIFIED}) {
        CAPTURE(code);
        // A new bed for each code, since the check that NotifyWord is still 0 needs a record no
        // earlier code has written to.
        NotifyBed bed;
        // The parent would answer 1, so a result of 0 shows that it was not asked, and the 1
        // further down shows that its answer is passed back to the caller.
        bed.parent.Answer(code, 1);
        CHECK(NotifyParent(bed.child, bed.rec, code, 0x41, 0x1E0001) == 0);
        CHECK(bed.Codes().empty());
        // With the mode off the call stops before it stores anything, so the slots keep their old
        // contents.
        CHECK(bed.rec.Notify.NotifyWord == 0);

        bed.rec.Modes.Set(Mode::InputEvents);
        CHECK(NotifyParent(bed.child, bed.rec, code, 0x41, 0x1E0001) == 1);
        CHECK(bed.Codes() == std::vector<WORD>{code});
        CHECK(bed.rec.Notify.NotifyWord == 0x41);
        CHECK(bed.rec.Notify.NotifyLong == 0x1E0001u);
    }
}

TEST_CASE("a status text keeps at most 79 bytes and the length it kept") {
    NotifyBed bed;
    const std::string longText(100, 'x');
    NotifyParent(bed.child, bed.rec, VXN_STATUSTEXT, longText.c_str(), longText.size());
    CHECK(bed.rec.Notify.NotifyTextLen == 79);
    // Building the string reads up to the NUL, so this also shows that the cut text is terminated
    // right after its 79 bytes.
    CHECK(std::string(bed.rec.Notify.NotifyText) == std::string(79, 'x'));

    NotifyParent(bed.child, bed.rec, VXN_STATUSTEXT, "Page 3", 6);
    CHECK(bed.rec.Notify.NotifyTextLen == 6);
    // The shorter text overwrites the longer one and needs its own NUL after 6 bytes, or the old x
    // characters would follow it.
    CHECK(std::string(bed.rec.Notify.NotifyText) == "Page 3");
    CHECK(bed.Codes() == std::vector<WORD>{VXN_STATUSTEXT, VXN_STATUSTEXT});
}

TEST_CASE("code 38 is never sent, nor anything once the window is gone") {
    NotifyBed bed;
    constexpr WORD Code38 = 38;
    // With an answer of 5 prepared, a result of 0 means the parent was never asked.
    bed.parent.Answer(Code38, 5);
    CHECK(NotifyParent(bed.child, bed.rec, Code38, 1) == 0);
    // The child window still exists here, so it is the flag in the record that stops the
    // notification.
    bed.rec.WindowGone = true;
    CHECK(NotifyParent(bed.child, bed.rec, VXN_DOCREADY) == 0);
    // No code was recorded from either call, neither 38 nor the one after the flag was set.
    CHECK(bed.Codes().empty());
}
