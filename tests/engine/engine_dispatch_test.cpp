// Where an engine window's messages go: the pane being edited, the body and both panes,
// or the window alone; and the guards that refuse them.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "support/engine_probes.h"
#include "store/page_store.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;
using kvrtc::test::PumpMessages;

namespace {

constexpr int HeaderId = 3241;
constexpr int FooterId = 3242;

// A pane owner with its header and footer panes, which share its store.
struct PanedEngine {
    LinkedEngine body{VXS_PANEOWNER};
    LinkedEngine header{body.Handle(), VXS_SHAREDSTORE, HeaderId, body.Record()->PageStoreInUse};
    LinkedEngine footer{body.Handle(), VXS_SHAREDSTORE, FooterId, body.Record()->PageStoreInUse};

    PanedEngine() {
        body.Record()->HeaderPane = header.Handle();
        body.Record()->FooterPane = footer.Handle();
    }
    EngineRecord& Body() const { return *body.Record(); }
    EngineRecord& Header() const { return *header.Record(); }
    EngineRecord& Footer() const { return *footer.Record(); }
};

const uint32_t* Reply(LRESULT result) { return reinterpret_cast<const uint32_t*>(result); }

}  // namespace

TEST_CASE("the panes share their owner's store and keep their own documents") {
    PanedEngine engine;
    REQUIRE(engine.body.Alive());
    REQUIRE(engine.header.Alive());
    CHECK(engine.Header().PageStoreInUse == engine.Body().PageStoreInUse);
    CHECK(engine.Header().Views.Has(View::SharedStore));
    CHECK(engine.Header().DocumentBuilt);
    // Only the body owns an input-field table; a pane borrows it.
    CHECK(engine.Body().FieldTableSize == 10);
    CHECK(engine.Header().FieldTableSize == 0);
}

TEST_CASE("a forwarded message goes to the pane being edited and answers with its result") {
    PanedEngine engine;
    engine.Footer().CaretColumn = 7;
    engine.Footer().CaretLine = 3;
    CHECK(engine.body.Send(VXM_SETSPLITMODE, 2) == 0);

    const uint32_t* reply = Reply(engine.body.Send(VXM_GETCARETPOS));
    CHECK(reply == engine.Footer().ReplyScratch);
    CHECK(reply[0] == 7);
    CHECK(reply[1] == 3);

    CHECK(engine.body.Send(VXM_SETSPLITMODE, 3) == 2);
    reply = Reply(engine.body.Send(VXM_GETCARETPOS));
    CHECK(reply == engine.Body().ReplyScratch);
    CHECK(reply[0] == 0);
    CHECK(engine.body.Send(VXM_GETSPLITMODE) == 3);
}

TEST_CASE("the reply area keeps its address; a later answer overwrites an earlier one") {
    LinkedEngine engine;
    const uint32_t* first = Reply(engine.Send(VXM_GETCARETPOS));
    engine.Record()->CaretColumn = 5;
    const uint32_t* second = Reply(engine.Send(VXM_GETCARETPOS));
    CHECK(first == second);
    CHECK(first[0] == 5);
}

TEST_CASE("a broadcast setting reaches the body and both panes, and the selector stays") {
    PanedEngine engine;
    engine.body.Send(VXM_SETSPLITMODE, 1);
    CHECK(engine.body.Send(VXM_SETSHOWTABS, 1) == 0);
    for (EngineRecord* rec : {&engine.Body(), &engine.Header(), &engine.Footer()})
        CHECK(rec->Options.Has(Option::ShowTabs));
    CHECK(engine.body.Send(VXM_GETSPLITMODE) == 1);

    SUBCASE("one pane refusing it changes none of them") {
        engine.Footer().States.Set(State::FieldEditorOpen);
        CHECK(engine.body.Send(VXM_SETSHOWTABS, 0) == 0);
        for (EngineRecord* rec : {&engine.Body(), &engine.Header(), &engine.Footer()})
            CHECK(rec->Options.Has(Option::ShowTabs));
        // A setting without a guard is not refused.
        engine.body.Send(VXM_SETWORDWRAP, 1);
        for (EngineRecord* rec : {&engine.Body(), &engine.Header(), &engine.Footer()})
            CHECK(rec->Options.Has(Option::WordWrap));
    }
    SUBCASE("a window that owns no panes sends it to the pane being edited, like a forwarded one") {
        engine.Body().Panes.Clear(Pane::Owner);
        engine.body.Send(VXM_SETSHOWSPACES, 1);
        CHECK(engine.Header().Options.Has(Option::ShowSpaces));
        CHECK_FALSE(engine.Body().Options.Has(Option::ShowSpaces));
        CHECK_FALSE(engine.Footer().Options.Has(Option::ShowSpaces));
    }
}

