// Owners for painting a window: the BeginPaint/EndPaint pair, and an off-screen canvas
// that collects a paint and copies it to the window in one step, so that a window which
// repaints while the mouse drags does not flicker.
#pragma once

#include <windows.h>

#include "base/device_context.h"
#include "base/gdi_objects.h"

namespace kvrtc::tools {

class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Drawing goes to Dc() in the target's coordinates; the destructor copies `area` to the
// target. Without memory for the bitmap it draws on the target directly.
class OffscreenCanvas {
public:
    OffscreenCanvas(HDC target, const RECT& area) : target_(target), area_(area) {
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        if (width <= 0 || height <= 0) return;
        memory_.reset(CreateCompatibleDC(target));
        bitmap_.reset(CreateCompatibleBitmap(target, width, height));
        if (!memory_ || !bitmap_) return;
        selected_.emplace(memory_.get(), bitmap_.get());
        SetViewportOrgEx(memory_.get(), -area.left, -area.top, nullptr);
    }
    ~OffscreenCanvas() {
        if (selected_)
            BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
                   memory_.get(), area_.left, area_.top, SRCCOPY);
    }
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    HDC Dc() const { return selected_ ? memory_.get() : target_; }

private:
    // Holds the bitmap selected into the memory DC between construction and the copy.
    class Selection {
    public:
        Selection() = default;
        void emplace(HDC dc, HGDIOBJ object) {
            dc_ = dc;
            previous_ = SelectObject(dc, object);
        }
        ~Selection() {
            if (dc_) SelectObject(dc_, previous_);
        }
        explicit operator bool() const { return dc_ != nullptr; }

    private:
        HDC dc_ = nullptr;
        HGDIOBJ previous_ = nullptr;
    };

    HDC target_;
    RECT area_;
    UniqueDC memory_;
    UniqueBitmap bitmap_;
    Selection selected_;  // declared last: deselects before the bitmap and DC go
};

}  // namespace kvrtc::tools
