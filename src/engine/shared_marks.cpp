/*
 * Loads the marks and the palette when the window count rises from 0 to 1, and deletes them when
 * it falls back to 0.
 */
#include "engine/shared_marks.h"

#include <initializer_list>

#include "engine/engine_classes.h"
#include "objects/dib.h"
#include "resource_ids.h"

namespace kvrtc {

namespace {

unsigned g_windows = 0;
SharedMarks g_marks;

void CreateMarks() {
    const HINSTANCE instance = EngineInstance();
    g_marks.tabMark = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_TABMARK));
    g_marks.lineBreakMark = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_LINEBREAKMARK));
    g_marks.palette = PictCreateDefaultPalette();
}

void DeleteMarks() {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(g_marks.tabMark), static_cast<HGDIOBJ>(g_marks.lineBreakMark),
                           static_cast<HGDIOBJ>(g_marks.palette)})
        if (object) DeleteObject(object);
    // Nulling the handles keeps later readers from finding deleted objects and lets a new first
    // window start afresh.
    g_marks = {};
}

}  // namespace

const SharedMarks& EngineSharedMarks() { return g_marks; }

void EngineWindowCreated() {
    if (g_windows++ == 0) CreateMarks();
}

void EngineWindowDestroyed() {
    if (g_windows == 0) return;
    if (--g_windows == 0) DeleteMarks();
}

}  // namespace kvrtc
