// The page layout of an engine window, kept in document units and mirrored in printer
// pixels; its defaults for a new window and a new document; the measurement unit; and the
// display options and field background that go with it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// Raises VXN_MODIFIED on the document's first change and marks it modified.
void DocMarkModified(Engine& e);

// Whether the in-place field editor is open or an embedded object is being edited; the
// layout setters and view options change nothing then.
bool DocEditingElsewhere(const EngineRecord& rec);

enum class DefaultsFor { Window, Document };
// DocSetDefaults: for a new window, units and display options; for a new document also
// the default tab, the pixel geometry, the insert and wrap options and the default font.
// False when the default font cannot be entered.
bool DocSetDefaults(Engine& e, DefaultsFor form);

// DocConvertPageUnits: text size, default tab and margins into another unit.
void DocConvertPageUnits(EngineRecord& rec, uint16_t unitsPerInch);

// The operations behind the setters; each stores the units and their printer pixels.
void DocChangeUnit(Engine& e, uint16_t unitsPerInch);
void DocApplyMargins(Engine& e, int32_t left, int32_t top);
// Width 0: the width of the window; height 0: the height as it is. Neither is narrowed.
void DocApplyTextSize(Engine& e, int32_t width, int32_t height);
void DocApplyTextWidth(Engine& e, int32_t width, bool screenPixels);

// Message handlers. The layout setters and view options answer 0 without change while
// the field editor is open or an object is being edited.
LRESULT DocSetUnit(Engine& e, WPARAM wParam, LPARAM lParam);             // VXM_SETUNIT
LRESULT DocSetMargins(Engine& e, WPARAM wParam, LPARAM lParam);          // VXM_SETLTMARGINS
LRESULT DocSetLeftMargin(Engine& e, WPARAM wParam, LPARAM lParam);       // VXM_SETLEFTMARGIN
LRESULT DocSetTopMargin(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_SETTOPMARGIN
LRESULT DocSetTextHeight(Engine& e, WPARAM wParam, LPARAM lParam);       // VXM_SETTEXTHEIGHT
LRESULT DocSetTextSize(Engine& e, WPARAM wParam, LPARAM lParam);         // VXM_SETTEXTSIZE
LRESULT DocSetTextWidth(Engine& e, WPARAM wParam, LPARAM lParam);        // VXM_SETTEXTWIDTH
LRESULT DocSetTextWidthScreen(Engine& e, WPARAM wParam, LPARAM lParam);  // VXM_SETTEXTWIDTHEX
LRESULT ViewSetFlag100(Engine& e, WPARAM wParam, LPARAM lParam);         // VXM_SETVIEWFLAG8
LRESULT ViewSetFlag200(Engine& e, WPARAM wParam, LPARAM lParam);         // VXM_SETVIEWFLAG9
LRESULT ViewSetGrayBkgnd(Engine& e, WPARAM wParam, LPARAM lParam);       // VXM_SETGRAYBKGND
LRESULT DocSetFieldBackColor(Engine& e, WPARAM wParam, LPARAM lParam);   // VXM_SETIFBACKCOLOR
LRESULT VXTrueHandler(Engine& e, WPARAM wParam, LPARAM lParam);          // VXM_PING: 1
LRESULT VXNullHandler(Engine& e, WPARAM wParam, LPARAM lParam);          // VXM_RESERVED47: 0

}  // namespace kvrtc
