// Streams put together by hand from the record layouts pin what the readers take from each
// form: the current one and the legacy forms of versions 1.00 to 1.13.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/engine_window.h"
#include "objects/field_table.h"
#include "store/doc_info.h"
#include "formats/native/native_format.h"
#include "formats/native/native_reader.h"
#include "formats/native/native_writer.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "native_docs.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/tab_table.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Builds 53 bytes: the size, five words of a 16-bit LOGFONT from height to weight, its eight byte
// fields, a 32-byte face name ("Arial" and 27 zeros) and the style byte. A change to the padding
// shifts the style byte off its place.
ByteString FontRecord53(uint16_t size, int16_t height, uint8_t style) {
    return Concat({U16s({size, static_cast<uint16_t>(height), 0, 0, 0, 400}),
                   ByteString{0, 0, 0, 0, 0, 0, 0, 0}, Chars("Arial"), ByteString(27, 0), ByteString{style}});
}

// The 32-bit LOGFONT as older streams hold it: five longs, eight single bytes and the 32-byte face
// name make 60 bytes, with no size in front and no style byte behind.
ByteString LogFont60(int32_t height, int32_t weight) {
    return Concat({U32s({static_cast<uint32_t>(height), 0, 0, 0, static_cast<uint32_t>(weight)}),
                   ByteString{0, 0, 0, 0, 0, 0, 0, 0}, Chars("Arial"), ByteString(27, 0)});
}

// Reads a stream into the emptied document of a window, as a load does, without the view
// work that follows: what the reader built stays to be looked at.
FormatResult ReadInto(LinkedEngine& engine, const ByteString& bytes, bool insert = false) {
    // Without `insert` the document is emptied first, so one window can take several reads in a
    // row and each starts from the same state.
    if (!insert) engine.Send(VXM_NEWDOCUMENT);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    HGLOBAL image = GlobalCopy(bytes);
    NativeSource source;
    source.image = image;
    // The reader gets the handle through `source` and NRF_MEMORY, but the block stays the test's
    // own. The result is kept in a local so the block can be freed after a failed read too.
    const FormatResult result = NativeReadDocument(e, source, insert, NRF_MEMORY);
    GlobalFree(image);
    return result;
}

// The document's last line carries the engine's end mark in its text, so an expected last line
// must have it as well. The mark is taken from the record instead of being fixed here.
std::string EndMarked(const std::string& text, LinkedEngine& engine) {
    return text + static_cast<char>(engine.Record()->EndMark);
}

}  // namespace

