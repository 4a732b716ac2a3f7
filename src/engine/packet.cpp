/*
 * The selection is written out as a portable byte payload with plain text beside it, and a decoded
 * payload is put into the document at the caret. For writing, PayloadWriteSelection emits a
 * header, sends the lines of each selected range through WriteLine and patches the line count in
 * at the end; object data goes inline, with handles reduced to zeros or presence marks. For
 * insertion, PayloadInsert first maps fonts and colours to the document's own, then sets the
 * caret's attributes for each run and splits the paragraph between lines. The insertion helpers
 * share the caret's position and attributes as their state, so their order matters.
 */
#include "engine/packet.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/log_font.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "engine/edit_text.h"
#include "engine/notify.h"
#include "engine/undo_history.h"
#include "engine/view_refresh.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/tab_bar.h"
#include "kvrtc/tab_records.h"
#include "layout/caret_position.h"
#include "layout/caret_update.h"
#include "layout/reformat.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "layout/view_progress.h"
#include "objects/dib.h"
#include "objects/field_table.h"
#include "objects/object_insert.h"
#include "objects/picture_object.h"
#include "resource_ids.h"
#include "state/caret_clamp.h"
#include "store/caret_attributes.h"
#include "store/color_table.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/printer_setup.h"
#include "store/printer_table.h"
#include "store/run_objects.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

constexpr uint16_t Bit(LineFlag flag) { return static_cast<uint16_t>(flag); }

using payload::EmbeddedRecordBytes;
using payload::EmbeddedValueOffset;
using payload::FieldRecordBytes;
using payload::FieldTextLengthOffset;
using payload::FormFeed;
using payload::LogFontBytes;
using payload::MaxExtraData;
using payload::MaxPayloadSegments;
using payload::ObjectValueMark;
using payload::OutlineModeIgnore;
using payload::OutlineModeKeep;
using payload::OutlineModeKeepCollapsed;
using payload::PictureDibOffset;
using payload::PictureMetafileOffset;
using payload::PutU16;
using payload::SegmentChainOffset;
using payload::SegmentLinkBytes;
using payload::SegmentRecordBytes;
using payload::SlotBytes;

// The decoder builds without the engine's headers; its copies of their numbers must agree.
static_assert(payload::PictureRecordBytes == PictureRecordBytes);
static_assert(payload::MaxFieldText == MaxFieldTextBytes);
static_assert(payload::TabIndentLeft == TAB_INDENT_LEFT && payload::TabIndentFirst == TAB_INDENT_FIRST);
static_assert(payload::MaxTabEntries == TAB_TABLE_MAX_ENTRIES);
static_assert(payload::LogFontBytes == sizeof(LOGFONTA));

// Lines stay below this many bytes, with room for a pad and a marker.
constexpr uint32_t LineInsertLimit = 16367;

// ---- writing ----

class ByteSink {
public:
    // The sink keeps a reference, so the vector must outlive it. Writing goes on at the vector's
    // end, which lets PictureData append to a record that is already there. Numbers go out low
    // byte first: U16(0x1234) gives 34 12.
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
        // Slot(300, 2) gives 2C 01 00 00. A value wider than `width` loses its upper bytes.
        for (size_t i = 0; i < SlotBytes; ++i) U8(i < width ? static_cast<uint8_t>(v >> (8 * i)) : 0);
    }
    void Bytes(const uint8_t* data, size_t count) { out_.insert(out_.end(), data, data + count); }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }
    size_t Size() const { return out_.size(); }
    // Overwrites bytes already written and never grows the vector, so `at` + 4 must not pass
    // Size().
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

// The document's last line counts its end mark in usedLen, and the mark must not be copied: a last
// line with usedLen 1 has no usable text.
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
    // Outline information goes along only while the highlight flag is set and the first selected
    // line has kind 1, 5, 6 or 7. The level is written for kinds 1 and 6 and stays 0 otherwise.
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
    // An empty list takes the place of a missing font table, so the count is written as 0 and
    // `fonts` can be a reference either way, without a copy. The colours below are handled alike.
    static const std::vector<FontEntry> noFonts;
    const auto& fonts = e.doc.Fonts ? e.doc.Fonts->entries : noFonts;
    out.Slot(static_cast<uint16_t>(fonts.size()), 2);
    for (const FontEntry& font : fonts) {
        out.Slot(font.size, 2);
        LOGFONTA face{};
        // An entry without a record goes out with a zeroed LOGFONT in which only the face name is
        // filled.
        if (font.record) face = font.record->printer.font;
        const auto name = FontFaceName(font.face);
        // The whole array is copied, so `name` must hold at least LF_FACESIZE bytes. The next line
        // guarantees a terminator for a name that fills it.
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
    // Zeroed at full size first: an object that is null or cannot be locked still gives a record
    // of the length the format calls for.
    std::vector<uint8_t> bytes(count, 0);
    if (object) {
        const TextLock record = LockText(e.store, object, count);
        if (record) std::memcpy(bytes.data(), record.data(), count);
    }
    for (size_t at : handles) std::memset(bytes.data() + at, 0, 4);
    return bytes;
}

