#include "support/rtf_fixtures.h"

#include <algorithm>

#include "support/whole_file.h"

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

std::string ReadRtfFixture(const std::string& name) { return ReadWholeFile(RtfFixturePath(name)); }

std::string ReadNativeFixture(const std::string& name) {
    return ReadWholeFile(SourceFolder() + "\\fixtures\\native\\" + name);
}

}  // namespace kvrtc::test
