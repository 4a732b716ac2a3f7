/*
 * Saves an engine's document as a run of records, each a four-byte frame of tag and length
 * followed by its payload, into a file or a memory block. NativeWriteDocument opens the stream,
 * runs one Writer and turns the outcome into a result and the document's modified state.
 * Writer::Run puts out the header, the settings, the tables and the panes, then the lines and the
 * end record, and corrects the header's line count if it turned out different. Images and pane
 * contents too big for one record are spread over several by NativeWriteSplitRecord. A step that
 * answers false ends the save.
 */
#include "formats/native/native_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/device_context.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "engine/engine_window.h"
#include "formats/native/native_records.h"
#include "kvrtc/engine_messages.h"
#include "layout/layout_printer.h"
#include "layout/view_progress.h"
#include "objects/dib_format.h"
#include "objects/field_table.h"
#include "resource_ids.h"
#include "store/color_table.h"
#include "store/doc_info.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/tab_table.h"

namespace kvrtc {
namespace {

// Lines of the kinds None and Continued get no numbering record; FirstItem at level 0 is what a
// save with NWF_NUMBERSTART waits for.
constexpr uint16_t NumberingNone = 0;
constexpr uint16_t NumberingContinued = 2;
constexpr uint8_t NumberingFirstItem = 1;

Bytes AsBytes(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }

// One white pixel as a packed 24-bit DIB.
std::vector<uint8_t> BlankDib() {
    constexpr uint16_t BlankBitCount = 24;
    constexpr uint32_t BlankRowBytes = 4;
    PayloadWriter dib;
    dib.U32(DibInfoHeaderBytes);
    dib.U32(1);  // width
    dib.U32(1);  // height, bottom-up
    dib.U16(1);  // planes
    dib.U16(BlankBitCount);
    dib.U32(DIB_RGB);
    dib.U32(BlankRowBytes);
    dib.Zeros(4 * sizeof(uint32_t));  // resolution and colour counts
    for (int channel = 0; channel < 3; ++channel) dib.U8(0xFF);
    // DIB rows are padded to a multiple of four bytes: three channel bytes and one zero here.
    dib.Zeros(BlankRowBytes - 3);
    return std::move(dib.Data());
}

// Serves one save: the line counts and the remembered tab table start empty and are not reset by
// Run. The engine, stream and progress are held by reference and must outlive it.
class Writer {
public:
    Writer(Engine& e, NativeStream& stream, uint32_t flags, ViewProgress& progress)
        : e_(e), out_(stream), flags_(flags), progress_(progress) {}

    bool Run();

private:
    bool Header();
    bool Settings();
    bool Information();
    bool Fonts();
    bool Colors();
    bool Fields();
    bool Panes();
    bool Lines();
    bool Line(LineRef ref, const LineRecord& line, bool last);
    bool Runs(const LineRecord& line, bool last);
    bool Picture(const StyleRun& run);
    bool Object(const StyleRun& run);
    bool Tabs(const LineRecord& line);
    // Fails without writing anything when the payload is over NativeMaxPayload, as
    // NativeWriteRecord does.
    bool Put(uint16_t tag, const PayloadWriter& payload) {
        return NativeWriteRecord(out_, tag, payload.Data());
    }

