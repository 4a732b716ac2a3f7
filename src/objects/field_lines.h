// Where the input fields stand: for each field id, the lines holding one of its runs, with
// their numbers and pages, in document order. A new data text then measures and re-breaks
// only the lines that show its field, instead of walking the whole document once for each
// field of each data row.
//
// The index is made by one walk of the document when it is first needed, and made again
// after any change of the document that it did not follow itself; the document serials,
// the counts of line edits and of page ends set by pagination, and the line count tell
// such a change. It follows the changes that a data text makes: the modified mark and the
// re-break of the lines showing it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "state/engine.h"
#include "store/line_record.h"

namespace kvrtc {

struct FieldLine {
    LineRef ref{};
    uint32_t number = 0;
    uint16_t page = 0;  // the page the line starts on
    uint16_t id = 0;
};

class FieldLineIndex {
public:
    // The lines holding `id`, in document order.
    std::vector<FieldLine> LinesOf(uint16_t id) const;
    // The first line holding `id` numbered `from` or later.
    std::optional<FieldLine> NextOf(uint16_t id, uint32_t from) const;
    // Every line the index knows, one entry for each id of a line, in document order.
    const std::vector<FieldLine>& Lines() const { return lines_; }

    // What the index checks to tell whether the document changed.
    struct Stamp {
        uint32_t document = 0;
        uint32_t edits = 0;
        uint32_t lineEdits = 0;
        uint32_t lineCount = 0;
        uint32_t pageBreaks = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const Engine& e);

    // Whether the document is still the one the index describes.
    bool Fresh(const Engine& e) const { return fresh_ && stamp_ == StampOf(e); }
    // Walks the whole document; false when a line could not be read, the index then empty
    // and stale.
    bool Build(Engine& e);
    // The document was as `before` says and has since been changed only by `ownEdits`
    // changes that the index followed, with lines added or removed: the index describes it
    // still. Any other change leaves the index stale.
    void Follow(const Engine& e, const Stamp& before, uint32_t ownEdits);
    void Forget() { fresh_ = false; }

    // Lines `first` to `oldLast` were broken again: their entries become `fresh`, and the
    // lines after them move by `lineDelta` lines and `pageDelta` pages.
    void Replace(uint32_t first, uint32_t oldLast, const std::vector<FieldLine>& fresh, int64_t lineDelta,
                 int32_t pageDelta);

private:
    std::vector<FieldLine> lines_;
    Stamp stamp_;
    bool fresh_ = false;
};

// The document's index, made (empty and stale) when it has none; null when memory ran out.
FieldLineIndex* FieldLinesOf(Engine& e);

// Marks the document modified for a new data text, which moves no line: an index that
// described the document goes on describing it.
void FieldDataMarkModified(Engine& e);

// Measures every line that shows `id` again, adding the changes to the document height,
// and with word wrap on re-breaks the stretches of lines between hard line ends that hold
// them.
// The caret and the selection stay with their text; the view is refreshed by the re-break.
// Memory that runs out for the index leaves the lines as they were.
void FieldRelayoutLines(Engine& e, uint16_t id);

}  // namespace kvrtc
