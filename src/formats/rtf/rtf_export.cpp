/*
 * Exports an engine's document as RTF by sending a converter child window one message for each
 * piece of output, in the order of an RTF file: fonts, colours, document info, page format,
 * header, footer, body. RtfWriteContext travels through the steps with the converter, the sink and
 * the font numbers, which must be complete before any text run is written. Header and footer panes
 * write their own bodies through the same context, shifted to their part of the font numbers. The
 * first piece that fails ends the export.
 */
#include "formats/rtf/rtf_export.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/module_instance.h"
#include "base/try_alloc.h"
#include "base/units.h"
#include "engine/child_ids.h"
#include "engine/notify.h"
#include "formats/rtf/converter_window.h"
#include "formats/rtf/rtf_conversion.h"
#include "layout/view_progress.h"
#include "objects/dib.h"
#include "objects/field_table.h"
#include "resource_ids.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/rtf_values.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/handle_tokens.h"
#include "store/line_access.h"
#include "store/object_records.h"
#include "store/printer_table.h"
#include "store/tab_table.h"

namespace kvrtc {

namespace {

constexpr int TwipsPerInch = 1440;
// 72 points of two halves each.
constexpr int HalfPointsPerInch = 144;
// Without a printer the page is a US letter sheet.
constexpr int DefaultPaperWidthTwips = 12240;
// 8.5 by 11 inches at 1440 twips to the inch.
constexpr int DefaultPaperHeightTwips = 15840;
constexpr size_t InfoDateLength = 19;  // "YYYY-MM-DD-hh.mm.ss"
constexpr int HundredthsMmPerInch = 2540;
constexpr int ScreenDpiFallback = 96;
// The instruction of a field without a name: this prefix and the field id.
constexpr char UnnamedFieldPrefix[] = "VXF";

// Rounds halves away from zero, for negative values too: 7 / 2 gives 4 and -7 / 2 gives -4.
// Negative values occur with hanging indents. A zero divisor gives 0, so callers need not test a
// resolution first.
int32_t RoundedDiv(int64_t value, int64_t divisor) {
    if (divisor == 0) return 0;
    const int64_t half = divisor / 2;
    return static_cast<int32_t>(value >= 0 ? (value + half) / divisor : -((-value + half) / divisor));
}

// The product is formed in 64 bits and so cannot overflow for 32-bit lengths. With 100 units to
// the inch, 150 units become 150 * 1440 / 100 = 2160 twips.
int32_t UnitsToTwips(int64_t units, uint16_t unitsPerInch) {
    return RoundedDiv(units * TwipsPerInch, unitsPerInch);
}

// The converter of the export in progress, created as a child of the engine window and
// destroyed with the scope. The record's conversion state lives as long.
class ConverterScope {
public:
    // The state enters the record only once the window exists and its handle is stored in it,
    // because RtfReaderEvent ignores a conversion without a converter. When either step fails the
    // record stays as it was.
    explicit ConverterScope(Engine& e) : e_(e) {
        auto conversion = std::unique_ptr<RtfConversion>(new (std::nothrow) RtfConversion);
        if (!conversion) return;
        HWND converter = CreateWindowExA(0, RTF_CONVERTER_CLASS, "", WS_CHILD, 0, 0, 0, 0, e.hwnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(ConverterId)),
                                         ModuleInstance(), nullptr);
        if (!converter) return;
        conversion->converter = converter;
        e.rec.Conversion = std::move(conversion);
    }
    // The window goes before the state, so that a notification sent during its destruction still
    // finds the conversion. Resetting the state then frees a memory result that nobody took.
    ~ConverterScope() {
        if (!e_.rec.Conversion) return;
        if (IsWindow(e_.rec.Conversion->converter)) DestroyWindow(e_.rec.Conversion->converter);
        e_.rec.Conversion.reset();
    }
    ConverterScope(const ConverterScope&) = delete;
    ConverterScope& operator=(const ConverterScope&) = delete;

    HWND Converter() const { return e_.rec.Conversion ? e_.rec.Conversion->converter : nullptr; }
    // The memory export's result, taken out of the record.
    HGLOBAL TakeMemoryResult() const {
        if (!e_.rec.Conversion) return nullptr;
        // Ownership moves to the caller: the record's handle becomes null, so the conversion's
        // destructor does not free the text a second time.
        return std::exchange(e_.rec.Conversion->memoryResult, nullptr);
    }

private:
    Engine& e_;
};

ConverterLink LinkTo(HWND converter) {
    return {converter, RunsOwnProcedure(converter, RTFWndFn) ? RTFWndFn : nullptr};
}

// Sends one writer message; false when the piece was not written.
bool Write(const ConverterLink& converter, WORD sink, UINT message, LPARAM lParam = 0) {
    return converter.Send(message, sink, lParam) != 0;
}
// Sends a record by its address, so the record and the texts it points to must stay alive during
// the call. The assertion stops a plain number from being sent as a pointer to itself; numbers go
// through Write.
template <class Record>
bool WriteRecord(const ConverterLink& converter, WORD sink, UINT message, const Record& record) {
    static_assert(std::is_class_v<Record>, "numbers travel in lParam itself");
    return Write(converter, sink, message, reinterpret_cast<LPARAM>(&record));
}

// A face's family in the writer's terms, from the printer font's pitch and family byte.
int32_t FamilyOf(BYTE pitchAndFamily) {
    // The low four bits hold the pitch and must not take part in the comparison: 0x31 is FF_MODERN
    // (0x30) with a pitch bit set.
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            return RTF_FAMILY_ROMAN;
        case FF_SWISS:
            return RTF_FAMILY_SWISS;
        case FF_MODERN:
            return RTF_FAMILY_MODERN;
        case FF_SCRIPT:
            return RTF_FAMILY_SCRIPT;
        case FF_DECORATIVE:
            return RTF_FAMILY_DECOR;
        default:
            return RTF_FAMILY_NIL;
    }
}

