// The colour table: its sixteen fixed defaults, finding the entry that shows a colour, and
// the index order of older documents.
#include <doctest/doctest.h>

#include <windows.h>

#include "store/color_table.h"
#include "support/doc_fixture.h"

namespace kvrtc {

TEST_CASE("a new document has the sixteen default colours in their fixed order") {
    test::DocFixture doc;
    REQUIRE(ColorTableInit(doc.rec.Doc, doc.rec));
    CHECK(doc.rec.ColorCount == 16);
    struct Case {
        WPARAM index;
        LRESULT color;
    };
    for (const Case c :
         {Case{0, 0x000000}, Case{5, 0x0000FF}, Case{7, 0xFFFFFF}, Case{8, 0x7F0000}, Case{12, 0x00007F},
          Case{14, 0x7F7F7F}, Case{15, 0xC0C0C0}, Case{16, -1}, Case{0xFFFE, -1}, Case{0x10005, 0x0000FF}}) {
        CAPTURE(c.index);
        CHECK(ColorGetEntryHandler(doc.e, c.index, 0) == c.color);
    }
    // 0xFFFF, in 16 bits or as -1, asks for the caret's colour.
    doc.rec.CaretColor = 11;
    CHECK(ColorGetEntryHandler(doc.e, 0xFFFF, 0) == 0x7F007F);
    CHECK(ColorGetEntryHandler(doc.e, static_cast<WPARAM>(-1), 0) == 0x7F007F);

    // Initialising again resets what was changed.
    doc.rec.Doc.Colors->entries[3] = 0x123456;
    REQUIRE(ColorTableInit(doc.rec.Doc, doc.rec));
    CHECK(ColorTableGet(doc.rec.Doc, doc.rec, 3) == 0x00FF00);
}

TEST_CASE("a colour is given the entry that shows it, never black for want of one") {
    test::DocFixture doc;
    REQUIRE(ColorTableInit(doc.rec.Doc, doc.rec));
    struct Case {
        COLORREF color;
        int index;
    };
    // Exact entries first; then the nearest, as a true-colour screen maps nothing alike.
    for (const Case c : {Case{0x00FF00, 3}, Case{0x7F7F7F, 14}, Case{0x000080, 12}, Case{0x0000FE, 5},
                         Case{0x808080, 14}, Case{0xC8C8C8, 15}, Case{0x010101, 0}, Case{0xF0F0F0, 7}}) {
        CAPTURE(c.color);
        CHECK(ColorFindIndex(doc.e, c.color) == c.index);
        CHECK(ColorFindIndexOn(nullptr, *doc.rec.Doc.Colors, c.color) == c.index);
    }

    // A later entry equal to a default is never chosen over it.
    doc.rec.Doc.Colors->entries.push_back(0x0000FF);
    CHECK(ColorFindIndex(doc.e, 0x0000FF) == 5);
}

TEST_CASE("a document without colours finds none") {
    test::DocFixture doc;
    CHECK(ColorFindIndex(doc.e, 0) == -1);
    CHECK(ColorTableGet(doc.rec.Doc, doc.rec, 0) == NoColor);
}

TEST_CASE("indexes of the older colour order map to the same colours") {
    struct Case {
        uint8_t old;
        uint8_t now;
    };
    // Red, yellow, cyan, blue, magenta and dark grey moved; the rest kept their places.
    for (const Case c : {Case{0, 0}, Case{1, 5}, Case{2, 6}, Case{3, 3}, Case{4, 2}, Case{5, 1}, Case{6, 4},
                         Case{7, 14}, Case{8, 8}, Case{14, 14}, Case{255, 255}}) {
        const int old = c.old;
        CAPTURE(old);
        CHECK(ColorMapLegacyIndex(c.old) == c.now);
    }
}

}  // namespace kvrtc
