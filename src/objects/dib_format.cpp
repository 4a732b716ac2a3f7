/*
 * Parses DIB headers, colour tables and pixel rows out of byte spans and rebuilds them as one
 * uniform packed DIB. DibNormalizePacked and DibFromBmpFile both read a header, pass it through
 * SaneInfo, slice the bytes into a DibParts and hand that to BuildPacked; the first refuses a
 * block that is too short, while the second lets missing palette or pixel bytes read as zeros.
 * DibCheckNormalized recognises the finished shape without copying anything. The metafile
 * functions stand apart and walk length-prefixed records. No state is kept between calls.
 */
#include "objects/dib_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_reader.h"

namespace kvrtc {
namespace {

constexpr uint32_t BitfieldMaskBytes = 12;
constexpr uint32_t MaxPaletteColors = 256;
constexpr uint16_t ConvertedBitCount = 24;  // what BI_BITFIELDS pixels become

// Appends values low byte first, whatever the host's byte order. It has no buffer of its own, so
// BuildPacked can mix its calls with direct inserts into the same vector, which must outlive the
// sink.
class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& out) : out_(out) {}
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }

private:
    void Put(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t>& out_;
};

// No bounds check here: the caller must have shown that at + 4 bytes exist. Each byte is widened
// before the shift, since 0x80 or more shifted by 24 as an int would reach the sign bit.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t{bytes[at + i]} << (8 * i);
    return v;
}
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool KnownBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A header whose numbers could describe a picture; the sizes they imply are checked
// against the bytes later.
bool SaneInfo(const DibInfo& info) {
    if (info.planes != 1 || !KnownBitCount(info.bitCount)) return false;
    if (info.width <= 0 || info.width > MaxDibSide) return false;
    // The range test comes before anything negates the height, so Rows cannot overflow on the
    // smallest int32_t.
    if (info.height == 0 || info.height < -MaxDibSide || info.height > MaxDibSide) return false;
    // A 4-bit picture may name up to 16 colours; above 8 bits a table is optional but still capped
    // at 256 entries, which keeps the palette size at 1024 bytes or less.
    const uint32_t maxColors = info.bitCount <= 8 ? 1u << info.bitCount : MaxPaletteColors;
    if (info.clrUsed > maxColors) return false;
    switch (info.compression) {
        case DIB_RGB:
            return true;
        case DIB_RLE8:
            // An encoded stream has no length but sizeImage, so zero is refused. BuildPacked
            // copies the stream whole and cannot flip its rows, so a negative height is refused
            // too.
            return info.bitCount == 8 && info.height > 0 && info.sizeImage != 0;
        case DIB_RLE4:
            return info.bitCount == 4 && info.height > 0 && info.sizeImage != 0;
        case DIB_BITFIELDS:
            return info.headerSize == DibInfoHeaderBytes && (info.bitCount == 16 || info.bitCount == 32);
        default:
            return false;
    }
}

bool RunLength(const DibInfo& info) { return info.compression == DIB_RLE8 || info.compression == DIB_RLE4; }

uint32_t Rows(const DibInfo& info) {
    return static_cast<uint32_t>(info.height < 0 ? -info.height : info.height);
}

// The pixel bytes the header asks for, uncompressed rows or the encoded stream.
uint64_t ImageBytes(const DibInfo& info) {
    if (RunLength(info)) return info.sizeImage;
    // The sizeImage of an uncompressed picture is ignored here: 10 pixels at 24 bits in 5 rows
    // give 32 * 5 = 160 bytes.
    return DibStride(info.width, info.bitCount) * Rows(info);
}

// The parts of a DIB as found in a block or a file.
struct DibParts {
    DibInfo info;
    std::array<uint32_t, 3> masks{};
    std::span<const uint8_t> palette;  // may be short in a file: the rest reads as zeros
    std::span<const uint8_t> bits;     // likewise
};

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no lowest set bit to shift to and would make the division below divide by
    // zero; the channel reads as 0.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t field = mask >> shift;
    const int width = std::bit_width(field);
    const uint32_t value = (pixel >> shift) & field;
    // Wide channels keep their top 8 bits: 1023 in a 10-bit channel becomes 1023 >> 2 = 255.
    if (width >= 8) return static_cast<uint8_t>(value >> (width - 8));
    // Narrow channels are scaled with rounding: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 =
    // 132, and 31 gives 255.
    return static_cast<uint8_t>((value * 255 + field / 2) / field);
}

// Copies what the source holds and leaves the rest of the target as it was, so the target must be
// zeroed beforehand for missing bytes to read as zeros. The first test also keeps the subtraction
// from wrapping.
void CopyRow(std::span<const uint8_t> bits, uint64_t from, uint64_t count, uint8_t* to) {
    if (from >= bits.size()) return;
    const auto n = static_cast<size_t>(std::min<uint64_t>(count, bits.size() - from));
    std::memcpy(to, bits.data() + from, n);
}

