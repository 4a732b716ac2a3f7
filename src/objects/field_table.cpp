#include "objects/field_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/global_block.h"
#include "engine/undo_history.h"
#include "engine/notify.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "objects/field_lines.h"
#include "objects/object_insert.h"
#include "store/caret_attributes.h"
#include "store/font_table.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

constexpr uint8_t NewFieldKind = 1;
constexpr char Cr = '\r';

size_t namesRead = 0;

// The locked table: entries are read and written whole, never laid over the block.
class TableLock {
public:
    explicit TableLock(Engine& e)
        : lock_(e.doc.FieldTable),
          count_(std::min<size_t>(e.rec.FieldTableSize, lock_.Size()) / FieldTableEntryBytes) {}
    explicit operator bool() const { return static_cast<bool>(lock_); }
    size_t Count() const { return count_; }
    FieldTableEntry At(size_t i) const {
        FieldTableEntry entry{};
        std::memcpy(&entry, lock_.Data() + i * FieldTableEntryBytes, sizeof entry);
        return entry;
    }
    void Put(size_t i, const FieldTableEntry& entry) {
        std::memcpy(lock_.Data() + i * FieldTableEntryBytes, &entry, sizeof entry);
    }
    // The index of an id's entry; the placeholder at index 0 is never a field. An entry is
    // only appended for an id without one, so the search may start at the newest entry,
    // the one that a file's next field most often wants.
    std::optional<size_t> Find(uint16_t id) const {
        if (id == 0) return std::nullopt;
        for (size_t i = count_; i-- > 1;)
            if (At(i).id == id) return i;
        return std::nullopt;
    }

private:
    GlobalBlockLock lock_;
    size_t count_;
};

// A block holding the bytes and a NUL, new or resized; 0 when memory ran out.
PageHandle StoreString(Engine& e, PageHandle existing, const char* bytes, size_t length) {
    const auto size = static_cast<uint32_t>(length + 1);
    const PageHandle handle = existing ? e.store.ReAlloc(existing, size) : e.store.Alloc(size);
    if (!handle) return NullPageHandle;
    if (const PageLock lock = LockBlock(e.store, handle)) {
        if (length) std::memcpy(lock.Data(), bytes, length);
        lock.Data()[length] = std::byte{0};
    }
    return handle;
}

bool ReadString(Engine& e, PageHandle handle, std::string& out) {
    const PageLock lock = LockBlock(e.store, handle);
    if (!lock) return false;
    const auto* text = reinterpret_cast<const char*>(lock.Data());
    out.assign(text, strnlen(text, lock.Size()));
    return true;
}

char FoldLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string FoldName(const std::string& name) {
    std::string folded(name);
    for (char& c : folded) c = FoldLetter(c);
    return folded;
}

bool SameName(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
    return true;
}

uint16_t NameWidth(Engine& e, uint16_t font, const char* text, size_t length) {
    const FontRecord* record = FontTableGet(e, font);
    if (!record) return 0;
    uint32_t width = 0;
    for (size_t i = 0; i < length; ++i) width += record->printer.widths[static_cast<uint8_t>(text[i])];
    return static_cast<uint16_t>(std::min<uint32_t>(width, 0xFFFF));
}

// Word wrap stays off while a field goes in, whatever way the insertion leaves.
class WrapOff {
public:
    explicit WrapOff(EngineRecord& rec) : rec_(rec), on_(rec.Options.Has(Option::WordWrap)) {
        rec.Options.Clear(Option::WordWrap);
    }
    ~WrapOff() { Restore(); }
    void Restore() {
        if (on_) rec_.Options.Set(Option::WordWrap);
        on_ = false;
    }

private:
    EngineRecord& rec_;
    bool on_;
};

}  // namespace

size_t FieldTableCount(Engine& e) {
    TableLock table(e);
    return table ? table.Count() : 0;
}

std::optional<FieldTableEntry> FieldTableEntryAt(Engine& e, size_t index) {
    TableLock table(e);
    if (!table || index >= table.Count()) return std::nullopt;
    return table.At(index);
}

std::optional<FieldTableEntry> FieldTableFind(Engine& e, uint16_t id) {
    TableLock table(e);
    if (!table) return std::nullopt;
    const auto index = table.Find(id);
    if (!index) return std::nullopt;
    return table.At(*index);
}

bool FieldTableSet(Engine& e, const char* name, int length, uint16_t id) {
    if (!e.doc.FieldTable) return false;
    const size_t nameLength = !name ? 0 : length < 0 ? std::strlen(name) : static_cast<size_t>(length);
    {
        TableLock table(e);
        if (!table) return false;
        if (const auto index = table.Find(id)) {
            if (!name) return true;
            FieldTableEntry entry = table.At(*index);
            const PageHandle renamed = StoreString(e, entry.name, name, nameLength);
            if (!renamed) return false;
            entry.name = renamed;
            table.Put(*index, entry);
            return true;
        }
    }
    const uint32_t size = e.rec.FieldTableSize;
    if (size + FieldTableEntryBytes > MaxFieldTableBytes) return false;
    FieldTableEntry entry{id, StoreString(e, NullPageHandle, NewFieldData, sizeof NewFieldData - 1),
                          NullPageHandle};
    if (name && entry.data) entry.name = StoreString(e, NullPageHandle, name, nameLength);
    const HGLOBAL grown =
        entry.data && (!name || entry.name)
            ? GlobalReAlloc(e.doc.FieldTable, size + FieldTableEntryBytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
            : nullptr;
    if (!grown) {
        if (entry.data) e.store.Free(entry.data);
        if (entry.name) e.store.Free(entry.name);
        return false;
    }
    e.doc.FieldTable = grown;
    {
        GlobalBlockLock lock(grown);
        if (lock) std::memcpy(lock.Data() + size, &entry, sizeof entry);
    }
    // The owner counts the entry for itself and both panes.
    const HWND owner = e.rec.OwnerWindow ? e.rec.OwnerWindow : e.hwnd;
    SendMessageA(owner, VXM_ADDIFTABLESIZE, FieldTableEntryBytes, 0);
    return true;
}

uint16_t FieldFindByName(Engine& e, const char* name) {
    TableLock table(e);
    if (!table) return RUN_FIELD;
    uint16_t largest = RUN_FIELD;
    std::string entryName;
    for (size_t i = 0; i < table.Count(); ++i) {
        const FieldTableEntry entry = table.At(i);
        largest = std::max(largest, uint16_t{entry.id});
        if (!name || !entry.name) continue;
        ++namesRead;
        if (ReadString(e, entry.name, entryName) && SameName(entryName, name)) return entry.id;
    }
    return static_cast<uint16_t>(largest + 1);
}

size_t FieldTableNamesRead() { return namesRead; }

void FieldNameIndex::CatchUp(Engine& e) {
    TableLock table(e);
    table_ = static_cast<bool>(table);
    if (!table_) return;
    if (table.Count() < read_) *this = FieldNameIndex{};
    table_ = true;
    std::string name;
    for (; read_ < table.Count(); ++read_) {
        const FieldTableEntry entry = table.At(read_);
        largest_ = std::max(largest_, uint16_t{entry.id});
        if (entry.id != 0) known_.insert(entry.id);
        if (!entry.name) continue;
        ++namesRead;
        if (ReadString(e, entry.name, name)) ids_.try_emplace(FoldName(name), entry.id);
    }
}

uint16_t FieldNameIndex::Find(Engine& e, const char* name) {
    CatchUp(e);
    if (!table_) return RUN_FIELD;
    if (name) {
        if (const auto found = ids_.find(FoldName(name)); found != ids_.end()) {
            // An entry renamed behind the index's back (by a parent answering a
            // notification) sends the lookup back to the table's own search.
            std::string current;
            if (FieldNameText(e, found->second, current) && SameName(current, name)) return found->second;
            *this = FieldNameIndex{};
            return FieldFindByName(e, name);
        }
    }
    return static_cast<uint16_t>(largest_ + 1);
}

bool FieldNameIndex::Has(Engine& e, uint16_t id) {
    CatchUp(e);
    return table_ && known_.contains(id);
}

uint16_t FieldGetIdByIndex(Engine& e, uint16_t index) {
    TableLock table(e);
    if (!table || index >= table.Count()) return 0;
    return table.At(index).id;
}

PageHandle FieldTableGetData(Engine& e, uint16_t id) {
    const auto entry = FieldTableFind(e, id);
    return entry ? entry->data : NullPageHandle;
}

bool FieldTableStoreData(Engine& e, uint16_t id, const char* text, size_t size) {
    if (size > MaxFieldDataBytes) return false;
    TableLock table(e);
    if (!table) return false;
    const auto index = table.Find(id);
    if (!index) return false;
    FieldTableEntry entry = table.At(*index);
    const PageHandle data = StoreString(e, entry.data, text ? text : "", size);
    if (!data) return false;
    entry.data = data;
    table.Put(*index, entry);
    return true;
}

bool FieldSetData(Engine& e, uint16_t id, const char* text, uint16_t length) {
    const size_t size = !text ? 0 : length == LengthToNul ? std::strlen(text) : length;
    if (!FieldTableFind(e, id) || !FieldTableStoreData(e, id, text, size)) return false;
    FieldDataMarkModified(e);
    FieldRelayoutLines(e, id);
    if (const auto at = FieldAtCaret(e); at && at->type == id) ObjectRefreshCaretLine(e);
    return true;
}

bool FieldDataText(Engine& e, uint16_t id, std::string& text) {
    const PageHandle data = FieldTableGetData(e, id);
    return data && ReadString(e, data, text);
}

bool FieldNameText(Engine& e, uint16_t id, std::string& text) {
    const auto entry = FieldTableFind(e, id);
    return entry && entry->name && ReadString(e, entry->name, text);
}

namespace {

// The own text after the record's head, as far as the record holds it.
void ReadOwnText(const PageLock& lock, const FieldHead& head, std::string& text) {
    const size_t room = lock.Size();
    const size_t own = std::min<size_t>(head.nameLen, room > sizeof head ? room - sizeof head : 0);
    text.assign(reinterpret_cast<const char*>(lock.Data() + sizeof head), own);
}

}  // namespace

bool FieldOwnText(Engine& e, PageHandle record, std::string& text) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    FieldHead head{};
    std::memcpy(&head, lock.Data(), sizeof head);
    ReadOwnText(lock, head, text);
    return true;
}

