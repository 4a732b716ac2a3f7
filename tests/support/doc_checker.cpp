/*
 * Walks a whole document and collects each broken rule as a line of text instead of stopping at
 * the first. It first counts the used slots of the line and run pools, then follows the ring of
 * lines and each line's chain of runs, and last compares the two counts, so that a slot in use
 * which nothing links to shows up. Every record is reached through one bounds-checked read that
 * copies it out under a short page lock. Loops are bounded by the pool sizes, so a damaged link
 * ends in a report and not in an endless walk.
 */
#include "doc_checker.h"

#include <cstring>
#include <optional>
#include <sstream>

#include "state/engine_record.h"
#include "store/line_record.h"
#include "store/page_store.h"

namespace kvrtc::test {
namespace {

// Taken from LineRecord but applied to run slots too, so both record types must keep this field at
// the same offset.
constexpr size_t NextOffsetField = offsetof(LineRecord, nextOffset);
// A store block's size word stands two bytes before its data and counts the 4-byte header.
constexpr size_t SizeWordBack = 2;
constexpr uint16_t BlockHeader = 4;

std::string Name(RecordRef ref) {
    std::ostringstream out;
    out << '(' << ref.block << ", " << ref.offset << ')';
    return out.str();
}

// What the checks need to treat both pools alike. It refers to the engine's own tables and copies
// nothing. In the run pool firstSlot is 1: slot 0 is neither counted nor allowed in a chain.
struct PoolShape {
    const char* name;
    const std::vector<BlockTableEntry>& table;
    const BlockRoomSet& room;
    size_t recordSize;
    uint16_t slots;
    uint16_t firstSlot;
};

// Good for one Run: the counters start at zero and the report is moved out at the end.
class Checker {
public:
    Checker(Engine& e, CheckOptions options)
        : e_(e),
          options_(options),
          lines_{"line", e.doc.LineBlocks, e.doc.LineBlocksWithRoom, sizeof(LineRecord), LineSlotsPerBlock,
                 0},
          runs_{"run", e.doc.RunBlocks, e.doc.RunBlocksWithRoom, sizeof(StyleRun), RunSlotsPerBlock, 1} {}