TEST_CASE("a current stream built from the layouts loads field by field") {
    // The header holds line count 2, the version and save counter 5. The text "a\x04b\x01" is four
    // bytes: the text run covers three and the object run the final \x01. The literal is split
    // after \x04 because "b" would otherwise be taken as another hex digit. The unknown tag 0xC0FF
    // has to be skipped without failing the read.
    const ByteString stream =
        Fixture{}
            .Record(NTAG_HEADER, U32s({2, EngineNativeVersion, 5}))
            .Record(NTAG_PRINTERRES, U16s({300, 300}))
            .Record(NTAG_UNIT, U16s({1000}))
            .Record(NTAG_PAGE, U16s({1000, 500, 6000, 9000, 500}))
            .Record(NTAG_TITLE, Chars("Title"))
            .Record(NTAG_FONTCOUNT, U16s({1}))
            .Record(NTAG_FONT, FontRecord53(40, -42, 0))
            .Record(NTAG_COLORS, Concat({U16s({2}), U32s({0x000000, 0x0000FF})}))
            .Record(NTAG_FIELDDEF,
                    Concat({U16s({10}), U32s({0x1234, 0x5678}), Chars("hello"), ByteString{0}}))
            .Record(NTAG_FIELDNAME, Concat({U16s({10}), Chars("CITY"), ByteString{0}}))
            .Record(0xC0FF, Chars("a record nobody knows"))
            .Record(NTAG_LINE, Concat({U16s({0x0014}), Chars("a\x04"
                                                             "b\x01")}))
            .Record(NTAG_RUN, Concat({U16s({RUN_TEXT, 3}), ByteString{1, 1}, U16s({0})}))
            .Record(NTAG_OBJECTRUN, Concat({U16s({10}), ByteString{0, 1}, U16s({0, 100, 4, 0x08}),
                                            ByteString{1}, Chars("CITY")}))
            .Record(NTAG_TABS, Concat({ByteString{1, 0}, U32s({600, 2000}), ByteString{0, 0}}))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_LINE, Concat({U16s({0x0014}), Chars("z")}))
            .Record(NTAG_RUN, Concat({U16s({RUN_TEXT, 1}), ByteString{0, 0}, U16s({0})}))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {})
            .Bytes();
    LinkedEngine engine;
    // Taken before the read: the stream's own unit is 1000, and the checks below show that its
    // measures are converted while the document keeps its unit.
    const uint16_t docUnits = engine.Record()->UnitsPerInch;
    REQUIRE(ReadInto(engine, stream) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    const DeviceResolutions dpi = CurrentResolutions(e);
    const std::vector<LineImage> lines = DocumentImage(e);
    REQUIRE(lines.size() == 2);
    CAPTURE(lines[0]);
    // A picture's marker byte under a text run is no picture: it reads as a space.
    CHECK(lines[0].text == "a b\x01");
    // The stream calls this font number 0, but its index in the document's table can differ, so
    // the expected runs use the index looked up by face, size and style.
    const uint16_t arial = FontTableFindFace(*e.doc.Fonts, "Arial", 40, 0);
    REQUIRE(arial != FontNotFound);
    // A field that shows its data keeps its width; the text takes the stream's font.
    CHECK(lines[0].runs == std::vector<RunSpec>{Text(3, 1, 1, arial), {10, 1, 0, 1, arial, 100}});
    // The stream's run covers "z" alone; the end mark is added on loading.
    CHECK(lines[1].text == EndMarked("z", engine));
    CHECK(e.rec.LineCount == 2);
    CHECK(e.rec.UnitsPerInch == docUnits);
    // The stream gives 1000 at 1000 units to the inch, so the left margin becomes docUnits; the
    // top margin of 500 becomes half of that.
    CHECK(e.rec.LeftMargin == docUnits);  // one inch
    CHECK(e.rec.TopMargin == docUnits / 2);
    CHECK(e.rec.Info.SaveCounter == 5);
    CHECK(DocInfoText(e.store, e.rec.Info, 0) == "Title");
    CHECK(e.rec.ColorCount == 2);
    // Index 1 is the second entry of the colour record, the same index the text run carries.
    CHECK(ColorTableGet(e.doc, e.rec, 1) == 0x0000FF);
    std::string data, name;
    // The inner brackets are needed because doctest cannot take a bare && apart. The && also keeps
    // the string from being compared when the lookup has failed.
    CHECK((FieldDataText(e, 10, data) && data == "hello"));
    CHECK((FieldNameText(e, 10, name) && name == "CITY"));
    // The lines are linked in a ring: the one after LastLineRef is the document's first.
    // LineWalker loops rely on the same link.
    auto first = LockLine(e, !DocumentImage(e).empty() ? LockLine(e, LastLineRef)->Next() : LastLineRef);
    REQUIRE(first);
    TabList tabs;
    REQUIRE(TabTableRead(e.store, first->tabTable, tabs));
    REQUIRE(tabs.entries.size() == 1);
    // The position is in printer pixels at the stream's 300 dpi and is scaled to the current
    // printer: 600 is two inches, so a 600 dpi printer gets 1200.
    CHECK(tabs.entries[0].position == 600 * dpi.printerX / 300);
    // Tab positions come into the document's unit.
    CHECK(tabs.entries[0].positionUnits == 2000 * docUnits / 1000);
}

// Each case has one bad record between a good line and its line end, so the failure can be put
// down to that record.
TEST_CASE("streams that declare more than they hold are read failures") {
    // The record under test goes inside the open line whatever its tag, so the colour, resolution
    // and unit cases also check that these are examined when they come after a line has begun.
    const auto stream = [](const ByteString& line, const ByteString& record, uint16_t tag) {
        return Fixture{}
            .Record(NTAG_HEADER, U32s({1, EngineNativeVersion, 0}))
            .Record(NTAG_LINE, line)
            .Record(tag, record)
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {})
            .Bytes();
    };
    const ByteString plainLine = Concat({U16s({0x14}), Chars("ab")});
    struct Case {
        const char* what;
        ByteString bytes;
    };
    // A 4 by 4 picture at 24 bits has a 40-byte header and 48 bytes of pixels. The last case
    // passes on just the first 50 of these 88 bytes, so the header is whole and the pixels are
    // not.
    const ByteString dib = SmallDib(4, 4);
    // The short run has four of a run record's eight bytes. The colour record counts nine entries
    // and holds one; the tab record counts three and has two bytes left. A resolution or unit of 0
    // cannot be used, as positions are divided by it.
    const Case cases[] = {
        {"short run record", stream(plainLine, U16s({0, 2}), NTAG_RUN)},
        {"run of an object type",
         stream(plainLine, Concat({U16s({6, 2}), ByteString{0, 0}, U16s({0})}), NTAG_RUN)},
        {"colours beyond the payload", stream(plainLine, Concat({U16s({9}), U32s({1})}), NTAG_COLORS)},
        {"tabs beyond the payload", stream(plainLine, ByteString{3, 0, 1, 2}, NTAG_TABS)},
        {"resolution 0", stream(plainLine, U16s({0, 300}), NTAG_PRINTERRES)},
        {"unit 0", stream(plainLine, U16s({0}), NTAG_UNIT)},
        {"DIB shorter than its header says",
         stream(Concat({U16s({0x14}), ByteString{4}}),
                Concat({ByteString(48, 0), U32s({200}), ByteString(dib.begin(), dib.begin() + 50)}),
                NTAG_BITMAP)},
    };
    for (const Case& c : cases) {
        const std::string label = c.what;
        CAPTURE(label);
        // A window for each case, so nothing a failed read leaves behind can affect the next one.
        LinkedEngine engine;
        CHECK(ReadInto(engine, c.bytes) == FormatDamaged);
    }
    LinkedEngine engine;
    // The run record itself is well formed, even with length 0; the read fails because no line is
    // open to take it.
    const ByteString runBeforeLine =
        Fixture{}
            .Record(NTAG_HEADER, U32s({1, EngineNativeVersion, 0}))
            .Record(NTAG_RUN, Concat({U16s({0, 0}), ByteString{0, 0}, U16s({0})}))
            .Record(NTAG_END, {})
            .Bytes();
    CHECK(ReadInto(engine, runBeforeLine) == FormatDamaged);
}

