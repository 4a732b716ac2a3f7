// Values inside the RTF converter's records: style bits, font families, alignments.
// Free of platform headers, so that code which only reads RTF can use them.
#pragma once

#include <cstddef>
#include <cstdint>

// Style bits of a run or stylesheet entry.
inline constexpr int32_t RTF_ITALIC = 1;
inline constexpr int32_t RTF_BOLD = 2;
inline constexpr int32_t RTF_STRIKE = 4;
inline constexpr int32_t RTF_SMALLCAPS = 8;
inline constexpr int32_t RTF_CAPS = 16;
inline constexpr int32_t RTF_HIDDEN = 32;
inline constexpr int32_t RTF_UNDERLINE = 64;

// Font families of a font entry.
inline constexpr int32_t RTF_FAMILY_SWISS = 1;
inline constexpr int32_t RTF_FAMILY_MODERN = 2;
inline constexpr int32_t RTF_FAMILY_ROMAN = 3;
inline constexpr int32_t RTF_FAMILY_SCRIPT = 4;
inline constexpr int32_t RTF_FAMILY_DECOR = 5;
inline constexpr int32_t RTF_FAMILY_TECH = 6;
inline constexpr int32_t RTF_FAMILY_NIL = 7;

// Alignment of a stylesheet entry.
inline constexpr int32_t RTF_ALIGN_NONE = 0;
inline constexpr int32_t RTF_ALIGN_LEFT = 1;
inline constexpr int32_t RTF_ALIGN_RIGHT = 2;
inline constexpr int32_t RTF_ALIGN_CENTER = 3;
inline constexpr int32_t RTF_ALIGN_JUSTIFY = 4;

inline constexpr size_t RTF_PLACEABLE_HEADER_SIZE = 22;
