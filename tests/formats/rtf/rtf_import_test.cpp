// Reading RTF into an engine window: paragraphs, runs, fonts, colours, tabs, breaks, page
// format and fields as the document holds them afterwards, and RTF copied from one window
// pasted into another.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/doc_info.h>
#include <kvrtc/engine_messages.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/rtf/rtf_export.h"
#include "formats/rtf/rtf_import.h"
#include "objects/field_table.h"
#include "state/engine.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/object_records.h"
#include "store/tab_table.h"
#include "support/doc_checker.h"
#include "support/library.h"
#include "support/linked_converter.h"
#include "support/linked_engine.h"
#include "support/rtf_fixtures.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr char Header[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

struct Line {
    std::string text;
    uint16_t flags = 0;
    std::vector<StyleRun> runs;
    TabList tabs;  // empty without a table
    PageHandle table = NullPageHandle;
};

// The lines of an engine window's document, the last one without its end mark.
std::vector<Line> LinesOf(LinkedEngine& window) {
    EngineRecord& rec = *window.Record();
    Engine e{window.Handle(), rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
    std::vector<Line> lines;
    LineRef first{};
    {
        auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        Line line;
        line.flags = walk->flags;
        TextLock text = LockLineText(e, *walk);
        REQUIRE(text);
        size_t length = text.size();
        if (walk.IsLast() && length > 0) --length;
        line.text.assign(reinterpret_cast<const char*>(text.data()), length);
        for (RunWalker run(e, *walk); run; run.Next()) line.runs.push_back(*run);
        line.table = LineTabTable(*walk);
        if (line.table) REQUIRE(TabTableRead(e.store, line.table, line.tabs));
        lines.push_back(line);
    }
    return lines;
}

// Pastes an RTF text at the window's caret; the message's answer.
LRESULT PasteInto(LinkedEngine& window, const std::string& rtf) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
    REQUIRE(block);
    std::memcpy(GlobalLock(block), rtf.c_str(), rtf.size() + 1);
    GlobalUnlock(block);
    const LRESULT answer = window.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
    return answer;
}

// An engine window with the converter class of the loaded library. The library registers
// the engine's classes for everyone when it loads, so the window runs the library's code;
// the functions called here directly run this program's. Each module keeps its own table
// of handle tokens, so pictures are made and read back through the window's messages.
class ImportBed {
public:
    ImportBed() { REQUIRE(library); }

    Engine E() {
        EngineRecord& rec = *window.Record();
        return Engine{window.Handle(), rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
    }

    LRESULT Paste(const std::string& rtf) { return PasteInto(window, rtf); }

    std::vector<Line> Lines() { return LinesOf(window); }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const Line& line : Lines()) texts.push_back(line.text);
        return texts;
    }

    std::string Face(uint16_t font) {
        Engine e = E();
        const FontEntry* entry = FontTableEntry(e, font);
        REQUIRE(entry);
        return FontFaceName(entry->face).data();
    }

    LoadedLibrary library;
    LinkedEngine window;
};

using Texts = std::vector<std::string>;

// The data texts of the fields on the document's first line, in order.
std::vector<std::string> FirstLineFieldData(ImportBed& bed) {
    const auto lines = bed.Lines();
    REQUIRE_FALSE(lines.empty());
    Engine e = bed.E();
    std::vector<std::string> texts;
    for (const StyleRun& run : lines[0].runs) {
        if (run.type < RUN_FIELD) continue;
        std::string data;
        CHECK(FieldDataText(e, run.type, data));
        texts.push_back(data);
    }
    return texts;
}

}  // namespace

