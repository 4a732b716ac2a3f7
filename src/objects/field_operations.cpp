/*
 * Answers the window messages that search, change, size, fill and delete input fields, either the
 * one at the caret or every run whose id is in a caller's list. A handler unpacks its parameters,
 * copies the field's header out of the page store, changes the copy and writes it back; in most
 * cases the caret line and the view are refreshed afterwards. A field that shows table data has
 * its text looked up by id, while the text of other fields lies right behind the header in the
 * field's own block. List operations walk all lines and measure them again, and a search finishes
 * an open field editor before it may move the caret.
 */
#include "objects/field_operations.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/units.h"
#include "base/wait_cursor.h"
#include "engine/undo_history.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_update.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/scroll_bars.h"
#include "layout/status_line.h"
#include "objects/field_editor.h"
#include "objects/field_table.h"
#include "objects/object_frame.h"
#include "objects/object_insert.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "store/page_store.h"
#include "store/style_runs.h"

namespace kvrtc {
namespace {

// Answers for a caret that stands on no usable field. NoField is also given while the document is
// not usable, and by the size message for a field whose width cannot be set.
constexpr LRESULT NoField = -1;
constexpr LRESULT NoFieldFlags = 0xFFFF;
constexpr LRESULT NoFieldNumber = 255;
// Bits no flag operation changes: whether the field shows table data, and the kept bit.
constexpr uint16_t FixedBits =
    static_cast<uint16_t>(FieldFlag::ShowsData) | static_cast<uint16_t>(FieldFlag::Kept);
// FlagMerge::Assign replaces just these bits, plus FixedWidth for a field that shows table data;
// bits outside the set keep their old value.
constexpr uint16_t AssignableBits =
    static_cast<uint16_t>(FieldFlag::AlignMask) | static_cast<uint16_t>(FieldFlag::Input) |
    static_cast<uint16_t>(FieldFlag::Enabled) | static_cast<uint16_t>(FieldFlag::LineControl) |
    static_cast<uint16_t>(FieldFlag::MultiLine);
constexpr uint16_t CollapsedBit = static_cast<uint16_t>(LineFlag::Collapsed);

bool Has(uint16_t flags, FieldFlag flag) { return (flags & static_cast<uint16_t>(flag)) != 0; }
// A field with its own text accepts a width at any time; one that shows table data accepts it only
// once FixedWidth is set.
bool SettableWidth(uint16_t flags) {
    return !Has(flags, FieldFlag::ShowsData) || Has(flags, FieldFlag::FixedWidth);
}

// The header is copied out, so the page lock ends with this call and callers may resize or free
// the block afterwards. On failure the caller's copy stays as it was.
bool ReadHead(Engine& e, PageHandle record, FieldHead& head) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    std::memcpy(&head, lock.Data(), sizeof head);
    return true;
}
// Overwrites only the header; the text stored behind it stays. A change of nameLen must go through
// SetOwnText, which keeps the block's size in step with it.
bool WriteHead(Engine& e, PageHandle record, const FieldHead& head) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    std::memcpy(lock.Data(), &head, sizeof head);
    return true;
}
// The stored length is capped by the bytes the block really has behind the header, so a length
// that is too large cannot lead to a read past the block. A block that cannot be locked reads as
// empty text.
std::string OwnText(Engine& e, PageHandle record) {
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return {};
    FieldHead head{};
    std::memcpy(&head, lock.Data(), sizeof head);
    const size_t room = lock.Size() > sizeof head ? lock.Size() - sizeof head : 0;
    return {reinterpret_cast<const char*>(lock.Data() + sizeof head), std::min<size_t>(head.nameLen, room)};
}

