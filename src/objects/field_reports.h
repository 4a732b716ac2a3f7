// What pagination and the print formatter tell the parent about the lines they reach:
// a line's numbering text, and the kind of item a printed line begins with. Each report
// hands the parent a copy of the text in a global block that lives while it is told.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// The kinds of item VXN_IFTEXT reports (read back with VXM_GETNOTIFYITEMKIND).
enum ItemKind : int16_t {
    ITEM_UNKNOWN = -1,
    ITEM_TEXT = 0,
    ITEM_TAB = 3,
    ITEM_PICTURE = 4,  // drawn at its natural size
    ITEM_SEGMENT = 5,
    ITEM_FIELD = 6,  // an input field, or another embedded object (without text)
    ITEM_SCALEDPICTURE = 8,
    ITEM_NUMBERING = 13,  // a numbered line, with its numbering text
};

// The numbering text of `line` as VXN_IFTEXTAT2 when asking, whose answer is the result,
// else as VXN_IFTEXTAT (result 0). `number` is told with it as the line's number.
LRESULT LineNotifyNumberText(Engine& e, LineRef line, uint32_t number, bool ask);
// VXN_IFTEXT about the item `line` begins with; nothing without a line.
void PrnNotifyCurrentItem(Engine& e, LineRef line);

}  // namespace kvrtc
