// Typing a TAB: padding up to a caret beyond the line's end, a run of its own, and the
// heading lines that refuse it.
#include <doctest/doctest.h>

#include <vector>

#include "store/line_access.h"
#include "store/tab_insert.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

TEST_CASE("a TAB typed beyond the end of a line pads the line with spaces first") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("ab");
    doc.PlaceCaret(0, 5);
    REQUIRE(TabInsertChar(doc.e, true, true) == 1);
    CHECK(doc.Text(line) == "ab   \t");
    CHECK(doc.Runs(line) == std::vector{Text(5), Tab()});
    CHECK(doc.rec.CaretColumn == 6);
    CHECK(doc.rec.States.Has(State::Modified));
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("a TAB typed inside a line moves the rest of it") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("abcd", {Text(4, Bold)});
    doc.PlaceCaret(0, 2);
    REQUIRE(TabInsertChar(doc.e, false, false) == 1);
    CHECK(doc.Text(line) == "ab\tcd");
    const std::vector<RunSpec> runs = doc.Runs(line);
    REQUIRE(runs.size() == 3);
    CHECK(runs[0].length == 2);
    CHECK(runs[1].type == RUN_TAB);
    CHECK(runs[2].length == 2);
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("a heading line takes no TAB when the caller checks") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("Title");
    {
        auto locked = LockLine(doc.e, line);
        locked->outlineKind = 1;
    }
    doc.PlaceCaret(0, 5);
    CHECK(TabInsertChar(doc.e, true, false) == 1);
    CHECK(doc.Text(line) == "Title");
    CHECK_FALSE(doc.rec.States.Has(State::Modified));
    CHECK(TabInsertChar(doc.e, false, false) == 1);
    CHECK(doc.Text(line) == "Title\t");
}
