/*
 * Re-breaks lines to their indents: a line that does not fit hands its tail down to the next one,
 * and a line with room takes text up from it. The reformat functions differ in where they start
 * and stop but share the loop in Pass::Run, which tests the current line and gives it to Break or
 * Fits. These change the records and set where the loop goes on, keeping line reference, number
 * and page in step. Pass also remembers its first change, from which Finish sends pagination back
 * before the view is repainted.
 */
#include "layout/reformat.h"

#include <algorithm>

#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "store/doc_settings.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/form_window_fit.h"
#include "layout/line_fit.h"
#include "layout/line_measure.h"
#include "layout/scroll.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "layout/view_progress.h"
#include "resource_ids.h"
#include "state/caret_clamp.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc {
namespace {

// Decides where a pass ends: Caret within the caret's surroundings, All at the last line, Range at
// a paragraph end past the selection, Stretches at each stretch's own end.
enum class Driver { Caret, All, Range, Stretches };
enum class PassEnd { Done, Failed };

bool HasFlag(const LineRecord& line, LineFlag flag) {
    return (line.flags & static_cast<uint16_t>(flag)) != 0;
}

// The attributes for typing at the caret, taken before a pass and put back after it, whether it
// succeeded or failed.
struct SavedCaretAttributes {
    explicit SavedCaretAttributes(const EngineRecord& rec)
        : type(rec.CaretRunType), style(rec.CaretStyle), color(rec.CaretColor), font(rec.CaretFont) {}
    void Restore(EngineRecord& rec) const {
        rec.CaretRunType = type;
        rec.CaretStyle = style;
        rec.CaretColor = color;
        rec.CaretFont = font;
    }
    uint16_t type;
    uint8_t style;
    uint8_t color;
    int16_t font;
};

// One reformatting pass. It may run several times on the same object: the first change and the
// progress count carry over from run to run, while the position is set anew by each.
class Pass {
public:
    Pass(Engine& e, Driver driver, FmtCaretMode mode) : e_(e), driver_(driver), mode_(mode) {}

    // Shows the share of lines passed, about a hundred times in the pass.
    void ShowProgress(ViewProgress& progress) {
        progress_ = &progress;
        // The step is fixed at the start: 250 lines give 2, and 40 lines give 1 rather than the 0
        // of the division.
        progressStep_ = std::max<uint32_t>(1, e_.rec.LineCount / 100);
    }

    // Runs the loop from `start`; false when memory ran out.
    bool Run(LineRef start, uint32_t lineNo, uint16_t page, uint32_t rangeLast);
    bool Changed() const { return bp_.Flags.Has(BreakFlag::Changed); }
    bool HasFirstChange() const { return firstChanged_; }
    uint32_t FirstLine() const { return firstLine_; }
    uint16_t FirstPage() const { return firstPage_; }
    LineRef FirstRef() const { return firstRef_; }

private:
    // Stay runs the loop again on whatever line current_ names by then, moved on or not. Stop ends
    // the run as a success, Fail as a failure.
    enum class Step { Next, Stay, Stop, Fail };

    void ReadIndents(const LineRecord& line) {
        const TabIndents indents = LayoutIndents(e_, line);
        bp_.LeftX = indents.left;
        bp_.RightX = indents.right;
        bp_.FirstX = indents.first;
    }
    // Only the first call counts. It reads the position as it stands, so callers note a change
    // before they move LineNo or current_ for the primitives that carry it out.
    void NoteChange() {
        if (firstChanged_) return;
        firstChanged_ = true;
        firstLine_ = bp_.LineNo;
        firstPage_ = page_;
        firstRef_ = current_;
    }
    // Whether the pass stops at a paragraph end (or, with `hard`, a hard line end).
    bool StopsAtEnd(bool hard, bool lineBreak) const {
        switch (driver_) {
            case Driver::Caret:
                return !(hard && mode_ == FmtCaretMode::Paragraph && lineBreak);
            case Driver::All:
                return current_ == LastLineRef;
            case Driver::Range:
                return current_ == LastLineRef || bp_.LineNo > RangeLastNow();
            case Driver::Stretches:
                return true;  // a stretch ends at its hard line end
        }
        return true;
    }
    // The number the range's last line has now, after the lines that breaking the
    // paragraphs before it added or removed.
    int64_t RangeLastNow() const {
        return int64_t{rangeLast_} + int64_t{e_.rec.LineCount} - int64_t{startLineCount_};
    }
    // Moves on to the line after the current one.
    void Advance(LineRef next) {
        // The page flag is read from the line being left, so this comes before current_ changes;
        // afterwards page_ is the page of the new line.
        if (auto line = LockLine(e_, current_); line && LineEndsPage(*line)) ++page_;
        current_ = next;
        ++bp_.LineNo;
    }
    // After a join of the line numbered `joinedNo`: whether that line was emptied and removed.
    bool JoinRemovedLine(uint32_t joinedNo) const { return bp_.LineNo != joinedNo; }
    Step Break(const LineRecord& line);
    // Goes on with the rest of a line that was broken in one run of breaks.
    void FollowWrapRun(const WrapRun& run);
    Step Fits(const LineRecord& line);

