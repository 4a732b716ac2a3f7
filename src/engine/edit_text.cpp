/*
 * Gives the editing operations bodies that touch neither the engine nor the text. By the header's
 * contract a false answer means memory ran out, so a caller raises VXN_FAILED.
 */
#include "engine/edit_text.h"

namespace kvrtc {

// TODO: the editing operations are being filled in; until then each reports failure.
bool EditTypeChar(Engine&, uint8_t, RecordUndo) { return false; }
bool EditSplitParagraph(Engine&, const SplitOptions&) { return false; }
bool EditInsertNumberedLine(Engine&, RecordUndo) { return false; }
bool EditInsertBytes(Engine&, const uint8_t*, uint16_t, uint16_t) { return false; }
bool EditDeleteChar(Engine&, RecordUndo) { return false; }
bool EditBackspace(Engine&, RecordUndo) { return false; }
bool EditDeleteObject(Engine&, RecordUndo, bool) { return false; }
// Clearing vetoed lets the caller tell this failure from a refusal by the parent.
bool EditDeleteSelection(Engine&, bool, RecordUndo, bool& vetoed) {
    vetoed = false;
    return false;
}
bool EditCut(Engine&, RecordUndo) { return false; }
bool EditInsertText(Engine&, const char*, uint32_t, const InsertOptions&) { return false; }
int32_t EditPageTextWidth(Engine&) { return 0; }

}  // namespace kvrtc