// A slot that held a handle says only whether one was there.
void MarkHandleSlot(std::vector<uint8_t>& record, size_t at, bool present) {
    // A handle of 0x00012345 becomes 01 00 00 00, and an absent one 00 00 00 00.
    std::memset(record.data() + at, 0, 4);
    record[at] = present ? 1 : 0;
}

// The segment object's record, then its chain in order, each link saying only whether
// another follows.
std::vector<uint8_t> SegmentData(Engine& e, PageHandle object) {
    std::vector<uint8_t> data = ObjectBytes(e, object, SegmentRecordBytes, {});
    PageHandle segment = NullPageHandle;
    // The real handle has to be read before MarkHandleSlot replaces it with a mark; the links
    // below follow the same order.
    std::memcpy(&segment, data.data() + SegmentChainOffset, sizeof segment);
    std::vector<std::vector<uint8_t>> chain;
    // The bound ends a chain that is too long or runs in a circle. An unreadable link comes back
    // as zeros, which reads as a null handle and ends the chain as well.
    for (size_t count = 0; segment != NullPageHandle && count < MaxPayloadSegments; ++count) {
        chain.push_back(ObjectBytes(e, segment, SegmentLinkBytes, {}));
        std::memcpy(&segment, chain.back().data(), sizeof segment);
    }
    MarkHandleSlot(data, SegmentChainOffset, !chain.empty());
    for (size_t i = 0; i < chain.size(); ++i) {
        // A chain of three links gets the marks 1, 1 and 0.
        MarkHandleSlot(chain[i], 0, i + 1 < chain.size());
        data.insert(data.end(), chain[i].begin(), chain[i].end());
    }
    return data;
}

// The picture's record, then its image: a metafile's bits, else the packed DIB. An image
// that cannot be read goes with size 0.
std::vector<uint8_t> PictureData(Engine& e, PageHandle object) {
    std::vector<uint8_t> data = ObjectBytes(e, object, PictureRecordBytes, {});
    HandleToken dibToken = 0, metafileToken = 0;
    std::memcpy(&dibToken, data.data() + PictureDibOffset, sizeof dibToken);
    std::memcpy(&metafileToken, data.data() + PictureMetafileOffset, sizeof metafileToken);
    std::vector<uint8_t> image;
    bool metafile = false;
    // A metafile has precedence: once its token resolves, the DIB is not tried, even when the
    // metafile's bits cannot be read.
    if (const auto meta = HandleFor<HMETAFILE>(metafileToken)) {
        // With no buffer the call returns the size needed; the second call must then deliver
        // exactly that many bytes.
        const UINT size = GetMetaFileBitsEx(meta, 0, nullptr);
        if (size > 0 && TryAlloc([&] { image.resize(size); }) &&
            GetMetaFileBitsEx(meta, size, image.data()) == size)
            metafile = true;
        else
            image.clear();
    } else if (const GlobalBlockLock dib(HandleFor<HGLOBAL>(dibToken)); dib) {
        const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(dib.Data()), dib.Size()};
        // Only the bytes up to the end of the pixel bits are taken. With bits at offset 40 and
        // 1000 bytes long, a block of 1056 bytes gives 1040.
        if (const auto layout = DibCheckNormalized(bytes))
            image.assign(bytes.begin(), bytes.begin() + layout->bitsOffset + layout->bitsBytes);
    }
    // At most one of the two slots is marked, which tells a reader whether the image that follows
    // is a DIB or a metafile.
    MarkHandleSlot(data, PictureDibOffset, !image.empty() && !metafile);
    MarkHandleSlot(data, PictureMetafileOffset, metafile);
    ByteSink out(data);
    out.U32(static_cast<uint32_t>(image.size()));
    out.Bytes(image.data(), image.size());
    return data;
}

// The line's paragraph data block: its u32 length of what follows, then that many bytes.
bool ExtraDataBytes(Engine& e, const LineRecord& line, std::vector<uint8_t>& out) {
    if (!line.extraData) return false;
    const PageLock lock = LockBlock(e.store, line.extraData);
    uint32_t length = 0;
    if (!lock || lock.Size() < sizeof length) return false;
    std::memcpy(&length, lock.Data(), sizeof length);
    // The copy covers the length field and what it announces, but no more than the block holds or
    // the format allows. A length of 100 asks for 104 bytes; a block of only 64 gives 64.
    const size_t size =
        std::min<size_t>(size_t{length} + sizeof length, std::min<size_t>(lock.Size(), MaxExtraData));
    const auto* bytes = reinterpret_cast<const uint8_t*>(lock.Data());
    out.assign(bytes, bytes + size);
    // The length in the copy is rewritten to match what was really taken: 60 in the case of the
    // 64-byte block.
    const uint32_t held = static_cast<uint32_t>(size - sizeof length);
    std::memcpy(out.data(), &held, sizeof held);
    return true;
}

