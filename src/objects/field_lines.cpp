#include "objects/field_lines.h"

#include <algorithm>

#include "base/try_alloc.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "store/doc_settings.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {
namespace {

bool EndsStretch(const LineRecord& line) {
    return (line.flags & static_cast<uint16_t>(LineFlag::HardEnd)) != 0;
}

// A freed slot is marked in its link, so a line reached through an old reference can be
// told from a live one.
bool IsLive(const LineRecord& line) { return line.nextOffset != FreeSlotMark; }

// Appends one entry for each field id of the line, in the order of its runs.
void AddFieldsOf(Engine& e, const LineRecord& line, const FieldLine& at, std::vector<FieldLine>& out) {
    const size_t first = out.size();
    for (RunWalker run(e, line); run; run.Next()) {
        const uint16_t id = run->type;
        if (id < RUN_FIELD) continue;
        const auto seen = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                       [id](const FieldLine& f) { return f.id == id; });
        if (seen != out.end()) continue;
        FieldLine entry = at;
        entry.id = id;
        out.push_back(entry);
    }
}

bool LineHolds(Engine& e, LineRef ref, uint16_t id) {
    const auto line = LockLine(e, ref);
    if (!line || !IsLive(*line)) return false;
    for (RunWalker run(e, *line); run; run.Next())
        if (run->type == id) return true;
    return false;
}

// A stretch of lines that a re-break treats on its own, as it stands before the re-break.
struct StretchBefore {
    LineRef before{};  // the line in front of the stretch, which the re-break does not touch
    FmtStretch lines;
    uint32_t last = 0;     // number of the line with the hard end
    int32_t pageEnds = 0;  // its lines that end a page
};

// The stretch of lines around `at`: back to the line after a hard end, on to the next one.
std::optional<StretchBefore> StretchAround(Engine& e, const FieldLine& at) {
    StretchBefore found;
    found.lines = {at.ref, at.number, at.page};
    LineWalker walk(e, at.ref);
    if (!walk) return std::nullopt;
    while (!walk.IsFirst()) {
        const LineRef current = walk.Ref();
        if (!walk.Prev()) return std::nullopt;
        if (EndsStretch(*walk)) {
            walk.MoveTo(current);
            break;
        }
        if (LineEndsPage(*walk) && found.lines.page > 0) --found.lines.page;
        found.lines.first = walk.Ref();
        --found.lines.number;
    }
    if (!walk) return std::nullopt;
    found.before = walk->Prev();
    found.last = found.lines.number;
    while (walk) {
        if (LineEndsPage(*walk)) ++found.pageEnds;
        if (EndsStretch(*walk) || walk.IsLast()) return found;
        walk.Next();
        ++found.last;
    }
    return std::nullopt;
}

// Hands the stretches of lines that hold one field id to the re-break, and brings the
// index up to date with each stretch once it is broken.
class StretchFeeder {
public:
    StretchFeeder(Engine& e, FieldLineIndex& index, uint16_t id)
        : e_(e), index_(index), id_(id), before_(FieldLineIndex::StampOf(e)) {}

    bool Next(FmtStretch& stretch) {
        // Only the re-break may have changed lines, and it marks them modified at its end;
        // after any other change the references of the stretch behind are unsafe to follow.
        const auto now = FieldLineIndex::StampOf(e_);
        if (now.document != before_.document || now.edits != before_.edits ||
            now.pageBreaks != before_.pageBreaks)
            return Stop();
        if (pending_ && !Account()) return Stop();
        pending_.reset();
        const auto at = index_.NextOf(id_, from_);
        if (!at) return false;
        pending_ = StretchAround(e_, *at);
        if (!pending_) return Stop();
        stretch = pending_->lines;
        return true;
    }
    // Whether the index followed every stretch.
    bool Followed() const { return !lost_; }

private:
    bool Stop() {
        lost_ = true;
        pending_.reset();
        return false;
    }
    // Reads the stretch again as the re-break left it; the line in front still leads to it.
    bool Account() {
        const StretchBefore& was = *pending_;
        const auto before = LockLine(e_, was.before);
        if (!before) return false;
        FieldLine at{before->Next(), was.lines.number, was.lines.page, 0};
        bool ended = false;
        const bool stored = TryAlloc([&] {
            std::vector<FieldLine> fresh;
            int32_t pageEnds = 0;
            for (LineWalker walk(e_, at.ref); walk; walk.Next()) {
                at.ref = walk.Ref();
                AddFieldsOf(e_, *walk, at, fresh);
                if (LineEndsPage(*walk)) {
                    ++pageEnds;
                    ++at.page;
                }
                if (EndsStretch(*walk) || walk.IsLast()) {
                    index_.Replace(was.lines.number, was.last, fresh, int64_t{at.number} - int64_t{was.last},
                                   pageEnds - was.pageEnds);
                    from_ = at.number + 1;
                    ended = true;
                    return;
                }
                ++at.number;
            }
        });
        return stored && ended;
    }

    Engine& e_;
    FieldLineIndex& index_;
    uint16_t id_;
    FieldLineIndex::Stamp before_;
    uint32_t from_ = 0;
    std::optional<StretchBefore> pending_;
    bool lost_ = false;
};

