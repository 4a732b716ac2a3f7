// The attributes the caret takes from the text around it, and what the parent hears.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "kvrtc/engine_notifications.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "support/doc_fixture.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Places the caret in small documents and checks which attributes it picks up from the runs beside
// it and what follows from them: notifications to the parent and the status text. ReadCaret locks
// the caret's line and runs the routine under test on it, so a test must set the caret position,
// and any selection, before calling it. The results are then read from the engine record.
void ReadCaret(DocFixture& doc, bool objects = true, bool keep = false) {
    const auto line = LockLine(doc.e, doc.rec.CaretLineRef);
    REQUIRE(line);
    RunGetCaretAttributes(doc.e, *line, doc.rec.CaretLineRef, objects, keep);
}

}  // namespace

TEST_CASE("between a bold and a plain run the caret is bold, unless a backward selection ends there") {
    DocFixture doc;
    doc.AppendLine("abcd", {Text(2, Bold, 3, 0), Text(2, 0, 0, 0)});
    doc.PlaceCaret(0, 2);
    ReadCaret(doc);
    CHECK(doc.rec.CaretStyle == Bold);
    CHECK(doc.rec.CaretColor == 3);
    CHECK(doc.rec.CaretRunType == RUN_TEXT);
    CHECK(doc.rec.CaretWidth == 2);

    // Selection ends are {column, line}. The first end, column 4, lies behind the second, column
    // 2, where the caret stands, so the selected text is to the right of the caret and the plain
    // run there supplies the attributes.
    doc.rec.States.Set(State::HasSelection);
    doc.rec.Selection.first = {4, 0};
    doc.rec.Selection.second = {2, 0};
    ReadCaret(doc);
    CHECK(doc.rec.CaretStyle == 0);
    CHECK(doc.rec.CaretColor == 0);
}

TEST_CASE("on a picture the caret takes its attributes and width; the same byte in text is a character") {
    DocFixture doc;
    doc.AppendLine(std::string("a") + PictureByte, {Text(1, Bold), Picture(Italic, 2, 0, 33)});
    doc.AppendLine(std::string("a") + PictureByte + "b", {Text(3, Bold)});
    doc.PlaceCaret(0, 1);
    ReadCaret(doc);
    CHECK(doc.rec.CaretRunType == RUN_PICTURE);
    CHECK(doc.rec.CaretStyle == Italic);
    // On a picture the caret is as wide as the picture, 33 here; in text it is 2.
    CHECK(doc.rec.CaretWidth == 33);
    doc.PlaceCaret(1, 1);
    ReadCaret(doc);
    CHECK(doc.rec.CaretRunType == RUN_TEXT);
    CHECK(doc.rec.CaretStyle == Bold);
    CHECK(doc.rec.CaretWidth == 2);

    // A marker byte inside a text run is a character, even when a picture run follows.
    doc.AppendLine(std::string("a") + PictureByte + PictureByte, {Text(2, Bold), Picture(Italic, 2, 0, 33)});
    // Column 1 is the marker byte that still belongs to the two-byte text run. Column 2 is the
    // first byte of the picture run, so the run's type decides and not the byte's value.
    doc.PlaceCaret(2, 1);
    ReadCaret(doc);
    CHECK(doc.rec.CaretRunType == RUN_TEXT);
    CHECK(doc.rec.CaretStyle == Bold);
    CHECK(doc.rec.CaretWidth == 2);
    doc.PlaceCaret(2, 2);
    ReadCaret(doc);
    CHECK(doc.rec.CaretRunType == RUN_PICTURE);
    CHECK(doc.rec.CaretWidth == 33);
}

TEST_CASE("on the empty last line the caret shows the end of the line above") {
    DocFixture doc;
    doc.AppendLine("ab", {Text(1), Text(1, Italic)});
    ReadCaret(doc);  // the caret stands on the last line
    CHECK(doc.rec.CaretStyle == Italic);
    CHECK(doc.rec.CaretRunType == RUN_TEXT);
    CHECK(doc.rec.CaretLineHeight == 0);  // the last line's own height
}

TEST_CASE("the parent hears of a changed style and alignment once each, and of nothing that stayed") {
    // The window is needed because notifications go to a parent.
    DocFixture doc({.window = true});
    doc.AppendLine("ab", {Text(2, Bold)}, ParagraphEnd | 0x0002);
    // Same style and alignment as the line above, so moving the caret here changes neither.
    doc.AppendLine("cd", {Text(2, Bold)}, ParagraphEnd | 0x0002);
    doc.PlaceCaret(0, 1);
    ReadCaret(doc);
    CHECK(doc.Notifications() == std::vector<WORD>{VXN_STYLECHANGED, VXN_ALIGNCHANGED});
    CHECK(doc.rec.CaretAlign == 2);
    doc.ClearNotifications();
    doc.PlaceCaret(1, 1);
    ReadCaret(doc);
    CHECK(doc.Notifications().empty());
}

TEST_CASE("a field's name reaches the status text only from within its record") {
    DocFixture doc;
    const LineRef line = doc.AppendLine(std::string("f") + FieldByte, {Text(1), Field(10)});
    // A record that claims a longer name than it holds, and bytes behind it that must not
    // be read as its name.
    constexpr char Name[] = "Alpha";
    // Room for the head and the five letters of "Alpha", without a terminator. The head below
    // claims 200 bytes, so the reader has to limit the name by the record's size.
    const PageHandle record = doc.store.Alloc(sizeof(FieldHead) + sizeof Name - 1);
    const PageHandle behind = doc.store.Alloc(100);
    {
        const PageLock field(doc.store, record);
        const PageLock other(doc.store, behind);
        REQUIRE(field);
        REQUIRE(other);
        // Filled with a letter that the name does not contain, so that reading too far would show
        // up in the status text.
        std::memset(other.Data(), 'Z', 100);
        FieldHead head{};
        head.nameLen = 200;
        head.flags = static_cast<uint16_t>(FieldFlag::Enabled) | static_cast<uint16_t>(FieldFlag::ShowsData) |
                     static_cast<uint16_t>(FieldFlag::FixedWidth);
        std::memcpy(field.Data(), &head, sizeof head);
        std::memcpy(field.Data() + sizeof head, Name, sizeof Name - 1);
    }
    {
        auto locked = LockLine(doc.e, line);
        REQUIRE(locked);
        auto first = LockRun(doc.e, locked->FirstRun());
        REQUIRE(first);
        auto run = LockRun(doc.e, first->Next());
        REQUIRE(run);
        // The run's own field record is freed before its handle is overwritten, since the run
        // holds the handle to it. From here on the run refers to the forged record.
        doc.store.Free(run->object);
        run->object = record;
    }
    doc.PlaceCaret(0, 1);
    ReadCaret(doc);
    // Built from pointer and length, so the check covers exactly the bytes that count as status
    // text.
    const std::string status(doc.rec.Notify.NotifyText, doc.rec.Notify.NotifyTextLen);
    CHECK(status.find("Alpha") != std::string::npos);
    CHECK(status.find('Z') == std::string::npos);
    CHECK(doc.rec.Views.Has(View::StatusShown));
}
