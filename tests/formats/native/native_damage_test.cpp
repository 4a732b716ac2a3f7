// A damaged stream, cut at any byte or with any byte changed, gives result 0 and its
// notification and leaves a window that works; a save that cannot write gives 0 and leaves
// the document modified.
#include <doctest/doctest.h>

#include <windows.h>

#include "engine/engine_window.h"
#include "formats/native/native_format.h"
#include "formats/native/native_writer.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "native_docs.h"
#include "store/store_services.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A small document with one of each kind of record.
ByteString SmallImage() {
    LinkedEngine source;
    Engine e = EngineFor(source.Handle(), *source.Record());
    // The run lengths 2, 1 and 1 add up to the four bytes of "ab\tc", so the runs cover the text
    // exactly. The last argument gives the line a tab table of its own.
    AddLine(e, {"ab\tc", {Text(2, Bold, 4), Tab(), Text(1)}, ParagraphEnd, {{100, 33, 0, 0}}});
    AddLine(e, {std::string("p") + PictureByte, {Text(1), Picture(0, 0, 0, 20)}}, SmallDib(2, 2));
    // The empty DIB is never read: with a metafile given, the picture record takes that handle
    // instead.
    AddLine(e, {std::string(1, PictureByte), {Picture(0, 0, 0, 20)}}, {}, SmallMetafile());
    AddLine(e, {std::string("f") + FieldByte, {Text(1), Field(10)}});
    return SaveImage(source);
}

// The window still answers and holds a document that messages can walk.
void CheckUsable(LinkedEngine& engine) {
    // REQUIRE ends the test case if the window is gone, because the checks after it read through
    // its record.
    REQUIRE(engine.Alive());
    CHECK(engine.Record()->DocumentBuilt);
    CHECK(engine.Record()->States.Has(State::DocUsable));
    CHECK(engine.Send(VXM_GETLINECOUNT) >= 1);
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // Reading the document back follows the line and run links from the closing line, so a chain
    // left broken by a failed load shows up here and not in a later test.
    CHECK(!DocumentImage(e).empty());
}

}  // namespace

TEST_CASE("a native image cut at any byte gives 0, a notification and an empty usable window") {
    const ByteString image = SmallImage();
    LinkedEngine engine;
    // The cuts run from 0 bytes to one byte less than the whole. One window takes them in turn, so
    // each load also starts from whatever the failure before it left behind.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        CAPTURE(cut);
        // Without this, a notification from an earlier cut would satisfy the check below.
        engine.Parent().Clear();
        const ByteString part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        REQUIRE(LoadImage(engine, part, VXM_LOADNATIVEMEM) == 0);
        CHECK(engine.Parent().Received(VXN_OPENFAILED));
        CHECK(engine.Record()->LineCount == 1);
        CheckUsable(engine);
    }
    // After all the failures the same window must still load the undamaged stream.
    CHECK(LoadImage(engine, image, VXM_LOADNATIVEMEM) == 1);
}

TEST_CASE("a native image with any byte changed loads or fails cleanly") {
    const ByteString image = SmallImage();
    LinkedEngine engine;
    for (size_t at = 0; at < image.size(); ++at) {
        CAPTURE(at);
        // 0xFF inverts the whole byte and 0x80 just its top bit: 0x12 becomes 0xED in one round
        // and 0x92 in the other. That gives both a wild value and one whose low bits still look
        // right.
        for (uint8_t flip : {uint8_t{0xFF}, uint8_t{0x80}}) {
            ByteString damaged = image;
            damaged[at] ^= flip;
            engine.Parent().Clear();
            const LRESULT result = LoadImage(engine, damaged, VXM_LOADNATIVEMEM);
            // Either result is accepted, since a changed byte of text or color can leave a stream
            // that still reads well. What is required is that a 0 comes with one of the three
            // notifications.
            if (result == 0) {
                const auto& p = engine.Parent();
                CHECK((p.Received(VXN_OPENFAILED) || p.Received(VXN_NOTNATIVE) ||
                       p.Received(VXN_NEWERVERSION)));
            }
            CheckUsable(engine);
        }
    }
}

