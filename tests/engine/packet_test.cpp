// The payload decoder on bytes from outside: a real payload damaged byte by byte and cut
// at every length is decoded or refused, never read beyond its blocks.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include <kvrtc/engine_messages.h>
#include <kvrtc/field_records.h>
#include <kvrtc/tab_bar.h>

#include "engine/engine_window.h"
#include "engine/packet.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "store/page_store.h"
#include "store/color_table.h"
#include "store/handle_tokens.h"
#include "store/object_records.h"
#include "store/tab_table.h"
#include "support/doc_checker.h"
#include "support/editor.h"
#include "support/linked_engine.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Takes the block over: its bytes are copied out and the handle is freed, so the caller must not
// use it again. The size comes from GlobalSize, which may be larger than the size first asked for,
// so the copy can carry trailing bytes.
std::vector<uint8_t> BytesOf(HGLOBAL block) {
    std::vector<uint8_t> bytes(GlobalSize(block));
    if (void* data = GlobalLock(block)) {
        std::memcpy(bytes.data(), data, bytes.size());
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

// The reverse of BytesOf, except that the caller owns the new block. The tests free their handles
// after VXM_INSERTHANDLES has returned.
HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

LineRef LineAt(Engine& e, uint32_t number) {
    LineWalker walk(e, e.rec.CaretLineRef);
    for (uint32_t at = e.rec.CaretLine; walk && at > 0; --at) walk.Prev();
    for (uint32_t at = 0; walk && at < number; ++at) walk.Next();
    return walk.Ref();
}

// Copies of a line's paragraph fields, so the checks run with no line or page still locked.
struct ParagraphFacts {
    uint8_t level = 0, kind = 0;
    bool flagged = false;
    std::string data;
};
ParagraphFacts FactsOf(Engine& e, uint32_t number) {
    ParagraphFacts facts;
    auto line = LockLine(e, LineAt(e, number));
    REQUIRE(line);
    facts.level = line->outlineLevel;
    facts.kind = line->outlineKind;
    facts.flagged = (line->flags & static_cast<uint16_t>(LineFlag::ExtraData)) != 0;
    if (line->extraData) {
        // The block holds a 4-byte length and then that many bytes of data, so the string starts
        // just past the length.
        const PageLock block(e.store, line->extraData);
        uint32_t length = 0;
        std::memcpy(&length, block.Data(), sizeof length);
        facts.data.assign(reinterpret_cast<const char*>(block.Data()) + sizeof length, length);
    }
    return facts;
}

}  // namespace

TEST_CASE("paragraph data and outline levels travel with their lines") {
    LinkedEngine from;
    from.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo\r\nthree"));
    // A view of the engine's own record, through which the test can write line fields directly.
    Engine source = EngineFor(from.Handle(), *from.Record());
    {
        // The enclosing braces let go of the line lock before the messages below read the same
        // line.
        auto line = LockLine(source, LineAt(source, 1));
        REQUIRE(line);
        // A length of 4 in little-endian order, then the four characters "(b) ". With the
        // literal's terminator dropped that makes 8 bytes, the size the decoded payload is checked
        // for.
        const char numbering[] = "\x04\0\0\0(b) ";
        const PageHandle block = source.store.Alloc(sizeof numbering - 1);
        REQUIRE(block);
        std::memcpy(PageLock(source.store, block).Data(), numbering, sizeof numbering - 1);
        line->extraData = block;
        line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::ExtraData));
        line->outlineLevel = 3;
        line->outlineKind = 1;
    }
    from.Send(VXM_SELECTALL);
    HGLOBAL blocks[2] = {};
    REQUIRE(from.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(blocks)) != 0);
    const std::vector<uint8_t> stream = BytesOf(blocks[0]);
    // Not const, since the paste helper below rewrites the outline mode in place.
    std::vector<uint8_t> native = BytesOf(blocks[1]);
    const auto decoded = PayloadDecode(native, stream);
    REQUIRE(decoded);
    CHECK(decoded->lines.at(1).extraData.size() == 8);

    const auto pasted = [&](uint8_t outlineMode) {
        // The header is a row of 4-byte slots, and the outline mode is the fourth, so its low byte
        // lies at offset 12.
        native[12] = outlineMode;
        auto to = std::make_unique<LinkedEngine>(from.Parent().Handle(), 0, 2);
        HGLOBAL handles[2] = {BlockOf(stream), BlockOf(native)};
        CHECK(to->Send(VXM_INSERTHANDLES, 1, reinterpret_cast<LPARAM>(handles)) == 1);
        GlobalFree(handles[0]);
        GlobalFree(handles[1]);
        return to;
    };
    {
        // Outline mode 2: the target's outline stays; the data comes all the same.
        const auto to = pasted(2);
        Engine e = EngineFor(to->Handle(), *to->Record());
        const ParagraphFacts facts = FactsOf(e, 1);
        CHECK(facts.flagged);
        CHECK(facts.data == "(b) ");
        CHECK(facts.level == 0);
        CHECK(facts.kind == 0);
    }
    {
        // Under mode 1 the payload's outline replaces the target's, so level 3 and kind 1 must
        // arrive.
        const auto to = pasted(1);
        Engine e = EngineFor(to->Handle(), *to->Record());
        const ParagraphFacts facts = FactsOf(e, 1);
        CHECK(facts.level == 3);
        CHECK(facts.kind == 1);
        CHECK_FALSE(FactsOf(e, 0).flagged);
    }
}

