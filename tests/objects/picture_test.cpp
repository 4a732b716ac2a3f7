// Pictures in the text: inserted from BMP files, packed DIBs, bitmaps and metafiles, drawn
// in each size mode (scaled, kept to their ratio, cropped), read and changed at the caret
// in document units, framed with handles, and freed with their document.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "layout/line_paint.h"
#include "objects/bmp_builder.h"
#include "objects/dib.h"
#include "objects/object_frame.h"
#include "objects/object_insert.h"
#include "objects/picture_object.h"
#include "store/line_access.h"
#include "store/page_store.h"
#include "store/style_runs.h"
#include "support/handle_counter.h"
#include "support/painted_view.h"
#include "support/real_input.h"
#include "support/screenshot.h"
#include "support/test_output.h"
#include "support/window_input.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// Both halves are 0x8000, which is -32768 as a signed word. The size and offset getters answer
// this when the caret is on no picture. The literal is unsigned, so it is not sign-extended where
// LRESULT has 64 bits.
constexpr LRESULT NoPicture = static_cast<LRESULT>(0x80008000u);
// The 64 x 32 test image changes colour at x 32 and y 16: red at the top left, green at the top
// right, yellow at the bottom right. A 24-bit row takes 64 * 3 = 192 bytes.
const BmpSpec Quadrants{64, 32, 24, BI_RGB};

// The picture record under a line's marker at `column`.
PictureObject RecordAt(PaintedView& view, size_t line, uint16_t column) {
    auto record = LockLine(view.E(), view.LineAt(line));
    REQUIRE(record);
    PictureObject picture{};
    uint32_t start = 0;
    for (RunWalker run(view.E(), *record); run; run.Next()) {
        if (start == column && run->type == RUN_PICTURE) {
            const PageLock lock = LockBlock(view.E().store, run->object);
            REQUIRE(lock);
            std::memcpy(&picture, lock.Data(), sizeof picture);
            return picture;
        }
        start += run->length;
    }
    // FAIL ends the test case by throwing, so the return after it just satisfies the compiler.
    FAIL("no picture at the column");
    return picture;
}

// Where a picture at `column` of line `number` shows in the view.
RECT PictureBox(PaintedView& view, size_t number, uint16_t column) {
    int top = 0;
    for (size_t i = 0; i < number; ++i) top += LockLine(view.E(), view.LineAt(i))->Height();
    auto line = LockLine(view.E(), view.LineAt(number));
    REQUIRE(line);
    const PictureObject p = RecordAt(view, number, column);
    const int x = LayoutColumnToViewX(view.E(), *line, view.LineAt(number), column);
    // The picture stands on the line's baseline, so it starts lower by the difference of the
    // ascents. With a line ascent of 80 and a picture ascent of 32 it begins 48 pixels below the
    // line's top.
    const int y = top + std::max(0, int{line->ascent} - int{p.ascent});
    return {x, y, x + p.head.width, y + p.ascent + p.descent};
}

// Width and height of 0 ask for the natural size. The insertion happens at the caret, so the caret
// is placed first. The block is not freed here, because a successful insertion hands it to the
// document.
void InsertDib(PaintedView& view, size_t line, uint16_t column, uint16_t mode, uint16_t width = 0,
               uint16_t height = 0, const BmpSpec& spec = Quadrants) {
    view.PlaceCaret(line, column);
    const HGLOBAL dib = MakeDibBlock(spec);
    REQUIRE(dib);
    REQUIRE(PictInsertDibObject(view.E(), dib, false, mode, width, height));
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = OutputPath(name);
    // Binary mode keeps bytes of value 10 from being expanded into line ends, which would corrupt
    // the image. The file is closed before the path is returned, so its content is complete when
    // the engine opens it.
    FILE* file = std::fopen(path.c_str(), "wb");
    REQUIRE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// Records a red left half and a blue right half that meet at width / 2, so a check on either side
// shows how the metafile was scaled or cropped. The caller owns the handle returned.
HMETAFILE CrossMetafile(int width, int height) {
    const HDC recorder = CreateMetaFileA(nullptr);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    // The window extent makes the drawing scalable: playback maps these logical units to whatever
    // viewport is set.
    SetWindowExtEx(recorder, width, height, nullptr);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT left{0, 0, width / 2, height};
    FillRect(recorder, &left, red);
    // The brush can go once the fill is recorded, since the metafile holds its own description of
    // it.
    DeleteObject(red);
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT right{width / 2, 0, width, height};
    FillRect(recorder, &right, blue);
    DeleteObject(blue);
    return CloseMetaFile(recorder);
}

// The block stores the handle it is given, not a duplicate, so block and metafile have to be
// released separately unless the clipboard takes both. It is allocated moveable because
// SetClipboardData requires that.
HGLOBAL MetafilePict(LONG mode, LONG xExt, LONG yExt, HMETAFILE metafile) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    *pict = {mode, xExt, yExt, metafile};
    GlobalUnlock(block);
    return block;
}

COLORREF Pixel(const WindowImage& image, LONG x, LONG y) {
    return image.At(static_cast<int>(x), static_cast<int>(y));
}

// A shown view whose line "ab" holds a picture after its first letter, ready to be framed.
// Lines of "top" may stand above it, and the first letter may be set in a larger font.
struct FramedPicture {
    PaintedView view;
    size_t line;
    FramedPicture(uint16_t mode, uint16_t width, uint16_t height, size_t linesAbove = 0, int letterPoints = 0)
        : line(linesAbove) {
        for (size_t i = 0; i < linesAbove; ++i) view.Line("top", {Text(3)});
        if (letterPoints)
            view.Line("Ab", {Text(1, 0, 0, view.Font("Arial", letterPoints)), Text(1)});
        else
            view.Line("ab", {Text(2)});
        // The new line's index equals the number of lines above it. The picture goes in at column
        // 1, between the two letters.
        InsertDib(view, line, 1, mode, width, height);
        view.Show();
        view.Rec().States.Set(State::DocUsable);
    }
    // Framed at once, the caret put on the picture.
    void Frame() {
        view.PlaceCaret(line, 1);
        REQUIRE(FrameEnter(view.E()));
    }
    // Framed as a user frames it: the caret steps over the first letter onto the picture.
    void StepOnto() {
        view.PlaceCaret(line, 0, true);
        KeyDown(view.Handle(), VK_RIGHT);
        CHECK(int(view.Rec().CaretColumn) == 1);
        CHECK_FALSE(view.Rec().Views.Has(View::ObjectFrame));
        KeyDown(view.Handle(), VK_RIGHT);
        CHECK(int(view.Rec().CaretColumn) == 1);
        CHECK(int(view.Rec().CaretRunType) == RUN_PICTURE);
        REQUIRE(view.Rec().Views.Has(View::ObjectFrame));
    }
};

}  // namespace