// Gives a record a new own text, resizing it; the run's handle follows a moved block.
bool SetOwnText(Engine& e, const CaretObject& at, std::string_view text) {
    // The text may have at most 65535 bytes, as nameLen is a 16-bit count. The header is read
    // before the resize and written again after it, so style, flags and width survive while the
    // length changes.
    FieldHead head{};
    if (!ReadHead(e, at.record, head)) return false;
    PageHandle record = at.record;
    if (text.size() != head.nameLen) {
        record = e.store.ReAlloc(at.record, static_cast<uint32_t>(sizeof head + text.size()));
        if (!record) return false;
        if (record != at.record)
            if (auto run = LockRun(e, at.run)) run->object = record;
    }
    const PageLock lock = LockBlock(e.store, record);
    if (!lock) return false;
    head.nameLen = static_cast<uint16_t>(text.size());
    std::memcpy(lock.Data(), &head, sizeof head);
    if (!text.empty()) std::memcpy(lock.Data() + sizeof head, text.data(), text.size());
    return true;
}

// Sums the font's printer widths, so the result is in printer pixels like the stored field width.
// An unknown font gives 0, which FieldFillMessage must catch before it divides.
uint32_t TextWidth(Engine& e, uint16_t font, std::string_view text) {
    const FontRecord* record = FontTableGet(e, font);
    if (!record) return 0;
    uint32_t width = 0;
    // The cast keeps the index within 0 to 255: where char is signed, a byte such as 0xE4 would
    // otherwise index with -28.
    for (char c : text) width += record->printer.widths[static_cast<uint8_t>(c)];
    return width;
}

// Does nothing while the Redraw state is off, so a caller that switched redrawing off has to bring
// the view, caret, status line and scroll bars up to date itself.
void RedrawView(Engine& e) {
    if (!e.rec.States.Has(State::Redraw)) return;
    ViewRepaint(e, false);
    CaretUpdate(e);
    ViewUpdateStatusLine(e);
    ScrollSyncVert(e);
    ScrollSyncHorz(e);
}

bool IsLastLine(LineRef ref) { return ref == LastLineRef; }

// A line that was shown and is now collapsed, or the other way round, moves every page
// after it: pagination starts again from the first line.
void RepaginateFromStart(Engine& e) {
    // The last line's Next leads round to the first line. The walks over the whole document below
    // find their start the same way.
    LineRef first;
    if (auto last = LockLine(e, LastLineRef)) first = last->Next();
    LayoutMarkReflow(e.rec, 0, 0, first);
}

// Applies a merge's collapsed state to a line; answers whether it changed.
bool ApplyCollapsed(LineRecord& line, const MergedFlags& merged, bool lineControl) {
    if (!lineControl) return false;
    const uint16_t before = line.flags;
    line.flags = merged.collapsed ? (line.flags | CollapsedBit) : (line.flags & ~CollapsedBit);
    return line.flags != before;
}

// A list as callers pass it: {u8 count, u8 ids} or {u16 count, u16 ids}.
std::optional<std::vector<uint16_t>> ByteList(LPARAM list) {
    // The count comes first and is trusted as given: the bytes {2, 7, 9} yield the ids 7 and 9. A
    // null list yields nothing, which differs from a list with count 0: a search takes the first
    // as any field and the second as no field.
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    if (!bytes) return std::nullopt;
    return std::vector<uint16_t>(bytes + 1, bytes + 1 + bytes[0]);
}
std::optional<std::vector<uint16_t>> WordList(LPARAM list) {
    const auto* words = reinterpret_cast<const uint16_t*>(list);
    if (!words) return std::nullopt;
    return std::vector<uint16_t>(words + 1, words + 1 + words[0]);
}

