// Finding text in a document: where a search starts, which lines it crosses, and what it
// selects.
#include <doctest/doctest.h>

#include <windows.h>

#include "engine/find_context.h"
#include "engine/find_text.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Searches a small five-line document through FindDocumentText and reads the outcome from the
// caret and selection in the engine's record. A call with the New flag supplies a pattern; later
// calls without it pass null and go on from the previous match, so the order of calls within a
// test matters.
constexpr uint16_t New = static_cast<uint16_t>(FindFlag::NewSearch);
constexpr uint16_t Back = static_cast<uint16_t>(FindFlag::Backward);
constexpr uint16_t Word = static_cast<uint16_t>(FindFlag::WholeWord);
constexpr uint16_t Caret = static_cast<uint16_t>(FindFlag::FromCaret);

// TextPos is column first, then line. The word "one" stands at {0, 0}, {8, 2} and {3, 4}, which
// are the positions the tests expect.
struct FindBed {
    FindBed() : doc(FixtureOptions{true}) {
        doc.AppendLine("one walking two");
        doc.AppendLine("");
        doc.AppendLine("talking one");
        doc.AppendLine("thr");  // continues "ee" on the next display line
        doc.AppendLine("ee one", {}, 0x0008);
        doc.PlaceCaret(0, 0);
    }
    FindResult Find(uint16_t flags, const char* pattern) { return FindDocumentText(doc.e, flags, pattern); }
    TextPos Caret() const { return {doc.rec.CaretColumn, doc.rec.CaretLine}; }
    DocFixture doc;
};

}  // namespace

TEST_CASE("find selects the match with the caret at its start, and find-next moves on") {
    FindBed bed;
    REQUIRE(bed.Find(New, "one") == FindResult::Found);
    CHECK(bed.Caret() == TextPos{0, 0});
    CHECK(bed.doc.rec.Selection.Start() == TextPos{0, 0});
    CHECK(bed.doc.rec.Selection.End() == TextPos{3, 0});
    CHECK(bed.doc.rec.States.Has(State::HasSelection));

    // Empty lines are skipped but counted.
    REQUIRE(bed.Find(0, nullptr) == FindResult::Found);
    CHECK(bed.Caret() == TextPos{8, 2});
    REQUIRE(bed.Find(0, nullptr) == FindResult::Found);
    CHECK(bed.Caret() == TextPos{3, 4});
    // A failed search leaves the caret on the last match.
    CHECK(bed.Find(0, nullptr) == FindResult::NotFound);
    CHECK(bed.Caret() == TextPos{3, 4});
}

TEST_CASE("find-next of a leading star does not find its own word again") {
    FindBed bed;
    REQUIRE(bed.Find(New, "*ing") == FindResult::Found);
    CHECK(bed.Caret() == TextPos{4, 0});
    CHECK(bed.doc.rec.Find->matchLength == 7);
    REQUIRE(bed.Find(0, nullptr) == FindResult::Found);
    CHECK(bed.Caret() == TextPos{0, 2});
}

TEST_CASE("a backward search finds the last match before the caret") {
    FindBed bed;
    // The caret is at the document's start, yet the last "one" is found: without the Caret flag, a
    // new backward search begins at the end.
    REQUIRE(bed.Find(New | Back, "one") == FindResult::Found);
    CHECK(bed.Caret() == TextPos{3, 4});
    REQUIRE(bed.Find(Back, nullptr) == FindResult::Found);
    CHECK(bed.Caret() == TextPos{8, 2});
    REQUIRE(bed.Find(Back, nullptr) == FindResult::Found);
    CHECK(bed.Caret() == TextPos{0, 0});
    CHECK(bed.Find(Back, nullptr) == FindResult::NotFound);
}

TEST_CASE("a new search from the caret, whole words, and what is never found") {
    FindBed bed;
    bed.doc.PlaceCaret(2, 1);
    // A search from the document's start would stop at {0, 0}; the Caret flag makes it begin
    // behind that match.
    REQUIRE(bed.Find(New | Caret, "one") == FindResult::Found);
    CHECK(bed.Caret() == TextPos{8, 2});
    // "walk" occurs only inside "walking", so the whole-word rule rejects it.
    CHECK(bed.Find(New | Word, "walk") == FindResult::NotFound);
    // A word is not found across a display line's end.
    CHECK(bed.Find(New, "three") == FindResult::NotFound);
    // The end mark is no text of the document.
    const char endMark[] = {static_cast<char>(TestEndMark), 0};
    CHECK(bed.Find(New, endMark) == FindResult::NotFound);
    CHECK(bed.Find(New, "a*b*c") == FindResult::BadPattern);
}

TEST_CASE("find-next before any new search finds nothing") {
    FindBed bed;
    // Without the New flag the given pattern is not taken up, although "one" is in the document.
    CHECK(bed.Find(0, "one") == FindResult::NotFound);
    CHECK_FALSE(bed.doc.rec.States.Has(State::HasSelection));
}
