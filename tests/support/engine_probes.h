// Things tests look at around engine windows: swap files in the temporary folder, and
// orders of notification codes.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kvrtc::test {

// Swap files of page stores (VX*.tmp) now in the temporary folder.
size_t SwapFileCount();

// Whether `expected` occurs in `codes` in this order, other codes between them allowed.
bool InOrder(const std::vector<WORD>& codes, std::initializer_list<WORD> expected);
size_t CountOf(const std::vector<WORD>& codes, WORD code);

// Removes and dispatches the messages waiting for this thread.
void PumpMessages();

}  // namespace kvrtc::test
