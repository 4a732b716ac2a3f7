// Damage that a document may hold, however it came by it: a save keeps what it can of a
// picture whose image is gone and of a line whose tab table is, rather than refuse the
// whole document, but fails rather than lose an image it cannot read whole; a load that
// finds no memory for an image or a tab table keeps the rest of the document.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_window.h"
#include "formats/native/native_format.h"
#include "formats/native/native_records.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "native_docs.h"
#include "objects/dib_format.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/store_faults.h"
#include "store/tab_table.h"
#include "support/doc_checker.h"
#include "support/import_patches.h"
#include "support/whole_file.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

Engine EngineOf(LinkedEngine& engine) { return EngineFor(engine.Handle(), *engine.Record()); }

// Text on both sides of a picture, and a line after it.
void AddPictureLines(LinkedEngine& engine, const ByteString& dib) {
    Engine e = EngineOf(engine);
    // The picture takes one byte of the text, so runs of 2, 1 and 2 cover the five bytes. Text on
    // both sides shows whether damage to the picture spreads to its neighbours.
    AddLine(e, {std::string("ab") + PictureByte + "cd", {Text(2), Picture(0, 0, 0, 30), Text(2)}}, dib);
    AddLine(e, {"after"});
}

// The image handles of every picture in the document, in document order.
struct PictureImage {
    // A picture with an image has one of the two tokens set; with both null it has lost its image,
    // which is what the tests look for.
    HandleToken dib = NullHandleToken;
    HandleToken metafile = NullHandleToken;
};
std::vector<PictureImage> PictureImages(Engine& e) {
    std::vector<PictureImage> images;
    LineRef first;
    {
        // The lines form a ring through the closing line, so the line after the last one is the
        // first. The lock ends with this block, before the walk locks lines itself.
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        for (RunWalker run(e, *walk); run; run.Next()) {
            if (run->type != RUN_PICTURE) continue;
            const PageLock lock(e.store, run->object);
            REQUIRE(lock);
            PictureObject picture{};
            // The record is copied out of its page rather than read in place, so nothing depends
            // on how the page's bytes are aligned.
            std::memcpy(&picture, lock.Data(), sizeof picture);
            images.push_back({picture.dib, picture.metafile});
        }
    }
    return images;
}

// Forgets the first picture's image, as a picture whose image was lost holds none.
void DropFirstImage(LinkedEngine& engine) {
    Engine e = EngineOf(engine);
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        for (RunWalker run(e, *walk); run; run.Next()) {
            if (run->type != RUN_PICTURE) continue;
            const PageLock lock(e.store, run->object);
            REQUIRE(lock);
            PictureObject picture{};
            std::memcpy(&picture, lock.Data(), sizeof picture);
            // The tokens are cleared in the record alone. The memory block stays in the document's
            // list of images, so it is the link from the picture that is lost.
            picture.dib = NullHandleToken;
            picture.metafile = NullHandleToken;
            // The changed copy has to be written back while the page is still locked.
            std::memcpy(lock.Data(), &picture, sizeof picture);
            return;
        }
    }
    // Reached when no run was a picture. Failing here keeps a test from passing on a document in
    // which nothing was damaged.
    FAIL("the document holds no picture");
}

// GlobalAlloc of this program failing at one call, counted from the arming. The real one
// is called by its address: this program's own import slot leads back here.
unsigned g_allocsToFailure = 0;
// Tells a sweep whether the chosen call was reached. When it stays false, the load made fewer
// calls than the point and the sweep is done.
bool g_allocFailed = false;
const auto RealGlobalAlloc =
    reinterpret_cast<decltype(GlobalAlloc)*>(ExportedFunction("kernel32.dll", "GlobalAlloc"));
HGLOBAL WINAPI CountdownGlobalAlloc(UINT flags, SIZE_T bytes) {
    // With a point of 3 the first two calls lower the counter to 2 and 1 and go through, and the
    // third brings it to 0 and fails. At 0 the first test stops the count, so later calls succeed
    // and exactly one fails for each arming.
    if (g_allocsToFailure > 0 && --g_allocsToFailure == 0) {
        g_allocFailed = true;
        return nullptr;
    }
    return RealGlobalAlloc(flags, bytes);
}

