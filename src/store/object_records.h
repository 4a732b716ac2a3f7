// The parts of object records that the text model reads: every record behind a run of type
// RUN_SEGMENT or above begins with the attributes its run takes, and some hold handles that
// must be released with the run. The records themselves belong to the object code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/handle_tokens.h"
#include "store/line_record.h"

namespace kvrtc {

#pragma pack(push, 1)
// The leading bytes of picture, segment, embedded-object and input-field records.
struct ObjectHead {
    uint8_t style;
    uint8_t color;
    uint16_t font;
    uint16_t width;  // screen pixels; an input field's is in printer pixels
};

// A picture (RUN_PICTURE), 48 bytes. Sizes are screen pixels of the printer settings.
struct PictureHandles {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
    HandleToken dib;  // packed DIB, a global block in the document's DibList
    uint16_t naturalWidth;
    uint16_t naturalHeight;
    int16_t cropX;  // above 0: room before the picture; below 0: cut off its start
    int16_t cropY;
    uint16_t sizeMode;     // PictureSize
    HandleToken metafile;  // in the document's MetafileList
    int32_t bounds[4];     // the metafile's bounding box, left, top, right, bottom; empty: none
    uint16_t reserved[2];
};

enum class PictureSize : uint16_t { Natural = 0, Stretch = 1, KeepRatio = 2 };

// A line-segment object (RUN_SEGMENT): its segments form a chain of store blocks.
struct SegmentObjectHead {
    ObjectHead head;
    uint16_t ascent;
    uint16_t descent;
    uint8_t notReadHere[2];
    PageHandle firstSegment;
};
struct SegmentHead {
    PageHandle next;  // 0 ends the chain
};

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
    uint8_t lines;
    uint8_t number;
};
#pragma pack(pop)

static_assert(sizeof(ObjectHead) == 6);
static_assert(offsetof(PictureHandles, dib) == 10);
static_assert(offsetof(PictureHandles, metafile) == 24);
static_assert(offsetof(PictureHandles, sizeMode) == 22);
static_assert(offsetof(PictureHandles, bounds) == 28);
inline constexpr uint32_t PictureRecordBytes = 48;
static_assert(sizeof(PictureHandles) == PictureRecordBytes);
static_assert(offsetof(SegmentObjectHead, firstSegment) == 12);
static_assert(sizeof(EmbeddedObjectRecord) == 14);
static_assert(offsetof(FieldHead, flags) == 8);
static_assert(sizeof(FieldHead) == 12);

enum class FieldFlag : uint16_t {
    AlignMask = 0x0003,
    ShowsData = 0x0008,  // shows the field table's data string, not the own text
    Plain = 0x0020,      // drawn as normal text; a caret stop
    FixedWidth = 0x0080,
    MultiLine = 0x0100,
};

}  // namespace kvrtc
