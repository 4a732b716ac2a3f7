// Damaged outside bytes fed to the engine window of the library: RTF pasted from memory,
// native images loaded from memory and clipboard payloads inserted, each made by mutating
// a sound input, and whatever loaded then painted, edited and saved. The window must stay
// alive and working, and what it saves must load again.
//
// The suite runs a short pass with a fixed seed. KVRTC_MUTATE_SECONDS runs this long instead,
// from KVRTC_MUTATE_SEED (else the clock), and leaves each input in the test output folder
// as mutated-input.bin before it is fed, so that the one that broke the window is there.
#include <doctest/doctest.h>

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "store/font_table.h"
#include "support/editor.h"
#include "support/rtf_fixtures.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int ShortPassInputs = 60;
constexpr unsigned ShortPassSeed = 1;

enum class InputKind { Rtf, Native, Payload };

struct Input {
    InputKind kind;
    Bytes bytes;
    Bytes text;  // a payload's text stream
};

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
    char buffer[32];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return fallback;
    return static_cast<unsigned>(std::strtoul(buffer, nullptr, 10));
}

// The bytes and a NUL after them, as RTF and text blocks are read.
HGLOBAL BlockOf(const Bytes& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    REQUIRE(block);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = 0;
    GlobalUnlock(block);
    return block;
}

Bytes BytesOf(HGLOBAL block, size_t size = 0) {
    if (!block) return {};
    if (size == 0) size = GlobalSize(block);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
    Bytes bytes(data, data + size);
    GlobalUnlock(block);
    return bytes;
}

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// RTF words that steer the reader into its less common paths.
constexpr std::array<std::string_view, 24> RtfWords = {
    "{",           "}",       "\\pict",      "\\bin4 ",     "\\u-1",        "\\par",
    "\\fonttbl",   "\\'ff",   "\\colortbl",  "\\field",     "\\fldinst",    "\\*",
    "\\tab",       "\\ql",    "\\fs-40",     "\\f99999",    "\\cf300",      "-2147483648",
    "99999999999", "\\picw0", "\\pich65536", "\\dibitmap0", "\\wmetafile8", "\\object",
};

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    unsigned Below(size_t n) { return n ? static_cast<unsigned>(random_() % n) : 0; }

    void Mutate(Bytes& bytes, bool rtf) {
        for (unsigned count = 1 + Below(4); count > 0; --count) MutateOnce(bytes, rtf);
    }

private:
    void MutateOnce(Bytes& bytes, bool rtf) {
        static constexpr uint8_t Interesting[] = {0, 1, 0x7F, 0x80, 0xFF, '\\', '{', '}', '\r', '\n', '9'};
        const size_t at = Below(bytes.size() + 1);
        switch (Below(rtf ? 7 : 6)) {
            case 0:
                if (at < bytes.size()) bytes[at] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = Interesting[Below(sizeof Interesting)];
                break;
            case 2:
                for (unsigned n = 1 + Below(8); n > 0; --n)
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 static_cast<uint8_t>(random_()));
                break;
            case 3:
                bytes.erase(
                    bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + Below(64))));
                break;
            case 4: {
                // A stretch copied elsewhere: repeated records and groups.
                const size_t from = Below(bytes.size());
                const size_t length = std::min<size_t>(bytes.size() - from, 1 + Below(128));
                const Bytes stretch(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), stretch.begin(), stretch.end());
                break;
            }
            case 5:
                // A 16-bit count or length made large, small or negative.
                if (at + 1 < bytes.size()) {
                    static constexpr uint16_t Words[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x100};
                    const uint16_t word = Words[Below(std::size(Words))];
                    bytes[at] = static_cast<uint8_t>(word);
                    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
                }
                break;
            default: {
                const std::string_view word = RtfWords[Below(RtfWords.size())];
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), word.begin(), word.end());
                break;
            }
        }
    }

    std::mt19937 random_;
};

constexpr char SimpleRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}"
    "plain {\\b bold} {\\i\\f1 italic}\\par \\cf1 red\\tab tabbed\\par\\qc centred\\par\\ql last}";

