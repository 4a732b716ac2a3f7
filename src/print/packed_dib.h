// A packed DIB held in a global block, read through the bounded reader: its header, the
// size of its colour table, and where its pixels start. Nothing is drawn from a block
// whose header or pixels do not fit it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc {

class PackedDibLock {
public:
    explicit PackedDibLock(HGLOBAL block);
    ~PackedDibLock();
    PackedDibLock(const PackedDibLock&) = delete;
    PackedDibLock& operator=(const PackedDibLock&) = delete;

    explicit operator bool() const { return bits_ != nullptr; }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(data_); }
    const void* Bits() const { return bits_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }  // rows, whichever way they run

private:
    HGLOBAL block_ = nullptr;
    const uint8_t* data_ = nullptr;
    const uint8_t* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// The pixel size of a packed DIB, {0, 0} when it cannot be read.
SIZE PackedDibSize(HGLOBAL block);

}  // namespace kvrtc