    Engine& e_;
    Driver driver_;
    FmtCaretMode mode_;
    // The working values shared with the fit, break and join functions. LineNo must name the line
    // a call works on, so it is set to a neighbour's number around calls that concern that
    // neighbour.
    BreakParam bp_;
    // Set when the look-ahead of Fits has already been answered for the line that comes up next.
    // Without it a line whose successor does not fit would be tested in the same way forever.
    bool recheck_ = false;
    LineRef current_{};
    uint16_t page_ = 0;
    uint32_t rangeLast_ = 0;
    uint32_t startLineCount_ = 0;  // the range's last line moves with the lines the pass adds or joins
    bool firstChanged_ = false;
    uint32_t firstLine_ = 0;
    uint16_t firstPage_ = 0;
    LineRef firstRef_{};
    ViewProgress* progress_ = nullptr;
    uint32_t progressStep_ = 1;
    // Counts turns of the loop, so a line that is tested again after a change counts again.
    uint32_t linesPassed_ = 0;
};

Pass::Step Pass::Break(const LineRecord& line) {
    bp_.Flags.Set(BreakFlag::Changed);
    NoteChange();
    // The bytes from the break offset to the end of the line: 80 used and an offset of 60 leave 20
    // to move. The minimum keeps an offset beyond the end from wrapping the unsigned result.
    const uint16_t moveLen = static_cast<uint16_t>(line.usedLen - std::min(bp_.Offset, line.usedLen));
    LineRef next = line.Next();
    const bool newLine = TextBreakNeedsNewLine(e_, line, bp_.Flags.Has(BreakFlag::MostMoved), moveLen);
    bp_.Flags.Set(BreakFlag::NewLine, newLine);
    if (newLine) {
        WrapRun run;
        switch (TextLineWrapRun(e_, bp_, current_, run)) {
            case WrapRunResult::Failed:
                return Step::Fail;
            case WrapRunResult::Done:
                FollowWrapRun(run);
                return Step::Stay;
            case WrapRunResult::Declined:
                // The run of breaks was not taken up, so the line is broken singly below, by a new
                // line and a move of the words into it.
                break;
        }
    }
    bool swapped = false;
    if (newLine && !TextLineNew(e_, bp_, current_, next, swapped)) return Step::Fail;
    if (!TextWordDown(e_, bp_, next, current_, swapped)) return Step::Fail;
    // The last line keeps the moved bytes after its split: the loop stays on it.
    if (current_ == LastLineRef) {
        // The split put a line before the last one, so the last line's number rises by one while
        // its reference stays the same.
        ++bp_.LineNo;
        return Step::Stay;
    }
    Advance(next);
    return Step::Stay;
}

void Pass::FollowWrapRun(const WrapRun& run) {
    // The lines broken after the first count as passed, as when broken one at a time.
    if (progress_) {
        // The number of lines before the run. Three breaks that leave 103 lines give 100, and the
        // loop counts two lines against totals of 101 and 102. The first line was counted by the
        // turn that broke it, and the last is counted by the next turn.
        const uint32_t before = e_.rec.LineCount - run.breaks;
        for (uint32_t k = 1; k < run.breaks; ++k) progress_->Count(linesPassed_++, before + k, progressStep_);
    }
    // A page end stays after the broken line; the lines after it end none.
    if (current_ != LastLineRef && run.headEndsPage) ++page_;
    current_ = run.last;
}

Pass::Step Pass::Fits(const LineRecord& line) {
    if (HasFlag(line, LineFlag::HardEnd)) {
        recheck_ = false;
        if (StopsAtEnd(true, HasFlag(line, LineFlag::LineBreak))) return Step::Stop;
        Advance(line.Next());
        return Step::Stay;
    }
    const LineRef nRef = line.Next();
    const bool lineOnBoundary = HasFlag(line, LineFlag::LineBreak) || bp_.Flags.Has(BreakFlag::Object);
    const int32_t lineFree = bp_.Free;
    auto next = LockLine(e_, nRef);
    if (!next) return Step::Fail;
    // An empty line that ends a paragraph has no text to give, so the current line is finished.
    if (next->usedLen == 0 && LineEndsParagraph(*next)) {
        Advance(nRef);
        return Step::Stay;
    }
    const bool nextContinuesInWord =
        !HasFlag(*next, LineFlag::HardEnd) && !HasFlag(*next, LineFlag::LineBreak);
    if (lineOnBoundary && nextContinuesInWord) {
        if (recheck_) {
            recheck_ = false;
            Advance(nRef);
            return Step::Stay;
        }
        bp_.Limit = bp_.RightX;
        const uint32_t lineNo = bp_.LineNo;
        // The fit test is about the next line, so LineNo names that one for the call and is put
        // back whatever the answer.
        bp_.LineNo = lineNo + 1;
        const bool nextFits = TextLineFit(e_, bp_, nRef, *next);
        bp_.LineNo = lineNo;
        if (!nextFits) {
            // Back to this line, which fits again; the next one then breaks in its turn.
            recheck_ = true;
            return Step::Stay;
        }
        const LineRef mRef = next->Next();
        auto after = LockLine(e_, mRef);
        if (!after) return Step::Fail;
        // The lines form a ring in which the last line is followed by the first, so text must not
        // be pulled up across that seam. An empty line has nothing to give either.
        if (after->usedLen == 0 || nRef == LastLineRef) {
            Advance(nRef);
            return Step::Stay;
        }
        if (!TextLineFitNext(e_, bp_, *next, mRef, *after)) {
            recheck_ = true;
            Advance(nRef);
            Advance(mRef);
            return Step::Stay;
        }
        after.Release();
        next.Release();
        // Noted while the position is still that of the current line L, so the first change lies
        // one line above the join of N and M.
        NoteChange();
        bp_.LineNo = lineNo + 2;
        LineRef joined = mRef;
        if (!TextLineJoin(e_, bp_, nRef, joined)) return Step::Fail;
        // Go on with the line before the one the join left: N while M keeps text, else L.
        // A join that removes a line counts LineNo down; the reference alone cannot tell,
        // as emptying the last line frees N's record and leaves the reference on (0, 0).
        if (!JoinRemovedLine(lineNo + 2)) {
            bp_.LineNo = lineNo + 1;
            current_ = nRef;
        } else {
            bp_.LineNo = lineNo;
        }
        return Step::Stay;
    }
    bp_.Free = lineFree;
    const uint32_t lineNo = bp_.LineNo;
    if (TextLineFitNext(e_, bp_, line, nRef, *next)) {
        next.Release();
        NoteChange();
        bp_.LineNo = lineNo + 1;
        LineRef joined = nRef;
        if (!TextLineJoin(e_, bp_, current_, joined)) return Step::Fail;
        bp_.LineNo = JoinRemovedLine(lineNo + 1) ? lineNo : lineNo + 1;
        current_ = joined;
        return Step::Stay;
    }
    next.Release();
    Advance(nRef);
    if (driver_ == Driver::Caret && mode_ == FmtCaretMode::Around && bp_.LineNo > e_.rec.CaretLine + 1)
        return Step::Stop;
    return Step::Stay;
}

bool Pass::Run(LineRef start, uint32_t lineNo, uint16_t page, uint32_t rangeLast) {
    current_ = start;
    bp_.LineNo = lineNo;
    page_ = page;
    rangeLast_ = rangeLast;
    startLineCount_ = e_.rec.LineCount;
    recheck_ = false;  // a pass may run several stretches, each from its start
    bool indentsRead = false;
    for (;;) {
        if (progress_) progress_->Count(linesPassed_++, e_.rec.LineCount, progressStep_);
        auto line = LockLine(e_, current_);
        if (!line) return false;
        // The caret pass keeps the indents of its first line for the whole run. The other drivers
        // read them for each line, as they may cross into paragraphs with other indents.
        if (driver_ != Driver::Caret || !indentsRead) {
            ReadIndents(*line);
            indentsRead = true;
        }
        // An empty paragraph has nothing to fit or join; passes over the whole document or a range
        // step over it unless their end is reached.
        if (line->usedLen == 0 && LineEndsParagraph(*line)) {
            if (driver_ == Driver::Caret || StopsAtEnd(false, false)) return true;
            const LineRef next = line->Next();
            line.Release();
            Advance(next);
            continue;
        }
        bp_.Limit = bp_.RightX;
        const bool fits = TextLineFit(e_, bp_, current_, *line);
        // The primitives change and relink records: the loop keeps a copy, not the lock.
        const LineRecord copy = *line;
        line.Release();
        const Step step = fits ? Fits(copy) : Break(copy);
        if (step == Step::Fail) return false;
        if (step == Step::Stop) return true;
    }
}

// The caret line's x, with the attributes that typing takes read again.
void FinishCaret(Engine& e, const SavedCaretAttributes& saved) {
    // The old values go back first, because the pass works on the same record fields; the read
    // below then starts from them. The line and column are taken as the pass left them.
    saved.Restore(e.rec);
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return;
    e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
    RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, true, false);
}

