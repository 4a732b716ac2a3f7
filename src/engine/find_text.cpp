/*
 * Searches the document line by line for a compiled pattern and selects the match.
 * FindDocumentText compiles or reuses the pattern in the record's find context, then walks forward
 * or backward with a line reference and a line number that must advance together. Each line's text
 * is locked just for its own search, so the result is carried out as a line number and offsets.
 * Selecting may end with the window gone, which is why the steps after it test for that.
 */
#include "engine/find_text.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/flags.h"
#include "engine/find_context.h"
#include "engine/selection_commands.h"
#include "engine/view_refresh.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

using FindFlags = Flags<FindFlag>;

// The bytes of a line that a search may look at: the end mark of the last line is no
// text of the document.
size_t SearchableLength(const LineWalker& walk) {
    const size_t length = walk->usedLen;
    return walk.IsLast() && length > 0 ? length - 1 : length;
}

struct Found {
    uint32_t line = 0;
    FindMatch match;
};

// Searches the line the walk stands on, within [from, to) of its searchable bytes.
std::optional<FindMatch> SearchLine(Engine& e, const LineWalker& walk, const FindPattern& pattern,
                                    size_t from, std::optional<size_t> to, const FindOptions& options) {
    const size_t length = SearchableLength(walk);
    // An empty line and one whose text cannot be locked both count as no match, so the walk goes
    // on to the next line.
    if (length == 0) return std::nullopt;
    const TextLock text = LockLineText(e, *walk);
    if (!text) return std::nullopt;
    const std::span<const uint8_t> bytes = text.Bytes().first(length);
    return pattern.Search(bytes, from, to ? std::min(*to, length) : length, options);
}

std::optional<Found> SearchForward(Engine& e, const FindPattern& pattern, FindFlags flags, bool fromCaret) {
    const EngineRecord& rec = e.rec;
    FindOptions options{false, flags.Has(FindFlag::WholeWord), 0};
    LineRef start{};
    uint32_t number = 0;
    size_t from = 0;
    if (fromCaret) {
        start = rec.CaretLineRef;
        number = rec.CaretLine;
        // Find-next looks behind the match it left selected, and never finds it again.
        from = rec.CaretColumn + (flags.Has(FindFlag::NewSearch) ? 0 : 1);
        // With `*ing` and the caret at column 10 on a selected `walking`, the search starts at 11
        // and meets `ing` at 14, but widening leads back to 10, so the match is passed over.
        options.earliestStart = from;
    } else {
        const auto last = LockLine(e, LastLineRef);
        if (!last) return std::nullopt;
        // The link after the last line leads to the first, which is line number 0 here.
        start = last->Next();
    }
    LineWalker walk(e, start);
    // The caret's column limits the first line alone; the step clears both limits, also after a
    // continue.
    for (; walk; walk.Next(), ++number, from = 0, options.earliestStart = 0) {
        if (from >= SearchableLength(walk)) continue;
        if (auto match = SearchLine(e, walk, pattern, from, std::nullopt, options))
            return Found{number, *match};
    }
    return std::nullopt;
}

std::optional<Found> SearchBackward(Engine& e, const FindPattern& pattern, FindFlags flags, bool fromCaret) {
    const EngineRecord& rec = e.rec;
    const FindOptions options{true, flags.Has(FindFlag::WholeWord), 0};
    LineRef start = LastLineRef;
    // Lines count from 0, so the last of 10 lines is number 9; an empty count gives 0 instead of
    // wrapping.
    uint32_t number = rec.LineCount > 0 ? rec.LineCount - 1 : 0;
    std::optional<size_t> to;
    if (fromCaret) {
        start = rec.CaretLineRef;
        number = rec.CaretLine;
        // The core must end at or before the caret. As the caret stands at the start of the last
        // match, that match is not found again.
        to = rec.CaretColumn;
    }
    LineWalker walk(e, start);
    for (; walk; walk.Prev(), --number, to.reset()) {
        if (to && *to == 0) continue;
        if (auto match = SearchLine(e, walk, pattern, 0, to, options)) return Found{number, *match};
        if (walk.IsFirst()) break;
    }
    return std::nullopt;
}

// The match becomes the selection, with the caret at its start.
void SelectMatch(Engine& e, const Found& found) {
    EngineRecord& rec = e.rec;
    // The old selection is cleared and repainted before the new one is set. The window may be gone
    // after either step, and the record's flag tells so.
    if (rec.States.Has(State::HasSelection) || rec.States.Has(State::HighlightFlag)) {
        SelClear(e, false);
        ViewRepaint(e, false);
        if (rec.WindowGone) return;
    }
    if (!SelSetRange(e, static_cast<uint16_t>(found.match.start), found.line) || rec.WindowGone) return;
    SelSelectText(e, static_cast<int16_t>(found.match.length), 0);
}

}  // namespace

FindResult FindDocumentText(Engine& e, uint16_t flagWord, const char* patternText) {
    EngineRecord& rec = e.rec;
    // Nothing is searched or compiled while a field editor or an object is being edited, so the
    // previous pattern stays in place.
    if (rec.States.Has(State::FieldEditorOpen) || rec.Modes.Has(Mode::EditingObject))
        return FindResult::NotFound;
    const auto flags = FindFlags::FromWord(flagWord);
    if (!rec.Find) rec.Find = std::make_unique<FindContext>();
    FindContext& find = *rec.Find;
    const bool newSearch = flags.Has(FindFlag::NewSearch);
    if (newSearch) {
        // A string_view must not be built from a null char pointer, hence the substitute.
        const std::string_view pattern = patternText ? patternText : "";
        const FindCase caseRule = flags.Has(FindFlag::IgnoreCase) ? FindCase::Ignore : FindCase::Exact;
        // A failed compile also drops the previous pattern, so a find-next after it answers
        // NotFound.
        if (find.pattern.Compile(pattern, caseRule) != FindCompile::Ok) return FindResult::BadPattern;
    }
    // Find-next without a new search before it has nothing to look for.
    if (!find.pattern.Compiled()) return FindResult::NotFound;

    // Find-next starts at the caret whether or not FromCaret is given; only a new search can start
    // at an end of the document.
    const bool fromCaret = !newSearch || flags.Has(FindFlag::FromCaret);
    const auto found = flags.Has(FindFlag::Backward) ? SearchBackward(e, find.pattern, flags, fromCaret)
                                                     : SearchForward(e, find.pattern, flags, fromCaret);
    if (!found) return FindResult::NotFound;
    // Stored before SelectMatch, which may return early. Found is reported even then, because the
    // text was found although it may not be selected.
    find.matchLine = found->line;
    find.matchColumn = static_cast<uint16_t>(found->match.start);
    find.matchLength = static_cast<uint16_t>(found->match.length);
    SelectMatch(e, *found);
    return FindResult::Found;
}

LRESULT FindTextMessage(Engine& e, WPARAM flags, LPARAM pattern) {
    const FindResult result =
        FindDocumentText(e, static_cast<uint16_t>(flags), reinterpret_cast<const char*>(pattern));
    // The search moved the caret under an open preview, which is brought up to date.
    if (!e.rec.WindowGone) ViewRepaintPreview(e);
    return static_cast<LRESULT>(result);
}

}  // namespace kvrtc
