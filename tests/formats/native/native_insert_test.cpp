// Inserting a native image at the caret: the first line read continues the text before the
// caret, the last one runs into the text after it, and the document keeps its own page,
// information and colours.
#include <doctest/doctest.h>

#include <windows.h>

#include "engine/engine_window.h"
#include "objects/field_table.h"
#include "kvrtc/doc_info.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "native_docs.h"
#include "store/color_table.h"
#include "store/doc_info.h"
#include "store/line_access.h"
#include "formats/native/native_format.h"

using namespace kvrtc;
using namespace kvrtc::test;

// The source and the target each add one colour of their own, so a colour number means different
// things in the two documents. The insert has to add the source's colour behind the target's and
// renumber the runs that use it.
TEST_CASE("an image inserted in the middle of a line joins the text on both sides of the caret") {
    LinkedEngine source;
    Engine s = EngineFor(source.Handle(), *source.Record());
    s.doc.Colors->entries.push_back(0x123456);
    // The count is raised by hand with the pushed entry. The new colour has index 16, the number
    // that the run of "one" names in the next line.
    s.rec.ColorCount = 17;
    AddLine(s, {"one", {Text(3, 0, 16)}, 0x0014 | 0x0008});  // a line break inside the paragraph
    // These units, the margin and the title differ from the target's, so an insert that took over
    // the source's page or information would fail the checks below.
    s.rec.UnitsPerInch = 1000;
    s.rec.LeftMargin = 500;
    DocInfoSetText(s.store, s.rec.Info, VXDI_TITLE, "inserted title");
    AddLine(s, {"two", {Text(3)}});
    {
        const ByteString image = SaveImage(source);

        LinkedEngine target(VXS_INPUTEVENTS | VXS_UNDO);
        Engine t = EngineFor(target.Handle(), *target.Record());
        t.doc.Colors->entries.push_back(0xABCDEF);
        t.rec.ColorCount = 17;
        AddLine(t, {"Hello world"});
        DocInfoSetText(t.store, t.rec.Info, VXDI_TITLE, "own title");
        const uint16_t margin = t.rec.LeftMargin;
        // The line after the last one is the first, so this reference and line number 0 name the
        // same line. The caret's reference and its number are separate fields and have to be set
        // together.
        t.rec.CaretLineRef = LockLine(t, LastLineRef)->Next();
        t.rec.CaretLine = 0;
        // Column 6 splits "Hello world" into "Hello " and "world".
        t.rec.CaretColumn = 6;
        // Cleared after the document is built, so the flag found later comes from the insert.
        t.rec.States.Clear(State::Modified);

        // A limit set beforehand shows whether the insert gives back the undo setting it found.
        target.Send(VXM_SETUNDOLIMIT, 4);

        REQUIRE(LoadImage(target, image, VXM_INSERTNATIVEMEM) == 1);
        CHECK(target.Send(VXM_GETUNDOLIMIT) == 4);
        const std::vector<LineImage> lines = DocumentImage(t);
        // "Hello one", "two", "world" and the document's empty end line make four.
        REQUIRE(lines.size() == 4);
        CAPTURE(lines[1]);
        CHECK(lines[0].text == "Hello one");
        CHECK(lines[0].flags == (0x0014 | 0x0008));  // the line end of the line read
        // "Hello " keeps its own run and "one" brings a second one, whose colour moved from 16 in
        // the source to 17 here.
        REQUIRE(lines[0].runs.size() == 2);
        CHECK(lines[0].runs[1].color == 17);  // the inserted colour, added after the document's own
        CHECK(lines[1].text == "two");
        // The image's last line, the source's empty end line, runs into the text after the caret.
        CHECK(lines[2].text == "world");
        CHECK(t.doc.Colors->entries[16] == 0xABCDEF);
        CHECK(t.doc.Colors->entries[17] == 0x123456);
        CHECK(t.rec.LeftMargin == margin);
        CHECK(DocInfoText(t.store, t.rec.Info, VXDI_TITLE) == "own title");
        CHECK(t.rec.States.Has(State::Modified));
        CHECK(target.Parent().Received(VXN_MODIFIED));
        // The caret does not stay at column 6 or move behind the inserted text: it ends at the
        // start of the document.
        CHECK(t.rec.CaretLine == 0);
        CHECK(t.rec.CaretColumn == 0);
        CHECK(t.rec.LineCount == 4);
    }
}

