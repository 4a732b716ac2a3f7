/*
 * Builds a small document straight in the engine's pools, so that store and layout code can be
 * tested without the real control. The constructor opens the page store, creates the pools and
 * sets the record's counts and caret; the destructor undoes this in reverse. Lines go in ahead of
 * the fixed last line, and their runs, text blocks and object records are filled through the
 * engine's own pool functions. The reading helpers walk the same lists and return copies. Failed
 * setup steps end the test through REQUIRE.
 */
#include "doc_fixture.h"

#include <doctest/doctest.h>

#include <cstring>

#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/memory_reserve.h"
#include "store/object_records.h"

namespace kvrtc::test {
namespace {

constexpr char ParentClass[] = "KvDocFixtureParent";
constexpr int ChildId = 1;
constexpr uint32_t SegmentRecordBytes = 16;
constexpr uint16_t FieldFlagsPlain = 0x0020;
constexpr char FieldName[] = "name";

// The class is registered once per process: the static keeps the first result, a failure included,
// and later calls ignore their argument.
ATOM RegisterParentClass(WNDPROC proc) {
    static const ATOM atom = [proc] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = ParentClass;
        return RegisterClassA(&wc);
    }();
    return atom;
}

// Types not listed get a field record: the head plus the four letters of "name", without the
// terminating zero.
uint32_t RecordBytes(uint16_t type) {
    switch (type) {
        case RUN_PICTURE:
            return PictureRecordBytes;
        case RUN_OBJECT:
            return sizeof(EmbeddedObjectRecord);
        case RUN_SEGMENT:
            return SegmentRecordBytes;
        default:
            return sizeof(FieldHead) + sizeof FieldName - 1;
    }
}

}  // namespace

// The braces turn the uint8_t members into int, which would otherwise print as characters.
std::ostream& operator<<(std::ostream& out, const RunSpec& run) {
    return out << "{type " << run.type << ", length " << run.length << ", style " << int{run.style}
               << ", colour " << int{run.color} << ", font " << run.font << ", width " << run.width << '}';
}

// The engine only refers to the record and the store, which are declared before it and so exist by
// now.
DocFixture::DocFixture(FixtureOptions options) : e{nullptr, rec, rec.Doc, store, rec.Selection, nullptr} {
    store.Open(EngineBlockSize, &events_, options.services);
    REQUIRE(store.IsOpen());
    rec.PageStoreInUse = &store;
    rec.EndMark = TestEndMark;
    REQUIRE(LinePoolsCreate(e, TestEndMark));
    REQUIRE(DocCreateReserve(rec.Doc));
    if (options.endMarkRun) {
        // The last line has no runs yet, so the new one gets no neighbours and goes in as the
        // first. Its length of 1 covers the end mark.
        auto last = LockLine(e, LastLineRef);
        RunRef run;
        REQUIRE(RunInsertRecord(e, *last, {}, {}, run, true));
        LockRun(e, run)->length = 1;
    }
    rec.LineCount = 1;
    rec.PageCount = 1;
    rec.CaretLineRef = LastLineRef;
    // The last line is the only line so far, hence number 0; AppendLine moves it on.
    rec.CaretLine = 0;
    rec.CaretWidth = 2;
    rec.States.Set(State::DocUsable);
    rec.Views.Set(View::LevelFilter);
    rec.DocumentBuilt = true;
    if (options.window) CreateWindows();
}

// The child window goes with its parent, while the members its messages may reach still exist. The
// pools give their pages back to the store, so they must be freed before it closes.
DocFixture::~DocFixture() {
    if (parent_) DestroyWindow(parent_);
    LinePoolsFree(rec.Doc, store);
    store.Close();
}

