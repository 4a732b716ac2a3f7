// The pools of line and run records: a new document, where inserted records land, when
// blocks open, and what removing a line or freeing a run gives back.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "kvrtc/engine_notifications.h"
#include "state/doc_context.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/object_records.h"
#include "store_fakes.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Exercises the slot pools that hold line and run records, and the ownership of the blocks hanging
// from them. A reference is a block index and a byte offset, lines form a ring through the last
// line, and a line is removed by naming its successor. The record functions leave the document's
// line count, caret line and height alone, so the tests adjust these themselves before the checker
// compares them. Locks are scoped to end before records are removed or pools freed. Later tests
// cover shared tab tables, handles owned by runs, running out of memory, and freeing everything at
// once.
constexpr uint16_t PageBreakFlag = 0x0020;
constexpr uint16_t SoftPageBreakFlag = 0x0800;
constexpr uint32_t TabTableBytes = 20;

// Frees the block: true when it was still allocated. Ends the handle, so tests ask last.
bool WasStillAllocated(PageStore& store, PageHandle handle) { return store.Free(handle) == NullPageHandle; }

// Takes a line out through its successor, as the editing code does, keeping the counts
// the checker compares.
int RemoveLineBefore(DocFixture& doc, LineRef successor, bool& pageBreak) {
    // The record removed is the one before successor; its height comes back because the record can
    // no longer be asked for it.
    const int height = LineRemoveRecord(doc.rec.Doc, doc.store, successor, pageBreak);
    --doc.rec.LineCount;
    // Holds only while the caret lies below the removed line, as it does in the tests that use
    // this helper.
    --doc.rec.CaretLine;
    doc.rec.DocHeight.value -= height;
    return height;
}

}  // namespace

// Fields of packed records are compared as values (T{field}): a reference to one may be
// misaligned.
TEST_CASE("a new document holds exactly its last line, with the end mark") {
    // Without the fixture's run over the end mark, the last line has no runs and the run pool can
    // be seen untouched.
    DocFixture doc({.endMarkRun = false});
    CHECK(doc.Lines() == std::vector{LastLineRef});
    auto last = LockLine(doc.e, LastLineRef);
    REQUIRE(last);
    // The only line is its own neighbour in both directions, which closes the ring.
    CHECK(last->Next() == LastLineRef);
    CHECK(last->Prev() == LastLineRef);
    CHECK(uint16_t{last->usedLen} == 1);
    CHECK(uint16_t{last->flags} == NewLastLineFlags);
    CHECK_FALSE(last->HasRuns());
    CHECK(doc.Text(LastLineRef) == std::string(1, static_cast<char>(TestEndMark)));
    REQUIRE(doc.rec.Doc.LineBlocks.size() == 1);
    CHECK(doc.rec.Doc.LineBlocks[0].freeSlots == LineSlotsPerBlock - 1);
    REQUIRE(doc.rec.Doc.RunBlocks.size() == 1);
    // No run exists yet, but slot 0 is kept back, so one slot fewer than the block holds is free.
    CHECK(doc.rec.Doc.RunBlocks[0].freeSlots == RunSlotsPerBlock - 1);
    // The lock must go first, or the count of outstanding locks below would include it.
    last.Release();
    CHECK(doc.store.OutstandingLocks() == 0);
    CHECK_FALSE(LinePoolsCreate(doc.e, TestEndMark));  // the pools exist already
}

