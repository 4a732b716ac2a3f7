// The look-ahead of the print formatter at an outline heading: a heading and the lines
// that belong under it are kept on one page when they fit on one, so the pass measures
// them from the heading on and says where the page must end.
#pragma once

#include <cstdint>
#include <optional>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Why the pass stopped.
enum class PagePassEnd : int16_t {
    // The group ended: at a heading not deeper than the group's, at a line that ends
    // outlines, or with the document's last line.
    GroupEnd = 0,
    PageFull = 1,   // the next line does not fit on the rest of the page
    HardBreak = 3,  // a line with a hard page break
    HostBreak = 4,  // the host asked for a new page before a heading of the group
};

struct PagePass {
    // Where the pass begins: a line, its number, and the height used on its page above it.
    LineRef start{};
    uint32_t startNumber = 0;
    int32_t used = 0;
    int32_t bodyHeight = 0;

    // Where the next page must begin, if anywhere, and the line the pass stopped at, each
    // with its number and the height used on the page above it.
    std::optional<LineRef> nextStart;
    uint32_t nextStartNumber = 0;
    int64_t usedAtNextStart = 0;
    LineRef stop{};
    uint32_t stopNumber = 0;
    int64_t usedAtStop = 0;
};

// Measures from `pass.start` with the group's outline level `level`, asking the host about
// headings of the group (VXN_IFTEXTAT2), and fills the results.
PagePassEnd LayoutPagePass(Engine& e, uint8_t level, PagePass& pass);

}  // namespace kvrtc
