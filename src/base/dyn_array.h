// DynArray: an array of fixed-size elements, optionally kept sorted by an
// unsigned 1-, 2- or 4-byte key, on a std::vector of bytes. Indexes and counts are 16-bit,
// and 0xFFFF is the failure answer, so an array holds at most 65,535 elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvrtc {

// Flag bits given to the constructor; other bits have no effect.
struct ArrFlag {
    static constexpr std::uint16_t Sorted = 0x0003;  // either bit keeps the array sorted
    static constexpr std::uint16_t Key8 = 0x0004;    // 1-byte elements compared as unsigned
    static constexpr std::uint16_t Key16 = 0x0008;   // 2-byte elements
    static constexpr std::uint16_t Key32 = 0x0010;   // 4-byte elements
};

class DynArray {
public:
    static constexpr std::uint16_t NoIndex = 0xFFFF;
    static constexpr std::uint16_t MaxCount = 0xFFFF;

    // ArrInit: a key flag fixes the element size; a grow step of 0 is taken as 1.
    DynArray(std::uint16_t flags, std::uint16_t growStep, std::uint16_t elementSize);
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;

    void Free();        // ArrFree: drops locks and the block
    std::byte* Lock();  // ArrLock: null without a block
    void Unlock();      // ArrUnlock

    std::uint16_t Insert(const void* element);      // ArrInsert: index, NoIndex on failure
    std::uint16_t Find(const void* element) const;  // ArrFind: first equal element
    std::uint16_t Remove(const void* element);      // ArrRemove: ArrFind, then ArrRemoveAt
    std::uint16_t RemoveAt(std::uint16_t index);    // ArrRemoveAt: NoIndex beyond the count

    std::uint16_t Count() const { return count_; }
    std::uint16_t ElementSize() const { return elementSize_; }
    std::uint32_t Capacity() const {
        return hasBlock_ ? static_cast<std::uint32_t>(bytes_.capacity() / elementSize_) : 0;
    }
    bool HasBlock() const { return hasBlock_; }
    std::uint32_t LockCount() const { return lockCount_; }
    const std::byte* At(std::uint16_t index) const {
        return bytes_.data() + std::size_t{index} * elementSize_;
    }

private:
    enum class Key { Bytes, Unsigned8, Unsigned16, Unsigned32 };

    bool MakeRoom();
    std::uint16_t InsertPosition(const void* element) const;
    int Compare(const std::byte* stored, const void* element) const;

    std::vector<std::byte> bytes_;  // count_ elements; its capacity is the block
    std::uint16_t elementSize_;
    std::uint16_t flags_;
    std::uint16_t growStep_;
    std::uint16_t count_ = 0;
    std::uint32_t lockCount_ = 0;
    bool hasBlock_ = false;
    Key key_;
};

}  // namespace kvrtc
