// What the editing operations share: the limits of a line's text, the tests a line's
// flags answer, moving bytes in and out of a line's text, and bringing the caret, layout
// and screen up to date after an edit at the caret.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/reformat.h"
#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc::edit {

// A line's text stays below the store's block size.
inline constexpr uint32_t LineByteLimit = 16384;
// Room kept free at the end of a line that typing or insertion fills.
inline constexpr uint32_t LineByteReserve = 16;
// The longest segment one line takes from an insertion, and the furthest caret column.
inline constexpr uint32_t MaxSegmentBytes = LineByteLimit - LineByteReserve - 1;  // 16,367
inline constexpr uint8_t Blank = 0x20;

constexpr uint16_t Bit(LineFlag flag) { return static_cast<uint16_t>(flag); }
inline bool HasFlag(const LineRecord& line, LineFlag flag) { return (line.flags & Bit(flag)) != 0; }
void SetFlag(LineRecord& line, LineFlag flag, bool on);

// A protected line while protect override is off.
bool ProtectedFor(const EngineRecord& rec, const LineRecord& line);
bool HeadingRefuses(const EngineRecord& rec, const LineRecord& line);
bool EndsParagraph(uint16_t flags);
bool EndsPage(const LineRecord& line);
uint16_t TypedRunType(const EngineRecord& rec);
uint16_t EndColumn(LineRef ref, const LineRecord& line);

bool InsertLineBytes(Engine& e, LineRecord& line, uint16_t at, const uint8_t* bytes, uint16_t count,
                     uint8_t fill = Blank);
bool RemoveLineBytes(Engine& e, LineRecord& line, uint16_t at, uint16_t count);
uint8_t ByteAt(Engine& e, const LineRecord& line, uint16_t at);
uint16_t RunTypeAt(Engine& e, const LineRecord& line, uint16_t at);

bool GiveCaretAttributes(Engine& e, LineRecord& line, const uint8_t* bytes, uint16_t count);
std::optional<uint16_t> PadToCaret(Engine& e, LineRecord& line);
bool JoinInto(Engine& e, LineRef upperRef, LineRef lowerRef, uint16_t pad);
// Moves `count` bytes at `from` of one line, with their runs, to `at` of another line;
// runs are merged where they meet, and both lines are measured. False when memory ran
// out: the text is then unchanged.
bool MoveLineBytes(Engine& e, LineRef fromRef, uint16_t from, uint16_t count, LineRef toRef, uint16_t at);

void UpdateCaretX(Engine& e);
void ReadAttributes(Engine& e);
int CaretLineHeightNow(Engine& e);
bool KeepCaretRowInView(Engine& e);
// Marks the document modified, raising VXN_MODIFIED on its first change. False when the
// parent destroyed the window or replaced the document meanwhile: the edit then stops.
bool MarkChanged(Engine& e);

// VXN_HSCROLLED and the horizontal bar when the horizontal offset moved from `before`.
void ReportOffset(Engine& e, int32_t before);

// The caret state an edit compares with afterwards.
struct Before {
    explicit Before(const EngineRecord& rec)
        : line(rec.CaretLine), lines(rec.LineCount), offset(rec.HScrollPos), height(rec.CaretLineHeight) {}
    uint32_t line;
    uint32_t lines;
    int32_t offset;
    uint16_t height;
};

// What an edit changed on the screen: the caret line, it and what follows, the whole view,
// or a split of the caret line that kept its height, after which the view stayed or
// moved down by the new line's height.
enum class Redraw : uint8_t { Line, ToEnd, Whole, Split, SplitScrolled };

bool Redisplay(Engine& e, const Before& before, Redraw redraw, FmtCaretMode mode);

}  // namespace kvrtc::edit
