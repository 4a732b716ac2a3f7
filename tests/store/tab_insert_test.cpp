// Typing a TAB: padding up to a caret beyond the line's end, a run of its own, and the
// heading lines that refuse it, and a TAB that cannot be given a run.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "store/line_access.h"
#include "store/tab_insert.h"
#include "store_fakes.h"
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

TEST_CASE("a TAB that finds no run record leaves the line as it was") {
    BudgetMemory memory;
    FaultyFiles files;
    DocFixture doc({.services = {&files, &memory}});
    // Every slot of the run pool taken, by runs that do not merge: the TAB's run would
    // need a new pool block, and no page can be had for one.
    const uint16_t slots = doc.e.doc.RunBlocks.at(0).freeSlots;
    std::string text;
    std::vector<RunSpec> runs;
    for (uint16_t i = 0; i < slots; ++i) {
        text += static_cast<char>('a' + i % 26);
        runs.push_back(Text(1, i % 2 ? Bold : 0));
    }
    const LineRef line = doc.AppendLine(text, runs);
    REQUIRE(doc.e.doc.RunBlocks.size() == 1);
    REQUIRE(doc.e.doc.RunBlocks[0].freeSlots == 0);
    memory.pagesLeft = 0;
    files.shortWrites = true;

    struct Case {
        const char* name;
        uint16_t column;
    };
    for (const Case& c : {Case{"inside the line", 3},
                          Case{"beyond its end, with padding", static_cast<uint16_t>(text.size() + 2)}}) {
        CAPTURE(c.name);
        doc.PlaceCaret(0, c.column);
        CHECK(TabInsertChar(doc.e, false, false) == 0);
        CHECK(doc.Text(line) == text);
        CHECK(doc.Runs(line) == runs);
        CHECK(doc.rec.CaretColumn == c.column);
        CHECK_DOC_SOUND(doc.e);
    }
}