// The sound inputs that mutations start from: the RTF fixtures, and a native image and a
// payload that the window makes of a small document with a picture and a field.
std::vector<Input> SoundInputs(Editor& editor) {
    std::vector<Input> inputs;
    for (const char* name : {"document.rtf", "pictures.rtf", "writer-letter.rtf"}) {
        const std::string rtf = ReadRtfFixture(name);
        REQUIRE(!rtf.empty());
        inputs.push_back({InputKind::Rtf, BytesOf(rtf), {}});
    }
    inputs.push_back({InputKind::Rtf, BytesOf(SimpleRtf), {}});
    HGLOBAL block = BlockOf(BytesOf(SimpleRtf));
    REQUIRE(editor.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block)) == 1);
    GlobalFree(block);
    const HBITMAP bitmap = CreateBitmap(12, 8, 1, 32, nullptr);
    REQUIRE(editor.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
    DeleteObject(bitmap);
    REQUIRE(editor.Send(VXM_IFINSERT, 12, reinterpret_cast<LPARAM>("NAME")) == 1);

    HGLOBAL image = nullptr;
    REQUIRE(editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    inputs.push_back(
        {InputKind::Native, BytesOf(image, static_cast<size_t>(editor.Send(VXM_GETSAVEDSIZE))), {}});
    GlobalFree(image);
    editor.Send(VXM_SELECTALL);
    HGLOBAL handles[2] = {};
    REQUIRE(editor.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(handles)) != 0);
    Bytes text = BytesOf(handles[0]);
    while (!text.empty() && text.back() == 0) text.pop_back();
    inputs.push_back({InputKind::Payload, BytesOf(handles[1]), text});
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
    return inputs;
}

void Feed(Editor& editor, const Input& input) {
    switch (input.kind) {
        case InputKind::Rtf: {
            editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            HGLOBAL block = BlockOf(input.bytes);
            editor.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block));
            GlobalFree(block);
            break;
        }
        case InputKind::Native: {
            HGLOBAL block = BlockOf(input.bytes);
            editor.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(block));
            GlobalFree(block);
            break;
        }
        case InputKind::Payload: {
            HGLOBAL handles[2] = {BlockOf(input.text), BlockOf(input.bytes)};
            editor.Send(VXM_INSERTHANDLES, 1, reinterpret_cast<LPARAM>(handles));
            GlobalFree(handles[0]);
            GlobalFree(handles[1]);
            break;
        }
    }
}

// Paints, moves about, types, deletes and undoes in whatever loaded.
void Exercise(Editor& editor, Mutator& mutator) {
    RedrawWindow(editor.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto lines = static_cast<unsigned>(editor.Send(VXM_GETLINECOUNT));
    editor.Send(VXM_SETCARETPOS, mutator.Below(40), static_cast<LPARAM>(mutator.Below(lines + 1)));
    static constexpr WPARAM Keys[] = {VK_RETURN, VK_BACK, VK_DELETE, VK_END,
                                      VK_NEXT,   VK_DOWN, VK_HOME,   VK_TAB};
    for (unsigned n = 2 + mutator.Below(6); n > 0; --n) {
        if (mutator.Below(2)) {
            editor.Send(WM_CHAR, static_cast<WPARAM>('a') + mutator.Below(26));
        } else {
            const WPARAM key = Keys[mutator.Below(std::size(Keys))];
            editor.Send(WM_KEYDOWN, key);
            editor.Send(WM_KEYUP, key);
        }
    }
    if (mutator.Below(3) == 0) {
        editor.Send(VXM_SELECTALL);
        editor.Send(WM_CHAR, 'q');
    }
    if (mutator.Below(2)) editor.Send(VXM_UNDO, 0);
    RedrawWindow(editor.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Saves as native and RTF; the native image must load again into a second window.
void SaveAndReload(Editor& editor, Editor& reader) {
    HGLOBAL image = nullptr;
    const LRESULT saved = editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image));
    // The first failure ends the run, so that the input kept is the one that caused it.
    if (saved != 1 && image) GlobalFree(image);
    REQUIRE(saved == 1);
    REQUIRE(image);
    const Bytes bytes = BytesOf(image, static_cast<size_t>(editor.Send(VXM_GETSAVEDSIZE)));
    GlobalFree(image);
    HGLOBAL block = BlockOf(bytes);
    const LRESULT loaded = reader.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(block));
    GlobalFree(block);
    REQUIRE(loaded == 1);
    editor.Send(VXM_SELECTALL);
    if (auto rtf = reinterpret_cast<HGLOBAL>(editor.Send(VXM_COPYRTF))) GlobalFree(rtf);
}

