// How many style runs the layout has visited to measure and move lines, and how many text
// bytes it has moved between lines. Wrapping a paragraph must stay linear in its runs and
// its bytes; tests read the counts to see that it does.
#pragma once

#include <cstdint>

namespace kvrtc {

inline uint64_t& LayoutRunVisitCounter() {
    static uint64_t visits = 0;
    return visits;
}
inline void CountLayoutRunVisit() { ++LayoutRunVisitCounter(); }
inline uint64_t LayoutRunVisits() { return LayoutRunVisitCounter(); }

inline uint64_t& LayoutBytesMovedCounter() {
    static uint64_t bytes = 0;
    return bytes;
}
inline void CountLayoutBytesMoved(uint64_t bytes) { LayoutBytesMovedCounter() += bytes; }
inline uint64_t LayoutBytesMoved() { return LayoutBytesMovedCounter(); }

}  // namespace kvrtc
