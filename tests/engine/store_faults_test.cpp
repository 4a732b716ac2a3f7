// Editing, loading and saving natively and as RTF with the page store failing at one
// allocation or swap write, each point in turn: every run reports success with the whole
// result, or failure with a sound document in a window that goes on working.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/selection_commands.h"
#include "formats/native/native_docs.h"
#include "formats/rtf/converter_window.h"
#include "kvrtc/rtf_converter.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "store/char_format.h"
#include "store/store_faults.h"
#include "support/doc_checker.h"
#include "support/test_output.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// No operation here comes near this many allocations; a walk that does is a fault itself.
constexpr std::uint32_t MaxPoints = 3000;
constexpr int LongLines = 4;
constexpr std::size_t LongLineBytes = 9000;

// Disarms the countdown however the run ends.
class ArmedFaults {
public:
    explicit ArmedFaults(std::uint32_t point) { StoreFaultsArm(point); }
    ~ArmedFaults() { StoreFaultsArm(0); }
    ArmedFaults(const ArmedFaults&) = delete;
    ArmedFaults& operator=(const ArmedFaults&) = delete;
};

// Runs `operation` failing at point 1, 2, ... until a run passes every point, `prepare`
// running unarmed before each; `check` sees each run's answer and whether its fault fired.
// The number of points the operation has.
template <class Prepare, class Operation, class Check>
std::uint32_t WalkFaults(Prepare&& prepare, Operation&& operation, Check&& check) {
    for (std::uint32_t point = 1; point <= MaxPoints; ++point) {
        CAPTURE(point);
        prepare();
        bool succeeded = false;
        bool fired = false;
        {
            ArmedFaults armed(point);
            succeeded = operation();
            fired = StoreFaultFired();
        }
        check(succeeded);
        if (!fired) {
            CHECK(succeeded);
            return point - 1;
        }
    }
    FAIL("the operation never ran out of allocation points");
    return MaxPoints;
}

Engine EngineOf(LinkedEngine& engine) { return EngineFor(engine.Handle(), *engine.Record()); }

// The window answers and holds a sound document that takes a further keystroke, or it says
// that it could not build one and takes nothing more.
void CheckUsable(LinkedEngine& engine) {
    REQUIRE(engine.Alive());
    Engine e = EngineOf(engine);
    if (!e.rec.States.Has(State::DocUsable)) {
        CHECK(engine.Parent().Received(VXN_INITFAILED));
        CHECK_FALSE(e.rec.DocumentBuilt);
        return;
    }
    CHECK_DOC_SOUND(e);
    CHECK(engine.Send(VXM_GETLINECOUNT) >= 1);
    REQUIRE(SelSetRange(e, 0, 0));
    CHECK(EditTypeChar(e, 'z', RecordUndo::Yes));
    CHECK_DOC_SOUND(e);
}

// A window for the next run: the one there, unless it can no longer be used.
void Ready(std::unique_ptr<LinkedEngine>& engine) {
    if (!engine || !engine->Record()->States.Has(State::DocUsable)) {
        engine.reset();
        engine = std::make_unique<LinkedEngine>();
    }
    engine->Parent().Clear();
}

bool Select(Engine& e, TextPos from, TextPos to) {
    if (!SelSetRange(e, to.column, to.line)) return false;
    e.sel.first = from;
    e.sel.second = to;
    SelClear(e, true);
    return true;
}

// Typing, splitting, inserting several lines, formatting, deleting and undoing.
bool EditScript(LinkedEngine& engine) {
    Engine e = EngineOf(engine);
    InsertOptions insert;
    insert.widthLimit = EditPageTextWidth(e);
    insert.undo = RecordUndo::Yes;
    CharFormat bold{};
    bold.font.lfWeight = FW_BOLD;
    bool vetoed = false;
    return EditInsertText(e, "first line\r\nsecond\tline\r\nthird line of the text", TextNulTerminated,
                          insert) &&
           SelSetRange(e, 5, 1) && EditTypeChar(e, 'x', RecordUndo::Yes) &&
           EditTypeChar(e, 'y', RecordUndo::Yes) && EditSplitParagraph(e, EnterSplit) &&
           Select(e, {2, 0}, {4, 3}) && CharFormatSet(e, VXCF_STYLE, bold) && Select(e, {1, 0}, {3, 1}) &&
           EditDeleteSelection(e, true, RecordUndo::Yes, vetoed) && !vetoed &&
           EditInsertText(e, "pasted\r\nover two lines", TextNulTerminated, insert) &&
           engine.Send(VXM_UNDO, 0) == 1;
}

