// How input fields are painted: a field that takes no input is left blank, or framed with
// dots and greyed while all fields are drawn; an enabled field shows its text on the field
// colour; a field of several lines wraps its text at its width.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/field_records.h"
#include "layout/line_paint.h"
#include "objects/field_table.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "support/painted_view.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Gray = RGB(128, 128, 128);
constexpr COLORREF FieldGray = RGB(192, 192, 192);

// "a", a field of id 11, "b": the field's box is the band between the caret's x at columns
// 1 and 2.
struct FieldLine {
    PaintedView view{360, 120};
    explicit FieldLine(uint16_t flags, const char* data = "Data") {
        view.Line("ab", {Text(2)});
        view.Rec().CaretFont = static_cast<int16_t>(view.Font("Arial", 12));
        view.PlaceCaret(0, 1);
        const FieldInsertRecord record{11, flags, "NAME"};
        REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
        REQUIRE(view.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>(data)) == 1);
        view.Show();
        view.PlaceCaret(0, 1, true);  // on the field, for the messages that change it
    }
    RECT Box() {
        const LineRef ref = view.LineAt(0);
        auto line = LockLine(view.E(), ref);
        return {LayoutColumnToViewX(view.E(), *line, ref, 1), 0, LayoutColumnToViewX(view.E(), *line, ref, 2),
                line->Height()};
    }
    // The pixels of the box, the frame left out when `inner`, that have the colour.
    int Count(const WindowImage& image, COLORREF colour, bool inner = false) {
        RECT box = Box();
        if (inner) InflateRect(&box, -1, -1);
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) count += image.At(x, y) == colour;
        return count;
    }
};

}  // namespace

TEST_CASE("a field without input is blank, or dotted and grey while all fields are drawn") {
    FieldLine f(IFF_INPUT);
    const RECT box = f.Box();
    REQUIRE(box.right - box.left > 10);
    const WindowImage blank = f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "field_blank.bmp");
    CHECK(f.Count(blank, White) == (box.right - box.left) * (box.bottom - box.top));

    f.view.Rec().Options.Set(Option::FieldsAllEnabled);
    const WindowImage dotted = f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "field_dotted_gray.bmp");
    int frame = 0;
    for (int x = box.left; x < box.right; ++x) frame += dotted.At(x, box.top) == Black;
    CHECK(frame > 2);
    CHECK(frame < box.right - box.left);  // dots, not a line
    CHECK(f.Count(dotted, Gray, true) > 0);
    CHECK(f.Count(dotted, Black, true) == 0);
}

TEST_CASE("an enabled field shows its text on the field colour while fields are shown") {
    FieldLine f(IFF_INPUT | IFF_ENABLED);
    f.view.Rec().Options.Clear(Option::ShowFields);
    const WindowImage plain = f.view.FullRepaint();
    CHECK(f.Count(plain, Black) > 0);
    CHECK(f.Count(plain, FieldGray) == 0);
    f.view.Rec().Options.Set(Option::ShowFields);
    const WindowImage shown = f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "field_enabled.bmp");
    CHECK(f.Count(shown, Black) > 0);
    CHECK(f.Count(shown, FieldGray) > f.Count(shown, Black));
}

TEST_CASE("a field of several lines wraps its text at its width") {
    FieldLine f(IFF_INPUT | IFF_ENABLED);
    REQUIRE(f.view.Send(VXM_IFSETCURFLAGS, IFF_FIXEDSIZE) == 1);
    REQUIRE(f.view.Send(VXM_IFSETCURFLAGS, IFF_MULTILINE) == 1);
    REQUIRE(f.view.Send(VXM_IFSETSIZE, 700) == 1);
    // New data counts the field's lines again at its width.
    REQUIRE(f.view.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("one two three four")) == 1);
    f.view.Rec().Options.Set(Option::ShowFields);
    const WindowImage image = f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "field_wrapped.bmp");
    const RECT box = f.Box();
    const int lineHeight = 19;  // about one line of 12-point Arial
    REQUIRE(box.bottom - box.top > 2 * lineHeight);
    // Text on the lower lines as well as on the first.
    int lower = 0;
    for (int y = box.top + lineHeight + 2; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) lower += image.At(x, y) == Black;
    CHECK(lower > 0);
}

TEST_CASE("a wrapped field draws line feeds as nothing, wherever they stand") {
    const auto painted = [](const char* data) {
        FieldLine f(IFF_INPUT | IFF_ENABLED);
        REQUIRE(f.view.Send(VXM_IFSETCURFLAGS, IFF_FIXEDSIZE) == 1);
        REQUIRE(f.view.Send(VXM_IFSETCURFLAGS, IFF_MULTILINE) == 1);
        REQUIRE(f.view.Send(VXM_IFSETSIZE, 700) == 1);
        REQUIRE(f.view.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>(data)) == 1);
        f.view.Rec().Options.Set(Option::ShowFields);
        return f.view.FullRepaint();
    };
    // The feeds fall in the parts that each break carries to the next line.
    CHECK(painted("o\nne t\nwo th\nree fo\nur") == painted("one two three four"));
}