bool Listed(std::span<const uint16_t> ids, uint16_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// After a list changed fields: a caret past the last line's end mark comes back to it.
void ClampCaretToEnd(Engine& e) {
    EngineRecord& rec = e.rec;
    if (rec.CaretLineRef != LastLineRef) return;
    auto line = LockLine(e, LastLineRef);
    if (!line) return;
    // The end mark is the last byte in use: with usedLen 6 it sits at column 5, so a caret at
    // column 9 comes back to 5. An empty line gives column 0.
    const uint16_t end = line->usedLen > 0 ? static_cast<uint16_t>(line->usedLen - 1) : 0;
    if (rec.CaretColumn >= end) rec.CaretColumn = end;
    line.Release();
    ObjectRefreshCaretLine(e);
}

// Changes every listed field in one walk and repaints once at the end. Only a null list is a
// failure; a list whose ids occur nowhere still answers true, and a field whose record cannot be
// read is passed over.
bool FieldSetFlagsList(Engine& e, std::optional<std::vector<uint16_t>> ids, uint16_t word, FlagMerge mode) {
    if (!ids) return false;
    bool visibilityChanged = false;
    LineRef first;
    if (auto last = LockLine(e, LastLineRef)) first = last->Next();
    for (LineWalker walk(e, first); walk; walk.Next()) {
        for (RunWalker run(e, *walk); run; run.Next()) {
            if (run->type < RUN_FIELD || !Listed(*ids, run->type)) continue;
            FieldHead head{};
            if (!ReadHead(e, run->object, head)) continue;
            // The line's collapsed bit is read anew for each run. When several listed fields with
            // LineControl stand in one line, the last of them therefore decides whether the line
            // is collapsed.
            const MergedFlags merged =
                FieldMergeFlags(head.flags, (walk->flags & CollapsedBit) != 0, word, mode, walk.IsLast());
            head.flags = merged.flags;
            WriteHead(e, run->object, head);
            // Visibility is compared before and after rather than the bit itself, because the bit
            // can change without altering whether the line is shown, and only a line that appears
            // or vanishes moves the pages.
            const bool shown = LineIsShown(e.rec, *walk);
            ApplyCollapsed(*walk, merged, Has(merged.flags, FieldFlag::LineControl));
            visibilityChanged |= shown != LineIsShown(e.rec, *walk);
        }
        // CalcLineHeight's result is added as a change to the document height, not as a total. The
        // last line is left out of this measuring.
        if (!walk.IsLast()) e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, CalcLineHeight(e, *walk, true));
    }
    if (visibilityChanged) RepaginateFromStart(e);
    ClampCaretToEnd(e);
    RedrawView(e);
    return true;
}

LRESULT SetCurrentFlags(Engine& e, uint16_t word, FlagMerge mode) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head)) return 0;
    DocMarkModified(e);
    auto line = LockLine(e, e.rec.CaretLineRef);
    if (!line) return 0;
    // Remembered before the merge overwrites the flags, since only the step from flexible to fixed
    // width may set a new width below.
    const bool wasFixed = Has(head.flags, FieldFlag::FixedWidth);
    const MergedFlags merged = FieldMergeFlags(head.flags, (line->flags & CollapsedBit) != 0, word, mode,
                                               IsLastLine(e.rec.CaretLineRef));
    head.flags = merged.flags;
    // A table field that becomes fixed starts with the printer width of its own text, capped at
    // 65535. When it was fixed already, the width set earlier stays.
    if (!wasFixed && Has(head.flags, FieldFlag::FixedWidth) && Has(head.flags, FieldFlag::ShowsData))
        head.head.width = static_cast<uint16_t>(
            std::min<uint32_t>(TextWidth(e, head.head.font, OwnText(e, at->record)), 0xFFFF));
    if (!WriteHead(e, at->record, head)) return 0;
    const bool shown = LineIsShown(e.rec, *line);
    ApplyCollapsed(*line, merged, Has(merged.flags, FieldFlag::LineControl));
    const bool visibilityChanged = shown != LineIsShown(e.rec, *line);
    line.Release();
    ObjectRefreshCaretLine(e);
    if (visibilityChanged) RepaginateFromStart(e);
    RedrawView(e);
    return 1;
}

// The options travel in the high byte of the low word: a wParam of 0x0500 gives options 5.
uint16_t LocateOptions(WPARAM wParam) { return static_cast<uint8_t>(HIBYTE(LOWORD(wParam))); }

// One candidate run of the search.
struct FieldSpot {
    uint16_t column;
    uint16_t type;
    PageHandle record;
};

// Collects the line's fields with their starting columns, found by adding up run lengths: text of
// 4, a field of 1, text of 3 and a field of 1 give columns 4 and 8. Empty field runs are left out,
// as there is no position to place the caret on.
std::vector<FieldSpot> LineFields(Engine& e, const LineRecord& line) {
    std::vector<FieldSpot> spots;
    uint32_t start = 0;
    for (RunWalker run(e, line); run; run.Next()) {
        if (run->type >= RUN_FIELD && run->length > 0)
            spots.push_back({static_cast<uint16_t>(start), run->type, run->object});
        start += run->length;
    }
    return spots;
}

