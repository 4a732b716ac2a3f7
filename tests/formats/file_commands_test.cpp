// The file commands around the format code: what an insert leaves of the undo history, the
// stamps of a save, and saves that add to the end of a file.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kvrtc/doc_info.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "support/editor.h"
#include "support/whole_file.h"

using namespace kvrtc::test;

namespace {

// A native image of a document holding the text, taken from another window.
HGLOBAL NativeImage(const char* text) {
    Editor source;
    source.SetText(text);
    // The block outlives the window that filled it; the caller owns it and releases it with
    // GlobalFree.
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
        // The file is written from a window that loaded the image, so both native sources carry
        // the same text.
        Editor holder;
        REQUIRE(holder.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(image)) == 1);
        REQUIRE(holder.Send(VXM_SAVENATIVEFILE, OF_CREATE | OF_WRITE,
                            reinterpret_cast<LPARAM>(nativeFile.c_str())) == 1);
    }
    // The message decides what the LPARAM is: a global memory handle for the image, a pointer to a
    // path for the files. The path strings must therefore live as long as the table.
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
        // The undo is sent even though none is on offer, to show that it changes nothing.
        target.Send(VXM_UNDO);
        CHECK(target.Text() == inserted);
    }
    // The cases share one image and one pair of files, so these are released only after the loop;
    // an insert does not use up the image.
    GlobalFree(image);
    DeleteFileA(textFile.c_str());
    DeleteFileA(nativeFile.c_str());
}

TEST_CASE("an insert in the middle of the document's last line joins the text on both sides") {
    HGLOBAL image = NativeImage("X\r\nY");
    const std::string textFile = TempPath("kvrtc_insert_last.txt");
    REQUIRE(WriteWholeFile(textFile, "X\r\nY"));
    // Column 4 lies just after the space and cuts the text into "one " and "two". The native image
    // joins at both ends, X to the first part and Y to the second; plain text joins only at its
    // end.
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
        // Typing at the document's end checks that the joined line is still the last one and can
        // be edited.
        target.Send(VXM_CARETTODOCEND);
        target.Send(WM_CHAR, '!', 1);
        CHECK(target.Text() == std::string(c.expected) + "!");
    }
    GlobalFree(image);
    DeleteFileA(textFile.c_str());
}

