// Pictures on paper: a bitmap at its natural size, stretched into its box, and kept in
// proportion, each in the same physical size as on the screen.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "base/global_block.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/print_records.h"
#include "layout/line_height.h"
#include "state/engine_record.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "support/painted_view.h"
#include "support/printed_job.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A 24-bit bottom-up DIB, red in its left half and blue in its right.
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
            uint8_t* p = pixels + y * stride + x * 3;
            const bool left = x < width / 2;
            p[0] = left ? 0 : 255;  // blue
            p[1] = 0;
            p[2] = left ? 255 : 0;  // red
        }
    GlobalUnlock(block.get());
    return block;
}

// Puts a picture record behind the line's first run, which covers its marker byte.
void AttachPicture(PaintedView& view, LineRef ref, HGLOBAL dib, uint16_t width, uint16_t height,
                   uint16_t mode, int16_t cropX = 0) {
    Engine& e = view.E();
    const PageHandle record = e.store.Alloc(PictureRecordBytes);
    REQUIRE(record != NullPageHandle);
    PictureObject picture{};
    picture.head.width = width;
    picture.ascent = height;
    picture.dib = TokenFor(dib);
    picture.naturalWidth = 96;
    picture.naturalHeight = 48;
    picture.sizeMode = mode;
    picture.cropX = cropX;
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

// A metafile of a green box with a black ellipse in it, its bounds 0, 0, 100, 50.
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
    Engine& e = view.E();
    const PageHandle record = e.store.Alloc(PictureRecordBytes);
    REQUIRE(record != NullPageHandle);
    PictureObject picture{};
    picture.head.width = width;
    picture.ascent = height;
    picture.metafile = TokenFor(metafile);
    picture.naturalWidth = 96;
    picture.naturalHeight = 48;
    picture.sizeMode = mode;
    picture.bounds[2] = 100;
    picture.bounds[3] = 50;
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

TEST_CASE("metafile pictures print into their boxes") {
    HMETAFILE metafile = GreenBox();
    {
        PaintedView view(500, 400);
        const uint16_t sans = view.Font("Arial", 12);
        const LineRef natural = view.Line("\x04 metafile natural", {Picture(), Text(17, 0, 0, sans)});
        const LineRef stretched = view.Line("\x04 metafile stretched", {Picture(), Text(19, 0, 0, sans)});
        const LineRef fitted = view.Line("\x04 metafile in proportion", {Picture(), Text(23, 0, 0, sans)});
        AttachMetafile(view, natural, metafile, 96, 48, 0);
        AttachMetafile(view, stretched, metafile, 192, 24, 1);
        AttachMetafile(view, fitted, metafile, 192, 48, 2);
        view.Show();
        EngineRecord& rec = view.Rec();
        rec.LeftMarginPx = 600;
        rec.TopMarginPx = 600;
        rec.TextWidthPx = 3900;
        rec.TextHeightPx = 6000;
        view.Send(VXM_PAGINATE);
        PrintedJob job("print\\metafiles");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect("metafile in proportion") == 1);
    }
    DeleteMetaFile(metafile);
}

TEST_CASE("pictures print at the size and in the box that the screen gives them") {
    const UniqueGlobal dib = TwoColourDib(96, 48);
    PaintedView view(500, 400);
    const uint16_t sans = view.Font("Arial", 12);
    view.Line("pictures below", {Text(14, 0, 0, sans)});
    const LineRef natural = view.Line("\x04 natural size", {Picture(), Text(13, 0, 0, sans)});
    const LineRef stretched = view.Line("\x04 stretched", {Picture(), Text(10, 0, 0, sans)});
    const LineRef fitted = view.Line("\x04 in proportion", {Picture(), Text(14, 0, 0, sans)});
    const LineRef cropped = view.Line("\x04 cropped", {Picture(), Text(8, 0, 0, sans)});
    AttachPicture(view, natural, dib.get(), 96, 48, 0);
    AttachPicture(view, stretched, dib.get(), 192, 24, 1);
    AttachPicture(view, fitted, dib.get(), 192, 48, 2);
    // Cut 48 pixels off its left and given a box narrower than what is left.
    AttachPicture(view, cropped, dib.get(), 30, 48, 0, -48);
    view.Show();
    EngineRecord& rec = view.Rec();
    rec.LeftMarginPx = 600;
    rec.TopMarginPx = 600;
    rec.TextWidthPx = 3900;
    rec.TextHeightPx = 6000;
    view.Send(VXM_PAGINATE);
    PrintedJob job("print\\pictures");
    CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
    CHECK(job.Collect("in proportion") == 1);
}

TEST_CASE("the preview shows pictures at the size the paper gets") {
    const UniqueGlobal dib = TwoColourDib(96, 48);
    HMETAFILE metafile = GreenBox();
    {
        PaintedView view(640, 480);
        const uint16_t sans = view.Font("Arial", 12);
        const LineRef bitmap = view.Line("\x04 bitmap", {Picture(), Text(7, 0, 0, sans)});
        const LineRef drawing = view.Line("\x04 drawing", {Picture(), Text(8, 0, 0, sans)});
        AttachPicture(view, bitmap, dib.get(), 96, 48, 0);
        AttachMetafile(view, drawing, metafile, 192, 48, 2);
        view.Show();
        EngineRecord& rec = view.Rec();
        rec.LeftMarginPx = 600;
        rec.TopMarginPx = 600;
        rec.TextWidthPx = 3900;
        rec.TextHeightPx = 6000;
        view.Send(VXM_PAGINATE);
        REQUIRE(view.Send(VXM_SHOWPREVIEW) == 1);
        HWND preview = FindWindowExA(view.Handle(), nullptr, "DU70Preview", nullptr);
        REQUIRE(preview);
        HWND monitor = FindWindowExA(preview, nullptr, "DU70PreviewMonitor", nullptr);
        REQUIRE(monitor);
        UpdateWindow(monitor);
        const WindowImage image = SaveScreenshot(view.Handle(), "print\\preview-pictures.bmp");
        RECT client{};
        GetClientRect(monitor, &client);
        POINT page{0, 0};
        MapWindowPoints(monitor, view.Handle(), &page, 1);
        // The bitmap, an inch from the page's left and top and an inch wide, is red, then blue.
        const int inch = client.right * 2 / 17;
        CHECK(image.At(page.x + inch + inch / 4, page.y + inch + inch / 8) == RGB(255, 0, 0));
        CHECK(image.At(page.x + inch + inch * 3 / 4, page.y + inch + inch / 8) == RGB(0, 0, 255));
        CHECK(image.At(page.x + inch * 2 + inch / 8, page.y + inch + inch / 8) != RGB(0, 0, 255));
        CHECK(view.Send(VXM_SHOWPREVIEW) == 1);
    }
    DeleteMetaFile(metafile);
}
