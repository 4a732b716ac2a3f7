// Measures the engine window beside the platform's stock rich edit control, in one
// process, on the same generated prose, in visible 800 x 600 windows with word wrap on.
// Each piece of work runs several times, the two controls taking turns; the medians and
// their ratio are printed, and every run checks that the work was really done.
//
//     kvrtc_bench.exe [--quick] [--scaling] [FOLDER]
#include <windows.h>

#include <commdlg.h>
#include <psapi.h>
#include <richedit.h>

#include <kvrtc/engine_messages.h>
#include <kvrtc/engine_styles.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/whole_file.h"

namespace {

using kvrtc::test::ReadWholeFile;
using kvrtc::test::WriteWholeFile;

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr size_t Megabyte = size_t{1024} * 1024;
constexpr char EngineClass[] = "DU70RichTextEdit";
constexpr char StockClass[] = "RichEdit20A";
constexpr char HostClass[] = "KvBenchHost";

// ---- Generated prose -----------------------------------------------------------------

// A fixed sequence of words, the same for every run.
class Prose {
public:
    // Returns the next word of the sequence. Two Prose objects give the same words in the same
    // order, so both controls and repeated runs work on identical input.
    std::string Word() {
        // FindMiss depends on this list: "harvests" has to be in it, because its check looks for
        // that word, and "zebrafinch" must not be, because the timed search has to run through the
        // whole text without a hit.
        static const char* const words[] = {"the",     "quiet",    "river",   "carried", "letters", "from",
                                            "distant", "towns",    "and",     "every",   "morning", "clerks",
                                            "opened",  "them",     "with",    "care",    "reading", "news",
                                            "of",      "harvests", "weather", "trade",   "in",      "long",
                                            "careful", "lines",    "written", "by",      "patient", "hands"};
        // A linear congruential step. Unsigned arithmetic wraps modulo 2^32 by definition, so the
        // sequence does not depend on the compiler.
        state_ = state_ * 1103515245u + 12345u;
        // The upper half of the state picks the word because the low bits of such a generator
        // repeat quickly; the lowest one just alternates between 0 and 1.
        return words[(state_ >> 16) % (sizeof words / sizeof words[0])];
    }

private:
    uint32_t state_ = 20261229;
};

// Paragraphs of 60 to 120 words until `bytes` are reached; CR LF between paragraphs.
std::string PlainText(size_t bytes) {
    Prose prose;
    std::string text;
    // The size is tested before a word is added, so the text can pass `bytes` by at most one word
    // and its separator, less than ten characters. The spare 256 keep the string from being
    // reallocated.
    text.reserve(bytes + 256);
    uint32_t words = 0;
    while (text.size() < bytes) {
        text += prose.Word();
        ++words;
        // Every 90th word is followed by CR LF in place of the space: words 90, 180, 270 and so on
        // end a paragraph. Each paragraph is far wider than the window, which LoadedWrapped relies
        // on to see that wrapping happened.
        if (words % 90 == 0)
            text += "\r\n";
        else
            text += ' ';
    }
    return text;
}

// The same prose as RTF, with a format change every eighth word, and the text it holds.
struct RtfProse {
    std::string rtf;
    std::string text;
};

// Builds the RTF and its plain text side by side, word for word, so that HoldsText can compare
// what a control loaded with what the RTF says.
RtfProse RtfText(size_t bytes) {
    Prose prose;
    std::string plain;
    std::string text =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\n";
    static const char* const looks[] = {"\\b ", "\\i ", "\\f1 ", "\\ul ", "\\fs28 ", "\\b\\i "};
    uint32_t words = 0;
    // The limit counts bytes of RTF, markup included, so the plain text comes out shorter than
    // `bytes`.
    while (text.size() < bytes) {
        // Each look is a group of its own, so closing the brace ends the formatting. Word 0 opens
        // the first group with \b, word 8 closes it and opens one with \i, and word 48 starts the
        // six looks again with \b. Only word 0 has no earlier group to close.
        if (words % 8 == 0) {
            if (words) text += "}";
            text += "{";
            text += looks[(words / 8) % (sizeof looks / sizeof looks[0])];
        }
        const std::string word = prose.Word();
        text += word;
        plain += word;
        ++words;
        // The line feed after \par ends the control word and is not text itself; without a
        // delimiter the next word would be read as part of the control word. Since 90 is no
        // multiple of 8, the first paragraph end falls inside a format group.
        text += words % 90 == 0 ? "\\par\n" : " ";
        plain += words % 90 == 0 ? "\r\n" : " ";
    }
    // One brace closes the last format group, the other the document.
    text += "}}";
    return {text, plain};
}

// Returns 0 for a file that is missing or cannot be queried, so a save that wrote nothing fails
// the size comparison in the checks.
uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. The high half is
    // widened before the shift, which would otherwise push its bits out.
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// ---- Windows -------------------------------------------------------------------------

void Pump() {
    // Empties the thread's queue and returns without waiting. It runs between pieces of work, so
    // that messages left by one are not handled during the timing of the next.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

HWND MakeHost(const char* title) {
    // The class is registered once, on the first call, and the outcome is kept: if registration
    // fails, this and every later call return null.
    static const ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = HostClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return RegisterClassA(&wc);
    }();
    if (!atom) return nullptr;
    // The rectangle starts as the wanted client area and grows by the borders and caption, so that
    // the child of 800 x 600 fills the client area exactly. Both controls then wrap at the same
    // outer width.
    RECT frame{0, 0, WindowWidth, WindowHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND host =
        CreateWindowA(HostClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return host;
}

// One editor window of either kind, a visible child filling its host.
class Editor {
public:
    // If the host or the child cannot be created, window_ stays null and the object tests false.
    // Callers have to test it before they send anything.
    Editor(const char* className, DWORD styles) : host_(MakeHost(className)) {
        if (!host_) return;
        window_ = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | styles, 0, 0,
                                  WindowWidth, WindowHeight, host_, reinterpret_cast<HMENU>(1),
                                  GetModuleHandleA(nullptr), nullptr);
        Pump();
    }
    ~Editor() {
        // Destroying the host destroys the child control with it, so window_ needs no call of its
        // own. Copying is disabled because a second owner would destroy the same host again.
        if (host_) DestroyWindow(host_);
        Pump();
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    HWND Window() const { return window_; }
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(window_, msg, wParam, lParam);
    }
    // Invalidates the whole window and has it painted before returning. UpdateWindow sends
    // WM_PAINT directly instead of leaving it in the queue, so the painting falls inside the time
    // being measured.
    void Paint() const {
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }

private:
    HWND host_ = nullptr;
    HWND window_ = nullptr;
};

// The engine with word wrap on and an empty document.
std::unique_ptr<Editor> MakeEngine() {
    auto editor = std::make_unique<Editor>(EngineClass, 0);
    if (!*editor) return nullptr;
    editor->Send(VXM_SETWORDWRAP, 1);
    return editor;
}

std::unique_ptr<Editor> MakeStock() {
    auto editor = std::make_unique<Editor>(StockClass, ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL);
    if (!*editor) return nullptr;
    // The stock control's default text limit is far below a megabyte and also applies to plain
    // text streamed in. Without this the load would be cut short and HoldsText would fail.
    editor->Send(EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    return editor;
}

// The read position of one EM_STREAMIN. It only points to the text, which has to stay alive until
// the message returns.
struct StreamSource {
    const std::string* text = nullptr;
    size_t at = 0;
};
// Called by the control again and again, each time for up to `wanted` bytes. With 10 bytes left
// and 4096 wanted it copies 10; the next call copies 0, and a count of zero with a zero return
// tells the control that the stream has ended.
DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const size_t n = std::min(source->text->size() - source->at, static_cast<size_t>(wanted));
    source->text->copy(reinterpret_cast<char*>(buffer), n, source->at);
    source->at += n;
    *got = static_cast<LONG>(n);
    return 0;
}
// Appends each piece to the string behind the cookie and reports all of it as taken; a smaller
// count or a nonzero return would stop the stream.
DWORD CALLBACK StreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<size_t>(count));
    *done = count;
    return 0;
}
// `source` and `stream` can live on the stack because SendMessage returns only after the control
// has finished calling StreamIn.
void StockStreamIn(const Editor& editor, const std::string& text, UINT format) {
    StreamSource source{&text};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, StreamIn};
    editor.Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

