/*
 * Turns the collected data of a picture into something a bitmap or metafile can be made from.
 * Hexadecimal text becomes bytes first; then either the metafile's headers and records are read
 * for its extent, or the bitmap's stated shape is checked against the byte count and its rows are
 * repacked. CheckBitmap has to come before PackBitmapRows, which relies on the stride and height
 * it has approved. Data that does not fit gives no value rather than an error.
 */
#include "formats/rtf/rtf_picture_data.h"

#include <algorithm>
#include <cstring>

#include <kvrtc/rtf_values.h>

#include "base/byte_reader.h"

namespace kvrtc::rtf {

namespace {

constexpr uint16_t MetafileInMemory = 1;
constexpr uint16_t MetafileOnDisk = 2;
constexpr uint16_t MetafileHeaderWords = 9;
constexpr uint16_t MetafileVersion1 = 0x0100;
constexpr uint16_t MetafileVersion3 = 0x0300;
constexpr uint16_t RecordEndOfFile = 0x0000;
constexpr uint16_t RecordSetWindowExt = 0x020C;
constexpr uint32_t RecordMinimumWords = 3;  // size and function
constexpr uint32_t SetWindowExtWords = 5;   // size, function, height, width
// The header's length is counted in 16-bit words: 9 words are 18 bytes.
constexpr size_t MetafileHeaderSize = size_t{2} * MetafileHeaderWords;

constexpr int64_t BitmapSideMax = 32767;
constexpr int32_t BitsPerPixelChoices[] = {1, 4, 8, 16, 24, 32};

// -1 marks a character that is no hexadecimal digit, which the decoder passes over.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length is tested before the key is read, and it covers the whole placeable header, so the
// caller may cut that many bytes off.
bool HasPlaceableHeader(std::span<const uint8_t> data) {
    ByteReader in{data};
    return data.size() >= RTF_PLACEABLE_HEADER_SIZE && in.U32() == PlaceableKey;
}

bool IsMetafileHeader(std::span<const uint8_t> data) {
    if (data.size() < MetafileHeaderSize) return false;
    ByteReader in{data};
    const uint16_t type = in.U16();
    const uint16_t words = in.U16();
    const uint16_t version = in.U16();
    return (type == MetafileInMemory || type == MetafileOnDisk) && words == MetafileHeaderWords &&
           (version == MetafileVersion1 || version == MetafileVersion3);
}

}  // namespace

// A pair may be split between two calls. After "4" and then "d5" the byte 0x4D is out and the 5
// waits in high_. A last digit without a partner yields no byte.
void HexDecoder::Append(std::string_view text, std::vector<uint8_t>& into) {
    for (char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) continue;
        if (high_ < 0) {
            high_ = digit;
        } else {
            into.push_back(static_cast<uint8_t>(high_ * 16 + digit));
            high_ = -1;
        }
    }
}

std::optional<MetafileLayout> ReadMetafileLayout(std::span<const uint8_t> data) {
    MetafileLayout layout;
    if (HasPlaceableHeader(data)) layout.placeableSize = RTF_PLACEABLE_HEADER_SIZE;
    const auto metafile = data.subspan(layout.placeableSize);
    if (!IsMetafileHeader(metafile)) return std::nullopt;

    // Walk the records to the first SetWindowExt; a record that claims fewer words than
    // its own size and function, or reaches past the data, ends the walk.
    ByteReader in{metafile};
    // From here on offset never exceeds the size of the metafile: the header check ensures it at
    // the start, and the length test below keeps it so at each step.
    size_t offset = MetafileHeaderSize;
    while (in.Seek(offset)) {
        const uint32_t words = in.U32();
        const uint16_t function = in.U16();
        if (!in || words < RecordMinimumWords || function == RecordEndOfFile) break;
        // Subtracting on the right side cannot wrap because offset is within the data, and the
        // 64-bit product cannot overflow, however large the record claims to be.
        if (uint64_t{words} * 2 > metafile.size() - offset) break;
        if (function == RecordSetWindowExt && words >= SetWindowExtWords) {
            // The record stores the height before the width, so the order of these two reads
            // matters.
            layout.extentHeight = in.I16();
            layout.extentWidth = in.I16();
            break;
        }
        // A record has at least 3 words, so each round moves on by 6 bytes or more and the walk
        // ends.
        offset += size_t{words} * 2;
    }
    return layout;
}

// Rows are padded to whole 16-bit words. 17 pixels of 1 bit need (17 + 15) / 16 = 2 words, so 4
// bytes; 3 pixels of 24 bits need 72 bits, so 5 words or 10 bytes.
int64_t BitmapStride(int64_t width, int64_t bitsPerPixel) { return (width * bitsPerPixel + 15) / 16 * 2; }

std::optional<BitmapShape> CheckBitmap(const BitmapShape& given, size_t size) {
    BitmapShape shape = given;
    if (shape.planes == 0) shape.planes = 1;
    if (shape.bitsPerPixel == 0) shape.bitsPerPixel = 1;
    if (shape.width < 1 || shape.height < 1 || shape.width > BitmapSideMax || shape.height > BitmapSideMax)
        return std::nullopt;
    if (shape.planes != 1) return std::nullopt;
    if (std::find(std::begin(BitsPerPixelChoices), std::end(BitsPerPixelChoices), shape.bitsPerPixel) ==
        std::end(BitsPerPixelChoices))
        return std::nullopt;
    const int64_t stride = BitmapStride(shape.width, shape.bitsPerPixel);
    // A row width of zero or less counts as not given; the rows are then taken to be padded
    // already.
    const int64_t rowBytes = given.widthBytes > 0 ? given.widthBytes : stride;
    // A stated row must hold its pixels, and below all the rows must be present in the data. The
    // 64-bit arithmetic keeps the products from overflowing.
    if (rowBytes * 8 < int64_t{shape.width} * shape.bitsPerPixel) return std::nullopt;
    if (rowBytes * shape.height > static_cast<int64_t>(size)) return std::nullopt;
    // From here widthBytes is the length of a row in the result, no longer that in the data, so
    // PackBitmapRows needs both shapes.
    shape.widthBytes = static_cast<int32_t>(stride);
    return shape;
}

std::vector<uint8_t> PackBitmapRows(const BitmapShape& given, const BitmapShape& checked,
                                    std::span<const uint8_t> data) {
    const size_t stride = static_cast<size_t>(checked.widthBytes);
    const size_t rowBytes = given.widthBytes > 0 ? static_cast<size_t>(given.widthBytes) : stride;
    const size_t rows = static_cast<size_t>(checked.height);
    // The buffer starts zeroed, so padding that the data lacks is zero. With 17 pixels of 1 bit
    // and given rows of 3 bytes, each 4-byte row gets 3 copied bytes and one zero.
    std::vector<uint8_t> packed(stride * rows);
    for (size_t row = 0; row < rows && (row + 1) * rowBytes <= data.size(); ++row)
        std::memcpy(packed.data() + row * stride, data.data() + row * rowBytes, std::min(stride, rowBytes));
    return packed;
}

}  // namespace kvrtc::rtf