    Engine& e_;
    NativeStream& out_;
    uint32_t flags_;
    ViewProgress& progress_;
    // Where the header's frame starts, which is not 0 when the stream appends to a file.
    uint32_t headerPosition_ = 0;
    // The count put in the header before any line is visited; in a range save it also limits how
    // many lines are visited.
    uint32_t declaredLines_ = 0;
    uint32_t writtenLines_ = 0;
    // The encoded payload of the last tab record written, valid while haveTabs_ is set.
    std::vector<uint8_t> lastTabs_;
    bool haveTabs_ = false;
};

bool Writer::Run() {
    if (!Header() || !Settings() || !Information() || !Fonts() || !Colors() || !Fields() || !Panes() ||
        !Lines())
        return false;
    if (!NativeWriteRecord(out_, NTAG_END, {})) return false;
    // The counts differ when NWF_NUMBERSTART left lines out: with 10 declared and 7 written, the
    // bytes 07 00 00 00 replace the count. This relies on the count being the first four bytes of
    // the header payload, right behind the frame.
    if (writtenLines_ != declaredLines_) {
        uint8_t count[4];
        for (int i = 0; i < 4; ++i) count[i] = static_cast<uint8_t>(writtenLines_ >> (8 * i));
        if (!out_.Patch(headerPosition_ + NativeFrameBytes, count, sizeof count)) return false;
    }
    return !out_.Failed();
}

bool Writer::Header() {
    // Must be taken before the header is written, since Run patches relative to it.
    headerPosition_ = out_.Position();
    if (flags_ & NWF_RANGE) {
        const TextPos& start = e_.sel.Start();
        const TextPos& end = e_.sel.End();
        // The line of the later end belongs to the range when some of it is selected.
        declaredLines_ = std::max<uint32_t>(1, end.line - start.line + (end.column > 0 ? 1 : 0));
    } else {
        declaredLines_ = e_.rec.LineCount;
    }
    PayloadWriter header;
    EncodeHeader(header, {declaredLines_, e_.rec.Info.SavedByVersion, e_.rec.Info.SaveCounter});
    return Put(flags_ & NWF_HEADER2 ? NTAG_HEADER2 : NTAG_HEADER, header);
}

bool Writer::Settings() {
    const DeviceResolutions dpi = CurrentResolutions(e_);
    PayloadWriter printer, screen, unit, page;
    printer.U16(dpi.printerX);
    printer.U16(dpi.printerY);
    screen.U16(dpi.screenX);
    screen.U16(dpi.screenY);
    unit.U16(e_.rec.UnitsPerInch);
    const EngineRecord& r = e_.rec;
    EncodePage(page, {r.LeftMargin, r.TopMargin, r.TextWidth, r.TextHeight, r.DefTab});
    return Put(NTAG_PRINTERRES, printer) && Put(NTAG_SCREENRES, screen) && Put(NTAG_UNIT, unit) &&
           Put(NTAG_PAGE, page);
}

bool Writer::Information() {
    for (uint16_t i = 0; i < VXDI_TEXTS; ++i) {
        // A text that is not set gets no record. The tag is NTAG_TITLE plus the index, so the text
        // tags must stay consecutive and in the order of Texts.
        if (!e_.rec.Info.Texts[i]) continue;
        const std::string value = DocInfoText(e_.store, e_.rec.Info, i);
        // A text over the payload limit is cut here, whereas a line that is too long fails the
        // save.
        const size_t length = std::min<size_t>(value.size(), NativeMaxPayload);
        if (!NativeWriteRecord(out_, static_cast<uint16_t>(NTAG_TITLE + i), AsBytes(value.data(), length)))
            return false;
    }
    return true;
}

// Takes the size and style from the font table entry, not from the LOGFONT, and the other values
// from the LOGFONT. The last byte of the face name is forced to zero, so the name always ends
// inside its array.
StoredFont StoredFrom(const LOGFONTA& font, uint16_t size, uint8_t style) {
    StoredFont stored;
    stored.size = size;
    stored.height = font.lfHeight;
    stored.width = font.lfWidth;
    stored.escapement = font.lfEscapement;
    stored.orientation = font.lfOrientation;
    stored.weight = font.lfWeight;
    stored.italic = font.lfItalic;
    stored.underline = font.lfUnderline;
    stored.strikeOut = font.lfStrikeOut;
    stored.charSet = font.lfCharSet;
    stored.outPrecision = font.lfOutPrecision;
    stored.clipPrecision = font.lfClipPrecision;
    stored.quality = font.lfQuality;
    stored.pitchAndFamily = font.lfPitchAndFamily;
    std::memcpy(stored.face.data(), font.lfFaceName, stored.face.size());
    stored.face.back() = 0;
    stored.style = style;
    return stored;
}

bool Writer::Fonts() {
    // A document with no font table still gets a count record, holding 0.
    const size_t count = e_.doc.Fonts ? e_.doc.Fonts->entries.size() : 0;
    PayloadWriter head;
    head.U16(static_cast<uint16_t>(count));
    if (!Put(NTAG_FONTCOUNT, head)) return false;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FontRecord* record = FontTableGet(e_, index);
        const FontEntry* entry = FontTableEntry(e_, index);
        if (!record || !entry) return false;  // a font left out would shift every later index
        // The screen font record goes directly before the font it belongs to. It is optional and
        // not part of the count, which covers the NTAG_FONT records alone.
        if (record->asRequested) {
            PayloadWriter screen;
            EncodeFont(screen, StoredFrom(record->screen.font, entry->size, 0), false);
            if (!Put(NTAG_SCREENFONT, screen)) return false;
        }
        PayloadWriter font;
        EncodeFont(font, StoredFrom(record->printer.font, entry->size, entry->style), true);
        if (!Put(NTAG_FONT, font)) return false;
    }
    return true;
}

bool Writer::Colors() {
    if (!e_.doc.Colors) return true;
    const auto& colors = e_.doc.Colors->entries;
    PayloadWriter table;
    // The smaller of the two counts keeps the loop inside the vector: 20 entries with a ColorCount
    // of 16 write 16 colours.
    const auto count = static_cast<uint16_t>(std::min<size_t>(colors.size(), e_.rec.ColorCount));
    table.U16(count);
    for (uint16_t i = 0; i < count; ++i) table.U32(colors[i]);
    return Put(NTAG_COLORS, table);
}

bool Writer::Fields() {
    const size_t count = FieldTableCount(e_);
    // Entry 0 of the field table is passed over and gets no record.
    for (size_t i = 1; i < count; ++i) {
        const auto entry = FieldTableEntryAt(e_, i);
        if (!entry) return false;
        std::string data;
        FieldDataText(e_, entry->id, data);
        PayloadWriter def;
        def.U16(entry->id);
        def.Zeros(8);  // the handles mean nothing outside this document
        // The text goes with its terminating zero. The limit leaves room for the 10 bytes ahead of
        // it, two for the id and eight for the zeroed handles.
        def.Append(AsBytes(data.c_str(), std::min<size_t>(data.size() + 1, NativeMaxPayload - 10)));
        PayloadWriter name;
        name.U16(entry->id);
        // A field without a name still gets its name record, holding the id alone, so definitions
        // and names stay paired.
        if (std::string text; FieldNameText(e_, entry->id, text))
            name.Append(AsBytes(text.c_str(), std::min<size_t>(text.size() + 1, NativeMaxPayload - 2)));
        if (!Put(NTAG_FIELDDEF, def) || !Put(NTAG_FIELDNAME, name)) return false;
    }
    return true;
}

// Has each living pane save itself into a memory image and embeds that image as one, possibly
// split, record. A document that does not own panes writes nothing here, and a pane that cannot be
// saved fails the whole save.
bool Writer::Panes() {
    if (!e_.rec.Panes.Has(Pane::Owner)) return true;
    const struct {
        HWND pane;
        uint16_t tag, splitTag;
    } panes[] = {{e_.rec.HeaderPane, NTAG_HEADERPANE, NTAG_HEADERPANESPLIT},
                 {e_.rec.FooterPane, NTAG_FOOTERPANE, NTAG_FOOTERPANESPLIT}};
    for (const auto& p : panes) {
        if (!p.pane || !IsWindow(p.pane)) continue;
        HGLOBAL image = nullptr;
        // A pane whose writer failed may still hand back the image its stream built.
        const LRESULT saved = SendMessageA(p.pane, VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image));
        // Takes the block before the result is looked at, so the early returns below free it too.
        const UniqueGlobal owned(image);
        if (!saved || !image) return false;
        // The exact size is asked for separately, because a global block can be larger than the
        // data in it. It goes ahead of the image in the record, and the block must hold at least
        // that much.
        const auto size = static_cast<uint32_t>(SendMessageA(p.pane, VXM_GETSAVEDSIZE, 0, 0));
        const GlobalBlockLock lock(image);
        if (!lock || lock.Size() < size) return false;
        PayloadWriter prefix;
        prefix.U32(size);
        if (!NativeWriteSplitRecord(out_, p.tag, p.splitTag, prefix.Data(), AsBytes(lock.Data(), size)))
            return false;
    }
    return true;
}

