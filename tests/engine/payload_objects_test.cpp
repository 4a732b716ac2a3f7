// Objects carried by the engine's own payload: pictures and input fields copied to another
// window, and brought back by the undo of a deletion, with their images and table entries;
// a cut that the clipboard refuses; and the history ended by edits that keep no record.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_notifications.h>
#include <kvrtc/engine_styles.h>
#include <kvrtc/field_records.h>
#include <kvrtc/tab_bar.h>

#include "support/editor.h"

using namespace kvrtc::test;

namespace {

HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// A 4 x 2 picture of distinct pixels.
HBITMAP SmallBitmap() {
    const uint32_t pixels[8] = {0x112233, 0x445566, 0x778899, 0xAABBCC,
                                0x010203, 0x040506, 0x070809, 0x0A0B0C};
    return CreateBitmap(4, 2, 1, 32, pixels);
}

// A metafile that draws one rectangle, as a METAFILEPICT block.
HGLOBAL SmallMetafilePict() {
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 1, 2, 30, 20);
    HMETAFILE metafile = CloseMetaFile(dc);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    *pict = {MM_ANISOTROPIC, 800, 500, metafile};
    GlobalUnlock(block);
    return block;
}

std::vector<uint8_t> MetafileBits(HMETAFILE metafile) {
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// A packed DIB's bytes up to the end of its bits; the block may hold more.
std::vector<uint8_t> DibBytes(HGLOBAL block) {
    std::vector<uint8_t> bytes = BlockBytes(block);
    BITMAPINFOHEADER header{};
    if (bytes.size() < sizeof header) return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    const size_t colors = header.biClrUsed         ? header.biClrUsed
                          : header.biBitCount <= 8 ? 1u << header.biBitCount
                                                   : 0;
    const size_t stride = (size_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const size_t size = header.biSize + colors * 4 + stride * size_t(std::abs(header.biHeight));
    if (size < bytes.size()) bytes.resize(size);
    return bytes;
}

// What the picture at a column puts on the clipboard when copied alone: its DIB's bytes,
// or its metafile's bits.
struct PictureImage {
    std::vector<uint8_t> dib;
    std::vector<uint8_t> metafile;
    bool operator==(const PictureImage&) const = default;
};
PictureImage ImageAt(const Editor& editor, int column, int line) {
    editor.Send(VXM_SETCARETPOS, column, line);
    PictureImage image;
    editor.Send(WM_COPY);
    if (!OpenClipboard(editor.Handle())) return image;
    if (const HANDLE dib = GetClipboardData(CF_DIB)) {
        image.dib = DibBytes(static_cast<HGLOBAL>(dib));
    } else if (const HANDLE pict = GetClipboardData(CF_METAFILEPICT)) {
        if (const auto* mf = static_cast<const METAFILEPICT*>(GlobalLock(static_cast<HGLOBAL>(pict)))) {
            image.metafile = MetafileBits(mf->hMF);
            GlobalUnlock(static_cast<HGLOBAL>(pict));
        }
    }
    CloseClipboard();
    return image;
}

struct FieldFacts {
    std::string data;
    std::string name;
    bool operator==(const FieldFacts&) const = default;
};
FieldFacts FieldAt(const Editor& editor, int column, int line, WORD id) {
    editor.Send(VXM_SETCARETPOS, column, line);
    FieldFacts facts;
    char buffer[64] = {};
    const LRESULT n = editor.Send(VXM_IFGETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    if (n > 0) facts.data.assign(buffer, std::strlen(buffer));
    if (const auto* name = reinterpret_cast<const char*>(editor.Send(VXM_IFLOCKSTRING, id, 1))) {
        facts.name = name;
        editor.Send(VXM_IFUNLOCKSTRING);
    }
    return facts;
}

constexpr WORD FieldId = 12;

// "one " picture " two " field " three" metafile picture, then "end": the objects stand at
// columns 4, 10 and 17 of the first line.
void WriteDocument(const Editor& editor) {
    editor.SetText("one  two  three\r\nend");
    editor.Send(VXM_SETCARETPOS, 4, 0);
    const HBITMAP bitmap = SmallBitmap();
    REQUIRE(editor.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
    DeleteObject(bitmap);
    editor.Send(VXM_SETCARETPOS, 10, 0);
    REQUIRE(editor.Send(VXM_IFINSERT, FieldId, reinterpret_cast<LPARAM>("CITY")) == 1);
    REQUIRE(editor.Send(VXM_IFSETDATA, FieldId, reinterpret_cast<LPARAM>("Bern")) == 1);
    editor.Send(VXM_SETCARETPOS, 17, 0);
    REQUIRE(OpenClipboard(editor.Handle()));
    EmptyClipboard();
    REQUIRE(SetClipboardData(CF_METAFILEPICT, SmallMetafilePict()));
    CloseClipboard();
    editor.Send(WM_PASTE);
}

// From a column of the first line to a column of the second.
void SelectAcross(const Editor& editor, int fromColumn, int toColumn) {
    editor.Send(VXM_SETCARETPOS, fromColumn, 0);
    editor.Send(VXM_EXTENDSEL, static_cast<WPARAM>(toColumn), 1);
}

}  // namespace

TEST_CASE("pictures and fields travel in the payload to another window and back through undo") {
    RecordingParent parent;
    Editor from(parent, VXS_UNDO, 1);
    WriteDocument(from);
    const std::string whole = from.Text();
    const PictureImage bitmap = ImageAt(from, 4, 0), metafile = ImageAt(from, 17, 0);
    REQUIRE(!bitmap.dib.empty());
    REQUIRE(!metafile.metafile.empty());
    const FieldFacts field = FieldAt(from, 10, 0, FieldId);
    REQUIRE(field == FieldFacts{"Bern", "CITY"});

    SUBCASE("copied and pasted into another window") {
        from.Send(VXM_SELECTALL);
        from.Send(WM_COPY);
        Editor to(parent, VXS_UNDO, 2);
        to.Send(WM_PASTE);
        CHECK(to.Text() == whole);
        CHECK(ImageAt(to, 4, 0) == bitmap);
        CHECK(ImageAt(to, 17, 0) == metafile);
        // The field's id comes with its name; its data belongs to the other document.
        CHECK(FieldAt(to, 10, 0, FieldId).name == "CITY");
    }
    SUBCASE("deleted and undone") {
        SelectAcross(from, 2, 2);
        from.Send(WM_CLEAR);
        REQUIRE(from.Text() == "ond");
        REQUIRE(from.Send(VXM_UNDO) != 0);
        CHECK(from.Text() == whole);
        CHECK(ImageAt(from, 4, 0) == bitmap);
        CHECK(ImageAt(from, 17, 0) == metafile);
        CHECK(FieldAt(from, 10, 0, FieldId) == field);
    }
    SUBCASE("cut and undone") {
        SelectAcross(from, 2, 2);
        from.Send(WM_CUT);
        REQUIRE(from.Text() == "ond");
        REQUIRE(from.Send(VXM_UNDO) != 0);
        CHECK(from.Text() == whole);
        CHECK(ImageAt(from, 4, 0) == bitmap);
        CHECK(FieldAt(from, 10, 0, FieldId) == field);
    }
}

TEST_CASE("a cut that the clipboard refuses cuts nothing") {
    Editor editor(VXS_UNDO);
    editor.SetText("keep all of this");
    editor.Select(5, 0, 3);
    HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(holder);
    REQUIRE(OpenClipboard(holder));
    editor.Parent().Clear();
    editor.Send(WM_CUT);
    CloseClipboard();
    DestroyWindow(holder);
    CHECK(editor.Parent().Received(VXN_FAILED));
    CHECK(editor.Text() == "keep all of this");
    // The window edits on, and a cut with the clipboard free goes through.
    editor.Send(WM_CUT);
    CHECK(editor.Text() == "keep  of this");
}

TEST_CASE("edits that keep no undo record end the history") {
    Editor editor(VXS_UNDO);
    const auto typeSome = [&] {
        editor.SetText("text");
        editor.Send(VXM_CLEARUNDO);
        editor.Send(VXM_SETCARETPOS, 4, 0);
        editor.Send(WM_CHAR, 'x', 0);
        REQUIRE(editor.Send(VXM_CANUNDO) == 1);
    };
    SUBCASE("a field inserted") {
        typeSome();
        REQUIRE(editor.Send(VXM_IFINSERT, FieldId, reinterpret_cast<LPARAM>("NAME")) == 1);
        CHECK(editor.Send(VXM_CANUNDO) == 0);
    }
    SUBCASE("a field deleted") {
        editor.SetText("ab");
        editor.Send(VXM_SETCARETPOS, 1, 0);
        REQUIRE(editor.Send(VXM_IFINSERT, FieldId, reinterpret_cast<LPARAM>("NAME")) == 1);
        editor.Send(VXM_SETCARETPOS, 3, 0);
        editor.Send(WM_CHAR, 'x', 0);
        REQUIRE(editor.Send(VXM_CANUNDO) == 1);
        editor.Send(VXM_SETCARETPOS, 1, 0);
        REQUIRE(editor.Send(VXM_IFDELETE) == 1);
        CHECK(editor.Send(VXM_CANUNDO) == 0);
    }
    SUBCASE("blocks inserted without a record") {
        typeSome();
        const std::string text = "more";
        HGLOBAL handles[2] = {BlockOf({text.begin(), text.end() + 1}), nullptr};
        REQUIRE(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(handles)) == 1);
        CHECK(editor.Text() == "textxmore");
        CHECK(editor.Send(VXM_CANUNDO) == 0);
        GlobalFree(handles[0]);

        typeSome();
        editor.Send(VXM_SELECTALL);
        HGLOBAL copied[2] = {};
        REQUIRE(editor.Send(VXM_COPYSELTOHANDLES, 0, reinterpret_cast<LPARAM>(copied)) != 0);
        editor.Send(VXM_SETCARETPOS, 0, 0);
        REQUIRE(editor.Send(VXM_INSERTHANDLES, 0, reinterpret_cast<LPARAM>(copied)) == 1);
        CHECK(editor.Text() == "textxtextx");
        CHECK(editor.Send(VXM_CANUNDO) == 0);
        GlobalFree(copied[0]);
        GlobalFree(copied[1]);
    }
}