TEST_CASE("pasted RTF gives paragraphs, line breaks, tabs, runs, fonts and colours") {
    ImportBed bed;
    const std::string rtf = std::string(Header) +
                            "\\pard\\qc Hello {\\b bold} {\\f1\\cf1 red}\\par"
                            "\\pard second\\tab tab\\line broken\\par}";
    CHECK(bed.Paste(rtf) == 1);
    const auto lines = bed.Lines();
    REQUIRE(lines.size() >= 3);
    CHECK(lines[0].text == "Hello bold red");
    CHECK(lines[1].text == "second\ttab");
    CHECK(lines[2].text.rfind("broken", 0) == 0);
    CHECK((lines[0].flags & static_cast<uint16_t>(LineFlag::AlignMask)) ==
          static_cast<uint16_t>(Alignment::Centre));
    CHECK((lines[1].flags & static_cast<uint16_t>(LineFlag::AlignMask)) == 0);
    // The hard line break inside the second paragraph.
    CHECK((lines[1].flags & static_cast<uint16_t>(LineFlag::LineBreak)) != 0);

    uint16_t offset = 0;
    bool sawBold = false, sawRed = false;
    for (const StyleRun& run : lines[0].runs) {
        const std::string part = lines[0].text.substr(offset, run.length);
        offset = static_cast<uint16_t>(offset + run.length);
        if (part.find("bold") != std::string::npos) {
            sawBold = true;
            CHECK((run.text.style & static_cast<uint8_t>(CharStyle::Bold)) != 0);
            CHECK(bed.Face(run.text.font) == "Arial");
        }
        if (part.find("red") != std::string::npos) {
            sawRed = true;
            CHECK(bed.Face(run.text.font) == "Courier New");
            Engine e = bed.E();
            CHECK(e.doc.Colors->entries.at(run.text.color) == RGB(255, 0, 0));
        }
    }
    CHECK(sawBold);
    CHECK(sawRed);
    CHECK(lines[1].runs.size() >= 3);
    Engine e = bed.E();
    CHECK_DOC_SOUND(e);
}

TEST_CASE("hidden text is dropped, control bytes become blanks, and text that is not RTF changes nothing") {
    ImportBed bed;
    CHECK(bed.Paste(std::string(Header) + "a{\\v hidden}b\\'01c\\'04d}") == 1);
    CHECK(bed.Texts().front() == "ab c d");

    // Not even the default tab, which an RTF paste resets, changes.
    bed.window.Send(VXM_SETDEFTABWIDTH, 1230);
    const uint16_t defaultTab = bed.window.Record()->DefTab;
    REQUIRE(defaultTab == 1230);
    const Texts before = bed.Texts();
    for (const char* notRtf : {"plain text, no RTF", "{\\rtx1 x}", "", "{ \\rtf1 x}"}) {
        CAPTURE(notRtf);
        CHECK(bed.Paste(notRtf) == 0);
        CHECK(bed.Texts() == before);
        CHECK(bed.window.Record()->DefTab == defaultTab);
    }
}

TEST_CASE("a page break marks the line before the caret line, splitting first mid-line") {
    ImportBed bed;
    CHECK(bed.Paste(std::string(Header) + "one\\par two\\page three}") == 1);
    const auto lines = bed.Lines();
    REQUIRE(lines.size() == 3);
    CHECK(lines[1].text == "two");
    CHECK((lines[1].flags & static_cast<uint16_t>(LineFlag::PageBreak)) != 0);
    CHECK((lines[0].flags & static_cast<uint16_t>(LineFlag::PageBreak)) == 0);
    CHECK(lines[2].text == "three");
}

TEST_CASE("tab stops and indents become the paragraph's tab table") {
    ImportBed bed;
    CHECK(bed.Paste(std::string(Header) + "\\pard\\li720\\tqr\\tx2880 a\\tab b\\par}") == 1);
    Engine e = bed.E();
    auto first = LockLine(e, LockLine(e, LastLineRef)->Next());
    REQUIRE(first);
    TabList list;
    REQUIRE(TabTableRead(e.store, LineTabTable(*first), list));
    const TabEntry* right = list.Find(TAB_RIGHT);
    REQUIRE(right);
    const int32_t inch = e.rec.UnitsPerInch;
    CHECK(right->positionUnits == 2 * inch);
    const TabEntry* left = list.Find(TAB_INDENT_LEFT);
    REQUIRE(left);
    CHECK(left->positionUnits == inch / 2);
}

// Each pasted paragraph keeps its own stops and indents, whichever paragraph the caret ends in.
TEST_CASE("every pasted paragraph gets its own tab stops and indents") {
    ImportBed bed;
    REQUIRE(bed.Paste(std::string(Header) + "\\pard\\tx1440 a\\tab b\\par"
                                            "\\pard\\li720\\fi-360\\tqr\\tx2880 c\\tab d\\par"
                                            "\\pard\\tqc\\tx1000\\tqdec\\tx3000 e\\par"
                                            "\\pard f}") == 1);
    const int32_t inch = bed.window.Record()->UnitsPerInch;
    struct Stop {
        size_t line;
        uint8_t kind;
        int32_t units;
    };
    const Stop stops[] = {
        {0, TAB_LEFT, inch},      {1, TAB_INDENT_FIRST, inch / 4},     {1, TAB_INDENT_LEFT, inch / 2},
        {1, TAB_RIGHT, 2 * inch}, {2, TAB_CENTER, inch * 1000 / 1440}, {2, TAB_DECIMAL, inch * 3000 / 1440},
    };
    const auto lines = bed.Lines();
    REQUIRE(lines.size() == 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        CAPTURE(i);
        CHECK(((lines[i].flags & static_cast<uint16_t>(LineFlag::Tabs)) != 0) == (i < 3));
    }
    CHECK(lines[3].tabs.entries.empty());
    for (const Stop& stop : stops) {
        CAPTURE(stop.line);
        CAPTURE(int{stop.kind});
        const TabEntry* entry = lines[stop.line].tabs.Find(stop.kind);
        REQUIRE(entry);
        // Entries are packed: the position is read out before the check binds to it.
        const int32_t units = entry->positionUnits;
        CHECK(units == stop.units);
    }
}

