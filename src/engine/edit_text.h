// Changing the text at the caret: typing a character, splitting a line, deleting the byte
// or object after or before the caret, deleting or cutting the selection, and inserting a
// plain text of many lines. Each operation answers true when it finished, also when it
// refused the input with a beep or the parent vetoed it, and false only when memory ran
// out; the caller then raises VXN_FAILED. The first change of a document raises
// VXN_MODIFIED and sets the modified bit.
#pragma once

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Whether the operation offers an undo record. Replays of the undo history pass No, so
// that undoing an edit never records another.
enum class RecordUndo : bool { No = false, Yes = true };

// How a split ends the first part.
enum class LineEnd : bool {
    LineBreak = false,  // a hard line break inside the paragraph (Shift+Enter)
    Paragraph = true,   // a paragraph end (Enter)
};

struct SplitOptions {
    bool display = false;  // bring the view up to date afterwards
    bool keepTabs = true;  // the second part gets its own copy of the paragraph's tab table
    RecordUndo undo = RecordUndo::No;
    LineEnd end = LineEnd::Paragraph;
};

// The Enter key: the view is updated and the split can be undone.
inline constexpr SplitOptions EnterSplit{true, true, RecordUndo::Yes, LineEnd::Paragraph};

// Types one character (0x20..0xFF except 0x7F, already filtered by the keyboard) at the
// caret with the caret attributes, replacing the selection when typing replaces it.
// Characters already waiting in the queue behind a key-down are typed in the same call
// and displayed once.
bool EditTypeChar(Engine& e, uint8_t character, RecordUndo undo);

// Splits the caret line at the caret; the caret goes to the start of the second part.
bool EditSplitParagraph(Engine& e, const SplitOptions& options);

// Ctrl+N: a new empty numbered line above the caret line, which takes the caret.
bool EditInsertNumberedLine(Engine& e, RecordUndo undo);

// Puts `count` raw bytes into the caret line at the caret column with the caret
// attributes and the given run type; no undo, layout or caret x. For readers of stored
// text that build lines themselves.
bool EditInsertBytes(Engine& e, const uint8_t* bytes, uint16_t count, uint16_t runType);

// The Delete key without a selection: the byte after the caret, or the line end, which
// joins the next line to the caret line.
bool EditDeleteChar(Engine& e, RecordUndo undo);

// The Backspace key without a selection: the byte before the caret, or the line end
// before a caret at column 0.
bool EditBackspace(Engine& e, RecordUndo undo);

// Deletes the object whose marker byte is at the caret column. `backward` tells undo that
// Backspace removed it.
bool EditDeleteObject(Engine& e, RecordUndo undo, bool backward);

// Deletes every range of the selection. `vetoed` becomes true when nothing was deleted
// because the parent vetoed it, a protected or numbered line refused it, or the line the
// deletion would join would not fit. `stopped`, when given, becomes true when a protected
// line ended the deletion before the selection's end. `report` allows VXN_SELDELETED.
bool EditDeleteSelection(Engine& e, bool report, RecordUndo undo, bool& vetoed, bool* stopped = nullptr);

// Deletes the selection (or the picture at the caret) and puts it on the clipboard.
// A vetoed or refused deletion puts nothing there.
bool EditCut(Engine& e, RecordUndo undo);

// The length that stands for a NUL-terminated text.
inline constexpr uint32_t TextNulTerminated = 0xFFFFFFFF;

struct InsertOptions {
    int32_t widthLimit = 0x7FFF;  // screen x that a line may not reach when lines are fitted
    bool indent = false;          // later lines start with blanks up to the caret's x
    bool alwaysFit = false;       // fit lines to the width limit also without word wrap
    // Whether the caret's x follows the text. A caller that inserts many pieces and then
    // places the caret itself saves measuring the line up to the caret after each one.
    bool caretX = true;
    RecordUndo undo = RecordUndo::No;
};

// Inserts a plain text at the caret, replacing the selection first. CR (with or without
// the LF after it) ends a paragraph; TAB becomes a tab run. A null text only removes the
// selection.
bool EditInsertText(Engine& e, const char* text, uint32_t length, const InsertOptions& options);

// The width limit for text that fills the page's text width: TextWidthPx in screen pixels.
int32_t EditPageTextWidth(Engine& e);

}  // namespace kvrtc