bool FieldShownText(Engine& e, uint16_t id, PageHandle record, std::string& text) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    FieldHead head{};
    std::memcpy(&head, lock.Data(), sizeof head);
    const auto flags = Flags<FieldFlag>::FromWord(head.flags);
    if (e.rec.Modes.Has(Mode::FieldAttributes) && !flags.Has(FieldFlag::ShowsData)) {
        text = std::to_string(head.number);
        return true;
    }
    if (flags.Has(FieldFlag::ShowsData) && !e.rec.Options.Has(Option::ShowFieldNames)) {
        if (!FieldDataText(e, id, text)) text.clear();
    } else {
        ReadOwnText(lock, head, text);
    }
    if (!flags.Has(FieldFlag::MultiLine)) text.resize(std::min(text.size(), text.find(Cr)));
    return true;
}

bool FieldInsert(Engine& e, const char* text, uint16_t id, uint8_t style, uint8_t color, uint16_t flags,
                 uint16_t font, bool notify) {
    EngineRecord& rec = e.rec;
    if (id < RUN_FIELD) return false;
    const size_t length = text ? std::strlen(text) : 0;
    if (length > MaxFieldTextBytes) return false;
    if (!ObjectPrepareInsert(e)) return false;
    WrapOff wrap(rec);
    if (!FieldTableSet(e, text, static_cast<int>(length), id)) return false;
    flags |= static_cast<uint16_t>(FieldFlag::ShowsData);

    // The record comes first, so that a failure leaves no marker without one.
    const PageHandle record = e.store.Alloc(static_cast<uint32_t>(sizeof(FieldHead) + length));
    if (!record) return false;
    {
        const PageLock lock = LockBlock(e.store, record);
        if (!lock) {
            e.store.Free(record);
            return false;
        }
        FieldHead head{};
        head.head = {style, color, font, 1};
        if (Flags<FieldFlag>::FromWord(flags).Has(FieldFlag::FixedWidth))
            head.head.width = NameWidth(e, font, text, length);
        head.nameLen = static_cast<uint16_t>(length);
        head.flags = flags;
        head.lines = NewFieldKind;
        std::memcpy(lock.Data(), &head, sizeof head);
        if (length) std::memcpy(lock.Data() + sizeof head, text, length);
    }
    const uint16_t savedType = rec.CaretRunType;
    const uint8_t savedStyle = rec.CaretStyle, savedColor = rec.CaretColor;
    const int16_t savedFont = rec.CaretFont;
    rec.CaretStyle = style;
    rec.CaretColor = color;
    rec.CaretFont = static_cast<int16_t>(font);
    if (!ObjectInsertMarker(e, MARK_FIELD, id, record)) {
        rec.CaretRunType = savedType;
        rec.CaretStyle = savedStyle;
        rec.CaretColor = savedColor;
        rec.CaretFont = savedFont;
        e.store.Free(record);
        return false;
    }
    wrap.Restore();
    // No record takes a field back; the older ones would point at wrong text.
    UndoClear(e);
    if (notify) NotifyParent(e.hwnd, rec, VXN_IFINSERTED);
    // From here the field is in the document, so the insertion stands even when the
    // re-break ran out of memory; the parent hears of that failure.
    if (!ObjectFinishInsert(e, false) && !rec.WindowGone) NotifyParent(e.hwnd, rec, VXN_FAILED);
    return true;
}

