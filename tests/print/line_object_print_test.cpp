// Line-segment objects on paper and in the preview: their straight segments in black,
// inside the object's box, where the formatter placed it.
#include <doctest/doctest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "kvrtc/engine_messages.h"
#include "kvrtc/print_records.h"
#include "layout/line_height.h"
#include "print/preview.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"
#include "support/printed_objects.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr char SegmentByte = '\x05';
constexpr uint8_t CurveKind = 1;
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// A rule across the box near its top, a post at its left, a curve that is not drawn, and
// a line running far beyond the box's right edge.
const std::vector<SegmentSpec> Rules = {
    {0, 5, 200, 5}, {10, 0, 10, 30}, {0, 0, 200, 30, CurveKind}, {0, 40, 3000, 40}};

// A white 32-bit bitmap in a memory DC, standing for a page of printer pixels.
class Page {
public:
    Page(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        REQUIRE(bitmap_);
        old_ = SelectObject(dc_, bitmap_);
        std::memset(bits_, 0xFF, size_t(width) * height * 4);
    }
    ~Page() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        const uint32_t p = static_cast<const uint32_t*>(bits_)[size_t(y) * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Formats and plays every element of the document into `page` over `area`, and answers
// the line-segment object's element.
std::optional<PageElement> PrintLineObject(PaintedView& view, const Page& page, RECT area) {
    PrintRangeInfo range{};
    range.dc = page.Dc();
    range.rect = area;
    REQUIRE(view.Send(VXM_PRINTCMD, PRN_BEGIN, reinterpret_cast<LPARAM>(&range)) == 1);
    std::optional<PageElement> object;
    while (auto* el = reinterpret_cast<PageElement*>(view.Send(VXM_FORMATPAGE))) {
        if (el->kind == PE_LINEOBJECT) object = *el;
        view.Send(VXM_PLAYPAGE, 0, reinterpret_cast<LPARAM>(el));
    }
    view.Send(VXM_PRINTCMD, PRN_END);
    GdiFlush();
    return object;
}

}  // namespace

TEST_CASE("a printed line-segment object draws its straight segments inside its box") {
    PaintedView view(400, 300);
    // Text after the object: the player must find the object's run, not the one after it.
    const LineRef ruled =
        view.Line(std::string(1, SegmentByte) + " ruled", {{RUN_SEGMENT, 1, 0, 0, 0, 0}, Text(6)});
    // 40 x 8 screen pixels: 250 x 50 printer pixels at 600 dpi.
    AttachSegments(view, ruled, 40, 8, 0, Rules);
    view.Show();

    Page page(1000, 400);
    const RECT area{100, 20, 1000, 400};
    const std::optional<PageElement> object = PrintLineObject(view, page, area);
    REQUIRE(object);
    CHECK(object->width == 250);
    // The box is as high as the line, which the text makes higher than the object.
    CHECK(object->height ==
          static_cast<int32_t>(LayoutLineHeight(view.E(), *LockLine(view.E(), ruled)).height));
    CHECK(object->height > 50);
    CHECK(object->runType == RUN_SEGMENT);

    const int left = area.left + object->x;
    const int top = area.top + object->y + object->yOffset;
    CHECK(page.At(left + 100, top + 5) == Black);   // the rule
    CHECK(page.At(left + 10, top + 20) == Black);   // the post
    CHECK(page.At(left + 100, top + 15) == White);  // the curve is not drawn
    CHECK(page.At(left + 240, top + 40) == Black);  // the long line, up to the box's edge
    CHECK(page.At(left + 254, top + 40) == White);  // and no further
    CHECK(page.At(left + 100, top - 1) == White);
}

TEST_CASE("the print preview shows a line-segment object where the paper has it") {
    PaintedView view(640, 480);
    const uint16_t sans = view.Font("Arial", 12);
    view.Line("above the rule", {Text(14, 0, 0, sans)});
    const LineRef ruled = view.Line(std::string(1, SegmentByte), {{RUN_SEGMENT, 1, 0, 0, 0, 0}});
    // A rule two inches long, a quarter of an inch below the box's top.
    AttachSegments(view, ruled, 192, 48, 0, {{0, 150, 1200, 150}, {0, 0, 1200, 300, CurveKind}});
    view.Line("below the rule", {Text(14, 0, 0, sans)});
    view.Show();
    view.SetPrinterPage(6000);
    view.Send(VXM_PAGINATE);

    // Where the rule lies on the page, in printer pixels of the page's text area.
    Page paper(3900, 1000);
    const std::optional<PageElement> object = PrintLineObject(view, paper, {0, 0, 3900, 1000});
    REQUIRE(object);
    const int boxTop = object->y + object->yOffset;

    REQUIRE(view.Send(VXM_SHOWPREVIEW) == 1);
    HWND preview = FindWindowExA(view.Handle(), nullptr, PreviewClassName, nullptr);
    REQUIRE(preview);
    HWND monitor = FindWindowExA(preview, nullptr, PreviewMonitorClassName, nullptr);
    REQUIRE(monitor);
    UpdateWindow(monitor);
    const WindowImage image = SaveScreenshot(view.Handle(), "print\\preview-line-object.bmp");
    RECT client{};
    GetClientRect(monitor, &client);
    POINT page{0, 0};
    MapWindowPoints(monitor, view.Handle(), &page, 1);
    // The page is 8.5 inches wide; the text area begins an inch from its left and top.
    const double scale = client.right / 5100.0;
    const auto screenX = [&](int printerX) { return page.x + static_cast<int>((600 + printerX) * scale); };
    const auto screenY = [&](int printerY) { return page.y + static_cast<int>((600 + printerY) * scale); };
    const auto darkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (image.At(x, y + dy) == Black) return true;
        return false;
    };
    for (int along : {100, 600, 1100}) {
        CAPTURE(along);
        CHECK(darkNear(screenX(along), screenY(boxTop + 150)));
    }
    // The curve would pass here.
    CHECK_FALSE(darkNear(screenX(1100), screenY(boxTop + 275)));
    CHECK(view.Send(VXM_SHOWPREVIEW) == 1);
}