// Other programs repeat stops freely, and put one where a hanging indent's left marker is.
TEST_CASE("a tab stop repeated, or at an indent marker, is kept once and the import goes on") {
    ImportBed bed;
    REQUIRE(bed.Paste(std::string(Header) + "\\pard\\tx720\\tx720 a\\tab b\\par"
                                            "\\pard\\fi-360\\li720\\tx720 c\\tab d\\par"
                                            "\\pard\\tx1440\\tqr\\tx1440\\tx2880\\tx1440 e\\tab f\\par"
                                            "\\pard g}") == 1);
    const int32_t inch = bed.window.Record()->UnitsPerInch;
    struct Expected {
        const char* text;
        std::vector<std::pair<uint8_t, int32_t>> entries;  // kind, units, in table order
    };
    const Expected expected[] = {
        {"a\tb", {{TAB_LEFT, inch / 2}}},
        {"c\td", {{TAB_INDENT_FIRST, inch / 4}, {TAB_INDENT_LEFT, inch / 2}}},
        {"e\tf", {{TAB_LEFT, inch}, {TAB_LEFT, 2 * inch}}},
        {"g", {}},
    };
    const auto lines = bed.Lines();
    REQUIRE(lines.size() == std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        CAPTURE(i);
        CHECK(lines[i].text == expected[i].text);
        std::vector<std::pair<uint8_t, int32_t>> entries;
        for (const TabEntry& entry : lines[i].tabs.entries)
            if (entry.kind != TAB_INDENT_RIGHT)
                entries.emplace_back(entry.kind, int32_t{entry.positionUnits});
        CHECK(entries == expected[i].entries);
    }
    Engine e = bed.E();
    CHECK_DOC_SOUND(e);
}

