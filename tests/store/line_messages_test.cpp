// The messages that read and change lines directly, and the text blocks behind them.
#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kvrtc/engine_notifications.h"
#include "store/line_access.h"
#include "store/line_messages.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/memory_reserve.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Calls the handlers behind the line messages directly on a fixture document and checks the line
// records, counters and notifications they leave. The handlers take message parameters, so
// pointers pass through a cast to LPARAM, and several work on the caret line, which the test
// places first. Blocks and lines are reached through locks, and the helpers copy out what they
// need before the lock ends. The tests that read notifications open the fixture with a window.
constexpr uint16_t PageBreakFlag = 0x0020;
constexpr uint16_t SoftPageBreakFlag = 0x0800;
constexpr uint16_t LineBreakFlag = 0x0008;
constexpr uint16_t HardEndFlag = 0x0010;
const std::string EndMark(1, static_cast<char>(TestEndMark));

LPARAM Arg(const void* pointer) { return reinterpret_cast<LPARAM>(pointer); }

// The bytes the store gave the block: its size word, two bytes before the data, less the header.
uint32_t BlockCapacity(PageStore& store, PageHandle handle) {
    const PageLock lock(store, handle);
    REQUIRE(lock);
    uint16_t size;
    std::memcpy(&size, lock.Data() - 2, sizeof size);
    // The size word includes the 4-byte header, so a block with 20 in that word offers 16 bytes of
    // data.
    return size - 4u;
}

// The temporary lock lasts until the end of the return expression, so the flags are copied before
// it is released. The line must exist, since the lock is used unchecked.
uint16_t FlagsOf(DocFixture& doc, LineRef ref) { return LockLine(doc.e, ref)->flags; }

}  // namespace

TEST_CASE("text blocks come in steps of 16 bytes and keep their bytes when they grow") {
    CHECK(TextBufCapacity(0) == 16);
    CHECK(TextBufCapacity(16) == 16);
    CHECK(TextBufCapacity(17) == 32);
    DocFixture doc;
    PageHandle text = TextBufAlloc(doc.e, NullPageHandle, 0);
    REQUIRE(text != NullPageHandle);
    CHECK(BlockCapacity(doc.store, text) >= 16);
    // The store may round a block up a little, but an empty request must not already receive the
    // second step.
    CHECK(BlockCapacity(doc.store, text) < 32);
    // This lock is a temporary that ends with the statement, so the block is no longer locked when
    // TextBufAlloc grows it.
    std::memcpy(PageLock(doc.store, text).Data(), "0123456789abcdef", 16);
    text = TextBufAlloc(doc.e, text, 17);
    REQUIRE(text != NullPageHandle);
    CHECK(BlockCapacity(doc.store, text) >= 32);
    CHECK(std::memcmp(PageLock(doc.store, text).Data(), "0123456789abcdef", 16) == 0);
    CHECK(TextBufAlloc(doc.e, NullPageHandle, EngineBlockSize + 1) == NullPageHandle);
    CHECK(doc.rec.Doc.Reserve.size() == MemoryReserveBytes);  // no retry for what no block can hold
    doc.store.Free(text);
}

TEST_CASE("the reserve is given up once, with one notification, and the allocation is retried once") {
    DocFixture doc({.window = true});
    int attempts = 0;
    // The first attempt answers false with the count at 1, the reserve is released, and the second
    // answers true at 2.
    CHECK(WithReserveRetry(doc.e, [&] { return ++attempts == 2; }));
    CHECK(attempts == 2);
    CHECK(doc.rec.Doc.Reserve.empty());
    CHECK(doc.Notifications() == std::vector<WORD>{VXN_RESERVEFREED});
    attempts = 0;
    // With the reserve already gone there is still a second attempt but no third, so the count
    // stops at 2 and never reaches the 6 that would succeed.
    CHECK_FALSE(WithReserveRetry(doc.e, [&] { return ++attempts > 5; }));
    CHECK(attempts == 2);
    CHECK(doc.Notifications().size() == 1);
    CHECK_FALSE(DocReleaseReserve(doc.e));
}

