// Reading: the reader's events become IXN_* notifications, each with its value in the
// slot, the records living in this adapter for the length of the notification.
#include <kvrtc/rtf_converter.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "formats/rtf/converter.h"
#include "formats/rtf/rtf_reader.h"

namespace kvrtc::rtf {

namespace {

// How a number travels in the value slot.
enum class Slot : uint8_t {
    // Signals reach the parent through Notify without a value, so during such a notification
    // IXM_GETVALUE still answers whatever the previous event left in the slot.
    None,    // the code has no value
    U16,     // low 16 bits, zero-extended
    I16,     // low 16 bits, sign-extended
    I32,     // all 32 bits, sign-extended
    Record,  // a pointer to the record of the event
};

// Ties an event of the reader to the notification code the parent sees and to the form its number
// takes. Signal and the record methods use just the code; Number is the one that consults the slot
// kind.
struct EventRoute {
    Event event;
    WORD code;
    Slot slot;
};

// Indexed by the event.
constexpr EventRoute EventRoutes[] = {
    {Event::FontTableBegin, IXN_FONTTBLBEGIN, Slot::None},
    {Event::FontTableEnd, IXN_FONTTBLEND, Slot::None},
    {Event::StylesheetBegin, IXN_STYLESHEETBEGIN, Slot::None},
    {Event::StylesheetEnd, IXN_STYLESHEETEND, Slot::None},
    {Event::InfoBegin, IXN_INFOBEGIN, Slot::None},
    {Event::InfoEnd, IXN_INFOEND, Slot::None},
    {Event::ColorTableBegin, IXN_COLORTBLBEGIN, Slot::None},
    {Event::ColorTableEnd, IXN_COLORTBLEND, Slot::None},
    {Event::PictBegin, IXN_PICTBEGIN, Slot::None},
    {Event::HeaderBegin, IXN_HEADERBEGIN, Slot::None},
    {Event::HeaderLBegin, IXN_HEADERLBEGIN, Slot::None},
    {Event::HeaderRBegin, IXN_HEADERRBEGIN, Slot::None},
    {Event::HeaderFBegin, IXN_HEADERFBEGIN, Slot::None},
    {Event::FooterBegin, IXN_FOOTERBEGIN, Slot::None},
    {Event::FooterLBegin, IXN_FOOTERLBEGIN, Slot::None},
    {Event::FooterRBegin, IXN_FOOTERRBEGIN, Slot::None},
    {Event::FooterFBegin, IXN_FOOTERFBEGIN, Slot::None},
    {Event::Pard, IXN_PARD, Slot::None},
    {Event::AlignLeft, IXN_QL, Slot::None},
    {Event::AlignRight, IXN_QR, Slot::None},
    {Event::AlignCenter, IXN_QC, Slot::None},
    {Event::AlignJustify, IXN_QJ, Slot::None},
    {Event::TabRight, IXN_TQR, Slot::None},
    {Event::TabCenter, IXN_TQC, Slot::None},
    {Event::TabDecimal, IXN_TQDEC, Slot::None},
    {Event::Tab, IXN_TAB, Slot::None},
    {Event::Par, IXN_PAR, Slot::None},
    {Event::Line, IXN_LINE, Slot::None},
    {Event::Page, IXN_PAGE, Slot::None},
    {Event::PageBreakBefore, IXN_PAGEBB, Slot::None},
    {Event::FieldBegin, IXN_FIELDBEGIN, Slot::None},
    {Event::FieldEnd, IXN_FIELDEND, Slot::None},
    {Event::FieldInstBegin, IXN_FLDINSTBEGIN, Slot::None},
    {Event::FieldResultBegin, IXN_FLDRSLTBEGIN, Slot::None},
    {Event::FieldDirty, IXN_FLDDIRTY, Slot::None},
    {Event::FieldMultiLine, IXN_FLDMULI, Slot::None},
    {Event::Lang, IXN_LANG, Slot::None},
    {Event::RowDefaults, IXN_TROWD, Slot::None},
    {Event::Cell, IXN_CELL, Slot::None},
    {Event::Row, IXN_ROW, Slot::None},
    {Event::InTable, IXN_INTBL, Slot::None},
    {Event::IgnorableBegin, IXN_IGNORABLEBEGIN, Slot::None},
    {Event::IgnorableEnd, IXN_IGNORABLEEND, Slot::None},
    {Event::NumberingBegin, IXN_PNTEXTBEGIN, Slot::None},
    {Event::NumberingEnd, IXN_PNTEXTEND, Slot::None},
    {Event::Vern, IXN_VERN, Slot::I32},
    {Event::Version, IXN_VERSION, Slot::I32},
    {Event::PaperWidth, IXN_PAPERW, Slot::U16},
    {Event::PaperHeight, IXN_PAPERH, Slot::U16},
    {Event::MarginLeft, IXN_MARGL, Slot::I16},
    {Event::MarginRight, IXN_MARGR, Slot::I16},
    {Event::MarginTop, IXN_MARGT, Slot::I16},
    {Event::MarginBottom, IXN_MARGB, Slot::I16},
    {Event::PageNumberStart, IXN_PGNSTART, Slot::U16},
    {Event::Landscape, IXN_LANDSCAPE, Slot::U16},
    {Event::FooterY, IXN_FOOTERY, Slot::U16},
    {Event::HeaderY, IXN_HEADERY, Slot::U16},
    {Event::DefaultTab, IXN_DEFTAB, Slot::U16},
    {Event::LeftIndent, IXN_LI, Slot::I16},
    {Event::RightIndent, IXN_RI, Slot::I16},
    {Event::LineSpacing, IXN_SL, Slot::I16},
    {Event::TabStop, IXN_TX, Slot::I16},
    {Event::FirstIndent, IXN_FI, Slot::I16},
    {Event::DefaultFont, IXN_DEFF, Slot::U16},
    {Event::RowGap, IXN_TRGAPH, Slot::I16},
    {Event::RowLeft, IXN_TRLEFT, Slot::I16},
    {Event::CellRight, IXN_CELLX, Slot::I16},
    {Event::AbsoluteWidth, IXN_ABSW, Slot::I16},
    {Event::FieldWidth, IXN_FLDWIDTH, Slot::I16},
    {Event::Progress, IXN_PROGRESS, Slot::U16},
    {Event::Text, IXN_TEXT, Slot::Record},
    {Event::HeaderEnd, IXN_HEADEREND, Slot::Record},
    {Event::HeaderLEnd, IXN_HEADERLEND, Slot::Record},
    {Event::HeaderREnd, IXN_HEADERREND, Slot::Record},
    {Event::HeaderFEnd, IXN_HEADERFEND, Slot::Record},
    {Event::FooterEnd, IXN_FOOTEREND, Slot::Record},
    {Event::FooterLEnd, IXN_FOOTERLEND, Slot::Record},
    {Event::FooterREnd, IXN_FOOTERREND, Slot::Record},
    {Event::FooterFEnd, IXN_FOOTERFEND, Slot::Record},
    {Event::FieldInstEnd, IXN_FLDINSTEND, Slot::Record},
    {Event::FieldResultEnd, IXN_FLDRSLTEND, Slot::Record},
    {Event::FontEntry, IXN_FONTENTRY, Slot::Record},
    {Event::ColorEntry, IXN_COLORENTRY, Slot::Record},
    {Event::Title, IXN_TITLE, Slot::Record},
    {Event::Subject, IXN_SUBJECT, Slot::Record},
    {Event::Operator, IXN_OPERATOR, Slot::Record},
    {Event::Author, IXN_AUTHOR, Slot::Record},
    {Event::Keywords, IXN_KEYWORDS, Slot::Record},
    {Event::Comment, IXN_DOCCOMM, Slot::Record},
    {Event::CreationTime, IXN_CREATIM, Slot::Record},
    {Event::RevisionTime, IXN_REVTIM, Slot::Record},
    {Event::PrintTime, IXN_PRINTIM, Slot::Record},
    {Event::StyleEntry, IXN_STYLEENTRY, Slot::Record},
    {Event::BitmapPicture, IXN_BITMAPPICT, Slot::Record},
    {Event::MetafilePicture, IXN_METAFILEPICT, Slot::Record},
};

// Compares the count first, so that a missing or surplus row is caught, then checks that row i
// holds the event whose value is i. Two swapped rows would keep the count right but fail in the
// loop.
constexpr bool RoutesFollowEvents() {
    if (std::size(EventRoutes) != static_cast<size_t>(EventCount)) return false;
    for (size_t i = 0; i < std::size(EventRoutes); ++i)
        if (static_cast<size_t>(EventRoutes[i].event) != i) return false;
    return true;
}
// Runs at compile time. A new event needs its row at the same position as in the enumeration, or
// the build stops here.
static_assert(RoutesFollowEvents());

// Indexes without a range check or a search; the assertion above is what makes the row found the
// right one.
const EventRoute& RouteOf(Event event) { return EventRoutes[static_cast<size_t>(event)]; }

// Narrows a parsed number to the width the notification promises. The parent reads the slot as a
// full LRESULT, so the extension done here decides the sign it sees.
LRESULT SlotValue(Slot slot, int32_t n) {
    switch (slot) {
        case Slot::U16:
            // The cast wraps modulo 65536, then widens with zeros: -1 arrives as 65535, and 40000
            // stays 40000.
            return static_cast<LRESULT>(static_cast<uint16_t>(n));
        case Slot::I16:
            // The sign survives: a first indent of -360 arrives as -360. A value outside 16 bits
            // wraps, so 40000 arrives as -25536.
            return static_cast<LRESULT>(static_cast<int16_t>(n));
        default:
            return static_cast<LRESULT>(n);
    }
}

template <class Record>
LRESULT RecordValue(const Record& record) {
    // The slot gets the address of the record, not a copy. The next event of the same kind
    // overwrites the record, and it ends with the adapter, so the parent may follow the pointer
    // just while the notification runs.
    return reinterpret_cast<LRESULT>(&record);
}

// The records count in 32 signed bits; a longer size is capped at INT32_MAX instead of turning
// negative.
int32_t Length(size_t size) { return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)); }
// An empty text becomes a null pointer with length 0. Otherwise the pointer leads into the view,
// which need not end in a zero, so a parent must go by the length beside it.
const char* TextOrNull(std::string_view text) { return text.empty() ? nullptr : text.data(); }

