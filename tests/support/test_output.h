// Where tests leave files for the test script to check (printed jobs and their
// expected text, screenshots).
#pragma once

#include <string>

namespace kvrtc::test {

// The folder the script names in KVRTC_TEST_OUTPUT, else the current directory.
std::string OutputDir();
std::string OutputPath(const std::string& name);

}  // namespace kvrtc::test