// ---- Measuring -----------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes its values by copy because it sorts them. With the 3 or 7 runs used here the middle is
// index 1 or 3; an even count would give the upper of the two middle values. No values give 0,
// which Report prints.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A piece of work: `prepare` runs untimed, `work` timed, `check` afterwards tells whether
// the work was done.
struct Work {
    // `prepare` and `check` may be empty, in which case RunOnce goes on as if they had succeeded.
    // `work` has to be set.
    std::function<bool()> prepare;
    std::function<void()> work;
    std::function<bool()> check;
};

struct Result {
    double median = 0;
    bool done = false;
};

using WorkMaker = std::function<Work()>;

// One run of a piece of work; its time joins `times` when its check passed. False when it
// could not be prepared or its check failed.
bool RunOnce(const WorkMaker& make, std::vector<double>& times) {
    // A fresh Work for each run, so state shared by its three steps starts anew. It is destroyed
    // on return, after the clock has been read, so closing an editor that a load created is not
    // part of the time.
    Work w = make();
    if (w.prepare && !w.prepare()) return false;
    const auto start = Clock::now();
    w.work();
    const double ms = Milliseconds(Clock::now() - start);
    const bool ok = !w.check || w.check();
    if (ok) times.push_back(ms);
    Pump();
    return ok;
}