// The adapter between ReadRtf and the parent. An event fills the member record of its kind, Notify
// puts the record's address in the slot and calls the parent, and control returns to the reader
// afterwards. A read started inside a notification builds an adapter of its own, so the records of
// the outer read stay intact, though both share the converter's one value slot.
class ConverterEvents final : public ReaderEvents {
public:
    explicit ConverterEvents(Converter& converter) : converter_(converter) {}

    void Signal(Event event) override { converter_.Notify(RouteOf(event).code); }

    void Number(Event event, int32_t value) override {
        const EventRoute& route = RouteOf(event);
        converter_.Notify(route.code, SlotValue(route.slot, value));
    }

    void Run(Event event, const TextRun& run) override {
        const RunFormat& f = run.format;
        // The format is copied but the text is not: the record points at the characters of the
        // reader's view, so a parent that keeps the text must copy it.
        run_ = RtfTextRun{
            f.flags, f.font, f.size, f.colour, f.up, f.down, TextOrNull(run.text), Length(run.text.size())};
        converter_.Notify(RouteOf(event).code, RecordValue(run_));
    }

    void Font(const FontEntry& font) override {
        font_ = RtfFontEntry{font.number, font.family, Length(font.name.size()), TextOrNull(font.name)};
        converter_.Notify(IXN_FONTENTRY, RecordValue(font_));
    }

