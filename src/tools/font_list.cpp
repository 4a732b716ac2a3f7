/*
 * Builds two sorted lists for font boxes, the faces and the sizes of one face, and turns a chosen
 * size back into a character format. FontListEnumFaces and FontListEnumSizes hand the FontList to
 * GDI as callback parameter, and the callbacks insert what they are given at the place the binary
 * searches report. FontList::pass ties this together: it must name the device before an
 * enumeration starts, because the callbacks read it and the size cache is keyed by it.
 * FontListEnumFaces comes first, since it stores the resolutions that the size conversions use.
 */
#include "tools/font_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "base/device_context.h"
#include "tools/dialog_helpers.h"

namespace kvrtc::tools {

namespace {

struct CharsetSuffix {
    BYTE charset;
    const char* suffix;
};
constexpr CharsetSuffix CharsetSuffixes[] = {
    {EASTEUROPE_CHARSET, " CE"},
    {RUSSIAN_CHARSET, " CYR"},
    {GREEK_CHARSET, " Greek"},
    {TURKISH_CHARSET, " TUR"},
};

const SizeEntry EmptySizeEntry{};

// The name with a charset suffix cut off, and the suffix's charset (DEFAULT_CHARSET
// without one). A suffix counts only behind at least one character of name.
BYTE SplitCharsetSuffix(std::string& name) {
    for (const CharsetSuffix& entry : CharsetSuffixes) {
        const size_t length = std::strlen(entry.suffix);
        // Requires the name to be longer than the suffix, which also keeps the pointer below
        // inside the string. "Arial CYR" has 9 characters, the suffix 4: "Arial" remains and
        // RUSSIAN_CHARSET is returned. Case does not matter.
        if (name.size() <= length) continue;
        if (lstrcmpiA(name.c_str() + name.size() - length, entry.suffix)) continue;
        name.resize(name.size() - length);
        return entry.charset;
    }
    return DEFAULT_CHARSET;
}

// A suffix that does not fit into the face name is left off.
void AppendCharsetSuffix(char (&face)[FaceNameSize], BYTE charset) {
    for (const CharsetSuffix& entry : CharsetSuffixes) {
        if (entry.charset != charset) continue;
        // At most 31 characters may stand before the terminator: a name of 28 takes " CE", one of
        // 29 stays as it is.
        const size_t used = strnlen(face, FaceNameSize - 1);
        if (used + std::strlen(entry.suffix) <= FaceNameSize - 1) std::strcat(face, entry.suffix);
        return;
    }
}

std::vector<SizeEntry>* CachedSizes(FontList& list, const std::string& face) {
    const auto found = list.sizeCache.find({list.pass, face});
    return found == list.sizeCache.end() ? nullptr : &found->second;
}

}  // namespace

void CopyFaceName(char (&out)[FaceNameSize], const char* name) {
    // Zeroing first supplies the terminator for a cut name and an empty string for a null one; it
    // also means that `name` must not point into `out`.
    std::memset(out, 0, sizeof out);
    if (name) std::memcpy(out, name, strnlen(name, FaceNameSize - 1));
}

void DrawFaceItem(const DRAWITEMSTRUCT& item, const FaceEntry& face, const HBITMAP (&icons)[FaceIconCount]) {
    constexpr int IconWidth = 14;
    constexpr int IconHeight = 12;
    constexpr int IconLeft = 4;
    constexpr int NameLeft = 20;
    HDC dc = item.hDC;
    const SavedDC saved(dc);
    DlgFillItemBackground(item);
    int picture = -1;
    // The order decides: a face of the screen pass shows the screen icon even if it is TrueType,
    // and TrueType goes before printer when both bits are set.
    if (face.pass == FontPass::Screen)
        picture = ScreenPicture;
    else if (face.type & FaceTrueType)
        picture = TrueTypePicture;
    else if (face.type & FaceDevice)
        picture = PrinterPicture;
    if (picture >= 0) {
        // The TrueType and printer masks lie two places behind their pictures (0 to 2, 1 to 3);
        // the screen pair is 4 and 5 and needs its own case.
        const int mask = picture == ScreenPicture ? ScreenMask : picture + 2;
        const int x = item.rcItem.left + IconLeft;
        const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - IconHeight) / 2;
        // The mask has to go first: MERGEPAINT ORs its inverse into the background, and SRCAND
        // then combines the picture with the result.
        DlgBlitBitmap(dc, x, y, IconWidth, IconHeight, icons[mask], MERGEPAINT);
        DlgBlitBitmap(dc, x, y, IconWidth, IconHeight, icons[picture], SRCAND);
    }
    ExtTextOutA(dc, item.rcItem.left + NameLeft, item.rcItem.top, ETO_CLIPPED, &item.rcItem, face.face,
                static_cast<UINT>(strnlen(face.face, FaceNameSize)), nullptr);
}

bool FontList::OwnSizes() const {
    // An empty size list yields the empty entry, whose type has no raster bit, so the standard
    // sizes are offered then.
    const SizeEntry* first = SizeAt(0);
    return !(deviceTextCaps & TC_SA_CONTIN) && first && (first->type & FaceRaster);
}

