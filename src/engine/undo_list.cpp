/*
 * Takes edits back by replaying records, newest first. Editing code offers a record around its
 * change; UndoList::Add merges it into the newest one or stamps it with the caret's state and puts
 * it at the head, and UndoMessage has records taken off the head and run. A record's Undo places
 * the caret and calls the ordinary editing functions, so busy_ is held meanwhile to keep those
 * from recording. Saved positions fit the text only as the record's own edit left it, which is why
 * the order matters and why a move by the line breaker costs the older records.
 */
#include "engine/undo_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/global_block.h"
#include "engine/caret_context.h"
#include "engine/caret_view.h"
#include "engine/clipboard.h"
#include "engine/edit_text.h"
#include "engine/selection_commands.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "layout/view_freeze.h"
#include "objects/field_editor.h"
#include "objects/picture_object.h"
#include "state/doc_context.h"
#include "store/char_format.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/style_runs.h"
#include "store/tab_insert.h"

namespace kvrtc {

namespace {

constexpr int32_t UndoNodesPerBlock = 10;
constexpr unsigned SpacingShift = 8;  // the spacing's place in a line's flags

// Positions follow the line breaker. A wrap moved the bytes of `line` from `column` on to
// the next line, which is new when `inserted`; `followInsert` moves later positions down
// for that new line.
void WrapPosition(TextPos& at, uint32_t line, uint16_t column, bool inserted, uint16_t moved,
                  bool followInsert) {
    const TextPos was = at;
    if (inserted && followInsert && was.line > line) ++at.line;
    // The comparison is strict: a position exactly at the wrap column stays at the end of the
    // upper line.
    if (was.line == line && was.column > column) {
        ++at.line;
        at.column = static_cast<uint16_t>(was.column - column);
    } else if (was.line == line + 1 && !inserted) {
        // The moved bytes went in front of an existing next line, so its columns shift right: with
        // 3 bytes moved, column 2 becomes 5. The sum is made in 32 bits and capped, so it cannot
        // wrap round to a small column.
        at.column = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{was.column} + moved, 0xFFFF));
    }
}

// A join pulled `moved` bytes of `line` up to the end of the line before, `joinColumn`
// long; with `wholeLine` the emptied line went.
void JoinPosition(TextPos& at, uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine) {
    if (wholeLine) {
        if (at.line == line) at.column = static_cast<uint16_t>(at.column + joinColumn);
        if (at.line >= line && at.line > 0) --at.line;
        return;
    }
    if (at.line != line) return;
    // Part of the line stays behind. With 6 bytes moved, column 8 becomes 2 on the same line,
    // while column 4 goes to the line above at joinColumn + 4. Column 6 itself becomes column 0
    // and does not go up.
    if (at.column >= moved) {
        at.column = static_cast<uint16_t>(at.column - moved);
    } else if (at.line > 0) {
        --at.line;
        at.column = static_cast<uint16_t>(joinColumn + at.column);
    }
}

// The caret as the record found it, before the replay placed it.
void RestoreCaretY(Engine& e, const UndoSnapshot& s) { e.rec.CaretY = std::max<int16_t>(s.caretY, 0); }
// Reverses TakeSnapshot, which holds the signed font number as unsigned; the cast brings a
// negative one back.
void RestoreAttributes(Engine& e, const UndoSnapshot& s) {
    e.rec.CaretFont = static_cast<int16_t>(s.font);
    e.rec.CaretStyle = s.style;
    e.rec.CaretColor = s.color;
}

// SelSetRange takes the column first. A false result makes the calling record's undo fail.
bool Place(Engine& e, TextPos at) { return SelSetRange(e, at.column, at.line); }

// Re-inserts one byte at the caret as typing or a TAB would.
bool InsertByte(Engine& e, uint8_t byte) {
    if (byte == MARK_TAB) return TabInsertChar(e, false, false) != 0;
    return EditTypeChar(e, byte, RecordUndo::No);
}

