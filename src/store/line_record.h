// The text model's records: display lines in a ring, and the style runs that cover
// each line's text byte by byte. Both live in pooled slots of page-store blocks and
// are named by (block index, byte offset); their layout is the pool's slot layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/page_handle.h"

namespace kvrtc {

// Address of a record in the line or run pool.
struct RecordRef {
    uint16_t block = 0;
    uint16_t offset = 0;
    constexpr bool operator==(const RecordRef&) const = default;
};
using LineRef = RecordRef;
using RunRef = RecordRef;

// The document's last line, holding the end mark; it is never removed.
inline constexpr LineRef LastLineRef{0, 0};

// A free slot holds this in its next-offset field.
inline constexpr uint16_t FreeSlotMark = 1;

enum class LineFlag : uint16_t {
    AlignMask = 0x0003,    // 0 left, 1 right, 2 centre, 3 justify
    Displayed = 0x0004,    // drawn and given height
    LineBreak = 0x0008,    // with HardEnd: hard line break; alone: wrapped at a word
    HardEnd = 0x0010,      // alone: ends the paragraph
    PageBreak = 0x0020,    // hard page break after the line
    Tabs = 0x0080,         // the line has a tab table
    SpacingMask = 0x0300,  // 0 single, 1 one and a half, 2 double
    Collapsed = 0x0400,
    SoftPageBreak = 0x0800,  // the line ends a page, as pagination found
    Protected = 0x1000,
    Hidden = 0x2000,
    ExtraData = 0x4000,
};

// Flags of line (0, 0) when a document is created.
inline constexpr uint16_t NewLastLineFlags = 0x0014;

enum class Alignment : uint8_t { Left = 0, Right = 1, Centre = 2, Justify = 3 };
enum class Spacing : uint8_t { Single = 0, OneAndHalf = 1, Double = 2 };

#pragma pack(push, 1)
struct LineRecord {
    uint16_t nextBlock;
    uint16_t nextOffset;
    uint16_t prevBlock;
    uint16_t prevOffset;
    uint16_t usedLen;
    uint16_t ascent;
    uint16_t descent;
    uint16_t flags;
    uint8_t outlineLevel;
    uint8_t outlineKind;
    uint16_t firstRunOffset;  // 0: no run
    uint16_t firstRunBlock;
    PageHandle tabTable;
    PageHandle text;
    uint32_t reserved;
    PageHandle extraData;

    LineRef Next() const { return {nextBlock, nextOffset}; }
    LineRef Prev() const { return {prevBlock, prevOffset}; }
    RunRef FirstRun() const { return {firstRunBlock, firstRunOffset}; }
    bool HasRuns() const { return firstRunOffset != 0; }
    int Height() const { return ascent + descent; }
};

enum RunType : uint16_t {
    RUN_TEXT = 0,
    RUN_TAB = 1,
    RUN_TEXT2 = 2,  // text measured and merged like RUN_TEXT
    RUN_SEGMENT = 5,
    RUN_PICTURE = 6,
    RUN_OBJECT = 7,
    RUN_FIELD = 10,  // and above: an input field whose id is the type
};

enum class CharStyle : uint8_t {
    Bold = 0x01,
    Underline = 0x02,
    Italic = 0x04,
    Strikeout = 0x08,
    Lowered = 0x10,
    Raised = 0x20,
};

struct StyleRun {
    uint16_t nextBlock;
    uint16_t nextOffset;  // 0: last run of the line
    uint16_t type;
    uint16_t length;  // text bytes the run covers
    union {
        struct {
            uint8_t style;
            uint8_t color;
            uint16_t font;
        } text;
        PageHandle object;  // runs of type 5 and above
    };

    RunRef Next() const { return {nextBlock, nextOffset}; }
    bool HasNext() const { return nextOffset != 0; }
    bool IsObject() const { return type >= RUN_SEGMENT; }
    bool IsTextLike() const { return type == RUN_TEXT || type == RUN_TEXT2; }
};

struct BlockTableEntry {
    PageHandle block;
    uint16_t slots;
    uint16_t freeSlots;
};
#pragma pack(pop)

static_assert(sizeof(LineRecord) == 38);
static_assert(offsetof(LineRecord, flags) == 14);
static_assert(offsetof(LineRecord, tabTable) == 22);
static_assert(offsetof(LineRecord, extraData) == 34);
static_assert(sizeof(StyleRun) == 12);
static_assert(sizeof(BlockTableEntry) == 8);

// Marker bytes in line text; each stands under a run of its own type.
enum MarkerByte : uint8_t {
    MARK_FIELD = 1,
    MARK_SPANOPEN = 2,
    MARK_SPANCLOSE = 3,
    MARK_PICTURE = 4,
    MARK_SEGMENT = 5,
    MARK_OBJECT = 6,
    MARK_TAB = 9,
};

// Pool geometry.
inline constexpr uint16_t LineSlotsPerBlock = 431;
inline constexpr uint16_t RunSlotsPerBlock = 1365;
inline constexpr uint32_t LineBlockBytes = LineSlotsPerBlock * sizeof(LineRecord);  // 16,378
inline constexpr uint32_t RunBlockBytes = RunSlotsPerBlock * sizeof(StyleRun);      // 16,380

}  // namespace kvrtc
