/*
 * Steps through the line ring from a start line, adding up heights, records and page ends on the
 * way. The three walks share the same tests for a shown line and a page end, and report the last
 * acceptable line reached, so trailing lines that are not shown leave the result alone. The step
 * limit ends a walk on a ring that never comes back to its first or last line.
 */
#include "store/line_walk.h"

#include "store/line_access.h"
#include "store/line_level.h"

namespace kvrtc {
namespace {

// A ring cannot hold more lines than the pool has slots; a longer walk is a broken ring.
size_t StepLimit(const DocContext& doc) { return doc.LineBlocks.size() * LineSlotsPerBlock; }

// Whether the outline filter ends a walk at this line.
bool FilterStops(const Engine& e, bool filter, const LineRecord& line) {
    if (!filter || !e.rec.Views.Has(View::LevelFilter)) return false;
    return !OutlineWalkGoesOn(LineTestLevel(line, 0));
}

// A line that is not shown takes no vertical space, whatever height its record still holds.
int Height(const EngineRecord& rec, const LineRecord& line) {
    return LineIsShown(rec, line) ? line.Height() : 0;
}

}  // namespace

bool LineIsShown(const EngineRecord& rec, const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return flags.Has(LineFlag::Displayed) &&
           (!flags.Has(LineFlag::Collapsed) || rec.Options.Has(Option::ShowCollapsed));
}

bool LineEndsPage(const LineRecord& line) {
    const auto flags = Flags<LineFlag>::FromWord(line.flags);
    return flags.Has(LineFlag::PageBreak) || flags.Has(LineFlag::SoftPageBreak);
}

bool PosStepLines(Engine& e, LineRef from, int32_t distance, LineStep& step, bool filter) {
    step = {from, 0, 0, 0};
    LineWalker walk(e, from);
    if (!walk) return false;
    int64_t sum = 0;
    int32_t lines = 0;
    int32_t pages = 0;
    bool stopped = false;
    // Copies the running counts only on a shown line, so `step` never describes a line that is not
    // shown, except the start line it was preset to.
    const auto report = [&] {
        if (LineIsShown(e.rec, *walk)) {
            sum += walk->Height();
            step.line = walk.Ref();
            step.lines = lines;
            step.pages = pages;
        }
    };
    size_t limit = StepLimit(e.doc);
    if (distance > 0) {
        // The start line's height counts first: with 20-pixel lines and distance 50 the sum runs
        // 20, 40, 60, giving 2 lines and remainder 10.
        for (report(); !walk.IsLast() && sum < distance && limit > 0; --limit) {
            // A page end passed while the sum is short counts with the next shown line.
            if (LineEndsPage(*walk)) ++pages;
            if (!walk.Next()) break;
            ++lines;
            stopped = FilterStops(e, filter, *walk);
            // The boundary line is reported before the walk stops, so it is part of the result
            // when shown.
            report();
            if (stopped) break;
        }
        step.remainder = static_cast<int32_t>(sum - distance);
    } else {
        // Distance 0 also comes here and ends at once on the start line. Negating in 64 bits keeps
        // the smallest int32_t from overflowing.
        for (; !walk.IsFirst() && sum < -int64_t{distance} && limit > 0; --limit) {
            if (!walk.Prev()) break;
            --lines;
            // A page end belongs to the line above the boundary: the line entered when going back,
            // the line left when going forward. Both directions thus count the same boundary.
            if (LineEndsPage(*walk)) --pages;
            stopped = FilterStops(e, filter, *walk);
            report();
            if (stopped) break;
        }
        step.remainder = static_cast<int32_t>(sum + distance);
    }
    return stopped;
}

// From a 20-pixel line with an unshown line after it and then a shown one, count 2 reports the
// third line at height 20; count 1 answers 0 and keeps the start line, unless `allLines` is set.
int32_t PosStepLineCount(Engine& e, LineRef from, int32_t count, CountStep& step, bool allLines) {
    step = {from, 0, {}};
    LineWalker walk(e, from);
    if (!walk) return 0;
    int32_t reported = 0;
    int32_t lines = 0;
    int32_t pages = 0;
    int64_t height = 0;
    const auto report = [&] {
        if (allLines || LineIsShown(e.rec, *walk)) {
            step = {walk.Ref(), pages, Pos64{height}};
            reported = lines;
        }
    };
    size_t limit = StepLimit(e.doc);
    if (count < 0) {
        for (int64_t left = -int64_t{count}; left > 0 && !walk.IsFirst() && limit > 0; --left, --limit) {
            if (!walk.Prev()) break;
            --lines;
            if (LineEndsPage(*walk)) --pages;
            height -= Height(e.rec, *walk);
            report();
        }
    } else {
        for (int32_t left = count; left > 0 && !walk.IsLast() && limit > 0; --left, --limit) {
            if (LineEndsPage(*walk)) ++pages;
            // Adds the line being left, not the one entered, so the height runs from top to top.
            height += Height(e.rec, *walk);
            if (!walk.Next()) break;
            ++lines;
            report();
        }
    }
    return reported;
}

// `number` and `page` must come in with the values of `from`. They are changed in place for the
// records passed, shown or not, even when the result is false.
bool PosStepVisibleLine(Engine& e, LineRef from, LineRef& line, uint32_t& number, uint16_t& page,
                        bool forward) {
    line = from;
    LineWalker walk(e, from);
    for (size_t limit = StepLimit(e.doc); walk && limit > 0; --limit) {
        if (forward) {
            if (walk.IsLast()) return false;
            if (LineEndsPage(*walk)) ++page;
            if (!walk.Next()) return false;
            ++number;
        } else {
            if (walk.IsFirst()) return false;
            if (!walk.Prev()) return false;
            --number;
            if (LineEndsPage(*walk)) --page;
        }
        line = walk.Ref();
        if (LineIsShown(e.rec, *walk)) return true;
    }
    return false;
}

}  // namespace kvrtc
