// A form-mode window that grows with what is typed into it: wider to its widest line
// with automatic width, taller to its text with automatic growth, as far as its parent
// lets it; beyond that the parent is asked to scroll.
#pragma once

#include "state/engine.h"

namespace kvrtc {

bool FormFitsWidth(const EngineRecord& rec);   // form mode with automatic width
bool FormFitsHeight(const EngineRecord& rec);  // form mode with automatic growth

// Widens or narrows the window to its widest line and a little room for the caret.
void FieldEditAutoWidth(Engine& e);
// Makes the window as high as its text.
void FieldEditAutoHeight(Engine& e);

}  // namespace kvrtc