TEST_CASE("a line inserted before the last line, hinted there, takes slot 1 and becomes the first line") {
    DocFixture doc;
    LineRef added;
    REQUIRE(LineInsertRecord(doc.e, LastLineRef, LastLineRef, added));
    // Slot 1 starts one 38-byte record into block 0, right after the last line in slot 0.
    CHECK(added == LineRef{0, 38});
    // Inserting a record links it but does not count it, so the totals are brought up to date here
    // for the checker.
    doc.rec.LineCount = 2;
    doc.rec.CaretLine = 1;
    CHECK(doc.Lines() == std::vector{added, LastLineRef});
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("an inserted record comes zeroed, also in a slot that held a line before") {
    DocFixture doc;
    const LineRef first = doc.AppendLine("dirty", {Text(5, Bold)}, ParagraphEnd | PageBreakFlag);
    {
        // Puts values in fields that a plain insertion never sets, so that leftovers would show
        // when the slot is used again.
        auto line = LockLine(doc.e, first);
        line->outlineLevel = 3;
        line->extraData = doc.store.Alloc(8);
    }
    bool pageBreak = false;
    RemoveLineBefore(doc, LastLineRef, pageBreak);
    LineRef again;
    REQUIRE(LineInsertRecord(doc.e, LastLineRef, LastLineRef, again));
    // Shows that the same slot came back; without this the zero checks below would prove nothing
    // about reuse.
    CHECK(again == first);
    const auto line = LockLine(doc.e, again);
    CHECK(uint16_t{line->usedLen} == 0);
    CHECK(uint16_t{line->flags} == 0);
    CHECK(uint8_t{line->outlineLevel} == 0);
    CHECK(PageHandle{line->text} == NullPageHandle);
    CHECK(PageHandle{line->extraData} == NullPageHandle);
    CHECK_FALSE(line->HasRuns());
    CHECK(line->Next() == LastLineRef);
}

TEST_CASE("the 432nd line opens line block 1 and the 1,365th run opens run block 1") {
    DocFixture doc;
    // A block has 431 line slots: the last line holds one and these 430 empty lines take the rest,
    // so the next line is the 432nd.
    for (int i = 0; i < LineSlotsPerBlock - 1; ++i) doc.AppendLine("");
    CHECK(doc.rec.Doc.LineBlocks.size() == 1);
    CHECK(doc.rec.Doc.LineBlocks[0].freeSlots == 0);
    const LineRef line432 = doc.AppendLine("");
    CHECK(line432.block == 1);
    CHECK(doc.rec.Doc.LineBlocks.size() == 2);

    // The last line's run over the end mark is the first of run block 0's 1,364.
    const std::vector<RunSpec> runs(RunSlotsPerBlock - 2, Text(1));
    const LineRef full = doc.AppendLine(std::string(runs.size(), 'x'), runs);
    CHECK(doc.rec.Doc.RunBlocks.size() == 1);
    // 1,363 runs here and the one over the end mark use all 1,364 slots; the empty lines added
    // before took none.
    CHECK(doc.rec.Doc.RunBlocks[0].freeSlots == 0);
    RunRef run1365;
    {
        auto line = LockLine(doc.e, full);
        REQUIRE(RunInsertRecord(doc.e, *line, {}, {}, run1365, true));
    }
    CHECK(run1365.block == 1);
    CHECK(run1365.offset == sizeof(StyleRun));  // slot 0 is never handed out
    CHECK(doc.rec.Doc.RunBlocks.size() == 2);
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("a slot freed in an early block is found again before a new block opens") {
    DocFixture doc;
    std::vector<LineRef> lines;
    lines.reserve(size_t{3} * LineSlotsPerBlock);
    // 862 lines and the last line make 863 records: two full blocks of 431 and one record in block
    // 2.
    for (int i = 0; i < 2 * LineSlotsPerBlock; ++i) lines.push_back(doc.AppendLine(""));
    REQUIRE(doc.rec.Doc.LineBlocks.size() == 3);
    while (doc.rec.Doc.LineBlocks[2].freeSlots > 0) lines.push_back(doc.AppendLine(""));
    bool pageBreak = false;
    RemoveLineBefore(doc, lines[11], pageBreak);  // frees the slot of lines[10], in block 0

    LineRef slot;
    // Only a slot is taken, with no line linked into it, so the document is not run through the
    // checker afterwards.
    REQUIRE(LineAllocSlot(doc.e, lines.back(), slot));  // hinted into the full block 2
    CHECK(slot == lines[10]);
    CHECK(doc.rec.Doc.LineBlocks.size() == 3);
    // Block 0 leaves the set of blocks with room as soon as its one free slot is taken.
    CHECK(doc.rec.Doc.LineBlocksWithRoom.Count() == 0);
}

TEST_CASE("the lowest free slot of a block is taken first, whatever order slots were freed in") {
    DocFixture doc;
    std::vector<LineRef> lines;
    lines.reserve(20);
    for (int i = 0; i < 20; ++i) lines.push_back(doc.AppendLine(""));
    bool pageBreak = false;
    // Each removal frees the slot of the line before the one named.
    for (int i : {15, 6, 11}) RemoveLineBefore(doc, lines[static_cast<size_t>(i)], pageBreak);

    // Hinted at the last line, whose next slot is taken: the search takes the lowest free one.
    for (int i : {5, 10, 14}) {
        LineRef slot;
        REQUIRE(LineAllocSlot(doc.e, LastLineRef, slot));
        CHECK(slot == lines[static_cast<size_t>(i)]);
    }
    LineRef next;
    REQUIRE(LineAllocSlot(doc.e, LastLineRef, next));
    // With the gaps filled, slots 0 to 20 are in use, and the next is slot 21 at byte 21 * 38 =
    // 798.
    CHECK(next == LineRef{0, static_cast<uint16_t>((lines.size() + 1) * sizeof(LineRecord))});
}

TEST_CASE("removing the line before a given line answers its height and whether it ended a page") {
    struct Case {
        uint16_t flags;
        bool pageBreak;
    };
    const Case cases[] = {{ParagraphEnd, false},
                          {ParagraphEnd | PageBreakFlag, true},
                          {ParagraphEnd | SoftPageBreakFlag, true}};
    for (const Case& c : cases) {
        CAPTURE(c.flags);
        DocFixture doc;
        const LineRef above = doc.AppendLine("above");
        // The last two arguments are the parts of the line's height, and 12 + 5 gives the 17
        // expected from the removal.
        doc.AppendLine("gone", {}, c.flags, 12, 5);
        const LineRef below = doc.AppendLine("below");
        const uint16_t freeBefore = doc.rec.Doc.LineBlocks[0].freeSlots;
        // Starts with the opposite of the expected answer, so the check passes only if the call
        // writes the flag in both cases.
        bool pageBreak = !c.pageBreak;
        CHECK(RemoveLineBefore(doc, below, pageBreak) == 17);
        CHECK(pageBreak == c.pageBreak);
        CHECK(doc.Lines() == std::vector{above, below, LastLineRef});
        CHECK(doc.rec.Doc.LineBlocks[0].freeSlots == freeBefore + 1);
        // The height check also covers the helper's subtraction of the returned height from the
        // document's total.
        CHECK_DOC_SOUND(doc.e, {.heights = true});
    }
}

TEST_CASE("the last line is never removed through the first line") {
    DocFixture doc;
    const LineRef first = doc.AppendLine("first");
    bool pageBreak = true;
    // In the ring, the line before the first is the last line. The call refuses it with height 0
    // and clears the flag, and is made without the helper, whose count changes would be wrong when
    // nothing is removed.
    CHECK(LineRemoveRecord(doc.rec.Doc, doc.store, first, pageBreak) == 0);
    CHECK_FALSE(pageBreak);
    CHECK(doc.Lines() == std::vector{first, LastLineRef});
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("a tab table stays while any line uses it and goes with its last user") {
    DocFixture doc;
    const PageHandle table = doc.store.Alloc(TabTableBytes);
    const LineRef a = doc.AppendLine("a");
    const LineRef b = doc.AppendLine("b");
    const LineRef c = doc.AppendLine("c");
    const LineRef d = doc.AppendLine("d");
    // Line c is left without the table, so that once b is gone a has no neighbour sharing it and
    // only a search of the other lines can find d.
    for (LineRef ref : {a, b, d}) LockLine(doc.e, ref)->tabTable = table;
    bool pageBreak = false;
    RemoveLineBefore(doc, c, pageBreak);  // b: its neighbour a shares the table
    RemoveLineBefore(doc, c, pageBreak);  // a: no neighbour has it, d further down does
    CHECK(TabTableInUse(doc.rec.Doc, doc.store, table));
    RemoveLineBefore(doc, LastLineRef, pageBreak);  // d, its last user
    CHECK_FALSE(TabTableInUse(doc.rec.Doc, doc.store, table));
    CHECK_DOC_SOUND(doc.e);
    // The last removal must already have freed the table, so freeing it again here has to be
    // turned down.
    CHECK_FALSE(WasStillAllocated(doc.store, table));
}

TEST_CASE("a removed line releases its pictures, objects and fields with their handles") {
    DocFixture doc;
    doc.rec.Doc.Dibs = std::make_unique<DibList>();
    doc.rec.Doc.ObjectHandles = std::make_unique<ObjectHandleList>();
    const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 64);
    REQUIRE(dib);
    REQUIRE(doc.rec.Doc.Dibs->Insert(dib) != DibList::NoIndex);
    // No object stands behind this number; its release is seen only by the list's count falling to
    // zero.
    const auto value = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234));
    REQUIRE(doc.rec.Doc.ObjectHandles->Insert(value) != ObjectHandleList::NoIndex);

    const std::string text = std::string("x") + PictureByte + ObjectByte + FieldByte;
    const LineRef line = doc.AppendLine(text, {Text(1), Picture(), Object(), Field(12)});
    std::vector<PageHandle> records;
    {
        auto locked = LockLine(doc.e, line);
        // The record handles are collected while the line still exists, because its runs are the
        // way to reach them.
        for (RunWalker run(doc.e, *locked); run; run.Next())
            if (run->IsObject()) records.push_back(run->object);
    }
    REQUIRE(records.size() == 3);
    {
        const PageLock picture(doc.store, records[0]);
        // The records hold tokens, not handles, so removal has to turn each one back into its
        // handle to find it in the list.
        picture.As<PictureObject>()->dib = TokenFor(dib);
        const PageLock object(doc.store, records[1]);
        object.As<EmbeddedObjectRecord>()->value = TokenFor(value);
    }
    bool pageBreak = false;
    RemoveLineBefore(doc, LastLineRef, pageBreak);
    CHECK(doc.rec.Doc.Dibs->Count() == 0);
    CHECK(doc.rec.Doc.ObjectHandles->Count() == 0);
    CHECK_DOC_SOUND(doc.e);
    // These checks come after the document checker because asking whether a block is allocated
    // frees it if it is.
    for (PageHandle record : records) CHECK_FALSE(WasStillAllocated(doc.store, record));
}

