// The primitives of re-breaking a paragraph: whether a line fits and where it must break,
// how much of the next line fits at its end, and moving text with its runs between two
// neighbouring lines. Every decision is taken in printer pixels, from the width tables
// of the fonts; fitting allocates nothing, only moving text does.
#pragma once

#include <cstdint>

#include "base/flags.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

enum class BreakFlag : uint16_t {
    Forced = 0x0001,      // the line is cut inside a word (or, fitting, ends neither hard nor at a word)
    NoBoundary = 0x0002,  // the bytes found to fit do not end at a word boundary
    NewLine = 0x0004,     // a new line was made to take the bytes of this break
    MostMoved = 0x0008,   // the last move took more than half of the line
    Changed = 0x0010,     // some line of the pass changed
    OutOfView = 0x0020,   // the caret's line would have left the view; its view position stayed
    Object = 0x00C0,      // the measurement ended on an object with no break after it
};
using BreakFlags = Flags<BreakFlag>;

// The state of one re-breaking pass, shared by its driver and the primitives.
struct BreakParam {
    uint32_t LineNo = 0;  // number of the line being worked on
    uint16_t Offset = 0;  // bytes that stay on a breaking line; bytes of the next line that fit
    int32_t Free = 0;     // printer pixels left at the end of a fitting line
    int32_t LeftX = 0;
    int32_t RightX = 0;
    int32_t FirstX = 0;
    int32_t Limit = 0;
    BreakFlags Flags;
};

// True when the line fits (Free set); false when it must break after Offset bytes.
bool TextLineFit(Engine& e, BreakParam& bp, LineRef ref, const LineRecord& line);
// True when Offset > 0 bytes of `next` (at `nextRef`) fit in the Free pixels at the end of
// `line`, or `next` is empty.
bool TextLineFitNext(Engine& e, BreakParam& bp, const LineRecord& line, LineRef nextRef,
                     const LineRecord& next);

// Moves the bytes of `line` after Offset to the head of `next`. With `swapped` (`line` is
// the last line and `next` was made before it) the two records then trade contents, so
// that the last line keeps the end mark. False when memory ran out, nothing changed.
bool TextWordDown(Engine& e, BreakParam& bp, LineRef nextRef, LineRef lineRef, bool swapped);
// Pulls Offset bytes of the line after `lineRef` (numbered LineNo) up to its end and
// removes that line when it is emptied. `nextRef` then names the line to go on with.
bool TextLineJoin(Engine& e, BreakParam& bp, LineRef lineRef, LineRef& nextRef);

// Move `count` bytes with their runs: the head of `src` to the end of `dest`
// (MoveTail), or the tail of `src` from `srcOffset` to the head of `dest` (MoveHead).
// The text block is grown and the boundary run split first, so a failure changes nothing.
bool TextLineMoveTail(Engine& e, LineRef dest, LineRef src, uint16_t destOffset, uint16_t srcOffset,
                      uint16_t count);
bool TextLineMoveHead(Engine& e, LineRef dest, LineRef src, uint16_t destOffset, uint16_t srcOffset,
                      uint16_t count);

// Whether the bytes of a break of `line` go into a new line rather than the next one:
// after a paragraph end, after a move that took most of a line, and when the next line
// could not take them within one store block.
bool TextBreakNeedsNewLine(Engine& e, const LineRecord& line, bool mostMoved, uint16_t moveLen);

// Breaks `lineRef`, which must break at Offset into a new line, and the tail after it
// again for as long as each break would again make a new line: as the TextLineNew and
// TextWordDown steps of those breaks would, leaving the same lines, flags, heights,
// caret, selection and undo history, while each byte is copied once, to the line it
// ends on. Declined when the new lines would not be shown; failed when memory ran out,
// nothing then having changed.
enum class WrapRunResult { Done, Declined, Failed };
struct WrapRun {
    LineRef last{};             // the line that holds the rest: the pass goes on with it
    uint16_t breaks = 0;        // lines made
    bool headEndsPage = false;  // a page ends after `lineRef` once it is broken
};
WrapRunResult TextLineWrapRun(Engine& e, BreakParam& bp, LineRef lineRef, WrapRun& run);

// Makes the line that a break of `lineRef` needs: after it, or before it when it is the
// last line (`swapped` then set). `nextRef` names the new line.
bool TextLineNew(Engine& e, BreakParam& bp, LineRef lineRef, LineRef& nextRef, bool& swapped);

}  // namespace kvrtc