class FailingGlobalAlloc {
public:
    // The counter is set before the import is patched, so the calls are counted from the start of
    // the patch. Only calls through this program's own import slots are diverted.
    explicit FailingGlobalAlloc(unsigned point) {
        g_allocsToFailure = point;
        g_allocFailed = false;
        patched_ = patches_.Patch(GetModuleHandleA(nullptr), reinterpret_cast<void*>(RealGlobalAlloc),
                                  reinterpret_cast<void*>(CountdownGlobalAlloc));
    }
    // A countdown that has not run out would otherwise go on to fail some unrelated allocation
    // later.
    ~FailingGlobalAlloc() { g_allocsToFailure = 0; }
    // The counter belongs to the whole program, so a copy going out of scope would disarm the
    // object still in use.
    FailingGlobalAlloc(const FailingGlobalAlloc&) = delete;
    FailingGlobalAlloc& operator=(const FailingGlobalAlloc&) = delete;
    // A test must require this, because with no slot patched no allocation could fail and the
    // sweep would end at its first point without testing anything.
    bool Patched() const { return patched_ > 0; }
    static bool Fired() { return g_allocFailed; }

private:
    ImportPatches patches_;
    size_t patched_ = 0;
};

}  // namespace

TEST_CASE("a picture whose image is lost saves with a blank image, the document with it") {
    LinkedEngine source;
    AddPictureLines(source, SmallDib(3, 2));
    DropFirstImage(source);
    Engine e = EngineOf(source);
    // Taken after the image was dropped and compared with the loaded document below. It holds
    // text, flags and runs but no image bytes, so the blank image does not disturb the comparison.
    const std::vector<LineImage> document = DocumentImage(e);

    const ByteString image = SaveImage(source);
    std::vector<FramedRecord> bitmaps = Records(image);
    std::erase_if(bitmaps, [](const FramedRecord& r) { return r.tag != NTAG_BITMAP; });
    REQUIRE(bitmaps.size() == 1);
    const ByteString& payload = bitmaps.front().payload;
    // A bitmap record holds the picture's fixed part, then four bytes of length, then the DIB. The
    // payload must go beyond the first two for there to be an image at all.
    REQUIRE(payload.size() > PictureBytes + 4);
    uint32_t declared = 0;
    std::memcpy(&declared, payload.data() + PictureBytes, sizeof declared);
    const std::span<const uint8_t> dib(payload.data() + PictureBytes + 4, payload.size() - PictureBytes - 4);
    // The length written must match the bytes that really follow, or a reader would take too much
    // or too little.
    CHECK(declared == dib.size());
    const auto info = DibReadInfo(dib);
    REQUIRE(info);
    CHECK(info->width == 1);
    CHECK(info->height == 1);
    CHECK(DibCheckNormalized(dib));

    LinkedEngine reader;
    REQUIRE(LoadImage(reader, image, VXM_LOADNATIVEMEM) == 1);
    Engine r = EngineOf(reader);
    CHECK(DocumentImage(r) == document);
    const std::vector<PictureImage> loaded = PictureImages(r);
    REQUIRE(loaded.size() == 1);
    // After the round trip the picture has an image again, the blank one, so a second save finds
    // nothing missing.
    CHECK(loaded.front().dib != NullHandleToken);
    CHECK_DOC_SOUND(r);
}

