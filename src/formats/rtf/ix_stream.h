// The converter's file: opened through the host, read straight into the tokenizer's
// buffer, written through a buffer of its own. Closing flushes; the destructor closes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/rtf/rtf_tokenizer.h"

namespace kvrtc::rtf {

class IxStream final : public ByteSource {
public:
    static constexpr size_t BufferSize = 4096;

    IxStream() = default;
    ~IxStream() override { Close(); }
    IxStream(const IxStream&) = delete;
    IxStream& operator=(const IxStream&) = delete;

    // Read, sharing with everyone; false when the file cannot be opened.
    bool OpenRead(const char* name);
    // Created anew for reading and writing, sharing with everyone.
    bool Create(const char* name);
    bool IsOpen() const { return file_ != HFILE_ERROR; }
    // The file's size in bytes, read when it was opened.
    uint64_t Size() const { return size_; }
    // True once a read failed; the input then ends early.
    bool ReadFailed() const { return readFailed_; }

    size_t Read(uint8_t* into, size_t capacity) override;
    bool Write(std::string_view bytes);
    bool Flush();
    // Flushes and closes; false when the flush failed. A closed stream closes again as a success.
    bool Close();

private:
    bool WriteDirect(const char* bytes, size_t count);

    HFILE file_ = HFILE_ERROR;
    uint64_t size_ = 0;
    bool readFailed_ = false;
    std::vector<char> buffer_;
};

}  // namespace kvrtc::rtf
