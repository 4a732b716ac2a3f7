// The buffered byte stream under the native and plain-text readers and writers: over a file
// (read and written in 4 KB pieces) or over a movable global block holding a whole image.
// Both modes offer the same reads, writes and seeks. Failures are results: a read past the
// end or a short transfer answers false and leaves the stream failed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "store/store_services.h"

namespace kvrtc {

inline constexpr uint32_t StreamBufferBytes = 4096;

enum class StreamMode { Read, Write };

// Where an appending stream starts writing: over the closing end record of a native file,
// which the writer puts back after what it adds, or after the last byte of any other file.
enum class AppendAt { EndRecord, FileEnd };

class NativeStream {
public:
    NativeStream() = default;
    ~NativeStream();
    NativeStream(const NativeStream&) = delete;
    NativeStream& operator=(const NativeStream&) = delete;

    // A file opened with the given OpenFile mode; false on failure, with the OFSTRUCT error
    // code in `openError`. Reading needs at least `minimumBytes` in the file (a native stream
    // holds at least one record frame). `files` replaces the host's file calls (tests make
    // writes fail through it).
    bool OpenFile(const char* name, unsigned openMode, StreamMode mode, unsigned& openError,
                  StoreFiles* files = nullptr, uint32_t minimumBytes = 4);
    // Appending to an existing file, opened for reading and writing. A native file must end
    // in its end record: one that does not is left as it is, and the open fails.
    bool OpenAppend(const char* name, AppendAt at, unsigned& openError, StoreFiles* files = nullptr);
    // Reading a caller's image, which stays the caller's.
    bool OpenMemoryRead(HGLOBAL image);
    // Writing a new image; Close hands it to `*target`, which owns it from then on.
    bool OpenMemoryWrite(HGLOBAL* target);

    bool Read(void* dest, uint32_t count);
    // Up to `count` bytes; the number delivered, 0 at the end of the data.
    uint32_t ReadSome(void* dest, uint32_t count);
    bool Skip(uint32_t count);
    bool Write(const void* src, uint32_t count);
    // Overwrites bytes already written at an absolute position, keeping the current one.
    bool Patch(uint32_t position, const void* src, uint32_t count);
    // Absolute position of the next byte read or written.
    uint32_t Position() const { return bufferStart_ + pos_; }
    // The bytes a memory image or a file read holds, or a written stream has produced so far.
    uint32_t Size() const;
    bool Failed() const { return failed_; }

    // Flushes and releases; false when the final write failed or the stream failed before.
    bool Close();

private:
    bool OpenHandle(const char* name, unsigned openMode, unsigned& openError, StoreFiles* files);
    bool Fail() {
        failed_ = true;
        return false;
    }
    bool Flush();
    bool Refill();
    bool GrowImage(uint32_t needed);

    StoreFiles* files_ = nullptr;
    HFILE file_ = NoFile;
    bool memory_ = false;
    bool writing_ = false;
    bool failed_ = false;
    bool dirty_ = false;

    // File mode: the buffer holds the bytes from bufferStart_; fill_ of them are valid.
    std::vector<uint8_t> buffer_;
    uint32_t bufferStart_ = 0;
    uint32_t fill_ = 0;
    uint32_t pos_ = 0;
    uint32_t written_ = 0;     // end of the data written, file mode
    uint32_t fileLength_ = 0;  // the size of a file read

    // Memory mode: the locked image; in write mode its capacity grows geometrically.
    HGLOBAL image_ = nullptr;
    HGLOBAL* target_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
};

}  // namespace kvrtc
