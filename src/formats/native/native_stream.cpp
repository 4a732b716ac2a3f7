/*
 * Moves bytes between its callers and either a file, through one 4 KB buffer, or a locked global
 * memory block. An open call fixes the mode and direction, the transfers follow, and Close
 * releases everything and tells whether the work held. The position is bufferStart_ plus pos_ in
 * both modes, with bufferStart_ staying 0 for memory. Read, Skip, Write and Patch latch failed_
 * when they fail, so later transfers are refused and a caller can test once at the end. While
 * writing, the file pointer rests at bufferStart_ whenever the buffer is empty, which lets large
 * writes go out without a seek.
 */
#include "formats/native/native_stream.h"

#include <algorithm>
#include <cstring>

#include "formats/native/native_format.h"
#include "kvvm70/kvvm70.h"

namespace kvrtc {
// The result of Close is lost here, so a writer that must know about the final flush calls Close
// itself; a second Close finds nothing left to release.
NativeStream::~NativeStream() { Close(); }

bool NativeStream::OpenHandle(const char* name, unsigned openMode, unsigned& openError, StoreFiles* files) {
    openError = 0;
    files_ = files ? files : &HostStoreFiles();
    if (files) {
        file_ = files->Open(name, openMode);
    } else {
        OFSTRUCT info{};
        info.cBytes = sizeof info;
        file_ = HostOpenFile(name, &info, openMode);
        // Only the host path yields an error code; a failed open through a supplied StoreFiles
        // leaves openError at 0.
        if (file_ < 0) openError = info.nErrCode;
    }
    if (file_ >= 0) return true;
    file_ = NoFile;
    return false;
}

bool NativeStream::OpenFile(const char* name, unsigned openMode, StreamMode mode, unsigned& openError,
                            StoreFiles* files, uint32_t minimumBytes) {
    writing_ = mode == StreamMode::Write;
    if (!OpenHandle(name, openMode, openError, files)) return false;
    buffer_.assign(StreamBufferBytes, 0);
    if (!writing_) {
        fill_ = files_->Read(file_, buffer_.data(), StreamBufferBytes);
        // The first fill doubles as the size check: a 3-byte file delivers 3 bytes and is refused
        // when minimumBytes is 4.
        if (fill_ < minimumBytes || !files_->Length(file_, fileLength_)) {
            files_->Close(file_);
            file_ = NoFile;
            return false;
        }
    }
    return true;
}

bool NativeStream::OpenAppend(const char* name, AppendAt at, unsigned& openError, StoreFiles* files) {
    if (!OpenHandle(name, OF_READWRITE, openError, files)) return false;
    uint32_t length = 0;
    bool placed = files_->Length(file_, length);
    uint32_t start = length;
    if (placed && at == AppendAt::EndRecord) {
        static constexpr uint8_t EndFrame[NativeFrameBytes] = {NTAG_END & 0xFF, NTAG_END >> 8, 0, 0};
        uint8_t last[NativeFrameBytes] = {};
        // The length is tested first, so the seek target cannot wrap below zero for a file shorter
        // than one frame.
        placed = length >= NativeFrameBytes && files_->Seek(file_, length - NativeFrameBytes) &&
                 files_->Read(file_, last, sizeof last) == sizeof last &&
                 std::memcmp(last, EndFrame, sizeof last) == 0;
        // In a 1000-byte file new data starts at 996, over the end record; start is used below
        // only if that record matched.
        start = length - NativeFrameBytes;
    }
    if (!placed || !files_->Seek(file_, start)) {
        files_->Close(file_);
        file_ = NoFile;
        return false;
    }
    writing_ = true;
    buffer_.assign(StreamBufferBytes, 0);
    bufferStart_ = written_ = start;
    return true;
}

bool NativeStream::OpenMemoryRead(HGLOBAL image) {
    if (!image) return false;
    data_ = static_cast<uint8_t*>(GlobalLock(image));
    if (!data_) return false;
    memory_ = true;
    image_ = image;
    // GlobalSize reports the allocated size, which can exceed the size asked for, so Size may
    // count bytes past the real data.
    fill_ = static_cast<uint32_t>(std::min<SIZE_T>(GlobalSize(image), UINT32_MAX));
    return true;
}

bool NativeStream::OpenMemoryWrite(HGLOBAL* target) {
    if (!target) return false;
    image_ = GlobalAlloc(GMEM_MOVEABLE, StreamBufferBytes);
    if (!image_) return false;
    data_ = static_cast<uint8_t*>(GlobalLock(image_));
    if (!data_) {
        GlobalFree(image_);
        image_ = nullptr;
        return false;
    }
    memory_ = true;
    writing_ = true;
    target_ = target;
    capacity_ = StreamBufferBytes;
    return true;
}

uint32_t NativeStream::Size() const {
    if (memory_) return fill_;
    if (!writing_) return fileLength_;
    return std::max(written_, bufferStart_ + fill_);
}

bool NativeStream::Refill() {
    if (dirty_ && !Flush()) return false;
    // Both callers come here with the buffer used up, so Position stays the same: 0 + 4096 becomes
    // 4096 + 0.
    bufferStart_ += fill_;
    pos_ = 0;
    fill_ = files_->Read(file_, buffer_.data(), StreamBufferBytes);
    return fill_ > 0;
}

bool NativeStream::Read(void* dest, uint32_t count) {
    if (failed_ || (writing_ && !memory_)) return Fail();
    if (count == 0) return true;
    auto* out = static_cast<uint8_t*>(dest);
    if (memory_) {
        // Comparing with the remainder cannot overflow, as pos_ never passes fill_; a read that is
        // too long copies nothing.
        if (count > fill_ - pos_) return Fail();
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }
    while (count > 0) {
        if (pos_ >= fill_) {
            if (count >= StreamBufferBytes) {
                // Large payloads go straight to their destination, past the buffer.
                bufferStart_ += fill_;
                pos_ = fill_ = 0;
                if (files_->Read(file_, out, count) != count) return Fail();
                bufferStart_ += count;
                return true;
            }
            if (!Refill()) return Fail();
        }
        const uint32_t part = std::min(count, fill_ - pos_);
        std::memcpy(out, buffer_.data() + pos_, part);
        pos_ += part;
        out += part;
        count -= part;
    }
    return true;
}

uint32_t NativeStream::ReadSome(void* dest, uint32_t count) {
    if (failed_ || count == 0) return 0;
    // The end of the data gives 0 without failing the stream, unlike Read. A short count can also
    // come mid-file, when the buffer holds less than was asked for.
    if (!memory_ && pos_ >= fill_ && !Refill()) return 0;
    count = std::min(count, fill_ - pos_);
    std::memcpy(dest, (memory_ ? data_ : buffer_.data()) + pos_, count);
    pos_ += count;
    return count;
}

bool NativeStream::Skip(uint32_t count) {
    if (failed_) return false;
    if (memory_) {
        if (count > fill_ - pos_) return Fail();
        pos_ += count;
        return true;
    }
    if (count <= fill_ - pos_) {
        pos_ += count;
        return true;
    }
    const uint32_t target = Position() + count;
    bufferStart_ = target;
    pos_ = fill_ = 0;
    if (!files_->Seek(file_, target)) return Fail();
    return true;
}

bool NativeStream::GrowImage(uint32_t needed) {
    // Doubling from 4096 for 10000 needed bytes gives 8192, then 16384. Above half the 32-bit
    // range the exact need is taken, since doubling would wrap.
    uint32_t capacity = capacity_;
    while (capacity < needed) capacity = capacity > UINT32_MAX / 2 ? needed : capacity * 2;
    GlobalUnlock(image_);
    data_ = nullptr;
    HGLOBAL grown = GlobalReAlloc(image_, capacity, GMEM_MOVEABLE);
    // A failed GlobalReAlloc leaves the old block valid, so it is locked again and Close can still
    // unlock and free it.
    if (grown) image_ = grown;
    data_ = static_cast<uint8_t*>(GlobalLock(image_));
    if (!grown || !data_) return false;
    capacity_ = capacity;
    return true;
}

bool NativeStream::Write(const void* src, uint32_t count) {
    if (failed_ || !writing_) return Fail();
    if (count == 0) return true;
    const auto* in = static_cast<const uint8_t*>(src);
    if (memory_) {
        if (count > UINT32_MAX - pos_) return Fail();
        if (pos_ + count > capacity_ && !GrowImage(pos_ + count)) return Fail();
        std::memcpy(data_ + pos_, in, count);
        pos_ += count;
        fill_ = std::max(fill_, pos_);
        return true;
    }
    // With pos_ at 4000, 95 bytes are buffered, while 96 cause a flush and go straight to the
    // file.
    if (count < StreamBufferBytes - pos_) {
        std::memcpy(buffer_.data() + pos_, in, count);
        pos_ += count;
        fill_ = std::max(fill_, pos_);
        dirty_ = true;
        return true;
    }
    if (!Flush()) return Fail();
    if (files_->Write(file_, in, count) != count) return Fail();
    bufferStart_ += count;
    written_ = std::max(written_, bufferStart_);
    return true;
}

bool NativeStream::Patch(uint32_t position, const void* src, uint32_t count) {
    if (failed_ || !writing_) return Fail();
    if (memory_) {
        if (position > fill_ || count > fill_ - position) return Fail();
        std::memcpy(data_ + position, src, count);
        return true;
    }
    if (position >= bufferStart_ && position + count <= bufferStart_ + fill_) {
        std::memcpy(buffer_.data() + (position - bufferStart_), src, count);
        dirty_ = true;
        return true;
    }
    if (!Flush()) return Fail();
    const bool patched = files_->Seek(file_, position) && files_->Write(file_, src, count) == count;
    // The seek back runs even after a failed patch, because the next unbuffered write expects the
    // file pointer at bufferStart_.
    if (!files_->Seek(file_, bufferStart_) || !patched) return Fail();
    return true;
}

bool NativeStream::Flush() {
    if (!dirty_) {
        bufferStart_ += fill_;
        pos_ = fill_ = 0;
        return true;
    }
    // Cleared before the transfer, so a flush that fails is not tried again by Close.
    dirty_ = false;
    const bool ok = files_->Seek(file_, bufferStart_) && files_->Write(file_, buffer_.data(), fill_) == fill_;
    bufferStart_ += fill_;
    written_ = std::max(written_, bufferStart_);
    pos_ = fill_ = 0;
    return ok;
}

bool NativeStream::Close() {
    bool ok = !failed_;
    if (memory_) {
        if (data_) GlobalUnlock(image_);
        data_ = nullptr;
        // An image opened for reading has no target_, so it is only unlocked and stays with its
        // owner.
        if (target_) {
            if (ok) {
                // The image ends where the data ends.
                if (HGLOBAL fitted = GlobalReAlloc(image_, std::max<uint32_t>(fill_, 1), GMEM_MOVEABLE))
                    image_ = fitted;
                *target_ = image_;
            } else {
                // On this path *target is left untouched.
                GlobalFree(image_);
            }
            target_ = nullptr;
        }
        image_ = nullptr;
        memory_ = false;
        return ok;
    }
    if (file_ != NoFile) {
        // A file that held more before ends where the data written ends.
        if (writing_ && (!Flush() || !files_->Truncate(file_, written_))) ok = false;
        files_->Close(file_);
        file_ = NoFile;
    }
    buffer_.clear();
    return ok;
}

}  // namespace kvrtc
