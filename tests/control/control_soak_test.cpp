// A thousand controls made, used through the script exports and destroyed, one after
// another: the process's heaps, GDI objects, atoms, temporary files and memory stay level.
#include <doctest/doctest.h>

#include <windows.h>

#include <psapi.h>

#include <kvrtc/control.h>

#include <cstdio>
#include <string>

#include "control/hosted_control.h"
#include "kvvm70/kvvm70.h"
#include "support/gdi_tracker.h"
#include "support/recording_parent.h"

using namespace kvrtc::test;

namespace {

constexpr int Controls = 1000;
constexpr int WarmUp = 50;

// Global atoms are numbered from 0xC000; an atom exists when its name can be read.
int GlobalAtoms() {
    int count = 0;
    char name[256];
    for (unsigned atom = 0xC000; atom <= 0xFFFF; ++atom)
        if (GlobalGetAtomNameA(static_cast<ATOM>(atom), name, sizeof name)) ++count;
    return count;
}

int TempFiles() {
    char directory[MAX_PATH];
    if (!GetTempPathA(sizeof directory, directory)) return -1;
    const std::string pattern = std::string(directory) + "*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PagefileUsage;
}

struct Levels {
    int heaps;
    size_t gdi;
    int atoms;
    int files;
    size_t bytes;
};

// One control's life: text, a field, formats, an RTF copy pasted back, a save, a paint.
// The controls share one parent, since a top-level window of the test bed takes seconds
// to go.
void UseOneControl(HWND parent, Script& script, const std::string& savePath) {
    ControlCreateParams params = PlainParams();
    params.rulerBar = 1;
    params.tabBar = 1;
    HWND control = CreateWindowExA(0, RTC_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 480, 320, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)),
                                   GetModuleHandleA(nullptr), &params);
    REQUIRE(control);
    HostObject* object = script.Object(control);
    CHECK(script.Call("rtcReplaceText", object, {ScriptArg::Text("Dear reader, ")}).value.value == 13);
    CHECK(script.Call("rtcInputFieldInsert", object, {ScriptArg::Text("name")}).value.value == 1);
    script.Call("rtcSetTextStyle", object,
                {ScriptArg::Int(1), ScriptArg::Int(0), ScriptArg::Int(0), ScriptArg::Int(0),
                 ScriptArg::Int(1), ScriptArg::Int(0)});
    script.Call("rtcReplaceText", object, {ScriptArg::Text(" thank you.")});
    script.Call("rtcSelectTextAll", object);
    const ScriptResult rtf = script.Call("rtcCopyRTF", object, {ScriptArg::Int(1)});
    const std::string copied = rtf.Text();
    CHECK(copied.rfind("{\\rtf", 0) == 0);
    script.Call("rtcPasteRTF", object, {ScriptArg::Text(copied.c_str())});
    CHECK(script.Call("rtcSaveDocument", object, {ScriptArg::Text(savePath.c_str())}).value.value == 1);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DestroyWindow(control);
    CHECK_FALSE(IsWindow(control));
}

}  // namespace

TEST_CASE("a thousand controls made, used and destroyed leave the process as they found it") {
    LoadedLibrary library;
    REQUIRE(library);
    GdiTracker gdi({library.Handle()});
    Script script;
    RecordingParent parent;
    SetWindowPos(parent.Handle(), nullptr, 0, 0, 520, 380, SWP_NOZORDER | SWP_NOMOVE);
    ShowWindow(parent.Handle(), SW_SHOWNOACTIVATE);
    char directory[MAX_PATH];
    REQUIRE(GetTempPathA(sizeof directory, directory));
    const std::string savePath = std::string(directory) + "kvrtc-soak.rtf";

    auto measure = [&] {
        return Levels{HostHeapsAlive(), gdi.Live(), GlobalAtoms(), TempFiles(), PrivateBytes()};
    };
    // The first controls load fonts, classes and caches that stay for the module's life.
    for (int i = 0; i < WarmUp; ++i) UseOneControl(parent.Handle(), script, savePath);
    const Levels before = measure();
    for (int i = WarmUp; i < Controls; ++i) UseOneControl(parent.Handle(), script, savePath);
    const Levels after = measure();
    DeleteFileA(savePath.c_str());

    CHECK(after.heaps == before.heaps);
    if (gdi.Watching()) CHECK(after.gdi == before.gdi);
    CHECK(after.atoms == before.atoms);
    CHECK(after.files == before.files);
    MESSAGE("private bytes before " << before.bytes << ", after " << after.bytes);
    if (before.bytes && after.bytes) CHECK(after.bytes < before.bytes + size_t{4} * 1024 * 1024);
}