// Decides whether a field meets the search options. It keeps a pointer to the id list, so the list
// must outlive it; a null pointer lets all ids pass.
class Locator {
public:
    Locator(Engine& e, uint8_t options, const std::vector<uint16_t>* ids)
        : e_(e), options_(options), ids_(ids) {}

    bool Accept(const LineRecord& line, const FieldSpot& spot) const {
        if (ids_ && !Listed(*ids_, spot.type)) return false;
        FieldHead head{};
        if (!ReadHead(e_, spot.record, head)) return false;
        const EngineRecord& rec = e_.rec;
        // In FieldAttributes mode the input condition is dropped, so fields without the Input flag
        // can be reached too.
        if ((options_ & LOCATE_INPUT) && !rec.Modes.Has(Mode::FieldAttributes) &&
            !Has(head.flags, FieldFlag::Input))
            return false;
        if (options_ & LOCATE_ENABLED) {
            // FieldsAllEnabled stands in for the field's own flag, but not for the line's state: a
            // field in a collapsed or undisplayed line is refused either way.
            const bool enabled =
                Has(head.flags, FieldFlag::Enabled) || rec.Options.Has(Option::FieldsAllEnabled);
            const auto flags = Flags<LineFlag>::FromWord(line.flags);
            if (!enabled || !flags.Has(LineFlag::Displayed) || flags.Has(LineFlag::Collapsed)) return false;
        }
        return true;
    }

    EngineRecord& rec() { return e_.rec; }

private:
    Engine& e_;
    uint8_t options_;
    const std::vector<uint16_t>* ids_;
};

}  // namespace

// Works out the new flags and collapsed state without touching the document; the callers write
// both. The fixed bits are masked from the word first, so no mode can turn a plain field into a
// table field or back, and FixedWidth is masked too unless the field shows table data.
MergedFlags FieldMergeFlags(uint16_t flags, bool collapsed, uint16_t word, FlagMerge mode, bool lastLine) {
    const bool table = Has(flags, FieldFlag::ShowsData);
    const uint16_t fixed = static_cast<uint16_t>(FieldFlag::FixedWidth);
    word &= static_cast<uint16_t>(~FixedBits);
    if (!table) word &= static_cast<uint16_t>(~fixed);
    uint16_t result = flags;
    switch (mode) {
        case FlagMerge::Assign: {
            const uint16_t taken = static_cast<uint16_t>(AssignableBits | (table ? fixed : 0));
            result = static_cast<uint16_t>((flags & ~taken) | (word & taken));
            break;
        }
        case FlagMerge::Set:
            result = static_cast<uint16_t>(flags | word);
            break;
        case FlagMerge::Clear:
            result = static_cast<uint16_t>(flags & ~word);
            break;
    }
    MergedFlags merged{result, collapsed};
    // A field with LineControl hides its line while it is disabled: clearing Enabled on a middle
    // line collapses it, setting Enabled shows it again. The last line never collapses this way.
    // Without LineControl the line keeps the state passed in.
    if (Has(result, FieldFlag::LineControl)) merged.collapsed = !Has(result, FieldFlag::Enabled) && !lastLine;
    return merged;
}

