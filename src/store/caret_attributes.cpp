#include "store/caret_attributes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "base/module_instance.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "layout/caret_position.h"
#include "store/font_table.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_walk.h"
#include "store/object_records.h"
#include "store/printer_table.h"
#include "store/run_objects.h"

namespace kvrtc {
namespace {

constexpr UINT FieldStatusPrefixString = 24;  // "Field: ", before the field's name
constexpr uint16_t TextCaretWidth = 2;
constexpr uint32_t PrinterToScreenScale = 1000;  // the printer's ratio X is per 1000

// The run the caret column reaches, and what the walk saw of marked spans on the way.
struct CaretRun {
    RunRef ref{};
    StyleRun run{};
    uint32_t end = 0;
    std::optional<StyleRun> next;
    bool spanOpened = false;
    bool spanClosed = false;
};

void NoteSpanMarker(const StyleRun& run, uint32_t start, std::span<const uint8_t> text, CaretRun& found) {
    if (run.type != RUN_TAB || start >= text.size()) return;
    if (text[start] == MARK_SPANOPEN) found.spanOpened = true;
    if (text[start] == MARK_SPANCLOSE) found.spanClosed = true;
}

// At a boundary the run before the caret is reached: the character before the caret gives
// the attributes.
bool FindCaretRun(Engine& e, const LineRecord& line, std::span<const uint8_t> text, uint32_t column,
                  CaretRun& found) {
    RunWalker run(e, line);
    if (!run) return false;
    uint32_t end = run->length;
    NoteSpanMarker(*run, 0, text, found);
    while (end < column && run->HasNext()) {
        if (!run.Next()) return false;
        NoteSpanMarker(*run, end, text, found);
        end += run->length;
    }
    found.ref = run.Ref();
    found.run = *run;
    found.end = end;
    if (run->HasNext() && run.Next()) found.next = *run;
    return true;
}

// The run type an object marker byte stands under.
bool MarkerMatchesRun(uint8_t marker, const StyleRun& run) {
    switch (marker) {
        case MARK_FIELD:
            return run.type >= RUN_FIELD;
        case MARK_PICTURE:
            return run.type == RUN_PICTURE;
        case MARK_SEGMENT:
            return run.type == RUN_SEGMENT;
        case MARK_OBJECT:
            return run.type == RUN_OBJECT;
        default:
            return false;
    }
}

// What the caret takes from the text: attributes, run type and width.
struct Taken {
    uint16_t type = RUN_TEXT;
    std::optional<ObjectHead> attributes;  // none: keep the record's
    uint16_t width = TextCaretWidth;
    bool fieldStatusShown = false;
};

std::optional<ObjectHead> AttributesOf(PageStore& store, const StyleRun& run) {
    ObjectHead head{};
    if (!RunAttributes(store, run, head)) return std::nullopt;
    return head;
}

uint16_t FieldScreenWidth(uint16_t printerPixels, const PrinterSettings* printer) {
    if (printerPixels == 0 || !printer || printer->RatioX == 0) return TextCaretWidth;
    return static_cast<uint16_t>(
        std::min<uint64_t>(uint64_t{printerPixels} * PrinterToScreenScale / printer->RatioX, UINT16_MAX));
}

// Writes "Field: " and the field's name into the status text, and shows it while redrawing.
void ReportFieldStatus(Engine& e, const FieldHead& field, const std::byte* name, size_t nameRoom) {
    char text[NotifyTextSize] = {};
    int length = LoadStringA(ModuleInstance(), FieldStatusPrefixString, text, NotifyTextMax + 1);
    if (length < 0) length = 0;
    const size_t room = NotifyTextMax - static_cast<size_t>(length);
    // The name is read within its record, whatever length the record claims.
    const size_t nameBytes = std::min({size_t{field.nameLen}, room, nameRoom});
    std::memcpy(text + length, name, nameBytes);
    const size_t total = static_cast<size_t>(length) + nameBytes;
    text[total] = '\0';
    std::memcpy(e.rec.Notify.NotifyText, text, total + 1);
    e.rec.Notify.NotifyTextLen = static_cast<uint16_t>(total);
    if (e.rec.States.Has(State::Redraw)) NotifyParent(e.hwnd, e.rec, VXN_STATUSTEXT, text, total);
}

Taken TakeField(Engine& e, const StyleRun& run, const PrinterSettings* printer, bool keep) {
    Taken taken;
    const PageLock record = LockBlock(e.store, run.object);
    if (!record || record.Size() < sizeof(FieldHead)) return taken;
    const FieldHead field = *record.As<FieldHead>();
    const auto flags = Flags<FieldFlag>::FromWord(field.flags);
    if (flags.Has(FieldFlag::Enabled) || e.rec.Options.Has(Option::FieldsAllEnabled)) {
        taken.type = run.type;
        if (flags.Has(FieldFlag::ShowsData) && !e.rec.Options.Has(Option::ShowFieldNames)) {
            ReportFieldStatus(e, field, record.Data() + sizeof(FieldHead), record.Size() - sizeof(FieldHead));
            taken.fieldStatusShown = true;
        }
        if (!flags.Has(FieldFlag::ShowsData) || flags.Has(FieldFlag::FixedWidth))
            taken.width = FieldScreenWidth(field.head.width, printer);
        else
            taken.width =
                static_cast<uint16_t>(std::max(layout_pending::RunMeasureField(e, run), int{TextCaretWidth}));
    } else {
        taken.type = flags.Has(FieldFlag::ShowsData) || field.head.width != 0 ? uint16_t{RUN_TEXT} : run.type;
    }
    if (!keep) taken.attributes = field.head;
    return taken;
}

Taken TakeObject(Engine& e, const StyleRun& run, bool keep) {
    Taken taken;
    taken.type = run.type;
    const std::optional<ObjectHead> head = AttributesOf(e.store, run);
    if (head && run.type != RUN_OBJECT) taken.width = head->width;
    if (!keep) taken.attributes = head;
    return taken;
}

// The attributes of the text before the caret, or after it when a selection was made
// backwards and the caret stands at the end of a run.
Taken TakeText(Engine& e, const CaretRun& found, uint32_t column, bool keep) {
    Taken taken;
    taken.type = found.spanOpened && !found.spanClosed ? RUN_TEXT2 : RUN_TEXT;
    if (keep) return taken;
    const StyleRun* source = &found.run;
    if (e.rec.States.Has(State::HasSelection) && found.end == column && found.next &&
        e.sel.second.Before(e.sel.first))
        source = &*found.next;
    taken.attributes = AttributesOf(e.store, *source);
    return taken;
}

Taken TakeFromLine(Engine& e, const LineRecord& line, uint32_t column, const PrinterSettings* printer,
                   bool objects, bool keep) {
    const TextLock text = LockLineText(e, line);
    const std::span<const uint8_t> bytes =
        text ? std::span<const uint8_t>(text.Bytes()) : std::span<const uint8_t>();
    CaretRun found;
    if (!FindCaretRun(e, line, bytes, column, found)) return {};
    if (bytes.empty()) {
        Taken taken;
        if (!keep) taken.attributes = AttributesOf(e.store, found.run);
        return taken;
    }
    if (objects && column < bytes.size()) {
        const uint8_t marker = bytes[column];
        // The byte at the caret belongs to the run that begins there; a caret inside a run
        // stands on that run's own bytes, whatever run follows.
        const StyleRun& under = found.end == column && found.next ? *found.next : found.run;
        // Only a run of the marker's own type holds an object record; the same byte in
        // plain text is a character.
        if (MarkerMatchesRun(marker, under)) {
            if (marker == MARK_FIELD) return TakeField(e, under, printer, keep);
            return TakeObject(e, under, keep);
        }
        Taken taken = TakeText(e, found, column, keep);
        if (marker == MARK_SPANOPEN) taken.type = RUN_TEXT;
        return taken;
    }
    return TakeText(e, found, column, keep);
}

int FontDifferences(const Engine& e, uint16_t before, uint16_t after) {
    if (before == after) return 0;
    if (!e.doc.Fonts) return FONT_DIFF_FACE;
    return FontTableCompare(*e.doc.Fonts, before, after);
}

// The caret attributes before the change, for the comparisons.
struct Previous {
    uint16_t CaretRunType;
    uint8_t CaretStyle;
    uint8_t CaretColor;
    int16_t CaretFont;
    uint16_t CaretWidth;
    uint16_t CaretLineHeight;
};

// In a fixed order: font or size, style, then the caret line's alignment, spacing and
// tab table.
void RaiseChanges(Engine& e, const LineRecord& caretLine, const Previous& before) {
    EngineRecord& rec = e.rec;
    const int fonts =
        FontDifferences(e, static_cast<uint16_t>(before.CaretFont), static_cast<uint16_t>(rec.CaretFont));
    if (fonts & FONT_DIFF_FACE)
        NotifyParent(e.hwnd, rec, VXN_FONTCHANGED);
    else if (fonts & FONT_DIFF_SIZE)
        NotifyParent(e.hwnd, rec, VXN_FONTSIZECHANGED);
    if (before.CaretStyle != rec.CaretStyle || before.CaretRunType != rec.CaretRunType ||
        before.CaretColor != rec.CaretColor || (fonts & FONT_DIFF_STYLE))
        NotifyParent(e.hwnd, rec, VXN_STYLECHANGED);

    const auto flags = Flags<LineFlag>::FromWord(caretLine.flags);
    const auto align = static_cast<uint8_t>(flags.Field(LineFlag::AlignMask));
    if (align != rec.CaretAlign) {
        rec.CaretAlign = align;
        NotifyParent(e.hwnd, rec, VXN_ALIGNCHANGED);
    }
    const auto spacing = static_cast<uint8_t>(flags.Field(LineFlag::SpacingMask));
    if (spacing != rec.CaretSpacing) {
        rec.CaretSpacing = spacing;
        NotifyParent(e.hwnd, rec, VXN_SPACINGCHANGED);
    }
    if (caretLine.tabTable != rec.LastRulerTable) {
        rec.LastRulerTable = caretLine.tabTable;
        NotifyRulerData(e, caretLine);
    }
}

}  // namespace

void RunGetCaretAttributes(Engine& e, const LineRecord& caretLine, LineRef caretRef, bool objects,
                           bool keep) {
    EngineRecord& rec = e.rec;
    PrinterSettings own;
    const PrinterSettings* printer = e.printer;
    if (!printer && PrnTableGet(rec.PrinterSlot, own)) printer = &own;
    const Previous before{rec.CaretRunType, rec.CaretStyle, rec.CaretColor,
                          rec.CaretFont,    rec.CaretWidth, rec.CaretLineHeight};

    // On the empty last line the caret shows the attributes at the end of the line above.
    LineLock above;
    if (caretRef == LastLineRef && caretLine.usedLen == 1 && caretLine.Prev() != LastLineRef)
        above = LockLine(e, caretLine.Prev());
    const LineRecord& source = above ? *above : caretLine;
    const uint32_t column = above ? above->usedLen : rec.CaretColumn;

    Taken taken = TakeFromLine(e, source, column, printer, objects, keep);
    if (above) {
        taken.type = RUN_TEXT;
        taken.width = TextCaretWidth;
    }
    above.Release();
    rec.CaretRunType = taken.type;
    rec.CaretWidth = taken.width;
    if (taken.attributes) {
        rec.CaretStyle = taken.attributes->style;
        rec.CaretColor = taken.attributes->color;
        rec.CaretFont = static_cast<int16_t>(taken.attributes->font);
    }
    rec.CaretLineHeight = static_cast<uint16_t>(caretLine.Height());

    const bool framedObject = (rec.CaretRunType == RUN_PICTURE || rec.CaretRunType == RUN_OBJECT) &&
                              rec.Views.Has(View::ObjectFrame);
    if (rec.CaretWidth != before.CaretWidth || rec.CaretLineHeight != before.CaretLineHeight || framedObject)
        rec.States.Set(State::CaretWanted);

    if (taken.fieldStatusShown) {
        rec.Views.Set(View::StatusShown);
    } else if (rec.Views.Has(View::StatusShown)) {
        rec.Views.Clear(View::StatusShown);
        NotifyParent(e.hwnd, rec, VXN_STATUSTEXT, "", 0);
    }

    RaiseChanges(e, caretLine, before);
}

bool CaretToShownLine(Engine& e, ShownLineSearch search, bool objects) {
    EngineRecord& rec = e.rec;
    {
        const auto caret = LockLine(e, rec.CaretLineRef);
        if (!caret || LineIsShown(rec, *caret)) return false;
    }
    LineRef line{};
    uint32_t number = rec.CaretLine;
    uint16_t page = rec.CaretPage;
    if (!PosStepVisibleLine(e, line, number, page, true)) {
        if (search == ShownLineSearch::ForwardOnly) return false;
        number = rec.CaretLine;
        page = rec.CaretPage;
        if (!PosStepVisibleLine(e, line, number, page, false)) return false;
    }
    rec.CaretLineRef = line;
    rec.CaretLine = number;
    rec.CaretPage = page;
    rec.CaretColumn = 0;
    if (auto caret = LockLine(e, line)) {
        rec.CaretX = LayoutColumnToX(e, line, *caret, 0);
        RunGetCaretAttributes(e, *caret, line, objects, false);
    }
    return true;
}

}  // namespace kvrtc