// The caret line's length and end kind, read afresh.
struct CaretLineEnd {
    uint16_t length = 0;
    bool soft = false;  // ends neither its paragraph nor with a hard line break
    bool last = false;
};
CaretLineEnd ReadCaretLineEnd(Engine& e) {
    CaretLineEnd end;
    auto line = LockLine(e, e.rec.CaretLineRef);
    // A line that cannot be locked reads as length 0 with a hard end, which ends the deletion loop
    // in TypingRecord::Undo.
    if (!line) return end;
    end.last = e.rec.CaretLineRef == LastLineRef;
    // On the last line the final used byte is not counted as a place to delete from: 7 used bytes
    // give length 6. An empty line stays at 0.
    end.length = static_cast<uint16_t>(end.last && line->usedLen > 0 ? line->usedLen - 1 : line->usedLen);
    end.soft = (line->flags & static_cast<uint16_t>(LineFlag::HardEnd)) == 0;
    return end;
}

// A stretch of typed characters, kept as a start position and a count; the characters themselves
// are not needed, since undoing only deletes. count_ starts at 1 for the character that caused the
// record.
class TypingRecord : public UndoRecord {
public:
    explicit TypingRecord(uint16_t pad) : pad_(pad) {}
    UndoType Type() const override { return UndoType::Typing; }
    // Runs on the newest record before the newcomer has a snapshot, so the place of the new
    // character is read from the caret. A record started at column 5 that holds 3 characters
    // accepts the next one at column 8 of the same line. Blanks in front of the newcomer, or a tab
    // on either side, end the stretch.
    bool TryMerge(const Engine& e, const UndoRecord& newcomer) override {
        const auto* typed = dynamic_cast<const TypingRecord*>(&newcomer);
        if (!typed || typed->IsTab() || IsTab() || typed->pad_ != 0) return false;
        if (e.rec.CaretLine != snapshot_.pos.line ||
            e.rec.CaretColumn != uint32_t{snapshot_.pos.column} + count_)
            return false;
        // Counting is enough: the newcomer is dropped by UndoList::Add once this returns true.
        ++count_;
        return true;
    }
    bool Undo(Engine& e) override {
        RestoreCaretY(e, snapshot_);
        // The snapshot stands after the filling blanks, so they are removed too: column 12 with a
        // pad of 4 starts the deletion at column 8. The minimum keeps the unsigned column from
        // going below 0.
        const TextPos start{
            static_cast<uint16_t>(snapshot_.pos.column - std::min(pad_, snapshot_.pos.column)),
            snapshot_.pos.line};
        if (!Place(e, start)) return false;
        // The typed bytes may since have been wrapped onto following lines: a soft line end
        // between them is stepped over, never deleted.
        for (uint32_t left = uint32_t{pad_} + count_; left > 0;) {
            // Read again in every round, because a deletion can change the line and a step can
            // change which line it is.
            const CaretLineEnd end = ReadCaretLineEnd(e);
            if (e.rec.CaretColumn >= end.length && end.soft && !end.last) {
                // Moving to the next line deletes nothing, so `left` is not lowered.
                if (!Place(e, {0, e.rec.CaretLine + 1})) return false;
                continue;
            }
            // A hard end or the end of the text stops the loop even with characters left to count,
            // and the undo still reports success: a paragraph end is not deleted as if it were
            // typed text.
            if (e.rec.CaretColumn >= end.length) break;
            if (!EditDeleteChar(e, RecordUndo::No)) return false;
            --left;
        }
        return true;
    }
    void Absorb() { ++count_; }
    uint16_t Count() const { return count_; }

protected:
    virtual bool IsTab() const { return false; }

private:
    uint16_t count_ = 1;
    uint16_t pad_;
};

// Inherits the deletion and differs just in refusing to merge. The dynamic_cast in TryMerge
// accepts this type as well, so IsTab is what keeps a tab apart.
class TabRecord final : public TypingRecord {
public:
    using TypingRecord::TypingRecord;

protected:
    bool IsTab() const override { return true; }
};

// The snapshot was taken after the split, at the start of the second part, so one Backspace there
// joins the two parts again.
class SplitRecord final : public UndoRecord {
public:
    UndoType Type() const override { return UndoType::Split; }
    bool Undo(Engine& e) override {
        RestoreCaretY(e, snapshot_);
        if (!Place(e, snapshot_.pos)) return false;
        const bool ok = EditBackspace(e, RecordUndo::No);
        // Set a second time, because the Backspace in between moves the caret.
        RestoreCaretY(e, snapshot_);
        RestoreAttributes(e, snapshot_);
        return ok;
    }
};

