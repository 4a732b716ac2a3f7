/*
 * Turns a picture description into the bytes of a BMP file or a packed DIB. The pixel bits are
 * made first, then the info header with its colour table, and the file header last, because each
 * later part states sizes of the earlier ones. Written pixels and the colours a test expects come
 * from the same quadrant rule, so the two can't drift apart. No state is kept between calls.
 */
#include "objects/bmp_builder.h"

#include <cstring>

namespace kvrtc::test {
namespace {

constexpr COLORREF Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255),
                   Yellow = RGB(255, 255, 0), Black = RGB(0, 0, 0), White = RGB(255, 255, 255);
// Palette entries of the paletted depths, in index order.
constexpr COLORREF Palette[] = {Black, Red, Green, Blue, Yellow, White};

// Low byte first, as BMP fields are stored; bits above the sixteenth are dropped. 0x4D42 goes out
// as 42 4D.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Numbers the quadrants 0 to 3 by rows, with y counted from the top. Odd sizes give the spare
// column and row to the right and bottom: 17 x 9 splits at x = 8 and y = 4.
int Quadrant(const BmpSpec& s, int x, int y) {
    return (y >= s.height / 2 ? 2 : 0) + (x >= s.width / 2 ? 1 : 0);
}

int IndexOf(const BmpSpec& s, int x, int y) {
    const int q = Quadrant(s, x, y);
    // One bit can't tell four quadrants apart, so the diagonal pair shares index 1 and the other
    // pair index 0.
    if (s.bitCount == 1) return q == 0 || q == 3 ? 1 : 0;
    return q + 1;  // red, green, blue, yellow
}

// Rows are padded to whole 32-bit units: 17 pixels at 24 bits are 408 bits, rounded up to 13
// units, or 52 bytes.
uint32_t Stride(const BmpSpec& s) { return (static_cast<uint32_t>(s.width) * s.bitCount + 31) / 32 * 4; }

std::vector<uint8_t> Row(const BmpSpec& s, int y) {
    // The zero fill supplies the padding and lets the 1-bit and 4-bit cases OR their pixels in.
    std::vector<uint8_t> row(Stride(s), 0);
    for (int x = 0; x < s.width; ++x) {
        const COLORREF c = QuadrantColor(s, x, y);
        const uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        const auto at = static_cast<size_t>(x);
        switch (s.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1.
                if (IndexOf(s, x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                break;
            case 4:
                // An even x takes the high half of the byte.
                row[x / 2] |= static_cast<uint8_t>(IndexOf(s, x, y) << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(IndexOf(s, x, y));
                break;
            case 16: {
                // Bit fields use 5-6-5, matching the masks MakeBmp writes; plain 16-bit rows are
                // 5-5-5 with the top bit clear.
                const uint16_t v = s.compression == BI_BITFIELDS
                                       ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                                       : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                row[2 * at] = static_cast<uint8_t>(v);
                row[2 * at + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                row[3 * at] = b;
                row[3 * at + 1] = g;
                row[3 * at + 2] = r;
                break;
            case 32:
                // With bit fields the channels sit as the masks below say: red low.
                if (s.compression == BI_BITFIELDS) {
                    row[4 * at] = r;
                    row[4 * at + 1] = g;
                    row[4 * at + 2] = b;
                } else {
                    row[4 * at] = b;
                    row[4 * at + 1] = g;
                    row[4 * at + 2] = r;
                }
                break;
        }
    }
    return row;
}

// Run-length rows: each half of a row is one run of its colour.
std::vector<uint8_t> EncodedBits(const BmpSpec& s) {
    std::vector<uint8_t> out;
    const int half = s.width / 2;
    for (int y = s.height - 1; y >= 0; --y) {
        for (int part = 0; part < 2; ++part) {
            const int index = IndexOf(s, part * half, y);
            // A count and a value make one run. The count is a single byte and zero would start an
            // escape, so widths must stay between 2 and 510.
            out.push_back(static_cast<uint8_t>(part == 0 ? half : s.width - half));
            // A 4-bit run alternates between the two halves of its value byte, so both carry the
            // index: red is 0x11.
            out.push_back(static_cast<uint8_t>(s.bitCount == 4 ? (index << 4 | index) : index));
        }
        out.push_back(0);
        out.push_back(0);  // end of line
    }
    out.push_back(0);
    out.push_back(1);  // end of picture
    return out;
}

}  // namespace

COLORREF QuadrantColor(const BmpSpec& spec, int x, int y) {
    if (spec.bitCount == 1) return IndexOf(spec, x, y) ? White : Black;
    const COLORREF colors[] = {Red, Green, Blue, Yellow};
    return colors[Quadrant(spec, x, y)];
}

std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    const bool rle = s.compression == BI_RLE8 || s.compression == BI_RLE4;
    // The 40-byte header names just the six colours in use, fewer than 4 or 8 bits allow.
    const uint32_t colors = s.bitCount <= 8 ? (s.bitCount == 1 ? 2u : 6u) : 0u;
    std::vector<uint8_t> bits;
    if (rle) {
        bits = EncodedBits(s);
    } else {
        for (int r = 0; r < s.height; ++r) {
            // Rows go bottom-up unless the picture is top-down.
            const int y = s.topDown ? r : s.height - 1 - r;
            const auto row = Row(s, y);
            bits.insert(bits.end(), row.begin(), row.end());
        }
    }
    std::vector<uint8_t> info;
    if (s.coreHeader) {
        // Twelve bytes in all, with 16-bit sizes and no room for a compression or a top-down mark.
        Put32(info, 12);
        Put16(info, static_cast<uint32_t>(s.width));
        Put16(info, static_cast<uint32_t>(s.height));
        Put16(info, 1);
        Put16(info, s.bitCount);
        // A core header's table has as many entries as the depth allows.
        const uint32_t entries = s.bitCount <= 8 ? 1u << s.bitCount : 0u;
        for (uint32_t i = 0; i < entries; ++i) {
            const COLORREF c =
                i < std::size(Palette) ? (s.bitCount == 1 ? (i ? White : Black) : Palette[i]) : Black;
            info.push_back(GetBValue(c));
            info.push_back(GetGValue(c));
            info.push_back(GetRValue(c));
        }
    } else {
        Put32(info, 40);
        Put32(info, static_cast<uint32_t>(s.width));
        // A negative height marks a top-down picture.
        Put32(info, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
        Put16(info, 1);
        Put16(info, s.bitCount);
        Put32(info, s.compression);
        // An encoded stream's length can't be worked out from the picture's size, so it is stated;
        // plain rows may leave it 0.
        Put32(info, rle ? static_cast<uint32_t>(bits.size()) : 0);
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, colors);
        Put32(info, 0);
        // The masks stand between the header and any colour table, in the order red, green, blue.
        if (s.compression == BI_BITFIELDS) {
            if (s.bitCount == 16) {
                Put32(info, 0xF800);
                Put32(info, 0x07E0);
                Put32(info, 0x001F);
            } else {
                Put32(info, 0x000000FF);
                Put32(info, 0x0000FF00);
                Put32(info, 0x00FF0000);
            }
        }
        for (uint32_t i = 0; i < colors; ++i) {
            const COLORREF c = s.bitCount == 1 ? (i ? White : Black) : Palette[i];
            info.push_back(GetBValue(c));
            info.push_back(GetGValue(c));
            info.push_back(GetRValue(c));
            info.push_back(0);
        }
    }
    std::vector<uint8_t> out;
    if (s.fileHeader) {
        // Counts the file header, info header, masks and table: 54 for a plain 24-bit picture, 78
        // for an 8-bit one with six colours.
        const uint32_t offBits = s.zeroOffBits ? 0 : static_cast<uint32_t>(14 + info.size());
        Put16(out, 0x4D42);
        Put32(out, static_cast<uint32_t>(14 + info.size() + bits.size()));
        Put32(out, 0);
        Put32(out, offBits);
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

HGLOBAL MakeDibBlock(const BmpSpec& spec) {
    BmpSpec packed = spec;
    packed.fileHeader = false;
    const auto bytes = MakeBmp(packed);
    // The caller owns the block and must free it or pass it on.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

}  // namespace kvrtc::test
