// What pictures and input fields share: finding the object under the caret, and putting
// an object's marker byte into the caret line with its run, on the text model's own
// line and run routines.
#pragma once

#include <cstdint>
#include <optional>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The printer's resolution and its ratio to the screen's, which object sizes convert with.
struct ObjectScale {
    uint32_t ratioX = 1000;
    uint32_t ratioY = 1000;
    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
};
ObjectScale ObjectPrinterScale(const Engine& e);

// The object run that covers the caret column of the caret line.
struct CaretObject {
    RunRef run{};
    uint16_t type = 0;
    PageHandle record = NullPageHandle;
    uint16_t start = 0;  // the run's offset in the line
};
// The run under the caret when its type lies in [lowest, highest]; none when the caret
// stands on text or the run cannot be reached.
std::optional<CaretObject> ObjectAtCaret(Engine& e, uint16_t lowest, uint16_t highest);
inline std::optional<CaretObject> PictureAtCaret(Engine& e) {
    return ObjectAtCaret(e, RUN_PICTURE, RUN_PICTURE);
}
inline std::optional<CaretObject> FieldAtCaret(Engine& e) { return ObjectAtCaret(e, RUN_FIELD, 0xFFFF); }

// Puts the caret on a column of a line, without a selection, and keeps it in the view.
void ObjectPlaceCaret(Engine& e, LineRef target, uint32_t number, uint16_t column);

// Deals with a selection before an object takes the caret's place, as typing does; false
// refuses the insertion. Then marks the document modified.
bool ObjectPrepareInsert(Engine& e);

// Writes `marker` at the caret column, padding with blanks up to it when the caret lies
// past the end of the text, and covers it with a one-byte run of `runType` holding
// `record`; the run takes the caret's style, colour and font. False, with the line as it
// was, when memory ran out.
bool ObjectInsertMarker(Engine& e, uint8_t marker, uint16_t runType, PageHandle record);

// After an insertion: the caret (one column on with `moveCaret`), its x and attributes,
// the line's height, re-breaking or a reflow mark, the scroll bars. False when the
// re-break ran out of memory.
bool ObjectFinishInsert(Engine& e, bool moveCaret);

// The caret line measured again and the caret's x and attributes read again, after an
// object at the caret changed its size or look.
void ObjectRefreshCaretLine(Engine& e);

}  // namespace kvrtc