// The faces written so far; an entry's index is its RTF font number.
class FontList {
public:
    // The number of a face, adding it (and writing its entry) when new; nullopt when the
    // entry could not be written.
    std::optional<uint16_t> NumberOf(const ConverterLink& converter, WORD sink, const char* face,
                                     BYTE pitchAndFamily) {
        // Faces are compared without regard to case, so "Arial" and "ARIAL" share one number. The
        // family that came with the first mention is the one written.
        for (size_t i = 0; i < faces_.size(); ++i)
            if (lstrcmpiA(faces_[i].data(), face) == 0) return static_cast<uint16_t>(i);
        std::array<char, FontFaceSize> name{};
        lstrcpynA(name.data(), face, static_cast<int>(name.size()));
        faces_.push_back(name);
        const uint16_t number = static_cast<uint16_t>(faces_.size() - 1);
        // The entry points into the list's own storage, which the next push_back may move. It is
        // therefore sent at once and not kept.
        const RtfFontEntry entry{number, FamilyOf(pitchAndFamily), lstrlenA(name.data()),
                                 faces_.back().data()};
        if (!WriteRecord(converter, sink, IXM_FONTENTRY, entry)) return std::nullopt;
        return number;
    }

private:
    std::vector<std::array<char, FontFaceSize>> faces_;
};

// Adds the document's own fonts to the font list and numbers them.
bool CollectDocumentFonts(Engine& e, RtfWriteContext& context, FontList& list) {
    const size_t count = e.doc.Fonts ? e.doc.Fonts->entries.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const FontEntry& entry = e.doc.Fonts->entries[i];
        const auto face = FontFaceName(entry.face);
        const FontRecord* record = FontTableGet(e, static_cast<uint16_t>(i));
        // A font without a record counts as family 0, which FamilyOf turns into RTF_FAMILY_NIL.
        const BYTE family = record ? record->printer.metrics.tmPitchAndFamily : 0;
        const auto number = list.NumberOf(context.converter, context.sink, face.data(), family);
        if (!number) return false;
        // One number is stored for each document font, even when the face is already listed, so
        // that the position in fontNumbers equals the font index. Fonts of Arial, Arial in another
        // size and Times give 0, 0, 1.
        context.fontNumbers.push_back(*number);
    }
    return true;
}

// Adds a pane's fonts, asked for by message until the pane has no further index.
bool RtfCollectFonts(HWND pane, RtfWriteContext& context, FontList& list) {
    // A zero answer is the normal end of the pane's fonts and no failure; MaxFontEntries bounds
    // the loop in case the pane keeps answering.
    for (WPARAM index = 0; index < MaxFontEntries; ++index) {
        CharFormat format{};
        if (!SendMessageA(pane, VXM_GETCHARFORMAT, index, reinterpret_cast<LPARAM>(&format))) break;
        // The name was filled in by another window, and the string calls in NumberOf need a
        // terminator within the array.
        format.font.lfFaceName[sizeof(format.font.lfFaceName) - 1] = '\0';
        const auto number = list.NumberOf(context.converter, context.sink, format.font.lfFaceName,
                                          format.font.lfPitchAndFamily);
        if (!number) return false;
        context.fontNumbers.push_back(*number);
    }
    return true;
}

bool WriteColors(Engine& e, const RtfWriteContext& context) {
    // Having no colour table is a success with nothing written, and not a reason to stop the
    // export.
    if (!e.doc.Colors) return true;
    const auto& colors = e.doc.Colors->entries;
    if (!Write(context.converter, context.sink, IXM_COLORTBLBEGIN)) return false;
    for (size_t i = 0; i < colors.size(); ++i) {
        // The entry's number is the document's own colour index, the same value that
        // RtfStyleToFlags puts into a run, so colours need no mapping as fonts do.
        const RtfColorEntry entry{static_cast<int32_t>(i), colors[i]};
        if (!WriteRecord(context.converter, context.sink, IXM_COLORENTRY, entry)) return false;
    }
    // The writer closes the colour group with the font table's closing message.
    return Write(context.converter, context.sink, IXM_FONTTBLEND);
}