TEST_CASE("pictures draw scaled, kept to their ratio and cropped, each in its box") {
    PaintedView view(640, 480);
    for (int i = 0; i < 5; ++i) view.Line("ab", {Text(2)});
    InsertDib(view, 0, 1, PICT_RESIZABLE);            // natural size
    InsertDib(view, 1, 1, PICT_RESIZABLE, 160, 40);   // stretched
    InsertDib(view, 2, 1, PICT_KEEPRATIO, 160, 120);  // 160 x 80 of a 160 x 120 box
    InsertDib(view, 3, 1, PICT_ORIGINAL, 48, 32);     // natural size, clipped to 48
    InsertDib(view, 4, 1, PICT_ORIGINAL, 64, 32);     // cut 16 pixels off the left
    {
        view.PlaceCaret(4, 1);
        // With the caret on a picture, setting the offsets reports success. The offset used for
        // drawing is then written into the record below.
        REQUIRE(view.Send(VXM_SETPICTOFFSET, 0, MAKELONG(0, 0)) == 1);
        auto line = LockLine(view.E(), view.LineAt(4));
        RunPosition at;
        REQUIRE(RunFindAtOffset(view.E().doc, view.E().store, *line, 1, at));
        auto run = LockRun(view.E(), at.run);
        const PageLock lock = LockBlock(view.E().store, run->object);
        PictureObject p{};
        std::memcpy(&p, lock.Data(), sizeof p);
        // The record holds pixels, so writing it directly gives a crop of exactly 16. The message
        // takes document units, and converting those rounds.
        p.cropX = -16;
        // The changed copy has to be written back while the block is still locked. Changing p
        // alone would leave the document as it was.
        std::memcpy(lock.Data(), &p, sizeof p);
    }
    view.PlaceCaret(0, 0, true);  // in the text: no picture is framed
    view.Show();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_size_modes.bmp");

    const RECT natural = PictureBox(view, 0, 1);
    CHECK(natural.right - natural.left == 64);
    CHECK(Pixel(image, natural.left + 4, natural.top + 4) == RGB(255, 0, 0));
    CHECK(Pixel(image, natural.right - 4, natural.bottom - 4) == RGB(255, 255, 0));

    const RECT stretched = PictureBox(view, 1, 1);
    CHECK(stretched.right - stretched.left == 160);
    // Stretched to 160 x 40, the colours change at x 80 and y 20. The samples at 75 and 85 lie 5
    // pixels to either side of that seam, so a wrong horizontal scale shows.
    CHECK(Pixel(image, stretched.left + 75, stretched.top + 5) == RGB(255, 0, 0));
    CHECK(Pixel(image, stretched.left + 85, stretched.bottom - 5) == RGB(255, 255, 0));

    const RECT ratio = PictureBox(view, 2, 1);
    // The width limits the scale to 160 / 64 = 2.5, so the image is 32 * 2.5 = 80 pixels high. Row
    // 75 is still in it, and row 85 is in the empty part of the 120 pixel box.
    CHECK(Pixel(image, ratio.left + 85, ratio.top + 75) == RGB(255, 255, 0));
    CHECK(Pixel(image, ratio.left + 85, ratio.top + 85) != RGB(255, 255, 0));  // below the kept ratio

    const RECT clipped = PictureBox(view, 3, 1);
    CHECK(clipped.right - clipped.left == 48);
    // Unscaled, the colour changes at x 32, so x 40 is in the green quarter and still inside the
    // clipped width of 48.
    CHECK(Pixel(image, clipped.left + 40, clipped.top + 4) == RGB(0, 255, 0));

    const RECT cropped = PictureBox(view, 4, 1);
    // Source x is box x plus 16. Box x 10 shows source 26, left of the seam at 32. Box x 50 would
    // need source 66, but the image ends at 64.
    CHECK(Pixel(image, cropped.left + 10, cropped.top + 4) == RGB(255, 0, 0));
    CHECK(Pixel(image, cropped.left + 20, cropped.top + 4) == RGB(0, 255, 0));  // was x 36
    CHECK(Pixel(image, cropped.left + 50, cropped.top + 4) != RGB(0, 255, 0));  // beyond the picture's end
}

TEST_CASE("with picture frames on only outlines are drawn") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    InsertDib(view, 0, 1, PICT_RESIZABLE, 80, 40);
    view.Rec().Options.Set(Option::PictureFrames);
    view.Show();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_frames_only.bmp");
    const RECT box = PictureBox(view, 0, 1);
    // The outline is sampled on the left edge and the inside 10 pixels in, where the image itself
    // would be red.
    CHECK(Pixel(image, box.left, box.top + 10) == RGB(0, 0, 0));
    CHECK(Pixel(image, box.left + 10, box.top + 10) != RGB(255, 0, 0));
}

TEST_CASE("metafiles play into their box, and METAFILEPICT extents set their size") {
    PaintedView view;
    for (int i = 0; i < 5; ++i) view.Line("ab", {Text(2)});
    // The extents go in, and the natural size in pixels and the size mode are what the record must
    // then hold.
    struct Case {
        LONG mode, xExt, yExt;
        uint16_t width, height, sizeMode;
    };
    // The extents here set a ratio on a 300 pixel width. Signs are ignored: -2000 by 1000 gives
    // 300 * 1000 / 2000 = 150 pixels of height. With a zero extent there is no ratio, so 0 by -5
    // gives a 300 pixel square. MM_ISOTROPIC selects the mode that keeps the ratio.
    const Case cases[] = {
        {MM_ANISOTROPIC, 0, 0, 300, 300, PICT_RESIZABLE},
        {MM_ANISOTROPIC, -2000, 1000, 300, 150, PICT_RESIZABLE},
        // Two negative extents still give the ratio.
        {MM_ANISOTROPIC, -2000, -1000, 300, 150, PICT_RESIZABLE},
        {MM_ISOTROPIC, 0, -5, 300, 300, PICT_KEEPRATIO},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CAPTURE(i);
        view.PlaceCaret(i + 1, 1);
        const HMETAFILE metafile = CrossMetafile(100, 50);
        const HGLOBAL pict = MetafilePict(cases[i].mode, cases[i].xExt, cases[i].yExt, metafile);
        REQUIRE(PictInsertMetafilePict(view.E(), pict, false));
        // The caller keeps its METAFILEPICT: the document holds a copy of the metafile.
        CHECK(GetObjectType(metafile) == OBJ_METAFILE);
        DeleteMetaFile(metafile);
        GlobalFree(pict);
        const PictureObject p = RecordAt(view, i + 1, 1);
        CHECK(int64_t(p.naturalWidth) == cases[i].width);
        CHECK(int64_t(p.naturalHeight) == cases[i].height);
        CHECK(int64_t(p.sizeMode) == cases[i].sizeMode);
        // A metafile picture has no DIB: its dib token is zero and its metafile token is set.
        CHECK(int64_t(p.dib) == 0);
        CHECK(int64_t(p.metafile) != 0);
    }
    view.PlaceCaret(0, 1);
    const HMETAFILE small = CrossMetafile(100, 50);
    // This call is handed the metafile itself, which the document then owns, so the test does not
    // delete it. The box is 120 x 40 and the natural size 100 x 50.
    REQUIRE(PictInsertMetafileObject(view.E(), small, false, PICT_RESIZABLE, 120, 40, 100, 50, nullptr));
    view.Show();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_metafiles.bmp");
    const RECT box = PictureBox(view, 0, 1);
    // Scaled to a width of 120, the halves meet at x 60, so 10 pixels in from either edge lies
    // well inside one colour.
    CHECK(Pixel(image, box.left + 10, box.top + 20) == RGB(255, 0, 0));
    CHECK(Pixel(image, box.right - 10, box.top + 20) == RGB(0, 0, 255));
    view.PlaceCaret(0, 1);
}

