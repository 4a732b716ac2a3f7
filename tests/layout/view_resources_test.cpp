/*
 * Loads the library and reads its strings and cursors back by id, comparing each string exactly
 * and each cursor by its hotspot.
 */
#include <doctest/doctest.h>

#include <string>

#include "resource_ids.h"
#include "support/library.h"

using kvrtc::test::LoadedLibrary;

TEST_CASE("the library holds the progress prefixes and the frame cursors") {
    LoadedLibrary library;
    REQUIRE(library);
    struct Text {
        UINT id;
        const char* text;
    };
    // The trailing blanks count, as the number follows the prefix directly: "Load: " and "0%" give
    // "Load: 0%".
    for (const Text t :
         {Text{IDS_PROGRESSLOAD, "Load: "}, Text{IDS_PROGRESSSAVE, "Save: "},
          Text{IDS_PROGRESSFORMAT, "Format: "}, Text{IDS_PROGRESSFIELD, "Field: "},
          Text{IDS_PROGRESSPAGINATE, "Paginate: "}, Text{IDS_PROGRESSPAGE, "Page "},
          Text{IDS_PROGRESSFILECOPY, "File copy: "}, Text{IDS_PROGRESSPRINTER, "Printeradjustment: "}}) {
        char buffer[80] = {};
        // LoadStringA returns the number of characters copied, and 0 when the id is not there.
        CHECK(LoadStringA(library.Handle(), t.id, buffer, sizeof buffer) > 0);
        CHECK(std::string(buffer) == t.text);
    }
    for (const int id :
         {IDCUR_FRAME_HORZ, IDCUR_FRAME_VERT, IDCUR_FRAME_NESW, IDCUR_FRAME_NWSE, IDCUR_FRAME_MOVE}) {
        CAPTURE(id);
        const HCURSOR cursor = LoadCursorA(library.Handle(), MAKEINTRESOURCEA(id));
        CHECK(cursor != nullptr);
        ICONINFO info{};
        REQUIRE(GetIconInfo(cursor, &info));
        CHECK(info.xHotspot == 15);
        CHECK(info.yHotspot == 15);
        // GetIconInfo creates these bitmaps for the caller, who must delete them; a monochrome
        // cursor has no colour bitmap. The cursor itself is shared and is not destroyed.
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
}