TEST_CASE("the modified flag of a pane owner covers its panes") {
    PanedEngine engine;
    CHECK(engine.body.Send(VXM_GETMODIFY) == 0);
    engine.header.Send(VXM_SETMODIFY, 1);
    CHECK(engine.body.Send(VXM_GETMODIFY) == 1);
    engine.body.Send(VXM_SETMODIFY, 0);
    CHECK_FALSE(engine.Header().States.Has(State::Modified));
    CHECK(engine.body.Send(VXM_GETMODIFY) == 0);

    // With the header selected, setting the flag marks the header, and clearing it clears all three.
    engine.body.Send(VXM_SETSPLITMODE, 1);
    engine.body.Send(VXM_SETMODIFY, 1);
    CHECK(engine.Header().States.Has(State::Modified));
    CHECK_FALSE(engine.Body().States.Has(State::Modified));
    engine.Body().States.Set(State::Modified);
    engine.Footer().States.Set(State::Modified);
    engine.body.Send(VXM_SETMODIFY, 0);
    for (EngineRecord* rec : {&engine.Body(), &engine.Header(), &engine.Footer()})
        CHECK_FALSE(rec->States.Has(State::Modified));
    CHECK(engine.body.Send(VXM_GETMODIFY) == 0);
}

TEST_CASE("setting the modified flag notifies the first change, with input events on") {
    for (DWORD styles : {DWORD{0}, VXS_INPUTEVENTS}) {
        CAPTURE(styles);
        LinkedEngine engine(styles);
        engine.Parent().Clear();
        engine.Send(VXM_SETMODIFY, 1);
        engine.Send(VXM_SETMODIFY, 1);
        CHECK(kvrtc::test::CountOf(engine.Parent().Codes(), VXN_MODIFIED) == (styles ? 1u : 0u));
    }
}

TEST_CASE("guards refuse a message with 0 and change nothing") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    rec.States.Set(State::HasSelection);
    CHECK(engine.Send(VXM_CANCOPY) == 1);

    SUBCASE("E: the document must be usable") {
        rec.States.Clear(State::DocUsable);
        CHECK(engine.Send(VXM_CANCOPY) == 0);
    }
    SUBCASE("FO: the field editor closed") {
        rec.States.Set(State::FieldEditorOpen);
        CHECK(engine.Send(VXM_CANCOPY) == 0);
        engine.Send(VXM_SETSHOWRETURNS, 1);
        CHECK_FALSE(rec.Options.Has(Option::ShowReturns));
        // O is no refusal.
        rec.CaretAlign = 2;
        CHECK(engine.Send(VXM_GETALIGNMENT) == 2);
    }
    SUBCASE("without a document only the record answers") {
        ShowWindow(engine.Parent().Handle(), SW_SHOWNA);
        rec.DocumentBuilt = false;
        CHECK(engine.Send(VXM_GETLINEEDITABLE) == 0);
        CHECK(engine.Send(VXM_SETENDCHAR, '#') == 0);
        CHECK(rec.EndMark == 0xA4);
        rec.UnitsPerInch = 2540;
        CHECK(engine.Send(VXM_GETUNIT) == 2540);
        InvalidateRect(engine.Handle(), nullptr, FALSE);
        engine.Send(WM_PAINT);
        CHECK_FALSE(GetUpdateRect(engine.Handle(), nullptr, FALSE));
    }
}

