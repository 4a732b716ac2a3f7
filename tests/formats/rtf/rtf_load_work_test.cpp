// Work that reading RTF into an engine window does once per read, not once per run of
// text: counted at the library's imports while files with few and with many format
// changes are read.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/engine_messages.h>
#include <kvrtc/rtf_converter.h>

#include <cstring>
#include <string>

#include "support/editor.h"
#include "support/import_patches.h"
#include "support/whole_file.h"

using namespace kvrtc::test;

namespace {

// Calls about converter windows.
struct Counts {
    size_t parents = 0;        // GetParent
    size_t ids = 0;            // GetDlgCtrlID
    size_t valueAsks = 0;      // IXM_GETVALUE sent
    size_t notifications = 0;  // WM_COMMAND sent on behalf of one
    size_t faceLookups = 0;    // FindAtomA, for any window: how fonts are found
};

Counts g_counts;

bool IsConverter(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, RTF_CONVERTER_CLASS) == 0;
}

HWND WINAPI CountGetParent(HWND window) {
    if (IsConverter(window)) ++g_counts.parents;
    return GetParent(window);
}

int WINAPI CountGetDlgCtrlID(HWND window) {
    if (IsConverter(window)) ++g_counts.ids;
    return GetDlgCtrlID(window);
}

ATOM WINAPI CountFindAtomA(LPCSTR name) {
    ++g_counts.faceLookups;
    return FindAtomA(name);
}

LRESULT WINAPI CountSendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == IXM_GETVALUE && IsConverter(window)) ++g_counts.valueAsks;
    if (message == WM_COMMAND && IsConverter(reinterpret_cast<HWND>(lParam))) ++g_counts.notifications;
    return SendMessageA(window, message, wParam, lParam);
}

template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

// Counts the library's calls from the moment it is made until it goes.
class ImportCounter {
public:
    explicit ImportCounter(HMODULE library) {
        g_counts = {};
        watching_ = Patch(library, "GetParent", Address(CountGetParent)) &&
                    Patch(library, "GetDlgCtrlID", Address(CountGetDlgCtrlID)) &&
                    Patch(library, "SendMessageA", Address(CountSendMessageA)) &&
                    Patch(library, "FindAtomA", Address(CountFindAtomA), "kernel32.dll");
    }
    bool Watching() const { return watching_; }

private:
    bool Patch(HMODULE library, const char* name, void* counter, const char* module = "user32.dll") {
        return patches_.Patch(library, ExportedFunction(module, name), counter) > 0;
    }

    ImportPatches patches_;
    bool watching_ = false;
};

// Words in bold, italic and plain groups by turns: a run of text for each word.
std::string ManyRuns(int words) {
    static const char* const looks[] = {"\\b ", "\\i ", "\\plain "};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}";
    for (int i = 0; i < words; ++i) {
        rtf += "{";
        rtf += looks[i % 3];
        rtf += "word ";
        rtf += "}";
        if (i % 25 == 24) rtf += "\\par ";
    }
    return rtf + "}";
}

// A host's subclass of the window, counting the converter notifications that reach it.
WNDPROC g_original = nullptr;
size_t g_seen = 0;

LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && IsConverter(reinterpret_cast<HWND>(lParam))) ++g_seen;
    return CallWindowProcA(g_original, window, message, wParam, lParam);
}

// What reading a file with so many words cost, through a file message.
Counts Read(const Editor& editor, UINT message, int words) {
    const std::string path = TempPath("rtf-load-work.rtf");
    REQUIRE(WriteWholeFile(path, ManyRuns(words)));
    Counts counts;
    {
        ImportCounter counter(editor.Library());
        REQUIRE(counter.Watching());
        REQUIRE(editor.Send(message, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
        counts = g_counts;
    }
    DeleteFileA(path.c_str());
    return counts;
}

}  // namespace

TEST_CASE("reading an RTF file finds its fonts and the converter's parent, id and values once, not per run") {
    Editor editor;
    REQUIRE(editor.Alive());
    for (UINT message : {VXM_LOADRTFFILE, VXM_INSERTRTFFILE}) {
        CAPTURE(message);
        const Counts few = Read(editor, message, 10);
        const LRESULT before = editor.Send(WM_GETTEXTLENGTH);
        const Counts many = Read(editor, message, 400);
        // The runs did reach the window, each by a call of its own rather than a message.
        CHECK(editor.Send(WM_GETTEXTLENGTH) >=
              (message == VXM_INSERTRTFFILE ? before : 0) + LRESULT{400} * 5);
        CHECK(many.notifications == 0);
        CHECK(few.valueAsks == 0);
        CHECK(many.valueAsks == 0);
        CHECK(many.parents == few.parents);
        CHECK(many.ids == few.ids);
        CHECK(many.faceLookups == few.faceLookups);
    }
}

TEST_CASE("a host that subclasses the window sees the notifications of its RTF reads") {
    Editor editor;
    REQUIRE(editor.Alive());
    g_seen = 0;
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editor.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watch)));
    REQUIRE(static_cast<bool>(g_original));
    const Counts counts = Read(editor, VXM_LOADRTFFILE, 400);
    SetWindowLongPtrA(editor.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
    CHECK(counts.notifications >= 400);
    CHECK(g_seen == counts.notifications);
    CHECK(editor.Send(WM_GETTEXTLENGTH) >= LRESULT{400} * 5);
}

TEST_CASE("after an RTF file came in, the caret stands at the start with the x of the start") {
    Editor editor;
    REQUIRE(editor.Alive());
    editor.SetText("some text before");
    const std::string path = TempPath("rtf-load-caret.rtf");
    REQUIRE(WriteWholeFile(path, ManyRuns(60)));
    for (UINT message : {VXM_LOADRTFFILE, VXM_INSERTRTFFILE}) {
        CAPTURE(message);
        editor.Send(VXM_CARETTODOCEND);
        REQUIRE(editor.Send(message, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
        const auto* caret = reinterpret_cast<const uint32_t*>(editor.Send(VXM_GETCARETPOS));
        REQUIRE(caret);
        CHECK(caret[0] == 0);
        CHECK(caret[1] == 0);
        const LRESULT x = editor.Send(VXM_GETCARETXPOS);
        editor.Send(VXM_CARETTODOCSTART);
        CHECK(editor.Send(VXM_GETCARETXPOS) == x);
    }
    DeleteFileA(path.c_str());
}
