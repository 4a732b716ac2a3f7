// Tab tables of paragraphs: adding, refusing, deleting and moving stops, indent markers,
// ruler data, and tables that several paragraphs share.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "base/global_block.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/printer_table.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"
#include "support/doc_checker.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A line given these flags in place of the default ParagraphEnd runs on into the next one, which
// lets a test build one paragraph out of several lines.
constexpr uint16_t Wrapped = 0x0004 | 0x0008;  // displayed, continued on the next line

using Stops = std::vector<std::pair<int32_t, uint8_t>>;  // printer pixels and kind

// A document whose units are printer pixels, so that positions read the same in both.
struct TabDoc {
    // The fixture that owns the engine, the page store and the caret that the helpers below work
    // on.
    DocFixture doc;
    PrinterSettings printer;

    TabDoc() {
        // 600 dots per inch here and 600 units per inch below make one unit one pixel. The text
        // width is 4800 in both measures, and that is where the tests expect a default right
        // indent.
        printer.DpiX = printer.DpiY = 600;
        printer.RatioX = printer.RatioY = 6250;
        // The engine keeps the address of this object's own member, so a TabDoc has to stay where
        // it was built.
        doc.e.printer = &printer;
        doc.rec.UnitsPerInch = 600;
        doc.rec.TextWidthPx = 4800;
        doc.rec.TextWidth = 4800;
    }

    // Lines 0, 1, ... before the last line; each text a paragraph unless wrapped.
    LineRef Line(std::string_view text, uint16_t flags = ParagraphEnd) {
        return doc.AppendLine(text, {}, flags);
    }

    // REQUIRE ends the test if the line cannot be locked. What comes back is a plain handle that
    // tests compare to see whether two lines name the same block.
    PageHandle TableOf(LineRef ref) {
        auto line = LockLine(doc.e, ref);
        REQUIRE(line);
        return LineTabTable(*line);
    }
    // Answers an empty list for a paragraph without a table, so a test that must prove the table
    // is gone asks TableOf as well.
    Stops StopsOf(LineRef ref) {
        Stops stops;
        TabList list;
        if (const PageHandle table = TableOf(ref)) {
            REQUIRE(TabTableRead(doc.store, table, list));
            for (const TabEntry& t : list.entries) stops.emplace_back(int32_t{t.position}, uint8_t{t.kind});
        }
        return stops;
    }
    // Gives the line's paragraph a table through the engine's own operation.
    void Give(uint32_t lineNumber, const Stops& stops) {
        // The block is the header followed directly by the entries. The count goes through a
        // uint8_t, so 255 stops is the most this helper can pass; 256 would wrap to 0.
        std::vector<std::byte> block(sizeof(TabTableHeader) + stops.size() * sizeof(TabEntry));
        const TabTableHeader header{static_cast<uint8_t>(stops.size()), 0};
        std::memcpy(block.data(), &header, sizeof header);
        for (size_t i = 0; i < stops.size(); ++i) {
            // The same number serves as pixels and as units, which holds only while UnitsPerInch
            // equals the printer's resolution.
            const TabEntry t{stops[i].first, stops[i].first, stops[i].second, 0};
            std::memcpy(block.data() + sizeof header + i * sizeof t, &t, sizeof t);
        }
        // The operation acts on the paragraph the caret stands in, so the caret is what selects
        // the target. It stays there after the call.
        doc.PlaceCaret(lineNumber);
        REQUIRE(TabSetTable(doc.e, 0, reinterpret_cast<LPARAM>(block.data())) == 1);
    }
    // Answers the position where the stop was added, or TAB_NOTADDED when it was refused.
    LRESULT Add(uint32_t lineNumber, int32_t position, uint8_t kind) {
        doc.PlaceCaret(lineNumber);
        return TabAdd(doc.e, kind, position);
    }
    // The call hands back a global block through the pointer, and the caller has to free it.
    // `owned` is declared before `data`, so at the end of the scope the lock goes first and the
    // memory after it.
    std::vector<TabEntry> Ruler(uint32_t lineNumber) {
        doc.PlaceCaret(lineNumber);
        HGLOBAL block = nullptr;
        REQUIRE(TabGetTable(doc.e, 0, reinterpret_cast<LPARAM>(&block)) == 1);
        UniqueGlobal owned(block);
        GlobalBlockLock data(block);
        RulerDataHeader header{};
        std::memcpy(&header, data.Data(), sizeof header);
        // The entries are copied out, so that they outlive the block.
        std::vector<TabEntry> entries(header.count);
        std::memcpy(entries.data(), data.Data() + sizeof header, header.count * sizeof(TabEntry));
        return entries;
    }
    // Whether the block was freed already: freeing it again finds nothing to free. A block
    // still in the store is freed by asking, so this is a table's last use.
    bool Freed(PageHandle block) { return doc.store.Free(block) == block; }
};

}  // namespace

