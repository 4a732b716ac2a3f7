// The document's input-field table as the native format reads and writes it: 10-byte entries
// {u16 id, data text block, name text block} in a movable global block, entry 0 unused. The
// texts are NUL-terminated page-store blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/engine.h"
#include "store/page_handle.h"

namespace kvrtc {

struct FieldEntry {
    uint16_t id = 0;
    PageHandle data = NullPageHandle;
    PageHandle name = NullPageHandle;
};

// The text that stands for a field without a value.
inline constexpr char FieldNoValue[] = "??";

// The number of entries, entry 0 included.
uint16_t FieldTableCount(const Engine& e);
std::optional<FieldEntry> FieldTableEntryAt(Engine& e, uint16_t index);
bool FieldTableStore(Engine& e, uint16_t index, const FieldEntry& entry);
// The index of the entry with `id`, adding one whose data is "??" when there is none;
// nothing when the table cannot grow. These address entries by index, as the stream
// stores them; objects/field_table.h addresses them by id.
std::optional<uint16_t> FieldTableEnsureIndex(Engine& e, uint16_t id);
std::optional<uint16_t> FieldTableIndexOf(Engine& e, uint16_t id);

// A NUL-terminated text block's text; empty for the null block.
std::string StoreText(PageStore& store, PageHandle block);
// Stores `text` with its NUL in `block` (allocated or resized); false, keeping the block,
// when no memory could be had.
bool StoreSetText(PageStore& store, PageHandle& block, const std::string& text);

}  // namespace kvrtc
