// Reading RTF into the document: the engine creates a converter window for a file or a
// memory text and answers each of its notifications by changing the document at the
// caret. The header and footer panes of an owner receive the parts that belong to them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/engine.h"

namespace kvrtc {

// Results of RtfLoadFile.
inline constexpr uint16_t RtfLoadDone = 0;
inline constexpr uint16_t RtfLoadCantOpen = 0xFFFF;  // no converter, or the file cannot be opened
inline constexpr uint16_t RtfLoadNotRtf = 0xFFFB;    // empty, or not RTF
inline constexpr uint16_t RtfLoadFailed = 0xFFFE;    // a change of the document failed

// Loads (the caller emptied the document) or inserts an RTF file at the caret. The caller
// puts the caret at the document's start afterwards.
uint16_t RtfLoadFile(Engine& e, const char* fileName, bool insert);

// VXM_PASTERTF: lParam the HGLOBAL of a NUL-terminated RTF text, which stays the caller's.
// 1, or 0 when the text is no RTF, the block cannot be read or the insertion failed.
LRESULT RtfInsertFromMemory(Engine& e, WPARAM wParam, LPARAM lParam);

// VXM_RTFBEGIN: wParam the converter, lParam the insert flag. VXM_RTFEND: lParam's low
// word the painting state to restore, its high word the word-wrap option.
LRESULT RtfBeginMessage(Engine& e, WPARAM wParam, LPARAM lParam);
LRESULT RtfEndMessage(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