namespace {

// Host files whose writes stop after a number of bytes.
class ShortWrites final : public StoreFiles {
public:
    // The budget is for the object's whole life, not for one write, so each round of a test needs
    // a new object.
    explicit ShortWrites(uint32_t budget) : budget_(budget) {}
    HFILE Open(const char* name, UINT mode) override { return HostStoreFiles().Open(name, mode); }
    bool Seek(HFILE file, uint32_t offset) override { return HostStoreFiles().Seek(file, offset); }
    uint32_t Read(HFILE file, void* buffer, uint32_t count) override {
        return HostStoreFiles().Read(file, buffer, count);
    }
    uint32_t Write(HFILE file, const void* buffer, uint32_t count) override {
        // With a budget of 100, two writes of 60 bytes pass 60 and then 40, and later ones pass 0.
        // The caller learns of the shortage from the returned count, which is less than it asked
        // for.
        const uint32_t allowed = std::min(count, budget_);
        budget_ -= allowed;
        return HostStoreFiles().Write(file, buffer, allowed);
    }
    bool Length(HFILE file, uint32_t& length) override { return HostStoreFiles().Length(file, length); }
    bool Truncate(HFILE file, uint32_t length) override { return HostStoreFiles().Truncate(file, length); }
    void Close(HFILE file) override { HostStoreFiles().Close(file); }

private:
    uint32_t budget_;
};

// GetTempPathA ends the folder with a backslash, so the name can be appended as it is.
std::string TempPath(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

}  // namespace

TEST_CASE("a native save that cannot write all of its stream gives -2 and keeps the document modified") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    // 300 lines of 34 characters make 10200 bytes of text, more than the largest short budget of
    // 5000, so each of the three saves below runs out of room.
    for (int i = 0; i < 300; ++i) AddLine(e, {"a line of text that fills the file"});
    const std::string path = TempPath("kvrtc_short_write.vxt");
    for (uint32_t budget : {0u, 100u, 5000u}) {
        CAPTURE(budget);
        // Set again for each budget, so that a round does not depend on the flag the previous one
        // left.
        e.rec.States.Set(State::Modified);
        ShortWrites files(budget);
        NativeTarget target;
        target.fileName = path.c_str();
        target.files = &files;
        CHECK(NativeWriteDocument(e, target, 0) == FormatFailure(FMT_CANNOT_WRITE));
        CHECK(e.rec.States.Has(State::Modified));
    }
    // The same kind of writer with a budget that does not run out here: the save now succeeds, and
    // success is what clears the flag.
    ShortWrites enough(UINT32_MAX);
    NativeTarget target;
    target.fileName = path.c_str();
    target.files = &enough;
    CHECK(NativeWriteDocument(e, target, 0) == FMT_OK);
    CHECK(!e.rec.States.Has(State::Modified));
    DeleteFileA(path.c_str());
}

TEST_CASE(
    "saving to a file that cannot be made notifies, still counts the save and keeps the document modified") {
    LinkedEngine engine;
    engine.Record()->States.Set(State::Modified);
    const uint32_t counter = engine.Record()->Info.SaveCounter;
    // The name leads into a folder that does not exist. Opening a file does not create folders, so
    // the save fails before it has written anything.
    const std::string path = TempPath("no such folder\\x.vxt");
    CHECK(engine.Send(VXM_SAVENATIVEFILE, OpenCreateMode, reinterpret_cast<LPARAM>(path.c_str())) == 0);
    CHECK(engine.Parent().Received(VXN_SAVEFAILED));
    CHECK(engine.Record()->States.Has(State::Modified));
    CHECK(engine.Record()->Info.SaveCounter == counter + 1);
}

