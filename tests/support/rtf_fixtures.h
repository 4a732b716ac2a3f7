// The hand-written RTF files under tests/support/fixtures/rtf, found from the test
// program's own sources so that they need no copying.
#pragma once

#include <string>

namespace kvrtc::test {

// The platform path of a fixture, as the converter opens it.
std::string RtfFixturePath(const std::string& name);
// The fixture's bytes; empty when it cannot be read.
std::string ReadRtfFixture(const std::string& name);

}  // namespace kvrtc::test