// Each row gives the table before, the stop to add, the expected answer and the table after. A
// position may be shared by some pairs of kinds and not by others: a plain stop fits on the right
// indent at 3000, but not on the left marker at 500.
TEST_CASE("adding a stop follows the rules for positions that are taken") {
    struct Case {
        const char* what;
        Stops table;
        int32_t position;
        uint8_t kind;
        LRESULT result;
        Stops after;
    };
    const Case cases[] = {
        {"a first stop makes the table", {}, 1000, TAB_LEFT, 1000, {{1000, TAB_LEFT}}},
        {"stops stay sorted",
         {{500, TAB_LEFT}, {2000, TAB_LEFT}},
         1000,
         TAB_RIGHT,
         1000,
         {{500, TAB_LEFT}, {1000, TAB_RIGHT}, {2000, TAB_LEFT}}},
        {"a stop where a stop stands", {{1000, TAB_LEFT}}, 1000, TAB_RIGHT, TAB_NOTADDED, {{1000, TAB_LEFT}}},
        {"a stop where the right indent stands",
         {{3000, TAB_INDENT_RIGHT}},
         3000,
         TAB_LEFT,
         3000,
         {{3000, TAB_INDENT_RIGHT}, {3000, TAB_LEFT}}},
        {"a first-line marker on the left marker",
         {{500, TAB_INDENT_LEFT}},
         500,
         TAB_INDENT_FIRST,
         500,
         {{500, TAB_INDENT_LEFT}, {500, TAB_INDENT_FIRST}}},
        {"a stop on the left marker",
         {{500, TAB_INDENT_LEFT}},
         500,
         TAB_LEFT,
         TAB_NOTADDED,
         {{500, TAB_INDENT_LEFT}}},
        {"a second left marker",
         {{500, TAB_INDENT_LEFT}},
         900,
         TAB_INDENT_LEFT,
         TAB_NOTADDED,
         {{500, TAB_INDENT_LEFT}}},
        {"a stop left of a span",
         {{1000, TAB_BOUND_LEFT}, {2000, TAB_BOUND_RIGHT}},
         500,
         TAB_LEFT,
         TAB_NOTADDED,
         {{1000, TAB_BOUND_LEFT}, {2000, TAB_BOUND_RIGHT}}},
        {"a stop inside a span",
         {{1000, TAB_BOUND_LEFT}, {2000, TAB_BOUND_RIGHT}},
         1500,
         TAB_LEFT,
         1500,
         {{1000, TAB_BOUND_LEFT}, {1500, TAB_LEFT}, {2000, TAB_BOUND_RIGHT}}},
    };
    // A new document for each row keeps tables from carrying over. A row with an empty table skips
    // Give, so its paragraph starts with no table at all.
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TabDoc t;
        const LineRef line = t.Line("a\tb");
        if (!c.table.empty()) t.Give(0, c.table);
        CHECK(t.Add(0, c.position, c.kind) == c.result);
        // The table is compared after refusals too, since a refused stop must leave it as it was.
        CHECK(t.StopsOf(line) == c.after);
    }
}

TEST_CASE("a table holds 255 entries and refuses the 256th") {
    TabDoc t;
    const LineRef line = t.Line("a");
    Stops full;
    // The stops stand at 10, 20, ... 2550. The extra one at 5000 is therefore clear of all of
    // them, and only the count can be the reason it is refused.
    for (int32_t i = 0; i < 255; ++i) full.emplace_back(10 * (i + 1), TAB_LEFT);
    t.Give(0, full);
    REQUIRE(t.StopsOf(line).size() == 255);
    const PageHandle before = t.TableOf(line);
    CHECK(t.Add(0, 5000, TAB_LEFT) == TAB_NOTADDED);
    // The same handle as before shows that the refused stop did not even cause the block to be
    // replaced.
    CHECK(t.TableOf(line) == before);
    CHECK(t.StopsOf(line).size() == 255);
}