TEST_CASE("a file save and load go through the host's files, and the parent may refuse an overwrite") {
    LinkedEngine engine;
    Engine e = EngineFor(engine.Handle(), *engine.Record());
    AddLine(e, {"kept"});
    const std::string path = TempPath("kvrtc_file_save.vxt");
    // A file left by an earlier run would make the first save an overwrite and bring the question
    // that must not come yet.
    DeleteFileA(path.c_str());
    CHECK(engine.Send(VXM_SAVENATIVECREATE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    CHECK(!engine.Parent().Received(VXN_BEFORESAVE));
    // An answer other than 0 refuses the overwrite. A refused save leaves the counter as it was,
    // unlike a save that fails on opening the file, which still counts.
    engine.Parent().Answer(VXN_BEFORESAVE, 1);
    const uint32_t counter = engine.Record()->Info.SaveCounter;
    CHECK(engine.Send(VXM_SAVENATIVECREATE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 0);
    CHECK(engine.Parent().Received(VXN_BEFORESAVE));
    CHECK(engine.Record()->Info.SaveCounter == counter);

    // A second window reads the file back, which shows that the refused save left the contents of
    // the first one in place.
    LinkedEngine reader;
    CHECK(reader.Send(VXM_LOADNATIVEFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    Engine r = EngineFor(reader.Handle(), *reader.Record());
    CHECK(DocumentImage(r)[0].text == "kept");
    // The memory flag in wParam never makes the file name a handle.
    CHECK(reader.Send(VXM_LOADNATIVEFILE, NRF_MEMORY, reinterpret_cast<LPARAM>(path.c_str())) == 1);
    CHECK(reader.Send(VXM_LOADNATIVEFILE, 0, reinterpret_cast<LPARAM>("Z:\\no\\such\\file.vxt")) == 0);
    CHECK(reader.Parent().Received(VXN_OPENFAILED));
    DeleteFileA(path.c_str());
}

TEST_CASE("saving over a file that another program holds open notifies that it is in use") {
    const std::string path = TempPath("kvrtc_in_use.vxt");
    // Share mode 0 refuses any further open of the file while this handle is open, even from the
    // same process, so the test needs no second program.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    LinkedEngine engine;
    CHECK(engine.Send(VXM_SAVENATIVECREATE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 0);
    CHECK(engine.Parent().Received(VXN_FILEINUSE));
    // The handle has to go first, because a file held open without sharing cannot be deleted.
    CloseHandle(held);
    DeleteFileA(path.c_str());
}

TEST_CASE("a native save that fails after its panes saved keeps the panes modified") {
    LinkedEngine body(VXS_PANEOWNER);
    // The header pane is created on the body's page store and then entered in the body's record,
    // so a save of the body takes it along.
    LinkedEngine header(body.Handle(), VXS_SHAREDSTORE, 3241, body.Record()->PageStoreInUse);
    body.Record()->HeaderPane = header.Handle();
    Engine h = EngineFor(header.Handle(), *header.Record());
    AddLine(h, {"page header"});
    Engine b = EngineFor(body.Handle(), *body.Record());
    for (int i = 0; i < 2000; ++i) AddLine(b, {"a line of text that fills the file"});
    const std::string path = TempPath("kvrtc_pane_short_write.vxt");
    header.Record()->States.Set(State::Modified);
    ShortWrites files(0);
    NativeTarget target;
    target.fileName = path.c_str();
    target.files = &files;
    CHECK(NativeWriteDocument(b, target, 0) == FormatFailure(FMT_CANNOT_WRITE));
    CHECK(header.Record()->States.Has(State::Modified));

    // The same failure with a clean pane: the failed save must put back the state it found, not
    // simply mark the pane modified.
    header.Record()->States.Clear(State::Modified);
    ShortWrites none(0);
    target.files = &none;
    CHECK(NativeWriteDocument(b, target, 0) == FormatFailure(FMT_CANNOT_WRITE));
    CHECK_FALSE(header.Record()->States.Has(State::Modified));

    ShortWrites enough(UINT32_MAX);
    target.files = &enough;
    header.Record()->States.Set(State::Modified);
    CHECK(NativeWriteDocument(b, target, 0) == FMT_OK);
    CHECK_FALSE(header.Record()->States.Has(State::Modified));
    // The header is declared after the body and so destroyed before it. Clearing the handle keeps
    // the body from holding on to a window that is gone.
    body.Record()->HeaderPane = nullptr;
    DeleteFileA(path.c_str());
}