// Searches from the caret in either direction and only reports the place; FieldLocate moves the
// caret. With LOCATE_WRAP it goes on past the document's end and finishes in the part of the start
// line not yet looked at.
std::optional<FoundField> FieldFind(Engine& e, uint8_t options, const std::vector<uint16_t>* ids) {
    EngineRecord& rec = e.rec;
    const Locator locator(e, options, ids);
    const bool forward = options & LOCATE_FORWARD;
    const bool wrap = options & LOCATE_WRAP;
    const uint16_t caret = rec.CaretColumn;

    LineWalker walk(e, rec.CaretLineRef);
    if (!walk) return std::nullopt;
    // The field the caret stands on is passed over; so is a disabled one next to text.
    const auto startSpots = LineFields(e, *walk);
    const auto startAt = std::find_if(startSpots.begin(), startSpots.end(),
                                      [&](const FieldSpot& s) { return s.column == caret; });
    bool skipStart = false;
    if (startAt != startSpots.end()) {
        FieldHead head{};
        const bool disabled = ReadHead(e, startAt->record, head) && !Has(head.flags, FieldFlag::Enabled);
        skipStart = rec.CaretRunType == startAt->type ||
                    (disabled && rec.CaretRunType < RUN_FIELD && !rec.Options.Has(Option::FieldsAllEnabled));
    }
    // Splits the start line between its two visits. Searching forward from column 5 with fields at
    // 2, 5 and 9, the first visit offers 9, and also 5 unless it is skipped; the visit after
    // wrapping offers only 2. The field at the caret is thus never found by going round.
    const auto inStartLine = [&](const FieldSpot& s, bool again) {
        if (again) return forward ? s.column < caret : s.column > caret;
        if (s.column == caret) return !skipStart;
        return forward ? s.column > caret : s.column < caret;
    };

    uint32_t number = rec.CaretLine;
    bool wrapped = false;
    // A complete wrapped search visits LineCount + 1 lines, the start line twice: 4 visits for 3
    // lines. The bound lies a little above that and ends the loop even if the links never lead
    // back to the start line.
    const uint64_t limit = uint64_t{rec.LineCount} + 2;
    for (uint64_t visited = 0; walk && visited <= limit; ++visited) {
        const bool startLine = walk.Ref() == rec.CaretLineRef;
        const bool again = startLine && wrapped;
        auto spots = startLine ? startSpots : LineFields(e, *walk);
        // Fields were gathered left to right; a backward search has to meet the rightmost one
        // first.
        if (!forward) std::reverse(spots.begin(), spots.end());
        for (const FieldSpot& spot : spots) {
            if (startLine && !inStartLine(spot, again)) continue;
            if (!locator.Accept(*walk, spot)) continue;
            return FoundField{walk.Ref(), number, spot.column, spot.type};
        }
        if (again) return std::nullopt;
        const bool atEnd = forward ? walk.IsLast() : walk.IsFirst();
        if (atEnd) {
            if (!wrap) return std::nullopt;
            wrapped = true;
            // The line number must be set by hand when the walk steps across the end: 0 for the
            // first line, LineCount - 1 for the last. Both numbers end up as the caret's line in
            // FieldLocate.
            if (forward) {
                walk.StepNext();
                number = 0;
            } else {
                walk.StepPrev();
                number = rec.LineCount > 0 ? rec.LineCount - 1 : 0;
            }
        } else {
            forward ? walk.Next() : walk.Prev();
            number += forward ? 1 : -1;
        }
    }
    return std::nullopt;
}

// Answers the id of the field found, or 0 with the caret left where it was.
uint16_t FieldLocate(Engine& e, uint8_t options, const std::vector<uint16_t>* ids) {
    const auto found = FieldFind(e, options, ids);
    if (!found) return 0;
    ObjectPlaceCaret(e, found->line, found->number, found->column);
    return found->id;
}

void FieldSetSizeList(Engine& e, std::span<const uint16_t> ids, int32_t width, bool printerPixels) {
    const WaitCursor wait;
    const ObjectScale s = ObjectPrinterScale(e);
    const uint16_t upi = e.rec.UnitsPerInch;
    // Widths are stored in printer pixels: 127 units at 254 units per inch and 300 dpi become 150.
    // A negative width is stored as 0 and one too large as 65535.
    const int64_t pixels = printerPixels ? width : ScaleTruncated(width, s.dpiX, upi);
    const auto stored = static_cast<uint16_t>(std::clamp<int64_t>(pixels, 0, 0xFFFF));
    LineRef first;
    if (auto last = LockLine(e, LastLineRef)) first = last->Next();
    for (LineWalker walk(e, first); walk; walk.Next()) {
        for (RunWalker run(e, *walk); run; run.Next()) {
            if (run->type < RUN_FIELD || !Listed(ids, run->type)) continue;
            FieldHead head{};
            if (!ReadHead(e, run->object, head) || !SettableWidth(head.flags)) continue;
            head.head.width = stored;
            WriteHead(e, run->object, head);
        }
        if (!walk.IsLast()) e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, CalcLineHeight(e, *walk, true));
    }
    ClampCaretToEnd(e);
    if (e.rec.Views.Has(View::ObjectFrame)) FrameCompute(e);
    // The parent is told the width in document units, so a width given in printer pixels is
    // converted back first.
    const int64_t units = printerPixels ? ScaleTruncated(width, upi, s.dpiX) : width;
    NotifyParent(e.hwnd, e.rec, VXN_IFSIZECHANGED, static_cast<LPARAM>(units));
    RedrawView(e);
}

