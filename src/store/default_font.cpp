#include "store/default_font.h"

#include <optional>

#include "engine/view_refresh.h"
#include "kvrtc/char_format.h"
#include "store/caret_attributes.h"
#include "store/char_format.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/layout_pending.h"
#include "store/line_access.h"

namespace kvrtc {

namespace {

// The bit of the mode that takes the font's height as measured on the printer.
constexpr unsigned MeasureOnPrinter = 0x01;

// A caller's font of any weight above normal counts as bold here, unlike in a format.
uint8_t StyleOfLogFont(const LOGFONTA& font) {
    uint8_t style = 0;
    if (font.lfUnderline) style |= static_cast<uint8_t>(CharStyle::Underline);
    if (font.lfItalic) style |= static_cast<uint8_t>(CharStyle::Italic);
    if (font.lfStrikeOut) style |= static_cast<uint8_t>(CharStyle::Strikeout);
    if (font.lfWeight > NormalWeight) style |= static_cast<uint8_t>(CharStyle::Bold);
    return style;
}

// Clears the redraw bit for a scope and puts it back as it was.
class RedrawOff {
public:
    explicit RedrawOff(EngineRecord& rec) : rec_(rec), saved_(rec.States.Has(State::Redraw)) {
        rec.States.Clear(State::Redraw);
    }
    ~RedrawOff() { rec_.States.Set(State::Redraw, saved_); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    EngineRecord& rec_;
    bool saved_;
};

// Font 0 becomes the font; the request made of it, or none when the HFONT is no font.
// A face that cannot be entered leaves font 0 as it was.
std::optional<FontRequest> ReplaceDefaultEntry(Engine& e, FontTable& table, HFONT font, unsigned mode) {
    FontRequest request;
    if (GetObjectA(font, sizeof(request.font), &request.font) != sizeof(request.font)) return std::nullopt;
    request.font.lfFaceName[LF_FACESIZE - 1] = '\0';

    HDC ic = (mode & MeasureOnPrinter) ? FontPrinterIC(e) : nullptr;
    ScreenDC screen(e);
    // The size comes from the font's height on the device; a request of size 0 would
    // realize a height of 0 where the screen stands in for the printer.
    request.size = FontPixelsToSize(ic ? ic : screen.get(), request.font.lfHeight);
    const uint8_t style = StyleOfLogFont(request.font);
    if (!FontTableSetEntry(table, 0, request.font.lfFaceName, request.size, style)) return request;

    e.rec.CaretFont = 0;
    e.rec.CaretStyle = style;
    FontRealize(e, *table.entries.front().record, request, request.size, mode & VXCF_UNITMASK);
    return request;
}

// Every line's height again, in document order, each change added to the document's.
void MeasureAllLines(Engine& e) {
    LineRef first;
    {
        auto last = LockLine(e, LastLineRef);
        if (!last) return;
        first = last->Next();
    }
    for (LineWalker line(e, first); line; line.Next())
        e.rec.DocHeight = WrappingAdd(e.rec.DocHeight, layout_pending::CalcLineHeight(e, *line));
}

}  // namespace

void FontSetDefault(Engine& e, HFONT font, bool redraw, unsigned mode) {
    if (e.rec.States.Has(State::FieldEditorOpen) || e.rec.Modes.Has(Mode::EditingObject)) return;
    if (font && e.doc.Fonts) {
        RedrawOff off(e.rec);
        if (const auto request = ReplaceDefaultEntry(e, *e.doc.Fonts, font, mode)) {
            if (e.rec.States.Has(State::HasSelection)) {
                if (CharFormatApplySel(e, e.sel, VXCF_ATTRIBUTES | (mode & VXCF_UNITMASK), &*request) &&
                    e.rec.Options.Has(Option::WordWrap))
                    layout_pending::FmtReformatRange(e);
            }
        }
        MeasureAllLines(e);
        layout_pending::ViewFollowHeights(e);
        if (auto caret = LockLine(e, e.rec.CaretLineRef))
            RunGetCaretAttributes(e, *caret, e.rec.CaretLineRef, true, false);
    }
    if (redraw) ViewRepaint(e, true);
}

LRESULT FontOnSetFont(Engine& e, WPARAM wParam, LPARAM lParam) {
    FontSetDefault(e, reinterpret_cast<HFONT>(wParam), lParam != 0, 0);
    return 0;
}

LRESULT FontOnSetDefaultFont(Engine& e, WPARAM wParam, LPARAM lParam) {
    FontSetDefault(e, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0, HIWORD(lParam));
    return 0;
}

}  // namespace kvrtc
