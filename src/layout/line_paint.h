// Drawing display lines into the view: the text of each run in its font and colour with
// the advances the printer-based layout gives, the gaps and the area after the text in
// the background, the visible marks, the page-break rows and the selection's inversion.
// Coordinates are the view's: x after horizontal scrolling, y from the text area's top.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/gdi_objects.h"
#include "kvrtc/drop_mark.h"
#include "state/engine.h"
#include "state/view_brushes.h"
#include "store/line_record.h"

namespace kvrtc {

// The fonts of one paint pass, made once per font index and reused by every run that
// asks for the same one. The font in use is deselected before any is deleted.
class RunFonts {
public:
    RunFonts(Engine& e, HDC dc) : e_(e), dc_(dc) {}
    ~RunFonts() {
        if (original_) SelectObject(dc_, original_);
    }
    RunFonts(const RunFonts&) = delete;
    RunFonts& operator=(const RunFonts&) = delete;

    // False when the font could not be made; the DC keeps the font it had.
    bool Select(uint16_t index);

private:
    Engine& e_;
    HDC dc_;
    std::vector<std::pair<uint16_t, UniqueFont>> fonts_;
    std::optional<uint16_t> current_;
    HGDIOBJ original_ = nullptr;  // the DC's font before the first selection
};

struct PaintContext {
    Engine& e;
    HDC dc = nullptr;
    RECT clip{};  // logical units
    ViewBrush background;
    RunFonts& fonts;
};

// Draws one line whose top lies at y, within the clip's left and right edges.
void PaintLine(PaintContext& p, LineRef ref, const LineRecord& line, int y, uint32_t number);

// The lines from `first` (number `number`, top at y) down to the clip's bottom; below
// the document's last line the view is erased.
void PaintLineWalk(PaintContext& p, LineRef first, uint32_t number, int y);

// Inverts the block from its left to its right column inclusive over its height; a second
// inversion restores the screen.
void PaintInvertBlock(HDC dc, const DropMarkBlock& block);
// Moves the drop marker to `block`, erasing it where it was; null only erases it.
void PaintDropMarker(Engine& e, const DropMarkBlock* block);
LRESULT PaintDropMarkerMessage(Engine& e, WPARAM, LPARAM block);  // VXM_DRAWDROPMARK

// The view's top line and the y of its top: stepped back from the caret by its row.
struct ViewTop {
    LineRef line{};
    uint32_t number = 0;
    int y = 0;
};
ViewTop ViewTopLine(Engine& e);

// The width of the paragraph mark in the screen font of the line's first run (an object's
// from its record): an empty selected line shows it as its highlight.
uint16_t LayoutParaMarkWidth(Engine& e, const LineRecord& line);

// The x of a byte column in the line as laid out, in view coordinates.
int LayoutColumnToViewX(Engine& e, const LineRecord& line, LineRef ref, uint16_t column);

}  // namespace kvrtc
