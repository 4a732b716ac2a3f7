// The clipboard: copying and pasting between engine windows with their formats, plain
// text exchanged with a standard EDIT control, and payloads that arrive damaged.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <kvrtc/char_format.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/field_records.h>
#include <kvrtc/tab_bar.h>
#include <kvrtc/tab_records.h>

#include "support/editor.h"
#include "support/screenshot.h"

using namespace kvrtc::test;

namespace {

// The weight is read by moving the caret to the position first, so the caller's caret is lost, and
// a test that needs a caret or selection afterwards sets it again. The message must answer nonzero
// before the structure is read, or the zeroed weight would pass for a real one.
LONG WeightAt(const Editor& editor, int column, int line) {
    editor.Send(VXM_SETCARETPOS, column, line);
    CharFormat format{};
    REQUIRE(editor.Send(VXM_GETCHARFORMAT, 0xFFFF, reinterpret_cast<LPARAM>(&format)) != 0);
    return format.font.lfWeight;
}

// The tab stops and indents of the paragraph of a line, as the ruler receives them.
std::vector<uint8_t> RulerOf(const Editor& editor, int line);

void MakeBold(const Editor& editor) {
    CharFormat format{};
    format.font.lfWeight = FW_BOLD;
    editor.Send(VXM_SETCHARFORMAT, VXCF_STYLE, reinterpret_cast<LPARAM>(&format));
}

// Copies the bytes into a new movable block that the caller must free. An empty vector still gets
// one byte: a movable block of size 0 is made discarded and cannot be locked, so the handle would
// be no use as a payload.
HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// Moves the caret into the line, since the tab list is asked for at the caret's paragraph. The
// engine hands over a new block, which is copied and freed here; a refusal or a null handle gives
// an empty vector.
std::vector<uint8_t> RulerOf(const Editor& editor, int line) {
    editor.Send(VXM_SETCARETPOS, 0, line);
    HGLOBAL ruler = nullptr;
    if (!editor.Send(VXM_GETTABLIST, 0, reinterpret_cast<LPARAM>(&ruler)) || !ruler) return {};
    std::vector<uint8_t> bytes = BlockBytes(ruler);
    GlobalFree(ruler);
    return bytes;
}

// Low byte first: the bytes 34 12 (hex) read as 0x1234. The caller must make sure that at + 1 lies
// inside the vector, as nothing is checked here.
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// The reverse of U16At: 0x1234 is stored as 34 12. It overwrites in place and never grows the
// vector.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Where the first line record starts: after the fonts (68 bytes each) and colours.
size_t FirstLineAt(const std::vector<uint8_t>& native) {
    // The font count at offset 48 moves everything behind the fonts, so the colour table has to be
    // found first. With 2 fonts and 3 colours, the colour table starts at 52 + 136 = 188 and the
    // first line at 188 + 4 + 12 = 204.
    const size_t colorsAt = 52 + 68 * size_t{U16At(native, 48)};
    return colorsAt + 4 + 4 * size_t{U16At(native, colorsAt)};
}

}  // namespace

