// The byte layout of the engine's clipboard payload, shared by its writer, its decoder and
// its inserter. Nothing here needs the platform, so that the decoder builds without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log_font_record.h"

namespace kvrtc {

// Major version in the high word, minor in bits 8-15, revision in the low byte.
inline constexpr uint32_t VellumixVersion = 0x000400DF;
inline constexpr uint16_t PayloadMarker = 0x7FFF;
inline constexpr uint16_t PacketMarker = 0;

namespace payload {

// Header fields sit in 4-byte slots.
inline constexpr size_t SlotBytes = 4;
inline constexpr size_t LogFontBytes = LogFontRecordBytes;

inline constexpr uint8_t OutlineModeKeep = 1;
inline constexpr uint8_t OutlineModeIgnore = 2;
inline constexpr uint8_t OutlineModeKeepCollapsed = 5;

// Object records as the document stores them.
inline constexpr size_t SegmentRecordBytes = 16;
inline constexpr size_t SegmentLinkBytes = 22;
inline constexpr size_t PictureRecordBytes = 48;
inline constexpr size_t EmbeddedRecordBytes = 14;
inline constexpr size_t FieldRecordBytes = 12;
inline constexpr size_t FieldTextLengthOffset = 6;
// The most text bytes a field holds.
inline constexpr size_t MaxFieldText = 16372;
// An embedded object's record is followed by this mark and its value, which stays with
// the writer.
inline constexpr uint16_t ObjectValueMark = 2;
// Handle slots of the records, which mean nothing outside the document.
inline constexpr size_t PictureDibOffset = 10;
inline constexpr size_t PictureMetafileOffset = 24;
inline constexpr size_t SegmentChainOffset = 12;
inline constexpr size_t EmbeddedValueOffset = 10;
// A payload carries at most this many segments of one object; a longer chain is broken.
inline constexpr size_t MaxPayloadSegments = 0xFFFF;
// A paragraph data block fits one store block.
inline constexpr size_t MaxExtraData = 16384;

// Tab entries: the kinds the decoder twins, and the most a table holds.
inline constexpr uint8_t TabIndentLeft = 6;
inline constexpr uint8_t TabIndentFirst = 9;
inline constexpr size_t MaxTabEntries = 255;

inline constexpr uint8_t FormFeed = 0x0C;

inline void PutU16(std::vector<uint8_t>& record, size_t at, uint16_t value) {
    record[at] = static_cast<uint8_t>(value);
    record[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace payload
}  // namespace kvrtc