    void Color(const ColorEntry& colour) override {
        // RGB puts red in the lowest byte: red 255, green 128, blue 0 give 0x000080FF. The writer
        // takes the colour apart in the same order.
        colour_ = RtfColorEntry{colour.index, RGB(colour.red, colour.green, colour.blue)};
        converter_.Notify(IXN_COLORENTRY, RecordValue(colour_));
    }

    void Info(Event event, std::string_view text) override {
        info_ = RtfInfoText{Length(text.size()), TextOrNull(text)};
        converter_.Notify(RouteOf(event).code, RecordValue(info_));
    }

    void DateTime(Event event, const Date& d) override {
        date_ = RtfDate{d.year, d.month, d.day, d.hour, d.minute, d.second};
        converter_.Notify(RouteOf(event).code, RecordValue(date_));
    }

    void Style(const StyleEntry& s) override {
        style_ = RtfStyleEntry{s.number,
                               s.language,
                               s.flags,
                               s.alignment,
                               s.font,
                               s.size,
                               s.basedOn,
                               s.next,
                               s.leftIndent,
                               s.rightIndent,
                               Length(s.name.size()),
                               TextOrNull(s.name)};
        converter_.Notify(IXN_STYLEENTRY, RecordValue(style_));
    }

    void Image(Event event, const Picture& p) override {
        // Once the window is gone Notify sends nothing, so a picture is not even built. For a
        // metafile this matters more: its block would be released to a parent that is never told
        // of it.
        if (converter_.Destroyed()) return;
        // Starts from zeros because the two senders fill different fields. Without this a metafile
        // coming after a bitmap would carry the handle of a bitmap already deleted.
        picture_ = RtfPictureRecord{};
        picture_.goalWidth = p.goalWidth;
        picture_.goalHeight = p.goalHeight;
        picture_.cropLeft = p.cropLeft;
        picture_.cropTop = p.cropTop;
        picture_.cropRight = p.cropRight;
        picture_.cropBottom = p.cropBottom;
        picture_.width = p.width;
        picture_.height = p.height;
        picture_.extentWidth = p.extentWidth;
        picture_.extentHeight = p.extentHeight;
        picture_.scaleX = p.scaleX;
        picture_.scaleY = p.scaleY;
        picture_.bytes = p.bytes.data();
        picture_.byteCount = Length(p.bytes.size());
        // Anything but BitmapPicture is treated as a metafile, so a further picture event would
        // need a branch here.
        if (event == Event::BitmapPicture)
            SendBitmap(p);
        else
            SendMetafile(p);
    }

