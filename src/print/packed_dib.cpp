/*
 * Checks a packed DIB in a global block and finds its pixels. The constructor locks the block, and
 * the bits pointer, which the bool conversion tests, is set only after the checks have passed; the
 * destructor undoes the lock.
 */
#include "print/packed_dib.h"

#include <cstdlib>
#include <span>

#include "base/byte_reader.h"

namespace kvrtc {

namespace {

constexpr uint32_t InfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr uint32_t MaskBytes = 3 * sizeof(uint32_t);
constexpr uint16_t MaxIndexedBits = 8;
constexpr int32_t MaxSide = 1 << 15;

}  // namespace

PackedDibLock::PackedDibLock(HGLOBAL block) : block_(block) {
    if (!block_) return;
    const SIZE_T size = GlobalSize(block_);
    data_ = static_cast<const uint8_t*>(GlobalLock(block_));
    if (!data_ || size < InfoHeaderSize) return;
    ByteReader in(std::span<const uint8_t>(data_, size));
    const uint32_t headerSize = in.U32();
    const int32_t width = in.I32();
    const int32_t height = in.I32();
    in.Skip(2);  // planes
    const uint16_t bitCount = in.U16();
    const uint32_t compression = in.U32();
    in.Skip(12);  // image size, resolution
    const uint32_t used = in.U32();
    if (!in || headerSize < InfoHeaderSize || headerSize > size) return;
    if (width <= 0 || width > MaxSide || height == 0 || std::abs(height) > MaxSide) return;
    if (compression != BI_RGB && compression != BI_BITFIELDS) return;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return;
    uint64_t table = used ? used : (bitCount <= MaxIndexedBits ? 1u << bitCount : 0u);
    table *= sizeof(RGBQUAD);
    // A longer header counts its masks in its own size, so only the plain one adds 12 bytes.
    if (compression == BI_BITFIELDS && headerSize == InfoHeaderSize) table += MaskBytes;
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32
    // * 4 gives 32 bytes.
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32 * 4;
    const uint64_t offset = headerSize + table;
    if (offset + stride * static_cast<uint64_t>(std::abs(height)) > size) return;
    bits_ = data_ + offset;
    width_ = width;
    height_ = std::abs(height);
}

PackedDibLock::~PackedDibLock() {
    // Tests the data and not the bits, because a block whose header was refused is locked all the
    // same.
    if (data_) GlobalUnlock(block_);
}

SIZE PackedDibSize(HGLOBAL block) {
    const PackedDibLock dib(block);
    return dib ? SIZE{dib.Width(), dib.Height()} : SIZE{0, 0};
}

}  // namespace kvrtc
