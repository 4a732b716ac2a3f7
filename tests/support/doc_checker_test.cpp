// The document checker passes sound documents and names what is wrong in broken ones.
#include <doctest/doctest.h>

#include <functional>
#include <string>

#include "store/line_access.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Any one problem may hold the phrase, since a single corruption can upset several checks and
// their order does not matter here.
bool Mentions(const DocReport& report, const std::string& phrase) {
    for (const std::string& problem : report.problems)
        if (problem.find(phrase) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_CASE("the checker passes a sound document, heights included") {
    DocFixture doc;
    doc.AppendLine("plain");
    // The string is three bytes, 'a', a tab and the picture marker, matching the three runs of
    // length 1.
    doc.AppendLine(std::string("a\t") + PictureByte, {Text(1), Tab(), Picture()});
    doc.AppendLine("");
    CHECK_DOC_SOUND(doc.e, {.heights = true});
}

// Each case starts from a document the checker has just passed, so the problem it then names comes
// from the one corruption.
TEST_CASE("the checker catches a broken document") {
    struct Case {
        const char* what;
        std::function<void(DocFixture&, LineRef)> corrupt;
        const char* phrase;
    };
    // All the cases damage the middle line "abcde", whose runs of 1 and 4 bytes cover 5, or the
    // document's own counts. A lambda's line lock ends with the lambda, before the checker looks
    // for outstanding page locks.
    const Case cases[] = {
        {"a wrong used length", [](DocFixture& doc, LineRef ref) { LockLine(doc.e, ref)->usedLen = 4; },
         "its runs cover 5"},
        {"a broken back link",
         [](DocFixture& doc, LineRef ref) {
             auto line = LockLine(doc.e, ref);
             // Moving the offset by one whole record makes the link name a neighbouring slot, not
             // the middle of a record.
             line->prevOffset = static_cast<uint16_t>(line->prevOffset + sizeof(LineRecord));
         },
         "links back to"},
        {"a run over the wrong marker",
         [](DocFixture& doc, LineRef ref) {
             auto line = LockLine(doc.e, ref);
             // The first run covers the 'a', which is no tab marker.
             LockRun(doc.e, line->FirstRun())->type = RUN_TAB;
         },
         "stands over byte"},
        {"a wrong line count", [](DocFixture& doc, LineRef) { ++doc.rec.LineCount; }, "LineCount says"},
        {"a wrong free count", [](DocFixture& doc, LineRef) { --doc.rec.Doc.RunBlocks[0].freeSlots; },
         "free slots"},
        {"a slot search that starts beyond a free slot",
         [](DocFixture& doc, LineRef) {
             doc.rec.Doc.LineBlocksWithRoom.SetSearchStart(0, LineSlotsPerBlock);
         },
         "below where the slot search starts"},
        {"a wrong height", [](DocFixture& doc, LineRef) { doc.rec.DocHeight.value += 1; }, "DocHeight says"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        DocFixture doc;
        doc.AppendLine("first");
        const LineRef line = doc.AppendLine("abcde", {Text(1), Text(4, Bold)});
        doc.AppendLine("last");
        CHECK(CheckDocument(doc.e, {.heights = true}).Ok());
        c.corrupt(doc, line);
        const DocReport report = CheckDocument(doc.e, {.heights = true});
        CHECK_MESSAGE(Mentions(report, c.phrase), report.Text());
    }
}

TEST_CASE("the checker reports a page left locked") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("held");
    // The lock has to be a named variable that outlives the check below, which looks for locks by
    // default.
    const auto held = LockLine(doc.e, line);
    CHECK(Mentions(CheckDocument(doc.e), "page locks are outstanding"));
}
