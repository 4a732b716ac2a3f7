// The document of an engine window as its record shows it: what a new document keeps
// and drops, what a pane borrows from its owner, and how the view follows the window.
#include <doctest/doctest.h>

#include <windows.h>

#include "engine/document_lifecycle.h"
#include "engine/engine_window.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "store/page_store.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using kvrtc::test::LinkedEngine;

TEST_CASE("a new document drops the cached background brush and keeps the field background") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    HBRUSH cached = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH fields = CreateSolidBrush(RGB(4, 5, 6));
    rec.BackBrush = cached;
    rec.FieldBackBrush = fields;
    rec.FieldBackColor = RGB(4, 5, 6);

    engine.Send(VXM_NEWDOCUMENT);
    CHECK(rec.BackBrush == nullptr);
    CHECK(GetObjectType(cached) == 0);
    CHECK(rec.FieldBackBrush == fields);
    CHECK(GetObjectType(fields) == OBJ_BRUSH);
    CHECK(engine.Send(VXM_GETIFBACKCOLOR) == RGB(4, 5, 6));
}

TEST_CASE("a pane that goes leaves its owner's store and input-field table alone") {
    LinkedEngine body(VXS_PANEOWNER);
    PageStore* store = body.Record()->PageStoreInUse;
    const HGLOBAL table = body.Record()->Doc.FieldTable;
    {
        LinkedEngine header(body.Handle(), VXS_SHAREDSTORE, 3241, store);
        REQUIRE(header.Alive());
        body.Record()->HeaderPane = header.Handle();
        body.Send(VXM_ADDIFTABLESIZE, 10);
        CHECK(body.Record()->FieldTableSize == 20);
        // The owner passes its table on; the pane borrows it.
        CHECK(header.Record()->FieldTableSize == 20);
        CHECK(header.Record()->Doc.FieldTable == table);
        CHECK_FALSE(header.Record()->Doc.OwnsFieldTable);
        CHECK(header.Send(VXM_IFGETMAXINDEX) == 1);
    }
    body.Record()->HeaderPane = nullptr;
    CHECK(store->IsOpen());
    CHECK(GlobalSize(table) > 0);
    CHECK(body.Record()->DocumentBuilt);
}

TEST_CASE("the input-field table grows within its 16-bit size only") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    rec.FieldTableSize = 65530;
    engine.Send(VXM_ADDIFTABLESIZE, 10);
    CHECK(rec.FieldTableSize == 65530);
    engine.Send(VXM_ADDIFTABLESIZE, static_cast<WPARAM>(-20));
    CHECK(rec.FieldTableSize == 65510);
}

TEST_CASE("a text width of 0 follows the window's width once") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    rec.TextWidthPx = 0;
    engine.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    const int16_t followed = rec.TextWidthPx;
    CHECK(followed > 0);
    CHECK(rec.TextRect.right == 200);
    engine.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(350, 100));
    CHECK(rec.TextWidthPx == followed);
    CHECK(rec.TextRect.right == 350);

    SUBCASE("a minimized window changes nothing") {
        engine.Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(40, 30));
        CHECK(rec.TextRect.right == 350);
    }
}

TEST_CASE("scrolling lines moves the caret's row, never above the view's top") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    rec.CaretY = 40;
    engine.Send(VXM_SCROLLLINES, 15);
    CHECK(rec.CaretY == 55);
    CHECK(rec.CaretDocY.value == -15);
    engine.Send(VXM_SCROLLLINES, static_cast<WPARAM>(-100));
    CHECK(rec.CaretY == 0);
    CHECK(rec.CaretDocY.value == 40);
}

TEST_CASE("standard messages with fixed answers") {
    LinkedEngine engine;
    CHECK(engine.Send(WM_GETDLGCODE) == (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
    CHECK(engine.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text")) == 0);
    CHECK(engine.Send(WM_DEVMODECHANGE) == 0);
    CHECK(engine.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC(engine.Handle()))) == 1);
}

TEST_CASE("freeing a document twice, then building a new one, leaves a sound window") {
    LinkedEngine engine;
    EngineRecord& rec = *engine.Record();
    Engine e = EngineFor(engine.Handle(), rec);
    VXDocFree(e);
    VXDocFree(e);
    CHECK_FALSE(rec.DocumentBuilt);
    CHECK(engine.Send(VXM_GETLINEEDITABLE) == 0);
    engine.Send(VXM_NEWDOCUMENT);
    CHECK(rec.DocumentBuilt);
    CHECK(rec.States.Has(State::DocUsable));
    CHECK(engine.Send(VXM_GETLINEEDITABLE) == 1);
}
