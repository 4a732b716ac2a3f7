/*
 * Helpers that observe the engine from outside, through its temporary files, notification codes
 * and message queue.
 */
#include "support/engine_probes.h"

#include <algorithm>

namespace kvrtc::test {

// Files of other processes match too, so compare counts from before and after.
size_t SwapFileCount() {
    char folder[MAX_PATH] = {};
    if (!GetTempPathA(MAX_PATH, folder)) return 0;
    const std::string pattern = std::string(folder) + "VX*.tmp";
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    size_t count = 0;
    do {
        ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// Other codes may lie between: 1, 5, 2 satisfies {1, 2}. Stepping past each match makes {1, 1}
// need two occurrences.
bool InOrder(const std::vector<WORD>& codes, std::initializer_list<WORD> expected) {
    auto at = codes.begin();
    for (WORD code : expected) {
        at = std::find(at, codes.end(), code);
        if (at == codes.end()) return false;
        ++at;
    }
    return true;
}

size_t CountOf(const std::vector<WORD>& codes, WORD code) {
    return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace kvrtc::test
