#include "formats/text/text_file.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/line_splice.h"
#include "formats/native/native_stream.h"
#include "layout/caret_position.h"
#include "layout/view_progress.h"
#include "objects/field_table.h"
#include "resource_ids.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"
#include "store/object_records.h"

namespace kvrtc {
namespace {

constexpr uint8_t Tab = 9, LineFeed = 10, FormFeed = 12, CarriageReturn = 13, Space = 0x20;
constexpr uint16_t ParagraphFlags =
    static_cast<uint16_t>(LineFlag::HardEnd) | static_cast<uint16_t>(LineFlag::Displayed);
constexpr uint16_t WrappedFlags = static_cast<uint16_t>(LineFlag::Displayed);

bool Has(uint16_t flags, LineFlag flag) { return flags & static_cast<uint16_t>(flag); }

// Builds the lines of a text file in front of the caret line, one line at a time.
class TextLines {
public:
    explicit TextLines(Engine& e)
        : e_(e),
          style_(e.rec.CaretStyle),
          color_(e.rec.CaretColor),
          font_(static_cast<uint16_t>(e.rec.CaretFont)) {}

    bool Byte(uint8_t byte) {
        if (byte == FormFeed) {
            // Only the first form feed stands right after the line end; another one breaks
            // after the line that follows.
            if (text_.empty() && ended_) {
                ended_ = false;
                return MarkPageBreakOnLast();
            }
            // The break goes with the line's end, past any continuation lines it is cut into.
            pageBreakInLine_ = true;
            return true;
        }
        ended_ = false;
        if (byte < Space && byte != Tab) byte = Space;
        if (text_.size() >= TextLineMaxBytes && !Emit(WrappedFlags)) return false;
        text_.push_back(static_cast<char>(byte));
        return true;
    }
    bool EndOfLine() {
        uint16_t flags = ParagraphFlags;
        if (pageBreakInLine_) flags |= static_cast<uint16_t>(LineFlag::PageBreak);
        if (!Emit(flags)) return false;
        pageBreakInLine_ = false;
        ended_ = true;
        return true;
    }
    // The last line joins the caret line; a file that ended with a line end adds nothing more.
    bool Finish() {
        if (text_.empty() && !pageBreakInLine_) return true;
        uint16_t flags = ParagraphFlags;
        if (pageBreakInLine_)
            flags |= static_cast<uint16_t>(LineFlag::PageBreak) | static_cast<uint16_t>(LineFlag::LineBreak);
        if (!Emit(flags)) return false;
        if (!LineJoinWithNext(e_, e_.rec.CaretLineRef, JoinFlags::FirstWithNextEnd)) return false;
        return !Has(flags, LineFlag::PageBreak) || KeepPageBreak(e_.rec.CaretLineRef);
    }

private:
    // The join takes the caret line's end; a form feed in the text joined to it still breaks
    // the page there, counted once.
    bool KeepPageBreak(LineRef joined) {
        auto line = LockLine(e_, joined);
        if (!line) return false;
        if (Has(line->flags, LineFlag::PageBreak)) {
            --e_.rec.PageCount;
            return true;
        }
        line->flags |= static_cast<uint16_t>(LineFlag::PageBreak);
        if (!Has(line->flags, LineFlag::HardEnd)) line->flags |= static_cast<uint16_t>(LineFlag::LineBreak);
        return true;
    }

    bool MarkPageBreakOnLast() {
        auto line = LockLine(e_, last_);
        if (!line) return false;
        line->flags |= static_cast<uint16_t>(LineFlag::PageBreak);
        ++e_.rec.PageCount;
        return true;
    }

