// Dividing the document into printed pages. Pagination walks the lines from its mark,
// adds their printer heights against the page body and flags the last line of each page
// with LINE_SOFTPAGEBREAK, keeping PageCount and CaretPage in step. Outline headings are
// placed as printing places them, and the host may ask for a new page before each. It
// runs all at once, one line (or heading group) per posted step in the background, or on
// demand while the caret moves by pages. Every layout change moves the mark back, and
// pagination resumes there.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

struct PageStart {
    LineRef line{};
    uint32_t number = 0;
};
// The first line of the page that holds `from`.
PageStart PgnFindPageStart(Engine& e, PageStart from);

// The page body: the text height less the header and footer heights, printer px.
void PgnCalcPageMetrics(Engine& e, int32_t headerHeight, int32_t footerHeight);

// One line at the mark, or a heading with the lines printing keeps on its page. Does
// nothing once pagination is complete. In the background it also yields to waiting input
// and posts the next step.
void PgnStep(Engine& e, bool background, bool report);

// Paginates the whole document from its first line.
void PgnPaginateAll(Engine& e, int32_t headerHeight, int32_t footerHeight);

// Moves the caret to the first line of the next page, paginating as far as needed; false,
// with the caret where it was, when there is no next page.
bool PgnNextPage(Engine& e);
// The caret to the start of page k (1-based): the last page for a k beyond it.
void PgnGoToPage(Engine& e, uint16_t page);

// The header's height in the low word of lParam, the footer's in the high word.
LRESULT PgnCalcPageMetricsMessage(Engine& e, WPARAM, LPARAM heights);  // VXM_CALCPAGEMETRICS
LRESULT PgnGoToPageMessage(Engine& e, WPARAM page, LPARAM);            // VXM_GOTOPAGE
LRESULT PgnPaginateMessage(Engine& e, WPARAM, LPARAM panes);           // VXM_PAGINATE
LRESULT PgnStepMessage(Engine& e, WPARAM, LPARAM);                     // VXM_PAGINATESTEP

}  // namespace kvrtc