const SizeEntry* FontList::SizeAt(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < sizes.size()) return &sizes[static_cast<size_t>(index)];
    return index == 0 ? &EmptySizeEntry : nullptr;
}

int FontList::FindFace(const char* name) const {
    if (!name) return -1;
    LOGFONTA font{};
    CopyFaceName(font.lfFaceName, name);
    uint16_t at = 0;
    return DlgFaceListFind(font, *this, &at) ? at : -1;
}

bool DlgFaceListFind(const LOGFONTA& font, const FontList& list, uint16_t* insertAt) {
    // The binary search relies on the list being sorted by lstrcmpA, the same comparison as here;
    // EnumFuncFonts keeps it so by inserting at the place reported.
    const auto place = std::lower_bound(
        list.faces.begin(), list.faces.end(), font.lfFaceName,
        [](const FaceEntry& entry, const char* name) { return lstrcmpA(entry.face, name) < 0; });
    *insertAt = static_cast<uint16_t>(place - list.faces.begin());
    return place != list.faces.end() && !lstrcmpA(place->face, font.lfFaceName);
}

bool DlgSizeListFind(const LOGFONTA& font, const FontList& list, uint16_t* insertAt) {
    const LONG height = font.lfHeight;
    const auto place =
        std::lower_bound(list.sizes.begin(), list.sizes.end(), height, [](const SizeEntry& entry, LONG h) {
            const LONG own = entry.format.font.lfHeight;
            return own < h;
        });
    *insertAt = static_cast<uint16_t>(place - list.sizes.begin());
    if (place == list.sizes.end()) return false;
    const LONG own = place->format.font.lfHeight;
    return own == height;
}

int DlgQuarterPointsToHeight(uint16_t dpi, uint16_t quarterPoints) {
    // Works in tenths of a pixel and adds 5 to round. 12 points are 48 quarters: at 96 dpi 46080 /
    // 4 / 72 gives 160 tenths, and 165 / 10 gives 16 pixels.
    return ((int{dpi} * quarterPoints * 10) / 4 / 72 + 5) / 10;
}

int DlgRescaleHeight(uint16_t fromDpi, uint16_t toDpi, uint16_t height) {
    if (fromDpi == 0) return height;
    return ((int{toDpi} * height * 10) / fromDpi + 5) / 10;
}

uint16_t DlgPixelsToQuarterPoints(uint16_t dpi, uint16_t height) {
    if (dpi == 0) return 0;
    const int hundredths = int{height} * 7200 / dpi;
    const int remainder = hundredths % 100;
    // Rounds the hundredths of a point to the nearest quarter. 13 pixels at 96 dpi are 975: 9 * 4
    // + 3 = 39. A remainder from 88 up counts as 4 quarters and so carries: 33 pixels at 600 dpi
    // are 396, giving 12 + 4 = 16, or 4 points.
    const int quarter = remainder < 13 ? 0 : remainder < 38 ? 1 : remainder < 63 ? 2 : remainder < 88 ? 3 : 4;
    return static_cast<uint16_t>((hundredths / 100) * 4 + quarter);
}

int FontListEnumFaces(FontList& list, HDC screen, HDC printer, bool screenPass) {
    list.faces.clear();
    list.sizes.clear();
    list.sizeCache.clear();
    list.currentFace = -1;
    HDC first = printer ? printer : screen;
    list.screenDpi = static_cast<uint16_t>(screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0);
    list.deviceDpi = static_cast<uint16_t>(first ? GetDeviceCaps(first, LOGPIXELSY) : 0);
    list.deviceTextCaps = first ? static_cast<uint32_t>(GetDeviceCaps(first, TEXTCAPS)) : 0;
    const LPARAM self = reinterpret_cast<LPARAM>(&list);
    // The printer runs first, so a face that both devices have keeps the printer pass;
    // EnumFuncFonts merely adds type bits on the second meeting.
    if (printer) {
        list.pass = FontPass::Printer;
        EnumFontsA(printer, nullptr, EnumFuncFonts, self);
    }
    if (screenPass && screen) {
        list.pass = FontPass::Screen;
        EnumFontsA(screen, nullptr, EnumFuncFonts, self);
    }
    return static_cast<int>(list.faces.size());
}

int FontListEnumSizes(FontList& list, HDC dc, const char* face) {
    list.sizes.clear();
    if (!dc || !face || !*face) return 0;  // an empty name would enumerate every font
    std::string name = face;
    if (const std::vector<SizeEntry>* cached = CachedSizes(list, name)) {
        list.sizes = *cached;
        return static_cast<int>(list.sizes.size());
    }
    LOGFONTA font{};
    // The copy loses its suffix, the cache key keeps the full name, so "Arial" and "Arial CYR"
    // have separate entries.
    std::string bare = name;
    font.lfCharSet = SplitCharsetSuffix(bare);
    CopyFaceName(font.lfFaceName, bare.c_str());
    EnumFontFamiliesExA(dc, &font, EnumFuncSizes, reinterpret_cast<LPARAM>(&list), 0);
    try {
        list.sizeCache[{list.pass, name}] = list.sizes;
    } catch (const std::exception&) {
        // no cache entry: the next use enumerates again
    }
    return static_cast<int>(list.sizes.size());
}

