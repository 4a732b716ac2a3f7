// Pictures on paper: a bitmap at its natural size, stretched into its box, and kept in
// proportion, each in the same physical size as on the screen.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "base/global_block.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/print_records.h"
#include "state/engine_record.h"
#include "store/handle_tokens.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "support/painted_view.h"
#include "support/printed_job.h"
#include "support/printed_objects.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

// Lines carrying bitmap or metafile pictures are laid out and paginated, then printed to a job or
// shown in the preview. Each picture is tied to its line by the reference that Line returns, with
// a box size and a mode: 0 for natural size, 1 for stretched, 2 for in proportion. Pictures are
// attached before Show, and the page size is set before pagination. The printing cases check the
// command's answer and the job's page count, while the preview case samples pixels as well.
TEST_CASE("metafile pictures print into their boxes") {
    HMETAFILE metafile = GreenBox();
    {
        PaintedView view(500, 400);
        const uint16_t sans = view.Font("Arial", 12);
        // The picture record covers the single character \x04 and Text covers the rest: a space
        // and "metafile natural" make 17. The space also ends the hex escape.
        const LineRef natural = view.Line("\x04 metafile natural", {Picture(), Text(17, 0, 0, sans)});
        const LineRef stretched = view.Line("\x04 metafile stretched", {Picture(), Text(19, 0, 0, sans)});
        const LineRef fitted = view.Line("\x04 metafile in proportion", {Picture(), Text(23, 0, 0, sans)});
        AttachMetafile(view, natural, metafile, 96, 48, 0);
        AttachMetafile(view, stretched, metafile, 192, 24, 1);
        AttachMetafile(view, fitted, metafile, 192, 48, 2);
        view.Show();
        view.SetPrinterPage(6000);
        view.Send(VXM_PAGINATE);
        PrintedJob job("print\\metafiles");
        CHECK(view.Send(VXM_PRINTCMD, PRN_DOCUMENT) == 1);
        CHECK(job.Collect("metafile in proportion") == 1);
    }
    // Deleted only after the block has destroyed the view, so the engine window never outlives the
    // metafile it was given.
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
    // Twice the width and half the height of the 96 by 48 bitmap, so this box distorts it. The 192
    // by 48 box of the next call is too wide for the shape, and in proportion the bitmap can fill
    // only 96 by 48 of it.
    AttachPicture(view, stretched, dib.get(), 192, 24, 1);
    AttachPicture(view, fitted, dib.get(), 192, 48, 2);
    // Cut 48 pixels off its left and given a box narrower than what is left.
    AttachPicture(view, cropped, dib.get(), 30, 48, 0, -48);
    view.Show();
    view.SetPrinterPage(6000);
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
        view.SetPrinterPage(6000);
        view.Send(VXM_PAGINATE);
        REQUIRE(view.Send(VXM_SHOWPREVIEW) == 1);
        HWND preview = FindWindowExA(view.Handle(), nullptr, "DU70Preview", nullptr);
        REQUIRE(preview);
        HWND monitor = FindWindowExA(preview, nullptr, "DU70PreviewMonitor", nullptr);
        REQUIRE(monitor);
        // Paints the page now, as no message loop runs before the screenshot.
        UpdateWindow(monitor);
        const WindowImage image = SaveScreenshot(view.Handle(), "print\\preview-pictures.bmp");
        RECT client{};
        GetClientRect(monitor, &client);
        POINT page{0, 0};
        // The screenshot is of the view, so the page's corner has to be in the view's coordinates.
        MapWindowPoints(monitor, view.Handle(), &page, 1);
        // The bitmap, an inch from the page's left and top and an inch wide, is red, then blue.
        const int inch = client.right * 2 / 17;
        // The page is 8.5 inches wide, hence the 2/17 above: a page 340 pixels wide gives 40 to
        // the inch. The samples are then at x 50, 70 and 85, in the left half, in the right half
        // and just past the edge, all at y 45, within the picture's half inch of height.
        CHECK(image.At(page.x + inch + inch / 4, page.y + inch + inch / 8) == RGB(255, 0, 0));
        CHECK(image.At(page.x + inch + inch * 3 / 4, page.y + inch + inch / 8) == RGB(0, 0, 255));
        CHECK(image.At(page.x + inch * 2 + inch / 8, page.y + inch + inch / 8) != RGB(0, 0, 255));
        CHECK(view.Send(VXM_SHOWPREVIEW) == 1);
    }
    DeleteMetaFile(metafile);
}
