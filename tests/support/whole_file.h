// Whole files in and out, for tests and the benchmark that put bytes on disk for the
// library to read, or read back what it wrote.
#pragma once

#include <string>
#include <string_view>

namespace kvrtc::test {

// NAME in the user's temporary folder.
std::string TempPath(std::string_view name);

// Every byte of the file; empty when it cannot be opened.
std::string ReadWholeFile(const std::string& path);

// Makes or replaces the file with exactly these bytes; false when that failed.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kvrtc::test
