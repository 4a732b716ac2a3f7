// Movable global memory blocks: an owner that frees its block, a lock whose destructor
// unlocks it, and a copy of a block.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

namespace kvrtc {

class UniqueGlobal {
public:
    UniqueGlobal() = default;
    explicit UniqueGlobal(HGLOBAL handle) : handle_(handle) {}
    ~UniqueGlobal() { reset(); }
    UniqueGlobal(UniqueGlobal&& other) noexcept : handle_(other.release()) {}
    UniqueGlobal& operator=(UniqueGlobal&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueGlobal(const UniqueGlobal&) = delete;
    UniqueGlobal& operator=(const UniqueGlobal&) = delete;

    static UniqueGlobal Allocate(size_t size) { return UniqueGlobal(GlobalAlloc(GMEM_MOVEABLE, size)); }

    explicit operator bool() const { return handle_ != nullptr; }
    HGLOBAL get() const { return handle_; }
    HGLOBAL release() { return std::exchange(handle_, nullptr); }
    void reset(HGLOBAL handle = nullptr) {
        if (handle_ && handle_ != handle) GlobalFree(handle_);
        handle_ = handle;
    }

private:
    HGLOBAL handle_ = nullptr;
};

// One lock of a block; the pointer lives no longer than the guard.
class GlobalBlockLock {
public:
    explicit GlobalBlockLock(HGLOBAL handle)
        : handle_(handle), data_(handle ? static_cast<std::byte*>(::GlobalLock(handle)) : nullptr) {}
    ~GlobalBlockLock() {
        if (data_) GlobalUnlock(handle_);
    }
    GlobalBlockLock(const GlobalBlockLock&) = delete;
    GlobalBlockLock& operator=(const GlobalBlockLock&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    std::byte* Data() const { return data_; }
    // The bytes the block holds; reads stay below this.
    size_t Size() const { return data_ ? GlobalSize(handle_) : 0; }

private:
    HGLOBAL handle_;
    std::byte* data_;
};

// A new movable block of the same size and contents; null when the source is null or
// empty, or no memory could be had.
HGLOBAL DupGlobalBlock(HGLOBAL source);

// A new movable block holding a copy of these bytes (at least one byte long, so that an
// empty copy is a block too); null when no memory could be had.
HGLOBAL NewGlobalBlock(const void* bytes, size_t size);

}  // namespace kvrtc
