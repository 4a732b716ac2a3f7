// Placing the caret by line and column, making, clearing and reporting the selection,
// replacing it with text, and the paragraph attributes of the lines it covers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Sets or clears the selection flag; clearing also frees the further ranges. Callers
// that set it have put both ends in place.
void SelClear(Engine& e, bool on);

// Clears the selection and puts the caret at a column of a line, both clamped to the
// document. False, changing nothing, while the field editor is open or an object is edited.
bool SelSetRange(Engine& e, uint16_t column, uint32_t line);

// Selects from the caret over `columns` columns and `lines` lines without moving it:
// lines 0 counts columns within the caret line; lines < 0 counts columns back from the
// end of the far line; lines > 0 names a column of the far line. False when the far end
// lies outside the document.
bool SelSelectText(Engine& e, int16_t columns, int32_t lines);

// The whole document, with the caret at its start. The selection flag.
bool SelSelectAll(Engine& e);

// How LineFlagsApply changes a line's flag word.
enum class ParaAttrMode : uint8_t {
    All = 0,        // alignment and spacing from the value; protection and hiding as in it
    Set = 1,        // the protection, hiding, alignment and spacing bits of the value set
    Clear = 2,      // the same bits cleared
    Alignment = 3,  // the alignment bits from the value
    Spacing = 4,    // the spacing bits from the value
};
void LineFlagsApply(uint16_t& flags, uint16_t value, ParaAttrMode mode);

struct ParaAttrOptions {
    bool recomputeHeights = false;
    bool wholeParagraphs = false;
};
// Changes the flag words of the selected lines (or the caret line), and with
// `wholeParagraphs` of every line of their paragraphs.
void SelApplyParaAttr(Engine& e, uint16_t value, ParaAttrMode mode, ParaAttrOptions options);

// Replaces the selection with `length` bytes of text (0: up to its NUL; a null text only
// deletes). False, with VXN_FAILED and the document marked unusable, when it failed.
bool SelReplaceText(Engine& e, uint32_t length, const char* text);

// {columns, lines} of the selection in the reply area, as VXM_EXTENDSEL takes them for a
// forward selection; null without a selection.
const uint32_t* SelGetSpan(Engine& e);

// The caret's x with the horizontal offset, in document units.
int32_t CaretGetDocX(Engine& e);

// Orders the further ranges by their first line, the main range first.
void SelRangesSort(SelectionRange& sel);
// After the main range's lines were removed, the ranges below it move up by its span.
void SelRangesShiftUp(SelectionRange& sel);

}  // namespace kvrtc
