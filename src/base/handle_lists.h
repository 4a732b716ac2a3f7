// Handle-owning lists: the document's picture handles, kept in
// the order they came. A list that owns its handles releases each one when it is removed or
// when the list goes away. The handles are pointer-sized, on both widths.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/try_alloc.h"

namespace kvrtc {

template <class Handle, class Release>
class HandleList {
public:
    static constexpr std::uint16_t NoIndex = 0xFFFF;
    static constexpr std::uint16_t MaxCount = 0xFFFF;

    HandleList() = default;  // ArrDibInit, ArrMetaInit, ArrObjInit
    ~HandleList() { Free(); }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    // Appends; the index, NoIndex when the list is full or no memory could be had.
    std::uint16_t Insert(Handle handle) {
        if (handles_.size() >= MaxCount || !TryAlloc([&] { handles_.push_back(handle); })) return NoIndex;
        return static_cast<std::uint16_t>(handles_.size() - 1);
    }

    std::uint16_t Find(Handle handle) const {
        const auto found = std::find(handles_.begin(), handles_.end(), handle);
        return found == handles_.end() ? NoIndex : static_cast<std::uint16_t>(found - handles_.begin());
    }

    // ArrDibRemove, ArrMetaRemove, ArrObjRemove: true when the handle was in the list; it is
    // then removed and released. A handle not in the list is left alone.
    bool Remove(Handle handle) {
        const auto found = std::find(handles_.begin(), handles_.end(), handle);
        if (found == handles_.end()) return false;
        handles_.erase(found);
        Release{}(handle);
        return true;
    }

    // Takes the handle out without releasing it: the list no longer owns it.
    bool Take(Handle handle) {
        const auto found = std::find(handles_.begin(), handles_.end(), handle);
        if (found == handles_.end()) return false;
        handles_.erase(found);
        return true;
    }

    // ArrDibFree, ArrMetaFree, ArrObjFree: releases every handle and empties the list.
    void Free() {
        for (Handle handle : handles_) Release{}(handle);
        std::vector<Handle>().swap(handles_);
    }

    std::uint16_t Count() const { return static_cast<std::uint16_t>(handles_.size()); }
    Handle At(std::uint16_t index) const { return handles_[index]; }

private:
    std::vector<Handle> handles_;
};

struct GlobalRelease {
    void operator()(HGLOBAL handle) const { GlobalFree(handle); }
};
struct MetafileRelease {
    void operator()(HMETAFILE handle) const { DeleteMetaFile(handle); }
};
// Embedded objects belong to their owner; the list only names them.
struct KeepHandle {
    void operator()(HANDLE) const {}
};

using DibList = HandleList<HGLOBAL, GlobalRelease>;  // packed-DIB global blocks
using MetafileList = HandleList<HMETAFILE, MetafileRelease>;
using ObjectHandleList = HandleList<HANDLE, KeepHandle>;  // run type 7 objects

}  // namespace kvrtc
