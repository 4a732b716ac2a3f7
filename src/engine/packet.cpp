#include "engine/packet.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/reformat.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "state/caret_clamp.h"
#include "store/caret_attributes.h"
#include "store/color_table.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/printer_setup.h"
#include "store/printer_table.h"
#include "store/tab_operations.h"

namespace kvrtc {

namespace {

constexpr uint16_t Bit(LineFlag flag) { return static_cast<uint16_t>(flag); }

// Payload layout.
constexpr size_t SlotBytes = 4;
constexpr size_t FontTableOffset = 48;
constexpr size_t LogFontBytes = 60;
constexpr size_t LineHeaderBytes = 10;
constexpr size_t RunRecordBytes = 12;
constexpr size_t TabEntryBytes = 10;
constexpr size_t SegmentRecordBytes = 16;
constexpr size_t SegmentLinkBytes = 22;
constexpr size_t EmbeddedRecordBytes = 14;
constexpr size_t FieldRecordBytes = 12;
constexpr size_t FieldTextLengthOffset = 6;
constexpr uint16_t ObjectValueMark = 2;
// Handle slots of the records, which mean nothing outside the document.
constexpr size_t PictureDibOffset = 10;
constexpr size_t PictureMetafileOffset = 24;
constexpr size_t SegmentChainOffset = 12;
constexpr size_t EmbeddedValueOffset = 10;

// Packet layout.
constexpr size_t PacketFontSlots = 4;
constexpr size_t PacketLinesOffset = 254;
constexpr size_t PacketLineHeaderBytes = 6;
constexpr size_t PacketTabBytes = 4;
constexpr size_t PacketSegmentBytes = 12;
constexpr size_t PacketPictureBytes = 18;
constexpr size_t PacketBitmapBytes = 24;
constexpr size_t PacketFieldBytes = 7;
constexpr uint8_t PacketStyleMask = 0x3F;
constexpr unsigned PacketSlotShift = 6;

constexpr uint8_t OutlineFromHighlight = 1;
constexpr uint8_t OutlineModeKeep = 1;
constexpr uint8_t OutlineModeIgnore = 2;
constexpr uint8_t OutlineModeKeepCollapsed = 5;

constexpr uint8_t CarriageReturn = '\r', LineFeed = '\n', FormFeed = 0x0C;
// A run type that no text or object has: 3 and 4 are text, 8 and 9 are unused.
constexpr uint16_t LastTextType = 4;
constexpr uint16_t FirstUnusedType = 8;

// Lines stay below this many bytes, with room for a pad and a marker.
constexpr uint32_t LineInsertLimit = 16367;

uint16_t Major(uint32_t version) { return static_cast<uint16_t>(version >> 16); }
uint8_t Minor(uint32_t version) { return static_cast<uint8_t>(version >> 8); }

// ---- writing ----

class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    // A header field in a 4-byte slot; the bytes after it are zero.
    void Slot(uint32_t v, size_t width) {
        for (size_t i = 0; i < SlotBytes; ++i) U8(i < width ? static_cast<uint8_t>(v >> (8 * i)) : 0);
    }
    void Bytes(const uint8_t* data, size_t count) { out_.insert(out_.end(), data, data + count); }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }
    size_t Size() const { return out_.size(); }
    void PutU32At(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

private:
    std::vector<uint8_t>& out_;
};

// The line numbered `number`, walking from the caret line.
LineRef LineRefAt(Engine& e, uint32_t number) {
    LineWalker walk(e, e.rec.CaretLineRef);
    uint32_t at = e.rec.CaretLine;
    while (walk && at < number && walk.Next()) ++at;
    while (walk && at > number && walk.Prev()) --at;
    return walk && at == number ? walk.Ref() : LastLineRef;
}

size_t UsableLength(const LineWalker& walk) {
    const size_t length = walk->usedLen;
    return walk.IsLast() && length > 0 ? length - 1 : length;
}

void WriteHeader(Engine& e, ByteSink& out) {
    const EngineRecord& rec = e.rec;
    PrinterSettings printer;
    PrnSettingsOf(e, printer);
    out.Slot(PayloadMarker, 2);
    out.Slot(0, 4);  // the line count, filled in at the end
    out.Slot(VellumixVersion, 4);
    uint8_t mode = OutlineModeIgnore, level = 0;
    if (rec.States.Has(State::HighlightFlag)) {
        if (const auto first = LockLine(e, LineRefAt(e, e.sel.Start().line))) {
            const uint8_t kind = first->outlineKind;
            if (kind == 1 || kind == 6) {
                mode = OutlineModeKeep;
                level = first->outlineLevel;
            } else if (kind == 5 || kind == 7) {
                mode = OutlineModeKeepCollapsed;
            }
        }
    }
    out.Slot(mode, 1);
    out.Slot(level, 1);
    out.Slot(printer.DpiX, 2);
    out.Slot(printer.DpiY, 2);
    for (uint16_t value : {rec.LeftMargin, rec.TopMargin, rec.TextWidth, rec.TextHeight, rec.DefTab})
        out.Slot(value, 2);
    static const std::vector<FontEntry> noFonts;
    const auto& fonts = e.doc.Fonts ? e.doc.Fonts->entries : noFonts;
    out.Slot(static_cast<uint16_t>(fonts.size()), 2);
    for (const FontEntry& font : fonts) {
        out.Slot(font.size, 2);
        LOGFONTA face{};
        if (font.record) face = font.record->printer.font;
        const auto name = FontFaceName(font.face);
        std::memcpy(face.lfFaceName, name.data(), sizeof face.lfFaceName);
        face.lfFaceName[LF_FACESIZE - 1] = 0;
        uint8_t bytes[LogFontBytes] = {};
        std::memcpy(bytes, &face, std::min(sizeof face, sizeof bytes));
        out.Bytes(bytes, sizeof bytes);
        out.Slot(font.style, 1);
    }
    static const std::vector<COLORREF> noColors;
    const auto& colors = e.doc.Colors ? e.doc.Colors->entries : noColors;
    out.Slot(static_cast<uint16_t>(colors.size()), 2);
    for (COLORREF color : colors) out.U32(color);
}

// The record of an object, its handle slots zeroed: they name nothing outside.
std::vector<uint8_t> ObjectBytes(Engine& e, PageHandle object, size_t count,
                                 std::initializer_list<size_t> handles) {
    std::vector<uint8_t> bytes(count, 0);
    if (object) {
        const TextLock record = LockText(e.store, object, count);
        if (record) std::memcpy(bytes.data(), record.data(), count);
    }
    for (size_t at : handles) std::memset(bytes.data() + at, 0, 4);
    return bytes;
}

struct LineCopy {
    size_t from = 0, to = 0;
    bool toEnd = false;
    bool lastOfRange = false;
};

bool WriteLine(Engine& e, const LineWalker& walk, const LineCopy& copy, const PayloadWriteOptions& options,
               ByteSink* native, std::string& text) {
    const LineRecord& line = *walk;
    uint16_t flags = line.flags;
    if (!copy.toEnd || copy.lastOfRange) {
        flags = static_cast<uint16_t>((flags & ~(Bit(LineFlag::HardEnd) | Bit(LineFlag::Tabs))) |
                                      Bit(LineFlag::LineBreak));
    }
    // Paragraph data stays in the document.
    flags = static_cast<uint16_t>(flags & ~Bit(LineFlag::ExtraData));
    // A line copied to its end carries its table: its own while the highlight flag is set,
    // else the table without the span bounds.
    TabList tabs;
    if (flags & Bit(LineFlag::Tabs)) {
        bool owned = false;
        const PageHandle table = e.rec.States.Has(State::HighlightFlag)
                                     ? LineTabTable(line)
                                     : TabCopyForWriter(e.store, line, owned);
        const bool read = table && TabTableRead(e.store, table, tabs);
        if (owned) e.store.Free(table);
        if (!read || tabs.entries.empty()) flags = static_cast<uint16_t>(flags & ~Bit(LineFlag::Tabs));
    }

    const TextLock bytes = LockLineText(e, line);
    if (!bytes) return false;
    std::vector<uint8_t> runs;
    ByteSink runSink(runs);
    size_t runCount = 0;
    size_t lastRunAt = 0;
    uint16_t copied = 0;
    size_t offset = 0;
    StyleRun lastText{};
    for (RunWalker run(e, line); run; offset += run->length, run.Next()) {
        if (!run->IsObject()) lastText = *run;
        const size_t start = offset, end = offset + run->length;
        const size_t from = std::max(start, copy.from), to = std::min(end, copy.to);
        if (from >= to) continue;
        const StyleRun r = *run;
        lastRunAt = runs.size();
        ++runCount;
        runSink.U16(1);
        runSink.U16(1);
        runSink.U16(r.type);
        runSink.U16(static_cast<uint16_t>(to - from));
        copied = static_cast<uint16_t>(copied + (to - from));
        if (!r.IsObject()) {
            runSink.U8(r.text.style);
            runSink.U8(r.text.color);
            runSink.U16(r.text.font);
            text.append(reinterpret_cast<const char*>(bytes.data() + from), to - from);
            continue;
        }
        runSink.U32(0);
        const PageHandle object = r.object;
        std::vector<uint8_t> data;
        uint8_t marker = 0;
        switch (r.type) {
            case RUN_SEGMENT:
                data = ObjectBytes(e, object, SegmentRecordBytes, {SegmentChainOffset});
                marker = MARK_SEGMENT;
                break;
            case RUN_PICTURE:
                data = ObjectBytes(e, object, PictureRecordBytes, {PictureDibOffset, PictureMetafileOffset});
                data.insert(data.end(), 4, 0);  // the image is not carried: size 0
                marker = MARK_PICTURE;
                break;
            case RUN_OBJECT:
                data = ObjectBytes(e, object, EmbeddedRecordBytes, {EmbeddedValueOffset});
                data.push_back(ObjectValueMark);
                data.push_back(0);
                data.insert(data.end(), 4, 0);
                marker = MARK_OBJECT;
                break;
            default: {
                data = ObjectBytes(e, object, FieldRecordBytes, {});
                const uint16_t length =
                    static_cast<uint16_t>(data[FieldTextLengthOffset] | data[FieldTextLengthOffset + 1] << 8);
                const TextLock field =
                    object ? LockText(e.store, object, FieldRecordBytes + length) : TextLock{};
                if (field)
                    text.append(reinterpret_cast<const char*>(field.data() + FieldRecordBytes), length);
                else
                    data[FieldTextLengthOffset] = data[FieldTextLengthOffset + 1] = 0;
                break;
            }
        }
        runSink.Bytes(data.data(), data.size());
        if (marker && options.objectMarkers) text.push_back(static_cast<char>(marker));
    }
    if (runCount == 0) {
        // Every line has a run: an empty one keeps the format where the copy began.
        lastRunAt = runs.size();
        runSink.U16(1);
        runSink.U16(1);
        runSink.U16(RUN_TEXT);
        runSink.U16(0);
        runSink.U8(lastText.IsObject() ? 0 : lastText.text.style);
        runSink.U8(lastText.IsObject() ? 0 : lastText.text.color);
        runSink.U16(lastText.IsObject() ? 0 : lastText.text.font);
    }
    runs[lastRunAt + 2] = 0;  // the last record's second link word
    runs[lastRunAt + 3] = 0;
    if (native) {
        native->U16(copied);
        native->U16(line.ascent);
        native->U16(line.descent);
        native->U16(flags);
        native->U8(line.outlineLevel);
        native->U8(line.outlineKind);
        if (flags & Bit(LineFlag::Tabs)) {
            const auto count = static_cast<uint8_t>(std::min<size_t>(tabs.entries.size(), 255));
            native->U8(count);
            native->U8(tabs.reserved);
            for (size_t i = 0; i < count; ++i) {
                const TabEntry entry = tabs.entries[i];
                native->U32(static_cast<uint32_t>(entry.position));
                native->U32(static_cast<uint32_t>(entry.positionUnits));
                native->U8(entry.kind);
                native->U8(entry.reserved);
            }
        }
        native->Bytes(runs.data(), runs.size());
    }
    if (copy.toEnd && !copy.lastOfRange) {
        if (line.flags & Bit(LineFlag::HardEnd)) text.append("\r\n");
        if (copy.from == 0 && (line.flags & Bit(LineFlag::PageBreak)))
            text.push_back(static_cast<char>(FormFeed));
    }
    return true;
}

// ---- reading ----

struct Decoder {
    ByteReader in;
    ByteReader stream;
    PayloadError error = PayloadError::None;

