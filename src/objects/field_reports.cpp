#include "objects/field_reports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/global_block.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

// The longest text a report tells: its length + 1 travels as a u16.
constexpr size_t MaxReportedText = 0xFFFE;

struct LineFacts {
    uint8_t kind = 0;
    uint8_t level = 0;
    uint16_t firstType = RUN_TEXT;
    PageHandle firstObject = NullPageHandle;
    std::string numbering;
    bool hasNumbering = false;
};

// The numbering text that follows the u32 length of the line's extra data block.
bool ReadNumbering(Engine& e, const LineRecord& line, std::string& text) {
    if (!Flags<LineFlag>::FromWord(line.flags).Has(LineFlag::ExtraData) || !line.extraData) return false;
    const PageLock lock = LockBlock(e.store, line.extraData);
    uint32_t length = 0;
    if (!lock || lock.Size() < sizeof length) return false;
    std::memcpy(&length, lock.Data(), sizeof length);
    const size_t held = std::min<size_t>({length, lock.Size() - sizeof length, MaxReportedText});
    text.assign(reinterpret_cast<const char*>(lock.Data() + sizeof length), held);
    return true;
}

bool ReadLine(Engine& e, LineRef ref, LineFacts& facts) {
    auto line = LockLine(e, ref);
    if (!line) return false;
    facts.kind = line->outlineKind;
    LineTestLevel(*line, 0, &facts.level);
    if (line->HasRuns())
        if (auto run = LockRun(e, line->FirstRun())) {
            facts.firstType = run->type;
            if (run->type >= RUN_SEGMENT) facts.firstObject = run->object;
        }
    facts.hasNumbering = ReadNumbering(e, *line, facts.numbering);
    return true;
}

std::string FieldOwnText(Engine& e, PageHandle record) {
    const PageLock lock = LockBlock(e.store, record);
    FieldHead head{};
    if (!lock || lock.Size() < sizeof head) return {};
    std::memcpy(&head, lock.Data(), sizeof head);
    const size_t held = std::min<size_t>({head.nameLen, lock.Size() - sizeof head, MaxReportedText});
    return {reinterpret_cast<const char*>(lock.Data() + sizeof head), held};
}

uint16_t PictureSizeMode(Engine& e, PageHandle record) {
    const PageLock lock = LockBlock(e.store, record);
    PictureObject picture{};
    if (!lock || lock.Size() < sizeof picture) return PICT_ORIGINAL;
    std::memcpy(&picture, lock.Data(), sizeof picture);
    return picture.sizeMode;
}

bool NumberedKind(uint8_t kind) {
    return kind == OUTLINE_HEADING || kind == OUTLINE_LEVEL4 || kind == OUTLINE_HEADING6;
}

// The item a line begins with, and the text that goes with it.
int16_t ItemOf(Engine& e, const LineFacts& facts, std::string& text, bool& hasText) {
    hasText = false;
    if (NumberedKind(facts.kind)) {
        hasText = facts.hasNumbering;
        if (hasText) text = facts.numbering;
        return ITEM_NUMBERING;
    }
    switch (facts.firstType) {
        case RUN_TEXT:
        case RUN_TEXT2:
            return ITEM_TEXT;
        case RUN_TAB:
            return ITEM_TAB;
        case RUN_SEGMENT:
            return ITEM_SEGMENT;
        case RUN_PICTURE:
            return PictureSizeMode(e, facts.firstObject) != PICT_ORIGINAL ? ITEM_SCALEDPICTURE : ITEM_PICTURE;
        default:
            break;
    }
    if (facts.firstType < RUN_OBJECT) return ITEM_UNKNOWN;
    // Only an input field's record holds a text of its own.
    if (facts.firstType >= RUN_FIELD && facts.firstObject) {
        text = FieldOwnText(e, facts.firstObject);
        hasText = true;
    }
    return ITEM_FIELD;
}

// A zero-terminated copy for the parent; null when there is no memory for it.
UniqueGlobal TextCopy(const std::string& text) {
    UniqueGlobal block = UniqueGlobal::Allocate(text.size() + 1);
    if (const GlobalBlockLock lock(block.get()); lock)
        std::memcpy(lock.Data(), text.c_str(), text.size() + 1);
    return block;
}

}  // namespace

LRESULT LineNotifyNumberText(Engine& e, LineRef line, uint32_t number, bool ask) {
    LineFacts facts;
    if (!ReadLine(e, line, facts)) return 0;
    UniqueGlobal block;
    if (facts.hasNumbering) block = TextCopy(facts.numbering);
    const LPARAM length = block ? static_cast<LPARAM>(facts.numbering.size() + 1) : 0;
    const WORD code = ask ? VXN_IFTEXTAT2 : VXN_IFTEXTAT;
    const LRESULT answer = NotifyParent(e.hwnd, e.rec, code, block.get(), length, facts.kind, facts.level,
                                        static_cast<LPARAM>(number));
    return ask ? answer : 0;
}

void PrnNotifyCurrentItem(Engine& e, LineRef line) {
    LineFacts facts;
    if (!ReadLine(e, line, facts)) return;
    std::string text;
    bool hasText = false;
    const int16_t kind = ItemOf(e, facts, text, hasText);
    UniqueGlobal block;
    if (hasText) block = TextCopy(text);
    const LPARAM length = block ? static_cast<LPARAM>(text.size() + 1) : 0;
    NotifyParent(e.hwnd, e.rec, VXN_IFTEXT, kind, block.get(), length, facts.firstType, facts.kind,
                 facts.level);
}

}  // namespace kvrtc
