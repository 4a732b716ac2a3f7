// A font's LOGFONT as files and the clipboard store it, read without the platform: five
// numbers, eight byte fields and a 32-byte face name.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/byte_reader.h"

namespace kvrtc {

struct LogFontRecord {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::array<char, 32> face{};  // always NUL-terminated after reading
};

// The whole record with 32-bit numbers, as a LOGFONT lies in memory.
inline constexpr size_t LogFontRecordBytes = 60;

// The byte fields and the face that follow the numbers, however wide those were.
inline void ReadLogFontTail(ByteReader& in, LogFontRecord& out) {
    out.italic = in.U8();
    out.underline = in.U8();
    out.strikeOut = in.U8();
    out.charSet = in.U8();
    out.outPrecision = in.U8();
    out.clipPrecision = in.U8();
    out.quality = in.U8();
    out.pitchAndFamily = in.U8();
    const auto face = in.Bytes(out.face.size());
    if (!in) return;
    std::copy(face.begin(), face.end(), out.face.begin());
    out.face.back() = 0;
}

// A record with 32-bit numbers; false when the bytes ran out.
inline bool ReadLogFontRecord(ByteReader& in, LogFontRecord& out) {
    out.height = in.I32();
    out.width = in.I32();
    out.escapement = in.I32();
    out.orientation = in.I32();
    out.weight = in.I32();
    ReadLogFontTail(in, out);
    return static_cast<bool>(in);
}

}  // namespace kvrtc