    bool Fail(PayloadError why) {
        if (error == PayloadError::None) error = why;
        return false;
    }
    bool Check() { return (in && stream) || Fail(PayloadError::Truncated); }
    // Text bytes for a run from the stream.
    bool TakeText(size_t count, std::string& out) {
        const auto bytes = stream.Bytes(count);
        if (!stream) return Fail(PayloadError::Truncated);
        out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    }
    bool LineEnd(uint16_t flags) {
        if (flags & Bit(LineFlag::HardEnd)) {
            const uint8_t cr = stream.U8(), lf = stream.U8();
            if (!stream) return Fail(PayloadError::Truncated);
            if (cr != CarriageReturn || lf != LineFeed) return Fail(PayloadError::BadValue);
        }
        // Writers put a form feed only after some page-break lines.
        if ((flags & Bit(LineFlag::PageBreak)) && stream.Remaining() > 0) {
            const size_t at = stream.Offset();
            if (stream.U8() != FormFeed) stream.Seek(at);
        }
        return true;
    }
};

void ReadLogFont(std::span<const uint8_t> bytes, LOGFONTA& font) {
    ByteReader in{bytes};
    font.lfHeight = in.I32();
    font.lfWidth = in.I32();
    font.lfEscapement = in.I32();
    font.lfOrientation = in.I32();
    font.lfWeight = in.I32();
    font.lfItalic = in.U8();
    font.lfUnderline = in.U8();
    font.lfStrikeOut = in.U8();
    font.lfCharSet = in.U8();
    font.lfOutPrecision = in.U8();
    font.lfClipPrecision = in.U8();
    font.lfQuality = in.U8();
    font.lfPitchAndFamily = in.U8();
    const auto face = in.Bytes(LF_FACESIZE);
    if (!in) return;
    std::memcpy(font.lfFaceName, face.data(), LF_FACESIZE);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
}

bool DecodeObject(Decoder& d, uint16_t type) {
    switch (type) {
        case RUN_SEGMENT: {
            const auto record = d.in.Bytes(SegmentRecordBytes);
            if (!d.Check()) return false;
            bool more = (record[SegmentChainOffset] | record[SegmentChainOffset + 1] |
                         record[SegmentChainOffset + 2] | record[SegmentChainOffset + 3]) != 0;
            while (more) {
                if (d.in.Remaining() < SegmentLinkBytes) return d.Fail(PayloadError::Truncated);
                more = d.in.U32() != 0;
                d.in.Skip(SegmentLinkBytes - 4);
            }
            d.stream.Skip(1);
            return d.Check();
        }
        case RUN_PICTURE: {
            d.in.Skip(PictureRecordBytes);
            const uint32_t image = d.in.U32();
            d.in.Skip(image);
            d.stream.Skip(1);
            return d.Check();
        }
        case RUN_OBJECT: {
            d.in.Skip(EmbeddedRecordBytes);
            d.in.Skip(2);
            const uint32_t value = d.in.U32();
            d.in.Skip(value);
            d.stream.Skip(1);
            return d.Check();
        }
        default: {
            if (type < RUN_FIELD) return d.Fail(PayloadError::BadRunType);
            const auto record = d.in.Bytes(FieldRecordBytes);
            if (!d.Check()) return false;
            const size_t length = record[FieldTextLengthOffset] | record[FieldTextLengthOffset + 1] << 8;
            d.stream.Skip(length);
            return d.Check();
        }
    }
}

bool DecodeNativeLine(Decoder& d, const Payload& p, PayloadLine& line) {
    const uint16_t count = d.in.U16();
    d.in.Skip(4);  // ascent and descent: layout measures again
    line.flags = d.in.U16();
    line.outlineLevel = d.in.U8();
    line.outlineKind = d.in.U8();
    if (!d.Check()) return false;
    if (Major(p.version) == 2 && Minor(p.version) == 0)
        line.flags &= static_cast<uint16_t>(~Bit(LineFlag::ExtraData));
    if (line.flags & Bit(LineFlag::Tabs)) {
        TabList tabs;
        const uint8_t entries = d.in.U8();
        tabs.reserved = d.in.U8();
        if (d.in.Remaining() < entries * TabEntryBytes) return d.Fail(PayloadError::Truncated);
        for (uint8_t i = 0; i < entries; ++i) {
            TabEntry entry{};
            entry.position = d.in.I32();
            entry.positionUnits = d.in.I32();
            entry.kind = d.in.U8();
            entry.reserved = d.in.U8();
            tabs.entries.push_back(entry);
        }
        line.tabs = std::move(tabs);
    }
    if (line.flags & Bit(LineFlag::ExtraData)) {
        const uint32_t size = d.in.U32();
        d.in.Skip(size);
    }
    if (!d.Check()) return false;
    uint32_t covered = 0;
    for (bool last = false; !last;) {
        d.in.Skip(2);
        last = d.in.U16() == 0;
        const uint16_t type = d.in.U16();
        const uint16_t length = d.in.U16();
        if (!d.Check()) return false;
        covered += length;
        if (covered > count) return d.Fail(PayloadError::BadCount);
        if (type >= RUN_SEGMENT) {
            d.in.Skip(4);
            if (length != 1) return d.Fail(PayloadError::BadCount);
            if (type >= FirstUnusedType && type < RUN_FIELD) return d.Fail(PayloadError::BadRunType);
            if (!DecodeObject(d, type)) return false;
            continue;
        }
        PayloadRun run;
        run.type = type == RUN_TAB || type == RUN_TEXT2 ? type : uint16_t{RUN_TEXT};
        run.style = d.in.U8();
        run.color = d.in.U8();
        run.font = d.in.U16();
        if (!d.Check()) return false;
        if (run.type == RUN_TAB && length != 1) return d.Fail(PayloadError::BadCount);
        if (!d.TakeText(length, run.text)) return false;
        if (run.font >= p.fonts.size()) run.font = 0;
        if (run.color >= p.colors.size()) run.color = 0;
        if (length > 0) line.runs.push_back(std::move(run));
    }
    if (covered != count) return d.Fail(PayloadError::BadCount);
    return d.LineEnd(line.flags);
}

std::optional<Payload> DecodeNative(Decoder& d) {
    Payload p;
    d.in.Seek(SlotBytes);
    const uint32_t lines = d.in.U32();
    p.version = d.in.U32();
    if (!d.Check()) return std::nullopt;
    // Engines before 2.0 wrote other record layouts.
    if (Major(p.version) < 2) return d.Fail(PayloadError::BadVersion), std::nullopt;
    if (Major(p.version) == 2 && Minor(p.version) == 0) {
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
    if (lines == 0 || lines > d.in.Remaining() / (LineHeaderBytes + RunRecordBytes))
        return d.Fail(PayloadError::BadCount), std::nullopt;
    p.lines.resize(lines);
    for (PayloadLine& line : p.lines)
        if (!DecodeNativeLine(d, p, line)) return std::nullopt;
    return p;
}

bool DecodePacketObject(Decoder& d, uint8_t type) {
    if (type == RUN_SEGMENT) {
        d.in.Skip(PacketSegmentBytes);
        d.stream.Skip(1);
        return d.Check();
    }
    if (type == RUN_PICTURE) {
        d.in.Skip(PacketPictureBytes);
        d.in.Skip(4);  // type
        d.in.Skip(4);  // width
        const int32_t height = d.in.I32();
        const int32_t widthBytes = d.in.I32();
        const uint16_t planes = d.in.U16();
        d.in.Skip(2);  // bits per pixel
        d.in.Skip(PacketBitmapBytes - 20);
        if (!d.Check()) return false;
        if (height < 0 || widthBytes < 0) return d.Fail(PayloadError::BadValue);
        const uint64_t bits = uint64_t{planes} * uint64_t(widthBytes) * uint64_t(height);
        if (bits > d.in.Remaining()) return d.Fail(PayloadError::Truncated);
        d.in.Skip(static_cast<size_t>(bits));
        d.stream.Skip(1);
        return d.Check();
    }
    const auto record = d.in.Bytes(PacketFieldBytes);
    if (!d.Check()) return false;
    d.stream.Skip(record[4] | record[5] << 8);
    return d.Check();
}

std::optional<Payload> DecodePacket(Decoder& d) {
    Payload p;
    p.packet = true;
    d.in.Seek(2);
    const uint32_t lines = d.in.U32();
    d.in.Skip(4);
    for (size_t slot = 0; slot < PacketFontSlots; ++slot) {
        PayloadFont font;
        const bool present = d.in.U8() == 1;
        const auto logfont = d.in.Bytes(LogFontBytes);
        if (!d.Check()) return std::nullopt;
        if (present) ReadLogFont(logfont, font.font);
        p.fonts.push_back(font);
    }
    d.in.Seek(PacketLinesOffset);
    if (!d.Check()) return std::nullopt;
    if (lines == 0 || lines > d.in.Remaining() / PacketLineHeaderBytes)
        return d.Fail(PayloadError::BadCount), std::nullopt;
    p.lines.resize(lines);
    for (PayloadLine& line : p.lines) {
        const uint16_t count = d.in.U16();
        d.in.Skip(2);
        line.flags = d.in.U16();
        if (!d.Check()) return std::nullopt;
        if (line.flags & Bit(LineFlag::Tabs)) {
            const uint8_t entries = d.in.U8();
            d.in.Skip(1);
            d.in.Skip(entries * PacketTabBytes);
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
            if (covered > count) return d.Fail(PayloadError::BadCount), std::nullopt;
            if (type >= RUN_SEGMENT) {
                if (!DecodePacketObject(d, type)) return std::nullopt;
                continue;
            }
            PayloadRun run;
            run.type = type == RUN_TAB || type == RUN_TEXT2 ? type : uint16_t{RUN_TEXT};
            run.style = styleSlot & PacketStyleMask;
            run.font = styleSlot >> PacketSlotShift;
            run.color = ColorMapLegacyIndex(color);
            if (!d.TakeText(length, run.text)) return std::nullopt;
            if (length > 0) line.runs.push_back(std::move(run));
        }
        if (!d.LineEnd(line.flags)) return std::nullopt;
    }
    return p;
}

// ---- inserting ----

std::vector<uint16_t> MapFonts(Engine& e, const Payload& p) {
    std::vector<uint16_t> map;
    for (const PayloadFont& font : p.fonts) {
        uint16_t index = FontFailed;
        const bool named = font.font.lfFaceName[0] != 0;
        if (named && e.doc.Fonts) {
            // A payload font has its size in quarter points; a packet's LOGFONT its height
            // in printer pixels.
            FontRequest request;
            request.size = font.size;
            request.font = font.font;
            unsigned unit = VXCF_UNIT_PRINTER;
            if (!p.packet) {
                request.font.lfHeight = font.size;
                unit = VXCF_UNIT_POINTS;
            }
            index = FontTableGetIndex(e, &request, font.style, unit);
        }
        if (index == FontFailed) {
            if (named && !e.rec.WindowGone) NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
            index = 0;
        }
        map.push_back(index);
    }
    return map;
}

// A payload colour takes the index of the equal document colour, else 0; no colour is added.
std::vector<uint8_t> MapColors(Engine& e, const Payload& p) {
    std::vector<uint8_t> map;
    if (!e.doc.Colors) return std::vector<uint8_t>(p.colors.size(), 0);
    const auto& entries = e.doc.Colors->entries;
    for (COLORREF color : p.colors) {
        const auto found = std::find(entries.begin(), entries.end(), color);
        map.push_back(found == entries.end() ? 0 : static_cast<uint8_t>(found - entries.begin()));
    }
    return map;
}

bool CaretLineRoom(Engine& e, uint32_t& used) {
    const auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return false;
    used = std::max<uint32_t>(line->usedLen, e.rec.CaretColumn);
    return true;
}

// Splits at the caret; the upper part ends as the payload line did.
bool SplitAfter(Engine& e, uint16_t payloadFlags, bool middle) {
    const bool hard = payloadFlags & Bit(LineFlag::HardEnd);
    const bool lineBreak = hard && (payloadFlags & Bit(LineFlag::LineBreak));
    SplitOptions split;
    split.end = lineBreak ? LineEnd::LineBreak : LineEnd::Paragraph;
    if (!EditSplitParagraph(e, split)) return false;
    auto lower = LockLine(e, e.rec.CaretLineRef);
    if (!lower) return false;
    LineWalker upper(e, lower->Prev());
    if (!upper) return false;
    constexpr uint16_t endBits = Bit(LineFlag::HardEnd) | Bit(LineFlag::LineBreak) | Bit(LineFlag::PageBreak);
    constexpr uint16_t paragraphBits = Bit(LineFlag::AlignMask) | Bit(LineFlag::SpacingMask) |
                                       Bit(LineFlag::Protected) | Bit(LineFlag::Hidden) |
                                       Bit(LineFlag::Collapsed);
    uint16_t keep = static_cast<uint16_t>(~endBits);
    uint16_t take = endBits;
    if (middle) {
        keep = static_cast<uint16_t>(keep & ~paragraphBits);
        take |= paragraphBits;
    }
    uint16_t flags = static_cast<uint16_t>((upper->flags & keep) | (payloadFlags & take));
    if (!hard) flags = static_cast<uint16_t>((flags & ~Bit(LineFlag::HardEnd)) | Bit(LineFlag::LineBreak));
    upper->flags = flags;
    if (flags & Bit(LineFlag::PageBreak)) ++e.rec.PageCount;
    return true;
}

// The paragraph that the caret's line ends takes the payload line's table, with the
// positions brought to this printer's resolution; the table it had goes when unused.
bool ApplyTabs(Engine& e, const TabList& payloadTabs, uint16_t resolutionX) {
    PrinterSettings printer;
    const uint16_t dpi = PrnSettingsOf(e, printer) ? printer.DpiX : 0;
    TabList tabs = payloadTabs;
    if (dpi && resolutionX && dpi != resolutionX)
        for (TabEntry& entry : tabs.entries)
            entry.position = static_cast<int32_t>(int64_t{entry.position} * dpi / resolutionX);
    bool failed = false;
    const PageHandle table = TabTableWrite(e.store, tabs, failed);
    if (failed) return false;
    return TabReplaceTable(e, table, false) != 0;
}

// The paragraph that ends just above the caret, which stands at the start of a line.
bool ApplyTabsAbove(Engine& e, const PayloadLine& line, const Payload& p) {
    EngineRecord& rec = e.rec;
    const LineRef caretRef = rec.CaretLineRef;
    const uint32_t caretLine = rec.CaretLine;
    LineRef upper{};
    {
        const auto lower = LockLine(e, caretRef);
        if (!lower || caretLine == 0) return false;
        upper = lower->Prev();
    }
    rec.CaretLineRef = upper;
    rec.CaretLine = caretLine - 1;
    const bool applied = ApplyTabs(e, *line.tabs, p.resolutionX);
    rec.CaretLineRef = caretRef;
    rec.CaretLine = caretLine;
    return applied;
}

bool InsertRun(Engine& e, const PayloadRun& run, uint16_t type) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.text.data());
    for (size_t at = 0; at < run.text.size();) {
        uint32_t used = 0;
        if (!CaretLineRoom(e, used)) return false;
        if (used >= LineInsertLimit) {
            // A full line continues its paragraph on a new line.
            if (!SplitAfter(e, Bit(LineFlag::LineBreak), false)) return false;
            continue;
        }
        const size_t count = std::min<size_t>(run.text.size() - at, LineInsertLimit - used);
        if (!EditInsertBytes(e, bytes + at, static_cast<uint16_t>(count), type)) return false;
        at += count;
    }
    return true;
}

