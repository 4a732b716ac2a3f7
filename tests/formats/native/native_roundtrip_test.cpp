// A document using every feature the format stores survives a save and a load, and saving
// it again gives the same bytes but for the stamps of the save.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "engine/engine_window.h"
#include "objects/field_table.h"
#include "formats/native/native_format.h"
#include "kvrtc/char_format.h"
#include "kvrtc/doc_info.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/tab_bar.h"
#include "native_docs.h"
#include "store/doc_info.h"
#include "store/font_table.h"
#include "store/line_access.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Builds the document: fonts, colours, tabs and indents, breaks and line flags, a DIB and a
// metafile picture, an input field, and document information.
void BuildEverything(LinkedEngine& engine, HMETAFILE metafile) {
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    FontRequest bold;
    bold.size = 48;
    bold.font.lfHeight = -50;
    bold.font.lfWeight = FW_BOLD;
    strcpy(bold.font.lfFaceName, "Times New Roman");
    // The index that the font table gives out is used in the runs below, so the font has to be
    // registered before the lines are added.
    const uint16_t serif = FontTableGetIndex(e, &bold, 1, VXCF_UNIT_PRINTER);
    REQUIRE(serif != FontFailed);
    const std::vector<TabEntry> tabs = {
        {100, 33, 0, 0}, {200, 66, TAB_INDENT_LEFT, 0}, {300, 100, TAB_INDENT_FIRST, 0}};
    constexpr uint16_t Centre = 2, Protected = 0x1000, Hidden = 0x2000, PageBreak = 0x0020,
                       LineBreak = 0x0008;
    // The run lengths have to cover the text: 6 + 8 is the length of "Plain and bold", so the bold
    // run starts at "and".
    AddLine(e, {"Plain and bold", {Text(6), Text(8, Bold, 5, serif)}, ParagraphEnd | Centre, tabs});
    AddLine(e, {"a\tb", {Text(1), Tab(), Text(1, Italic, 12)}, ParagraphEnd | Protected, tabs});
    AddLine(e, {"broken ", {Text(7)}, ParagraphEnd | LineBreak});
    // The picture takes one character of the text, PictureByte, and has a run of its own after the
    // four characters of "pic ".
    AddLine(
        e, {std::string("pic ") + PictureByte, {Text(4), Picture(0, 3, serif, 44)}, ParagraphEnd | PageBreak},
        SmallDib(3, 2));
    AddLine(e, {std::string(1, PictureByte), {Picture(0, 0, 0, 32)}, ParagraphEnd | Hidden}, {}, metafile);
    // The field is likewise one character with its own run. Its number, 12, is the key under which
    // name and data are looked up after the load.
    AddLine(e, {std::string("field ") + FieldByte, {Text(6), Field(12, Bold)}, ParagraphEnd});
    DocInfoSetText(e.store, e.rec.Info, VXDI_TITLE, "A title");
    DocInfoSetText(e.store, e.rec.Info, VXDI_AUTHOR, "Somebody");
    e.rec.LeftMargin = 2000;
    e.rec.TopMargin = 1500;
}

// The images without the stamps of a save: the save counter in the header and the time of
// the last save.
std::vector<FramedRecord> Unstamped(const ByteString& image) {
    std::vector<FramedRecord> records = Records(image);
    // Document information has one tag for each kind of text, counted up from NTAG_TITLE. The time
    // record is removed whole, because two saves may fall into different seconds.
    std::erase_if(records, [](const FramedRecord& r) { return r.tag == NTAG_TITLE + int{VXDI_LASTSAVED}; });
    REQUIRE(!records.empty());
    REQUIRE(records.front().tag == NTAG_HEADER);
    // The first 8 bytes of the header stay and are compared; the save counter starts at byte 8 and
    // is cut off with what follows it.
    records.front().payload.resize(8);
    return records;
}

template <class T>
void CheckSame(const std::vector<T>& actual, const std::vector<T>& expected) {
    // A CHECK and not a REQUIRE: with different sizes the common part is still compared, so the
    // report names the first element that differs.
    CHECK(actual.size() == expected.size());
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        CAPTURE(i);
        CHECK(actual[i] == expected[i]);
    }
}

}  // namespace