// A document with a run of each kind: styled text and tabs, pictures and a field, and long
// lines that fill several pages of the store, so that a page that finds no memory makes
// the store write another out to its swap file.
void FillDocument(LinkedEngine& engine, const ByteString& dib = SmallDib(2, 2)) {
    Engine e = EngineOf(engine);
    AddLine(e, {"ab\tc", {Text(2, Bold, 4), Tab(), Text(1)}, ParagraphEnd, {{100, 33, 0, 0}}});
    AddLine(e, {std::string("p") + PictureByte, {Text(1), Picture(0, 0, 0, 20)}}, dib);
    AddLine(e, {std::string(1, PictureByte), {Picture(0, 0, 0, 20)}}, {}, SmallMetafile());
    AddLine(e, {std::string("f") + FieldByte, {Text(1), Field(10)}});
    for (char fill = 'a'; fill < 'a' + LongLines; ++fill) AddLine(e, {std::string(LongLineBytes, fill)});
}

// The document that a native image gives when loaded with memory to spare.
std::vector<LineImage> Loaded(const ByteString& image) {
    LinkedEngine reader;
    REQUIRE(LoadImage(reader, image, VXM_LOADNATIVEMEM) == 1);
    Engine e = EngineOf(reader);
    return DocumentImage(e);
}

// The lines with the tab flag left out: a tab table that finds no memory costs its line the
// stops, and only them.
std::vector<LineImage> WithoutTabFlags(std::vector<LineImage> lines) {
    for (LineImage& line : lines) line.flags &= static_cast<uint16_t>(~static_cast<uint16_t>(LineFlag::Tabs));
    return lines;
}

// This program's own converter class. The library registers one for everyone when it is
// loaded, but its code keeps its own store, out of reach of the faults armed here; without
// either, an RTF read or write here finds no converter and fails at once.
class LinkedConverterClass {
public:
    LinkedConverterClass() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RTFWndFn;
        wc.cbWndExtra = ConverterWindowExtraBytes;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = RTF_CONVERTER_CLASS;
        registered_ = RegisterClassA(&wc) != 0;
    }
    ~LinkedConverterClass() {
        if (registered_) UnregisterClassA(RTF_CONVERTER_CLASS, GetModuleHandleA(nullptr));
    }
    LinkedConverterClass(const LinkedConverterClass&) = delete;
    LinkedConverterClass& operator=(const LinkedConverterClass&) = delete;
    bool Registered() const { return registered_; }

private:
    bool registered_ = false;
};

// A DIB as the engine keeps one, its image size filled in: RTF export draws pictures
// through the platform, which takes only such DIBs.
ByteString NormalizedDib() {
    ByteString dib = SmallDib(2, 2);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, dib.data(), sizeof header);
    header.biSizeImage = static_cast<DWORD>(dib.size() - sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}

bool SaveRtf(LinkedEngine& engine, const std::string& path) {
    std::remove(path.c_str());
    return engine.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1;
}

bool LoadRtf(LinkedEngine& engine, const std::string& path) {
    return engine.Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) == 1;
}

// The document that an RTF file gives when loaded with memory to spare.
std::vector<LineImage> LoadedRtf(const std::string& path) {
    LinkedEngine reader;
    REQUIRE(LoadRtf(reader, path));
    Engine e = EngineOf(reader);
    return DocumentImage(e);
}

}  // namespace

TEST_CASE("store faults: an edit script fails cleanly at every allocation, or does all of its work") {
    std::vector<LineImage> done;
    {
        LinkedEngine reference(VXS_UNDO);
        FillDocument(reference);
        REQUIRE(EditScript(reference));
        Engine e = EngineOf(reference);
        done = DocumentImage(e);
    }
    std::unique_ptr<LinkedEngine> engine;
    const std::uint32_t points = WalkFaults(
        [&] {
            engine.reset();
            engine = std::make_unique<LinkedEngine>(VXS_UNDO);
            FillDocument(*engine);
        },
        [&] { return EditScript(*engine); },
        [&](bool succeeded) {
            Engine e = EngineOf(*engine);
            if (succeeded) CHECK(DocumentImage(e) == done);
            CheckUsable(*engine);
        });
    CHECK(points > 10);
}

