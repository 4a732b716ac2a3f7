// A bounded reader over bytes that came from outside: files, clipboard payloads,
// pictures. Every read is checked against the end; a read that does not fit fails, takes
// nothing and leaves the reader failed, so a sequence of reads can be checked once.
//
//     ByteReader in{bytes};
//     const uint16_t type = in.U16();
//     in.Skip(4);
//     if (!in) return false;
//
// Numbers are little-endian. Nothing here calls the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kvrtc {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // False once a read went past the end.
    explicit operator bool() const { return ok_; }
    size_t Offset() const { return offset_; }
    size_t Remaining() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // The next `count` bytes, or an empty span (and a failed reader) when fewer are left.
    std::span<const uint8_t> Bytes(size_t count) {
        if (!Fits(count)) return {};
        const auto part = bytes_.subspan(offset_, count);
        offset_ += count;
        return part;
    }
    bool Skip(size_t count) {
        if (!Fits(count)) return false;
        offset_ += count;
        return true;
    }
    // Moves to an absolute offset within the bytes.
    bool Seek(size_t offset) {
        if (offset > bytes_.size()) return Fail();
        offset_ = offset;
        return true;
    }

private:
    bool Fail() {
        ok_ = false;
        return false;
    }
    bool Fits(size_t count) {
        if (!ok_ || count > Remaining()) return Fail();
        return true;
    }
    uint32_t Take(size_t count) {
        if (!Fits(count)) return 0;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) value |= uint32_t{bytes_[offset_ + i]} << (8 * i);
        offset_ += count;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace kvrtc
