// Reading pictures from outside bytes: every depth and encoding that BMP files and
// packed DIBs come in arrives as one bottom-up BI_RGB (or run-length) form and draws with
// its colours in their places; malformed headers are refused without reading past the
// bytes given.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "objects/bmp_builder.h"
#include "objects/dib.h"
#include "objects/dib_format.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Copies the bytes because the offset need not be aligned. Neither this nor PutU32 checks bounds:
// four bytes must exist at the offset.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Draws the packed DIB 1:1 into a 32-bit memory bitmap and answers the colour at a point.
class Drawn {
public:
    explicit Drawn(const std::vector<uint8_t>& packed, int width, int height) {
        // The bitmap is made to match the screen, since a new memory DC holds a monochrome bitmap
        // and one made to match that would have no colours.
        const WindowDC screen(nullptr);
        dc_.reset(CreateCompatibleDC(screen.get()));
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), width, height));
        selected_ = SelectObject(dc_.get(), bitmap_.get());
        // Pixels the drawing leaves out stay white, which is no quadrant's colour except in 1-bit
        // pictures.
        PatBlt(dc_.get(), 0, 0, width, height, WHITENESS);
        const HGLOBAL block = DibBlockFromBytes(packed);
        REQUIRE(block);
        // A CHECK lets the test go on after a failure, so the block is still freed below.
        CHECK(DibDraw(dc_.get(), 0, 0, width, height, block, 0, 0, SRCCOPY) == 1);
        GlobalFree(block);
    }
    // The old bitmap goes back first: this body runs before the members are destroyed, and GDI
    // won't delete a bitmap that is still selected into a DC.
    ~Drawn() { SelectObject(dc_.get(), selected_); }
    // GetPixel's failure value would be masked to white here, so points must lie inside the
    // bitmap.
    COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y) & 0xFFFFFF; }

private:
    UniqueDC dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ selected_ = nullptr;
};

// The spec says what was put in, and packed is what the reader made of it. The header is checked
// before drawing, so a wrong form is told apart from wrong pixels.
void CheckQuadrants(const BmpSpec& spec, const std::vector<uint8_t>& packed) {
    const auto info = DibReadInfo(packed);
    REQUIRE(info);
    CHECK(info->headerSize == DibInfoHeaderBytes);
    // A height that kept its minus sign would fail here, so top-down pictures must have been
    // turned over.
    CHECK(info->height == spec.height);  // bottom-up
    CHECK(info->compression != DIB_BITFIELDS);
    REQUIRE(DibCheckNormalized(packed));
    const Drawn drawn(packed, spec.width, spec.height);
    // One point near each corner, so a flip, a mirrored row or swapped channels shows up. For 17 x
    // 9 they are (1,1), (15,1), (1,7) and (15,7).
    for (const auto& point :
         {std::pair{1, 1}, {spec.width - 2, 1}, {1, spec.height - 2}, {spec.width - 2, spec.height - 2}}) {
        const int x = point.first;
        const int y = point.second;
        CAPTURE(x);
        CAPTURE(y);
        CHECK(drawn.At(x, y) == QuadrantColor(spec, x, y));
    }
}

}  // namespace

TEST_CASE("BMP files of every accepted depth and encoding draw their quadrants in place") {
    // The values follow the order of BmpSpec's fields: size, depth, compression, topDown,
    // coreHeader, fileHeader, zeroOffBits. At 16 pixels a 24-bit row is 48 bytes and needs no
    // padding; the 17-pixel case needs one byte.
    const BmpSpec specs[] = {
        {16, 8, 1, BI_RGB},
        {16, 8, 4, BI_RGB},
        {16, 8, 8, BI_RGB},
        {16, 8, 16, BI_RGB},
        {16, 8, 24, BI_RGB},
        {16, 8, 32, BI_RGB},
        {16, 8, 8, BI_RLE8},
        {16, 8, 4, BI_RLE4},
        {16, 8, 16, BI_BITFIELDS},
        {16, 8, 32, BI_BITFIELDS},
        {17, 9, 24, BI_RGB, true},                     // top-down, odd sizes
        {16, 8, 16, BI_BITFIELDS, true},               // top-down bit fields
        {16, 8, 8, BI_RGB, false, true},               // core header
        {16, 8, 24, BI_RGB, false, true},              // core header without a table
        {16, 8, 8, BI_RGB, false, false, false},       // no file header
        {16, 8, 4, BI_RGB, false, false, true, true},  // bfOffBits 0
    };
    for (const BmpSpec& spec : specs) {
        CAPTURE(spec.bitCount);
        CAPTURE(spec.compression);
        CAPTURE(spec.topDown);
        CAPTURE(spec.coreHeader);
        CAPTURE(spec.fileHeader);
        // The spec without a file header takes this path too, so the file reader must also accept
        // a bare packed DIB.
        const auto packed = DibFromBmpFile(MakeBmp(spec));
        REQUIRE(packed);
        CheckQuadrants(spec, *packed);
    }
}