TEST_CASE("size, offsets and size mode at the caret, in document units") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    InsertDib(view, 0, 1, PICT_RESIZABLE);
    // Column 0 is the letter before the picture. Here the getters answer their "no picture"
    // values, and the setter returns 0.
    view.PlaceCaret(0, 0);
    CHECK(view.Send(VXM_GETPICTSIZE) == NoPicture);
    CHECK(view.Send(VXM_GETPICTOFFSET) == NoPicture);
    CHECK(view.Send(VXM_GETPICTOPTION) == 0xFFFF);
    CHECK(view.Send(VXM_SETPICTSIZE, 0, MAKELONG(1000, 500)) == 0);

    view.PlaceCaret(0, 1);
    CHECK(view.Send(VXM_GETPICTOPTION) == PICT_RESIZABLE);
    const LRESULT natural = view.Send(VXM_GETPICTSIZE);
    CHECK(LOWORD(natural) > 0);
    REQUIRE(view.Send(VXM_SETPICTSIZE, 0, MAKELONG(2000, 1000)) == 1);
    const LRESULT size = view.Send(VXM_GETPICTSIZE);
    // Two conversions each round once.
    CHECK(std::abs(int(LOWORD(size)) - 2000) <= 30);
    CHECK(std::abs(int(HIWORD(size)) - 1000) <= 30);
    // The cast keeps the low 16 bits of -300, and reading back through int16_t restores the sign.
    // Without that cast on the way out the offset would look like 65236.
    REQUIRE(view.Send(VXM_SETPICTOFFSET, 0, MAKELONG(static_cast<WORD>(-300), 200)) == 1);
    const LRESULT offsets = view.Send(VXM_GETPICTOFFSET);
    CHECK(std::abs(int(static_cast<int16_t>(LOWORD(offsets))) + 300) <= 30);
    CHECK(std::abs(int(static_cast<int16_t>(HIWORD(offsets))) - 200) <= 30);
    // The mode is stored as given and read back unchanged.
    REQUIRE(view.Send(VXM_SETPICTOPTION, 5) == 1);
    CHECK(view.Send(VXM_GETPICTOPTION) == 5);
    CHECK(view.Rec().States.Has(State::Modified));
}

TEST_CASE("a picture past the end of its line's text is padded up to the caret with blanks") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    InsertDib(view, 0, 5, PICT_RESIZABLE);
    // The text ends at column 2, so columns 2, 3 and 4 are filled with blanks and the picture's
    // marker character, \x04, stands at column 5.
    CHECK(view.Text(view.LineAt(0)) == std::string("ab   \x04"));
    CHECK(view.Rec().CaretRunType == RUN_PICTURE);
}

TEST_CASE("BMP files go in through the engine message; a malformed one changes nothing") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    view.PlaceCaret(0, 1);
    const std::string good = WriteFile("picture_good.bmp", MakeBmp({32, 16, 8, BI_RLE8}));
    CHECK(view.Send(VXM_INSERTPICTUREFILE, PICT_KEEPRATIO, reinterpret_cast<LPARAM>(good.c_str())) == 1);
    // The literal is split because a hex escape takes in all hex digits that follow it: "\x04b"
    // would be one character, 0x4B.
    CHECK(view.Text(view.LineAt(0)) == std::string("a\x04"
                                                   "b"));
    CHECK(int64_t(RecordAt(view, 0, 1).sizeMode) == PICT_KEEPRATIO);
    CHECK(int64_t(RecordAt(view, 0, 1).naturalWidth) == 32);

    auto broken = MakeBmp({32, 16, 8, BI_RGB});
    // The info header starts after the 14 byte file header, and biClrUsed is at offset 32 in it.
    // Setting its two low bytes makes the count at least 65535, while an 8-bit image has at most
    // 256 colours.
    broken[14 + 32] = 0xFF;  // biClrUsed far above 256
    broken[14 + 33] = 0xFF;
    const std::string bad = WriteFile("picture_bad.bmp", broken);
    view.PlaceCaret(0, 0);
    // The good insertion has already marked the document modified. Clearing the state lets the
    // check below tell whether a failed one sets it again.
    view.Rec().States.Clear(State::Modified);
    CHECK(view.Send(VXM_INSERTPICTUREFILE, PICT_RESIZABLE, reinterpret_cast<LPARAM>(bad.c_str())) == 0);
    CHECK(view.Send(VXM_INSERTPICTUREFILE, PICT_RESIZABLE, reinterpret_cast<LPARAM>("C:\\no\\such.bmp")) ==
          0);
    CHECK(view.Text(view.LineAt(0)) == std::string("a\x04"
                                                   "b"));
    CHECK_FALSE(view.Rec().States.Has(State::Modified));
    CHECK(view.Rec().CaretColumn == 0);
}

TEST_CASE("a pasted DIB that overruns its block is refused and stays the caller's") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    view.PlaceCaret(0, 1);
    const HGLOBAL dib = MakeDibBlock(Quadrants);
    // The block is cut to 1960 bytes, the header and 10 rows of 192 bytes, while the header still
    // announces 32 rows, which need 40 + 6144 bytes. After this call the new handle is the one to
    // use.
    const HGLOBAL shorter = GlobalReAlloc(dib, 40 + 64 * 3 * 10, GMEM_MOVEABLE);
    REQUIRE(shorter);
    CHECK_FALSE(PictInsertDibObject(view.E(), shorter, false, PICT_RESIZABLE, 0, 0));
    CHECK(view.Text(view.LineAt(0)) == "ab");
    // GlobalFree returns null on success, which shows that the refused insertion neither took nor
    // freed the block.
    CHECK(GlobalFree(shorter) == nullptr);
}

