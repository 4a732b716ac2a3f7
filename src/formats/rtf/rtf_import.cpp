/*
 * Loads RTF into the engine's document at the caret, either from a file or from a memory block. A
 * child converter window reads the RTF and reports codes; RtfReaderEvent takes a code, and Handle
 * fetches its value back from the converter and changes the document. With header and footer
 * panes, some codes go to both panes as well and others to one pane alone. Whatever spans several
 * codes (font and colour maps, page format, the field being gathered) lives in the RtfConversion
 * held by the engine record. BeginConversion has to run before the first code and clears redraw
 * and word wrap, so callers save both beforehand and hand them back through EndConversion.
 */
#include "formats/rtf/rtf_import.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/module_instance.h"
#include "base/units.h"
#include "base/wait_cursor.h"
#include "engine/child_ids.h"
#include "engine/edit_text.h"
#include "engine/engine_window.h"
#include "engine/notify.h"
#include "engine/selection_commands.h"
#include "engine/undo_history.h"
#include "formats/rtf/converter_window.h"
#include "formats/rtf/rtf_conversion.h"
#include "formats/rtf/rtf_events.h"
#include "formats/rtf/rtf_reader.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/rtf_converter.h"
#include "kvrtc/rtf_values.h"
#include "layout/caret_position.h"
#include "layout/reformat.h"
#include "layout/view_freeze.h"
#include "layout/view_progress.h"
#include "objects/field_operations.h"
#include "objects/field_table.h"
#include "objects/dib_format.h"
#include "objects/picture_object.h"
#include "resource_ids.h"
#include "store/caret_attributes.h"
#include "store/color_table.h"
#include "store/doc_info.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/printer_setup.h"
#include "store/tab_insert.h"
#include "store/tab_operations.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

constexpr int TwipsPerInch = 1440;
constexpr int32_t DefaultTabTwips = 720;
// In half points, so 24 is 12-point text; used for the default caret format and for the blank that
// stands for a table cell.
constexpr int32_t FileTextHalfPoints = 24;
// Also half points: a run that names no size is set in 10 point.
constexpr int32_t MissingSizeHalfPoints = 20;
// Line spacing arrives in twips, where 240 is a single line of 12 points; 360 and 480 are one and
// a half and two of them.
constexpr int32_t OneAndHalfSpacingFrom = 360;
constexpr int32_t DoubleSpacingFrom = 480;
constexpr uint16_t RtfPictureSizeMode = 1;
// The converter's answers to its "cannot open" and "not RTF" notifications.
constexpr LRESULT AnswerCantOpen = 4;
constexpr LRESULT AnswerNotRtf = 11;
constexpr LRESULT AnswerFailed = -1;
// Fields read from RTF: table-valued and enabled; multi-line and fixed-width as given.
constexpr uint16_t RtfFieldFlags = 0x24;
constexpr uint16_t FieldMultiLineFlag = 0x100;
constexpr uint16_t FieldFixedWidthFlag = 0x80;

// The "\deff" font number, one for the whole module.
int32_t g_defaultRtfFont = 0;

int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

// Twips as document units, truncated, then to the nearest multiple of 10.
int32_t TwipsToUnitsRounded(int64_t twips, uint16_t upi) {
    const int64_t units = twips * upi / TwipsPerInch;
    return static_cast<int32_t>((units + 5) / 10 * 10);
}
int32_t TwipsToUnits(int64_t twips, uint16_t upi) { return static_cast<int32_t>(twips * upi / TwipsPerInch); }
// Document units as printer pixels, rounded.
int32_t UnitsToPixelsRounded(int64_t units, int dpi, uint16_t upi) {
    // A record without a resolution gives 0 here instead of a division by zero.
    if (upi == 0) return 0;
    return static_cast<int32_t>((units * dpi * 10 + 5) / (int64_t{upi} * 10));
}

// A record whose resolution is still 0 counts as 1000 units per inch, so conversions never
// collapse all lengths to 0.
uint16_t UnitsPerInchOf(const EngineRecord& rec) { return rec.UnitsPerInch ? rec.UnitsPerInch : 1000; }

struct PrinterDpi {
    int x;
    int y;
};
// Both resolutions have to be set for the printer's to count; with either at 0, or no settings at
// all, the pair falls back to 96 so that x and y stay consistent.
PrinterDpi DpiOf(const Engine& e) {
    PrinterSettings settings;
    if (PrnSettingsOf(e, settings) && settings.DpiX && settings.DpiY) return {settings.DpiX, settings.DpiY};
    return {96, 96};
}

// Needs the flag and both windows. RtfInsertFromMemory relies on the flag part: it clears
// Pane::Owner for the time of an insertion, and every pane branch below then stays shut.
bool OwnsPanes(const EngineRecord& rec) {
    return rec.Panes.Has(Pane::Owner) && rec.HeaderPane && rec.FooterPane;
}

// ---- Routing --------------------------------------------------------------------------

// Fonts, paper, margins, default tab, colours and the default font reach both panes too.
bool SharedWithPanes(WORD code) {
    switch (code) {
        case IXN_FONTENTRY:
        case IXN_FONTTBLBEGIN:
        case IXN_PAPERW:
        case IXN_PAPERH:
        case IXN_MARGL:
        case IXN_MARGR:
        case IXN_MARGT:
        case IXN_MARGB:
        case IXN_DEFTAB:
        case IXN_COLORTBLBEGIN:
        case IXN_COLORENTRY:
        case IXN_DEFF:
            return true;
        default:
            return false;
    }
}

// The codes that change the text at the caret: while a header or footer is routed they go
// to that pane alone, and while one is skipped nowhere.
bool BodyCode(WORD code) {
    if (code == IXN_BITMAPPICT || code == IXN_PARD || code == IXN_LINE || code == IXN_TROWD) return true;
    if (code >= IXN_QL && code <= IXN_TEXT) return true;
    if (code >= IXN_TAB && code <= IXN_FIELDEND) return true;
    if (code >= IXN_FLDINSTBEGIN && code <= IXN_FLDRSLTEND) return true;
    if (code >= IXN_PAGE && code <= IXN_FLDDIRTY) return true;
    if (code >= IXN_CELLX && code <= IXN_PAGEBB) return true;
    return false;
}

// ---- Conversion state -----------------------------------------------------------------

void BeginConversion(Engine& e, HWND converter, bool insert) {
    auto& conversion = e.rec.Conversion;
    if (!conversion || conversion->converter != converter) conversion = std::make_unique<RtfConversion>();
    RtfConversion& c = *conversion;
    // The block delivered by an IXN_MEMORYDONE is owned through this handle, so it is lifted out
    // before the state is overwritten and put back after; otherwise the handle would be lost with
    // the old state.
    HGLOBAL memory = std::exchange(c.memoryResult, nullptr);
    c = RtfConversion{};
    c.memoryResult = memory;
    c.converter = converter;
    c.insert = insert;
    // Paper and margin codes are only gathered at first; the page is computed once, at the first
    // code that AppliesPageFormat lists.
    c.pageFormatPending = true;
    c.printer = PrnGetIC(e.rec.PrinterSlot);

    const uint16_t upi = UnitsPerInchOf(e.rec);
    // 720 twips are 500 units at 1000 per inch. The lower bound of 1 keeps the tab distance from
    // being 0 at a very coarse resolution.
    const int32_t tab = std::max(1, TwipsToUnitsRounded(DefaultTabTwips, upi));
    e.rec.DefTab = static_cast<uint16_t>(tab);
    e.rec.DefTabPx = static_cast<uint16_t>(std::max(1, UnitsToPixelsRounded(tab, DpiOf(e).x, upi)));
    e.rec.Options.Clear(Option::WordWrap);
    e.rec.States.Clear(State::Redraw);
    e.rec.States.Set(State::NotifyDeferred);
}