TEST_CASE("all lines of a paragraph take its new table, and neighbours keep theirs") {
    TabDoc t;
    const LineRef other = t.Line("before");
    const LineRef first = t.Line("one ", Wrapped);
    const LineRef second = t.Line("two");
    t.Give(0, {{700, TAB_LEFT}});
    REQUIRE(t.Add(2, 1200, TAB_LEFT) == 1200);
    CHECK(t.TableOf(first) == t.TableOf(second));
    CHECK(t.StopsOf(first) == Stops{{1200, TAB_LEFT}});
    CHECK(t.StopsOf(other) == Stops{{700, TAB_LEFT}});
    {
        auto line = LockLine(t.doc.e, first);
        CHECK(Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::Tabs));
    }

    // Deleting the only stop frees the table and the paragraph's lines lose LINE_TABS.
    const PageHandle table = t.TableOf(second);
    // The caret now stands on the paragraph's first line, while the stop was added from its last,
    // so both ends of the paragraph reach the same table.
    t.doc.PlaceCaret(1);
    CHECK(TabDelete(t.doc.e, 0, 1200) == 1);
    CHECK(t.TableOf(first) == NullPageHandle);
    CHECK(t.TableOf(second) == NullPageHandle);
    CHECK(t.Freed(table));
    // With the table gone there is nothing to delete, and the answer is 0 instead of 1.
    CHECK(TabDelete(t.doc.e, 0, 1200) == 0);
}

TEST_CASE("a table that two paragraphs share is copied before one of them changes") {
    TabDoc t;
    const LineRef a = t.Line("a");
    const LineRef b = t.Line("b");
    t.Give(0, {{1000, TAB_LEFT}});
    const PageHandle shared = t.TableOf(a);
    {
        // As after all line ends were rewritten: both paragraphs name one block.
        auto line = LockLine(t.doc.e, b);
        // The handle and the Tabs flag belong together, so a table given by hand needs both. The
        // flag is or-ed in to keep the line's other flags.
        line->tabTable = shared;
        line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::Tabs));
    }

    // The change to paragraph a must land in a new block, while b goes on naming the old one with
    // its single stop.
    REQUIRE(t.Add(0, 2000, TAB_RIGHT) == 2000);
    CHECK(t.TableOf(a) != shared);
    CHECK(t.StopsOf(a) == Stops{{1000, TAB_LEFT}, {2000, TAB_RIGHT}});
    CHECK(t.TableOf(b) == shared);
    CHECK(t.StopsOf(b) == Stops{{1000, TAB_LEFT}});

    // doctest runs the whole test case anew for each subcase. The block that Freed gives back here
    // is thus not missing in the next one.
    SUBCASE("the other paragraph's table stays in the store") { CHECK_FALSE(t.Freed(shared)); }
    SUBCASE("the last paragraph that names it lets it go") {
        t.doc.PlaceCaret(1);
        // Only b still names the block, so deleting its one stop must free it, and the copy that a
        // received earlier must be unaffected.
        REQUIRE(TabDelete(t.doc.e, 0, 1000) == 1);
        CHECK(t.TableOf(b) == NullPageHandle);
        CHECK(t.Freed(shared));
        CHECK(t.StopsOf(a) == Stops{{1000, TAB_LEFT}, {2000, TAB_RIGHT}});
    }
}

TEST_CASE("setting a whole table converts its units and keeps it sorted") {
    TabDoc t;
    // At 2540 units and 600 pixels per inch, 5080 units are two inches and become 1200 pixels, and
    // 2540 units become 600.
    t.doc.rec.UnitsPerInch = 2540;
    const LineRef line = t.Line("x");
    struct {
        TabTableHeader header{2, 7};
        // The pixel positions are passed as 0 and have to be worked out from the units. The
        // entries are also out of order, so that the sorting shows.
        TabEntry entries[2] = {{0, 5080, TAB_RIGHT, 0}, {0, 2540, TAB_LEFT, 0}};
    } table;
    t.doc.PlaceCaret(0);
    REQUIRE(TabSetTable(t.doc.e, 0, reinterpret_cast<LPARAM>(&table)) == 1);
    CHECK(t.StopsOf(line) == Stops{{600, TAB_LEFT}, {1200, TAB_RIGHT}});
    TabList list;
    REQUIRE(TabTableRead(t.doc.store, t.TableOf(line), list));
    // The header's second byte must come through unchanged, and so must the units of the entry
    // that sorting moved to second place.
    CHECK(list.reserved == 7);
    CHECK(int32_t{list.entries[1].positionUnits} == 5080);

    // No table at all takes the paragraph's table away.
    const PageHandle old = t.TableOf(line);
    REQUIRE(TabSetTable(t.doc.e, 0, 0) == 1);
    CHECK(t.TableOf(line) == NullPageHandle);
    CHECK(t.Freed(old));
}

