// Plain text in and out: lines become paragraphs, TABs tab runs, control bytes spaces; the
// export writes paragraphs back with CR LF, and a document loads and saves back the same.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_window.h"
#include "formats/native/native_format.h"
#include "formats/text/text_file.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "objects/field_table.h"
#include "formats/native/native_docs.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/page_store.h"
#include "store/store_services.h"
#include "support/whole_file.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Reads the text into a new document of the window, without the view work of a load.
std::vector<LineImage> ReadText(LinkedEngine& engine, std::string_view text) {
    const std::string path = TempPath("kvrtc_text_in.txt");
    REQUIRE(WriteWholeFile(path, text));
    // Tests read several texts into one window, so the document is emptied first; otherwise the
    // lines of the previous text would still be there and the line counts would be wrong.
    engine.Send(VXM_NEWDOCUMENT);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    REQUIRE(TextFileRead(e, path.c_str(), false) == FMT_OK);
    DeleteFileA(path.c_str());
    return DocumentImage(e);
}

// The document's last line carries the record's end mark after its text, so an expected last line
// needs it too, even when the line is otherwise empty.
std::string Ended(const std::string& text, LinkedEngine& engine) {
    return text + static_cast<char>(engine.Record()->EndMark);
}

// Paragraph contains the HardEnd bit (0x0014 = 0x0010 + 0x0004), so a test for HardEnd alone also
// finds paragraph ends.
constexpr uint16_t Paragraph = 0x0014, HardEnd = 0x0010, PageBreak = 0x0020, LineBreak = 0x0008;

}  // namespace

TEST_CASE("text lines become paragraphs, the last joining the document's last line") {
    LinkedEngine engine;
    auto lines = ReadText(engine, "a\r\nb");
    // Two lines, not three: b has no line end, so it goes into the last line that a new document
    // already has.
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].text == "a");
    CHECK(lines[0].flags == Paragraph);
    CHECK(lines[1].text == Ended("b", engine));

    lines = ReadText(engine, "a\r\n");
    REQUIRE(lines.size() == 2);
    CHECK(lines[1].text == Ended("", engine));

    // CR CR LF ends one line; a lone CR is dropped.
    lines = ReadText(engine, "one\r\r\ntw\ro\n");
    // Two paragraphs and the empty last line that remains after the final line end.
    REQUIRE(lines.size() == 3);
    CHECK(lines[0].text == "one");
    CHECK(lines[1].text == "two");
}

TEST_CASE("TABs become tab runs and other control bytes spaces") {
    LinkedEngine engine;
    const auto lines = ReadText(engine, "\tx\x07y\xE4\tz\n");
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].text == "\tx y\xE4\tz");
    // Runs are split at the TABs only. The byte 0x07 turned into a space stays inside its text
    // run, so x, space, y and 0xE4 make one run of length 4.
    REQUIRE(lines[0].runs.size() == 4);
    CHECK(lines[0].runs[0] == Tab());
    CHECK(lines[0].runs[1].length == 4);
    CHECK(lines[0].runs[2] == Tab());
    CHECK(lines[0].runs[3].length == 1);
}

TEST_CASE("form feeds mark page breaks after a line end and inside a line") {
    LinkedEngine engine;
    auto lines = ReadText(engine, "ab\n\fcd\n");
    REQUIRE(lines.size() == 3);
    // The form feed right after the line end marks the line before it and makes no line of its
    // own: ab, cd and the empty last line are the three.
    CHECK(lines[0].flags == (Paragraph | PageBreak));
    CHECK(lines[1].text == "cd");
    lines = ReadText(engine, "ab\fcd\n");
    REQUIRE(lines.size() == 2);
    CHECK(lines[0].text == "abcd");
    // The line break of the form feed goes at the line end.
    CHECK(lines[0].flags == (Paragraph | PageBreak));
    CHECK((lines[0].flags & LineBreak) == 0);
    // The page count of a document with one break, against which the next two texts are measured.
    const uint32_t pages = engine.Record()->PageCount;
    // In the last line, which joins the document's last line, the break stays and counts once.
    lines = ReadText(engine, "ab\fcd");
    REQUIRE(lines.size() == 1);
    CHECK(lines[0].text == Ended("abcd", engine));
    CHECK((lines[0].flags & PageBreak) != 0);
    CHECK(engine.Record()->PageCount == pages);
    // A second form feed after a line end is no longer right after it: it breaks after the
    // next line, which is an empty page here, and each break counts once.
    lines = ReadText(engine, "a\r\n\f\f\r\nb");
    REQUIRE(lines.size() == 3);
    CHECK(lines[0].flags == (Paragraph | PageBreak));
    CHECK(lines[1].text.empty());
    CHECK(lines[1].flags == (Paragraph | PageBreak));
    const auto breaks = std::count_if(lines.begin(), lines.end(),
                                      [](const LineImage& line) { return (line.flags & PageBreak) != 0; });
    // One break gave the count in pages, so pages - 1 is the count without any. The two breaks
    // here must make it pages + 1; a break counted twice would show as a higher number.
    CHECK(engine.Record()->PageCount == pages - 1 + breaks);
}

