// The converter window as the engine drives it: created as a child with the engine's id,
// reading files and memory into notifications, writing pieces of RTF to both outputs.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/rtf_converter.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/rtf/rtf_picture_data.h"
#include "support/library.h"
#include "support/rtf_events.h"
#include "support/rtf_fixtures.h"
#include "support/rtf_parent.h"
#include "support/test_output.h"

using namespace kvrtc::test;
using Lines = std::vector<std::string>;

namespace {

// 68 hex digits, 34 bytes. The digits are lower case and unbroken because they are also compared
// with the converter's own output.
constexpr std::string_view SmallMetafile =
    "010009000003110000000000050000000000"
    "050000000c0232006400"
    "030000000000";

// Decodes with the converter's own HexDecoder. The bytes go to Windows as a metafile as well,
// where the tests that use it require a valid handle.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    kvrtc::rtf::HexDecoder{}.Append(hex, bytes);
    return bytes;
}

// Replaces an existing file, so the cases of a loop can share one path. The size comes from the
// view, and an empty one leaves a file of 0 bytes.
void WriteBytes(const std::string& path, std::string_view bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A file that cannot be opened reads as an empty string, which Inner then turns into a visible
// mismatch.
std::string ReadBytes(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

RtfTextRun Run(const char* text, int32_t flags = 0, int32_t font = 0, int32_t size = 24, int32_t colour = -1,
               int32_t up = 0, int32_t down = 0) {
    return RtfTextRun{flags, font, size, colour,
                      up,    down, text, text ? static_cast<int32_t>(std::string_view(text).size()) : 0};
}

// Codes are compared as names, so a failed check prints which notifications came instead of bare
// numbers.
std::string Names(const std::vector<WORD>& codes) {
    std::string names;
    for (WORD code : codes) names += NameOfCode(code) + " ";
    return names;
}

// The library is declared before the parent and therefore outlives it: members are destroyed in
// reverse order, and the converter's window procedure lies in that library.
struct Fixture {
    LoadedLibrary library;
    RtfParent parent;
    Fixture() { REQUIRE(library); }
};

// What one writer step puts between "{\rtf1\ansi" and the final "}" on each output.
struct Written {
    // The two outputs are kept apart because they differ in places, above all in line breaks.
    std::string file, memory;
    LRESULT fileResult = 0, memoryResult = 0;
};

using Step = std::function<LRESULT(RtfParent&, WPARAM sink)>;

// Returns what stands between the fixed start and the last brace. Anything else comes back as a
// marked message and not as an empty string, because an empty string is the right result for a
// step that writes nothing.
std::string Inner(const std::string& document) {
    const std::string start = "{\\rtf1\\ansi";
    if (document.size() < start.size() + 1 || document.compare(0, start.size(), start) != 0 ||
        document.back() != '}')
        return "<not a document: " + document + ">";
    return document.substr(start.size(), document.size() - start.size() - 1);
}

// Runs the step twice, each time in a new converter between its own begin and end, so nothing
// carries over from one output to the other.
Written WriteOnBoth(RtfParent& parent, const Step& step) {
    Written written;
    const std::string path = OutputPath("rtf-piece.rtf");
    parent.NewConverter();
    parent.Send(IXM_BEGINDOC, IX_SINK_FILE, reinterpret_cast<LPARAM>(path.c_str()));
    written.fileResult = step(parent, IX_SINK_FILE);
    parent.Send(IXM_ENDDOC, IX_SINK_FILE);
    // The file is read after the end message, when the closing brace has been written.
    written.file = Inner(ReadBytes(path));

    // Drops what the file pass left in the parent before the memory pass fills memoryText.
    parent.Clear();
    parent.NewConverter();
    parent.Send(IXM_BEGINDOC, IX_SINK_MEMORY);
    written.memoryResult = step(parent, IX_SINK_MEMORY);
    parent.Send(IXM_ENDDOC, IX_SINK_MEMORY);
    written.memory = Inner(parent.memoryText);
    parent.DestroyConverter();
    return written;
}

// The message and its value are captured by copy, because the step runs long after this call has
// returned. The default value of 0 reaches the run messages as a null record, which some of them
// accept.
Step Message(UINT message, LPARAM value = 0) {
    return [=](RtfParent& p, WPARAM sink) { return p.Send(message, sink, value); };
}

// The record itself is copied into the step, but texts and handles inside it are not: these still
// belong to the caller and must last until the step has run.
template <class Record>
Step WithRecord(UINT message, Record record) {
    return [=](RtfParent& p, WPARAM sink) { return p.SendRecord(message, sink, record); };
}

// Owns one metafile handle and deletes it at the end of the scope. A null handle is allowed, so a
// failed creation can be tested through the member.
struct UniqueMetafile {
    HMETAFILE handle;
    explicit UniqueMetafile(HMETAFILE h) : handle(h) {}
    ~UniqueMetafile() {
        if (handle) DeleteMetaFile(handle);
    }
};

// Windows makes the metafile from the bits and gives null if it refuses them, so the tests check
// the handle before they use it.
UniqueMetafile MetafileOf(std::span<const uint8_t> bits) {
    return UniqueMetafile{SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data())};
}

// A metafile that copies the bitmap into a window of its size, recorded here.
std::vector<uint8_t> RecordedBitmap(HBITMAP bitmap, int width, int height) {
    // Without a file name the metafile is recorded in memory.
    HDC recorder = CreateMetaFileA(nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    // Origin and extent become records of the metafile and so carry the picture's size into its
    // bits.
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, width, height, nullptr);
    BitBlt(recorder, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the DC before the DC goes, and it stays the caller's.
    SelectObject(source, old);
    DeleteDC(source);
    // Closing ends the recording and turns the DC into a metafile handle; the recorder may not be
    // used after it.
    const UniqueMetafile metafile{CloseMetaFile(recorder)};
    // The first call, without a buffer, answers the size, and the second one fills the buffer.
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile.handle, 0, nullptr));
    GetMetaFileBitsEx(metafile.handle, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// Plays metafile bits, one logical unit a pixel, into a white bitmap of the given size and
// answers its pixels, row by row.
std::vector<COLORREF> Played(std::span<const uint8_t> bits, int width, int height) {
    const UniqueMetafile metafile = MetafileOf(bits);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made for the screen and not for the memory DC, which starts out with a monochrome bitmap and
    // would give a bitmap of one colour bit.
    HBITMAP target = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    // A fresh bitmap has no defined contents. On white, pixels of another colour can come from the
    // metafile alone.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    PlayMetaFile(dc, metafile.handle);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return pixels;
}

}  // namespace

// The class is looked up as registered by the library, and its details are part of what a host
// relies on.
TEST_CASE("the converter class is global, with one pointer-sized slot, and its procedure is exported") {
    Fixture f;
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    REQUIRE(GetClassInfoExA(f.library.Handle(), RTF_CONVERTER_CLASS, &info));
    // The comparison is for equality, so an additional style such as a redraw flag would fail as
    // well.
    CHECK(info.style == CS_GLOBALCLASS);
    // The slot has the size of a pointer on the platform built for: 4 bytes in a 32-bit build, 8
    // in a 64-bit one.
    CHECK(info.cbWndExtra == static_cast<int>(sizeof(LONG_PTR)));
    CHECK(info.hCursor == nullptr);
    CHECK(info.hbrBackground == nullptr);
    // The exported function and the procedure of the class must be the same address, so a host
    // that calls the export reaches the same code as a message to the window.
    CHECK(
        reinterpret_cast<void*>(info.lpfnWndProc) ==
        reinterpret_cast<void*>(f.library.Export<LRESULT CALLBACK(HWND, UINT, WPARAM, LPARAM)>("RTFWndFn")));
}

// The same file goes once through the window and once through the reader alone, and both logs must
// agree line by line. This checks the way from event to notification without a list of expected
// lines.
TEST_CASE("the converter reads a file into the same notifications as the reader's events") {
    Fixture f;
    const std::string path = RtfFixturePath("document.rtf");
    CHECK(f.parent.LoadFile(path) == 0);
    // The reader alone gets the starting size of a file read; without it the logs would differ in
    // the size of text that sets none.
    const auto pure =
        ReadPure(ReadRtfFixture("document.rtf"), kvrtc::rtf::ReadOptions{kvrtc::rtf::FileInitialSize});
    CHECK(f.parent.log.lines == pure.log.lines);
    CHECK(f.parent.log.Has(R"(TEXT "Header text" f=1 fs=18)"));

    // Progress comes in steps of five percent of the file.
    REQUIRE(f.parent.progress.size() >= 19);
    for (size_t i = 0; i < f.parent.progress.size(); ++i)
        CHECK(f.parent.progress[i] == static_cast<LRESULT>(5 * (i + 1)));
}

// The parent's answer to the notification becomes the result of the load. The two answers, 4 and
// 11, differ from each other and from 0, so the result shows which notification it came from.
TEST_CASE(
    "a file that cannot be opened, an empty one and one that is not RTF: one notification, its answer back") {
    Fixture f;
    f.parent.Answer(IXN_CANTOPEN, 4);
    f.parent.Answer(IXN_NOTRTF, 11);

    CHECK(f.parent.LoadFile(OutputPath("no-such-file.rtf")) == 4);
    CHECK(Names(f.parent.codes) == Names({IXN_CANTOPEN}));

    struct Case {
        const char* name;
        std::string_view bytes;
        LRESULT result;
        std::vector<WORD> codes;
    };
    // The refusal depends on the start of the file alone. A document without text succeeds and
    // says nothing, and one that breaks off inside its group still delivers its text and answers
    // 0.
    const Case cases[] = {
        {"empty", "", 11, {IXN_NOTRTF}},           {"not rtf", "{\\rtfx}", 11, {IXN_NOTRTF}},
        {"text", "plain text", 11, {IXN_NOTRTF}},  {"empty document", "{\\rtf1 }", 0, {}},
        {"cut short", "{\\rtf1 a", 0, {IXN_TEXT}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        const std::string path = OutputPath("rtf-case.rtf");
        WriteBytes(path, c.bytes);
        // Clears what the previous case recorded. The answers given at the top stay in force, as
        // the result of 11 in the first cases shows.
        f.parent.Clear();
        CHECK(f.parent.LoadFile(path) == c.result);
        CHECK(Names(f.parent.codes) == Names(c.codes));
    }
}

// Null, plain and empty text answer IXR_NOTRTF straight from the message. A file that is not RTF
// goes through a notification and returns the parent's answer to it.
TEST_CASE("text that is not RTF is refused without a notification") {
    Fixture f;
    CHECK(f.parent.LoadText(nullptr) == IXR_NOTRTF);
    CHECK(f.parent.LoadText("plain text") == IXR_NOTRTF);
    CHECK(f.parent.LoadText("") == IXR_NOTRTF);
    CHECK(f.parent.codes.empty());

    // The blank after \b and after \b0 ends the control word and is not part of the text, so
    // neither "bold" nor "plain" starts with one.
    CHECK(f.parent.LoadText("{\\rtf1 \\b bold\\b0 plain}") == 0);
    CHECK(f.parent.log.lines == Lines{R"(TEXT "bold" st=2)", R"(TEXT "plain")"});
}

// The same document is read in both ways. From memory the run is logged without a size, and from
// the file it carries fs=24, although the document sets none.
TEST_CASE("a read from memory leaves the size to the parent; a file read starts at 24 half points") {
    Fixture f;
    f.parent.LoadText("{\\rtf1 x}");
    CHECK(f.parent.log.lines == Lines{R"(TEXT "x")"});
    const std::string path = OutputPath("rtf-size.rtf");
    WriteBytes(path, "{\\rtf1 x}");
    f.parent.Clear();
    f.parent.LoadFile(path);
    CHECK(f.parent.log.lines == Lines{R"(TEXT "x" fs=24)"});
}

// 40000 stays positive, since a paper width is unsigned, while a margin keeps its minus. The
// version numbers keep all 32 bits. An indent has 16: 70000 - 65536 = 4464. The right indent loses
// its sign and -720 arrives as 720, while the first-line indent keeps it.
TEST_CASE("numbers reach the value slot at the width of their code, sign-extended where signed") {
    Fixture f;
    f.parent.LoadText(
        "{\\rtf1\\paperw40000\\margl-1440\\vern-5\\version70000 \\li70000\\ri-720\\fi-360\\deff3 x}");
    CHECK(f.parent.log.lines == Lines{"PAPERW 40000", "MARGL -1440", "VERN -5", "VERSION 70000", "LI 4464",
                                      "RI 720", "FI -360", "DEFF 3", R"(TEXT "x" f=3)"});
}

// A paragraph and a page break have no number, and they do not reset the slot: after both the
// message still answers what the text left there. A parent may therefore rely on the value just
// for codes that have one.
TEST_CASE("IXM_GETVALUE after a code without a value answers the value before it") {
    Fixture f;
    std::vector<LRESULT> values;
    // The value is asked for inside the notification, once for each code, so values[i] belongs to
    // the i-th code.
    f.parent.onNotify = [&](WORD) {
        values.push_back(SendMessageA(f.parent.Converter(), IXM_GETVALUE, 0, 0));
    };
    f.parent.LoadText("{\\rtf1 \\paperw100\\par\\page}");
    REQUIRE(Names(f.parent.codes) == Names({IXN_PAPERW, IXN_TEXT, IXN_PAR, IXN_PAGE}));
    CHECK(values[0] == 100);
    CHECK(values[2] == values[1]);
    CHECK(values[3] == values[1]);
}

// Destroying the window from its own notification has to end the read at once: of the text and
// paragraphs in the document just the first text arrives. The message still returns normally, with
// 0.
TEST_CASE("the parent may destroy the converter inside a notification") {
    Fixture f;
    f.parent.onNotify = [&](WORD code) {
        if (code == IXN_TEXT) f.parent.DestroyConverter();
    };
    const HWND converter = f.parent.NewConverter();
    const char* rtf = "{\\rtf1 a\\par b\\par c\\par}";
    // Sent to the handle kept in this test, which can still be asked about with IsWindow after the
    // parent has let the window go.
    CHECK(SendMessageA(converter, IXM_LOADTEXT, 0, reinterpret_cast<LPARAM>(rtf)) == 0);
    CHECK(Names(f.parent.codes) == Names({IXN_TEXT}));
    CHECK_FALSE(IsWindow(converter));

    // Inside the hand-over of a memory document as well.
    f.parent.Clear();
    f.parent.onNotify = [&](WORD code) {
        if (code == IXN_MEMORYDONE) f.parent.DestroyConverter();
    };
    const HWND writer = f.parent.NewConverter();
    SendMessageA(writer, IXM_BEGINDOC, IX_SINK_MEMORY, 0);
    // The window goes away during the notification that hands over the finished block. The end
    // message nevertheless answers 1, and the parent has the whole document.
    CHECK(SendMessageA(writer, IXM_ENDDOC, IX_SINK_MEMORY, 0) == 1);
    CHECK(f.parent.memoryText == "{\\rtf1\\ansi}");
}

// The depth is far beyond what one stack frame for each open group would be likely to survive. The
// text at the bottom arrives as a single plain run, and all groups close again without a
// notification.
TEST_CASE("100,000 nested groups through the window") {
    Fixture f;
    std::string rtf = "{\\rtf1 ";
    rtf.append(100000, '{');
    rtf += "deep";
    rtf.append(100000, '}');
    rtf += "}";
    CHECK(f.parent.LoadText(rtf.c_str()) == 0);
    CHECK(f.parent.log.lines == Lines{R"(TEXT "deep")"});
}

// The parent keeps copies of what it is given, so the contents can be compared after the load,
// when a bitmap meant for the notification may be gone.
TEST_CASE("pictures reach the parent: metafile bits in a block it owns, bitmaps for the notification") {
    Fixture f;
    CHECK(f.parent.LoadFile(RtfFixturePath("pictures.rtf")) == 0);
    REQUIRE(f.parent.metafiles.size() == 2);
    CHECK(f.parent.metafiles[0] == FromHex(SmallMetafile));
    CHECK(f.parent.metafiles[1].size() == 34);
    CHECK(f.parent.log.Only("METAFILEPICT")[1].find("placeable=yes") != std::string::npos);
    REQUIRE(f.parent.bitmaps.size() == 2);
    // 8 pixels of one bit fill one byte, but rows of such a bitmap are padded to 2 bytes. The two
    // rows are therefore ff 00 and 0f 00, with the second byte of each as padding.
    for (const BitmapCopy& bitmap : f.parent.bitmaps) {
        CHECK(bitmap.shape.bmWidth == 8);
        CHECK(bitmap.shape.bmHeight == 2);
        CHECK(bitmap.shape.bmBitsPixel == 1);
        CHECK(bitmap.rows == std::vector<uint8_t>{0xff, 0x00, 0x0f, 0x00});
    }
}

// Each step is run against the file and against memory, and what it wrote is compared without the
// frame of the document. The records are set up first, the table below then pairs them with
// messages.
TEST_CASE("each writer message writes its piece; line breaks go to the file only") {
    Fixture f;
    static const RtfTextRun boldUnderlined = Run("a{b", RTF_BOLD | RTF_UNDERLINE, 0, 24, -1, 0, 0);
    static const RtfTextRun raised = Run("a{b", RTF_BOLD | RTF_UNDERLINE, 0, 24, -1, 6, 0);
    // The literal is split after \xdf because the letter e that follows is a hex digit too and
    // would be taken into the escape.
    static const RtfTextRun german =
        Run("Gr\xf6\xdf"
            "e \xe4\xfc\xc4\xd6\xdc",
            0, -1, -1, -1, -1, -1);
    // The three kinds of line end are told apart: \r\n counts as one end and becomes \par, a lone
    // \n becomes \line, and a lone \r becomes \par. The backslash at the end is escaped.
    static const RtfTextRun breaks = Run("a\r\nb\nc\rd\\", 0, -1, -1, -1, -1, -1);
    // With -1 in each property the run writes its text alone, so the cases that use it show what
    // the message itself adds.
    static const RtfTextRun bare = Run("x", 0, -1, -1, -1, -1, -1);
    static const RtfFontEntry times{0, RTF_FAMILY_ROMAN, 5, "Times"};
    // There is no family 9. The converter answers 0 and must not leave a half-written entry in the
    // output.
    static const RtfFontEntry badFamily{1, 9, 5, "Times"};
    static const RtfColorEntry third{3, RGB(1, 2, 3)};
    static const RtfInfoText title{3, "a}b"};
    // The seconds are -1, and the expected text ends at the minutes.
    static const RtfDate date{2021, 3, 14, 9, 26, -1};
    // The two fields of -1 leave no trace in the expected entry, while the 0 in between is
    // written, as \sbasedon0. The 8 is the length of "Heading;", semicolon included.
    static const RtfStyleEntry style{1,   1031, RTF_BOLD, RTF_ALIGN_CENTER, 2, 28, 0, -1,
                                     720, -1,   8,        "Heading;"};

    // A step succeeds with 1 unless its case says otherwise.
    struct Case {
        const char* name;
        Step step;
        std::string file;
        std::string memory;
        LRESULT result = 1;
    };
    // The low 16 bits of 0x12345 are 0x2345, which is 9029. Entry 3 as the first of a colour table
    // needs three semicolons to pass over 0, 1 and 2. The outputs differ in more than line breaks:
    // memory adds \dn0 to the raised run, and the file closes a colour entry with a semicolon.
    const Case cases[] = {
        {"first-line indent", Message(IXM_FI, -360), "\\fi-360", "\\fi-360"},
        {"number from the low 16 bits", Message(IXM_PAPERW, 0x12345), "\\paperw9029", "\\paperw9029"},
        {"whole 32-bit numbers", Message(IXM_VERSION, 100000), "{\\version100000}", "{\\version100000}"},
        {"negative version stamp", Message(IXM_VERN, -5), "{\\vern-5}", "{\\vern-5}"},
        {"landscape off", Message(IXM_LANDSCAPE, IX_LANDSCAPE_OFF), "\\landscape0", "\\landscape0"},
        {"landscape", Message(IXM_LANDSCAPE, 1), "\\landscape", "\\landscape"},
        {"font table", Message(IXM_FONTTBLBEGIN), "\r\n{\\fonttbl", "{\\fonttbl"},
        {"page break", Message(IXM_PAGE), "\r\n\\page", "\\page"},
        {"row in table", Message(IXM_INTBL), "\r\n\\intbl", "\\intbl"},
        {"header", Message(IXM_HEADERBEGIN), "{\\header", "{\\header"},
        {"run", WithRecord(IXM_TEXTRUN, boldUnderlined), "{\\b\\ul\\f0\\fs24\\up0\\dn0 a\\{b}",
         "{\\b\\ul\\f0\\fs24\\up0\\dn0 a\\{b}"},
        {"raised run", WithRecord(IXM_TEXTRUN, raised), "{\\b\\ul\\f0\\fs24\\up6 a\\{b}",
         "{\\b\\ul\\f0\\fs24\\up6\\dn0 a\\{b}"},
        {"seven letters escaped", WithRecord(IXM_TEXTRUN, german),
         "{Gr\\'f6\\'dfe \\'e4\\'fc\\'c4\\'d6\\'dc}", "{Gr\\'f6\\'dfe \\'e4\\'fc\\'c4\\'d6\\'dc}"},
        {"line ends in text", WithRecord(IXM_TEXTRUN, breaks), "{a\\par b\\line c\\par d\\\\}",
         "{a\\par b\\line c\\par d\\\\}"},
        {"paragraph run", WithRecord(IXM_PARRUN, bare), "{x\r\n\\par}", "{x\\par}"},
        {"empty paragraph", Message(IXM_PARRUN), "{\r\n\\par}", "{\\par}"},
        {"empty line", Message(IXM_LINERUN), "{\\line}", "{\\line}"},
        {"empty tab", Message(IXM_TABRUN), "\\tab", "\\tab"},
        {"tab run", WithRecord(IXM_TABRUN, bare), "{x\\tab}", "{x\\tab}"},
        {"cell run", WithRecord(IXM_CELLRUN, bare), "x\\cell", "x\\cell"},
        {"left header run", WithRecord(IXM_HEADERLRUN, bare), "{\\headerl{x}}", "{\\headerl{x}}"},
        {"field instruction", WithRecord(IXM_FLDINST, bare), "{\\*\\fldinst{x}}", "{\\*\\fldinst{x}}"},
        {"field result", WithRecord(IXM_FLDRSLT, bare), "{\\fldrslt{x}}", "{\\fldrslt{x}}"},
        {"font entry", WithRecord(IXM_FONTENTRY, times), "{\\f0\\froman Times;}", "{\\f0\\froman Times;}"},
        {"font of no family", WithRecord(IXM_FONTENTRY, badFamily), "", "", 0},
        {"colour entry after gaps", WithRecord(IXM_COLORENTRY, third), ";;;\\red1\\green2\\blue3;",
         ";;;\\red1\\green2\\blue3"},
        {"information text", WithRecord(IXM_TITLE, title), "{\\title a\\}b}", "{\\title a\\}b}"},
        {"date", WithRecord(IXM_CREATIM, date), "{\\creatim\\yr2021\\mo3\\dy14\\hr9\\min26}",
         "{\\creatim\\yr2021\\mo3\\dy14\\hr9\\min26}"},
        {"stylesheet entry", WithRecord(IXM_STYLEENTRY, style),
         "{\\s1\\b\\qc\\f2\\fs28\\sbasedon0\\li720 Heading;}",
         "{\\s1\\b\\qc\\f2\\fs28\\sbasedon0\\li720 Heading;}"},
        {"run without a record", Message(IXM_TEXTRUN), "", "", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // Both results are compared with one expected value, since a step has to succeed or fail
        // alike on both outputs.
        const Written written = WriteOnBoth(f.parent, c.step);
        CHECK(written.fileResult == c.result);
        CHECK(written.memoryResult == c.result);
        CHECK(written.file == c.file);
        CHECK(written.memory == c.memory);
    }
}

// The picture group names the sizes first and the bits after a blank. The scales start at 0 and
// are missing from the first text; set to 50 and 200 they appear between the goal sizes and the
// hex.
TEST_CASE("a metafile picture is written as hex after its sizes; scales of 0 are not written") {
    Fixture f;
    const std::vector<uint8_t> bits = FromHex(SmallMetafile);
    const UniqueMetafile metafile = MetafileOf(bits);
    REQUIRE(metafile.handle);
    // All fields start at zero, so what the test does not set, such as the bitmap and the scales,
    // counts as absent.
    RtfPictureRecord picture{};
    picture.metafile = metafile.handle;
    picture.width = 2646;
    picture.height = 1323;
    picture.goalWidth = 1500;
    picture.goalHeight = 750;
    const Written plain = WriteOnBoth(f.parent, WithRecord(IXM_METAFILEPICT, picture));
    const std::string expected = "{\\pict\\wmetafile8\\picw2646\\pich1323\\picwgoal1500\\pichgoal750 " +
                                 std::string(SmallMetafile) + "}";
    CHECK(plain.file == expected);
    CHECK(plain.memory == expected);

    picture.scaleX = 50;
    picture.scaleY = 200;
    const Written scaled = WriteOnBoth(f.parent, WithRecord(IXM_METAFILEPICT, picture));
    // The blank and 0100 at the end are the start of the hex, so this also checks that nothing
    // comes between the scales and the bits.
    CHECK(scaled.file.find("\\pichgoal750 \\picscalex50 \\picscaley200 0100") != std::string::npos);
}

// The text has 12 characters and the terminator makes 13 bytes. A block that was merely large
// enough, as one that grows in steps would be, fails the check.
TEST_CASE("an empty memory document is {\\rtf1\\ansi} and its terminator, in a block of just that size") {
    Fixture f;
    f.parent.NewConverter();
    CHECK(f.parent.Send(IXM_BEGINDOC, IX_SINK_MEMORY) == 1);
    CHECK(f.parent.Send(IXM_ENDDOC, IX_SINK_MEMORY) == 1);
    CHECK(Names(f.parent.codes) == Names({IXN_MEMORYDONE}));
    CHECK(f.parent.memoryText == "{\\rtf1\\ansi}");
    CHECK(f.parent.memoryBlockSize == 13);
}

TEST_CASE("a failed write is reported once per message and the message answers 0") {
    Fixture f;
    f.parent.NewConverter();
    // The folder does not exist, so the file cannot be created and the begin message already
    // fails.
    const std::string unwritable = OutputPath("no-such-folder\\out.rtf");
    CHECK(f.parent.Send(IXM_BEGINDOC, IX_SINK_FILE, reinterpret_cast<LPARAM>(unwritable.c_str())) == 0);
    CHECK(f.parent.Send(IXM_PARD, IX_SINK_FILE) == 0);
    CHECK(f.parent.Send(IXM_ENDDOC, IX_SINK_FILE) == 0);
    // Three messages, three notifications: after the failed begin each further message tries,
    // fails and reports for itself.
    CHECK(Names(f.parent.codes) == Names({IXN_WRITEERROR, IXN_WRITEERROR, IXN_WRITEERROR}));

    // The memory output exists only between its begin and end.
    f.parent.Clear();
    // No begin message was sent for memory, so there is no output to write to. This is reported
    // like a failed write to a file.
    CHECK(f.parent.Send(IXM_PARD, IX_SINK_MEMORY) == 0);
    CHECK(f.parent.Send(IXM_ENDDOC, IX_SINK_MEMORY) == 0);
    CHECK(Names(f.parent.codes) == Names({IXN_WRITEERROR, IXN_WRITEERROR}));
}

// One list of messages is written to a file and to memory, and both documents are read back. The
// two logs must be equal, then one of them is compared with the expected lines, and the bitmap,
// which returns as a metafile, is compared by its pixels.
TEST_CASE("a document written through one converter reads back through another as it was written") {
    Fixture f;
    const std::vector<uint8_t> metafileBits = FromHex(SmallMetafile);
    const UniqueMetafile metafile = MetafileOf(metafileBits);
    // A 16 x 8 bitmap of one bit per pixel: stripes that differ from row to row.
    const uint8_t rows[16] = {0xF0, 0x0F, 0xCC, 0x33, 0xAA, 0x55, 0xFF, 0x00,
                              0x00, 0xFF, 0x55, 0xAA, 0x33, 0xCC, 0x0F, 0xF0};
    // A row of 16 pixels takes 2 bytes, so 8 rows use the 16 bytes exactly.
    HBITMAP bitmap = CreateBitmap(16, 8, 1, 1, rows);
    REQUIRE(bitmap);
    REQUIRE(metafile.handle);

    // The third number is the length of the name: 15 for "Times New Roman", 5 for "Arial".
    const RtfFontEntry fonts[] = {{0, RTF_FAMILY_ROMAN, 15, "Times New Roman"},
                                  {1, RTF_FAMILY_SWISS, 5, "Arial"}};
    const RtfColorEntry colours[] = {{0, RGB(0, 0, 0)}, {1, RGB(255, 0, 0)}, {2, RGB(0, 0, 255)}};
    const RtfInfoText title{10, "Round trip"};
    const RtfInfoText author{6, "Tester"};
    const RtfDate created{2024, 6, 7, 12, 30, 0};
    const RtfTextRun head = Run("Head");
    // Holds the characters that need an escape in RTF, namely a letter above 7 bits, both braces
    // and a backslash, so the comparison shows whether escaping and reading cancel out.
    const RtfTextRun bold = Run("Bold red \xe4{}\\", RTF_BOLD, 0, 24, 1);
    const RtfTextRun afterTab = Run("after tab", 0, 1, 20, 0);
    const RtfTextRun raised = Run("raised", 0, 0, 24, 0, 6, 0);
    const RtfTextRun lineTwo = Run("line two", 0, 0, 24, 0);
    const RtfTextRun name = Run("NAME", 0, 0, 24, 0);
    const RtfTextRun value = Run("value", 0, 0, 24, 0);
    const RtfTextRun end = Run("end", 0, 0, 24, 0);
    // At 15 twips a pixel the goal of 240 by 120 is the bitmap's 16 by 8 pixels. Width and height
    // give the same size in hundredths of a millimetre: 240 / 1440 * 2540 is about 423.
    RtfPictureRecord bitmapPicture{};
    bitmapPicture.bitmap = bitmap;
    bitmapPicture.width = 423;
    bitmapPicture.height = 212;
    bitmapPicture.goalWidth = 240;
    bitmapPicture.goalHeight = 120;
    RtfPictureRecord metafilePicture{};
    metafilePicture.metafile = metafile.handle;
    metafilePicture.goalWidth = 1500;
    metafilePicture.goalHeight = 750;

    // Both outputs get the same messages in the same order, so a difference between the logs later
    // can come from the output alone. The file name matters just for the begin message and is 0
    // for memory.
    const auto write = [&](WPARAM sink, LPARAM fileName) {
        RtfParent& p = f.parent;
        p.NewConverter();
        int failed = 0;
        // Failures are counted and not checked on the spot; the callers require the count to be 0.
        const auto send = [&](UINT message, LPARAM argument = 0) {
            if (p.Send(message, sink, argument) != 1) ++failed;
        };
        // Passes the address of the caller's own object. That is enough because the message is
        // handled before send returns.
        const auto record = [](const auto& r) { return reinterpret_cast<LPARAM>(&r); };
        send(IXM_BEGINDOC, fileName);
        send(IXM_DEFF, 0);
        send(IXM_FONTTBLBEGIN);
        for (const RtfFontEntry& font : fonts) send(IXM_FONTENTRY, record(font));
        send(IXM_FONTTBLEND);
        send(IXM_COLORTBLBEGIN);
        for (const RtfColorEntry& colour : colours) send(IXM_COLORENTRY, record(colour));
        // The colour table is closed with the same message as the font table. It reads back as
        // COLORTBLEND, because the reader goes by the group that ends.
        send(IXM_FONTTBLEND);
        send(IXM_INFOBEGIN);
        send(IXM_TITLE, record(title));
        send(IXM_AUTHOR, record(author));
        send(IXM_CREATIM, record(created));
        send(IXM_VERSION, 3);
        // A number above 16 bits, to show that the version stamp survives whole in both
        // directions.
        send(IXM_VERN, 70000);
        send(IXM_INFOEND);
        send(IXM_PAPERW, 12240);
        send(IXM_PAPERH, 15840);
        send(IXM_MARGL, 1800);
        send(IXM_MARGB, 1440);
        send(IXM_DEFTAB, 720);
        send(IXM_HEADERBEGIN);
        send(IXM_PARD);
        send(IXM_QC);
        send(IXM_TEXTRUN, record(head));
        send(IXM_HEADEREND);
        send(IXM_PARD);
        send(IXM_QJ);
        send(IXM_SL, 360);
        send(IXM_LI, 720);
        send(IXM_FI, -360);
        send(IXM_TQR);
        send(IXM_TX, 5000);
        send(IXM_TEXTRUN, record(bold));
        // Sent without a record, so it writes a bare tab between the two runs; the same goes for
        // the paragraph and line messages below that have no argument.
        send(IXM_TABRUN);
        send(IXM_TEXTRUN, record(afterTab));
        send(IXM_PARRUN);
        send(IXM_PARD);
        send(IXM_TEXTRUN, record(raised));
        send(IXM_LINERUN);
        send(IXM_TEXTRUN, record(lineTwo));
        send(IXM_PARRUN);
        send(IXM_PARD);
        send(IXM_PAGE);
        send(IXM_FIELDBEGIN);
        send(IXM_FLDMULI);
        send(IXM_FLDWIDTH, 1440);
        send(IXM_FLDINST, record(name));
        send(IXM_FLDRSLT, record(value));
        send(IXM_FIELDEND);
        send(IXM_BITMAPPICT, record(bitmapPicture));
        send(IXM_METAFILEPICT, record(metafilePicture));
        // The paragraph message can carry a run itself. This one reads back as the text "end"
        // followed by PAR.
        send(IXM_PARRUN, record(end));
        send(IXM_ENDDOC);
        p.DestroyConverter();
        return failed;
    };

    const std::string path = OutputPath("rtf-round-trip.rtf");
    REQUIRE(write(IX_SINK_FILE, reinterpret_cast<LPARAM>(path.c_str())) == 0);
    // Empties the parent before the second writing, so that memoryText holds this document alone.
    f.parent.Clear();
    REQUIRE(write(IX_SINK_MEMORY, 0) == 0);
    // Copied out before the next Clear, which would take it away.
    const std::string memory = f.parent.memoryText;
    const std::string file = ReadBytes(path);
    CHECK(file.find("\r\n") != std::string::npos);
    CHECK(memory.find("\r\n") == std::string::npos);

    f.parent.Clear();
    REQUIRE(f.parent.LoadText(file.c_str()) == 0);
    // The log and the metafiles are copied, because the read from memory reuses the same parent.
    const ReadLog fromFile = f.parent.log;
    const auto fileMetafiles = f.parent.metafiles;
    f.parent.Clear();
    REQUIRE(f.parent.LoadText(memory.c_str()) == 0);
    const ReadLog fromMemory = f.parent.log;
    CHECK(fromFile.lines == fromMemory.lines);

    // Recorded metafile bytes depend on the platform: compare the picture's lines up to its
    // size, and its pixels.
    Lines read = fromFile.lines;
    // The cut is made at " placeable=", behind which the size in bytes and the checksum stand.
    // Just the line of the former bitmap, known by its width of 423, is shortened; the small
    // metafile must come back to the byte.
    for (std::string& line : read)
        if (line.rfind("METAFILEPICT pic=423", 0) == 0) line = line.substr(0, line.find(" placeable="));
    // Written as 8 hex digits, the form the log uses. It is computed from the bits that were sent,
    // so the check fails if a single byte of them changed on the way.
    const std::string smallSum = [&] {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(Checksum(metafileBits)));
        return std::string(text);
    }();
    // Some messages come back as several lines. IXM_PARD returns as SL 0, QL and PARD, the reset
    // of line spacing and alignment before the code itself, and a field instruction is framed by
    // the group that marks it as ignorable. The bitmap is reported as METAFILEPICT with an extent
    // of 16x8.
    CHECK(Joined(read) == Joined(Lines{
                              "DEFF 0",
                              "FONTTBLBEGIN",
                              R"(FONTENTRY 0 3 "Times New Roman;")",
                              R"(FONTENTRY 1 1 "Arial;")",
                              "FONTTBLEND",
                              "COLORTBLBEGIN",
                              "COLORENTRY 0 0,0,0",
                              "COLORENTRY 1 255,0,0",
                              "COLORENTRY 2 0,0,255",
                              "COLORTBLEND",
                              "INFOBEGIN",
                              R"(TITLE "Round trip")",
                              R"(AUTHOR "Tester")",
                              "CREATIM 2024-6-7 12:30:0",
                              "VERSION 3",
                              "VERN 70000",
                              "INFOEND",
                              "PAPERW 12240",
                              "PAPERH 15840",
                              "MARGL 1800",
                              "MARGB 1440",
                              "DEFTAB 720",
                              "HEADERBEGIN",
                              "SL 0",
                              "QL",
                              "PARD",
                              "QC",
                              R"(TEXT "Head" f=0 fs=24)",
                              R"(HEADEREND "" f=0)",
                              "SL 0",
                              "QL",
                              "PARD",
                              "QJ",
                              "SL 360",
                              "LI 720",
                              "FI -360",
                              "TQR",
                              "TX 5000",
                              R"(TEXT "Bold red \xe4{}\" st=2 f=0 fs=24 cf=1)",
                              R"(TEXT "" f=0)",
                              "TAB",
                              R"(TEXT "after tab" f=1 fs=20)",
                              R"(TEXT "" f=0)",
                              "PAR",
                              "SL 0",
                              "QL",
                              "PARD",
                              R"(TEXT "raised" f=0 fs=24 up=6)",
                              "LINE",
                              R"(TEXT "line two" f=0 fs=24)",
                              R"(TEXT "" f=0)",
                              "PAR",
                              "SL 0",
                              "QL",
                              "PARD",
                              "PAGE",
                              "FIELDBEGIN",
                              "FLDMULI",
                              "FLDWIDTH 1440",
                              "IGNORABLEBEGIN",
                              "FLDINSTBEGIN",
                              R"(TEXT "NAME" f=0 fs=24)",
                              R"(FLDINSTEND "" f=0)",
                              "IGNORABLEEND",
                              "FLDRSLTBEGIN",
                              R"(TEXT "value" f=0 fs=24)",
                              R"(FLDRSLTEND "" f=0)",
                              "FIELDEND",
                              "PICTBEGIN",
                              "METAFILEPICT pic=423x212 goal=240x120 crop=0,0,0,0 scale=0,0 extent=16x8",
                              "PICTBEGIN",
                              "METAFILEPICT pic=0x0 goal=1500x750 crop=0,0,0,0 scale=0,0 extent=100x50 "
                              "placeable=no bits=34 sum=" +
                                  smallSum,
                              R"(TEXT "end" f=0 fs=24)",
                              "PAR",
                          }));

    // The bitmap came back as a metafile of the same size that draws what the bitmap drawn
    // into a metafile of our own draws; the bytes themselves are the platform's.
    REQUIRE(fileMetafiles.size() == 2);
    // The same bitmap is recorded on this machine as a reference, which makes the comparison
    // independent of the form in which the platform stores its records.
    const std::vector<uint8_t> reference = RecordedBitmap(bitmap, 16, 8);
    CHECK(fileMetafiles[0].size() == reference.size());
    const std::vector<COLORREF> pixels = Played(fileMetafiles[0], 16, 8);
    CHECK(pixels == Played(reference, 16, 8));
    // Two blank pictures would also be equal, so some black is required. Half the bits in each row
    // are set, 8 of 16, which makes 64 black pixels of 128 whichever of the two bit values draws
    // black.
    CHECK(std::count(pixels.begin(), pixels.end(), RGB(0, 0, 0)) > 32);
    // The reference recording above still needed the bitmap, so it is deleted last.
    DeleteObject(bitmap);
}
