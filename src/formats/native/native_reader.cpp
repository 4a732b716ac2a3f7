/*
 * Loads a tagged binary stream into an open document, as a whole or as an insert at the caret, or
 * takes just its field definitions. ReadStream checks the header frame and hands the rest to a
 * NativeReader, whose ReadDocument passes frame after frame to Record until the end tag. A line
 * record opens line_, the run, object, picture and tab records after it attach to that line, and
 * LineEnd closes it. The file's unit and resolution, the last tab table and the numbering state
 * carry over from one record to later ones, so the order of the records matters. Finish then
 * merges the last line read with the caret line and brings the page values into the document's
 * unit.
 */
#include "formats/native/native_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "base/global_block.h"
#include "base/units.h"
#include "engine/notify.h"
#include "formats/line_splice.h"
#include "formats/native/native_reader_state.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/tab_bar.h"
#include "layout/caret_position.h"
#include "layout/view_progress.h"
#include "objects/field_table.h"
#include "resource_ids.h"
#include "store/caret_attributes.h"
#include "store/color_table.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/object_records.h"
#include "store/run_objects.h"
#include "store/tab_table.h"

namespace kvrtc {
namespace {

// The unit assumed for page and tab values until a unit record names another.
constexpr uint16_t DefaultFileUnits = UnitsMetric;
constexpr uint16_t ClearedFlag2000 = static_cast<uint16_t>(LineFlag::Hidden);
constexpr uint16_t FieldNameFlag = static_cast<uint16_t>(FieldFlag::ShowsData);
constexpr uint16_t FieldFixedWidthFlag = static_cast<uint16_t>(FieldFlag::FixedWidth);
constexpr uint32_t SegmentRecordBytes = 16;
// Values of a line's outlineKind. Streams before NumberingKindsSince use the same numbers with
// other meanings, and NextNumberingState rewrites them when such a line ends. 6 has no name here;
// older streams have it treated like NumberingItem.
constexpr uint8_t NumberingItem = 1, NumberingContinued = 2, NumberingEnd = 3, NumberingBlockEnd = 4,
                  NumberingLast = 5, NumberingClosed = 7, NumberingClosedLast = 8;

bool Has(uint16_t flags, LineFlag flag) { return Flags<LineFlag>::FromWord(flags).Has(flag); }
uint16_t Without(uint16_t flags, LineFlag flag) {
    return static_cast<uint16_t>(flags & ~static_cast<uint16_t>(flag));
}

// CoverText compares the text byte under an object run with this marker and drops the run if they
// differ. A field run carries its field id as its type, so whatever is not one of the three named
// types counts as a field.
uint8_t MarkerFor(uint16_t type) {
    switch (type) {
        case RUN_SEGMENT:
            return MARK_SEGMENT;
        case RUN_PICTURE:
            return MARK_PICTURE;
        case RUN_OBJECT:
            return MARK_OBJECT;
        default:
            return MARK_FIELD;
    }
}

// Marker bytes that only an object run may stand over.
bool IsObjectMarker(uint8_t byte) {
    return byte == MARK_FIELD || byte == MARK_PICTURE || byte == MARK_SEGMENT || byte == MARK_OBJECT;
}

}  // namespace

// file_ starts as a copy of the current resolutions, so a stream without resolution records is
// scaled one to one. startUnits_ keeps the document's own unit, because Page overwrites
// UnitsPerInch while reading. A header of major version 0 does not count as legacy.
NativeReader::NativeReader(Engine& e, NativeStream& stream, bool insert, uint32_t flags,
                           const HeaderRecord& header)
    : e_(e),
      in_(stream),
      insert_(insert),
      flags_(flags),
      header_(header),
      version_(header.version),
      legacy_(VersionMajor(header.version) == 1 && header.version < FirstCurrentFormat),
      current_(CurrentResolutions(e)),
      file_(current_),
      fileUnits_(DefaultFileUnits),
      startUnits_(e.rec.UnitsPerInch) {}

// The revision takes no part in the comparison, so callers that depend on it test VersionRevision
// as well.
bool NativeReader::Before(uint32_t version) const {
    // Versions of major 0 (a header without version) read as current.
    return VersionMajor(version_) != 0 && VersionMajorMinor(version_) < version;
}

// A frame is four bytes, tag then length, each with the low byte first: 34 12 05 00 is tag 0x1234
// with 5 bytes of payload. A failed read gives up the load, so a stream that stops without its end
// tag is refused.
bool NativeReader::ReadFrame(Frame& frame) {
    uint8_t bytes[NativeFrameBytes];
    if (!in_.Read(bytes, sizeof bytes)) return false;
    frame.tag = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    frame.length = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    return true;
}

// One buffer serves record after record, so what it held for the last frame is gone after this
// call.
bool NativeReader::ReadPayload(const Frame& frame) {
    payload_.resize(frame.length);
    return in_.Read(payload_.data(), frame.length);
}

// Collects data spread over several frames. A frame filled to NativeMaxPayload says that another
// follows, and a shorter one ends the data, so data that exactly fills its last frame needs an
// empty frame behind it. prefix counts the bytes of the first payload that stand before the data.
// The total must match declared exactly.
bool NativeReader::ReadSplitData(const Frame& first, size_t prefix, uint32_t declared, uint16_t splitTagA,
                                 uint16_t splitTagB, std::vector<uint8_t>& data, uint16_t* lastTag) {
    // A prefix longer than the payload would put the start of the copy below past its end.
    if (payload_.size() < prefix) return false;
    // The data grows only by bytes really read, so a declared size cannot make it large.
    data.assign(payload_.begin() + static_cast<std::ptrdiff_t>(prefix), payload_.end());
    Frame frame = first;
    while (frame.length == NativeMaxPayload) {
        if (!ReadFrame(frame) || (frame.tag != splitTagA && frame.tag != splitTagB)) return false;
        // Tested before the resize, so a piece that overshoots the declared size takes no memory.
        if (data.size() + frame.length > declared) return false;
        const size_t at = data.size();
        data.resize(at + frame.length);
        if (!in_.Read(data.data() + at, frame.length)) return false;
        // Stays as the caller set it when the first frame was not full. PaneImage picks the pane
        // by it.
        if (lastTag) *lastTag = frame.tag;
    }
    return data.size() == declared;
}

// A header that declares no lines leads straight to Finish without a frame being read. Otherwise
// the end tag ends the loop, not the declared count, which serves the progress display alone.
bool NativeReader::ReadDocument() {
    if (header_.lineCount > 0) {
        Frame frame;
        uint32_t linesShown = 0;
        for (;;) {
            // A line is followed by frames of its own, so the display is told just when the count
            // of lines has moved.
            if (progress_ && linesRead_ != linesShown) ShowLines(linesShown = linesRead_);
            // The parent, told of the progress or of a font, may have replaced the document.
            if (progress_ && !progress_->Alive()) return false;
            if (!ReadFrame(frame)) return false;
            if (frame.tag == NTAG_END) break;
            if (!Record(frame)) return false;
        }
    }
    return Finish();
}

// Every hundredth of the header's lines; a header that declares too few shows a full bar.
void NativeReader::ShowLines(uint32_t lines) {
    const uint32_t total = header_.lineCount;
    progress_->Count(std::min(lines, total), total, std::max<uint32_t>(1, total / 100));
}

// Goes over the same frames as ReadDocument but adds no lines and does not call Finish, so text,
// page and caret stay as they are. The header's line count is not looked at.
bool NativeReader::ReadFieldsOnly() {
    Frame frame;
    for (;;) {
        if (!ReadFrame(frame)) return false;
        if (frame.tag == NTAG_END) return true;
        const bool field = frame.tag == NTAG_FIELDDEF || frame.tag == NTAG_FIELDNAME ||
                           (legacy_ && (frame.tag == NTAG_OLDFIELDDEF || frame.tag == NTAG_OLDFIELDNAME));
        if (!field) {
            // The length must still be passed over, or the next frame would be read from the
            // middle of this payload.
            if (!in_.Skip(frame.length)) return false;
            continue;
        }
        if (!ReadPayload(frame)) return false;
        if (!(legacy_ ? LegacyFieldRecord(frame) : FieldRecord(frame))) return false;
    }
}

// Reads the payload before looking at the tag, so the stream stands at the next frame even when
// the record is ignored. A legacy stream is offered to LegacyRecord first; what that leaves
// unhandled comes to the switch, where the cases with "legacy_ ||" pass it over. False ends the
// whole load.
bool NativeReader::Record(const Frame& frame) {
    if (!ReadPayload(frame)) return false;
    if (legacy_) {
        bool handled = false;
        if (!LegacyRecord(frame, handled)) return false;
        if (handled) return true;
    }
    switch (frame.tag) {
        // Tabs scales pixel positions by file_, so this record affects the tab records that come
        // after it.
        case NTAG_PRINTERRES: {
            Resolution r;
            if (!DecodeResolution(payload_, r)) return false;
            file_.printerX = r.x;
            file_.printerY = r.y;
            return true;
        }
        case NTAG_SCREENRES: {
            if (legacy_) return true;
            Resolution r;
            if (!DecodeResolution(payload_, r)) return false;
            file_.screenX = r.x;
            file_.screenY = r.y;
            return true;
        }
        // Page and Tabs use the unit known when they are reached, so a unit record has no effect
        // on those already read.
        case NTAG_UNIT:
            return DecodeUnit(payload_, fileUnits_);
        case NTAG_PAGE:
            return Page();
        case NTAG_FONTCOUNT:
            return FontCount();
        case NTAG_SCREENFONT:
            return legacy_ || ScreenFont();
        case NTAG_FONT:
            return Font();
        case NTAG_COLORS:
            return Colors();
        case NTAG_FIELDDEF:
        case NTAG_FIELDNAME:
            // With NRF_NOFIELDS the record counts as read and the document's field table is not
            // touched.
            return (flags_ & NRF_NOFIELDS) || (legacy_ ? LegacyFieldRecord(frame) : FieldRecord(frame));
        case NTAG_HEADERPANE:
        case NTAG_FOOTERPANE:
        case NTAG_HEADERPANESPLIT:
        case NTAG_FOOTERPANESPLIT:
            return legacy_ || PaneImage(frame);
        case NTAG_LINE:
            return Line(frame.tag);
        case NTAG_RUN:
            return Run();
        case NTAG_OBJECTRUN:
            return legacy_ ? LegacyObject(frame.tag) : ObjectRun();
        case NTAG_OLDOBJECT:
            return legacy_ || OldObject();
        case NTAG_OBJECT7:
            return legacy_ || Object7();
        case NTAG_BITMAP:
        case NTAG_BITMAPSPLIT:
            return legacy_ || Bitmap(frame);
        case NTAG_METAFILE:
        case NTAG_METAFILESPLIT:
            return legacy_ || Metafile(frame);
        case NTAG_OLDBITMAP:
        case NTAG_OLDBITMAPSPLIT:
            return Bitmap(frame);
        case NTAG_TABS:
            return Tabs();
        case NTAG_LINEEND:
            return LineEnd();
        default:
            if (frame.tag >= NTAG_TITLE && frame.tag <= NTAG_PRINTIM) return Info(frame.tag);
            return true;  // unknown records, and the numbering records, are passed over
    }
}

// An insert keeps the page of the document it goes into. Legacy streams before 1.4 revision 0x66
// have a page record of another form, which LegacyPixelPage reads.
bool NativeReader::Page() {
    if (insert_) return true;
    if (legacy_ && (Before(NativeVersion(1, 4)) ||
                    (VersionMajorMinor(version_) == NativeVersion(1, 4) && VersionRevision(version_) < 0x66)))
        return LegacyPixelPage();
    PageRecord page;
    if (!DecodePage(payload_, page)) return false;
    EngineRecord& r = e_.rec;
    // The values are taken in the file's unit; Finish converts them to the document's.
    r.UnitsPerInch = fileUnits_;
    r.LeftMargin = page.leftMargin;
    r.TopMargin = page.topMargin;
    r.TextWidth = page.textWidth;
    r.TextHeight = page.textHeight;
    r.DefTab = page.defaultTab;
    // Turns a length into pixels: 500 in a unit of 1000 to the inch is 300 pixels at 600 dpi. The
    // product of two 16-bit values can pass the range of int, hence the 64-bit step before the
    // division.
    const auto px = [&](uint16_t v, uint16_t dpi) {
        return Saturate<int16_t>(int64_t{v} * dpi / fileUnits_);
    };
    r.LeftMarginPx = static_cast<uint16_t>(px(page.leftMargin, current_.printerX));
    r.TopMarginPx = static_cast<uint16_t>(px(page.topMargin, current_.printerY));
    r.TextWidthPx = px(page.textWidth, current_.printerX);
    r.TextHeightPx = px(page.textHeight, current_.printerY);
    const int16_t tab = px(page.defaultTab, current_.printerX);
    // A tab narrow enough to divide down to 0 pixels is raised to 1, except in legacy streams,
    // where 0 may stand.
    r.DefTabPx = static_cast<uint16_t>(legacy_ ? std::max<int16_t>(tab, 0) : std::max<int16_t>(tab, 1));
    // Tells Finish that the page values are in the file's unit. Without a page record they are
    // still the document's own and must not be converted.
    pageRead_ = true;
    return true;
}

// The information tags follow one another from NTAG_TITLE to NTAG_PRINTIM, so the distance from
// the first is the index of the text: NTAG_TITLE itself gives 0. The text ends at its first zero
// byte.
bool NativeReader::Info(uint16_t tag) {
    if (insert_) return true;  // the document keeps its own information
    // A text that cannot be stored is passed over; the document stays whole without it.
    DocInfoSetText(e_.store, e_.rec.Info, tag - NTAG_TITLE, TextToNul(payload_).c_str());
    return true;
}

// Unlike RenameField it does not ask whether the table already holds the id, and it reports
// failure, which ends the load in MakeFieldRun.
bool NativeReader::SetFieldName(uint16_t id, const std::string& name) {
    return FieldTableSet(e_, name.c_str(), static_cast<int>(name.size()), id);
}

// A name for an id the table holds; a name that finds no memory is passed over.
void NativeReader::RenameField(uint16_t id, const std::string& name) {
    if (FieldTableFind(e_, id)) FieldTableSet(e_, name.c_str(), static_cast<int>(name.size()), id);
}

// A definition enters the id without a name, and the name comes in a record of its own.
// RenameField ignores ids that the table lacks, so a definition has to come before its name.
bool NativeReader::FieldRecord(const Frame& frame) {
    if (frame.tag == NTAG_FIELDDEF) {
        FieldDefRecord def;
        if (!DecodeFieldDef(payload_, def) || !FieldTableSet(e_, nullptr, 0, def.id)) return false;
        // Values already in the document win over the file's, except over "??".
        std::string current;
        const bool hasData = FieldDataText(e_, def.id, current);
        // If the document holds "Rome" and the file "Paris", "Rome" stays. If the document holds
        // NewFieldData, "Paris" replaces it. If both hold NewFieldData, nothing is stored.
        if (!hasData || (current == NewFieldData && def.data != NewFieldData))
            FieldTableStoreData(e_, def.id, def.data.c_str(), def.data.size());
        return true;
    }
    FieldNameRecord name;
    if (!DecodeFieldName(payload_, name)) return false;
    if (name.hasName) RenameField(name.id, name.name);
    return true;
}

// Hands the stored image of a header or footer to the window of that pane, which loads it by
// itself. For a split image the tag of the last frame, not the first, decides between header and
// footer.
bool NativeReader::PaneImage(const Frame& frame) {
    const bool split = frame.tag == NTAG_HEADERPANESPLIT || frame.tag == NTAG_FOOTERPANESPLIT;
    const bool intoPanes = !insert_ && e_.rec.Panes.Has(Pane::Owner);
    ByteReader in{payload_};
    const uint32_t declared = in.U32();
    if (!in) return false;
    std::vector<uint8_t> image;
    uint16_t lastTag = frame.tag;
    if (split) {
        if (!ReadSplitData(frame, 4, declared, NTAG_HEADERPANESPLIT, NTAG_FOOTERPANESPLIT, image, &lastTag))
            return false;
    } else {
        // The U32 above was read, so the payload has at least the four bytes passed over here.
        image.assign(payload_.begin() + 4, payload_.end());
    }
    // The record may be dropped here but not sooner: the further frames of a split image must be
    // consumed first, or Record would meet them as records of their own.
    if (!intoPanes) return true;
    HWND pane =
        lastTag == NTAG_HEADERPANE || lastTag == NTAG_HEADERPANESPLIT ? e_.rec.HeaderPane : e_.rec.FooterPane;
    if (!pane || !IsWindow(pane)) return true;
    // SendMessageA returns after the pane has handled the message, so the block can stay owned
    // here and go at the end of the function. A pane that answers 0 fails the whole load.
    const UniqueGlobal block(NewGlobalBlock(image.data(), image.size()));
    if (!block) return false;
    const LRESULT loaded = SendMessageA(pane, VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(block.get()));
    return loaded != 0;
}

// Opens a line in steps: the flags are adjusted to the stream's version, the record is linked in,
// the text is copied, the tab table is shared, and line_ is set at the end. Until LineEnd clears
// line_, the records that follow belong to this line.
bool NativeReader::Line(uint16_t tag) {
    if (line_) return false;  // the line before has not ended
    LineHead head;
    DecodeLine(payload_, head);
    uint16_t flags = head.flags;
    if (legacy_) {
        if (tag == NTAG_OLDLINE) {
            // The three tests keep Collapsed from 1.4 revision 0x65 on, SoftPageBreak from 1.5 on,
            // and Protected from 1.12 on except in revision 0x20 of 1.12. A line of 1.4 revision
            // 0x65 thus keeps the first and loses the other two.
            if (Before(NativeVersion(1, 4)) ||
                (VersionMajorMinor(version_) == NativeVersion(1, 4) && VersionRevision(version_) < 0x65))
                flags = Without(flags, LineFlag::Collapsed);
            if (Before(NativeVersion(1, 5))) flags = Without(flags, LineFlag::SoftPageBreak);
            if (Before(NativeVersion(1, 12)) ||
                (VersionMajorMinor(version_) == NativeVersion(1, 12) && VersionRevision(version_) == 0x20))
                flags = Without(flags, LineFlag::Protected);
        }
        constexpr uint16_t LegacyFlag40 = 0x0040;
        flags = static_cast<uint16_t>(flags & ~LegacyFlag40);
        flags = Without(flags, LineFlag::Hidden);
    } else if (Before(HiddenFlagSince) && VersionMajor(version_) == 1) {
        flags = static_cast<uint16_t>(flags & ~ClearedFlag2000);
    }
    // Where a stream of these versions sets both HardEnd and LineBreak, HardEnd wins.
    if ((legacy_ || (VersionMajor(version_) == 1 && VersionMajorMinor(version_) <= BreakFlagsFixedAfter)) &&
        Has(flags, LineFlag::HardEnd))
        flags = Without(flags, LineFlag::LineBreak);
    // No extra data is set up for the line here, so its flags must not claim any.
    flags = Without(flags, LineFlag::ExtraData);

    // An insert in the middle of a line cuts it at the caret when its first line comes, so
    // that a stream without lines leaves the line whole.
    if (insert_ && linesRead_ == 0 && e_.rec.CaretColumn > 0) {
        if (!LineSplitAt(e_, e_.rec.CaretLineRef, e_.rec.CaretColumn)) return false;
        e_.rec.CaretColumn = 0;
        // Remembers the cut for LineEnd, which joins the first line read to the text it was cut
        // from.
        mergeFirstLine_ = true;
    }
    LineRef added;
    // Before the first line lastAdded_ is all zero and the caret line gives the place. From then
    // on each line goes by the one added last, which keeps the order of the stream.
    if (!LineInsertRecord(e_, lastAdded_.block || lastAdded_.offset ? lastAdded_ : e_.rec.CaretLineRef,
                          e_.rec.CaretLineRef, added))
        return false;
    lastAdded_ = added;
    // The caret line keeps its place behind the new lines, so its number rises along with the line
    // count.
    ++e_.rec.LineCount;
    ++e_.rec.CaretLine;
    ++linesRead_;
    // A line without text keeps the null handle and a usedLen of 0; no buffer is allocated for it.
    PageHandle text = NullPageHandle;
    if (!head.text.empty()) {
        text = TextBufAlloc(e_, NullPageHandle, static_cast<uint32_t>(head.text.size()));
        if (!text) return false;
        const PageLock block(e_.store, text);
        if (!block) {
            e_.store.Free(text);
            return false;
        }
        std::memcpy(block.Data(), head.text.data(), head.text.size());
    }
    auto record = LockLine(e_, added);
    if (!record) return false;
    record->text = text;
    // The text comes from a payload whose length is a 16-bit number, so the cast loses nothing.
    record->usedLen = static_cast<uint16_t>(head.text.size());
    record->flags = flags;
    // The kind left over from the end of the line before. NextNumberingState looks at it again
    // when this line ends, to find the kind for the next one.
    record->outlineKind = numberingState_;
    record->outlineLevel = 0;
    // The line shares the table read last; its own, when one follows its runs, replaces it.
    // Before any table it has none, and must not claim one.
    if (Has(flags, LineFlag::Tabs)) {
        if (lastTabs_)
            record->tabTable = lastTabs_;
        else
            record->flags = Without(flags, LineFlag::Tabs);
    }
    // A line with both flags starts one page, not two.
    if (Has(flags, LineFlag::PageBreak) || Has(flags, LineFlag::SoftPageBreak)) ++e_.rec.PageCount;
    // The lock is given up before the word break calls below, which take the line by its ref.
    record.Release();
    if (tag == NTAG_OLDLINE &&
        (Before(NativeVersion(1, 10)) ||
         (VersionMajorMinor(version_) == NativeVersion(1, 10) && VersionRevision(version_) < 0x62))) {
        RepairWordBreak(added, head.text);
        NoteWordBreak(added, head.text);
    }
    OpenLine open;
    open.ref = added;
    // linesRead_ has been raised already, so 1 means that this is the first line of the stream.
    open.joinPrevious = mergeFirstLine_ && linesRead_ == 1;
    line_ = open;
    return true;
}

// Appends a run to the open line. A run carries either an object handle or style, color and font.
// The handle is stored after the last step that can fail, so on false the object still belongs to
// the caller, who has to free it.
bool NativeReader::LinkRun(uint16_t type, uint16_t length, uint8_t style, uint8_t color, uint16_t font,
                           PageHandle object) {
    if (!line_) return false;
    auto line = LockLine(e_, line_->ref);
    if (!line) return false;
    RunRef run;
    // The first run has no predecessor and goes to the head of the line; later ones follow
    // lastRun.
    if (!RunInsertRecord(e_, *line, line_->hasRuns ? line_->lastRun : RunRef{}, line_->lastRun, run,
                         !line_->hasRuns))
        return false;
    auto record = LockRun(e_, run);
    if (!record) return false;
    record->type = type;
    record->length = length;
    if (object) {
        record->object = object;
    } else {
        record->text.style = style;
        record->text.color = color;
        record->text.font = font;
    }
    line_->lastRun = run;
    line_->hasRuns = true;
    return true;
}

// Color and font are numbers of the file's own tables and are translated to the document's before
// they are stored. Whether the length fits the text is checked later, by CoverText.
bool NativeReader::Run() {
    RunRecord run;
    if (!line_ || !DecodeRun(payload_, run)) return false;
    return LinkRun(run.type, run.count, run.style, MapColor(run.color), ResolveFont(run.font),
                   NullPageHandle);
}

// Builds the stored object for a field or segment and links a run of length 1, which stands over a
// single marker byte in the text. A docFont is taken as the document's font number as it is;
// without it fileFont is translated.
bool NativeReader::MakeFieldRun(uint16_t type, uint8_t style, uint8_t color, uint16_t fileFont,
                                uint16_t width, uint16_t flags, uint8_t lines, Bytes text,
                                std::optional<uint16_t> docFont) {
    if (!line_) return false;
    const bool segment = type == RUN_SEGMENT;
    // A segment has a fixed size. A field takes its head plus its text: with 5 bytes of text that
    // is sizeof(FieldHead) + 5, without a terminating zero, so nameLen is what tells where the
    // text ends.
    const uint32_t bytes =
        segment ? SegmentRecordBytes : static_cast<uint32_t>(sizeof(FieldHead) + text.size());
    const PageHandle object = e_.store.Alloc(bytes);
    if (!object) return false;
    {
        // The lock ends with this block, before LinkRun takes the object or the failure path frees
        // it.
        const PageLock lock(e_.store, object);
        if (!lock) {
            e_.store.Free(object);
            return false;
        }
        // A segment gets just the common head written below; the rest of its record must read as
        // zero.
        std::memset(lock.Data(), 0, bytes);
        // A field that shows its name and has no fixed width keeps the width as the file has it.
        // Other widths are scaled.
        const bool keepWidth = (flags & FieldNameFlag) && !(flags & FieldFixedWidthFlag);
        FieldHead head{};
        head.head = {style, MapColor(color), docFont ? *docFont : ResolveFont(fileFont),
                     keepWidth ? width : ScaleWidth(width)};
        if (!segment) {
            head.nameLen = static_cast<uint16_t>(text.size());
            head.flags = flags;
            head.lines = lines;
            head.number = 0;
            std::memcpy(lock.Data(), &head, sizeof head);
            std::memcpy(lock.Data() + sizeof head, text.data(), text.size());
        } else {
            std::memcpy(lock.Data(), &head.head, sizeof head.head);
        }
    }
    if (!LinkRun(type, 1, 0, 0, 0, object)) {
        e_.store.Free(object);
        return false;
    }
    // For a field that shows its name, the text is that name and the run type is the field's id,
    // so the pair goes into the field table. The run owns the object by now, so a failure here
    // must not free it.
    if (!segment && (flags & FieldNameFlag) && type >= RUN_FIELD)
        return SetFieldName(type, std::string(text.begin(), text.end()));
    return true;
}

bool NativeReader::ObjectRun() {
    ObjectRunRecord run;
    if (!line_ || !DecodeObjectRun(payload_, run)) return false;
    return MakeFieldRun(run.type, run.style, run.color, run.font, run.width, run.flags, run.lines, run.text);
}

bool NativeReader::OldObject() {
    ObjectRunRecord object;
    if (!line_ || !DecodeOldObject(payload_, object)) return false;
    if (object.type < RUN_FIELD) {
        // A numbering object of older writers: it goes with its marker byte.
        auto line = LockLine(e_, line_->ref);
        if (!line) return false;
        if (line->usedLen > 0) {
            TextLock text = LockLineText(e_, *line);
            if (!text) return false;
            // Drops the first byte of the line, the marker, and adds no run: a text of 4 bytes
            // moves 3 forward and usedLen becomes 3. The buffer keeps its size.
            std::memmove(text.data(), text.data() + 1, line->usedLen - 1u);
            --line->usedLen;
        }
        return true;
    }
    return MakeFieldRun(object.type, object.style, object.color, object.font, object.width, object.flags,
                        object.lines, object.text);
}

// The record is taken byte for byte into EmbeddedObjectRecord, so the layout of that struct is
// part of the file format. It is copied out rather than read in place, since bytes in the payload
// need not be aligned for it. Font and color are then translated like those of a text run.
bool NativeReader::Object7() {
    ByteReader in{payload_};
    in.U16();
    const Bytes record = in.Bytes(sizeof(EmbeddedObjectRecord));
    if (!in || !line_) return false;
    EmbeddedObjectRecord object{};
    std::memcpy(&object, record.data(), sizeof object);
    object.head.font = ResolveFont(object.head.font);
    object.head.color = MapColor(object.head.color);
    object.value = NullHandleToken;  // the value of an embedded object never travels in a file
    const PageHandle stored = e_.store.Alloc(sizeof object);
    if (!stored) return false;
    {
        const PageLock lock(e_.store, stored);
        if (!lock) {
            e_.store.Free(stored);
            return false;
        }
        std::memcpy(lock.Data(), &object, sizeof object);
    }
    if (!LinkRun(RUN_OBJECT, 1, 0, 0, 0, stored)) {
        e_.store.Free(stored);
        return false;
    }
    return true;
}

// Takes over the dib or metafile it is given. One that cannot be listed is freed here, so the
// caller must not free it after a false.
bool NativeReader::PictureRun(const PictureBytesArray& source, std::optional<uint16_t> docFont, HGLOBAL dib,
                              HMETAFILE metafile) {
    // Without an image (no memory for it, or the display could not convert it) the
    // picture stays, without data, and the read goes on.
    PictureBytesArray record = source;
    // The picture record is handled as bytes: color in byte 1, font in bytes 2 and 3 with the low
    // byte first, so 05 01 is font 261.
    const uint16_t fileFont = static_cast<uint16_t>(record[2] | record[3] << 8);
    const uint16_t font = docFont ? *docFont : ResolveFont(fileFont);
    record[1] = MapColor(record[1]);
    record[2] = static_cast<uint8_t>(font);
    record[3] = static_cast<uint8_t>(font >> 8);
    const HandleToken dibToken = dib ? TokenFor(dib) : NullHandleToken;
    const HandleToken metafileToken = metafile ? TokenFor(metafile) : NullHandleToken;
    bool listed = true;
    if (dib) {
        if (!e_.doc.Dibs) e_.doc.Dibs = std::make_unique<DibList>();
        // A handle without a token is not offered to the list. Either way listed becomes false,
        // and the handle is freed on the next line because nothing else would hold it.
        listed = dibToken && e_.doc.Dibs->Insert(dib) != DibList::NoIndex;
        if (!listed) GlobalFree(dib);
    }
    if (metafile) {
        if (!e_.doc.Metafiles) e_.doc.Metafiles = std::make_unique<MetafileList>();
        listed = metafileToken && e_.doc.Metafiles->Insert(metafile) != MetafileList::NoIndex;
        if (!listed) DeleteMetaFile(metafile);
    }
    if (!listed) return false;
    // Both slots are overwritten, with a null token where there is no image, so that bytes from
    // the file never pass for the token of a live handle.
    std::memcpy(record.data() + PictureDibSlot, &dibToken, sizeof dibToken);
    std::memcpy(record.data() + PictureMetafileSlot, &metafileToken, sizeof metafileToken);
    const PageHandle stored = e_.store.Alloc(PictureBytes);
    if (!stored) return false;
    {
        const PageLock lock(e_.store, stored);
        if (!lock) {
            e_.store.Free(stored);
            return false;
        }
        std::memcpy(lock.Data(), record.data(), PictureBytes);
    }
    // From here the run owns the record, and through it the handles in the lists.
    if (!LinkRun(RUN_PICTURE, 1, 0, 0, 0, stored)) {
        // The record names an image that is already in a list, and freeing the page block alone
        // would leave that image behind. A temporary run lets RunReleaseObject give up both.
        StyleRun orphan{};
        orphan.type = RUN_PICTURE;
        orphan.object = stored;
        RunReleaseObject(e_.doc, e_.store, orphan);
        return false;
    }
    return true;
}

bool NativeReader::Bitmap(const Frame& frame) {
    if (!line_) return false;
    if (frame.tag == NTAG_OLDBITMAP || frame.tag == NTAG_OLDBITMAPSPLIT) return OldBitmap(frame);
    // Just streams of major version 1 before PictureRecord48Since have the shorter picture record.
    // A stream of major version 0 is read with the full one.
    const bool wide = !(VersionMajor(version_) == 1 && Before(PictureRecord48Since));
    const size_t stored = wide ? PictureBytes : OldPictureBytes;
    ByteReader in{payload_};
    PictureBytesArray record;
    if (!DecodePicture(in, stored, record)) return false;
    if (!wide && VersionMajor(version_) == 1 && Before(PictureSizeModeSince))
        record[PictureSizeModeOffset] = record[PictureSizeModeOffset + 1] = 0;
    const uint32_t declared = in.U32();
    if (!in) return false;
    std::vector<uint8_t> dib;
    if (frame.tag == NTAG_BITMAPSPLIT) {
        // Offset is the number of bytes read so far, picture record and size, which is where the
        // data begins in the first frame.
        if (!ReadSplitData(frame, in.Offset(), declared, NTAG_BITMAPSPLIT, NTAG_BITMAPSPLIT, dib))
            return false;
    } else {
        const Bytes rest = in.Bytes(in.Remaining());
        dib.assign(rest.begin(), rest.end());
    }
    // The DIB must hold what its own header says it holds.
    const uint64_t expected = DibExpectedBytes(dib);
    // 0 means that no size could be worked out from the header. Extra bytes behind the image are
    // accepted: a header that asks for 1064 bytes passes with 1070 stored and fails with 1060.
    if (expected == 0 || expected > dib.size()) return false;
    return PictureRun(record, std::nullopt, NewGlobalBlock(dib.data(), dib.size()), nullptr);
}

bool NativeReader::Metafile(const Frame& frame) {
    if (!line_) return false;
    ByteReader in{payload_};
    PictureBytesArray record;
    if (!DecodePicture(in, PictureBytes, record)) return false;
    const uint32_t declared = in.U32();
    if (!in) return false;
    std::vector<uint8_t> bits;
    if (frame.tag == NTAG_METAFILESPLIT) {
        if (!ReadSplitData(frame, in.Offset(), declared, NTAG_METAFILESPLIT, NTAG_METAFILESPLIT, bits))
            return false;
    } else {
        const Bytes rest = in.Bytes(in.Remaining());
        bits.assign(rest.begin(), rest.end());
    }
    if (bits.empty()) return false;
    // Windows makes a metafile of its own from the bits, so the vector may go afterwards. A null
    // here ends the load, whereas Bitmap goes on without an image when its block finds no memory.
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    if (!metafile) return false;
    return PictureRun(record, std::nullopt, nullptr, metafile);
}

// Builds a table from the record, gives it to the open line and keeps it in lastTabs_ for later
// lines that carry the Tabs flag but bring no table. Wide records hold each position in units as
// well as in pixels; for the others the units are worked out from the scaled pixels.
bool NativeReader::Tabs() {
    if (!line_) return false;
    const bool wide = !legacy_ && !(VersionMajor(version_) == 1 && Before(WideTabsSince));
    TabsRecord tabs;
    if (!DecodeTabs(payload_, wide, tabs)) return false;
    TabList list;
    list.reserved = tabs.reserved;
    const bool addFirstIndent = VersionMajor(version_) != 0 && Before(FirstIndentMarkerSince);
    for (const StoredTab& tab : tabs.entries) {
        TabEntry entry{};
        // Pixel 300 from a 300 dpi file becomes 600 on a 600 dpi printer.
        entry.position = ScaleTo(tab.pixels, current_.printerX, file_.printerX);
        // A wide position equal to fileUnits_ is one inch and becomes startUnits_. Without stored
        // units, pixel 600 at 600 dpi gives startUnits_ too. The lower bound of 1 keeps a printer
        // resolution of 0 from dividing by zero.
        entry.positionUnits = wide ? static_cast<int32_t>(int64_t{tab.units} * startUnits_ / fileUnits_)
                                   : static_cast<int32_t>(int64_t{entry.position} * startUnits_ /
                                                          std::max<uint16_t>(current_.printerX, 1));
        entry.kind = tab.kind;
        entry.reserved = tab.spare;
        // A record with more stops than a table may hold loses the surplus and is not refused.
        if (list.entries.size() >= TAB_TABLE_MAX_ENTRIES) break;
        list.entries.push_back(entry);
        // Older streams had no first-line marker: it stood with the left indent.
        if (!wide && tab.kind == TAB_INDENT_LEFT && list.entries.size() < TAB_TABLE_MAX_ENTRIES) {
            entry.kind = TAB_INDENT_FIRST;
            list.entries.push_back(entry);
        }
    }
    if (wide && addFirstIndent && !list.Has(TAB_INDENT_FIRST) && list.Has(TAB_INDENT_LEFT) &&
        list.entries.size() < TAB_TABLE_MAX_ENTRIES) {
        // Searching from the back finds the last left indent, and base() points just behind it, so
        // the new marker follows it directly: in left, stop, left, right it goes in before right.
        // The entry is copied first because the insert can invalidate the iterator.
        auto left = std::find_if(list.entries.rbegin(), list.entries.rend(),
                                 [](const TabEntry& t) { return t.kind == TAB_INDENT_LEFT; });
        TabEntry first = *left;
        first.kind = TAB_INDENT_FIRST;
        list.entries.insert(left.base(), first);
    }
    bool failed = false;
    const PageHandle table = TabTableWrite(e_.store, list, failed);
    auto line = LockLine(e_, line_->ref);
    if (!line) return false;
    // A second tab record for the same line replaces the first. Lines begin to share a table when
    // they are added, and none has been added since this one opened, so no other line holds the
    // old table yet.
    if (line_->tabsReadHere) {
        // A later line must not share the table that this one replaces.
        if (lastTabs_ == line_->tabsReadHere) lastTabs_ = NullPageHandle;
        e_.store.Free(line_->tabsReadHere);
        line_->tabsReadHere = NullPageHandle;
    }
    if (failed || !table) {
        // A table that found no memory costs the line its stops, and the lines after it
        // that would share it theirs, but not the document.
        line->flags = Without(line->flags, LineFlag::Tabs);
        line->tabTable = NullPageHandle;
        // When the table is null though nothing failed, an earlier table stays in lastTabs_ for
        // the lines to come.
        if (failed) lastTabs_ = NullPageHandle;
        return true;
    }
    line->flags = static_cast<uint16_t>(line->flags | static_cast<uint16_t>(LineFlag::Tabs));
    line->tabTable = table;
    line_->tabsReadHere = table;
    lastTabs_ = table;
    return true;
}

// Makes the lengths of a line's runs add up to the length of its text and leaves the line with at
// least one run. Over 10 bytes, runs of 4 and 9 become 4 and 6, and text runs of 4 and 3 become 4
// and 6 as well, since the last text run is stretched. If an object stands last, a new text run
// covers the rest.
bool NativeReader::CoverText(LineRef ref) {
    auto line = LockLine(e_, ref);
    if (!line) return false;
    TextLock text = LockLineText(e_, *line);
    if (!text) return false;
    const auto size = static_cast<uint32_t>(text.size());
    // The bytes covered so far. It never passes size, because an object must find its marker below
    // size and text is cut to what is left, so size - at cannot wrap around.
    uint32_t at = 0;
    RunRef previous{};
    bool havePrevious = false;
    bool lastIsText = false;
    // Damaged runs are mended rather than refused: an object off its marker byte and text
    // wholly past the end of a line with text go, text reaching past the end is cut short.
    for (RunRef cursor = line->FirstRun(), next{}; cursor.offset != 0; cursor = next) {
        auto run = LockRun(e_, cursor);
        if (!run) return false;
        // Fetched now, because the run may be freed further down.
        next = run->HasNext() ? run->Next() : RunRef{};
        bool keep = true;
        if (run->IsObject()) {
            keep = run->length == 1 && at < size && text[at] == MarkerFor(run->type);
        } else if (run->length > size - at) {
            keep = at < size || size == 0;
            run->length = static_cast<uint16_t>(size - at);
        }
        if (!keep) {
            run.Release();
            // The run's own lock had to go first, as its record is freed here. at does not move,
            // so the bytes of a dropped run fall to the run after it or to the rest at the end.
            if (!RunFreeRecord(e_.doc, e_.store, *line, previous, !havePrevious)) return false;
            continue;
        }
        if (!run->IsObject()) {
            // A marker byte without its object must not stay in the text. A blank takes its place
            // byte for byte, so no length changes.
            for (uint32_t i = at; i < at + run->length; ++i)
                if (IsObjectMarker(text[i])) text[i] = ' ';
            // A tab run stands over exactly one tab marker. The length is tested first, so an
            // empty run at the end of the text does not read past it.
            if (run->type == RUN_TAB && (run->length != 1 || text[at] != MARK_TAB)) run->type = RUN_TEXT;
        }
        at += run->length;
        previous = cursor;
        havePrevious = true;
        lastIsText = !run->IsObject();
    }
    // A line without text is one plain text run.
    if (size == 0 && line->HasRuns()) {
        auto first = LockRun(e_, line->FirstRun());
        if (!first) return false;
        first->type = RUN_TEXT;
        first->length = 0;
    }
    // An empty line that has no run does not return here; it goes on and gets a text run of length
    // 0.
    if (at == text.size() && (at > 0 || line->HasRuns())) return true;
    const auto rest = static_cast<uint16_t>(text.size() - at);
    for (uint32_t i = at; i < text.size(); ++i)
        if (IsObjectMarker(text[i])) text[i] = ' ';
    text.Release();
    if (lastIsText) {
        auto run = LockRun(e_, previous);
        if (!run) return false;
        // The run is about to cover more than its one tab marker, so it can no longer be a tab.
        if (run->type == RUN_TAB) run->type = RUN_TEXT;
        run->length = static_cast<uint16_t>(run->length + rest);
        return true;
    }
    RunRef added;
    const bool atHead = !line->HasRuns();
    if (!RunInsertRecord(e_, *line, previous, previous, added, atHead)) return false;
    auto run = LockRun(e_, added);
    if (!run) return false;
    run->type = RUN_TEXT;
    run->length = rest;
    return true;
}

// Works out the kind that the next line starts with, from the kind of the line just ended. For
// older streams it also rewrites the kinds of this line and the one before: kinds 1, 2, 1, where
// the second line has text, become 1, 7, 1 at the second line and 1, 5, 1 at the third.
void NativeReader::NextNumberingState(LineRef ref) {
    auto line = LockLine(e_, ref);
    if (!line) return;
    const uint8_t k = line->outlineKind;
    // A stream without a version is older than the numbering kinds of 2.3.
    if (version_ >= NumberingKindsSince) {
        if (k == 0) return;
        numberingState_ =
            (k == NumberingEnd || k == NumberingClosed || k == NumberingClosedLast) ? 0 : NumberingContinued;
        return;
    }
    // Older streams meant other things by the kinds: a block opens, items close, it ends.
    const auto closePrevious = [&] {
        // A closed line, 7, becomes the last of its block, 5; other kinds become 8. LastLineRef is
        // left alone.
        auto before = LockLine(e_, line->Prev());
        if (before && before.Ref() != LastLineRef)
            before->outlineKind =
                before->outlineKind == NumberingClosed ? NumberingLast : NumberingClosedLast;
    };
    switch (k) {
        case 0:
            return;
        case NumberingItem:
        case 6:
            if (numberingOpen_ && itemClosed_) closePrevious();
            numberingOpen_ = true;
            itemClosed_ = false;
            numberingState_ = NumberingContinued;
            return;
        case NumberingContinued:
            // An empty line does not close the item. Its kind and the state stay, so the next line
            // continues and can close it.
            if (numberingOpen_ && line->usedLen > 0) {
                line->outlineKind = NumberingClosed;
                numberingState_ = 0;
                itemClosed_ = true;
            }
            return;
        case NumberingEnd:
        case NumberingBlockEnd:
            // The marks of legacy streams end a block without closing its last item.
            if (numberingOpen_ && itemClosed_ && !(legacy_ && k == NumberingEnd)) closePrevious();
            numberingOpen_ = itemClosed_ = false;
            // Both kinds end the block, but after NumberingEnd the next line starts without a
            // kind, while after NumberingBlockEnd it starts as continued.
            numberingState_ = k == NumberingEnd ? 0 : NumberingContinued;
            return;
        case NumberingClosed:
        case NumberingClosedLast:
            numberingState_ = 0;
            return;
        default:
            numberingState_ = NumberingContinued;
            return;
    }
}

// The order matters: the runs are fitted to the text first, because the height is worked out from
// the finished line, and the numbering is settled before the join merges the line with its
// neighbor.
bool NativeReader::LineEnd() {
    if (!line_) return false;
    const OpenLine open = *line_;
    line_.reset();
    if (!CoverText(open.ref)) return false;
    {
        auto line = LockLine(e_, open.ref);
        if (!line) return false;
        const int change = layout_pending::CalcLineHeight(e_, *line);
        // Lines that are not displayed take no room, so they leave the document's height as it is.
        if (Has(line->flags, LineFlag::Displayed)) e_.rec.DocHeight.value += change;
    }
    NextNumberingState(open.ref);
    // The first line of an insert in the middle of a line continues the text before the caret.
    return !open.joinPrevious || LineJoinWithNext(e_, open.ref, JoinFlags::FirstWithNextEnd);
}

// Closes a full read. After the join CoverText runs again, since the merged line has the text and
// runs of two. With no lines read, text and line flags stay as they were.
bool NativeReader::Finish() {
    if (line_) return false;  // the stream ended inside a line
    EngineRecord& r = e_.rec;
    if (linesRead_ > 0) {
        // The last line read continues with the caret line, which holds the end mark that
        // the writer left out.
        const JoinFlags join = insert_ ? JoinFlags::FirstWithNextEnd : JoinFlags::First;
        if (legacy_ && LastReadIsEmpty()) {
            // Legacy writers ended the document with an empty line of their own.
            bool pageBreak = false;
            e_.rec.DocHeight.value -= LineRemoveRecord(e_.doc, e_.store, r.CaretLineRef, pageBreak);
            // Line raised both numbers for each record it added, so taking one out lowers both by
            // one.
            --r.LineCount;
            --r.CaretLine;
        } else if (!LineJoinWithNext(e_, r.CaretLineRef, join) || !CoverText(r.CaretLineRef)) {
            return false;
        }
        // The document's last line ends its paragraph whatever the image said, or the text
        // would run on into the first line.
        if (auto last = LockLine(e_, LastLineRef)) {
            last->flags = static_cast<uint16_t>(Without(last->flags, LineFlag::LineBreak) |
                                                static_cast<uint16_t>(LineFlag::HardEnd));
        }
    }
    // Page left its values and UnitsPerInch in the file's unit; this is where they return to the
    // document's. When the units are equal there is nothing to convert.
    if (pageRead_ && r.UnitsPerInch != startUnits_) DocConvertPageUnits(r, startUnits_);
    r.UnitsPerInch = startUnits_;
    r.CaretColumn = 0;
    // A caret line that cannot be locked costs the new caret position and the ruler notice, not
    // the load.
    if (auto caret = LockLine(e_, r.CaretLineRef)) {
        r.CaretX = LayoutColumnToX(e_, r.CaretLineRef, *caret, 0);
        NotifyRulerData(e_, *caret);
    }
    return true;
}

namespace {

// The first frame must be a header, and the result tells an unreadable stream, a foreign one and
// one of a newer major version apart. The document is not touched until the header is accepted; a
// failure after that is reported as FormatDamaged.
FormatResult ReadStream(Engine& e, NativeStream& stream, bool insert, uint32_t flags) {
    uint8_t frame[NativeFrameBytes];
    if (!stream.Read(frame, sizeof frame)) return FormatFailure(FMT_CANNOT_READ);
    const uint16_t tag = static_cast<uint16_t>(frame[0] | frame[1] << 8);
    const uint16_t length = static_cast<uint16_t>(frame[2] | frame[3] << 8);
    HeaderRecord header;
    if (tag == NTAG_OLDHEADER) {
        // The payload of an old header is not decoded, so the fields of header keep their
        // defaults.
        if (!stream.Skip(length)) return FormatFailure(FMT_CANNOT_READ);
    } else if (tag == NTAG_HEADER || tag == NTAG_HEADER2) {
        std::vector<uint8_t> payload(length);
        if (!stream.Read(payload.data(), length) || !DecodeHeader(payload, header))
            return FormatFailure(FMT_CANNOT_READ);
        // Just the major version counts. A newer minor version is read, and records unknown to
        // this reader are passed over.
        if (VersionMajor(header.version) > EngineMajorVersion) return FormatFailure(FMT_NEWER_VERSION);
    } else {
        return FormatFailure(FMT_NOT_NATIVE);
    }
    if (!(flags & NRF_FIELDSONLY)) {
        // The header's stamps become the document's, also on an insert.
        e.rec.Info.SavedByVersion = header.version;
        if (header.version >= DocVersionSince) e.rec.Info.SaveCounter = header.docVersion;
    }
    NativeReader reader(e, stream, insert, flags, header);
    // Declared outside the if below because the reader goes on using it during the whole read.
    std::optional<ViewProgress> progress;
    if (!(flags & NRF_FIELDSONLY)) {
        progress.emplace(e, IDS_PROGRESSLOAD);
        reader.ShowProgress(*progress);
    }
    const uint16_t startUnits = e.rec.UnitsPerInch;
    const auto caretType = e.rec.CaretRunType;
    const auto caretStyle = e.rec.CaretStyle;
    const auto caretColor = e.rec.CaretColor;
    const auto caretFont = e.rec.CaretFont;
    bool ok = false;
    // Buffers are sized from lengths in the stream, so memory can run out at many points. Catching
    // it here turns that into a failed load and lets the restoring below take place.
    try {
        ok = flags & NRF_FIELDSONLY ? reader.ReadFieldsOnly() : reader.ReadDocument();
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // The document's unit and caret attributes stand as they were, whatever the stream held.
    e.rec.UnitsPerInch = startUnits;
    e.rec.CaretRunType = caretType;
    e.rec.CaretStyle = caretStyle;
    e.rec.CaretColor = caretColor;
    e.rec.CaretFont = caretFont;
    if (!ok) return FormatDamaged;
    if (!(flags & NRF_FIELDSONLY)) e.rec.States.Clear(State::Modified);
    return FMT_OK;
}

}  // namespace

// NRF_MEMORY decides which part of source is used: the image in memory, or else the file name and
// files. The stream is closed whether the read succeeded or failed.
FormatResult NativeReadDocument(Engine& e, const NativeSource& source, bool insert, uint32_t flags) {
    NativeStream stream;
    unsigned openError = 0;
    const bool opened = flags & NRF_MEMORY ? stream.OpenMemoryRead(source.image)
                                           : stream.OpenFile(source.fileName, OpenReadShared,
                                                             StreamMode::Read, openError, source.files);
    if (!opened) return FormatFailure(FMT_CANNOT_READ);
    const FormatResult result = ReadStream(e, stream, insert, flags);
    stream.Close();
    return result;
}

}  // namespace kvrtc