// Takes the redraw and wrap settings as they were before BeginConversion. The state is emptied but
// keeps its converter and memory block; the callers here drop it entirely right afterwards.
void EndConversion(Engine& e, bool redraw, bool wordWrap) {
    if (wordWrap)
        e.rec.Options.Set(Option::WordWrap);
    else
        e.rec.Options.Clear(Option::WordWrap);
    if (redraw) ViewSetRedraw(e, true);
    if (e.rec.Conversion) {
        HGLOBAL memory = std::exchange(e.rec.Conversion->memoryResult, nullptr);
        const HWND converter = e.rec.Conversion->converter;
        *e.rec.Conversion = RtfConversion{};
        e.rec.Conversion->memoryResult = memory;
        e.rec.Conversion->converter = converter;
    }
}

// The page format the RTF gave, or the default page when it leaves no room for text.
void ApplyPageSetup(Engine& e, RtfConversion& c) {
    // Cleared first and set again only by BeginConversion, so the page is applied once per
    // conversion. Paper or margin codes that come after the first text still change the gathered
    // values but no longer the page.
    c.pageFormatPending = false;
    int32_t paperWidth = c.paperWidth, paperHeight = c.paperHeight;
    int32_t left = c.marginLeft, right = c.marginRight, top = c.marginTop, bottom = c.marginBottom;
    // Margins wider than the paper cost the right one: paper 12240 with margins 8000 and 6000
    // keeps the left margin and gets a text width of 4240 twips.
    if (left + right > paperWidth) right = 0;
    // Still reached when the left margin alone fills the paper, when both margins add up to
    // exactly its width, or when top and bottom leave no height. All six values are then replaced
    // together, so that given and default ones are never mixed.
    if (paperWidth - left - right <= 0 || paperHeight - top - bottom <= 0) {
        const RtfConversion defaults;
        paperWidth = defaults.paperWidth;
        paperHeight = defaults.paperHeight;
        left = defaults.marginLeft;
        right = defaults.marginRight;
        top = defaults.marginTop;
        bottom = defaults.marginBottom;
    }
    const uint16_t upi = UnitsPerInchOf(e.rec);
    const PrinterDpi dpi = DpiOf(e);
    const int32_t leftUnits = TwipsToUnitsRounded(left, upi);
    const int32_t topUnits = TwipsToUnitsRounded(top, upi);
    // The text width is rounded as a whole, not as a difference of rounded values: 12240 less
    // twice 1800 is 8640 twips, 6000 units at 1000 per inch.
    const int32_t widthUnits = TwipsToUnitsRounded(paperWidth - left - right, upi);
    const int32_t heightUnits = TwipsToUnitsRounded(paperHeight - top - bottom, upi);
    EngineRecord& rec = e.rec;
    rec.LeftMargin = static_cast<uint16_t>(leftUnits);
    rec.TopMargin = static_cast<uint16_t>(topUnits);
    rec.TextWidth = static_cast<uint16_t>(widthUnits);
    rec.TextHeight = static_cast<uint16_t>(heightUnits);
    rec.LeftMarginPx = static_cast<uint16_t>(UnitsToPixelsRounded(leftUnits, dpi.x, upi));
    rec.TopMarginPx = static_cast<uint16_t>(UnitsToPixelsRounded(topUnits, dpi.y, upi));
    // The pixel sizes are signed 16-bit fields, so a large page on a fine printer is held at
    // 0x7FFF instead of turning negative.
    rec.TextWidthPx = static_cast<int16_t>(std::min(0x7FFF, UnitsToPixelsRounded(widthUnits, dpi.x, upi)));
    rec.TextHeightPx = static_cast<int16_t>(std::min(0x7FFF, UnitsToPixelsRounded(heightUnits, dpi.y, upi)));
}

// The codes that need a finished page: text and objects, the start of a header or footer, and the
// indents. SetIndent measures a right indent from the text width, which would be stale if the page
// came later.
bool AppliesPageFormat(WORD code) {
    switch (code) {
        case IXN_TEXT:
        case IXN_PARD:
        case IXN_PAR:
        case IXN_LINE:
        case IXN_TAB:
        case IXN_FIELDBEGIN:
        case IXN_HEADERBEGIN:
        case IXN_HEADERLBEGIN:
        case IXN_HEADERRBEGIN:
        case IXN_HEADERFBEGIN:
        case IXN_FOOTERBEGIN:
        case IXN_FOOTERLBEGIN:
        case IXN_FOOTERRBEGIN:
        case IXN_FOOTERFBEGIN:
        case IXN_LI:
        case IXN_RI:
        case IXN_FI:
        case IXN_ABSW:
        case IXN_BITMAPPICT:
        case IXN_METAFILEPICT:
            return true;
        default:
            return false;
    }
}

// ---- Values ---------------------------------------------------------------------------

// Each run of text asks for its record: a converter of our own is read without a message.
LRESULT Value(const RtfConversion& c) {
    return c.ownConverter ? ConverterValue(*c.ownConverter) : SendMessageA(c.converter, IXM_GETVALUE, 0, 0);
}
template <class Record>
const Record* ValueRecord(const RtfConversion& c) {
    return reinterpret_cast<const Record*>(Value(c));
}
int32_t ValueNumber(const RtfConversion& c) { return static_cast<int32_t>(Value(c)); }

// ---- Text -----------------------------------------------------------------------------

// The document colour of an RTF colour index: mapped, else 0 (automatic or unknown).
// Without a colour table the index is the document's own, whose first colours are fixed.
uint8_t DocumentColor(const Engine& e, const RtfConversion& c, int32_t index) {
    if (!c.haveColorMap) {
        const size_t count = e.doc.Colors ? e.doc.Colors->entries.size() : 0;
        // Capped at 256 entries because the result is a single byte; a larger index would wrap
        // round to some other colour.
        return index >= 0 && static_cast<size_t>(index) < std::min<size_t>(count, 0x100)
                   ? static_cast<uint8_t>(index)
                   : 0;
    }
    // With a map of two entries, 0 and 5, index 1 gives document colour 5, while index 2 or -1
    // gives 0.
    if (index < 0 || static_cast<size_t>(index) >= c.colorMap.size()) return 0;
    return c.colorMap[static_cast<size_t>(index)];
}

// Raised wins when a run gives both offsets. The hidden flag has no style here because InsertPlain
// drops hidden text before it asks for a format.
uint8_t CaretStyleOf(const RtfTextRun& run) {
    uint8_t style = 0;
    if (run.flags & RTF_ITALIC) style |= static_cast<uint8_t>(CharStyle::Italic);
    if (run.flags & RTF_BOLD) style |= static_cast<uint8_t>(CharStyle::Bold);
    if (run.flags & RTF_STRIKE) style |= static_cast<uint8_t>(CharStyle::Strikeout);
    if (run.flags & RTF_UNDERLINE) style |= static_cast<uint8_t>(CharStyle::Underline);
    if (run.up > 0)
        style |= static_cast<uint8_t>(CharStyle::Raised);
    else if (run.down > 0)
        style |= static_cast<uint8_t>(CharStyle::Lowered);
    return style;
}

