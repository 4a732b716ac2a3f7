// The pools of line and run records: slots in fixed-size store blocks, one block table per
// pool, and the operations that link records into a document and take them out again.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// A pool has at most this many blocks: block indexes are 16-bit and the count must fit.
inline constexpr uint16_t MaxPoolBlocks = 0xFFFF;
inline constexpr uint32_t TextBlockGranule = 16;

// Builds the pools of a new document: one line block whose slot 0 is the document's last
// line (0, 0), linked to itself and holding `endMark` in a 16-byte text block, and one run
// block. False, with nothing allocated, when memory runs out or the pools already exist.
bool LinePoolsCreate(Engine& e, uint8_t endMark);

// Frees every record of the pools with what it owns (text, extra data, tab tables, object
// records and their handles) and the pool blocks; the document then has no lines. Needed
// where the store outlives the document, as for a pane sharing its owner's store.
void LinePoolsFree(DocContext& doc, PageStore& store);

// A free slot, zeroed, near the hint: the slot right after the hint when it is free, else
// the first free one of the hint's block, else of the next block with room (in table
// order, wrapping round), else of a new block. A new block that cannot be had is retried
// once after the memory reserve is released; false then, changing nothing.
bool LineAllocSlot(Engine& e, LineRef hint, LineRef& slot);
bool RunAllocSlot(Engine& e, RunRef hint, RunRef& slot);

// Links a new, zeroed line in before `anchor`; false when no slot could be had.
bool LineInsertRecord(Engine& e, LineRef hint, LineRef anchor, LineRef& added);

// Removes the line BEFORE `successor` with everything it owns, and relinks its neighbours;
// a tab table stays while another line uses it. Answers the removed line's height and
// whether it ended a page (LINE_PAGEBREAK or LINE_SOFTPAGEBREAK). The document's first
// line has the last line before it, which is never removed: that call answers 0 and
// changes nothing.
int LineRemoveRecord(DocContext& doc, PageStore& store, LineRef successor, bool& pageBreak);

// Links a new, zeroed run into `line` (a locked record): as its first run when `atHead`,
// else after `previous`. False when no slot could be had, linking nothing.
bool RunInsertRecord(Engine& e, LineRecord& line, RunRef hint, RunRef previous, RunRef& added, bool atHead);

// Unlinks and frees the line's first run (atHead) or the run after `previous`, releasing
// its object. False when there was no such run.
bool RunFreeRecord(DocContext& doc, PageStore& store, LineRecord& line, RunRef previous, bool atHead);

// Whether any line of the document names `table` as its tab table.
bool TabTableInUse(DocContext& doc, PageStore& store, PageHandle table);
// The lines that TabTableInUse has visited so far. Work that changes many paragraphs' tables
// must not search the document once per change; tests read the count to see that it does not.
uint64_t TabTableSearchVisits();

}  // namespace kvrtc
