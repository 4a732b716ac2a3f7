/*
 * Turns the two blocks of a payload, binary records and a separate text stream, into a Payload, or
 * reports why it cannot. PayloadDecode picks one of two formats by the marker; the native one
 * first turns its version into a Layout that steers every later read, the packet one has a fixed
 * shape. Both walk lines and then runs, with a Decoder carrying the two readers and the first
 * error. The records say how many bytes each run takes from the stream, so both readers must
 * advance in step and in file order. Counts are checked against the bytes left before tables are
 * sized from them.
 */
#include "engine/payload_decode.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "base/try_alloc.h"
#include "objects/dib_format.h"
#include "store/line_record.h"

namespace kvrtc {

namespace {

using namespace payload;

constexpr uint16_t Bit(LineFlag flag) { return static_cast<uint16_t>(flag); }

constexpr size_t FontTableOffset = 48;
// Two bytes of count, four of ascent and descent, two of flags and one each of outline level and
// kind; the short header ends after the flags.
constexpr size_t LineHeaderBytes = 10;
// Two skipped bytes, a next mark, type and length of two bytes each, then style, colour and a
// two-byte font. The short record is one byte less because its type is a u8.
constexpr size_t RunRecordBytes = 12;
constexpr size_t ShortLineHeaderBytes = 8;
constexpr size_t ShortRunRecordBytes = 11;
constexpr size_t TabEntryBytes = 10;
constexpr size_t FirstFieldRecordBytes = 9;  // its flags a single byte
constexpr size_t FieldLinesOffset = 10;
constexpr size_t ShortPictureRecordBytes = 24;

// Packet layout.
constexpr size_t PacketFontSlots = 4;
// Counted from the start of the block, so DecodePacket seeks here whatever the font slots before
// it took.
constexpr size_t PacketLinesOffset = 254;
constexpr size_t PacketLineHeaderBytes = 6;
constexpr uint8_t PacketStyleMask = 0x3F;
constexpr unsigned PacketSlotShift = 6;

constexpr uint8_t CarriageReturn = '\r', LineFeed = '\n';
// A run type that no text or object has: 3 and 4 are text, 8 and 9 are unused.
constexpr uint16_t FirstUnusedType = 8;

// A version packs major, minor and revision from the top: 0x00011C05 is major 1, minor 0x1C,
// revision 5.
uint16_t Major(uint32_t version) { return static_cast<uint16_t>(version >> 16); }
uint8_t Minor(uint32_t version) { return static_cast<uint8_t>(version >> 8); }
uint8_t Revision(uint32_t version) { return static_cast<uint8_t>(version); }

// The record layouts of a payload, as the version of the engine that wrote it had them.
struct Layout {
    bool shortHeader = false;  // the outline mode a u16 at 12, resolution X at 16
    size_t lineHeader = LineHeaderBytes;
    bool shortRuns = false;  // run records with a u8 type
    size_t fieldRecord = FieldRecordBytes;
    bool enterFields = true;
    // Run colours do not refer to the payload's own colour table, so they are kept without a range
    // check against it.
    bool colorsByIndex = false;
    bool bitmapPictures = false;  // a picture carries a device-dependent bitmap
    size_t pictureRecord = PictureRecordBytes;
    bool tabsInPixels = false;  // tab entries of 4 bytes
    // DecodeNativeLine clears these bits before it acts on any flag, so a stray bit cannot make it
    // read a block that was not written.
    uint16_t unknownFlags = 0;  // line flags the writer did not have yet
};

// Null for a version that no engine wrote.
std::optional<Layout> LayoutOf(uint32_t version) {
    Layout layout;
    const uint16_t major = Major(version);
    const uint8_t minor = Minor(version);
    if (major == 0) return std::nullopt;
    // Major 1 and 2.0 share the short header. Major 1 goes on to the minor version tests below,
    // while 2.0 differs from the newest layout in nothing else.
    if (major < 2 || (major == 2 && minor == 0)) {
        layout.shortHeader = true;
        layout.unknownFlags = Bit(LineFlag::ExtraData);
    }
    if (major > 1) return layout;
    constexpr uint16_t UnnamedFlag = 0x0040;
    // The limit falls inside minor 0x0C: its revision 0x20 still counts as older, its other
    // revisions do not.
    if (minor < 0x0C || (minor == 0x0C && Revision(version) == 0x20))
        layout.unknownFlags |= Bit(LineFlag::Protected);
    if (minor < 0x19) layout.unknownFlags |= Bit(LineFlag::Hidden);
    if (minor < 0x0E) {
        layout.unknownFlags |= UnnamedFlag;
        layout.lineHeader = ShortLineHeaderBytes;
        layout.fieldRecord = FirstFieldRecordBytes;
    } else if (minor == 0x0E) {
        layout.fieldRecord = FieldRecordBytes - 1;
    }
    if (minor < 0x0D) {
        layout.shortRuns = true;
        layout.enterFields = false;
    }
    // The limits are independent, so versions mix old and new forms. Major 1 with minor 0x14 has
    // colours from the table, yet still bitmap pictures, the 24-byte picture record and pixel
    // tabs.
    layout.colorsByIndex = minor < 0x14;
    layout.bitmapPictures = minor < 0x15;
    if (minor < 0x1C) layout.pictureRecord = ShortPictureRecordBytes;
    layout.tabsInPixels = minor < 0x5B;
    return layout;
}

// Callers read several values and then call Check once, so a value must not be used to size or
// choose anything before that Check. The layout is set once the version is known and is used by
// the native format alone.
struct Decoder {
    ByteReader in;
    ByteReader stream;
    PayloadError error = PayloadError::None;
    Layout layout;

