// This program's own converter class, for tests whose engine windows run the code linked
// into the test program (LinkedEngine). The library registers a converter class for
// everyone while it is loaded; without either, an RTF read or write finds no converter.
#pragma once

namespace kvrtc::test {

class LinkedConverterClass {
public:
    LinkedConverterClass();
    ~LinkedConverterClass();
    LinkedConverterClass(const LinkedConverterClass&) = delete;
    LinkedConverterClass& operator=(const LinkedConverterClass&) = delete;

    bool Registered() const { return registered_; }

private:
    bool registered_ = false;
};

}  // namespace kvrtc::test