// Writes 3 * width bytes and leaves the row padding alone. Source bytes past the end of the bits
// count as zero, so a pixel cut in half still converts.
void ConvertBitfieldRow(const DibParts& p, uint64_t from, uint8_t* to) {
    const uint32_t bytesPerPixel = p.info.bitCount / 8u;
    for (int32_t x = 0; x < p.info.width; ++x) {
        const uint64_t at = from + uint64_t(x) * bytesPerPixel;
        uint32_t pixel = 0;
        for (uint32_t i = 0; i < bytesPerPixel; ++i)
            if (at + i < p.bits.size()) pixel |= uint32_t{p.bits[at + i]} << (8 * i);
        // The masks are stored red first while a 24-bit pixel stores blue first, hence the
        // reversed indexes.
        to[3 * x + 0] = Channel(pixel, p.masks[2]);
        to[3 * x + 1] = Channel(pixel, p.masks[1]);
        to[3 * x + 2] = Channel(pixel, p.masks[0]);
    }
}

// Expects a header that passed SaneInfo; the palette and bits may be shorter than the header asks
// for.
std::optional<std::vector<uint8_t>> BuildPacked(const DibParts& p) {
    const DibInfo& in = p.info;
    const bool converted = in.compression == DIB_BITFIELDS;
    const bool core = in.headerSize == DibCoreHeaderBytes;
    // The 24-bit result carries no colour table. One that came with the masks has already been
    // stepped over by the caller.
    const uint32_t colors = converted ? 0 : DibNumColors(in);
    const uint16_t bitCount = converted ? ConvertedBitCount : in.bitCount;
    const uint32_t rows = Rows(in);
    const uint64_t outStride = DibStride(in.width, bitCount);
    const uint64_t image = RunLength(in) ? uint64_t{in.sizeImage} : outStride * rows;
    const uint64_t total = uint64_t{DibInfoHeaderBytes} + uint64_t{colors} * 4 + image;
    // Tested before any allocation or narrowing: 32767 by 32767 at 32 bits would need about 4 GB.
    // Below the limit the casts to size_t and uint32_t lose nothing.
    if (total > MaxDibBytes) return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(total));
    ByteSink sink(out);
    sink.U32(DibInfoHeaderBytes);
    sink.U32(static_cast<uint32_t>(in.width));
    // The absolute height is written, which declares the result bottom-up; the row loop below has
    // to match it.
    sink.U32(rows);
    sink.U16(1);
    sink.U16(bitCount);
    sink.U32(converted ? uint32_t{DIB_RGB} : in.compression);
    sink.U32(static_cast<uint32_t>(image));
    sink.U32(static_cast<uint32_t>(in.xPelsPerMeter));
    sink.U32(static_cast<uint32_t>(in.yPelsPerMeter));
    // The count is always spelled out: an 8-bit DIB that came with clrUsed 0 leaves with 256.
    sink.U32(colors);
    sink.U32(core ? colors : std::min(in.clrImportant, colors));

    // Core entries are 3 bytes, so entry 2 starts at byte 6 instead of 8. The fourth output byte
    // stays 0 whatever the input held there.
    const uint32_t entryBytes = core ? 3 : 4;
    for (uint32_t i = 0; i < colors; ++i) {
        uint8_t quad[4] = {};
        for (uint32_t b = 0; b < 3; ++b) {
            const uint64_t at = uint64_t{i} * entryBytes + b;
            if (at < p.palette.size()) quad[b] = p.palette[static_cast<size_t>(at)];
        }
        out.insert(out.end(), quad, quad + 4);
    }

    const size_t bitsAt = out.size();
    // The zero fill supplies the row padding and the rows or stream bytes that the source lacks.
    out.resize(static_cast<size_t>(total), 0);
    if (RunLength(in)) {
        CopyRow(p.bits, 0, image, out.data() + bitsAt);
        return out;
    }
    // The strides differ only for converted pixels: 10 pixels at 16 bits take 20 bytes in and 32
    // out. Otherwise they are equal, so copying inStride bytes fits the output row.
    const uint64_t inStride = DibStride(in.width, in.bitCount);
    const bool topDown = in.height < 0;
    for (uint32_t r = 0; r < rows; ++r) {
        // Of 5 top-down rows, output row 0 takes source row 4.
        const uint32_t source = topDown ? rows - 1 - r : r;
        uint8_t* to = out.data() + bitsAt + r * outStride;
        if (converted)
            ConvertBitfieldRow(p, source * inStride, to);
        else
            CopyRow(p.bits, source * inStride, inStride, to);
    }
    return out;
}

