// GDI objects that every engine window of the module draws with: the tab mark and the
// line-break mark, and the default palette. The first engine window makes them and the
// last one destroyed deletes them.
#pragma once

#include <windows.h>

namespace kvrtc {

struct SharedMarks {
    HBITMAP tabMark = nullptr;
    HBITMAP lineBreakMark = nullptr;
    HPALETTE palette = nullptr;
};

const SharedMarks& EngineSharedMarks();

// Counts an engine window in and out; the count never goes below 0.
void EngineWindowCreated();
void EngineWindowDestroyed();

}  // namespace kvrtc