TEST_CASE("bitmaps go in as DIB copies, and the document frees its pictures with itself") {
    // Both handles are declared outside the view's scope so they can be looked at after the
    // document is gone. By then they are just tested for validity, not used.
    HGLOBAL dibCopy = nullptr;
    HMETAFILE metafileCopy = nullptr;
    const HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
    {
        PaintedView view;
        view.Line("ab", {Text(2)});
        view.PlaceCaret(0, 1);
        CHECK(view.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
        // The document made its own DIB, so the caller's bitmap is still valid and is deleted by
        // the test.
        CHECK(GetObjectType(bitmap) == OBJ_BITMAP);
        const PictureObject p = RecordAt(view, 0, 1);
        CHECK(int64_t(p.naturalWidth) == 20);
        CHECK(int64_t(p.naturalHeight) == 10);
        dibCopy = HandleFor<HGLOBAL>(p.dib);
        // The copy holds at least a 40 byte header and 20 * 10 pixels of 4 bytes, 840 bytes in
        // all.
        CHECK(GlobalSize(dibCopy) >= 40 + 20 * 10 * 4);
        view.PlaceCaret(0, 0);
        REQUIRE(PictInsertMetafileObject(view.E(), CrossMetafile(10, 10), false, PICT_RESIZABLE, 0, 0, 10, 10,
                                         nullptr));
        metafileCopy = HandleFor<HMETAFILE>(RecordAt(view, 0, 0).metafile);
        CHECK(GetObjectType(metafileCopy) == OBJ_METAFILE);
    }
    DeleteObject(bitmap);
    // GetObjectType answers 0 for a handle that is no longer a GDI object, so destroying the view
    // has deleted the metafile.
    CHECK(GetObjectType(metafileCopy) == 0);
    CHECK(GlobalFlags(dibCopy) == GMEM_INVALID_HANDLE);
}

TEST_CASE("the frame of a picture shows nine handles that answer their hit codes") {
    FramedPicture framed(PICT_RESIZABLE, 90, 60);
    PaintedView& view = framed.view;
    framed.Frame();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_frame_handles.bmp");
    const RECT f = view.Rec().FrameRect;
    CHECK(f.right - f.left == 90);
    CHECK(f.bottom - f.top == 60);
    // Black is expected near two opposite corners and in the middle, where handles are drawn. The
    // point (20, 10) is on no handle and shows the red quarter, which reaches to (45, 30).
    CHECK(Pixel(image, f.left + 2, f.top + 2) == RGB(0, 0, 0));
    CHECK(Pixel(image, f.right - 3, f.bottom - 3) == RGB(0, 0, 0));
    CHECK(Pixel(image, (f.left + f.right) / 2, (f.top + f.bottom) / 2) == RGB(0, 0, 0));
    CHECK(Pixel(image, f.left + 20, f.top + 10) == RGB(255, 0, 0));

    int dx = 0, dy = 0;
    // Top left corner of the centre handle, taking a handle as 6 pixels across: (90 - 6) / 2 = 42
    // from the left and (60 - 6) / 2 = 27 from the top.
    const int midX = (f.right - f.left - 6) / 2 + f.left, midY = (f.bottom - f.top - 6) / 2 + f.top;
    CHECK(FrameHitTest(view.Rec(), midX + 2, midY + 2, dx, dy) == FRAME_CENTRE);
    CHECK((dx == 0 && dy == 0));
    CHECK(FrameHitTest(view.Rec(), f.left + 1, f.top + 1, dx, dy) == FRAME_TOPLEFT);
    CHECK(FrameHitTest(view.Rec(), f.right - 1, f.bottom - 1, dx, dy) == FRAME_BOTTOMRIGHT);
    // dx still holds the result of the bottom right test. The point was one pixel left of the
    // frame's right edge, and dx is 1.
    CHECK(dx == 1);
    CHECK(FrameHitTest(view.Rec(), midX + 1, f.top + 1, dx, dy) == FRAME_TOP);
    CHECK(FrameHitTest(view.Rec(), f.right - 2, midY, dx, dy) == FRAME_RIGHT);
    // Inside the frame but on no handle has a code of its own, different from the centre handle's.
    CHECK(FrameHitTest(view.Rec(), f.left + 20, f.top + 20, dx, dy) == FRAME_INSIDE);
    CHECK(FrameHitTest(view.Rec(), f.right + 5, f.top, dx, dy) == FRAME_OUTSIDE);
    FrameLeave(view.E(), true);
    CHECK_FALSE(view.Rec().Views.Has(View::ObjectFrame));
}

TEST_CASE("leaving a frame with an output DC attached repaints into the DC, not the window") {
    FramedPicture framed(PICT_RESIZABLE, 90, 60);
    PaintedView& view = framed.view;
    framed.Frame();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    view.Send(VXM_SETOUTPUTDC, reinterpret_cast<WPARAM>(dc));
    // Validating the window first empties its update region, so whatever the check below finds
    // there would have come from leaving the frame.
    ValidateRect(view.Handle(), nullptr);
    FrameLeave(view.E(), false);
    CHECK_FALSE(view.Rec().Views.Has(View::ObjectFrame));
    CHECK_FALSE(GetUpdateRect(view.Handle(), nullptr, FALSE));
    // The view lets go of the DC before it is destroyed, and the old bitmap is selected back
    // before the new one is deleted.
    view.Send(VXM_SETOUTPUTDC, 0);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_CASE("dragging a picture's frame resizes, crops or lowers it") {
    // doctest runs the whole test case again for each subcase, so each one starts from a fresh 64
    // x 32 picture in its own view.
    FramedPicture framed(PICT_ORIGINAL, 64, 32);
    PaintedView& view = framed.view;
    EngineRecord& rec = view.Rec();
    framed.Frame();

    SUBCASE("the left handle 20 pixels right crops in size mode 0") {
        // Moving an edge of the frame rectangle stands in for the mouse drag, since
        // FrameApplyResize reads the new size from it. At natural size the image is cropped, not
        // scaled: the width falls to 64 - 20 = 44 and the image shifts left by 20.
        rec.FrameRect.left += 20;
        REQUIRE(FrameApplyResize(view.E()));
        const PictureObject p = RecordAt(view, 0, 1);
        CHECK(int64_t(p.head.width) == 44);
        CHECK(int64_t(p.cropX) == -20);
    }
    SUBCASE("an unchanged frame 5 pixels down moves 5 pixels below the baseline") {
        // The size is unchanged, so the move alters just the split at the baseline: 32 - 5 = 27
        // pixels stay above it and 5 go below.
        OffsetRect(&rec.FrameRect, 0, 5);
        REQUIRE(FrameApplyResize(view.E()));
        const PictureObject p = RecordAt(view, 0, 1);
        CHECK(int64_t(p.ascent) == 27);
        CHECK(int64_t(p.descent) == 5);
        CHECK(int64_t(p.head.width) == 64);
    }
    SUBCASE("the bottom edge 10 pixels lower grows the picture") {
        // The new height is 32 + 10 = 42. The check takes ascent and descent together, so it holds
        // however the growth is split at the baseline.
        rec.FrameRect.bottom += 10;
        REQUIRE(FrameApplyResize(view.E()));
        const PictureObject p = RecordAt(view, 0, 1);
        CHECK(int64_t(p.ascent) + int64_t(p.descent) == 42);
    }
    FrameLeave(view.E(), true);
}

TEST_CASE("a picture lower than the line's ascent keeps its size when its frame is merely applied") {
    // The 36 point letter gives the line an ascent well above the picture's 10 pixels.
    FramedPicture framed(PICT_RESIZABLE, 20, 10, 0, 36);
    PaintedView& view = framed.view;
    framed.Frame();
    const RECT before = view.Rec().FrameRect;
    CHECK(before.top > 0);  // the frame stands on the baseline, below the line's top
    // The frame is applied untouched. If the height were measured from the line's top instead of
    // the frame's, the empty space above the picture would be added to its ascent.
    REQUIRE(FrameApplyResize(view.E()));
    const PictureObject p = RecordAt(view, 0, 1);
    CHECK(int64_t(p.ascent) == 10);
    CHECK(int64_t(p.descent) == 0);
    CHECK(int64_t(p.head.width) == 20);
    FrameLeave(view.E(), true);
}

TEST_CASE(
    "undo's re-insertion takes the saved record with the caret's look, and the document owns its DIB again") {
    HGLOBAL dib = nullptr;
    {
        PaintedView view;
        view.Line("ab", {Text(2)});
        view.PlaceCaret(0, 1);
        dib = MakeDibBlock(Quadrants);
        PictureObject saved{};
        // The saved style 7 and colour 3 differ from the caret's 1 and 0 set below, so the checks
        // can tell which of them won. The width of 50 has to survive.
        saved.head = {7, 3, 0, 50};
        saved.ascent = 20;
        saved.naturalWidth = 64;
        saved.naturalHeight = 32;
        saved.sizeMode = PICT_KEEPRATIO;
        saved.dib = TokenFor(dib);
        view.Rec().CaretStyle = 1;
        view.Rec().CaretColor = 0;
        REQUIRE(PictReinsertObject(view.E(), saved, false));
        const PictureObject p = RecordAt(view, 0, 1);
        CHECK(int64_t(p.head.style) == 1);
        CHECK(int64_t(p.head.color) == 0);
        CHECK(int64_t(p.head.width) == 50);
        CHECK(int64_t(p.sizeMode) == PICT_KEEPRATIO);
        // The record names the very block that was saved, not a duplicate. From here the document
        // owns it, so the test never frees it.
        CHECK(HandleFor<HGLOBAL>(p.dib) == dib);
        CHECK(GlobalFlags(dib) != GMEM_INVALID_HANDLE);
    }
    // The view has been destroyed, and its document has freed the block with it.
    CHECK(GlobalFlags(dib) == GMEM_INVALID_HANDLE);
}

TEST_CASE("the caret on a picture frames it, and dragging its handles with the mouse resizes it") {
    FramedPicture framed(PICT_RESIZABLE, 90, 60);
    PaintedView& view = framed.view;
    EngineRecord& rec = view.Rec();
    const HWND w = view.Handle();
    framed.StepOnto();
    SaveScreenshot(w, "picture_framed.bmp");
    const RECT f = rec.FrameRect;

    // The bottom right handle 30 pixels right and 20 down: the picture grows with it.
    InputScript drag(w);
    // The grip is 3 pixels inside the corner, on the handle. That distance is kept during the
    // drag, so moving the pointer 30 and 20 pixels turns 90 x 60 into 120 x 80.
    const POINT grip{f.right - 3, f.bottom - 3};
    drag.MoveTo(grip).Button(true).MoveTo({grip.x + 15, grip.y + 10}).MoveTo({grip.x + 30, grip.y + 20});
    drag.Button(false);
    drag.Play();
    PictureObject p = RecordAt(view, 0, 1);
    CHECK(int64_t(p.head.width) == 120);
    CHECK(int64_t(p.ascent) + int64_t(p.descent) == 80);
    CHECK(rec.Views.Has(View::ObjectFrame));
    CHECK(view.Parent().Received(VXN_OBJECTRESIZED));
    // The picture shows stretched in its own colours, its new frame around it, and no
    // caret over it.
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(w, "picture_frame_dragged.bmp");
    const RECT g = rec.FrameRect;
    CHECK(g.right - g.left == 120);
    CHECK(g.bottom - g.top == 80);
    // At 120 x 80 the colours change at (60, 40). The samples stay clear of the handles and of
    // that seam.
    CHECK(Pixel(image, g.left + 25, g.top + 15) == RGB(255, 0, 0));
    CHECK(Pixel(image, g.right - 25, g.bottom - 15) == RGB(255, 255, 0));
    CHECK(Pixel(image, g.left + 2, g.top + 2) == RGB(0, 0, 0));
    CHECK(Pixel(image, g.right - 3, g.bottom - 3) == RGB(0, 0, 0));

    // The left handle can never pass the right edge: the frame keeps a handle's width.
    const POINT left{g.left + 2, (g.bottom - g.top - 6) / 2 + g.top + 2};
    InputScript squeeze(w);
    // The pointer ends 40 pixels beyond the right edge, so an unlimited drag would give a negative
    // width.
    squeeze.MoveTo(left).Button(true).MoveTo({g.right + 40, left.y}).Button(false);
    squeeze.Play();
    p = RecordAt(view, 0, 1);
    CHECK(int64_t(p.head.width) == FrameHandleSize);

    // A click away from the picture ends the frame and puts the caret in the text.
    Click(w, 200, 200);
    CHECK_FALSE(rec.Views.Has(View::ObjectFrame));
}

TEST_CASE("a framed picture in a window without the focus paints once, not over and over") {
    FramedPicture framed(PICT_RESIZABLE, 90, 60);
    EngineRecord& rec = framed.view.Rec();
    const HWND w = framed.view.Handle();
    framed.StepOnto();
    // Without the focus the caret waits to be made, and no paint makes it.
    SetFocus(nullptr);
    // Puts the view in the state in which a caret is still wanted but does not exist. If a paint
    // reacted to that by invalidating the window, painting would never come to an end.
    rec.States.Set(State::CaretWanted);
    rec.States.Clear(State::CaretCreated);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    // UpdateWindow has painted before it returns, so an update region found now would mean that
    // the paint asked for another one.
    CHECK_FALSE(GetUpdateRect(w, nullptr, FALSE));
    CHECK(rec.Views.Has(View::ObjectFrame));
}

TEST_CASE("in page view a picture's frame shows, answers and drags where the view shows the picture") {
    FramedPicture framed(PICT_RESIZABLE, 90, 60, 1);
    PaintedView& view = framed.view;
    EngineRecord& rec = view.Rec();
    const HWND w = view.Handle();
    // The height of the one line above the picture. It is the distance between the frame's stored
    // position and where it shows once the view has scrolled by that line.
    const int firstHeight = LockLine(view.E(), view.LineAt(0))->Height();
    view.PlaceCaret(1, 1, true);
    REQUIRE(rec.CaretRunType == RUN_PICTURE);
    view.Send(VXM_SETPAGEVIEW, 1);

    // One line down: the picture's line comes to the view's top while the caret keeps its
    // row, and the frame taken from the row is shown one line higher.
    view.Send(WM_VSCROLL, SB_LINEDOWN);
    REQUIRE(rec.Views.Has(View::ObjectFrame));
    const RECT f = rec.FrameRect;
    CHECK(f.top == firstHeight);
    // The stored rectangle stays in the caret's row coordinates. Adding this shift gives view
    // coordinates, so a stored top of firstHeight shows at 0.
    CHECK(FrameViewShift(rec) == -firstHeight);
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(w, "picture_frame_page_view.bmp");
    CHECK(Pixel(image, f.left + 2, 2) == RGB(0, 0, 0));
    CHECK(Pixel(image, f.right - 3, f.bottom - firstHeight - 3) == RGB(0, 0, 0));
    CHECK(Pixel(image, f.left + 20, 10) == RGB(255, 0, 0));
    int dx = 0, dy = 0;
    // Hit testing takes points as the user sees them, so the top left handle answers at y 1 and
    // not at the stored top.
    CHECK(FrameHitTest(rec, f.left + 1, 1, dx, dy) == FRAME_TOPLEFT);
    CHECK(FrameHitTest(rec, f.right - 3, f.bottom - firstHeight - 3, dx, dy) == FRAME_BOTTOMRIGHT);
    // This y lies inside the stored rectangle but below the frame as shown, whose bottom is
    // firstHeight pixels higher.
    CHECK(FrameHitTest(rec, f.left + 20, f.bottom - 3, dx, dy) == FRAME_OUTSIDE);

    // The bottom right handle as shown, 30 pixels right and 20 down.
    InputScript drag(w);
    const POINT grip{f.right - 3, f.bottom - firstHeight - 3};
    drag.MoveTo(grip).Button(true).MoveTo({grip.x + 15, grip.y + 10}).MoveTo({grip.x + 30, grip.y + 20});
    drag.Button(false);
    drag.Play();
    const PictureObject p = RecordAt(view, 1, 1);
    CHECK(int64_t(p.head.width) == 120);
    CHECK(int64_t(p.ascent) == 80);
    CHECK(int64_t(p.descent) == 0);
    // The drag is made in view coordinates, but the stored rectangle keeps its row position: the
    // top has not moved and the height is now 80.
    CHECK(rec.FrameRect.top == firstHeight);
    CHECK(rec.FrameRect.bottom == firstHeight + 80);

    // Scrolled past: the frame is out of sight, and nothing answers for it.
    view.Send(WM_VSCROLL, SB_LINEDOWN);
    view.Send(WM_VSCROLL, SB_LINEDOWN);
    view.Send(WM_VSCROLL, SB_LINEDOWN);
    REQUIRE(rec.Views.Has(View::ObjectFrame));
    // The shifted bottom at or above 0 means the whole frame is over the view's top edge. This has
    // to hold for the two checks below to mean anything.
    REQUIRE(rec.FrameRect.bottom + FrameViewShift(rec) <= 0);
    CHECK_FALSE(FramePtIn(rec, rec.FrameRect.left + 2, rec.FrameRect.top + 2));
    CHECK(FrameHitTest(rec, rec.FrameRect.left + 1, rec.FrameRect.top + 1, dx, dy) == FRAME_OUTSIDE);
}

TEST_CASE("a picture copies to the clipboard as pictures alone and pastes back as a picture") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    InsertDib(view, 0, 1, PICT_RESIZABLE, 64, 32);
    EngineRecord& rec = view.Rec();
    rec.States.Set(State::DocUsable);
    view.PlaceCaret(0, 1);
    REQUIRE(rec.CaretRunType == RUN_PICTURE);
    view.Send(WM_COPY);
    // The clipboard is opened just to look at its formats and closed again, since the paste below
    // has to be able to open it.
    REQUIRE(OpenClipboard(view.Handle()));
    CHECK(IsClipboardFormatAvailable(CF_DIB));
    CHECK(IsClipboardFormatAvailable(CF_BITMAP));
    CHECK(IsClipboardFormatAvailable(CF_METAFILEPICT));
    CHECK_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();

    view.PlaceCaret(0, 0);
    view.Send(WM_PASTE);
    const PictureObject pasted = RecordAt(view, 0, 0);
    CHECK(int64_t(pasted.naturalWidth) == 64);
    CHECK(int64_t(pasted.naturalHeight) == 32);
    CHECK(int64_t(pasted.sizeMode) == PICT_RESIZABLE);
    // Pasting at column 0 pushed the original from column 1 to 2. The two records name different
    // blocks, so each picture can be freed on its own.
    CHECK(HandleFor<HGLOBAL>(pasted.dib) != HandleFor<HGLOBAL>(RecordAt(view, 0, 2).dib));

    SUBCASE("a metafile alone on the clipboard goes in as a metafile picture") {
        REQUIRE(OpenClipboard(view.Handle()));
        EmptyClipboard();
        // Once set, the block and the metafile it names belong to the system, so the test frees
        // neither.
        SetClipboardData(CF_METAFILEPICT, MetafilePict(MM_ANISOTROPIC, 0, 0, CrossMetafile(40, 40)));
        CloseClipboard();
        view.PlaceCaret(0, 0);
        view.Send(WM_PASTE);
        const PictureObject metafile = RecordAt(view, 0, 0);
        CHECK(metafile.metafile != NullHandleToken);
        // Zero extents carry no size, which gives the default width of 300 pixels.
        CHECK(int64_t(metafile.head.width) == 300);
    }
    SUBCASE("a DIB that overruns its block is refused, the document as it was") {
        const std::string before = view.Text(view.LineAt(0));
        const HGLOBAL broken = MakeDibBlock(Quadrants);
        {
            auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(broken));
            // 4000 rows of 192 bytes need 768000 bytes, far more than the block made for 32 rows.
            // With biSizeImage at 0, which BI_RGB allows, the size has to come from the
            // dimensions.
            header->biHeight = 4000;
            header->biSizeImage = 0;
            GlobalUnlock(broken);
        }
        REQUIRE(OpenClipboard(view.Handle()));
        EmptyClipboard();
        SetClipboardData(CF_DIB, broken);
        CloseClipboard();
        // The record of notifications is emptied so that the failure seen below must come from
        // this paste.
        view.Parent().Clear();
        view.PlaceCaret(0, 0);
        view.Send(WM_PASTE);
        CHECK(view.Text(view.LineAt(0)) == before);
        CHECK(view.Parent().Received(VXN_FAILED));
        CHECK(rec.States.Has(State::DocUsable));
    }
}