// Every stop and indent replaces the paragraph's table; looking through the whole document for
// other holders of the old one at each of them would make importing many tabbed paragraphs
// quadratic in their number. The window runs this program's own code, whose count is read.
TEST_CASE("importing many tabbed paragraphs does not search the document once per tab stop") {
    const LinkedConverterClass converterClass;
    REQUIRE(converterClass.Registered());
    for (const int paragraphs : {100, 400}) {
        CAPTURE(paragraphs);
        LinkedEngine window;
        // The paste begins in a tabbed paragraph that it did not make: that table may be
        // shared, so its reset asks the document once.
        REQUIRE(PasteInto(window, std::string(Header) + "\\pard\\tx720 first\\par}") == 1);
        std::string rtf = Header;
        for (int i = 0; i < paragraphs; ++i)
            rtf += "\\pard\\li360\\fi-360\\tx720\\tx1440\\tqr\\tx2880 " + std::to_string(i) +
                   "\\tab x\\tab y\\line z\\tab w\\par";
        rtf += "}";
        const uint64_t before = TabTableSearchVisits();
        REQUIRE(PasteInto(window, rtf) == 1);
        const uint64_t visits = TabTableSearchVisits() - before;
        const auto lines = LinesOf(window);
        MESSAGE(paragraphs << " paragraphs, " << lines.size() << " lines: " << visits << " lines searched");
        CHECK(visits >= 1);
        CHECK(visits <= lines.size());
        const size_t paragraphLines = 2 * static_cast<size_t>(paragraphs) + 1;
        REQUIRE(lines.size() >= paragraphLines);
        // Both lines of a paragraph that a line break parts hold its one table, and no other
        // paragraph holds it.
        for (size_t i = 1; i + 1 < paragraphLines; i += 2) {
            CAPTURE(i);
            CHECK(lines[i].tabs.entries.size() == 6);
            CHECK(lines[i + 1].table == lines[i].table);
            CHECK(lines[i].table != lines[i - 1].table);
        }
        EngineRecord& rec = *window.Record();
        Engine e{window.Handle(), rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
        CHECK_DOC_SOUND(e);
    }
}

TEST_CASE("importing many fields reads each name of the field table once") {
    const LinkedConverterClass converterClass;
    REQUIRE(converterClass.Registered());
    for (const int fields : {100, 400}) {
        CAPTURE(fields);
        LinkedEngine window;
        // A field the document held before, met again in another letter case.
        REQUIRE(PasteInto(window,
                          std::string(Header) + "{\\field{\\*\\fldinst TOWN}{\\fldrslt Bath}}\\par}") == 1);
        // Every third field repeats the one before it in lower case, with other data.
        std::string rtf = Header;
        rtf += "{\\field{\\*\\fldinst town}{\\fldrslt Wells}}\\par ";
        std::vector<std::string> names{"{town}"};
        for (int i = 0; i < fields; ++i) {
            std::string name = "F" + std::to_string(i);
            if (i % 3 == 2) name = "f" + std::to_string(i - 1);
            rtf += "{\\field{\\*\\fldinst " + name + "}{\\fldrslt data " + std::to_string(i) + "}} ";
            names.push_back("{" + name + "}");
        }
        rtf += "}";
        const size_t before = FieldTableNamesRead();
        REQUIRE(PasteInto(window, rtf) == 1);
        const size_t read = FieldTableNamesRead() - before;

        EngineRecord& rec = *window.Record();
        Engine e{window.Handle(), rec, rec.Doc, *rec.PageStoreInUse, rec.Selection, nullptr};
        const size_t entries = FieldTableCount(e);
        MESSAGE(fields << " fields, " << entries << " entries: " << read << " names read");
        CHECK(entries == 2 + static_cast<size_t>(fields - fields / 3));
        CHECK(read <= entries);

        // The fields in document order, after the one pasted first: ids by first use of a
        // name in any case, each id's name as last written and its data as last given.
        std::vector<uint16_t> ids;
        for (const Line& line : LinesOf(window))
            for (const StyleRun& run : line.runs)
                if (run.type >= RUN_FIELD) ids.push_back(run.type);
        REQUIRE(ids.size() == names.size() + 1);
        CHECK(ids[0] == RUN_FIELD + 1);
        CHECK(ids[1] == RUN_FIELD + 1);
        uint16_t next = RUN_FIELD + 2;
        for (int i = 0; i < fields; ++i) {
            CAPTURE(i);
            const uint16_t id = ids[static_cast<size_t>(i) + 2];
            if (i % 3 == 2) {
                CHECK(id == ids[static_cast<size_t>(i) + 1]);
            } else {
                CHECK(id == next++);
            }
            std::string data, name;
            CHECK(FieldDataText(e, id, data));
            CHECK(data == "data " + std::to_string(i % 3 == 1 ? i + 1 : i));
            CHECK(FieldNameText(e, id, name));
            CHECK(name == names[static_cast<size_t>(i % 3 == 1 ? i + 2 : i + 1)]);
            CHECK(FieldFindByName(e, name.c_str()) == id);
        }
        std::string town;
        CHECK(FieldDataText(e, RUN_FIELD + 1, town));
        CHECK(town == "Wells");
        CHECK_DOC_SOUND(e);
    }
}

TEST_CASE("every paragraph of an RTF paste is wrapped to the text width") {
    ImportBed bed;
    REQUIRE(bed.window.Send(VXM_GETWORDWRAP, 0, 0) != 0);
    std::string words;
    for (int i = 0; i < 60; ++i) words += "wrapping words ";
    REQUIRE(bed.Paste(std::string(Header) + "\\pard " + words + "\\par " + words + "\\par " + words + "}") ==
            1);
    const auto lines = bed.Lines();
    int paragraphs = 0;
    for (const Line& line : lines) {
        CAPTURE(line.text);
        CHECK(line.text.size() < words.size() / 2);
        if ((line.flags & static_cast<uint16_t>(LineFlag::HardEnd)) != 0) ++paragraphs;
    }
    CHECK(paragraphs == 3);
    CHECK(lines.size() >= 6);
}

TEST_CASE("a named field keeps its result as data; one with a result in two runs is plain text") {
    ImportBed bed;
    CHECK(bed.Paste(std::string(Header) + "Dear {\\field{\\*\\fldinst NAME}{\\fldrslt Smith}}, hi}") == 1);
    CHECK(FirstLineFieldData(bed) == std::vector<std::string>{"Smith"});

    ImportBed other;
    CHECK(other.Paste(std::string(Header) + "{\\field{\\*\\fldinst NAME}{\\fldrslt Sm{\\b ith}}}}") == 1);
    auto lines = other.Lines();
    REQUIRE_FALSE(lines.empty());
    CHECK(lines[0].text == "Smith");
    for (const StyleRun& run : lines[0].runs) CHECK(run.type < RUN_FIELD);

    // A result longer than a field's data holds is kept as plain text.
    ImportBed third;
    const std::string longResult(MaxFieldDataBytes + 10, 'r');
    CHECK(third.Paste(std::string(Header) + "a {\\field{\\*\\fldinst NAME}{\\fldrslt " + longResult +
                      "}} b}") == 1);
    std::string all;
    for (const Line& line : third.Lines()) {
        all += line.text;
        for (const StyleRun& run : line.runs) CHECK(run.type < RUN_FIELD);
    }
    CHECK(all == "a " + longResult + " b");
}

TEST_CASE("a document copied as RTF pastes into another window with the same text and formats") {
    ImportBed source;
    const std::string rtf = std::string(Header) +
                            "\\pard\\qr Right {\\i italic}\\par"
                            "\\pard\\sl480 Double {\\f1 mono}\\par last}";
    CHECK(source.Paste(rtf) == 1);
    source.window.Send(VXM_SELECTALL);
    Engine e = source.E();
    HGLOBAL copy = nullptr;
    REQUIRE(RtfSaveToMemory(e, copy));
    const std::string copied(static_cast<const char*>(GlobalLock(copy)));
    GlobalUnlock(copy);
    GlobalFree(copy);

    ImportBed target;
    CHECK(target.Paste(copied) == 1);
    const auto a = source.Lines();
    const auto b = target.Lines();
    REQUIRE(a.size() == b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        CAPTURE(i);
        CHECK(a[i].text == b[i].text);
        CHECK((a[i].flags & 0x0333) == (b[i].flags & 0x0333));
        REQUIRE(a[i].runs.size() == b[i].runs.size());
        for (size_t r = 0; r < a[i].runs.size(); ++r) {
            CHECK(a[i].runs[r].type == b[i].runs[r].type);
            CHECK(a[i].runs[r].length == b[i].runs[r].length);
            if (!a[i].runs[r].IsTextLike()) continue;
            CHECK(a[i].runs[r].text.style == b[i].runs[r].text.style);
            CHECK(source.Face(a[i].runs[r].text.font) == target.Face(b[i].runs[r].text.font));
        }
    }
}

namespace {

// The whole document as the clipboard's RTF copy writes it.
std::string CopyAll(ImportBed& bed) {
    bed.window.Send(VXM_SELECTALL);
    Engine e = bed.E();
    HGLOBAL copy = nullptr;
    REQUIRE(RtfSaveToMemory(e, copy));
    std::string text(static_cast<const char*>(GlobalLock(copy)));
    GlobalUnlock(copy);
    GlobalFree(copy);
    return text;
}

}  // namespace

TEST_CASE("fields survive a copy as RTF and a paste") {
    ImportBed source;
    CHECK(source.Paste(std::string(Header) + "Dear {\\field{\\*\\fldinst NAME}{\\fldrslt Smith}}, see }") ==
          1);
    const std::string rtf = CopyAll(source);
    CHECK(rtf.find("{\\*\\fldinst") != std::string::npos);

    ImportBed target;
    CHECK(target.Paste(rtf) == 1);
    bool field = false;
    const auto lines = target.Lines();
    REQUIRE_FALSE(lines.empty());
    CHECK(lines[0].text.find("Dear ") != std::string::npos);
    for (const StyleRun& run : lines[0].runs) {
        if (run.type < RUN_FIELD) continue;
        field = true;
        Engine e = target.E();
        std::string data;
        CHECK(FieldDataText(e, run.type, data));
        CHECK(data == "Smith");
    }
    CHECK(field);
}

namespace {

std::string InfoText(ImportBed& bed, int slot) {
    Engine e = bed.E();
    const PageHandle handle = e.rec.Info.Texts[slot];
    if (!handle) return {};
    PageLock lock(e.store, handle);
    REQUIRE(lock);
    return reinterpret_cast<const char*>(lock.Data());
}

}  // namespace

TEST_CASE("a saved RTF file loads with its text, formats, tabs, page format and information") {
    const std::string source = OutputPath("rtf-roundtrip-source.rtf");
    const std::string saved = OutputPath("rtf-roundtrip-saved.rtf");
    {
        HANDLE file = CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        const std::string rtf = std::string(Header) +
                                "{\\info{\\title Minutes}{\\author Clerk}}"
                                "\\margl2880\\margt720"
                                "\\pard\\tx1440\\tqr\\tx4320\\li360 one\\tab {\\b two}\\par"
                                "\\pard\\qc {\\i three}}";
        DWORD written = 0;
        WriteFile(file, rtf.data(), static_cast<DWORD>(rtf.size()), &written, nullptr);
        CloseHandle(file);
    }
    ImportBed first;
    REQUIRE(first.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(source.c_str())) == 1);
    REQUIRE(first.window.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);
    ImportBed second;
    REQUIRE(second.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);

    CHECK(InfoText(second, VXDI_TITLE) == "Minutes");
    CHECK(InfoText(second, VXDI_AUTHOR) == "Clerk");
    const EngineRecord& a = *first.window.Record();
    const EngineRecord& b = *second.window.Record();
    CHECK(int{a.LeftMargin} == int{b.LeftMargin});
    CHECK(int{a.TopMargin} == int{b.TopMargin});
    CHECK(int{a.TextWidth} == int{b.TextWidth});
    CHECK(int{a.DefTab} == int{b.DefTab});

    const auto x = first.Lines();
    const auto y = second.Lines();
    REQUIRE(x.size() == y.size());
    REQUIRE(x.size() >= 2);
    CHECK(y[0].text.find("one") == 0);
    for (size_t i = 0; i < x.size(); ++i) {
        CAPTURE(i);
        CHECK(x[i].text == y[i].text);
        CHECK((x[i].flags & 0x0333) == (y[i].flags & 0x0333));
        REQUIRE(x[i].runs.size() == y[i].runs.size());
        for (size_t r = 0; r < x[i].runs.size(); ++r) {
            CHECK(x[i].runs[r].type == y[i].runs[r].type);
            if (x[i].runs[r].IsTextLike()) CHECK(x[i].runs[r].text.style == y[i].runs[r].text.style);
        }
    }
    // The first paragraph's stops and indent, kind by kind and place by place.
    Engine ea = first.E();
    Engine eb = second.E();
    TabList tabsA, tabsB;
    LineRef firstA{}, firstB{};
    {
        auto last = LockLine(ea, LastLineRef);
        REQUIRE(last);
        firstA = last->Next();
    }
    {
        auto last = LockLine(eb, LastLineRef);
        REQUIRE(last);
        firstB = last->Next();
    }
    {
        auto la = LockLine(ea, firstA);
        auto lb = LockLine(eb, firstB);
        REQUIRE(la);
        REQUIRE(lb);
        REQUIRE(TabTableRead(ea.store, LineTabTable(*la), tabsA));
        REQUIRE(TabTableRead(eb.store, LineTabTable(*lb), tabsB));
    }
    REQUIRE(tabsA.entries.size() >= 2);
    REQUIRE(tabsA.entries.size() == tabsB.entries.size());
    for (size_t i = 0; i < tabsA.entries.size(); ++i) {
        CAPTURE(i);
        CHECK(int{tabsA.entries[i].kind} == int{tabsB.entries[i].kind});
        // Packed records: their fields are compared as values, never bound by reference.
        CHECK(int32_t{tabsA.entries[i].positionUnits} == int32_t{tabsB.entries[i].positionUnits});
    }
    DeleteFileA(source.c_str());
    DeleteFileA(saved.c_str());
}