// The caret takes a run's format; false when its font could not be entered.
bool ApplyCharFormat(Engine& e, RtfConversion& c, const RtfTextRun& run) {
    // A run without a size ("\fs" without its number reads as -1) takes the default; beyond
    // the font table's largest size every size is that one.
    constexpr int32_t LargestHalfPoints = (MaxFontSize + 1) / 2;
    // A run in 24 half points keeps 24, while 0 or -1 becomes 20. The limit also keeps the doubled
    // size within its 16-bit field.
    const int32_t size = run.size <= 0 ? MissingSizeHalfPoints : std::min(run.size, LargestHalfPoints);
    const uint8_t style = CaretStyleOf(run);
    e.rec.CaretStyle = style;
    // Without a font table the run's font number means nothing, so the caret keeps its font and
    // takes only style and colour.
    if (c.haveFontMap) {
        // Runs repeat a few formats over and over. A format met before reuses its index and spares
        // the search in the font table; all four parts have to match, since each can lead to
        // another entry.
        const auto known =
            std::find_if(c.fontChoices.begin(), c.fontChoices.end(), [&](const RtfFontChoice& f) {
                return f.font == run.font && f.size == size && f.flags == run.flags && f.style == style;
            });
        LOGFONTA font{};
        if (known != c.fontChoices.end()) {
            e.rec.CaretFont = static_cast<int16_t>(known->index);
        } else if (c.fonts.ToLogFont(run.font, size, run.flags, c.printer, font)) {
            // Sizes go into the font table at twice the half points, 48 for 12-point text. When
            // the run's font number is not in the map, this branch is not entered and the caret's
            // font stays as it was.
            CharFormat format{};
            format.size = static_cast<uint16_t>(size * 2);
            format.font = font;
            format.font.lfHeight = format.size;
            const uint16_t index = FontTableGetIndex(e, &format, style, VXCF_UNIT_POINTS);
            // Values from FontNotFound upwards are not indexes. The parent is told, and the false
            // result makes the whole code count as failed.
            if (index >= FontNotFound) {
                NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
                return false;
            }
            e.rec.CaretFont = static_cast<int16_t>(index);
            // A font without a face name takes the caret's face, which changes.
            if (font.lfFaceName[0]) c.fontChoices.push_back({run.font, size, run.flags, style, index});
        }
    }
    e.rec.CaretColor = DocumentColor(e, c, run.colour);
    e.rec.CaretRunType = RUN_TEXT;
    return true;
}

// Bytes below 32 other than TAB, CR and LF would read as object markers: they become blanks.
bool IsMarkerByte(char ch) {
    // Unsigned on purpose: where char is signed, an accented letter such as 0xE9 would be
    // negative, pass as below 0x20 and be blanked.
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n';
}

std::string CleanText(std::string_view text) {
    std::string clean(text);
    // Replaces byte for byte, so the length stays the same; InsertField relies on that when it
    // checks a result's length before cleaning it.
    std::replace_if(clean.begin(), clean.end(), IsMarkerByte, ' ');
    return clean;
}

bool InsertPlain(Engine& e, RtfConversion& c, const RtfTextRun& format, std::string_view text) {
    // Tested before the format is applied, so a hidden run leaves no trace in the caret's font,
    // style or colour.
    if (format.flags & RTF_HIDDEN) return true;
    if (!ApplyCharFormat(e, c, format)) return false;
    // An empty run has still set the caret's format by now, which is what text typed or inserted
    // next will take.
    if (text.empty()) return true;
    InsertOptions options;
    // The caret's x position is not asked for when the caret goes to the start of the document
    // after the load, as it would be worked out for each run and then thrown away.
    options.caretX = !c.caretToStartAfter;
    // Most runs hold no such byte, and go in as they are.
    if (std::none_of(text.begin(), text.end(), IsMarkerByte))
        return EditInsertText(e, text.data(), static_cast<uint32_t>(text.size()), options);
    const std::string clean = CleanText(text);
    return EditInsertText(e, clean.data(), static_cast<uint32_t>(clean.size()), options);
}

bool InsertRun(Engine& e, RtfConversion& c, const RtfTextRun& run) {
    // A run without text, or with a length of 0 or less, becomes an empty string, so that a
    // negative length is never turned into a huge size.
    const size_t length = run.text && run.length > 0 ? static_cast<size_t>(run.length) : 0;
    return InsertPlain(e, c, run, std::string_view(run.text ? run.text : "", length));
}

// A field result that could not stay with its field goes into the text as it is.
bool SpillResult(Engine& e, RtfConversion& c) {
    // Nothing held counts as success, so callers can put this in front of any insertion with &&.
    // They have to call it first, or the held text would land behind what follows it in the RTF.
    if (!c.fieldResult.held) return true;
    // Copied before Drop empties it. The spilled mark then tells InsertField that the result is
    // already in the text, so that no field is built around it a second time.
    const RtfHeldRun held = c.fieldResult;
    c.fieldResult.Drop();
    c.fieldSpilled = true;
    return InsertPlain(e, c, held.format, held.text);
}

// Gives NullPageHandle both for a line without a table and for one that cannot be locked. The lock
// ends with the function, so callers are free to lock or split the line next.
PageHandle CaretTable(Engine& e) {
    auto line = LockLine(e, e.rec.CaretLineRef);
    return line ? LineTabTable(*line) : NullPageHandle;
}

bool Split(Engine& e, RtfConversion& c, LineEnd end) {
    // Set only when inserting from memory into a wrapping document. Wrapping is switched off
    // during the conversion, so the paragraph is laid out here, while the caret is still in it.
    if (c.wrapParagraphs && end == LineEnd::Paragraph &&
        FmtReformatCaret(e, FmtCaretMode::Paragraph) == FmtFailed)
        return false;
    SplitOptions options;
    // Stops and indents stay in force from paragraph to paragraph until a \pard, so the new
    // paragraph takes them along once any have been set.
    options.keepTabs = c.tabsChanged;
    options.end = end;
    // Read on both sides of the split, because the caret stands in another line afterwards;
    // comparing the two handles shows whether the new line got a table of its own.
    const PageHandle before = CaretTable(e);
    if (!EditSplitParagraph(e, options)) return false;
    const PageHandle after = CaretTable(e);
    // The lines that a line break parts are one paragraph, with one table; a copy made for
    // the new line is given up at once.
    if (end == LineEnd::LineBreak) return after == before || TabReplaceTable(e, before, false, after) != 0;
    // A kept table is a copy for the new paragraph alone.
    c.ownTable = c.tabsChanged ? after : NullPageHandle;
    return true;
}

bool MarkPageBreak(Engine& e, RtfConversion& c) {
    // The break is a flag on the line before the caret, so text in front of the caret has to end
    // its paragraph first. With the caret at column 0, that line is already complete.
    if (e.rec.CaretColumn > 0 && !Split(e, c, LineEnd::Paragraph)) return false;
    // In the first line of the document there is no line before to carry the flag, and the break
    // is passed over without an error.
    if (e.rec.CaretLine == 0) return true;
    LineRef previous{};
    {
        // The inner block gives up the caret line's lock before the previous line is locked.
        auto caret = LockLine(e, e.rec.CaretLineRef);
        if (!caret) return false;
        previous = caret->Prev();
    }
    auto line = LockLine(e, previous);
    if (!line) return false;
    constexpr uint16_t pageBreak = static_cast<uint16_t>(LineFlag::PageBreak);
    // Two page breaks in a row meet the same line; only the first raises PageCount, so the count
    // stays equal to the flags set here.
    if (!(line->flags & pageBreak)) {
        line->flags |= pageBreak;
        ++e.rec.PageCount;
    }
    return true;
}

// The caret paragraph loses its table. Merely clearing the line's flag would leave the
// handle behind, and a line holding a handle without the flag takes no later table.
bool ClearCaretTabs(Engine& e, RtfConversion& c) {
    if (!CaretTable(e)) return true;
    // A table this conversion made is freed at once; any other one may be shared, and
    // the store frees it only when no line holds it any more.
    return TabReplaceTable(e, NullPageHandle, false, std::exchange(c.ownTable, NullPageHandle)) != 0;
}

// The inserted object takes one column. The x position and attributes are read again from the
// line, because the object's width and run are not what the caret had before.
void CaretPastObject(Engine& e) {
    ++e.rec.CaretColumn;
    if (auto line = LockLine(e, e.rec.CaretLineRef)) {
        e.rec.CaretX = LayoutColumnToX(e, e.rec.CaretLineRef, *line, e.rec.CaretColumn);
        RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, false, false);
    }
}

// ---- Fields ---------------------------------------------------------------------------

