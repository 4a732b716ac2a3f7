// Writing a document as RTF: what the engine hands the converter for paragraphs, runs,
// tabs, breaks and the selection, read back from the RTF the converter produced.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/rtf_converter.h>

#include <richedit.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/child_ids.h"
#include "formats/rtf/rtf_events.h"
#include "formats/rtf/rtf_export.h"
#include "store/color_table.h"
#include "store/handle_tokens.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/tab_table.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/field_records.h"
#include "support/doc_fixture.h"
#include "support/library.h"
#include "support/linked_converter.h"
#include "support/painted_view.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

constexpr char HostClass[] = "KvRtfExportHost";
constexpr uint16_t LineEnd = 0x0018 | 0x0004;  // a hard line break inside the paragraph

// The window the converter reports to: it hands the notifications to the engine's handler,
// as an engine window does.
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // For WM_COMMAND the low word of wParam is the sender's id and the high word the notification
    // code. The window's user data stays null until the bed stores the engine there, so anything
    // that arrives during window creation falls through to DefWindowProcA.
    if (message == WM_COMMAND && LOWORD(wParam) == ConverterId) {
        if (auto* e = reinterpret_cast<Engine*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            return RtfReaderEvent(*e, HIWORD(wParam));
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One empty document with the surroundings an export needs: a host window for the converter's
// notifications, two fonts and a colour table. Tests append lines to doc, optionally select a
// range, then call Rtf().
class ExportBed {
public:
    ExportBed() {
        // The static initializer registers the class once per process. Each test builds at least
        // one bed, and registering the same class name again would fail and return 0.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = HostProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = HostClass;
            return RegisterClassA(&wc);
        }();
        REQUIRE(atom != 0);
        REQUIRE(library);
        host_ = CreateWindowA(HostClass, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        REQUIRE(host_);
        // HostProc finds the engine through this pointer, so it must be stored before an export
        // starts sending notifications.
        SetWindowLongPtrA(host_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&doc.e));
        doc.e.hwnd = host_;
        REQUIRE(FontTableInit(doc.rec.Doc));
        // The returned indexes are checked because tests name fonts by position: 0 is Arial, 1 is
        // Courier New.
        REQUIRE(FontTableAdd(*doc.rec.Doc.Fonts, "Arial", 40, 0) == 0);
        REQUIRE(FontTableAdd(*doc.rec.Doc.Fonts, "Courier New", 48, 0) == 1);
        REQUIRE(ColorTableInit(doc.rec.Doc, doc.rec));
        // A round scale keeps the expected numbers easy to work out: 1000 units are one inch, or
        // 1440 twips in RTF.
        doc.rec.UnitsPerInch = 1000;
        doc.rec.Doc.Fonts->realize = false;
    }
    ~ExportBed() {
        // The destructor body runs before the members are destroyed, so doc outlives the window.
        // Clearing the handle first keeps the engine from holding one that no longer names a
        // window.
        doc.e.hwnd = nullptr;
        DestroyWindow(host_);
    }

    // The whole document, or the selection, as the memory sink writes it.
    std::string Rtf(bool selectionOnly = false) {
        // With the memory option the result comes back in a global block that the caller must
        // free. The text is copied up to its terminating zero before the block is unlocked and
        // released. Any status other than RtfSaveDone ends the test here, so a test that expects a
        // failure has to call RtfSaveDocument itself.
        RtfSaveOptions options;
        options.memory = true;
        options.selectionOnly = selectionOnly;
        HGLOBAL block = nullptr;
        const uint32_t result = RtfSaveDocument(doc.e, options, &block);
        REQUIRE(LOWORD(result) == RtfSaveDone);
        REQUIRE(block);
        std::string text(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }

    // Sets the selection directly in the document record, together with the state flag that says
    // there is one. Positions are {column, line}, both counted from 0, and are stored as given
    // without sorting, so pass the earlier one first.
    void Select(TextPos from, TextPos to) {
        doc.rec.Selection.first = from;
        doc.rec.Selection.second = to;
        doc.rec.States.Set(State::HasSelection);
    }

    // Declared before doc, so it is constructed first and destroyed last.
    LoadedLibrary library;
    DocFixture doc;

private:
    HWND host_ = nullptr;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The body after the information and page groups: from the first paragraph reset.
std::string Body(const std::string& rtf) {
    // Cutting off the header keeps font names and other header text from matching a search meant
    // for the document's own content. Without any reset the result is empty.
    const size_t pard = rtf.find("\\pard");
    return pard == std::string::npos ? std::string() : rtf.substr(pard);
}

}  // namespace

TEST_CASE("paragraphs, runs, tabs and breaks reach the RTF in document order") {
    ExportBed bed;
    auto& doc = bed.doc;
    // The runs divide the text by length: 6 characters for "Hello " and 5 for "world", the second
    // one bold with colour 5 and font 1.
    doc.AppendLine("Hello world", {Text(6), Text(5, Bold, 5, 1)});
    doc.AppendLine("a\tb", {Text(1), Tab(), Text(1, Italic)}, 0x0014 | 0x0001);  // right-aligned
    doc.AppendLine("", {}, ParagraphEnd);
    doc.AppendLine("line", {}, LineEnd);
    doc.AppendLine("page", {}, ParagraphEnd | 0x0020);

    const std::string rtf = bed.Rtf();
    CAPTURE(rtf);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    CHECK(rtf.rfind("{\\rtf1", 0) == 0);
    CHECK(Contains(rtf, "{\\fonttbl"));
    CHECK(Contains(rtf, "Arial;"));
    CHECK(Contains(rtf, "Courier New;"));
    CHECK(Contains(rtf, "{\\colortbl"));
    const std::string body = Body(rtf);
    const size_t hello = body.find("Hello ");
    const size_t world = body.find("world");
    const size_t tab = body.find("\\tab");
    const size_t line = body.find("line");
    // The backslash keeps the search off the line's own text, which is also "page".
    const size_t page = body.find("\\page");
    // Both positions are used in substr below, which throws when its start lies past the end of
    // the string.
    REQUIRE(hello != std::string::npos);
    REQUIRE(world != std::string::npos);
    CHECK(hello < world);
    CHECK(world < tab);
    CHECK(tab < line);
    CHECK(line < page);
    // The bold run in red and the second font; the italic one after the tab.
    CHECK(Contains(body.substr(hello, world - hello), "\\b"));
    // The slice between the two words holds just the control words that switch from the first run
    // to the second. The run's table indexes appear there unchanged: font 1 as \f1, colour 5 as
    // \cf5.
    CHECK(Contains(body.substr(hello, world - hello), "\\f1"));
    CHECK(Contains(body.substr(hello, world - hello), "\\cf5"));
    CHECK(Contains(body, "\\qr"));
    CHECK(Contains(body, "\\line"));
    // The end mark is no text.
    CHECK_FALSE(Contains(rtf, "\xA4"));
}

TEST_CASE("a selection writes only its part of the lines and no closing paragraph mark") {
    ExportBed bed;
    auto& doc = bed.doc;
    doc.AppendLine("first line");
    doc.AppendLine("second line");
    doc.AppendLine("third");

    bed.Select({6, 0}, {6, 1});
    const std::string body = Body(bed.Rtf(true));
    CAPTURE(body);
    CHECK(Contains(body, "line"));
    CHECK(Contains(body, "second"));
    CHECK_FALSE(Contains(body, "first"));
    CHECK_FALSE(Contains(body, " line\\par}"));
    // The selection ends inside line 1: no paragraph mark after its last written text.
    const size_t second = body.find("second");
    // The space after \par keeps \pard from matching.
    CHECK(body.find("\\par ", second) == std::string::npos);
    CHECK_FALSE(Contains(body, "third"));
}

TEST_CASE("a selection that ends at the start of a line keeps the paragraph mark of the line before") {
    struct Case {
        const char* name = nullptr;
        TextPos from, to;
        int marks = 0;  // paragraph marks written
        bool second = false;
    };
    const Case cases[] = {
        // Select all in a document that ends with a paragraph break ends on its empty last line.
        {"down to the empty last line", {0, 0}, {0, 2}, 2, true},
        {"one paragraph down to the next line's start", {0, 0}, {0, 1}, 1, false},
        {"into the next line", {0, 0}, {1, 1}, 1, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ExportBed bed;
        bed.doc.AppendLine("A");
        bed.doc.AppendLine("B");
        bed.Select(c.from, c.to);
        const std::string body = Body(bed.Rtf(true));
        CAPTURE(body);
        int marks = 0;
        // \par is also the beginning of \pard, so each hit is compared over five characters and
        // the resets are left out of the count.
        for (size_t at = body.find("\\par"); at != std::string::npos; at = body.find("\\par", at + 1))
            if (body.compare(at, 5, "\\pard") != 0) ++marks;
        CHECK(marks == c.marks);
        CHECK(Contains(body, "B") == c.second);
    }
}

TEST_CASE("an input field keeps its width in RTF when it is fixed or shows its own text") {
    struct Case {
        const char* name;
        uint16_t flags;
        uint16_t width;
        bool written;
    };
    // The width is written when it is not zero and the field is either fixed or free of
    // IFF_TABLEVALUE. A 600 wide data string therefore loses its width, and gets it back once
    // IFF_FIXEDSIZE is added.
    const Case cases[] = {
        {"own text", IFF_ENABLED, 600, true},
        {"own text, fixed", IFF_ENABLED | IFF_FIXEDSIZE, 600, true},
        {"own text, no width set", IFF_ENABLED, 0, false},
        {"data string", IFF_ENABLED | IFF_TABLEVALUE, 600, false},
        {"data string, fixed", IFF_ENABLED | IFF_TABLEVALUE | IFF_FIXEDSIZE, 600, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ExportBed bed;
        auto& doc = bed.doc;
        // The field takes one placeholder byte in the text, covered by a run of length 1. That
        // run's 12 is what the search for VXF12 expects in the output.
        const LineRef line =
            doc.AppendLine(std::string("a") + FieldByte, {Text(1), RunSpec{12, 1, 0, 0, 0, c.width}});
        PageHandle object = NullPageHandle;
        {
            // The flags live in the field's own record, not in the run, so the run is only walked
            // to for its object handle. The inner scopes release the line lock and then the record
            // lock before the export runs.
            auto locked = LockLine(doc.e, line);
            REQUIRE(locked);
            for (RunWalker run(doc.e, *locked); run; run.Next())
                if (run->type >= RUN_FIELD) object = run->object;
        }
        REQUIRE(object != NullPageHandle);
        {
            const PageLock record = LockBlock(doc.store, object);
            REQUIRE(record);
            record.As<FieldHead>()->flags = c.flags;
        }
        const std::string body = Body(bed.Rtf());
        CAPTURE(body);
        CHECK(Contains(body, "VXF12"));
        CHECK(Contains(body, "\\fldwidth") == c.written);
    }
}

TEST_CASE("a tab table is written again after every paragraph reset") {
    ExportBed bed;
    auto& doc = bed.doc;
    TabList tabs;
    REQUIRE(tabs.InsertSorted(TabEntry{1200, 1000, TAB_RIGHT, 0}));
    bool failed = false;
    // The table is stored once and both lines get the same handle, so the second paragraph cannot
    // owe its tab stops to a change of table.
    const PageHandle table = TabTableWrite(doc.store, tabs, failed);
    REQUIRE_FALSE(failed);
    for (const char* text : {"one", "two"}) {
        const LineRef line = doc.AppendLine(text, {}, ParagraphEnd | 0x0080);
        auto locked = LockLine(doc.e, line);
        REQUIRE(locked);
        locked->tabTable = table;
    }
    const std::string body = Body(bed.Rtf());
    CAPTURE(body);
    // In RTF \pard also clears the tab stops, so a paragraph that relied on the previous one's
    // would lose them. The position 1000 at 1000 units per inch is one inch, hence \tx1440, and
    // \tqr must come before it to make that stop right-aligned.
    const size_t first = body.find("\\tqr\\tx1440");
    REQUIRE(first != std::string::npos);
    CHECK(body.find("\\tqr\\tx1440", first + 1) != std::string::npos);
}

TEST_CASE(
    "a picture whose image the document does not have fails the RTF export instead of vanishing from it") {
    ExportBed bed;
    auto& doc = bed.doc;
    const LineRef line = doc.AppendLine(std::string("a") + PictureByte, {Text(1), Picture()});
    {
        // No image at all: nothing to write, and nothing lost.
        const std::string body = Body(bed.Rtf());
        CHECK_FALSE(Contains(body, "{\\pict"));
    }
    PageHandle object = NullPageHandle;
    {
        auto locked = LockLine(doc.e, line);
        REQUIRE(locked);
        for (RunWalker run(doc.e, *locked); run; run.Next())
            if (run->type == RUN_PICTURE) object = run->object;
    }
    REQUIRE(object != NullPageHandle);
    {
        const PageLock record = LockBlock(doc.store, object);
        REQUIRE(record);
        // A token that names no handle in this module (on 32 bits, no valid block).
        constexpr HandleToken Unknown = 0x7FFFFFF0;
        // Only the image token inside the picture's record is overwritten. Copying the bytes makes
        // no demand on the alignment of that field.
        std::memcpy(record.Data() + offsetof(PictureObject, dib), &Unknown, sizeof Unknown);
    }
    RtfSaveOptions options;
    options.memory = true;
    HGLOBAL block = nullptr;
    // A failed save must leave the block null, so the caller has nothing to free.
    CHECK(LOWORD(RtfSaveDocument(doc.e, options, &block)) == RtfSaveFailed);
    CHECK(block == nullptr);
}

TEST_CASE("information dates are read field by field") {
    RtfDate date{};
    CHECK(RtfParseInfoDate("2026-12-29-07.05.09", date));
    CHECK(date.year == 2026);
    CHECK(date.month == 12);
    CHECK(date.day == 29);
    CHECK(date.hour == 7);
    CHECK(date.minute == 5);
    CHECK(date.second == 9);
    // A date without its time part is refused, and the year left over from the call above is
    // cleared to 0.
    CHECK_FALSE(RtfParseInfoDate("2026-12-29", date));
    CHECK(date.year == 0);
    // A field that is not a number does not spoil the rest: the call still succeeds, the year
    // becomes 0 and the month is read as usual.
    CHECK(RtfParseInfoDate("20x6-12-29-07.05.09", date));
    CHECK(date.year == 0);
    CHECK(date.month == 12);
}

TEST_CASE("a file in use by another process is refused as such, and an unwritable target as a failure") {
    ExportBed bed;
    bed.doc.AppendLine("text");
    const std::string path = OutputPath("export-in-use.rtf");
    // Share mode 0 refuses every other open of the file while this handle lives, even from the
    // same process, so the test needs no second one.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    RtfSaveOptions options;
    options.fileName = path.c_str();
    CHECK(LOWORD(RtfSaveDocument(bed.doc.e, options)) == RtfSaveInUse);
    CloseHandle(held);

    // The same options succeed once the handle is closed, which shows that the lock alone caused
    // the refusal.
    CHECK(LOWORD(RtfSaveDocument(bed.doc.e, options)) == RtfSaveDone);
    // The options hold only a pointer to the name, so the string needs a variable that lives until
    // the save has run.
    const std::string missing = OutputPath("no-such-folder\\x.rtf");
    options.fileName = missing.c_str();
    CHECK(LOWORD(RtfSaveDocument(bed.doc.e, options)) == RtfSaveFailed);
}

namespace {

// A read position in a string it does not own; the string must outlive the streaming.
struct StreamSource {
    const std::string* text = nullptr;
    size_t at = 0;
};

// The control calls this repeatedly until a call delivers 0 bytes. Each call copies the smaller of
// what is left and what is wanted, then moves the position on; with 10 bytes left and 4096 wanted
// it delivers 10, and next time 0. The return value is an error code, so 0 means carry on.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const size_t left = source->text->size() - source->at;
    const size_t n = std::min<size_t>(left, static_cast<size_t>(wanted));
    std::memcpy(buffer, source->text->data() + source->at, n);
    source->at += n;
    *got = static_cast<LONG>(n);
    return 0;
}

// Returns an empty string when the file cannot be opened. Bytes are appended by count, so zero
// bytes in the file are kept.
std::string ReadWholeFile(const std::string& path) {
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

}  // namespace

TEST_CASE("the platform's rich edit control reads what we write with the same text and formats") {
    // Loading the library registers the RichEdit20A window class, so it must come before the
    // window is created and be released only after the window is gone.
    HMODULE richEdit = LoadLibraryA("riched20.dll");
    REQUIRE(richEdit);
    ExportBed bed;
    bed.doc.AppendLine("Plain and bold", {Text(10), Text(4, Bold)});
    bed.doc.AppendLine("Second paragraph");
    // The file form: the memory form leaves the colour table's last entry open, which this
    // reader refuses.
    const std::string path = OutputPath("rich-edit.rtf");
    RtfSaveOptions options;
    options.fileName = path.c_str();
    REQUIRE(LOWORD(RtfSaveDocument(bed.doc.e, options)) == RtfSaveDone);
    const std::string rtf = ReadWholeFile(path);

    HWND edit = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    REQUIRE(edit);
    StreamSource source{&rtf};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadStream};
    // SendMessageA returns only when the whole stream has been read, so the local source and
    // stream live long enough.
    SendMessageA(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    char text[256] = {};
    // The control keeps a bare carriage return between paragraphs; GT_USECRLF turns it into the
    // pair the comparison expects.
    GETTEXTEX get{sizeof text, GT_USECRLF, CP_ACP, nullptr, nullptr};
    SendMessageA(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text));
    CHECK(std::string(text) == "Plain and bold\r\nSecond paragraph");

    // The look of a range as the control reports it.
    auto lookOf = [edit](int from, int to) {
        CHARFORMAT2A format{};
        // The control tells the versions of this structure apart by its size, so the size must be
        // set before the message is sent.
        format.cbSize = sizeof format;
        SendMessageA(edit, EM_SETSEL, from, to);
        SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    };
    // "Plain and " is 10 characters long, so 0 to 5 covers "Plain" and 10 to 14 covers "bold".
    const CHARFORMAT2A plain = lookOf(0, 5);
    const CHARFORMAT2A bold = lookOf(10, 14);
    // The control's default format is the bold system font, and a run without \\b keeps
    // it, so only the bold run's weight tells anything here.
    CHECK((bold.dwEffects & CFE_BOLD) != 0);
    // Heights are reported in twips, 20 to the point: 200 is 10 points, which is how Arial's table
    // height of 40 must arrive.
    CHECK(plain.yHeight == 200);
    CHECK(bold.yHeight == 200);
    CHECK(std::string(plain.szFaceName) == "Arial");
    CHECK(std::string(bold.szFaceName) == "Arial");
    DestroyWindow(edit);
    FreeLibrary(richEdit);
}

TEST_CASE("an RTF file save keeps hidden and collapsed lines, which a load brings back") {
    const LinkedConverterClass converter;
    REQUIRE(converter.Registered());
    const std::string path = OutputPath("rtf-hidden-lines.rtf");
    {
        // The saving view is gone before the file is loaded, so the second view can get the lines
        // only from the file.
        PaintedView view;
        const uint16_t sans = view.Font("Arial", 12);
        view.Line("shown line", {Text(10, 0, 0, sans)});
        view.Line("collapsed line", {Text(14, 0, 0, sans)}, ParagraphEnd | 0x0400);
        view.Line("hidden line", {Text(11, 0, 0, sans)}, ParagraphEnd | 0x2000);
        view.Show();
        REQUIRE(view.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    }
    const std::string rtf = ReadWholeFile(path);
    CAPTURE(rtf);
    // The file is checked before the load, so a line lost in saving can be told from one lost in
    // loading.
    CHECK(Contains(rtf, "collapsed line"));
    CHECK(Contains(rtf, "hidden line"));

    PaintedView loaded;
    loaded.Show();
    REQUIRE(loaded.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    char text[256] = {};
    loaded.Send(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    // Only the beginning is compared, which leaves open what follows the third line. A missing
    // line would break the match at its place.
    CHECK(std::string(text).rfind("shown line\r\ncollapsed line\r\nhidden line", 0) == 0);
    DeleteFileA(path.c_str());
}