TEST_CASE("copy and paste between two windows keep the character format") {
    RecordingParent parent;
    Editor from(parent, 0, 1), to(parent, 0, 2);
    SetWindowPos(to.Handle(), nullptr, 0, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    from.SetText("plain bold plain\r\nsecond line");
    // Select takes column, line and length: 6, 0, 4 marks "bold", columns 6 to 9 of the first
    // line.
    from.Select(6, 0, 4);
    MakeBold(from);
    REQUIRE(WeightAt(from, 7, 0) == FW_BOLD);
    from.Send(VXM_SETCARETPOS, 0, 0);
    REQUIRE(from.Send(VXM_ADDTAB, TAB_RIGHT, 1500) != TAB_NOTADDED);
    const std::vector<uint8_t> tabs = RulerOf(from, 0);

    from.Send(VXM_SELECTALL);
    from.Send(WM_COPY);
    to.SetText("<>");
    // The caret stands between the two brackets, so the pasted text starts at column 1. Everything
    // on the first line is one column further right than in the source: "bold" covers columns 7 to
    // 10.
    to.Send(VXM_SETCARETPOS, 1, 0);
    // Both windows report to this one parent, so what the copy sent is dropped before the paste;
    // the status text checked below can then come from the paste alone.
    parent.Clear();
    to.Send(WM_PASTE);
    CHECK(to.Text() == "<plain bold plain\r\nsecond line>");
    // Without a status window the parent hears how far the lines have come.
    CHECK(parent.Received(VXN_STATUSTEXT));
    // Columns 3, 8 and 13 lie in "plain", "bold" and the second "plain", so a format that spread
    // over the whole line or was dropped would show in one of them.
    CHECK(WeightAt(to, 3, 0) == FW_NORMAL);
    CHECK(WeightAt(to, 8, 0) == FW_BOLD);
    CHECK(WeightAt(to, 13, 0) == FW_NORMAL);
    CHECK(WeightAt(to, 3, 1) == FW_NORMAL);
    // The copied paragraph's tab stops came with it.
    CHECK(RulerOf(to, 0) == tabs);
    ShowWindow(parent.Handle(), SW_SHOWNOACTIVATE);
    SaveScreenshot(parent.Handle(), "clipboard_two_windows.bmp");
}

TEST_CASE("plain text goes both ways between an engine window and an EDIT control") {
    Editor editor;
    // ES_MULTILINE is needed, because a single-line EDIT control takes a paste only up to the
    // first line end and the way back would lose its second line.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 310, 300, 60,
                                editor.Parent().Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    REQUIRE(edit);
    SetWindowTextA(edit, "from the edit\r\ncontrol");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    editor.Send(WM_PASTE);
    CHECK(editor.Text() == "from the edit\r\ncontrol");

    // The tab and the line end are the two characters that the engine might keep in a form of its
    // own, so they have to come out as plain text again.
    editor.SetText("back\tto the\r\nedit");
    editor.Send(VXM_SELECTALL);
    editor.Send(WM_COPY);
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    CHECK(std::string(text) == "back\tto the\r\nedit");
    DestroyWindow(edit);
}

TEST_CASE("a damaged payload is refused and the document stays as it was") {
    Editor from;
    from.SetText("alpha beta\r\ngamma");
    // Bolding "pha be" changes the style twice inside the first line, so its record has runs of
    // text whose fields the damages below can reach.
    from.Select(2, 0, 6);
    MakeBold(from);
    from.Send(VXM_SELECTALL);
    HGLOBAL copied[2] = {};
    REQUIRE(from.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(copied)) != 0);
    REQUIRE(copied[0]);
    REQUIRE(copied[1]);
    const std::vector<uint8_t> text = BlockBytes(copied[0]);
    const std::vector<uint8_t> native = BlockBytes(copied[1]);
    // The copied handles belong to the caller. Their bytes are kept in vectors, from which each
    // round builds its own blocks.
    GlobalFree(copied[0]);
    GlobalFree(copied[1]);
    const size_t line = FirstLineAt(native);
    // The furthest field changed below is the 16-bit one at line + 20, which ends at line + 22;
    // without this check PutU16 could write past the end of the vector.
    REQUIRE(line + 22 <= native.size());

    struct Damage {
        const char* what;
        // Both streams are handed to each damage, but an entry spoils just one of them, so a
        // refusal can be traced to a single cause.
        std::function<void(std::vector<uint8_t>& native, std::vector<uint8_t>& text)> apply;
    };
    const std::vector<Damage> damages = {
        {"cut short", [](auto& n, auto&) { n.resize(n.size() / 2); }},
        {"header only", [](auto& n, auto&) { n.resize(40); }},
        {"neither payload nor packet", [](auto& n, auto&) { PutU16(n, 0, 0x1234); }},
        {"a line count beyond the block", [](auto& n, auto&) { PutU16(n, 6, 0x7FFF); }},
        {"a font count beyond the block", [](auto& n, auto&) { PutU16(n, 48, 4000); }},
        {"resolution 0", [](auto& n, auto&) { PutU16(n, 20, 0); }},
        {"runs longer than their line", [line](auto& n, auto&) { PutU16(n, line + 16, 900); }},
        {"an unknown run type", [line](auto& n, auto&) { PutU16(n, line + 14, 8); }},
        {"text stream too short", [](auto&, auto& t) { t.resize(3); }},
        {"no line end in the text",
         [](auto&, auto& t) { std::replace(t.begin(), t.end(), uint8_t{'\r'}, uint8_t{'x'}); }},
    };
    Editor to;
    for (const Damage& damage : damages) {
        CAPTURE(damage.what);
        to.SetText("kept");
        to.Send(VXM_SETCARETPOS, 2, 0);
        // The parent's record is emptied in each round; otherwise a failure notice from an earlier
        // damage would satisfy the check for this one.
        to.Parent().Clear();
        // Fresh copies, so that damages do not add up from round to round.
        std::vector<uint8_t> n = native, t = text;
        damage.apply(n, t);
        HGLOBAL handles[2] = {BlockOf(t), BlockOf(n)};
        CHECK(to.Send(VXM_INSERTHANDLES, 1, reinterpret_cast<LPARAM>(handles)) == 0);
        CHECK(to.Parent().Received(VXN_FAILED));
        CHECK(to.Text() == "kept");
        // The blocks stay the test's own after the message, whether it was refused or accepted,
        // and are freed here.
        GlobalFree(handles[0]);
        GlobalFree(handles[1]);
    }
    // A font or colour index outside the payload's tables becomes 0; the rest goes in.
    std::vector<uint8_t> n = native;
    // These two fields belong to the first run of the first line, behind its type at line + 14 and
    // its length at line + 16. The structure stays whole, which is why this payload is accepted.
    PutU16(n, line + 20, 999);
    n[line + 19] = 250;
    HGLOBAL handles[2] = {BlockOf(text), BlockOf(n)};
    to.SetText("kept");
    to.Send(VXM_SETCARETPOS, 2, 0);
    CHECK(to.Send(VXM_INSERTHANDLES, 1, reinterpret_cast<LPARAM>(handles)) == 1);
    // Column 2 of "kept" is between "ke" and "pt", so the two copied lines are framed by those
    // halves.
    CHECK(to.Text() == "kealpha beta\r\ngammapt");
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
    // The window still edits after every refusal.
    to.SetText("still usable");
    CHECK(to.Text() == "still usable");
}

