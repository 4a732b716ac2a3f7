// A document without an engine window: an engine record, a real page store with its swap
// file, and the line and run pools of a new document, with helpers that build lines of
// text and runs and read them back.
//
//     DocFixture doc;
//     const LineRef line = doc.AppendLine("ab\tc", {Text(2), Tab(), Text(1, Bold)});
//     CHECK(doc.Runs(line) == std::vector{Text(2), Tab(), Text(1, Bold)});
//
// With a window, the engine's notifications reach a parent that records their codes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "state/engine.h"
#include "state/engine_record.h"
#include "store/line_record.h"
#include "store/page_store.h"

namespace kvrtc::test {

inline constexpr uint8_t TestEndMark = 0xA4;
inline constexpr uint8_t Bold = 0x01;
inline constexpr uint8_t Italic = 0x04;
inline constexpr uint16_t ParagraphEnd = 0x0014;  // LINE_HARDEND and displayed
inline constexpr uint16_t TestAscent = 10;
inline constexpr uint16_t TestDescent = 3;

// A run as tests write and read it; an object run's attributes are those of its record.
struct RunSpec {
    uint16_t type = RUN_TEXT;
    uint16_t length = 0;
    uint8_t style = 0;
    uint8_t color = 0;
    uint16_t font = 0;
    uint16_t width = 0;  // object runs: the width in the record's head
    bool operator==(const RunSpec&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RunSpec& run);

inline RunSpec Text(uint16_t length, uint8_t style = 0, uint8_t color = 0, uint16_t font = 0) {
    return {RUN_TEXT, length, style, color, font, 0};
}
inline RunSpec Tab(uint8_t style = 0) { return {RUN_TAB, 1, style, 0, 0, 0}; }
inline RunSpec Picture(uint8_t style = 0, uint8_t color = 0, uint16_t font = 0, uint16_t width = 40) {
    return {RUN_PICTURE, 1, style, color, font, width};
}
inline RunSpec Object(uint8_t style = 0) { return {RUN_OBJECT, 1, style, 0, 0, 0}; }
inline RunSpec Field(uint16_t id, uint8_t style = 0) { return {id, 1, style, 0, 0, 0}; }

// Marker bytes spelled into test text.
inline constexpr char PictureByte = '\x04';
inline constexpr char ObjectByte = '\x06';
inline constexpr char FieldByte = '\x01';

struct FixtureOptions {
    bool window = false;  // a window whose parent records the notifications
    // The last line gets a run over its end mark, as a new document's first line does once
    // it has taken the caret attributes; without it the pools are as they were created.
    bool endMarkRun = true;
    StoreServices services;  // the host's files and memory unless a test replaces them
};

class DocFixture {
public:
    explicit DocFixture(FixtureOptions options = {});
    ~DocFixture();
    DocFixture(const DocFixture&) = delete;
    DocFixture& operator=(const DocFixture&) = delete;

    // Appends a line before the document's last line, keeping the caret on the last line.
    // Without runs, one plain text run covers the text. Object runs get records.
    LineRef AppendLine(std::string_view text, std::vector<RunSpec> runs = {}, uint16_t flags = ParagraphEnd,
                       uint16_t ascent = TestAscent, uint16_t descent = TestDescent);
    // Gives the document's last line this text, whose last byte is the end mark, and these
    // runs; without runs, one plain text run covers the text.
    void SetLastLine(std::string_view text, std::vector<RunSpec> runs = {});
    // Puts the caret at a line number and column.
    void PlaceCaret(uint32_t lineNumber, uint16_t column = 0);

    // The lines in document order, the last line at the end.
    std::vector<LineRef> Lines();
    LineRef LineAt(uint32_t number);
    std::string Text(LineRef ref);
    std::vector<RunSpec> Runs(LineRef ref);
    // A record of a type-5-or-above run with the given head, as the object code makes them.
    PageHandle NewObjectRecord(const RunSpec& run);

    // The codes that reached the parent, in order (window fixtures only).
    const std::vector<WORD>& Notifications() const { return notifications_; }
    void ClearNotifications() { notifications_.clear(); }

    EngineRecord rec;
    PageStore store;
    Engine e;

private:
    class Events final : public StoreEvents {
    public:
        void StoreFailed(StoreFailure) override {}
    };
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateWindows();
    void AddRuns(LineRecord& line, const std::vector<RunSpec>& runs);

    Events events_;
    HWND parent_ = nullptr;
    std::vector<WORD> notifications_;
};

}  // namespace kvrtc::test