bool Writer::Lines() {
    LineRef first;
    {
        // The line after the last one is the first, so the walk starts from there.
        const auto last = LockLine(e_, LastLineRef);
        if (!last) return false;
        first = last->Next();
    }
    const bool range = flags_ & NWF_RANGE;
    const uint32_t startLine = range ? e_.sel.Start().line : 0;
    bool numberingStarted = !(flags_ & NWF_NUMBERSTART);
    // number is the line's index in the document; visited counts from the start of the range and
    // includes lines that are then left out.
    uint32_t number = 0, visited = 0;
    for (LineWalker walk(e_, first); walk; walk.Next(), ++number) {
        if (number < startLine) continue;
        if (range && visited >= declaredLines_) break;
        ++visited;
        progress_.Count(visited, e_.rec.LineCount, 0);
        if (!progress_.Alive()) return false;
        // Lines ahead of the first top-level item are passed over but still count as visited, so a
        // range ends where it should. In a range of 10 whose fourth line is that item, 7 are
        // written; without such an item none are, and the header is patched to 0.
        if (!numberingStarted) {
            numberingStarted = walk->outlineKind == NumberingFirstItem && walk->outlineLevel == 0;
            if (!numberingStarted) continue;
        }
        const LineRecord line = *walk;
        if (!Line(walk.Ref(), line, walk.IsLast())) return false;
        ++writtenLines_;
    }
    return !out_.Failed();
}

