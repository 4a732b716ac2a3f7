// How many style runs the layout has visited to measure and move lines. Wrapping a
// paragraph must stay linear in its runs; tests read the count to see that it does.
#pragma once

#include <cstdint>

namespace kvrtc {

inline uint64_t& LayoutRunVisitCounter() {
    static uint64_t visits = 0;
    return visits;
}
inline void CountLayoutRunVisit() { ++LayoutRunVisitCounter(); }
inline uint64_t LayoutRunVisits() { return LayoutRunVisitCounter(); }

}  // namespace kvrtc
