// The parts of object records that the text model reads: every record behind a run of type
// RUN_SEGMENT or above begins with the attributes its run takes, and some hold handles that
// must be released with the run. The records themselves belong to the object code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvrtc/field_records.h"
#include "store/handle_tokens.h"
#include "store/line_record.h"
#include "store/page_store.h"

namespace kvrtc {

#pragma pack(push, 1)
// The leading bytes of picture, segment, embedded-object and input-field records.
struct ObjectHead {
    uint8_t style;
    uint8_t color;
    uint16_t font;
    uint16_t width;  // screen pixels; an input field's is in printer pixels
};

// A picture (RUN_PICTURE), 48 bytes, stored byte for byte in files and on the clipboard.
// Sizes are screen pixels; the handle slots hold tokens of the document's DIB or metafile.
struct PictureObject {
    ObjectHead head;  // width: the display width
    uint16_t ascent;  // display height above the baseline
    uint16_t descent;
    HandleToken dib;  // packed DIB, a global block in the document's DibList; 0 for a metafile
    uint16_t naturalWidth;
    uint16_t naturalHeight;
    int16_t cropX;
    int16_t cropY;
    uint16_t sizeMode;
    HandleToken metafile;  // in the document's MetafileList; 0 for a DIB
    int32_t bounds[4];     // the metafile's placeable bounds, left top right bottom; 0 without
    uint16_t reserved[2];
};

// How a picture fills its box (the record's sizeMode).
enum PictureSizeMode : uint16_t {
    PICT_ORIGINAL = 0,   // natural size, shifted by the crop offsets and clipped to the box
    PICT_RESIZABLE = 1,  // stretched into the box
    PICT_KEEPRATIO = 2,  // stretched into the largest part of the box with the picture's ratio
};

// A line-segment object (RUN_SEGMENT): its segments form a chain of store blocks.
struct SegmentObjectHead {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
    uint8_t notReadHere[2];
    PageHandle firstSegment;
};
// One segment of the chain, 22 bytes of which these are read: a straight line between two
// points in device pixels, relative to the top left of the object's box.
struct SegmentHead {
    PageHandle next;  // 0 ends the chain
    uint8_t kind;     // SEGMENT_LINE is drawn; other kinds are skipped
    uint8_t notReadHere;
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
};
inline constexpr uint8_t SEGMENT_LINE = 0;

// An embedded object (RUN_OBJECT), 14 bytes.
struct EmbeddedObjectRecord {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
    HandleToken value;  // in the document's ObjectHandleList
};

// An input field (run type RUN_FIELD and above): the head, then nameLen name bytes.
struct FieldHead {
    ObjectHead head;  // width in printer pixels, 0 for none
    uint16_t nameLen;
    uint16_t flags;
    uint8_t lines;   // the lines its text takes, as layout last counted them
    uint8_t number;  // shown and edited in numbers mode
};
#pragma pack(pop)

// A chain longer than the store can hold blocks is broken; walks stop there rather than loop.
inline constexpr uint32_t MaxSegmentChain = 0xFFFF * (EngineBlockSize / sizeof(SegmentHead));

static_assert(sizeof(ObjectHead) == 6);
static_assert(offsetof(PictureObject, dib) == 10);
static_assert(offsetof(PictureObject, sizeMode) == 22);
static_assert(offsetof(PictureObject, metafile) == 24);
static_assert(offsetof(PictureObject, bounds) == 28);
static_assert(sizeof(PictureObject) == 48);
inline constexpr uint32_t PictureRecordBytes = sizeof(PictureObject);
static_assert(offsetof(SegmentObjectHead, firstSegment) == 12);
static_assert(offsetof(SegmentHead, kind) == 4);
static_assert(offsetof(SegmentHead, x1) == 6);
static_assert(sizeof(SegmentHead) == 14);
static_assert(sizeof(EmbeddedObjectRecord) == 14);
static_assert(offsetof(FieldHead, flags) == 8);
static_assert(sizeof(FieldHead) == 12);

enum class FieldFlag : uint16_t {
    AlignMask = IFF_ALIGN,       // 0 left, 1 right
    Input = IFF_INPUT,           // accepts input
    ShowsData = IFF_TABLEVALUE,  // shows the field table's data string; the own text is its name
    Kept = 0x0010,               // carried through every flag change, with no meaning here
    Enabled = IFF_ENABLED,       // editable in place; keeps a line-control field's line shown
    LineControl = IFF_LINECONTROL,
    FixedWidth = IFF_FIXEDSIZE,
    MultiLine = IFF_MULTILINE,
};

}  // namespace kvrtc