TEST_CASE("the end mark takes printable characters only") {
    LinkedEngine engine;
    for (WPARAM refused : {WPARAM{0x1F}, WPARAM{0x7F}, WPARAM{0x109}}) {
        CAPTURE(refused);
        engine.Send(VXM_SETENDCHAR, refused);
        CHECK(engine.Send(VXM_GETENDCHAR) == 0xA4);
    }
    engine.Send(VXM_SETENDCHAR, '#');
    CHECK(engine.Send(VXM_GETENDCHAR) == '#');
    char text[8] = {};
    engine.Send(VXM_GETLINETEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    CHECK(text[0] == '#');
}

TEST_CASE("cut and clear are refused in display-only mode, copy is not") {
    LinkedEngine engine;
    engine.Record()->Modes.Set(Mode::DisplayOnly);
    for (UINT msg : {UINT{WM_CUT}, UINT{WM_CLEAR}, UINT{WM_COPY}}) {
        CAPTURE(msg);
        engine.Parent().Clear();
        engine.Send(msg);
        // Without a selection, a command that is not refused tells the parent so.
        CHECK(engine.Parent().Received(VXN_NOSELECTION) == (msg == WM_COPY));
    }
}

TEST_CASE("a child's colour query is answered by its id") {
    PanedEngine engine;
    HDC dc = GetDC(engine.header.Handle());
    // A pane asks the owner, which asks its own parent: the recording parent answers 0.
    CHECK(engine.body.Send(WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(engine.header.Handle())) == 0);
    CHECK(engine.body.Send(WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(engine.body.Handle())) == 0);
    // The field editor, open, gets the field background.
    HWND editor = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, engine.body.Handle(),
                                  reinterpret_cast<HMENU>(INT_PTR{3244}), GetModuleHandleA(nullptr), nullptr);
    engine.Body().States.Set(State::FieldEditorOpen);
    engine.Body().Options.Set(Option::ShowFields);
    CHECK(
        engine.body.Send(WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(editor)) ==
        reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH)));
    engine.Body().States.Clear(State::FieldEditorOpen);
    CHECK(engine.body.Send(WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(editor)) == 0);
    DestroyWindow(editor);
    ReleaseDC(engine.header.Handle(), dc);
}

TEST_CASE("a click into an inactive window activates it and arrives once as a button message") {
    LinkedEngine engine(VXS_INPUTEVENTS);
    PumpMessages();
    engine.Parent().Clear();
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    const LRESULT answer =
        engine.Send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(other), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    CHECK(answer == MA_ACTIVATEANDEAT);
    PumpMessages();
    CHECK(kvrtc::test::CountOf(engine.Parent().Codes(), VXN_LBUTTONDOWN) == 1);
    CHECK(engine.Send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(other),
                      MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)) == MA_ACTIVATEANDEAT);
    DestroyWindow(other);
}

TEST_CASE(
    "the session's end leaves owner and panes without a document, and each gives its printer entry back "
    "once") {
    PanedEngine engine;
    const uint16_t slot = engine.Body().PrinterSlot;
    REQUIRE(slot != 0xFFFF);
    REQUIRE(engine.Header().PrinterSlot == slot);
    engine.body.Send(WM_ENDSESSION, 1);
    for (EngineRecord* rec : {&engine.Body(), &engine.Header(), &engine.Footer()}) {
        CHECK_FALSE(rec->DocumentBuilt);
        CHECK_FALSE(rec->States.Has(State::DocUsable));
        CHECK(rec->PrinterSlot == 0xFFFF);
    }
    CHECK_FALSE(engine.Body().PageStoreInUse->IsOpen());
    CHECK(engine.body.Send(VXM_GETLINECOUNT) == 1);  // the record still answers
    CHECK(engine.body.Send(VXM_GETLINEEDITABLE) == 0);
    engine.footer.Destroy();
    engine.header.Destroy();
    engine.body.Destroy();
}
