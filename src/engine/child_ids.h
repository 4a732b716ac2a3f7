// Control ids of the engine's child windows; a child's notifications and colour queries
// name it by these.
#pragma once

namespace kvrtc {

inline constexpr int HeaderPaneId = 3241;
inline constexpr int FooterPaneId = 3242;
inline constexpr int SplitterId = 3243;
inline constexpr int FieldEditorId = 3244;
inline constexpr int ConverterId = 3245;
inline constexpr int ClipRenderId = 3246;
inline constexpr int PreviewId = 3256;

}  // namespace kvrtc