std::vector<std::string> FontListSizeTexts(const FontList& list) {
    std::vector<std::string> texts;
    if (list.faces.empty()) return texts;
    // Row order must match FontListSelectSize, which makes the same OwnSizes choice and takes the
    // row number as its index.
    if (!list.OwnSizes()) {
        for (const uint16_t points : StandardSizes) texts.push_back(std::to_string(points));
        return texts;
    }
    for (const SizeEntry& entry : list.sizes) texts.push_back(DlgQuarterPointsToText(entry.format.size));
    return texts;
}

bool FontListSelectSize(const FontList& list, int index, CharFormat& format) {
    if (list.faces.empty()) return false;  // nothing is offered
    const CharFormat kept = format;
    if (list.OwnSizes()) {
        const SizeEntry* entry = list.SizeAt(index);
        if (!entry) return false;
        format = entry->format;
    } else {
        if (index < 0 || static_cast<size_t>(index) >= StandardSizes.size()) return false;
        // SizeAt(0) is never null, even for an empty list. 12 points become 48 quarters, and the
        // height follows from the resolution of the pass.
        format = list.SizeAt(0)->format;
        format.size = static_cast<uint16_t>(StandardSizes[static_cast<size_t>(index)] * 4);
        const uint16_t dpi = list.pass == FontPass::Screen ? list.screenDpi : list.deviceDpi;
        format.font.lfHeight = DlgQuarterPointsToHeight(dpi, format.size);
    }
    format.color = kept.color;
    format.font.lfWeight = kept.font.lfWeight;
    format.font.lfItalic = kept.font.lfItalic;
    format.font.lfUnderline = kept.font.lfUnderline;
    format.font.lfStrikeOut = kept.font.lfStrikeOut;
    return true;
}

}  // namespace kvrtc::tools

using kvrtc::tools::FaceEntry;
using kvrtc::tools::FontList;
using kvrtc::tools::SizeEntry;

extern "C" int CALLBACK EnumFuncFonts(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM record) {
    auto* list = reinterpret_cast<FontList*>(record);
    if (!list || !font) return 0;
    // Returning 1 goes on with the enumeration, 0 ends it. On the screen pass, faces without the
    // raster bit are passed over.
    if (list->pass == kvrtc::tools::FontPass::Screen && !(type & RASTER_FONTTYPE)) return 1;
    LOGFONTA key{};
    kvrtc::tools::CopyFaceName(key.lfFaceName, font->lfFaceName);
    uint16_t at = 0;
    if (kvrtc::tools::DlgFaceListFind(key, *list, &at)) {
        list->faces[at].type = static_cast<uint16_t>(list->faces[at].type | type);
        return 1;
    }
    FaceEntry entry;
    entry.type = static_cast<uint16_t>(type);
    entry.pass = list->pass;
    kvrtc::tools::CopyFaceName(entry.face, key.lfFaceName);
    try {
        list->faces.insert(list->faces.begin() + at, entry);
    } catch (const std::exception&) {
        return 0;  // no memory: the list keeps the faces found so far
    }
    return 1;
}

extern "C" int CALLBACK EnumFuncSizes(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type,
                                      LPARAM record) {
    auto* list = reinterpret_cast<FontList*>(record);
    if (!list || !font || !metrics) return 0;
    uint16_t at = 0;
    if (kvrtc::tools::DlgSizeListFind(*font, *list, &at)) return 1;
    SizeEntry entry;
    entry.type = static_cast<uint16_t>(type);
    std::memcpy(&entry.format.font, font, sizeof(LOGFONTA));
    entry.format.font.lfWidth = 0;
    kvrtc::tools::CopyFaceName(entry.format.font.lfFaceName, font->lfFaceName);
    // With the suffix back on the name, a later FontListEnumSizes for it picks the same charset
    // again.
    kvrtc::tools::AppendCharsetSuffix(entry.format.font.lfFaceName, font->lfCharSet);
    const bool screenFace = list->pass == kvrtc::tools::FontPass::Screen;
    // On the screen the size comes from the character height without internal leading: 16 - 3 = 13
    // pixels at 96 dpi make 39 quarters, 9.75 points. For the printer lfHeight is used, whose sign
    // is dropped below.
    const LONG height = screenFace ? metrics->tmHeight - metrics->tmInternalLeading : font->lfHeight;
    entry.format.size = kvrtc::tools::DlgPixelsToQuarterPoints(screenFace ? list->screenDpi : list->deviceDpi,
                                                               static_cast<uint16_t>(std::abs(height)));
    try {
        list->sizes.insert(list->sizes.begin() + at, entry);
    } catch (const std::exception&) {
        return 0;
    }
    return 1;
}