    DocReport Run() {
        if (lines_.table.empty() || runs_.table.empty()) {
            Problem("the document has no pools");
        } else {
            const size_t usedLines = CheckPool(lines_);
            const size_t usedRuns = CheckPool(runs_);
            CheckRing();
            // A line that was unlinked but not freed gives, say, 5 slots in use against 4 lines in
            // the ring. A walk that stopped early at a bad link also ends up here, as a second
            // problem after the first.
            if (usedLines != ringLines_)
                Problem(Say(usedLines, " line slots are in use, the ring holds ", ringLines_, " lines"));
            if (usedRuns != chainedRuns_)
                Problem(
                    Say(usedRuns, " run slots are in use, the lines' chains hold ", chainedRuns_, " runs"));
        }
        // The checker's own locks have ended with their scopes by now, so what is left belongs to
        // others. Callers that hold a lock themselves can switch this off.
        if (options_.noLocks && e_.store.OutstandingLocks() != 0)
            Problem(Say(e_.store.OutstandingLocks(), " page locks are outstanding"));
        if (!e_.store.Audit()) Problem("the page store's audit failed");
        return std::move(report_);
    }

private:
    // By value: the parts are often fields of packed records, which references may not bind.
    template <class... Parts>
    static std::string Say(Parts... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
    void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

    // Copied byte by byte, because a slot in a page need not be aligned for a uint16_t.
    static uint16_t NextOffsetOf(const std::byte* slot) {
        uint16_t next;
        std::memcpy(&next, slot + NextOffsetField, sizeof next);
        return next;
    }

    // Counts the free slots of every block against its table entry; answers the slots in use.
    size_t CheckPool(const PoolShape& pool) {
        size_t used = 0;
        for (size_t b = 0; b < pool.table.size(); ++b) {
            const BlockTableEntry& entry = pool.table[b];
            if (entry.slots != pool.slots)
                Problem(Say(pool.name, " block ", b, " has ", entry.slots, " slots"));
            // A block that cannot be locked is skipped, and its slots are missing from the count
            // of used ones.
            const PageLock lock(e_.store, entry.block);
            if (!lock) {
                Problem(Say(pool.name, " block ", b, " cannot be locked"));
                continue;
            }
            uint16_t free = 0;
            std::optional<uint16_t> lowestFree;
            for (uint16_t slot = pool.firstSlot; slot < pool.slots; ++slot) {
                if (NextOffsetOf(lock.Data() + slot * pool.recordSize) == FreeSlotMark) {
                    ++free;
                    if (!lowestFree) lowestFree = slot;
                } else {
                    ++used;
                }
            }
            // The start is only a lower bound. Beginning too early costs time, but a free slot 3
            // with a start of 5 would be passed over.
            const uint16_t searchStart = pool.room.SearchStart(static_cast<uint16_t>(b));
            if (lowestFree && *lowestFree < searchStart)
                Problem(Say(pool.name, " block ", b, " has free slot ", *lowestFree,
                            " below where the slot search starts, ", searchStart));
            if (pool.firstSlot > 0 && NextOffsetOf(lock.Data()) == FreeSlotMark)
                Problem(Say("slot 0 of run block ", b, " is marked free"));
            if (free != entry.freeSlots)
                Problem(
                    Say(pool.name, " block ", b, " counts ", entry.freeSlots, " free slots, holds ", free));
            // The set must agree with the table's count in both directions: a block with free
            // slots belongs in it, a full one does not.
            const bool hasRoom = entry.freeSlots > 0;
            if (pool.room.Has(static_cast<uint16_t>(b)) != hasRoom)
                Problem(Say(pool.name, " block ", b, hasRoom ? " has room but is not" : " is full but is",
                            " in the set of blocks with room"));
        }
        return used;
    }

    // A copy of the record at ref, after checking that ref names a slot in use.
    template <class Record>
    std::optional<Record> Read(const PoolShape& pool, RecordRef ref, const std::string& who) {
        // The block number is tested first, since the table is indexed with it below. Offsets
        // count bytes, so they must fall on a slot's start and inside the pool's slots.
        if (ref.block >= pool.table.size() || ref.offset % pool.recordSize != 0 ||
            ref.offset / pool.recordSize >= pool.slots || ref.offset / pool.recordSize < pool.firstSlot) {
            Problem(Say(who, " names ", pool.name, " ", Name(ref), ", no slot of the pool"));
            return std::nullopt;
        }
        const PageLock lock(e_.store, pool.table[ref.block].block);
        if (!lock) {
            Problem(Say(who, ": ", pool.name, " block ", ref.block, " cannot be locked"));
            return std::nullopt;
        }
        if (NextOffsetOf(lock.Data() + ref.offset) == FreeSlotMark) {
            Problem(Say(who, " names ", pool.name, " ", Name(ref), ", a free slot"));
            return std::nullopt;
        }
        // A copy lets the caller follow a chain without keeping a page locked.
        Record record{};
        std::memcpy(&record, lock.Data() + ref.offset, sizeof record);
        return record;
    }

    // A line adds to the document's height if it is displayed and either not collapsed or
    // collapsed while the option shows such lines.
    static bool Shown(const EngineRecord& rec, const LineRecord& line) {
        const auto flags = Flags<LineFlag>::FromWord(line.flags);
        return flags.Has(LineFlag::Displayed) &&
               (!flags.Has(LineFlag::Collapsed) || rec.Options.Has(Option::ShowCollapsed));
    }

    void CheckRing() {
        // No sound ring can hold more lines than the pool has slots, so passing this number means
        // the links loop without reaching the last line.
        const size_t limit = lines_.table.size() * LineSlotsPerBlock;
        const std::optional<LineRecord> last = Read<LineRecord>(lines_, LastLineRef, "the document");
        if (!last) return;
        LineRef expectedPrev = LastLineRef;
        LineRef ref = last->Next();
        int64_t height = 0;
        std::optional<uint32_t> caretNumber;
        for (uint32_t number = 0;; ++number) {
            if (number >= limit) {
                Problem(Say("the ring does not come back to the last line within ", limit, " lines"));
                return;
            }
            const std::string who = Say("line ", number, " ", Name(ref));
            const std::optional<LineRecord> line = Read<LineRecord>(lines_, ref, who);
            if (!line) return;
            // Counted before the line is examined, so faults in its content do not disturb the
            // comparison of slots.
            ++ringLines_;
            if (line->Prev() != expectedPrev)
                Problem(Say(who, " links back to ", Name(line->Prev()), ", not to ", Name(expectedPrev)));
            if (ref == e_.rec.CaretLineRef) caretNumber = number;
            if (Shown(e_.rec, *line)) height += line->Height();
            CheckLine(*line, ref == LastLineRef, who);
            if (ref == LastLineRef) {
                // An empty optional equals no number, so a caret line that the walk never met
                // fails this test as well, and the message tells the two cases apart.
                if (options_.caret && caretNumber != e_.rec.CaretLine)
                    Problem(caretNumber
                                ? Say("the caret line ", Name(e_.rec.CaretLineRef), " is line ", *caretNumber,
                                      ", CaretLine says ", e_.rec.CaretLine)
                                : Say("the caret line ", Name(e_.rec.CaretLineRef), " is not in the ring"));
                // Numbers start at 0, so the last line's number is one less than the count. These
                // totals are compared only when the walk came all the way round.
                if (number + 1 != e_.rec.LineCount)
                    Problem(Say("the ring holds ", number + 1, " lines, LineCount says ", e_.rec.LineCount));
                if (options_.heights && height != e_.rec.DocHeight.value)
                    Problem(Say("the shown lines are ", height, " high, DocHeight says ",
                                e_.rec.DocHeight.value));
                return;
            }
            expectedPrev = ref;
            ref = line->Next();
        }
    }

    // The text block's bytes, after checking it holds usedLen of them.
    std::vector<uint8_t> Text(const LineRecord& line, const std::string& who) {
        // Every failure is reported here and answered with no bytes, which the callers have to
        // tell from a line that is empty.
        if (line.usedLen == 0) return {};
        if (line.text == NullPageHandle) {
            Problem(Say(who, " has ", line.usedLen, " bytes but no text block"));
            return {};
        }
        const PageLock lock(e_.store, line.text);
        if (!lock) {
            Problem(Say(who, ": its text block cannot be locked"));
            return {};
        }
        uint16_t blockSize;
        std::memcpy(&blockSize, lock.Data() - SizeWordBack, sizeof blockSize);
        // A size word of 14 leaves 10 bytes for text, so a line claiming 11 is reported and
        // nothing is read past the block.
        if (blockSize < BlockHeader || blockSize - BlockHeader < line.usedLen) {
            Problem(Say(who, " has ", line.usedLen, " bytes in a block of ", blockSize - BlockHeader));
            return {};
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(lock.Data());
        return {bytes, bytes + line.usedLen};
    }

    // The marker byte a run of this type must cover; 0 for runs without one.
    static uint8_t MarkerOf(uint16_t type) {
        switch (type) {
            case RUN_SEGMENT:
                return MARK_SEGMENT;
            case RUN_PICTURE:
                return MARK_PICTURE;
            case RUN_OBJECT:
                return MARK_OBJECT;
            default:
                // All types from RUN_FIELD upward share one marker.
                return type >= RUN_FIELD ? MARK_FIELD : 0;
        }
    }

    void CheckRun(const StyleRun& run, uint32_t start, const std::vector<uint8_t>& text,
                  const std::string& who) {
        if (run.IsObject() && run.object == NullPageHandle)
            Problem(Say(who, " is of type ", run.type, " without a record"));
        // Tabs are singled out because a tab run may stand over three different bytes: the tab
        // itself or either marker of a span.
        const bool marked = run.type == RUN_TAB || MarkerOf(run.type) != 0;
        if (!marked) return;
        if (run.length != 1) {
            Problem(Say(who, " of type ", run.type, " covers ", run.length, " bytes, not its one marker"));
            return;
        }
        // The text could not be read or is shorter than the runs. Both are reported elsewhere, so
        // the byte is not judged.
        if (start >= text.size()) return;
        const uint8_t byte = text[start];
        const bool fits = run.type == RUN_TAB
                              ? (byte == MARK_TAB || byte == MARK_SPANOPEN || byte == MARK_SPANCLOSE)
                              : byte == MarkerOf(run.type);
        if (!fits) Problem(Say(who, " of type ", run.type, " stands over byte ", int{byte}));
    }

    void CheckLine(const LineRecord& line, bool isLast, const std::string& who) {
        const std::vector<uint8_t> text = Text(line, who);
        // The end mark is compared only if there are bytes to look at, so an unreadable text is
        // not reported twice.
        if (isLast && (line.usedLen == 0 || (!text.empty() && text.back() != e_.rec.EndMark)))
            Problem(Say(who, ", the last line, does not end with the end mark"));
        if (!line.HasRuns()) {
            if (line.usedLen != 0) Problem(Say(who, " has ", line.usedLen, " bytes and no runs"));
            return;
        }
        // The sum of the lengths so far is also where the next run starts: runs of 2, 1 and 2
        // bytes start at 0, 2 and 3 and cover 5.
        uint32_t covered = 0;
        RunRef ref = line.FirstRun();
        // A chain longer than all run slots together must have looped.
        const size_t limit = runs_.table.size() * RunSlotsPerBlock;
        for (size_t index = 0;; ++index) {
            if (index >= limit) {
                Problem(Say(who, ": its run chain does not end"));
                return;
            }
            const std::string runName = Say(who, " run ", index, " ", Name(ref));
            const std::optional<StyleRun> run = Read<StyleRun>(runs_, ref, runName);
            if (!run) return;
            // A run that two lines link to is counted twice, which makes the total differ from the
            // slots in use.
            ++chainedRuns_;
            CheckRun(*run, covered, text, runName);
            covered += run->length;
            if (!run->HasNext()) break;
            ref = run->Next();
        }
        // Reached only when the chain ended properly; a chain cut short by a bad link was reported
        // where it broke.
        if (covered != line.usedLen)
            Problem(Say(who, " has ", line.usedLen, " bytes, its runs cover ", covered));
    }

    Engine& e_;
    CheckOptions options_;
    PoolShape lines_;
    PoolShape runs_;
    size_t ringLines_ = 0;
    size_t chainedRuns_ = 0;
    DocReport report_;
};

}  // namespace

// One problem per line, and an empty string for a sound document.
std::string DocReport::Text() const {
    std::string text;
    for (const std::string& problem : problems) text += problem + "\n";
    return text;
}

DocReport CheckDocument(Engine& e, CheckOptions options) { return Checker(e, options).Run(); }

}  // namespace kvrtc::test
