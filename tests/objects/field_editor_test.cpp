// The in-place field editor: it opens only on fields that take input, keeps guarded
// messages out while open, and stores what the parent lets it store. A refused commit
// leaves it open with nothing lost; a block the parent hands back is freed once.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "engine/child_ids.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "kvrtc/print_records.h"
#include "objects/field_editor.h"
#include "objects/field_table.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/style_runs.h"
#include "support/painted_view.h"
#include "support/screenshot.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// The block includes the closing zero. Whoever receives it must free it; the tests hand it to the
// view in a FieldCommitAnswer whose second value is 1.
HGLOBAL TextBlock(const char* text) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

// Reads what the field has stored, not what the editor window shows, which is how the tests tell a
// refused commit from a stored one.
std::string Data(PaintedView& view, uint16_t id) {
    std::string text;
    FieldDataText(view.E(), id, text);
    return text;
}

// A view with the single line "ab" and the caret between the letters, so an inserted field lands
// at column 1 and the b moves to column 2.
struct EditorView {
    PaintedView view;
    EditorView() {
        view.Line("ab", {Text(2)});
        view.Show();
        view.PlaceCaret(0, 1);
    }
    void Insert(uint16_t flags) {
        const FieldInsertRecord record{11, flags, "NAME"};
        REQUIRE(view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record)) == 1);
        // The caret goes back to the field's own column, since the editor opens on the field at
        // the caret.
        view.PlaceCaret(0, 1);
    }
};

}  // namespace

TEST_CASE("the editor opens only on an enabled input field, and not on one shown by its name") {
    EditorView v;
    // Inserted as an input field but not enabled, so the first attempt must fail for that reason
    // alone.
    v.Insert(IFF_INPUT);
    CHECK_FALSE(FieldEditBegin(v.view.E(), 'x'));
    CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
    REQUIRE(v.view.Send(VXM_IFSETCURFLAGS, IFF_ENABLED) == 1);
    // The field is now enabled, which leaves the name display as the only thing that can refuse.
    v.view.Rec().Options.Set(Option::ShowFieldNames);
    CHECK_FALSE(FieldEditBegin(v.view.E(), 'x'));
    v.view.Rec().Options.Clear(Option::ShowFieldNames);

    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    const HWND editor = v.view.Rec().FieldEditor;
    REQUIRE(editor);
    char name[32] = {};
    GetClassNameA(editor, name, sizeof name);
    CHECK(std::string(name) == FieldEditorClass);
    CHECK(GetDlgCtrlID(editor) == FieldEditorId);
    CHECK(IsWindowVisible(editor));
    CHECK(v.view.Send(VXM_ISFIELDEDITING) != 0);
    CHECK(v.view.Send(VXM_IFGETFLAGS) == 0);  // guarded: refused while editing
    SaveScreenshot(v.view.Handle(), "field_editor_open.bmp");

    CHECK(v.view.Send(VXM_ENDFIELDEDIT, 1) == 1);
    // The handle was taken while the editor was open, so this looks at the same window that was
    // visible above.
    CHECK_FALSE(IsWindowVisible(editor));
    CHECK(v.view.Send(VXM_ISFIELDEDITING) == 0);
    CHECK(v.view.Parent().Received(VXN_FIELDEDITEND));
    // The message refused during the edit is answered again, so the guard ended with the edit.
    CHECK(v.view.Send(VXM_IFGETFLAGS) != 0);
}

