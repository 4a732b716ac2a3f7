// Document information kept with the engine: its texts, the format word and the
// stamp of the engine version that saved it; and the messages that exchange them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kvrtc/doc_info.h"
#include "store/page_handle.h"

namespace kvrtc {

class PageStore;
struct Engine;

struct DocInfoState {
    // Title, subject, operator, author, keywords, comment, creation time, time of the
    // last save, time of the last print: NUL-terminated texts in page-store blocks, null
    // for an empty slot.
    PageHandle Texts[VXDI_TEXTS] = {};
    uint16_t FormatWord = 0;
    uint32_t SavedByVersion = 0;
    uint32_t SaveCounter = 0;
};

// Texts longer than a page-store block holds are refused.
inline constexpr size_t DocInfoTextMax = 16383;

// Stores a text in a slot; the slot keeps its old text when no block could be had.
// A null text empties the slot.
bool DocInfoSetText(PageStore& store, DocInfoState& info, int slot, const char* text);
// The text of a slot; empty for an empty slot or one that cannot be read.
std::string DocInfoText(PageStore& store, const DocInfoState& info, int slot);
// Frees every text and empties the slots.
void DocInfoClear(PageStore& store, DocInfoState& info);

// VXM_GETDOCINFO: lParam a DocInfo that receives copies. 1, or 0 when a copy could not
// be made (that slot is null, the others are still filled).
LRESULT DocInfoGet(Engine& e, WPARAM wParam, LPARAM lParam);
// VXM_SETDOCINFO: lParam a DocInfoTexts. 1, or 0 when a text could not be stored (its
// slot keeps the old text).
LRESULT DocInfoSet(Engine& e, WPARAM wParam, LPARAM lParam);

}  // namespace kvrtc