// The stock control's runs and ours take turns, so that a change in the machine's speed
// meanwhile falls on both alike: the medians of the runs that passed their check.
std::pair<Result, Result> MeasureBoth(int runs, const WorkMaker& stock, const WorkMaker& ours) {
    std::vector<double> stockTimes, ourTimes;
    bool stockDone = true, oursDone = true;
    for (int i = 0; i < runs; ++i) {
        // RunOnce stands to the left of && on purpose: the other way round, one failed run would
        // stop the later runs of that control and break the alternation.
        stockDone = RunOnce(stock, stockTimes) && stockDone;
        oursDone = RunOnce(ours, ourTimes) && oursDone;
    }
    // One failed run is enough to mark the work as not done, although the median still comes from
    // the runs that passed.
    return {{Median(stockTimes), stockDone && !stockTimes.empty()},
            {Median(ourTimes), oursDone && !ourTimes.empty()}};
}

void Report(const char* name, const std::pair<Result, Result>& results, const char* goal) {
    const auto& [stock, ours] = results;
    // Above 1 the engine is faster: 200 ms against 10 ms gives 20.00. A median of 0, as when no
    // run passed, gives 0 instead of a division by zero. The goal is only printed beside the
    // ratio, not compared with it.
    const double ratio = ours.median > 0 ? stock.median / ours.median : 0;
    std::printf("| %-44s | %10.1f | %10.1f | %7.2f | %-10s |%s%s\n", name, stock.median, ours.median, ratio,
                goal, stock.done ? "" : " stock: work not done", ours.done ? "" : " ours: work not done");
    std::fflush(stdout);
}

// ---- The pieces of work --------------------------------------------------------------

struct Files {
    std::string folder;
    std::string text;      // 1 MB of prose
    std::string rtf;       // the same with a format change every eighth word
    std::string rtfText;   // the text that holds
    std::string textPath;  // its file
    std::string rtfPath;
    std::string savePath;
};

LRESULT LineCount(const Editor& editor, bool engine) {
    return engine ? editor.Send(VXM_GETLINECOUNT) : editor.Send(EM_GETLINECOUNT);
}

// The engine's lines are display lines; both controls wrap, so more lines than paragraphs
// shows the wrapping happened.
size_t ParagraphCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

LRESULT TextLength(const Editor& editor) { return editor.Send(WM_GETTEXTLENGTH); }