TEST_CASE("a core header becomes a 40-byte one with its table widened to RGBQUADs") {
    const auto packed = DibFromBmpFile(MakeBmp({16, 8, 8, BI_RGB, false, true}));
    REQUIRE(packed);
    const auto info = DibReadInfo(*packed);
    REQUIRE(info);
    // The core header has no colour count; the converted one states the full 1 << 8 entries.
    CHECK(info->clrUsed == 256);
    CHECK(info->clrImportant == 256);
    // The source table is 256 * 3 = 768 bytes; the fourth byte of each entry makes it 1024.
    CHECK(DibPaletteSize(*info) == 1024);
    CHECK(info->sizeImage == 16 * 8);
    CHECK(packed->size() == 40 + 1024 + 16 * 8);
    // Entry 1 is red, as the file's RGBTRIPLE said.
    CHECK((*packed)[40 + 4 + 2] == 255);
    // Entry 1 starts at byte 44, after the header and entry 0. Its bytes are blue, green, red and
    // this reserved one, which the three-byte source entry didn't have.
    CHECK((*packed)[40 + 4 + 3] == 0);

    const auto noTable = DibFromBmpFile(MakeBmp({16, 8, 24, BI_RGB, false, true}));
    REQUIRE(noTable);
    CHECK(DibReadInfo(*noTable)->clrUsed == 0);
}

TEST_CASE("packed DIBs handed in are taken in the same form, or refused when they overrun their block") {
    // Covers a row flip, a mask conversion, an encoded stream and a widened table, each without a
    // file header in front.
    for (const BmpSpec& spec : {BmpSpec{16, 8, 24, BI_RGB, true}, BmpSpec{16, 8, 16, BI_BITFIELDS},
                                BmpSpec{16, 8, 4, BI_RLE4}, BmpSpec{16, 8, 8, BI_RGB, false, true}}) {
        BmpSpec packedSpec = spec;
        packedSpec.fileHeader = false;
        const auto bytes = MakeBmp(packedSpec);
        const auto packed = DibNormalizePacked(bytes);
        REQUIRE(packed);
        // The original spec can be the yardstick, because the colours don't depend on whether a
        // file header was written.
        CheckQuadrants(spec, *packed);
        // One byte short of its last row (or its encoded stream) is refused.
        CHECK_FALSE(DibNormalizePacked(std::span(bytes).first(bytes.size() - 1)));
    }
}

TEST_CASE("a BMP file shorter than its image loads with the missing rows zero") {
    auto file = MakeBmp({16, 8, 24, BI_RGB});
    // Rows are 48 bytes and stored bottom-up, so cutting 192 bytes off the end removes the upper
    // half of the picture. The file shrinks from 438 to 246 bytes.
    file.resize(file.size() - size_t{3} * 16 * 4);  // the top four rows
    const auto packed = DibFromBmpFile(file);
    REQUIRE(packed);
    // At 24 bits no table follows the header, so the rows start right after its 40 bytes.
    const size_t bits = 40;
    // Row 7 in storage order is the top one and starts 336 bytes into the bits.
    CHECK((*packed)[bits + size_t{3} * 16 * 7] == 0);  // the top row: zeros
    CHECK((*packed)[bits + 2] == 0);                   // bottom left: blue, B G R = 255 0 0
    CHECK((*packed)[bits] == 255);
}