TEST_CASE("the selection as text alone, and the owner's format name") {
    Editor editor;
    editor.SetText("one two\r\nthree");
    editor.Select(4, 0, 3);
    HGLOBAL text = nullptr;
    REQUIRE(editor.Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&text)) == 1);
    // The temporary vector lives until the end of the whole expression, long enough for the string
    // to copy up to the NUL in the block.
    CHECK(std::string(reinterpret_cast<const char*>(BlockBytes(text).data())) == "two");
    GlobalFree(text);
    // Two whole paragraphs: a line end after the first only.
    editor.Send(VXM_SELECTALL);
    REQUIRE(editor.Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&text)) == 1);
    CHECK(std::string(reinterpret_cast<const char*>(BlockBytes(text).data())) == "one two\r\nthree");
    GlobalFree(text);

    char name[16];
    // The filler shows where writing stopped. With room for 5, the buffer gets "RichT" without a
    // terminating NUL, and the sixth byte is still '#'; with room for 16, the 12 characters and
    // their NUL fit.
    std::memset(name, '#', sizeof name);
    editor.Send(WM_ASKCBFORMATNAME, 5, reinterpret_cast<LPARAM>(name));
    CHECK(std::string(name, 6) == "RichT#");
    editor.Send(WM_ASKCBFORMATNAME, sizeof name, reinterpret_cast<LPARAM>(name));
    CHECK(std::string(name) == "RichTextEdit");
}

