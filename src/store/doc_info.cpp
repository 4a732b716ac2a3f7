/*
 * Stores the document's information texts in page-store blocks and exchanges them with callers
 * through messages. DocInfoSetText replaces one slot, DocInfoClear empties them all, and both free
 * the blocks that the slots own. DocInfoGet hands out separate global-memory copies, so a caller
 * never holds a page-store handle.
 */
#include "store/doc_info.h"

#include <cstring>

#include "base/global_block.h"
#include "state/engine.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

// The length of a stored text, bounded by what a block can hold.
size_t StoredLength(const std::byte* text) {
    // The bound keeps the scan within 16383 characters even when no terminator is found.
    return strnlen(reinterpret_cast<const char*>(text), DocInfoTextMax);
}

HGLOBAL CopyToGlobal(PageStore& store, PageHandle text) {
    PageLock block(store, text);
    if (!block) return nullptr;
    const size_t length = StoredLength(block.Data());
    UniqueGlobal copy(GlobalAlloc(GMEM_MOVEABLE, length + 1));
    GlobalBlockLock to(copy.get());
    // A failed GlobalAlloc also ends here, since there is then nothing to lock.
    if (!to) return nullptr;
    std::memcpy(to.Data(), block.Data(), length);
    to.Data()[length] = std::byte{0};
    // Ownership passes to the caller; on the earlier returns UniqueGlobal still frees the memory.
    return copy.release();
}

}  // namespace

bool DocInfoSetText(PageStore& store, DocInfoState& info, int slot, const char* text) {
    if (slot < 0 || slot >= VXDI_TEXTS) return false;
    PageHandle& stored = info.Texts[slot];
    if (!text) {
        if (stored) PageStoreFree(store, stored);
        stored = NullPageHandle;
        return true;
    }
    // Looking one character past the limit tells a text that just fits from one too long: 16383
    // passes and takes 16384 bytes with its terminator, 16384 is refused.
    const size_t length = strnlen(text, DocInfoTextMax + 1);
    if (length > DocInfoTextMax) return false;
    // The new block is filled before the old one is freed, so that a failure leaves the slot
    // untouched.
    const PageHandle fresh = PageStoreAlloc(store, static_cast<uint32_t>(length + 1));
    PageLock block(store, fresh);
    if (!block) {
        if (fresh) PageStoreFree(store, fresh);
        return false;
    }
    std::memcpy(block.Data(), text, length);
    block.Data()[length] = std::byte{0};
    block.Release();
    if (stored) PageStoreFree(store, stored);
    stored = fresh;
    return true;
}

std::string DocInfoText(PageStore& store, const DocInfoState& info, int slot) {
    if (slot < 0 || slot >= VXDI_TEXTS || !info.Texts[slot]) return {};
    const PageLock block(store, info.Texts[slot]);
    if (!block) return {};
    return {reinterpret_cast<const char*>(block.Data()), StoredLength(block.Data())};
}

void DocInfoClear(PageStore& store, DocInfoState& info) {
    for (PageHandle& text : info.Texts) {
        if (text) PageStoreFree(store, text);
        text = NullPageHandle;
    }
}

LRESULT DocInfoGet(Engine& e, WPARAM, LPARAM lParam) {
    auto* out = reinterpret_cast<DocInfo*>(lParam);
    if (!out) return 0;
    LRESULT result = 1;
    for (int slot = 0; slot < VXDI_TEXTS; ++slot) {
        const PageHandle text = e.rec.Info.Texts[slot];
        out->texts[slot] = text ? CopyToGlobal(e.store, text) : nullptr;
        // An empty slot gives null without counting as a failure; only a stored text that could
        // not be copied does.
        if (text && !out->texts[slot]) result = 0;
    }
    out->documentVersion = e.rec.Info.SaveCounter;
    out->engineVersion = e.rec.Info.SavedByVersion;
    return result;
}

LRESULT DocInfoSet(Engine& e, WPARAM, LPARAM lParam) {
    const auto* in = reinterpret_cast<const DocInfoTexts*>(lParam);
    if (!in) return 0;
    LRESULT result = 1;
    // A null text empties its slot, so a caller must pass every text it wants to keep. A failed
    // slot does not stop the later ones.
    for (int slot = 0; slot < VXDI_WRITABLETEXTS; ++slot)
        if (!DocInfoSetText(e.store, e.rec.Info, slot, in->texts[slot])) result = 0;
    return result;
}

}  // namespace kvrtc