// The screen brought up to date with the new lines, when redrawing is on.
void RefreshView(Engine& e, Driver driver, int32_t offsetBefore) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::Redraw) || rec.WindowGone) return;
    if (rec.HScrollPos != offsetBefore) {
        // Positive when the view moved back towards the left edge: from 40 to 0 gives 40.
        const auto change = static_cast<int16_t>(offsetBefore - rec.HScrollPos);
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, change);
        // The parent may destroy the window while it handles the notification, so this is asked
        // again before the view is touched.
        if (rec.WindowGone) return;
        ScrollSyncHorz(e);
    }
    ViewRepaint(e, false);
    if (driver != Driver::Caret || rec.WindowGone) return;
    ViewUpdateStatusLine(e);
    ScrollSyncVert(e);
}

int32_t Finish(Engine& e, const Pass& pass, const SavedCaretAttributes& saved, Driver driver,
               int32_t offsetBefore) {
    FinishCaret(e, saved);
    if (!pass.Changed()) return 0;
    DocMarkModified(e);
    EngineRecord& rec = e.rec;
    // Selection ends are stored as column and line number, which breaking the whole document can
    // make stale, so the selection collapses to the caret and its further parts are dropped.
    if (driver == Driver::All) {
        rec.States.Clear(State::HighlightFlag);
        rec.States.Clear(State::HasSelection);
        e.sel.first = e.sel.second = TextPos{rec.CaretColumn, rec.CaretLine};
        e.sel.more.reset();
    }
    if (driver == Driver::Caret) FieldEditAutoHeight(e);
    CaretClampX(rec);
    // Pagination goes back to the first changed line before the repaint, since page breaks found
    // from there on rest on the old lines.
    if (pass.HasFirstChange()) LayoutMarkReflow(rec, pass.FirstLine(), pass.FirstPage(), pass.FirstRef());
    if (driver == Driver::Caret) ViewCalcPageOrigin(e);
    RefreshView(e, driver, offsetBefore);
    return 1;
}

// The line before `line` and whether it exists.
bool PreviousLine(Engine& e, LineRef line, LineRef& previous) {
    // The first line's predecessor in the ring is the last line, so that reference means there is
    // none. `previous` is left as it was when the answer is false.
    if (line == LastLineRef) {
        const auto last = LockLine(e, line);
        if (!last || last->Prev() == LastLineRef) return false;
        previous = last->Prev();
        return true;
    }
    const auto locked = LockLine(e, line);
    if (!locked || locked->Prev() == LastLineRef) return false;
    previous = locked->Prev();
    return true;
}

struct Start {
    LineRef line{};
    uint32_t number = 0;
    uint16_t page = 0;
};

// One line back from `at`, keeping the page count.
bool StepBack(Engine& e, Start& at) {
    LineRef previous;
    if (at.number == 0 || !PreviousLine(e, at.line, previous)) return false;
    const auto line = LockLine(e, previous);
    if (!line) return false;
    if (LineEndsPage(*line) && at.page > 0) --at.page;
    at.line = previous;
    --at.number;
    return true;
}

bool PreviousEndsParagraph(Engine& e, const Start& at) {
    LineRef previous;
    // The document's first line counts as a paragraph start, and so does one whose predecessor
    // cannot be read, which ends the walk back.
    if (at.number == 0 || !PreviousLine(e, at.line, previous)) return true;
    const auto line = LockLine(e, previous);
    return !line || LineEndsParagraph(*line);
}

void ToParagraphStart(Engine& e, Start& at) {
    while (!PreviousEndsParagraph(e, at) && StepBack(e, at)) {
    }
}

Start CaretStart(Engine& e) { return {e.rec.CaretLineRef, e.rec.CaretLine, e.rec.CaretPage}; }

}  // namespace