// Writes the info group: the texts that exist, then the save counter and version, then the closing
// message. A missing or empty text is left out, while a text that cannot be locked fails the
// export. Each text stays locked until its record has been sent, since the record points into the
// page.
bool WriteInfo(Engine& e, const RtfWriteContext& context) {
    struct InfoSlot {
        int slot;
        UINT message;
        bool date;
    };
    static constexpr InfoSlot Slots[] = {
        {VXDI_TITLE, IXM_TITLE, false},        {VXDI_THEME, IXM_SUBJECT, false},
        {VXDI_OPERATOR, IXM_OPERATOR, false},  {VXDI_AUTHOR, IXM_AUTHOR, false},
        {VXDI_KEYWORDS, IXM_KEYWORDS, false},  {VXDI_COMMENT, IXM_DOCCOMM, false},
        {VXDI_WRITTENAT, IXM_CREATIM, true},   {VXDI_LASTSAVED, IXM_REVTIM, true},
        {VXDI_LASTPRINTED, IXM_PRINTIM, true},
    };
    if (!Write(context.converter, context.sink, IXM_INFOBEGIN)) return false;
    for (const InfoSlot& slot : Slots) {
        const PageHandle handle = e.rec.Info.Texts[slot.slot];
        if (!handle) continue;
        PageLock lock(e.store, handle);
        if (!lock) return false;
        const char* text = reinterpret_cast<const char*>(lock.Data());
        // Stored texts are NUL-terminated within their limit.
        const size_t length = strnlen(text, DocInfoTextMax + 1);
        if (length == 0) continue;
        bool written;
        if (slot.date) {
            RtfDate date{};
            // The parser's answer is not needed: a text too short for a date leaves all fields
            // zero, and that date is still sent.
            RtfParseInfoDate(std::string(text, length).c_str(), date);
            written = WriteRecord(context.converter, context.sink, slot.message, date);
        } else {
            const RtfInfoText info{static_cast<int32_t>(length), text};
            written = WriteRecord(context.converter, context.sink, slot.message, info);
        }
        if (!written) return false;
    }
    return Write(context.converter, context.sink, IXM_VERSION, static_cast<LPARAM>(e.rec.Info.SaveCounter)) &&
           Write(context.converter, context.sink, IXM_VERN, static_cast<LPARAM>(e.rec.Info.SavedByVersion)) &&
           Write(context.converter, context.sink, IXM_INFOEND);
}

