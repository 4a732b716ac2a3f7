// The player: draws one page element on its device context and keeps the page going,
// advancing the line position, changing pages with the header and footer panes, and
// counting the pages before the range without drawing them.
#pragma once

#include <windows.h>

#include "kvrtc/print_records.h"
#include "state/engine.h"

namespace kvrtc {

void PrnPlayElement(Engine& e, PageElement& el, const PrintRangeInfo* range);

// A printed page begins: the parent is told, and unless it answers nonzero the engine's
// own header pane prints itself, when the range has a header.
void PrnStartPageHeader(Engine& e, HDC dc, const PrintRangeInfo& range);

// The engine's own header or footer pane prints itself into its rectangle of the page.
void PrnPrintHeader(Engine& e, HDC dc);
void PrnPrintFooter(Engine& e, HDC dc);

// Text wrapped within `width` at blanks and hyphens, breaking at CR (LF skipped), each
// segment `advance` below the one before; mode PE_WRAPRIGHT aligns each segment right.
void PaintTextOutWrap(int32_t mode, int32_t width, HDC dc, int x, int y, const char* text, size_t length,
                      int advance, const uint32_t* widths);

}  // namespace kvrtc
