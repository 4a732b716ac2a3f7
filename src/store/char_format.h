// Character formats at work: reading the format of a font entry or of the caret, applying
// a format (or some of its attributes) to the caret attributes and to selected text run by
// run, giving newly inserted text the caret's attributes, and following a change of the
// keyboard's input language with a face of the matching character set.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kvrtc/char_format.h"
#include "state/engine.h"
#include "store/font_table.h"
#include "store/line_record.h"

namespace kvrtc {

// The format of an entry (CaretFontIndex: the caret's) with the caret's colour: its
// printer font, with the face the printer reports. False outside the table, and while an
// embedded object is being edited.
bool CharFormatGet(Engine& e, uint16_t index, CharFormat& out);
// The same with the screen font and the face the display reports.
bool CharFormatGetScreen(Engine& e, uint16_t index, CharFormat& out);

// Applies the attributes the mask names to the caret attributes and, with a selection,
// to the selected text. False when refused (document not usable, field editor open, an
// object being edited, no attribute bit) or when a font could not be entered.
bool CharFormatSet(Engine& e, unsigned mask, const CharFormat& format);

// The attributes of one run: a text run's own, or those at the head of an object record.
struct RunLook {
    uint16_t font = 0;
    uint8_t style = 0;
    uint8_t color = 0;
};

// Applies the masked attributes to one run's look: style bits and colour from the caret
// attributes that CharFormatSet has set, face and size from the request. A run keeps what
// the mask leaves out. False, leaving `run` as it was, when no font could be entered.
bool CharFormatApplyRun(Engine& e, unsigned mask, const FontRequest* request, RunLook& run);

// The input field at the caret takes the format into its record; false when there is none
// or no font could be entered.
bool FieldApplyCharFormat(Engine& e, unsigned mask, const FontRequest* request);

// Applies a request to the bytes [from, to) of a line, splitting runs at the ends and
// merging equal neighbours. The caret font and style are the same afterwards. False when a
// run could not be split or a font not entered.
bool CharFormatApplyLine(Engine& e, LineRef line, uint16_t from, uint16_t to, unsigned mask,
                         const FontRequest* request);

// Applies a request over the selection's lines; false when a line failed, ending there.
bool CharFormatApplySel(Engine& e, const SelectionRange& selection, unsigned mask,
                        const FontRequest* request);

// Gives `count` bytes just inserted at the caret column of `line` (locked) the caret
// attributes: a matching text run grows, else a run of their own is made; at column 0 it
// becomes the line's first run. Each TAB has a run of its own. A run made for an object
// type carries the caret's attribute bytes until the caller gives it its record. False
// when a run record could not be had.
bool RunInsertAttr(Engine& e, LineRecord& line, uint16_t count);

// The face name for another character set: a known language suffix removed, that of the
// new set appended when it fits the 32-byte face.
void CharFormatFaceForCharSet(char (&face)[LF_FACESIZE], BYTE charSet);

// Message handlers.
LRESULT CharFormatOnGet(Engine& e, WPARAM wParam, LPARAM lParam);              // VXM_GETCHARFORMAT
LRESULT CharFormatOnGetScreen(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_GETSCREENCHARFORMAT
LRESULT CharFormatOnSet(Engine& e, WPARAM wParam, LPARAM lParam);              // VXM_SETCHARFORMAT
LRESULT CharFormatOnInputLangChange(Engine& e, WPARAM wParam, LPARAM lParam);  // WM_INPUTLANGCHANGE

}  // namespace kvrtc