TEST_CASE("runs that do not cover their line's text are mended at the line end") {
    // The eight bytes of a current run record: type, length, style byte, colour byte and font
    // number. The colour differs between runs so that the checks can tell which run survived.
    const auto run = [](uint16_t type, uint16_t length, uint8_t color = 0) {
        return Concat({U16s({type, length}), ByteString{0, color}, U16s({0})});
    };
    // An object run stands for one marker byte in the text. Here it is put over the "a" of "ab",
    // which is no marker, so it cannot stay.
    const ByteString field = Concat({U16s({10}), ByteString{0, 0}, U16s({0, 10, 0, 0}), ByteString{1}});
    struct Case {
        const char* what;
        ByteString line;
        std::vector<std::pair<uint16_t, ByteString>> runs;
        std::string text;
        std::vector<RunSpec> expected;
    };
    // Runs are laid over the text in order. With "ab", a first run of 2 uses up the text, so a
    // second run of 3 starts at the end and is dropped, while a single run of 5 is cut to 2. With
    // "abc", a run of 1 grows to 3 and keeps its colour. An empty line still needs a run, so it
    // keeps one of length 0, turned into plain text but with its colour.
    const Case cases[] = {
        {"a run past the end is cut short",
         Chars("ab"),
         {{NTAG_RUN, run(RUN_TEXT, 5, 1)}},
         "ab",
         {Text(2, 0, 1)}},
        {"text wholly past the end goes",
         Chars("ab"),
         {{NTAG_RUN, run(RUN_TEXT, 2, 1)}, {NTAG_RUN, run(RUN_TEXT, 3, 2)}},
         "ab",
         {Text(2, 0, 1)}},
        {"an object away from its marker goes and text covers the rest",
         Chars("ab"),
         {{NTAG_OBJECTRUN, field}},
         "ab",
         {Text(2)}},
        {"text short of the end grows",
         Chars("abc"),
         {{NTAG_RUN, run(RUN_TEXT, 1, 1)}},
         "abc",
         {Text(3, 0, 1)}},
        {"an empty line keeps one plain run", {}, {{NTAG_RUN, run(RUN_TEXT2, 0, 1)}}, "", {Text(0, 0, 1)}},
        {"an empty line's tab becomes plain text", {}, {{NTAG_RUN, run(RUN_TAB, 1, 1)}}, "", {Text(0, 0, 1)}},
    };
    for (const Case& c : cases) {
        const std::string label = c.what;
        CAPTURE(label);
        Fixture fixture;
        // The line under test comes first and a plain "z" line follows it. The end mark then lands
        // on "z", and the expected texts need not allow for it.
        fixture.Record(NTAG_HEADER, U32s({2, EngineNativeVersion, 0}))
            .Record(NTAG_LINE, Concat({U16s({0x14}), c.line}));
        for (const auto& [tag, payload] : c.runs) fixture.Record(tag, payload);
        fixture.Record(NTAG_LINEEND, {})
            .Record(NTAG_LINE, Concat({U16s({0x14}), Chars("z")}))
            .Record(NTAG_RUN, run(RUN_TEXT, 1))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {});
        LinkedEngine engine;
        REQUIRE(ReadInto(engine, fixture.Bytes()) == FMT_OK);
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        const std::vector<LineImage> lines = DocumentImage(e);
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].text == c.text);
        CHECK(lines[0].runs == c.expected);
    }
}

TEST_CASE("a line that claims a tab table before any came has none, and the document saves again") {
    // The writer sets this bit for a line with a tab table. In this stream the first line has the
    // bit but no tab record has come, so there is no table it could refer to.
    constexpr uint16_t TabsFlag = 0x0080;
    const ByteString text = Concat({U16s({RUN_TEXT, 2}), ByteString{0, 0}, U16s({0})});
    const ByteString stream = Fixture{}
                                  .Record(NTAG_HEADER, U32s({2, EngineNativeVersion, 0}))
                                  .Record(NTAG_LINE, Concat({U16s({0x14 | TabsFlag}), Chars("ab")}))
                                  .Record(NTAG_RUN, text)
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_LINE, Concat({U16s({0x14}), Chars("cd")}))
                                  .Record(NTAG_RUN, text)
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_END, {})
                                  .Bytes();
    LinkedEngine engine;
    REQUIRE(ReadInto(engine, stream) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    const std::vector<LineImage> lines = DocumentImage(e);
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].text == "ab");
    // The bit must be gone after the load. If it stayed, the line would still claim a table that
    // does not exist, and the save below would meet it.
    CHECK((lines[0].flags & TabsFlag) == 0);
    HGLOBAL image = nullptr;
    CHECK(engine.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    // The block belongs to the caller. The CHECK above does not end the test when it fails, so the
    // handle may still be null here.
    if (image) GlobalFree(image);
}