TEST_CASE("a line longer than a line record holds continues in wrapped lines and saves back whole") {
    LinkedEngine engine;
    std::string text(40000, 'x');
    // Puts a space at each seventh byte, which gives the long line many places between words; the
    // first piece is nevertheless filled to the limit.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = ' ';
    const std::string file = "first\r\n" + text + "\r\nlast";
    const auto lines = ReadText(engine, file);
    // The line \"first\", three pieces for the 40000 bytes, and \"last\" in the document's last
    // line.
    REQUIRE(lines.size() == 5);
    CHECK(lines[1].text.size() == TextLineMaxBytes);
    // Without a hard end the piece runs on into the next line. The export relies on this: it must
    // write no CR LF between the pieces, or the file would not come back the same.
    CHECK((lines[1].flags & 0x0010) == 0);
    const std::string path = TempPath("kvrtc_text_out.txt");
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    REQUIRE(TextFileWrite(e, path.c_str(), OpenCreateMode, false) == FMT_OK);
    CHECK(ReadWholeFile(path) == file);
    DeleteFileA(path.c_str());
}

TEST_CASE("a form feed in a line longer than a line record breaks the page after the line's last piece") {
    const std::string longText(TextLineMaxBytes + 100, 'x');
    // The saved text differs from the file on purpose. The place of the form feed inside the line
    // is not kept: it comes out after the CR LF of the whole line, or at the very end when the
    // last line has no CR LF.
    const struct {
        const char* name;
        std::string file, saved;
    } cases[] = {
        {"before the cut", "ab\f" + longText + "\r\nlast", "ab" + longText + "\r\n\flast"},
        {"after the cut", longText + "\fab\r\nlast", longText + "ab\r\n\flast"},
        {"in the document's last line", "ab\f" + longText, "ab" + longText + "\f"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        LinkedEngine engine;
        // The same text without its form feed is read first, so that both documents have the same
        // line division and the page counts can differ only by the break.
        std::string withoutBreak = c.file;
        std::erase(withoutBreak, '\f');
        ReadText(engine, withoutBreak);
        const uint32_t pages = engine.Record()->PageCount;
        const auto lines = ReadText(engine, c.file);
        REQUIRE(lines.size() >= 2);
        // The first piece continues in the next: no paragraph end, and no break.
        CHECK((lines[0].flags & (PageBreak | HardEnd)) == 0);
        CHECK((lines[1].flags & PageBreak) != 0);
        const auto breaks = std::count_if(
            lines.begin(), lines.end(), [](const LineImage& line) { return (line.flags & PageBreak) != 0; });
        // The break may not be repeated on both pieces, which would start two pages for one form
        // feed.
        CHECK(breaks == 1);
        CHECK(engine.Record()->PageCount == pages + 1);
        const std::string path = TempPath("kvrtc_text_long_break.txt");
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        REQUIRE(TextFileWrite(e, path.c_str(), OpenCreateMode, false) == FMT_OK);
        CHECK((ReadWholeFile(path) == c.saved));  // in brackets, so that a failure does not print it
        DeleteFileA(path.c_str());
    }
}

TEST_CASE("the export writes field values and no pictures, and paragraphs with CR LF") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // The flags 0x0004 lack the hard end, so the export joins this line to the next and writes
    // \"wrapped end\" as one paragraph.
    AddLine(e, {"wrapped ", {Text(8)}, 0x0004});
    AddLine(e, {"end", {Text(3)}});
    AddLine(
        e,
        {std::string("v=") + FieldByte + PictureByte, {Text(2), Field(10), Picture()}, Paragraph | PageBreak},
        SmallDib(1, 1), nullptr, "F");
    // Set by hand so that the check after the export can see the write clear it.
    e.rec.States.Set(State::Modified);
    const std::string path = TempPath("kvrtc_text_export.txt");
    REQUIRE(TextFileWrite(e, path.c_str(), OpenCreateMode, false) == FMT_OK);
    CHECK(ReadWholeFile(path) == "wrapped end\r\nv=value of F\r\n\f");
    CHECK(!e.rec.States.Has(State::Modified));
    DeleteFileA(path.c_str());
}