TEST_CASE("malformed headers are refused") {
    const auto good = MakeBmp({16, 8, 8, BI_RGB});
    const auto good4 = MakeBmp({16, 8, 4, BI_RGB});
    constexpr size_t Info = 14;
    // Patches four bytes in a copy of a picture the reader accepts, so each case differs from a
    // good file in one place. The last argument picks the 4-bit picture instead of the 8-bit one.
    const auto with = [&](size_t at, uint32_t value, bool four = false) {
        auto bytes = four ? good4 : good;
        PutU32(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Offsets count from the info header: 4 width, 8 height, 12 planes with the bit count in the
    // upper half, 16 compression, 32 colour count. 257 is one more than 8 bits can index, and
    // 0x40000000 entries of four bytes would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"108-byte header", with(Info, 108)},
        {"124-byte header", with(Info, 124)},
        {"width 0", with(Info + 4, 0)},
        {"negative width", with(Info + 4, static_cast<uint32_t>(-16))},
        {"width beyond 16 bits", with(Info + 4, 0x10000)},
        {"height beyond 16 bits", with(Info + 8, 0x20000)},
        {"height 0", with(Info + 8, 0)},
        {"two planes", with(Info + 12, 2 | (8 << 16))},
        {"bit count 7", with(Info + 12, 1 | (7 << 16))},
        {"unknown compression", with(Info + 16, 4)},
        {"RLE8 on a 4-bit picture", with(Info + 16, DIB_RLE8, true)},
        {"colour count above the depth", with(Info + 32, 257)},
        {"colour count that would overflow", with(Info + 32, 0x40000000)},
        {"fewer than 14 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 13)},
        {"fewer than 40 header bytes", std::vector<uint8_t>(good.begin(), good.begin() + 14 + 39)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK_FALSE(DibFromBmpFile(c.bytes));
    }
    // RLE without its stream length, and a bit-field picture without masks.
    auto rle = MakeBmp({16, 8, 8, BI_RLE8});
    // Offset 20 is the image size, which is the one place that gives the stream's length.
    PutU32(rle, Info + 20, 0);
    CHECK_FALSE(DibFromBmpFile(rle));
    auto fields = MakeBmp({16, 8, 16, BI_BITFIELDS});
    // Leaves two of the three masks.
    fields.resize(14 + 40 + 8);
    CHECK_FALSE(DibFromBmpFile(fields));
    // A picture larger than the module takes: 32767 x 32767 at 32 bits.
    auto huge = with(Info + 4, 0x7FFF);
    PutU32(huge, Info + 8, 0x7FFF);
    PutU32(huge, Info + 12, 1 | (32 << 16));
    // The 8-bit picture's six colours are cleared, so that the count can't be what gets the header
    // refused.
    PutU32(huge, Info + 32, 0);
    CHECK_FALSE(DibFromBmpFile(huge));
    // Shows that Info does point at the header's size field, on which the patched offsets rest.
    CHECK(U32At(good, Info) == 40);
}

TEST_CASE("the colour facts of a header") {
    DibInfo info;
    info.bitCount = 8;
    // A count of 0 stands for all the colours the depth allows.
    CHECK(DibNumColors(info) == 256);
    info.clrUsed = 20;
    CHECK(DibNumColors(info) == 20);
    // The count of 20 stays set, so the next check fails if it is still read for a core header.
    info.headerSize = DibCoreHeaderBytes;
    CHECK(DibNumColors(info) == 256);  // a core header has no colour count
    // 256 entries of three bytes.
    CHECK(DibPaletteSize(info) == 768);
    info = {};
    info.bitCount = 24;
    CHECK(DibNumColors(info) == 0);
    // 17 * 24 = 408 bits round up to 13 units of 32.
    CHECK(DibStride(17, 24) == 52);
    CHECK(DibStride(1, 1) == 4);
}

TEST_CASE("palettes of DIBs and the module's default palette") {
    const auto withTable = [](uint16_t bits, uint32_t used) {
        // A header with room for 256 zeroed entries and no pixel bits: making a palette needs no
        // more.
        std::vector<uint8_t> header(40 + 256 * 4, 0);
        PutU32(header, 0, 40);
        PutU32(header, 4, 4);
        PutU32(header, 8, 4);
        PutU32(header, 12, 1 | (uint32_t{bits} << 16));
        PutU32(header, 32, used);
        return header;
    };
    // For a palette GetObject yields its entry count as a WORD. The palette is deleted here, so
    // the handle passed in is used up.
    const auto entries = [](HPALETTE palette) {
        WORD count = 0;
        GetObjectA(palette, sizeof count, &count);
        DeleteObject(palette);
        return count;
    };
    // Without a table a 24-bit picture still gets a full palette, while a 32-bit one gets none.
    CHECK(entries(DibCreatePalette(withTable(24, 0))) == 256);
    CHECK(DibCreatePalette(withTable(32, 0)) == nullptr);
    CHECK(entries(DibCreatePalette(withTable(8, 20))) == 20);

    const HPALETTE palette = PictCreateDefaultPalette();
    REQUIRE(palette);
    PALETTEENTRY e[256];
    REQUIRE(GetPaletteEntries(palette, 0, 256, e) == 256);
    DeleteObject(palette);
    const auto rgb = [](const PALETTEENTRY& p) { return RGB(p.peRed, p.peGreen, p.peBlue); };
    CHECK(rgb(e[0]) == RGB(0, 0, 0));
    CHECK(rgb(e[255]) == RGB(255, 255, 255));
    // 0xE0 is the top three index bits and gives full red; index 3 is the lowest two and gives
    // full blue.
    CHECK(rgb(e[0xE0]) == RGB(255, 0, 0));
    CHECK(rgb(e[3]) == RGB(0, 0, 255));
}

namespace {

std::vector<uint8_t> RecordedMetafile() {
    // With no file name the metafile is recorded in memory. The window origin is set first, so its
    // record stands ahead of the extent record that the tests look for.
    const HDC recorder = CreateMetaFileA(nullptr);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, 200, 100, nullptr);
    Rectangle(recorder, 10, 10, 190, 90);
    const HMETAFILE metafile = CloseMetaFile(recorder);
    // The first call asks for the size, the second copies. The bytes are then independent of the
    // handle, which is deleted.
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    std::vector<uint8_t> bits(size);
    GetMetaFileBitsEx(metafile, size, bits.data());
    DeleteMetaFile(metafile);
    return bits;
}

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

}  // namespace

TEST_CASE("metafile bits made by GDI are whole, and name their window extent") {
    const auto bits = RecordedMetafile();
    CHECK(MetaCheckBits(bits));
    std::array<uint16_t, 3> params{};
    // The result is the record's byte offset. 0 can mean "not found" because the header lies
    // there.
    CHECK(PictFindMetaRecord(bits, MetaSetWindowExt, params) != 0);
    CHECK(params[0] == 100);  // y first
    CHECK(params[1] == 200);
    // The record has just two parameters, so the third place reads 0.
    CHECK(params[2] == 0);
    CHECK(PictFindMetaRecord(bits, 0x0999, params) == 0);
}

TEST_CASE("a broken metafile ends the record walk instead of looping or overrunning") {
    const auto good = RecordedMetafile();
    const size_t first = MetaHeaderBytes;
    std::array<uint16_t, 3> params{};

    auto stuck = good;
    // Each record starts with its size in 16-bit words. Breaking the first one hides the extent
    // record behind it.
    PutU32(stuck, first, 0);  // a record of size 0 would never step on
    CHECK(PictFindMetaRecord(stuck, MetaSetWindowExt, params) == 0);
    CHECK_FALSE(MetaCheckBits(stuck));

    auto beyond = good;
    PutU32(beyond, first, 0x7FFFFFFF);  // past the end, and past 32 bits when doubled
    CHECK(PictFindMetaRecord(beyond, MetaSetWindowExt, params) == 0);
    CHECK_FALSE(MetaCheckBits(beyond));

    auto longer = good;
    // The header's size field at offset 6 counts words, so a byte count written there is double
    // the truth.
    PutU32(longer, 6, static_cast<uint32_t>(good.size()));  // claims twice its bytes
    CHECK_FALSE(MetaCheckBits(longer));
    CHECK(PictFindMetaRecord(longer, MetaSetWindowExt, params) != 0);  // the walk stays within the bytes

    // A record with many parameters hands out three.
    std::vector<uint8_t> wide(MetaHeaderBytes + 20 + 6, 0);
    PutU16(wide, 0, 1);
    // The header's own length in words: 18 bytes.
    PutU16(wide, 2, 9);
    PutU32(wide, 6, static_cast<uint32_t>(wide.size() / 2));
    // Ten words: four bytes of size, two of function number and seven parameters of two bytes
    // each.
    PutU32(wide, first, 10);
    PutU16(wide, first + 4, MetaSetWindowExt);
    for (uint16_t i = 0; i < 7; ++i) PutU16(wide, first + 6 + size_t{2} * i, static_cast<uint16_t>(i + 1));
    // Three words with function number 0, which the zero fill already supplied.
    PutU32(wide, first + 20, 3);  // the end record
    CHECK(PictFindMetaRecord(wide, MetaSetWindowExt, params) == first);
    // The array has three places; the other four parameters must not be written past its end.
    CHECK(params == std::array<uint16_t, 3>{1, 2, 3});
    CHECK(MetaCheckBits(wide));

    // Ten bytes don't even hold the header, and the next line cuts the last word off the end
    // record.
    CHECK(PictFindMetaRecord(std::span(good).first(10), MetaSetWindowExt, params) == 0);
    CHECK_FALSE(MetaCheckBits(std::span(good).first(good.size() - 2)));
}

TEST_CASE("a placeable header without units per inch is no header") {
    std::vector<uint8_t> header(MetaPlaceableBytes, 0);
    PutU32(header, 0, MetaPlaceableKey);
    PutU16(header, 10, 2000);  // right
    PutU16(header, 12, 1000);  // bottom
    // Units per inch at offset 14 are still 0, which would give the bounds no physical size.
    CHECK_FALSE(MetaReadPlaceable(header));
    PutU16(header, 14, 1440);
    const auto read = MetaReadPlaceable(header);
    REQUIRE(read);
    CHECK(read->right == 2000);
    CHECK(read->bottom == 1000);
    CHECK(read->unitsPerInch == 1440);
    // The other fields remain valid, so the key alone causes this refusal.
    PutU32(header, 0, 0x12345678);
    CHECK_FALSE(MetaReadPlaceable(header));
}