TEST_CASE("the header decides whether a stream is read at all") {
    LinkedEngine engine;
    // There is no line or end record in this stream: the version in the header is enough to refuse
    // it.
    CHECK(ReadInto(engine, Fixture{}.Record(NTAG_HEADER, U32s({1, NativeVersion(5, 0), 0})).Bytes()) ==
          FormatFailure(FMT_NEWER_VERSION));
    // The record is whole and its tag is a known one, but it is not a header, and the first record
    // has to be one.
    CHECK(ReadInto(engine, Fixture{}.Record(NTAG_LINE, U16s({0})).Bytes()) == FormatFailure(FMT_NOT_NATIVE));
    // Two bytes make up a tag at most, so no record can be read. This gives a different result
    // from a whole record of the wrong kind.
    CHECK(ReadInto(engine, ByteString{0x01, 0xC0}) == FormatFailure(FMT_CANNOT_READ));
    // The oldest header has no lines to give.
    CHECK(ReadInto(engine, Fixture{}.Record(NTAG_OLDHEADER, Chars("old")).Record(NTAG_END, {}).Bytes()) ==
          FMT_OK);
    // A document has at least its last line, so the count is 1 although the stream gave none.
    CHECK(engine.Record()->LineCount == 1);
    // A header of four bytes has no version: it is read as current.
    const ByteString noVersion = Fixture{}
                                     .Record(NTAG_HEADER, U32s({1}))
                                     .Record(NTAG_LINE, Concat({U16s({0x14}), Chars("q")}))
                                     .Record(NTAG_LINEEND, {})
                                     .Record(NTAG_END, {})
                                     .Bytes();
    CHECK(ReadInto(engine, noVersion) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // The stream has no run record for "q" and still loads.
    CHECK(DocumentImage(e)[0].text == EndMarked("q", engine));
}

TEST_CASE("a 1.05 stream: font slots, old runs, colour order, word-wrap repair and numbering marks") {
    constexpr uint32_t V105 = NativeVersion(1, 5);
    // A run of nine bytes: seven attribute bytes, the last being the colour, and then the length.
    // Later legacy streams use a shorter form with the length near the front.
    const ByteString oldRun = Concat({ByteString{0, 0, 0, 0, 0, 0x00, 4}, U16s({4})});
    // Four lines are announced, and each exercises a different conversion. The first two wrap from
    // "word" to "next"; the third begins with a marker byte described by the field record of type
    // 8; the fourth is empty. The header's third number, 77, must not turn up in the document.
    const ByteString stream =
        Fixture{}
            .Record(NTAG_HEADER, U32s({4, V105, 77}))
            .Record(NTAG_OLDFONTSLOT1, LogFont60(-42, 400))
            .Record(NTAG_OLDLINE, Concat({U16s({0x000C}), Chars("word")}))  // wrapped after a letter
            .Record(NTAG_OLDRUN, oldRun)
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_OLDLINE, Concat({U16s({0x1014}), Chars("next")}))  // protected: not kept before 1.12
            .Record(NTAG_OLDRUN, oldRun)
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars("\x01x")}))
            .Record(NTAG_OLDFIELD, Concat({ByteString{8, 0, 0}, U16s({0, 0}), ByteString{0}}))
            .Record(NTAG_OLDRUN, Concat({ByteString{0, 0, 0, 0, 0, 0, 0}, U16s({1})}))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_OLDLINE, U16s({0x0014}))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {})
            .Bytes();
    LinkedEngine engine;
    REQUIRE(ReadInto(engine, stream) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    const std::vector<LineImage> lines = DocumentImage(e);
    // Three lines from the stream and the document's own last line.
    REQUIRE(lines.size() == 4);
    // The line was wrapped between two letters, so the space that parted the words is put back.
    // The run has to grow with it, from 4 to 5, or it would no longer cover the text.
    CHECK(lines[0].text == "word ");
    CHECK(lines[0].runs.size() == 1);
    CHECK(lines[0].runs[0].length == 5);
    CHECK(lines[0].runs[0].color == 2);  // colour 4 of the old order
    CHECK(lines[1].text == "next");
    CHECK(lines[1].flags == 0x0014);
    // The numbering mark's byte leaves the text; what it said is held in the line's outlineKind,
    // checked below.
    CHECK(lines[2].text == "x");
    // The stream's own empty last line is dropped; the document's last line stays.
    CHECK(lines[3].text == EndMarked("", engine));
    CHECK(e.rec.Info.SaveCounter == 0);  // no document version before 1.9
    // The innermost call locks the last line; its Next is the first line, and two more steps
    // around the ring reach the third.
    auto third = LockLine(e, LockLine(e, LockLine(e, LockLine(e, LastLineRef)->Next())->Next())->Next());
    CHECK(third->outlineKind == 1);
}

