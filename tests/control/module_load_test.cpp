/*
 * Checks that the built library can be loaded, called by export name, unloaded and loaded again,
 * and that its file carries version information. Each test owns a LoadedLibrary, so no module
 * handle passes from one to the other.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <vector>

#include "support/library.h"

using kvrtc::test::LoadedLibrary;

TEST_CASE("the library loads, answers an export by name, unloads and loads again") {
    // The second round shows that the first unload left nothing behind that stops a new load.
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        LoadedLibrary library;
        REQUIRE(library);
        auto* version = library.Export<DWORD WINAPI()>("VellumixVersion");
        REQUIRE(bool(version));
        // The high word is 4 and the low word 0xDF, which is 223: the same two numbers the version
        // resource is checked for below.
        CHECK(version() == 0x000400DFu);
        auto* info = library.Export<DWORD WINAPI()>("VellumixInfo");
        REQUIRE(bool(info));
        CHECK(info() == 0u);
        CHECK(library.Unload());
        // A null handle proves that the module has really left the process; a leftover reference
        // would keep it mapped.
        CHECK(GetModuleHandleA("kvrtc70.dll") == nullptr);
    }
}

TEST_CASE("the library carries a version resource") {
    LoadedLibrary library;
    REQUIRE(library);
    char path[MAX_PATH] = {};
    REQUIRE(GetModuleFileNameA(library.Handle(), path, MAX_PATH) > 0);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    REQUIRE(size > 0);
    std::vector<char> block(size);
    REQUIRE(GetFileVersionInfoA(path, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The pointer that comes back points into block, so block has to outlive every use of fixed.
    REQUIRE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    CHECK(HIWORD(fixed->dwFileVersionMS) == 4);
    CHECK(LOWORD(fixed->dwFileVersionLS) == 0);
    CHECK(HIWORD(fixed->dwFileVersionLS) == 223);
}
