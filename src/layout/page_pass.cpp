#include "layout/page_pass.h"

#include "base/flags.h"
#include "layout/line_height.h"
#include "objects/field_reports.h"
#include "state/engine_record.h"
#include "store/line_access.h"
#include "store/line_level.h"

namespace kvrtc {

namespace {

// What the pass reads of a line; no line stays locked while the host is asked.
struct PassLine {
    int64_t height = 0;
    bool hardBreak = false;
    LineRef next{};
    uint8_t test = 0;  // the line's outline test at level 0
    uint8_t level = 0;
};

bool ReadLine(Engine& e, LineRef ref, PassLine& out) {
    auto line = LockLine(e, ref);
    if (!line) return false;
    // The last line prints nothing when it holds only the end mark.
    const bool endMarkOnly = ref == LastLineRef && line->usedLen <= 1;
    out.height = endMarkOnly ? 0 : LayoutLineHeight(e, *line).height;
    out.hardBreak = Flags<LineFlag>::FromWord(line->flags).Has(LineFlag::PageBreak);
    out.next = line->Next();
    out.test = LineTestLevel(*line, 0, &out.level);
    return true;
}

bool IsHeading(const PassLine& line) { return line.test == OUTLINE_HEADING && line.level >= 1; }

}  // namespace

PagePassEnd LayoutPagePass(Engine& e, uint8_t level, PagePass& pass) {
    const int64_t body = pass.bodyHeight;
    int64_t accumulated = pass.used;
    // A line of the group that takes its level becomes where the group begins.
    LineRef groupStart = pass.start;
    uint32_t groupNumber = pass.startNumber;
    int64_t groupUsed = accumulated;
    LineRef current = pass.start;
    uint32_t number = pass.startNumber;
    PassLine line;
    PagePassEnd end = PagePassEnd::GroupEnd;
    // Each turn moves one line on; the bound guards a broken ring.
    for (uint64_t turns = 0; turns <= uint64_t{e.rec.LineCount} + 1; ++turns) {
        if (!ReadLine(e, current, line)) break;
        // A line taller than the body overflows the page it is on, which ends after it.
        if (accumulated > body || (accumulated + line.height > body && line.height <= body)) {
            end = PagePassEnd::PageFull;
            break;
        }
        if (line.hardBreak) {
            end = PagePassEnd::HardBreak;
            break;
        }
        if (current == LastLineRef) break;
        accumulated += line.height;
        current = line.next;
        ++number;
        if (!ReadLine(e, current, line)) break;
        if (line.test == OUTLINE_LEVEL4) {
            level = line.level;
            groupStart = current;
            groupNumber = number;
            groupUsed = accumulated;
        } else if (line.test == OUTLINE_KIND3) {
            end = PagePassEnd::GroupEnd;
            break;
        } else if (IsHeading(line)) {
            if (LineNotifyNumberText(e, current, number, true) != 0) {
                end = PagePassEnd::HostBreak;
                break;
            }
            if (e.rec.WindowGone || line.level <= level) {
                end = PagePassEnd::GroupEnd;
                break;
            }
            level = line.level;
        }
    }
    pass.stop = current;
    pass.stopNumber = number;
    pass.usedAtStop = accumulated;
    pass.nextStart.reset();
    const auto nextStart = [&pass](LineRef ref, uint32_t refNumber, int64_t used) {
        pass.nextStart = ref;
        pass.nextStartNumber = refNumber;
        pass.usedAtNextStart = used;
    };
    switch (end) {
        case PagePassEnd::PageFull:
            if (pass.used > 0) nextStart(groupStart, groupNumber, groupUsed);
            break;
        case PagePassEnd::HardBreak:
            if (current != LastLineRef) nextStart(line.next, number + 1, accumulated + line.height);
            break;
        case PagePassEnd::HostBreak:
            nextStart(current, number, accumulated);
            break;
        default:
            break;
    }
    return end;
}

}  // namespace kvrtc
