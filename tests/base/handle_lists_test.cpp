// The picture-handle lists release what they own, and only that.
#include <doctest/doctest.h>

#include <windows.h>

#include "base/handle_lists.h"

using namespace kvrtc;

namespace {

// Counts releases instead of freeing anything, so made-up handle values can be used. The counter
// is static and outlives each list, so a test has to reset it first.
struct CountedRelease {
    static inline int released = 0;
    void operator()(HGLOBAL) const { ++released; }
};
using CountedList = HandleList<HGLOBAL, CountedRelease>;

HGLOBAL Fake(std::uintptr_t v) { return reinterpret_cast<HGLOBAL>(v); }

}  // namespace

TEST_CASE("handle lists: removing releases the handle; a stranger is left alone; the rest go at the end") {
    CountedRelease::released = 0;
    {
        CountedList list;
        CHECK(list.Insert(Fake(1)) == 0);
        CHECK(list.Insert(Fake(2)) == 1);
        CHECK(list.Insert(Fake(3)) == 2);
        CHECK_FALSE(list.Remove(Fake(9)));
        CHECK(CountedRelease::released == 0);
        CHECK(list.Remove(Fake(2)));
        CHECK(CountedRelease::released == 1);
        CHECK(list.Count() == 2);
        // Handle 3 moved down from index 2 when handle 2 was removed.
        CHECK(list.Find(Fake(3)) == 1);
        CHECK(list.Find(Fake(2)) == CountedList::NoIndex);
    }
    // One release came from Remove and two from the list's destructor at the end of the inner
    // scope.
    CHECK(CountedRelease::released == 3);
}

TEST_CASE("handle lists: a DIB list frees real global blocks") {
    HGLOBAL stranger = GlobalAlloc(GMEM_MOVEABLE, 16);
    DibList list;
    HGLOBAL removed = GlobalAlloc(GMEM_MOVEABLE, 16);
    list.Insert(GlobalAlloc(GMEM_MOVEABLE, 16));
    list.Insert(removed);
    CHECK_FALSE(list.Remove(stranger));
    // The block still has its size, so the failed removal did not free it.
    CHECK(GlobalSize(stranger) == 16);
    CHECK(list.Remove(removed));
    list.Free();
    CHECK(list.Count() == 0);
    // GlobalFree returns null on success, so the test still owned this block.
    CHECK(GlobalFree(stranger) == nullptr);
}

TEST_CASE("handle lists: a metafile list deletes its metafiles; an object list only names its handles") {
    HDC recorder = CreateMetaFileA(nullptr);
    REQUIRE(recorder);
    HMETAFILE metafile = CloseMetaFile(recorder);
    {
        MetafileList list;
        list.Insert(metafile);
        CHECK(list.Remove(metafile));
    }
    HGLOBAL object = GlobalAlloc(GMEM_MOVEABLE, 8);
    {
        ObjectHandleList list;
        list.Insert(object);
        CHECK(list.Remove(object));
        CHECK_FALSE(list.Remove(object));
        // The handle goes back in so that the destructor also runs with an entry present; the size
        // check afterwards shows that neither it nor Remove freed the block.
        list.Insert(object);
    }
    CHECK(GlobalSize(object) == 8);
    GlobalFree(object);
}