namespace {

// A formatted-text packet as a caller builds one: four font slots, then lines of 9-byte
// run records whose text comes from the text block.
struct PacketBuilder {
    // 254 is a 10-byte header and four font slots of 61 bytes, 10 + 4 * 61. Line records are
    // appended behind it, so the vector's size is the place where the next record goes.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(254, 0);
    uint32_t lines = 0;
    // A slot is a used mark of one byte and a 60-byte LOGFONTA: slot 0 starts at 10, slot 1 at 71.
    // The slot must be 0 to 3, and the face name with its NUL must fit in 32 bytes.
    void Font(size_t slot, const char* face) {
        bytes[10 + 61 * slot] = 1;
        LOGFONTA font{};
        font.lfHeight = -50;
        font.lfWeight = FW_NORMAL;
        std::strcpy(font.lfFaceName, face);
        std::memcpy(bytes.data() + 10 + 61 * slot + 1, &font, sizeof font);
    }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    struct Run {
        uint8_t style;
        uint16_t length;
    };
    // The line's header holds the sum of its run lengths, so it is added up before any run is
    // written: runs of 3 and 5 give 8.
    void Line(uint16_t flags, std::initializer_list<Run> runs) {
        uint16_t count = 0;
        for (const Run& r : runs) count = static_cast<uint16_t>(count + r.length);
        U16(count);
        U16(0);
        U16(flags);
        size_t left = runs.size();
        for (const Run& r : runs) {
            U16(1);
            // Nonzero says that another run follows. With two runs, the first writes 1 and the
            // last writes 0, which ends the line.
            U16(--left ? 1 : 0);
            U8(0);  // text
            U8(r.style);
            U8(0);
            U16(r.length);
        }
        ++lines;
    }
    // The line count goes into bytes 2 to 5 of a copy, low byte first, so the builder itself is
    // unchanged and can be asked again. A test that writes a line by hand must raise `lines`
    // itself.
    std::vector<uint8_t> Done() {
        std::vector<uint8_t> out = bytes;
        for (size_t i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(lines >> (8 * i));
        return out;
    }
};

}  // namespace

TEST_CASE("a formatted-text packet goes in with its styles, and a damaged one does not") {
    PacketBuilder packet;
    packet.Font(0, "Arial");
    // The runs cover "Hi " in bold and "there" in plain, 8 bytes together; the next line takes
    // "end". The line end between them in the text block is not counted in any run.
    packet.Line(0x0010, {{0x01, 3}, {0x00, 5}});
    packet.Line(0x0000, {{0x00, 3}});
    const std::vector<uint8_t> native = packet.Done();
    const std::string text = "Hi there\r\nend";
    const std::vector<uint8_t> textBytes(text.begin(), text.end() + 1);

    Editor editor;
    editor.SetText("[]");
    editor.Send(VXM_SETCARETPOS, 1, 0);
    HGLOBAL handles[2] = {BlockOf(textBytes), BlockOf(native)};
    CHECK(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
    CHECK(editor.Text() == "[Hi there\r\nend]");
    CHECK(WeightAt(editor, 2, 0) == FW_BOLD);
    CHECK(WeightAt(editor, 6, 0) == FW_NORMAL);
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);

    // The text block holds less than the runs ask for.
    editor.SetText("[]");
    editor.Send(VXM_SETCARETPOS, 1, 0);
    // Five bytes are "Hi th", while the first line's runs ask for 8.
    const std::vector<uint8_t> shortText(textBytes.begin(), textBytes.begin() + 5);
    HGLOBAL damaged[2] = {BlockOf(shortText), BlockOf(native)};
    CHECK(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(damaged)) == 0);
    CHECK(editor.Text() == "[]");
    GlobalFree(damaged[0]);
    GlobalFree(damaged[1]);
}

