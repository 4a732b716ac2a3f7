/*
 * Keeps the document's colour table and finds the entry that best stands for a given colour.
 * ColorTableInit fills the table and mirrors its size in ColorCount, and lookups check an index
 * against both. ColorFindIndex borrows a screen DC and leaves the search to ColorFindIndexOn,
 * which tries equality, then device colour, then RGB distance.
 */
#include "store/color_table.h"

#include <limits>

#include "base/try_alloc.h"
#include "store/font_devices.h"

namespace kvrtc {

bool ColorTableInit(DocContext& doc, EngineRecord& rec) {
    const bool filled = TryAlloc([&] {
        // A table the document already has is refilled in place, so a pointer to it stays valid
        // unless the allocation fails.
        if (!doc.Colors) doc.Colors = std::make_unique<ColorTable>();
        doc.Colors->entries.assign(DefaultColors.begin(), DefaultColors.end());
    });
    if (!filled) doc.Colors.reset();
    rec.ColorCount = doc.Colors ? static_cast<uint16_t>(doc.Colors->entries.size()) : 0;
    return filled;
}

COLORREF ColorTableGet(const DocContext& doc, const EngineRecord& rec, uint16_t index) {
    // The caret's index is substituted before the range check, so a stale caret colour also yields
    // NoColor.
    if (index == CaretColorIndex) index = rec.CaretColor;
    if (!doc.Colors || index >= rec.ColorCount || index >= doc.Colors->entries.size()) return NoColor;
    return doc.Colors->entries[index];
}

namespace {

// Squared distance over the three channels. From 0x800000 it is 1 to dark blue 0x7F0000 but 16384
// to black.
int64_t RgbDistance(COLORREF a, COLORREF b) {
    const int64_t red = int64_t{GetRValue(a)} - GetRValue(b);
    const int64_t green = int64_t{GetGValue(a)} - GetGValue(b);
    const int64_t blue = int64_t{GetBValue(a)} - GetBValue(b);
    return red * red + green * green + blue * blue;
}

}  // namespace

int ColorFindIndexOn(HDC screen, const ColorTable& table, COLORREF color) {
    const auto& entries = table.entries;
    if (entries.empty()) return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == color) return static_cast<int>(i);

    // A palette screen may show several colours alike; the first entry shown as the
    // colour's own device colour is what the reader sees.
    if (screen) {
        const COLORREF shown = GetNearestColor(screen, color);
        if (shown != CLR_INVALID)
            for (size_t i = 0; i < entries.size(); ++i)
                if (GetNearestColor(screen, entries[i]) == shown) return static_cast<int>(i);
    }

    size_t nearest = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < entries.size(); ++i) {
        const int64_t distance = RgbDistance(entries[i], color);
        // The strict comparison lets the lowest index win a tie.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return static_cast<int>(nearest);
}

int ColorFindIndex(Engine& e, COLORREF color) {
    if (!e.doc.Colors) return -1;
    ScreenDC screen(e);
    return ColorFindIndexOn(screen.get(), *e.doc.Colors, color);
}

LRESULT ColorGetEntryHandler(Engine& e, WPARAM wParam, LPARAM) {
    const COLORREF color = ColorTableGet(e.doc, e.rec, LOWORD(wParam));
    // Sign-extended, so that the invalid colour reads as -1 at either width; valid
    // colours keep their top bit clear and pass unchanged.
    return static_cast<LRESULT>(static_cast<int32_t>(color));
}

}  // namespace kvrtc