TEST_CASE("legacy word-wrap repair adds no space where a hyphen or a later version stands") {
    // Builds two lines, the first flagged as wrapped (0x000C), with runs in the layout that fits
    // the version. A run in the wrong layout would be misread and hide what the wrap repair did.
    const auto stream = [](uint32_t version, const char* first, const char* second) {
        // The older form, nine bytes with the length at the end. `runNew` is the form from 1.10
        // on, eight bytes with the length straight after the first byte.
        const auto run = [](uint16_t n) { return Concat({ByteString{0, 0, 0, 0, 0, 0, 0}, U16s({n})}); };
        const auto runNew = [](uint16_t n) {
            return Concat({ByteString{0}, U16s({n}), ByteString{0, 0}, U16s({0})});
        };
        const bool early = version < NativeVersion(1, 10);
        // The lengths count the span marker bytes too, so one text run covers the whole line.
        const auto n1 = static_cast<uint16_t>(strlen(first)), n2 = static_cast<uint16_t>(strlen(second));
        return Fixture{}
            .Record(NTAG_HEADER, U32s({2, version, 0}))
            .Record(NTAG_OLDLINE, Concat({U16s({0x000C}), Chars(first)}))
            .Record(NTAG_OLDRUN, early ? run(n1) : runNew(n1))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars(second)}))
            .Record(NTAG_OLDRUN, early ? run(n2) : runNew(n2))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {})
            .Bytes();
    };
    // In version 1.05 "ab" before "cd" becomes "ab ", but "ab-" stays, and so does "ab" before
    // "-cd". For "ab\x03" the next line is searched for its first \x02: in "x\x02cd" a letter
    // follows and the space is added; in "x\x02-d\x02e" a hyphen follows, and the letter after the
    // second \x02 does not count.
    struct Case {
        uint32_t version;
        const char *first, *second, *expected;
    };
    // A closing span marker after the word: the space goes before it, when the next line's
    // first opening marker has a word behind it.
    const Case cases[] = {{NativeVersion(1, 5), "ab", "cd", "ab "},
                          {NativeVersion(1, 5), "ab-", "cd", "ab-"},
                          {NativeVersion(1, 5), "ab", "-cd", "ab"},
                          {NativeVersion(1, 11), "ab", "cd", "ab"},
                          {NativeVersion(1, 5), "ab\x03",
                           "x\x02"
                           "cd",
                           "ab \x03"},
                          {NativeVersion(1, 5), "ab\x03",
                           "x\x02-d\x02"
                           "e",
                           "ab\x03"},
                          {NativeVersion(1, 5), "-\x03",
                           "\x02"
                           "cd",
                           "-\x03"},
                          {NativeVersion(1, 10, 0x62), "ab\x03",
                           "\x02"
                           "cd",
                           "ab\x03"}};
    for (const Case& c : cases) {
        CAPTURE(c.first);
        CAPTURE(c.version);
        LinkedEngine engine;
        REQUIRE(ReadInto(engine, stream(c.version, c.first, c.second)) == FMT_OK);
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        // A copy, because the vector it is taken from lives only to the end of this statement.
        const LineImage first = DocumentImage(e)[0];
        CHECK(first.text == c.expected);
        if (first.text == "ab \x03") {
            // The space stands in a run of the span kind of its own, between the word and the marker.
            REQUIRE(first.runs.size() == 3);
            CHECK(first.runs[0].type == RUN_TEXT);
            CHECK(first.runs[0].length == 2);
            CHECK(first.runs[1].type == RUN_TEXT2);
            CHECK(first.runs[1].length == 1);
            CHECK(first.runs[2].length == 1);
        }
    }
}