    bool Emit(uint16_t flags) {
        LineRef added;
        if (!LineInsertRecord(e_, hasLast_ ? last_ : e_.rec.CaretLineRef, e_.rec.CaretLineRef, added))
            return false;
        last_ = added;
        hasLast_ = true;
        ++e_.rec.LineCount;
        ++e_.rec.CaretLine;
        PageHandle block = NullPageHandle;
        if (!text_.empty()) {
            block = TextBufAlloc(e_, NullPageHandle, static_cast<uint32_t>(text_.size()));
            if (!block) return false;
            const PageLock bytes(e_.store, block);
            if (!bytes) {
                e_.store.Free(block);
                return false;
            }
            std::memcpy(bytes.Data(), text_.data(), text_.size());
        }
        auto line = LockLine(e_, added);
        if (!line) return false;
        line->text = block;
        line->usedLen = static_cast<uint16_t>(text_.size());
        line->flags = flags;
        if (Has(flags, LineFlag::PageBreak)) ++e_.rec.PageCount;
        if (!Runs(*line)) return false;
        const int change = layout_pending::CalcLineHeight(e_, *line);
        e_.rec.DocHeight.value += change;
        text_.clear();
        return true;
    }

    // Text runs between TABs, a tab run for each TAB; an empty line gets one empty text run.
    bool Runs(LineRecord& line) {
        RunRef previous{};
        bool first = true;
        const auto add = [&](uint16_t type, uint16_t length) {
            RunRef run;
            if (!RunInsertRecord(e_, line, previous, previous, run, first)) return false;
            auto record = LockRun(e_, run);
            if (!record) return false;
            record->type = type;
            record->length = length;
            record->text.style = style_;
            record->text.color = color_;
            record->text.font = font_;
            previous = run;
            first = false;
            return true;
        };
        size_t start = 0;
        for (size_t i = 0; i < text_.size(); ++i) {
            if (static_cast<uint8_t>(text_[i]) != Tab) continue;
            if (i > start && !add(RUN_TEXT, static_cast<uint16_t>(i - start))) return false;
            if (!add(RUN_TAB, 1)) return false;
            start = i + 1;
        }
        if (text_.size() > start || first) return add(RUN_TEXT, static_cast<uint16_t>(text_.size() - start));
        return true;
    }

