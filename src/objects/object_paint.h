// Drawing and measuring objects for layout: the one place where lines reach the picture
// and field code. A band is the line's rows in the view; objects stand on its baseline.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

// Erases an area of the view: the background bitmap where it reaches, lying once at the
// document's top left and moving with the scroll offsets, and the brush elsewhere.
void PaintEraseBkgnd(HDC dc, const RECT& area, const EngineRecord& rec, HBRUSH brush);

// Draws an object run whose box starts at x and is `width` wide, filling what it leaves
// of the band with the background.
void ObjectPaintRun(Engine& e, HDC dc, const StyleRun& run, const LineRecord& line, const RECT& band, int x,
                    int width, HBRUSH background);

// The text a field shows (see FieldShownText); false when its record cannot be read.
bool ObjectFieldText(Engine& e, const StyleRun& run, std::string& text);

// A field's name (its own text) and the data text of its id, each whole and empty when
// missing; false when its record cannot be read.
bool ObjectFieldNameAndData(Engine& e, const StyleRun& run, std::string& name, std::string& data);

// Before the caret is placed: a picture at the caret is framed in place of the caret
// (outside display-only mode), and a frame whose object the caret left goes.
void ObjectFrameFollowCaret(Engine& e);

}  // namespace kvrtc