TEST_CASE("a parent that answers the commit with no text keeps the editor open") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    // The parent answers 1 to the query and is then asked for its commit answer; the tests with a
    // refusing parent set up both.
    v.view.Parent().Answer(VXN_FIELDEDITQUERY, 1);
    // Static because the parent's reply carries the address as a plain number, so the object must
    // outlive the call that returns it.
    static FieldCommitAnswer refusal{nullptr, 0};
    v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, reinterpret_cast<LRESULT>(&refusal));
    CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 0);
    CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
    CHECK(Data(v.view, 11) == "??");

    // doctest runs the whole case again for each subcase, so each one starts with an editor that
    // has just survived a refusal.
    SUBCASE("a null answer refuses too") {
        v.view.Parent().OnNext(VXN_FIELDEDITCOMMIT, [](HWND) { return LRESULT{0}; });
        CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 0);
        CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
    }
    SUBCASE("the parent's text is stored, and its block freed when asked") {
        const HGLOBAL replacement = TextBlock("Replaced");
        static FieldCommitAnswer answer{};
        // Assigned apart from the declaration: a static is initialised once, while each run needs
        // its new block.
        answer = {replacement, 1};
        v.view.Parent().OnNext(VXN_FIELDEDITCOMMIT, [](HWND) { return reinterpret_cast<LRESULT>(&answer); });
        CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 1);
        CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
        CHECK(Data(v.view, 11) == "Replaced");
        // Windows reports this value for a handle that no longer names a block, which shows that
        // the view freed it.
        CHECK(GlobalFlags(replacement) == GMEM_INVALID_HANDLE);
    }
    SUBCASE("the typed block handed back with the free flag is freed once") {
        static FieldCommitAnswer answer{};
        v.view.Parent().OnNext(VXN_FIELDEDITCOMMIT, [&](HWND sender) {
            // The parent fetches the block with the typed text from the view and returns that same
            // handle, marked to be freed. Two owners now seem to have a claim on it, and freeing
            // it for both would be a double free.
            answer = {reinterpret_cast<HGLOBAL>(SendMessageA(sender, VXM_GETNOTIFYHANDLE, 0, 0)), 1};
            return reinterpret_cast<LRESULT>(&answer);
        });
        CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 1);
        // Proves that the parent was asked and that there was a block to hand back; with a null
        // handle the case would test nothing.
        CHECK(answer.text != nullptr);
        CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
    }
}

TEST_CASE("Esc closes the editor without storing, and the locate messages finish an open edit first") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    FieldEditCancel(v.view.E());
    CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
    CHECK(Data(v.view, 11) == "??");
    // The parent hears of the end of an edit even when nothing was stored.
    CHECK(v.view.Parent().Received(VXN_FIELDEDITEND));

    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    v.view.Parent().Answer(VXN_FIELDEDITQUERY, 1);
    // The answer 0 is a null pointer, which counts as a refusal just like an answer without text.
    v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, 0);
    CHECK(v.view.Send(VXM_IFLOCATE, 0x2100, 0) == 0);  // the refused commit stops the search
    CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
}

TEST_CASE("a text too long for the field's data is refused, and the editor keeps it to be shortened") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    const HWND editor = v.view.Rec().FieldEditor;
    // One byte over the limit, the smallest length that must be refused.
    const std::string tooLong(MaxFieldDataBytes + 1, 'x');
    SendMessageA(editor, VXM_SELECTALL, 0, 0);
    // Selecting all first makes this replace the editor's text instead of adding to it.
    SendMessageA(editor, VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(tooLong.c_str()));
    CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 0);
    CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
    CHECK(Data(v.view, 11) == "??");
    // The refused text is still there in full, so the user can shorten it instead of typing it
    // again.
    CHECK(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0) >= static_cast<LRESULT>(tooLong.size()));

    SendMessageA(editor, VXM_SELECTALL, 0, 0);
    SendMessageA(editor, VXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("short"));
    // The same message that failed above now succeeds, so the refusal left the editor in working
    // order.
    CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 1);
    CHECK(Data(v.view, 11) == "short");
}

TEST_CASE("in numbers mode the editor stores an own-text field's number and leaves its text") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    // Own-text fields come from files: the record loses its table bit.
    {
        // The line, run and block locks live in this scope and are released at its end, before any
        // message makes the view use the same data.
        auto line = LockLine(v.view.E(), v.view.LineAt(0));
        RunPosition at;
        // Offset 1 is the field's place in the line, between a and b.
        REQUIRE(RunFindAtOffset(v.view.E().doc, v.view.E().store, *line, 1, at));
        auto run = LockRun(v.view.E(), at.run);
        const PageLock lock = LockBlock(v.view.E().store, run->object);
        FieldHead head{};
        // The head is copied out, changed and copied back; the bytes after it, with the field's
        // text, are not touched.
        std::memcpy(&head, lock.Data(), sizeof head);
        head.flags = static_cast<uint16_t>(head.flags & ~IFF_TABLEVALUE);
        head.number = 42;
        std::memcpy(lock.Data(), &head, sizeof head);
    }
    v.view.Send(VXM_SETIFATTRMODE, 1);
    CHECK(v.view.Send(VXM_IFGETATTR) == 42);
    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    // Forgets what arrived while the editor was opening, so the check below sees just what ending
    // the edit sends.
    v.view.Parent().Clear();
    CHECK(v.view.Send(VXM_ENDFIELDEDIT, 0) == 1);
    CHECK_FALSE(v.view.Parent().Received(VXN_FIELDEDITEND));  // none in numbers mode
    char own[16] = {};
    // The length and the text are unchanged, so the commit wrote to the number and not to the
    // field's own text.
    CHECK(v.view.Send(VXM_IFGETTEXT, 0, reinterpret_cast<LPARAM>(own)) == 4);
    CHECK(std::string(own, 4) == "NAME");
    CHECK(v.view.Send(VXM_IFGETATTR) == 42);  // the editor's unchanged text, read as a number
}

