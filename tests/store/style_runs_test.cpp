// Style runs against the text they cover: finding, merging, splitting and adjusting.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "store/line_access.h"
#include "store/line_text.h"
#include "store/object_records.h"
#include "store/run_objects.h"
#include "store/style_runs.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Gives the line new text, as an edit does around its run adjustment.
void SetLineText(DocFixture& doc, LineRef ref, const std::string& text) {
    // Only the text and its length change here. The runs must already add up to the new length, or
    // the soundness check that follows in the test fails.
    auto line = LockLine(doc.e, ref);
    REQUIRE(line);
    line->text = TextBufAlloc(doc.e, line->text, static_cast<uint32_t>(text.size()));
    // This holds for an empty text too: one case below leaves the line with no bytes, and it still
    // needs a buffer.
    REQUIRE(PageHandle{line->text} != NullPageHandle);
    line->usedLen = static_cast<uint16_t>(text.size());
    // Taken after the allocation, because the line may now hold a different handle.
    const PageLock bytes(doc.store, line->text);
    std::memcpy(bytes.Data(), text.data(), text.size());
}

// A picture takes up exactly one byte of the line's text.
const std::string Pic(1, PictureByte);

}  // namespace

TEST_CASE(
    "the run at an offset is the one that begins there; at the end the last run, starting at the total") {
    DocFixture doc;
    // Six bytes in all: the text run covers offsets 0 to 2, the TAB offset 3 and the bold run
    // offsets 4 and 5.
    const LineRef ref = doc.AppendLine("abc\tde", {Text(3), Tab(), Text(2, Bold)});
    struct Case {
        uint16_t offset;
        size_t run;
        uint16_t start;
    };
    // Offset 2 still lies in run 0, while 3 is where run 1 begins. Offset 5 is inside run 2, so
    // the start is 4; at 6, the end, the same run is found but the start is the total, 6. Offset 9
    // lies past the end and is treated like 6.
    const Case cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 3}, {4, 2, 4}, {5, 2, 4}, {6, 2, 6}, {9, 2, 6}};
    std::vector<RunRef> runs;
    {
        auto line = LockLine(doc.e, ref);
        // References are gathered in line order, so that the cases can name a run by its index and
        // the search is checked for the very run, not just one that looks alike.
        for (RunWalker run(doc.e, *line); run; run.Next()) runs.push_back(run.Ref());
    }
    for (const Case& c : cases) {
        CAPTURE(c.offset);
        auto line = LockLine(doc.e, ref);
        RunPosition found;
        REQUIRE(RunFindAtOffset(doc.rec.Doc, doc.store, *line, c.offset, found));
        CHECK(found.run == runs[c.run]);
        CHECK(found.start == c.start);
    }
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("run lengths follow inserted and removed bytes; only text runs grow, emptied runs go") {
    // The line starts with the text before and its runs; delta bytes are then inserted at offset,
    // or removed from there when delta is negative. After is the text the edit leaves, and
    // expected the runs that must cover it.
    struct Case {
        const char* what;
        std::string before;
        std::vector<RunSpec> runs;
        uint16_t offset;
        int16_t delta;
        std::string after;
        std::vector<RunSpec> expected;
    };
    // Removing 4 bytes at offset 1 from runs of 2, 2 and 2 takes one byte of the first, both of
    // the second and one of the third; the bold remainders of 1 and 1 then meet and join into 2.
    // Typing at a boundary, offset 2 of runs 2 and 2, belongs to the run that begins there, which
    // grows to 3. A line never loses its last run: it stays with length 0 and its attributes.
    const Case cases[] = {
        {"typing inside a run", "abcd", {Text(4)}, 2, 3, "abXYZcd", {Text(7)}},
        {"typing at the end of a run lengthens the next",
         "abcd",
         {Text(2, Bold), Text(2)},
         2,
         1,
         "abXcd",
         {Text(2, Bold), Text(3)}},
        {"typing after a TAB makes a text run like it",
         "a\tb",
         {Text(1), Tab(Bold), Text(1)},
         2,
         2,
         "a\tXYb",
         {Text(1), Tab(Bold), Text(2, Bold), Text(1)}},
        {"typing before a TAB makes a text run like it",
         "ab\t",
         {Text(2), Tab(Bold)},
         2,
         1,
         "abX\t",
         {Text(2), Text(1, Bold), Tab(Bold)}},
        {"typing after a picture makes a text run like it",
         Pic,
         {Picture(Italic, 3, 5)},
         1,
         2,
         Pic + "XY",
         {Picture(Italic, 3, 5), Text(2, Italic, 3, 5)}},
        {"typing before a picture at the line start puts the text first",
         Pic,
         {Picture(Italic, 3, 5)},
         0,
         1,
         "X" + Pic,
         {Text(1, Italic, 3, 5), Picture(Italic, 3, 5)}},
        {"removing inside a run", "abcde", {Text(5)}, 1, -2, "ade", {Text(3)}},
        {"removing across runs shrinks both ends and joins them",
         "abcdef",
         {Text(2, Bold), Text(2), Text(2, Bold)},
         1,
         -4,
         "af",
         {Text(2, Bold)}},
        {"removing a TAB frees its run", "a\tb", {Text(1), Tab(), Text(1)}, 1, -1, "ab", {Text(2)}},
        {"a run consumed exactly goes", "abcd", {Text(1), Text(2, Bold), Text(1)}, 1, -2, "ad", {Text(2)}},
        {"removing a picture mid-line frees it",
         "a" + Pic + "b",
         {Text(1), Picture(), Text(1)},
         1,
         -1,
         "ab",
         {Text(2)}},
        {"removing a leading picture frees it", Pic + "ab", {Picture(), Text(2)}, 0, -1, "ab", {Text(2)}},
        {"a line's only picture leaves an empty text run like it",
         Pic,
         {Picture(Italic, 3, 5)},
         0,
         -1,
         "",
         {Text(0, Italic, 3, 5)}},
        {"an emptied first run goes when another follows",
         "abcd",
         {Text(2, Bold), Text(2)},
         0,
         -2,
         "cd",
         {Text(2)}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // A fresh document for each case, so that a run or object left behind by one case cannot
        // show up in the next.
        DocFixture doc;
        const LineRef ref = doc.AppendLine(c.before, c.runs);
        {
            auto line = LockLine(doc.e, ref);
            // Changes the runs only. Until the text is replaced below, run lengths and text length
            // disagree, so the document is not checked in between.
            CHECK(RunAdjustLengths(doc.e, *line, c.offset, c.delta, false));
        }
        SetLineText(doc, ref, c.after);
        CHECK(doc.Runs(ref) == c.expected);
        CHECK_DOC_SOUND(doc.e);
    }
}

TEST_CASE("merging folds equal or empty neighbours and keeps a handed-over object") {
    DocFixture doc;
    // The first merge makes the bold run 2 bytes long, the second drops the empty run, and the
    // third stops at the plain text because the attributes differ.
    const LineRef joined = doc.AppendLine("abc", {Text(1, Bold), Text(1, Bold), Text(0), Text(1)});
    const LineRef handed = doc.AppendLine(Pic, {Text(0), Picture(Italic)});
    {
        auto line = LockLine(doc.e, joined);
        // The same reference serves all three calls: a merge removes the successor and keeps the
        // run it was given.
        const RunRef first = line->FirstRun();
        CHECK(RunMergeNext(doc.rec.Doc, doc.store, *line, first));        // equal text runs join
        CHECK(RunMergeNext(doc.rec.Doc, doc.store, *line, first));        // an empty successor goes
        CHECK_FALSE(RunMergeNext(doc.rec.Doc, doc.store, *line, first));  // bold, then plain text
    }
    {
        auto line = LockLine(doc.e, handed);
        // The empty run stays in the line and becomes the picture, so the object must pass to it
        // and not be freed with the run that goes.
        CHECK(RunMergeNext(doc.rec.Doc, doc.store, *line,
                           line->FirstRun()));  // the empty run takes the picture
    }
    CHECK(doc.Runs(joined) == std::vector{Text(2, Bold), Text(1)});
    CHECK(doc.Runs(handed) == std::vector{Picture(Italic)});
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("splitting a run gives the rest to a new run with its attributes; an object keeps one owner") {
    DocFixture doc;
    const LineRef ref = doc.AppendLine("abcd" + Pic, {Text(4, Bold, 2, 7), Picture(Italic, 1, 3)});
    RunRef picture;
    {
        auto line = LockLine(doc.e, ref);
        const RunRef first = line->FirstRun();
        // The 4-byte run becomes 1 and 3 bytes, both with the same attributes.
        REQUIRE(RunSplit(doc.e, *line, first, 1));
        RunWalker run(doc.e, *line);
        // Two steps pass the 1-byte and 3-byte pieces and arrive at the picture.
        run.Next();
        run.Next();
        picture = run.Ref();
        // Splitting at the picture's full length leaves nothing for the new run. It comes out as
        // an empty text run with the picture's attributes but without its object, which would
        // otherwise have two owners.
        REQUIRE(RunSplit(doc.e, *line, picture, 1));
    }
    CHECK(doc.Runs(ref) == std::vector{Text(1, Bold, 2, 7), Text(3, Bold, 2, 7), Picture(Italic, 1, 3),
                                       Text(0, Italic, 1, 3)});
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("an object record too short for its head gives no attributes") {
    DocFixture doc;
    const LineRef line = doc.AppendLine(Pic, {Picture(Italic, 2, 0, 33)});
    auto locked = LockLine(doc.e, line);
    REQUIRE(locked);
    auto run = LockRun(doc.e, locked->FirstRun());
    REQUIRE(run);
    ObjectHead head{};
    // The whole record is read first, to show that the later refusal comes from the record's
    // length and not from the run.
    CHECK(RunAttributes(doc.store, *run, head));
    CHECK(head.style == Italic);
    // A record of two bytes, at the end of a page, so that a head read from it would come
    // from beyond the page.
    const PageHandle whole = doc.store.Alloc(EngineBlockSize - 6);
    REQUIRE(PageIdOf(whole) != PageIdOf(run->object));
    // The block before it left 6 bytes: 4 for this block's header and 2 for its data, so the
    // record ends where the page does.
    const PageHandle shortRecord = doc.store.Alloc(2);
    REQUIRE(PageIdOf(shortRecord) == PageIdOf(whole));
    // The run owned the old object; once the handle is overwritten nothing could free it.
    doc.store.Free(run->object);
    run->object = shortRecord;
    CHECK_FALSE(RunAttributes(doc.store, *run, head));
}