bool InsertField(Engine& e, RtfConversion& c) {
    // Both texts are copied and the held ones dropped at once, so any return below leaves the
    // state ready for the next field.
    const RtfHeldRun name = c.fieldName;
    const RtfHeldRun result = c.fieldResult;
    c.fieldName.Drop();
    c.fieldResult.Drop();
    // A name or result longer than a field's records hold goes into the text instead.
    const bool fits =
        name.text.size() <= MaxFieldTextBytes && (!result.held || result.text.size() <= MaxFieldDataBytes);
    // A field is built only from a name that came in one run and a result that was not already
    // spilled into the text, both within their size limits.
    const bool whole = name.held && !c.fieldNameDropped && !c.fieldSpilled && fits;
    c.fieldNameDropped = false;
    c.fieldSpilled = false;
    // The result text survives as ordinary text even when the field does not; without a held
    // result there is nothing more to insert.
    if (!whole) return !result.held || InsertPlain(e, c, result.format, result.text);

    // A field has one format for all its text: the result's, as that is what is shown, or else the
    // instruction's.
    RtfTextRun format = result.held ? result.format : name.format;
    if (format.size <= 0) {
        const FontEntry* caretFont = FontTableEntry(e, CaretFontIndex);
        // The font table keeps twice the half points, so an entry of 48 gives 24 here; the caret's
        // current size is preferred to the fixed default.
        format.size = caretFont ? caretFont->size / 2 : MissingSizeHalfPoints;
    }
    if (!ApplyCharFormat(e, c, format)) return false;
    const uint16_t id = c.fieldNames.Find(e, name.text.c_str());
    uint16_t flags = RtfFieldFlags;
    if (c.multiLineField) flags |= FieldMultiLineFlag;
    if (c.fieldWidth > 0) flags |= FieldFixedWidthFlag;
    // The data goes into the table before the field goes in, which then measures it; only
    // when the id showed other data elsewhere must those lines be measured again. Setting
    // the data afterwards would measure every line of the document once per field.
    std::string data;
    std::string previous;
    bool relayout = false;
    if (result.held) {
        data = CleanText(result.text);
        // True only if the document already had a field with this id showing other data. A new
        // name, or the same data again, needs no second measuring.
        relayout = c.fieldNames.Has(e, id) && FieldDataText(e, id, previous) && previous != data;
        // The field has to be in the table under its id before data can be stored for it. A field
        // without a result skips both steps and leaves existing data alone.
        if (!FieldTableSet(e, name.text.c_str(), -1, id) ||
            !FieldTableStoreData(e, id, data.c_str(), data.size()))
            return false;
    }
    if (!FieldInsert(e, name.text.c_str(), id, e.rec.CaretStyle, e.rec.CaretColor, flags,
                     static_cast<uint16_t>(e.rec.CaretFont), false))
        return false;
    // The width was turned into pixels when its code arrived; a field without one is left at its
    // natural width.
    if (c.fieldWidth > 0) {
        const uint16_t ids[] = {id};
        FieldSetSizeList(e, ids, c.fieldWidth, true);
    }
    if (relayout && !FieldSetData(e, id, data.c_str(), static_cast<uint16_t>(data.size()))) return false;
    // Only after the width and data are final, because the caret's x position is computed from the
    // line as it stands now.
    CaretPastObject(e);
    return true;
}

// Instruction and result text of the outermost field belong to it.
bool FieldText(Engine& e, RtfConversion& c, const RtfTextRun& run) {
    // Inside a nested field the instruction is ignored and the result becomes plain text. The
    // outer result held so far goes in first to keep the order of the text, which also means that
    // the outer field is not built.
    if (c.fieldLevel > 1) {
        if (!c.inFieldResult) return true;
        return SpillResult(e, c) && InsertRun(e, c, run);
    }
    if (c.inFieldInstruction) {
        // The first instruction run is the whole name, put in braces: a run NAME is held as
        // {NAME}.
        if (!c.fieldName.held && !c.fieldNameDropped) {
            c.fieldName.Hold(run);
            c.fieldName.text = "{" + c.fieldName.text + "}";
            return true;
        }
        // A second run means that the name was broken up, for instance by a change of format. The
        // mark keeps a third run from being taken for a fresh name.
        c.fieldName.Drop();
        c.fieldNameDropped = true;
        return c.ignorable || InsertRun(e, c, run);
    }
    // Result text.
    if (!c.fieldResult.held) {
        // Once part of the result is in the text, the rest follows it there directly instead of
        // being held for a field that will not be built.
        if (c.fieldSpilled) return InsertRun(e, c, run);
        c.fieldResult.Hold(run);
        return true;
    }
    // Each further run is a new line of the data: runs one and two give one, CR LF, two. The
    // format stays that of the first run.
    if (c.multiLineField) {
        c.fieldResult.text += "\r\n";
        c.fieldResult.text.append(run.text ? run.text : "", run.text ? static_cast<size_t>(run.length) : 0);
        return true;
    }
    // A single-line field holds one run with one format. A second run makes the result ordinary
    // text, where each run can keep its own look.
    return SpillResult(e, c) && InsertRun(e, c, run);
}

// ---- Pictures -------------------------------------------------------------------------

struct DisplaySize {
    uint16_t width;
    uint16_t height;
};
DisplaySize PictureDisplaySize(const RtfPictureRecord& picture) {
    HDC screen = GetDC(nullptr);
    const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    auto scaled = [](int64_t goal, int dpi, int32_t scale) {
        // Both steps round to the nearest pixel: a goal of 1000 twips at 96 dpi is 67 pixels, and
        // a scale of 50 percent makes that 34. A scale of 0 or less means none was given.
        int64_t size = (goal * dpi + TwipsPerInch / 2) / TwipsPerInch;
        if (scale > 0) size = (size * scale + 50) / 100;
        return static_cast<uint16_t>(std::clamp<int64_t>(size, 0, 0x7FFF));
    };
    return {scaled(picture.goalWidth, dpiX, picture.scaleX),
            scaled(picture.goalHeight, dpiY, picture.scaleY)};
}

bool InsertBitmap(Engine& e, const RtfConversion& c) {
    const auto* picture = ValueRecord<RtfPictureRecord>(c);
    // A picture without a bitmap is skipped as a success, so that one unreadable image does not
    // end the import of the text around it.
    if (!picture || !picture->bitmap) return true;
    const DisplaySize size = PictureDisplaySize(*picture);
    return PictInsertBitmapHandle(e, picture->bitmap, true, RtfPictureSizeMode, size.width, size.height);
}

bool InsertMetafile(Engine& e, const RtfConversion& c) {
    const auto* picture = ValueRecord<RtfPictureRecord>(c);
    if (!picture || !picture->metafileBits) return true;
    HGLOBAL bits = picture->metafileBits;
    HMETAFILE metafile = nullptr;
    if (const void* data = GlobalLock(bits)) {
        // SetMetaFileBitsEx makes a metafile from a copy of the data, so the block can be unlocked
        // and freed right after, whether or not the metafile came about.
        metafile = SetMetaFileBitsEx(static_cast<UINT>(GlobalSize(bits)), static_cast<const BYTE*>(data));
        GlobalUnlock(bits);
    }
    GlobalFree(bits);
    if (!metafile) return true;  // a metafile that cannot be built is dropped
    // A metafile that began with a placeable header keeps its bounds and resolution.
    const std::optional<MetaPlaceable> placeable = MetaReadPlaceable(picture->placeableHeader);
    const DisplaySize size = PictureDisplaySize(*picture);
    const auto natural = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 0x7FFF)); };
    if (PictInsertMetafileObject(e, metafile, true, RtfPictureSizeMode, size.width, size.height,
                                 natural(picture->extentWidth), natural(picture->extentHeight),
                                 placeable ? &*placeable : nullptr))
        return true;
    // When the insertion fails the metafile still belongs to this function and has to be deleted
    // here; after a success it must not be.
    DeleteMetaFile(metafile);
    return false;
}

// ---- Per code -------------------------------------------------------------------------

