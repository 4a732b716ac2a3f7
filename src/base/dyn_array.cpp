#include "base/dyn_array.h"

#include <algorithm>
#include <cstring>

#include "base/block_memory.h"
#include "base/try_alloc.h"

namespace kvrtc {

namespace {

std::uint32_t ReadUnsigned(const void* p, std::uint16_t size) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, size);  // little-endian: the low bytes come first
    return value;
}

}  // namespace

DynArray::DynArray(std::uint16_t flags, std::uint16_t growStep, std::uint16_t elementSize)
    : elementSize_(elementSize), flags_(flags), growStep_(growStep ? growStep : 1) {
    if (flags & ArrFlag::Key8) {
        key_ = Key::Unsigned8;
        elementSize_ = 1;
    } else if (flags & ArrFlag::Key16) {
        key_ = Key::Unsigned16;
        elementSize_ = 2;
    } else if (flags & ArrFlag::Key32) {
        key_ = Key::Unsigned32;
        elementSize_ = 4;
    } else {
        key_ = Key::Bytes;
        if (elementSize_ == 0) elementSize_ = 1;
    }
    // The first block is only a head start; without it the first insertion allocates.
    hasBlock_ = TryAlloc([&] { bytes_.reserve(std::size_t{growStep_} * elementSize_); });
}

void DynArray::Free() {
    lockCount_ = 0;
    count_ = 0;
    std::vector<std::byte>().swap(bytes_);
    hasBlock_ = false;
}

std::byte* DynArray::Lock() {
    if (!hasBlock_) return nullptr;
    ++lockCount_;
    return bytes_.data();
}

void DynArray::Unlock() {
    if (lockCount_ > 0) --lockCount_;
}

bool DynArray::MakeRoom() {
    const std::size_t capacity = hasBlock_ ? bytes_.capacity() / elementSize_ : 0;
    if (hasBlock_ && count_ + 1u <= capacity) return true;
    // Growth is geometric beyond the grow step, so appending stays linear overall.
    const std::size_t wanted = hasBlock_ ? capacity + std::max<std::size_t>(growStep_, capacity) : growStep_;
    if (!TryAlloc([&] { bytes_.reserve(wanted * elementSize_); })) return false;
    hasBlock_ = true;
    return true;
}

int DynArray::Compare(const std::byte* stored, const void* element) const {
    if (key_ == Key::Bytes) return MemCompare(stored, element, elementSize_);
    const std::uint32_t a = ReadUnsigned(stored, elementSize_);
    const std::uint32_t b = ReadUnsigned(element, elementSize_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::uint16_t DynArray::InsertPosition(const void* element) const {
    if (!(flags_ & ArrFlag::Sorted) || key_ == Key::Bytes) return count_;
    // The first element not below the new one, so a new element goes before equal ones.
    for (std::uint16_t i = 0; i < count_; ++i)
        if (Compare(At(i), element) >= 0) return i;
    return count_;
}

std::uint16_t DynArray::Insert(const void* element) {
    if (count_ >= MaxCount) return NoIndex;
    if (!MakeRoom()) return NoIndex;
    const std::uint16_t position = InsertPosition(element);
    const auto* source = static_cast<const std::byte*>(element);
    // The room is reserved, so inserting cannot reallocate or throw.
    bytes_.insert(bytes_.begin() + std::size_t{position} * elementSize_, source, source + elementSize_);
    ++count_;
    return position;
}

std::uint16_t DynArray::Find(const void* element) const {
    for (std::uint16_t i = 0; i < count_; ++i)
        if (Compare(At(i), element) == 0) return i;
    return NoIndex;
}

std::uint16_t DynArray::Remove(const void* element) { return RemoveAt(Find(element)); }

std::uint16_t DynArray::RemoveAt(std::uint16_t index) {
    if (index >= count_) return NoIndex;
    const auto first = bytes_.begin() + std::size_t{index} * elementSize_;
    bytes_.erase(first, first + elementSize_);
    --count_;
    // An empty array gives its block back; the next insertion allocates a fresh one.
    if (count_ == 0) Free();
    return index;
}

}  // namespace kvrtc
