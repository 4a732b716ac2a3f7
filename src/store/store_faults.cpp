#include "store/store_faults.h"

namespace kvrtc {

namespace {

// Points still to pass before the failing one; 0 when disarmed. Stores live on the thread
// of their windows, and tests arm from that thread.
std::uint32_t g_pointsLeft = 0;
bool g_fired = false;

}  // namespace

void StoreFaultsArm(std::uint32_t point) {
    g_pointsLeft = point;
    g_fired = false;
}

bool StoreFaultFired() { return g_fired; }

bool StoreFaultHere() {
    if (g_pointsLeft == 0 || --g_pointsLeft != 0) return false;
    g_fired = true;
    return true;
}

}  // namespace kvrtc
