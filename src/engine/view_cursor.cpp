/*
 * Chooses a cursor from the frame zone, the mode and the logical x of the mouse, and stores it as
 * the window class's cursor. ViewSetUserCursor changes the record that HitCursor reads, so a new
 * cursor takes effect at the next ViewSetHitCursor.
 */
#include "engine/view_cursor.h"

#include "base/module_instance.h"
#include "objects/object_frame.h"
#include "resource_ids.h"
#include "state/engine_record.h"

namespace kvrtc {

namespace {

// The module cursor that shows which way a frame handle drags.
int HandleCursorId(int zone) {
    switch (zone) {
        case FRAME_TOP:
        case FRAME_BOTTOM:
            return IDCUR_FRAME_VERT;
        case FRAME_RIGHT:
        case FRAME_LEFT:
            return IDCUR_FRAME_HORZ;
        case FRAME_TOPRIGHT:
        case FRAME_BOTTOMLEFT:
            return IDCUR_FRAME_NESW;
        case FRAME_BOTTOMRIGHT:
        case FRAME_TOPLEFT:
            return IDCUR_FRAME_NWSE;
        case FRAME_CENTRE:
            return IDCUR_FRAME_MOVE;
        default:
            return 0;
    }
}

HCURSOR Arrow() { return LoadCursorA(nullptr, IDC_ARROW); }

HCURSOR HitCursor(EngineRecord& rec, int x) {
    // A frame handle outranks the mode and the side of the text, so this test comes first. An
    // unmapped zone or a failed load ends in the arrow.
    if (rec.Views.Has(View::ObjectFrame) && rec.FrameZone != FRAME_OUTSIDE) {
        const int id = HandleCursorId(rec.FrameZone);
        HCURSOR handle = id ? LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(id)) : nullptr;
        return handle ? handle : Arrow();
    }
    if (rec.Modes.Has(Mode::DisplayOnly)) return Arrow();
    // Left of the text; without a cursor of its own the class cursor stays.
    if (!rec.States.Has(State::FormMode) && x < 0) return rec.TextCursor;
    // The arrow is stored, not just returned, so a later ViewSetUserCursor answers it instead of
    // null.
    if (!rec.UserCursor) rec.UserCursor = Arrow();
    return rec.UserCursor;
}

}  // namespace

void ViewSetHitCursor(Engine& e, int x) {
    HCURSOR cursor = HitCursor(e.rec, x);
    // Null leaves the class cursor as it is. The class cursor is shared by the windows of the
    // class.
    if (cursor) SetClassLongPtrA(e.hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

HCURSOR ViewSetUserCursor(Engine& e, HCURSOR cursor) {
    EngineRecord& rec = e.rec;
    HCURSOR previous = rec.UserCursor;
    rec.UserCursor = cursor;
    // Both slots take the new cursor, but the caller gets the saved one back.
    if (rec.States.Has(State::RestoreClassCursor)) {
        previous = rec.SavedClassCursor;
        rec.SavedClassCursor = cursor;
    }
    return previous;
}

LRESULT ViewSetUserCursorMessage(Engine& e, WPARAM cursor, LPARAM) {
    return reinterpret_cast<LRESULT>(ViewSetUserCursor(e, reinterpret_cast<HCURSOR>(cursor)));
}

}  // namespace kvrtc