TEST_CASE("a picture whose image cannot be read whole fails the save and keeps the document modified") {
    // Rows of 9 bytes are padded to 12, so this DIB has 40 bytes of header and 24 of bits, 64 in
    // all. The cases below keep 63 bytes, keep 20 bytes, which is half the header, or keep the
    // full length with the header size zeroed.
    const ByteString whole = SmallDib(3, 2);
    ByteString noHeader = whole;
    std::fill_n(noHeader.begin(), 4, uint8_t{0});  // a header size of 0 describes nothing
    const struct {
        const char* name;
        ByteString dib;
    } cases[] = {
        {"bits shorter than the header says", ByteString(whole.begin(), whole.end() - 1)},
        {"a header cut short", ByteString(whole.begin(), whole.begin() + 20)},
        {"a header that describes no image", noHeader},
    };
    const std::string path = TempPath("kvrtc_unreadable_picture.vxt");
    for (const auto& c : cases) {
        CAPTURE(c.name);
        LinkedEngine source;
        // The bytes go into the document unchecked, which is how a damaged image gets there.
        AddPictureLines(source, c.dib);
        Engine e = EngineOf(source);
        e.rec.States.Set(State::Modified);
        // Starts as null so that the block is freed below only if the save handed one over.
        HGLOBAL image = nullptr;
        CHECK(source.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&image)) == 0);
        if (image) GlobalFree(image);
        // A file already there would make the save an overwrite, so each case starts without one.
        DeleteFileA(path.c_str());
        // Drops what the save to memory notified, so the failure checked below must come from the
        // save to a file.
        source.Parent().Clear();
        CHECK(source.Send(VXM_SAVENATIVEFILE, OpenCreateMode, reinterpret_cast<LPARAM>(path.c_str())) == 0);
        CHECK(source.Parent().Received(VXN_SAVEFAILED));
        CHECK(e.rec.States.Has(State::Modified));
        // The image is still the document's, as it was.
        const std::vector<PictureImage> pictures = PictureImages(e);
        REQUIRE(pictures.size() == 1);
        CHECK(pictures.front().dib != NullHandleToken);
        CHECK_DOC_SOUND(e);
    }
    DeleteFileA(path.c_str());
}

TEST_CASE("a native load that finds no memory for a picture's image keeps the picture without one") {
    // The source window is gone when the lambda returns, leaving just the bytes, so the loads
    // below share nothing with it.
    const ByteString current = [] {
        LinkedEngine source;
        AddPictureLines(source, SmallDib(3, 2));
        return SaveImage(source);
    }();
    // An older stream's device-dependent picture, which the load turns into a DIB of its own.
    const ByteString older =
        Fixture{}
            .Record(NTAG_HEADER, U32s({1, NativeVersion(1, 20), 0}))
            .Record(NTAG_LINE, Concat({U16s({0x14}), ByteString{PictureByte}}))
            .Record(NTAG_OLDBITMAP,
                    Concat({ByteString{0, 2}, U16s({0, 40, 20, 3}), U32s({0}), U16s({8, 2, 0, 0, 5}),
                            U32s({0, 8, 2, 2}), U16s({1, 1}), U32s({0}), ByteString{0xF0, 0x00, 0x0F, 0x00}}))
            .Record(NTAG_LINEEND, {})
            .Record(NTAG_END, {})
            .Bytes();
    // Each stream is loaded once undisturbed for reference. It is then loaded again with the first
    // allocation failing, then the second, and so on until a load finishes without reaching the
    // failing call.
    for (const auto& [caseName, caseImage] :
         {std::pair{"current picture", current}, std::pair{"older picture", older}}) {
        // Lambdas below take copies: bindings cannot be captured.
        const std::string name = caseName;
        const ByteString image = caseImage;
        CAPTURE(name);
        std::vector<LineImage> loaded;
        {
            LinkedEngine reader;
            REQUIRE(LoadImage(reader, image, VXM_LOADNATIVEMEM) == 1);
            Engine r = EngineOf(reader);
            loaded = DocumentImage(r);
        }
        // A bound for the sweep, so that a load that keeps reaching the failing call ends in a
        // failed check and not in an endless loop.
        constexpr unsigned MaxPoints = 500;
        unsigned point = 1;
        bool keptEmpty = false;
        for (; point <= MaxPoints; ++point) {
            CAPTURE(point);
            LinkedEngine reader;
            // The copy is made before the patch, because its own GlobalAlloc would otherwise be
            // counted and take point 1.
            HGLOBAL block = GlobalCopy(image);
            LRESULT result = 0;
            bool fired = false;
            {
                const FailingGlobalAlloc failing(point);
                REQUIRE(failing.Patched());
                result = reader.Send(VXM_LOADNATIVEMEM, 0, reinterpret_cast<LPARAM>(block));
                // Read inside the block. Leaving it disarms the counter, so the walks and the save
                // below get their memory.
                fired = FailingGlobalAlloc::Fired();
            }
            GlobalFree(block);
            REQUIRE(reader.Alive());
            Engine r = EngineOf(reader);
            if (!r.rec.States.Has(State::DocUsable)) {
                // The load empties the document first; an empty one that could not be built says so.
                CHECK(result != 1);
                CHECK(reader.Parent().Received(VXN_INITFAILED));
                continue;
            }
            CHECK_DOC_SOUND(r);
            if (result == 1) {
                // Losing the image may change nothing else: text, flags and runs must equal those
                // of the undisturbed load.
                CHECK(DocumentImage(r) == loaded);
                const std::vector<PictureImage> pictures = PictureImages(r);
                REQUIRE(pictures.size() == 1);
                if (pictures.front().dib == NullHandleToken && pictures.front().metafile == NullHandleToken) {
                    keptEmpty = true;
                    // Such a document still saves, the picture with a blank image.
                    const std::vector<FramedRecord> saved = Records(SaveImage(reader));
                    CHECK(std::count_if(saved.begin(), saved.end(),
                                        [](const FramedRecord& rec) { return rec.tag == NTAG_BITMAP; }) == 1);
                }
            }
            // If a load makes 12 allocations, points 1 to 12 each fail one of them and point 13
            // fails none, which ends the sweep.
            if (!fired) {
                CHECK(result == 1);
                break;
            }
        }
        // Without this the sweep could pass although no point ever hit the allocation of the
        // image.
        CHECK(keptEmpty);
        // Stopping at point 1 would mean that the load made no allocation that could be failed.
        CHECK(point > 1);
        CHECK(point <= MaxPoints);
    }
}