// Sets the text at the caret where the field keeps it: a table field's data goes through
// FieldSetData, unless ownText asks for the text in the field's own record. A null text counts as
// empty, and LengthToNul measures up to the terminator. The limit MaxFieldTextBytes is checked
// only for own text.
bool FieldSetCurrentText(Engine& e, uint16_t length, const char* text, bool ownText) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head)) return false;
    const size_t size = !text ? 0 : length == LengthToNul ? std::strlen(text) : length;
    // A store that fails is reported, so that the editor keeps the typed text.
    if (Has(head.flags, FieldFlag::ShowsData) && !ownText)
        return FieldSetData(e, at->type, text, static_cast<uint16_t>(size));
    if (size > MaxFieldTextBytes || !SetOwnText(e, *at, {text ? text : "", size})) return false;
    ObjectRefreshCaretLine(e);
    return true;
}

LRESULT FieldDeleteMessage(Engine& e, WPARAM wParam, LPARAM) {
    EngineRecord& rec = e.rec;
    // The caret's run type says text beside a field that is not enabled: the run decides.
    const auto at = FieldAtCaret(e);
    // On another object the delete finds nothing to remove, yet counts as a change.
    if (at || rec.CaretRunType >= RUN_SEGMENT) DocMarkModified(e);
    if (!at) return 0;
    auto line = LockLine(e, rec.CaretLineRef);
    if (!line) return 0;
    auto run = LockRun(e, at->run);
    if (!run) return 0;
    if (!run->HasNext()) {
        // The line's last run stays, an empty text run with the field's look.
        FieldHead head{};
        // The look must be read before the record is freed, because the text run left behind takes
        // its style, color and font from it.
        if (!ReadHead(e, at->record, head)) return 0;
        e.store.Free(at->record);
        run->type = RUN_TEXT;
        run->length = 0;
        run->text = {head.head.style, head.head.color, head.head.font};
        run.Release();
    } else {
        run.Release();
        // The one byte at the field's start goes, and its run with it.
        if (!RunAdjustLengths(e, *line, at->start, -1, false)) return 0;
    }
    if (TextLock bytes = LockText(e.store, line->text, line->usedLen)) {
        // Closes the gap of the field's single byte: with usedLen 10 and the field at column 4,
        // the 5 bytes from column 5 on move down by one and usedLen becomes 9. Run lengths were
        // shortened above, so both must change together for runs and text to agree.
        std::memmove(bytes.data() + at->start, bytes.data() + at->start + 1, line->usedLen - at->start - 1u);
        --line->usedLen;
    }
    line.Release();
    // No record brings the field back; the older ones would point at wrong text.
    UndoClear(e);
    ObjectRefreshCaretLine(e);
    if (HIBYTE(LOWORD(wParam))) ViewRepaint(e, false);
    return 1;
}

// The answer counts differently for the two kinds of field: data "Bonn" answers 5, with its
// terminator, while the same own text answers 4. A null buffer only asks for the size. The
// buffer's size is not passed in, so the caller must provide enough room.
LRESULT FieldGetTextMessage(Engine& e, WPARAM, LPARAM buffer) {
    if (!e.rec.States.Has(State::DocUsable)) return NoField;
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head)) return NoField;
    auto* out = reinterpret_cast<char*>(buffer);
    if (Has(head.flags, FieldFlag::ShowsData)) {
        std::string data;
        if (!FieldDataText(e, at->type, data)) return 0;
        if (out) std::memcpy(out, data.c_str(), data.size() + 1);
        return static_cast<LRESULT>(data.size() + 1);
    }
    const std::string own = OwnText(e, at->record);
    // Counted bytes without a terminator, as many as the length message answers.
    if (out && !own.empty())
        std::memcpy(out, own.data(), own.size());  // NOLINT(bugprone-not-null-terminated-result)
    return static_cast<LRESULT>(own.size());
}