bool SetInfoText(Engine& e, const RtfConversion& c, int slot) {
    // RTF inserted into an existing document must not replace that document's title, author and
    // the like.
    if (c.insert) return true;
    const auto* info = ValueRecord<RtfInfoText>(c);
    if (!info) return true;
    // A null text or a negative length reads as empty, and a long text is cut at DocInfoTextMax
    // before it is stored.
    const std::string text(
        info->text ? info->text : "",
        info->text ? std::min<size_t>(static_cast<size_t>(std::max(0, info->length)), DocInfoTextMax) : 0);
    return DocInfoSetText(e.store, e.rec.Info, slot, text.c_str());
}

bool SetInfoDate(Engine& e, const RtfConversion& c, int slot) {
    if (c.insert) return true;
    const auto* date = ValueRecord<RtfDate>(c);
    if (!date) return true;
    // The pattern is exactly 19 characters plus the NUL, as in 1999-03-07-14.05.00. Clamping each
    // field to its range keeps the width fixed: a year of 12345 would otherwise push the seconds
    // out of the buffer.
    char text[20];
    const auto field = [](int32_t v, int32_t high) { return static_cast<unsigned>(std::clamp(v, 0, high)); };
    std::snprintf(text, sizeof text, "%04u-%02u-%02u-%02u.%02u.%02u", field(date->year, 9999),
                  field(date->month, 12), field(date->day, 31), field(date->hour, 23),
                  field(date->minute, 59), field(date->second, 59));
    return DocInfoSetText(e.store, e.rec.Info, slot, text);
}

// Whether the caret paragraph's table would refuse a stop: one stands at its place already,
// or the table is full.
bool StopRefused(Engine& e, int32_t units, uint8_t kind) {
    const PageHandle table = CaretTable(e);
    TabList list;
    if (!table || !TabTableRead(e.store, table, list)) return false;
    PrinterSettings settings;
    PrnSettingsOf(e, settings);
    const auto pixels = Saturate<int32_t>(UnitsToPixels(units, settings.DpiX, e.rec.UnitsPerInch));
    return !TabFindInsertPosition(list, pixels, kind, false);
}

bool AddTabStop(Engine& e, RtfConversion& c) {
    TabOp op;
    op.position = TwipsToUnits(ValueNumber(c), UnitsPerInchOf(e.rec));
    op.kind = c.pendingTabKind;
    op.units = true;
    // Hands over the table that this conversion made for the paragraph, or none if the present one
    // may be shared with other lines.
    op.ownTable = c.ownTable;
    // A kind counts for one stop only: \tqr\tx2000\tx4000 gives a right stop and then a left one.
    c.pendingTabKind = TAB_LEFT;
    // Set even if the stop is refused below, so that the next paragraph still takes the table
    // along.
    c.tabsChanged = true;
    // A repeated stop, or one at an indent marker, is there once; the import goes on.
    if (StopRefused(e, op.position, op.kind)) return true;
    if (TabAddOp(e, op) == TAB_NOTADDED) return false;
    c.ownTable = CaretTable(e);  // the store wrote the paragraph a new table
    return true;
}

bool SetIndent(Engine& e, RtfConversion& c, WORD code) {
    const uint16_t upi = UnitsPerInchOf(e.rec);
    const int32_t value = TwipsToUnits(ValueNumber(c), upi);
    TabIndents indents;
    // The first-line indent and the absolute width are relative to the left indent in force now,
    // so a left indent has to arrive before them to count.
    if (auto line = LockLine(e, e.rec.CaretLineRef)) indents = TabGetIndentsUnits(e, *line);
    uint8_t kind = TAB_INDENT_LEFT;
    int32_t units = value;
    switch (code) {
        case IXN_RI:
            kind = TAB_INDENT_RIGHT;
            // Right indents are stored as a position from the left: a text width of 6000 units and
            // an indent of 720 twips (500 units) give 5500.
            units = e.rec.TextWidth - value;
            break;
        case IXN_FI:
            // No first-line offset needs no marker, and the return comes before tabsChanged so
            // that the paragraph is not made to look altered.
            if (value == 0) return true;
            kind = TAB_INDENT_FIRST;
            // A hanging indent is negative: with the left indent at 500 units, -360 twips are -250
            // units and put the marker at 250.
            units = indents.left + value;
            break;
        case IXN_ABSW:
            kind = TAB_INDENT_RIGHT;
            units = indents.left + value;
            break;
        default:
            break;
    }
    c.tabsChanged = true;
    if (!TabApplyIndents(e, kind, units, nullptr, c.ownTable)) return false;
    // Setting an indent can give the line another table, so the handle is read again; a stale one
    // would be passed to the next tab or indent code.
    c.ownTable = CaretTable(e);
    return true;
}

bool ApplyFontEntry(RtfConversion& c) {
    const auto* entry = ValueRecord<RtfFontEntry>(c);
    // Entries that come without a font table having begun are passed over, because runs are only
    // resolved through the map while haveFontMap is set.
    return !entry || !c.haveFontMap || c.fonts.Add(*entry);
}

bool ApplyColorEntry(Engine& e, RtfConversion& c) {
    const auto* entry = ValueRecord<RtfColorEntry>(c);
    // Indexes outside 0 to 255 are skipped, which also bounds the map's growth. Runs that use them
    // get colour 0 from DocumentColor.
    if (!entry || entry->index < 0 || entry->index > 0xFF) return true;
    const auto index = static_cast<size_t>(entry->index);
    // Entries may leave gaps: index 3 as the first entry makes a map of four, with 0 to 2 set to
    // colour 0.
    if (c.colorMap.size() <= index) c.colorMap.resize(index + 1, 0);
    c.haveColorMap = true;
    const int found = ColorFindIndex(e, entry->colour);
    c.colorMap[index] = static_cast<uint8_t>(found < 0 ? 0 : found);
    return true;
}

void CaretToDefaultFormat(Engine& e, RtfConversion& c) {
    e.rec.CaretStyle = 0;
    e.rec.CaretColor = 0;
    // Font 0 is the fallback that stays if there is no font table, the default number is not in
    // it, or the font table takes no further entry.
    e.rec.CaretFont = 0;
    if (!c.haveFontMap) return;
    LOGFONTA font{};
    if (!c.fonts.ToLogFont(g_defaultRtfFont, FileTextHalfPoints, 0, c.printer, font)) return;
    CharFormat format{};
    format.size = FileTextHalfPoints * 2;
    format.font = font;
    format.font.lfHeight = format.size;
    const uint16_t index = FontTableGetIndex(e, &format, 0, VXCF_UNIT_POINTS);
    if (index < FontNotFound) e.rec.CaretFont = static_cast<int16_t>(index);
}

