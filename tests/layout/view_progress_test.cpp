// The progress of a long operation, reported to a parent that has no status window
// attached: the prefix with 0 % first, the share done, and an empty text at the end.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>

#include <string>
#include <vector>

#include "support/editor.h"

using namespace kvrtc::test;

TEST_CASE("formatting the whole document reports \"Format: \" from 0 % to an empty text") {
    RecordingParent parent;
    Editor editor(parent);
    REQUIRE(editor.Alive());
    std::vector<std::string> texts;
    parent.OnEvery(VXN_STATUSTEXT, [&texts](HWND sender) {
        texts.emplace_back(reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0)));
        return LRESULT{0};
    });
    editor.Send(VXM_REFORMATALL);
    REQUIRE(texts.size() >= 2);
    CHECK(texts.front() == "Format: 0%");
    CHECK(texts.back().empty());
    for (size_t i = 1; i + 1 < texts.size(); ++i) CHECK(texts[i].rfind("Format: ", 0) == 0);
}
