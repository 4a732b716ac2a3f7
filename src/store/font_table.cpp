#include "store/font_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gdi_objects.h"
#include "base/try_alloc.h"
#include "base/wait_cursor.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "kvvm70/kvvm70.h"
#include "store/font_devices.h"

namespace kvrtc {

namespace {

int DpiY(HDC dc) { return dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0; }

// The screen's Courier at 16 pixels keeps the line that documents were laid out with.
constexpr std::string_view ClassicCourier = "Courier";
constexpr LONG ClassicCourierHeight = 16;
constexpr LONG ClassicCourierAscent = 14;
constexpr LONG ClassicCourierDescent = 5;

constexpr BYTE FamilyBits = 0xF0;

LONG Magnitude(LONG v) { return v < 0 ? -v : v; }

// The low 16 bits of a height, signed: callers may pass a 16-bit value in a LONG.
LONG Low16Height(LONG height) { return static_cast<int16_t>(static_cast<uint16_t>(height & 0xFFFF)); }

// A request's height brought within the largest size, in the request's unit: pixels of
// the device named, or quarter points.
LONG HeightInRange(LONG height, unsigned unit, int dpi) {
    if (unit == VXCF_UNIT_SCREEN || unit == VXCF_UNIT_PRINTER) {
        const LONG limit = -FontSizeToHeight(MaxFontSize, dpi);
        return std::clamp(height, -limit, limit);
    }
    return std::clamp(Low16Height(height), -LONG{MaxFontSize}, LONG{MaxFontSize});
}

void CopyFace(char (&to)[LF_FACESIZE], const char* from) {
    const size_t length = strnlen(from, LF_FACESIZE - 1);
    std::memcpy(to, from, length);
    std::memset(to + length, 0, LF_FACESIZE - length);
}

std::array<char, FontFaceSize> DeviceFaceName(HDC dc) {
    std::array<char, FontFaceSize> face{};
    if (dc) GetTextFaceA(dc, static_cast<int>(face.size()), face.data());
    face.back() = '\0';
    return face;
}

bool SameFace(const char* a, const char* b) { return std::strncmp(a, b, LF_FACESIZE) == 0; }

// The screen follows the printer's pitch: its family bits, and TMPF_FIXED_PITCH, which
// despite its name marks a variable-pitch font.
BYTE PitchFromPrinter(const TEXTMETRICA& printer) {
    const BYTE family = printer.tmPitchAndFamily & FamilyBits;
    return static_cast<BYTE>(family |
                             ((printer.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
}

// Keeps the table from realizing records for a scope, and restores the flag after it.
class RealizeHold {
public:
    explicit RealizeHold(FontTable& table) : table_(table), saved_(std::exchange(table.realize, false)) {}
    ~RealizeHold() { table_.realize = saved_; }
    RealizeHold(const RealizeHold&) = delete;
    RealizeHold& operator=(const RealizeHold&) = delete;

private:
    FontTable& table_;
    bool saved_;
};

// A font of our own selected into a DC. Replacing it, or the end of the scope, selects the
// DC's previous font back before the font is deleted.
class DeviceFont {
public:
    explicit DeviceFont(HDC dc) : dc_(dc) {}
    ~DeviceFont() { Reset(); }
    DeviceFont(const DeviceFont&) = delete;
    DeviceFont& operator=(const DeviceFont&) = delete;

    bool Select(UniqueFont font) {
        Reset();
        if (!dc_ || !font) return false;
        HGDIOBJ previous = SelectObject(dc_, font.get());
        if (!previous || previous == HGDI_ERROR) return false;
        previous_ = previous;
        font_ = std::move(font);
        return true;
    }
    explicit operator bool() const { return previous_ != nullptr; }

private:
    void Reset() {
        if (previous_) SelectObject(dc_, previous_);
        previous_ = nullptr;
        font_.reset();
    }

    HDC dc_;
    UniqueFont font_;
    HGDIOBJ previous_ = nullptr;
};

// Win32 offers no measure of the GDI heap that the check was made for, and the memory
// load is none: it passes 75% on a busy machine with resources to spare. Without a
// figure the check stays silent.
uint16_t FreeResourcesPercent() { return NoResourceLevel; }

// Fonts of the realization: through the free-resources check, or (re-realizing the whole
// table after a printer change) straight from the host.
UniqueFont MakeFont(Engine& e, const LOGFONTA& font, bool checked) {
    return UniqueFont{checked ? FontCreate(e, font) : HostCreateFontIndirect(&font)};
}

void MeasureMetrics(HDC dc, FontRecord& record, FontHalfKind kind) {
    FontHalf& half = record.Half(kind);
    half.metrics = {};
    GetTextMetricsA(dc, &half.metrics);
    if (kind == FontHalfKind::Screen &&
        std::strncmp(half.font.lfFaceName, ClassicCourier.data(), ClassicCourier.size()) == 0 &&
        Magnitude(half.font.lfHeight) == ClassicCourierHeight) {
        half.metrics.tmAscent = ClassicCourierAscent;
        half.metrics.tmDescent = ClassicCourierDescent;
    }
}

// What decides the widths a device gives a font: the device's kind and resolution, the
// font selected into it, and what the device made of it. Only a raster device that maps
// its units one to one is kept: any other scale would change the widths.
struct WidthsKey {
    std::array<LONG, 25> numbers{};
    std::array<char, LF_FACESIZE> requested{};
    std::array<char, FontFaceSize> delivered{};
    bool operator==(const WidthsKey&) const = default;
};

bool KeyOf(HDC dc, const FontHalf& half, WidthsKey& key) {
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    if ((technology != DT_RASDISPLAY && technology != DT_RASPRINTER) || GetMapMode(dc) != MM_TEXT ||
        GetGraphicsMode(dc) != GM_COMPATIBLE)
        return false;
    LOGFONTA font{};
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_FONT);
    if (!selected || GetObjectA(selected, sizeof font, &font) != sizeof font) return false;
    const TEXTMETRICA& m = half.metrics;
    key.numbers = {technology,
                   GetDeviceCaps(dc, LOGPIXELSX),
                   GetDeviceCaps(dc, LOGPIXELSY),
                   font.lfHeight,
                   font.lfWidth,
                   font.lfEscapement,
                   font.lfOrientation,
                   font.lfWeight,
                   font.lfItalic,
                   font.lfUnderline,
                   font.lfStrikeOut,
                   font.lfCharSet,
                   font.lfOutPrecision,
                   font.lfClipPrecision,
                   font.lfQuality,
                   font.lfPitchAndFamily,
                   m.tmHeight,
                   m.tmAscent,
                   m.tmAveCharWidth,
                   m.tmMaxCharWidth,
                   m.tmWeight,
                   m.tmOverhang,
                   m.tmItalic,
                   m.tmPitchAndFamily,
                   m.tmCharSet};
    std::memcpy(key.requested.data(), font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE - 1));
    key.delivered = DeviceFaceName(dc);
    return true;
}

// Measuring a font's 256 widths makes the device load every glyph of it, which costs far
// more than anything else in taking a font into a table. Documents loaded one after another,
// and other windows, take the same fonts again: the widths of the fonts measured last are
// kept.
class WidthsCache {
public:
    const std::array<uint16_t, FontWidthCount>* Find(const WidthsKey& key) {
        for (const Entry& entry : entries_)
            if (entry.key == key) return &entry.widths;
        return nullptr;
    }
    void Add(const WidthsKey& key, const std::array<uint16_t, FontWidthCount>& widths) {
        if (entries_.size() < Capacity) {
            entries_.push_back({key, widths});
        } else {
            entries_[next_] = {key, widths};
            next_ = (next_ + 1) % Capacity;
        }
    }

private:
    static constexpr size_t Capacity = 64;
    struct Entry {
        WidthsKey key;
        std::array<uint16_t, FontWidthCount> widths;
    };
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

// Only the user-interface thread measures fonts.
WidthsCache g_widths;

void MeasureEachWidth(HDC dc, FontHalf& half) {
    for (size_t byte = 0; byte < FontWidthCount; ++byte) {
        const char text = static_cast<char>(byte);
        SIZE extent{};
        GetTextExtentPoint32A(dc, &text, 1, &extent);
        half.widths[byte] =
            static_cast<uint16_t>(std::clamp<LONG>(extent.cx - half.metrics.tmOverhang, 0, 0xFFFF));
    }
}

void MeasureWidths(HDC dc, FontHalf& half) {
    WidthsKey key;
    if (!KeyOf(dc, half, key)) {
        MeasureEachWidth(dc, half);
        return;
    }
    if (const auto* known = g_widths.Find(key)) {
        half.widths = *known;
        return;
    }
    MeasureEachWidth(dc, half);
    try {
        g_widths.Add(key, half.widths);
    } catch (const std::bad_alloc&) {
        // unkept widths are measured again next time
    }
}

// The printer half from the entry's size, on the printer's information context with the
// height corrected to what the device gave, or on the screen without a printer. The
// screen takes the face the device delivered, unless it keeps the face asked for.
void RealizePrinterHalf(Engine& e, FontRecord& record, uint16_t size, HDC ic, HDC screen, bool checked) {
    HDC dc = ic ? ic : screen;
    LOGFONTA& font = record.printer.font;
    font.lfHeight = FontSizeToHeight(size, DpiY(dc));
    DeviceFont selected(dc);
    selected.Select(MakeFont(e, font, checked));
    if (ic && font.lfHeight != 0) {
        TEXTMETRICA metrics{};
        if (selected && GetTextMetricsA(ic, &metrics)) {
            font.lfHeight = metrics.tmInternalLeading - metrics.tmHeight;
            selected.Select(MakeFont(e, font, checked));
        }
    }
    FontMeasure(dc, record, FontHalfKind::Printer);
    if (selected && !record.asRequested) CopyFace(record.screen.font.lfFaceName, DeviceFaceName(dc).data());
    record.printer.realized = true;
}

// The screen half: the printer's pitch and the entry's size at the screen's resolution,
// unless the screen font is taken as requested.
void RealizeScreenHalf(Engine& e, FontRecord& record, uint16_t size, HDC screen, bool checked) {
    if (!record.asRequested) {
        record.screen.font.lfPitchAndFamily = PitchFromPrinter(record.printer.metrics);
        record.screen.font.lfHeight = FontSizeToHeight(size, DpiY(screen));
    }
    DeviceFont selected(screen);
    selected.Select(MakeFont(e, record.screen.font, checked));
    FontMeasure(screen, record, FontHalfKind::Screen);
    record.screen.realized = true;
}

// A printer that lacks a TrueType face may have it as a stroke font: a draft request of
// the default character set then takes that instead of a substitute.
void TryStrokeFont(HDC ic, DeviceFont& selected, LOGFONTA& working, LOGFONTA& kept) {
    if (working.lfCharSet != DEFAULT_CHARSET || working.lfQuality != DRAFT_QUALITY ||
        working.lfOutPrecision != OUT_TT_PRECIS)
        return;
    if (SameFace(DeviceFaceName(ic).data(), working.lfFaceName)) return;
    LOGFONTA stroke = working;
    stroke.lfOutPrecision = OUT_STROKE_PRECIS;
    UniqueFont candidate{HostCreateFontIndirect(&stroke)};
    if (!candidate) return;
    bool delivered = false;
    {
        SelectedObject trial(ic, candidate.get());
        delivered = trial && SameFace(DeviceFaceName(ic).data(), working.lfFaceName);
    }
    if (!delivered || !selected.Select(std::move(candidate))) return;
    working.lfOutPrecision = OUT_STROKE_PRECIS;
    kept.lfOutPrecision = OUT_STROKE_PRECIS;
}

// The screen height that goes with a printer height the device corrected.
LONG ScreenHeightAfterCorrection(HDC ic, LONG printerHeight, unsigned unit, int printerDpi, int screenDpi) {
    switch (unit) {
        case VXCF_UNIT_SCREEN:
            return FontScalePixels(printerHeight, printerDpi, screenDpi);
        case VXCF_UNIT_PRINTER:
            return printerHeight;
        default:
            return FontPixelsToSize(ic, printerHeight);
    }
}

// FontRealize with the table's realize flag held clear. A new record keeps its halves
// unrealized, and only its fonts are decided here: the first FontTableGet measures both
// from the entry's size, which would undo any measuring now.
void Realize(Engine& e, FontRecord& record, const FontRequest& request, uint16_t size, unsigned unit) {
    ScreenDC screen(e);
    HDC ic = FontPrinterIC(e);
    const int screenDpi = DpiY(screen.get());
    const bool measurePrinter = record.printer.realized;
    const bool measureScreen = record.screen.realized;
    LOGFONTA asked = request.font;
    asked.lfHeight =
        HeightInRange(asked.lfHeight, unit, DpiY(ic && unit == VXCF_UNIT_PRINTER ? ic : screen.get()));
    size = FontSizeInRange(size);
    LOGFONTA working = asked;
    LOGFONTA kept = asked;

    if (ic) {
        const int printerDpi = DpiY(ic);
        const LONG height = Low16Height(working.lfHeight);
        if (unit == VXCF_UNIT_SCREEN)
            working.lfHeight = -FontScalePixels(height, screenDpi, printerDpi);
        else if (unit == VXCF_UNIT_PRINTER)
            working.lfHeight = height > 0 ? -height : working.lfHeight;
        else
            working.lfHeight = FontSizeToHeight(height, printerDpi);
        record.printer.font = working;

        DeviceFont selected(ic);
        selected.Select(UniqueFont{FontCreate(e, working)});
        TryStrokeFont(ic, selected, working, kept);

        LONG screenHeight = asked.lfHeight;
        TEXTMETRICA metrics{};
        GetTextMetricsA(ic, &metrics);
        if (metrics.tmHeight - metrics.tmInternalLeading != Magnitude(working.lfHeight)) {
            working.lfHeight = metrics.tmInternalLeading - metrics.tmHeight;
            screenHeight = ScreenHeightAfterCorrection(ic, working.lfHeight, unit, printerDpi, screenDpi);
            record.printer.font = working;
            selected.Select(UniqueFont{FontCreate(e, working)});
        }
        MeasureMetrics(ic, record, FontHalfKind::Printer);
        if (measurePrinter) MeasureWidths(ic, record.printer);

        if (unit == VXCF_UNIT_SCREEN) {
            working.lfHeight = -Magnitude(Low16Height(screenHeight));
        } else if (unit == VXCF_UNIT_PRINTER) {
            working.lfHeight = -FontScalePixels(screenHeight, printerDpi, screenDpi);
            kept.lfHeight = working.lfHeight;
        } else {
            working.lfHeight = FontSizeToHeight(screenHeight, screenDpi);
            kept.lfHeight = working.lfHeight;
        }
        if (selected) CopyFace(working.lfFaceName, DeviceFaceName(ic).data());
    } else {
        // The screen stands in for the printer; the height follows from the entry's size,
        // which a request in pixels had derived on the screen.
        working.lfHeight = FontSizeToHeight(size, screenDpi);
        kept.lfHeight = working.lfHeight;
        record.printer.font = working;
        DeviceFont selected(screen.get());
        selected.Select(UniqueFont{FontCreate(e, working)});
        MeasureMetrics(screen.get(), record, FontHalfKind::Printer);
        if (measurePrinter) MeasureWidths(screen.get(), record.printer);
        if (selected) CopyFace(working.lfFaceName, DeviceFaceName(screen.get()).data());
    }

    if (!e.rec.Options.Has(Option::ScreenFontsAsRequested)) {
        record.screen.font = working;
        if (record.screen.font.lfHeight > 0) record.screen.font.lfHeight = -record.screen.font.lfHeight;
        record.screen.font.lfPitchAndFamily = PitchFromPrinter(record.printer.metrics);
        record.asRequested = false;
    } else {
        record.screen.font = kept;
        record.asRequested = unit == VXCF_UNIT_SCREEN;
    }

    if (measureScreen) {
        DeviceFont selected(screen.get());
        selected.Select(UniqueFont{FontCreate(e, record.screen.font)});
        FontMeasure(screen.get(), record, FontHalfKind::Screen);
    }
}

void ApplyStyle(LOGFONTA& font, uint8_t style) {
    FontSetStyleFields(font, style);
    if (font.lfHeight > 0) font.lfHeight = -font.lfHeight;
}

// A new record as the current font with other style bits. It is measured at its first
// FontTableGet, from the entry's size.
void FontDeriveStyle(const FontRecord& current, FontRecord& next, uint8_t style) {
    next.printer.font = current.printer.font;
    ApplyStyle(next.printer.font, style);
    next.screen.font = current.screen.font;
    ApplyStyle(next.screen.font, style);
}

uint16_t AppendEntry(FontTable& table, ATOM face, uint16_t size, uint8_t style) {
    if (table.entries.size() >= MaxFontEntries) return FontFailed;
    const bool added = TryAlloc([&] {
        auto record = std::make_unique<FontRecord>();
        table.entries.push_back(FontEntry{FontSizeInRange(size), face, style, std::move(record)});
    });
    return added ? static_cast<uint16_t>(table.entries.size() - 1) : FontFailed;
}

uint16_t ResolveIndex(const EngineRecord& rec, uint16_t index) {
    return index == CaretFontIndex ? static_cast<uint16_t>(rec.CaretFont) : index;
}

FontEntry* EntryAt(FontTable* table, uint16_t index) {
    return table && index < table->entries.size() ? &table->entries[index] : nullptr;
}

// The size of a request whose size is 0, from its height in the unit given. Without a
// printer the screen stands in for it, as it does for measuring.
uint16_t SizeFromHeight(Engine& e, LONG height, unsigned unit) {
    if (unit == VXCF_UNIT_SCREEN) {
        ScreenDC screen(e);
        return FontPixelsToSize(screen.get(), height);
    }
    if (unit == VXCF_UNIT_PRINTER) {
        if (HDC ic = FontPrinterIC(e)) return FontPixelsToSize(ic, height);
        ScreenDC screen(e);
        return FontPixelsToSize(screen.get(), height);
    }
    return static_cast<uint16_t>(std::min<LONG>(Magnitude(height), 0xFFFF));
}

uint16_t IndexForRequest(Engine& e, FontTable& table, FontRequest request, uint8_t style, unsigned unit) {
    const uint16_t size =
        FontSizeInRange(request.size ? request.size : SizeFromHeight(e, request.font.lfHeight, unit));
    if (request.font.lfFaceName[0] == '\0') {
        if (const FontEntry* caret = EntryAt(&table, static_cast<uint16_t>(e.rec.CaretFont)))
            CopyFace(request.font.lfFaceName, FontFaceName(caret->face).data());
    }
    const uint16_t found = FontTableFindFace(table, request.font.lfFaceName, size, style);
    if (found != FontNotFound) return found;
    const uint16_t added = FontTableAdd(table, request.font.lfFaceName, size, style);
    if (added == FontFailed) return FontFailed;
    WaitCursor wait;
    Realize(e, *table.entries[added].record, request, size, unit);
    return added;
}

uint16_t IndexForStyle(FontTable& table, uint16_t base, uint8_t style) {
    const FontEntry* entry = EntryAt(&table, base);
    if (!entry) return FontFailed;
    const ATOM face = entry->face;
    const uint16_t size = entry->size;
    const FontRecord& current = *entry->record;  // records stay where they are as the table grows
    const uint16_t found = FontTableFind(table, face, size, style);
    if (found != FontNotFound) return found;
    const uint16_t added = FontTableAddAtom(table, face, size, style);
    if (added == FontFailed) return FontFailed;
    FontDeriveStyle(current, *table.entries[added].record, style);
    return added;
}

BOOL CALLBACK FirstFontIsDevice(const LOGFONTA*, const TEXTMETRICA*, DWORD type, LPARAM result) {
    *reinterpret_cast<bool*>(result) = (type & DEVICE_FONTTYPE) != 0;
    return FALSE;
}

}  // namespace

// The LOGFONT of a format lies at an odd offset: it is copied as bytes, never accessed
// as an aligned record.
FontRequest FontRequestFrom(const CharFormat& format) {
    FontRequest request;
    const auto* bytes = reinterpret_cast<const std::byte*>(&format);
    std::memcpy(&request.size, bytes + offsetof(CharFormat, size), sizeof(request.size));
    std::memcpy(&request.font, bytes + offsetof(CharFormat, font), sizeof(request.font));
    std::memcpy(&request.color, bytes + offsetof(CharFormat, color), sizeof(request.color));
    request.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return request;
}

CharFormat CharFormatFrom(const FontRequest& request) {
    CharFormat format{};
    auto* bytes = reinterpret_cast<std::byte*>(&format);
    std::memcpy(bytes + offsetof(CharFormat, size), &request.size, sizeof(request.size));
    std::memcpy(bytes + offsetof(CharFormat, font), &request.font, sizeof(request.font));
    std::memcpy(bytes + offsetof(CharFormat, color), &request.color, sizeof(request.color));
    return format;
}

FontTable::~FontTable() { FontTableFree(*this); }

bool FontTableInit(DocContext& doc) {
    doc.Fonts.reset();
    return TryAlloc([&] { doc.Fonts = std::make_unique<FontTable>(); });
}

void FontTableFree(FontTable& table) {
    for (const FontEntry& entry : table.entries)
        if (entry.face) DeleteAtom(entry.face);
    table.entries.clear();
}

uint16_t FontTableFind(const FontTable& table, ATOM face, uint16_t size, uint8_t style) {
    if (!face) return FontNotFound;
    size = FontSizeInRange(size);
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const FontEntry& entry = table.entries[i];
        if (entry.face == face && entry.size == size && entry.style == style) return static_cast<uint16_t>(i);
    }
    return FontNotFound;
}

uint16_t FontTableFindFace(const FontTable& table, const char* face, uint16_t size, uint8_t style) {
    const ATOM atom = face && *face ? FindAtomA(face) : 0;
    return atom ? FontTableFind(table, atom, size, style) : FontNotFound;
}

uint16_t FontTableAdd(FontTable& table, const char* face, uint16_t size, uint8_t style) {
    if (!face || !*face || table.entries.size() >= MaxFontEntries) return FontFailed;
    const ATOM atom = AddAtomA(face);
    if (!atom) return FontFailed;
    const uint16_t index = AppendEntry(table, atom, size, style);
    if (index == FontFailed) DeleteAtom(atom);
    return index;
}

uint16_t FontTableAddAtom(FontTable& table, ATOM face, uint16_t size, uint8_t style) {
    // The entry takes a reference of its own, so that freeing it leaves the others' names.
    const auto name = FontFaceName(face);
    return name[0] ? FontTableAdd(table, name.data(), size, style) : FontFailed;
}

int FontTableCompare(const FontTable& table, uint16_t a, uint16_t b) {
    if (a == b) return 0;
    if (a >= table.entries.size() || b >= table.entries.size())
        return FONT_DIFF_FACE | FONT_DIFF_SIZE | FONT_DIFF_STYLE;
    const FontEntry& x = table.entries[a];
    const FontEntry& y = table.entries[b];
    int difference = 0;
    if (x.face != y.face) difference |= FONT_DIFF_FACE;
    if (x.size != y.size) difference |= FONT_DIFF_SIZE;
    if (x.style != y.style) difference |= FONT_DIFF_STYLE;
    return difference;
}

const FontEntry* FontTableEntry(const Engine& e, uint16_t index) {
    return EntryAt(e.doc.Fonts.get(), ResolveIndex(e.rec, index));
}

std::array<char, FontFaceSize> FontFaceName(ATOM face) {
    std::array<char, FontFaceSize> name{};
    if (face) GetAtomNameA(face, name.data(), static_cast<int>(name.size()));
    name.back() = '\0';
    return name;
}

const FontRecord* FontTableGet(Engine& e, uint16_t index) {
    FontTable* table = e.doc.Fonts.get();
    FontEntry* entry = EntryAt(table, ResolveIndex(e.rec, index));
    if (!entry) return nullptr;
    FontRecord& record = *entry->record;
    if (table->realize && (!record.printer.realized || !record.screen.realized)) {
        const uint16_t size = entry->size;
        RealizeHold hold(*table);
        ScreenDC screen(e);
        HDC ic = FontPrinterIC(e);
        if (!record.printer.realized) RealizePrinterHalf(e, record, size, ic, screen.get(), true);
        if (!record.screen.realized) RealizeScreenHalf(e, record, size, screen.get(), true);
    }
    return &record;
}

uint16_t FontTableGetIndex(Engine& e, const CharFormat* request, uint8_t style, unsigned unit) {
    if (!request) return FontTableGetIndex(e, static_cast<const FontRequest*>(nullptr), style, unit);
    const FontRequest copy = FontRequestFrom(*request);
    return FontTableGetIndex(e, &copy, style, unit);
}

uint16_t FontTableGetIndex(Engine& e, const FontRequest* request, uint8_t style, unsigned unit) {
    FontTable* table = e.doc.Fonts.get();
    if (!table) return FontFailed;
    RealizeHold hold(*table);
    unit &= VXCF_UNITMASK;
    return request ? IndexForRequest(e, *table, *request, style, unit)
                   : IndexForStyle(*table, static_cast<uint16_t>(e.rec.CaretFont), style);
}

uint16_t FontTableStyleIndex(Engine& e, uint16_t base, uint8_t style) {
    FontTable* table = e.doc.Fonts.get();
    if (!table) return FontFailed;
    RealizeHold hold(*table);
    return IndexForStyle(*table, ResolveIndex(e.rec, base), style);
}

bool FontTableRealizeAll(Engine& e) {
    FontTable* table = e.doc.Fonts.get();
    if (!table) return false;
    RealizeHold hold(*table);
    ScreenDC screen(e);
    HDC ic = FontPrinterIC(e);
    // Halves not yet realized are realized for the new printer at their first use.
    for (const auto& entry : table->entries) {
        FontRecord& record = *entry.record;
        const uint16_t size = entry.size;
        if (record.printer.realized) RealizePrinterHalf(e, record, size, ic, screen.get(), false);
        if (record.screen.realized) RealizeScreenHalf(e, record, size, screen.get(), false);
    }
    return true;
}

void FontSetStyleFields(LOGFONTA& font, uint8_t style) {
    font.lfWeight = (style & static_cast<uint8_t>(CharStyle::Bold)) ? BoldWeight : NormalWeight;
    font.lfItalic = (style & static_cast<uint8_t>(CharStyle::Italic)) ? 1 : 0;
    font.lfUnderline = (style & static_cast<uint8_t>(CharStyle::Underline)) ? 1 : 0;
    font.lfStrikeOut = (style & static_cast<uint8_t>(CharStyle::Strikeout)) ? 1 : 0;
}

bool FontResourceLevelDrops(uint16_t& level, uint16_t percent) {
    if (percent >= LowResourcesPercent) {
        level = NoResourceLevel;
        return false;
    }
    if (percent >= level) return false;
    level = percent;
    return true;
}

HFONT FontCreate(Engine& e, const LOGFONTA& font) {
    if (FontResourceLevelDrops(e.rec.LowResourcesLevel, FreeResourcesPercent()))
        NotifyParent(e.hwnd, e.rec, VXN_LOWRESOURCES, e.rec.LowResourcesLevel);
    return HostCreateFontIndirect(&font);
}

void FontMeasure(HDC dc, FontRecord& record, FontHalfKind half) {
    MeasureMetrics(dc, record, half);
    MeasureWidths(dc, record.Half(half));
}

uint16_t FontPixelsToSize(HDC dc, LONG pixels) { return FontPixelsToSizeAt(pixels, DpiY(dc)); }

bool FontIsDeviceFont(HDC dc, const char* face) {
    bool device = false;
    if (dc && face && *face) EnumFontsA(dc, face, FirstFontIsDevice, reinterpret_cast<LPARAM>(&device));
    return device;
}

void FontRealize(Engine& e, FontRecord& record, const FontRequest& request, uint16_t size, unsigned unit) {
    FontTable* table = e.doc.Fonts.get();
    if (!table) return;
    RealizeHold hold(*table);
    Realize(e, record, request, size, unit & VXCF_UNITMASK);
}

bool FontTableSetEntry(FontTable& table, uint16_t index, const char* face, uint16_t size, uint8_t style) {
    if (index > table.entries.size() || !face || !*face) return false;
    if (index == table.entries.size()) return FontTableAdd(table, face, size, style) == index;
    const ATOM atom = AddAtomA(face);
    if (!atom) return false;
    FontEntry& entry = table.entries[index];
    if (entry.face) DeleteAtom(entry.face);
    entry.face = atom;
    entry.size = FontSizeInRange(size);
    entry.style = style;
    return true;
}

HFONT FontGetHandle(Engine& e, uint16_t index, FontHalfKind half) {
    const FontRecord* record = FontTableGet(e, index);
    return record ? FontCreate(e, record->Half(half).font) : nullptr;
}

bool FontIsAsRequested(Engine& e, uint16_t index) {
    if (!e.rec.Options.Has(Option::ScreenFontsAsRequested)) return false;
    const FontEntry* entry = FontTableEntry(e, index);
    return entry && entry->record->asRequested;
}

LRESULT FontOnGetFont(Engine& e, WPARAM, LPARAM) {
    // The caller of WM_GETFONT never deletes the answer, so the window keeps one handle per
    // entry asked for and gives the same one again; they go with the window.
    const FontEntry* entry = FontTableEntry(e, CaretFontIndex);
    if (!entry) return 0;
    const auto index = static_cast<uint16_t>(entry - e.doc.Fonts->entries.data());
    for (const HandedOutFont& font : e.rec.HandedOutFonts)
        if (font.index == index && font.size == entry->size && font.face == entry->face &&
            font.style == entry->style)
            return reinterpret_cast<LRESULT>(font.handle);
    UniqueFont handle{FontGetHandle(e, index, FontHalfKind::Screen)};
    if (!handle) return 0;
    // A handle the window could not keep would never be deleted: none is handed out then.
    if (!TryAlloc([&] {
            e.rec.HandedOutFonts.push_back({handle.get(), index, entry->face, entry->size, entry->style});
        }))
        return 0;
    return reinterpret_cast<LRESULT>(handle.release());
}

LRESULT FontOnGetFontHandle(Engine& e, WPARAM wParam, LPARAM lParam) {
    const FontHalfKind half = lParam ? FontHalfKind::Printer : FontHalfKind::Screen;
    return reinterpret_cast<LRESULT>(FontGetHandle(e, LOWORD(wParam), half));
}

LRESULT FontOnSetScreenFonts(Engine& e, WPARAM wParam, LPARAM) {
    e.rec.Options.Set(Option::ScreenFontsAsRequested, wParam != 0);
    return 0;
}

LRESULT FontOnGetScreenFonts(Engine& e, WPARAM, LPARAM) {
    return e.rec.Options.Has(Option::ScreenFontsAsRequested) ? 1 : 0;
}

LRESULT FontOnIsFontAsRequested(Engine& e, WPARAM wParam, LPARAM) {
    return FontIsAsRequested(e, LOWORD(wParam)) ? 1 : 0;
}

}  // namespace kvrtc