TEST_CASE("a save stamps the time of the last save and keeps the document's creation time") {
    const std::string rtfFile = TempPath("kvrtc_save_stamps.rtf");
    const std::string nativeFile = TempPath("kvrtc_save_stamps.vxt");
    REQUIRE(WriteWholeFile(rtfFile,
                           "{\\rtf1\\ansi{\\info{\\creatim\\yr2001\\mo2\\dy3\\hr4\\min5\\sec6}}Text\\par}"));
    Editor editor;
    REQUIRE(editor.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(rtfFile.c_str())) == 1);
    // Asks for the document information anew on each call and returns two texts: index 0 is the
    // creation time, index 1 the time of the last save. A slot with no block gives an empty
    // string.
    const auto stamps = [&] {
        DocInfo info{};
        REQUIRE(editor.Send(VXM_GETDOCINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0);
        std::vector<std::string> texts;
        for (const int slot : {VXDI_WRITTENAT, VXDI_LASTSAVED}) {
            const std::vector<uint8_t> bytes =
                info.texts[slot] ? BlockBytes(info.texts[slot]) : std::vector<uint8_t>{};
            // A block may be longer than its text, so the string stops at the first zero byte, or
            // at the block's end if there is none.
            texts.emplace_back(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
        }
        // The query hands over a block for each text that is set, so all of them are freed, not
        // just the two read above.
        for (HGLOBAL text : info.texts)
            if (text) GlobalFree(text);
        return texts;
    };
    // The RTF fields come back padded with zeros: year 2001, month 2, day 3, hour 4, minute 5,
    // second 6.
    REQUIRE(stamps()[0] == "2001-02-03-04.05.06");
    // The RTF gives only a creation time, so there is no last save to report yet.
    CHECK(stamps()[1].empty());
    REQUIRE(editor.Send(VXM_SAVENATIVEFILE, OF_CREATE | OF_WRITE,
                        reinterpret_cast<LPARAM>(nativeFile.c_str())) == 1);
    const std::vector<std::string> saved = stamps();
    CHECK(saved[0] == "2001-02-03-04.05.06");
    // The time comes from the clock, so only its length is checked: four digits for the year, five
    // pairs of digits and five separators make 19.
    CHECK(saved[1].size() == 19);
    // The file holds both, as the document had them.
    Editor reader;
    REQUIRE(reader.Send(VXM_LOADNATIVEFILE, 0, reinterpret_cast<LPARAM>(nativeFile.c_str())) == 1);
    DocInfo info{};
    REQUIRE(reader.Send(VXM_GETDOCINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0);
    REQUIRE(info.texts[VXDI_WRITTENAT]);
    CHECK(std::string(reinterpret_cast<const char*>(BlockBytes(info.texts[VXDI_WRITTENAT]).data()), 19) ==
          "2001-02-03-04.05.06");
    for (HGLOBAL text : info.texts)
        if (text) GlobalFree(text);
    DeleteFileA(rtfFile.c_str());
    DeleteFileA(nativeFile.c_str());
}

TEST_CASE("a save of the append class adds the document to the end of a file") {
    constexpr WPARAM AppendShared = 0x0044;  // the append class with OF_SHARE_DENY_NONE
    const std::string nativeFile = TempPath("kvrtc_append.vxt");
    const std::string textFile = TempPath("kvrtc_append.txt");
    // The native stream keeps "three" as a paragraph of its own. The text file ends in "two"
    // without a line break, so the added bytes run on in the same line.
    const struct {
        const char* name;
        UINT save, load;
        const std::string& path;
        const char* expected;
    } cases[] = {
        // The added stream goes over the end record and brings its own.
        {"native", VXM_SAVENATIVEFILE, VXM_LOADNATIVEFILE, nativeFile, "one\r\ntwo\r\nthree"},
        {"ANSI text", VXM_SAVEANSIFILE, VXM_LOADANSIFILE, textFile, "one\r\ntwothree"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        DeleteFileA(c.path.c_str());
        const auto path = reinterpret_cast<LPARAM>(c.path.c_str());
        {
            // This window is gone before the second one saves, so the append works from the file
            // alone.
            Editor first;
            first.SetText("one\r\ntwo");
            REQUIRE(first.Send(c.save, OF_CREATE | OF_READWRITE | OF_SHARE_DENY_NONE, path) == 1);
        }
        Editor second;
        second.SetText("three");
        // The flag is set by hand so that the check after the save can see it cleared.
        second.Send(VXM_SETMODIFY, 1);
        CHECK(second.Send(c.save, AppendShared, path) == 1);
        CHECK(second.Send(VXM_GETMODIFY) == 0);
        Editor reader;
        REQUIRE(reader.Send(c.load, 0, path) == 1);
        CHECK(reader.Text() == c.expected);
    }
    // A file that does not end in an end record is no native file to add to.
    const std::string before = ReadWholeFile(textFile);
    Editor other;
    other.SetText("four");
    other.Send(VXM_SETMODIFY, 1);
    // A refused append has to leave everything as it was: the reply is 0, the parent is told, the
    // document stays modified and the file keeps its bytes.
    CHECK(other.Send(VXM_SAVENATIVEFILE, AppendShared, reinterpret_cast<LPARAM>(textFile.c_str())) == 0);
    CHECK(other.Parent().Received(VXN_SAVEFAILED));
    CHECK(other.Send(VXM_GETMODIFY) != 0);
    CHECK(ReadWholeFile(textFile) == before);
    DeleteFileA(nativeFile.c_str());
    DeleteFileA(textFile.c_str());
}

TEST_CASE("a save into an existing longer file without OF_CREATE leaves nothing of the old file behind") {
    const std::string nativeFile = TempPath("kvrtc_overwrite.vxt");
    const std::string textFile = TempPath("kvrtc_overwrite.txt");
    const struct {
        const char* name;
        UINT save, load;
        const std::string& path;
    } cases[] = {
        {"native", VXM_SAVENATIVEFILE, VXM_LOADNATIVEFILE, nativeFile},
        {"ANSI text", VXM_SAVEANSIFILE, VXM_LOADANSIFILE, textFile},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const auto path = reinterpret_cast<LPARAM>(c.path.c_str());
        // Holds what the short document takes up when saved to a newly created file, the measure
        // for the overwrite below.
        std::string alone;
        {
            Editor shorter;
            shorter.SetText("short");
            REQUIRE(shorter.Send(c.save, OF_CREATE | OF_WRITE, path) == 1);
            alone = ReadWholeFile(c.path);
        }
        {
            Editor longer;
            // The 5000 characters make the file much longer than the short document, so a tail
            // left behind would show in its size.
            longer.SetText(std::string(5000, 'x').c_str());
            REQUIRE(longer.Send(c.save, OF_CREATE | OF_WRITE, path) == 1);
        }
        Editor writer;
        writer.SetText("short");
        // Without OF_CREATE the file is not emptied when it is opened, so the save itself has to
        // cut off what lies past its own end.
        REQUIRE(writer.Send(c.save, OF_READWRITE, path) == 1);
        // Sizes are compared rather than bytes, because a native save stamps its time: two saves
        // of the same text may differ in content but not in length.
        CHECK(ReadWholeFile(c.path).size() == alone.size());
        Editor reader;
        // Loading the file again shows that the shortened file is still whole, not just the right
        // size.
        REQUIRE(reader.Send(c.load, 0, path) == 1);
        CHECK(reader.Text() == "short");
        DeleteFileA(c.path.c_str());
    }
}