// Writes one line as its optional numbering record, the text record, the runs, the tabs if they
// changed, and an empty NTAG_LINEEND. The argument last refers to the document's last line, not
// the last of a range, so a range that stops earlier keeps its end mark.
bool Writer::Line(LineRef, const LineRecord& line, bool last) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    if (line.outlineKind != NumberingNone && line.outlineKind != NumberingContinued) {
        PayloadWriter numbering;
        numbering.U8(line.outlineLevel);
        numbering.U8(line.outlineKind);
        if (line.extraData && flags.Has(LineFlag::ExtraData)) {
            const PageLock block(e_.store, line.extraData);
            if (block) {
                uint16_t count = 0;
                // The block starts with a 16-bit byte count and its data begins at offset 4. The
                // data is cut to what fits behind the level and kind bytes.
                std::memcpy(&count, block.Data(), sizeof count);
                numbering.Append(AsBytes(block.Data() + 4, std::min<size_t>(count, NativeMaxPayload - 2)));
            }
        }
        if (!Put(NTAG_NUMBERING, numbering)) return false;
    }
    // The document's last line goes without its end mark, which every document has.
    const uint16_t textBytes =
        last && line.usedLen > 0 ? static_cast<uint16_t>(line.usedLen - 1) : line.usedLen;
    if (textBytes > NativeMaxPayload - 2) return false;
    {
        // The scope ends the text lock before the runs and tabs are written.
        const TextLock text = LockText(e_.store, line.text, textBytes);
        if (!text && textBytes > 0) return false;
        PayloadWriter head;
        head.U16(NTAG_LINE);
        // The length covers the flag word and the text: a last line with usedLen 13 has 12 text
        // bytes and a length of 14. The frame is built by hand so the text goes from the store to
        // the stream without a copy in a payload.
        head.U16(static_cast<uint16_t>(textBytes + 2));
        // The flag promises a table to the reader; a line that has none goes without it.
        Flags<LineFlag> written = flags;
        if (!line.tabTable) written.Clear(LineFlag::Tabs);
        head.U16(written.Value());
        if (!out_.Write(head.Data().data(), static_cast<uint32_t>(head.Data().size())) ||
            !out_.Write(text.data(), textBytes))
            return false;
    }
    return Runs(line, last) && Tabs(line) && NativeWriteRecord(out_, NTAG_LINEEND, {});
}

