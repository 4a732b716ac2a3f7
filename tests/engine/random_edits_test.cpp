// Random keystrokes, selections, pictures, fields, clipboard round trips and undo in a window
// with a header and a footer pane, the document checker content with the owner and each pane
// after every operation.
//
// The suite runs a short pass. KVRTC_RANDOM_EDITS=N runs N operations instead (a million for
// the long run), from KVRTC_RANDOM_EDITS_SEED, and keeps the count done so far in the test
// output folder as random-edits-done.txt.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/selection_commands.h"
#include "formats/native/native_docs.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "support/doc_checker.h"
#include "support/linked_engine.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr unsigned ShortPassOperations = 600;
constexpr unsigned ShortPassSeed = 7;
// The document is emptied when it grows past this, to keep each check short.
constexpr LRESULT MaxLines = 150;
constexpr int FirstFieldId = 20;
constexpr int FieldIds = 6;
constexpr unsigned ProgressEvery = 10000;

void KeepProgress(unsigned done) {
    if (FILE* file = std::fopen(OutputPath("random-edits-done.txt").c_str(), "w")) {
        std::fprintf(file, "%u\n", done);
        std::fclose(file);
    }
}

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
    char buffer[32];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return fallback;
    return static_cast<unsigned>(std::strtoul(buffer, nullptr, 10));
}

class RandomEditor {
public:
    explicit RandomEditor(unsigned seed)
        : engine_(VXS_PANEOWNER | VXS_UNDO | WS_BORDER | WS_VSCROLL), random_(seed) {
        HWND panes[2] = {};
        engine_.Send(VXM_GETPANES, 0, reinterpret_cast<LPARAM>(panes));
        panes_[0] = engine_.Handle();
        panes_[1] = panes[0];
        panes_[2] = panes[1];
        bitmap_ = CreateBitmap(12, 8, 1, 32, nullptr);
    }
    ~RandomEditor() { DeleteObject(bitmap_); }
    RandomEditor(const RandomEditor&) = delete;
    RandomEditor& operator=(const RandomEditor&) = delete;

    // One operation in the owner or, while they are shown, in a pane.
    void Step() {
        HWND target = panes_[panesShown_ && Below(4) == 0 ? 1 + Below(2) : 0];
        if (!target) target = panes_[0];
        switch (Below(16)) {
            case 0:
            case 1:
            case 2:
            case 3:
                SendMessageA(target, WM_CHAR, static_cast<WPARAM>("abc de fgh\t"[Below(11)]), 0);
                break;
            case 4:
                Key(target, VK_RETURN);
                break;
            case 5:
                Key(target, Below(2) ? VK_BACK : VK_DELETE);
                break;
            case 6: {
                static constexpr WPARAM Moves[] = {VK_LEFT, VK_RIGHT, VK_UP,   VK_DOWN,
                                                   VK_HOME, VK_END,   VK_NEXT, VK_PRIOR};
                Key(target, Moves[Below(std::size(Moves))]);
                break;
            }
            case 7: {
                const auto lines = static_cast<unsigned>(SendMessageA(target, VXM_GETLINECOUNT, 0, 0));
                SendMessageA(target, VXM_SETCARETPOS, Below(30), static_cast<LPARAM>(Below(lines + 1)));
                break;
            }
            case 8:
                SendMessageA(target, VXM_EXTENDSEL, static_cast<WPARAM>(static_cast<int16_t>(Below(21)) - 10),
                             static_cast<LPARAM>(Below(5)) - 2);
                break;
            case 9:
                SendMessageA(target, VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap_), 0);
                break;
            case 10: {
                static const char* const Names[] = {"NAME", "CITY", "DATE"};
                SendMessageA(target, VXM_IFINSERT, static_cast<WPARAM>(FirstFieldId) + Below(FieldIds),
                             reinterpret_cast<LPARAM>(Names[Below(std::size(Names))]));
                break;
            }
            case 11:
                SendMessageA(target, WM_COPY, 0, 0);
                SendMessageA(target, WM_PASTE, 0, 0);
                break;
            case 12:
                SendMessageA(target, VXM_UNDO, 0, 0);
                break;
            case 13:
                SendMessageA(target, WM_CUT, 0, 0);
                break;
            case 14:
                if (Below(8) == 0) {
                    panesShown_ = !panesShown_;
                    engine_.Send(VXM_SHOWHEADFOOT, panesShown_ ? 1 : 0);
                }
                break;
            default:
                SendMessageA(target, VXM_SELECTWORD, 0, 0);
                break;
        }
        for (HWND pane : panes_)
            if (pane && SendMessageA(pane, VXM_GETLINECOUNT, 0, 0) > MaxLines)
                SendMessageA(pane, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    }

    // The checker for the owner and each pane; the first fault ends the run.
    void Check() {
        for (HWND pane : panes_) {
            if (!pane) continue;
            EngineRecord* rec = EngineRecordOf(pane);
            REQUIRE(rec);
            Engine e = EngineFor(pane, *rec);
            const DocReport report = CheckDocument(e);
            REQUIRE_MESSAGE(report.Ok(), report.Text());
        }
    }

    bool HasPanes() const { return panes_[1] && panes_[2]; }

private:
    unsigned Below(size_t n) { return static_cast<unsigned>(random_() % n); }
    static void Key(HWND target, WPARAM key) {
        SendMessageA(target, WM_KEYDOWN, key, 0);
        SendMessageA(target, WM_KEYUP, key, 0);
    }

    LinkedEngine engine_;
    std::mt19937 random_;
    HWND panes_[3] = {};
    HBITMAP bitmap_ = nullptr;
    bool panesShown_ = false;
};

}  // namespace

TEST_CASE("random edits with pictures, fields and panes keep every document sound") {
    const unsigned operations = EnvironmentNumber("KVRTC_RANDOM_EDITS", ShortPassOperations);
    const unsigned seed = EnvironmentNumber("KVRTC_RANDOM_EDITS_SEED", ShortPassSeed);
    INFO("seed " << seed);
    RandomEditor editor(seed);
    REQUIRE(editor.HasPanes());
    unsigned done = 0;
    for (; done < operations; ++done) {
        CAPTURE(done);
        editor.Step();
        editor.Check();
        if (operations > ShortPassOperations && done % ProgressEvery == 0) KeepProgress(done);
    }
    MESSAGE("ran " << done << " random operations from seed " << seed);
}

TEST_CASE("blanks typed or joined past the end of an empty line without runs get a run") {
    for (bool join : {false, true}) {
        CAPTURE(join);
        LinkedEngine engine;
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        AddLine(e, {"above"});
        {
            // An emptied line may lose its runs altogether.
            auto empty = LockLine(e, AddLine(e, {""}));
            REQUIRE(empty);
            while (empty->HasRuns()) REQUIRE(RunFreeRecord(e.doc, e.store, *empty, {}, true));
        }
        AddLine(e, {"below"});
        REQUIRE(SelSetRange(e, 4, 1));
        if (join)
            REQUIRE(EditDeleteChar(e, RecordUndo::Yes));
        else
            REQUIRE(EditTypeChar(e, 'c', RecordUndo::Yes));
        CHECK_DOC_SOUND(e);
        const std::vector<LineImage> lines = DocumentImage(e);
        REQUIRE(lines.size() >= 2);
        CHECK(lines[1].text == (join ? "    below" : "    c"));
    }
}
