// The file commands around the format code: what an insert leaves of the undo history.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "support/editor.h"
#include "support/whole_file.h"

using namespace kvrtc::test;

namespace {

// A native image of a document holding the text, taken from another window.
HGLOBAL NativeImage(const char* text) {
    Editor source;
    source.SetText(text);
    HGLOBAL image = nullptr;
    REQUIRE(source.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    return image;
}

}  // namespace

TEST_CASE("an insert forgets the undo history, whose positions the inserted lines have moved") {
    const std::string textFile = TempPath("kvrtc_insert_undo.txt");
    const std::string nativeFile = TempPath("kvrtc_insert_undo.vxt");
    REQUIRE(WriteWholeFile(textFile, "inserted\r\n"));
    HGLOBAL image = NativeImage("inserted\r\n");
    {
        Editor holder;
        REQUIRE(holder.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(image)) == 1);
        REQUIRE(holder.Send(VXM_SAVENATIVEFILE, OF_CREATE | OF_WRITE,
                            reinterpret_cast<LPARAM>(nativeFile.c_str())) == 1);
    }
    const struct {
        const char* name;
        UINT message;
        LPARAM source;
    } cases[] = {
        {"native image", VXM_INSERTNATIVEMEM, reinterpret_cast<LPARAM>(image)},
        {"native file", VXM_INSERTNATIVEFILE, reinterpret_cast<LPARAM>(nativeFile.c_str())},
        {"ANSI text file", VXM_INSERTANSIFILE, reinterpret_cast<LPARAM>(textFile.c_str())},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Editor target(VXS_UNDO);
        target.SetText("one two");
        target.Send(VXM_SETCARETPOS, 7, 0);
        target.Send(WM_CHAR, 'x', 1);
        REQUIRE(target.Send(VXM_CANUNDO) != 0);
        target.Send(VXM_SETCARETPOS, 0, 0);
        REQUIRE(target.Send(c.message, 0, c.source) == 1);
        const std::string inserted = target.Text();
        CHECK(inserted == "inserted\r\none twox");
        // Undoing the typed x at its old place would now cut into the inserted text.
        CHECK(target.Send(VXM_CANUNDO) == 0);
        target.Send(VXM_UNDO);
        CHECK(target.Text() == inserted);
    }
    GlobalFree(image);
    DeleteFileA(textFile.c_str());
    DeleteFileA(nativeFile.c_str());
}

TEST_CASE("an insert in the middle of the document's last line joins the text on both sides") {
    HGLOBAL image = NativeImage("X\r\nY");
    const std::string textFile = TempPath("kvrtc_insert_last.txt");
    REQUIRE(WriteWholeFile(textFile, "X\r\nY"));
    const struct {
        const char* name;
        UINT message;
        LPARAM source;
        const char* expected;
    } cases[] = {
        {"native image", VXM_INSERTNATIVEMEM, reinterpret_cast<LPARAM>(image), "one X\r\nYtwo"},
        // Plain text leaves the text before the caret a paragraph of its own.
        {"ANSI text file", VXM_INSERTANSIFILE, reinterpret_cast<LPARAM>(textFile.c_str()),
         "one \r\nX\r\nYtwo"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Editor target;
        target.SetText("one two");
        target.Send(VXM_SETCARETPOS, 4, 0);
        REQUIRE(target.Send(c.message, 0, c.source) == 1);
        CHECK(target.Text() == c.expected);
        target.Send(VXM_CARETTODOCEND);
        target.Send(WM_CHAR, '!', 1);
        CHECK(target.Text() == std::string(c.expected) + "!");
    }
    GlobalFree(image);
    DeleteFileA(textFile.c_str());
}