// The masks of a BI_BITFIELDS DIB follow its 40-byte header; false when they are missing.
bool ReadMasks(std::span<const uint8_t> bytes, size_t at, DibParts& p) {
    if (p.info.compression != DIB_BITFIELDS) return true;
    // The first comparison keeps the subtraction from wrapping.
    if (bytes.size() < at || bytes.size() - at < BitfieldMaskBytes) return false;
    for (size_t i = 0; i < 3; ++i) p.masks[i] = ReadU32(bytes, at + 4 * i);
    return true;
}

// Clips the range to the bytes at hand, down to an empty span. Only the file path uses it;
// DibNormalizePacked refuses short input instead.
std::span<const uint8_t> Tail(std::span<const uint8_t> bytes, uint64_t from, uint64_t count) {
    if (from >= bytes.size()) return {};
    return bytes.subspan(static_cast<size_t>(from),
                         static_cast<size_t>(std::min<uint64_t>(count, bytes.size() - from)));
}

}  // namespace

uint32_t DibNumColors(const DibInfo& info) {
    // A core header has no such field. Above 8 bits a nonzero count still means table entries
    // lying between the header and the pixels.
    if (info.headerSize != DibCoreHeaderBytes && info.clrUsed != 0) return info.clrUsed;
    switch (info.bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

uint32_t DibPaletteSize(const DibInfo& info) {
    return DibNumColors(info) * (info.headerSize == DibCoreHeaderBytes ? 3u : 4u);
}

uint64_t DibStride(int64_t width, uint16_t bitCount) {
    // Rounds the bits up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 units, 12 bytes. A negative width counts as 0.
    return (static_cast<uint64_t>(std::max<int64_t>(width, 0)) * bitCount + 31) / 32 * 4;
}

// Only the header size is judged here; odd planes or sides come back as read, so callers run
// SaneInfo before computing with them.
std::optional<DibInfo> DibReadInfo(std::span<const uint8_t> bytes) {
    ByteReader in{bytes};
    DibInfo info;
    info.headerSize = in.U32();
    if (!in) return std::nullopt;
    if (info.headerSize == DibCoreHeaderBytes) {
        // These fields are unsigned 16-bit values, so a core DIB never comes out top-down.
        info.width = in.U16();
        info.height = in.U16();
        info.planes = in.U16();
        info.bitCount = in.U16();
    } else if (info.headerSize == DibInfoHeaderBytes) {
        info.width = in.I32();
        info.height = in.I32();
        info.planes = in.U16();
        info.bitCount = in.U16();
        info.compression = in.U32();
        info.sizeImage = in.U32();
        info.xPelsPerMeter = in.I32();
        info.yPelsPerMeter = in.I32();
        info.clrUsed = in.U32();
        info.clrImportant = in.U32();
    } else {
        return std::nullopt;
    }
    if (!in) return std::nullopt;
    return info;
}

std::optional<std::vector<uint8_t>> DibNormalizePacked(std::span<const uint8_t> block) {
    DibParts p;
    const auto info = DibReadInfo(block);
    if (!info || !SaneInfo(*info)) return std::nullopt;
    p.info = *info;
    size_t at = p.info.headerSize;
    if (!ReadMasks(block, at, p)) return std::nullopt;
    if (p.info.compression == DIB_BITFIELDS) at += BitfieldMaskBytes;
    const uint64_t paletteBytes = DibPaletteSize(p.info);
    const uint64_t image = ImageBytes(p.info);
    // The sum is made in 64 bits, so a sizeImage near 4 GB cannot wrap past the test. Both
    // subspans below depend on it.
    if (uint64_t{at} + paletteBytes + image > block.size()) return std::nullopt;
    p.palette = block.subspan(at, static_cast<size_t>(paletteBytes));
    p.bits = block.subspan(static_cast<size_t>(at + paletteBytes), static_cast<size_t>(image));
    return BuildPacked(p);
}

std::optional<std::vector<uint8_t>> DibFromBmpFile(std::span<const uint8_t> file) {
    if (file.size() < BmpFileHeaderBytes) return std::nullopt;
    size_t infoAt = 0;
    uint32_t offBits = 0;
    // Without the signature the info header is taken to start at byte 0 and offBits stays 0.
    if (ReadU16(file, 0) == BmpFileType) {
        infoAt = BmpFileHeaderBytes;
        offBits = ReadU32(file, 10);
    }
    // A full 40-byte header is read even for a core header.
    if (file.size() - infoAt < DibInfoHeaderBytes) return std::nullopt;
    DibParts p;
    const auto info = DibReadInfo(file.subspan(infoAt));
    if (!info || !SaneInfo(*info)) return std::nullopt;
    p.info = *info;
    uint64_t at = infoAt + p.info.headerSize;
    if (!ReadMasks(file, static_cast<size_t>(at), p)) return std::nullopt;
    if (p.info.compression == DIB_BITFIELDS) at += BitfieldMaskBytes;
    const uint64_t paletteBytes = DibPaletteSize(p.info);
    p.palette = Tail(file, at, paletteBytes);
    // The offset counts from the start of the file. Without one the bits follow the table: an
    // 8-bit file with file header and 256 colours has them at 14 + 40 + 1024 = 1078.
    const uint64_t bitsAt = offBits != 0 ? uint64_t{offBits} : at + paletteBytes;
    p.bits = Tail(file, bitsAt, ImageBytes(p.info));
    return BuildPacked(p);
}

std::optional<DibLayout> DibCheckNormalized(std::span<const uint8_t> block) {
    const auto info = DibReadInfo(block);
    if (!info || info->headerSize != DibInfoHeaderBytes || !SaneInfo(*info) || info->height < 0 ||
        info->compression == DIB_BITFIELDS)
        return std::nullopt;
    const uint64_t image = ImageBytes(*info);
    // A zero sizeImage is refused even for BI_RGB, because BuildPacked fills it in.
    if (info->sizeImage != image) return std::nullopt;
    const uint64_t bitsAt = uint64_t{DibInfoHeaderBytes} + DibPaletteSize(*info);
    // Spare bytes after the image are allowed, since a global block can be larger than what was
    // asked for.
    if (bitsAt + image > block.size()) return std::nullopt;
    return DibLayout{*info, static_cast<uint32_t>(bitsAt), static_cast<uint32_t>(image)};
}

size_t PictFindMetaRecord(std::span<const uint8_t> bits, uint16_t function, std::array<uint16_t, 3>& params) {
    params = {};
    if (bits.size() < MetaHeaderBytes) return 0;
    const uint64_t headerBytes = uint64_t{ReadU16(bits, 2)} * 2;
    // A stated size beyond the bytes given is clipped here, where MetaCheckBits refuses it.
    const uint64_t end = std::min<uint64_t>(bits.size(), uint64_t{ReadU32(bits, 6)} * 2);
    if (headerBytes == 0) return 0;
    for (uint64_t at = headerBytes; at + 6 <= end;) {
        const uint32_t words = ReadU32(bits, static_cast<size_t>(at));
        // Size and function alone take three words. A size of zero would also keep the walk on the
        // same record forever.
        if (words < 3) return 0;
        const uint64_t length = uint64_t{words} * 2;
        if (length > end - at) return 0;
        if (ReadU16(bits, static_cast<size_t>(at + 4)) == function) {
            // A record of 5 words has 2 parameters, so params[2] stays 0.
            const uint32_t count = std::min<uint32_t>(words - 3, 3);
            for (uint32_t i = 0; i < count; ++i)
                params[i] = ReadU16(bits, static_cast<size_t>(at + 6 + uint64_t{2} * i));
            return static_cast<size_t>(at);
        }
        at += length;
    }
    return 0;
}

bool MetaCheckBits(std::span<const uint8_t> bits) {
    constexpr uint16_t MemoryMetafile = 1, DiskMetafile = 2, HeaderWords = 9;
    constexpr uint16_t EndRecord = 0;
    if (bits.size() < MetaHeaderBytes) return false;
    const uint16_t type = ReadU16(bits, 0);
    if ((type != MemoryMetafile && type != DiskMetafile) || ReadU16(bits, 2) != HeaderWords) return false;
    const uint64_t total = uint64_t{ReadU32(bits, 6)} * 2;
    if (total < MetaHeaderBytes || total > bits.size()) return false;
    for (uint64_t at = MetaHeaderBytes; at + 6 <= total;) {
        const uint32_t words = ReadU32(bits, static_cast<size_t>(at));
        if (words < 3 || uint64_t{words} * 2 > total - at) return false;
        // The first record with function 0 settles the answer; a walk that reaches the total
        // without one is refused.
        if (ReadU16(bits, static_cast<size_t>(at + 4)) == EndRecord) return true;
        at += uint64_t{words} * 2;
    }
    return false;
}

std::optional<MetaPlaceable> MetaReadPlaceable(std::span<const uint8_t> bytes) {
    ByteReader in{bytes};
    if (in.U32() != MetaPlaceableKey) return std::nullopt;
    in.Skip(2);  // the handle, 0 in files
    MetaPlaceable header;
    header.left = in.I16();
    header.top = in.I16();
    header.right = in.I16();
    header.bottom = in.I16();
    header.unitsPerInch = in.U16();
    // Taken so that the full 22 bytes are consumed before the reader is tested: 4 + 2 + 8 + 2 + 6.
    in.Skip(4 + 2);  // reserved, checksum
    if (!in || header.unitsPerInch == 0) return std::nullopt;
    return header;
}

}  // namespace kvrtc