bool Writer::Runs(const LineRecord& line, bool last) {
    for (RunWalker run(e_, line); run; run.Next()) {
        const StyleRun copy = *run;
        bool ok = true;
        if (!copy.IsObject()) {
            PayloadWriter record;
            uint16_t count = copy.length;
            // Matches the byte that Line took off the text, so the run lengths still add up to it:
            // a final run of 5 is written as 4, and one of 1 stays as an empty run.
            if (last && run.IsLastRun() && count > 0) --count;  // the end mark stays behind
            EncodeRun(record, {copy.type, count, copy.text.style, copy.text.color, copy.text.font});
            ok = Put(NTAG_RUN, record);
        } else if (copy.type == RUN_PICTURE) {
            ok = Picture(copy);
        } else {
            ok = Object(copy);
        }
        if (!ok) return false;
    }
    return !out_.Failed();
}

// Writes the picture's record, the image size and the image bytes. A metafile is preferred over a
// DIB when both handles resolve, and a blank DIB is used when neither does.
bool Writer::Picture(const StyleRun& run) {
    PictureBytesArray record{};
    {
        const PageLock lock(e_.store, run.object);
        if (!lock) return false;
        std::memcpy(record.data(), lock.Data(), PictureBytes);
    }
    // The tokens are read out before their slots are zeroed, as they are needed below to find the
    // image.
    HandleToken dibToken = 0, metafileToken = 0;
    std::memcpy(&dibToken, record.data() + PictureDibSlot, sizeof dibToken);
    std::memcpy(&metafileToken, record.data() + PictureMetafileSlot, sizeof metafileToken);
    // Handle slots mean nothing outside this process.
    std::fill_n(record.begin() + PictureDibSlot, 4, 0);
    std::fill_n(record.begin() + PictureMetafileSlot, 4, 0);
    PayloadWriter prefix;
    prefix.Append(record);
    // An image that is there but cannot be taken whole fails the save: a stand-in would
    // lose it in the file while the document still shows it.
    if (const auto metafile = HandleFor<HMETAFILE>(metafileToken)) {
        // With no buffer the call returns the size needed; the second call must deliver exactly
        // that many bytes.
        const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
        std::vector<uint8_t> bits;
        if (size == 0 || !TryAlloc([&] { bits.resize(size); }) ||
            GetMetaFileBitsEx(metafile, size, bits.data()) != size)
            return false;
        prefix.U32(size);
        return NativeWriteSplitRecord(out_, NTAG_METAFILE, NTAG_METAFILESPLIT, prefix.Data(), bits);
    }
    if (const auto dib = HandleFor<HGLOBAL>(dibToken)) {
        const GlobalBlockLock lock(dib);
        if (!lock) return false;
        const Bytes whole = AsBytes(lock.Data(), lock.Size());
        // The size comes from the DIB itself, since the block may be larger: a 990-byte DIB in a
        // 1000-byte block writes 990. A size of 0, or one past the block, fails the save.
        const uint64_t size = DibExpectedBytes(whole);
        if (size == 0 || size > whole.size()) return false;
        prefix.U32(static_cast<uint32_t>(size));
        return NativeWriteSplitRecord(out_, NTAG_BITMAP, NTAG_BITMAPSPLIT, prefix.Data(), whole.first(size));
    }
    // A picture whose image is already lost keeps its place, size and format with a blank
    // image, so that it costs the document nothing else.
    const std::vector<uint8_t> blank = BlankDib();
    prefix.U32(static_cast<uint32_t>(blank.size()));
    return NativeWriteSplitRecord(out_, NTAG_BITMAP, NTAG_BITMAPSPLIT, prefix.Data(), blank);
}