TEST_CASE("a line flagged for a tab table it does not have saves without the flag") {
    LinkedEngine source;
    Engine e = EngineOf(source);
    constexpr auto TabsFlag = static_cast<uint16_t>(LineFlag::Tabs);
    // The flag is given but no tab stops, so AddLine stores it with a null table handle. That is
    // the mismatch under test.
    AddLine(e, {"no table", {Text(8)}, ParagraphEnd | TabsFlag});
    AddLine(e, {"tabbed", {Text(6)}, ParagraphEnd, {{100, 33, 0, 0}}});
    const ByteString image = SaveImage(source);
    std::vector<FramedRecord> lines = Records(image);
    std::erase_if(lines, [](const FramedRecord& r) { return r.tag != NTAG_LINE; });
    REQUIRE(lines.size() >= 2);
    const auto flagsOf = [](const FramedRecord& r) {
        // A line record begins with its flags, low byte first: the bytes 0x14 and 0x00 give 0x14.
        return static_cast<uint16_t>(r.payload[0] | r.payload[1] << 8);
    };
    CHECK((flagsOf(lines[0]) & TabsFlag) == 0);
    // The second line has a real table and must keep its flag, which shows that the save drops the
    // flag for the missing table and not everywhere.
    CHECK((flagsOf(lines[1]) & TabsFlag) != 0);

    LinkedEngine reader;
    REQUIRE(LoadImage(reader, image, VXM_LOADNATIVEMEM) == 1);
    Engine r = EngineOf(reader);
    const std::vector<LineImage> loaded = DocumentImage(r);
    REQUIRE(loaded.size() >= 2);
    CHECK(loaded[0].text == "no table");
    CHECK((loaded[0].flags & TabsFlag) == 0);
    CHECK((loaded[1].flags & TabsFlag) != 0);
    CHECK_DOC_SOUND(r);
}

namespace {

// Each line's tab positions in printer pixels; none for a line without a table.
std::vector<std::vector<int32_t>> TabPositions(Engine& e) {
    std::vector<std::vector<int32_t>> positions;
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) {
        // The entry is added before the table is looked at, so a line without one still has its
        // place and the indexes match those of DocumentImage.
        std::vector<int32_t>& line = positions.emplace_back();
        TabList list;
        if (walk->tabTable && TabTableRead(e.store, walk->tabTable, list))
            for (const TabEntry& tab : list.entries) line.push_back(tab.position);
    }
    return positions;
}

}  // namespace

