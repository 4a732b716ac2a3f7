// The record decoders take payload bytes and give values; a payload that does not hold what
// its tag declares is refused, never read past.
#include <doctest/doctest.h>

#include "formats/native/native_records.h"
#include "native_docs.h"

using namespace kvrtc;
using namespace kvrtc::test;

// The good payload comes first for the font, the colours and the tabs, then one that is cut short
// or promises too much. A payload that fails thus differs from an accepted one in a single
// respect.
TEST_CASE("record decoders refuse payloads shorter than their fixed part or their counts") {
    // Six 16-bit numbers, 8 zero bytes, a face name of 5 + 27 bytes and the style byte give 12 + 8
    // + 32 + 1 = 53 bytes. 0xFFD6 is -42 as a signed 16-bit number.
    const ByteString font = Concat({U16s({40, 0xFFD6, 0, 0, 0, 400}), ByteString(8, 0), Chars("Arial"),
                                    ByteString(27, 0), ByteString{1}});
    REQUIRE(font.size() == FontRecordBytes);
    StoredFont stored;
    CHECK(DecodeFont(font, stored));
    CHECK(stored.height == -42);
    CHECK(std::string(stored.face.data()) == "Arial");
    CHECK(stored.style == 1);
    // The first 52 bytes lack just the style, which a screen font record does not carry.
    CHECK_FALSE(DecodeFont(Bytes(font).first(52), stored));
    CHECK(DecodeScreenFont(Bytes(font).first(52), stored));

    std::vector<uint32_t> colors;
    CHECK(DecodeColors(Concat({U16s({2}), U32s({0xFF, 0xFF00})}), colors));
    CHECK(colors == std::vector<uint32_t>{0xFF, 0xFF00});
    // A count of 3 needs 12 bytes of colours, and 8 follow.
    CHECK_FALSE(DecodeColors(Concat({U16s({3}), U32s({0xFF, 0xFF00})}), colors));

    TabsRecord tabs;
    // The first byte is the count, the second is kept as the reserved value. A wide entry takes
    // two 32-bit numbers and two bytes, 10 in all, so the count of 2 further down asks for 20
    // bytes and finds 10.
    CHECK(DecodeTabs(Concat({ByteString{1, 7}, U32s({120, 40}), ByteString{2, 0}}), true, tabs));
    CHECK(tabs.entries.size() == 1);
    CHECK(tabs.entries[0].units == 40);
    CHECK(tabs.reserved == 7);
    CHECK_FALSE(DecodeTabs(Concat({ByteString{2, 0}, U32s({120, 40}), ByteString{2, 0}}), true, tabs));
    // In the narrow form the position is a single 16-bit number, and the entry takes 4 bytes.
    CHECK(DecodeTabs(Concat({ByteString{1, 0}, U16s({120}), ByteString{6, 0}}), false, tabs));
    CHECK(tabs.entries[0].pixels == 120);

    Resolution dpi;
    // A resolution of 0 is refused even when the other number is good, and so is a unit of 0.
    CHECK_FALSE(DecodeResolution(U16s({300, 0}), dpi));
    uint16_t units = 0;
    CHECK_FALSE(DecodeUnit(U16s({0}), units));
    CHECK_FALSE(DecodeUnit(ByteString{1}, units));
}

// Each type goes through both decoders. 0 and 4 pass as text runs, 5, 8, 10 and 200 as object
// runs, and 6 and 7 as neither, so the two decoders never accept the same type here.
TEST_CASE("run records of object types and object runs of text types are refused") {
    struct Case {
        uint16_t type;
        bool run;
        bool object;
    };
    const Case cases[] = {{0, true, false},  {4, true, false}, {5, false, true},  {6, false, false},
                          {7, false, false}, {8, false, true}, {10, false, true}, {200, false, true}};
    for (const Case& c : cases) {
        CAPTURE(c.type);
        RunRecord run;
        CHECK(DecodeRun(Concat({U16s({c.type, 3}), ByteString{0, 0}, U16s({0})}), run) == c.run);
        ObjectRunRecord object;
        // The third of the four numbers, 2, is the length of the text that ends the payload, "AB".
        const ByteString payload =
            Concat({U16s({c.type}), ByteString{0, 0}, U16s({0, 20, 2, 8}), ByteString{1}, Chars("AB")});
        CHECK(DecodeObjectRun(payload, object) == c.object);
    }
    // The length says 9 while two characters follow. Type 10 passed above with a length of 2, so
    // the length alone causes the refusal.
    ObjectRunRecord object;
    // An own text longer than the payload.
    CHECK_FALSE(DecodeObjectRun(
        Concat({U16s({10}), ByteString{0, 0}, U16s({0, 20, 9, 8}), ByteString{1}, Chars("AB")}), object));
}

