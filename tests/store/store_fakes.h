// Stand-ins for the page store's services: the host's files with faults on demand, files
// held in memory (for tests that need tens of thousands of pages quickly), memory with a
// budget, and a recorder of the failures the store reports. Plus a byte pattern for filling
// and checking blocks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "store/page_store.h"

namespace kvrtc::test {

// Passes every call to the host's files until a fault is switched on. A short transfer
// really moves the first half of the bytes, as a full disk would.
class FaultyFiles final : public StoreFiles {
public:
    bool failCreate = false;  // opening the swap file fails
    bool failDelete = false;  // deleting it fails
    bool failSeeks = false;
    bool shortReads = false;
    std::uint32_t shortWriteSize = 0;  // writes of exactly this many bytes come out short
    bool shortWrites = false;          // every write comes out short

    std::uint32_t writes = 0;
    std::uint32_t reads = 0;
    std::vector<HFILE> closed;
    std::string created;  // the last name opened for creation

    HFILE Open(const char* fileName, UINT mode) override {
        if (mode & OF_DELETE) return failDelete ? -1 : real_.Open(fileName, mode);
        created = fileName;
        return failCreate ? -1 : real_.Open(fileName, mode);
    }
    bool Seek(HFILE file, std::uint32_t offset) override { return !failSeeks && real_.Seek(file, offset); }
    std::uint32_t Read(HFILE file, void* buffer, std::uint32_t count) override {
        ++reads;
        if (!shortReads) return real_.Read(file, buffer, count);
        return real_.Read(file, buffer, count / 2);
    }
    std::uint32_t Write(HFILE file, const void* buffer, std::uint32_t count) override {
        ++writes;
        if (!shortWrites && count != shortWriteSize) return real_.Write(file, buffer, count);
        return real_.Write(file, buffer, count / 2);
    }
    bool Length(HFILE file, std::uint32_t& length) override { return real_.Length(file, length); }
    bool Truncate(HFILE file, std::uint32_t length) override { return real_.Truncate(file, length); }
    void Close(HFILE file) override {
        closed.push_back(file);
        real_.Close(file);
    }

private:
    StoreFiles& real_ = HostStoreFiles();
};

// Files as byte vectors, named like the real ones; nothing reaches the disk.
class MemoryFiles final : public StoreFiles {
public:
    HFILE Open(const char* fileName, UINT mode) override {
        if (mode & OF_DELETE) {
            for (auto it = files_.begin(); it != files_.end(); ++it)
                if (it->second.name == fileName) {
                    files_.erase(it);
                    DeleteFileA(fileName);  // the empty file GetTempFileNameA made
                    return 0;
                }
            return DeleteFileA(fileName) ? 0 : -1;
        }
        files_[next_] = File{fileName, {}, 0};
        return next_++;
    }
    bool Seek(HFILE file, std::uint32_t offset) override {
        files_.at(file).position = offset;
        return true;
    }
    std::uint32_t Read(HFILE file, void* buffer, std::uint32_t count) override {
        File& f = files_.at(file);
        const std::size_t available = f.bytes.size() > f.position ? f.bytes.size() - f.position : 0;
        const auto done = static_cast<std::uint32_t>(available < count ? available : count);
        if (done) std::memcpy(buffer, f.bytes.data() + f.position, done);
        f.position += done;
        return done;
    }
    std::uint32_t Write(HFILE file, const void* buffer, std::uint32_t count) override {
        File& f = files_.at(file);
        if (f.bytes.size() < f.position + count) f.bytes.resize(f.position + count);
        std::memcpy(f.bytes.data() + f.position, buffer, count);
        f.position += count;
        return count;
    }
    bool Length(HFILE file, std::uint32_t& length) override {
        length = static_cast<std::uint32_t>(files_.at(file).bytes.size());
        return true;
    }
    bool Truncate(HFILE file, std::uint32_t length) override {
        files_.at(file).bytes.resize(length);
        return true;
    }
    void Close(HFILE) override {}

private:
    struct File {
        std::string name;
        std::vector<std::byte> bytes;
        std::size_t position = 0;
    };
    std::map<HFILE, File> files_;
    HFILE next_ = 1;
};

// Heap memory for a limited number of pages, and a free figure the test sets.
class BudgetMemory final : public PageMemory {
public:
    std::size_t pagesLeft = SIZE_MAX;
    std::uint64_t freeBytes = 0;
    std::uint32_t freeBytesAsked = 0;

    std::unique_ptr<std::byte[]> Allocate(std::size_t size) override {
        if (pagesLeft == 0) return nullptr;
        --pagesLeft;
        return std::unique_ptr<std::byte[]>(new std::byte[size]);
    }
    std::uint64_t FreeBytes() override {
        ++freeBytesAsked;
        return freeBytes;
    }
};

class RecordedFailures final : public StoreEvents {
public:
    std::vector<StoreFailure> failures;
    void StoreFailed(StoreFailure failure) override { failures.push_back(failure); }
};

// A byte for every position of every block, different for each seed.
inline std::byte PatternByte(std::uint32_t seed, std::uint32_t position) {
    std::uint32_t x = seed * 0x9E3779B1u + position * 0x85EBCA6Bu;
    x ^= x >> 15;
    return static_cast<std::byte>(x & 0xFF);
}

inline bool FillBlock(PageStore& store, PageHandle handle, std::uint32_t size, std::uint32_t seed) {
    PageLock lock(store, handle);
    if (!lock) return false;
    for (std::uint32_t i = 0; i < size; ++i) lock.Data()[i] = PatternByte(seed, i);
    return true;
}

inline bool BlockHolds(PageStore& store, PageHandle handle, std::uint32_t size, std::uint32_t seed) {
    PageLock lock(store, handle);
    if (!lock) return false;
    for (std::uint32_t i = 0; i < size; ++i)
        if (lock.Data()[i] != PatternByte(seed, i)) return false;
    return true;
}

inline PageState StateOf(const PageStore& store, PageHandle handle) {
    return store.Page(PageIdOf(handle))->state;
}

}  // namespace kvrtc::test