TEST_CASE("a native load that finds no memory for a tab table drops the stops of the lines that share it") {
    constexpr auto TabsFlag = static_cast<uint16_t>(LineFlag::Tabs);
    LinkedEngine source;
    {
        Engine e = EngineOf(source);
        AddLine(e, {"one", {Text(3)}, ParagraphEnd, {{100, 33, 0, 0}}});
        // The next two lines share one table, which the stream holds once.
        AddLine(e, {"two", {Text(3)}, ParagraphEnd, {{200, 66, 0, 0}}});
        AddLine(e, {"three", {Text(5)}, ParagraphEnd, {{200, 66, 0, 0}}});
        AddLine(e, {"none"});
    }
    const ByteString image = SaveImage(source);
    const std::vector<FramedRecord> records = Records(image);
    // Three lines have tabs but the stream holds two tables, which confirms that the second and
    // third lines share one.
    REQUIRE(std::count_if(records.begin(), records.end(),
                          [](const FramedRecord& r) { return r.tag == NTAG_TABS; }) == 2);
    std::vector<LineImage> loaded;
    std::vector<std::vector<int32_t>> loadedTabs;
    {
        LinkedEngine reader;
        REQUIRE(LoadImage(reader, image, VXM_LOADNATIVEMEM) == 1);
        Engine r = EngineOf(reader);
        loaded = DocumentImage(r);
        loadedTabs = TabPositions(r);
    }
    // Four added lines and the closing line.
    REQUIRE(loaded.size() == 5);
    // The result is nonzero only if both lines carry the flag.
    REQUIRE((loaded[1].flags & loaded[2].flags & TabsFlag) != 0);

    std::set<size_t> linesThatLostStops;
    constexpr unsigned MaxPoints = 3000;
    unsigned point = 1;
    for (; point <= MaxPoints; ++point) {
        CAPTURE(point);
        LinkedEngine reader;
        LRESULT result = 0;
        bool fired = false;
        {
            // Armed for the load alone. Whether the fault fired is read before disarming, and the
            // checks afterwards run with a store that no longer fails.
            StoreFaultsArm(point);
            result = LoadImage(reader, image, VXM_LOADNATIVEMEM);
            fired = StoreFaultFired();
            StoreFaultsArm(0);
        }
        REQUIRE(reader.Alive());
        Engine r = EngineOf(reader);
        // When the load could not even build an empty document there is nothing to compare, and
        // the sweep goes on to the next point.
        if (!r.rec.States.Has(State::DocUsable)) continue;
        CHECK_DOC_SOUND(r);
        if (result == 1) {
            const std::vector<LineImage> lines = DocumentImage(r);
            const std::vector<std::vector<int32_t>> tabs = TabPositions(r);
            // A load that reports success may have lost tab stops but no line, so the lines can be
            // compared by index.
            REQUIRE(lines.size() == loaded.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                CAPTURE(i);
                CHECK(lines[i].text == loaded[i].text);
                CHECK(lines[i].runs == loaded[i].runs);
                // A line keeps its stops, or loses them together with its flag.
                if (lines[i].flags == loaded[i].flags) {
                    CHECK(tabs[i] == loadedTabs[i]);
                } else {
                    // Tabs is the one flag that may be missing, and the table must be gone with
                    // it. A flag without a table, or a table without its flag, fails here.
                    CHECK(lines[i].flags == (loaded[i].flags & ~TabsFlag));
                    CHECK(tabs[i].empty());
                    // Collected over the whole sweep, because a single fault hits one table at
                    // most.
                    linesThatLostStops.insert(i);
                }
            }
            // The line that shares a table has it when the line that read it has it.
            CHECK((lines[1].flags & TabsFlag) == (lines[2].flags & TabsFlag));
        }
        if (!fired) {
            CHECK(result == 1);
            break;
        }
    }
    CHECK(point <= MaxPoints);
    // Each of the three tabbed lines must have lost its stops at some point. The fourth and the
    // closing line have none to lose and must not appear.
    CHECK(linesThatLostStops == std::set<size_t>{0, 1, 2});
}
