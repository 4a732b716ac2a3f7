/*
 * Builds a control window with a scripted engine window as its child, so that binding and print
 * code can run against an engine whose answers the test decides. The constructor creates both
 * windows, links the engine window to the test's script through its user data and fills the
 * control record. Messages then reach EngineProc, which logs those from WM_USER up and answers
 * from the script's field table, its one-line text and its switches. Tests change the script
 * before a call and read the fields, messages and printed pages after it. Windows go first at the
 * end, because their procedures still use the script record and the control record.
 */
#include "control/binding_bed.h"

#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "control/field_binding.h"
#include "control/print_job.h"
#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"
#include "support/test_printers.h"

namespace kvrtc::test {

namespace {

constexpr char ControlClass[] = "KVBindingBedControl";
constexpr char EngineClass[] = "KVBindingBedEngine";

// Belongs to one engine window and is reached through its user data. The script is borrowed from
// the BindingBed, while the printer DC is owned and deleted in the bed's destructor. The two
// arrays are here because the position messages return their address, which has to outlive the
// call.
struct EngineWindow {
    ScriptedEngine* script = nullptr;
    HDC printerDC = nullptr;
    uint32_t located = 0;  // the field whose occurrence the caret stands on
    uint32_t caret[2] = {};
    uint32_t anchor[2] = {};
};

// Bits in the wParam of VXM_FINDTEXT, as Find reads them.
constexpr uint32_t FindIgnoreCase = 0x02;
constexpr uint32_t FindFromCaret = 0x08;
constexpr uint32_t FindBackward = 0x10;
constexpr uint32_t FindNewSearch = 0x20;

// A position below 0, or one where the pattern would run past the end of the text, is no match, so
// callers may try positions up to the last character.
bool MatchAt(const ScriptedEngine& s, const std::string& pattern, int at, bool ignoreCase) {
    if (at < 0 || static_cast<size_t>(at) + pattern.size() > s.text.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const auto a = static_cast<unsigned char>(s.text[static_cast<size_t>(at) + i]);
        const auto b = static_cast<unsigned char>(pattern[i]);
        if (b == '?') continue;  // the engine's wildcard for any one character
        if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b) return false;
    }
    return true;
}

// A new search from the caret starts at the selection's start, so that it finds the
// match selected now; a continuation starts one character further.
LRESULT Find(ScriptedEngine& s, uint32_t flags, const char* text) {
    // 2 marks a missing or empty search text, apart from 1 for found and 0 for not found.
    if (!text || !*text) return 2;
    const std::string pattern = text;
    const bool ignoreCase = flags & FindIgnoreCase;
    const int start = std::min(s.anchor, s.caret);
    const int size = static_cast<int>(s.text.size());
    // A continuation starts from the selection even without FindFromCaret; only a new search
    // without that bit covers the text from its end or beginning.
    const bool fromHere = (flags & FindFromCaret) || !(flags & FindNewSearch);
    // In "abab" with the first "ab" selected, a new search from the caret finds column 0 again,
    // while a continuation starts at 1 and finds column 2.
    const int step = (flags & FindNewSearch) ? 0 : 1;
    auto select = [&](int at) {
        s.anchor = at;
        s.caret = at + static_cast<int>(pattern.size());
        return 1;
    };
    if (flags & FindBackward) {
        // The step plays no part going backward: the scan begins before the selection's start in
        // either case, so the match selected now is passed over.
        for (int at = fromHere ? start - 1 : size - 1; at >= 0; --at)
            if (MatchAt(s, pattern, at, ignoreCase)) return select(at);
        if (s.wrapSearch)
            for (int at = size - 1; at >= 0; --at)
                if (MatchAt(s, pattern, at, ignoreCase)) return select(at);
        return 0;
    }
    for (int at = fromHere ? start + step : 0; at < size; ++at)
        if (MatchAt(s, pattern, at, ignoreCase)) return select(at);
    // The wrapped pass covers the whole text again, so a sole match that is already selected is
    // found once more.
    if (s.wrapSearch)
        for (int at = 0; at < size; ++at)
            if (MatchAt(s, pattern, at, ignoreCase)) return select(at);
    return 0;
}

// Null for messages that arrive while CreateWindowA is still running, because the constructor
// stores the pointer afterwards.
EngineWindow* Of(HWND window) {
    return reinterpret_cast<EngineWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Reads the first two 16-bit words of a field list: {1, 12} gives 12, and a first word of 0 gives
// 0. Later words are ignored, so only the first field of a list is served.
uint32_t ListId(LPARAM list) {
    if (!list) return 0;
    uint16_t words[2];
    std::memcpy(words, reinterpret_cast<const void*>(list), sizeof words);
    return words[0] ? words[1] : 0;
}

// Records the page with the data its fields hold at this moment, then draws it if asked. A page
// counts as printed in the script even when failPrint makes the answer 0.
LRESULT Print(HWND window, EngineWindow& e, LPARAM lParam) {
    control::PrintRangeInfo range{};
    std::memcpy(&range, reinterpret_cast<const void*>(lParam), sizeof range);
    const uint16_t first = range.firstPage;
    const uint32_t dcSlot = range.dc;
    // The range carries the DC in a 32-bit slot, so it is widened to pointer size before it
    // becomes a handle again.
    HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(dcSlot));
    PrintedPage page{first, "page " + std::to_string(first)};
    for (const ScriptedField& f : e.script->fields) page.text += " " + f.data;
    e.script->printed.push_back(page);
    if (e.script->drawPages) {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        // A sixth of the vertical resolution is a 12 point character height: 100 pixels at 600
        // dpi. The negative sign asks for character height rather than cell height.
        HFONT font = CreateFontA(-dpi / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, dpi, dpi, page.text.c_str(), static_cast<int>(page.text.size()));
        // The font has to leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ScriptedEngine& script = *e.script;
    // The hook runs after the page is recorded and before failPrint is read, so it can still make
    // this very page fail.
    if (script.onPrint) script.onPrint(GetParent(window));
    return script.failPrint ? 0 : 1;
}

LRESULT CALLBACK EngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EngineWindow* e = Of(window);
    // Before the constructor attaches the record there is no script to answer from, so creation
    // messages take the default path.
    if (!e || !e->script) return DefWindowProcA(window, message, wParam, lParam);
    ScriptedEngine& s = *e->script;
    // Logged before the switch, so refused and unknown requests are counted too. WM_SETREDRAW lies
    // below WM_USER and is followed by its own counter instead.
    if (message >= WM_USER) s.messages.push_back(message);
    switch (message) {
        case WM_SETREDRAW:
            // Off adds 1 and on takes 1 away, so a balance of 0 means that the calls were paired.
            s.redrawOff += wParam ? -1 : 1;
            return 0;
        case VXM_IFGETMAXINDEX:
            return static_cast<LRESULT>(s.fields.size());
        case VXM_IFGETID:
            // Indexes run from 1 to the number of fields; others give 0.
            return wParam >= 1 && wParam <= s.fields.size() ? s.fields[wParam - 1].id : 0;
        case VXM_IFLOCKSTRING: {
            ScriptedField* f = s.Field(static_cast<uint32_t>(wParam));
            // A nonzero lParam asks for the name, 0 for the data. The pointer leads into the
            // script's own string, so it holds only until that text changes or the field table
            // grows; unlocking has nothing to release.
            return f ? reinterpret_cast<LRESULT>(lParam ? f->name.c_str() : f->data.c_str()) : 0;
        }
        case VXM_IFUNLOCKSTRING:
            return 0;
        // Renames a known id and appends a field for an unknown one, which then has empty data and
        // one occurrence.
        case VXM_IFSETNAME: {
            const auto* name = reinterpret_cast<const char*>(lParam);
            if (!name) return 0;
            if (ScriptedField* f = s.Field(static_cast<uint32_t>(wParam)))
                f->name = name;
            else
                s.fields.push_back({static_cast<uint32_t>(wParam), name, ""});
            return 1;
        }
        case VXM_IFSETDATA: {
            ScriptedField* f = s.Field(static_cast<uint32_t>(wParam));
            const auto* text = reinterpret_cast<const char*>(lParam);
            // The engine takes data texts below 16,000 characters.
            if (!f || (text && std::strlen(text) >= 16000)) return 0;
            // A null text empties the field and still counts as success.
            f->data = text ? text : "";
            return 1;
        }
        case VXM_IFLOCATE: {
            ScriptedField* f = s.Field(ListId(lParam));
            if (!f) return 0;
            // Occurrence k stands at column k. The search goes towards the end without
            // wrapping, and passes over the occurrence the caret stands on.
            const int from = e->located == f->id ? s.caret + 1 : s.caret;
            if (from < 0 || from >= f->occurrences) return 0;
            e->located = f->id;
            s.anchor = s.caret = from;
            return f->id;
        }
        case VXM_GETCARETPOS:
            e->caret[0] = static_cast<uint32_t>(s.caret);
            e->caret[1] = 0;
            // The caller gets the address of the window's own buffer, which the next such request
            // overwrites.
            return reinterpret_cast<LRESULT>(e->caret);
        case VXM_GETSELANCHOR:
            e->anchor[0] = static_cast<uint32_t>(s.anchor);
            e->anchor[1] = 0;
            return reinterpret_cast<LRESULT>(e->anchor);
        case VXM_SETCARETPOS: {
            s.anchor = s.caret = static_cast<int>(wParam);
            const ScriptedField* f = s.Field(e->located);
            // The located field is kept while the new column is one of its occurrences. After a
            // move back to column 0 the next search for that field therefore starts at 1 and
            // passes over its first occurrence.
            if (!f || s.caret >= f->occurrences) e->located = 0;
            return 0;
        }
        case VXM_FINDTEXT:
            return Find(s, static_cast<uint32_t>(wParam), reinterpret_cast<const char*>(lParam));
        case VXM_GETSELTEXT: {
            const int from = std::min(s.anchor, s.caret);
            const int to = std::max(s.anchor, s.caret);
            if (from == to || !lParam) return 0;
            // The block passes to the caller, who has to free it; the extra byte holds the
            // terminator. An empty selection has returned before this and leaves the caller's
            // handle untouched.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(to - from) + 1);
            auto* bytes = static_cast<char*>(GlobalLock(block));
            std::memcpy(bytes, s.text.data() + from, static_cast<size_t>(to - from));
            bytes[to - from] = '\0';
            GlobalUnlock(block);
            *reinterpret_cast<HGLOBAL*>(lParam) = block;
            return 1;
        }
        case VXM_REPLACESEL: {
            const auto* text = reinterpret_cast<const char*>(lParam);
            const int from = std::min(s.anchor, s.caret);
            const int to = std::max(s.anchor, s.caret);
            if (!text) return 0;
            s.text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
            // The selection collapses behind the inserted text; an empty text simply deletes what
            // was selected.
            s.anchor = s.caret = from + static_cast<int>(std::strlen(text));
            return 1;
        }
        case VXM_SETCHARATTR:
            // The change is credited to the field found last by VXM_IFLOCATE, whatever is
            // selected. Without one, the message succeeds and counts nothing.
            if (ScriptedField* f = s.Field(e->located)) ++f->colored;
            return 1;
        case VXM_GETCARETRUNTYPE:
            // A caret field set by the test takes precedence over the one found by VXM_IFLOCATE.
            return s.caretField ? s.caretField : e->located;
        case VXM_ISFIELDEDITING:
            return s.editing ? 1 : 0;
        case VXM_ENDFIELDEDIT:
            // A refused end leaves editing on, so the caller can be tested against an edit that
            // stays open.
            if (s.refuseEndEdit) return 0;
            s.editing = false;
            return 1;
        case VXM_GETSPLITMODE:
            return s.splitMode;
        case VXM_SETSPLITMODE:
            s.splitMode = static_cast<int>(wParam);
            return 1;
        case VXM_IFASSIGNFLAGS:
            if (ScriptedField* f = s.Field(ListId(lParam))) f->flags = static_cast<uint16_t>(wParam);
            return 1;
        case VXM_IFSETSIZELIST:
            if (ScriptedField* f = s.Field(ListId(lParam))) f->width = static_cast<int>(wParam);
            return 0;
        case VXM_PAGINATE:
            return 1;
        case VXM_GETPAGEINFO:
            // The low word is 1 and the high word holds the number of pages, so 3 pages per row
            // give MAKELONG(1, 3).
            return MAKELONG(1, s.pagesPerRow);
        case VXM_GETPRINTERDC:
            // Created at the first request and kept, so later requests get the same DC.
            if (!e->printerDC) e->printerDC = CreateDCA(nullptr, Printer600, nullptr, nullptr);
            return reinterpret_cast<LRESULT>(e->printerDC);
        case VXM_PRINTCMD:
            return lParam ? Print(window, *e, lParam) : 0;
        default:
            // Engine messages without a case answer 0 and do not reach DefWindowProcA; the log
            // above still has them.
            return message >= WM_USER ? 0 : DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Row count requests go to the report's own procedure, which lets this window answer as a
    // report would.
    if (message == RTCM_RPT_GETROWCOUNT) return HostRpWndProc(window, message, wParam, lParam);
    // The property is removed while the window still exists; the record it refers to is a member
    // of the BindingBed and lives on.
    if (message == WM_DESTROY) control::RTC_RemoveStateProp(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses() {
    // Window classes last for the process, and registering a name a second time would fail, so
    // only the first bed does it.
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = ControlClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = EngineProc;
    wc.lpszClassName = EngineClass;
    RegisterClassA(&wc);
    done = true;
}

}  // namespace

// Returns a pointer into the vector, which is invalid once another field is added.
ScriptedField* ScriptedEngine::Field(uint32_t id) {
    for (ScriptedField& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

// Compares the name as stored, brackets and letter case included.
ScriptedField* ScriptedEngine::Named(const std::string& name) {
    for (ScriptedField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// The substitute text makes a failed comparison name the field that was missing.
std::string ScriptedEngine::Data(const std::string& name) {
    const ScriptedField* f = Named(name);
    return f ? f->data : "<no field " + name + ">";
}

int ScriptedEngine::Count(UINT message) const {
    int n = 0;
    for (UINT m : messages) n += m == message ? 1 : 0;
    return n;
}

BindingBed::BindingBed() {
    RegisterClasses();
    control_ = CreateWindowA(ControlClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    HWND engine = CreateWindowA(EngineClass, "", WS_CHILD, 0, 0, 300, 200, control_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(RTC_ID_ENGINE)),
                                GetModuleHandleA(nullptr), nullptr);
    // The record points at the engine_ member, which therefore has to stay at its address while
    // the window lives.
    auto* e = new EngineWindow{&engine_};
    SetWindowLongPtrA(engine, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(e));
    engineData_ = e;
    state_.self = control_;
    state_.engine = engine;
    // The heap comes first because the owner and the scratch buffer are both taken from it.
    state_.heap = HostHeapCreate(0);
    state_.owner = HostHeapNewOwner(state_.heap);
    state_.moduleInstance = GetModuleHandleA(nullptr);
    state_.scratch = static_cast<char*>(control::StateAlloc(state_, control::ScratchSize));
    state_.printSpec.copies = 1;
    state_.printSpec.collate = 1;
    control::RTC_FieldBindingInit(state_);
    // Attached to the window last, when the heap, the scratch buffer and the binding are set up.
    control::RTC_SetStateProp(control_, &state_, 1);
}

// The window goes first, since its engine child uses the record until it is destroyed. The heap
// goes last because the control state's allocations come from it.
BindingBed::~BindingBed() {
    DestroyControl();
    auto* e = static_cast<EngineWindow*>(engineData_);
    if (e->printerDC) DeleteDC(e->printerDC);
    delete e;
    HostHeapDestroy(state_.heap);
}

void BindingBed::AddEngineField(uint32_t id, const char* bracketedName, int occurrences) {
    engine_.fields.push_back({id, bracketedName, "", occurrences});
}

// Destroying the control takes its engine child along. The handle is cleared so that the
// destructor does not destroy the window again after a test has done so.
void BindingBed::DestroyControl() {
    if (control_) DestroyWindow(control_);
    control_ = nullptr;
}

}  // namespace kvrtc::test
