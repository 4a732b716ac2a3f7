/*
 * Sizes and allocates line text blocks, and builds a new line around them in stages: a record
 * linked into the ring, then its first run, then the caret and count updates. Allocations go
 * through a retry that may give up the memory reserve. A line whose first run cannot be made is
 * taken out of the ring again.
 */
#include "store/line_text.h"

#include "store/char_format.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/memory_reserve.h"
#include "store/page_store.h"

namespace kvrtc {

uint32_t TextBufCapacity(uint32_t size) {
    if (size == 0) return TextBlockGranule;
    // Computed in 64 bits so that a size near the 32-bit limit cannot wrap to a tiny block; 17
    // gives 32 / 16 * 16 = 32.
    const uint64_t rounded = (uint64_t{size} + TextBlockGranule - 1) / TextBlockGranule * TextBlockGranule;
    return rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

PageHandle TextBufAlloc(Engine& e, PageHandle text, uint32_t size) {
    const uint32_t capacity = TextBufCapacity(size);
    // No block of the store is that large; giving up the reserve would not help.
    if (uint64_t{capacity} + BlockHeaderSize > e.store.PageSize()) return NullPageHandle;
    return WithReserveRetry(e, [&] {
        return text == NullPageHandle ? e.store.Alloc(capacity) : e.store.ReAlloc(text, capacity);
    });
}

bool LineInsertNew(Engine& e, LineRef& line, PageHandle tabTable, uint16_t flags, bool after) {
    LineRef anchor = line;
    if (after) {
        const auto given = LockLine(e, line);
        if (!given) return false;
        anchor = given->Next();
    }
    LineRef added;
    if (!LineInsertRecord(e, anchor, anchor, added)) return false;
    {
        auto fresh = LockLine(e, added);
        bool ready = static_cast<bool>(fresh);
        if (ready) {
            fresh->flags = flags;
            fresh->tabTable = tabTable;
            e.rec.CaretRunType = RUN_TEXT;
            ready = RunInsertAttr(e, *fresh, 0);
        }
        if (!ready) {
            fresh.Release();
            bool pageBreak = false;
            // The tab table belongs to the caller: the line gives it back untouched.
            if (auto line = LockLine(e, added)) line->tabTable = NullPageHandle;
            // The new line was linked directly before `anchor`, so naming `anchor` as the
            // successor removes exactly that line.
            LineRemoveRecord(e.doc, e.store, anchor, pageBreak);
            return false;
        }
    }
    // Counted only after the last failure exit, so a failed insert has no count to take back.
    ++e.rec.LineCount;
    if (after) {
        const auto given = LockLine(e, line);
        const auto fresh = LockLine(e, added);
        if (given && fresh) {
            const int newHeight = fresh->Height();
            // The caret moves down only if its own line still fits: with CaretY 100, both heights
            // 20 and bottom 140 it moves to 120.
            if (e.rec.CaretY + newHeight + given->Height() <= e.rec.TextRect.bottom) {
                e.rec.CaretY = static_cast<int16_t>(e.rec.CaretY + newHeight);
                e.rec.CaretDocY = WrappingAdd(e.rec.CaretDocY, -newHeight);
            }
        }
        ++e.rec.CaretLine;
    }
    line = added;
    return true;
}

}  // namespace kvrtc