TEST_CASE("legacy numbering marks keep their text, and an end mark leaves the block's last item open") {
    constexpr uint32_t V112 = NativeVersion(1, 12, 0x21);
    const auto run = [](uint16_t n) {
        return Concat({ByteString{0}, U16s({n}), ByteString{0, 0}, U16s({0})});
    };
    // In this version the mark has the length of its text as its third word, and the text follows
    // without a closing zero. The 1.05 form of the same record has two words and no text.
    const auto mark = [](uint8_t type, std::string_view text) {
        return Concat({ByteString{type, 0, 0}, U16s({0, 0, static_cast<uint16_t>(text.size())}),
                       ByteString{0}, Chars(text)});
    };
    // Marks of type 8 and 9 open and close the block, and the line "two" between them has none.
    // The runs have length 3 although the first and third texts have four bytes: the \x01 belongs
    // to the mark.
    const ByteString stream = Fixture{}
                                  .Record(NTAG_HEADER, U32s({4, V112, 0}))
                                  .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars("\x01one")}))
                                  .Record(NTAG_OLDFIELD, mark(8, "1."))
                                  .Record(NTAG_OLDRUN, run(3))
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars("two")}))
                                  .Record(NTAG_OLDRUN, run(3))
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars("\x01"
                                                                                      "end")}))
                                  .Record(NTAG_OLDFIELD, mark(9, ""))
                                  .Record(NTAG_OLDRUN, run(3))
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_OLDLINE, U16s({0x0014}))
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_END, {})
                                  .Bytes();
    LinkedEngine engine;
    REQUIRE(ReadInto(engine, stream) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    const std::vector<LineImage> lines = DocumentImage(e);
    REQUIRE(lines.size() == 4);
    CHECK(lines[0].text == "one");
    CHECK(lines[2].text == "end");
    std::vector<uint8_t> kinds;
    // Starts at the first line and stops before the document's last line, which has no kind to
    // compare.
    for (LineWalker walk(e, LockLine(e, LastLineRef)->Next()); walk && walk.Ref() != LastLineRef; walk.Next())
        kinds.push_back(walk->outlineKind);
    // The opening mark gives kind 1, the unmarked line between the two marks gets 7, and the line
    // with the closing mark 3.
    CHECK(kinds == std::vector<uint8_t>{1, 7, 3});
    {
        // The inner block ends the life of the line and page locks before the save further down
        // walks the same lines.
        auto first = LockLine(e, LockLine(e, LastLineRef)->Next());
        // This flag goes with extraData, the block that holds the numbering text.
        CHECK((first->flags & 0x4000) != 0);
        REQUIRE(first->extraData);
        const PageLock block(e.store, first->extraData);
        REQUIRE(block);
        uint32_t length = 0;
        // The block starts with a 32-bit length, then the characters with no closing zero: 2 and
        // "1.". It is copied out because a byte pointer promises neither type nor alignment.
        std::memcpy(&length, block.Data(), sizeof length);
        CHECK(length == 2);
        CHECK(std::string(reinterpret_cast<const char*>(block.Data()) + 4, length) == "1.");
    }
    // The writer hands the numbering on: level, kind and the text.
    const std::vector<FramedRecord> saved = Records(SaveImage(engine));
    const auto numbering = std::find_if(saved.begin(), saved.end(),
                                        [](const FramedRecord& r) { return r.tag == NTAG_NUMBERING; });
    REQUIRE(numbering != saved.end());
    // The kind written is the document's 1, not the 8 of the legacy mark it came from.
    CHECK(numbering->payload == Concat({ByteString{0, 1}, Chars("1.")}));
}

TEST_CASE("a 1.03 stream gives its page in printer pixels, a 1.20 stream's lines lose the hidden flag") {
    LinkedEngine engine;
    // Needed before the first read, for the printer's resolution and the document's unit that the
    // expected values are built from.
    Engine e0 = EngineFor(engine.Handle(), *engine.Record());
    const DeviceResolutions dpi = CurrentResolutions(e0);
    const uint16_t docUnits = engine.Record()->UnitsPerInch;
    const ByteString pixels = Fixture{}
                                  .Record(NTAG_HEADER, U32s({0, NativeVersion(1, 3), 0}))
                                  .Record(NTAG_PRINTERRES, U16s({300, 300}))
                                  .Record(NTAG_UNIT, U16s({2540}))
                                  .Record(NTAG_PAGE, U16s({100, 60, 2400, 3000, 150}))
                                  .Record(NTAG_END, {})
                                  .Bytes();
    // A header line count of 0 reads nothing after the header.
    REQUIRE(ReadInto(engine, pixels) == FMT_OK);
    // The same page records with a line count of 1, so this time they are read.
    const ByteString withLines = Fixture{}
                                     .Record(NTAG_HEADER, U32s({1, NativeVersion(1, 3), 0}))
                                     .Record(NTAG_PRINTERRES, U16s({300, 300}))
                                     .Record(NTAG_UNIT, U16s({2540}))
                                     .Record(NTAG_PAGE, U16s({100, 60, 2400, 3000, 150}))
                                     .Record(NTAG_OLDLINE, Concat({U16s({0x0014}), Chars("p")}))
                                     .Record(NTAG_LINEEND, {})
                                     .Record(NTAG_END, {})
                                     .Bytes();
    REQUIRE(ReadInto(engine, withLines) == FMT_OK);
    const int64_t px = int64_t{100} * dpi.printerX / 300;
    // The expected value goes through the same two roundings as the load. With a 600 dpi printer
    // and 1440 units, 100 pixels become 200, then 846 at 2540 to the inch, then 479. Worked out in
    // one step it would be 480 and the check would fail.
    const int64_t units2540 = px * 2540 / dpi.printerX;
    CHECK(engine.Record()->LeftMarginPx == px);
    CHECK(engine.Record()->LeftMargin == units2540 * docUnits / 2540);

    const ByteString hidden = Fixture{}
                                  .Record(NTAG_HEADER, U32s({1, NativeVersion(1, 20), 0}))
                                  .Record(NTAG_LINE, Concat({U16s({0x2014}), Chars("h")}))
                                  .Record(NTAG_RUN, Concat({U16s({0, 1}), ByteString{0, 0}, U16s({0})}))
                                  .Record(NTAG_LINEEND, {})
                                  .Record(NTAG_END, {})
                                  .Bytes();
    REQUIRE(ReadInto(engine, hidden) == FMT_OK);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // Bit 0x2000 is cleared and the other line flags stay as they were.
    CHECK(DocumentImage(e)[0].flags == 0x0014);
}

