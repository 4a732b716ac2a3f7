// Re-breaking the lines that an edit touched, and every line of a document, until the
// layout is stable again; then the caret's x and attributes, the modified state and
// the pagination mark are brought up to date. The callers test the word-wrap option.
#pragma once

#include <cstdint>
#include <functional>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

inline constexpr uint16_t FmtFailed = 0xFFFF;
inline constexpr int32_t FmtAllFailed = -1;

enum class FmtCaretMode : uint16_t {
    Around = 0,     // the lines around the caret, after typing and other small edits
    Paragraph = 1,  // the whole caret paragraph
};

// 1 when a line changed, 0 when none did, FmtFailed when memory ran out.
uint16_t FmtReformatCaret(Engine& e, FmtCaretMode mode);
// Every line, from the first; 1, 0 or FmtAllFailed.
int32_t FmtReformatAll(Engine& e);
// The paragraphs of the selection's lines; 1, 0 or FmtFailed.
uint16_t FmtReformatRange(Engine& e);

// Lines that break again on their own: from the document's first line or the line after
// a hard line end, through the next hard line end.
struct FmtStretch {
    LineRef first{};
    uint32_t number = 0;  // of the first line
    uint16_t page = 0;    // of the first line
};
// Hands out the next stretch, in document order, numbered as the lines stand after the
// stretches before it were broken; false when none is left.
using FmtNextStretch = std::function<bool(FmtStretch&)>;
// Re-breaks the stretches that `next` hands out as one re-break, wherever the caret is: the
// caret and the selection move with their text, and the view is refreshed once at the
// end. 1, 0 or FmtFailed.
uint16_t FmtReformatStretches(Engine& e, const FmtNextStretch& next);

// Records `line` (numbered `lineNo`, on page `page`) as the first place whose layout
// changed, unless pagination is under way and has not reached it yet.
void LayoutMarkReflow(EngineRecord& rec, uint32_t lineNo, uint16_t page, LineRef line);

// The layout part of reformatting a whole document: the caret at the start, every line
// broken again, the caret at the start again with its x and attributes. False when
// memory ran out.
bool DocReformatLayout(Engine& e);

}  // namespace kvrtc