TEST_CASE("a save commits an open field edit first, and is refused while a refused commit keeps it open") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    REQUIRE(FieldEditBegin(v.view.E(), ' '));
    char directory[MAX_PATH];
    REQUIRE(GetTempPathA(sizeof directory, directory));
    const std::string path = std::string(directory) + "kvrtc-field-save.txt";
    constexpr WPARAM CreateMode = OF_CREATE | OF_SHARE_DENY_NONE | OF_READWRITE;
    // Both subcases go through the parent's commit answer; they differ in what it says.
    v.view.Parent().Answer(VXN_FIELDEDITQUERY, 1);

    SUBCASE("refused commit") {
        static FieldCommitAnswer refusal{nullptr, 0};
        v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, reinterpret_cast<LRESULT>(&refusal));
        // The save must fail as a whole, so that no file is written with the old text while a
        // newer one waits in the editor.
        CHECK(v.view.Send(VXM_SAVEANSIFILE, CreateMode, reinterpret_cast<LPARAM>(path.c_str())) == 0);
        CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
    }
    SUBCASE("stored commit") {
        static FieldCommitAnswer answer{};
        // The second value asks the view to free the block after storing it.
        answer = {TextBlock("Kept"), 1};
        v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, reinterpret_cast<LRESULT>(&answer));
        CHECK(v.view.Send(VXM_SAVEANSIFILE, CreateMode, reinterpret_cast<LPARAM>(path.c_str())) == 1);
        CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
        CHECK(Data(v.view, 11) == "Kept");
    }
    // Runs after either subcase. When the commit was refused there may be no file, and the call
    // then just fails.
    DeleteFileA(path.c_str());
}

namespace {

// Types into the open editor as a user would: each character reaches the editor window.
void TypeIntoEditor(EditorView& v, const char* text) {
    const HWND editor = v.view.Rec().FieldEditor;
    REQUIRE(editor);
    // The cast keeps characters above 127 from being sign-extended into a huge wParam. The last
    // argument is a repeat count of one.
    for (const char* c = text; *c; ++c) SendMessageA(editor, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

}  // namespace

TEST_CASE("keys drive the editor: a character opens it, Enter stores, Esc leaves the field as it was") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    v.view.PlaceCaret(0, 1, true);
    const HWND w = v.view.Handle();

    // The key goes to the view, not to the editor. It opens the editor and is also its first
    // character, which is why "yz" below ends as "xyz".
    SendMessageA(w, WM_CHAR, 'x', 1);
    REQUIRE(v.view.Rec().States.Has(State::FieldEditorOpen));
    TypeIntoEditor(v, "yz");
    KeyDown(w, VK_RETURN);
    CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
    CHECK(Data(v.view, 11) == "xyz");

    // A blank opens the editor on the field's text; what is typed then replaces it.
    SendMessageA(w, WM_CHAR, ' ', 1);
    REQUIRE(v.view.Rec().States.Has(State::FieldEditorOpen));
    TypeIntoEditor(v, "q");
    KeyDown(w, VK_ESCAPE);
    CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
    // The q was typed over the text in the editor but not stored, so the field keeps the earlier
    // commit.
    CHECK(Data(v.view, 11) == "xyz");

    SUBCASE("a parent's refusal keeps the editor open on Enter, with what was typed") {
        // Opens a new edit with n as its text; the field still holds "xyz" from the first one.
        SendMessageA(w, WM_CHAR, 'n', 1);
        v.view.Parent().Answer(VXN_FIELDEDITQUERY, 1);
        v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, 0);
        KeyDown(w, VK_RETURN);
        CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
        CHECK(Data(v.view, 11) == "xyz");
        // Nor does a click, undo or select-all go on past the open editor.
        LeftDown(w, 200, 100);
        LeftUp(w, 200, 100);
        CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
        // The message answers 0 because the open edit could not be finished first.
        CHECK(v.view.Send(VXM_SELECTALL) == 0);
    }
}

