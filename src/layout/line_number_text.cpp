/*
 * Takes the numbering text out of a line's extra data and hands it to the parent window.
 * LineNotifyNumberText copies the text, kind and level while the line is locked and lets the lock
 * go before it notifies, so the line is not held while the parent's code runs.
 */
#include "layout/line_number_text.h"

#include <algorithm>
#include <cstring>

#include "base/flags.h"
#include "base/global_block.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "store/line_access.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

// The numbering data: a 16-bit count, then the text four bytes from the start.
constexpr size_t NumberTextOffset = 4;

}  // namespace

std::string LineNumberText(Engine& e, const LineRecord& line) {
    if (!Flags<LineFlag>::FromWord(line.flags).Has(LineFlag::ExtraData) || !line.extraData) return {};
    const PageLock block = LockBlock(e.store, line.extraData);
    if (!block || block.Size() < NumberTextOffset) return {};
    uint16_t count = 0;
    std::memcpy(&count, block.Data(), sizeof count);
    // The stored count is cut to what the block can hold: a count of 20 in a block of 12 bytes
    // yields 8 bytes.
    const size_t length = std::min<size_t>(count, block.Size() - NumberTextOffset);
    return {reinterpret_cast<const char*>(block.Data() + NumberTextOffset), length};
}

LRESULT LineNotifyNumberText(Engine& e, LineRef ref, uint32_t number, bool ask) {
    std::string text;
    uint8_t kind = 0;
    uint8_t level = 0;
    {
        auto line = LockLine(e, ref);
        if (!line) return 0;
        text = LineNumberText(e, *line);
        kind = line->outlineKind;
        level = line->outlineLevel;
    }
    UniqueGlobal block;
    uint16_t length = 0;
    if (!text.empty()) {
        // The length sent is 16 bits wide and includes the terminator, so at most 65534 bytes of
        // text are kept.
        text.resize(std::min<size_t>(text.size(), UINT16_MAX - 1));
        block = UniqueGlobal::Allocate(text.size() + 1);
        if (void* data = block ? GlobalLock(block.get()) : nullptr) {
            std::memcpy(data, text.c_str(), text.size() + 1);
            GlobalUnlock(block.get());
            length = static_cast<uint16_t>(text.size() + 1);
        }
    }
    // The notification goes out even when there is no text or the memory could not be had; the
    // length is then 0.
    const LRESULT answer = NotifyParent(e.hwnd, e.rec, ask ? VXN_IFTEXTAT2 : VXN_IFTEXTAT, block.get(),
                                        length, kind, level, number);
    return ask ? answer : 0;
}

}  // namespace kvrtc
