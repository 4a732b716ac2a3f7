// The editing operations' side of the undo history: each offers a record of the edit it
// is about to make or has made, and the line breaker tells the history how it moved
// text. Every offer does nothing while the window has no history (undo off) or an undo
// is replaying records; the record then never exists.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "state/selection_range.h"
#include "store/object_records.h"

namespace kvrtc {

// The type codes that VXM_GETUNDOTYPE reports.
enum class UndoType : int16_t {
    None = -1,
    Typing = 0,  // also a typed TAB
    DeleteChar = 1,
    Split = 2,  // also a numbered split
    Backspace = 3,
    Join = 4,
    Cut = 5,
    InsertText = 6,
    DeleteSelection = 7,
    Picture = 8,
};

// Whether the window keeps a history and no undo is running, so that an offer would be
// kept; callers skip building what a record would copy when it is not.
bool UndoWanted(const Engine& e);

// Typing before the character goes in at the caret; `pad` blanks filled the gap to a
// caret beyond the line end. Merges with the newest typing record when it continues it.
void UndoAddTyping(Engine& e, uint16_t pad);
// A typed TAB, before it goes in; never merges.
void UndoAddTab(Engine& e, uint16_t pad);
// After a split, the caret at the start of the second part.
void UndoAddSplit(Engine& e);
// Before a numbered line is inserted above the caret line.
void UndoAddNumberedSplit(Engine& e);
// Before Delete removes `byte` at the caret; the record keeps the byte's format.
void UndoAddDeleteChar(Engine& e, uint8_t byte);
// Before Backspace removes `byte` before the caret.
void UndoAddBackspace(Engine& e, uint8_t byte);

// What a join removed, so that undo restores that very line end.
struct JoinedEnd {
    uint16_t flags = 0;       // the upper line's flags: its line end and page break
    uint16_t lowerFlags = 0;  // the lower line's flags before the join
    uint16_t pad = 0;         // blanks appended to a caret beyond the upper line's end
};
// Delete at a line end (`backward` false, caret at the join column of the caret line), or
// Backspace at column 0 (`backward` true, caret at the join column, line not yet lowered).
void UndoAddJoin(Engine& e, bool backward, const JoinedEnd& end);

// The alignment and spacing (0 to 3 each) of a paragraph.
struct ParagraphLook {
    uint8_t align = 0;
    uint8_t spacing = 0;
};

// A deleted selection range as plain text and formatted data, taken over (and freed when
// no record is kept) with copy false, or copied with copy true. `startLook` is the format
// of the paragraph at the range's earlier end, which a deletion across lines gives up for
// the last paragraph's.
struct DeletedRange {
    HGLOBAL native = nullptr;
    HGLOBAL text = nullptr;
    TextPos first;
    TextPos second;
    bool highlight = false;
    ParagraphLook startLook{};
};
void UndoAddDeleteSelection(Engine& e, const DeletedRange& range, bool copy);
// `caretY`: the caret line's top as the cut found it, before its deletion moved the caret.
void UndoAddCut(Engine& e, const DeletedRange& range, int16_t caretY);

// Before the picture at the caret is deleted: the record keeps a copy of it with a
// duplicate of its image, which undo hands to the document. With `backward` (Backspace)
// the caret ends after the restored picture.
void UndoAddPicture(Engine& e, const PictureObject& picture, bool backward);

// After text was inserted from `start` to the caret.
void UndoAddInsertText(Engine& e, TextPos start);

// A change of the text that no record describes (an inserted field, file or packet)
// would leave the older records pointing at the wrong text: the history is emptied.
void UndoClear(Engine& e);

// The line breaker moved the bytes of line `line` from `column` on to the next line,
// `inserted` telling whether that line is new. Positions follow, and only the newest
// record is kept.
void UndoListAdjustNewest(Engine& e, uint32_t line, uint16_t column, bool inserted, uint16_t moved);
// The line breaker pulled `moved` bytes of line `line` up to the end of the line before,
// whose length was `joinColumn`; `wholeLine` when the line was emptied and removed.
void UndoListAdjustNewestJoin(Engine& e, uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine);

// The undo messages.
LRESULT UndoMessage(Engine& e, WPARAM further, LPARAM);        // VXM_UNDO
LRESULT CanUndoMessage(Engine& e, WPARAM, LPARAM);             // VXM_CANUNDO
LRESULT GetUndoTypeMessage(Engine& e, WPARAM index, LPARAM);   // VXM_GETUNDOTYPE
LRESULT GetUndoLimitMessage(Engine& e, WPARAM, LPARAM);        // VXM_GETUNDOLIMIT
LRESULT SetUndoLimitMessage(Engine& e, WPARAM limit, LPARAM);  // VXM_SETUNDOLIMIT
LRESULT ClearUndoMessage(Engine& e, WPARAM, LPARAM);           // VXM_CLEARUNDO

// Alt+Backspace: undoes the newest record as VXM_UNDO does, or beeps when there is none.
LRESULT UndoNewestOrBeep(Engine& e);

}  // namespace kvrtc
