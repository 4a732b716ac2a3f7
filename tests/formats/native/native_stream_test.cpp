// The byte stream's append mode: writing resumes over the last record frame of a file.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "formats/native/native_format.h"
#include "formats/native/native_stream.h"
#include "support/whole_file.h"

using namespace kvrtc;
using namespace kvrtc::test;

TEST_CASE("an appending stream writes over the file's closing frame, through its buffer and past it") {
    const std::string path = TempPath("kvrtc_append.vxt");
    const std::string end("\x02\xC0\x00\x00", 4);
    const std::string large(StreamBufferBytes + 100, 'L');
    for (const std::string& added : {std::string("xyz") + end, large + end}) {
        CAPTURE(added.size());
        REQUIRE(WriteWholeFile(path, "head" + end));
        NativeStream stream;
        unsigned error = 0;
        REQUIRE(stream.OpenAppend(path.c_str(), error));
        CHECK(stream.Position() == 4);
        REQUIRE(stream.Write(added.data(), static_cast<uint32_t>(added.size())));
        CHECK(stream.Position() == 4 + added.size());
        REQUIRE(stream.Close());
        CHECK(ReadWholeFile(path) == "head" + added);
    }
    DeleteFileA(path.c_str());
}

TEST_CASE("a file shorter than a record frame, or one that is missing, cannot be appended to") {
    const std::string path = TempPath("kvrtc_append_short.vxt");
    REQUIRE(WriteWholeFile(path, "abc"));
    NativeStream stream;
    unsigned error = 0;
    CHECK_FALSE(stream.OpenAppend(path.c_str(), error));
    CHECK(ReadWholeFile(path) == "abc");
    DeleteFileA(path.c_str());
    NativeStream missing;
    CHECK_FALSE(missing.OpenAppend(path.c_str(), error));
    CHECK(error != 0);
}