// The two markers are the bytes 2 and 3, each under a tab run of its own, so a text of four bytes
// grows to six.
TEST_CASE("a table with a span puts the span's markers at the start of the line, once") {
    TabDoc t;
    const LineRef line = t.Line("text");
    t.Give(0, {{1000, TAB_BOUND_LEFT}, {2000, TAB_BOUND_RIGHT}});
    // The escape \x03 ends at the t, which is no hex digit. A text that began with a letter from a
    // to f would be read as part of the escape.
    CHECK(t.doc.Text(line) == "\x02\x03text");
    CHECK(t.doc.Runs(line) == std::vector{Tab(), Tab(), Text(4)});
    CHECK(t.doc.rec.CaretColumn == 0);
    // The paragraph has its markers by now, so a second table with a span may change the stops but
    // must not insert the bytes again.
    t.Give(0, {{1000, TAB_BOUND_LEFT}, {3000, TAB_BOUND_RIGHT}});
    CHECK(t.doc.Text(line) == "\x02\x03text");
    CHECK(t.StopsOf(line) == Stops{{1000, TAB_BOUND_LEFT}, {3000, TAB_BOUND_RIGHT}});
    CHECK_DOC_SOUND(t.doc.e);
}

TEST_CASE("ruler data frame a table without indent markers with the defaults") {
    TabDoc t;
    t.Line("plain");
    t.Line("stops");
    t.Line("markers");
    t.Give(1, {{1000, TAB_LEFT}});
    t.Give(2, {{300, TAB_INDENT_LEFT}, {1000, TAB_LEFT}});

    auto kinds = [](const std::vector<TabEntry>& entries) {
        Stops out;
        for (const TabEntry& e : entries) out.emplace_back(int32_t{e.position}, uint8_t{e.kind});
        return out;
    };
    // Without a table the ruler gets both left markers at 0 and the right one at the text width,
    // 4800.
    CHECK(kinds(t.Ruler(0)) == Stops{{0, TAB_INDENT_LEFT}, {0, TAB_INDENT_FIRST}, {4800, TAB_INDENT_RIGHT}});
    CHECK(kinds(t.Ruler(1)) ==
          Stops{{0, TAB_INDENT_LEFT}, {0, TAB_INDENT_FIRST}, {1000, TAB_LEFT}, {4800, TAB_INDENT_RIGHT}});
    // One indent marker in the table is enough to keep the defaults out: neither a first-line nor
    // a right marker is added.
    CHECK(kinds(t.Ruler(2)) == Stops{{300, TAB_INDENT_LEFT}, {1000, TAB_LEFT}});
}

TEST_CASE("indent markers are set, added where missing, and never blocked by stops") {
    TabDoc t;
    const LineRef line = t.Line("x");
    // The request is returned along with the result, because the call writes its answers into it.
    auto setIndent = [&](uint8_t kind, int32_t units) {
        IndentRequest request{units, -1, -1, kind, {}};
        t.doc.PlaceCaret(0);
        const LRESULT result = TabSetIndents(t.doc.e, 0, reinterpret_cast<LPARAM>(&request));
        return std::pair{result, request};
    };

    // The new left marker shares 800 with the stop and sorts after it. The first-line marker lands
    // on the same position, and the right one on the text width.
    SUBCASE("the left indent on a stop adds all three markers") {
        t.Give(0, {{800, TAB_LEFT}});
        const auto [result, request] = setIndent(TAB_INDENT_LEFT, 800);
        CHECK(result == 1);
        CHECK(request.oldPosition == 0);
        CHECK(t.StopsOf(line) == Stops{{800, TAB_LEFT},
                                       {800, TAB_INDENT_LEFT},
                                       {800, TAB_INDENT_FIRST},
                                       {4800, TAB_INDENT_RIGHT}});
    }
    SUBCASE("only the missing markers are added") {
        t.Give(0, {{300, TAB_INDENT_LEFT}, {500, TAB_INDENT_FIRST}});
        CHECK(setIndent(TAB_INDENT_RIGHT, 4000).first == 1);
        CHECK(t.StopsOf(line) ==
              Stops{{300, TAB_INDENT_LEFT}, {500, TAB_INDENT_FIRST}, {4000, TAB_INDENT_RIGHT}});
    }
    // The first line keeps its distance of 200 from the left indent: 300 and 500 become 500 and
    // 700.
    SUBCASE("moving the left indent takes the first line along") {
        t.Give(0, {{300, TAB_INDENT_LEFT}, {500, TAB_INDENT_FIRST}, {4000, TAB_INDENT_RIGHT}});
        const auto [result, request] = setIndent(TAB_INDENT_LEFT, 500);
        CHECK(result == 1);
        CHECK(request.oldPosition == 500);
        CHECK(request.firstLinePosition == 700);
        CHECK(t.StopsOf(line) ==
              Stops{{500, TAB_INDENT_LEFT}, {700, TAB_INDENT_FIRST}, {4000, TAB_INDENT_RIGHT}});
    }
    // Moving from 100 to 2000 passes the stop at 1000, so the entries must change places. The
    // marker being set was there already, and the absent left marker is not added.
    SUBCASE("a marker moved past stops keeps the table sorted") {
        t.Give(0, {{100, TAB_INDENT_FIRST}, {1000, TAB_LEFT}, {4000, TAB_INDENT_RIGHT}});
        CHECK(setIndent(TAB_INDENT_FIRST, 2000).first == 1);
        CHECK(t.StopsOf(line) == Stops{{1000, TAB_LEFT}, {2000, TAB_INDENT_FIRST}, {4000, TAB_INDENT_RIGHT}});
    }
}

