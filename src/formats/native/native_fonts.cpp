// The font and colour records of a native stream: fonts scaled from the file's devices
// to the current ones and entered into the document's font table, and the colour table
// merged with the document's own.
#include <algorithm>
#include <cstring>

#include "base/log_font.h"
#include "engine/notify.h"
#include "formats/native/native_reader_state.h"
#include "kvrtc/engine_notifications.h"
#include "store/color_table.h"
#include "store/font_table.h"

namespace kvrtc {
namespace {

constexpr uint8_t MaxColors = 255;

FontRequest RequestFrom(const StoredFont& font) {
    FontRequest request;
    request.size = font.size;
    request.font = ToLogFont(font);
    return request;
}

}  // namespace

bool NativeReader::FontCount() {
    ByteReader in{payload_};
    fontsDeclared_ = in.U16();
    fonts_.clear();
    pendingScreen_.reset();
    return static_cast<bool>(in);
}

void NativeReader::ScaleFont(StoredFont& font) const {
    if (file_.printerY != current_.printerY) {
        font.height = ScaleTo(font.height, current_.printerY, file_.printerY);
        font.width = ScaleTo(font.width, current_.printerX, file_.printerX);
    }
}

bool NativeReader::ScreenFont() {
    StoredFont font;
    if (!DecodeScreenFont(payload_, font)) return false;
    if (file_.screenY != current_.screenY) {
        font.height = ScaleTo(font.height, current_.screenY, file_.screenY);
        font.width = ScaleTo(font.width, current_.screenX, file_.screenX);
    }
    pendingScreen_ = font;
    return true;
}

bool NativeReader::Font() {
    if (legacy_) return LegacyFont();
    StoredFont font;
    if (!DecodeFont(payload_, font) || fonts_.size() >= fontsDeclared_) return false;
    if (font.size != 0) {
        // Some writers stored a height that does not match the size: the size wins.
        const int32_t expected = static_cast<int32_t>(int64_t{font.size} * file_.printerY / 288);
        if (expected / 5 != std::abs(font.height) / 5) {
            font.height = -expected;
            font.width = 0;
        }
    }
    ScaleFont(font);
    FontLoad entry;
    entry.printer = font;
    if (pendingScreen_) {
        entry.screen = *pendingScreen_;
        entry.screenOverride = true;
        pendingScreen_.reset();
    }
    fonts_.push_back(entry);
    // A load enters every font in file order, so that the document's table is the file's.
    if (!insert_) ResolveEntry(fonts_.back());
    return true;
}

uint16_t NativeReader::EnterFont(const StoredFont& font, uint8_t style, bool screen) {
    const FontRequest request = RequestFrom(font);
    uint16_t index = FontFailed;
    if (screen) {
        const bool was = e_.rec.Options.Has(Option::ScreenFontsAsRequested);
        e_.rec.Options.Set(Option::ScreenFontsAsRequested);
        index = FontTableGetIndex(e_, &request, style, VXCF_UNIT_SCREEN);
        e_.rec.Options.Set(Option::ScreenFontsAsRequested, was);
    } else {
        index = FontTableGetIndex(e_, &request, style, VXCF_UNIT_PRINTER);
    }
    if (index == FontFailed || index == FontNotFound) {
        NotifyParent(e_.hwnd, e_.rec, VXN_FONTFAILED);
        return 0;
    }
    return index;
}

uint16_t NativeReader::ResolveEntry(FontLoad& entry) {
    if (entry.index == 0xFFFF)
        entry.index = entry.screenOverride ? EnterFont(entry.screen, entry.printer.style, true)
                                           : EnterFont(entry.printer, entry.printer.style, false);
    return entry.index;
}

uint16_t NativeReader::ResolveFont(uint16_t fileIndex) {
    if (fonts_.empty()) return 0;
    if (fileIndex >= fonts_.size()) fileIndex = 0;
    return ResolveEntry(fonts_[fileIndex]);
}

uint8_t NativeReader::MapColor(uint8_t fileIndex) const {
    if (colorsRead_) return fileIndex < colorMap_.size() ? colorMap_[fileIndex] : 0;
    return fileIndex < e_.rec.ColorCount ? fileIndex : 0;
}

uint16_t NativeReader::ScaleWidth(uint16_t width) const {
    return static_cast<uint16_t>(
        std::clamp<int32_t>(ScaleTo(width, current_.printerX, file_.printerX), 0, 0xFFFF));
}

bool NativeReader::Colors() {
    std::vector<uint32_t> colors;
    if (!DecodeColors(payload_, colors)) return false;
    if (!e_.doc.Colors) return true;
    auto& table = e_.doc.Colors->entries;
    colorMap_.assign(colors.size(), 0);
    colorsRead_ = true;
    if (!insert_) {
        table.assign(colors.begin(), colors.begin() + std::min<size_t>(colors.size(), MaxColors + 1));
        e_.rec.ColorCount = static_cast<uint16_t>(table.size());
        for (size_t i = 0; i < colorMap_.size(); ++i)
            colorMap_[i] = i < table.size() ? static_cast<uint8_t>(i) : 0;
        return true;
    }
    // An insert keeps the document's colours and adds those it lacks.
    for (size_t i = 0; i < colors.size(); ++i) {
        const auto found = std::find(table.begin(), table.end(), colors[i]);
        if (found != table.end() && static_cast<size_t>(found - table.begin()) <= MaxColors) {
            colorMap_[i] = static_cast<uint8_t>(found - table.begin());
        } else if (table.size() <= MaxColors) {
            table.push_back(colors[i]);
            colorMap_[i] = static_cast<uint8_t>(table.size() - 1);
        } else {
            colorMap_[i] = static_cast<uint8_t>(std::max(ColorFindIndex(e_, colors[i]), 0));
        }
    }
    e_.rec.ColorCount = static_cast<uint16_t>(table.size());
    return true;
}

}  // namespace kvrtc