// The part of one line to copy, as the byte columns from `from` up to but not including `to`.
// PayloadWriteSelection sets toEnd on every line of a range but its last, and lastOfRange on that
// last one, even when its text is copied whole.
struct LineCopy {
    size_t from = 0, to = 0;
    bool toEnd = false;
    bool lastOfRange = false;
};

// Appends one line to `text` and, unless `native` is null, to the native bytes. The runs are
// collected in a buffer of their own, because the line's head, which goes before them, needs the
// number of bytes copied. False means that the line's text could not be locked; nothing of this
// line has been written then.
bool WriteLine(Engine& e, const LineWalker& walk, const LineCopy& copy, const PayloadWriteOptions& options,
               ByteSink* native, std::string& text) {
    const LineRecord& line = *walk;
    uint16_t flags = line.flags;
    if (!copy.toEnd || copy.lastOfRange) {
        // The last line of a range ends no paragraph: it loses its hard end and its tab table and
        // is marked LineBreak, the form SplitAfter also gives to a line without a hard end.
        flags = static_cast<uint16_t>((flags & ~(Bit(LineFlag::HardEnd) | Bit(LineFlag::Tabs))) |
                                      Bit(LineFlag::LineBreak));
    }
    std::vector<uint8_t> extra;
    // The flag tells a reader that a block follows, so it has to go when there is no block to
    // write. The tab flag below is treated in the same way.
    if ((flags & Bit(LineFlag::ExtraData)) && !ExtraDataBytes(e, line, extra))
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
        // A table made for this call is freed here, after its entries were read into `tabs`; the
        // line's own table is left alone.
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
    // The run's length has to be added to `offset` before Next moves the walker on.
    for (RunWalker run(e, line); run; offset += run->length, run.Next()) {
        if (!run->IsObject()) lastText = *run;
        const size_t start = offset, end = offset + run->length;
        // Clips the run to the copied part: a run over columns 10 to 20 with a copy from 15 to 40
        // gives 15 to 20, five bytes. A run that lies wholly outside is skipped.
        const size_t from = std::max(start, copy.from), to = std::min(end, copy.to);
        if (from >= to) continue;
        const StyleRun r = *run;
        lastRunAt = runs.size();
        ++runCount;
        // Each run record starts with two link words. The second stays 1 while another record
        // follows and is set to 0 on the last one once the loop is done.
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
        // Fills the four bytes in which a text run has its style, colour and font, so a run's head
        // takes 12 bytes in both cases. The object's handle is not written.
        runSink.U32(0);
        const PageHandle object = r.object;
        std::vector<uint8_t> data;
        uint8_t marker = 0;
        switch (r.type) {
            case RUN_SEGMENT:
                data = SegmentData(e, object);
                marker = MARK_SEGMENT;
                break;
            case RUN_PICTURE:
                data = PictureData(e, object);
                marker = MARK_PICTURE;
                break;
            case RUN_OBJECT:
                // The value's handle slot is zeroed, and the mark and zeros behind the record
                // carry none of the value's own data.
                data = ObjectBytes(e, object, EmbeddedRecordBytes, {EmbeddedValueOffset});
                data.push_back(ObjectValueMark);
                data.push_back(0);
                data.insert(data.end(), 4, 0);
                marker = MARK_OBJECT;
                break;
            default: {
                // The other run types are fields, and the type itself is the field's id.
                data = ObjectBytes(e, object, FieldRecordBytes, {});
                // The length is stored low byte first: the bytes 2C 01 mean 300.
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
        // Plain text gets a marker byte for a segment, picture or object only when the options ask
        // for it; fields have no marker here.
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
    // lastRunAt points at a real record even for an empty copy, because the branch above has then
    // written one.
    runs[lastRunAt + 2] = 0;  // the last record's second link word
    runs[lastRunAt + 3] = 0;
    if (native) {
        // The line's head has a fixed order: length, ascent, descent, flags, outline level and
        // kind. The flags tell a reader which of the blocks below follow before the runs.
        native->U16(copied);
        native->U16(line.ascent);
        native->U16(line.descent);
        native->U16(flags);
        native->U8(line.outlineLevel);
        native->U8(line.outlineKind);
        if (flags & Bit(LineFlag::Tabs)) {
            const auto count =
                static_cast<uint8_t>(std::min<size_t>(tabs.entries.size(), TAB_TABLE_MAX_ENTRIES));
            // Two bytes of table head and ten for each entry: a table with three tabs takes 32
            // bytes.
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
        if (flags & Bit(LineFlag::ExtraData)) {
            // Two lengths follow each other: the size of the whole block, then the block's own
            // length, which is four less. A block of 104 bytes starts with 104 and 100.
            native->U32(static_cast<uint32_t>(extra.size()));
            native->Bytes(extra.data(), extra.size());
        }
        native->Bytes(runs.data(), runs.size());
    }
    if (copy.toEnd && !copy.lastOfRange) {
        // Only a hard end breaks the plain text, so lines that were merely wrapped run on. The
        // line's own flags are tested here, not the adjusted copy.
        if (line.flags & Bit(LineFlag::HardEnd)) text.append("\r\n");
        if (copy.from == 0 && (line.flags & Bit(LineFlag::PageBreak)))
            text.push_back(static_cast<char>(FormFeed));
    }
    return true;
}

// ---- inserting ----

std::vector<uint16_t> MapFonts(Engine& e, const Payload& p) {
    // The result has one entry for each payload font, in the payload's order, so a run's font
    // number can index it directly. A font that cannot be had maps to 0.
    std::vector<uint16_t> map;
    for (const PayloadFont& font : p.fonts) {
        uint16_t index = FontFailed;
        const bool named = font.font.face[0] != 0;
        if (named && e.doc.Fonts) {
            // A payload font has its size in quarter points; a packet's LOGFONT its height
            // in printer pixels.
            FontRequest request;
            request.size = font.size;
            request.font = ToLogFont(font.font);
            unsigned unit = VXCF_UNIT_PRINTER;
            if (!p.packet) {
                // The height is then the size in quarter points: 48 for a 12-point font.
                request.font.lfHeight = font.size;
                unit = VXCF_UNIT_POINTS;
            }
            index = FontTableGetIndex(e, &request, font.style, unit);
        }
        if (index == FontFailed) {
            // A font without a name falls back to 0 without a word to the parent. The parent may
            // close the window while it handles this, which is why the state is tested before each
            // notification and again by PayloadInsert.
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
    // Without a colour table the map still has one entry for each payload colour, so that indexing
    // it with a run's colour stays in range.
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
    // Gives the bytes in use, not the bytes left; a caret column beyond the line's length counts
    // as used.
    used = std::max<uint32_t>(line->usedLen, e.rec.CaretColumn);
    return true;
}

// What a middle line, or an empty line that a packet line fills, takes of its flags.
constexpr uint16_t ParagraphBits = Bit(LineFlag::AlignMask) | Bit(LineFlag::SpacingMask) |
                                   Bit(LineFlag::Protected) | Bit(LineFlag::Hidden) |
                                   Bit(LineFlag::Collapsed);
// A packet never protects or hides.
constexpr uint16_t PacketParagraphBits = ParagraphBits & ~(Bit(LineFlag::Protected) | Bit(LineFlag::Hidden));

// Splits at the caret; the upper part ends as the payload line did, and takes the
// payload line's `paragraphBits`.
bool SplitAfter(Engine& e, uint16_t payloadFlags, uint16_t paragraphBits = 0) {
    // HardEnd alone is a paragraph's end, and HardEnd with LineBreak a line break inside a
    // paragraph. Without HardEnd the paragraph goes on in the next line.
    const bool hard = payloadFlags & Bit(LineFlag::HardEnd);
    const bool lineBreak = hard && (payloadFlags & Bit(LineFlag::LineBreak));
    SplitOptions split;
    split.end = lineBreak ? LineEnd::LineBreak : LineEnd::Paragraph;
    if (!EditSplitParagraph(e, split)) return false;
    // After the split the caret stands in the lower part, so the upper part is reached through its
    // Prev link.
    auto lower = LockLine(e, e.rec.CaretLineRef);
    if (!lower) return false;
    LineWalker upper(e, lower->Prev());
    if (!upper) return false;
    constexpr uint16_t endBits = Bit(LineFlag::HardEnd) | Bit(LineFlag::LineBreak) | Bit(LineFlag::PageBreak);
    const uint16_t take = endBits | paragraphBits;
    const auto keep = static_cast<uint16_t>(~take);
    // The bits in `take` come from the payload and all others stay the document's. With no
    // `paragraphBits`, alignment and spacing of the line are left as they were.
    uint16_t flags = static_cast<uint16_t>((upper->flags & keep) | (payloadFlags & take));
    // The split has just ended a paragraph; for a payload line without a hard end that is undone
    // here, so that the text runs on.
    if (!hard) flags = static_cast<uint16_t>((flags & ~Bit(LineFlag::HardEnd)) | Bit(LineFlag::LineBreak));
    upper->flags = flags;
    if (flags & Bit(LineFlag::PageBreak)) ++e.rec.PageCount;
    return true;
}

// The paragraph that the caret's line ends takes the payload line's table, with the
// positions brought to this printer's resolution; the table it had goes when unused.
// Packets and older writers give printer pixels only; document units follow from this printer.
bool ApplyTabs(Engine& e, const PayloadTabs& payloadTabs, const Payload& p) {
    PrinterSettings printer;
    // Without printer settings the resolution counts as 0, and both conversions below are skipped.
    const uint16_t dpi = PrnSettingsOf(e, printer) ? printer.DpiX : 0;
    TabList tabs;
    tabs.reserved = payloadTabs.reserved;
    for (const PayloadTab& entry : payloadTabs.entries)
        tabs.entries.push_back({entry.position, entry.positionUnits, entry.kind, entry.reserved});
    if (dpi && p.resolutionX && dpi != p.resolutionX)
        for (TabEntry& entry : tabs.entries)
            entry.position = static_cast<int32_t>(int64_t{entry.position} * dpi / p.resolutionX);
    // This must follow the scaling above, since it starts from positions in this printer's pixels.
    // With 1440 units to the inch and 300 dots per inch, position 300 gives 1440.
    if (p.tabsInPixels && dpi)
        for (TabEntry& entry : tabs.entries)
            entry.positionUnits = static_cast<int32_t>(
                (int64_t{e.rec.UnitsPerInch} * entry.position * 10 + 5) / (int64_t{dpi} * 10));
    bool failed = false;
    const PageHandle table = TabTableWrite(e.store, tabs, failed);
    // `failed` alone decides; the handle is passed on without a test of its own.
    if (failed) return false;
    return TabReplaceTable(e, table, false) != 0;
}

// The paragraph that ends just above the caret, which stands at the start of a line.
bool ApplyTabsAbove(Engine& e, const PayloadLine& line, const Payload& p) {
    // ApplyTabs works on the paragraph of the caret's line, so the caret is moved up one line for
    // the call and then put back whether or not the call succeeded.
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
    const bool applied = ApplyTabs(e, *line.tabs, p);
    rec.CaretLineRef = caretRef;
    rec.CaretLine = caretLine;
    return applied;
}

// A packet line that goes into a line without text gives it its paragraph's look; the
// line's end stays until a split sets it.
void TakePacketLook(Engine& e, uint16_t packetFlags) {
    LineWalker line(e, e.rec.CaretLineRef);
    // A line that already has text keeps its own look, so this has to be called before the line's
    // runs go in.
    if (!line || UsableLength(line) > 0) return;
    line->flags =
        static_cast<uint16_t>((line->flags & ~PacketParagraphBits) | (packetFlags & PacketParagraphBits));
}

// Applies to the caret's line, so PayloadInsert calls it before the split moves the caret on. A
// line that cannot be locked is passed over without an error.
void TakeOutline(Engine& e, const PayloadLine& payload) {
    if (auto line = LockLine(e, e.rec.CaretLineRef)) {
        line->outlineLevel = payload.outlineLevel;
        line->outlineKind = payload.outlineKind;
    }
}

// The line just above the caret, which took a payload line's end, takes its paragraph data
// in a block of its own, unless it has such data already.
bool TakeParagraphData(Engine& e, const std::vector<uint8_t>& data) {
    const auto lower = LockLine(e, e.rec.CaretLineRef);
    if (!lower) return false;
    LineWalker upper(e, lower->Prev());
    if (!upper) return false;
    // Data already on the line stays, and this counts as success.
    if (upper->extraData) return true;
    const PageHandle block = e.store.Alloc(static_cast<uint32_t>(data.size()));
    if (!block) return false;
    if (const PageLock lock = LockBlock(e.store, block)) {
        std::memcpy(lock.Data(), data.data(), data.size());
    } else {
        e.store.Free(block);
        return false;
    }
    // The block is attached only once it is filled, with handle and flag set together, so that the
    // line never names a block without its data.
    upper->extraData = block;
    upper->flags = static_cast<uint16_t>(upper->flags | Bit(LineFlag::ExtraData));
    return true;
}

// Inserts the text in pieces that fit the line limit. With 16000 bytes used, a run of 1000 puts
// 367 bytes in, splits, and puts the other 633 on the new line.
bool InsertRun(Engine& e, const PayloadRun& run, uint16_t type) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.text.data());
    for (size_t at = 0; at < run.text.size();) {
        uint32_t used = 0;
        if (!CaretLineRoom(e, used)) return false;
        if (used >= LineInsertLimit) {
            // A full line continues its paragraph on a new line.
            if (!SplitAfter(e, Bit(LineFlag::LineBreak))) return false;
            // Nothing was inserted, so `at` stays and the new line is measured afresh.
            continue;
        }
        const size_t count = std::min<size_t>(run.text.size() - at, LineInsertLimit - used);
        // The cast loses nothing, because `count` cannot exceed LineInsertLimit.
        if (!EditInsertBytes(e, bytes + at, static_cast<uint16_t>(count), type)) return false;
        at += count;
    }
    return true;
}

// A full line continues its paragraph on a new line before an object goes in.
bool RoomForObject(Engine& e) {
    uint32_t used = 0;
    if (!CaretLineRoom(e, used)) return false;
    // A line with 16366 bytes still takes the object; at 16367 it is split first.
    return used < LineInsertLimit || SplitAfter(e, Bit(LineFlag::LineBreak));
}

// A record in the store, its head taking the caret's attributes.
PageHandle StoreRecord(Engine& e, std::vector<uint8_t> record) {
    // Works on a copy, because the head is rewritten, and needs a record of at least four bytes.
    // PayloadInsert has set the caret's attributes from the run by now. The caller owns the block
    // returned; null means that nothing was stored.
    const EngineRecord& rec = e.rec;
    record[0] = rec.CaretStyle;
    record[1] = rec.CaretColor;
    PutU16(record, 2, static_cast<uint16_t>(rec.CaretFont));
    const PageHandle stored = e.store.Alloc(static_cast<uint32_t>(record.size()));
    if (!stored) return NullPageHandle;
    const PageLock lock = LockBlock(e.store, stored);
    if (!lock) {
        e.store.Free(stored);
        return NullPageHandle;
    }
    std::memcpy(lock.Data(), record.data(), record.size());
    return stored;
}

// Takes over `record` whatever the outcome. A null handle is answered with false, so the result of
// StoreRecord can be passed straight in.
bool PlaceObject(Engine& e, uint8_t marker, uint16_t type, PageHandle record) {
    if (!record) return false;
    if (!ObjectInsertMarker(e, marker, type, record)) {
        // The record is released as if it hung on a run of its type, so that what it owns, such as
        // a segment's chain, goes with it.
        StyleRun orphan{};
        orphan.type = type;
        orphan.object = record;
        RunReleaseObject(e.doc, e.store, orphan);
        return false;
    }
    // The caret steps over the marker, so that the next run goes behind the object.
    ++e.rec.CaretColumn;
    return true;
}

// The chain is built from its end, so that each segment names the next.
bool InsertSegment(Engine& e, const PayloadObject& object) {
    std::vector<PageHandle> stored;
    // Returns false each time, so that a failure can free the chain and leave in one statement.
    const auto freeChain = [&] {
        for (PageHandle segment : stored) e.store.Free(segment);
        return false;
    };
    PageHandle next = NullPageHandle;
    for (auto segment = object.segments.rbegin(); segment != object.segments.rend(); ++segment) {
        const PageHandle block = e.store.Alloc(static_cast<uint32_t>(segment->size()));
        if (!block) return freeChain();
        // Noted before the lock is tried, so that freeChain also frees a block that cannot be
        // locked.
        stored.push_back(block);
        const PageLock lock = LockBlock(e.store, block);
        if (!lock) return freeChain();
        std::memcpy(lock.Data(), segment->data(), segment->size());
        // The link's first bytes held only a presence mark and now get the real handle. For
        // segments A, B and C, C is stored first with a null link, then B naming C, then A naming
        // B.
        std::memcpy(lock.Data(), &next, sizeof next);
        next = block;
    }
    std::vector<uint8_t> record = object.record;
    // `next` is now the chain's first segment, or null when the object came without segments.
    std::memcpy(record.data() + SegmentChainOffset, &next, sizeof next);
    const PageHandle head = StoreRecord(e, record);
    if (!head) return freeChain();
    // From here the record owns the chain.
    return PlaceObject(e, MARK_SEGMENT, RUN_SEGMENT, head);
}

// A bitmap's rows, word-aligned as CreateBitmap takes them, made into a packed DIB.
HGLOBAL DibFromPacketBitmap(const PayloadObject& object) {
    const PayloadBitmap& b = *object.bitmap;
    // Rounds a row up to whole 16-bit words: 9 pixels of 1 bit take 2 bytes. Source rows lie
    // widthBytes apart, so with 4-byte rows the last two bytes of each are left out. The image
    // must hold at least `stride` bytes from the start of each row.
    const size_t stride = (size_t(b.width) * b.bitsPixel + 15) / 16 * 2;
    std::vector<uint8_t> rows;
    if (!TryAlloc([&] { rows.resize(stride * size_t(b.height)); })) return nullptr;
    for (size_t y = 0; y < size_t(b.height); ++y)
        std::memcpy(rows.data() + y * stride, object.image.data() + y * size_t(b.widthBytes), stride);
    const HBITMAP bitmap = CreateBitmap(b.width, b.height, b.planes, b.bitsPixel, rows.data());
    if (!bitmap) return nullptr;
    const HGLOBAL dib = DibFromBitmap(bitmap);
    // The bitmap was only a step on the way to the DIB, so it goes whether or not the DIB could be
    // made.
    DeleteObject(bitmap);
    return dib;
}

bool InsertPicture(Engine& e, const PayloadObject& object) {
    PictureObject picture{};
    // The record's image slots hold marks rather than handles; the image made below is handed over
    // separately.
    std::memcpy(&picture, object.record.data(), sizeof picture);
    HGLOBAL dib = nullptr;
    HMETAFILE metafile = nullptr;
    if (object.bitmap)
        dib = DibFromPacketBitmap(object);
    else if (object.metafile)
        metafile = SetMetaFileBitsEx(static_cast<UINT>(object.image.size()), object.image.data());
    else if (!object.image.empty())
        dib = DibBlockFromBytes(object.image);
    // A picture whose writer could not read its image, or whose image cannot be made here,
    // is left out: a picture that shows nothing is no use to the reader.
    if (!dib && !metafile) return true;
    // On success the image belongs to the document. Until then it is this function's, so a failure
    // frees it below.
    if (PictPlaceRecord(e, picture, dib, metafile)) {
        ++e.rec.CaretColumn;
        return true;
    }
    if (dib) GlobalFree(dib);
    if (metafile) DeleteMetaFile(metafile);
    return false;
}

// A field enters the document's table under its id, unless its writer had no table; a width
// the writer's printer measured follows this printer unless a shown name sets it.
bool InsertField(Engine& e, uint16_t id, const PayloadObject& object, uint16_t resolutionX, bool enter) {
    std::vector<uint8_t> record = object.record;
    FieldHead head{};
    std::memcpy(&head, record.data(), sizeof head);
    const auto flags = Flags<FieldFlag>::FromWord(head.flags);
    PrinterSettings printer;
    const uint16_t dpi = PrnSettingsOf(e, printer) ? printer.DpiX : 0;
    // The width is left alone for a field that shows its data and has no fixed width.
    const bool keepWidth = flags.Has(FieldFlag::ShowsData) && !flags.Has(FieldFlag::FixedWidth);
    // A width of 200 measured at 600 dots per inch becomes 100 at 300, and results above 65535 are
    // capped. InsertObject passes resolution 0 for packets, which leaves their widths unscaled.
    if (!keepWidth && resolutionX && dpi && dpi != resolutionX)
        PutU16(
            record, 4,
            static_cast<uint16_t>(std::min<uint32_t>(uint32_t{dpi} * head.head.width / resolutionX, 0xFFFF)));
    const char* text = reinterpret_cast<const char*>(record.data() + sizeof head);
    // Three cases: nothing is entered when the writer had no table; a field that shows its data is
    // entered under its name; another one is entered without a name, and only if its id is not yet
    // known.
    const bool entered = !enter                            ? true
                         : flags.Has(FieldFlag::ShowsData) ? FieldTableSet(e, text, head.nameLen, id)
                         : FieldTableFind(e, id)           ? true
                                                           : FieldTableSet(e, nullptr, 0, id);
    // The record is stored only after the table entry succeeded, so a failure there leaves no
    // block to free.
    return entered && PlaceObject(e, MARK_FIELD, id, StoreRecord(e, record));
}

bool InsertObject(Engine& e, const PayloadRun& run, const Payload& p) {
    // Room is made before anything is stored, since a split moves the caret to a new line.
    if (!RoomForObject(e)) return false;
    const PayloadObject& object = *run.object;
    switch (run.type) {
        case RUN_SEGMENT:
            return InsertSegment(e, object);
        case RUN_PICTURE:
            return InsertPicture(e, object);
        case RUN_OBJECT:
            return PlaceObject(e, MARK_OBJECT, RUN_OBJECT, StoreRecord(e, object.record));
        default:
            return InsertField(e, run.type, object, p.packet ? 0 : p.resolutionX, p.enterFields);
    }
}

void FinishInsertion(Engine& e, TextPos start, LineRef startRef) {
    EngineRecord& rec = e.rec;
    // The selection is set to the inserted text first, because the re-breaking below takes no
    // range of its own.
    e.sel.first = start;
    e.sel.second = {rec.CaretColumn, rec.CaretLine};
    if (rec.Options.Has(Option::WordWrap)) FmtReformatRange(e);
    LayoutMarkReflow(rec, start.line, rec.CaretPage, startRef);
    if (auto line = LockLine(e, rec.CaretLineRef)) {
        // The caret's x position and attributes are worked out again here, after re-breaking may
        // have changed the line.
        rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
        RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
    }
    if (rec.WindowGone) return;
    CaretClampX(rec);
    // With redrawing off, the caret and layout data are up to date but nothing is painted.
    if (!rec.States.Has(State::Redraw)) return;
    ViewRepaint(e, false);
    ScrollSyncVert(e);
    ViewUpdateStatusLine(e);
    CaretUpdate(e);
}

}  // namespace

// Appends the ranges one after another, starting from the engine's own selection and following the
// `more` links. Without the native option only the text is produced. False means that a line could
// not be read.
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
            // An end before the start gives an empty copy, so that the unsigned lengths taken from
            // it cannot wrap.
            if (copy.to < copy.from) copy.to = copy.from;
            if (!WriteLine(e, walk, copy, options, options.native ? &native : nullptr, out.text))
                return false;
            ++lines;
            if (number == end.line) break;
        }
    }
    // The count is the second slot of the header, so it lies at offset SlotBytes. It becomes known
    // only after the walk.
    if (options.native) native.PutU32At(SlotBytes, lines);
    return true;
}