TEST_CASE("Ctrl+Tab goes to the next input field; in the editor it stores and edits the next one") {
    EditorView v;
    v.Insert(IFF_INPUT | IFF_ENABLED);
    // The line is a, field, b, so column 3 is its end and the second field lands there.
    v.view.PlaceCaret(0, 3);
    const FieldInsertRecord second{12, IFF_INPUT | IFF_ENABLED, "OTHER"};
    REQUIRE(v.view.Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&second)) == 1);
    const HWND w = v.view.Handle();

    v.view.PlaceCaret(0, 0);
    {
        // Ctrl counts as held until this scope ends. It must be up again before the next character
        // is sent, or that would arrive as a Ctrl combination.
        const HeldKeys ctrl{VK_CONTROL};
        KeyDown(w, VK_TAB);
        CHECK(int(v.view.Rec().CaretColumn) == 1);
        // Two letters and two fields, one column each.
        CHECK(v.view.Text(v.view.LineAt(0)).size() == 4);  // no TAB went in
    }

    SendMessageA(w, WM_CHAR, 'a', 1);
    REQUIRE(v.view.Rec().States.Has(State::FieldEditorOpen));
    {
        const HeldKeys ctrl{VK_CONTROL};
        KeyDown(w, VK_TAB);
    }
    CHECK(Data(v.view, 11) == "a");
    // One key press has stored the first field, moved the caret to the second and opened the
    // editor there.
    CHECK(int(v.view.Rec().CaretColumn) == 3);
    REQUIRE(v.view.Rec().States.Has(State::FieldEditorOpen));
    TypeIntoEditor(v, "b");
    {
        // From the last field there is no next one: the text is stored, the editor stays.
        const HeldKeys ctrl{VK_CONTROL};
        KeyDown(w, VK_TAB);
    }
    // Stored although the editor stays open, so Esc below has nothing left to undo.
    CHECK(Data(v.view, 12) == "b");
    CHECK(v.view.Rec().States.Has(State::FieldEditorOpen));
    KeyDown(w, VK_ESCAPE);
    CHECK_FALSE(v.view.Rec().States.Has(State::FieldEditorOpen));
}

TEST_CASE("printing and the preview commit an open field edit first, and refuse while it stays open") {
    // The two requests differ in message and argument but must treat an open edit alike, so one
    // loop covers both.
    struct Request {
        std::string name;
        UINT message;
        WPARAM wParam;
    };
    const Request requests[] = {{"end a print job", VXM_PRINTCMD, PRN_END},
                                {"show the preview", VXM_SHOWPREVIEW, 0}};
    for (const Request& request : requests) {
        for (const bool stored : {false, true}) {
            CAPTURE(request.name);
            CAPTURE(stored);
            // A new view for each round, so an editor left open by a refusal doesn't reach the
            // next one.
            EditorView v;
            v.Insert(IFF_INPUT | IFF_ENABLED);
            REQUIRE(FieldEditBegin(v.view.E(), ' '));
            v.view.Parent().Answer(VXN_FIELDEDITQUERY, 1);
            static FieldCommitAnswer answer{};
            // Set anew in each round, since the view frees the block it was given in the last one.
            answer = stored ? FieldCommitAnswer{TextBlock("Kept"), 1} : FieldCommitAnswer{nullptr, 0};
            v.view.Parent().Answer(VXN_FIELDEDITCOMMIT, reinterpret_cast<LRESULT>(&answer));

            const LRESULT result = v.view.Send(request.message, request.wParam);
            CHECK(v.view.Rec().States.Has(State::FieldEditorOpen) == !stored);
            if (!stored) {
                CHECK(result == 0);
                // A refused request must not have opened the preview in passing.
                CHECK(v.view.Send(VXM_ISPREVIEW) == 0);
                continue;
            }
            if (request.message == VXM_PRINTCMD) CHECK(result == 1);  // a preview also needs a printer
            CHECK(Data(v.view, 11) == "Kept");
            // Where a printer let the preview open, the same message is sent once more to leave it
            // before the view is destroyed.
            if (v.view.Send(VXM_ISPREVIEW)) v.view.Send(VXM_SHOWPREVIEW);
        }
    }
}