TEST_CASE("VXM_GETLINETEXT copies what fits with a terminator, from column 0 or the caret") {
    DocFixture doc;
    doc.AppendLine("0123456789");
    doc.PlaceCaret(0, 3);
    char buffer[16];
    // Filling with 'x' ensures that a terminator found later was written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    // The result counts the terminator: a size of 5 holds four characters and a zero byte.
    CHECK(LineGetText(doc.e, 5, Arg(buffer)) == 5);
    CHECK(std::string(buffer) == "0123");
    CHECK(LineGetText(doc.e, sizeof buffer, Arg(buffer)) == 11);
    CHECK(std::string(buffer) == "0123456789");
    // From column 3 seven characters remain, and the terminator makes 8.
    CHECK(LineGetTextAtCaret(doc.e, sizeof buffer, Arg(buffer)) == 8);
    CHECK(std::string(buffer) == "3456789");
    CHECK(LineGetText(doc.e, 0, Arg(buffer)) == 0);
    CHECK(LineGetText(doc.e, 16, 0) == 0);
    doc.PlaceCaret(0, 10);
    buffer[0] = 'x';
    // With nothing left to copy the answer is 0, not 1 for the terminator, yet the buffer still
    // becomes an empty string.
    CHECK(LineGetTextAtCaret(doc.e, sizeof buffer, Arg(buffer)) == 0);
    CHECK(buffer[0] == '\0');
    doc.PlaceCaret(1);
    CHECK(LineGetText(doc.e, sizeof buffer, Arg(buffer)) == 2);  // the last line gives its end mark
    CHECK(std::string(buffer) == EndMark);
}

TEST_CASE("VXM_OVERWRITETEXT writes within the line only, never over the end mark") {
    DocFixture doc({.window = true});
    doc.rec.Modes.Set(Mode::InputEvents);
    const LineRef line = doc.AppendLine("abcdef", {Text(3, Bold), Text(3)});
    doc.PlaceCaret(0, 2);
    // Columns 2 to 5 are exactly the rest of the six-byte line, so this is the longest write that
    // fits.
    CHECK(LineOverwrite(doc.e, 4, Arg("WXYZ")) == 1);
    CHECK(doc.Text(line) == "abWXYZ");
    // Overwriting replaces bytes and leaves the runs alone: the bold run still covers three bytes,
    // now "abW".
    CHECK(doc.Runs(line) == std::vector{Text(3, Bold), Text(3)});
    CHECK(doc.rec.States.Has(State::Modified));
    CHECK(doc.Notifications() == std::vector<WORD>{VXN_MODIFIED});
    CHECK(LineOverwrite(doc.e, 5, Arg("12345")) == 0);
    // Added to column 2, SIZE_MAX would wrap to 1 and SIZE_MAX - 1 to 0, and either sum would seem
    // to fit the line.
    CHECK(LineOverwrite(doc.e, SIZE_MAX, Arg("1")) == 0);  // the fit test must not wrap
    CHECK(LineOverwrite(doc.e, SIZE_MAX - 1, Arg("1")) == 0);
    CHECK(LineOverwrite(doc.e, 1, 0) == 0);
    CHECK(doc.Text(line) == "abWXYZ");
    // One byte still fits, so the earlier four-byte write did not carry the caret to the line's
    // end.
    CHECK(LineOverwrite(doc.e, 1, Arg("!")) == 1);
    CHECK(doc.Notifications().size() == 1);  // only the first change is announced
    doc.PlaceCaret(1, 0);
    CHECK(LineOverwrite(doc.e, 1, Arg("?")) == 0);
    CHECK(doc.Text(LastLineRef) == EndMark);
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("toggling the page break turns a computed break into a hard one, then clears both") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("page", {}, ParagraphEnd | SoftPageBreakFlag);
    // Set by hand to agree with the computed break, which already divides the document into two
    // pages.
    doc.rec.PageCount = 2;
    doc.PlaceCaret(0);
    // Only a hard break is reported; the computed one reads as 0.
    CHECK(LineGetFlag(doc.e, 0, 0) == 0);
    CHECK(LineTogglePageBreak(doc.e, 0, 0) == 1);
    CHECK(FlagsOf(doc, line) == (ParagraphEnd | PageBreakFlag));
    // One break replaced another, so the count stays at 2. The next toggles really remove and add
    // a break, and move it to 1 and back.
    CHECK(doc.rec.PageCount == 2);
    CHECK(LineGetFlag(doc.e, 0, 0) == 1);
    CHECK(LineTogglePageBreak(doc.e, 0, 0) == 0);
    CHECK(FlagsOf(doc, line) == ParagraphEnd);
    CHECK(doc.rec.PageCount == 1);
    CHECK(LineTogglePageBreak(doc.e, 0, 0) == 1);
    CHECK(doc.rec.PageCount == 2);
    CHECK(doc.rec.States.Has(State::Modified));
    // The line is measured again with its break, and the caret takes its new height.
    const auto locked = LockLine(doc.e, line);
    REQUIRE(locked);
    CHECK(doc.rec.CaretLineHeight == locked->Height());
}

