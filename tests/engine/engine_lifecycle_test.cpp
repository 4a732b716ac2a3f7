// Creating an engine window, giving it a new document and destroying it, with and
// without a printer, and what the parent hears meanwhile.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "engine/engine_window.h"
#include "support/default_printer.h"
#include "support/doc_checker.h"
#include "support/editor.h"
#include "support/engine_probes.h"
#include "support/gdi_tracker.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

struct PrinterCase {
    const char* name;
    bool printer;
};
constexpr PrinterCase PrinterCases[] = {{"with the default printer", true}, {"without a printer", false}};

// The caret line's text as the engine hands it out, end mark included.
std::string LineText(const Editor& editor) {
    char text[64] = {};
    editor.Send(VXM_GETLINETEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST_CASE("a new engine window holds one line with the end mark, and its parent hears the document built") {
    for (const PrinterCase& c : PrinterCases) {
        CAPTURE(c.name);
        std::optional<DefaultPrinterOverride> absent;
        if (!c.printer) absent.emplace();
        Editor editor;
        REQUIRE(editor.Alive());
        const auto codes = editor.Parent().Codes(editor.Handle());
        CHECK(CountOf(codes, VXN_INITFAILED) == 0);
        CHECK(InOrder(codes, {VXN_FONTCHANGED, VXN_STYLECHANGED, VXN_DOCREADY, VXN_LAYOUTCHANGED}));
        if (c.printer)
            CHECK(CountOf(codes, VXN_NOPRINTER) == 0);
        else
            CHECK(InOrder(codes, {VXN_NOPRINTER, VXN_DOCREADY}));
        for (const Notification& n : editor.Parent().Notifications()) CHECK(n.id == EditorId);

        CHECK(editor.Send(VXM_GETLINECOUNT) == 1);
        CHECK(HIWORD(editor.Send(VXM_GETPAGEINFO)) == 1);
        CHECK(editor.Send(VXM_GETMODIFY) == 0);
        CHECK(editor.Send(VXM_GETENDCHAR) == 0xA4);
        CHECK(LineText(editor) == "\xA4");
    }
}

TEST_CASE("a form-mode window ends its text with a space") {
    Editor editor(VXS_FORMMODE);
    REQUIRE(editor.Alive());
    CHECK(editor.Send(VXM_GETENDCHAR) == ' ');
    CHECK(LineText(editor) == " ");
}

TEST_CASE("a new document replaces a modified one and is announced like the first") {
    for (const PrinterCase& c : PrinterCases) {
        CAPTURE(c.name);
        std::optional<DefaultPrinterOverride> absent;
        if (!c.printer) absent.emplace();
        Editor editor;
        REQUIRE(editor.Alive());
        editor.Send(VXM_SETMODIFY, 1);
        REQUIRE(editor.Send(VXM_GETMODIFY) == 1);
        editor.Parent().Clear();

        CHECK(editor.Send(VXM_NEWDOCUMENT) == 0);
        const auto codes = editor.Parent().Codes();
        CHECK(InOrder(codes, {VXN_FONTCHANGED, VXN_STYLECHANGED, VXN_DOCREADY, VXN_LAYOUTCHANGED}));
        CHECK(CountOf(codes, VXN_INITFAILED) == 0);
        CHECK(editor.Send(VXM_GETMODIFY) == 0);
        CHECK(editor.Send(VXM_GETLINECOUNT) == 1);
        CHECK(LineText(editor) == "\xA4");
    }
}

TEST_CASE("the parent reads the low 16 bits of the engine's control id") {
    constexpr int WideId = 0x10000 + EditorId;
    Editor editor(0, WideId);
    REQUIRE(editor.Alive());
    REQUIRE_FALSE(editor.Parent().Notifications().empty());
    for (const Notification& n : editor.Parent().Notifications()) CHECK(n.id == EditorId);
}

TEST_CASE("creating, renewing and destroying a window 50 times leaks no GDI object, atom or swap file") {
    for (const PrinterCase& c : PrinterCases) {
        CAPTURE(c.name);
        std::optional<DefaultPrinterOverride> absent;
        if (!c.printer) absent.emplace();
        LoadedLibrary library;
        REQUIRE(library);
        GdiTracker gdi{library.Handle(), GetModuleHandleA("kvvm70.dll")};
        REQUIRE(gdi.Watching());
        RecordingParent parent;
        const size_t swapFiles = SwapFileCount();
        std::string face;

        for (int round = 0; round < 50; ++round) {
            CAPTURE(round);
            {
                Editor editor(parent);
                REQUIRE(editor.Alive());
                CHECK(editor.Send(VXM_NEWDOCUMENT) == 0);
                CharFormat format{};
                if (editor.Send(VXM_GETCHARFORMAT, 0xFFFF, reinterpret_cast<LPARAM>(&format)))
                    face = format.font.lfFaceName;
                // WM_GETFONT hands out the window's own font, the same one each time.
                const LRESULT font = editor.Send(WM_GETFONT);
                CHECK(font != 0);
                CHECK(editor.Send(WM_GETFONT) == font);
                CHECK(SwapFileCount() > swapFiles);
            }
            // Gone with the window: everything it made, its store's swap file.
            CHECK(gdi.Live() == 0);
            CHECK(SwapFileCount() == swapFiles);
        }
        REQUIRE_FALSE(face.empty());
        CHECK(FindAtomA(face.c_str()) == 0);
    }
}

TEST_CASE("a new or renewed document leaves no page locked between messages") {
    for (const PrinterCase& c : PrinterCases) {
        CAPTURE(c.name);
        std::optional<DefaultPrinterOverride> absent;
        if (!c.printer) absent.emplace();
        for (int round = 0; round < 3; ++round) {
            CAPTURE(round);
            LinkedEngine engine;
            REQUIRE(engine.Record());
            Engine built = EngineFor(engine.Handle(), *engine.Record());
            CHECK_DOC_SOUND(built, {.heights = true});
            CHECK(engine.Send(VXM_NEWDOCUMENT) == 0);
            REQUIRE(engine.Record());
            Engine renewed = EngineFor(engine.Handle(), *engine.Record());
            CHECK_DOC_SOUND(renewed, {.heights = true});
        }
    }
}

TEST_CASE("an object edited in place is ended before the document is renewed or the window goes") {
    LinkedEngine engine;
    REQUIRE(engine.Record());
    const auto editObject = [&engine] {
        engine.Record()->Modes.Set(Mode::EditingObject);
        engine.Parent().Clear();
    };

    editObject();
    CHECK(engine.Send(VXM_NEWDOCUMENT) == 0);
    REQUIRE(engine.Record());
    CHECK_FALSE(engine.Record()->Modes.Has(Mode::EditingObject));
    // The end of the edit is announced before the old document goes.
    const std::vector<WORD> renewed = engine.Parent().Codes(engine.Handle());
    REQUIRE(renewed.size() >= 2);
    CHECK(renewed.front() == VXN_FONTCHANGED);
    CHECK(std::count(renewed.begin(), renewed.end(), VXN_FONTCHANGED) == 2);

    editObject();
    engine.Destroy();
    const std::vector<WORD> destroyed = engine.Parent().Codes();
    CHECK(std::count(destroyed.begin(), destroyed.end(), VXN_FONTCHANGED) == 1);
}

TEST_CASE("VXM_INSERTTAB puts a TAB before the caret and marks the document modified") {
    Editor editor;
    REQUIRE(editor.Alive());
    CHECK(editor.Send(VXM_GETMODIFY) == 0);
    CHECK(editor.Send(VXM_INSERTTAB) == 1);
    CHECK(LineText(editor) == "\t\xA4");
    CHECK(editor.Send(VXM_GETMODIFY) == 1);
}
