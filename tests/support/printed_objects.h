// Objects for documents that tests print: pictures of known colours and shapes, and the
// records that put pictures and input fields behind a line's first run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/global_block.h"
#include "store/line_record.h"
#include "support/painted_view.h"

namespace kvrtc::test {

// A 24-bit bottom-up DIB, red in its left half and blue in its right.
UniqueGlobal TwoColourDib(int width, int height);
// A metafile of a green box with a black ellipse in it, its bounds 0, 0, 100, 50.
HMETAFILE GreenBox();

// Puts a picture record behind the line's first run, which covers its marker byte; sizes
// in screen pixels, the natural size 96 x 48.
void AttachPicture(PaintedView& view, LineRef ref, HGLOBAL dib, uint16_t width, uint16_t height,
                   uint16_t mode, int16_t cropX = 0);
void AttachMetafile(PaintedView& view, LineRef ref, HMETAFILE metafile, uint16_t width, uint16_t height,
                    uint16_t mode);

// One segment of a line-segment object, in device pixels from the top left of its box.
struct SegmentSpec {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t kind = 0;  // only kind 0 is drawn
};
// Puts a line-segment object with these segments behind the line's first run; its size in
// screen pixels.
void AttachSegments(PaintedView& view, LineRef ref, uint16_t width, uint16_t ascent, uint16_t descent,
                    const std::vector<SegmentSpec>& segments);

// The box of the fields that AttachField makes, in printer pixels.
inline constexpr uint16_t FieldBoxWidth = 1200;

struct FieldSpec {
    uint16_t id;
    uint16_t flags;    // IFF_* bits
    std::string own;   // the record's own text (a data field's name)
    std::string data;  // the field table's data string, for data fields
};

// Puts a field record in `font` behind the line's first run, and gives a data field its
// entry in the field table.
void AttachField(PaintedView& view, LineRef ref, uint16_t font, const FieldSpec& spec);

}  // namespace kvrtc::test