    // Keeps the first error, so a later failure that follows from it does not hide the cause. It
    // returns false so that a caller can fail and return in one statement.
    bool Fail(PayloadError why) {
        if (error == PayloadError::None) error = why;
        return false;
    }
    // False once anything failed, a count refused before its reader ran short included.
    bool Check() { return error == PayloadError::None && ((in && stream) || Fail(PayloadError::Truncated)); }
    // Text bytes for a run from the stream.
    bool TakeText(size_t count, std::string& out) {
        const auto bytes = stream.Bytes(count);
        if (!stream) return Fail(PayloadError::Truncated);
        out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    }
    // Consumes what ends a line in the stream, after its runs. A hard end must be exactly CR LF,
    // since anything else means that the runs and the text are out of step.
    bool LineEnd(uint16_t flags) {
        if (flags & Bit(LineFlag::HardEnd)) {
            const uint8_t cr = stream.U8(), lf = stream.U8();
            if (!stream) return Fail(PayloadError::Truncated);
            if (cr != CarriageReturn || lf != LineFeed) return Fail(PayloadError::BadValue);
        }
        // Writers put a form feed only after some page-break lines.
        if ((flags & Bit(LineFlag::PageBreak)) && stream.Remaining() > 0) {
            // The byte is put back when it is no form feed, because it is then the first text byte
            // of the next line. A page break on the last line may have nothing after it.
            const size_t at = stream.Offset();
            if (stream.U8() != FormFeed) stream.Seek(at);
        }
        return true;
    }
};

void ReadLogFont(std::span<const uint8_t> bytes, LogFontRecord& font) {
    ByteReader in{bytes};
    ReadLogFontRecord(in, font);
}

// Four bytes that held a handle or pointer when the record was written. Decoding asks just whether
// they are nonzero, which tells that more data follows or of what kind it is.
bool SlotSet(std::span<const uint8_t> record, size_t at) {
    return (record[at] | record[at + 1] | record[at + 2] | record[at + 3]) != 0;
}

// Copies a record with the given four-byte slots zeroed, as a handle from the writer means nothing
// to whoever reads the payload.
std::vector<uint8_t> RecordOf(std::span<const uint8_t> bytes, std::initializer_list<size_t> handles) {
    std::vector<uint8_t> record(bytes.begin(), bytes.end());
    for (size_t at : handles) std::memset(record.data() + at, 0, 4);
    return record;
}

// The attributes at the head of an object record, as indexes into the payload's tables.
void TakeHead(const Payload& p, std::span<const uint8_t> record, PayloadRun& run) {
    run.style = record[0];
    run.color = p.colorsByIndex || record[1] < p.colors.size() ? record[1] : 0;
    const uint16_t font = static_cast<uint16_t>(record[2] | record[3] << 8);
    run.font = font < p.fonts.size() ? font : 0;
}

// A nonzero chain slot in the record announces a link, and the first slot of each link announces
// the next. The tests run on the bytes as read, before RecordOf clears those slots.
bool DecodeSegment(Decoder& d, PayloadObject& object) {
    const auto record = d.in.Bytes(SegmentRecordBytes);
    if (!d.Check()) return false;
    object.record = RecordOf(record, {SegmentChainOffset});
    for (bool more = SlotSet(record, SegmentChainOffset); more;) {
        const auto segment = d.in.Bytes(SegmentLinkBytes);
        if (!d.Check()) return false;
        // Tested before the link is stored, so an object holds at most MaxPayloadSegments links
        // however long the chain claims to be.
        if (object.segments.size() >= MaxPayloadSegments) return d.Fail(PayloadError::BadCount);
        more = SlotSet(segment, 0);
        object.segments.push_back(RecordOf(segment, {0}));
    }
    return true;
}

// Depths that a bitmap of one plane can have.
bool IsBitmapDepth(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A 24-byte BITMAP (its bits pointer meaning nothing here), then its rows.
bool DecodeBitmap(Decoder& d, PayloadObject& object) {
    d.in.Skip(4);  // the bitmap's type
    PayloadBitmap bitmap;
    bitmap.width = d.in.I32();
    bitmap.height = d.in.I32();
    bitmap.widthBytes = d.in.I32();
    bitmap.planes = d.in.U16();
    bitmap.bitsPixel = d.in.U16();
    d.in.Skip(4);
    if (!d.Check()) return false;
    // Rows are padded to 16 bits: 10 pixels of 4 bits are 40 bits, and (40 + 15) / 16 * 2 gives 6
    // bytes. A negative width counts as 0 here, so that the cast cannot turn it into a huge value,
    // and is refused next.
    const uint64_t stride = (uint64_t(std::max(bitmap.width, 0)) * bitmap.bitsPixel + 15) / 16 * 2;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.planes != 1 || !IsBitmapDepth(bitmap.bitsPixel) ||
        uint64_t(bitmap.widthBytes) < stride)
        return d.Fail(PayloadError::BadValue);
    // Two positive 32-bit factors cannot overflow 64 bits. A negative widthBytes has become a huge
    // number that passes the stride test, but its product stays far above any input size and is
    // refused below as truncated.
    const uint64_t bits = uint64_t(bitmap.widthBytes) * uint64_t(bitmap.height);
    if (bits > d.in.Remaining()) return d.Fail(PayloadError::Truncated);
    const auto image = d.in.Bytes(static_cast<size_t>(bits));
    if (!d.Check()) return false;
    if (!TryAlloc([&] { object.image.assign(image.begin(), image.end()); }))
        return d.Fail(PayloadError::BadCount);
    object.bitmap = bitmap;
    return true;
}

// The image must be whole: a metafile's records step to its end, a DIB's rows lie within it.
// Older writers gave a shorter record, whose further fields stay 0, and before that a bitmap.
bool DecodePicture(Decoder& d, PayloadObject& object) {
    const size_t recordBytes = d.layout.pictureRecord;
    const auto record = d.in.Bytes(recordBytes);
    if (!d.Check()) return false;
    // The record is always widened to the full size, so code that uses it can rely on today's
    // offsets whichever version wrote it.
    object.record.assign(PictureRecordBytes, 0);
    std::copy(record.begin(), record.end(), object.record.begin());
    std::memset(object.record.data() + PictureDibOffset, 0, 4);
    // The bitmap form has no length before its data; the size follows from the bitmap's own
    // fields.
    if (d.layout.bitmapPictures) return DecodeBitmap(d, object);
    const uint32_t size = d.in.U32();
    const auto image = d.in.Bytes(size);
    if (!d.Check()) return false;
    if (recordBytes > PictureMetafileOffset) std::memset(object.record.data() + PictureMetafileOffset, 0, 4);
    // A picture without image data is valid and keeps an empty image.
    if (size == 0) return true;
    // Asks the bytes as read, since the slot in the object's copy has just been cleared. A record
    // too short to have the slot can hold no metafile.
    object.metafile = recordBytes > PictureMetafileOffset && SlotSet(record, PictureMetafileOffset);
    if (object.metafile) {
        if (!MetaCheckBits(image)) return d.Fail(PayloadError::BadValue);
        object.image.assign(image.begin(), image.end());
        return true;
    }
    std::optional<std::vector<uint8_t>> dib;
    if (!TryAlloc([&] { dib = DibNormalizePacked(image); })) return d.Fail(PayloadError::BadCount);
    if (!dib) return d.Fail(PayloadError::BadValue);
    object.image = std::move(*dib);
    return true;
}

// The record is followed by two skipped bytes, a u32 size and that many bytes of value, which are
// stepped over so that the next run record is found.
bool DecodeEmbedded(Decoder& d, PayloadObject& object) {
    const auto record = d.in.Bytes(EmbeddedRecordBytes);
    d.in.Skip(2);
    const uint32_t value = d.in.U32();
    d.in.Skip(value);  // the value stays with the writer
    if (!d.Check()) return false;
    object.record = RecordOf(record, {EmbeddedValueOffset});
    return true;
}

// A field's head, then its text from the stream. Older writers gave shorter heads, which
// widen to today's: a single flags byte, then no lines count and no number.
bool DecodeField(Decoder& d, PayloadObject& object) {
    const size_t recordBytes = d.layout.fieldRecord;
    const auto record = d.in.Bytes(recordBytes);
    if (!d.Check()) return false;
    const size_t length = record[FieldTextLengthOffset] | record[FieldTextLengthOffset + 1] << 8;
    if (length > MaxFieldText) return d.Fail(PayloadError::BadCount);
    const auto text = d.stream.Bytes(length);
    if (!d.Check()) return false;
    // Widening with zeros also turns the single flags byte of the first form into a little-endian
    // u16 with the same value.
    object.record.assign(FieldRecordBytes, 0);
    std::copy(record.begin(), record.end(), object.record.begin());
    // The first form has no lines count, and a field has one line unless told otherwise; the zero
    // left by widening would mean none.
    if (recordBytes == FirstFieldRecordBytes) object.record[FieldLinesOffset] = 1;
    // The text follows the fixed head in the same buffer, so it starts at FieldRecordBytes and its
    // length stands in the head.
    object.record.insert(object.record.end(), text.begin(), text.end());
    return true;
}

// Every object but a field stands for one marker byte in the stream.
bool DecodeObject(Decoder& d, const Payload& p, PayloadRun& run) {
    PayloadObject& object = run.object.emplace();
    bool ok = false;
    switch (run.type) {
        case RUN_SEGMENT:
            ok = DecodeSegment(d, object);
            break;
        case RUN_PICTURE:
            ok = DecodePicture(d, object);
            break;
        case RUN_OBJECT:
            ok = DecodeEmbedded(d, object);
            break;
        default:
            if (run.type < RUN_FIELD) return d.Fail(PayloadError::BadRunType);
            ok = DecodeField(d, object);
            break;
    }
    if (!ok) return false;
    // Reads from the finished record, so it must come after the decoder that filled it.
    TakeHead(p, object.record, run);
    // Steps over the marker byte. A field has none, as DecodeField has already taken its text from
    // the stream.
    if (run.type < RUN_FIELD) d.stream.Skip(1);
    return d.Check();
}

// Entries of four bytes, their document-unit positions filled in on insertion. A first-line
// indent twins each left indent; the table has room for one twin.
PayloadTabs DecodePixelTabs(Decoder& d) {
    PayloadTabs tabs;
    const uint8_t count = d.in.U8();
    tabs.reserved = d.in.U8();
    std::vector<PayloadTab> read;
    for (uint8_t i = 0; i < count && d.in; ++i) {
        PayloadTab entry;
        entry.position = d.in.U16();
        entry.kind = d.in.U8();
        entry.reserved = d.in.U8();
        read.push_back(entry);
    }
    const bool twins =
        std::any_of(read.begin(), read.end(), [](const PayloadTab& t) { return t.kind == TabIndentLeft; });
    const size_t room = std::min<size_t>(size_t{count} + (twins ? 1 : 0), MaxTabEntries);
    for (const PayloadTab& entry : read) {
        if (tabs.entries.size() >= room) break;
        tabs.entries.push_back(entry);
        if (entry.kind != TabIndentLeft || tabs.entries.size() >= room) continue;
        PayloadTab twin = entry;
        twin.kind = TabIndentFirst;
        tabs.entries.push_back(twin);
    }
    return tabs;
}

bool HasKind(const PayloadTabs& tabs, uint8_t kind) {
    return std::any_of(tabs.entries.begin(), tabs.entries.end(),
                       [kind](const PayloadTab& t) { return t.kind == kind; });
}

// A table whose left indent has no first-line twin gets one after the last left indent.
void TwinLeftIndent(PayloadTabs& tabs) {
    if (HasKind(tabs, TabIndentFirst) || tabs.entries.size() >= MaxTabEntries) return;
    const auto last = std::find_if(tabs.entries.rbegin(), tabs.entries.rend(),
                                   [](const PayloadTab& t) { return t.kind == TabIndentLeft; });
    if (last == tabs.entries.rend()) return;
    PayloadTab twin = *last;
    twin.kind = TabIndentFirst;
    // The base of a reverse iterator is the position after the element it refers to, so the twin
    // lands directly behind the left indent.
    tabs.entries.insert(last.base(), twin);
}

// Returns a table even on failure, with the error kept in the decoder, so the caller must Check
// before using it. Testing the size up front means the loop cannot run short.
PayloadTabs DecodeTabs(Decoder& d) {
    PayloadTabs tabs;
    const uint8_t entries = d.in.U8();
    tabs.reserved = d.in.U8();
    if (d.in.Remaining() < entries * TabEntryBytes) {
        d.Fail(PayloadError::Truncated);
        return tabs;
    }
    for (uint8_t i = 0; i < entries; ++i) {
        PayloadTab entry;
        entry.position = d.in.I32();
        entry.positionUnits = d.in.I32();
        entry.kind = d.in.U8();
        entry.reserved = d.in.U8();
        tabs.entries.push_back(entry);
    }
    TwinLeftIndent(tabs);
    return tabs;
}

bool DecodeNativeLine(Decoder& d, const Payload& p, PayloadLine& line) {
    const Layout& layout = d.layout;
    const uint16_t count = d.in.U16();
    d.in.Skip(4);  // ascent and descent: layout measures again
    line.flags = d.in.U16();
    if (layout.lineHeader == LineHeaderBytes) {
        line.outlineLevel = d.in.U8();
        line.outlineKind = d.in.U8();
    }
    if (!d.Check()) return false;
    // Has to come before the tests of Tabs and ExtraData, which decide what is read next.
    line.flags &= static_cast<uint16_t>(~layout.unknownFlags);
    if (line.flags & Bit(LineFlag::Tabs)) {
        line.tabs = layout.tabsInPixels ? DecodePixelTabs(d) : DecodeTabs(d);
        if (!d.Check()) return false;
    }
    if (line.flags & Bit(LineFlag::ExtraData)) {
        const uint32_t size = d.in.U32();
        const auto block = d.in.Bytes(size);
        if (!d.Check()) return false;
        // The size includes the block's own four-byte length, so anything below 4 could not hold
        // even that.
        if (size < sizeof size || size > MaxExtraData) return d.Fail(PayloadError::BadCount);
        line.extraData.assign(block.begin(), block.end());
        // Its own length says no more than it holds.
        const uint32_t held = size - static_cast<uint32_t>(sizeof size);
        uint32_t length = 0;
        std::memcpy(&length, line.extraData.data(), sizeof length);
        // Lowers a length that claims too much and keeps a smaller one. With a size of 20 the
        // block holds 16 bytes after its length, so a stated 100 becomes 16.
        if (length > held) std::memcpy(line.extraData.data(), &held, sizeof held);
    }
    if (!d.Check()) return false;
    // Positions of the line taken by its runs so far. It is compared with the 16-bit count after
    // each addition, so it cannot overflow.
    uint32_t covered = 0;
    for (bool last = false; !last;) {
        d.in.Skip(2);
        // A zero here marks the last run. Every pass consumes a run record, so a chain that never
        // ends runs into the end of the input.
        last = d.in.U16() == 0;
        const uint16_t type = layout.shortRuns ? d.in.U8() : d.in.U16();
        const uint16_t length = d.in.U16();
        if (!d.Check()) return false;
        covered += length;
        if (covered > count) return d.Fail(PayloadError::BadCount);
        if (type >= RUN_SEGMENT) {
            // Skips the run's style, colour and font, because an object carries its own in the
            // head of its record.
            d.in.Skip(4);
            // An object takes one position in the line, even a field whose text in the stream is
            // longer.
            if (length != 1) return d.Fail(PayloadError::BadCount);
            if (type >= FirstUnusedType && type < RUN_FIELD) return d.Fail(PayloadError::BadRunType);
            PayloadRun run;
            run.type = type;
            if (!DecodeObject(d, p, run)) return false;
            line.runs.push_back(std::move(run));
            continue;
        }
        PayloadRun run;
        // Any other type below the objects is read as plain text rather than refused.
        run.type = type == RUN_TAB || type == RUN_TEXT2 ? type : uint16_t{RUN_TEXT};
        run.style = d.in.U8();
        run.color = d.in.U8();
        run.font = d.in.U16();
        if (!d.Check()) return false;
        if (run.type == RUN_TAB && length != 1) return d.Fail(PayloadError::BadCount);
        if (!d.TakeText(length, run.text)) return false;
        if (run.font >= p.fonts.size()) run.font = 0;
        if (!p.colorsByIndex && run.color >= p.colors.size()) run.color = 0;
        // An empty run adds nothing and is dropped, but its last mark still counts.
        if (length > 0) line.runs.push_back(std::move(run));
    }
    // Runs that cover less than the line's count are refused as well as those that cover more.
    if (covered != count) return d.Fail(PayloadError::BadCount);
    return d.LineEnd(line.flags);
}

// Reads in file order: line count and version, header, fonts, colours, lines. The version must
// come first, as the header, the smallest line size and the records all depend on it.
std::optional<Payload> DecodeNative(Decoder& d) {
    Payload p;
    d.in.Seek(SlotBytes);
    const uint32_t lines = d.in.U32();
    p.version = d.in.U32();
    if (!d.Check()) return std::nullopt;
    const auto layout = LayoutOf(p.version);
    if (!layout) return d.Fail(PayloadError::BadVersion), std::nullopt;
    d.layout = *layout;
    p.colorsByIndex = layout->colorsByIndex;
    p.tabsInPixels = layout->tabsInPixels;
    p.enterFields = layout->enterFields;
    if (layout->shortHeader) {
        // The short header has the mode as a u16 where zero means off; the later one has a u8
        // compared with OutlineModeIgnore, and resolution X at 20.
        p.keepOutline = d.in.U16() != 0;
        d.in.Skip(2);
        p.resolutionX = d.in.U16();
    } else {
        p.keepOutline = d.in.U8() != OutlineModeIgnore;
        d.in.Seek(20);
        p.resolutionX = d.in.U16();
    }
    if (!d.Check()) return std::nullopt;
    if (p.resolutionX == 0) return d.Fail(PayloadError::BadValue), std::nullopt;
    d.in.Seek(FontTableOffset);
    const uint16_t fonts = d.in.U16();
    d.in.Skip(2);
    // Guarantees that every font entry is there in full, so the loop needs no check of its own.
    // Each entry is a size and two skipped bytes, the font record, then a style and three skipped
    // bytes.
    if (d.in.Remaining() < fonts * (SlotBytes + LogFontBytes + SlotBytes))
        return d.Fail(PayloadError::BadCount), std::nullopt;
    for (uint16_t i = 0; i < fonts; ++i) {
        PayloadFont font;
        font.size = d.in.U16();
        d.in.Skip(2);
        ReadLogFont(d.in.Bytes(LogFontBytes), font.font);
        font.style = d.in.U8();
        d.in.Skip(3);
        p.fonts.push_back(font);
    }
    const uint16_t colors = d.in.U16();
    d.in.Skip(2);
    if (d.in.Remaining() < colors * size_t{4}) return d.Fail(PayloadError::BadCount), std::nullopt;
    for (uint16_t i = 0; i < colors; ++i) p.colors.push_back(d.in.U32());
    // Every line needs at least its header and one run record.
    const size_t runBytes = layout->shortRuns ? ShortRunRecordBytes : RunRecordBytes;
    // Dividing bounds the line count without a multiplication that could overflow, and keeps the
    // resize below in proportion to the input. With a 10-byte header and 12-byte run, 100 bytes
    // left allow at most 4 lines.
    if (lines == 0 || lines > d.in.Remaining() / (layout->lineHeader + runBytes))
        return d.Fail(PayloadError::BadCount), std::nullopt;
    p.lines.resize(lines);
    for (PayloadLine& line : p.lines)
        if (!DecodeNativeLine(d, p, line)) return std::nullopt;
    return p;
}

// A packet object's first two bytes: style bits with a font slot, and a colour in the
// older layout's order.
void TakePacketHead(uint8_t styleSlot, uint8_t color, PayloadRun& run) {
    run.style = styleSlot & PacketStyleMask;
    run.font = styleSlot >> PacketSlotShift;
    run.color = color;
}

// Builds a record of the native shape, so both formats give the same kind of object. Its first
// four bytes stay 0, as the head goes straight into the run; the single bytes widen to u16.
bool DecodePacketSegment(Decoder& d, PayloadRun& run) {
    const uint8_t styleSlot = d.in.U8(), color = d.in.U8();
    const uint16_t a = d.in.U16();
    const uint8_t b = d.in.U8(), c = d.in.U8();
    const uint16_t dWord = d.in.U16();
    d.in.Skip(4);
    if (!d.Check()) return false;
    TakePacketHead(styleSlot, color, run);
    std::vector<uint8_t>& record = run.object.emplace().record;
    record.assign(SegmentRecordBytes, 0);
    PutU16(record, 4, a);
    PutU16(record, 6, b);
    PutU16(record, 8, c);
    PutU16(record, 10, dWord);
    return true;
}

// The image is always a bitmap here, with no version to ask. Unlike the segment, this takes its
// marker byte from the stream itself, so DecodePacketObject must not skip one again.
bool DecodePacketPicture(Decoder& d, PayloadRun& run) {
    const uint8_t styleSlot = d.in.U8(), color = d.in.U8();
    const uint16_t a = d.in.U16();
    const uint8_t b = d.in.U8(), c = d.in.U8();
    d.in.Skip(4);
    uint16_t sizes[4] = {};
    for (uint16_t& v : sizes) v = d.in.U16();
    PayloadObject& object = run.object.emplace();
    if (!DecodeBitmap(d, object)) return false;
    d.stream.Skip(1);
    if (!d.Check()) return false;
    TakePacketHead(styleSlot, color, run);
    object.record.assign(PictureRecordBytes, 0);
    PutU16(object.record, 4, a);
    PutU16(object.record, 6, b);
    PutU16(object.record, 8, c);
    // The four sizes go to offsets 14, 16, 18 and 20; the bytes of the record not written here
    // stay 0.
    for (size_t i = 0; i < 4; ++i) PutU16(object.record, 14 + 2 * i, sizes[i]);
    return true;
}

bool DecodePacketField(Decoder& d, PayloadRun& run) {
    const uint8_t styleSlot = d.in.U8(), color = d.in.U8();
    const uint16_t width = d.in.U16();
    const uint16_t length = d.in.U16();
    const uint8_t flags = d.in.U8();
    const auto text = d.stream.Bytes(length);
    if (!d.Check()) return false;
    if (length > MaxFieldText) return d.Fail(PayloadError::BadCount);
    TakePacketHead(styleSlot, color, run);
    std::vector<uint8_t>& record = run.object.emplace().record;
    record.assign(FieldRecordBytes, 0);
    PutU16(record, 4, width);
    PutU16(record, FieldTextLengthOffset, length);
    PutU16(record, 8, flags);
    // The lines count, which the packet does not have, set to one line as DecodeField does for its
    // first form.
    record[10] = 1;
    record.insert(record.end(), text.begin(), text.end());
    return true;
}

bool DecodePacketObject(Decoder& d, PayloadRun& run) {
    switch (run.type) {
        case RUN_SEGMENT:
            if (!DecodePacketSegment(d, run)) return false;
            d.stream.Skip(1);
            return d.Check();
        case RUN_PICTURE:
            return DecodePacketPicture(d, run);
        default:
            // Types 7 to 9 name no field: a field's id is its run type.
            if (run.type < RUN_FIELD) return d.Fail(PayloadError::BadRunType);
            return DecodePacketField(d, run);
    }
}

// Marks its result as using colour indexes and pixel tabs, as the oldest native payloads do. It
// leaves the version unset, since a packet states none.
std::optional<Payload> DecodePacket(Decoder& d) {
    Payload p;
    p.packet = true;
    p.colorsByIndex = true;
    p.tabsInPixels = true;
    d.in.Seek(2);
    const uint32_t lines = d.in.U32();
    d.in.Skip(4);
    for (size_t slot = 0; slot < PacketFontSlots; ++slot) {
        PayloadFont font;
        const bool present = d.in.U8() == 1;
        // The font bytes are there even for an unused slot and must be consumed. Such a slot still
        // adds a default font, so that a slot number is also an index into the fonts.
        const auto logfont = d.in.Bytes(LogFontBytes);
        if (!d.Check()) return std::nullopt;
        if (present) ReadLogFont(logfont, font.font);
        p.fonts.push_back(font);
    }
    d.in.Seek(PacketLinesOffset);
    if (!d.Check()) return std::nullopt;
    // Bounds the count by line headers alone: 100 bytes left allow at most 16 lines.
    if (lines == 0 || lines > d.in.Remaining() / PacketLineHeaderBytes)
        return d.Fail(PayloadError::BadCount), std::nullopt;
    p.lines.resize(lines);
    for (PayloadLine& line : p.lines) {
        const uint16_t count = d.in.U16();
        d.in.Skip(2);
        line.flags = d.in.U16();
        if (!d.Check()) return std::nullopt;
        if (line.flags & Bit(LineFlag::Tabs)) {
            line.tabs = DecodePixelTabs(d);
            if (!d.Check()) return std::nullopt;
        }
        uint32_t covered = 0;
        for (bool last = false; !last;) {
            d.in.Skip(2);
            last = d.in.U16() == 0;
            const uint8_t type = d.in.U8();
            const uint8_t styleSlot = d.in.U8();
            const uint8_t color = d.in.U8();
            const uint16_t length = d.in.U16();
            if (!d.Check()) return std::nullopt;
            covered += length;
            // The count is an upper bound here; runs that cover fewer positions are accepted,
            // unlike in a native line.
            if (covered > count) return d.Fail(PayloadError::BadCount), std::nullopt;
            if (type >= RUN_SEGMENT) {
                PayloadRun run;
                run.type = type;
                // The style and colour just read from the run record are not used for an object,
                // which brings its own head.
                if (!DecodePacketObject(d, run)) return std::nullopt;
                line.runs.push_back(std::move(run));
                continue;
            }
            PayloadRun run;
            run.type = type == RUN_TAB || type == RUN_TEXT2 ? type : uint16_t{RUN_TEXT};
            run.style = styleSlot & PacketStyleMask;
            run.font = styleSlot >> PacketSlotShift;
            run.color = color;
            if (!d.TakeText(length, run.text)) return std::nullopt;
            if (length > 0) line.runs.push_back(std::move(run));
        }
        if (!d.LineEnd(line.flags)) return std::nullopt;
    }
    return p;
}

}  // namespace

// The result is empty exactly when an error is reported. A caller that does not want the reason
// may pass null for error; otherwise it is written on success too, as None. Bytes left over after
// the last line are not looked at.
std::optional<Payload> PayloadDecode(std::span<const uint8_t> native, std::span<const uint8_t> text,
                                     PayloadError* error) {
    Decoder d{ByteReader{native}, ByteReader{text}};
    const uint16_t marker = d.in.U16();
    std::optional<Payload> p;
    if (!d.in)
        d.Fail(PayloadError::Truncated);
    else if (marker == PayloadMarker)
        p = DecodeNative(d);
    else if (marker == PacketMarker)
        p = DecodePacket(d);
    else
        d.Fail(PayloadError::BadMarker);
    if (error) *error = d.error;
    return p;
}

}  // namespace kvrtc