// The snapshot dates from before the new line went in above, so its line number now names the
// inserted line. One Delete at column 0 of that line takes it away; the old caret line then has
// its old number back, and the saved position can be used as it stands.
class NumberedSplitRecord final : public UndoRecord {
public:
    UndoType Type() const override { return UndoType::Split; }
    bool Undo(Engine& e) override {
        RestoreCaretY(e, snapshot_);
        if (!Place(e, {0, snapshot_.pos.line})) return false;
        if (!EditDeleteChar(e, RecordUndo::No)) return false;
        const bool ok = Place(e, snapshot_.pos);
        RestoreCaretY(e, snapshot_);
        RestoreAttributes(e, snapshot_);
        return ok;
    }
};

class DeleteCharRecord final : public UndoRecord {
public:
    DeleteCharRecord(uint8_t byte, const RunLook& look) : byte_(byte), look_(look) {}
    UndoType Type() const override { return UndoType::DeleteChar; }
    bool Undo(Engine& e) override {
        if (!Place(e, snapshot_.pos)) return false;
        // The attributes are set after the caret is placed and before the byte goes in, so that
        // the byte is inserted with the saved look and not with that of its new surroundings.
        RestoreAttributes(e, snapshot_);
        RestoreCaretY(e, snapshot_);
        if (!InsertByte(e, byte_)) return false;
        // The caret stands before the character again, unless a wrap carried it off.
        if (e.rec.CaretColumn > 0 && e.rec.CaretLine == snapshot_.pos.line) {
            // The column is changed directly, so the caret's horizontal position has to be worked
            // out again.
            --e.rec.CaretColumn;
            CaretUpdateX(e);
        }
        return true;
    }
    // Replaces the caret's look in the snapshot with that of the deleted character. It has to run
    // after TakeSnapshot, which would overwrite it.
    void CaptureFormat() {
        snapshot_.font = look_.font;
        snapshot_.style = look_.style;
        snapshot_.color = look_.color;
    }

private:
    uint8_t byte_;
    RunLook look_;
};

// The snapshot's column stands after the removed byte. The line breaker is followed with
// the byte's own place, the column before: the column after it can name text that a join
// has since moved to the line above, leaving a place in front of column 0.
class BackspaceRecord final : public UndoRecord {
public:
    explicit BackspaceRecord(uint8_t byte) : byte_(byte) {}
    UndoType Type() const override { return UndoType::Backspace; }
    bool Undo(Engine& e) override {
        // At column 0 there is no place for a byte before the caret, so the record cannot be
        // replayed.
        if (snapshot_.pos.column == 0) return false;
        // With the snapshot at column 6 the byte goes in at column 5, and inserting it carries the
        // caret on to where it stood before the Backspace.
        if (!Place(e, BytePlace())) return false;
        RestoreAttributes(e, snapshot_);
        RestoreCaretY(e, snapshot_);
        return InsertByte(e, byte_);
    }
    void AdjustForWordWrap(uint32_t line, uint16_t column, bool inserted, uint16_t moved) override {
        // With the snapshot at column 8 and a wrap at column 5, the byte's place 7 becomes column
        // 2 of the next line, and the snapshot is stored there as column 3.
        TextPos at = BytePlace();
        WrapPosition(at, line, column, inserted, moved, true);
        SetBytePlace(at);
    }
    void AdjustForLineJoin(uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine) override {
        TextPos at = BytePlace();
        JoinPosition(at, line, moved, joinColumn, wholeLine);
        SetBytePlace(at);
    }

private:
    TextPos BytePlace() const {
        return {static_cast<uint16_t>(std::max<uint16_t>(snapshot_.pos.column, 1) - 1), snapshot_.pos.line};
    }
    void SetBytePlace(TextPos at) {
        snapshot_.pos = {static_cast<uint16_t>(std::min<uint32_t>(uint32_t{at.column} + 1, 0xFFFF)), at.line};
    }

    uint8_t byte_;
};

// The bits of the upper line that a join record brings back; its other flags are left as the split
// made them.
constexpr uint16_t EndBits = static_cast<uint16_t>(LineFlag::HardEnd) |
                             static_cast<uint16_t>(LineFlag::LineBreak) |
                             static_cast<uint16_t>(LineFlag::PageBreak);

