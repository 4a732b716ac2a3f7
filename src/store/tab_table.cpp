#include "store/tab_table.h"

#include <algorithm>
#include <cstring>

#include "base/flags.h"
#include "base/global_block.h"
#include "base/try_alloc.h"
#include "base/units.h"

namespace kvrtc {

namespace {

constexpr size_t TableBytes(size_t count) { return sizeof(TabTableHeader) + count * sizeof(TabEntry); }

// The three markers of a paragraph without any, in the order the ruler shows them.
void AppendDefaultLeftMarkers(std::vector<TabEntry>& out) {
    out.push_back({0, 0, TAB_INDENT_LEFT, 0});
    out.push_back({0, 0, TAB_INDENT_FIRST, 0});
}

}  // namespace

const TabEntry* TabList::Find(uint8_t kind) const {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [kind](const TabEntry& t) { return t.kind == kind; });
    return found == entries.end() ? nullptr : &*found;
}

TabEntry* TabList::Find(uint8_t kind) {
    return const_cast<TabEntry*>(static_cast<const TabList&>(*this).Find(kind));
}

bool TabList::InsertSorted(const TabEntry& entry) {
    if (entries.size() >= TAB_TABLE_MAX_ENTRIES) return false;
    // Entries are packed: the position is taken out before a reference can bind to it.
    const int32_t position = entry.position;
    const auto at = std::upper_bound(entries.begin(), entries.end(), position,
                                     [](int32_t p, const TabEntry& t) { return p < t.position; });
    return TryAlloc([&] { entries.insert(at, entry); });
}

bool IsIndentKind(uint8_t kind) {
    return kind == TAB_INDENT_LEFT || kind == TAB_INDENT_RIGHT || kind == TAB_INDENT_FIRST;
}

bool IsStopKind(uint8_t kind) { return kind <= TAB_CENTER; }

PageHandle LineTabTable(const LineRecord& line) {
    return Flags<LineFlag>::FromWord(line.flags).Has(LineFlag::Tabs) ? line.tabTable : NullPageHandle;
}

bool TabTableRead(PageStore& store, PageHandle table, TabList& list) {
    PageLock block(store, table);
    if (!block) return false;
    TabTableHeader header{};
    std::memcpy(&header, block.Data(), sizeof header);
    list.reserved = header.reserved;
    return TryAlloc([&] {
        list.entries.resize(header.count);
        std::memcpy(list.entries.data(), block.Data() + sizeof header, header.count * sizeof(TabEntry));
    });
}

PageHandle TabTableWrite(PageStore& store, const TabList& list, bool& failed) {
    failed = false;
    if (list.entries.empty()) return NullPageHandle;
    if (list.entries.size() > TAB_TABLE_MAX_ENTRIES) {
        failed = true;
        return NullPageHandle;
    }
    const PageHandle table = PageStoreAlloc(store, static_cast<uint32_t>(TableBytes(list.entries.size())));
    PageLock block(store, table);
    if (!block) {
        if (table) PageStoreFree(store, table);
        failed = true;
        return NullPageHandle;
    }
    const TabTableHeader header{static_cast<uint8_t>(list.entries.size()), list.reserved};
    std::memcpy(block.Data(), &header, sizeof header);
    std::memcpy(block.Data() + sizeof header, list.entries.data(), list.entries.size() * sizeof(TabEntry));
    return table;
}

bool TabTableDup(PageStore& store, PageHandle table, PageHandle& copy) {
    copy = NullPageHandle;
    if (!table) return true;
    TabList list;
    bool failed = false;
    if (!TabTableRead(store, table, list)) return false;
    if (list.entries.empty()) {
        // An empty table keeps its header, as the block it copies does.
        copy = PageStoreAlloc(store, sizeof(TabTableHeader));
        PageLock block(store, copy);
        if (!block) return false;
        const TabTableHeader header{0, list.reserved};
        std::memcpy(block.Data(), &header, sizeof header);
        return true;
    }
    copy = TabTableWrite(store, list, failed);
    return !failed;
}

PageHandle TabCopyForWriter(PageStore& store, const LineRecord& line, bool& owned) {
    owned = false;
    const PageHandle table = LineTabTable(line);
    TabList list;
    if (!table || !TabTableRead(store, table, list)) return NullPageHandle;
    if (list.entries.size() < 2) return table;
    std::erase_if(list.entries,
                  [](const TabEntry& t) { return t.kind == TAB_BOUND_LEFT || t.kind == TAB_BOUND_RIGHT; });
    bool failed = false;
    const PageHandle copy = TabTableWrite(store, list, failed);
    owned = copy != NullPageHandle;
    return copy;
}

namespace {

// Rewrites each entry of a table in place after `update` changed it.
template <class Update>
void TabTableUpdateEntries(PageStore& store, PageHandle table, Update update) {
    TabList list;
    if (!table || !TabTableRead(store, table, list)) return;
    PageLock block(store, table);
    if (!block) return;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        TabEntry& t = list.entries[i];
        update(t);
        std::memcpy(block.Data() + TableBytes(i), &t, sizeof t);
    }
}

}  // namespace

void TabTableRescale(PageStore& store, PageHandle table, uint16_t dpiX, uint16_t unitsPerInch) {
    // Both pixels and units are this table's own values; no other table changes.
    TabTableUpdateEntries(store, table, [&](TabEntry& t) {
        t.position = Saturate<int32_t>(UnitsToPixels(t.positionUnits, dpiX, unitsPerInch));
    });
}

void TabTableRecomputeUnits(PageStore& store, PageHandle table, uint16_t dpiX, uint16_t unitsPerInch) {
    TabTableUpdateEntries(store, table, [&](TabEntry& t) {
        t.positionUnits = Saturate<int32_t>(PixelsToUnits(t.position, unitsPerInch, dpiX));
    });
}

