// The lines a new data text lays out again: only those that show its field, found through
// the document's index of field lines, which follows the re-breaks it causes and is made
// again after every other change. Each layout is compared with a whole re-break.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine_window.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "kvrtc/field_records.h"
#include "objects/field_lines.h"
#include "store/line_access.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr uint16_t Customer = 11;
constexpr uint16_t City = 12;
constexpr const char* LongValue = "a value long enough to push several words onto the next line";

// Words enough for two or three wrapped lines in each paragraph.
std::string Paragraph(int n) {
    static const char* const words[] = {"quiet", "river", "letters", "from", "distant", "towns",
                                        "every", "clerk", "opened",  "them", "with",    "care"};
    std::string text = "P" + std::to_string(n);
    for (int i = 0; i < 26; ++i) text += std::string(" ") + words[(n * 7 + i * 5) % 12];
    return text;
}

struct Line {
    std::string text;
    uint16_t ends = 0;
    int height = 0;
    bool operator==(const Line&) const = default;
};

// A wrapped document of `paragraphs` paragraphs with fields placed in some of them.
class FormDocument {
public:
    explicit FormDocument(int paragraphs) : engine_(VXS_UNDO) {
        MoveWindow(engine_.Handle(), 0, 0, 420, 300, TRUE);
        std::string text;
        for (int i = 0; i < paragraphs; ++i) text += Paragraph(i) + "\r\n";
        SendMessageA(engine_.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        Send(VXM_SETTEXTWIDTH, 0);
        Send(VXM_SETWORDWRAP, 1);
        Send(VXM_REFORMATALL);
        REQUIRE(Rec().LineCount > static_cast<uint32_t>(2 * paragraphs));
    }

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return engine_.Send(msg, w, l); }
    Engine E() const { return EngineFor(engine_.Handle(), *engine_.Record()); }
    EngineRecord& Rec() const { return *engine_.Record(); }

    // The display line on which paragraph `n` starts.
    uint32_t LineOf(int n) const {
        const auto lines = Layout();
        const std::string start = "P" + std::to_string(n) + " ";
        for (uint32_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.rfind(start, 0) == 0) return i;
        FAIL("no paragraph " << n);
        return 0;
    }
    void Insert(int paragraph, uint16_t column, uint16_t id, const char* name) {
        REQUIRE(Send(VXM_SETCARETPOS, column, static_cast<LPARAM>(LineOf(paragraph))));
        const FieldInsertRecord record{id, 0, name};
        REQUIRE(Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
    }
    LRESULT SetData(uint16_t id, const char* text) const {
        return Send(VXM_IFSETDATA, id, reinterpret_cast<LPARAM>(text));
    }

    std::vector<Line> Layout() const {
        Engine e = E();
        std::vector<Line> lines;
        LineRef first;
        if (auto last = LockLine(e, LastLineRef)) first = last->Next();
        for (LineWalker walk(e, first); walk; walk.Next()) {
            const TextLock text = LockLineText(e, *walk);
            const auto ends =
                static_cast<uint16_t>(walk->flags & (static_cast<uint16_t>(LineFlag::HardEnd) |
                                                     static_cast<uint16_t>(LineFlag::LineBreak)));
            lines.push_back({std::string(text.data(), text.data() + text.size()), ends, walk->Height()});
        }
        return lines;
    }
    // The layout a whole re-break gives, which the caret and the selection survive.
    std::vector<Line> Rebroken() const {
        Send(VXM_REFORMATALL);
        return Layout();
    }
    uint64_t Lookups() const { return Rec().Doc.LineLookups; }
    // The text from the caret on, as far as its line goes.
    std::string AtCaret() const {
        const auto* at = reinterpret_cast<const uint32_t*>(Send(VXM_GETCARETPOS));
        REQUIRE(at);
        const std::string line = Layout().at(at[1]).text;
        return line.substr(std::min<size_t>(at[0], line.size()));
    }
    std::string Selected() const {
        HGLOBAL block = nullptr;
        if (!Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&block)) || !block) return {};
        std::string text(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    // Whether the index as it was kept equals one made from the document now.
    bool IndexCurrent() const {
        Engine e = E();
        const FieldLineIndex* kept = FieldLinesOf(e);
        FieldLineIndex made;
        if (!kept || !kept->Fresh(e) || !made.Build(e)) return false;
        const auto& a = kept->Lines();
        const auto& b = made.Lines();
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const FieldLine& x, const FieldLine& y) {
                   return x.ref == y.ref && x.number == y.number && x.page == y.page && x.id == y.id;
               });
    }

private:
    LinkedEngine engine_;
};

}  // namespace