// Undoes a join by splitting at the join column, then turns the paragraph end so made into the
// line end that was there before.
class JoinRecord final : public UndoRecord {
public:
    JoinRecord(bool backward, const JoinedEnd& end) : backward_(backward), end_(end) {}
    UndoType Type() const override { return UndoType::Join; }
    bool Undo(Engine& e) override {
        RestoreCaretY(e, snapshot_);
        TextPos at = snapshot_.pos;
        if (backward_) {
            if (at.line == 0) return false;
            --at.line;
        }
        if (!Place(e, at)) return false;
        if (!EditSplitParagraph(e, {})) return false;
        RestoreLineEnds(e);
        if (end_.pad == 0) return true;
        // The blanks that filled the gap to a caret beyond the old line end go again.
        if (!Place(e, at)) return false;
        auto line = LockLine(e, e.rec.CaretLineRef);
        if (!line) return false;
        // If the upper line was 10 long and the caret stood at column 14, the join added 4 blanks.
        // The split leaves 14 bytes, and the line is cut back to 10.
        const uint16_t pad = std::min(end_.pad, line->usedLen);
        line->usedLen = static_cast<uint16_t>(line->usedLen - pad);
        // The format runs have to lose the same number of bytes, or they would cover more text
        // than the line holds.
        const bool ok = RunAdjustLengths(e, *line, line->usedLen, static_cast<int16_t>(-pad), true);
        // The line is released before the caret functions run, so that they do not meet a lock
        // still held here.
        line.Release();
        CaretUpdateX(e);
        CaretReadAttributes(e, true);
        return ok;
    }

private:
    // The split made a paragraph end; the line end that the join removed comes back as it
    // was, a soft wrap without a break, and the page break it carried with it.
    void RestoreLineEnds(Engine& e) {
        // After the split the caret is on the lower line. The walk starts there and then steps
        // back to the upper one.
        LineWalker walk(e, e.rec.CaretLineRef);
        if (!walk) return;
        const bool lowerHadBreak = (end_.lowerFlags & static_cast<uint16_t>(LineFlag::PageBreak)) != 0;
        walk->flags = static_cast<uint16_t>((walk->flags & ~static_cast<uint16_t>(LineFlag::PageBreak)) |
                                            (lowerHadBreak ? static_cast<uint16_t>(LineFlag::PageBreak) : 0));
        if (!walk.Prev()) return;
        // If the removed end had no HardEnd bit, clearing it here turns the new paragraph end back
        // into a soft wrap.
        walk->flags = static_cast<uint16_t>((walk->flags & ~EndBits) | (end_.flags & EndBits));
    }

    bool backward_;
    JoinedEnd end_;
};

// Base of the records that describe a stretch of text. Both ends follow the line breaker along
// with the snapshot, which is why each override also calls the base version.
class RangeRecord : public UndoRecord {
public:
    RangeRecord(TextPos first, TextPos second) : first_(first), second_(second) {}
    void AdjustForWordWrap(uint32_t line, uint16_t column, bool inserted, uint16_t moved) override {
        WrapPosition(first_, line, column, inserted, moved, true);
        WrapPosition(second_, line, column, inserted, moved, true);
        UndoRecord::AdjustForWordWrap(line, column, inserted, moved);
    }
    void AdjustForLineJoin(uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine) override {
        JoinPosition(first_, line, moved, joinColumn, wholeLine);
        JoinPosition(second_, line, moved, joinColumn, wholeLine);
        UndoRecord::AdjustForLineJoin(line, moved, joinColumn, wholeLine);
    }

protected:
    TextPos first_;
    TextPos second_;
};