void KeepInput(const Input& input) {
    const std::string path = OutputPath("mutated-input.bin");
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        const char kind = input.kind == InputKind::Rtf ? 'r' : input.kind == InputKind::Native ? 'n' : 'p';
        std::fwrite(&kind, 1, 1, file);
        std::fwrite(input.bytes.data(), 1, input.bytes.size(), file);
        std::fclose(file);
    }
}

}  // namespace

TEST_CASE("mutated RTF, native images and payloads leave the library's window working") {
    const unsigned seconds = EnvironmentNumber("KVRTC_MUTATE_SECONDS", 0);
    const unsigned seed = EnvironmentNumber("KVRTC_MUTATE_SEED", seconds ? GetTickCount() : ShortPassSeed);
    INFO("seed " << seed);
    Editor editor;
    Editor reader;
    SetWindowPos(editor.Handle(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    const std::vector<Input> sound = SoundInputs(editor);
    Mutator mutator(seed);
    const DWORD start = GetTickCount();
    int fed = 0;
    for (;; ++fed) {
        if (seconds ? GetTickCount() - start >= seconds * 1000u : fed >= ShortPassInputs) break;
        Input input = sound[mutator.Below(sound.size())];
        mutator.Mutate(input.bytes, input.kind == InputKind::Rtf);
        if (input.kind == InputKind::Payload && mutator.Below(4) == 0) mutator.Mutate(input.text, false);
        if (seconds) KeepInput(input);
        CAPTURE(fed);
        Feed(editor, input);
        REQUIRE(editor.Alive());
        REQUIRE(editor.Send(VXM_GETLINECOUNT) >= 1);
        Exercise(editor, mutator);
        SaveAndReload(editor, reader);
        REQUIRE(editor.Alive());
    }
    MESSAGE("fed " << fed << " mutated inputs from seed " << seed);
}

// Found by the long pass: keys sent to the window itself moved the caret off the field whose
// editor a keystroke had opened, and the editor, unable to store its text, stayed open and
// refused every later save, text and paste.
TEST_CASE("a field editor whose field the caret left closes when a command needs the document") {
    Editor editor;
    HGLOBAL block = BlockOf(BytesOf("{\\rtf1\\ansi {\\field{\\*\\fldinst NAME}{\\fldrslt Smith}} and more}"));
    REQUIRE(editor.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block)) == 1);
    GlobalFree(block);
    editor.Send(VXM_SETCARETPOS, 0, 0);
    editor.Send(WM_CHAR, 'j');
    REQUIRE(editor.Send(VXM_ISFIELDEDITING) != 0);
    editor.Send(WM_KEYDOWN, VK_END);
    editor.Send(WM_KEYUP, VK_END);

    HGLOBAL image = nullptr;
    CHECK(editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    if (image) GlobalFree(image);
    CHECK(editor.Send(VXM_ISFIELDEDITING) == 0);
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("fresh"));
    char text[16] = {};
    editor.Send(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    CHECK(std::string(text) == "fresh");
}

// Found by the long pass: a payload picture written with image size 0, as a writer that
// could not read the image writes it, went in as a picture without an image, which no
// native save could then write.
TEST_CASE("a payload picture without its image is left out, and the document still saves") {
    Editor editor;
    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
    editor.Send(VXM_SETCARETPOS, 1, 0);
    const HBITMAP bitmap = CreateBitmap(12, 8, 1, 32, nullptr);
    REQUIRE(editor.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
    DeleteObject(bitmap);
    editor.Send(VXM_SELECTALL);
    HGLOBAL handles[2] = {};
    REQUIRE(editor.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(handles)) != 0);
    Bytes text = BytesOf(handles[0]);
    Bytes native = BytesOf(handles[1]);
    GlobalFree(handles[0]);
    GlobalFree(handles[1]);
    while (!text.empty() && text.back() == 0) text.pop_back();

    // The image is the payload's last DIB: its u32 size, then a 40-byte info header.
    size_t at = native.size();
    for (size_t i = 0; i + 8 <= native.size(); ++i) {
        uint32_t size = 0, header = 0;
        std::memcpy(&size, native.data() + i, 4);
        std::memcpy(&header, native.data() + i + 4, 4);
        if (header == 40 && size >= 40 && i + 4 + size <= native.size()) at = i;
    }
    REQUIRE(at < native.size());
    uint32_t size = 0;
    std::memcpy(&size, native.data() + at, 4);
    native.erase(native.begin() + static_cast<std::ptrdiff_t>(at + 4),
                 native.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
    std::fill_n(native.begin() + static_cast<std::ptrdiff_t>(at), 4, uint8_t{0});

    editor.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xy"));
    editor.Send(VXM_SETCARETPOS, 1, 0);
    Feed(editor, {InputKind::Payload, native, text});
    char shown[16] = {};
    editor.Send(WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    CHECK(std::string(shown) == "xaby");

    HGLOBAL image = nullptr;
    CHECK(editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    REQUIRE(image);
    Editor reader;
    CHECK(reader.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(image)) == 1);
    GlobalFree(image);
    reader.Send(WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    CHECK(std::string(shown) == "xaby");
}

// Found by the long pass: an image whose last line lost its paragraph end (it is collapsed
// and holds one long word) made the document's last line run on into its first, and the
// wrap after the load went round the lines for good.
TEST_CASE("an image whose last line does not end its paragraph loads, wraps and saves") {
    const std::string image = ReadNativeFixture("last-line-runs-on.kvn");
    REQUIRE(!image.empty());
    Editor reader;
    Feed(reader, {InputKind::Native, Bytes(image.begin(), image.end()), {}});
    CHECK(reader.Text().find("plain bold italic") == 0);
    HGLOBAL saved = nullptr;
    CHECK(reader.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&saved)) == 1);
    if (saved) GlobalFree(saved);
}

// Found by the long pass: a negative "\fs" became a size of thousands of points, and the
// display, asked for glyphs of that height, ended the process.
TEST_CASE("RTF sizes beyond the largest are drawn at the largest, and negative ones at the default") {
    Editor editor;
    HGLOBAL block =
        BlockOf(BytesOf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs30 small \\fs-40 negative "
                        "\\fs99999 huge \\fs2147483647 most\\par}"));
    REQUIRE(editor.Send(VXM_PASTERTF, 0, reinterpret_cast<LPARAM>(block)) == 1);
    GlobalFree(block);
    RedrawWindow(editor.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    REQUIRE(editor.Alive());
    REQUIRE(editor.Text().find("small negative huge most") == 0);
    struct Case {
        WPARAM column;
        uint16_t size;
    };
    // 20 half points where a size has no meaning, the largest size where it is too large.
    for (const Case c : {Case{3, 60}, Case{9, 40}, Case{17, MaxFontSize}, Case{22, MaxFontSize}}) {
        CAPTURE(c.column);
        editor.Send(VXM_SETCARETPOS, c.column, 0);
        CharFormat format{};
        REQUIRE(editor.Send(VXM_GETCHARFORMAT, 0xFFFF, reinterpret_cast<LPARAM>(&format)) != 0);
        CHECK(format.size == c.size);
    }
}

// Found by the long pass: an image whose first line claims a tab table, with no table
// before it, loaded as a line flagged for a table it did not have, and every later save
// failed on it.
TEST_CASE("a line that claims a tab table it lacks loads without the claim, and saves") {
    Editor editor;
    editor.SetText("one\r\ntwo");
    HGLOBAL image = nullptr;
    REQUIRE(editor.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 1);
    Bytes bytes = BytesOf(image, static_cast<size_t>(editor.Send(VXM_GETSAVEDSIZE)));
    GlobalFree(image);
    constexpr uint16_t LineTag = 0xC042, TabsTag = 0xC019, TabsFlag = 0x0080;
    bool flagged = false;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const auto tag = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        const auto length = static_cast<size_t>(bytes[at + 2] | bytes[at + 3] << 8);
        REQUIRE(tag != TabsTag);
        if (tag == LineTag && !flagged) {
            REQUIRE(length >= 2);
            bytes[at + 4] |= TabsFlag;
            flagged = true;
        }
        at += 4 + length;
    }
    REQUIRE(flagged);

    Editor reader;
    Feed(reader, {InputKind::Native, bytes, {}});
    CHECK(reader.Text() == "one\r\ntwo");
    HGLOBAL saved = nullptr;
    CHECK(reader.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&saved)) == 1);
    REQUIRE(saved);
    Editor again;
    CHECK(again.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(saved)) == 1);
    GlobalFree(saved);
    CHECK(again.Text() == "one\r\ntwo");
}
