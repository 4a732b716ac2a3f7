/*
 * Moves whole files between disk and memory with the Win32 file calls. Reading and writing share
 * one opener that turns a failed open into a null owner, so one test covers failure and the handle
 * closes on each return path.
 */
#include "support/whole_file.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace kvrtc::test {

namespace {

struct CloseFile {
    void operator()(HANDLE file) const { CloseHandle(file); }
};
using FileOwner = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseFile>;

FileOwner Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE file =
        CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA fails with INVALID_HANDLE_VALUE, not null; without this mapping the owner would
    // test true and close a handle that was not opened.
    return FileOwner(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

constexpr DWORD ReadChunk = 1 << 16;

}  // namespace

std::string TempPath(std::string_view name) {
    char folder[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed. A length that does not fit gives an empty folder, so the result is the bare name.
    std::string path(folder, length < sizeof folder ? length : 0);
    return path.append(name);
}

std::string ReadWholeFile(const std::string& path) {
    const FileOwner file = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    std::string bytes;
    if (!file) return bytes;
    std::vector<char> buffer(ReadChunk);
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file. A failed read also ends the loop,
    // and what was read until then is returned.
    while (ReadFile(file.get(), buffer.data(), ReadChunk, &got, nullptr) && got > 0)
        bytes.append(buffer.data(), got);
    return bytes;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    const FileOwner file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace kvrtc::test
