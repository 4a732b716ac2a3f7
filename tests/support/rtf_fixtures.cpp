#include "support/rtf_fixtures.h"

#include <windows.h>

#include <algorithm>

namespace kvrtc::test {

namespace {

// The sources are compiled by absolute path; a Unix one is reached through the drive
// that maps the root.
std::string SourceFolder() {
    std::string file = __FILE__;
    if (!file.empty() && file.front() == '/') file = "Z:" + file;
    std::replace(file.begin(), file.end(), '/', '\\');
    return file.substr(0, file.find_last_of('\\'));
}

}  // namespace

std::string RtfFixturePath(const std::string& name) { return SourceFolder() + "\\fixtures\\rtf\\" + name; }

std::string ReadRtfFixture(const std::string& name) {
    const std::string path = RtfFixturePath(name);
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

}  // namespace kvrtc::test