void FinishInsertion(Engine& e, TextPos start, LineRef startRef) {
    EngineRecord& rec = e.rec;
    e.sel.first = start;
    e.sel.second = {rec.CaretColumn, rec.CaretLine};
    if (rec.Options.Has(Option::WordWrap)) FmtReformatRange(e);
    LayoutMarkReflow(rec, start.line, rec.CaretPage, startRef);
    if (auto line = LockLine(e, rec.CaretLineRef)) {
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
        RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
    }
    if (rec.WindowGone) return;
    CaretClampX(rec);
    if (!rec.States.Has(State::Redraw)) return;
    ViewRepaint(e, false);
    ScrollSyncVert(e);
    ViewUpdateStatusLine(e);
    CaretUpdate(e);
}

}  // namespace

bool PayloadWriteSelection(Engine& e, const PayloadWriteOptions& options, PayloadBytes& out) {
    out = {};
    ByteSink native(out.native);
    if (options.native) WriteHeader(e, native);
    uint32_t lines = 0;
    for (const SelectionRange* range = &e.sel; range; range = range->more.get()) {
        const TextPos start = range->Start(), end = range->End();
        LineWalker walk(e, LineRefAt(e, start.line));
        for (uint32_t number = start.line; walk && number <= end.line; walk.Next(), ++number) {
            const size_t length = UsableLength(walk);
            LineCopy copy;
            copy.from = number == start.line ? std::min<size_t>(start.column, length) : 0;
            copy.to = number == end.line ? std::min<size_t>(end.column, length) : length;
            copy.toEnd = copy.to == length && number != end.line;
            copy.lastOfRange = number == end.line;
            if (copy.to < copy.from) copy.to = copy.from;
            if (!WriteLine(e, walk, copy, options, options.native ? &native : nullptr, out.text))
                return false;
            ++lines;
            if (number == end.line) break;
        }
    }
    if (options.native) native.PutU32At(SlotBytes, lines);
    return true;
}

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