TabIndents TabListIndents(const TabList& list, const EngineRecord& rec, bool units) {
    auto at = [&](const TabEntry* t, int32_t fallback) {
        return t ? (units ? t->positionUnits : t->position) : fallback;
    };
    TabIndents indents;
    indents.left = at(list.Find(TAB_INDENT_LEFT), 0);
    indents.first = at(list.Find(TAB_INDENT_FIRST), 0);
    indents.right = at(list.Find(TAB_INDENT_RIGHT), units ? rec.TextWidth : rec.TextWidthPx);
    return indents;
}

namespace {

TabIndents IndentsOf(Engine& e, const LineRecord& line, bool units) {
    TabList list;
    const PageHandle table = LineTabTable(line);
    if (table) TabTableRead(e.store, table, list);
    return TabListIndents(list, e.rec, units);
}

}  // namespace

TabIndents TabGetIndents(Engine& e, const LineRecord& line) { return IndentsOf(e, line, false); }
TabIndents TabGetIndentsUnits(Engine& e, const LineRecord& line) { return IndentsOf(e, line, true); }

HGLOBAL TabListRulerData(const TabList* list, const EngineRecord& rec) {
    std::vector<TabEntry> entries;
    const bool framed =
        !list || !(list->Has(TAB_INDENT_LEFT) || list->Has(TAB_INDENT_RIGHT) || list->Has(TAB_INDENT_FIRST));
    const bool built = TryAlloc([&] {
        if (framed) AppendDefaultLeftMarkers(entries);
        if (list) entries.insert(entries.end(), list->entries.begin(), list->entries.end());
        if (framed) entries.push_back({rec.TextWidthPx, rec.TextWidth, TAB_INDENT_RIGHT, 0});
    });
    if (!built) return nullptr;
    // Room for the three default markers whether or not they are used.
    const size_t tableCount = list ? list->entries.size() : 0;
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32 + sizeof(TabEntry) * tableCount));
    GlobalBlockLock data(block.get());
    if (!data) return nullptr;
    const RulerDataHeader header{static_cast<uint16_t>(entries.size())};
    std::memcpy(data.Data(), &header, sizeof header);
    std::memcpy(data.Data() + sizeof header, entries.data(), entries.size() * sizeof(TabEntry));
    return block.release();
}

HGLOBAL TabGetRulerData(Engine& e, const LineRecord& line) {
    TabList list;
    const PageHandle table = LineTabTable(line);
    if (table && !TabTableRead(e.store, table, list)) return nullptr;
    return TabListRulerData(table ? &list : nullptr, e.rec);
}

bool TabTableMoveEntry(TabList& list, size_t index, int32_t newPosition, int32_t newUnits,
                       bool refuseColumnCross) {
    if (index >= list.entries.size()) return false;
    auto& entries = list.entries;
    const int32_t oldPosition = entries[index].position;
    if (newPosition == oldPosition) return true;
    const auto beyond =
        std::upper_bound(entries.begin(), entries.end(), newPosition,
                         [](int32_t position, const TabEntry& t) { return position < t.position; });
    size_t target = static_cast<size_t>(beyond - entries.begin());
    const bool right = newPosition > oldPosition;
    if (right && target != 0) --target;
    if (!right && refuseColumnCross && entries[index].kind == TAB_COLUMN) {
        // Column stops are reached by counting tabs, so their order is kept.
        for (size_t i = target; i < index; ++i)
            if (entries[i].kind == TAB_COLUMN) return false;
    }
    TabEntry moved = entries[index];
    moved.position = newPosition;
    moved.positionUnits = newUnits;
    if (target > index)
        std::rotate(entries.begin() + index, entries.begin() + index + 1, entries.begin() + target + 1);
    else if (target < index)
        std::rotate(entries.begin() + target, entries.begin() + index, entries.begin() + index + 1);
    entries[target] = moved;
    return true;
}

std::optional<size_t> TabFindInsertPosition(const TabList& list, int32_t position, uint8_t kind, bool check) {
    const auto& entries = list.entries;
    if (entries.size() >= TAB_TABLE_MAX_ENTRIES) return std::nullopt;
    // A paragraph has one marker of each indent kind.
    if (IsIndentKind(kind) && list.Has(kind)) return std::nullopt;
    for (const TabEntry& t : entries) {
        if (t.position != position) continue;
        const bool besideRightIndent = t.kind == TAB_INDENT_RIGHT;
        const bool indentPair = (t.kind == TAB_INDENT_LEFT && kind == TAB_INDENT_FIRST) ||
                                (t.kind == TAB_INDENT_FIRST && kind == TAB_INDENT_LEFT);
        if (!besideRightIndent && !indentPair) return std::nullopt;
    }
    int32_t lastBoundLeft = 0;
    int32_t lastBoundRight = 0;
    bool insideBounds = false;
    bool columnSeen = false;
    size_t insert = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TabEntry& t = entries[i];
        if (t.kind == TAB_BOUND_LEFT) {
            lastBoundLeft = t.position;
            insideBounds = true;
        } else if (t.kind == TAB_BOUND_RIGHT) {
            lastBoundRight = t.position;
            insideBounds = false;
            if (IsStopKind(kind) && position >= t.position && position <= lastBoundLeft) return std::nullopt;
        } else if (t.kind == TAB_COLUMN) {
            columnSeen = true;
        }
        if (t.position > position) {
            insert = i;
            break;
        }
    }
    if (check) {
        if (insideBounds && position <= lastBoundLeft) return std::nullopt;
        if (IsStopKind(kind) && columnSeen && !insideBounds && lastBoundRight == 0) return std::nullopt;
    }
    return insert;
}

}  // namespace kvrtc