// The image starts with a line record where a header is due. The message answers 0, the parent is
// told, and neither the text nor the modified flag changes.
TEST_CASE("a refused insert leaves the document as it was") {
    LinkedEngine target;
    Engine t = EngineFor(target.Handle(), *target.Record());
    AddLine(t, {"stays"});
    t.rec.States.Clear(State::Modified);
    REQUIRE(LoadImage(target, Fixture{}.Record(NTAG_LINE, {}).Bytes(), VXM_INSERTNATIVEMEM) == 0);
    CHECK(target.Parent().Received(VXN_NOTNATIVE));
    CHECK(DocumentImage(t)[0].text == "stays");
    CHECK(!t.rec.States.Has(State::Modified));
}

// The caret stands at column 5 of a line of three characters, so two blanks have to fill columns 3
// and 4 before "in" can start at the caret.
TEST_CASE("an insert with the caret beyond the end of the line pads the line with blanks") {
    LinkedEngine source;
    Engine s = EngineFor(source.Handle(), *source.Record());
    AddLine(s, {"in", {Text(2)}, 0x0014 | 0x0008});
    const ByteString image = SaveImage(source);

    LinkedEngine target;
    Engine t = EngineFor(target.Handle(), *target.Record());
    AddLine(t, {"abc", {Text(3, 0, 5)}});
    t.rec.CaretLineRef = LockLine(t, LastLineRef)->Next();
    t.rec.CaretLine = 0;
    t.rec.CaretColumn = 5;
    REQUIRE(LoadImage(target, image, VXM_INSERTNATIVEMEM) == 1);
    const std::vector<LineImage> lines = DocumentImage(t);
    REQUIRE(lines.size() >= 2);
    CAPTURE(lines[0]);
    CHECK(lines[0].text == "abc  in");
    // The blanks take the attributes of the text they follow.
    REQUIRE(lines[0].runs.size() == 2);
    // Three characters and two blanks form one run of length 5 in colour 5. The inserted "in"
    // stays a run of its own.
    CHECK(lines[0].runs[0] == Text(5, 0, 5));
    CHECK(lines[0].runs[1].length == 2);
}

// The load still answers 1, so a missing line is no error. What matters is that the text on both
// sides of column 6 ends up in one line again, with its flags and its single run.
TEST_CASE("an image without lines inserted in the middle of a line leaves the line whole") {
    // A header that promises a line the stream never brings.
    const ByteString image =
        Fixture{}.Record(NTAG_HEADER, U32s({1, 0x000400DF, 0})).Record(NTAG_END, {}).Bytes();
    LinkedEngine target;
    Engine t = EngineFor(target.Handle(), *target.Record());
    AddLine(t, {"Hello world", {Text(11)}, 0x0014 | 0x0008});
    t.rec.CaretLineRef = LockLine(t, LastLineRef)->Next();
    t.rec.CaretLine = 0;
    t.rec.CaretColumn = 6;
    // Taken before the insert, because the count must not grow by a line that was promised or by a
    // split that was left open.
    const uint32_t lineCount = t.rec.LineCount;
    REQUIRE(LoadImage(target, image, VXM_INSERTNATIVEMEM) == 1);
    const std::vector<LineImage> lines = DocumentImage(t);
    // The text line and the empty end line.
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].text == "Hello world");
    CHECK(lines[0].flags == (0x0014 | 0x0008));
    // A second run here would mean that a seam stayed behind at column 6.
    REQUIRE(lines[0].runs.size() == 1);
    CHECK(lines[0].runs[0].length == 11);
    CHECK(t.rec.LineCount == lineCount);
}