// Answers one notification in this window; false when the change it asked for failed.
bool Handle(Engine& e, RtfConversion& c, WORD code) {
    const bool skipping = c.headerSkip > 0 || c.footerSkip > 0;
    // Comes before the page format is applied, so that the text of a skipped header has no effect
    // at all.
    if (skipping && BodyCode(code)) return true;
    if (c.pageFormatPending && AppliesPageFormat(code)) ApplyPageSetup(e, c);
    switch (code) {
        case IXN_PROGRESS:
            if (c.progress) c.progress->Step(static_cast<unsigned>(Value(c)));
            return true;
        case IXN_FONTTBLBEGIN:
            c.fonts = RtfFontMap{};
            // Choices are remembered by RTF font number, and a new table gives the numbers new
            // meanings.
            c.fontChoices.clear();
            c.haveFontMap = true;
            return true;
        case IXN_FONTENTRY:
            c.fontChoices.clear();
            return ApplyFontEntry(c);
        case IXN_DEFF:
            g_defaultRtfFont = ValueNumber(c);
            return true;
        case IXN_COLORTBLBEGIN:
            // A file brings its own colours and starts from the initial table; an insertion keeps
            // the document's colours, which its existing text refers to by index.
            return c.insert || ColorTableInit(e.doc, e.rec);
        case IXN_COLORENTRY:
            return ApplyColorEntry(e, c);
        case IXN_TITLE:
            return SetInfoText(e, c, VXDI_TITLE);
        case IXN_SUBJECT:
            return SetInfoText(e, c, VXDI_THEME);
        case IXN_OPERATOR:
            return SetInfoText(e, c, VXDI_OPERATOR);
        case IXN_AUTHOR:
            return SetInfoText(e, c, VXDI_AUTHOR);
        case IXN_KEYWORDS:
            return SetInfoText(e, c, VXDI_KEYWORDS);
        case IXN_DOCCOMM:
            return SetInfoText(e, c, VXDI_COMMENT);
        case IXN_CREATIM:
            return SetInfoDate(e, c, VXDI_WRITTENAT);
        case IXN_REVTIM:
            return SetInfoDate(e, c, VXDI_LASTSAVED);
        case IXN_PRINTIM:
            return SetInfoDate(e, c, VXDI_LASTPRINTED);
        case IXN_PAPERW:
            c.paperWidth = static_cast<uint16_t>(Value(c));
            return true;
        case IXN_PAPERH:
            c.paperHeight = static_cast<uint16_t>(Value(c));
            return true;
        case IXN_MARGL:
            // RTF allows negative margins; only their size is used, for this margin and the three
            // below.
            c.marginLeft = Magnitude(ValueNumber(c));
            return true;
        case IXN_MARGR:
            c.marginRight = Magnitude(ValueNumber(c));
            return true;
        case IXN_MARGT:
            c.marginTop = Magnitude(ValueNumber(c));
            return true;
        case IXN_MARGB:
            c.marginBottom = Magnitude(ValueNumber(c));
            return true;
        case IXN_DEFTAB: {
            const uint16_t upi = UnitsPerInchOf(e.rec);
            // Never below 1, so a \deftab0 does not lead to tabs without any width.
            const int32_t units = std::max(1, TwipsToUnitsRounded(static_cast<uint16_t>(Value(c)), upi));
            e.rec.DefTab = static_cast<uint16_t>(std::min(units, 0xFFFF));
            e.rec.DefTabPx =
                static_cast<uint16_t>(std::clamp(UnitsToPixelsRounded(units, DpiOf(e).x, upi), 1, 0xFFFF));
            return true;
        }
        case IXN_VERN:
            if (!c.insert) e.rec.Info.SavedByVersion = static_cast<uint32_t>(Value(c));
            return true;
        case IXN_VERSION:
            if (!c.insert) e.rec.Info.SaveCounter = static_cast<uint32_t>(Value(c));
            return true;
        case IXN_STYLESHEETBEGIN:
            // While the depth is above 0, text, tab stops and indents belong to style definitions
            // and are kept out of the document.
            ++c.stylesheetDepth;
            return true;
        case IXN_STYLESHEETEND:
            c.stylesheetDepth = std::max(0, c.stylesheetDepth - 1);
            return true;
        case IXN_HEADERBEGIN:
            // With panes the header's text is routed to its pane; without them it is counted as
            // skipped, and Handle then swallows its body codes so that it does not end up in the
            // main text.
            if (OwnsPanes(e.rec))
                c.routeHeader = true;
            else
                ++c.headerSkip;
            return true;
        case IXN_HEADEREND:
            // Undoes whichever of the two the begin code did. The lower bound keeps an unmatched
            // end code from making the counter negative, which would cancel the next skip.
            if (c.routeHeader)
                c.routeHeader = false;
            else
                c.headerSkip = std::max(0, c.headerSkip - 1);
            return true;
        case IXN_FOOTERBEGIN:
            if (OwnsPanes(e.rec))
                c.routeFooter = true;
            else
                ++c.footerSkip;
            return true;
        case IXN_FOOTEREND:
            if (c.routeFooter)
                c.routeFooter = false;
            else
                c.footerSkip = std::max(0, c.footerSkip - 1);
            return true;
        case IXN_HEADERLBEGIN:
        case IXN_HEADERRBEGIN:
        case IXN_HEADERFBEGIN:
            // Headers for left, right or first pages have no pane of their own, so they are
            // skipped even when the window owns panes.
            ++c.headerSkip;
            return true;
        case IXN_HEADERLEND:
        case IXN_HEADERREND:
        case IXN_HEADERFEND:
            c.headerSkip = std::max(0, c.headerSkip - 1);
            return true;
        case IXN_FOOTERLBEGIN:
        case IXN_FOOTERRBEGIN:
        case IXN_FOOTERFBEGIN:
            ++c.footerSkip;
            return true;
        case IXN_FOOTERLEND:
        case IXN_FOOTERREND:
        case IXN_FOOTERFEND:
            c.footerSkip = std::max(0, c.footerSkip - 1);
            return true;
        case IXN_PARD:
            // The \pard inside a list number's text would otherwise wipe the tabs and indents of
            // the paragraph around it.
            if (c.numberingText) return true;
            if (!ClearCaretTabs(e, c)) return false;
            c.tabsChanged = false;
            e.rec.CaretRunType = RUN_TEXT;
            e.rec.CaretAlign = 0;
            e.rec.CaretSpacing = 0;
            c.pendingTabKind = TAB_LEFT;
            return true;
        case IXN_QL:
        case IXN_QR:
        case IXN_QC:
        case IXN_QJ:
            // The alignment value is the code's distance from IXN_QL, so these four codes have to
            // stay consecutive and in the order of the engine's alignments.
            SelApplyParaAttr(e, static_cast<uint16_t>(code - IXN_QL), ParaAttrMode::Alignment, {false, true});
            return true;
        case IXN_SL: {
            const int32_t value = Magnitude(ValueNumber(c));
            // 240 gives 0, 360 gives 1 and 480 gives 2; values between fall to the lower step. The
            // sign, which marks exact spacing in RTF, is dropped by Magnitude.
            const uint16_t spacing = value < OneAndHalfSpacingFrom ? 0 : value < DoubleSpacingFrom ? 1 : 2;
            SelApplyParaAttr(e, static_cast<uint16_t>(spacing << 8), ParaAttrMode::Spacing, {true, true});
            return true;
        }
        case IXN_TQR:
            c.pendingTabKind = TAB_RIGHT;
            return true;
        case IXN_TQC:
            c.pendingTabKind = TAB_CENTER;
            return true;
        case IXN_TQDEC:
            c.pendingTabKind = TAB_DECIMAL;
            return true;
        case IXN_TX:
            return c.stylesheetDepth > 0 || AddTabStop(e, c);
        case IXN_LI:
        case IXN_RI:
        case IXN_FI:
        case IXN_ABSW:
            return c.stylesheetDepth > 0 || SetIndent(e, c, code);
        case IXN_TEXT: {
            const auto* run = ValueRecord<RtfTextRun>(c);
            if (!run) return true;
            // Tested before the ignorable state, because a field's instruction usually stands in
            // an ignorable group and its text is needed for the name.
            if (c.fieldLevel > 0 && (c.inFieldInstruction || c.inFieldResult)) return FieldText(e, c, *run);
            if (c.ignorable || c.stylesheetDepth > 0) return true;
            // Text inside a field but outside its instruction and result goes straight into the
            // document, so a held result has to go in ahead of it.
            if (c.fieldLevel > 0 && !SpillResult(e, c)) return false;
            return InsertRun(e, c, *run);
        }
        case IXN_PAR:
            if (c.fieldLevel > 0 && c.multiLineField) return true;
            return SpillResult(e, c) && Split(e, c, LineEnd::Paragraph);
        case IXN_LINE:
        case IXN_ROW:
            // A multi-line field's result already puts its runs on lines of their own.
            if (c.fieldLevel > 0 && c.multiLineField) return true;
            return SpillResult(e, c) && Split(e, c, LineEnd::LineBreak);
        case IXN_PAGEBB:
            return c.fieldLevel > 0 || Split(e, c, LineEnd::Paragraph);
        case IXN_PAGE:
            return SpillResult(e, c) && MarkPageBreak(e, c);
        case IXN_TAB:
            if (!SpillResult(e, c)) return false;
            if (c.inFieldInstruction) return true;
            return TabInsertChar(e, false, false) != 0;
        case IXN_CELL: {
            // A table cell is flattened to one blank, in RTF font 0 at 12 points whatever the
            // cell's own text looked like.
            RtfTextRun plain{};
            plain.font = 0;
            plain.size = FileTextHalfPoints;
            return SpillResult(e, c) && InsertPlain(e, c, plain, " ");
        }
        case IXN_IGNORABLEBEGIN:
            c.ignorable = true;
            return true;
        case IXN_IGNORABLEEND:
            c.ignorable = false;
            return true;
        case IXN_PNTEXTBEGIN:
            c.numberingText = true;
            return true;
        case IXN_PNTEXTEND:
            c.numberingText = false;
            return true;
        case IXN_FIELDBEGIN:
            ++c.fieldLevel;
            // Only the outermost field resets the gathered name and result; a nested one spills
            // what the outer field holds.
            if (c.fieldLevel == 1) {
                c.multiLineField = false;
                c.fieldWidth = 0;
                c.fieldName.Drop();
                c.fieldResult.Drop();
                c.fieldNameDropped = false;
                c.fieldSpilled = false;
                return true;
            }
            return SpillResult(e, c);
        case IXN_FIELDEND:
            // An end without a begin is ignored, so the level never goes below 0.
            if (c.fieldLevel == 0) return true;
            --c.fieldLevel;
            // The field goes in at its end, when the name, result, width and multi-line mark are
            // all known.
            if (c.fieldLevel == 0) return InsertField(e, c);
            return SpillResult(e, c);
        case IXN_FLDINSTBEGIN:
            c.inFieldInstruction = true;
            return true;
        case IXN_FLDINSTEND:
            c.inFieldInstruction = false;
            return true;
        case IXN_FLDRSLTBEGIN:
            c.inFieldResult = true;
            return true;
        case IXN_FLDRSLTEND:
            c.inFieldResult = false;
            return true;
        case IXN_FLDDIRTY:
            c.fieldDirty = true;
            return true;
        case IXN_FLDMULI:
            c.multiLineField = true;
            return true;
        case IXN_FLDWIDTH: {
            const int64_t twips = ValueNumber(c);
            // Rounded to the nearest printer pixel: 1000 twips at 300 dpi are 208.
            c.fieldWidth = static_cast<int32_t>((twips * DpiOf(e).x + TwipsPerInch / 2) / TwipsPerInch);
            return true;
        }
        case IXN_BITMAPPICT:
            return SpillResult(e, c) && InsertBitmap(e, c);
        case IXN_METAFILEPICT:
            return SpillResult(e, c) && InsertMetafile(e, c);
        case IXN_CHARFORMAT:
            CaretToDefaultFormat(e, c);
            return true;
        default:
            return true;
    }
}

