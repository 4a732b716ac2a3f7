// Internal assertions. The checked builds stop at a broken invariant, and the
// report names the source line; the optimised builds compile them away.
#pragma once

namespace kvrtc {
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);
}  // namespace kvrtc

#if defined(KVRTC_CHECKED) && KVRTC_CHECKED
#define KVRTC_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::kvrtc::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define KVRTC_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif
