// The content of one document: its font and colour tables, undo history, picture
// handle lists, input-field table and the pools of line and run records.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/handle_lists.h"
#include "store/block_room_set.h"
#include "store/line_record.h"

namespace kvrtc {

class FontTable;
class ColorTable;
class UndoList;
class ViewStateStack;
class FieldLineIndex;

struct DocContext {
    DocContext();
    ~DocContext();
    DocContext(const DocContext&) = delete;
    DocContext& operator=(const DocContext&) = delete;
    // A document's contents can change hands whole, as when a window replaces its document
    // while an outer message still uses the old one.
    DocContext(DocContext&&) noexcept;
    DocContext& operator=(DocContext&&) noexcept;

    std::unique_ptr<FontTable> Fonts;
    std::unique_ptr<UndoList> Undo;  // null while undo is off
    std::unique_ptr<ViewStateStack> ViewStates;
    std::unique_ptr<MetafileList> Metafiles;
    std::unique_ptr<DibList> Dibs;
    std::unique_ptr<ObjectHandleList> ObjectHandles;

    // Pools of line and run slots: one entry per page-store block.
    std::vector<BlockTableEntry> LineBlocks;
    std::vector<BlockTableEntry> RunBlocks;
    // The blocks of each pool that have a free slot.
    BlockRoomSet LineBlocksWithRoom;
    BlockRoomSet RunBlocksWithRoom;
    // Counts every line inserted or removed; a line number remembered together with the
    // count names the same line while the count is unchanged.
    uint32_t LineEdits = 0;
    struct NumberedLine {
        uint32_t edits = 0;
        uint32_t number = 0;
        LineRef line{};
        bool valid = false;
    };
    NumberedLine LastLengthQuery;  // the line VXM_GETLINELENGTH reached last
    // Counts the line records looked up, so that the cost of a walk can be measured.
    uint64_t LineLookups = 0;

    // Released once, at the first allocation failure, so the operation can retry.
    std::vector<std::byte> Reserve;

    std::unique_ptr<ColorTable> Colors;

    // Input-field table: 10-byte entries in a movable global block; a pane uses
    // its owner's and has none of its own.
    HGLOBAL FieldTable = nullptr;
    bool OwnsFieldTable = false;
    // The lines that show each field id, made when first needed.
    std::unique_ptr<FieldLineIndex> FieldLines;

    // Scratch tables of line fitting.
    std::vector<uint8_t> BreakTable;
    std::vector<uint8_t> SpaceTable;
};

inline constexpr size_t MemoryReserveBytes = 8192;

// The input-field table holds 10-byte entries, its size in bytes a 16-bit count.
inline constexpr uint16_t FieldTableEntryBytes = 10;
inline constexpr uint16_t MaxFieldTableBytes = 6553 * FieldTableEntryBytes;

}  // namespace kvrtc