TEST_CASE("freeing a run unlinks it at the head or after its predecessor") {
    DocFixture doc;
    const LineRef line = doc.AppendLine("abc", {Text(1), Text(1, Bold), Text(1, Italic)});
    auto locked = LockLine(doc.e, line);
    const RunRef first = locked->FirstRun();
    // With false, the given run is the predecessor and the run after it is freed; with true, the
    // head is freed and the reference is left empty.
    CHECK(RunFreeRecord(doc.rec.Doc, doc.store, *locked, first, false));  // the bold run
    // Freeing a run does not shorten the text, so the length is cut to 2 to match the two one-byte
    // runs that remain.
    locked->usedLen = 2;
    locked.Release();
    CHECK(doc.Runs(line) == std::vector{Text(1), Text(1, Italic)});
    locked = LockLine(doc.e, line);
    CHECK(RunFreeRecord(doc.rec.Doc, doc.store, *locked, {}, true));
    locked->usedLen = 1;
    locked.Release();
    CHECK(doc.Runs(line) == std::vector{Text(1, Italic)});
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE(
    "a slot that needs a block the store cannot give releases the reserve once, then fails changing "
    "nothing") {
    FaultyFiles noSwapFile;
    noSwapFile.failCreate = true;
    BudgetMemory memory;
    // The fakes are declared before the fixture that points to them, so they are destroyed after
    // it.
    DocFixture doc({.window = true, .services = {&noSwapFile, &memory}});
    // Takes exactly the free run slots, so the next run cannot be placed without a second run
    // block.
    const std::vector<RunSpec> runs(doc.rec.Doc.RunBlocks[0].freeSlots, Text(1));
    const LineRef line = doc.AppendLine(std::string(runs.size(), 'x'), runs);
    // Cut off only now, since building the document and its runs still needed pages.
    memory.pagesLeft = 0;  // and without a swap file no page can be reused
    // Fill what is left of the store's last page, so that the next block needs a page.
    while (doc.store.Alloc(EngineBlockSize) != NullPageHandle) continue;
    // Drops whatever setting up announced, so that the count below covers the failing insertions
    // alone.
    doc.ClearNotifications();

    auto locked = LockLine(doc.e, line);
    RunRef run;
    CHECK_FALSE(RunInsertRecord(doc.e, *locked, {}, {}, run, true));
    CHECK(doc.rec.Doc.Reserve.empty());
    CHECK(doc.Notifications() == std::vector<WORD>{VXN_RESERVEFREED});
    // The reserve is already gone, so this second failure must pass without another notification.
    CHECK_FALSE(RunInsertRecord(doc.e, *locked, {}, {}, run, true));
    locked.Release();
    CHECK(doc.Notifications().size() == 1);  // the reserve goes once
    // No half-opened block may stay in the list after the failure, and the checker then confirms
    // that the line's runs are intact.
    CHECK(doc.rec.Doc.RunBlocks.size() == 1);
    CHECK_DOC_SOUND(doc.e);
}

TEST_CASE("freeing the pools gives every block of the document back to the store") {
    DocFixture doc;
    doc.rec.Doc.Dibs = std::make_unique<DibList>();
    const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 64);
    REQUIRE(doc.rec.Doc.Dibs->Insert(dib) != DibList::NoIndex);
    const PageHandle table = doc.store.Alloc(TabTableBytes);
    const LineRef a = doc.AppendLine("tab\t", {Text(3), Tab()});
    const LineRef b = doc.AppendLine(std::string(1, PictureByte), {Picture()});
    // Both lines share one table, so the pools must free it once and not once for each line.
    for (LineRef ref : {a, b}) LockLine(doc.e, ref)->tabTable = table;
    {
        auto line = LockLine(doc.e, b);
        const PageLock picture(doc.store, LockRun(doc.e, line->FirstRun())->object);
        picture.As<PictureObject>()->dib = TokenFor(dib);
        line->extraData = doc.store.Alloc(8);
    }
    // 431 more lines push the document into a second line block, so freeing has to cover more than
    // the first.
    for (int i = 0; i < LineSlotsPerBlock; ++i) doc.AppendLine("more");
    LinePoolsFree(doc.rec.Doc, doc.store);
    CHECK(doc.rec.Doc.LineBlocks.empty());
    CHECK(doc.rec.Doc.RunBlocks.empty());
    CHECK(doc.rec.Doc.Dibs->Count() == 0);
    // Page ids start at 1. Every page must be empty or have all its bytes free, which would expose
    // any block left behind by a line, run, picture or tab table.
    for (uint16_t id = 1; id <= doc.store.PageCount(); ++id) {
        CAPTURE(id);
        const auto page = doc.store.Page(id);
        REQUIRE(page);
        CHECK((page->state == PageState::Empty || page->free.freeBytes == doc.store.PageSize()));
    }
    CHECK(doc.store.OutstandingLocks() == 0);
}