    // Lets the reader give up after a notification in which the parent destroyed the window; the
    // read then ends as ReadResult::Stopped.
    bool Stopped() const override { return converter_.Destroyed(); }

private:
    // The bitmap lives for the notification; the parent copies what it keeps.
    void SendBitmap(const Picture& p) {
        const BitmapShape& shape = p.bitmap;
        // CreateBitmap takes no length, so p.bits must cover the full height, with rows padded to
        // 16 bits. At one bit per pixel a row 17 pixels wide takes 4 bytes, not 3.
        UniqueBitmap bitmap{CreateBitmap(shape.width, shape.height, static_cast<UINT>(shape.planes),
                                         static_cast<UINT>(shape.bitsPerPixel), p.bits.data())};
        // A bitmap that cannot be made is skipped without a notification, and the read goes on.
        if (!bitmap) return;
        picture_.bitmap = bitmap.get();
        converter_.Notify(IXN_BITMAPPICT, RecordValue(picture_));
    }

    // The metafile's bits go to the parent in a block of their own, which it then owns.
    void SendMetafile(const Picture& p) {
        // Until the release below, the block belongs to this function, so the early returns free
        // it.
        UniqueGlobal block{GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, p.bits.size())};
        if (!block) return;
        {
            // The inner scope ends the lock before the parent is handed the block.
            GlobalBlockLock lock{block.get()};
            if (!lock) return;
            std::memcpy(lock.Data(), p.bits.data(), p.bits.size());
        }
        // Copies no more than the record has room for; a shorter header leaves the rest at the
        // zeros set in Image.
        std::memcpy(picture_.placeableHeader, p.placeableHeader.data(),
                    std::min(p.placeableHeader.size(), sizeof picture_.placeableHeader));
        // Ownership moves here, after the last step that can fail. From now on the parent has to
        // free the block.
        picture_.metafileBits = block.release();
        converter_.Notify(IXN_METAFILEPICT, RecordValue(picture_));
    }

    Converter& converter_;
    RtfTextRun run_{};
    RtfFontEntry font_{};
    RtfColorEntry colour_{};
    RtfInfoText info_{};
    RtfDate date_{};
    RtfStyleEntry style_{};
    RtfPictureRecord picture_{};
};

}  // namespace

