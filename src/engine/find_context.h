// The state of a search in an engine window.
#pragma once

namespace kvrtc {

// TODO: the pattern, its options and the position reached come with the find code.
struct FindContext {};

}  // namespace kvrtc