bool Writer::Object(const StyleRun& run) {
    const PageLock lock(e_.store, run.object);
    if (!lock) return false;
    if (run.type == RUN_OBJECT) {
        EmbeddedObjectRecord record{};
        std::memcpy(&record, lock.Data(), sizeof record);
        record.value = NullHandleToken;  // the object's value stays with this process
        PayloadWriter payload;
        payload.U16(0);
        payload.Append(AsBytes(&record, sizeof record));
        return Put(NTAG_OBJECT7, payload);
    }
    FieldHead head{};
    // For the other object kinds the page holds a FieldHead with the text directly behind it.
    std::memcpy(&head, lock.Data(), sizeof head);
    ObjectRunRecord record;
    record.type = run.type;
    record.style = head.head.style;
    record.color = head.head.color;
    record.font = head.head.font;
    record.width = head.head.width;
    record.flags = head.flags;
    record.lines = head.lines;
    // A segment object's record holds no own text.
    const uint16_t textLength = run.type == RUN_SEGMENT ? 0 : head.nameLen;
    if (textLength > NativeMaxPayload - ObjectRunHeadBytes) return false;
    // This views the locked page and copies nothing, so the lock must last until EncodeObjectRun
    // has run.
    record.text = AsBytes(lock.Data() + sizeof head, textLength);
    PayloadWriter payload;
    EncodeObjectRun(payload, record);
    return Put(NTAG_OBJECTRUN, payload);
}

// Writes a tab record only when the table differs from the one before. For lines with tables A, A,
// none, A, records go out for the first and the fourth, because a line without tabs clears
// haveTabs_. A line flagged for tabs but with no record of its own therefore has the same table as
// the line before it.
bool Writer::Tabs(const LineRecord& line) {
    if (!Flags<LineFlag>::FromWord(line.flags).Has(LineFlag::Tabs) || !line.tabTable) {
        haveTabs_ = false;
        return true;
    }
    TabList list;
    if (!TabTableRead(e_.store, line.tabTable, list)) return false;
    TabsRecord tabs;
    tabs.reserved = list.reserved;
    for (const TabEntry& entry : list.entries)
        tabs.entries.push_back({entry.position, entry.positionUnits, entry.kind, entry.reserved});
    PayloadWriter payload;
    EncodeTabs(payload, tabs);
    if (haveTabs_ && payload.Data() == lastTabs_) return true;
    lastTabs_ = payload.Data();
    haveTabs_ = true;
    return Put(NTAG_TABS, payload);
}

}  // namespace

// Finds the screen and printer resolutions without ever answering zero. If either screen axis is
// unknown, both become 96. Each printer axis falls back to the screen's on its own: DpiX 600 and
// DpiY 0 on a 96 dpi screen give 600 by 96.
DeviceResolutions CurrentResolutions(const Engine& e) {
    DeviceResolutions dpi;
    if (const WindowDC screen(e.hwnd); screen) {
        dpi.screenX = static_cast<uint16_t>(GetDeviceCaps(screen.get(), LOGPIXELSX));
        dpi.screenY = static_cast<uint16_t>(GetDeviceCaps(screen.get(), LOGPIXELSY));
    }
    if (dpi.screenX == 0 || dpi.screenY == 0) dpi.screenX = dpi.screenY = 96;
    // Declared out here because settings may point to it until the end of the function.
    PrinterSettings own;
    const PrinterSettings* settings = e.printer;
    if (!settings && PrnTableGet(e.rec.PrinterSlot, own)) settings = &own;
    dpi.printerX = settings && settings->DpiX ? settings->DpiX : dpi.screenX;
    dpi.printerY = settings && settings->DpiY ? settings->DpiY : dpi.screenY;
    return dpi;
}

bool NativeWriteRecord(NativeStream& stream, uint16_t tag, std::span<const uint8_t> payload) {
    // Checked before the frame goes out, so a refused record leaves no bytes behind and the length
    // fits its field.
    if (payload.size() > NativeMaxPayload) return false;
    PayloadWriter frame;
    frame.U16(tag);
    frame.U16(static_cast<uint16_t>(payload.size()));
    return stream.Write(frame.Data().data(), NativeFrameBytes) &&
           stream.Write(payload.data(), static_cast<uint32_t>(payload.size()));
}

