#include "store/field_at_line_start.h"

#include <cstring>

#include "store/line_access.h"
#include "store/object_records.h"

namespace kvrtc {

bool FieldIsZeroWidth(Engine& e, const LineRecord& line) {
    if (line.usedLen == 0) return false;
    const RunWalker run(e, line);
    if (!run || run->type < RUN_FIELD || run->object == NullPageHandle) return false;
    {
        const TextLock text = LockLineText(e, line);
        if (!text || text.size() == 0 || text[0] != MARK_FIELD) return false;
    }
    const PageLock record = LockBlock(e.store, run->object);
    if (!record) return false;
    FieldHead head{};
    std::memcpy(&head, record.Data(), sizeof head);
    return (head.flags & static_cast<uint16_t>(FieldFlag::ShowsData)) == 0 && head.head.width == 0;
}

}  // namespace kvrtc
