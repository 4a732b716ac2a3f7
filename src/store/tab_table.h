// A paragraph's tab table: its tab stops and indent markers, in one page-store block of a
// two-byte header and up to 255 TabEntry records sorted by printer-pixel position. The lines
// of a paragraph share one table, and after some operations (all line ends rewritten, a
// native load) several paragraphs share one. A table is therefore never changed in place:
// a change builds a new block, attaches it to the paragraph, and frees the old block only
// when no line names it any more.
//
// TabList is a table taken out of its block, to be changed and written into a new one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "kvrtc/tab_records.h"
#include "state/engine.h"
#include "store/line_record.h"
#include "store/page_store.h"

namespace kvrtc {

struct TabList {
    uint8_t reserved = 0;  // the header's second byte, carried along
    std::vector<TabEntry> entries;

    // The first entry of a kind, or null.
    const TabEntry* Find(uint8_t kind) const;
    TabEntry* Find(uint8_t kind);
    bool Has(uint8_t kind) const { return Find(kind) != nullptr; }
    // Inserts keeping the order: after the entries of equal position. False when the list
    // is full or no memory could be had.
    bool InsertSorted(const TabEntry& entry);
};

bool IsIndentKind(uint8_t kind);
bool IsStopKind(uint8_t kind);  // left, right, decimal and centre stops

// The table of a line: its block when the line has LINE_TABS, else none.
PageHandle LineTabTable(const LineRecord& line);

// Reads a table block. False when it cannot be locked or no memory could be had.
bool TabTableRead(PageStore& store, PageHandle table, TabList& list);
// A new block holding the list; null for an empty list, or when no block could be had
// (`failed` tells the two apart).
PageHandle TabTableWrite(PageStore& store, const TabList& list, bool& failed);

// TabTableDup: a copy of a table block for a new line. False, with `copy` null, when none
// could be had; a null table gives a null copy.
bool TabTableDup(PageStore& store, PageHandle table, PageHandle& copy);

// TabCopyForWriter: the table a writer stores for the line: its own block when it has
// fewer than two entries, else a new block without the span bounds (null when none
// remain, or no memory). `owned` says whether the caller must free the result.
PageHandle TabCopyForWriter(PageStore& store, const LineRecord& line, bool& owned);

// Sets every entry's printer pixels from its units, for a new printer resolution.
void TabTableRescale(PageStore& store, PageHandle table, uint16_t dpiX, uint16_t unitsPerInch);
// Sets every entry's units from its printer pixels, for a new document unit.
void TabTableRecomputeUnits(PageStore& store, PageHandle table, uint16_t dpiX, uint16_t unitsPerInch);

// The paragraph's left, right and first-line indent; markers that are missing stand at 0,
// at the text width and at 0.
struct TabIndents {
    int32_t left = 0;
    int32_t right = 0;
    int32_t first = 0;
};
TabIndents TabGetIndents(Engine& e, const LineRecord& line);       // printer pixels
TabIndents TabGetIndentsUnits(Engine& e, const LineRecord& line);  // document units
TabIndents TabListIndents(const TabList& list, const EngineRecord& rec, bool units);

// The ruler data of the line's paragraph: a movable global block with a u16 count and the
// entries; a table without any indent marker is framed by the three default markers. The
// receiver frees the block; null when no memory could be had.
HGLOBAL TabGetRulerData(Engine& e, const LineRecord& line);
HGLOBAL TabListRulerData(const TabList* list, const EngineRecord& rec);

// TabTableMoveEntry: moves entry `index` to a new position, keeping the order. Equal
// positions change nothing. With `refuseColumnCross`, a column stop may not move left
// past another one: false then, changing nothing.
bool TabTableMoveEntry(TabList& list, size_t index, int32_t newPosition, int32_t newUnits,
                       bool refuseColumnCross = true);

// Where a new stop of `kind` at `position` goes, or nothing when it is refused: a stop
// already stands there, a span bound excludes the place, or the table is full. With
// `check` (a stop the user places) the span and column rules apply fully.
std::optional<size_t> TabFindInsertPosition(const TabList& list, int32_t position, uint8_t kind, bool check);

}  // namespace kvrtc
