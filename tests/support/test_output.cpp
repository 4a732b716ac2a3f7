#include "support/test_output.h"

#include <windows.h>

namespace kvrtc::test {

std::string OutputDir() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("KVRTC_TEST_OUTPUT", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return ".";
    return buffer;
}

std::string OutputPath(const std::string& name) { return OutputDir() + "\\" + name; }

}  // namespace kvrtc::test
