// The document's input-field table and the insertion of fields. Each field id has one
// 10-byte entry {u16 id, u32 data text, u32 name} in a movable global block, shared by a
// window and its header and footer panes; entries are only appended or renamed. Each
// occurrence in the text is a marker byte, a run whose type is the id, and a FieldHead
// record followed by the field's own text (for a table-valued field, its name).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "state/engine.h"
#include "store/object_records.h"

namespace kvrtc {

#pragma pack(push, 1)
struct FieldTableEntry {
    uint16_t id;
    PageHandle data;  // the zero-terminated data text, 0 for none
    PageHandle name;  // the zero-terminated name, 0 for none
};
#pragma pack(pop)
static_assert(sizeof(FieldTableEntry) == FieldTableEntryBytes);

// The text every new entry's data holds until a value is set.
inline constexpr char NewFieldData[] = "??";
inline constexpr uint16_t LengthToNul = 0xFFFF;
// The longest texts a store block holds: a data text with its NUL, an own text after its head.
inline constexpr size_t MaxFieldDataBytes = 16383;
inline constexpr size_t MaxFieldTextBytes = 16372;

// The number of entries, the placeholder at index 0 included, and the entry at an index,
// in the order the table keeps them.
size_t FieldTableCount(Engine& e);
std::optional<FieldTableEntry> FieldTableEntryAt(Engine& e, size_t index);
// The entry of an id; none for an id without one or a document without a table.
std::optional<FieldTableEntry> FieldTableFind(Engine& e, uint16_t id);
// Adds an entry for a new id (its data "??"), or gives an existing one the new name.
// False without a table, when the table is full, or when memory ran out; the table is
// then as it was.
bool FieldTableSet(Engine& e, const char* name, int length, uint16_t id);
// The id of the first entry named `name` (A to Z compared without case), else one more
// than the largest id (at least 10 counted).
uint16_t FieldFindByName(Engine& e, const char* name);
// How many entry names the table's walks have read, over the process's life.
size_t FieldTableNamesRead();

// The table's names and ids for a long run of lookups, such as a file's fields: each entry
// is read once, when it is first needed, instead of once per lookup. It relies on entries
// only being appended or renamed to a name that compares equal, as inserting a field
// found by name does.
class FieldNameIndex {
public:
    // What FieldFindByName gives for the name.
    uint16_t Find(Engine& e, const char* name);
    // Whether the id has an entry.
    bool Has(Engine& e, uint16_t id);

private:
    // Reads the entries appended since the last lookup.
    void CatchUp(Engine& e);

    std::unordered_map<std::string, uint16_t> ids_;  // by name without case, the first entry's id
    std::unordered_set<uint16_t> known_;
    uint16_t largest_ = RUN_FIELD;
    size_t read_ = 0;  // entries read so far
    bool table_ = false;
};
uint16_t FieldGetIdByIndex(Engine& e, uint16_t index);
PageHandle FieldTableGetData(Engine& e, uint16_t id);
// Writes the id's data text alone; false when the id has no entry or memory ran out.
bool FieldTableStoreData(Engine& e, uint16_t id, const char* text, size_t size);
// Stores the id's data text; false when the id has no entry or memory ran out. The lines
// showing the field are measured and re-broken again; the caller repaints.
bool FieldSetData(Engine& e, uint16_t id, const char* text, uint16_t length);

// The text a field shows: the data text of a table-valued field (its name while names are
// shown), else its own text; up to the first CR unless it is multi-line.
bool FieldShownText(Engine& e, uint16_t id, PageHandle record, std::string& text);
// A field's own text (its name), whole; false when its record cannot be read.
bool FieldOwnText(Engine& e, PageHandle record, std::string& text);
// The data text of an id, whole; false when it has none.
bool FieldDataText(Engine& e, uint16_t id, std::string& text);
// The name of an id; false when it has none.
bool FieldNameText(Engine& e, uint16_t id, std::string& text);

// Inserts a field at the caret; false when refused or out of memory, the document then
// unchanged. The caret stays before the new field.
bool FieldInsert(Engine& e, const char* text, uint16_t id, uint8_t style, uint8_t color, uint16_t flags,
                 uint16_t font, bool notify);

// The field-table messages.
LRESULT FieldSetDataMessage(Engine& e, WPARAM id, LPARAM text);         // VXM_IFSETDATA
LRESULT FieldInsertMessage(Engine& e, WPARAM idAndFlags, LPARAM text);  // VXM_IFINSERT
LRESULT FieldInsertExMessage(Engine& e, WPARAM, LPARAM record);         // VXM_IFINSERTEX
LRESULT FieldLockStringMessage(Engine& e, WPARAM id, LPARAM which);     // VXM_IFLOCKSTRING
LRESULT FieldUnlockStringMessage(Engine& e, WPARAM, LPARAM);            // VXM_IFUNLOCKSTRING
LRESULT FieldSetNameMessage(Engine& e, WPARAM id, LPARAM name);         // VXM_IFSETNAME
LRESULT FieldGetIdMessage(Engine& e, WPARAM index, LPARAM);             // VXM_IFGETID

}  // namespace kvrtc