// The whole text came in: the controls may count a paragraph end as one or two characters,
// and the closing mark of the document as one.
bool HoldsText(const Editor& editor, const std::string& text) {
    // For "a\r\nb", 4 characters with one paragraph end, lengths 3 to 5 are accepted: 3 if CR LF
    // counts as one, 4 if as two, and 5 with the closing mark. A negative answer is raised to 0
    // first, since as a size_t it would become huge.
    const size_t ends = ParagraphCount(text) - 1;
    const auto length = static_cast<size_t>(std::max<LRESULT>(TextLength(editor), 0));
    return length + ends >= text.size() && length <= text.size() + 1;
}

// Loaded, wrapped and whole.
bool LoadedWrapped(const Editor& editor, bool engine, const std::string& text) {
    return static_cast<size_t>(LineCount(editor, engine)) > ParagraphCount(text) && HoldsText(editor, text);
}

// The returned maker keeps a reference to `f`, so the Files object has to outlive the measurement.
// Each run loads into a newly made editor, because loading into a used one would be different
// work.
WorkMaker LoadText(const Files& f, bool engine) {
    return WorkMaker([&f, engine] {
        // The editor is made in `prepare` but needed by all three steps. The shared pointer lets
        // them share it and keeps the lambdas copyable, which std::function demands.
        auto editor = std::make_shared<std::unique_ptr<Editor>>();
        return Work{[editor, engine] {
                        *editor = engine ? MakeEngine() : MakeStock();
                        return *editor != nullptr;
                    },
                    [editor, &f, engine] {
                        // The engine gets a path and reads the file itself, so for the stock
                        // control the reading is done here, inside the timed part, to give both
                        // the same job. The final Paint makes the time include layout and drawing.
                        if (engine)
                            (**editor).Send(VXM_LOADANSIFILE, 0,
                                            reinterpret_cast<LPARAM>(f.textPath.c_str()));
                        else
                            StockStreamIn(**editor, ReadWholeFile(f.textPath), SF_TEXT);
                        (**editor).Paint();
                    },
                    [editor, &f, engine] { return LoadedWrapped(**editor, engine, f.text); }};
    });
}

WorkMaker LoadRtf(const Files& f, bool engine) {
    return WorkMaker([&f, engine] {
        auto editor = std::make_shared<std::unique_ptr<Editor>>();
        return Work{[editor, engine] {
                        *editor = engine ? MakeEngine() : MakeStock();
                        return *editor != nullptr;
                    },
                    [editor, &f, engine] {
                        // Follows the same scheme as LoadText, with the RTF file. The check
                        // compares with f.rtfText, the text without markup, since that is what the
                        // controls report as their length.
                        if (engine)
                            (**editor).Send(VXM_LOADRTFFILE, 0, reinterpret_cast<LPARAM>(f.rtfPath.c_str()));
                        else
                            StockStreamIn(**editor, ReadWholeFile(f.rtfPath), SF_RTF);
                        (**editor).Paint();
                    },
                    [editor, &f, engine] { return LoadedWrapped(**editor, engine, f.rtfText); }};
    });
}

// A loaded editor, shared by the runs of the work that follow.
std::unique_ptr<Editor> Loaded(const Files& f, bool engine) {
    auto editor = engine ? MakeEngine() : MakeStock();
    if (!editor) return nullptr;
    if (engine)
        editor->Send(VXM_LOADANSIFILE, 0, reinterpret_cast<LPARAM>(f.textPath.c_str()));
    else
        StockStreamIn(*editor, f.text, SF_TEXT);
    editor->Paint();
    return editor;
}

// The engine takes column and line directly. The stock control takes a character index, so the
// start of the middle line plus 10 is used, with start and end equal for an empty selection, and
// it has to be told to scroll the caret into view. The paint at the end leaves nothing of this for
// the first timed keystroke.
void CaretToMiddle(const Editor& editor, bool engine) {
    const LRESULT lines = LineCount(editor, engine);
    if (engine) {
        editor.Send(VXM_SETCARETPOS, 10, lines / 2);
    } else {
        const LRESULT at = editor.Send(EM_LINEINDEX, lines / 2) + 10;
        editor.Send(EM_SETSEL, at, at);
        editor.Send(EM_SCROLLCARET);
    }
    editor.Paint();
}

