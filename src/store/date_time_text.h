// The date-and-time stamps of the document information: "yyyy-MM-dd-HH.mm.ss" of the
// local time, 19 characters, on the 24-hour clock.
#pragma once

#include <windows.h>

#include <string>

#include "store/page_handle.h"

namespace kvrtc {

class PageStore;

inline constexpr size_t DateTimeTextLength = 19;

// The stamp of a moment; empty when the system cannot format it.
std::string FormatDateTimeText(const SYSTEMTIME& time);

// MakeDateTimeText: the stamp of the current local time in `text`, a new block when it
// is null, else the given block resized. False on failure; a given block is kept then.
bool MakeDateTimeText(PageStore& store, PageHandle& text);

}  // namespace kvrtc