TEST_CASE("a deleted picture comes back with undo, and no image outlives its document") {
    // The handles outlive the view so that their validity can be tested after each step and after
    // the document's end.
    HGLOBAL kept = nullptr;
    HGLOBAL duplicate = nullptr;
    {
        PaintedView view(560, 420, VXS_UNDO);
        view.Line("ab", {Text(2)});
        InsertDib(view, 0, 1, PICT_KEEPRATIO, 64, 32);
        EngineRecord& rec = view.Rec();
        rec.States.Set(State::DocUsable);
        CHECK(view.Send(VXM_GETUNDOTYPE, 0) == -1);  // the insertion emptied the history
        kept = HandleFor<HGLOBAL>(RecordAt(view, 0, 1).dib);

        view.PlaceCaret(0, 2, true);
        {
            const HeldKeys shift{VK_SHIFT};  // Shift up would also put it on the clipboard
            KeyDown(view.Handle(), VK_BACK);
        }
        CHECK(view.Text(view.LineAt(0)) == "ab");
        // The document's block is gone at once, yet the undo below succeeds, so the history must
        // hold an image of its own.
        CHECK(GlobalFlags(kept) == GMEM_INVALID_HANDLE);
        CHECK(view.Send(VXM_GETUNDOTYPE, 0) == 8);

        REQUIRE(view.Send(VXM_UNDO) == 1);
        const PictureObject back = RecordAt(view, 0, 1);
        CHECK(int64_t(back.head.width) == 64);
        CHECK(int64_t(back.sizeMode) == PICT_KEEPRATIO);
        CHECK(int(rec.CaretColumn) == 2);  // after the picture, where Backspace found it
        // The picture that comes back names another block, so the handle is read again from the
        // new record. The old one must not be used.
        duplicate = HandleFor<HGLOBAL>(back.dib);
        CHECK(GlobalFlags(duplicate) != GMEM_INVALID_HANDLE);

        // Deleted again: the document's image goes at once, the history keeps its own.
        view.PlaceCaret(0, 1, true);
        view.Send(WM_CLEAR);
        CHECK(view.Text(view.LineAt(0)) == "ab");
        CHECK(GlobalFlags(duplicate) == GMEM_INVALID_HANDLE);
        CHECK(view.Send(VXM_GETUNDOTYPE, 0) == 8);
        REQUIRE(view.Send(VXM_UNDO) == 1);
        duplicate = HandleFor<HGLOBAL>(RecordAt(view, 0, 1).dib);
        CHECK(GlobalFlags(duplicate) != GMEM_INVALID_HANDLE);
    }
    CHECK(GlobalFlags(duplicate) == GMEM_INVALID_HANDLE);
}