TEST_CASE("a packet line that fills an empty line gives it its alignment, never protection") {
    PacketBuilder packet;
    packet.Font(0, "Arial");
    packet.Line(0x0010 | 2, {{0x00, 1}});           // centred
    packet.Line(0x0010 | 1 | 0x1000, {{0x00, 1}});  // right-aligned and protected
    packet.Line(3 | 0x2000, {{0x00, 1}});           // justified and hidden
    const std::string text = "a\r\nb\r\nc";
    const std::vector<uint8_t> textBytes(text.begin(), text.end() + 1);

    for (const bool empty : {true, false}) {
        CAPTURE(empty);
        Editor editor;
        // With "<>" in the window, the first packet line joins the text after "<" and the last one
        // the text before ">", so just the middle line is new. Without it, all three lines take
        // the packet's alignment.
        if (!empty) editor.SetText("<>");
        editor.Send(VXM_SETCARETPOS, empty ? 0 : 1, 0);
        HGLOBAL handles[2] = {BlockOf(textBytes), BlockOf(packet.Done())};
        REQUIRE(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
        GlobalFree(handles[0]);
        GlobalFree(handles[1]);
        CHECK(editor.Text() == (empty ? "a\r\nb\r\nc" : "<a\r\nb\r\nc>"));
        const auto alignmentOf = [&editor](int line) {
            editor.Send(VXM_SETCARETPOS, 0, line);
            return editor.Send(VXM_GETALIGNMENT);
        };
        // A line that had text keeps its look; a new one takes the packet line's.
        CHECK(alignmentOf(0) == (empty ? 2 : 0));
        CHECK(alignmentOf(1) == 1);
        CHECK(alignmentOf(2) == (empty ? 3 : 0));
        // Typing into the lines whose packet flags had the extra bits shows that neither became
        // protected: both characters arrive.
        editor.Send(VXM_SETCARETPOS, 0, 1);
        editor.Send(WM_CHAR, 'z', 1);
        editor.Send(VXM_SETCARETPOS, 0, 2);
        editor.Send(WM_CHAR, 'y', 1);
        CHECK(editor.Text() == (empty ? "a\r\nzb\r\nyc" : "<a\r\nzb\r\nyc>"));
    }
}

TEST_CASE("a protected line takes no paste and keeps its selection") {
    Editor from;
    from.SetText("pasted");
    from.Send(VXM_SELECTALL);
    from.Send(WM_COPY);

    Editor to;
    to.SetText("guarded text\r\nfree");
    // The selection would be replaced if the paste went through, so text and selection together
    // show that nothing was touched.
    to.Select(0, 0, 7);
    REQUIRE(to.Send(VXM_PROTECTSELECTION, 0) == 1);
    to.Send(WM_PASTE);
    CHECK(to.Text() == "guarded text\r\nfree");
    CHECK(to.Send(VXM_GETSELSPAN) != 0);
    to.Send(VXM_SETCARETPOS, 0, 1);
    to.Send(WM_PASTE);
    CHECK(to.Text() == "guarded text\r\npastedfree");
}

TEST_CASE("a packet's tab list becomes its line's table, and its field goes into the table") {
    PacketBuilder packet;
    packet.Font(0, "Arial");
    // One line with tabs and a field of id 15 between two text runs.
    packet.U16(4);
    packet.U16(0);
    packet.U16(0x0080);
    packet.U8(1);  // one stop, right-aligned, 600 printer pixels in
    packet.U8(0);
    packet.U16(600);
    packet.U8(TAB_RIGHT);
    packet.U8(0);
    // The three runs take "a", "ZIP" and "bc" from the text. The field counts as 1 in its run and
    // in the line's total of 4, but its own text length of 3 says how many bytes it takes.
    for (const auto& [type, length, last] : {std::tuple{0, 1, false}, {15, 1, false}, {0, 2, true}}) {
        packet.U16(1);
        packet.U16(last ? 0 : 1);
        packet.U8(static_cast<uint8_t>(type));
        packet.U8(0);
        packet.U8(0);
        packet.U16(static_cast<uint16_t>(length));
        // The field's run record is followed by 7 more bytes, which the text runs do not have.
        if (type == 15) {
            packet.U8(0);  // style and slot, colour, width, text length, flags
            packet.U8(0);
            packet.U16(0);
            packet.U16(3);
            packet.U8(IFF_TABLEVALUE);
        }
    }
    ++packet.lines;
    const std::string text = "aZIPbc";
    const std::vector<uint8_t> textBytes(text.begin(), text.end() + 1);

    Editor editor;
    HGLOBAL handles[2] = {BlockOf(textBytes), BlockOf(packet.Done())};
    CHECK(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
    CHECK(editor.Send(VXM_IFGETMAXINDEX) == 1);
    CHECK(editor.Send(VXM_IFGETID, 1) == 15);
    // The pointer is good until the unlock, so the name is compared before it.
    const auto* name = reinterpret_cast<const char*>(editor.Send(VXM_IFLOCKSTRING, 15, 1));
    REQUIRE(name);
    CHECK(std::string(name) == "ZIP");
    editor.Send(VXM_IFUNLOCKSTRING);
    // The ruler shows the stop among the paragraph's markers, in both units.
    const std::vector<uint8_t> ruler = RulerOf(editor, 0);
    REQUIRE(ruler.size() >= 2);
    bool found = false;
    // The ruler starts with a 16-bit count, then has 10 bytes for each entry: the position, the
    // same in units, and the kind at offset 8. The size check keeps a wrong count from reading
    // past the end.
    for (size_t i = 0, at = 2; i < U16At(ruler, 0) && at + 10 <= ruler.size(); ++i, at += 10) {
        int32_t position = 0, units = 0;
        std::memcpy(&position, ruler.data() + at, sizeof position);
        std::memcpy(&units, ruler.data() + at + 4, sizeof units);
        if (ruler[at + 8] == TAB_RIGHT) found = position == 600 && units > 0;
    }
    CHECK(found);
}

TEST_CASE("a packet's bitmap picture goes in as a DIB of its pixels") {
    PacketBuilder packet;
    packet.U16(1);
    packet.U16(0);
    packet.U16(0);
    packet.U16(1);  // one picture run, the line's last
    packet.U16(0);
    packet.U8(6);
    packet.U8(0);
    packet.U8(0);
    packet.U16(1);
    packet.U8(0);  // style and slot, colour, width, ascent, descent, 4 bytes, four sizes
    packet.U8(0);
    packet.U16(20);
    packet.U8(10);
    packet.U8(0);
    for (int i = 0; i < 4; ++i) packet.U8(0);
    for (uint16_t size : {2, 2, 0, 0}) packet.U16(size);
    // BITMAP: type, width 2, height 2, 8 bytes a row (more than the 6 the pixels need), one
    // plane of 24 bits, a pointer that means nothing.
    for (uint32_t field : {0u, 2u, 2u, 8u}) {
        // Each field is a 32-bit value written as two halves; all of them are below 65536, so the
        // upper half is 0.
        packet.U16(static_cast<uint16_t>(field));
        packet.U16(0);
    }
    packet.U16(1);
    packet.U16(24);
    for (int i = 0; i < 4; ++i) packet.U8(0xEE);
    // The two bytes 0xEE that end each row are padding. If the row width were taken as 6 instead
    // of 8, they would turn up as pixels in the second row.
    const uint8_t rows[16] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xEE, 0xEE,
                              0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xEE, 0xEE};
    for (uint8_t b : rows) packet.U8(b);
    ++packet.lines;
    const std::vector<uint8_t> textBytes = {4, 0};

    Editor editor;
    HGLOBAL handles[2] = {BlockOf(textBytes), BlockOf(packet.Done())};
    CHECK(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
    editor.Send(VXM_SETCARETPOS, 0, 0);
    editor.Send(WM_COPY);
    REQUIRE(OpenClipboard(editor.Handle()));
    const auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    REQUIRE(dib);
    // The handle belongs to the clipboard, so its bytes are copied before the clipboard is closed.
    const std::vector<uint8_t> bytes = BlockBytes(dib);
    CloseClipboard();
    BITMAPINFOHEADER header{};
    REQUIRE(bytes.size() >= sizeof header);
    std::memcpy(&header, bytes.data(), sizeof header);
    CHECK(header.biWidth == 2);
    CHECK(std::abs(header.biHeight) == 2);
    CHECK(header.biBitCount == 24);
    // A bottom-up DIB holds the packet's second row first.
    REQUIRE(bytes.size() >= header.biSize + 12);
    // A 24-bit DIB has no colour table here, so the pixels follow the header. Bytes 0 and 5 are
    // the first and last pixel bytes of the first stored row, which differ between the packet's
    // two rows.
    const uint8_t* bits = bytes.data() + header.biSize;
    const bool bottomUp = header.biHeight > 0;
    CHECK(bits[0] == (bottomUp ? 0x70 : 0x10));
    CHECK(bits[5] == (bottomUp ? 0xC0 : 0x60));
}