LRESULT CALLBACK DocFixture::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // The pointer is null for messages that arrive before CreateWindows has set it; a command
        // is then dropped.
        if (auto* self = reinterpret_cast<DocFixture*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            self->notifications_.push_back(HIWORD(wParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void DocFixture::CreateWindows() {
    REQUIRE(RegisterParentClass(ParentProc) != 0);
    parent_ = CreateWindowA(ParentClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    REQUIRE(parent_ != nullptr);
    // Set before the child is created, so that no command from the child finds the pointer
    // missing.
    SetWindowLongPtrA(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A plain STATIC window serves as the engine's window; for a child, the menu argument carries
    // the control id.
    e.hwnd = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 300, 200, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(ChildId)), GetModuleHandleA(nullptr),
                           nullptr);
    REQUIRE(e.hwnd != nullptr);
}

PageHandle DocFixture::NewObjectRecord(const RunSpec& run) {
    const uint32_t bytes = RecordBytes(run.type);
    const PageHandle record = store.Alloc(bytes);
    REQUIRE(record != NullPageHandle);
    const PageLock lock(store, record);
    REQUIRE(lock);
    // Clearing comes first, so that whatever the heads below do not set reads as zero.
    std::memset(lock.Data(), 0, bytes);
    *lock.As<ObjectHead>() = {run.style, run.color, run.font, run.width};
    if (run.type >= RUN_FIELD) {
        auto* field = lock.As<FieldHead>();
        field->nameLen = sizeof FieldName - 1;
        field->flags = FieldFlagsPlain;
        // The name follows the field head directly and has no terminator; nameLen gives its
        // length.
        std::memcpy(lock.Data() + sizeof(FieldHead), FieldName, sizeof FieldName - 1);
    }
    return record;
}

// Call this before PlaceCaret moves the caret elsewhere: CaretLine is raised without a look at
// where the caret is.
LineRef DocFixture::AppendLine(std::string_view text, std::vector<RunSpec> runs, uint16_t flags,
                               uint16_t ascent, uint16_t descent) {
    // The qualifier is needed because the member function Text hides the free one. An empty line
    // stays without runs.
    if (runs.empty() && !text.empty()) runs.push_back(test::Text(static_cast<uint16_t>(text.size())));
    LineRef previous;
    {
        // The scope releases the last line before the insertion changes its links.
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        previous = last->Prev();
    }
    LineRef added;
    REQUIRE(LineInsertRecord(e, previous, LastLineRef, added));
    // An empty line keeps the null handle and a used length of 0.
    PageHandle block = NullPageHandle;
    if (!text.empty()) {
        block = TextBufAlloc(e, NullPageHandle, static_cast<uint32_t>(text.size()));
        REQUIRE(block != NullPageHandle);
        const PageLock bytes(store, block);
        REQUIRE(bytes);
        std::memcpy(bytes.Data(), text.data(), text.size());
    }
    auto line = LockLine(e, added);
    REQUIRE(line);
    line->usedLen = static_cast<uint16_t>(text.size());
    line->text = block;
    line->flags = flags;
    line->ascent = ascent;
    line->descent = descent;
    AddRuns(*line, runs);
    ++rec.LineCount;
    // The caret's line, the last one, has moved down by one.
    ++rec.CaretLine;
    // Only displayed lines count towards the height: with the defaults, each adds 10 + 3 = 13.
    if (Flags<LineFlag>::FromWord(flags).Has(LineFlag::Displayed)) rec.DocHeight.value += ascent + descent;
    return added;
}

// Replaces runs and text but leaves the line count and document height alone.
void DocFixture::SetLastLine(std::string_view text, std::vector<RunSpec> runs) {
    REQUIRE(!text.empty());
    if (runs.empty()) runs.push_back(test::Text(static_cast<uint16_t>(text.size())));
    auto last = LockLine(e, LastLineRef);
    REQUIRE(last);
    while (last->HasRuns()) REQUIRE(RunFreeRecord(e.doc, store, *last, {}, true));
    // The old block is handed in, and the line must then take whatever handle comes back.
    const PageHandle block = TextBufAlloc(e, last->text, static_cast<uint32_t>(text.size()));
    REQUIRE(block != NullPageHandle);
    {
        const PageLock bytes(store, block);
        REQUIRE(bytes);
        std::memcpy(bytes.Data(), text.data(), text.size());
    }
    last->text = block;
    last->usedLen = static_cast<uint16_t>(text.size());
    AddRuns(*last, runs);
}

// Chains the runs in the given order, each behind the one before; the first goes in at the head.
// Lengths are not compared with the text, so the caller must make them add up: "ab\tc" needs 2 + 1
// + 1 = 4.
void DocFixture::AddRuns(LineRecord& line, const std::vector<RunSpec>& runs) {
    RunRef previousRun{};
    for (size_t i = 0; i < runs.size(); ++i) {
        RunRef run;
        REQUIRE(RunInsertRecord(e, line, previousRun, previousRun, run, i == 0));
        auto record = LockRun(e, run);
        REQUIRE(record);
        record->type = runs[i].type;
        record->length = runs[i].length;
        if (record->IsObject()) {
            // An object run holds just the handle; its style, colour, font and width live in the
            // record.
            record->object = NewObjectRecord(runs[i]);
        } else {
            record->text.style = runs[i].style;
            record->text.color = runs[i].color;
            record->text.font = runs[i].font;
        }
        previousRun = run;
    }
}

// Line numbers count from 0, and one past the end fails the test. The column is taken unchecked.
void DocFixture::PlaceCaret(uint32_t lineNumber, uint16_t column) {
    rec.CaretLineRef = LineAt(lineNumber);
    rec.CaretLine = lineNumber;
    rec.CaretColumn = column;
}

std::vector<LineRef> DocFixture::Lines() {
    std::vector<LineRef> lines;
    LineRef first{};
    {
        const auto last = LockLine(e, LastLineRef);
        REQUIRE(last);
        // The last line's forward link leads round to the first line, which is where the walk
        // begins.
        first = last->Next();
    }
    for (LineWalker walk(e, first); walk; walk.Next()) lines.push_back(walk.Ref());
    return lines;
}

LineRef DocFixture::LineAt(uint32_t number) {
    const std::vector<LineRef> lines = Lines();
    REQUIRE(number < lines.size());
    return lines[number];
}

std::string DocFixture::Text(LineRef ref) {
    const auto line = LockLine(e, ref);
    REQUIRE(line);
    const TextLock text = LockLineText(e, *line);
    REQUIRE(text);
    // The explicit size keeps marker and zero bytes, and the copy is made before the locks end.
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::vector<RunSpec> DocFixture::Runs(LineRef ref) {
    const auto line = LockLine(e, ref);
    REQUIRE(line);
    std::vector<RunSpec> runs;
    for (RunWalker run(e, *line); run; run.Next()) {
        RunSpec spec{run->type, run->length, run->text.style, run->text.color, run->text.font, 0};
        if (run->IsObject()) {
            const PageLock record(store, run->object);
            REQUIRE(record);
            const ObjectHead head = *record.As<ObjectHead>();
            // For an object run the attributes come from its record, replacing what was read from
            // the run itself.
            spec = {run->type, run->length, head.style, head.color, head.font, head.width};
        }
        runs.push_back(spec);
    }
    return runs;
}

}  // namespace kvrtc::test