namespace {

// The document's text as it shows, a line feed after each line: a field shows its data
// where its marker stands.
std::string ShownText(ImportBed& bed) {
    Engine e = bed.E();
    std::string all;
    for (const Line& line : bed.Lines()) {
        std::string shown = line.text;
        size_t at = 0;
        for (const StyleRun& run : line.runs) {
            if (run.type >= RUN_FIELD) {
                std::string data;
                if (FieldDataText(e, run.type, data)) shown.replace(at, 1, data);
                at += data.size();
            } else {
                at += run.length;
            }
        }
        all += shown + "\n";
    }
    return all;
}

// The words of a text, split at blanks, control bytes and object markers.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

TEST_CASE("RTF written by another word processor loads with its body text and nothing of its tables") {
    ImportBed bed;
    Engine e = bed.E();
    CHECK(RtfLoadFile(e, RtfFixturePath("writer-letter.rtf").c_str(), false) == RtfLoadDone);
    const std::string all = ShownText(bed);
    CAPTURE(all);
    // A hex escape runs on over hex digits, so these literals are split after theirs.
    const char* const accented =
        "Caf\xE9 cr\xE8me, na\xEFve \xFC"
        "ber Stra\xDF"
        "e.";
    const char* const quoted =
        "She said \x93"
        "don\x92t\x94 \x96 and left \x97 quickly.";
    for (const char* expected :
         {accented, quoted, "First item", "Second item", "Numbered one", "Numbered two", "Cell A1", "Cell B2",
          "our site", "today.", "after picture.", "Bold", "italic", "under", "end."})
        CHECK_MESSAGE(all.find(expected) != std::string::npos, expected);
    for (const char* leaked :
         {"Times New Roman", "Liberation", "HYPERLINK", "Normal", "Heading", "OpenSymbol"})
        CHECK_MESSAGE(all.find(leaked) == std::string::npos, leaked);
}

namespace {

struct ShownPicture {
    bool dib = false;
    bool metafile = false;
    int width = 0;  // screen pixels
    int height = 0;
};

// The records of the document's pictures, in document order.
std::vector<PictureObject> PictureRecords(ImportBed& bed) {
    Engine e = bed.E();
    std::vector<PictureObject> records;
    for (const Line& line : bed.Lines()) {
        for (const StyleRun& run : line.runs) {
            if (run.type != RUN_PICTURE) continue;
            PictureObject record{};
            const PageLock lock = LockBlock(e.store, run.object);
            REQUIRE(lock);
            std::memcpy(&record, lock.Data(), sizeof record);
            records.push_back(record);
        }
    }
    return records;
}

// The document's pictures in document order. The window's own module keeps the table that
// turns a record's handle tokens into handles, so only whether a record names an image of
// either kind is read here.
std::vector<ShownPicture> Pictures(ImportBed& bed) {
    std::vector<ShownPicture> pictures;
    for (const PictureObject& record : PictureRecords(bed)) {
        ShownPicture shown;
        shown.dib = record.dib != NullHandleToken;
        shown.metafile = record.metafile != NullHandleToken;
        shown.width = record.head.width;
        shown.height = int{record.ascent} + record.descent;
        pictures.push_back(shown);
    }
    return pictures;
}

// The hexadecimal digits of a metafile of a box, 100 x 50 in its own units.
std::string BoxMetafileHex() {
    const HDC recorder = CreateMetaFileA(nullptr);
    REQUIRE(recorder);
    SetWindowExtEx(recorder, 100, 50, nullptr);
    Rectangle(recorder, 0, 0, 100, 50);
    const HMETAFILE metafile = CloseMetaFile(recorder);
    REQUIRE(metafile);
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    REQUIRE(GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data()) == bits.size());
    DeleteMetaFile(metafile);
    std::string hex;
    for (const uint8_t byte : bits) {
        static constexpr char Digits[] = "0123456789abcdef";
        hex.push_back(Digits[byte >> 4]);
        hex.push_back(Digits[byte & 0x0F]);
    }
    return hex;
}

// A document with a metafile picture and a bitmap picture, built through the window's
// messages only.
void InsertTwoPictures(ImportBed& bed) {
    REQUIRE(bed.Paste(std::string(Header) + "before {\\pict\\wmetafile8\\picwgoal900\\pichgoal450 " +
                      BoxMetafileHex() + "} after}") == 1);
    const HBITMAP bitmap = CreateBitmap(24, 16, 1, 1, nullptr);
    REQUIRE(bitmap);
    CHECK(bed.window.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
    DeleteObject(bitmap);
}

// The whole document as the engine's RTF copy command writes it.
std::string CopyAllThroughWindow(ImportBed& bed) {
    bed.window.Send(VXM_SELECTALL);
    const auto copy = reinterpret_cast<HGLOBAL>(bed.window.Send(VXM_COPYRTF));
    REQUIRE(copy);
    std::string text(static_cast<const char*>(GlobalLock(copy)));
    GlobalUnlock(copy);
    GlobalFree(copy);
    return text;
}

}  // namespace

// The sample was written by another word processor from peer-sample.html; the text beside it
// is that program's own plain-text conversion of the same RTF, in the ANSI code page. Its
// list labels come from the list text that the RTF carries, so every word of it must be in
// the document, in order, and nothing else: a word more is table, style or link text leaked.
TEST_CASE("RTF from another word processor loads with every word of its own text conversion") {
    ImportBed bed;
    const std::string path = RtfFixturePath("peer-sample.rtf");
    REQUIRE(bed.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    const std::string expected = ReadRtfFixture("peer-sample.txt");
    REQUIRE(!expected.empty());
    const std::string all = ShownText(bed);
    CAPTURE(all);
    CHECK(Words(all) == Words(expected));
    for (const char* leaked :
         {"Liberation", "HYPERLINK", "http:", "Interop sample", "Table Contents", "List"})
        CHECK_MESSAGE(all.find(leaked) == std::string::npos, leaked);
    CHECK(Pictures(bed).size() == 1);
}

TEST_CASE("a metafile that begins with a placeable header keeps the header's bounds") {
    ImportBed bed;
    const std::string path = RtfFixturePath("pictures.rtf");
    REQUIRE(bed.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    std::vector<std::vector<int32_t>> bounds;
    for (const PictureObject& record : PictureRecords(bed))
        if (record.metafile != NullHandleToken)
            bounds.emplace_back(std::begin(record.bounds), std::end(record.bounds));
    REQUIRE(bounds.size() == 2);
    CHECK(bounds[0] == std::vector<int32_t>{0, 0, 0, 0});
    // The header gives 100 x 50 units at 96 to the inch.
    CHECK(bounds[1] == std::vector<int32_t>{0, 0, 100, 50});
}

TEST_CASE(
    "bitmap and metafile pictures survive an RTF copy and paste and an RTF save and load with their sizes") {
    ImportBed source;
    InsertTwoPictures(source);
    const auto before = Pictures(source);
    REQUIRE(before.size() == 2);
    CHECK(before[0].metafile);
    CHECK(before[1].dib);
    CHECK(before[1].width == 24);
    CHECK(before[1].height == 16);

    const std::string saved = OutputPath("rtf-pictures-saved.rtf");
    for (const bool throughFile : {false, true}) {
        CAPTURE(throughFile);
        ImportBed target;
        if (throughFile) {
            REQUIRE(source.window.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);
            REQUIRE(target.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);
        } else {
            const std::string rtf = CopyAllThroughWindow(source);
            size_t pictures = 0;
            for (size_t at = rtf.find("{\\pict"); at != std::string::npos; at = rtf.find("{\\pict", at + 1))
                ++pictures;
            CHECK(pictures == 2);
            REQUIRE(target.Paste(rtf) == 1);
        }
        const auto after = Pictures(target);
        REQUIRE(after.size() == before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            CAPTURE(i);
            CHECK((after[i].dib || after[i].metafile));
            // Sizes travel as twips through the screen's resolution: at most a pixel off.
            CHECK(std::abs(after[i].width - before[i].width) <= 1);
            CHECK(std::abs(after[i].height - before[i].height) <= 1);
        }
    }
    DeleteFileA(saved.c_str());
}

// own-sample.txt is what another word processor made of the file that this test saves, as
// plain text in the ANSI code page: what we write now must still read back as that text.
TEST_CASE("a saved file reads back as another word processor read it") {
    const std::string saved = OutputPath("own-sample.rtf");
    {
        ImportBed source;
        REQUIRE(
            source.Paste(std::string(Header) +
                         "\\pard\\tx1440\\tx4320 {\\f0 Arial words}\\tab {\\f1\\b Courier bold}\\tab end\\par"
                         "{\\i italic} and {\\b\\i both}, {\\ul underlined}\\par "
                         "Caf\\'e9 \\'93quoted\\'94 don\\'92t\\tab {\\cf1 red}}") == 1);
        REQUIRE(source.window.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);
    }
    ImportBed target;
    REQUIRE(target.window.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(saved.c_str())) == 1);
    const std::string body = ShownText(target);
    CAPTURE(body);
    CHECK(body ==
          "Arial words\tCourier bold\tend\n"
          "italic and both, underlined\n"
          "Caf\xE9 \x93quoted\x94 don\x92t\tred\n");
    const std::string peer = ReadRtfFixture("own-sample.txt");
    REQUIRE(!peer.empty());
    CHECK(Words(body) == Words(peer));
    DeleteFileA(saved.c_str());
}

TEST_CASE("a field result broken by a line break, a cell or a page break keeps its text in order") {
    const struct {
        const char* name;
        const char* result;
        const char* shown;
    } cases[] = {
        {"line break", "A\\line B", "A\nB\n"},
        {"cell", "A\\cell B", "A B\n"},
        {"page break", "A\\page B", "A\nB\n"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        ImportBed bed;
        CHECK(bed.Paste(std::string(Header) + "{\\field{\\*\\fldinst NAME}{\\fldrslt " + c.result + "}}}") ==
              1);
        CHECK(ShownText(bed) == c.shown);
    }
    // In a multi-line field the line break is the line end its runs already carry.
    ImportBed multi;
    CHECK(multi.Paste(std::string(Header) + "{\\field\\fldmuli{\\*\\fldinst NOTE}{\\fldrslt A\\line B}}}") ==
          1);
    REQUIRE(multi.Lines().size() == 1);
    CHECK(FirstLineFieldData(multi) == std::vector<std::string>{"A\r\nB"});
}
