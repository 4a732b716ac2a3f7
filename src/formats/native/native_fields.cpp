#include "formats/native/native_fields.h"

#include <cstring>

#include "base/global_block.h"
#include "base/byte_reader.h"
#include "state/doc_context.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

void PutU16(std::byte* at, uint16_t v) { std::memcpy(at, &v, sizeof v); }
void PutU32(std::byte* at, uint32_t v) { std::memcpy(at, &v, sizeof v); }

}  // namespace

uint16_t FieldTableCount(const Engine& e) {
    return e.doc.FieldTable ? static_cast<uint16_t>(e.rec.FieldTableSize / FieldTableEntryBytes) : 0;
}

std::optional<FieldEntry> FieldTableEntryAt(Engine& e, uint16_t index) {
    if (index >= FieldTableCount(e)) return std::nullopt;
    const GlobalBlockLock lock(e.doc.FieldTable);
    if (!lock || lock.Size() < (size_t{index} + 1) * FieldTableEntryBytes) return std::nullopt;
    ByteReader in{{reinterpret_cast<const uint8_t*>(lock.Data()) + size_t{index} * FieldTableEntryBytes,
                   FieldTableEntryBytes}};
    FieldEntry entry;
    entry.id = in.U16();
    entry.data = in.U32();
    entry.name = in.U32();
    return entry;
}

bool FieldTableStore(Engine& e, uint16_t index, const FieldEntry& entry) {
    if (index >= FieldTableCount(e)) return false;
    const GlobalBlockLock lock(e.doc.FieldTable);
    if (!lock || lock.Size() < (size_t{index} + 1) * FieldTableEntryBytes) return false;
    std::byte* at = lock.Data() + size_t{index} * FieldTableEntryBytes;
    PutU16(at, entry.id);
    PutU32(at + 2, entry.data);
    PutU32(at + 6, entry.name);
    return true;
}

std::optional<uint16_t> FieldTableIndexOf(Engine& e, uint16_t id) {
    const uint16_t count = FieldTableCount(e);
    for (uint16_t i = 1; i < count; ++i)
        if (auto entry = FieldTableEntryAt(e, i); entry && entry->id == id) return i;
    return std::nullopt;
}

std::optional<uint16_t> FieldTableEnsureIndex(Engine& e, uint16_t id) {
    if (auto found = FieldTableIndexOf(e, id)) return found;
    if (!e.doc.FieldTable || e.rec.FieldTableSize + uint32_t{FieldTableEntryBytes} > MaxFieldTableBytes)
        return std::nullopt;
    const uint16_t size = static_cast<uint16_t>(e.rec.FieldTableSize + FieldTableEntryBytes);
    HGLOBAL grown = GlobalReAlloc(e.doc.FieldTable, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return std::nullopt;
    e.doc.FieldTable = grown;
    e.rec.FieldTableSize = size;
    const uint16_t index = static_cast<uint16_t>(size / FieldTableEntryBytes - 1);
    FieldEntry entry{id, NullPageHandle, NullPageHandle};
    if (!StoreSetText(e.store, entry.data, FieldNoValue) || !FieldTableStore(e, index, entry)) {
        e.store.Free(entry.data);
        e.rec.FieldTableSize = static_cast<uint16_t>(size - FieldTableEntryBytes);
        return std::nullopt;
    }
    return index;
}

std::string StoreText(PageStore& store, PageHandle block) {
    if (!block) return {};
    const PageLock lock(store, block);
    if (!lock) return {};
    const auto* text = reinterpret_cast<const char*>(lock.Data());
    // Blocks never exceed a page, and every text block is stored with its NUL.
    return {text, strnlen(text, EngineBlockSize)};
}

bool StoreSetText(PageStore& store, PageHandle& block, const std::string& text) {
    const auto bytes = static_cast<uint32_t>(text.size() + 1);
    const PageHandle target = block ? store.ReAlloc(block, bytes) : store.Alloc(bytes);
    if (!target) return false;
    block = target;
    const PageLock lock(store, block);
    if (!lock) return false;
    std::memcpy(lock.Data(), text.c_str(), bytes);
    return true;
}

}  // namespace kvrtc
