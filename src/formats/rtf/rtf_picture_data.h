// The data of an RTF picture: hexadecimal text to bytes, the layout of a metafile, and
// the rows of a device-dependent bitmap. Everything is checked against the bytes at hand.
//
// Pure code over bytes: nothing here calls the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/rtf/rtf_reader_events.h"

namespace kvrtc::rtf {

// Hexadecimal digit pairs to bytes, across as many pieces of text as they come in.
// Characters other than hexadecimal digits are passed over.
class HexDecoder {
public:
    void Append(std::string_view text, std::vector<uint8_t>& into);

private:
    int high_ = -1;  // the first digit of a pair, while its second is awaited
};

inline constexpr uint32_t PlaceableKey = 0x9AC6CDD7;

struct MetafileLayout {
    size_t placeableSize = 0;  // bytes of placeable header before the metafile proper
    int32_t extentWidth = 0;   // from the first SetWindowExt record, else 0
    int32_t extentHeight = 0;
};

// The layout of metafile data, or nothing when it does not begin with a metafile header
// (after an optional placeable header).
std::optional<MetafileLayout> ReadMetafileLayout(std::span<const uint8_t> data);

// The bytes per row that the platform expects of a device-dependent bitmap.
int64_t BitmapStride(int64_t width, int64_t bitsPerPixel);

// A bitmap's shape with defaults filled in, when it is one that can be made from `size`
// bytes of rows; its widthBytes is then the platform's stride.
std::optional<BitmapShape> CheckBitmap(const BitmapShape& given, size_t size);

// Rows of `given.widthBytes` bytes repacked to the stride of `checked`.
std::vector<uint8_t> PackBitmapRows(const BitmapShape& given, const BitmapShape& checked,
                                    std::span<const uint8_t> data);

}  // namespace kvrtc::rtf