bool NativeWriteSplitRecord(NativeStream& stream, uint16_t tag, uint16_t splitTag,
                            std::span<const uint8_t> prefix, std::span<const uint8_t> data) {
    // The prefix must fit in one payload, as it is written whole in the first record. If the limit
    // were 100, a prefix of 20 with 180 data bytes would give a full record with 80 of them, a
    // full one with 100 and an empty one to close. A total of exactly 100 would go out as one
    // record under the plain tag.
    const size_t total = prefix.size() + data.size();
    PayloadWriter frame;
    frame.U16(total <= NativeMaxPayload ? tag : splitTag);
    frame.U16(static_cast<uint16_t>(std::min<size_t>(total, NativeMaxPayload)));
    if (!stream.Write(frame.Data().data(), NativeFrameBytes) ||
        !stream.Write(prefix.data(), static_cast<uint32_t>(prefix.size())))
        return false;
    size_t piece = std::min<size_t>(total, NativeMaxPayload) - prefix.size();
    if (!stream.Write(data.data(), static_cast<uint32_t>(piece))) return false;
    if (total <= NativeMaxPayload) return true;
    // Continuations until one is shorter than a full payload, which may be empty.
    size_t done = piece;
    for (;;) {
        piece = std::min<size_t>(data.size() - done, NativeMaxPayload);
        if (!NativeWriteRecord(stream, splitTag, data.subspan(done, piece))) return false;
        done += piece;
        if (piece < NativeMaxPayload) return true;
    }
}

namespace {

// Each pane's own save clears its modified flag; a failed save of their owner sets it back.
class PaneModifiedGuard {
public:
    // Must be built before the panes are saved, while their modified flags still show the state
    // before the save.
    explicit PaneModifiedGuard(const EngineRecord& owner) {
        for (HWND pane : {owner.HeaderPane, owner.FooterPane})
            if (EngineRecord* record = pane ? EngineRecordOf(pane) : nullptr)
                if (record->States.Has(State::Modified)) modified_.push_back(pane);
    }
    void Restore() const {
        // Each window is checked again, because a pane may have been destroyed since the list was
        // made.
        for (HWND pane : modified_)
            if (EngineRecord* record = IsWindow(pane) ? EngineRecordOf(pane) : nullptr)
                record->States.Set(State::Modified);
    }

private:
    std::vector<HWND> modified_;
};

}  // namespace

FormatResult NativeWriteDocument(Engine& e, const NativeTarget& target, uint32_t flags) {
    NativeStream stream;
    unsigned openError = 0;
    bool opened = false;
    if (flags & NWF_MEMORY)
        opened = stream.OpenMemoryWrite(target.image);
    else if (IsAppendMode(target.openMode))
        // A save with the second header is an owned stream, which never appends.
        opened = !(flags & NWF_HEADER2) &&
                 stream.OpenAppend(target.fileName, AppendAt::EndRecord, openError, target.files);
    else
        opened =
            stream.OpenFile(target.fileName, target.openMode, StreamMode::Write, openError, target.files);
    // Only a sharing violation is told apart. A file that opens but lacks its end record leaves
    // openError at 0 and so reports FMT_CANNOT_WRITE.
    if (!opened) return FormatFailure(openError == SharingViolation ? FMT_IN_USE : FMT_CANNOT_WRITE);
    ViewProgress progress(e, IDS_PROGRESSSAVE);
    const PaneModifiedGuard panes(e.rec);
    Writer writer(e, stream, flags, progress);
    bool written = false;
    try {
        // Running out of memory while building records counts as a failed write, so the stream is
        // still closed and the pane flags are restored.
        written = writer.Run();
    } catch (const std::bad_alloc&) {
        written = false;
    }
    // For an append this is the size of the whole file, not just of what was added.
    const uint32_t size = stream.Size();
    // Close runs after a failed Run as well. If the stream itself did not fail, a memory image is
    // still handed to the target, and the caller has to free it even though the result is a
    // failure.
    const bool closed = stream.Close();
    if (!written || !closed) {
        panes.Restore();
        return FormatFailure(FMT_CANNOT_WRITE);
    }
    // The size and the modified flag change only once the final flush has succeeded, so a failed
    // save leaves the document marked as it was.
    e.rec.LastSaveBytes = size;
    e.rec.States.Clear(State::Modified);
    return FMT_OK;
}

}  // namespace kvrtc