TEST_CASE("legacy field records replace the document's values, also with \"??\"") {
    LinkedEngine engine;
    const ByteString stream =
        Fixture{}
            .Record(NTAG_HEADER, U32s({0, NativeVersion(1, 12), 0}))
            .Record(NTAG_OLDFIELDDEF, Concat({ByteString{11, 0, 0, 0, 0, 0}, Chars("old"), ByteString{0}}))
            .Record(NTAG_OLDFIELDNAME, Concat({ByteString{11}, Chars("TOWN"), ByteString{0}}))
            .Record(NTAG_FIELDNAME, Concat({U16s({99}), Chars("NOBODY"), ByteString{0}}))
            .Record(NTAG_FIELDDEF, Concat({U16s({11}), U32s({0, 0}), Chars("??"), ByteString{0}}))
            .Record(NTAG_END, {})
            .Bytes();
    HGLOBAL image = GlobalCopy(stream);
    CHECK(engine.Send(VXM_LOADNATIVEPART, NRF_MEMORY, reinterpret_cast<LPARAM>(image)) == 1);
    GlobalFree(image);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    std::string data, name;
    CHECK((FieldDataText(e, 11, data) && data == "??"));
    CHECK((FieldNameText(e, 11, name) && name == "TOWN"));
    // A name alone does not create a field: 99 has no definition record, so it must not appear in
    // the table.
    CHECK_FALSE(FieldTableFind(e, 99));
}

TEST_CASE("the writer lays out its records as the format says, the same on both widths") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // The line is given flags 0x0014 and a tab table; its record is expected with 0x0094, as the
    // writer adds the tab bit.
    AddLine(e, {"ab", {Text(2, Bold, 3)}, 0x0014, {{120, 40, 0, 7}}});
    // Five different values, so that two fields written in the wrong order would show.
    e.rec.LeftMargin = 1234;
    e.rec.TopMargin = 567;
    e.rec.TextWidth = 8000;
    e.rec.TextHeight = 9000;
    e.rec.DefTab = 250;
    const uint16_t units = e.rec.UnitsPerInch;
    // Read before the save, since the header is expected to hold the counter as it stood then.
    const uint32_t counter = e.rec.Info.SaveCounter;
    const std::vector<FramedRecord> records = Records(SaveImage(engine));
    std::vector<FramedRecord> pinned;
    // Fonts, resolutions, colours and document information are left out, as they can vary with the
    // machine and its printer. The rest is compared byte for byte and in order.
    for (const FramedRecord& r : records)
        if (r.tag != NTAG_FONT && r.tag != NTAG_SCREENFONT && r.tag != NTAG_FONTCOUNT &&
            r.tag != NTAG_PRINTERRES && r.tag != NTAG_SCREENRES && r.tag != NTAG_COLORS &&
            !(r.tag >= NTAG_TITLE && r.tag <= NTAG_PRINTIM))
            pinned.push_back(r);
    const std::vector<FramedRecord> expected = {
        {NTAG_HEADER, U32s({2, EngineNativeVersion, counter})},
        {NTAG_UNIT, U16s({units})},
        {NTAG_PAGE, U16s({1234, 567, 8000, 9000, 250})},
        {NTAG_LINE, Concat({U16s({0x0094}), Chars("ab")})},
        {NTAG_RUN, Concat({U16s({RUN_TEXT, 2}), ByteString{1, 3}, U16s({0})})},
        {NTAG_TABS, Concat({ByteString{1, 0}, U32s({120, 40}), ByteString{0, 7}})},
        {NTAG_LINEEND, {}},
        // The last line goes without its end mark, its run one byte shorter.
        {NTAG_LINE, U16s({DocumentImage(e).back().flags})},
        {NTAG_RUN, Concat({U16s({RUN_TEXT, 0}), ByteString{0, 0}, U16s({0})})},
        {NTAG_LINEEND, {}},
        {NTAG_END, {}},
    };
    // Stops here when a record is missing or extra; the loop below indexes both lists by the same
    // count.
    REQUIRE(pinned.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        CAPTURE(i);
        CHECK(pinned[i] == expected[i]);
    }
}

