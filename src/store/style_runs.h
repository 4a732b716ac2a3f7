// The style runs of a line: finding the run under a byte, merging, splitting, and keeping
// the runs in step with the text when bytes are inserted or removed. The runs of a line
// cover its text in order; their lengths add up to its usedLen, and an object or TAB run
// covers exactly its marker byte.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

struct RunPosition {
    RunRef run{};
    uint16_t start = 0;  // the offset of the run's first byte
};

// The run that covers `offset`; at a boundary the run that begins there. At or beyond the
// end of the text, the last run, with `start` the total length. False for a line without
// runs, or when a run cannot be reached.
bool RunFindAtOffset(DocContext& doc, PageStore& store, const LineRecord& line, uint16_t offset,
                     RunPosition& found);

// Folds the run's successor into it where that changes nothing visible: an empty text run
// takes the successor's place, equal text runs join, an empty successor goes. True when
// the successor was merged or removed.
bool RunMergeNext(DocContext& doc, PageStore& store, LineRecord& line, RunRef ref);

// Splits the run after `count` bytes; the new run follows it with its attributes. False
// when no run slot could be had, changing nothing.
bool RunSplit(Engine& e, LineRecord& line, RunRef ref, uint16_t count);

// Brings the runs in step after `delta` bytes were inserted (delta > 0) or removed
// (delta < 0) at `offset` of the line's text. False when an insertion needed a run that
// could not be had; the runs are then unchanged.
bool RunAdjustLengths(Engine& e, LineRecord& line, uint16_t offset, int16_t delta, bool updateHeight);

}  // namespace kvrtc
