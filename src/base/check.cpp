#include "base/check.h"

#include <windows.h>

#include <cstdio>

namespace kvrtc {

void AssertionFailed(const char* condition, const char* file, int line) {
    char text[512];
    std::snprintf(text, sizeof text, "kvrtc assertion failed: %s at %s:%d\n", condition, file, line);
    OutputDebugStringA(text);
    std::fputs(text, stderr);
    std::fflush(stderr);
    __builtin_trap();
}

}  // namespace kvrtc