void LayoutMarkReflow(EngineRecord& rec, uint32_t lineNo, uint16_t page, LineRef line) {
    const bool complete = (rec.PgnFlags & static_cast<uint16_t>(PgnFlag::Complete)) != 0;
    if (!complete && lineNo > rec.PgnMarkLine) return;
    rec.PgnMarkLine = lineNo;
    rec.PgnPage = page;
    rec.PgnMarkRef = line;
    rec.PgnRepaintLine = -1;
    // The height used on the page above the mark is no longer known, so the next step goes back to
    // the first line of that page and adds up from there.
    rec.PgnFlags = static_cast<uint16_t>((rec.PgnFlags & ~static_cast<uint16_t>(PgnFlag::Complete)) |
                                         static_cast<uint16_t>(PgnFlag::RestartAtPage));
}

uint16_t FmtReformatCaret(Engine& e, FmtCaretMode mode) {
    const SavedCaretAttributes saved(e.rec);
    const int32_t offset = e.rec.HScrollPos;
    Start start = CaretStart(e);
    if (mode == FmtCaretMode::Around) {
        LineRef previous;
        // Text removed from the caret's line can leave its first word short enough for the line
        // above, so the pass begins there unless that line has a hard end.
        if (start.number > 0 && PreviousLine(e, start.line, previous)) {
            const auto line = LockLine(e, previous);
            if (line && !HasFlag(*line, LineFlag::HardEnd)) {
                StepBack(e, start);
            }
        }
    } else {
        ToParagraphStart(e, start);
    }
    Pass pass(e, Driver::Caret, mode);
    if (!pass.Run(start.line, start.number, start.page, 0)) {
        saved.Restore(e.rec);
        return FmtFailed;
    }
    return static_cast<uint16_t>(Finish(e, pass, saved, Driver::Caret, offset));
}

int32_t FmtReformatAll(Engine& e) {
    const SavedCaretAttributes saved(e.rec);
    const int32_t offset = e.rec.HScrollPos;
    auto last = LockLine(e, LastLineRef);
    if (!last) return FmtAllFailed;
    const LineRef first = last->Next();
    // The lock is given up before the pass, which changes and relinks the records.
    last.Release();
    ViewProgress progress(e, IDS_PROGRESSFORMAT);
    Pass pass(e, Driver::All, FmtCaretMode::Around);
    pass.ShowProgress(progress);
    if (!pass.Run(first, 0, 0, 0)) {
        saved.Restore(e.rec);
        return FmtAllFailed;
    }
    return Finish(e, pass, saved, Driver::All, offset);
}

uint16_t FmtReformatRange(Engine& e) {
    const SavedCaretAttributes saved(e.rec);
    const int32_t offset = e.rec.HScrollPos;
    const uint32_t low = std::min(e.sel.first.line, e.sel.second.line);
    const uint32_t high = std::max(e.sel.first.line, e.sel.second.line);
    // The selection knows only line numbers, while a pass needs a reference and a page too, so the
    // walk begins at the caret, which has all three. It only goes back: a caret already above the
    // selection is the start itself.
    Start start = CaretStart(e);
    while (start.number > low && StepBack(e, start)) {
    }
    ToParagraphStart(e, start);
    Pass pass(e, Driver::Range, FmtCaretMode::Around);
    if (!pass.Run(start.line, start.number, start.page, high)) {
        saved.Restore(e.rec);
        return FmtFailed;
    }
    return static_cast<uint16_t>(Finish(e, pass, saved, Driver::Range, offset));
}

uint16_t FmtReformatStretches(Engine& e, const FmtNextStretch& next) {
    const SavedCaretAttributes saved(e.rec);
    const int32_t offset = e.rec.HScrollPos;
    Pass pass(e, Driver::Stretches, FmtCaretMode::Around);
    // One Pass serves all stretches, and it keeps the first change it meets, so they must come in
    // document order for pagination to go back far enough. Each is asked for after the one before
    // is done, so its number and page must allow for lines already added or removed.
    for (FmtStretch stretch; next(stretch);) {
        if (!pass.Run(stretch.first, stretch.number, stretch.page, 0)) {
            saved.Restore(e.rec);
            return FmtFailed;
        }
    }
    return static_cast<uint16_t>(Finish(e, pass, saved, Driver::Stretches, offset));
}

bool DocReformatLayout(Engine& e) {
    // The caret goes to the start first, because a pass that changes the text collapses the
    // selection to the caret.
    CaretToDocStart(e, false);
    if (FmtReformatAll(e) == FmtAllFailed) return false;
    CaretToDocStart(e, true);
    return true;
}

}  // namespace kvrtc
