// Owners of GDI objects. Every font, brush and bitmap the library creates belongs to one
// of these for the scope that uses it (device contexts have theirs in device_context.h);
// an object selected into a DC is put back by a guard before the object dies:
//
//     UniqueFont font{HostCreateFontIndirect(&lf)};
//     SelectedObject use{dc, font.get()};
//     GetTextMetricsA(dc, &tm);
//
// Declare the owner before the guard, so that the guard deselects first.
#pragma once

#include <windows.h>

#include <utility>

#include "base/device_context.h"

namespace kvrtc {

// A created GDI object (font, brush, bitmap, pen, region), deleted with DeleteObject.
template <class Handle>
class UniqueGdiObject {
public:
    UniqueGdiObject() = default;
    explicit UniqueGdiObject(Handle handle) : handle_(handle) {}
    ~UniqueGdiObject() { reset(); }
    UniqueGdiObject(UniqueGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueGdiObject& operator=(UniqueGdiObject&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    UniqueGdiObject(const UniqueGdiObject&) = delete;
    UniqueGdiObject& operator=(const UniqueGdiObject&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    Handle get() const { return handle_; }
    // Hands the object to a new owner, which deletes it.
    [[nodiscard]] Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueRegion = UniqueGdiObject<HRGN>;

// Selects an object into a DC for a scope and puts the previous one back. A null DC or
// object selects nothing.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc) {
        if (dc_ && object) previous_ = SelectObject(dc_, object);
    }
    ~SelectedObject() { Restore(); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    // Whether the selection took place.
    explicit operator bool() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }
    void Restore() {
        if (*this) SelectObject(dc_, previous_);
        previous_ = nullptr;
    }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace kvrtc
