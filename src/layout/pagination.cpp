#include "layout/pagination.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/flags.h"
#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/line_height.h"
#include "layout/page_pass.h"
#include "layout/pagination_progress.h"
#include "layout/status_line.h"
#include "layout/view_freeze.h"
#include "objects/field_reports.h"
#include "resource_ids.h"
#include "state/engine_record.h"
#include "state/state_hooks.h"
#include "store/caret_attributes.h"
#include "store/field_at_line_start.h"
#include "store/line_access.h"
#include "store/line_level.h"
#include "store/line_walk.h"

namespace kvrtc {

namespace {

// Traffic that may wait in the queue without stopping background pagination.
constexpr UINT WmSysTimer = 0x0118;

bool Has(const LineRecord& line, LineFlag flag) { return Flags<LineFlag>::FromWord(line.flags).Has(flag); }

void SetLineFlag(LineRecord& line, LineFlag flag, bool on) {
    auto flags = Flags<LineFlag>::FromWord(line.flags);
    flags.Set(flag, on);
    line.flags = flags.Value();
}

bool PgnHas(const EngineRecord& rec, PgnFlag flag) {
    return (rec.PgnFlags & static_cast<uint16_t>(flag)) != 0;
}
void PgnSet(EngineRecord& rec, PgnFlag flag, bool on) {
    const auto bit = static_cast<uint16_t>(flag);
    rec.PgnFlags = static_cast<uint16_t>(on ? rec.PgnFlags | bit : rec.PgnFlags & ~bit);
}

// A page ends after `line`, whose successor is line number `nextNumber`. A line keeps at
// most one of the two break flags, and PageCount counts the lines that carry one. False
// when the line ends a page already.
bool SetSoftBreak(EngineRecord& rec, LineRecord& line, uint32_t nextNumber) {
    if (Has(line, LineFlag::PageBreak) || Has(line, LineFlag::SoftPageBreak)) return false;
    SetLineFlag(line, LineFlag::SoftPageBreak, true);
    ++rec.PageBreakSerial;
    if (rec.PageCount < UINT16_MAX) ++rec.PageCount;
    if (nextNumber <= rec.CaretLine && rec.CaretPage < UINT16_MAX) ++rec.CaretPage;
    return true;
}

void ClearSoftBreak(EngineRecord& rec, LineRecord& line, uint32_t number) {
    if (!Has(line, LineFlag::SoftPageBreak)) return;
    SetLineFlag(line, LineFlag::SoftPageBreak, false);
    if (Has(line, LineFlag::PageBreak)) return;
    ++rec.PageBreakSerial;
    if (rec.PageCount > 1) --rec.PageCount;
    if (number < rec.CaretLine && rec.CaretPage > 0) --rec.CaretPage;
}

void NextPage(EngineRecord& rec) {
    if (rec.PgnPage < UINT16_MAX) ++rec.PgnPage;
}

void SetUsed(EngineRecord& rec, int64_t used) {
    rec.PgnUsedHeight = static_cast<int32_t>(std::clamp<int64_t>(used, 0, INT32_MAX));
}

// Whether a line of height h begins the next page: it does not fit on the rest of this
// one but would fit on an empty one, or a line taller than the body has overflowed this
// one, which printing ends after that line.
bool BeginsNextPage(const EngineRecord& rec, int64_t h) {
    return rec.PgnUsedHeight > rec.PgnBodyHeight ||
           (rec.PgnUsedHeight + h > rec.PgnBodyHeight && h <= rec.PgnBodyHeight);
}

// Ends the page before the line at `ref` (number `number`): its predecessor gets the break
// and a new page begins, empty. A page that holds nothing yet is not ended again, and the
// document's first line begins the first page.
void BreakBefore(Engine& e, LineRef ref, uint32_t number) {
    EngineRecord& rec = e.rec;
    if (rec.PgnUsedHeight <= 0) return;
    LineRef prev{};
    {
        auto line = LockLine(e, ref);
        if (!line) return;
        prev = line->Prev();
    }
    if (prev == LastLineRef) return;
    if (auto before = LockLine(e, prev); before && SetSoftBreak(rec, *before, number)) NextPage(rec);
    rec.PgnUsedHeight = 0;
}

// The fit test of one line; the mark stays where it is.
void PlaceLine(Engine& e, LineRef ref, uint32_t number) {
    EngineRecord& rec = e.rec;
    int64_t h = 0;
    {
        auto line = LockLine(e, ref);
        if (!line) return;
        h = LayoutLineHeight(e, *line).height;
    }
    if (BeginsNextPage(rec, h)) BreakBefore(e, ref, number);
    auto line = LockLine(e, ref);
    if (!line) return;
    if (Has(*line, LineFlag::PageBreak)) {
        SetLineFlag(*line, LineFlag::SoftPageBreak, false);
        rec.PgnUsedHeight = 0;
        NextPage(rec);
        return;
    }
    ClearSoftBreak(rec, *line, number);
    SetUsed(rec, rec.PgnUsedHeight + h);
}

// Whether a line is an outline heading that printing keeps with the lines under it: it is
// printed, and its outline test makes it a heading of level 1 or deeper.
bool IsPrintedHeading(const EngineRecord& rec, const LineRecord& line, uint8_t& level) {
    if (Has(line, LineFlag::Collapsed) || (Has(line, LineFlag::Hidden) && !rec.Modes.Has(Mode::ShowHidden)))
        return false;
    return LineTestLevel(line, 0, &level) == OUTLINE_HEADING && level >= 1;
}

uint8_t HeadingLevel(Engine& e, LineRef ref) {
    uint8_t level = 0;
    if (auto line = LockLine(e, ref)) LineTestLevel(*line, 0, &level);
    return level;
}

// The lines from `from` up to `to` (excluded) stay on one page: none ends it by pagination.
void ClearBreaksUpTo(Engine& e, PageStart from, LineRef to) {
    LineRef ref = from.line;
    uint32_t number = from.number;
    // The bound guards a broken ring.
    for (uint64_t turns = 0; ref != to && turns <= uint64_t{e.rec.LineCount} + 1; ++turns) {
        auto line = LockLine(e, ref);
        if (!line) return;
        ClearSoftBreak(e.rec, *line, number++);
        if (ref == LastLineRef) return;
        ref = line->Next();
    }
}

// The parent runs while it is asked about a heading. A change of the document has moved
// the mark back itself, and a destroyed window is left alone: the step ends there.
class DocumentWatch {
public:
    explicit DocumentWatch(const EngineRecord& rec)
        : rec_(rec), document_(rec.DocumentSerial), edits_(rec.EditSerial) {}
    bool Changed() const {
        return rec_.WindowGone || rec_.DocumentSerial != document_ || rec_.EditSerial != edits_;
    }

private:
    const EngineRecord& rec_;
    uint32_t document_;
    uint32_t edits_;
};

// A heading at the mark: the parent may ask for a new page before it, and the heading is
// measured with the lines under it by the print formatter's look-ahead, so that the pages
// found are the pages printed. Answers where pagination goes on; nothing when the parent
// changed the document meanwhile.
std::optional<PageStart> PlaceHeadingGroup(Engine& e, PageStart heading, uint8_t level) {
    EngineRecord& rec = e.rec;
    const DocumentWatch watch(rec);
    const bool beginsPage = rec.PgnUsedHeight == 0;
    const bool newPage = LineNotifyNumberText(e, heading.line, heading.number, true) != 0;
    if (watch.Changed()) return {};
    if (beginsPage) {
        NotifyParent(e.hwnd, rec, VXN_PAGINATED, rec.PgnPage);
        if (watch.Changed()) return {};
    } else {
        PgnSet(rec, PgnFlag::ReportPaginated, true);
    }
    if (newPage) BreakBefore(e, heading.line, heading.number);

    // Each turn ends the group, or begins a new page at a heading whose group is measured
    // again from there: the parent wanted the page, or the heading did not fit on the old one.
    for (uint64_t turns = 0; turns <= uint64_t{rec.LineCount} + 1; ++turns) {
        PagePass pass;
        pass.start = heading.line;
        pass.startNumber = heading.number;
        pass.used = rec.PgnUsedHeight;
        pass.bodyHeight = rec.PgnBodyHeight;
        const PagePassEnd end = LayoutPagePass(e, level, pass);
        if (watch.Changed()) return {};
        const PageStart stop{pass.stop, pass.stopNumber};
        switch (end) {
            case PagePassEnd::PageFull:
                ClearBreaksUpTo(e, heading, pass.stop);
                if (pass.nextStart) {
                    BreakBefore(e, *pass.nextStart, pass.nextStartNumber);
                    SetUsed(rec, pass.usedAtStop - pass.usedAtNextStart);
                    if (pass.stop == heading.line) continue;
                } else {
                    SetUsed(rec, pass.usedAtStop);
                }
                return stop;
            case PagePassEnd::HardBreak:
                if (!pass.nextStart) break;  // on the last line, which ends the document anyway
                ClearBreaksUpTo(e, heading, *pass.nextStart);
                rec.PgnUsedHeight = 0;
                NextPage(rec);
                return PageStart{*pass.nextStart, pass.nextStartNumber};
            case PagePassEnd::HostBreak:
                ClearBreaksUpTo(e, heading, pass.stop);
                SetUsed(rec, pass.usedAtStop);
                BreakBefore(e, pass.stop, pass.stopNumber);
                PgnSet(rec, PgnFlag::ReportPaginated, true);
                heading = stop;
                level = HeadingLevel(e, stop.line);
                continue;
            case PagePassEnd::GroupEnd:
                break;
        }
        ClearBreaksUpTo(e, heading, pass.stop);
        SetUsed(rec, pass.usedAtStop);
        return stop;
    }
    return {};
}

// Places the line at the mark, or the heading group it begins, and moves the mark on. The
// document's last line ends the last page; when it holds more than the end mark it is
// placed as every other line, so that the page count and printing agree on where it goes.
// False when the parent changed the document meanwhile.
bool PlaceAtMark(Engine& e) {
    EngineRecord& rec = e.rec;
    const PageStart mark{rec.PgnMarkRef, rec.PgnMarkLine};
    const bool last = mark.line == LastLineRef;
    enum class Placed { Nothing, Line, Heading } placed = Placed::Nothing;
    uint8_t level = 0;
    PageStart next{LastLineRef, mark.number};  // a line that cannot be read ends the pass
    {
        auto line = LockLine(e, mark.line);
        if (line && last && (line->usedLen <= 1 || line->Prev() == LastLineRef)) {
            ClearSoftBreak(rec, *line, mark.number);
        } else if (line) {
            placed = IsPrintedHeading(rec, *line, level) ? Placed::Heading : Placed::Line;
            next = {line->Next(), mark.number + 1};
        }
    }
    if (placed == Placed::Heading) {
        const std::optional<PageStart> after = PlaceHeadingGroup(e, mark, level);
        if (!after) return false;
        next = *after;
    } else if (placed == Placed::Line) {
        PlaceLine(e, mark.line, mark.number);
    }
    if (last) {
        PgnSet(rec, PgnFlag::Complete, true);
        return true;
    }
    rec.PgnMarkRef = next.line;
    rec.PgnMarkLine = next.number;
    return true;
}

// Input waits, or a message other than timer and mouse-move traffic: the background pass
// gives way and resumes only when the step is sent again.
bool ShouldYield(Engine& e) {
    if (e.rec.Views.Has(View::InputBusy)) return true;
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    switch (msg.message) {
        case WmSysTimer:
        case WM_MOUSEMOVE:
        case WM_SETCURSOR:
        case WM_NCMOUSEMOVE:
            return false;
        default:
            return true;
    }
}

void ReportPage(Engine& e, bool report) {
    EngineRecord& rec = e.rec;
    if (rec.PgnPage == rec.PgnReportedPage) return;
    rec.PgnReportedPage = rec.PgnPage;
    NotifyParent(e.hwnd, rec, VXN_PAGECOUNT, rec.PgnPage);
    if (report && !rec.WindowGone) PgnProgressShow(e);
}

// Whether an operation that may paginate shows its progress: when pages remain to be
// found and no display is shown already.
bool ProgressNeeded(const EngineRecord& rec) {
    return !rec.PgnProgressShown && !PgnHas(rec, PgnFlag::Complete);
}

void ShowLineInStatus(Engine& e) {
    if (!e.rec.States.Has(State::Redraw)) return;
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "Zeile: %lu", static_cast<unsigned long>(e.rec.PgnMarkLine));
    NotifyParent(e.hwnd, e.rec, VXN_STATUSTEXT, text, length < 0 ? 0 : length);
}

// A background pass repaints the view once, when it has passed the lines on screen. A
// step that places a heading group may pass the caret's line and that line both at once.
void NoteRepaintLine(Engine& e, uint32_t stepLine) {
    EngineRecord& rec = e.rec;
    const bool passedCaret =
        stepLine == rec.CaretLine || (stepLine < rec.CaretLine && rec.CaretLine < rec.PgnMarkLine);
    if (!passedCaret) return;
    LineStep step;
    PosStepLines(e, rec.TextRect.bottom - rec.CaretY, step, false);
    rec.PgnRepaintLine = static_cast<int32_t>(rec.CaretLine + static_cast<uint32_t>(step.lines));
}

void RepaintWhenPassed(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.PgnRepaintLine < 0) return;
    const auto target = static_cast<uint32_t>(rec.PgnRepaintLine);
    if (rec.PgnMarkLine >= target || PgnHas(rec, PgnFlag::Complete)) {
        rec.PgnRepaintLine = -1;
        ViewRepaint(e, false);
        ViewUpdateStatusLine(e);
    }
}

}  // namespace

