/*
 * Stores a style and a colour as the caret's attributes, derives the caret's font from them, and
 * then applies them to the selection or, without one, to the object or field at the caret. The
 * mask records which of the two the caller really gave, so that a kept one is not applied.
 */
#include "layout/char_attributes.h"

#include "engine/caret_context.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/char_format.h"
#include "kvrtc/engine_notifications.h"
#include "layout/reformat.h"
#include "store/char_format.h"
#include "store/color_table.h"
#include "store/doc_settings.h"
#include "store/font_table.h"
#include "store/line_record.h"

namespace kvrtc {

namespace {

// Bold, underline, italic and strike-out; lowering wins over raising.
constexpr uint8_t FaceStyleBits = 0x0F;

// Works on the low byte alone and drops bits that none of the styles here use. With both the
// lowered and the raised bit set, only the lowered one remains.
uint8_t CaretStyleFor(WPARAM style) {
    const auto bits = static_cast<uint8_t>(style);
    uint8_t result = bits & FaceStyleBits;
    if (bits & static_cast<uint8_t>(CharStyle::Lowered))
        result |= static_cast<uint8_t>(CharStyle::Lowered);
    else if (bits & static_cast<uint8_t>(CharStyle::Raised))
        result |= static_cast<uint8_t>(CharStyle::Raised);
    return result;
}

LRESULT ReportFontFailed(Engine& e) {
    NotifyParent(e.hwnd, e.rec, VXN_FONTFAILED);
    return 0;
}

}  // namespace

LRESULT SelSetCharAttr(Engine& e, WPARAM style, LPARAM color) {
    EngineRecord& rec = e.rec;
    if (!rec.States.Has(State::DocUsable) || rec.Modes.Has(Mode::EditingObject) ||
        rec.States.Has(State::FieldEditorOpen))
        return 0;
    DocMarkModified(e);
    unsigned mask = 0;
    if (style != CharAttrKeepStyle) {
        rec.CaretStyle = style == CharAttrClearStyle ? 0 : CaretStyleFor(style);
        mask |= VXCF_STYLE;
    }
    // Only the low 32 bits carry the colour, also on 64-bit builds.
    const auto colour = static_cast<COLORREF>(color & 0xFFFFFFFF);
    if (colour != CharAttrKeepColor) {
        mask |= VXCF_COLOR;
        const int index = ColorFindIndex(e, colour);
        // A colour without an index falls back to entry 0.
        rec.CaretColor = static_cast<uint8_t>(index < 0 ? 0 : index);
    }
    // Looked up even when the style is kept; CaretFont is replaced only once a font has been
    // found.
    const uint16_t font = FontTableStyleIndex(e, CaretFontIndex, rec.CaretStyle);
    if (font >= FontNotFound) return ReportFontFailed(e);
    rec.CaretFont = static_cast<int16_t>(font);

    if (rec.States.Has(State::HasSelection)) {
        if (!CharFormatApplySel(e, e.sel, mask, nullptr)) return ReportFontFailed(e);
        // New glyph widths can move the line breaks, so wrapping comes before the repaint.
        if (rec.Options.Has(Option::WordWrap)) FmtReformatRange(e);
        ViewRepaint(e, false);
    } else if (rec.CaretRunType == RUN_OBJECT) {
        CaretRecalcLine(e);
        ViewRepaint(e, false);
    } else if (rec.CaretRunType >= RUN_FIELD) {
        if (!FieldApplyCharFormat(e, mask, nullptr)) return ReportFontFailed(e);
        ViewRepaint(e, false);
    }
    if (rec.States.Has(State::HasSelection) || rec.CaretRunType >= RUN_SEGMENT)
        NotifyParent(e.hwnd, rec, VXN_STYLECHANGED);
    return 1;
}

}  // namespace kvrtc