// The engine answers the address of {column, line}.
uint32_t CaretLine(const Editor& editor) {
    const auto* position = reinterpret_cast<const uint32_t*>(editor.Send(VXM_GETCARETPOS));
    return position ? position[1] : 0;
}

WorkMaker Keystrokes(const Editor& editor, bool engine) {
    constexpr int Keys = 500;
    return WorkMaker([&editor, engine] {
        // The length is read anew before each run, because the runs share one editor and each
        // leaves its 500 letters in it.
        auto before = std::make_shared<LRESULT>(0);
        return Work{[&editor, engine, before] {
                        CaretToMiddle(editor, engine);
                        *before = TextLength(editor);
                        return true;
                    },
                    [&editor] {
                        // Types a to z over and over: i = 25 gives 'z' and i = 26 gives 'a' again.
                        // UpdateWindow after each key forces its painting at once; otherwise the
                        // paints would merge into one and the time would cover little more than
                        // the input.
                        for (int i = 0; i < Keys; ++i) {
                            editor.Send(WM_CHAR, static_cast<WPARAM>('a' + i % 26), 1);
                            UpdateWindow(editor.Window());
                        }
                    },
                    [&editor, before] { return TextLength(editor) == *before + Keys; }};
    });
}

WorkMaker PageDowns(const Editor& editor, bool engine) {
    constexpr int Pages = 100;
    return WorkMaker([&editor, engine] {
        return Work{[&editor, engine] {
                        // Each run starts from the top, so that all runs page through the same
                        // stretch of the document and 100 pages remain below the caret.
                        if (engine)
                            editor.Send(VXM_SETCARETPOS, 0, 0);
                        else
                            editor.Send(EM_SETSEL, 0, 0);
                        editor.Paint();
                        return true;
                    },
                    [&editor] {
                        for (int i = 0; i < Pages; ++i) {
                            editor.Send(WM_KEYDOWN, VK_NEXT, 1);
                            // In the key-up's lParam the repeat count is 1 and the two top bits
                            // are set, as Windows sends it for a key that was down and is being
                            // released.
                            editor.Send(WM_KEYUP, VK_NEXT, 0xC0000001);
                            UpdateWindow(editor.Window());
                        }
                    },
                    [&editor, engine] {
                        // Every page-down moved the caret on: a screen holds more than this
                        // many lines.
                        constexpr LRESULT LinesPerPage = 10;
                        if (engine) return CaretLine(editor) > Pages * LinesPerPage;
                        DWORD start = 0;
                        editor.Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
                        return editor.Send(EM_LINEFROMCHAR, start) > Pages * LinesPerPage;
                    }};
    });
}

WorkMaker FindMiss(const Editor& editor, bool engine) {
    static const char Pattern[] = "zebrafinch";
    return WorkMaker([&editor, engine] {
        // Starts at 1, meaning found, so that the check can pass only after the search itself has
        // stored a 0.
        auto found = std::make_shared<LRESULT>(1);
        return Work{
            [&editor, engine] {
                if (engine)
                    editor.Send(VXM_SETCARETPOS, 0, 0);
                else
                    editor.Send(EM_SETSEL, 0, 0);
                return true;
            },
            [&editor, engine, found] {
                if (engine) {
                    *found = editor.Send(VXM_FINDTEXT, 0x08 | 0x20, reinterpret_cast<LPARAM>(Pattern));
                } else {
                    // The range 0 to -1 is the whole document. EM_FINDTEXT answers a position or
                    // -1, and the comparison turns that into 1 or 0, the form the check expects
                    // for both controls.
                    FINDTEXTA find{{0, -1}, Pattern};
                    *found = editor.Send(EM_FINDTEXT, FR_DOWN, reinterpret_cast<LPARAM>(&find)) >= 0;
                }
            },
            [&editor, engine, found] {
                // A miss counts only where a word that is there is found.
                if (*found != 0) return false;
                static const char Present[] = "harvests";
                if (engine) {
                    editor.Send(VXM_SETCARETPOS, 0, 0);
                    return editor.Send(VXM_FINDTEXT, 0x08 | 0x20, reinterpret_cast<LPARAM>(Present)) == 1;
                }
                FINDTEXTA find{{0, -1}, Present};
                return editor.Send(EM_FINDTEXT, FR_DOWN, reinterpret_cast<LPARAM>(&find)) >= 0;
            }};
    });
}