PageStart PgnFindPageStart(Engine& e, PageStart from) {
    LineWalker walk(e, from.line);
    while (walk && !walk.IsFirst()) {
        const LineRef here = walk.Ref();
        if (!walk.Prev()) break;
        if (LineEndsPage(*walk)) return {here, from.number};
        if (from.number > 0) --from.number;
        from.line = walk.Ref();
    }
    return from;
}

void PgnCalcPageMetrics(Engine& e, int32_t headerHeight, int32_t footerHeight) {
    EngineRecord& rec = e.rec;
    rec.PgnBodyHeight = rec.TextHeightPx - headerHeight - footerHeight;
    rec.PgnProgressStep = rec.LineCount / 100 > 0 ? rec.LineCount / 100 : 1;
}

LRESULT PgnCalcPageMetricsMessage(Engine& e, WPARAM, LPARAM heights) {
    PgnCalcPageMetrics(e, LOWORD(heights), HIWORD(heights));
    return 0;
}

void PgnStep(Engine& e, bool background, bool report) {
    EngineRecord& rec = e.rec;
    if (PgnHas(rec, PgnFlag::Complete)) return;
    if (background) {
        if (ShouldYield(e) || rec.WindowGone) return;
        ShowLineInStatus(e);
        if (rec.WindowGone) return;
    } else {
        ReportPage(e, report);
        if (rec.WindowGone) return;
    }
    if (PgnHas(rec, PgnFlag::RestartAtPage)) {
        const PageStart start = PgnFindPageStart(e, {rec.PgnMarkRef, rec.PgnMarkLine});
        rec.PgnMarkRef = start.line;
        rec.PgnMarkLine = start.number;
        PgnSet(rec, PgnFlag::RestartAtPage, false);
        rec.PgnUsedHeight = 0;
    }

    const uint32_t stepLine = rec.PgnMarkLine;
    // The step that reaches the last line places it too, and so completes the pass.
    if (PlaceAtMark(e) && !PgnHas(rec, PgnFlag::Complete) && rec.PgnMarkRef == LastLineRef) PlaceAtMark(e);
    if (rec.WindowGone) return;
    if (PgnHas(rec, PgnFlag::ReportPaginated) && rec.PgnPage != rec.PgnReportedPage) {
        PgnSet(rec, PgnFlag::ReportPaginated, false);
        NotifyParent(e.hwnd, rec, VXN_PAGINATED, rec.PgnPage);
        if (rec.WindowGone) return;
    }
    if (!background) return;
    NoteRepaintLine(e, stepLine);
    RepaintWhenPassed(e);
    if (!PgnHas(rec, PgnFlag::Complete)) PostMessageA(e.hwnd, VXM_PAGINATESTEP, 0, 0);
}