class DeleteSelectionRecord : public RangeRecord {
public:
    DeleteSelectionRecord(const DeletedRange& range, UniqueGlobal native, UniqueGlobal text)
        : RangeRecord(range.first, range.second),
          native_(std::move(native)),
          text_(std::move(text)),
          highlight_(range.highlight),
          startLook_(range.startLook) {}
    UndoType Type() const override { return UndoType::DeleteSelection; }
    bool Undo(Engine& e) override {
        // Copying the blocks can have failed for lack of memory. The record is kept all the same,
        // but its undo then reports failure.
        if (!native_ || !text_) return false;
        // The two ends are stored in the order of the selection, which may run backwards; the data
        // has to go in at the earlier one.
        const TextPos start = second_.Before(first_) ? second_ : first_;
        RestoreCaretY(e, snapshot_);
        if (!Place(e, start)) return false;
        // The blocks are lent, not handed over; they are freed with the record.
        if (!ClipInsertData(e, text_.get(), native_.get(), RecordUndo::No)) return false;
        // The inserted data's first line took the format of the paragraph it went into,
        // the deletion's last one: the first paragraph gets its own back.
        if (second_.line != first_.line) {
            if (!Place(e, start)) return false;
            SelApplyParaAttr(e, startLook_.align, ParaAttrMode::Alignment, {true, true});
            SelApplyParaAttr(e, static_cast<uint16_t>(startLook_.spacing << SpacingShift),
                             ParaAttrMode::Spacing, {true, true});
        }
        if (!Place(e, second_)) return false;
        // The ends are written after the caret is placed at the second one, so that placing it
        // cannot disturb them. The highlight state is set after SelClear for the same reason.
        e.sel.first = first_;
        e.sel.second = second_;
        SelClear(e, true);
        e.rec.States.Set(State::HighlightFlag, highlight_);
        RestoreAttributes(e, snapshot_);
        RestoreCaretY(e, snapshot_);
        return true;
    }

private:
    UniqueGlobal native_;
    UniqueGlobal text_;
    bool highlight_;
    ParagraphLook startLook_;
};

class CutRecord final : public DeleteSelectionRecord {
public:
    CutRecord(const DeletedRange& range, UniqueGlobal native, UniqueGlobal text, int16_t caretY)
        : DeleteSelectionRecord(range, std::move(native), std::move(text)), caretY_(caretY) {}
    UndoType Type() const override { return UndoType::Cut; }
    // The record comes after the deletion; the caret row it restores is the one before.
    void TakeSnapshot(const EngineRecord& rec) override {
        UndoRecord::TakeSnapshot(rec);
        // Has to follow the base call, which fills in the present caret row.
        snapshot_.caretY = caretY_;
    }

private:
    int16_t caretY_;
};

// Needs no copy of the text: it selects the stretch between the stored ends and deletes it as a
// selection.
class InsertTextRecord final : public RangeRecord {
public:
    using RangeRecord::RangeRecord;
    UndoType Type() const override { return UndoType::InsertText; }
    bool Undo(Engine& e) override {
        if (!Place(e, second_)) return false;
        e.sel.first = first_;
        e.sel.second = second_;
        SelClear(e, true);
        e.rec.States.Set(State::HighlightFlag);
        bool vetoed = false;
        const bool ok = EditDeleteSelection(e, false, RecordUndo::No, vetoed);
        RestoreAttributes(e, snapshot_);
        RestoreCaretY(e, snapshot_);
        // A veto is reported apart from the return value, and either one counts as a failed undo.
        return ok && !vetoed;
    }
};

// A deleted picture. The record owns the duplicate of the image in its copy of the
// picture until undo gives it to the document.
class PictureRecord final : public UndoRecord {
public:
    PictureRecord(const PictureObject& picture, bool backward) : picture_(picture), backward_(backward) {}
    ~PictureRecord() override {
        // A picture has its image as a metafile or as a bitmap block, so at least one token is
        // null and is skipped. After a successful undo both are null and nothing is deleted.
        if (const auto metafile = HandleFor<HMETAFILE>(picture_.metafile)) DeleteMetaFile(metafile);
        if (const auto dib = HandleFor<HGLOBAL>(picture_.dib)) GlobalFree(dib);
        ForgetHandleToken(picture_.metafile);
        ForgetHandleToken(picture_.dib);
    }
    UndoType Type() const override { return UndoType::Picture; }
    bool Undo(Engine& e) override {
        if (!Place(e, snapshot_.pos)) return false;
        RestoreAttributes(e, snapshot_);
        RestoreCaretY(e, snapshot_);
        if (!PictReinsertObject(e, picture_, backward_)) return false;
        // The document owns the image from here on. Without this the destructor would delete it
        // while the picture still uses it. On the failure path above the tokens stay, and the
        // image is freed with the record.
        picture_.dib = picture_.metafile = NullHandleToken;
        CaretUpdateX(e);
        return true;
    }

private:
    PictureObject picture_;
    bool backward_;
};