// The test goes around twice. The loaded document must equal the one built in memory, and the
// image saved from it must equal the first image record by record, which also catches details that
// DocumentImage does not show.
TEST_CASE("a document with every feature survives saving and loading, and saves again to the same bytes") {
    LinkedEngine source;
    BuildEverything(source, SmallMetafile());
    const ByteString first = SaveImage(source);
    Engine from = EngineFor(source.Handle(), *source.Record());
    const std::vector<LineImage> built = DocumentImage(from);

    LinkedEngine target;
    REQUIRE(LoadImage(target, first, VXM_LOADNATIVEMEM) == 1);
    CHECK(!target.Parent().Received(VXN_OPENFAILED));
    // Taken after the load, so that it describes the loaded document.
    Engine to = EngineFor(target.Handle(), *target.Record());
    CheckSame(DocumentImage(to), built);
    CHECK(to.rec.LineCount == from.rec.LineCount);
    CHECK(to.rec.LeftMargin == 2000);
    CHECK(to.rec.TopMargin == 1500);
    CHECK(DocInfoText(to.store, to.rec.Info, VXDI_AUTHOR) == "Somebody");
    std::string name, data;
    // The extra parentheses make the whole condition one value, since doctest cannot take apart an
    // expression joined with &&.
    CHECK((FieldNameText(to, 12, name) && name == "NAME"));
    CHECK((FieldDataText(to, 12, data) && data == "value of NAME"));
    CHECK(to.doc.Dibs->Count() == 1);
    CHECK(to.doc.Metafiles->Count() == 1);
    // A load leaves the document unmodified, unlike an insert.
    CHECK(!to.rec.States.Has(State::Modified));

    const ByteString second = SaveImage(target);
    CheckSame(Unstamped(second), Unstamped(first));
    // The image names no handle of the process that wrote it.
    for (const FramedRecord& r : Records(first)) {
        if (r.tag != NTAG_BITMAP && r.tag != NTAG_METAFILE) continue;
        // The bytes are added as int, so a sum of 0 means that all four are 0.
        for (size_t slot : {10u, 24u})
            CHECK(r.payload[slot] + r.payload[slot + 1] + r.payload[slot + 2] + r.payload[slot + 3] == 0);
    }
}

// An empty document is enough here, since the header is written in any case. Byte 8 of its payload
// is the low byte of the counter, and byte 4 is the low byte of the version stamp.
TEST_CASE("two saves in a row write document versions n and n + 1") {
    LinkedEngine engine;
    const ByteString first = SaveImage(engine);
    const ByteString second = SaveImage(engine);
    const auto counter = [](const ByteString& image) { return Records(image).front().payload[8]; };
    CHECK(counter(second) == counter(first) + 1);
    CHECK(Records(first).front().payload[4] == 0xDF);  // the engine's version stamp
}

// The first line's flags and the target's option decide together. The same collapsed line is
// passed over in the third case and takes the caret in the fourth, where just the option differs.
TEST_CASE("a load puts the caret on the first line that can take it") {
    const struct {
        const char* name;
        uint16_t firstFlags;
        bool showCollapsed;
        uint32_t caretLine;
    } cases[] = {
        {"a shown first line keeps the caret", ParagraphEnd, false, 0},
        {"a first line that is not displayed", 0x0010, false, 1},
        {"a collapsed first line while collapsed lines are hidden", ParagraphEnd | 0x0400, false, 1},
        {"a collapsed first line while collapsed lines are shown", ParagraphEnd | 0x0400, true, 0},
    };
    for (const auto& c : cases) {
        const std::string label = c.name;
        CAPTURE(label);
        LinkedEngine source;
        Engine s = EngineFor(source.Handle(), *source.Record());
        AddLine(s, {"hidden", {Text(6)}, c.firstFlags});
        AddLine(s, {"shown", {Text(5)}});
        const ByteString image = SaveImage(source);

        LinkedEngine target;
        Engine t = EngineFor(target.Handle(), *target.Record());
        // The option belongs to the loading window and has to be set before the load that places
        // the caret.
        t.rec.Options.Set(Option::ShowCollapsed, c.showCollapsed);
        REQUIRE(LoadImage(target, image, VXM_LOADNATIVEMEM) == 1);
        Engine loaded = EngineFor(target.Handle(), *target.Record());
        CHECK(loaded.rec.CaretLine == c.caretLine);
        CHECK(loaded.rec.CaretColumn == 0);
        // The caret's line number and its line reference are separate fields. Reading the text
        // through the reference shows that both name the same line.
        const auto caret = LockLine(loaded, loaded.rec.CaretLineRef);
        REQUIRE(caret);
        const TextLock text = LockLineText(loaded, *caret);
        CHECK(std::string(reinterpret_cast<const char*>(text.data()), text.size()) ==
              (c.caretLine ? "shown" : "hidden"));
    }
}