void PgnPaginateAll(Engine& e, int32_t headerHeight, int32_t footerHeight) {
    EngineRecord& rec = e.rec;
    WaitCursor wait;
    PgnCalcPageMetrics(e, headerHeight, footerHeight);
    rec.PgnReportedPage = 0;
    {
        auto last = LockLine(e, LastLineRef);
        if (!last) return;
        rec.PgnMarkRef = last->Next();
    }
    rec.PgnMarkLine = 0;
    rec.PgnPage = 0;
    rec.PgnRepaintLine = -1;
    rec.PgnUsedHeight = 0;
    PgnSet(rec, PgnFlag::Complete, false);
    PgnSet(rec, PgnFlag::RestartAtPage, false);
    {
        PgnProgress progress(e);
        // Each step moves the mark one line on or completes; the bound guards a broken ring.
        for (uint64_t steps = 0; !PgnHas(rec, PgnFlag::Complete) && steps <= uint64_t{rec.LineCount} + 1;
             ++steps) {
            PgnStep(e, false, true);
            if (rec.WindowGone) return;
        }
    }
    if (rec.WindowGone || !rec.States.Has(State::Redraw)) return;
    ViewRepaint(e, false);
    NotifyStateHook(e);
    ViewUpdateStatusLine(e);
}

namespace {

// Paginates until the page flags of line `number` are settled: a line's computed break is
// found when the line after it is placed.
bool PaginateThrough(Engine& e, uint32_t number) {
    EngineRecord& rec = e.rec;
    while (!PgnHas(rec, PgnFlag::Complete) && rec.PgnMarkLine <= number + 1) {
        const uint32_t before = rec.PgnMarkLine;
        const LineRef mark = rec.PgnMarkRef;
        PgnStep(e, false, true);
        if (rec.WindowGone) return false;
        if (rec.PgnMarkLine == before && rec.PgnMarkRef == mark && !PgnHas(rec, PgnFlag::Complete))
            return false;
    }
    return true;
}

void CaretToLineStart(Engine& e) {
    EngineRecord& rec = e.rec;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return;
    rec.CaretColumn = LineStartColumn(e, *line, rec.CaretRunType, 0);
    rec.CaretX = LayoutColumnToX(e, rec.CaretLineRef, *line, rec.CaretColumn);
    RunGetCaretAttributes(e, *line, rec.CaretLineRef, true, false);
}

}  // namespace