bool PayloadInsert(Engine& e, const Payload& p, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    const std::vector<uint16_t> fonts = MapFonts(e, p);
    const std::vector<uint8_t> colors = MapColors(e, p);
    if (rec.WindowGone) return true;
    const uint8_t style = rec.CaretStyle, color = rec.CaretColor;
    const int16_t font = rec.CaretFont;
    DocMarkModified(e);
    if (rec.WindowGone) return true;
    const TextPos start{rec.CaretColumn, rec.CaretLine};
    const LineRef startRef = rec.CaretLineRef;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const PayloadLine& line = p.lines[i];
        // A span's text is plain text until its opening mark has been put in the line,
        // and a line whose span was so changed keeps the target's tabs.
        bool spanOpen = false;
        bool spanChanged = false;
        for (const PayloadRun& run : line.runs) {
            rec.CaretStyle = run.style;
            if (p.packet) {
                rec.CaretColor = run.color < rec.ColorCount ? run.color : 0;
                const uint16_t base = fonts[run.font];
                const uint16_t styled = FontTableStyleIndex(e, base, run.style);
                rec.CaretFont = static_cast<int16_t>(styled == FontFailed ? base : styled);
            } else {
                rec.CaretColor = colors.empty() ? 0 : colors[run.color];
                rec.CaretFont = static_cast<int16_t>(fonts.empty() ? 0 : fonts[run.font]);
            }
            const uint16_t type = run.type == RUN_TEXT2 && !spanOpen ? uint16_t{RUN_TEXT} : run.type;
            spanChanged = spanChanged || type != run.type;
            if (!InsertRun(e, run, type)) return false;
            if (run.type == RUN_TAB && !run.text.empty() && run.text[0] == MARK_SPANOPEN) spanOpen = true;
        }
        if (i + 1 == p.lines.size()) break;
        if (!SplitAfter(e, line.flags, i > 0)) return false;
        if (line.tabs && (line.flags & Bit(LineFlag::HardEnd)) && !spanChanged && !ApplyTabsAbove(e, line, p))
            return false;
    }
    rec.CaretStyle = style;
    rec.CaretColor = color;
    rec.CaretFont = font;
    // The record comes before re-breaking, which carries its range along.
    if (undo == RecordUndo::Yes) UndoAddInsertText(e, start);
    FinishInsertion(e, start, startRef);
    return true;
}

}  // namespace kvrtc