// A copy of a global block, empty when there is none or memory ran out.
UniqueGlobal CopyBlock(HGLOBAL source) {
    if (!source) return {};
    const GlobalBlockLock from(source);
    if (!from) return {};
    UniqueGlobal copy = UniqueGlobal::Allocate(from.Size());
    if (!copy) return {};
    const GlobalBlockLock to(copy.get());
    if (!to) return {};
    std::memcpy(to.Data(), from.Data(), from.Size());
    return copy;
}

// Gives null while undo is switched off, even if a history still exists. UndoClear and
// ClearUndoMessage therefore go to e.doc.Undo directly.
UndoList* ListOf(const Engine& e) {
    if (!e.rec.Modes.Has(Mode::UndoEnabled)) return nullptr;
    return e.doc.Undo.get();
}

// With no list the record is destroyed on return, together with the blocks or image it owns.
void Offer(Engine& e, std::unique_ptr<UndoRecord> record) {
    if (UndoList* list = ListOf(e)) list->Add(e, std::move(record));
}

}  // namespace

void UndoRecord::AdjustForWordWrap(uint32_t line, uint16_t column, bool inserted, uint16_t moved) {
    WrapPosition(snapshot_.pos, line, column, inserted, moved, true);
}

void UndoRecord::AdjustForLineJoin(uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine) {
    JoinPosition(snapshot_.pos, line, moved, joinColumn, wholeLine);
}

void UndoRecord::TakeSnapshot(const EngineRecord& rec) {
    snapshot_.pos = {rec.CaretColumn, rec.CaretLine};
    snapshot_.caretY = rec.CaretY;
    snapshot_.font = static_cast<uint16_t>(rec.CaretFont);
    snapshot_.style = rec.CaretStyle;
    snapshot_.color = rec.CaretColor;
}

void UndoAddPicture(Engine& e, const PictureObject& picture, bool backward) {
    // Tested first, so that no image is duplicated for a record that would be thrown away.
    if (!UndoWanted(e)) return;
    PictureObject copy = picture;
    if (const auto metafile = HandleFor<HMETAFILE>(picture.metafile)) {
        // A null file name makes the copy a metafile in memory.
        const HMETAFILE duplicate = CopyMetaFileA(metafile, nullptr);
        copy.metafile = duplicate ? TokenFor(duplicate) : NullHandleToken;
        copy.dib = NullHandleToken;
        if (!copy.metafile) {
            // Reached with a duplicate when no token could be had for it; it has no other owner
            // yet, so it is deleted here.
            if (duplicate) DeleteMetaFile(duplicate);
            UndoClear(e);
            return;
        }
    } else {
        UniqueGlobal duplicate(DupGlobalBlock(HandleFor<HGLOBAL>(picture.dib)));
        copy.dib = duplicate ? TokenFor(duplicate.get()) : NullHandleToken;
        copy.metafile = NullHandleToken;
        if (!copy.dib) {
            // Without its image the edit cannot be taken back; older records would then
            // point at the wrong text.
            UndoClear(e);
            return;
        }
        // Until now the wrapper would have freed the duplicate on an early return. From here the
        // token in `copy` stands for it, and the record made next frees it.
        duplicate.release();
    }
    Offer(e, std::make_unique<PictureRecord>(copy, backward));
}

UndoList::UndoList() : PtrList(UndoNodesPerBlock) {}

UndoList::~UndoList() { Clear(); }

void UndoList::Add(Engine& e, std::unique_ptr<UndoRecord> record) {
    if (!record || busy_) return;
    // Merging is tried before the snapshot is taken. A merged newcomer is freed on return, and the
    // list does not grow.
    if (UndoRecord* newest = Newest(); newest && newest->TryMerge(e, *record)) return;
    record->TakeSnapshot(e.rec);
    if (auto* deleted = dynamic_cast<DeleteCharRecord*>(record.get())) deleted->CaptureFormat();
    if (!AddHead(record.get())) return;   // no node: the record is simply not kept
    static_cast<void>(record.release());  // the list owns it now
    while (Count() > limit_) DestroyTail();
}