// A child of the engine window without size or WS_VISIBLE, so it never shows. The caller destroys
// it when the read is over.
HWND CreateConverter(Engine& e) {
    return CreateWindowExA(0, RTF_CONVERTER_CLASS, "", WS_CHILD, 0, 0, 0, 0, e.hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(ConverterId)), ModuleInstance(),
                           nullptr);
}

// A read by a converter of our own: its values are read without a message, and, unless
// the host has subclassed this window, its notifications come by a call each, for a
// document reads as thousands of them.
void ReadWithOwnConverter(Engine& e, HWND converter) {
    if (!e.rec.Conversion) return;
    // Has to follow BeginConversion, which replaces the whole state and would clear this pointer.
    e.rec.Conversion->ownConverter = ConverterOf(converter);
    if (RunsOwnProcedure(e.hwnd, VellumixWndFn)) ConverterDeliverTo(converter, VellumixWndFn);
}

// The caret attributes that a conversion changes, put back at its end.
struct CaretLook {
    explicit CaretLook(const EngineRecord& rec)
        : runType(rec.CaretRunType),
          style(rec.CaretStyle),
          color(rec.CaretColor),
          align(rec.CaretAlign),
          spacing(rec.CaretSpacing),
          font(rec.CaretFont) {}
    void Restore(EngineRecord& rec) const {
        rec.CaretRunType = runType;
        rec.CaretStyle = style;
        rec.CaretColor = color;
        rec.CaretAlign = align;
        rec.CaretSpacing = spacing;
        rec.CaretFont = font;
    }
    uint16_t runType;
    uint8_t style, color, align, spacing;
    int16_t font;
};

}  // namespace

bool RtfFontMap::Add(const RtfFontEntry& entry) {
    RtfFontMapEntry added;
    added.number = static_cast<int16_t>(entry.number);
    added.family = static_cast<int16_t>(entry.family);
    added.nameLength = static_cast<int16_t>(std::clamp(entry.nameLength, 0, 0x7FFF));
    size_t length = entry.name && entry.nameLength > 0 ? static_cast<size_t>(entry.nameLength) : 0;
    // Long names are cut so that the closing NUL always fits; the entry is still added, since runs
    // look it up by its number.
    length = std::min(length, sizeof added.name - 1);
    if (length) std::memcpy(added.name, entry.name, length);
    added.name[length] = '\0';
    entries_.push_back(added);
    return true;
}

// The first entry wins when a number appears twice.
int RtfFontMap::Find(int32_t number) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].number == number) return static_cast<int>(i);
    return -1;
}

bool RtfFontMap::ToLogFont(int32_t number, int32_t halfPoints, int32_t flags, HDC printer, LOGFONTA& font) {
    const int index = Find(number);
    if (index < 0) return false;
    RtfFontMapEntry& entry = entries_[static_cast<size_t>(index)];
    font = {};
    // Twice the half points, the same measure as the font table's sizes: 24 gives 48.
    font.lfHeight = halfPoints * 2;
    font.lfWeight = flags & RTF_BOLD ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (flags & RTF_ITALIC) != 0;
    font.lfUnderline = (flags & RTF_UNDERLINE) != 0;
    font.lfStrikeOut = (flags & RTF_STRIKE) != 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DRAFT_QUALITY;
    switch (entry.family) {
        case RTF_FAMILY_SWISS:
            font.lfPitchAndFamily = FF_SWISS;
            break;
        case RTF_FAMILY_MODERN:
            font.lfPitchAndFamily = FF_MODERN;
            break;
        case RTF_FAMILY_ROMAN:
            font.lfPitchAndFamily = FF_ROMAN;
            break;
        case RTF_FAMILY_SCRIPT:
            font.lfPitchAndFamily = FF_SCRIPT;
            break;
        case RTF_FAMILY_DECOR:
            font.lfPitchAndFamily = FF_DECORATIVE;
            break;
        default:
            font.lfPitchAndFamily = 0;
            break;
    }
    size_t length = strnlen(entry.name, sizeof entry.name);
    // Names in an RTF font table end in a semicolon, which would keep the face from being found:
    // Courier; becomes Courier.
    if (length > 0 && entry.name[length - 1] == ';') --length;
    length = std::min(length, sizeof font.lfFaceName - 1);
    std::memcpy(font.lfFaceName, entry.name, length);
    font.lfFaceName[length] = '\0';
    // The check is remembered for each entry together with the device context it was made for, so
    // it runs once per font and again only for another printer.
    if (printer && entry.deviceCheckedFor != printer) {
        entry.deviceFont = FontIsDeviceFont(printer, font.lfFaceName);
        entry.deviceCheckedFor = printer;
    }
    // A font that the printer has built in is left to the default match; for all others TrueType
    // is preferred, so that screen and paper use the same outlines.
    font.lfOutPrecision = printer && entry.deviceFont ? OUT_DEFAULT_PRECIS : OUT_TT_PRECIS;
    return true;
}

