/*
 * Fills the document's reserve once, and later frees it before notifying the parent.
 */
#include "store/memory_reserve.h"

#include <vector>

#include "base/try_alloc.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"

namespace kvrtc {

bool DocCreateReserve(DocContext& doc) {
    if (doc.Reserve.size() == MemoryReserveBytes) return true;
    return TryAlloc([&] { doc.Reserve.assign(MemoryReserveBytes, std::byte{0}); });
}

bool DocReleaseReserve(Engine& e) {
    if (e.doc.Reserve.empty()) return false;
    // Swapping with an empty vector frees the storage; clear() would keep the capacity.
    std::vector<std::byte>().swap(e.doc.Reserve);
    NotifyParent(e.hwnd, e.rec, VXN_RESERVEFREED);
    return true;
}

}  // namespace kvrtc