// The printer's physical page in document units; a letter sheet without a printer.
struct PaperSize {
    int32_t widthTwips;
    int32_t heightTwips;
};
// Pixels are turned into document units first and then into twips, the same way the margins and
// text size arrive there. With 254 units to the inch, 5100 pixels at 600 dpi are 2159 units and
// then 12240 twips. Without units, a printer or usable device values, both sides take the defaults
// together, never one alone.
PaperSize PhysicalPaper(Engine& e) {
    const uint16_t upi = e.rec.UnitsPerInch;
    HDC ic = PrnGetIC(e.rec.PrinterSlot);
    if (!ic || upi == 0) return {DefaultPaperWidthTwips, DefaultPaperHeightTwips};
    const int dpiX = GetDeviceCaps(ic, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(ic, LOGPIXELSY);
    const int width = GetDeviceCaps(ic, PHYSICALWIDTH);
    const int height = GetDeviceCaps(ic, PHYSICALHEIGHT);
    if (dpiX <= 0 || dpiY <= 0 || width <= 0 || height <= 0)
        return {DefaultPaperWidthTwips, DefaultPaperHeightTwips};
    const int64_t widthUnits = (int64_t{width} * upi * 10 + 5) / (int64_t{dpiX} * 10);
    const int64_t heightUnits = (int64_t{height} * upi * 10 + 5) / (int64_t{dpiY} * 10);
    return {UnitsToTwips(widthUnits, upi), UnitsToTwips(heightUnits, upi)};
}

bool WritePageFormat(Engine& e, const RtfWriteContext& context) {
    const EngineRecord& rec = e.rec;
    const uint16_t upi = rec.UnitsPerInch ? rec.UnitsPerInch : UnitsInch;
    const PaperSize paper = PhysicalPaper(e);
    const int32_t left = UnitsToTwips(rec.LeftMargin, upi);
    const int32_t top = UnitsToTwips(rec.TopMargin, upi);
    const int32_t width = UnitsToTwips(rec.TextWidth, upi);
    const int32_t height = UnitsToTwips(rec.TextHeight, upi);
    // The record has no right or bottom margin, so each is what the paper leaves over: 12240 wide
    // with 1800 on the left and 8640 of text leaves 1800 on the right. A text width of 0 means
    // there is no width to subtract, and the right margin is then 0.
    const int32_t right = rec.TextWidth == 0 ? 0 : paper.widthTwips - left - width;
    const int32_t bottom = paper.heightTwips - height - top;
    const ConverterLink& c = context.converter;
    const WORD s = context.sink;
    return Write(c, s, IXM_PAPERW, paper.widthTwips) && Write(c, s, IXM_PAPERH, paper.heightTwips) &&
           Write(c, s, IXM_MARGL, left) && Write(c, s, IXM_MARGR, right) && Write(c, s, IXM_MARGT, top) &&
           Write(c, s, IXM_MARGB, bottom) && Write(c, s, IXM_DEFTAB, UnitsToTwips(rec.DefTab, upi));
}

// The pane's own window walks its lines, because this engine holds only the pane's handle. The
// context is passed by address, so the pane must live in the same process. A zero answer stops the
// sequence before the end message.
bool WritePane(HWND pane, UINT begin, UINT end, RtfWriteContext& context) {
    return Write(context.converter, context.sink, begin) &&
           SendMessageA(pane, VXM_RTFWRITEBODY, 0, reinterpret_cast<LPARAM>(&context)) != 0 &&
           Write(context.converter, context.sink, end);
}

// Both panes are required, so that header and footer are either written together or not at all.
bool OwnsPanes(const EngineRecord& rec) {
    return rec.Panes.Has(Pane::Owner) && rec.HeaderPane && rec.FooterPane;
}

// Whether the target can be written, tried by creating it; the failure's result.
std::optional<uint16_t> TryTarget(const char* fileName) {
    if (!fileName || !*fileName) return RtfSaveFailed;
    HANDLE file =
        CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The file is opened without sharing, so a target that someone else holds open fails with a
    // sharing violation; that gets its own result to let the caller tell it from a bad name or
    // path.
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? RtfSaveInUse : RtfSaveFailed;
    // Must be closed before the converter opens the same name, since this handle shares the file
    // with nobody.
    CloseHandle(file);
    return std::nullopt;
}

// ---- The body ---------------------------------------------------------------------------

class BodyWriter {
public:
    BodyWriter(Engine& e, RtfWriteContext& context) : e_(e), c_(context) {}

    bool Run() {
        if (!Send(IXM_PARD)) return false;
        const bool selection = c_.Has(RtfWriteFlag::SelectionOnly);
        const TextPos start = selection ? c_.selectionStart : TextPos{};
        const TextPos end = c_.selectionEnd;
        uint32_t number = 0;
        LineWalker walk(e_, FirstLine());
        // Lines are counted from the document's start because the selection is given in line
        // numbers; the lines before it are only stepped over.
        for (; walk && number < start.line; walk.Next()) ++number;
        for (; walk; walk.Next(), ++number) {
            if (selection && number > end.line) break;
            if (c_.progress) c_.progress->Count(number, e_.rec.LineCount, c_.progressStep);
            const LineRecord line = *walk;
            const bool endLine = selection && number == end.line;
            // A selection ending at column 0 takes nothing of its last line.
            if (endLine && end.column == 0 && number != start.line) break;
            const bool lastWritten = walk.IsLast() || endLine;
            // A skipped line still advances the count, since the selection's line numbers include
            // hidden lines.
            if (Skipped(line)) continue;
            const uint16_t from = selection && number == start.line ? start.column : 0;
            // The column is held to the line's used length. Lines between the first and last of a
            // selection run from 0 to their full length.
            const uint16_t to = endLine ? std::min<uint16_t>(end.column, line.usedLen) : line.usedLen;
            if (!WriteLine(line, walk.IsLast(), lastWritten, from, to)) return false;
        }
        return true;
    }

private:
    bool Send(UINT message, LPARAM lParam = 0) { return Write(c_.converter, c_.sink, message, lParam); }
    template <class Record>
    bool SendRecord(UINT message, const Record& record) {
        return WriteRecord(c_.converter, c_.sink, message, record);
    }

    LineRef FirstLine() {
        // The chain of lines is a ring: the line after the last one is the document's first.
        auto last = LockLine(e_, LastLineRef);
        return last ? last->Next() : LastLineRef;
    }

    // Collapsed lines are left out whatever the view shows, hidden ones only while the view does
    // not show them. IncludeHidden overrides both.
    bool Skipped(const LineRecord& line) const {
        if (c_.Has(RtfWriteFlag::IncludeHidden)) return false;
        if (line.flags & static_cast<uint16_t>(LineFlag::Collapsed)) return true;
        return (line.flags & static_cast<uint16_t>(LineFlag::Hidden)) && !e_.rec.Modes.Has(Mode::ShowHidden);
    }

    bool WriteParagraphFormat(const LineRecord& line) {
        static constexpr UINT AlignMessages[] = {IXM_QL, IXM_QR, IXM_QC, IXM_QJ};
        // The flag bits serve directly as the index, so the order of AlignMessages must follow the
        // alignment values: left, right, centre, justified.
        if (!Send(AlignMessages[line.flags & static_cast<uint16_t>(LineFlag::AlignMask)])) return false;
        const auto spacing =
            static_cast<Spacing>((line.flags & static_cast<uint16_t>(LineFlag::SpacingMask)) >> 8);
        // The values are one and a half times and twice 240, the twips of a single 12-point line.
        // Single spacing sends nothing and relies on the paragraph reset.
        if (spacing == Spacing::OneAndHalf) return Send(IXM_SL, 360);
        if (spacing == Spacing::Double) return Send(IXM_SL, 480);
        return true;
    }

    // The paragraph's tabs and indents; written again after every paragraph reset, since
    // the reset clears them in the reader.
    bool WriteTabs(const LineRecord& line) {
        const PageHandle table = LineTabTable(line);
        // A table is written once and then holds for the following lines that share it, until a
        // reset or another table. Without the reset flag, the second paragraph with the same table
        // would lose its tabs.
        if (!table || (table == lastTable_ && !pardSinceTable_)) return true;
        TabList list;
        if (!TabTableRead(e_.store, table, list)) return false;
        lastTable_ = table;
        pardSinceTable_ = false;
        const uint16_t upi = e_.rec.UnitsPerInch ? e_.rec.UnitsPerInch : UnitsInch;
        const TabIndents indents = TabListIndents(list, e_.rec, true);
        for (const TabEntry& entry : list.entries) {
            const int32_t twips = UnitsToTwips(entry.positionUnits, upi);
            bool ok = true;
            switch (entry.kind) {
                case TAB_LEFT:
                    ok = Send(IXM_TX, twips);
                    break;
                case TAB_RIGHT:
                    // In RTF the kind of a tab stop comes before its position and applies to the
                    // next stop only, so the two messages must keep this order.
                    ok = Send(IXM_TQR) && Send(IXM_TX, twips);
                    break;
                case TAB_DECIMAL:
                    ok = Send(IXM_TQDEC) && Send(IXM_TX, twips);
                    break;
                case TAB_CENTER:
                    ok = Send(IXM_TQC) && Send(IXM_TX, twips);
                    break;
                case TAB_INDENT_LEFT:
                    ok = Send(IXM_LI, twips);
                    break;
                case TAB_INDENT_RIGHT:
                    // The table measures the right indent from the left edge of the text, RTF from
                    // the right edge. In a text 600 units wide, position 500 becomes an indent of
                    // 100 units.
                    ok = Send(IXM_RI, UnitsToTwips(int64_t{e_.rec.TextWidth} - entry.positionUnits, upi));
                    break;
                case TAB_INDENT_FIRST:
                    // RTF counts the first line's indent from the left indent, not from the
                    // margin: a first line at 100 with a left indent of 300 gives -200 units, a
                    // hanging indent.
                    ok = Send(IXM_FI, UnitsToTwips(int64_t{entry.positionUnits} - indents.left, upi));
                    break;
                default:
                    break;
            }
            if (!ok) return false;
        }
        return true;
    }

    // Resets inside the body go through here so that the tabs are written again. The reset at the
    // start of Run needs no such note, because the flag starts out true.
    bool Pard() {
        pardSinceTable_ = true;
        return Send(IXM_PARD);
    }

    // Writes one line in the order RTF needs: paragraph format and tabs, then the runs, then the
    // ending, then a page break. A line wrapped by the layout has no hard end and gets no ending,
    // so its text runs on into the next line.
    bool WriteLine(const LineRecord& line, bool documentEnd, bool lastWritten, uint16_t from, uint16_t to) {
        if (!WriteParagraphFormat(line) || !WriteTabs(line)) return false;
        const bool hardEnd = line.flags & static_cast<uint16_t>(LineFlag::HardEnd);
        const bool lineBreak = line.flags & static_cast<uint16_t>(LineFlag::LineBreak);
        // The end mark of the document's last line is no text.
        const uint16_t textLength = documentEnd && line.usedLen > 0 ? line.usedLen - 1 : line.usedLen;
        to = std::min(to, textLength);
        if (textLength == 0) {
            // An empty line has no runs that could carry it, so only its ending can show it; as
            // the last line written it yields nothing at all.
            if (hardEnd && !lastWritten && !WriteEmptyLine(line, lineBreak)) return false;
        } else {
            if (!WriteRuns(line, from, to)) return false;
            if (!WriteLineEnd(hardEnd, lineBreak, lastWritten)) return false;
        }
        return (line.flags & static_cast<uint16_t>(LineFlag::PageBreak)) == 0 || Send(IXM_PAGE);
    }

    // An empty paragraph still carries the format in force, and has exactly one ending.
    bool WriteEmptyLine(const LineRecord& line, bool lineBreak) {
        // The format comes from the last run written, else from the line's own first run when that
        // is text-like, else from style, font and colour 0.
        RtfTextRun run = current_;
        if (!haveCurrent_) {
            uint8_t style = 0, color = 0;
            uint16_t font = 0;
            RunWalker first(e_, line);
            if (first && first->IsTextLike()) {
                style = first->text.style;
                color = first->text.color;
                font = first->text.font;
            }
            run = RtfStyleToFlags(e_, c_, style, font, color);
        }
        // The remembered run may still point into the text of an earlier line, whose lock is gone
        // by now. The pointer must be cleared before the record is sent.
        run.text = nullptr;
        run.length = 0;
        if (lineBreak) return SendRecord(IXM_LINERUN, run);
        return SendRecord(IXM_PARRUN, run) && Pard();
    }

    bool WriteLineEnd(bool hardEnd, bool lineBreak, bool lastWritten) {
        if (!hardEnd) return true;
        // A line break stays inside its paragraph, so no reset follows. It is tested before
        // lastWritten and is thus written even at the end of a selection, where a paragraph ending
        // is not.
        if (lineBreak) return Send(IXM_LINERUN);
        if (lastWritten) return true;
        return Send(IXM_PARRUN) && Pard();
    }

    // Writes the part of the line from column from up to but not including to. Each run's place
    // follows from the lengths before it: with runs of 10, 1 and 20 characters and the range 5 to
    // 15, the pieces are 5 to 9, 10, and 11 to 14. The text stays locked throughout, because the
    // records point into it.
    bool WriteRuns(const LineRecord& line, uint16_t from, uint16_t to) {
        TextLock text = LockLineText(e_, line);
        if (!text) return false;
        uint32_t offset = 0;
        for (RunWalker run(e_, line); run && offset < to; run.Next()) {
            const uint32_t runStart = offset;
            const uint32_t runEnd = offset + run->length;
            offset = runEnd;
            const uint32_t begin = std::max<uint32_t>(runStart, from);
            const uint32_t end = std::min<uint32_t>(runEnd, to);
            if (begin >= end) continue;
            const StyleRun r = *run;
            if (r.IsTextLike()) {
                RtfTextRun out = RtfStyleToFlags(e_, c_, r.text.style, r.text.font, r.text.color);
                out.text = reinterpret_cast<const char*>(text.data() + begin);
                out.length = static_cast<int32_t>(end - begin);
                Remember(out);
                if (!SendRecord(IXM_TEXTRUN, out)) return false;
            } else if (r.type == RUN_TAB) {
                RtfTextRun out = RtfStyleToFlags(e_, c_, r.text.style, r.text.font, r.text.color);
                Remember(out);
                out.text = nullptr;
                out.length = 0;
                if (!SendRecord(IXM_TABRUN, out)) return false;
            } else if (r.type == RUN_PICTURE) {
                // Pictures and fields cannot be cut: one goes out whole as soon as part of its run
                // lies in the range.
                if (!WritePicture(r.object)) return false;
            } else if (r.type >= RUN_FIELD) {
                // From RUN_FIELD upwards the run's type is itself the field id, which is why this
                // is a comparison and not an equality.
                if (!WriteField(r)) return false;
            }
        }
        return true;
    }

    // A bitmap goes to the writer as a device-dependent copy of the picture's DIB.
    bool WritePicture(PageHandle object) {
        PictureObject picture{};
        {
            // The record is copied so that its lock ends before the bitmap is made and messages
            // are sent.
            const PageLock lock = LockBlock(e_.store, object);
            if (!lock) return false;
            std::memcpy(&picture, lock.Data(), sizeof picture);
        }
        RtfPictureRecord out = PictureSizes(picture);
        const auto metafile = HandleFor<HMETAFILE>(picture.metafile);
        const auto dib = HandleFor<HGLOBAL>(picture.dib);
        // An image the record names but the document no longer has fails the export: the
        // picture must not go missing from the output unnoticed.
        if ((picture.metafile != NullHandleToken && !metafile) || (picture.dib != NullHandleToken && !dib))
            return false;
        // When the picture has both images the DIB is the one written; a metafile goes out only
        // when it stands alone. A picture with neither is left out without failing the export.
        if (metafile && !dib) {
            out.metafile = metafile;
            return SendRecord(IXM_METAFILEPICT, out);
        }
        if (!dib) return true;
        // Owned by this scope and deleted on return, so the bitmap outlives the message that hands
        // it over.
        const UniqueBitmap bitmap{DibToBitmap(dib, nullptr)};
        if (!bitmap) return false;
        out.bitmap = bitmap.get();
        return SendRecord(IXM_BITMAPPICT, out);
    }

    // Shown sizes are screen pixels: hundredths of a millimetre and twips through the
    // screen's resolution, which the reader uses to turn them back.
    static RtfPictureRecord PictureSizes(const PictureObject& picture) {
        const WindowDC screen{nullptr};
        const int dpiX = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : ScreenDpiFallback;
        const int dpiY = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : ScreenDpiFallback;
        const int32_t width = picture.head.width;
        const int32_t height = int32_t{picture.ascent} + picture.descent;
        RtfPictureRecord out{};
        // At 96 dpi, 120 pixels give 3175 hundredths of a millimetre here and 1800 twips as the
        // goal width.
        out.width = RoundedDiv(int64_t{width} * HundredthsMmPerInch, dpiX);
        out.height = RoundedDiv(int64_t{height} * HundredthsMmPerInch, dpiY);
        out.goalWidth = RoundedDiv(int64_t{width} * TwipsPerInch, dpiX);
        out.goalHeight = RoundedDiv(int64_t{height} * TwipsPerInch, dpiY);
        return out;
    }

    bool WriteField(const StyleRun& run) {
        const uint16_t id = run.type;
        FieldHead head{};
        std::string text;
        {
            // The name's length stands in the head, so the head is read first and the record is
            // then locked a second time at its full length.
            const TextLock record = LockText(e_.store, run.object, sizeof head);
            if (!record) return false;
            std::memcpy(&head, record.data(), sizeof head);
        }
        if (head.nameLen > 0) {
            const TextLock whole = LockText(e_.store, run.object, sizeof head + head.nameLen);
            if (!whole) return false;
            text.assign(reinterpret_cast<const char*>(whole.data() + sizeof head), head.nameLen);
        }
        if (!Send(IXM_FIELDBEGIN)) return false;
        if ((head.flags & static_cast<uint16_t>(FieldFlag::MultiLine)) && !Send(IXM_FLDMULI)) return false;
        // A field that shows its own text always has its width, fixed or not.
        const bool hasWidth = (head.flags & static_cast<uint16_t>(FieldFlag::FixedWidth)) ||
                              !(head.flags & static_cast<uint16_t>(FieldFlag::ShowsData));
        if (hasWidth && head.head.width > 0) {
            const int dpiX = PrinterDpiX();
            // A field's width is kept in printer pixels, unlike a picture's: 600 pixels at 300 dpi
            // are 2880 twips.
            if (!Send(IXM_FLDWIDTH, RoundedDiv(int64_t{head.head.width} * TwipsPerInch, dpiX))) return false;
        }
        RtfTextRun format = RtfStyleToFlags(e_, c_, head.head.style, head.head.font, head.head.color);
        Remember(format);
        // Braces around the stored text mark a name. "{City}" gives the instruction City, and the
        // result is the field's data. Any other text is what the field displays: it becomes the
        // result, and field 12 gets the instruction VXF12.
        const bool named = text.size() >= 2 && text.front() == '{' && text.back() == '}';
        std::string instruction;
        std::string result;
        bool haveResult = true;
        if (named) {
            instruction = text.substr(1, text.size() - 2);
            haveResult = FieldDataText(e_, id, result);
        } else {
            instruction = UnnamedFieldPrefix + std::to_string(id);
            result = text;
        }
        RtfTextRun inst = format;
        inst.text = instruction.c_str();
        inst.length = static_cast<int32_t>(instruction.size());
        if (!SendRecord(IXM_FLDINST, inst)) return false;
        // When FieldDataText finds no data the field is written without a result, whereas empty
        // data still gives a result with no text.
        if (haveResult) {
            RtfTextRun shown = format;
            shown.text = result.empty() ? nullptr : result.c_str();
            shown.length = static_cast<int32_t>(result.size());
            if (!SendRecord(IXM_FLDRSLT, shown)) return false;
        }
        return Send(IXM_FIELDEND);
    }

    int PrinterDpiX() const {
        HDC ic = PrnGetIC(e_.rec.PrinterSlot);
        const int dpi = ic ? GetDeviceCaps(ic, LOGPIXELSX) : 0;
        // The result is always positive; without a printer the screen's usual 96 dpi stands in.
        return dpi > 0 ? dpi : ScreenDpiFallback;
    }

    void Remember(const RtfTextRun& run) {
        current_ = run;
        haveCurrent_ = true;
    }

    Engine& e_;
    RtfWriteContext& c_;
    PageHandle lastTable_ = 0;
    bool pardSinceTable_ = true;
    RtfTextRun current_{};
    bool haveCurrent_ = false;
};

}  // namespace