// A definition starts with 2 + 4 + 4 = 10 fixed bytes, and its text may be ended by either limit.
// The 6-byte payload is refused, while a name record with nothing but its id is accepted and
// marked as having no name.
TEST_CASE("field strings end at their NUL or at the payload's end") {
    FieldDefRecord def;
    CHECK(
        DecodeFieldDef(Concat({U16s({10}), U32s({7, 9}), Chars("abc"), ByteString{0}, Chars("junk")}), def));
    CHECK(def.id == 10);
    CHECK(def.data == "abc");
    CHECK(DecodeFieldDef(Concat({U16s({11}), U32s({0, 0}), Chars("no end")}), def));
    CHECK(def.data == "no end");
    CHECK_FALSE(DecodeFieldDef(U16s({11, 0, 0}), def));
    FieldNameRecord name;
    CHECK(DecodeFieldName(U16s({12}), name));
    CHECK_FALSE(name.hasName);
}

// Rows are padded to whole 4-byte units: at 8 bits per pixel a row of 3 pixels takes 3 bytes and
// is stored in 4, which gives 40 + 1024 + 8 = 1072 bytes. A result of 0 stands for a header that
// cannot be used.
TEST_CASE("a DIB's size follows from its header, and impossible headers give none") {
    const ByteString dib = SmallDib(3, 2);
    CHECK(DibExpectedBytes(dib) == 40 + 12 * 2);
    ByteString paletted = dib;
    paletted[14] = 8;  // 8 bits per pixel: a table of 256 entries follows the header
    CHECK(DibExpectedBytes(paletted) == 40 + 1024 + 4 * 2);
    ByteString broken = dib;
    // No DIB has 7 bits per pixel.
    broken[14] = 7;
    CHECK(DibExpectedBytes(broken) == 0);
    ByteString huge = dib;
    // Byte 7 is the highest byte of the width, so the width of 3 becomes 0x7F000003.
    huge[7] = 0x7F;  // width beyond any bitmap
    CHECK(DibExpectedBytes(huge) == 0);
    CHECK(DibExpectedBytes(Bytes(dib).first(20)) == 0);
}

// Bytes 10 to 13 and 24 to 27 hold handles of the process that saved the file, which mean nothing
// to the one that reads it. The neighbour at 9 shows that the clearing does not spread.
TEST_CASE("a picture record's handle slots read as zero") {
    ByteString record(48, 0xAB);
    ByteReader in{record};
    PictureBytesArray picture;
    REQUIRE(DecodePicture(in, 48, picture));
    CHECK(picture[9] == 0xAB);
    for (size_t i = 10; i < 14; ++i) CHECK(picture[i] == 0);
    for (size_t i = 24; i < 28; ++i) CHECK(picture[i] == 0);
    ByteReader shortIn{record};
    // The short form brings 24 bytes into an array that still holds the earlier picture; what lies
    // beyond them has to read as zero.
    REQUIRE(DecodePicture(shortIn, 24, picture));
    CHECK(picture[23] == 0xAB);
    CHECK(picture[30] == 0);
}

// The size of the bits is bytes per row times height, and the limit lies between the last two
// heights: 0x20000 * 0x4000 is 0x80000000, one more than a signed 32-bit number holds, while
// 0x20000 * 0x3FFF is 0x7FFE0000 and passes.
TEST_CASE("a device-dependent bitmap whose bits no 32-bit size can hold is refused") {
    const auto decode = [](int32_t width, int32_t height, int32_t widthBytes, uint16_t bits) {
        // The 24 bytes of a 32-bit BITMAP header, with its pointer slot last. No bits follow, so
        // the result depends on the header alone.
        const ByteString bitmap =
            Concat({U32s({0}), U32s({static_cast<uint32_t>(width)}), U32s({static_cast<uint32_t>(height)}),
                    U32s({static_cast<uint32_t>(widthBytes)}), U16s({1, bits}), U32s({0})});
        ByteReader in{bitmap};
        StoredBitmap out;
        return DecodeBitmap(in, out);
    };
    CHECK(decode(8, 2, 2, 1));
    CHECK(decode(0x8000, 0x4000, 0x20000, 32) == false);  // 2 GB of bits
    CHECK(decode(0x8000, 0x8000, 0x20000, 32) == false);  // 4 GB, which a 32-bit count wraps to 0
    CHECK(decode(0x8000, 0x3FFF, 0x20000, 32));
}
