/*
 * Converts the byte payloads of native records into plain values and back. A decoder takes fields
 * in stored order from a ByteReader and tests the reader after a group of reads, so a false answer
 * can leave the output partly filled and callers must not use it. Surplus bytes after the known
 * fields are no error. Line and object texts come out as spans, so the payload has to outlive
 * them, while field data and names are copied into strings. Encoders append to a PayloadWriter and
 * check nothing, which leaves ranges and lengths to their callers.
 */
#include "formats/native/native_records.h"

#include <algorithm>
#include <cstring>

namespace kvrtc {
namespace {

constexpr size_t FaceBytes = 32;
constexpr uint32_t DibInfoHeaderBytes = 40;
constexpr uint32_t DibCoreHeaderBytes = 12;
constexpr uint32_t DibBitFields = 3;
// With both sides at this limit and 32 bits a pixel, the bits take 131072 * 32768 = 2^32 bytes,
// one more than 32 bits can count; the size arithmetic below is therefore done in 64 bits.
constexpr uint32_t MaxDibSide = 0x8000;
// Older records pack two values into one byte: the low six bits are the style, the top two a font
// slot from 0 to 3. 0x85 comes apart into style 5 and slot 2.
constexpr uint8_t SlotStyleBits = 0x3F;
constexpr unsigned SlotShift = 6;
constexpr uint16_t FirstObjectType = 5;

bool IsBitmapDepth(uint32_t bits) {
    switch (bits) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Object runs stand for segments (5) and fields and the like (8 and up); texts, pictures and
// embedded objects have their own records.
bool IsObjectRunType(uint16_t type) {
    constexpr uint16_t Segment = 5, FirstField = 8;
    return type == Segment || type >= FirstField;
}

// Leaves the style alone, since only one of the two short layouts stores it; each caller sets it.
// The signed 16-bit reads keep a negative LOGFONT height negative when it is widened.
bool ReadShortFont(Bytes payload, StoredFont& out) {
    ByteReader in{payload};
    out.size = in.U16();
    out.height = in.I16();
    out.width = in.I16();
    out.escapement = in.I16();
    out.orientation = in.I16();
    out.weight = in.I16();
    ReadLogFontTail(in, out);
    return static_cast<bool>(in);
}

}  // namespace

std::string TextToNul(Bytes text) { return {text.begin(), std::find(text.begin(), text.end(), uint8_t{0})}; }

// Accepts 4, 8 or 12 bytes. The length is looked at before each optional field, so a short header
// is not a failed read: 8 bytes give a line count and a version, and docVersion keeps the 0 set by
// the reset.
bool DecodeHeader(Bytes payload, HeaderRecord& out) {
    ByteReader in{payload};
    out = {};
    out.lineCount = in.U32();
    if (!in) return false;
    if (in.Remaining() >= 4) out.version = in.U32();
    if (in.Remaining() >= 4) out.docVersion = in.U32();
    return true;
}

void EncodeHeader(PayloadWriter& out, const HeaderRecord& header) {
    out.U32(header.lineCount);
    out.U32(header.version);
    out.U32(header.docVersion);
}

bool DecodeResolution(Bytes payload, Resolution& out) {
    ByteReader in{payload};
    out.x = in.U16();
    out.y = in.U16();
    return in && out.x != 0 && out.y != 0;
}

bool DecodeUnit(Bytes payload, uint16_t& unitsPerInch) {
    ByteReader in{payload};
    unitsPerInch = in.U16();
    return in && unitsPerInch != 0;
}

bool DecodePage(Bytes payload, PageRecord& out) {
    ByteReader in{payload};
    out.leftMargin = in.U16();
    out.topMargin = in.U16();
    out.textWidth = in.U16();
    out.textHeight = in.U16();
    out.defaultTab = in.U16();
    return static_cast<bool>(in);
}

void EncodePage(PayloadWriter& out, const PageRecord& page) {
    for (uint16_t v : {page.leftMargin, page.topMargin, page.textWidth, page.textHeight, page.defaultTab})
        out.U16(v);
}

bool DecodeFont(Bytes payload, StoredFont& out) {
    if (!ReadShortFont(payload, out) || payload.size() < FontRecordBytes) return false;
    // The style is taken by position, byte 52, after the size test has shown that the byte exists.
    out.style = payload[FontRecordBytes - 1];
    return true;
}

bool DecodeScreenFont(Bytes payload, StoredFont& out) {
    out.style = 0;
    return ReadShortFont(payload, out);
}

bool DecodeLegacyFont(Bytes payload, StoredFont& out) {
    ByteReader in{payload};
    out.size = in.U16();
    if (!ReadLogFontRecord(in, out)) return false;
    out.style = in.U8();
    return static_cast<bool>(in);
}

void EncodeFont(PayloadWriter& out, const StoredFont& font, bool withStyle) {
    out.U16(font.size);
    // Keeps the low 16 bits: -16 is stored as 0xFFF0 and read back as -16. Only values from -32768
    // to 32767 survive the round trip.
    for (int32_t v : {font.height, font.width, font.escapement, font.orientation, font.weight})
        out.U16(static_cast<uint16_t>(v));
    for (uint8_t v : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                      font.clipPrecision, font.quality, font.pitchAndFamily})
        out.U8(v);
    // The face takes its full 32 bytes however short the name is, which puts the style at byte 2 +
    // 10 + 8 + 32 = 52, where DecodeFont looks for it.
    std::array<uint8_t, FaceBytes> face{};
    std::memcpy(face.data(), font.face.data(), FaceBytes);
    out.Append(face);
    if (withStyle) out.U8(font.style);
}

bool DecodeColors(Bytes payload, std::vector<uint32_t>& out) {
    ByteReader in{payload};
    const uint16_t count = in.U16();
    // Tested before the list is sized, so a false count cannot cause a large allocation. With 10
    // bytes left, 10 / 4 = 2 entries fit and a count of 3 is refused.
    if (!in || in.Remaining() / 4 < count) return false;
    out.assign(count, 0);
    for (auto& color : out) color = in.U32();
    return true;
}

bool DecodeFieldDef(Bytes payload, FieldDefRecord& out) {
    ByteReader in{payload};
    out.id = in.U16();
    in.Skip(8);  // the handle values at save time mean nothing here
    if (!in) return false;
    out.data = TextToNul(in.Bytes(in.Remaining()));
    return true;
}

bool DecodeFieldName(Bytes payload, FieldNameRecord& out) {
    ByteReader in{payload};
    out.id = in.U16();
    if (!in) return false;
    // Tells a missing name from an empty one: a payload of the id alone gives false, an id
    // followed by a single NUL gives true with an empty name.
    out.hasName = !in.AtEnd();
    out.name = TextToNul(in.Bytes(in.Remaining()));
    return true;
}

// Answers true for any payload, even an empty one. The text runs to the payload's end and is not
// cut at a NUL.
bool DecodeLine(Bytes payload, LineHead& out) {
    ByteReader in{payload};
    out.flags = in.U16();
    if (!in) {
        out = {};
        return true;
    }
    out.text = in.Bytes(in.Remaining());
    return true;
}

bool DecodeRun(Bytes payload, RunRecord& out) {
    ByteReader in{payload};
    out.type = in.U16();
    out.count = in.U16();
    out.style = in.U8();
    out.color = in.U8();
    out.font = in.U16();
    return in && out.type < FirstObjectType;
}

void EncodeRun(PayloadWriter& out, const RunRecord& run) {
    out.U16(run.type);
    out.U16(run.count);
    out.U8(run.style);
    out.U8(run.color);
    out.U16(run.font);
}

namespace {

// The fields both object-run forms begin with; the answer is the length of the own text.
uint16_t DecodeObjectHead(ByteReader& in, ObjectRunRecord& out) {
    out.type = in.U16();
    out.style = in.U8();
    out.color = in.U8();
    out.font = in.U16();
    out.width = in.U16();
    // The length is stored ahead of the flags and the lines byte, so it is handed back for the
    // caller to take the text once the whole head has been read.
    const uint16_t textLength = in.U16();
    out.flags = in.U16();
    out.lines = in.U8();
    return textLength;
}

}  // namespace

bool DecodeObjectRun(Bytes payload, ObjectRunRecord& out) {
    ByteReader in{payload};
    const uint16_t textLength = DecodeObjectHead(in, out);
    // A length beyond the rest of the payload fails the reader: after the 13-byte head, a 20-byte
    // payload can hold a text of 7 bytes but not of 8.
    out.text = in.Bytes(textLength);
    return in && IsObjectRunType(out.type);
}

// Differs from DecodeObjectRun by one extra byte before the text, and by passing on any run type
// without a test.
bool DecodeOldObject(Bytes payload, ObjectRunRecord& out) {
    ByteReader in{payload};
    const uint16_t textLength = DecodeObjectHead(in, out);
    in.U8();  // the field number, which a stream does not keep
    out.text = in.Bytes(textLength);
    return static_cast<bool>(in);
}

// The two forms differ in order as well as size: the slot form has style and colour before the
// count, the later one after it. Whichever of font and fontSlot the form lacks stays 0, so the
// caller must know the form to pick the right one.
bool DecodeLegacyRun(Bytes payload, bool slotForm, LegacyRunRecord& out) {
    ByteReader in{payload};
    RunRecord& run = out.run;
    run = {};
    out.fontSlot = 0;
    run.type = in.U8();
    if (slotForm) {
        in.Skip(4);
        const uint8_t packed = in.U8();
        run.color = in.U8();
        run.count = in.U16();
        run.style = packed & SlotStyleBits;
        out.fontSlot = packed >> SlotShift;
    } else {
        run.count = in.U16();
        run.style = in.U8();
        run.color = in.U8();
        run.font = in.U16();
    }
    return in && run.type < FirstObjectType;
}

bool DecodeLegacyObject(Bytes payload, bool byteType, bool slotForm, LegacyObjectRecord& out) {
    ByteReader in{payload};
    ObjectRunRecord& object = out.object;
    object = {};
    out.fontSlot = 0;
    object.type = byteType ? in.U8() : in.U16();
    if (slotForm) {
        const uint8_t packed = in.U8();
        object.style = packed & SlotStyleBits;
        out.fontSlot = packed >> SlotShift;
        object.color = in.U8();
    } else {
        object.style = in.U8();
        object.color = in.U8();
        object.font = in.U16();
    }
    object.width = in.U16();
    const uint16_t textLength = in.U16();
    // The flags are a single byte here and are widened to 16 bits. There is no lines byte, so that
    // field stays 0 from the reset.
    object.flags = in.U8();
    object.text = in.Bytes(textLength);
    return static_cast<bool>(in);
}

void EncodeObjectRun(PayloadWriter& out, const ObjectRunRecord& run) {
    out.U16(run.type);
    out.U8(run.style);
    out.U8(run.color);
    out.U16(run.font);
    out.U16(run.width);
    // The text must be no longer than 65535 bytes, or the stored length would not match the bytes
    // appended below.
    out.U16(static_cast<uint16_t>(run.text.size()));
    out.U16(run.flags);
    out.U8(run.lines);
    out.Append(run.text);
}

// Reads from the caller's reader, which is left just after the record so that the data behind it
// can follow. A 24-byte record leaves the second half zero.
bool DecodePicture(ByteReader& in, size_t stored, PictureBytesArray& out) {
    out.fill(0);
    const Bytes bytes = in.Bytes(std::min<size_t>(stored, PictureBytes));
    if (!in) return false;
    std::copy(bytes.begin(), bytes.end(), out.begin());
    // Handles stored in a file mean nothing to the process that reads it, so bytes 10-13 and 24-27
    // are cleared whatever the record held.
    std::fill_n(out.begin() + PictureDibSlot, 4, 0);
    std::fill_n(out.begin() + PictureMetafileSlot, 4, 0);
    return true;
}

uint32_t DibPaletteBytes(uint32_t headerSize, uint16_t bitCount, uint32_t colorsUsed, uint32_t compression) {
    const uint32_t entryBytes = headerSize == DibCoreHeaderBytes ? 3 : 4;
    uint32_t colors = 0;
    // Up to 8 bits, a colour count of 0 means a full table: 256 entries, or 1024 bytes, at 8 bits.
    // A count above the depth's maximum is cut to it. The three bit-field masks count as entries
    // only behind a 40-byte header, as larger headers contain them.
    if (bitCount <= 8)
        colors = colorsUsed != 0 ? std::min<uint32_t>(colorsUsed, 1u << bitCount) : 1u << bitCount;
    else if (compression == DibBitFields && headerSize == DibInfoHeaderBytes)
        colors = 3;
    else if (headerSize != DibCoreHeaderBytes)
        colors = std::min<uint32_t>(colorsUsed, 256);
    return colors * entryBytes;
}

uint64_t DibExpectedBytes(Bytes dib) {
    ByteReader in{dib};
    const uint32_t headerSize = in.U32();
    if (!in || headerSize < DibInfoHeaderBytes || headerSize > dib.size()) return 0;
    const int32_t width = in.I32();
    const int32_t height = in.I32();
    const uint16_t planes = in.U16();
    const uint16_t bitCount = in.U16();
    const uint32_t compression = in.U32();
    const uint32_t imageSize = in.U32();
    in.Skip(8);
    const uint32_t colorsUsed = in.U32();
    if (!in || planes != 1 || width <= 0 || height == 0) return 0;
    // A negative height marks a top-down bitmap. Negating in unsigned 64 bits has no overflow even
    // for the lowest int32_t, which becomes 2147483648 rows and is refused by the side limit.
    const uint64_t rows =
        height < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{height}) : uint64_t(height);
    if (static_cast<uint64_t>(width) > MaxDibSide || rows > MaxDibSide || !IsBitmapDepth(bitCount)) return 0;
    // Rows are padded to 32 bits: 10 pixels of 24 bits make (240 + 31) / 32 * 4 = 32 bytes.
    const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    // Only uncompressed bits follow from the dimensions. For other compressions the header's own
    // image size is used, and a 0 there refuses the bitmap.
    const uint64_t bits = compression == 0 || compression == DibBitFields ? stride * rows : imageSize;
    if (bits == 0) return 0;
    return headerSize + DibPaletteBytes(headerSize, bitCount, colorsUsed, compression) + bits;
}

