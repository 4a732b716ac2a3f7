// What the view shows besides its text: a background bitmap that lies behind the text at
// the document's top left and moves with it, and a drag's inverted drop marker.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/gdi_objects.h"
#include "kvrtc/drop_mark.h"
#include "kvrtc/engine_messages.h"
#include "layout/line_paint.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "support/painted_view.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr int BitmapWidth = 200;
constexpr int BitmapHeight = 250;
constexpr int ViewWidth = 300;
constexpr int ViewHeight = 120;

// Every pixel of the background bitmap tells where in the bitmap it lies.
COLORREF BitmapColor(int x, int y) { return RGB(x & 0xFF, y & 0xFF, 0xC8); }

UniqueBitmap MakeBackground() {
    std::vector<uint32_t> pixels(static_cast<size_t>(BitmapWidth) * BitmapHeight);
    for (int y = 0; y < BitmapHeight; ++y)
        for (int x = 0; x < BitmapWidth; ++x) {
            const COLORREF c = BitmapColor(x, y);
            pixels[static_cast<size_t>(y) * BitmapWidth + x] =
                uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
        }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = BitmapWidth;
    info.bmiHeader.biHeight = -BitmapHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen, BitmapWidth, BitmapHeight));
    if (bitmap) SetDIBits(screen, bitmap.get(), 0, BitmapHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A dozen short lines of one height, so that the view scrolls by whole lines.
struct BackgroundView {
    BackgroundView() {
        font = view.Font("Arial", 12);
        for (int i = 0; i < 12; ++i) {
            const std::string text = "line " + std::to_string(i + 1);
            view.Line(text, {Text(static_cast<uint16_t>(text.size()), 0, 0, font)});
        }
        view.Show();
        EngineRecord& rec = view.Rec();
        rec.HScrollRange = 400;
        lineHeight = LockLine(view.E(), view.LineAt(0))->Height();
        brushColor = view.FullRepaint().At(ViewWidth - 5, 5);
    }
    // Where the bitmap's pixel at view (x, y) comes from, by the view's scroll offsets.
    COLORREF Expected(int x, int y) {
        const EngineRecord& rec = view.Rec();
        const int64_t bx = x + rec.HScrollPos;
        const int64_t by = y + rec.ViewTopY.value;
        if (bx < 0 || by < 0 || bx >= BitmapWidth || by >= BitmapHeight) return brushColor;
        return BitmapColor(static_cast<int>(bx), static_cast<int>(by));
    }
    // The view's top as the lines lie, in document pixels.
    int64_t LaidOutTop() {
        const ViewTop top = ViewTopLine(view.E());
        return int64_t{top.number} * lineHeight - top.y;
    }
    void Scroll(UINT msg, WORD code) { SendMessageA(view.Handle(), msg, MAKEWPARAM(code, 0), 0); }

    PaintedView view{ViewWidth, ViewHeight};
    uint16_t font = 0;
    int lineHeight = 0;
    COLORREF brushColor = 0;
};

// Right of every line's text: the bitmap where it reaches, the brush beyond it.
void CheckBackground(BackgroundView& b, const WindowImage& image) {
    for (const int x : {120, BitmapWidth - 1 - static_cast<int>(b.view.Rec().HScrollPos), 250})
        for (int y = 0; y < ViewHeight; y += 7) {
            if (x < 0 || x >= ViewWidth) continue;
            CAPTURE(x);
            CAPTURE(y);
            CHECK(image.At(x, y) == b.Expected(x, y));
        }
}

// The text of the first line lies over the bitmap: its cells show no background colour
// of their own, only glyphs and the bitmap around them.
void CheckTextOverBitmap(BackgroundView& b, const WindowImage& image) {
    int bitmapPixels = 0, brushPixels = 0;
    for (int y = 0; y < b.lineHeight; ++y)
        for (int x = 0; x < 30; ++x) {
            bitmapPixels += image.At(x, y) == b.Expected(x, y);
            brushPixels += image.At(x, y) == b.brushColor;
        }
    CHECK(brushPixels == 0);
    CHECK(bitmapPixels > 30 * b.lineHeight / 2);
    CHECK(bitmapPixels < 30 * b.lineHeight);  // the glyphs are there too
}

int Differences(const WindowImage& a, const WindowImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) count += a.At(x, y) != b.At(x, y);
    return count;
}

}  // namespace

