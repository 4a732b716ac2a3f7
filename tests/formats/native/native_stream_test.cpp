// The byte stream's append mode: writing resumes over the end record of a native file, or
// after the last byte of any other.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "formats/native/native_format.h"
#include "formats/native/native_stream.h"
#include "support/whole_file.h"

using namespace kvrtc;
using namespace kvrtc::test;

// The file is 4 bytes of text and a 4-byte end record. Writing starts at position 4, so the old
// end record is overwritten, and what is added has to bring a new one: "head" and "xyz" with its
// end give 11 bytes.
TEST_CASE("an appending stream writes over the file's closing frame, through its buffer and past it") {
    const std::string path = TempPath("kvrtc_append.vxt");
    // The length is passed because the record contains NUL bytes, at which a plain C string would
    // stop.
    const std::string end("\x02\xC0\x00\x00", 4);
    // 100 bytes more than the stream's buffer, so this write cannot be held in the buffer whole.
    const std::string large(StreamBufferBytes + 100, 'L');
    for (const std::string& added : {std::string("xyz") + end, large + end}) {
        CAPTURE(added.size());
        REQUIRE(WriteWholeFile(path, "head" + end));
        NativeStream stream;
        unsigned error = 0;
        REQUIRE(stream.OpenAppend(path.c_str(), AppendAt::EndRecord, error));
        CHECK(stream.Position() == 4);
        REQUIRE(stream.Write(added.data(), static_cast<uint32_t>(added.size())));
        CHECK(stream.Position() == 4 + added.size());
        REQUIRE(stream.Close());
        CHECK(ReadWholeFile(path) == "head" + added);
    }
    DeleteFileA(path.c_str());
}

// "abc" is shorter than an end record, and the other text is long enough but ends in something
// else. The open is refused for both, and the contents must not change.
TEST_CASE("a native append needs the file's end record, and leaves any other file as it is") {
    const std::string path = TempPath("kvrtc_append_short.vxt");
    for (const std::string& content : {std::string("abc"), std::string("text that ends in no record")}) {
        CAPTURE(content);
        REQUIRE(WriteWholeFile(path, content));
        NativeStream stream;
        unsigned error = 0;
        CHECK_FALSE(stream.OpenAppend(path.c_str(), AppendAt::EndRecord, error));
        CHECK(ReadWholeFile(path) == content);
    }
    // With the file gone, the loop below opens a path that does not exist. Neither mode creates
    // the file, and both give an error code.
    DeleteFileA(path.c_str());
    for (const AppendAt at : {AppendAt::EndRecord, AppendAt::FileEnd}) {
        NativeStream missing;
        unsigned error = 0;
        CHECK_FALSE(missing.OpenAppend(path.c_str(), at, error));
        CHECK(error != 0);
    }
}

// Three bytes could not hold an end record, and this mode does not ask for one: it starts at
// position 3 and keeps all that was there.
TEST_CASE("an append at the file's end keeps every byte there and writes after them") {
    const std::string path = TempPath("kvrtc_append_end.txt");
    REQUIRE(WriteWholeFile(path, "abc"));
    NativeStream stream;
    unsigned error = 0;
    REQUIRE(stream.OpenAppend(path.c_str(), AppendAt::FileEnd, error));
    CHECK(stream.Position() == 3);
    REQUIRE(stream.Write("def", 3));
    REQUIRE(stream.Close());
    CHECK(ReadWholeFile(path) == "abcdef");
    DeleteFileA(path.c_str());
}
