// The progress of a long operation, reported to a parent that has no status window
// attached: the prefix with 0 % first, the share done, and an empty text at the end.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/editor.h"
#include "support/test_output.h"

using namespace kvrtc::test;

// The handler runs inside the reformat, each time a notification arrives, and asks the sender for
// its current text. The list thus holds the texts in the order in which the parent was told of
// them.
TEST_CASE("formatting the whole document reports \"Format: \" from 0 % to an empty text") {
    RecordingParent parent;
    Editor editor(parent);
    REQUIRE(editor.Alive());
    std::vector<std::string> texts;
    parent.OnEvery(VXN_STATUSTEXT, [&texts](HWND sender) {
        // The result carries a pointer, which is usable because the sender lives in this process;
        // the text is copied at once.
        texts.emplace_back(reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0)));
        return LRESULT{0};
    });
    editor.Send(VXM_REFORMATALL);
    // Also guards front() and back(), which are undefined on an empty vector.
    REQUIRE(texts.size() >= 2);
    CHECK(texts.front() == "Format: 0%");
    CHECK(texts.back().empty());
    // Skips the first and last text, checked above; rfind from position 0 tests for a prefix only.
    for (size_t i = 1; i + 1 < texts.size(); ++i) CHECK(texts[i].rfind("Format: ", 0) == 0);
}

TEST_CASE("loading and saving a text file report \"Load: \" and \"Save: \" from 0 % to an empty text") {
    RecordingParent parent;
    Editor editor(parent);
    REQUIRE(editor.Alive());
    const std::string path = kvrtc::test::OutputPath("progress.txt");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    const std::string line(70, 'x');
    DWORD written = 0;
    // 2000 lines of 70 letters and a two-byte line end make 144,000 bytes.
    for (int i = 0; i < 2000; ++i) {
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        WriteFile(file, "\r\n", 2, &written, nullptr);
    }
    // The file was opened without sharing, so the engine could not open it before this handle is
    // closed.
    CloseHandle(file);
    std::vector<std::string> texts;
    parent.OnEvery(VXN_STATUSTEXT, [&texts](HWND sender) {
        texts.emplace_back(reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0)));
        return LRESULT{0};
    });
    struct Case {
        UINT message;
        WPARAM mode;
        const char* prefix;
    };
    // The order matters: the load needs the file written above, and the save then writes the
    // loaded document back to the same path.
    for (const Case c : {Case{VXM_LOADANSIFILE, 0, "Load: "}, Case{VXM_SAVEANSIFILE, 0x1001, "Save: "}}) {
        CAPTURE(c.prefix);
        // The handler stays registered for both cases, so the texts of the load must go before the
        // save.
        texts.clear();
        CHECK(editor.Send(c.message, c.mode, reinterpret_cast<LPARAM>(path.c_str())) == 1);
        // From the prefix at 0 % to the empty text that ends the display, each percentage
        // shown at most once.
        const auto begin = std::find(texts.begin(), texts.end(), std::string(c.prefix) + "0%");
        REQUIRE(begin != texts.end());
        const auto end = std::find(begin, texts.end(), std::string());
        REQUIRE(end != texts.end());
        CHECK(end - begin >= 2);
        // The percentages 0 to 100 make 101 texts at most; the empty one at end is not counted.
        CHECK(end - begin <= 101);
        for (auto text = begin; text != end; ++text) CHECK(text->rfind(c.prefix, 0) == 0);
    }
}

TEST_CASE("paginating shows \"Paginate: Page \" with each page found and reports each new page") {
    RecordingParent parent;
    Editor editor(parent);
    REQUIRE(editor.Alive());
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line\r\n";
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    std::vector<std::string> texts;
    parent.OnEvery(VXN_STATUSTEXT, [&texts](HWND sender) {
        texts.emplace_back(reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0)));
        return LRESULT{0};
    });
    // Drops the codes recorded up to here, so that the count below covers the pagination alone.
    parent.Clear();
    editor.Send(VXM_PAGINATE);
    // At least page 0, page 1 and the closing empty text.
    REQUIRE(texts.size() >= 3);
    CHECK(texts.back().empty());
    texts.pop_back();
    for (size_t page = 0; page < texts.size(); ++page)
        CHECK(texts[page] == "Paginate: Page " + std::to_string(page));
    const std::vector<WORD> codes = parent.Codes();
    // "Page 0" shows before a page is found and has no notification: texts for pages 0 to 3 go
    // with three VXN_PAGECOUNT codes.
    CHECK(size_t(std::count(codes.begin(), codes.end(), WORD{VXN_PAGECOUNT})) == texts.size() - 1);
}
