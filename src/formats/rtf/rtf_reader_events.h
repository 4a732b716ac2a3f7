// What the RTF reader reports, and the interface it reports through. The converter window
// gives each event its notification code; tests and fuzzers record them directly.
//
// Pure code over bytes: nothing here calls the platform.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <kvrtc/rtf_values.h>

namespace kvrtc::rtf {

enum class Event : uint8_t {
    // Without a value.
    FontTableBegin,
    FontTableEnd,
    StylesheetBegin,
    StylesheetEnd,
    InfoBegin,
    InfoEnd,
    ColorTableBegin,
    ColorTableEnd,
    PictBegin,
    HeaderBegin,
    HeaderLBegin,
    HeaderRBegin,
    HeaderFBegin,
    FooterBegin,
    FooterLBegin,
    FooterRBegin,
    FooterFBegin,
    Pard,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    TabRight,
    TabCenter,
    TabDecimal,
    Tab,
    Par,
    Line,
    Page,
    PageBreakBefore,
    FieldBegin,
    FieldEnd,
    FieldInstBegin,
    FieldResultBegin,
    FieldDirty,
    FieldMultiLine,
    Lang,
    RowDefaults,
    Cell,
    Row,
    InTable,
    IgnorableBegin,
    IgnorableEnd,
    NumberingBegin,
    NumberingEnd,
    // With a number.
    Vern,
    Version,
    PaperWidth,
    PaperHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    PageNumberStart,
    Landscape,
    FooterY,
    HeaderY,
    DefaultTab,
    LeftIndent,
    RightIndent,  // made positive
    LineSpacing,
    TabStop,
    FirstIndent,
    DefaultFont,
    RowGap,
    RowLeft,
    CellRight,
    AbsoluteWidth,
    FieldWidth,
    Progress,  // percent of the input read
    // With the current run.
    Text,
    HeaderEnd,
    HeaderLEnd,
    HeaderREnd,
    HeaderFEnd,
    FooterEnd,
    FooterLEnd,
    FooterREnd,
    FooterFEnd,
    FieldInstEnd,
    FieldResultEnd,
    // With a record.
    FontEntry,
    ColorEntry,
    Title,
    Subject,
    Operator,
    Author,
    Keywords,
    Comment,
    CreationTime,
    RevisionTime,
    PrintTime,
    StyleEntry,
    BitmapPicture,
    MetafilePicture,
    Count
};

inline constexpr int EventCount = static_cast<int>(Event::Count);

struct RunFormat {
    int32_t flags = 0;
    int32_t font = -1;   // RTF font number, -1 none
    int32_t size = 0;    // half points, 0 the parent's default
    int32_t colour = 0;  // colour-table index
    int32_t up = 0;      // half points
    int32_t down = 0;
    bool operator==(const RunFormat&) const = default;
};

// The text is empty for a run without text.
struct TextRun {
    RunFormat format;
    std::string_view text;
};

struct FontEntry {
    int32_t number = -1;
    int32_t family = RTF_FAMILY_NIL;
    std::string_view name;  // ends with the entry's ";" when it had one
};

struct ColorEntry {
    int32_t index = 0;
    uint8_t red = 0, green = 0, blue = 0;
};

struct Date {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct StyleEntry {
    int32_t number = 0;
    int32_t language = 0;
    int32_t flags = 0;
    int32_t alignment = 0;  // 1 left, 2 right, 3 centred, 4 justified, 0 none
    int32_t font = 0;
    int32_t size = 0;
    int32_t basedOn = -1;
    int32_t next = -1;
    int32_t leftIndent = 0;
    int32_t rightIndent = 0;
    std::string_view name;  // ends with the entry's ";" when it had one
};

// The shape of a device-dependent bitmap, with its rows packed to even byte counts.
struct BitmapShape {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    int32_t planes = 1;
    int32_t bitsPerPixel = 1;
};

struct Picture {
    int32_t goalWidth = 0, goalHeight = 0;
    int32_t cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    int32_t width = 0, height = 0;
    int32_t extentWidth = 0, extentHeight = 0;
    int32_t scaleX = 0, scaleY = 0;
    std::span<const uint8_t> bytes;            // as they stood in the RTF
    std::span<const uint8_t> placeableHeader;  // metafiles that began with one: its 22 bytes
    std::span<const uint8_t> bits;  // the metafile after its placeable header, or the bitmap's rows
    BitmapShape bitmap;             // bitmaps: the shape that `bits` has
};

// The reader's listener. The views in a value live until the call returns.
class ReaderEvents {
public:
    virtual ~ReaderEvents() = default;
    virtual void Signal(Event event) = 0;
    virtual void Number(Event event, int32_t value) = 0;
    virtual void Run(Event event, const TextRun& run) = 0;
    virtual void Font(const FontEntry& font) = 0;
    virtual void Color(const ColorEntry& colour) = 0;
    virtual void Info(Event event, std::string_view text) = 0;
    virtual void DateTime(Event event, const Date& date) = 0;
    virtual void Style(const StyleEntry& style) = 0;
    virtual void Image(Event event, const Picture& picture) = 0;
    // True when reading is to stop, as when the listener's window went away.
    virtual bool Stopped() const { return false; }
};

}  // namespace kvrtc::rtf
