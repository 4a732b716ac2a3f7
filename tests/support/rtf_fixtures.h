// The hand-written RTF files under tests/support/fixtures/rtf, and the native images under
// fixtures/native, found from the test program's own sources so that they need no copying.
#pragma once

#include <string>

namespace kvrtc::test {

// The platform path of a fixture, as the converter opens it.
std::string RtfFixturePath(const std::string& name);
// The fixture's bytes; empty when it cannot be read.
std::string ReadRtfFixture(const std::string& name);
// The bytes of a native image under fixtures/native; empty when it cannot be read.
std::string ReadNativeFixture(const std::string& name);

}  // namespace kvrtc::test