bool RtfParseInfoDate(const char* text, RtfDate& date) {
    date = {};
    // Looks at no more than 19 characters, so the text need not be terminated beyond them. A
    // shorter text gives false with the date all zero; anything after the 19th character is
    // ignored.
    if (!text || strnlen(text, InfoDateLength) < InfoDateLength) return false;
    // A field with any character that is not a digit counts as 0, and the other fields are still
    // read. The separators between the fields are not checked.
    auto number = [text](size_t at, size_t digits) {
        int32_t value = 0;
        for (size_t i = at; i < at + digits; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') return 0;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    date = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    return true;
}

// Translates a run's style byte, font index and colour into the writer's record. The text is left
// null for the caller to fill in.
RtfTextRun RtfStyleToFlags(Engine& e, const RtfWriteContext& context, uint8_t style, uint16_t font,
                           uint8_t color) {
    RtfTextRun run{};
    // A pane's fonts lie behind the document's in one list: with 3 document fonts, the header's
    // font 1 is found at position 4. An index past the list gives font 0, which the export
    // declares as the default font.
    const size_t index = context.fontOffset + font;
    run.font = index < context.fontNumbers.size() ? context.fontNumbers[index] : 0;
    const FontEntry* entry = FontTableEntry(e, font);
    run.size = entry ? entry->size / 2 : 0;
    if (style & static_cast<uint8_t>(CharStyle::Italic)) run.flags |= RTF_ITALIC;
    if (style & static_cast<uint8_t>(CharStyle::Underline)) run.flags |= RTF_UNDERLINE;
    if (style & static_cast<uint8_t>(CharStyle::Strikeout)) run.flags |= RTF_STRIKE;
    if (style & static_cast<uint8_t>(CharStyle::Bold)) run.flags |= RTF_BOLD;
    const bool lowered = style & static_cast<uint8_t>(CharStyle::Lowered);
    const bool raised = style & static_cast<uint8_t>(CharStyle::Raised);
    if (lowered || raised) {
        const FontRecord* record = FontTableGet(e, font);
        HDC ic = PrnGetIC(e.rec.PrinterSlot);
        const int dpiY = ic ? GetDeviceCaps(ic, LOGPIXELSY) : 0;
        if (record && dpiY > 0) {
            const TEXTMETRICA& m = record->printer.metrics;
            // The shift is half the font's height less its descent, turned from printer pixels
            // into half points: a height of 50 and a descent of 10 at 300 dpi give 15 * 144 / 300
            // = 7. A run with both bits counts as raised. Without a printer or font record the
            // shift stays 0.
            const int32_t shift = (m.tmHeight / 2 - m.tmDescent) * HalfPointsPerInch / dpiY;
            (raised ? run.up : run.down) = shift;
        }
    }
    run.colour = color;
    return run;
}

bool RtfWriteBody(Engine& e, RtfWriteContext& context) { return BodyWriter(e, context).Run(); }

LRESULT RtfWriteBodyMessage(Engine& e, WPARAM, LPARAM lParam) {
    auto* context = reinterpret_cast<RtfWriteContext*>(lParam);
    if (!context) return 0;
    // A pane numbers its fonts after the owner's; its own index 0 starts at the offset.
    bool written = false;
    // Running out of memory is caught here and answered as 0, so that no exception leaves through
    // the window message.
    const bool ran = TryAlloc([&] {
        // Works on a copy, so the sender's context stays unchanged. The selection flag is dropped
        // because the selected positions refer to the owner's lines and mean nothing in the pane.
        RtfWriteContext pane = *context;
        pane.flags &= static_cast<uint8_t>(~static_cast<unsigned>(RtfWriteFlag::SelectionOnly));
        written = RtfWriteBody(e, pane);
    });
    return ran && written ? 1 : 0;
}

namespace {

uint32_t WriteDocument(Engine& e, const RtfSaveOptions& options, HGLOBAL* memoryResult) {
    const WORD sink = options.memory ? IX_SINK_MEMORY : IX_SINK_FILE;
    // The target is tried before a converter exists, so a file in use is reported as such and
    // costs no further work.
    if (!options.memory)
        if (auto refused = TryTarget(options.fileName)) return *refused;

    // Declared before the context and the progress, so that the converter is destroyed after both.
    ConverterScope scope(e);
    RtfWriteContext context;
    context.converter = LinkTo(scope.Converter());
    if (!context.converter) return RtfSaveFailed;
    context.sink = sink;
    context.progressStep = options.progressStep;
    if (options.includeHidden) context.flags |= static_cast<uint8_t>(RtfWriteFlag::IncludeHidden);
    if (options.selectionOnly) {
        context.flags |= static_cast<uint8_t>(RtfWriteFlag::SelectionOnly);
        context.selectionStart = e.sel.Start();
        context.selectionEnd = e.sel.End();
    }

    const ConverterLink& c = context.converter;
    ViewProgress progress(e, IDS_PROGRESSSAVE);
    context.progress = &progress;
    FontList fonts;
    // Each step runs only if those before it succeeded. The document's fonts come first and thus
    // start at offset 0, which is the offset its own body is written with.
    bool ok = Write(c, sink, IXM_BEGINDOC, reinterpret_cast<LPARAM>(options.fileName)) &&
              Write(c, sink, IXM_DEFF, 0) && Write(c, sink, IXM_FONTTBLBEGIN) &&
              CollectDocumentFonts(e, context, fonts);
    const bool panes = OwnsPanes(e.rec);
    const size_t headerOffset = context.fontNumbers.size();
    ok = ok && (!panes || RtfCollectFonts(e.rec.HeaderPane, context, fonts));
    // Must be taken between the two collections: with 3 document fonts and 2 of the header, the
    // header starts at 3 and the footer at 5.
    const size_t footerOffset = context.fontNumbers.size();
    ok = ok && (!panes || RtfCollectFonts(e.rec.FooterPane, context, fonts));
    // The font table can be closed only now that the panes' fonts are in it.
    ok = ok && Write(c, sink, IXM_FONTTBLEND) && WriteColors(e, context) && WriteInfo(e, context) &&
         WritePageFormat(e, context);
    // Memory output carries no header or footer.
    if (ok && panes && !options.memory) {
        // Each pane gets its own copy of the finished context, so the offsets do not disturb each
        // other or the body.
        RtfWriteContext header = context;
        header.fontOffset = headerOffset;
        RtfWriteContext footer = context;
        footer.fontOffset = footerOffset;
        ok = WritePane(e.rec.HeaderPane, IXM_HEADERBEGIN, IXM_HEADEREND, header) &&
             WritePane(e.rec.FooterPane, IXM_FOOTERBEGIN, IXM_FOOTEREND, footer);
    }
    ok = ok && RtfWriteBody(e, context) && Write(c, sink, IXM_ENDDOC);
    if (!ok) return RtfSaveFailed;
    if (options.memory) {
        // RtfReaderEvent stored the text when the converter announced IXN_MEMORYDONE. A missing
        // text fails the export although every message succeeded.
        HGLOBAL text = scope.TakeMemoryResult();
        if (!text) return RtfSaveFailed;
        if (memoryResult)
            *memoryResult = text;
        else
            GlobalFree(text);
    }
    return RtfSaveDone;
}

}  // namespace

uint32_t RtfSaveDocument(Engine& e, const RtfSaveOptions& options, HGLOBAL* memoryResult) {
    // Memory running out anywhere in the export fails it; the converter, the progress and
    // the lists go with their scopes.
    uint32_t result = RtfSaveFailed;
    if (!TryAlloc([&] { result = WriteDocument(e, options, memoryResult); })) return RtfSaveFailed;
    return result;
}

// Exports the selection, hidden lines included. On success the caller owns the block in out and
// must free it; on failure out stays null.
bool RtfSaveToMemory(Engine& e, HGLOBAL& out) {
    out = nullptr;
    RtfSaveOptions options;
    options.memory = true;
    options.selectionOnly = true;
    options.includeHidden = true;
    return RtfSaveDocument(e, options, &out) == RtfSaveDone && out;
}

LRESULT RtfCopyMessage(Engine& e, WPARAM, LPARAM) {
    // The state bit and a non-empty range are both required. The parent is told which case led to
    // the 0: nothing selected here, a failed export below.
    if (!e.rec.States.Has(State::HasSelection) || e.sel.Empty()) {
        NotifyParent(e.hwnd, e.rec, VXN_NOSELECTION);
        return 0;
    }
    HGLOBAL text = nullptr;
    if (!RtfSaveToMemory(e, text)) {
        NotifyParent(e.hwnd, e.rec, VXN_FAILED);
        return 0;
    }
    // The block now belongs to whoever sent the message.
    return reinterpret_cast<LRESULT>(text);
}

}  // namespace kvrtc