TEST_CASE("store faults: a native load fails cleanly at every allocation, or loads the whole document") {
    LinkedEngine source;
    FillDocument(source);
    const ByteString image = SaveImage(source);
    const std::vector<LineImage> loaded = Loaded(image);

    std::unique_ptr<LinkedEngine> engine;
    const std::uint32_t points =
        WalkFaults([&] { Ready(engine); }, [&] { return LoadImage(*engine, image, VXM_LOADNATIVEMEM) == 1; },
                   [&](bool succeeded) {
                       Engine e = EngineOf(*engine);
                       if (succeeded) CHECK(WithoutTabFlags(DocumentImage(e)) == WithoutTabFlags(loaded));
                       CheckUsable(*engine);
                   });
    CHECK(points > 10);
}

TEST_CASE("store faults: a native save fails cleanly at every allocation and keeps the document") {
    LinkedEngine engine;
    FillDocument(engine);
    Engine e = EngineOf(engine);
    const std::vector<LineImage> document = DocumentImage(e);
    const std::vector<LineImage> reloaded = Loaded(SaveImage(engine));

    HGLOBAL saved = nullptr;
    WalkFaults(
        [&] {
            if (saved) GlobalFree(saved);
            saved = nullptr;
        },
        [&] { return engine.Send(VXM_SAVENATIVEMEM, 0, reinterpret_cast<LPARAM>(&saved)) == 1; },
        [&](bool succeeded) {
            CHECK(DocumentImage(e) == document);
            CHECK_DOC_SOUND(e);
            if (!succeeded) return;
            REQUIRE(saved);
            const auto size = static_cast<size_t>(engine.Send(VXM_GETSAVEDSIZE));
            const auto* bytes = static_cast<const uint8_t*>(GlobalLock(saved));
            const ByteString image(bytes, bytes + size);
            GlobalUnlock(saved);
            // The save stamps the time it was written, when it finds memory for the text.
            CHECK(Loaded(image) == reloaded);
        });
    if (saved) GlobalFree(saved);
}

TEST_CASE("store faults: an RTF load fails cleanly at every allocation, or loads the whole document") {
    const LinkedConverterClass converter;
    REQUIRE(converter.Registered());
    const std::string path = OutputPath("store-faults-load.rtf");
    {
        LinkedEngine source;
        FillDocument(source, NormalizedDib());
        REQUIRE(SaveRtf(source, path));
    }
    const std::vector<LineImage> loaded = LoadedRtf(path);
    REQUIRE(loaded.size() > LongLines);

    std::unique_ptr<LinkedEngine> engine;
    const std::uint32_t points = WalkFaults([&] { Ready(engine); }, [&] { return LoadRtf(*engine, path); },
                                            [&](bool succeeded) {
                                                Engine e = EngineOf(*engine);
                                                if (succeeded) CHECK(DocumentImage(e) == loaded);
                                                CheckUsable(*engine);
                                            });
    CHECK(points > 10);
    std::remove(path.c_str());
}

TEST_CASE("store faults: an RTF save fails cleanly at every allocation and keeps the document") {
    const LinkedConverterClass converter;
    REQUIRE(converter.Registered());
    const std::string path = OutputPath("store-faults-save.rtf");
    LinkedEngine engine;
    FillDocument(engine, NormalizedDib());
    Engine e = EngineOf(engine);
    const std::vector<LineImage> document = DocumentImage(e);
    REQUIRE(SaveRtf(engine, path));
    const std::vector<LineImage> reloaded = LoadedRtf(path);

    const std::uint32_t points = WalkFaults([] {}, [&] { return SaveRtf(engine, path); },
                                            [&](bool succeeded) {
                                                CHECK(DocumentImage(e) == document);
                                                CHECK_DOC_SOUND(e);
                                                if (succeeded) CHECK(LoadedRtf(path) == reloaded);
                                            });
    CHECK(points > 0);
    std::remove(path.c_str());
}