bool PayloadInsert(Engine& e, const Payload& p, RecordUndo undo) {
    EngineRecord& rec = e.rec;
    const std::vector<uint16_t> fonts = MapFonts(e, p);
    const std::vector<uint8_t> colors = MapColors(e, p);
    // Font messages may have led the parent to close the window. That is reported as done, not as
    // a failure; the same holds for the tests further down.
    if (rec.WindowGone) return true;
    // The loop uses the caret's attributes to hand each run's format to the insertion helpers, so
    // the user's own are saved here and put back after it.
    const uint8_t style = rec.CaretStyle, color = rec.CaretColor;
    const int16_t font = rec.CaretFont;
    DocMarkModified(e);
    if (rec.WindowGone) return true;
    const TextPos start{rec.CaretColumn, rec.CaretLine};
    const LineRef startRef = rec.CaretLineRef;
    std::optional<ViewProgress> progress;
    if (p.lines.size() > 1 && rec.States.Has(State::Redraw)) progress.emplace(e, IDS_PROGRESSLOAD);
    // Makes for about a hundred steps: 2500 lines count in steps of 25, and fewer than 200 in
    // steps of 1.
    const uint64_t progressStep = std::max<uint64_t>(p.lines.size() / 100, 1);
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (progress) {
            progress->Count(i, p.lines.size(), progressStep);
            // The parent, told of the progress, may have closed the window or its document.
            if (!progress->Alive()) return true;
        }
        const PayloadLine& line = p.lines[i];
        const bool last = i + 1 == p.lines.size();
        // A span's text is plain text until its opening mark has been put in the line,
        // and a line whose span was so changed keeps the target's tabs.
        bool spanOpen = false;
        bool spanChanged = false;
        if (p.packet) TakePacketLook(e, line.flags);
        for (const PayloadRun& run : line.runs) {
            rec.CaretStyle = run.style;
            if (p.colorsByIndex) {
                const uint8_t index = p.packet ? ColorMapLegacyIndex(run.color) : run.color;
                // An index beyond the document's colours falls back to colour 0.
                rec.CaretColor = index < rec.ColorCount ? index : 0;
            } else {
                rec.CaretColor = colors.empty() ? 0 : colors[run.color];
            }
            if (p.packet) {
                const uint16_t base = fonts[run.font];
                // A packet's style is applied by looking up the styled variant of its font; when
                // there is none, the plain font serves.
                const uint16_t styled = FontTableStyleIndex(e, base, run.style);
                rec.CaretFont = static_cast<int16_t>(styled == FontFailed ? base : styled);
            } else {
                rec.CaretFont = static_cast<int16_t>(fonts.empty() ? 0 : fonts[run.font]);
            }
            if (run.object) {
                if (!InsertObject(e, run, p)) return false;
                continue;
            }
            // A RUN_TEXT2 run goes in as RUN_TEXT as long as no RUN_TAB run starting with
            // MARK_SPANOPEN has come before it in this payload line.
            const uint16_t type = run.type == RUN_TEXT2 && !spanOpen ? uint16_t{RUN_TEXT} : run.type;
            spanChanged = spanChanged || type != run.type;
            if (!InsertRun(e, run, type)) return false;
            if (run.type == RUN_TAB && !run.text.empty() && run.text[0] == MARK_SPANOPEN) spanOpen = true;
        }
        if (p.keepOutline) TakeOutline(e, line);
        // A packet's table goes with each of its lines; a payload's with a paragraph's end.
        const bool tabs = line.tabs && !spanChanged && (p.packet || (line.flags & Bit(LineFlag::HardEnd)));
        if (last) {
            // The last line is not followed by a split, so its table goes to the paragraph the
            // caret is in, and only for a packet.
            if (tabs && p.packet && !ApplyTabs(e, *line.tabs, p)) return false;
            break;
        }
        // The first payload line joins the line the caret was in, which keeps its own alignment
        // and spacing; later lines bring theirs.
        const uint16_t taken = i == 0 ? 0 : p.packet ? PacketParagraphBits : ParagraphBits;
        // The split comes first: it moves the caret to the start of a new line, and the two calls
        // below reach the finished line as the one above the caret.
        if (!SplitAfter(e, line.flags, taken)) return false;
        if (!line.extraData.empty() && !TakeParagraphData(e, line.extraData)) return false;
        if (tabs && !ApplyTabsAbove(e, line, p)) return false;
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