TEST_CASE("inserting, deleting, undoing and destroying pictures leaves no block or metafile behind") {
    // Counting starts before the view exists and goes on after it is destroyed, so the totals at
    // the end cover the view's whole life.
    const HandleCounter counter(GetModuleHandleA(nullptr));
    REQUIRE(counter.Watching());
    {
        PaintedView view(560, 420, VXS_UNDO);
        view.Line("ab", {Text(2)});
        EngineRecord& rec = view.Rec();
        rec.States.Set(State::DocUsable);
        // The view and its text may already hold blocks, so this baseline is what the counts
        // inside the loop are compared with.
        const size_t blocks = counter.Blocks();
        const size_t metafiles = counter.Metafiles();
        // A plain function pointer is enough, because the lambdas below capture nothing.
        struct Kind {
            const char* name;
            void (*insert)(PaintedView&);
        };
        const Kind kinds[] = {
            {"packed DIB", [](PaintedView& v) { InsertDib(v, 0, 1, PICT_KEEPRATIO, 64, 32); }},
            {"bitmap",
             [](PaintedView& v) {
                 const HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
                 v.PlaceCaret(0, 1);
                 REQUIRE(v.Send(VXM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap)) == 1);
                 // The bitmap is copied on insertion, so the test deletes it. The metafile below
                 // is given away instead, and the METAFILEPICT case frees both its metafile and
                 // its block.
                 DeleteObject(bitmap);
             }},
            {"metafile",
             [](PaintedView& v) {
                 v.PlaceCaret(0, 1);
                 REQUIRE(PictInsertMetafileObject(v.E(), CrossMetafile(40, 20), false, PICT_RESIZABLE, 0, 0,
                                                  40, 20, nullptr));
             }},
            {"METAFILEPICT",
             [](PaintedView& v) {
                 const HMETAFILE metafile = CrossMetafile(40, 20);
                 const HGLOBAL pict = MetafilePict(MM_ANISOTROPIC, 1000, 500, metafile);
                 v.PlaceCaret(0, 1);
                 REQUIRE(PictInsertMetafilePict(v.E(), pict, false));
                 DeleteMetaFile(metafile);
                 GlobalFree(pict);
             }},
        };
        for (const Kind& kind : kinds) {
            CAPTURE(kind.name);
            kind.insert(view);
            // One picture adds exactly one handle, a block for a DIB or a metafile. The sum serves
            // both sorts. A higher count would show a copy left over from the insertion.
            CHECK(counter.Blocks() + counter.Metafiles() == blocks + metafiles + 1);
            // Deleted with undo, brought back, deleted again and brought back again.
            view.PlaceCaret(0, 2, true);
            {
                const HeldKeys shift{VK_SHIFT};
                KeyDown(view.Handle(), VK_BACK);
            }
            REQUIRE(view.Text(view.LineAt(0)) == "ab");
            REQUIRE(view.Send(VXM_UNDO) == 1);
            view.PlaceCaret(0, 1, true);
            view.Send(WM_CLEAR);
            REQUIRE(view.Text(view.LineAt(0)) == "ab");
            REQUIRE(view.Send(VXM_UNDO) == 1);
            REQUIRE(view.Text(view.LineAt(0)) == std::string("a\x04") + "b");
            // Gone from the document and from the history: nothing of it is left.
            view.PlaceCaret(0, 1, true);
            view.Send(WM_CLEAR);
            // Deleting moves the picture into the history, which still holds an image. The
            // baseline is reached when the history is emptied too, and the next kind then starts
            // from it.
            view.Send(VXM_CLEARUNDO);
            CHECK(counter.Blocks() == blocks);
            CHECK(counter.Metafiles() == metafiles);
        }
        // A document destroyed with pictures in it and in its history frees them all.
        kinds[0].insert(view);
        // The metafile goes in at column 1 and pushes the DIB to column 2. Clearing at column 1
        // then moves the metafile into the history, so the view is destroyed with one picture in
        // each place.
        kinds[2].insert(view);
        view.PlaceCaret(0, 1, true);
        view.Send(WM_CLEAR);
    }
    CHECK(counter.Blocks() == 0);
    CHECK(counter.Metafiles() == 0);
}