// `further` counts records beyond the first: 2 undoes up to three. Running out of records early
// still gives true; a record that fails ends the replay with false.
bool UndoList::Undo(Engine& e, uint16_t further) {
    if (!CanUndo()) return false;
    // While this is set, offers are dropped and the line breaker's reports and UndoClear are
    // ignored, so the edits made by the replay leave the remaining records as they are.
    busy_ = true;
    ViewSetRedraw(e, false);
    bool result = false;
    for (;;) {
        // The record leaves the list before it runs and is destroyed at the end of the round, so a
        // failed one is not available for another try.
        std::unique_ptr<UndoRecord> record(static_cast<UndoRecord*>(RemoveHead()));
        result = record->Undo(e);
        if (!result || further == 0 || !CanUndo()) break;
        --further;
    }
    ViewSetRedraw(e, true);
    busy_ = false;
    return result;
}

// Index 0 is the newest record, at the head. A negative index or one past the end gives None.
UndoType UndoList::TypeAt(int16_t index) const {
    if (index < 0) return UndoType::None;
    const PtrListNode* node = FindIndex(index);
    return node ? static_cast<const UndoRecord*>(node->value)->Type() : UndoType::None;
}

UndoRecord* UndoList::Newest() const { return Head() ? static_cast<UndoRecord*>(Head()->value) : nullptr; }

void UndoList::SetLimit(int16_t limit) {
    // At least one record is allowed, so 0 or a negative limit becomes 1. Surplus records go at
    // once, oldest first.
    limit_ = std::max<int16_t>(limit, 1);
    while (Count() > limit_) DestroyTail();
}

void UndoList::Clear() {
    while (Count() > 0) DestroyTail();
    // The list holds plain pointers, so the records are deleted one by one before it is emptied.
    RemoveAll();
}

void UndoList::KeepNewest() {
    while (Count() > 1) DestroyTail();
}

void UndoList::DestroyTail() { delete static_cast<UndoRecord*>(RemoveTail()); }

bool UndoWanted(const Engine& e) {
    const UndoList* list = ListOf(e);
    return list && !list->Busy();
}

void UndoAddTyping(Engine& e, uint16_t pad) { Offer(e, std::make_unique<TypingRecord>(pad)); }
void UndoAddTab(Engine& e, uint16_t pad) { Offer(e, std::make_unique<TabRecord>(pad)); }
void UndoAddSplit(Engine& e) { Offer(e, std::make_unique<SplitRecord>()); }
void UndoAddNumberedSplit(Engine& e) { Offer(e, std::make_unique<NumberedSplitRecord>()); }

void UndoAddDeleteChar(Engine& e, uint8_t byte) {
    if (!UndoWanted(e)) return;
    // The record keeps the format of the character it brings back.
    RunLook look{static_cast<uint16_t>(e.rec.CaretFont), e.rec.CaretStyle, e.rec.CaretColor};
    // The caret's own look is just the fallback. When the run at the caret can be found and holds
    // text, its font, style and colour are taken, since the caret may be set to a different look
    // for the next typing.
    if (auto line = LockLine(e, e.rec.CaretLineRef)) {
        RunPosition at;
        if (RunFindAtOffset(e.doc, e.store, *line, e.rec.CaretColumn, at))
            if (auto run = LockRun(e, at.run); run && !run->IsObject())
                look = {run->text.font, run->text.style, run->text.color};
    }
    Offer(e, std::make_unique<DeleteCharRecord>(byte, look));
}

void UndoAddBackspace(Engine& e, uint8_t byte) { Offer(e, std::make_unique<BackspaceRecord>(byte)); }

void UndoAddJoin(Engine& e, bool backward, const JoinedEnd& end) {
    Offer(e, std::make_unique<JoinRecord>(backward, end));
}

void UndoAddDeleteSelection(Engine& e, const DeletedRange& range, bool copy) {
    // With `copy` false the handles belong to this function from here on, whether or not a record
    // comes of it, so the caller must not free them.
    UniqueGlobal native = copy ? CopyBlock(range.native) : UniqueGlobal(range.native);
    UniqueGlobal text = copy ? CopyBlock(range.text) : UniqueGlobal(range.text);
    if (!UndoWanted(e)) return;  // the blocks taken over are freed
    Offer(e, std::make_unique<DeleteSelectionRecord>(range, std::move(native), std::move(text)));
}

