// Fitting a line reads width tables and records and allocates nothing. This translation
// unit replaces the global allocation functions of the test program to count what is
// allocated while a counting scope is open, and to make one allocation fail.
#include <doctest/doctest.h>

#include <cstdlib>
#include <new>
#include <string>

#include <windows.h>

#include "layout/line_fit.h"
#include "layout/reformat.h"
#include "store/line_access.h"
#include "kvrtc/engine_messages.h"
#include "support/layout_bed.h"
#include "support/linked_engine.h"

namespace {

int countingScopes = 0;
long allocations = 0;
// While positive, the allocation that brings it to 0 fails, as when memory runs out.
long failAfter = 0;

void* Allocate(std::size_t size) {
    if (countingScopes > 0) ++allocations;
    if (failAfter > 0 && --failAfter == 0) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

struct CountAllocations {
    CountAllocations() {
        allocations = 0;
        ++countingScopes;
    }
    ~CountAllocations() { --countingScopes; }
    long Count() const { return allocations; }
};

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kvrtc {
namespace {

TEST_CASE("fitting lines and finding what the next line lends allocates nothing") {
    test::LayoutBed bed;
    const uint16_t serif = bed.Font("Times New Roman", 48, test::Bold);
    const std::string text = "fitting reads the width tables of fonts and the sizes of objects, then decides";
    bed.doc.AppendLine(text,
                       {test::Text(30), test::Text(static_cast<uint16_t>(text.size() - 30), 0, 0, serif)});
    bed.doc.AppendLine("tab\there and a picture \x04 too", {test::Text(3), test::Tab(), test::Text(19),
                                                            test::Picture(0, 0, 0, 30), test::Text(4)});
    bed.doc.PlaceCaret(0, 0);
    bed.MeasureHeights();
    bed.SetWidth(900);
    REQUIRE(FmtReformatAll(bed.e()) == 1);

    long counted = 0;
    int fitted = 0, pulled = 0;
    const LineRef first = bed.doc.LineAt(0);
    {
        const CountAllocations scope;
        for (LineWalker walk(bed.e(), first); walk; walk.Next()) {
            BreakParam bp;
            bp.RightX = bp.Limit = 900;
            if (TextLineFit(bed.e(), bp, walk.Ref(), *walk)) ++fitted;
            if (walk.IsLast()) break;
            if (auto next = LockLine(bed.e(), walk->Next())) {
                bp.Free = 300;
                TextLineFitNext(bed.e(), bp, *walk, walk->Next(), *next);
                ++pulled;
            }
        }
        counted = scope.Count();
    }
    CHECK(fitted > 3);
    CHECK(pulled > 3);
    CHECK(counted == 0);

    // The scope does count: a string that outgrows its small buffer is seen.
    const CountAllocations scope;
    std::string grown(100, 'x');
    CHECK(scope.Count() > 0);
}

TEST_CASE(
    "a message that runs out of memory where none of its steps expects it fails, and the window goes on") {
    // A parent that records nothing, so that only the engine allocates while a failure is armed.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    REQUIRE(parent);
    {
        test::LinkedEngine window(parent, 0, 3232);
        const std::string text = "a paragraph of text\r\nand another one that the copy takes";
        window.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        window.Send(VXM_SELECTALL);
        int failed = 0;
        for (long point = 1; point < 200; ++point) {
            HGLOBAL copy = nullptr;
            failAfter = point;
            const LRESULT result = window.Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&copy));
            const bool fired = failAfter == 0;
            failAfter = 0;
            if (copy) GlobalFree(copy);
            if (!fired) break;
            if (result == 0) ++failed;
        }
        CHECK(failed > 0);
        char back[128] = {};
        window.Send(WM_GETTEXT, sizeof back, reinterpret_cast<LPARAM>(back));
        CHECK(std::string(back) == text);
        HGLOBAL copy = nullptr;
        CHECK(window.Send(VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&copy)) == 1);
        if (copy) GlobalFree(copy);
    }
    DestroyWindow(parent);
}

}  // namespace
}  // namespace kvrtc
