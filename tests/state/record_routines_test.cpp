// Small routines on the engine record: keeping the caret in view, and the brushes the
// view paints its background with.
#include <doctest/doctest.h>

#include <windows.h>

#include "state/caret_clamp.h"
#include "state/view_brushes.h"
#include "support/recording_parent.h"

using namespace kvrtc;

// Checks two things the view does with its engine record: moving the scroll position so that the
// caret stays visible, and choosing background brushes. The caret cases need no window, just a
// record. The brush cases use BrushBed, whose parent window answers the colour query from the
// global g_answer, so a case sets that global before it asks for a brush.
TEST_CASE("the caret is kept inside the visible width by scrolling") {
    struct Case {
        const char* name;
        int32_t caretX, scroll;
        bool stays;
        int32_t newCaretX, newScroll;
    };
    // A view 300 pixels wide.
    const Case cases[] = {
        {"inside the view", 120, 0, true, 120, 0},
        {"at the right edge", 300, 0, true, 300, 0},
        {"scrolled, still inside", 50, 100, true, 50, 100},
        {"beyond the right edge", 450, 0, false, 200, 250},
        {"left of a scrolled view", -80, 100, false, 20, 0},
        {"left of the document start", -30, 0, false, 0, -30},
    };
    // Caret and scroll position move together, so their sum, the place in the document, stays the
    // same: 450 + 0 becomes 200 + 250, and -80 + 100 becomes 20 + 0. An x equal to the width still
    // counts as inside. Left of the document start the scroll position itself goes negative, 0 +
    // -30.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        EngineRecord rec;
        rec.TextRect.right = 300;
        rec.CaretX = c.caretX;
        rec.HScrollPos = c.scroll;
        CHECK(CaretClampX(rec) == c.stays);
        CHECK(rec.CaretX == c.newCaretX);
        CHECK(rec.HScrollPos == c.newScroll);
    }
}

namespace {

constexpr char AnsweringParentClass[] = "KvTestBrushParent";
// Global because the window procedure reads it when the query arrives. Null means an answer of 0,
// and the destructor of BrushBed restores that for the next subcase.
HBRUSH g_answer = nullptr;

LRESULT CALLBACK AnsweringParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORMSGBOX) return reinterpret_cast<LRESULT>(g_answer);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A parent that answers the colour query with g_answer, and a child with a class brush.
struct BrushBed {
    BrushBed() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = AnsweringParent;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = AnsweringParentClass;
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, AnsweringParentClass, "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        // The child must come after its parent, since the colour query goes to the parent window.
        child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        dc = GetDC(child);
    }
    // The order matters: the device context is released while the child still exists, destroying
    // the parent takes the child with it, and a class can be unregistered only once no window uses
    // it. A brush left in rec.BackBrush belongs to the record and is deleted here.
    ~BrushBed() {
        ReleaseDC(child, dc);
        DestroyWindow(parent);
        UnregisterClassA(AnsweringParentClass, GetModuleHandleA(nullptr));
        g_answer = nullptr;
        if (rec.BackBrush) DeleteObject(rec.BackBrush);
    }
    HWND parent, child;
    HDC dc;
    EngineRecord rec;
};

}  // namespace

TEST_CASE("the view's background: grey option, the parent's brush, or the class brush") {
    BrushBed bed;
    SUBCASE("the grey option wins") {
        bed.rec.Options.Set(Option::GreyBackground);
        const ViewBrush b = PaintGetBackBrush(bed.child, bed.dc, bed.rec);
        CHECK(b.brush == GetStockObject(LTGRAY_BRUSH));
        CHECK(b.color == 0xC0C0C0);
    }
    SUBCASE("a parent's answer of 0 keeps the class brush") {
        const ViewBrush b = PaintGetBackBrush(bed.child, bed.dc, bed.rec);
        CHECK(b.brush == reinterpret_cast<HBRUSH>(GetClassLongPtrA(bed.child, GCLP_HBRBACKGROUND)));
    }
    SUBCASE("a brush the screen shows as it is, is taken as it is") {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        g_answer = red;
        const ViewBrush b = PaintGetBackBrush(bed.child, bed.dc, bed.rec);
        CHECK(b.brush == red);
        CHECK(b.color == RGB(255, 0, 0));
        // No brush of the record's own was made, so the caller's brush stays the caller's to
        // delete.
        CHECK(bed.rec.BackBrush == nullptr);
        DeleteObject(red);
    }
}

// Walks one record through four option states. With ShowFields, the field brush is used if there
// is one and light grey if not; adding GreyBackground turns the result white even though a field
// brush is set; without ShowFields the grey view's light grey remains.
TEST_CASE("the field editor's background follows the field options") {
    BrushBed bed;
    bed.rec.Options.Set(Option::ShowFields);
    CHECK(PaintGetEditBrush(bed.child, bed.dc, bed.rec).brush == GetStockObject(LTGRAY_BRUSH));
    HBRUSH fields = CreateSolidBrush(RGB(0, 255, 0));
    bed.rec.FieldBackBrush = fields;
    bed.rec.FieldBackColor = RGB(0, 255, 0);
    CHECK(PaintGetEditBrush(bed.child, bed.dc, bed.rec).brush == fields);
    bed.rec.Options.Set(Option::GreyBackground);
    CHECK(PaintGetEditBrush(bed.child, bed.dc, bed.rec).brush == GetStockObject(WHITE_BRUSH));
    bed.rec.Options.Clear(Option::ShowFields);
    CHECK(PaintGetEditBrush(bed.child, bed.dc, bed.rec).brush == GetStockObject(LTGRAY_BRUSH));
    DeleteObject(fields);
}