// Never counts a terminator. For a table field the buffer of the text message must therefore hold
// one byte more than this answer.
LRESULT FieldGetTextLengthMessage(Engine& e, WPARAM, LPARAM) {
    if (!e.rec.States.Has(State::DocUsable)) return NoField;
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head)) return NoField;
    if (!Has(head.flags, FieldFlag::ShowsData)) return head.nameLen;
    std::string data;
    return FieldDataText(e, at->type, data) ? static_cast<LRESULT>(data.size()) : 0;
}

LRESULT FieldGetFlagsMessage(Engine& e, WPARAM, LPARAM) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    return at && ReadHead(e, at->record, head) ? head.flags : NoFieldFlags;
}

LRESULT FieldLocateByteMessage(Engine& e, WPARAM options, LPARAM list) {
    // The editor lies over the field at the caret, so it has to close before the caret moves. If
    // the parent or the store refuses its text, it stays open and the search answers 0.
    if (!e.rec.States.Has(State::DocUsable) || !FieldEditFinish(e, false)) return 0;
    const auto ids = ByteList(list);
    return FieldLocate(e, static_cast<uint8_t>(LocateOptions(options)), ids ? &*ids : nullptr);
}

LRESULT FieldLocateMessage(Engine& e, WPARAM options, LPARAM list) {
    if (!e.rec.States.Has(State::DocUsable) || !FieldEditFinish(e, false)) return 0;
    const auto ids = WordList(list);
    return FieldLocate(e, static_cast<uint8_t>(LocateOptions(options)), ids ? &*ids : nullptr);
}

LRESULT FieldAssignFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list) {
    return FieldSetFlagsList(e, ByteList(list), HIBYTE(LOWORD(flags)), FlagMerge::Assign) ? 1 : 0;
}
LRESULT FieldSetFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list) {
    // Here the flag word is the high byte of the low word, so wParam 0x0300 means flags 0x03.
    return FieldSetFlagsList(e, ByteList(list), HIBYTE(LOWORD(flags)), FlagMerge::Set) ? 1 : 0;
}
LRESULT FieldClearFlagsByteMessage(Engine& e, WPARAM flags, LPARAM list) {
    // The flag word is the whole low word here, not its high byte: 0x0300 means flags 0x0300.
    return FieldSetFlagsList(e, ByteList(list), LOWORD(flags), FlagMerge::Clear) ? 1 : 0;
}
LRESULT FieldAssignFlagsMessage(Engine& e, WPARAM flags, LPARAM list) {
    return FieldSetFlagsList(e, WordList(list), LOWORD(flags), FlagMerge::Assign) ? 1 : 0;
}
LRESULT FieldSetFlagsMessage(Engine& e, WPARAM flags, LPARAM list) {
    return FieldSetFlagsList(e, WordList(list), HIBYTE(LOWORD(flags)), FlagMerge::Set) ? 1 : 0;
}
LRESULT FieldClearFlagsMessage(Engine& e, WPARAM flags, LPARAM list) {
    return FieldSetFlagsList(e, WordList(list), HIBYTE(LOWORD(flags)), FlagMerge::Clear) ? 1 : 0;
}

LRESULT FieldAssignCurFlagsMessage(Engine& e, WPARAM flags, LPARAM) {
    return SetCurrentFlags(e, LOWORD(flags), FlagMerge::Assign);
}
LRESULT FieldSetCurFlagsMessage(Engine& e, WPARAM flags, LPARAM) {
    return SetCurrentFlags(e, LOWORD(flags), FlagMerge::Set);
}
LRESULT FieldClearCurFlagsMessage(Engine& e, WPARAM flags, LPARAM) {
    return SetCurrentFlags(e, LOWORD(flags), FlagMerge::Clear);
}

LRESULT FieldShowNamesMessage(Engine& e, WPARAM on, LPARAM) {
    e.rec.Options.Set(Option::ShowFieldNames, on != 0);
    ObjectRefreshCaretLine(e);
    ViewRepaint(e, true);
    return 0;
}