// Nests: a notification may start another read on the same converter, so the values found on entry
// are kept and put back instead of being cleared.
class Converter::ReadScope {
public:
    // The old values are saved in the initialiser list, before the body overwrites them.
    explicit ReadScope(Converter& converter)
        : converter_(converter), parent_(converter.readParent_), id_(converter.readId_) {
        converter_.readParent_ = GetParent(converter_.window_);
        converter_.readId_ = static_cast<WORD>(GetDlgCtrlID(converter_.window_));
    }
    // After the outermost read this puts back the null parent, and Notify again looks the parent
    // up and uses SendMessage. The converter must outlive the scope even if the window does not;
    // the window procedure's InProgress guard sees to that.
    ~ReadScope() {
        converter_.readParent_ = parent_;
        converter_.readId_ = id_;
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Converter& converter_;
    HWND parent_;  // those of an enclosing read, if any
    WORD id_;
};

// Reads through a stream of its own, not file_, so a document being written to a file is left
// alone. Failures to open and files that are not RTF are told by notification, and the parent's
// answer becomes the result of the message.
LRESULT Converter::LoadFile(const char* name) {
    const ReadScope scope{*this};
    IxStream stream;
    if (!stream.OpenRead(name)) return Notify(IXN_CANTOPEN);
    // An empty file is reported as not RTF without starting the reader.
    if (stream.Size() == 0) return Notify(IXN_NOTRTF);
    ConverterEvents events{*this};
    const ReadResult result = ReadRtf(stream, events, ReadOptions{FileInitialSize, stream.Size()});
    switch (result) {
        case ReadResult::NotRtf:
            return Notify(IXN_NOTRTF);
        case ReadResult::OutOfMemory:
            return IXR_FAILED;
        case ReadResult::Truncated:
        case ReadResult::Complete:
            // A text that breaks off early still counts as loaded. ReadFailed separates an end of
            // the data from a failure of the file itself, which the reader's result does not tell.
            return stream.ReadFailed() ? IXR_FAILED : 0;
        case ReadResult::Stopped:
            break;
    }
    return 0;
}

// Unlike LoadFile this sends no notification for a text that is not RTF; the caller gets
// IXR_NOTRTF as the direct answer.
LRESULT Converter::LoadText(const char* text) {
    if (!text) return IXR_NOTRTF;
    const ReadScope scope{*this};
    // The length comes from the terminating zero, so the text must have one, and nothing behind
    // the first zero is read.
    MemorySource source{std::string_view(text)};
    ConverterEvents events{*this};
    switch (ReadRtf(source, events)) {
        case ReadResult::NotRtf:
            return IXR_NOTRTF;
        case ReadResult::OutOfMemory:
            return IXR_FAILED;
        // Complete, truncated and stopped reads all answer 0.
        default:
            return 0;
    }
}

}  // namespace kvrtc::rtf