// Makes one real payload, proves that it decodes whole, then feeds the decoder cut and altered
// copies of it.
TEST_CASE("a payload damaged anywhere is decoded or refused, never overrun") {
    Editor editor;
    // A tab, an empty line and a last line without a line break give the decoder differing line
    // shapes to read.
    const char text[] = "first\tline\r\n\r\nthird line with more words\r\nlast";
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    editor.Send(VXM_SELECTALL);
    HGLOBAL blocks[2] = {};
    REQUIRE(editor.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(blocks)) != 0);
    const std::vector<uint8_t> stream = BytesOf(blocks[0]);
    const std::vector<uint8_t> native = BytesOf(blocks[1]);

    // The undamaged pair must decode first, or the refusals below would prove nothing about the
    // damage.
    const auto whole = PayloadDecode(native, stream);
    REQUIRE(whole);
    REQUIRE(whole->lines.size() == 4);
    CHECK(whole->lines[1].runs.empty());
    CHECK(whole->lines[3].runs.at(0).text == "last");

    // Exact copies in blocks of their own size, so that a read past the end is a read
    // past the allocation.
    for (size_t cut = 0; cut < native.size(); ++cut) {
        // The cuts run from an empty block to one byte short of the whole, and the native part
        // must be refused at each of these lengths.
        const std::vector<uint8_t> part(native.begin(), native.begin() + static_cast<ptrdiff_t>(cut));
        // Set back for each cut, so that the check below shows this very call reported a reason.
        PayloadError error = PayloadError::None;
        CHECK_FALSE(PayloadDecode(part, stream, &error));
        CHECK(error != PayloadError::None);
    }
    // The text stream's cuts stop one byte earlier: a stream of 5 bytes is tried at lengths 0 to
    // 3, and losing the last byte alone is not judged. Adding to cut, not subtracting from size(),
    // keeps the unsigned sum from wrapping on an empty stream.
    for (size_t cut = 0; cut + 1 < stream.size(); ++cut) {
        const std::vector<uint8_t> part(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut));
        CHECK_FALSE(PayloadDecode(native, part));
    }
    for (size_t at = 0; at < native.size(); ++at) {
        // Zero, all bits set, and the top bit flipped. One of these may equal the byte already
        // there, or alter a field that still reads as valid, so the loop does not demand a
        // refusal.
        for (uint8_t value : {uint8_t{0}, uint8_t{0xFF}, static_cast<uint8_t>(native[at] ^ 0x80)}) {
            std::vector<uint8_t> damaged = native;
            damaged[at] = value;
            const auto decoded = PayloadDecode(damaged, stream);
            // What decodes holds only lines whose runs the text stream could fill.
            if (decoded)
                for (const PayloadLine& line : decoded->lines)
                    for (const PayloadRun& run : line.runs) CHECK(run.text.size() <= stream.size());
        }
    }
}

