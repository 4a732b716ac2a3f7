// VXM_SETCHARATTR: style bits and a text colour for the selection, re-breaking what they
// cover, or for the caret (what is typed next) and the object under it.
#pragma once

#include <windows.h>

#include "state/engine.h"

namespace kvrtc {

// The style argument's two special values.
inline constexpr WPARAM CharAttrClearStyle = 0;
inline constexpr WPARAM CharAttrKeepStyle = 255;
inline constexpr COLORREF CharAttrKeepColor = static_cast<COLORREF>(-1);

// 1 done; 0 refused, or VXN_FONTFAILED when a font could not be entered.
LRESULT SelSetCharAttr(Engine& e, WPARAM style, LPARAM color);

}  // namespace kvrtc
