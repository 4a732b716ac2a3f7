/*
 * Checks the ruler at two levels: first the arithmetic that places and labels its marks, then the
 * window itself, read back pixel by pixel. The window cases create a Ruler, send it RULM_
 * messages, capture its client area and look at single columns or rows where the arithmetic says a
 * tick must be. All expected positions hold for 96 dots per inch, which the fixture insists on.
 * The last case only saves pictures of several styles.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/ruler.h>

#include <vector>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "support/window_input.h"
#include "tools/ruler_scale.h"

using namespace kvrtc::test;
using kvrtc::tools::ConvertWrap;
using kvrtc::tools::RulerMarks;
using kvrtc::tools::RulerUnit;
using kvrtc::tools::ScaleOf;

namespace {

// The child id given to every ruler here; the double click case expects it back in the
// notifications.
constexpr int RulerId = 3239;
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Grey = RGB(128, 128, 128);

// The labels of the first `count` marks, starting with mark 0.
std::vector<long long> Labels(const RulerMarks& marks, int count) {
    std::vector<long long> labels;
    labels.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) labels.push_back(marks.LabelOf(i));
    return labels;
}

// A ruler in a parent window that records the commands it gets. The default place is 400 wide and
// 16 high, which gives a thickness of 15, the figure that the tick heights below are worked out
// from.
struct Ruler {
    LoadedLibrary library;
    CommandRecorder parent;
    HWND window = nullptr;

    explicit Ruler(DWORD style, RECT place = {10, 10, 410, 26}) {
        REQUIRE(library);
        window = parent.CreateChild(RULER_CLASS, style, RulerId, place);
        REQUIRE(window);
        HDC dc = GetDC(window);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        // The device context is given back before the check, because a failing REQUIRE leaves the
        // constructor at once.
        ReleaseDC(window, dc);
        REQUIRE(dpi == 96);  // the pixel positions below are for the test bed's screen
    }

    // Draws the whole ruler anew from its state and does so before returning. A capture taken
    // afterwards shows whether the stored offset agrees with what was on the screen.
    void Repaint() const {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
};

// The pixels of one column from top to bottom.
std::vector<COLORREF> Column(const WindowImage& image, int x) {
    std::vector<COLORREF> column;
    column.reserve(static_cast<size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) column.push_back(image.At(x, y));
    return column;
}

// Whether rows [from, to] of a column are all `color`.
bool Runs(const WindowImage& image, int x, int from, int to, COLORREF color) {
    // Both ends count, so 4 to 15 are twelve rows.
    for (int y = from; y <= to; ++y)
        if (image.At(x, y) != color) return false;
    return true;
}

}  // namespace

TEST_CASE("ruler scale at 96 dots per inch") {
    SUBCASE("centimetres: a mark every 37.795 pixels in four parts, labelled 0, 1, 2") {
        const auto scale = ScaleOf(RulerUnit::Centimetres, 96);
        // The step is in thousandths of a pixel: 96 / 2.54 = 37.795.
        CHECK(scale.step == 37795);
        CHECK(scale.subdivisions == 4);
        const RulerMarks marks{scale, 0, 0};
        CHECK(marks.MarkX(1) == 37);
        // The position is cut to whole pixels only after multiplying: 10 * 37795 / 1000 = 377.
        // Adding up ten steps of 37 would end at 370.
        CHECK(marks.MarkX(10) == 377);
        CHECK(Labels(marks, 3) == std::vector<long long>{0, 1, 2});
    }
    SUBCASE("points: a mark every 133.333 pixels in ten parts, labelled by hundreds") {
        const auto scale = ScaleOf(RulerUnit::Points, 96);
        // A mark stands for 100 points, and an inch has 72 of them: 96 * 100 / 72 = 133.333.
        CHECK(scale.step == 133333);
        CHECK(scale.subdivisions == 10);
        CHECK(Labels(RulerMarks{scale, 0, 0}, 3) == std::vector<long long>{0, 100, 200});
    }
    SUBCASE("inches: a mark every 96 pixels in tenths") {
        const auto scale = ScaleOf(RulerUnit::Inches, 96);
        CHECK(scale.step == 96000);
        CHECK(scale.subdivisions == 10);
    }
    SUBCASE("an offset of 50 pixels shifts the marks by 12 and counts one unit scrolled") {
        const RulerMarks marks{ScaleOf(RulerUnit::Centimetres, 96), 50, 0};
        // 50000 / 37795 is 1 with 12205 left over. The remainder puts mark 0 at -12, and the
        // quotient makes its label 1.
        CHECK(marks.MarkX(0) == -12);
        CHECK(marks.LabelOf(0) == 1);
        // 37795 - 12205 = 25590, so 25 after cutting.
        CHECK(marks.MarkX(1) == 25);
        CHECK(marks.LabelOf(1) == 2);
        CHECK(marks.FirstMark(0) == 0);
    }
    SUBCASE("a wrap of 21 runs the labels 0 to 21 and then from 0 again") {
        const RulerMarks marks{ScaleOf(RulerUnit::Centimetres, 96), 0, 21};
        // The wrap value itself is still shown, so the labels repeat after wrap + 1 marks: mark 22
        // is 0 again.
        CHECK(marks.LabelOf(21) == 21);
        CHECK(marks.LabelOf(22) == 0);
        CHECK(marks.LabelOf(23) == 1);
        // For points the wrap is given in label units: 2100 is 21 marks of 100, and mark 22 starts
        // over.
        const RulerMarks points{ScaleOf(RulerUnit::Points, 96), 0, 2100};
        CHECK(points.LabelOf(21) == 2100);
        CHECK(points.LabelOf(22) == 0);
    }
    SUBCASE("a negative wrap means none, also the one that would divide by zero") {
        // A cycle of wrap + 1 marks would have length 0 for -1 in centimetres, and for -100 in
        // points, which is one mark of 100 below zero.
        for (const int wrap : {-1, -100, -5}) {
            CAPTURE(wrap);
            CHECK(Labels(RulerMarks{ScaleOf(RulerUnit::Centimetres, 96), 0, wrap}, 3) ==
                  std::vector<long long>{0, 1, 2});
            CHECK(Labels(RulerMarks{ScaleOf(RulerUnit::Points, 96), 0, wrap}, 2) ==
                  std::vector<long long>{0, 100});
        }
    }
}

TEST_CASE("a unit change into points and back scales the wrap") {
    int wrap = 21;
    // One centimetre mark corresponds to a label step of 100 points, so the wrap is multiplied by
    // 100 here and divided by it on the way back.
    wrap = ConvertWrap(wrap, RulerUnit::Centimetres, RulerUnit::Points);
    CHECK(wrap == 2100);
    wrap = ConvertWrap(wrap, RulerUnit::Points, RulerUnit::Centimetres);
    CHECK(wrap == 21);
    // Centimetres and inches both count single units, so the number stays as it is.
    CHECK(ConvertWrap(21, RulerUnit::Centimetres, RulerUnit::Inches) == 21);
    // The division drops the remainder: 250 / 100 = 2.
    CHECK(ConvertWrap(250, RulerUnit::Points, RulerUnit::Inches) == 2);
}

TEST_CASE("the ruler draws engraved ticks where the scale puts them") {
    Ruler ruler{RULS_HORIZONTAL | RULS_CENTIMETRES};
    // The offset of 50 worked out in the scale case, which puts mark 1 at 25 and mark 2 at 63.
    SendMessageA(ruler.window, RULM_SETOFFSET, 1, 50);
    const WindowImage image = CaptureClient(ruler.window);
    REQUIRE(image.Height() == 16);
    // Thickness 15: the ticks stand on the bottom edge (y 15). Mark 1 lies at x 25 and
    // reaches up to 2/10 of the thickness; black, with white to its right and grey to its left.
    CHECK(Runs(image, 25, 4, 15, Black));
    // 2/10 of 15 is row 3. Row 4 has to be black and row 2 not; row 3 itself is left unchecked.
    // The shorter ticks are tested with the same gap of one row.
    CHECK(image.At(25, 2) != Black);
    // The white and grey sides are followed only to row 13, because rows 14 and 15 belong to the
    // base line.
    CHECK(Runs(image, 26, 4, 13, White));
    CHECK(Runs(image, 24, 4, 13, Grey));
    // Its half tick at 25 - 18 reaches 6/10, its subdivision at 25 - 9 reaches 9/10.
    CHECK(Runs(image, 7, 10, 15, Black));
    // 6/10 of 15 is row 9, so row 10 is part of the tick and row 8 is not.
    CHECK(image.At(7, 8) != Black);
    CHECK(Runs(image, 16, 14, 15, Black));
    // 9/10 of 15 is 13 after cutting.
    CHECK(image.At(16, 12) != Black);
    // Mark 2 at 75 - 12.
    CHECK(Runs(image, 63, 4, 15, Black));
    // The black base line along the tick edge, grey one pixel inside.
    CHECK(image.At(40, 15) == Black);
    CHECK(image.At(40, 14) == Grey);
}

TEST_CASE("the ruler follows RULM_SCROLL and ignores a distance of 0") {
    Ruler ruler{RULS_HORIZONTAL | RULS_CENTIMETRES};
    const WindowImage before = CaptureClient(ruler.window);
    CHECK(Runs(before, 37, 4, 15, Black));  // mark 1 at offset 0

    SendMessageA(ruler.window, RULM_SCROLL, 0, 0);
    // Redrawing brings out any change of the offset, even one that did not move the pixels.
    ruler.Repaint();
    CHECK(Column(CaptureClient(ruler.window), 37) == Column(before, 37));

    SendMessageA(ruler.window, RULM_SCROLL, 10, 0);  // the text moved 10 pixels right
    CHECK(Runs(CaptureClient(ruler.window), 47, 4, 15, Black));
    ruler.Repaint();  // the offset agrees with the bits that were moved
    const WindowImage after = CaptureClient(ruler.window);
    CHECK(Runs(after, 47, 4, 15, Black));
    CHECK(Runs(after, 10, 4, 15, Black));  // mark 0

    // The distance is signed although it travels in a WPARAM; -10 takes mark 1 from 47 back to 37.
    SendMessageA(ruler.window, RULM_SCROLL2, static_cast<WPARAM>(-10), 0);
    ruler.Repaint();
    CHECK(Runs(CaptureClient(ruler.window), 37, 4, 15, Black));
}

TEST_CASE("ticks on the top edge with RUL_DIRECTION_TOP") {
    Ruler ruler{RULS_HORIZONTAL | RULS_INCHES};
    SendMessageA(ruler.window, RULM_SETDIRECTION, RUL_DIRECTION_TOP, 0);
    const WindowImage image = CaptureClient(ruler.window);
    // Mark 1 of an inch ruler at 96; from the top edge down to 8/10 of the thickness.
    CHECK(Runs(image, 96, 0, 11, Black));
    CHECK(image.At(96, 14) != Black);
    // The base line has moved to the top edge with the ticks: black in row 0, grey one row inside.
    // Column 50 is clear of the tick at 48.
    CHECK(image.At(50, 0) == Black);
    CHECK(image.At(50, 1) == Grey);
}

TEST_CASE("a vertical ruler lays its scale downwards") {
    // 20 wide and 200 high: here the width gives the thickness, and marks are found by their y.
    Ruler ruler{RULS_VERTICAL | RULS_CENTIMETRES, {10, 10, 30, 210}};
    const WindowImage image = CaptureClient(ruler.window);
    REQUIRE(image.Width() == 20);
    // Thickness 19; mark 1 at y 37 runs from the right edge to 2/10 of the thickness.
    for (int x = 4; x <= 19; ++x) {
        CAPTURE(x);
        CHECK(image.At(x, 37) == Black);
    }
    CHECK(image.At(19, 100) == Black);  // the base line along the tick edge
}

TEST_CASE("with WM_SETREDRAW off the ruler paints nothing") {
    Ruler ruler{RULS_HORIZONTAL | RULS_CENTIMETRES};
    const WindowImage before = CaptureClient(ruler.window);
    SendMessageA(ruler.window, WM_SETREDRAW, FALSE, 0);
    // The new offset has to be kept although nothing may be drawn now; it shows only after drawing
    // is turned on again and the ruler repainted.
    SendMessageA(ruler.window, RULM_SETOFFSET, 1, 20);
    CHECK(Column(CaptureClient(ruler.window), 37) == Column(before, 37));
    SendMessageA(ruler.window, WM_SETREDRAW, TRUE, 0);
    ruler.Repaint();
    CHECK(Runs(CaptureClient(ruler.window), 17, 4, 15, Black));  // mark 1 now at 37 - 20
}

TEST_CASE("double clicks on the ruler notify its owner") {
    Ruler ruler{RULS_HORIZONTAL | RULS_CENTIMETRES};
    SendMessageA(ruler.window, WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(30, 5));
    SendMessageA(ruler.window, WM_RBUTTONDBLCLK, MK_RBUTTON, PointParam(30, 5));
    const auto& commands = ruler.parent.Commands();
    // Stops the case before the list is indexed if a notification is missing or doubled.
    REQUIRE(commands.size() == 2);
    CHECK(commands[0].id == RulerId);
    CHECK(commands[0].code == RULN_LDBLCLK);
    CHECK(commands[0].source == ruler.window);
    CHECK(commands[1].code == RULN_RDBLCLK);
    CHECK(SendMessageA(ruler.window, WM_GETDLGCODE, 0, 0) == DLGC_WANTTAB);
}

TEST_CASE("screenshot of rulers") {
    LoadedLibrary library;
    REQUIRE(library);
    CommandRecorder parent{520, 260};
    struct Shot {
        const char* file;
        DWORD style;
        RECT place;
        // 0 leaves the ruler in the unit that its style chose.
        WPARAM unit;
        WPARAM wrap;
        WPARAM direction;
    };
    const Shot shots[] = {
        {"ruler_centimetres.bmp",
         RULS_HORIZONTAL | RULS_CENTIMETRES,
         {10, 10, 510, 26},
         0,
         0,
         RUL_DIRECTION_BOTTOM},
        {"ruler_inches_top.bmp", RULS_HORIZONTAL | RULS_INCHES, {10, 40, 510, 56}, 0, 0, RUL_DIRECTION_TOP},
        {"ruler_points_wrap.bmp",
         RULS_HORIZONTAL | RULS_CENTIMETRES,
         {10, 70, 510, 86},
         RUL_UNIT_POINTS,
         2,
         0},
        {"ruler_vertical.bmp",
         RULS_VERTICAL | RULS_CENTIMETRES,
         {10, 100, 32, 250},
         0,
         0,
         RUL_DIRECTION_BOTTOM},
    };
    for (const Shot& shot : shots) {
        CAPTURE(shot.file);
        const HWND ruler = parent.CreateChild(RULER_CLASS, shot.style, RulerId, shot.place);
        REQUIRE(ruler);
        // The wrap has to be sent before the unit, since it is the unit change that converts it.
        SendMessageA(ruler, RULM_SETWRAP, shot.wrap, 0);
        if (shot.unit) SendMessageA(ruler, RULM_SETUNIT, shot.unit, 0);  // the wrap of 2 becomes 200
        SendMessageA(ruler, RULM_SETDIRECTION, shot.direction, 0);
        SendMessageA(ruler, RULM_SETOFFSET, 1, 7);
        // The check asks only that a picture was taken; what it shows is left to the viewer.
        CHECK_FALSE(SaveScreenshot(ruler, shot.file).Empty());
    }
}