LRESULT FieldShowNumbersMessage(Engine& e, WPARAM on, LPARAM) {
    // Besides the display, this mode affects searching: Locator ignores LOCATE_INPUT while it is
    // on.
    e.rec.Modes.Set(Mode::FieldAttributes, on != 0);
    ObjectRefreshCaretLine(e);
    ViewRepaint(e, true);
    return 0;
}

LRESULT FieldFillMessage(Engine& e, WPARAM character, LPARAM) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head)) return 0;
    const char fill = static_cast<char>(character);
    const uint32_t each = TextWidth(e, head.head.font, {&fill, 1});
    if (each == 0) return 0;
    // Only whole characters count: a width of 100 with a fill character 12 wide gives 8
    // characters. A character wider than the field gives an empty text.
    const size_t count = head.head.width / each;
    const std::string text(count, fill);
    if (Has(head.flags, FieldFlag::ShowsData)) {
        // Written straight into the data: nothing is laid out, marked or repainted.
        return FieldTableStoreData(e, at->type, text.c_str(), text.size()) ? 1 : 0;
    }
    const bool changed = count != head.nameLen;
    // The text is stored in any case, even at equal length, since the fill character may differ.
    // The answer is 1 only when storing worked and the length changed.
    return SetOwnText(e, *at, text) && changed ? 1 : 0;
}

LRESULT FieldGetSizeMessage(Engine& e, WPARAM, LPARAM) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head) || !SettableWidth(head.flags)) return NoField;
    const ObjectScale s = ObjectPrinterScale(e);
    // Truncation can cost a pixel on a round trip: at 254 units per inch and 300 dpi, 101 pixels
    // read as 85 units, and setting 85 units stores 100 pixels.
    return static_cast<LRESULT>(ScaleTruncated(head.head.width, e.rec.UnitsPerInch, s.dpiX));
}

LRESULT FieldSetSizeMessage(Engine& e, WPARAM width, LPARAM) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head) || !SettableWidth(head.flags)) return 0;
    const ObjectScale s = ObjectPrinterScale(e);
    // The width is taken as an unsigned word, so 0xFFFF means 65535 units here. The list messages
    // read the same word as signed, where it means -1 and is stored as 0.
    head.head.width = static_cast<uint16_t>(
        std::clamp<int64_t>(ScaleTruncated(LOWORD(width), s.dpiX, e.rec.UnitsPerInch), 0, 0xFFFF));
    DocMarkModified(e);
    if (!WriteHead(e, at->record, head)) return 0;
    ObjectRefreshCaretLine(e);
    ViewRepaint(e, false);
    return 1;
}

LRESULT FieldSetSizeListByteMessage(Engine& e, WPARAM width, LPARAM list) {
    if (const auto ids = ByteList(list))
        FieldSetSizeList(e, *ids, static_cast<int16_t>(LOWORD(width)), false);
    return 0;
}

LRESULT FieldSetSizeListMessage(Engine& e, WPARAM width, LPARAM list) {
    if (const auto ids = WordList(list))
        FieldSetSizeList(e, *ids, static_cast<int16_t>(LOWORD(width)), false);
    return 0;
}

LRESULT FieldGetNumberMessage(Engine& e, WPARAM, LPARAM) {
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    // A field with its own text whose stored number is 255 gives the same answer as no field.
    if (!at || !ReadHead(e, at->record, head) || Has(head.flags, FieldFlag::ShowsData)) return NoFieldNumber;
    return head.number;
}

LRESULT FieldSetNumberMessage(Engine& e, WPARAM number, LPARAM) {
    // The parent may change the document when it hears of the modification, so the field is looked
    // up only afterwards. The mark is therefore set even when no field with a number is at the
    // caret.
    DocMarkModified(e);
    const auto at = FieldAtCaret(e);
    FieldHead head{};
    if (!at || !ReadHead(e, at->record, head) || Has(head.flags, FieldFlag::ShowsData)) return 0;
    // Only the low byte is kept: 0x0105 stores 5.
    head.number = LOBYTE(number);
    return WriteHead(e, at->record, head) ? 1 : 0;
}

}  // namespace kvrtc
