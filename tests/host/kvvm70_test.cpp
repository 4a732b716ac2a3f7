// The host stand-in must behave as the library expects of the real host module.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "kvvm70/kvvm70.h"
#include "support/test_output.h"

namespace {

std::string LongFileName() {
    // Deeper than OpenFile's 127-character limit.
    std::string dir = kvrtc::test::OutputDir();
    for (int i = 0; i < 4; ++i) {
        dir += "\\a-folder-name-long-enough-to-pass-the-old-limit-" + std::to_string(i);
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    return dir + "\\swap.tmp";
}

}  // namespace

TEST_CASE("HostOpenFile creates, reopens and deletes files beyond OpenFile's name limit") {
    const std::string name = LongFileName();
    REQUIRE(name.size() > 127);
    OFSTRUCT info{};
    HFILE file = HostOpenFile(name.c_str(), &info, OF_CREATE | OF_READWRITE);
    REQUIRE(file >= 0);
    CHECK(_lwrite(file, "swap", 4) == 4u);
    CHECK(_llseek(file, 0, FILE_BEGIN) == 0);
    char back[4] = {};
    CHECK(_lread(file, back, 4) == 4u);
    CHECK(std::memcmp(back, "swap", 4) == 0);

    SUBCASE("a file held open without sharing reports error 32") {
        _lclose(file);
        file = HFILE_ERROR;
        HANDLE holder = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(holder != INVALID_HANDLE_VALUE);
        OFSTRUCT busy{};
        CHECK(HostOpenFile(name.c_str(), &busy, OF_READWRITE | OF_SHARE_EXCLUSIVE) == HFILE_ERROR);
        CHECK(busy.nErrCode == 32);
        CloseHandle(holder);
    }
    if (file != HFILE_ERROR) _lclose(file);

    CHECK(HostOpenFile(name.c_str(), &info, OF_EXIST) > 0);
    CHECK(HostOpenFile(name.c_str(), &info, OF_DELETE) > 0);
    CHECK(HostOpenFile(name.c_str(), &info, OF_READ) == HFILE_ERROR);
    CHECK(HostOpenFile(name.c_str(), &info, OF_DELETE) == HFILE_ERROR);
}

TEST_CASE("HostGetDefaultPrinter names the test bed's default printer within 81 bytes") {
    char buffer[HostPrinterNamesSize + 8];
    std::memset(buffer, 0x55, sizeof buffer);
    char* driver = nullptr;
    char* device = nullptr;
    char* port = nullptr;
    REQUIRE(HostGetDefaultPrinter(&driver, &device, &port, buffer) != 0);
    CHECK(std::string(device) == "KV PostScript 600");
    CHECK(std::string(port) == "C:\\kv600.ps");
    CHECK(!std::string(driver).empty());
    for (const char* name : {driver, device, port}) {
        CHECK(name >= buffer);
        CHECK(name + std::strlen(name) < buffer + HostPrinterNamesSize);
    }
    for (size_t i = HostPrinterNamesSize; i < sizeof buffer; ++i) CHECK(buffer[i] == 0x55);
}

TEST_CASE("HostConvertText agrees with HostConvertTextLength and leaves the terminator") {
    const char text[] = "line one\r\nline two";
    const int length = static_cast<int>(std::strlen(text));
    const int converted = HostConvertTextLength(text, length, 0, 1);
    REQUIRE(converted > 0);
    std::string out(static_cast<size_t>(converted) + 1, '\0');
    HostConvertText(text, length, out.data(), converted, 0, 1);
    CHECK(out.back() == '\0');
    CHECK(std::strlen(out.c_str()) == static_cast<size_t>(converted));
}
