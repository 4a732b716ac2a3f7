/*
 * Works out the caret's column at a line's start: LineStartColumn first seeks an opening mark in a
 * type 2 run, and where that leaves column 0, FieldIsZeroWidth tests the line's first run.
 */
#include "store/field_at_line_start.h"

#include <algorithm>
#include <cstring>

#include "store/line_access.h"
#include "store/object_records.h"

namespace kvrtc {

bool FieldIsZeroWidth(Engine& e, const LineRecord& line) {
    if (line.usedLen == 0) return false;
    const RunWalker run(e, line);
    if (!run || run->type < RUN_FIELD || run->object == NullPageHandle) return false;
    {
        // This block releases the text lock before the field's record is locked.
        const TextLock text = LockLineText(e, line);
        if (!text || text.size() == 0 || text[0] != MARK_FIELD) return false;
    }
    const PageLock record = LockBlock(e.store, run->object);
    if (!record) return false;
    FieldHead head{};
    std::memcpy(&head, record.Data(), sizeof head);
    return (head.flags & static_cast<uint16_t>(FieldFlag::ShowsData)) == 0 && head.head.width == 0;
}

uint16_t LineStartColumn(Engine& e, const LineRecord& line, uint16_t runType, uint16_t column) {
    uint16_t start = 0;
    if (runType == RUN_TEXT2) {
        const TextLock text = LockLineText(e, line);
        const uint8_t* begin = text ? text.data() : nullptr;
        const uint8_t* end = text ? text.data() + text.size() : nullptr;
        const uint8_t* open = std::find(begin, end, uint8_t{MARK_SPANOPEN});
        // A mark at offset 3 gives column 4; without one, or without text, a `column` of 0 still
        // goes on to the zero-width test.
        start = open == end ? column : static_cast<uint16_t>(open - begin + 1);
    }
    return start == 0 && FieldIsZeroWidth(e, line) ? uint16_t{1} : start;
}

}  // namespace kvrtc