TEST_CASE("device-dependent pictures of older streams become DIBs of the same depth") {
    // A 32-bit BITMAP structure: 8 by 2 pixels, two bytes to a row, one plane, one bit per pixel.
    // Its last field is a pointer from the process that saved it, which means nothing to the one
    // that loads it.
    const ByteString bitmap = Concat({U32s({0, 8, 2, 2}), U16s({1, 1}), U32s({0xDEADBEEF})});
    // Two rows of two bytes each. DIB rows are padded to four bytes, so the rows cannot be taken
    // over as one block.
    const ByteString bits = {0xF0, 0x00, 0x0F, 0x00};
    // The 18-byte head in front of the bitmap, with the width 40 at offset 2. The 24-byte head
    // below has it at offset 4, so reading one as the other gives a wrong width.
    const ByteString head18 =
        Concat({ByteString{0x01, 2}, U16s({40}), ByteString{20, 3}, U32s({0}), U16s({8, 2, 0, 0})});
    const ByteString head24 =
        Concat({ByteString{0, 2}, U16s({0, 40, 20, 3}), U32s({0x11111111}), U16s({8, 2, 0, 0, 5})});
    struct Case {
        uint32_t version;
        uint16_t lineTag;
        ByteString head;
    };
    const Case cases[] = {{NativeVersion(1, 5), NTAG_OLDLINE, head18},
                          {NativeVersion(1, 20), NTAG_LINE, head24}};
    for (const Case& c : cases) {
        CAPTURE(c.version);
        // The line's one byte, 4, is the picture's marker. No run record follows: the picture
        // record alone must produce the run.
        const ByteString stream = Fixture{}
                                      .Record(NTAG_HEADER, U32s({1, c.version, 0}))
                                      .Record(c.lineTag, Concat({U16s({0x14}), ByteString{4}}))
                                      .Record(NTAG_OLDBITMAP, Concat({c.head, bitmap, bits}))
                                      .Record(NTAG_LINEEND, {})
                                      .Record(NTAG_END, {})
                                      .Bytes();
        LinkedEngine engine;
        REQUIRE(ReadInto(engine, stream) == FMT_OK);
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        const std::vector<LineImage> lines = DocumentImage(e);
        REQUIRE(!lines[0].runs.empty());
        CHECK(lines[0].runs[0].type == RUN_PICTURE);
        CHECK(lines[0].runs[0].width == 40);
        REQUIRE(e.doc.Dibs);
        REQUIRE(e.doc.Dibs->Count() == 1);
        // The list holds global memory handles, so the header can be read only between this lock
        // and the unlock below.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(e.doc.Dibs->At(0)));
        REQUIRE(header);
        CHECK(header->biWidth == 8);
        CHECK(header->biHeight == 2);
        CHECK(header->biBitCount == 1);
        GlobalUnlock(e.doc.Dibs->At(0));
    }
}

TEST_CASE("a range save writes the lines of the selection, and a numbering start skips the lines before it") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    for (const char* text : {"zero", "one", "two", "three"}) AddLine(e, {text});
    // Saves straight through the writer, without a window message, and returns the text of each
    // line record. It also checks the header's count, so that every case covers both.
    const auto lineTexts = [&](uint32_t flags) {
        HGLOBAL image = nullptr;
        NativeTarget target;
        target.image = &image;
        REQUIRE(NativeWriteDocument(e, target, NWF_MEMORY | flags) == FMT_OK);
        const auto* data = static_cast<const uint8_t*>(GlobalLock(image));
        // The size comes from the engine's count of saved bytes, as a global block can be larger
        // than what was asked for.
        const ByteString bytes(data, data + e.rec.LastSaveBytes);
        GlobalUnlock(image);
        GlobalFree(image);
        std::vector<std::string> texts;
        const std::vector<FramedRecord> records = Records(bytes);
        // The first two bytes of a line record are its flags; the text follows them.
        for (const FramedRecord& r : records)
            if (r.tag == NTAG_LINE) texts.emplace_back(r.payload.begin() + 2, r.payload.end());
        // One byte of the count is enough for the few lines used here.
        CHECK(records.front().payload[0] == texts.size());  // the header counts the lines written
        return texts;
    };
    struct Case {
        TextPos first, second;
        std::vector<std::string> lines;
    };
    const Case cases[] = {{{1, 1}, {3, 1}, {"one"}},
                          {{0, 2}, {0, 0}, {"zero", "one"}},
                          {{0, 0}, {2, 2}, {"zero", "one", "two"}}};
    for (const Case& c : cases) {
        e.sel.first = c.first;
        e.sel.second = c.second;
        CHECK(lineTexts(NWF_RANGE) == c.lines);
    }
    // None of the four lines starts a numbering, so all are skipped and the header's count is 0.
    CHECK(lineTexts(NWF_NUMBERSTART).empty());
}

TEST_CASE("a load shows its progress by the lines read against the header's count, not by bytes") {
    // The first line holds nearly all of the bytes.
    Fixture fixture;
    fixture.Record(NTAG_HEADER, U32s({4, EngineNativeVersion, 0}));
    // Four lines of 15000, 1, 1 and 1 characters. Measured by bytes, the progress would be close
    // to its end after the first line.
    for (const size_t length : {15000u, 1u, 1u, 1u})
        fixture.Record(NTAG_LINE, Concat({U16s({0x14}), ByteString(length, 'x')})).Record(NTAG_LINEEND, {});
    const ByteString stream = fixture.Record(NTAG_END, {}).Bytes();
    LinkedEngine engine;
    std::vector<std::string> shown;
    // The notification carries no text; the handler asks the sending window for it. Other status
    // texts are passed over by their prefix.
    engine.Parent().OnEvery(VXN_STATUSTEXT, [&shown](HWND sender) {
        const std::string text = reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0));
        if (text.rfind("Load: ", 0) == 0) shown.push_back(text);
        return LRESULT{0};
    });
    REQUIRE(ReadInto(engine, stream) == FMT_OK);
    // One line of four is 25%, however long it is. The exact list also shows that no step is left
    // out or sent twice.
    CHECK(shown == std::vector<std::string>{"Load: 0%", "Load: 25%", "Load: 50%", "Load: 75%", "Load: 100%"});
}
