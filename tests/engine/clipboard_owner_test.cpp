// The engine window as the clipboard's owner: drawing the content for a clipboard viewer
// through its hidden window, rendering before it goes, and drawing into a caller's DC.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include <kvrtc/engine_messages.h>

#include "support/editor.h"

using namespace kvrtc::test;

namespace {

constexpr int ViewerId = 3246;  // the hidden window that draws for a viewer

// A white 32-bit bitmap in a memory DC, read back pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        Clear();
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    void Clear() {
        GdiFlush();
        std::memset(bits_, 0xFF, static_cast<size_t>(width_) * height_ * 4);
    }
    // Pixels darker than mid grey inside [left, right) x [top, bottom).
    int DarkPixels(int left, int top, int right, int bottom) const {
        GdiFlush();
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t pixel = bits_[y * width_ + x];
                if ((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128) ++dark;
            }
        return dark;
    }
    int DarkPixels() const { return DarkPixels(0, 0, width_, height_); }

private:
    int width_;
    int height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// A global block holding a copy of a record, as a clipboard viewer hands one over.
template <typename Record>
HGLOBAL BlockOf(const Record& record) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof record);
    std::memcpy(GlobalLock(block), &record, sizeof record);
    GlobalUnlock(block);
    return block;
}

// A clipboard viewer asks the owner to draw into the canvas.
void PaintForViewer(const Editor& owner, HWND viewer, const Canvas& canvas, RECT area) {
    PAINTSTRUCT paint{};
    paint.hdc = canvas.Dc();
    paint.rcPaint = area;
    HGLOBAL block = BlockOf(paint);
    owner.Send(WM_PAINTCLIPBOARD, reinterpret_cast<WPARAM>(viewer), reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void EmptyFrom(HWND window) {
    REQUIRE(OpenClipboard(window));
    EmptyClipboard();
    CloseClipboard();
}

void CopyAll(const Editor& editor, const char* text) {
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    editor.Send(VXM_SELECTALL);
    editor.Send(WM_COPY);
}

}  // namespace

TEST_CASE(
    "a clipboard viewer is drawn the copied text through a hidden window, until the clipboard is emptied") {
    Editor editor;
    CopyAll(editor, "Owner display");
    CHECK(IsClipboardFormatAvailable(CF_OWNERDISPLAY));
    HGLOBAL kept[2] = {};
    editor.Send(VXM_GETCLIPHANDLES, 0, reinterpret_cast<LPARAM>(kept));
    REQUIRE(kept[0]);
    CHECK(kept[1]);
    CHECK(std::string(static_cast<const char*>(GlobalLock(kept[0]))) == "Owner display");
    GlobalUnlock(kept[0]);

    // The viewer: a window beside the editor, whose client area the owner draws.
    HWND viewer = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 80,
                                  editor.Parent().Handle(), nullptr, nullptr, nullptr);
    REQUIRE(viewer);
    const RECT whole{0, 0, 300, 80};
    {
        Canvas canvas(300, 80);
        PaintForViewer(editor, viewer, canvas, whole);
        HWND hidden = GetDlgItem(editor.Handle(), ViewerId);
        REQUIRE(hidden);
        CHECK_FALSE(IsWindowVisible(hidden));
        CHECK(canvas.DarkPixels() > 50);
        CHECK(canvas.DarkPixels(200, 0, 300, 80) == 0);  // the text is short: the right is blank
    }
    // An empty rectangle from the viewer lets the hidden window go; a real one brings it back.
    HGLOBAL empty = BlockOf(RECT{});
    editor.Send(WM_SIZECLIPBOARD, reinterpret_cast<WPARAM>(viewer), reinterpret_cast<LPARAM>(empty));
    GlobalFree(empty);
    CHECK_FALSE(GetDlgItem(editor.Handle(), ViewerId));
    HGLOBAL place = BlockOf(RECT{0, 0, 200, 60});
    editor.Send(WM_SIZECLIPBOARD, reinterpret_cast<WPARAM>(viewer), reinterpret_cast<LPARAM>(place));
    GlobalFree(place);
    HWND hidden = GetDlgItem(editor.Handle(), ViewerId);
    REQUIRE(hidden);
    RECT client{};
    GetClientRect(hidden, &client);
    CHECK(client.right == 200);
    CHECK(client.bottom == 60);

    // Another owner empties the clipboard: nothing is kept, and the viewer shows nothing.
    EmptyFrom(viewer);
    editor.Send(VXM_GETCLIPHANDLES, 0, reinterpret_cast<LPARAM>(kept));
    CHECK_FALSE(kept[0]);
    CHECK_FALSE(kept[1]);
    {
        Canvas canvas(300, 80);
        PaintForViewer(editor, viewer, canvas, whole);
        CHECK(canvas.DarkPixels(10, 0, 300, 80) == 0);  // at most the end mark
        CHECK(canvas.DarkPixels() < 20);
    }
    DestroyWindow(viewer);
}

TEST_CASE("an owner that goes leaves its content on the clipboard, without the owner display") {
    Editor editor;
    CopyAll(editor, "kept after the owner");
    REQUIRE(IsClipboardFormatAvailable(CF_OWNERDISPLAY));
    editor.Destroy();
    CHECK(ClipboardText() == "kept after the owner");
    CHECK(IsClipboardFormatAvailable(RegisterClipboardFormatA("Vellumix")));
    CHECK_FALSE(IsClipboardFormatAvailable(CF_OWNERDISPLAY));

    // What is left still pastes, formats and all.
    Editor other;
    other.Send(WM_PASTE);
    char text[32] = {};
    other.Send(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    CHECK(std::string(text) == "kept after the owner");
}

TEST_CASE("with an output DC attached, repaints draw into it at the window's origin") {
    Editor editor;
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Drawn elsewhere"));
    UpdateWindow(editor.Handle());
    Canvas canvas(400, 300);
    SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
    editor.Send(VXM_SETOUTPUTDC, reinterpret_cast<WPARAM>(canvas.Dc()));
    CHECK(editor.Send(VXM_GETOUTPUTDC) == reinterpret_cast<LRESULT>(canvas.Dc()));
    CHECK(canvas.DarkPixels() > 50);
    // A change of view is drawn into the DC, and the window is not asked to paint.
    Canvas moved(400, 300);
    editor.Send(VXM_SETOUTPUTDC, reinterpret_cast<WPARAM>(moved.Dc()));
    moved.Clear();
    editor.Send(VXM_SETVIEWORIGIN, 1, MAKELPARAM(30, 40));
    CHECK(moved.DarkPixels(0, 0, 400, 40) == 0);
    CHECK(moved.DarkPixels(0, 0, 30, 300) == 0);
    CHECK(moved.DarkPixels(30, 40, 400, 300) > 50);
    CHECK_FALSE(GetUpdateRect(editor.Handle(), nullptr, FALSE));
    // A repaint request with a rectangle draws inside it only.
    moved.Clear();
    RECT part{0, 0, 30, 260};  // logical: the origin moved it to (30, 40)
    editor.Send(VXM_REPAINTDC, 0, reinterpret_cast<LPARAM>(&part));
    CHECK(moved.DarkPixels(30, 40, 60, 300) > 0);
    CHECK(moved.DarkPixels(60, 0, 400, 300) == 0);
    editor.Send(VXM_SETOUTPUTDC, 0);
    CHECK(editor.Send(VXM_GETOUTPUTDC) == 0);
}
