// Decoding and encoding of the native format's record payloads. Nothing here calls the
// platform: each decoder takes a payload's bytes and gives values, or false for a payload
// that does not hold what its tag promises, so that the whole of it can be fuzzed natively.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/log_font_record.h"

namespace kvrtc {

using Bytes = std::span<const uint8_t>;

// Little-endian appending into a growing payload.
class PayloadWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Append(Bytes data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t>& Data() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A text of a payload up to its first NUL, or to the payload's end when it has none.
std::string TextToNul(Bytes text);

struct HeaderRecord {
    uint32_t lineCount = 0;
    uint32_t version = 0;  // 0 when the payload holds only the line count
    uint32_t docVersion = 0;
};
bool DecodeHeader(Bytes payload, HeaderRecord& out);
void EncodeHeader(PayloadWriter& out, const HeaderRecord& header);

struct Resolution {
    uint16_t x = 0;
    uint16_t y = 0;
};
// Refuses a resolution of 0 in either direction.
bool DecodeResolution(Bytes payload, Resolution& out);

// Refuses 0 units per inch.
bool DecodeUnit(Bytes payload, uint16_t& unitsPerInch);

struct PageRecord {
    uint16_t leftMargin = 0, topMargin = 0, textWidth = 0, textHeight = 0, defaultTab = 0;
};
bool DecodePage(Bytes payload, PageRecord& out);
void EncodePage(PayloadWriter& out, const PageRecord& page);

// The font layouts: 53 bytes (52 for a screen font, without the style byte) with 16-bit
// LOGFONT numbers, and the 63-byte legacy form with 32-bit ones.
struct StoredFont : LogFontRecord {
    uint16_t size = 0;  // quarter points
    uint8_t style = 0;
};
inline constexpr uint16_t FontRecordBytes = 53;
inline constexpr uint16_t ScreenFontRecordBytes = 52;
inline constexpr uint16_t LegacyFontRecordBytes = 63;
bool DecodeFont(Bytes payload, StoredFont& out);        // 53 bytes or more
bool DecodeScreenFont(Bytes payload, StoredFont& out);  // 52 bytes or more
bool DecodeLegacyFont(Bytes payload, StoredFont& out);  // 63 bytes or more
void EncodeFont(PayloadWriter& out, const StoredFont& font, bool withStyle);

// Refuses a count the payload does not hold.
bool DecodeColors(Bytes payload, std::vector<uint32_t>& out);

struct FieldDefRecord {
    uint16_t id = 0;
    std::string data;  // up to its first NUL; a payload without one ends it there
};
bool DecodeFieldDef(Bytes payload, FieldDefRecord& out);
struct FieldNameRecord {
    uint16_t id = 0;
    std::string name;
    bool hasName = false;
};
bool DecodeFieldName(Bytes payload, FieldNameRecord& out);

struct LineHead {
    uint16_t flags = 0;
    Bytes text;
};
// A payload shorter than its flags holds a line without text and no flags.
bool DecodeLine(Bytes payload, LineHead& out);

struct RunRecord {
    uint16_t type = 0;
    uint16_t count = 0;
    uint8_t style = 0;
    uint8_t color = 0;
    uint16_t font = 0;
};
inline constexpr uint16_t RunRecordBytes = 8;
// Refuses run types of objects (5 and above).
bool DecodeRun(Bytes payload, RunRecord& out);
void EncodeRun(PayloadWriter& out, const RunRecord& run);

// An input field or other object run: the record's 11 stored bytes and its own text.
struct ObjectRunRecord {
    uint16_t type = 0;
    uint8_t style = 0;
    uint8_t color = 0;
    uint16_t font = 0;
    uint16_t width = 0;
    uint16_t flags = 0;
    uint8_t lines = 0;  // the record's eleventh byte
    Bytes text;
};
inline constexpr uint16_t ObjectRunHeadBytes = 13;
// Refuses text kinds, pictures and embedded objects (types 0-4, 6, 7) and an own text
// longer than the payload.
bool DecodeObjectRun(Bytes payload, ObjectRunRecord& out);
void EncodeObjectRun(PayloadWriter& out, const ObjectRunRecord& run);

// An object record as memory holds it, with its 12-byte head (older streams stored it so),
// after its u16 run type.
bool DecodeOldObject(Bytes payload, ObjectRunRecord& out);

// The run records of streams before 1.14: before 1.10 nine bytes with the font as one of
// four slots, from 1.10 seven bytes with a font index. Refuses object types.
struct LegacyRunRecord {
    RunRecord run;
    uint8_t fontSlot = 0;  // the slot form only
};
bool DecodeLegacyRun(Bytes payload, bool slotForm, LegacyRunRecord& out);

// The field objects of streams before 1.14: a u8 (old field record) or u16 run type, a head
// of seven bytes (the slot form, before 1.10) or nine, and the own text.
struct LegacyObjectRecord {
    ObjectRunRecord object;  // its lines byte unused
    uint8_t fontSlot = 0;    // the slot form only
};
bool DecodeLegacyObject(Bytes payload, bool byteType, bool slotForm, LegacyObjectRecord& out);

// A picture record of 48 bytes as stored; its two handle slots read as 0.
inline constexpr uint16_t PictureBytes = 48;
inline constexpr uint16_t OldPictureBytes = 24;
inline constexpr size_t PictureDibSlot = 10;
inline constexpr size_t PictureMetafileSlot = 24;
inline constexpr size_t PictureSizeModeOffset = 22;
using PictureBytesArray = std::array<uint8_t, PictureBytes>;
// Takes `stored` (24 or 48) bytes of a picture record, zeroing the rest and both slots.
bool DecodePicture(ByteReader& in, size_t stored, PictureBytesArray& out);

// A packed DIB's expected size from its header: header, colour table and bits; 0 for a
// header that no bitmap can have (sizes out of range, unknown depth).
uint64_t DibExpectedBytes(Bytes dib);
// The colour table of a BITMAPINFOHEADER, in bytes.
uint32_t DibPaletteBytes(uint32_t headerSize, uint16_t bitCount, uint32_t colorsUsed, uint32_t compression);

// The BITMAP structure of a device-dependent picture (24 bytes; its bits pointer means
// nothing) and the bytes of its bits. Refuses sizes no bitmap has, and depths other than
// 1, 4, 8, 16, 24 and 32 bits on one plane.
struct StoredBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 0;
    uint16_t bitsPixel = 0;
    uint32_t BitsBytes() const {
        return static_cast<uint32_t>(widthBytes) * static_cast<uint32_t>(height) * planes;
    }
};
inline constexpr uint16_t StoredBitmapBytes = 24;
bool DecodeBitmap(ByteReader& in, StoredBitmap& out);

// The 18-byte picture head of streams before 1.10, into the fields of a picture record; the
// font slot number comes apart from the style bits.
inline constexpr uint16_t LegacyPictureHeadBytes = 18;
bool DecodeLegacyPictureHead(ByteReader& in, PictureBytesArray& out, uint8_t& fontSlot);

struct StoredTab {
    int32_t pixels = 0;
    int32_t units = 0;
    uint8_t kind = 0;
    uint8_t spare = 0;
};
struct TabsRecord {
    uint8_t reserved = 0;
    std::vector<StoredTab> entries;
};
inline constexpr uint16_t TabEntryBytes = 10;
inline constexpr uint16_t OldTabEntryBytes = 4;
// Wide (10-byte) or narrow (4-byte) entries; refuses a count beyond the payload.
bool DecodeTabs(Bytes payload, bool wide, TabsRecord& out);
void EncodeTabs(PayloadWriter& out, const TabsRecord& tabs);

}  // namespace kvrtc