TEST_CASE("VXM_SETALLLINEENDS makes every line but the last a paragraph end or a line break") {
    DocFixture doc;
    const LineRef a = doc.AppendLine("wrapped", {}, 0x0004);
    const LineRef b = doc.AppendLine("broken", {}, ParagraphEnd | LineBreakFlag | PageBreakFlag);
    CHECK(DocSetAllLineEnds(doc.e, 1, 0) == 0);
    CHECK(FlagsOf(doc, a) == (0x0004 | HardEndFlag));
    CHECK(FlagsOf(doc, b) == (ParagraphEnd | PageBreakFlag));
    CHECK(DocSetAllLineEnds(doc.e, 0, 0) == 0);
    // The hard end bit gives way to the line break bit, so line a goes from 0x0014 to 0x000C; line
    // b also keeps its page break.
    CHECK(FlagsOf(doc, a) == (0x0004 | LineBreakFlag));
    CHECK(FlagsOf(doc, b) == (0x0004 | LineBreakFlag | PageBreakFlag));
    CHECK(FlagsOf(doc, LastLineRef) == NewLastLineFlags);
    CHECK(doc.rec.States.Has(State::Modified));
}

TEST_CASE(
    "VXM_GETLINELENGTH counts each line's bytes, the last line without its end mark, also after edits") {
    DocFixture doc;
    std::vector<uint16_t> lengths;
    for (uint16_t i = 0; i < 40; ++i) {
        doc.AppendLine(std::string(i % 7, 'a'));
        lengths.push_back(i % 7);
    }
    lengths.push_back(0);  // the last line
    doc.PlaceCaret(20);
    for (uint32_t n = 0; n < lengths.size(); ++n) CHECK(LineGetLength(doc.e, 0, n) == lengths[n]);
    // Going backwards makes the lookup step up from its remembered line as well as down. The body
    // runs for 40 down to 0.
    for (uint32_t n = static_cast<uint32_t>(lengths.size()); n-- > 0;)
        CHECK(LineGetLength(doc.e, 0, n) == lengths[n]);
    CHECK(LineGetLength(doc.e, 0, 1000) == 0);  // beyond the end: the last line

    // A line inserted above the remembered position renumbers what follows.
    CHECK(LineGetLength(doc.e, 0, 30) == lengths[30]);
    LineRef at = doc.LineAt(10);
    REQUIRE(LineInsertNew(doc.e, at, 0, ParagraphEnd, false));
    lengths.insert(lengths.begin() + 10, 0);
    ++doc.rec.CaretLine;  // the caret line moved down with the insertion above it
    for (uint32_t n = 25; n < 35; ++n) CHECK(LineGetLength(doc.e, 0, n) == lengths[n]);
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("a new line goes before the given line, or after it moving the caret down") {
    DocFixture doc;
    const LineRef a = doc.AppendLine("a");
    const LineRef b = doc.AppendLine("b");
    doc.PlaceCaret(0);
    LineRef before = b;
    // The reference works both ways: it names line b going in and the new line coming out.
    REQUIRE(LineInsertNew(doc.e, before, 0, ParagraphEnd, false));
    CHECK(doc.Lines() == std::vector{a, before, b, LastLineRef});
    CHECK(doc.rec.CaretLine == 0);
    LineRef after = a;
    REQUIRE(LineInsertNew(doc.e, after, 0, ParagraphEnd | PageBreakFlag, true));
    CHECK(doc.Lines() == std::vector{a, after, before, b, LastLineRef});
    CHECK(doc.rec.CaretLine == 1);
    CHECK(doc.rec.LineCount == 5);
    CHECK(FlagsOf(doc, after) == (ParagraphEnd | PageBreakFlag));
    doc.PlaceCaret(0);
    CHECK_DOC_SOUND(doc.e);
}