// Returns 0 when reading may go on and another value for the converter otherwise. Codes that end
// or refuse the read are answered at the top and never reach the panes or Handle.
LRESULT RtfReaderEvent(Engine& e, WORD code) {
    RtfConversion* conversion = e.rec.Conversion.get();
    if (!conversion || !conversion->converter) return 0;
    RtfConversion& c = *conversion;
    switch (code) {
        case IXN_MEMORYDONE: {
            const LRESULT value = Value(c);
            // The conversion owns the block it was given, so a second delivery frees the first.
            if (c.memoryResult) GlobalFree(c.memoryResult);
            c.memoryResult = reinterpret_cast<HGLOBAL>(value);
            return 0;
        }
        case IXN_NOTRTF:
            return AnswerNotRtf;
        case IXN_CANTOPEN:
            return AnswerCantOpen;
        default:
            break;
    }
    if (OwnsPanes(e.rec)) {
        // Both panes are served first, and the code then goes on to Handle for this window as
        // well.
        if (SharedWithPanes(code)) {
            SendMessageA(e.rec.HeaderPane, VXM_RTFEVENT, code, 0);
            SendMessageA(e.rec.FooterPane, VXM_RTFEVENT, code, 0);
        } else if (BodyCode(code) && (c.routeHeader || c.routeFooter)) {
            // A routed body code ends here with the pane's answer, so header and footer text never
            // touches the main document. The header comes first if both routes are open.
            return SendMessageA(c.routeHeader ? e.rec.HeaderPane : e.rec.FooterPane, VXM_RTFEVENT, code, 0);
        }
    }
    // The parent may have replaced the document or destroyed the window meanwhile.
    if (e.rec.Conversion.get() != conversion || e.rec.WindowGone) return 0;
    if (Handle(e, c, code)) return 0;
    // Remembered in the state as well as answered, so that the load functions notice the failure
    // whatever the converter itself returns.
    c.failed = true;
    return AnswerFailed;
}

LRESULT RtfEventMessage(Engine& e, WPARAM wParam, LPARAM) { return RtfReaderEvent(e, LOWORD(wParam)); }

// Takes the converter in wParam and the insertion mark in lParam. A pane started this way shares
// its owner's converter and reads values by message, as ownConverter is not set for it.
LRESULT RtfBeginMessage(Engine& e, WPARAM wParam, LPARAM lParam) {
    BeginConversion(e, reinterpret_cast<HWND>(wParam), lParam != 0);
    return 0;
}

// Low word of lParam: switch redraw on; high word: the wrap setting. The conversion is gone
// afterwards, and later events are answered with 0.
LRESULT RtfEndMessage(Engine& e, WPARAM, LPARAM lParam) {
    EndConversion(e, LOWORD(lParam) != 0, HIWORD(lParam) != 0);
    e.rec.Conversion.reset();
    return 0;
}

uint16_t RtfLoadFile(Engine& e, const char* fileName, bool insert) {
    // This and the two settings below are read before BeginConversion changes them.
    const CaretLook look(e.rec);
    const bool redraw = e.rec.States.Has(State::Redraw);
    const bool wordWrap = e.rec.Options.Has(Option::WordWrap);
    HWND converter = CreateConverter(e);
    if (!converter) return RtfLoadCantOpen;
    const bool panes = OwnsPanes(e.rec);
    // Kept in locals, as the record may hold other panes once the load has run; the same two
    // windows that were begun are ended below.
    const HWND header = e.rec.HeaderPane;
    const HWND footer = e.rec.FooterPane;
    if (panes) {
        // The panes begin before the converter starts, because font and paper codes are forwarded
        // from the start and a pane without a conversion ignores them.
        SendMessageA(header, VXM_RTFBEGIN, reinterpret_cast<WPARAM>(converter), insert);
        SendMessageA(footer, VXM_RTFBEGIN, reinterpret_cast<WPARAM>(converter), insert);
    }
    BeginConversion(e, converter, insert);
    // The file commands put the caret at the start of the document afterwards.
    if (e.rec.Conversion) e.rec.Conversion->caretToStartAfter = true;
    ReadWithOwnConverter(e, converter);
    std::optional<ViewProgress> progress;
    progress.emplace(e, IDS_PROGRESSLOAD);
    if (e.rec.Conversion) e.rec.Conversion->progress = &*progress;
    const LRESULT answer = SendMessageA(converter, IXM_LOADFILE, 0, reinterpret_cast<LPARAM>(fileName));
    // Either side can report the failure: the converter in its answer, or the state when a change
    // to the document did not succeed.
    const bool failed = answer == IXR_FAILED || (e.rec.Conversion && e.rec.Conversion->failed);
    DestroyWindow(converter);
    progress.reset();
    EndConversion(e, redraw, wordWrap);
    e.rec.Conversion.reset();
    if (panes) {
        for (HWND pane : {header, footer}) {
            // Messages sent during the load may have led to a pane being destroyed.
            if (!IsWindow(pane)) continue;
            SendMessageA(pane, VXM_CARETTODOCSTART, 0, 0);
            SendMessageA(pane, VXM_RTFEND, 0, MAKELPARAM(1, wordWrap));
        }
    }
    look.Restore(e.rec);
    // These two answers are tested first, so that the caller learns the precise reason and not
    // just that the load failed.
    if (answer == AnswerCantOpen) return RtfLoadCantOpen;
    if (answer == AnswerNotRtf) return RtfLoadNotRtf;
    return failed ? RtfLoadFailed : RtfLoadDone;
}

LRESULT RtfInsertFromMemory(Engine& e, WPARAM, LPARAM lParam) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(lParam);
    if (!block) return 0;
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (!text) return 0;
    // The text is bounded by its block, whether or not its NUL is there.
    const std::string rtf(text, strnlen(text, GlobalSize(block)));
    // The text has been copied, so the block is no longer needed; it is not freed here and stays
    // with the caller.
    GlobalUnlock(block);
    // Text that is not RTF changes nothing, not even the page format.
    if (!rtf::BeginsAsRtf(rtf)) return 0;

    std::optional<WaitCursor> wait;
    if (!e.rec.States.Has(State::FormMode)) wait.emplace();
    HWND converter = CreateConverter(e);
    if (!converter) return 0;
    const bool owner = e.rec.Panes.Has(Pane::Owner);
    const bool redraw = e.rec.States.Has(State::Redraw);
    const bool wordWrap = e.rec.Options.Has(Option::WordWrap);
    // Without the flag OwnsPanes is false: headers and footers in the inserted text are skipped,
    // and its fonts, colours and paper do not reach the document's panes.
    e.rec.Panes.Clear(Pane::Owner);
    BeginConversion(e, converter, true);
    // Set after BeginConversion, which starts with a fresh state; Split reads it to wrap each
    // finished paragraph.
    if (e.rec.Conversion) e.rec.Conversion->wrapParagraphs = wordWrap;
    ReadWithOwnConverter(e, converter);
    const LRESULT answer = SendMessageA(converter, IXM_LOADTEXT, 0, reinterpret_cast<LPARAM>(rtf.c_str()));
    const bool failed = answer != 0 || (e.rec.Conversion && e.rec.Conversion->failed);
    DestroyWindow(converter);
    // Redraw stays off for now, since the caret's paragraph is still to be laid out; it is
    // switched on at the end, when everything is in place.
    EndConversion(e, false, wordWrap);
    e.rec.Conversion.reset();
    if (owner) e.rec.Panes.Set(Pane::Owner);
    // Text changed without records: older undo records would point at wrong places.
    UndoClear(e);
    // Split has wrapped the paragraphs that the inserted text ended; the one in which the caret
    // now stands never went through it.
    if (wordWrap) FmtReformatCaret(e, FmtCaretMode::Paragraph);
    if (auto line = LockLine(e, e.rec.CaretLineRef))
        RunGetCaretAttributes(e, *line, e.rec.CaretLineRef, false, false);
    if (redraw) ViewSetRedraw(e, true);
    return failed ? 0 : 1;
}

}  // namespace kvrtc