bool PgnNextPage(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLineRef == LastLineRef) return false;
    {
        std::optional<PgnProgress> progress;
        if (ProgressNeeded(rec)) progress.emplace(e);
        if (!PaginateThrough(e, rec.CaretLine) || rec.PageCount < 2) return false;
    }
    LineRef ref = rec.CaretLineRef;
    uint32_t number = rec.CaretLine;
    while (ref != LastLineRef) {
        if (!PaginateThrough(e, number)) return false;
        bool ends = false;
        LineRef next{};
        {
            auto line = LockLine(e, ref);
            if (!line) return false;
            ends = LineEndsPage(*line);
            next = line->Next();
        }
        ref = next;
        ++number;
        if (ends) {
            rec.CaretLineRef = ref;
            rec.CaretLine = number;
            if (rec.CaretPage < UINT16_MAX) ++rec.CaretPage;
            return true;
        }
    }
    return false;
}

void PgnGoToPage(Engine& e, uint16_t page) {
    EngineRecord& rec = e.rec;
    WaitCursor wait;
    ViewSetRedraw(e, false);
    {
        // The caret's page is known before the way to the wanted one is chosen.
        std::optional<PgnProgress> progress;
        if (ProgressNeeded(rec)) progress.emplace(e);
        PaginateThrough(e, rec.CaretLine);
    }
    if (rec.WindowGone) return;
    // Back page by page: to the line before the first line of the caret's page, then to the
    // first line of that page.
    while (page < rec.CaretPage + 1 && rec.CaretLine > 0 && rec.CaretPage > 0) {
        const PageStart start = PgnFindPageStart(e, {rec.CaretLineRef, rec.CaretLine});
        if (start.number == 0) break;
        LineRef prev{};
        {
            auto line = LockLine(e, start.line);
            if (!line) break;
            prev = line->Prev();
        }
        const PageStart before = PgnFindPageStart(e, {prev, start.number - 1});
        rec.CaretLineRef = before.line;
        rec.CaretLine = before.number;
        --rec.CaretPage;
    }
    if (page > rec.CaretPage + 1) {
        std::optional<PgnProgress> progress;
        if (ProgressNeeded(rec)) progress.emplace(e);
        while (page > rec.CaretPage + 1 && PgnNextPage(e)) {
        }
    }
    if (rec.WindowGone) return;
    CaretToLineStart(e);
    ViewSetRedraw(e, true);
}

LRESULT PgnGoToPageMessage(Engine& e, WPARAM page, LPARAM) {
    PgnGoToPage(e, static_cast<uint16_t>(page));
    return 0;
}

LRESULT PgnPaginateMessage(Engine& e, WPARAM, LPARAM panes) {
    HWND header = e.rec.HeaderPane;
    HWND footer = e.rec.FooterPane;
    if (panes) {
        const auto* given = reinterpret_cast<const HWND*>(panes);
        header = given[0];
        footer = given[1];
    }
    const auto heightOf = [](HWND pane) {
        return pane && IsWindow(pane) ? static_cast<int32_t>(SendMessageA(pane, VXM_GETTEXTHEIGHT, 0, 0)) : 0;
    };
    const int32_t headerHeight = heightOf(header);
    const int32_t footerHeight = heightOf(footer);
    if (e.rec.WindowGone) return 0;
    PgnPaginateAll(e, headerHeight, footerHeight);
    return 0;
}

LRESULT PgnStepMessage(Engine& e, WPARAM, LPARAM) {
    PgnStep(e, true, true);
    return 0;
}

}  // namespace kvrtc