namespace {

// Host files whose reads stop after a number of bytes, as a failing disk does.
class ShortReads final : public StoreFiles {
public:
    explicit ShortReads(uint32_t budget) : budget_(budget) {}
    HFILE Open(const char* name, UINT mode) override { return HostStoreFiles().Open(name, mode); }
    bool Seek(HFILE file, uint32_t offset) override { return HostStoreFiles().Seek(file, offset); }
    // The budget is shared by successive reads, not renewed for each. With 100 left, a request for
    // 4096 bytes gets 100 and the next one gets 0. Taking the smaller of the two keeps the
    // unsigned budget from wrapping below zero.
    uint32_t Read(HFILE file, void* buffer, uint32_t count) override {
        const uint32_t allowed = std::min(count, budget_);
        budget_ -= allowed;
        return HostStoreFiles().Read(file, buffer, allowed);
    }
    uint32_t Write(HFILE file, const void* buffer, uint32_t count) override {
        return HostStoreFiles().Write(file, buffer, count);
    }
    bool Length(HFILE file, uint32_t& length) override { return HostStoreFiles().Length(file, length); }
    bool Truncate(HFILE file, uint32_t length) override { return HostStoreFiles().Truncate(file, length); }
    void Close(HFILE file) override { HostStoreFiles().Close(file); }

private:
    uint32_t budget_;
};

}  // namespace

TEST_CASE("a text file whose reading breaks off is a failed read, not a shorter text") {
    std::string text;
    while (text.size() < 20000) text += "a line of the file\r\n";
    const std::string path = TempPath("kvrtc_text_short.txt");
    REQUIRE(WriteWholeFile(path, text));
    // The file is 1000 lines of 20 bytes. Budgets of 100 and 10000 stop exactly after a line end,
    // where the text read so far looks complete; 4096 stops 16 bytes into a line, and 0 fails at
    // the first read. All must give FormatDamaged.
    for (const uint32_t budget : {0u, 100u, 4096u, 10000u}) {
        CAPTURE(budget);
        LinkedEngine engine;
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        ShortReads files(budget);
        CHECK(TextFileRead(e, path.c_str(), false, &files) == FormatDamaged);
    }
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // The same wrapper with a budget that a 20000-byte file cannot use up: it shows that the
    // failures above come from the shortage and not from passing in other file functions.
    ShortReads whole(UINT32_MAX);
    CHECK(TextFileRead(e, path.c_str(), false, &whole) == FMT_OK);
    DeleteFileA(path.c_str());
}

TEST_CASE("a large text file loads through the swap file and saves back the same") {
    std::string file;
    for (int i = 0; file.size() < size_t{6} * 1024 * 1024; ++i)
        file += "line " + std::to_string(i) + "\tof a large text file that goes through the swap file\r\n";
    const std::string in = TempPath("kvrtc_large_in.txt");
    const std::string out = TempPath("kvrtc_large_out.txt");
    REQUIRE(WriteWholeFile(in, file));
    LinkedEngine engine;
    REQUIRE(engine.Send(VXM_LOADANSIFILE, 0, reinterpret_cast<LPARAM>(in.c_str())) == 1);
    const PageStore& store = *engine.Record()->PageStoreInUse;
    // More pages than may be resident at once, so the load cannot have stayed in memory; without
    // this the test would pass for a file too small to swap.
    CHECK(store.PageCount() > PageStore::MaxResidentPages);
    CHECK(store.ResidentPages() <= PageStore::MaxResidentPages);
    // The next free slot has moved past the first one, so swap space was really handed out.
    CHECK(store.NextSwapOffset() > PageStore::FirstSwapSlot);
    CHECK(!engine.Record()->States.Has(State::Modified));
    REQUIRE(engine.Send(VXM_SAVEANSIFILE, OpenCreateMode, reinterpret_cast<LPARAM>(out.c_str())) == 1);
    CHECK(ReadWholeFile(out) == file);
    DeleteFileA(in.c_str());
    DeleteFileA(out.c_str());
}

