// Packed DIBs, BMP files and Windows metafile bits read as plain bytes: every size in a
// header is checked against the bytes at hand before anything is copied, in 64-bit
// arithmetic. What comes out is always one shape that drawing can trust: a 40-byte
// header, rows bottom-up, BI_RGB (or run-length encoded as it came), biSizeImage and
// biClrUsed filled in. Nothing here calls the platform, so it can be fuzzed natively.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvrtc {

inline constexpr uint32_t DibInfoHeaderBytes = 40;
inline constexpr uint32_t DibCoreHeaderBytes = 12;
inline constexpr uint32_t BmpFileHeaderBytes = 14;
inline constexpr uint16_t BmpFileType = 0x4D42;  // "BM"

enum DibCompression : uint32_t {
    DIB_RGB = 0,
    DIB_RLE8 = 1,
    DIB_RLE4 = 2,
    DIB_BITFIELDS = 3,
};

// Larger pictures are refused: their sides must also fit the 16-bit sizes of a picture.
inline constexpr int32_t MaxDibSide = 0x7FFF;
inline constexpr uint64_t MaxDibBytes = uint64_t{256} << 20;

// The fields of a BITMAPINFOHEADER; a core header's are widened into it.
struct DibInfo {
    uint32_t headerSize = DibInfoHeaderBytes;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows top-down
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = DIB_RGB;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// DibNumColors: biClrUsed when set, else 2, 16 or 256 by the bit count, 0 above 8 bits.
uint32_t DibNumColors(const DibInfo& info);
// DibPaletteSize: the colour table in bytes, 3 per entry after a core header.
uint32_t DibPaletteSize(const DibInfo& info);
// The bytes of one row of pixels, padded to 4 bytes.
uint64_t DibStride(int64_t width, uint16_t bitCount);

// The header at the start of a packed DIB or of a BMP file's info part; null when it is
// no 40- or 12-byte header or is cut short.
std::optional<DibInfo> DibReadInfo(std::span<const uint8_t> bytes);

// A packed DIB as a caller or the clipboard hands it: refused (null) unless its header,
// colour table and every pixel row lie within the block. A top-down or BI_BITFIELDS DIB
// comes back bottom-up BI_RGB; a core header comes back as a 40-byte one.
std::optional<std::vector<uint8_t>> DibNormalizePacked(std::span<const uint8_t> block);

// A BMP file, with or without its 14-byte file header, as a packed DIB. Only 40- and
// 12-byte headers are read. Rows that the file does not hold come out as zeros.
std::optional<std::vector<uint8_t>> DibFromBmpFile(std::span<const uint8_t> file);

// The facts of a normalized packed DIB that drawing uses.
struct DibLayout {
    DibInfo info;
    uint32_t bitsOffset = 0;  // header and colour table
    uint32_t bitsBytes = 0;
};
// Null unless `block` holds a packed DIB as DibNormalizePacked makes them.
std::optional<DibLayout> DibCheckNormalized(std::span<const uint8_t> block);

// Windows metafile bits: a METAHEADER, then records of {u32 size in words, u16 function,
// parameters}. META_SETWINDOWEXT's parameters are the y extent, then the x extent.
inline constexpr uint16_t MetaSetWindowExt = 0x020C;
inline constexpr uint32_t MetaHeaderBytes = 18;

// The first record of `function` at or after the header: its byte offset (never 0), and
// up to three parameter words in `params` (the rest zero). 0 when there is none. The walk
// stops at a record smaller than three words or at the end of the bits.
size_t PictFindMetaRecord(std::span<const uint8_t> bits, uint16_t function, std::array<uint16_t, 3>& params);

// Whether the bits hold a whole metafile: its header, and records that step exactly to
// its end within the bytes given.
bool MetaCheckBits(std::span<const uint8_t> bits);

// The 22-byte header of a placeable metafile.
inline constexpr uint32_t MetaPlaceableKey = 0x9AC6CDD7;
inline constexpr uint32_t MetaPlaceableBytes = 22;
struct MetaPlaceable {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint16_t unitsPerInch = 0;
};
// Null when the bytes are no placeable header, or one without units per inch (whose
// extents say nothing).
std::optional<MetaPlaceable> MetaReadPlaceable(std::span<const uint8_t> bytes);

}  // namespace kvrtc