TEST_CASE("a data text re-breaks the lines of its field as a whole re-break would, and the index follows") {
    FormDocument doc(40);
    // Twice in one paragraph, in two paragraphs side by side, and once far down.
    doc.Insert(3, 10, Customer, "CUSTOMER");
    doc.Insert(3, 60, Customer, "CUSTOMER");
    doc.Insert(4, 20, Customer, "CUSTOMER");
    doc.Insert(30, 5, Customer, "CUSTOMER");
    doc.Insert(12, 30, City, "CITY");
    doc.Insert(35, 30, City, "CITY");
    doc.Send(VXM_PAGINATE);

    const std::vector<std::pair<uint16_t, const char*>> texts{
        {Customer, LongValue}, {City, LongValue}, {Customer, "short"}, {City, ""}, {Customer, LongValue}};
    for (const auto& text : texts) {
        const uint16_t id = text.first;
        const char* const value = text.second;
        CAPTURE(id);
        CAPTURE(value);
        const uint32_t linesBefore = doc.Rec().LineCount;
        REQUIRE(doc.SetData(id, value) == 1);
        CHECK(doc.IndexCurrent());
        const auto laidOut = doc.Layout();
        CHECK(laidOut.size() == doc.Rec().LineCount);
        if (value == LongValue) CHECK(doc.Rec().LineCount > linesBefore);
        CHECK(laidOut == doc.Rebroken());
    }
}

TEST_CASE("the caret and the selection stay on their text while the lines of a field break again") {
    FormDocument doc(12);
    doc.Insert(2, 8, Customer, "CUSTOMER");
    doc.Insert(6, 8, Customer, "CUSTOMER");
    // The caret late in a paragraph that gains lines; a selection in one further down.
    REQUIRE(doc.Send(VXM_SETCARETPOS, 20, static_cast<LPARAM>(doc.LineOf(6) + 1)));
    REQUIRE(doc.Send(VXM_EXTENDSEL, 14, static_cast<LPARAM>(doc.LineOf(9) - doc.LineOf(6) - 1)));
    const std::string selected = doc.Selected();
    const std::string atCaret = doc.AtCaret();
    REQUIRE(selected.size() > 100);
    REQUIRE(atCaret.size() > 3);

    REQUIRE(doc.SetData(Customer, LongValue) == 1);
    CHECK(doc.Selected() == selected);
    CHECK(doc.AtCaret().rfind(atCaret.substr(0, 3), 0) == 0);
}

TEST_CASE("each data text of a row visits the lines of its field, however long the document") {
    // The index is made once; each data text then costs the lines around its field.
    const auto fill = [](int paragraphs) {
        FormDocument doc(paragraphs);
        for (uint16_t id = Customer; id < Customer + 8; ++id)
            doc.Insert(2 + (id - Customer) * 3, 12, id, "F");
        REQUIRE(doc.SetData(Customer, "first"));
        const uint64_t before = doc.Lookups();
        for (int row = 0; row < 4; ++row)
            for (uint16_t id = Customer; id < Customer + 8; ++id)
                REQUIRE(doc.SetData(id, row % 2 ? "a row's value" : LongValue) == 1);
        const uint64_t cost = doc.Lookups() - before;
        CHECK(doc.IndexCurrent());
        return std::pair{cost, doc.Rec().LineCount};
    };
    const auto [shortCost, shortLines] = fill(40);
    const auto [longCost, longLines] = fill(400);
    REQUIRE(longLines > 8 * shortLines);
    CHECK(longCost == shortCost);
    // A walk of every line for each of the 32 data texts costs more than ten times as much.
    CHECK(longCost * 10 < 32 * longLines);
}

TEST_CASE("the index of field lines is made again after changes it did not follow") {
    FormDocument doc(30);
    doc.Insert(4, 10, Customer, "CUSTOMER");
    doc.Insert(20, 10, Customer, "CUSTOMER");
    REQUIRE(doc.SetData(Customer, "one"));

    SUBCASE("another occurrence inserted") { doc.Insert(26, 10, Customer, "CUSTOMER"); }
    SUBCASE("paragraphs typed in before the fields") {
        REQUIRE(doc.Send(VXM_SETCARETPOS, 0, 0));
        REQUIRE(doc.Send(VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("new\r\nlines\r\nahead\r\n")));
    }
    SUBCASE("a paragraph with a field copied and pasted further down") {
        REQUIRE(doc.Send(VXM_SETCARETPOS, 0, static_cast<LPARAM>(doc.LineOf(4))));
        REQUIRE(doc.Send(VXM_EXTENDSEL, 0, static_cast<LPARAM>(doc.LineOf(5) - doc.LineOf(4))));
        doc.Send(WM_COPY);
        REQUIRE(doc.Send(VXM_SETCARETPOS, 0, static_cast<LPARAM>(doc.LineOf(27))));
        doc.Send(WM_PASTE);
    }
    SUBCASE("a field deleted with its text and the deletion undone") {
        REQUIRE(doc.Send(VXM_SETCARETPOS, 5, static_cast<LPARAM>(doc.LineOf(20))));
        REQUIRE(doc.Send(VXM_EXTENDSEL, 20, 0));
        doc.Send(WM_CLEAR);
        REQUIRE(doc.Send(VXM_UNDO) != 0);
    }
    const auto before = doc.Layout();
    REQUIRE(doc.SetData(Customer, LongValue) == 1);
    CHECK(doc.IndexCurrent());
    CHECK(doc.Layout() != before);
    CHECK(doc.Layout() == doc.Rebroken());
}