TEST_CASE("the background bitmap lies behind the text and moves with every scroll") {
    BackgroundView b;
    REQUIRE(b.lineHeight > 0);
    REQUIRE(12 * b.lineHeight > ViewHeight);
    {
        UniqueBitmap mine = MakeBackground();
        REQUIRE(mine);
        CHECK(b.view.Send(VXM_SETBKBITMAP, reinterpret_cast<WPARAM>(mine.get())) == 0);
        // The view keeps a copy of its own: the caller's bitmap is the caller's.
        CHECK(b.view.Rec().BackBitmap != nullptr);
        CHECK(b.view.Rec().BackBitmap != mine.get());
    }
    const WindowImage shown = CaptureClient(b.view.Handle());
    const WindowImage screenshot = SaveScreenshot(b.view.Handle(), "view_background.bmp");
    MESSAGE("screenshot " << OutputPath("view_background.bmp")
                          << std::string(screenshot.Empty() ? " failed" : ""));
    CheckBackground(b, shown);
    CheckTextOverBitmap(b, shown);
    CHECK(Differences(shown, b.view.FullRepaint()) == 0);

    SUBCASE("the normal view scrolls the bitmap with the lines") {
        for (int step = 0; step < 3; ++step) b.Scroll(WM_VSCROLL, SB_LINEDOWN);
        REQUIRE(b.view.Rec().ViewTopY.value > 0);
        CHECK(b.view.Rec().ViewTopY.value == b.LaidOutTop());
        const WindowImage scrolled = CaptureClient(b.view.Handle());
        CheckBackground(b, scrolled);
        CHECK(Differences(scrolled, b.view.FullRepaint()) == 0);
        SaveScreenshot(b.view.Handle(), "view_background_scrolled.bmp");
    }
    SUBCASE("caret moves and split lines move it only as far as the view moves") {
        const auto press = [&](UINT key) {
            SendMessageA(b.view.Handle(), WM_KEYDOWN, key, 1);
            SendMessageA(b.view.Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        };
        EngineRecord& rec = b.view.Rec();
        // Down to the bottom, Enter there, then Enter in mid-view and Up to the top.
        for (const UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN,
                               VK_UP, VK_UP, VK_RETURN, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP}) {
            CAPTURE(key);
            CAPTURE(rec.CaretLine);
            press(key);
            const WindowImage moved = CaptureClient(b.view.Handle());
            CheckBackground(b, moved);
            CHECK(Differences(moved, b.view.FullRepaint()) == 0);
        }
        CHECK(rec.CaretLine == 0);
    }
    SUBCASE("page-view line steps and horizontal steps move it as the screen moves") {
        EngineRecord& rec = b.view.Rec();
        rec.Modes.Set(Mode::DisplayOnly);  // no blinking caret in the pictures
        b.view.Send(VXM_SETPAGEVIEW, 1);
        b.view.FullRepaint();
        struct Step {
            UINT msg;
            WORD code;
        };
        for (const Step step : {Step{WM_VSCROLL, SB_LINEDOWN}, Step{WM_VSCROLL, SB_LINEDOWN},
                                Step{WM_HSCROLL, SB_LINERIGHT}, Step{WM_VSCROLL, SB_LINEUP}}) {
            CAPTURE(step.code);
            b.Scroll(step.msg, step.code);
            const WindowImage moved = CaptureClient(b.view.Handle());
            CheckBackground(b, moved);
            CHECK(Differences(moved, b.view.FullRepaint()) == 0);
        }
        CHECK(rec.HScrollPos > 0);
        CHECK(rec.ViewTopY.value > 0);
    }
    SUBCASE("a null bitmap takes the background away") {
        CHECK(b.view.Send(VXM_SETBKBITMAP, 0) == 0);
        CHECK(b.view.Rec().BackBitmap == nullptr);
        const WindowImage plain = CaptureClient(b.view.Handle());
        CHECK(plain.At(120, 5) == b.brushColor);
        CHECK(plain.At(5, ViewHeight - 2) == b.brushColor);
    }
}

TEST_CASE("the drop marker inverts its block, moves, and a null block erases it") {
    PaintedView view(ViewWidth, ViewHeight);
    const uint16_t font = view.Font("Arial", 12);
    view.Line("drop it here", {Text(12, 0, 0, font)});
    view.Show();
    const WindowImage before = CaptureClient(view.Handle());
    auto send = [&](const DropMarkBlock* block) {
        CHECK(view.Send(VXM_DRAWDROPMARK, 0, reinterpret_cast<LPARAM>(block)) == 0);
        return CaptureClient(view.Handle());
    };
    // Inverted through the grey brush inside the block, the right column included.
    auto shows = [&](const WindowImage& image, const DropMarkBlock& block) {
        int wrong = 0;
        for (int y = 0; y < ViewHeight; ++y)
            for (int x = 0; x < ViewWidth; ++x) {
                const bool inside =
                    x >= block.left && x <= block.right && y >= block.top && y < block.top + block.height;
                const COLORREF expected = inside ? before.At(x, y) ^ 0x808080 : before.At(x, y);
                wrong += image.At(x, y) != expected;
            }
        return wrong == 0;
    };
    const DropMarkBlock first{10, 3, 11, 14};
    const DropMarkBlock second{40, 6, 40, 10};

    CHECK(shows(send(&first), first));
    CHECK(view.Rec().Modes.Has(Mode::DropMarker));
    // The same block again is erased and drawn again: still shown once.
    CHECK(shows(send(&first), first));
    CHECK(shows(send(&second), second));
    CHECK(send(nullptr) == before);
    CHECK_FALSE(view.Rec().Modes.Has(Mode::DropMarker));
    // Nothing shown: a null block changes nothing.
    CHECK(send(nullptr) == before);
}