// Besides the sides and depth, the row size must fit the width: 10 pixels of 1 bit need 2 bytes,
// so 2 to 18 are accepted. One plane and the cap on the product keep BitsBytes from wrapping.
bool DecodeBitmap(ByteReader& in, StoredBitmap& out) {
    in.U32();  // the bitmap type, always 0
    out.width = in.I32();
    out.height = in.I32();
    out.widthBytes = in.I32();
    out.planes = in.U16();
    out.bitsPixel = in.U16();
    in.U32();
    if (!in || out.width <= 0 || out.height <= 0 || out.width > int32_t{MaxDibSide} ||
        out.height > int32_t{MaxDibSide} || !IsBitmapDepth(out.bitsPixel))
        return false;
    // Rows of a device-dependent bitmap are padded to 16 bits.
    const int64_t rowBytes = (int64_t{out.width} * out.bitsPixel + 15) / 16 * 2;
    // The bits' size must stay a number that the pictures' 32-bit sizes can hold.
    return out.planes == 1 && out.widthBytes >= rowBytes && out.widthBytes <= rowBytes + 16 &&
           int64_t{out.widthBytes} * out.height <= INT32_MAX;
}

bool DecodeLegacyPictureHead(ByteReader& in, PictureBytesArray& out, uint8_t& fontSlot) {
    out.fill(0);
    const uint8_t packed = in.U8();
    const uint8_t color = in.U8();
    const uint16_t width = in.U16();
    const uint8_t above = in.U8();
    const uint8_t below = in.U8();
    in.Skip(4);
    // A braced list is evaluated left to right, so the four reads happen in stored order; as
    // function arguments their order would not be fixed.
    const uint16_t fields[] = {in.U16(), in.U16(), in.U16(), in.U16()};  // natural size, crop offsets
    if (!in) return false;
    fontSlot = packed >> SlotShift;
    out[0] = packed & SlotStyleBits;
    out[1] = color;
    // Writes a 16-bit value low byte first, as the picture record stores it.
    const auto put = [&](size_t at, uint16_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(4, width);
    put(6, above);
    put(8, below);
    // Fills bytes 14 to 21, ending just before the size mode at 22. The size mode and both handle
    // slots stay 0 from the fill.
    for (size_t i = 0; i < 4; ++i) put(14 + 2 * i, fields[i]);
    return true;
}

bool DecodeTabs(Bytes payload, bool wide, TabsRecord& out) {
    ByteReader in{payload};
    const uint8_t count = in.U8();
    out.reserved = in.U8();
    const size_t entryBytes = wide ? TabEntryBytes : OldTabEntryBytes;
    // Once the count is known to fit, the loop cannot run out of bytes. With 10 bytes left, two
    // narrow entries fit but only one wide one.
    if (!in || in.Remaining() / entryBytes < count) return false;
    out.entries.assign(count, {});
    for (StoredTab& tab : out.entries) {
        if (wide) {
            tab.pixels = in.I32();
            tab.units = in.I32();
        } else {
            // Narrow entries hold no units, so that field stays 0.
            tab.pixels = in.U16();
        }
        tab.kind = in.U8();
        tab.spare = in.U8();
    }
    return static_cast<bool>(in);
}

// Writes the wide form only. The count is one byte, so the list may have at most 255 entries; 256
// would be stored as 0.
void EncodeTabs(PayloadWriter& out, const TabsRecord& tabs) {
    out.U8(static_cast<uint8_t>(tabs.entries.size()));
    out.U8(tabs.reserved);
    for (const StoredTab& tab : tabs.entries) {
        out.U32(static_cast<uint32_t>(tab.pixels));
        out.U32(static_cast<uint32_t>(tab.units));
        out.U8(tab.kind);
        out.U8(tab.spare);
    }
}

}  // namespace kvrtc