TEST_CASE("moving a stop") {
    TabDoc t;
    const LineRef line = t.Line("x");
    t.Give(0, {{500, TAB_LEFT}, {1000, TAB_RIGHT}, {1500, TAB_COLUMN}, {2000, TAB_COLUMN}});
    // The new position comes first in the request and the old one second. Both are overwritten
    // with the answer, so the request is returned too.
    auto move = [&](int32_t to, int32_t from) {
        TabMoveRequest request{to, from};
        t.doc.PlaceCaret(0);
        const LRESULT result = TabMove(t.doc.e, 0, reinterpret_cast<LPARAM>(&request));
        return std::pair{result, request};
    };
    // The stop passes the one at 1000 on its way to 1200, which only column stops are forbidden to
    // do to each other.
    auto [moved, answer] = move(1200, 500);
    CHECK(moved == 1);
    CHECK(answer.newPosition == 1200);
    CHECK(answer.oldPosition == 0);
    CHECK(t.StopsOf(line) ==
          Stops{{1000, TAB_RIGHT}, {1200, TAB_LEFT}, {1500, TAB_COLUMN}, {2000, TAB_COLUMN}});

    // Column stops are counted from the left; one may not pass another.
    CHECK(move(1400, 2000).first == 0);
    // No stop stands at 999; the nearest is one pixel further on, and that is not taken for a
    // match.
    CHECK(move(700, 999).first == 0);
    CHECK(t.StopsOf(line) ==
          Stops{{1000, TAB_RIGHT}, {1200, TAB_LEFT}, {1500, TAB_COLUMN}, {2000, TAB_COLUMN}});
}

TEST_CASE("a selection over several paragraphs changes each of them once") {
    TabDoc t;
    const LineRef a = t.Line("a");
    const LineRef b1 = t.Line("b1 ", Wrapped);
    const LineRef b2 = t.Line("b2");
    const LineRef c = t.Line("c");
    const LineRef outside = t.Line("d");
    for (uint32_t line : {0u, 1u, 3u}) t.Give(line, {{1000, TAB_LEFT}});
    // The paragraph after the selection shares the last selected paragraph's table.
    const PageHandle shared = t.TableOf(c);
    {
        auto line = LockLine(t.doc.e, outside);
        line->tabTable = shared;
        line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::Tabs));
    }

    t.doc.PlaceCaret(3);
    t.doc.rec.Selection.first = {0, 3};
    t.doc.rec.Selection.second = {0, 0};
    t.doc.rec.States.Set(State::HasSelection);
    TabMoveRequest request{1500, 1000};
    CHECK(TabMove(t.doc.e, 0, reinterpret_cast<LPARAM>(&request)) == 1);
    CHECK(request.newPosition == 1500);
    for (LineRef line : {a, b1, b2, c}) CHECK(t.StopsOf(line) == Stops{{1500, TAB_LEFT}});
    // The caret has to be back on its line after the walk through the paragraphs, and the ruler's
    // table has to be the new one of the caret's paragraph.
    CHECK(t.doc.rec.CaretLine == 3);
    CHECK(t.doc.rec.LastRulerTable == t.TableOf(c));
    // The line below the selection still names the old block, so paragraph c must have been given
    // a copy.
    CHECK(t.TableOf(outside) == shared);
    CHECK(t.StopsOf(outside) == Stops{{1000, TAB_LEFT}});
    CHECK_FALSE(t.Freed(shared));
}