void UndoAddCut(Engine& e, const DeletedRange& range, int16_t caretY) {
    if (!UndoWanted(e)) return;
    // The cut's blocks are copied, so the caller keeps its own.
    Offer(e, std::make_unique<CutRecord>(range, CopyBlock(range.native), CopyBlock(range.text), caretY));
}

void UndoAddInsertText(Engine& e, TextPos start) {
    // The caret stands behind the inserted text at this point and so gives the stretch's second
    // end.
    Offer(e, std::make_unique<InsertTextRecord>(start, TextPos{e.rec.CaretColumn, e.rec.CaretLine}));
}

void UndoClear(Engine& e) {
    // Left alone during a replay, because the records still in the list are needed for its next
    // steps.
    if (e.doc.Undo && !e.doc.Undo->Busy()) e.doc.Undo->Clear();
}

void UndoListAdjustNewest(Engine& e, uint32_t line, uint16_t column, bool inserted, uint16_t moved) {
    UndoList* list = ListOf(e);
    if (!list || list->Busy()) return;
    if (UndoRecord* newest = list->Newest()) {
        newest->AdjustForWordWrap(line, column, inserted, moved);
        // The older records were not moved along, so their positions would name the wrong text.
        list->KeepNewest();
    }
}

void UndoListAdjustNewestJoin(Engine& e, uint32_t line, uint16_t moved, uint16_t joinColumn, bool wholeLine) {
    UndoList* list = ListOf(e);
    if (!list || list->Busy()) return;
    if (UndoRecord* newest = list->Newest()) {
        newest->AdjustForLineJoin(line, moved, joinColumn, wholeLine);
        list->KeepNewest();
    }
}

LRESULT UndoMessage(Engine& e, WPARAM further, LPARAM) {
    UndoList* list = ListOf(e);
    if (!list) return 0;
    // Field editing still open is finished first, so that the replay meets settled text. If that
    // is refused or the window goes away meanwhile, nothing is undone.
    if (!FieldEditFinish(e, e.rec.Options.Has(Option::WordWrap)) || e.rec.WindowGone) return 0;
    if (!EditEndFieldEdit(e)) return 0;
    return list->Undo(e, LOWORD(further)) ? 1 : 0;
}

LRESULT CanUndoMessage(Engine& e, WPARAM, LPARAM) {
    const UndoList* list = ListOf(e);
    // An open preview makes the answer 0 even when there are records.
    return list && !e.rec.PreviewWindow && list->CanUndo() ? 1 : 0;
}

LRESULT GetUndoTypeMessage(Engine& e, WPARAM index, LPARAM) {
    const UndoList* list = ListOf(e);
    // The low word is read as signed, so 0xFFFF asks for index -1 and gets None.
    const UndoType type = list ? list->TypeAt(static_cast<int16_t>(LOWORD(index))) : UndoType::None;
    // The cast through int16_t keeps the sign, so None reaches the caller as -1.
    return static_cast<LRESULT>(static_cast<int16_t>(type));
}

LRESULT GetUndoLimitMessage(Engine& e, WPARAM, LPARAM) {
    const UndoList* list = ListOf(e);
    return list ? list->Limit() : 0;
}

LRESULT SetUndoLimitMessage(Engine& e, WPARAM limit, LPARAM) {
    // The low word is read as signed here too: 40000 turns negative, and SetLimit raises it to 1.
    if (UndoList* list = ListOf(e)) list->SetLimit(static_cast<int16_t>(LOWORD(limit)));
    return 0;
}

LRESULT ClearUndoMessage(Engine& e, WPARAM, LPARAM) {
    if (e.doc.Undo) e.doc.Undo->Clear();
    return 0;
}

LRESULT UndoNewestOrBeep(Engine& e) {
    UndoList* list = ListOf(e);
    // The beep stands for an empty or missing history; a replay that fails returns 0 without one
    // from here.
    if (!list || !list->CanUndo()) {
        MessageBeep(0);
        return 0;
    }
    return UndoMessage(e, 0, 0);
}

}  // namespace kvrtc
