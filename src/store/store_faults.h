// A countdown that makes one of the page store's allocations or swap writes fail as if
// memory or the disk had run out: tests arm it to walk every failure path of the engine in
// turn. The shipped window never arms it, and nothing outside the engine's code reaches it.
#pragma once

#include <cstdint>

namespace kvrtc {

// The `point`th allocation or swap write from now fails (1: the next one); 0 disarms. Each
// arming fails one point only.
void StoreFaultsArm(std::uint32_t point);
// Whether the armed point was reached and failed.
bool StoreFaultFired();
// Asked at each allocation and swap write of every store: true when this one is to fail.
bool StoreFaultHere();

}  // namespace kvrtc