namespace {

// A payload in the layouts that the engine of `version` wrote: a line "x"; a protected
// paragraph "ab", a field "ZIP" and "c" with a right tab stop 600 printer pixels in; a hidden
// paragraph of a 2 x 2 picture and "end"; and a last line ".".
struct OldPayload {
    // Splits the version into its parts and drops the low byte: 0x00010C20 gives major 1, minor
    // 0x0C. The 13 slots written here make a 52-byte header, and the colour table must come next,
    // through Colors.
    explicit OldPayload(uint32_t version) : major(version >> 16), minor((version >> 8) & 0xFF) {
        // Versions up to 2.0 count as short. They put the resolution in the fifth slot, later ones
        // in the sixth, with the outline mode in the fourth.
        const bool shortHeader = major < 2 || (major == 2 && minor == 0);
        Slot(0x7FFF);
        Slot(4);
        Slot(version);
        Slot(shortHeader ? 0 : 2);  // outline mode: the target's outline stays
        Slot(shortHeader ? Resolution : 0);
        Slot(shortHeader ? 0 : Resolution);
        for (int i = 0; i < 6; ++i) Slot(0);
        Slot(0);  // no fonts
    }
    bool Old() const { return major == 1; }
    void U8(uint32_t v) { native.push_back(static_cast<uint8_t>(v)); }
    // Low byte first, so U32(600) appends 58 02 00 00.
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Slot(uint32_t v) { U32(v); }
    // An empty list still writes its zero count, which the layout needs before the first line.
    void Colors(std::initializer_list<COLORREF> colors) {
        Slot(static_cast<uint32_t>(colors.size()));
        for (COLORREF c : colors) U32(c);
    }
    // The count is the line's length in positions, not its number of runs: "ab", one field and "c"
    // give 4 from three runs. The closing word exists from 1.0E on, so the header is 8 or 10 bytes
    // long.
    void LineHeader(uint16_t count, uint16_t flags) {
        U16(count);
        U32(0);
        U16(flags);
        if (!Old() || minor >= 0x0E) U16(0);
    }
    // The second word tells whether another run follows, and so ends the line's list of runs. The
    // type grew from a byte to a word at 1.0D, which makes the record 11 or 12 bytes long.
    void Run(uint16_t type, uint16_t length, bool last, uint8_t color = 0) {
        U16(1);
        U16(last ? 0 : 1);
        if (Old() && minor < 0x0D)
            U8(type);
        else
            U16(type);
        U16(length);
        U8(0);
        U8(color);
        U16(0);
    }
    // Fills both parts in step: records go to native and characters to stream, in the same order
    // of runs. The given colour is an index into the payload's own colour table and is set on the
    // "ab" run alone.
    void Build(uint8_t color) {
        LineHeader(1, 0x0010);
        Run(0, 1, true);
        stream += "x\r\n";

        LineHeader(4, 0x1000 | 0x0080 | 0x0010);
        // The tab table comes between the line header and the first run: a count byte, a zero
        // byte, then the entries.
        U8(1);
        U8(0);
        // Before 1.5B an entry is 4 bytes and has the printer position alone. Later entries are 10
        // bytes and add the position in document units.
        if (Old() && minor < 0x5B) {
            U16(600);
            U8(TAB_RIGHT);
            U8(0);
        } else {
            U32(600);
            U32(1440);  // in document units
            U8(TAB_RIGHT);
            U8(0);
        }
        Run(0, 2, false, color);
        // The field takes one position in the line, though its text is three characters long in
        // the stream.
        Run(15, 1, false);
        // The field record grew from 9 to 11 and then 12 bytes. The writes below fill the first 9,
        // and the loop adds what the version has beyond them: byte 10 is 1 and the others are 0.
        const size_t fieldBytes = !Old() || minor > 0x0E ? 12 : minor == 0x0E ? 11 : 9;
        U8(0);
        U8(0);
        U16(0);
        U16(100);  // width
        U16(3);    // text length
        U8(IFF_TABLEVALUE);
        for (size_t i = 9; i < fieldBytes; ++i) U8(i == 10 ? 1 : 0);
        Run(0, 1, true);
        stream += "abZIPc\r\n";

        LineHeader(4, 0x2000 | 0x0010);
        Run(6, 1, false);
        // The picture record is 24 bytes before 1.1C and 48 from then on. Six bytes are written by
        // hand and the loop pads the rest with zeros.
        const size_t pictureBytes = Old() && minor < 0x1C ? 24 : 48;
        U8(0);
        U8(0);
        U16(20);
        U16(10);
        for (size_t i = 6; i < pictureBytes; ++i) U8(0);
        // Two rows of two 24-bit pixels: 6 bytes of colour each, padded to 8 because DIB rows end
        // on a 4-byte boundary.
        const uint8_t pixels[16] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0,
                                    0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0};
        // Before 1.15 the pixels follow a 24-byte header laid out like a 32-bit BITMAP: type 0, 2
        // wide, 2 high, 8 bytes a row, one plane, 24 bits, no pointer. Later versions write the
        // size, 40 + 16 = 56, and then a packed DIB.
        if (Old() && minor < 0x15) {
            for (uint32_t field : {0u, 2u, 2u, 8u}) U32(field);
            U16(1);
            U16(24);
            U32(0);
        } else {
            U32(40 + sizeof pixels);
            BITMAPINFOHEADER header{};
            header.biSize = sizeof header;
            header.biWidth = 2;
            header.biHeight = 2;
            header.biPlanes = 1;
            header.biBitCount = 24;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
            native.insert(native.end(), bytes, bytes + sizeof header);
        }
        native.insert(native.end(), pixels, pixels + sizeof pixels);
        Run(0, 3, true);
        // The literal is split because a hex escape takes in every hex digit after it: "\x04end"
        // would begin with the character 0x4E. The byte 4 fills the picture's one position in the
        // text.
        stream +=
            "\x04"
            "end\r\n";

