/*
 * Implements the page store's file and memory interfaces on the Windows file calls and the C++
 * heap. Failures come back as false, zero or null rather than as exceptions. Both objects are
 * stateless function statics, so callers share them and must not delete them.
 */
#include "store/store_services.h"

#include <algorithm>
#include <new>

#include "kvvm70/kvvm70.h"

namespace kvrtc {

namespace {

constexpr UINT TransferFailed = 0xFFFFFFFF;  // what _lread and _lwrite answer on error

class HostFiles final : public StoreFiles {
public:
    HFILE Open(const char* fileName, UINT mode) override {
        OFSTRUCT info{};
        return HostOpenFile(fileName, &info, mode);
    }
    bool Seek(HFILE file, std::uint32_t offset) override {
        // Offsets from 0x80000000 up turn negative as a LONG and are refused, which limits seeking
        // to the first 2 GB.
        const auto target = static_cast<LONG>(offset);
        return target >= 0 && _llseek(file, target, FILE_BEGIN) == target;
    }
    // An error counts as 0 bytes, the same as the end of the file, so callers compare the result
    // with the count they asked for.
    std::uint32_t Read(HFILE file, void* buffer, std::uint32_t count) override {
        const UINT done = _lread(file, buffer, count);
        return done == TransferFailed ? 0 : done;
    }
    std::uint32_t Write(HFILE file, const void* buffer, std::uint32_t count) override {
        const UINT done = _lwrite(file, static_cast<LPCCH>(buffer), count);
        return done == TransferFailed ? 0 : done;
    }
    // Measures by seeking to the end, then puts the position back. At 512 in a file of 4096 bytes,
    // it returns to 512 and reports 4096.
    bool Length(HFILE file, std::uint32_t& length) override {
        const LONG at = _llseek(file, 0, FILE_CURRENT);
        const LONG end = at < 0 ? HFILE_ERROR : _llseek(file, 0, FILE_END);
        if (at < 0 || _llseek(file, at, FILE_BEGIN) != at || end < 0) return false;
        length = static_cast<std::uint32_t>(end);
        return true;
    }
    bool Truncate(HFILE file, std::uint32_t length) override {
        // An OpenFile handle is the system's file handle.
        const auto handle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file));
        // SetEndOfFile cuts at the current position, so the seek must come first; the position
        // stays at the new end.
        return Seek(file, length) && SetEndOfFile(handle);
    }
    void Close(HFILE file) override { _lclose(file); }
};

class SystemMemory final : public PageMemory {
public:
    std::unique_ptr<std::byte[]> Allocate(std::size_t size) override {
        return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[size]);
    }
    std::uint64_t FreeBytes() override {
        MEMORYSTATUSEX status{};
        // GlobalMemoryStatusEx fails unless the size is filled in beforehand.
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status)) return 0;
        // A 32-bit process runs out of address space long before the machine runs out of memory.
        return std::min(status.ullAvailPhys, status.ullAvailVirtual);
    }
};

}  // namespace

StoreFiles& HostStoreFiles() {
    static HostFiles files;
    return files;
}

PageMemory& SystemPageMemory() {
    static SystemMemory memory;
    return memory;
}

}  // namespace kvrtc
