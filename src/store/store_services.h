// What the page store takes from its surroundings: files through the host's HostOpenFile
// and the _l* calls on its handles, memory for pages, and the free-memory figure. The store
// reaches each through an interface, so that tests can make a write short, a seek fail or
// memory run out; the store uses the host's services unless it is given others.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kvrtc {

inline constexpr HFILE NoFile = -1;

class StoreFiles {
public:
    // HostOpenFile semantics: a handle (0 or more), or a negative value on failure. With
    // OF_DELETE the file is deleted and 0 or more means success.
    virtual HFILE Open(const char* fileName, UINT mode) = 0;
    virtual bool Seek(HFILE file, std::uint32_t offset) = 0;
    // Bytes read or written; fewer than asked means the transfer failed.
    virtual std::uint32_t Read(HFILE file, void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t Write(HFILE file, const void* buffer, std::uint32_t count) = 0;
    // The file's size in bytes, its position unchanged; false when it cannot be taken.
    virtual bool Length(HFILE file, std::uint32_t& length) = 0;
    // Cuts the file, or lengthens it, to `length` bytes; false when that cannot be done.
    virtual bool Truncate(HFILE file, std::uint32_t length) = 0;
    virtual void Close(HFILE file) = 0;

protected:
    ~StoreFiles() = default;
};

class PageMemory {
public:
    // Memory for one page, null when none can be had.
    virtual std::unique_ptr<std::byte[]> Allocate(std::size_t size) = 0;
    // Bytes of memory still to be had; asked only while memory is known to be short.
    virtual std::uint64_t FreeBytes() = 0;

protected:
    ~PageMemory() = default;
};

// HostOpenFile (kvvm70 ordinal 5770) with _llseek, _lread, _lwrite and _lclose.
StoreFiles& HostStoreFiles();
// The general heap, and GlobalMemoryStatusEx for the free figure (GlobalCompact answers 0).
PageMemory& SystemPageMemory();

}  // namespace kvrtc