        // The last line has neither a line break in the stream nor the 0x0010 flag that the three
        // lines before it carry.
        LineHeader(1, 0);
        Run(0, 1, true);
        stream += ".";
    }
    static constexpr uint16_t Resolution = 300;
    uint32_t major, minor;
    std::vector<uint8_t> native;
    std::string stream;
};

}  // namespace

// Builds the same four lines in the layout of eight versions, inserts each into a new engine and
// checks what arrives against the table.
TEST_CASE("payloads of older engines go in with their layouts") {
    struct Case {
        uint32_t version;
        bool protectionKnown, hidingKnown, fieldsEntered, colorsByIndex;
    };
    for (const Case c :
         {Case{0x00010B00, false, false, false, true}, Case{0x00010C20, false, false, false, true},
          Case{0x00010D00, true, false, true, true}, Case{0x00010E00, true, false, true, true},
          Case{0x00011800, true, false, true, false}, Case{0x00012000, true, true, true, false},
          Case{0x00015B00, true, true, true, false}, Case{0x00020000, true, true, true, false}}) {
        CAPTURE(c.version);
        LinkedEngine to;
        Engine e = EngineFor(to.Handle(), *to.Record());
        REQUIRE(e.doc.Colors);
        // The payload borrows colours 0 and 3 of the target's own table, hence the demand for more
        // than three entries.
        const std::vector<COLORREF>& colors = e.doc.Colors->entries;
        REQUIRE(colors.size() > 3);
        OldPayload payload(c.version);
        // Colour 1 of the payload is the document's colour 3.
        payload.Colors({colors[0], colors[3]});
        payload.Build(1);
        const std::vector<uint8_t> text(payload.stream.begin(), payload.stream.end() + 1);
        PayloadError error = PayloadError::None;
        // Decoding on its own first tells a layout the decoder misreads from a failure in the
        // insertion.
        CHECK(PayloadDecode(payload.native, text, &error));
        CHECK(static_cast<int>(error) == 0);
        HGLOBAL handles[2] = {BlockOf(text), BlockOf(payload.native)};
        REQUIRE(to.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
        GlobalFree(handles[0]);
        GlobalFree(handles[1]);

        CHECK_DOC_SOUND(e);
        const auto first = LockLine(e, LineAt(e, 1));
        REQUIRE(first);
        // Two positions for "ab", one for the field and one for "c".
        CHECK(first->usedLen == 4);
        CHECK(((first->flags & static_cast<uint16_t>(LineFlag::Protected)) != 0) == c.protectionKnown);
        TabList tabs;
        REQUIRE(TabTableRead(e.store, LineTabTable(*first), tabs));
        const TabEntry* stop = tabs.Find(TAB_RIGHT);
        REQUIRE(stop);
        // Holds for the old 4-byte entries too, so their position in units has to be worked out
        // from the printer pixels.
        CHECK(stop->positionUnits > 0);
        RunWalker run(e, *first);
        REQUIRE(run);
        // Where colours go by index, the payload's 1 is kept as it stands; in later versions it is
        // matched by value and becomes the document's 3.
        CHECK(run->text.color == (c.colorsByIndex ? 1 : 3));
        REQUIRE(run.Next());
        REQUIRE(run->type == 15);
        {
            const TextLock field = LockText(e.store, run->object, 15);
            REQUIRE(field);
            // The text length, the flags widened to a word, one line.
            CHECK(std::memcmp(field.data() + 6, "\x03\x00\x08\x00\x01", 5) == 0);
            // The text follows the 12-byte stored record directly, whatever size the record had in
            // the payload.
            CHECK(std::string(reinterpret_cast<const char*>(field.data()) + 12, 3) == "ZIP");
        }
        CHECK((to.Send(VXM_IFGETMAXINDEX) == 1) == c.fieldsEntered);

        const auto second = LockLine(e, LineAt(e, 2));
        REQUIRE(second);
        CHECK(((second->flags & static_cast<uint16_t>(LineFlag::Hidden)) != 0) == c.hidingKnown);
        RunWalker picture(e, *second);
        REQUIRE(picture);
        REQUIRE(picture->type == RUN_PICTURE);
        PictureObject record{};
        {
            const TextLock bytes = LockText(e.store, picture->object, sizeof record);
            REQUIRE(bytes);
            std::memcpy(&record, bytes.data(), sizeof record);
        }
        CHECK(record.metafile == 0);
        const std::vector<uint8_t> dib = BlockBytes(HandleFor<HGLOBAL>(record.dib));
        // The oldest payloads brought no BITMAPINFOHEADER, so for them the header read here was
        // made on the way in.
        BITMAPINFOHEADER header{};
        REQUIRE(dib.size() >= sizeof header);
        std::memcpy(&header, dib.data(), sizeof header);
        CHECK(header.biWidth == 2);
        CHECK(header.biHeight == 2);
    }
}

TEST_CASE("a tab table that its payload cannot hold refuses the payload") {
    // Two 10-byte entries are promised where only the line's run record follows, which
    // would read as a whole line if the table were taken as empty.
    OldPayload payload(VellumixVersion);
    // The low byte of the second slot, where the constructor wrote 4 lines.
    payload.native[4] = 1;  // one line
    payload.Colors({});
    payload.LineHeader(1, static_cast<uint16_t>(LineFlag::Tabs));
    // The count byte asks for 20 bytes of entries, while the run record that follows is 12 at
    // most.
    payload.U8(2);
    payload.U8(0);
    payload.Run(RUN_TEXT, 1, true);
    const std::vector<uint8_t> text = {'x', 0};
    PayloadError error = PayloadError::None;
    CHECK_FALSE(PayloadDecode(payload.native, text, &error));
    CHECK(error == PayloadError::Truncated);

    Editor editor;
    editor.SetText("kept");
    HGLOBAL handles[2] = {BlockOf(text), BlockOf(payload.native)};
    // A refused payload must leave the text already in the editor as it was.
    CHECK(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 0);
    CHECK(editor.Text() == "kept");
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
}