WorkMaker SaveRtf(const Files& f, const Editor& editor, bool engine) {
    return WorkMaker([&f, &editor, engine] {
        return Work{[&f] {
                        // Removes the result of the run before; otherwise a save that failed could
                        // pass its check on the older file.
                        DeleteFileA(f.savePath.c_str());
                        return true;
                    },
                    [&f, &editor, engine] {
                        if (engine) {
                            editor.Send(VXM_SAVERTFFILE, 0, reinterpret_cast<LPARAM>(f.savePath.c_str()));
                        } else {
                            // The stock control can only stream out, so writing the file is part
                            // of its timed work, as it is for the engine, which writes the file
                            // itself.
                            std::string out;
                            EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, StreamOut};
                            editor.Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
                            WriteWholeFile(f.savePath, out);
                        }
                    },
                    [&f] {
                        // RTF that holds at least the bytes of the text.
                        return FileSize(f.savePath) >= f.text.size() &&
                               ReadWholeFile(f.savePath).starts_with("{\\rtf");
                    }};
    });
}

// ---- Scaling -------------------------------------------------------------------------

size_t ProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize
                                                                                 : 0;
}

// Loads, paginates, edits and saves documents of growing size with the engine alone. Times are
// divided by the megabytes, so a column that stays level from row to row means that the cost grows
// in line with the size. An input file that cannot be written or an editor that cannot be made
// ends the table early.
void Scaling(const Files& f, bool quick) {
    std::printf(
        "\n| size | load ms/MB | paginate ms/MB | save ms/MB | keystroke ms | memory growth MB | done |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    const std::vector<size_t> sizes = quick ? std::vector<size_t>{1, 4} : std::vector<size_t>{1, 4, 16, 64};
    for (size_t mb : sizes) {
        const std::string path = f.folder + "\\scale.txt";
        if (!WriteWholeFile(path, PlainText(mb * Megabyte))) return;
        // Read after the generated text has been released and before the editor exists, so that
        // the growth reflects the loaded document.
        const size_t memoryBefore = ProcessMemory();
        auto editor = MakeEngine();
        if (!editor) return;
        auto start = Clock::now();
        const bool loaded = editor->Send(VXM_LOADANSIFILE, 0, reinterpret_cast<LPARAM>(path.c_str())) != 0;
        editor->Paint();
        const double load = Milliseconds(Clock::now() - start);
        start = Clock::now();
        editor->Send(VXM_PAGINATE);
        const double paginate = Milliseconds(Clock::now() - start);
        const LRESULT pages = HIWORD(editor->Send(VXM_GETPAGEINFO));
        // The caret goes to the middle before the clock restarts, so that only the typing and its
        // painting are timed.
        CaretToMiddle(*editor, true);
        start = Clock::now();
        constexpr int Keys = 50;
        for (int i = 0; i < Keys; ++i) {
            editor->Send(WM_CHAR, 'x', 1);
            UpdateWindow(editor->Window());
        }
        // The time for one keystroke, not divided by the size: it shows whether typing slows down
        // as the document grows.
        const double key = Milliseconds(Clock::now() - start) / Keys;
        const std::string saved = f.folder + "\\scale-saved.txt";
        start = Clock::now();
        const bool wrote =
            editor->Send(VXM_SAVEANSIFILE, 0x1042, reinterpret_cast<LPARAM>(saved.c_str())) != 0;
        const double save = Milliseconds(Clock::now() - start);
        const size_t growth = ProcessMemory() - std::min(memoryBefore, ProcessMemory());
        const bool done = loaded && wrote && pages > 1 && FileSize(saved) >= mb * Megabyte;
        std::printf("| %zu MB | %.1f | %.1f | %.1f | %.3f | %.1f | %s |\n", mb, load / mb, paginate / mb,
                    save / mb, key, static_cast<double>(growth) / Megabyte, done ? "yes" : "NO");
        std::fflush(stdout);
        // Closes the editor before its files are deleted and before the next, larger document is
        // measured.
        editor.reset();
        DeleteFileA(path.c_str());
        DeleteFileA(saved.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, scaling = false;
    std::string folder = ".";
    // An argument that is not one of the two options is taken as the folder, and the last one
    // given wins. Without one the files go to the current directory.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--scaling")
            scaling = true;
        else
            folder = arg;
    }
    // Both libraries have to be loaded before the first editor is made, since CreateWindowExA
    // finds a control only once its class is registered; riched20.dll does that while loading.
    HMODULE engine = LoadLibraryA("kvrtc70.dll");
    HMODULE stock = LoadLibraryA("riched20.dll");
    if (!engine || !stock) {
        std::fprintf(stderr, "kvrtc_bench: cannot load %s\n", engine ? "riched20.dll" : "kvrtc70.dll");
        return 2;
    }
    // The work makers below hold references to this object, so it has to stay in place until the
    // last measurement.
    Files f;
    f.folder = folder;
    f.text = PlainText(Megabyte);
    RtfProse rtf = RtfText(Megabyte);
    f.rtf = std::move(rtf.rtf);
    f.rtfText = std::move(rtf.text);
    f.textPath = folder + "\\bench.txt";
    f.rtfPath = folder + "\\bench.rtf";
    f.savePath = folder + "\\bench-saved.rtf";
    if (!WriteWholeFile(f.textPath, f.text) || !WriteWholeFile(f.rtfPath, f.rtf)) {
        std::fprintf(stderr, "kvrtc_bench: cannot write the input files in %s\n", folder.c_str());
        return 2;
    }
    // Odd counts, so that the median is a time that was really measured. Work that fails its check
    // is marked in the table; the exit code 2 is for setup that failed.
    const int runs = quick ? 3 : 7;
    std::printf("| work | stock ms | ours ms | ratio | goal |\n|---|---|---|---|---|\n");
    Report("load, wrap and show 1 MB of text", MeasureBoth(runs, LoadText(f, false), LoadText(f, true)),
           "20x");
    Report("load, wrap and show 1 MB of RTF", MeasureBoth(runs, LoadRtf(f, false), LoadRtf(f, true)), "15x");
    {
        // These two editors serve all the work in this block, in order, so the later pieces run on
        // text that already holds the typed letters. The block closes both windows before the
        // libraries with their window procedures are freed below.
        auto stockEditor = Loaded(f, false);
        auto ourEditor = Loaded(f, true);
        if (!stockEditor || !ourEditor) return 2;
        Report("500 keystrokes in mid-document, each painted",
               MeasureBoth(runs, Keystrokes(*stockEditor, false), Keystrokes(*ourEditor, true)), "3x");
        Report("100 page-downs, each painted",
               MeasureBoth(runs, PageDowns(*stockEditor, false), PageDowns(*ourEditor, true)), "1.5x");
        Report("a find that misses, 1 MB",
               MeasureBoth(runs, FindMiss(*stockEditor, false), FindMiss(*ourEditor, true)), "3x");
        Report("save 1 MB as RTF",
               MeasureBoth(runs, SaveRtf(f, *stockEditor, false), SaveRtf(f, *ourEditor, true)), "1x");
    }
    if (scaling) Scaling(f, quick);
    DeleteFileA(f.textPath.c_str());
    DeleteFileA(f.rtfPath.c_str());
    DeleteFileA(f.savePath.c_str());
    FreeLibrary(stock);
    FreeLibrary(engine);
    return 0;
}
