// The resources the engine loads from the library: the marks it draws and the texts of
// its print job.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "resource_ids.h"
#include "support/library.h"

using kvrtc::test::LoadedLibrary;

// Loads each bitmap and string by its id from the library's module and compares it with fixed
// dimensions or text. The format strings are compared unexpanded.
TEST_CASE("the library holds the tab and line-break marks as small monochrome bitmaps") {
    LoadedLibrary library;
    REQUIRE(library);
    for (int id : {IDB_TABMARK, IDB_LINEBREAKMARK}) {
        CAPTURE(id);
        HBITMAP mark = LoadBitmapA(library.Handle(), MAKEINTRESOURCEA(id));
        REQUIRE(mark);
        BITMAP look{};
        // GetObjectA returns the number of bytes it stored, so equality shows that the whole
        // BITMAP was filled in before its fields are read.
        REQUIRE(GetObjectA(mark, sizeof look, &look) == sizeof look);
        CHECK(look.bmWidth == 10);
        CHECK(look.bmHeight == 7);
        CHECK(look.bmBitsPixel == 1);
        DeleteObject(mark);
    }
}

TEST_CASE("the library holds the texts of the print job, trailing space kept") {
    LoadedLibrary library;
    REQUIRE(library);
    struct Case {
        int id;
        const char* text;
    };
    for (const Case c : {Case{IDS_PRINTPAGEOF, "Print Page %u of"}, Case{IDS_PRINTDOCNAME, "'%s'"},
                         Case{IDS_PRINTTO, "to %s "}}) {
        CAPTURE(c.id);
        char text[64] = {};
        // LoadStringA returns the length without the terminator: "to %s " must give 6, and a lost
        // trailing space would give 5.
        CHECK(LoadStringA(library.Handle(), c.id, text, sizeof text) ==
              static_cast<int>(std::string(c.text).size()));
        CHECK(std::string(text) == c.text);
    }
}
