// What the print formatter and pagination tell the parent about the lines they reach:
// the kind of item a line begins with, with its text, and a heading's numbering text.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "objects/bmp_builder.h"
#include "objects/field_reports.h"
#include "objects/picture_object.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/page_store.h"
#include "support/painted_view.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// What the parent reads back while it is told.
struct Told {
    // The starting values lie outside what the cases expect for length (0, 5 or 4), so a parent
    // that was never told anything fails the checks instead of passing by chance.
    LRESULT kind = -2;
    LRESULT runType = -1;
    LRESULT length = -1;
    std::string text = "<no block>";
};

// Sends the engine its queries from inside the parent's notification handler and copies each
// answer into `told`. The kind is narrowed to 16 bits first, so a negative value keeps its sign
// whatever the upper bits hold: 0xFFFE becomes -2.
LRESULT Record(HWND engine, Told& told) {
    told.kind = static_cast<int16_t>(SendMessageA(engine, VXM_GETNOTIFYITEMKIND, 0, 0));
    told.runType = SendMessageA(engine, VXM_GETNOTIFYRUNTYPE, 0, 0);
    told.length = SendMessageA(engine, VXM_GETNOTIFYTEXTLEN, 0, 0);
    const auto block = reinterpret_cast<HGLOBAL>(SendMessageA(engine, VXM_GETNOTIFYHANDLE, 0, 0));
    // A zero handle leaves "<no block>" in place, which the cases without text expect. Otherwise
    // the text is copied up to its NUL while the block is locked, since the pointer holds only
    // until the unlock.
    if (block) {
        told.text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    return 0;
}

// Gives a line numbering data by hand: a 32-bit length, then the characters without a NUL. "3.1"
// takes 4 + 3 = 7 bytes. The ExtraData flag is set last, once the block it announces is filled.
void Numbered(PaintedView& view, LineRef ref, uint8_t kind, const std::string& numbering) {
    auto line = LockLine(view.E(), ref);
    REQUIRE(line);
    line->outlineKind = kind;
    line->outlineLevel = 2;
    const auto length = static_cast<uint32_t>(numbering.size());
    line->extraData = view.E().store.Alloc(sizeof length + length);
    const PageLock block(view.E().store, line->extraData);
    REQUIRE(block);
    std::memcpy(block.Data(), &length, sizeof length);
    std::memcpy(block.Data() + sizeof length, numbering.data(), length);
    line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::ExtraData));
}

}  // namespace

TEST_CASE("a printed line's first item is told by kind, with the text that belongs to it") {
    PaintedView view;
    const LineRef text = view.Line("ab", {Text(2)});
    const LineRef field = view.Line("ab", {Text(2)});
    const LineRef scaled = view.Line("ab", {Text(2)});
    const LineRef natural = view.Line("ab", {Text(2)});
    const LineRef heading = view.Line("ab", {Text(2)});
    EngineRecord& rec = view.Rec();
    rec.States.Set(State::DocUsable);
    // Column 0 matters here and for both pictures: the object has to stand before "ab" to be the
    // first item of its line.
    view.PlaceCaret(1, 0);
    const FieldInsertRecord city{12, IFF_INPUT, "CITY"};
    REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&city)) == 1);
    view.PlaceCaret(2, 0);
    REQUIRE(PictInsertDibObject(view.E(), MakeDibBlock({}), false, PICT_RESIZABLE, 0, 0));
    view.PlaceCaret(3, 0);
    REQUIRE(PictInsertDibObject(view.E(), MakeDibBlock({}), false, PICT_ORIGINAL, 0, 0));
    Numbered(view, heading, OUTLINE_HEADING, "3.1");

    struct Case {
        const char* what;
        LineRef line;
        LRESULT kind, runType, length;
        std::string text;
    };
    // For the field the run type is its id, 12. The lengths count the closing NUL: "CITY" gives 5
    // and "3.1" gives 4.
    const Case cases[] = {
        {"text", text, ITEM_TEXT, RUN_TEXT, 0, "<no block>"},
        {"an input field, with its own text", field, ITEM_FIELD, 12, 5, "CITY"},
        {"a scaled picture", scaled, ITEM_SCALEDPICTURE, RUN_PICTURE, 0, "<no block>"},
        {"a picture at its natural size", natural, ITEM_PICTURE, RUN_PICTURE, 0, "<no block>"},
        {"a numbered heading, with its numbering", heading, ITEM_NUMBERING, RUN_TEXT, 4, "3.1"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Told told;
        // The handler holds a reference to this round's `told`, so the notification has to come
        // during the call below, before the round ends.
        view.Parent().OnNext(VXN_IFTEXT, [&](HWND engine) { return Record(engine, told); });
        PrnNotifyCurrentItem(view.E(), c.line);
        CHECK(told.kind == c.kind);
        CHECK(told.runType == c.runType);
        CHECK(told.length == c.length);
        CHECK(told.text == c.text);
    }

    SUBCASE("a heading's numbering text, asked and told") {
        Told told;
        view.Parent().OnNext(VXN_IFTEXTAT2, [&](HWND engine) {
            Record(engine, told);
            return LRESULT{1};
        });
        // With true as the last argument the parent's answer of 1 comes back to the caller. With
        // false, further down, the other notification goes out and its answer of 1 is not passed
        // on: the result is 0.
        CHECK(LineNotifyNumberText(view.E(), heading, 4, true) == 1);
        CHECK(told.length == 4);
        CHECK(told.text == "3.1");
        view.Parent().Answer(VXN_IFTEXTAT, 1);
        CHECK(LineNotifyNumberText(view.E(), heading, 4, false) == 0);
        CHECK(view.Parent().Received(VXN_IFTEXTAT));
    }
    SUBCASE("a line without numbering data tells no text") {
        Told told;
        view.Parent().OnNext(VXN_IFTEXTAT, [&](HWND engine) { return Record(engine, told); });
        // This line never went through `Numbered`, so it has neither a block nor the flag.
        LineNotifyNumberText(view.E(), text, 0, false);
        CHECK(told.length == 0);
        CHECK(told.text == "<no block>");
    }
}