// The index's lines of `id`, each checked against the document; the index is made again
// when one of them no longer holds the id. Nothing when memory ran out.
std::optional<std::vector<FieldLine>> CheckedLinesOf(Engine& e, FieldLineIndex& index, uint16_t id) {
    std::vector<FieldLine> lines;
    if (!index.Fresh(e) && !index.Build(e)) return std::nullopt;
    if (!TryAlloc([&] { lines = index.LinesOf(id); })) return std::nullopt;
    const bool current =
        std::all_of(lines.begin(), lines.end(), [&](const FieldLine& l) { return LineHolds(e, l.ref, id); });
    if (current) return lines;
    if (!index.Build(e) || !TryAlloc([&] { lines = index.LinesOf(id); })) return std::nullopt;
    return lines;
}

}  // namespace

std::vector<FieldLine> FieldLineIndex::LinesOf(uint16_t id) const {
    std::vector<FieldLine> found;
    std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(found),
                 [id](const FieldLine& l) { return l.id == id; });
    return found;
}

std::optional<FieldLine> FieldLineIndex::NextOf(uint16_t id, uint32_t from) const {
    auto at = std::lower_bound(lines_.begin(), lines_.end(), from,
                               [](const FieldLine& l, uint32_t number) { return l.number < number; });
    at = std::find_if(at, lines_.end(), [id](const FieldLine& l) { return l.id == id; });
    if (at == lines_.end()) return std::nullopt;
    return *at;
}

FieldLineIndex::Stamp FieldLineIndex::StampOf(const Engine& e) {
    return {e.rec.DocumentSerial, e.rec.EditSerial, e.doc.LineEdits, e.rec.LineCount, e.rec.PageBreakSerial};
}

void FieldLineIndex::Follow(const Engine& e, const Stamp& before, uint32_t ownEdits) {
    const Stamp now = StampOf(e);
    fresh_ = fresh_ && stamp_ == before && now.document == before.document &&
             now.pageBreaks == before.pageBreaks && now.edits == before.edits + ownEdits;
    if (fresh_) stamp_ = now;
}

bool FieldLineIndex::Build(Engine& e) {
    lines_.clear();
    fresh_ = false;
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        if (!last) return false;
        first = last->Next();
    }
    const bool walked = TryAlloc([&] {
        FieldLine at;
        for (LineWalker walk(e, first); walk; walk.Next()) {
            at.ref = walk.Ref();
            AddFieldsOf(e, *walk, at, lines_);
            if (walk.IsLast()) {
                fresh_ = true;
                return;
            }
            if (LineEndsPage(*walk)) ++at.page;
            ++at.number;
        }
    });
    if (walked && fresh_) {
        stamp_ = StampOf(e);
        return true;
    }
    fresh_ = false;
    lines_.clear();
    return false;
}

void FieldLineIndex::Replace(uint32_t first, uint32_t oldLast, const std::vector<FieldLine>& fresh,
                             int64_t lineDelta, int32_t pageDelta) {
    const auto begin =
        std::lower_bound(lines_.begin(), lines_.end(), first,
                         [](const FieldLine& l, uint32_t number) { return l.number < number; });
    const auto end = std::upper_bound(begin, lines_.end(), oldLast,
                                      [](uint32_t number, const FieldLine& l) { return number < l.number; });
    for (auto after = end; after != lines_.end(); ++after) {
        after->number = static_cast<uint32_t>(int64_t{after->number} + lineDelta);
        after->page = static_cast<uint16_t>(int32_t{after->page} + pageDelta);
    }
    const auto at = lines_.erase(begin, end);
    lines_.insert(at, fresh.begin(), fresh.end());
}

FieldLineIndex* FieldLinesOf(Engine& e) {
    if (!e.doc.FieldLines && !TryAlloc([&] { e.doc.FieldLines = std::make_unique<FieldLineIndex>(); }))
        return nullptr;
    return e.doc.FieldLines.get();
}

void FieldDataMarkModified(Engine& e) {
    const auto before = FieldLineIndex::StampOf(e);
    DocMarkModified(e);
    // The parent hears of the first change and may change the document meanwhile.
    if (FieldLineIndex* index = e.doc.FieldLines.get()) index->Follow(e, before, 1);
}

void FieldRelayoutLines(Engine& e, uint16_t id) {
    EngineRecord& rec = e.rec;
    FieldLineIndex* found = FieldLinesOf(e);
    if (!found) return;
    FieldLineIndex& index = *found;
    const auto lines = CheckedLinesOf(e, index, id);
    if (!lines) return;
    for (const FieldLine& at : *lines)
        if (auto line = LockLine(e, at.ref))
            rec.DocHeight = WrappingAdd(rec.DocHeight, CalcLineHeight(e, *line, true));
    if (!rec.Options.Has(Option::WordWrap) || lines->empty()) return;

    // The caret on such a field's marker goes behind it while the lines break again.
    const bool nudge = rec.CaretColumn > 0 && rec.CaretRunType == id;
    if (nudge) ++rec.CaretColumn;
    const auto before = FieldLineIndex::StampOf(e);
    StretchFeeder feeder(e, index, id);
    const uint16_t result =
        FmtReformatStretches(e, [&feeder](FmtStretch& stretch) { return feeder.Next(stretch); });
    if (nudge) --rec.CaretColumn;
    // A re-break that changed lines marks the document modified once.
    if (result != FmtFailed && feeder.Followed())
        index.Follow(e, before, result == 1 ? 1 : 0);
    else
        index.Forget();
}

}  // namespace kvrtc