TEST_CASE(
    "BMP files of every depth and encoding, and pasted pictures, show in place stretched or kept to ratio") {
    const BmpSpec files[] = {
        {32, 16, 1, BI_RGB},
        {32, 16, 4, BI_RGB},
        {32, 16, 8, BI_RGB},
        {32, 16, 16, BI_RGB},
        {32, 16, 24, BI_RGB},
        {32, 16, 32, BI_RGB},
        {32, 16, 8, BI_RLE8},
        {32, 16, 4, BI_RLE4},
        {32, 16, 16, BI_BITFIELDS},
        {32, 16, 32, BI_BITFIELDS},
        {33, 17, 24, BI_RGB, true},                    // top-down, odd sizes
        {32, 16, 32, BI_BITFIELDS, true},              // top-down bit fields
        {32, 16, 8, BI_RGB, false, true},              // core header
        {32, 16, 24, BI_RGB, false, true},             // core header without a table
        {32, 16, 8, BI_RGB, false, false, false},      // no file header
        {32, 16, 4, BI_RGB, false, false, true, true}  // bfOffBits 0
    };
    constexpr size_t PerLine = 4;
    PaintedView view(720, 600);
    for (size_t i = 0; i < std::size(files) / PerLine + 1; ++i) view.Line("ab", {Text(2)});

    struct Placed {
        BmpSpec spec;
        size_t line;
        uint16_t column;
        uint16_t mode;
    };
    std::vector<Placed> placed;
    // Each twice as wide and three times as high as it is: stretched, or kept to its ratio
    // at twice its size with the strip below left empty.
    const auto scale = [&](const Placed& p) {
        view.PlaceCaret(p.line, p.column);
        const LRESULT natural = view.Send(VXM_GETPICTSIZE);
        REQUIRE(natural != NoPicture);
        REQUIRE(view.Send(VXM_SETPICTSIZE, 0, MAKELONG(LOWORD(natural) * 2, HIWORD(natural) * 3)) == 1);
        placed.push_back(p);
    };
    for (size_t n = 0; n < std::size(files); ++n) {
        CAPTURE(n);
        const Placed p{files[n], n / PerLine, static_cast<uint16_t>(1 + n % PerLine),
                       n % 2 ? uint16_t{PICT_KEEPRATIO} : uint16_t{PICT_RESIZABLE}};
        const std::string path = WriteFile("picture_gallery_" + std::to_string(n) + ".bmp", MakeBmp(p.spec));
        view.PlaceCaret(p.line, p.column);
        REQUIRE(view.Send(VXM_INSERTPICTUREFILE, p.mode, reinterpret_cast<LPARAM>(path.c_str())) == 1);
        scale(p);
    }
    // The last line: a DIB, a bitmap and a metafile from the clipboard, as the paste takes them.
    const size_t last = std::size(files) / PerLine;
    const BmpSpec pasted{32, 16, 24, BI_RGB};
    const auto paste = [&](UINT format, HANDLE data) {
        CAPTURE(format);
        REQUIRE(data);
        REQUIRE(OpenClipboard(view.Handle()));
        EmptyClipboard();
        REQUIRE(SetClipboardData(format, data));
        CloseClipboard();
        // Each paste goes in at column 1 and pushes the earlier ones right. After the metafile,
        // the bitmap and the DIB, they stand at columns 3, 2 and 1.
        view.PlaceCaret(last, 1);
        view.Send(WM_PASTE);
    };
    paste(CF_METAFILEPICT, MetafilePict(MM_ANISOTROPIC, 0, 0, CrossMetafile(64, 32)));
    {
        const HGLOBAL dib = MakeDibBlock(pasted);
        const HGLOBAL accepted = DibAcceptBlock(dib);
        REQUIRE(accepted);
        // The clipboard takes over the bitmap, so what is left to free here is the DIB it was made
        // from, and the accepted block if that is a different one.
        paste(CF_BITMAP, DibToBitmap(accepted, nullptr));
        if (accepted != dib) GlobalFree(accepted);
        GlobalFree(dib);
    }
    paste(CF_DIB, MakeDibBlock(pasted));
    scale({pasted, last, 1, PICT_RESIZABLE});
    scale({pasted, last, 2, PICT_RESIZABLE});
    view.PlaceCaret(last, 3);
    // The metafile is sized directly in document units and is not put in the list, because its two
    // halves do not match the four quarters checked there.
    REQUIRE(view.Send(VXM_SETPICTSIZE, 0, MAKELONG(1000, 500)) == 1);

    view.PlaceCaret(0, 0, true);
    view.Show();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_gallery.bmp");
    for (const Placed& p : placed) {
        CAPTURE(p.spec.bitCount);
        CAPTURE(p.spec.compression);
        CAPTURE(p.line);
        CAPTURE(p.column);
        const RECT box = PictureBox(view, p.line, p.column);
        const int64_t w = p.spec.width, h = p.spec.height;
        int64_t shownHeight = box.bottom - box.top;
        if (p.mode == PICT_KEEPRATIO) {
            // Recomputes the kept ratio in thousandths. For 32 x 16 in a 64 x 48 box, rx is 500
            // and ry is 333. The width is the tighter limit, so the image is 16 * 1000 / 500 = 32
            // pixels high and 16 rows stay empty.
            const int64_t rx = w * 1000 / (box.right - box.left), ry = h * 1000 / shownHeight;
            if (rx > ry) shownHeight = h * 1000 / rx;
            CHECK(Pixel(image, box.left + 2, box.bottom - 2) == RGB(255, 255, 255));  // the strip below
        }
        const int64_t shownWidth = box.right - box.left;
        // The sample points are the centres of the four quarters, as far as possible from the
        // seams, where scaling may mix or shift colours.
        for (const auto& quarter : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
            const int qx = quarter.first;
            const int qy = quarter.second;
            CAPTURE(qx);
            CAPTURE(qy);
            // The expected colour is taken at the same fraction of the source: for 32 x 16 the top
            // right sample corresponds to source pixel (24, 4).
            CHECK(Pixel(image, static_cast<LONG>(box.left + shownWidth * qx / 4),
                        static_cast<LONG>(box.top + shownHeight * qy / 4)) ==
                  QuadrantColor(p.spec, static_cast<int>(w * qx / 4), static_cast<int>(h * qy / 4)));
        }
    }
    // The pasted metafile: red on the left, blue on the right of its box.
    const RECT metafileBox = PictureBox(view, last, 3);
    CHECK(Pixel(image, metafileBox.left + 5, (metafileBox.top + metafileBox.bottom) / 2) == RGB(255, 0, 0));
    CHECK(Pixel(image, metafileBox.right - 5, (metafileBox.top + metafileBox.bottom) / 2) == RGB(0, 0, 255));
}

