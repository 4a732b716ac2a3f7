/*
 * Checks the status bar's layout arithmetic by itself and then the window that draws by it. The
 * window cases create a StatusBar, add fields and texts with STATM_ messages, and search a capture
 * of the client area for frames and text. Their pixel positions follow from the default width of
 * 400 and the same field widths as in the layout case, so a change to either has to be carried
 * through both.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/status_bar.h>

#include <vector>

#include "support/command_recorder.h"
#include "support/library.h"
#include "support/screenshot.h"
#include "tools/status_layout.h"

using namespace kvrtc::test;
using kvrtc::tools::LayOutStatusBar;

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF LightGrey = RGB(192, 192, 192);

// A status bar 24 pixels high in a parent window that is large enough to show all of it, so that
// captures are complete.
struct StatusBar {
    LoadedLibrary library;
    CommandRecorder parent{440, 120};
    HWND window = nullptr;

    explicit StatusBar(DWORD style = 0, int width = 400) {
        REQUIRE(library);
        window = parent.CreateChild(STATUS_CLASS, style, 1, {0, 60, width, 84});
        REQUIRE(window);
    }
    // What wParam means depends on the message: a text length for STATM_SETTEXT and
    // STATM_SHOWMESSAGE, a field index for STATM_SETFIELDTEXT.
    void Send(UINT message, WPARAM wParam, const char* text) const {
        SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    void Repaint() const {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
};

// Whether any pixel in the rectangle [left, right) x [top, bottom) is darker than light grey.
bool HasInk(const WindowImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const COLORREF c = image.At(x, y);
            // Only red is compared, which is enough for black or grey on grey: the light grey
            // background has 192 and stays above 150. A dark frame line would count as ink as
            // well, so callers looking for text keep their rectangle inside the frames.
            if (c != CLR_INVALID && GetRValue(c) < 150) return true;
        }
    return false;
}

}  // namespace

TEST_CASE("status bar layout") {
    const std::vector<int> widths{60, 80};
    SUBCASE("with room the fields sit at the right edge") {
        const auto layout = LayOutStatusBar(400, 100, widths);
        // Field 0 is the rightmost one: 400 - 60 = 340, and 2 pixels are kept free at its right.
        // Field 1 starts 80 further left, at 260, and the main area ends 3 before that.
        CHECK(layout.fields[0].left == 340);
        CHECK(layout.fields[0].right == 398);
        CHECK(layout.fields[1].left == 260);
        CHECK(layout.fields[1].right == 338);
        CHECK(layout.main.left == 2);
        CHECK(layout.main.right == 257);
    }
    SUBCASE("without it the main area keeps its least width and the fields follow it") {
        // The fields need 140 of the 200 pixels, and the 60 left are less than the least width of
        // 100. The main area therefore ends at 101, and field 0 runs past the bar's right edge to
        // 240.
        const auto layout = LayOutStatusBar(200, 100, widths);
        CHECK(layout.main.left == 2);
        CHECK(layout.main.right == 101);
        CHECK(layout.fields[1].left == 102);
        CHECK(layout.fields[1].right == 180);
        CHECK(layout.fields[0].left == 182);
        CHECK(layout.fields[0].right == 240);
    }
}

TEST_CASE("the status bar draws its sunken frames where the layout puts them") {
    StatusBar bar;
    SendMessageA(bar.window, STATM_SETMINWIDTH, 100, 0);
    SendMessageA(bar.window, STATM_ADDFIELD, 60, 1);
    SendMessageA(bar.window, STATM_ADDFIELD, 80, 1);
    bar.Repaint();
    const WindowImage image = CaptureClient(bar.window);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Half way down, a row crosses the left and right sides of a frame but not its top or bottom
    // line.
    const int middle = image.Height() / 2;
    // The spans that the layout case finds for a bar of 400 with fields of 60 and 80. Each frame
    // is dark at the left and top and white at the right and bottom, which makes it look sunken.
    for (const std::pair<int, int>& span : {std::pair{340, 398}, std::pair{260, 338}, std::pair{2, 257}}) {
        const int left = span.first;
        const int right = span.second;
        CAPTURE(left);
        CHECK(image.At(left, middle) == shadow);
        CHECK(image.At(right, middle) == White);
        CHECK(image.At(left + 10, 3) == shadow);
        CHECK(image.At(left + 10, image.Height() - 2) == White);
    }
    CHECK(image.At(200, 0) == White);  // the line along the top
}

TEST_CASE("the status bar holds ten fields at most") {
    StatusBar bar;
    for (int i = 0; i < 11; ++i) SendMessageA(bar.window, STATM_ADDFIELD, 30, 1);
    bar.Repaint();
    const WindowImage image = CaptureClient(bar.window);
    // Ten fields of 30 leave the main area 2 ... 97; an eleventh would have ended it at 67.
    CHECK(image.At(97, image.Height() / 2) == White);
    // With eleven fields the main area would be 400 - 330 = 70 wide and end 3 before that.
    CHECK(image.At(67, image.Height() / 2) != White);
    // Valid indices run from 0 to 9, so the text has nowhere to go. No check follows: the call
    // just has to return.
    SendMessageA(bar.window, STATM_SETFIELDTEXT, 10, reinterpret_cast<LPARAM>("lost"));  // no such field
}

TEST_CASE("the bar's height follows its font") {
    HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH, "Arial");
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The old font goes back in before the context is released, so that the test's own font is not
    // left selected and can be deleted later.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    for (const DWORD style : {DWORD{0}, DWORD{WS_BORDER}}) {
        CAPTURE(style);
        StatusBar bar{style};
        CHECK(SendMessageA(bar.window, STATM_GETHEIGHT, 0, 0) > 6);
        SendMessageA(bar.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The height is the font's plus 6; a border adds 2 more, one line above and one below.
        CHECK(SendMessageA(bar.window, STATM_GETHEIGHT, 0, 0) == metrics.tmHeight + (style ? 8 : 6));
    }
    DeleteObject(font);  // the bars kept copies of their own
}

TEST_CASE("status texts stop at their terminator and at their limits") {
    StatusBar bar;
    SendMessageA(bar.window, STATM_ADDFIELD, 120, 1);
    // A length beyond the text: only "Hi" is shown, nothing of what lies behind it.
    const char message[] = "Hi\0WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    // sizeof counts the terminator and the letters behind it as well, so a bar that trusted the
    // length alone would draw a long row of W.
    bar.Send(STATM_SHOWMESSAGE, sizeof message, message);
    WindowImage image = CaptureClient(bar.window);
    CHECK(HasInk(image, 4, 4, 40, image.Height()));
    CHECK_FALSE(HasInk(image, 60, 4, 400, image.Height()));  // the message covers the fields too

    // The message hides the main text, so it has to go before "Ready" can be seen.
    SendMessageA(bar.window, STATM_CLEARMESSAGE, 0, 0);
    const char text[] = "Ready\0WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    bar.Send(STATM_SETTEXT, sizeof text, text);
    bar.Repaint();
    image = CaptureClient(bar.window);
    CHECK(HasInk(image, 11, 4, 60, image.Height() - 3));
    // 270 keeps clear of the main area's right edge at 277, since the field of 120 starts at 280.
    CHECK_FALSE(HasInk(image, 90, 4, 270, image.Height() - 3));

    // A field text is cut to 19 characters: it draws as its first 19 do.
    const int fieldLeft = 400 - 2 - 120 + 2;
    // Sets the text of field 0 and returns the pixels inside its frame, so that two texts can be
    // compared by how they are drawn.
    auto fieldPixels = [&](const char* field) {
        bar.Send(STATM_SETFIELDTEXT, 0, field);
        const WindowImage shot = CaptureClient(bar.window);
        std::vector<COLORREF> pixels;
        for (int y = 4; y < shot.Height() - 2; ++y)
            for (int x = fieldLeft + 1; x < 398; ++x) pixels.push_back(shot.At(x, y));
        return pixels;
    };
    const auto cut = fieldPixels("ABCDEFGHIJKLMNOPQRSWWWWWWWWWW");
    CHECK(cut == fieldPixels("ABCDEFGHIJKLMNOPQRS"));
    // One letter fewer must look different. This shows that the 19th letter really is visible and
    // that the equality above does not come from the field being too narrow.
    CHECK(cut != fieldPixels("ABCDEFGHIJKLMNOPQR"));
}

TEST_CASE("screenshot of the status bar") {
    StatusBar bar;
    SendMessageA(bar.window, STATM_SETMINWIDTH, 100, 0);
    SendMessageA(bar.window, STATM_ADDFIELD, 60, 1);
    SendMessageA(bar.window, STATM_ADDFIELD, 80, 1);
    SendMessageA(bar.window, STATM_ADDFIELD, 50, 0);
    bar.Send(STATM_SETTEXT, 5, "Ready");
    bar.Send(STATM_SETFIELDTEXT, 0, "NUM");
    bar.Send(STATM_SETFIELDTEXT, 1, "Line 12");
    bar.Send(STATM_SETFIELDTEXT, 2, "INS");
    bar.Repaint();
    CHECK_FALSE(SaveScreenshot(bar.window, "status_bar.bmp").Empty());
    // 29 characters and the terminator.
    bar.Send(STATM_SHOWMESSAGE, 30, "Saving the document, wait ...");
    CHECK_FALSE(SaveScreenshot(bar.window, "status_bar_message.bmp").Empty());
    // The last column, right of where field 0 ends, has the background colour while the message is
    // shown.
    CHECK(CaptureClient(bar.window).At(399, 2) == LightGrey);
}
