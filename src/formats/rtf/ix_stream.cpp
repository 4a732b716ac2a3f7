/*
 * Keeps one host file either open or closed, with HFILE_ERROR as the closed mark that Read, Write,
 * Flush and Close test first. OpenRead and Create close the previous file before they open the
 * next. Bytes that Write has only buffered can still fail later, so a writer learns the outcome
 * for certain from Flush or Close.
 */
#include "formats/rtf/ix_stream.h"

#include <algorithm>
#include <limits>

#include "kvvm70/kvvm70.h"

namespace kvrtc::rtf {

namespace {

constexpr UINT OpenForReading = OF_READ | OF_SHARE_DENY_NONE;
constexpr UINT OpenForWriting = OF_CREATE | OF_READWRITE | OF_SHARE_DENY_NONE;
constexpr UINT TransferFailed = HFILE_ERROR;  // what _lread and _lwrite answer on error
// Largest single transfer; the stand-ins take a UINT count.
constexpr size_t TransferMax = 1u << 30;

}  // namespace

bool IxStream::OpenRead(const char* name) {
    Close();
    OFSTRUCT info{};
    file_ = name ? HostOpenFile(name, &info, OpenForReading) : HFILE_ERROR;
    if (file_ < 0) {
        file_ = HFILE_ERROR;
        return false;
    }
    const LONG end = _llseek(file_, 0, FILE_END);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    _llseek(file_, 0, FILE_BEGIN);
    readFailed_ = false;
    return true;
}

bool IxStream::Create(const char* name) {
    Close();
    OFSTRUCT info{};
    file_ = name ? HostOpenFile(name, &info, OpenForWriting) : HFILE_ERROR;
    if (file_ < 0) {
        file_ = HFILE_ERROR;
        return false;
    }
    size_ = 0;
    buffer_.clear();
    buffer_.reserve(BufferSize);
    return true;
}

size_t IxStream::Read(uint8_t* into, size_t capacity) {
    if (!IsOpen() || readFailed_) return 0;
    const UINT got = _lread(file_, into, static_cast<UINT>(std::min(capacity, TransferMax)));
    if (got == TransferFailed) {
        // The failure sticks until the next OpenRead: later reads answer 0, which a caller sees as
        // the end of the input.
        readFailed_ = true;
        return 0;
    }
    return got;
}

bool IxStream::WriteDirect(const char* bytes, size_t count) {
    while (count > 0) {
        const size_t part = std::min(count, TransferMax);
        if (_lwrite(file_, bytes, static_cast<UINT>(part)) != part) return false;
        bytes += part;
        count -= part;
    }
    return true;
}

bool IxStream::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    if (buffer_.size() + bytes.size() <= BufferSize) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return true;
    }
    // The buffered bytes go first to keep the file in order. With 4000 bytes waiting, a piece of
    // 200 flushes the 4000 and then waits itself; a piece of 4096 or more skips the buffer.
    if (!Flush()) return false;
    if (bytes.size() >= BufferSize) return WriteDirect(bytes.data(), bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool IxStream::Flush() {
    if (!IsOpen()) return false;
    const bool written = WriteDirect(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
}

bool IxStream::Close() {
    // The handle is given up even when the flush fails, so a failed close is not retried.
    if (!IsOpen()) return true;
    const bool flushed = Flush();
    const bool closed = _lclose(file_) != HFILE_ERROR;
    file_ = HFILE_ERROR;
    return flushed && closed;
}

}  // namespace kvrtc::rtf
