// The header and footer panes of a pane owner through an RTF file: saved in their own
// groups, loaded back into the panes of another owner, and never into its body.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_styles.h>

#include <cstring>
#include <string>

#include "support/editor.h"
#include "support/test_output.h"

using namespace kvrtc::test;

namespace {

struct PaneOwner {
    PaneOwner() : editor(VXS_PANEOWNER) { FindPanes(); }
    // A load builds the document anew, panes included.
    void FindPanes() {
        HWND panes[2] = {};
        editor.Send(VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        header = panes[0];
        footer = panes[1];
    }
    Editor editor;
    HWND header = nullptr;
    HWND footer = nullptr;
};

LRESULT Paste(HWND window, const std::string& rtf) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
    REQUIRE(block);
    std::memcpy(GlobalLock(block), rtf.c_str(), rtf.size() + 1);
    GlobalUnlock(block);
    const LRESULT answer = SendMessageA(window, VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
    return answer;
}

std::string TextOf(HWND window) {
    char text[512] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The whole document of a window as the RTF a copy makes of it.
std::string CopiedRtf(HWND window) {
    SendMessageA(window, VXM_SELECTALL, 0, 0);
    auto block = reinterpret_cast<HGLOBAL>(SendMessageA(window, VXM_COPYRTF, 0, 0));
    REQUIRE(block);
    std::string rtf(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return rtf;
}

std::string FileText(const std::string& path) {
    std::string text;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

}  // namespace

TEST_CASE("header and footer panes survive an RTF save and load, in their panes and styles") {
    const std::string path = OutputPath("rtf-panes.rtf");
    {
        PaneOwner source;
        REQUIRE(source.header);
        REQUIRE(source.footer);
        // "\\deff0" gives the text its face: without it the text names no font of the table.
        REQUIRE(Paste(source.header,
                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                      "Page {\\b header}}") == 1);
        REQUIRE(Paste(source.footer,
                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}"
                      "\\qc {\\i footer} text}") == 1);
        REQUIRE(Paste(source.editor.Handle(), "{\\rtf1\\ansi Body\\par second}") == 1);
        REQUIRE(source.editor.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    }
    const std::string saved = FileText(path);
    CHECK(saved.find("{\\header") != std::string::npos);
    CHECK(saved.find("{\\footer") != std::string::npos);
    CHECK(saved.find("Times New Roman") != std::string::npos);
    CHECK(saved.find("Courier New") != std::string::npos);

    PaneOwner loaded;
    REQUIRE(loaded.editor.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    loaded.FindPanes();
    REQUIRE(loaded.header);
    REQUIRE(loaded.footer);
    CHECK(TextOf(loaded.header) == "Page header");
    CHECK(TextOf(loaded.footer) == "footer text");
    CHECK(TextOf(loaded.editor.Handle()) == "Body\r\nsecond");

    const std::string header = CopiedRtf(loaded.header);
    CHECK(header.find("{\\b\\f") != std::string::npos);
    CHECK(header.find("Times New Roman") != std::string::npos);
    const std::string footer = CopiedRtf(loaded.footer);
    CHECK(footer.find("\\qc") != std::string::npos);
    CHECK(footer.find("{\\i\\f") != std::string::npos);
    CHECK(footer.find("Courier New") != std::string::npos);
    DeleteFileA(path.c_str());
}