TEST_CASE("a text load shows the share of the whole file read, at its line ends") {
    std::string file;
    // A line is 72 bytes and the file 144000, so one percent is 20 lines. Line ends are therefore
    // dense enough for no percentage to be skipped.
    for (int i = 0; i < 2000; ++i) file += std::string(70, 'x') + "\r\n";
    LinkedEngine engine;
    std::vector<std::string> shown;
    engine.Parent().OnEvery(VXN_STATUSTEXT, [&shown](HWND sender) {
        const std::string text = reinterpret_cast<const char*>(SendMessageA(sender, VXM_GETNOTIFYTEXT, 0, 0));
        // Other status texts arrive through the same notification and would upset the count.
        if (text.rfind("Load: ", 0) == 0) shown.push_back(text);
        return LRESULT{0};
    });
    ReadText(engine, file);
    // Each percentage once, the last line end standing just short of the file's end.
    REQUIRE(shown.size() == 100);
    for (size_t i = 0; i < shown.size(); ++i) CHECK(shown[i] == "Load: " + std::to_string(i) + "%");
}

TEST_CASE("text inserted in the middle of a line leaves the text before the caret a paragraph of its own") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    AddLine(e, {"Hello world"});
    // The line after the last one is the first, here \"Hello world\". The reference, the line
    // number and the column are set together so that they name the same place.
    e.rec.CaretLineRef = LockLine(e, LastLineRef)->Next();
    e.rec.CaretLine = 0;
    // Column 6 is just after \"Hello \", the space included.
    e.rec.CaretColumn = 6;
    const std::string path = TempPath("kvrtc_text_insert.txt");
    REQUIRE(WriteWholeFile(path, "A\r\nB"));
    REQUIRE(engine.Send(VXM_INSERTANSIFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    const std::vector<LineImage> lines = DocumentImage(e);
    // The split line gives \"Hello \" and \"world\"; A becomes a paragraph between them, and B,
    // having no line end, goes in front of \"world\". The document's last line is the fourth.
    REQUIRE(lines.size() == 4);
    CHECK(lines[0].text == "Hello ");
    CHECK(lines[1].text == "A");
    CHECK(lines[2].text == "Bworld");
    CHECK(e.rec.States.Has(State::Modified));
    DeleteFileA(path.c_str());
}

TEST_CASE(
    "object kinds after the embedded objects export as fields do: own text when sized, else the value") {
    constexpr uint16_t ShowsData = 0x08;
    // Own text is written when the width is not zero and ShowsData is clear. With zero width and
    // no flag nothing is written. With the flag, type 12 gives the field's value, while types 8
    // and 9 give nothing.
    const struct {
        uint16_t type, width, flags;
        const char* written;
    } cases[] = {
        {8, 40, 0, "aownb\r\n"},      {9, 40, 0, "aownb\r\n"},
        {8, 0, 0, "ab\r\n"},          {9, 0, 0, "ab\r\n"},
        {8, 40, ShowsData, "ab\r\n"}, {12, 40, 0, "aownb\r\n"},
        {12, 0, 0, "ab\r\n"},         {12, 0, ShowsData, "avalue of Fb\r\n"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.type);
        CAPTURE(c.width);
        CAPTURE(c.flags);
        LinkedEngine engine;
        Engine e = EngineFor(engine.Handle(), *engine.Record());
        // The object byte gets a run of its own, so that its type and object can be changed
        // without touching the letters around it.
        const LineRef ref = AddLine(e, {std::string("a") + FieldByte + "b", {Text(1), Text(1), Text(1)}});
        REQUIRE(FieldTableSet(e, "F", 1, 12));
        // The value is stored under 12, the same number as the run type of the last three cases.
        REQUIRE(FieldTableStoreData(e, 12, "value of F", 10));
        const std::string_view own = "own";
        // One block holds the head and, directly behind it, the bytes of the own text; nameLen
        // tells how many there are.
        const PageHandle stored = e.store.Alloc(static_cast<uint32_t>(sizeof(FieldHead) + own.size()));
        {
            const PageLock lock(e.store, stored);
            REQUIRE(lock);
            FieldHead head{};
            head.head.width = c.width;
            head.flags = c.flags;
            head.nameLen = static_cast<uint16_t>(own.size());
            std::memcpy(lock.Data(), &head, sizeof head);
            std::memcpy(lock.Data() + sizeof head, own.data(), own.size());
        }
        {
            const auto line = LockLine(e, ref);
            RunWalker run(e, *line);
            // The walker starts on the first run, the letter a, so one step brings it to the
            // object byte. The block ends the line's lock before the export walks the same line.
            REQUIRE(run.Next());
            run->type = c.type;
            run->object = stored;
        }
        const std::string path = TempPath("kvrtc_text_objects.txt");
        REQUIRE(TextFileWrite(e, path.c_str(), OpenCreateMode, false) == FMT_OK);
        CHECK(ReadWholeFile(path) == c.written);
        DeleteFileA(path.c_str());
    }
}
