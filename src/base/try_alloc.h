// The standard containers report exhausted memory by throwing; our operations report it as
// their failure result instead, so every growth that may fail goes through TryAlloc.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

namespace kvrtc {

// Runs `grow` and answers whether it completed; a container that threw is left as its
// strong guarantee leaves it, which for the growth used here is unchanged.
template <class Grow>
[[nodiscard]] bool TryAlloc(Grow&& grow) noexcept {
    try {
        std::forward<Grow>(grow)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace kvrtc