    Engine& e_;
    uint8_t style_, color_;
    uint16_t font_;
    std::string text_;
    bool pageBreakInLine_ = false;
    bool ended_ = false;  // the last byte ended a line
    LineRef last_{};
    bool hasLast_ = false;
};

bool ReadText(Engine& e, NativeStream& in) {
    if (e.rec.CaretColumn > 0) {
        if (!LineSplitAt(e, e.rec.CaretLineRef, e.rec.CaretColumn)) return false;
        e.rec.CaretColumn = 0;
    }
    TextLines lines(e);
    ViewProgress progress(e, IDS_PROGRESSLOAD);
    const uint64_t size = in.Size();
    uint64_t position = 0;
    std::vector<uint8_t> chunk(StreamBufferBytes);
    while (const uint32_t part = in.ReadSome(chunk.data(), StreamBufferBytes)) {
        for (uint32_t i = 0; i < part; ++i, ++position) {
            const uint8_t byte = chunk[i];
            // The share of the file read shows at line ends, each percentage once.
            if (byte == CarriageReturn || byte == LineFeed) {
                progress.Share(position, size);
                if (!progress.Alive()) return false;
            }
            // A CR is dropped: before an LF the LF ends the line, alone it ends nothing.
            if (byte == CarriageReturn) continue;
            if (!(byte == LineFeed ? lines.EndOfLine() : lines.Byte(byte))) return false;
        }
    }
    // The end of the data before the end of the file is a read that broke off.
    return !in.Failed() && position >= size && lines.Finish();
}

}  // namespace

FormatResult TextFileRead(Engine& e, const char* name, bool, StoreFiles* files) {
    NativeStream in;
    unsigned openError = 0;
    if (!in.OpenFile(name, OpenReadShared, StreamMode::Read, openError, files, 0))
        return FormatFailure(FMT_CANNOT_READ);
    const auto caretType = e.rec.CaretRunType;
    const auto caretStyle = e.rec.CaretStyle;
    bool ok = false;
    try {
        ok = ReadText(e, in);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    in.Close();
    e.rec.CaretRunType = caretType;
    e.rec.CaretStyle = caretStyle;
    if (!ok) return FormatDamaged;
    e.rec.States.Clear(State::Modified);
    e.rec.CaretColumn = 0;
    if (auto caret = LockLine(e, e.rec.CaretLineRef))
        e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *caret, 0);
    return FMT_OK;
}

namespace {

bool WriteFieldText(Engine& e, NativeStream& out, const StyleRun& run) {
    const PageLock lock(e.store, run.object);
    if (!lock) return false;
    FieldHead head{};
    std::memcpy(&head, lock.Data(), sizeof head);
    if (head.flags & static_cast<uint16_t>(FieldFlag::ShowsData)) {
        std::string value;
        if (!FieldDataText(e, run.type, value)) return true;
        return out.Write(value.data(), static_cast<uint32_t>(value.size()));
    }
    // An own text shows only in a field that has a size.
    if (head.head.width == 0) return true;
    return out.Write(lock.Data() + sizeof head, head.nameLen);
}

bool WriteText(Engine& e, NativeStream& out) {
    LineRef first;
    {
        const auto last = LockLine(e, LastLineRef);
        if (!last) return false;
        first = last->Next();
    }
    static constexpr uint8_t LineEnd[] = {CarriageReturn, LineFeed};
    static constexpr uint8_t PageEnd[] = {FormFeed};
    ViewProgress progress(e, IDS_PROGRESSSAVE);
    uint32_t visited = 0;
    for (LineWalker walk(e, first); walk; walk.Next()) {
        progress.Count(++visited, e.rec.LineCount, 0);
        if (!progress.Alive()) return false;
        const LineRecord line = *walk;
        const bool last = walk.IsLast();
        if (line.usedLen > 0) {
            const TextLock text = LockLineText(e, line);
            if (!text) return false;
            uint32_t at = 0;
            for (RunWalker run(e, line); run; run.Next()) {
                const StyleRun copy = *run;
                // Segments, pictures and embedded objects have no text; the field-like runs
                // after them write theirs.
                if (!copy.IsObject()) {
                    uint32_t count = std::min<uint32_t>(
                        copy.length, static_cast<uint32_t>(text.size() - std::min<size_t>(at, text.size())));
                    // The end mark is no part of the text.
                    if (last && run.IsLastRun() && count > 0) --count;
                    if (!out.Write(text.data() + at, count)) return false;
                } else if (copy.type > RUN_OBJECT && !WriteFieldText(e, out, copy)) {
                    return false;
                }
                at += copy.length;
            }
        }
        if (Has(line.flags, LineFlag::HardEnd) && !last && !out.Write(LineEnd, sizeof LineEnd)) return false;
        if (Has(line.flags, LineFlag::PageBreak) && !out.Write(PageEnd, sizeof PageEnd)) return false;
    }
    return !out.Failed();
}

}  // namespace

FormatResult TextFileWrite(Engine& e, const char* name, unsigned openMode, bool, StoreFiles* files) {
    NativeStream out;
    unsigned openError = 0;
    // Text has no end record to write over: an append goes after the file's last byte.
    const bool opened = IsAppendMode(openMode)
                            ? out.OpenAppend(name, AppendAt::FileEnd, openError, files)
                            : out.OpenFile(name, openMode, StreamMode::Write, openError, files);
    if (!opened) return FormatFailure(openError == SharingViolation ? FMT_IN_USE : FMT_CANNOT_WRITE);
    bool ok = false;
    try {
        ok = WriteText(e, out);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!out.Close() || !ok) return FormatFailure(FMT_CANNOT_WRITE);
    e.rec.States.Clear(State::Modified);
    return FMT_OK;
}

}  // namespace kvrtc