LRESULT FieldSetDataMessage(Engine& e, WPARAM id, LPARAM text) {
    return FieldSetData(e, static_cast<uint16_t>(id), reinterpret_cast<const char*>(text), LengthToNul) ? 1
                                                                                                        : 0;
}

LRESULT FieldInsertMessage(Engine& e, WPARAM idAndFlags, LPARAM text) {
    const EngineRecord& rec = e.rec;
    const auto id = static_cast<uint16_t>(LOBYTE(LOWORD(idAndFlags)));
    const auto flags = static_cast<uint16_t>(HIBYTE(LOWORD(idAndFlags)));
    if (!FieldInsert(e, reinterpret_cast<const char*>(text), id, rec.CaretStyle, rec.CaretColor, flags,
                     static_cast<uint16_t>(rec.CaretFont), true))
        return 0;
    SendMessageA(e.hwnd, VXM_MOVECARETBY, 1, 0);
    return 1;
}

LRESULT FieldInsertExMessage(Engine& e, WPARAM, LPARAM record) {
    const auto* given = reinterpret_cast<const FieldInsertRecord*>(record);
    if (!given) return 0;
    const FieldInsertRecord field = *given;
    const EngineRecord& rec = e.rec;
    if (!FieldInsert(e, field.text, field.id, rec.CaretStyle, rec.CaretColor, field.flags,
                     static_cast<uint16_t>(rec.CaretFont), true))
        return 0;
    SendMessageA(e.hwnd, VXM_MOVECARETBY, 1, 0);
    return 1;
}

LRESULT FieldLockStringMessage(Engine& e, WPARAM id, LPARAM which) {
    EngineRecord& rec = e.rec;
    rec.LockedFieldString.reset();
    const auto entry = FieldTableFind(e, static_cast<uint16_t>(id));
    if (!entry || !entry->data) return 0;
    const PageHandle handle = which ? entry->name : entry->data;
    if (!handle) return 0;
    auto lock = std::make_unique<PageLock>(e.store, handle);
    if (!*lock) return 0;
    const auto text = reinterpret_cast<LRESULT>(lock->Data());
    rec.LockedFieldString = std::move(lock);
    // The string may not move while the caller reads it: guarded messages wait.
    rec.States.Clear(State::DocUsable);
    return text;
}

LRESULT FieldUnlockStringMessage(Engine& e, WPARAM, LPARAM) {
    EngineRecord& rec = e.rec;
    if (!rec.LockedFieldString) return 0;
    rec.LockedFieldString.reset();
    rec.States.Set(State::DocUsable);
    return 0;
}

LRESULT FieldSetNameMessage(Engine& e, WPARAM id, LPARAM name) {
    return FieldTableSet(e, reinterpret_cast<const char*>(name), -1, static_cast<uint16_t>(id)) ? 1 : 0;
}

LRESULT FieldGetIdMessage(Engine& e, WPARAM index, LPARAM) {
    return FieldGetIdByIndex(e, static_cast<uint16_t>(index));
}

}  // namespace kvrtc