TEST_CASE("a metafile keeps its ratio in size mode 2, and is cropped at its natural size in mode 0") {
    PaintedView view(640, 360);
    view.Line("ab", {Text(2)});
    view.Line("ab", {Text(2)});
    // 100 x 50 in a 120 x 120 box: 120 x 60 at the top, the rest of the box empty.
    view.PlaceCaret(0, 1);
    REQUIRE(PictInsertMetafileObject(view.E(), CrossMetafile(100, 50), false, PICT_KEEPRATIO, 120, 120, 100,
                                     50, nullptr));
    // At its natural size, cut 60 pixels off its left: only its blue half shows in the box.
    view.PlaceCaret(1, 1);
    REQUIRE(PictInsertMetafileObject(view.E(), CrossMetafile(100, 50), false, PICT_ORIGINAL, 40, 50, 100, 50,
                                     nullptr));
    {
        const auto at = PictureAtCaret(view.E());
        REQUIRE(at);
        const PageLock lock = LockBlock(view.E().store, at->record);
        PictureObject p{};
        std::memcpy(&p, lock.Data(), sizeof p);
        // The box shows source columns 60 to 99. The halves meet at 50, which is 10 pixels left of
        // the box, so no red may appear in it.
        p.cropX = -60;
        std::memcpy(lock.Data(), &p, sizeof p);
    }
    view.PlaceCaret(0, 0, true);
    view.Show();
    view.FullRepaint();
    const RECT ratio = PictureBox(view, 0, 1);
    const RECT cropped = PictureBox(view, 1, 1);
    // Whatever stood in the boxes before goes when they are painted again.
    {
        const HDC dc = GetDC(view.Handle());
        const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // The black goes straight onto the window, behind the engine's back. Unless the repaint
        // clears the empty part of a box, the black stays there.
        FillRect(dc, &ratio, black);
        FillRect(dc, &cropped, black);
        ReleaseDC(view.Handle(), dc);
    }
    view.RepaintArea(ratio);
    // The first box has already been repainted on the window, so this one image serves the checks
    // of both.
    const WindowImage image = view.RepaintArea(cropped);
    SaveScreenshot(view.Handle(), "picture_metafile_modes.bmp");
    CHECK(Pixel(image, ratio.left + 10, ratio.top + 30) == RGB(255, 0, 0));
    CHECK(Pixel(image, ratio.right - 10, ratio.top + 30) == RGB(0, 0, 255));
    // Row 90 is below the 60 rows the metafile covers, so it must be the white background and not
    // the black painted before.
    CHECK(Pixel(image, ratio.left + 10, ratio.top + 90) == RGB(255, 255, 255));
    CHECK(Pixel(image, cropped.left + 5, cropped.top + 25) == RGB(0, 0, 255));
    CHECK(Pixel(image, cropped.right - 5, cropped.top + 25) == RGB(0, 0, 255));
    CHECK(Pixel(image, cropped.right + 5, cropped.top + 25) != RGB(0, 0, 255));
}

TEST_CASE("where a picture leaves its box empty, the view's background bitmap shows") {
    PaintedView view;
    view.Line("ab", {Text(2)});
    // The width already fits, so the scale stays at 1 and the image covers 32 of the box's 96
    // rows.
    InsertDib(view, 0, 1, PICT_KEEPRATIO, 64, 96);  // 64 x 32 at the top of its box
    view.PlaceCaret(0, 2);
    REQUIRE(PictInsertMetafileObject(view.E(), CrossMetafile(100, 50), false, PICT_KEEPRATIO, 100, 100, 100,
                                     50, nullptr));
    {
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        // The bitmap is made for the screen DC. A new memory DC has a monochrome bitmap selected,
        // and one made to match it could not hold the green.
        const HBITMAP green = CreateCompatibleBitmap(screen, 640, 480);
        const HGDIOBJ previous = SelectObject(memory, green);
        const RECT all{0, 0, 640, 480};
        const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        // The bitmap is taken out of the memory DC before the view gets it, since a bitmap can be
        // selected into one DC at a time.
        SelectObject(memory, previous);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        view.Send(VXM_SETBKBITMAP, reinterpret_cast<WPARAM>(green));
        DeleteObject(green);  // the view keeps a copy
    }
    view.PlaceCaret(0, 0, true);
    view.Show();
    const WindowImage image = view.FullRepaint();
    SaveScreenshot(view.Handle(), "picture_on_background_bitmap.bmp");
    const RECT dib = PictureBox(view, 0, 1);
    CHECK(Pixel(image, dib.left + 8, dib.top + 8) == RGB(255, 0, 0));
    // This is row 88 of the box, well below the image's 32 rows, so the green background must show
    // through and not a plain fill.
    CHECK(Pixel(image, dib.left + 8, dib.bottom - 8) == RGB(0, 255, 0));
    const RECT metafile = PictureBox(view, 0, 2);
    CHECK(Pixel(image, metafile.left + 8, metafile.top + 8) == RGB(255, 0, 0));
    // The metafile covers 50 of its box's 100 rows, and this sample is at row 92.
    CHECK(Pixel(image, metafile.left + 8, metafile.bottom - 8) == RGB(0, 255, 0));
}
