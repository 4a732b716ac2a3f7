#include "support/printed_objects.h"

#include <doctest/doctest.h>

#include <cstring>

#include "kvrtc/field_records.h"
#include "layout/line_height.h"
#include "objects/field_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc::test {

namespace {

// A picture record of the given box and mode, at the natural size 96 x 48.
PictureObject PictureOf(uint16_t width, uint16_t height, uint16_t mode) {
    PictureObject picture{};
    picture.head.width = width;
    picture.ascent = height;
    picture.naturalWidth = 96;
    picture.naturalHeight = 48;
    picture.sizeMode = mode;
    return picture;
}

void AttachPictureRecord(PaintedView& view, LineRef ref, const PictureObject& picture) {
    Engine& e = view.E();
    const PageHandle record = e.store.Alloc(PictureRecordBytes);
    REQUIRE(record != NullPageHandle);
    {
        const PageLock lock(e.store, record);
        std::memcpy(lock.Data(), &picture, sizeof picture);
    }
    auto line = LockLine(e, ref);
    auto run = LockRun(e, line->FirstRun());
    run->type = RUN_PICTURE;
    run->object = record;
    CalcLineHeight(e, *line);
}

}  // namespace

UniqueGlobal TwoColourDib(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    UniqueGlobal block = UniqueGlobal::Allocate(sizeof(BITMAPINFOHEADER) + size_t(stride) * height);
    REQUIRE(block);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block.get()));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(bytes, &header, sizeof header);
    uint8_t* pixels = bytes + sizeof header;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3;
            const bool left = x < width / 2;
            p[0] = left ? 0 : 255;  // blue
            p[1] = 0;
            p[2] = left ? 255 : 0;  // red
        }
    GlobalUnlock(block.get());
    return block;
}

void AttachPicture(PaintedView& view, LineRef ref, HGLOBAL dib, uint16_t width, uint16_t height,
                   uint16_t mode, int16_t cropX) {
    PictureObject picture = PictureOf(width, height, mode);
    picture.dib = TokenFor(dib);
    picture.cropX = cropX;
    AttachPictureRecord(view, ref, picture);
}

HMETAFILE GreenBox() {
    HDC dc = CreateMetaFileA(nullptr);
    REQUIRE(dc);
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    HGDIOBJ old = SelectObject(dc, green);
    Rectangle(dc, 0, 0, 100, 50);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 25, 10, 75, 40);
    SelectObject(dc, old);
    DeleteObject(green);
    return CloseMetaFile(dc);
}

void AttachMetafile(PaintedView& view, LineRef ref, HMETAFILE metafile, uint16_t width, uint16_t height,
                    uint16_t mode) {
    PictureObject picture = PictureOf(width, height, mode);
    picture.metafile = TokenFor(metafile);
    picture.bounds[2] = 100;
    picture.bounds[3] = 50;
    AttachPictureRecord(view, ref, picture);
}

void AttachSegments(PaintedView& view, LineRef ref, uint16_t width, uint16_t ascent, uint16_t descent,
                    const std::vector<SegmentSpec>& segments) {
    constexpr uint32_t SegmentBytes = 22;
    Engine& e = view.E();
    // The chain is built from its end, each segment naming the one after it.
    PageHandle next = NullPageHandle;
    for (size_t i = segments.size(); i-- > 0;) {
        const SegmentSpec& segment = segments[i];
        const PageHandle block = e.store.Alloc(SegmentBytes);
        REQUIRE(block != NullPageHandle);
        const PageLock lock(e.store, block);
        std::memset(lock.Data(), 0, SegmentBytes);
        *lock.As<SegmentHead>() = {next, segment.kind, 0, segment.x1, segment.y1, segment.x2, segment.y2};
        next = block;
    }
    const PageHandle record = e.store.Alloc(sizeof(SegmentObjectHead));
    REQUIRE(record != NullPageHandle);
    {
        const PageLock lock(e.store, record);
        *lock.As<SegmentObjectHead>() = {{0, 0, 0, width}, ascent, descent, {0, 0}, next};
    }
    auto line = LockLine(e, ref);
    auto run = LockRun(e, line->FirstRun());
    run->type = RUN_SEGMENT;
    run->object = record;
    CalcLineHeight(e, *line);
}

void AttachField(PaintedView& view, LineRef ref, uint16_t font, const FieldSpec& spec) {
    Engine& e = view.E();
    const PageHandle record = e.store.Alloc(static_cast<uint32_t>(sizeof(FieldHead) + spec.own.size()));
    REQUIRE(record != NullPageHandle);
    {
        const PageLock lock(e.store, record);
        FieldHead head{};
        head.head.font = font;
        head.head.width = FieldBoxWidth;
        head.nameLen = static_cast<uint16_t>(spec.own.size());
        head.flags = spec.flags;
        std::memcpy(lock.Data(), &head, sizeof head);
        std::memcpy(lock.Data() + sizeof head, spec.own.data(), spec.own.size());
    }
    if (spec.flags & IFF_TABLEVALUE) {
        REQUIRE(FieldTableSet(e, spec.own.c_str(), static_cast<int>(spec.own.size()), spec.id));
        REQUIRE(FieldTableStoreData(e, spec.id, spec.data.c_str(), spec.data.size()));
    }
    auto line = LockLine(e, ref);
    auto run = LockRun(e, line->FirstRun());
    run->type = spec.id;
    run->object = record;
    CalcLineHeight(e, *line);
}

}  // namespace kvrtc::test
