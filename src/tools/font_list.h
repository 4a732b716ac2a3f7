// The face and size lists of the font dialog and the icon bar's font boxes: the faces of
// the default printer and the screen, sorted by name, and the sizes of one face, sorted by
// height, filled by the enumeration callbacks EnumFuncFonts and EnumFuncSizes.
#pragma once

#include <windows.h>

#include <kvrtc/char_format.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvrtc::tools {

// Font type bits, ORed over every time a face is enumerated.
inline constexpr uint16_t FaceRaster = RASTER_FONTTYPE;
inline constexpr uint16_t FaceDevice = DEVICE_FONTTYPE;
inline constexpr uint16_t FaceTrueType = TRUETYPE_FONTTYPE;

// Which device a face or an enumeration belongs to.
enum class FontPass : uint32_t { Printer = 0, Screen = 1 };

inline constexpr int FaceNameSize = LF_FACESIZE;  // 32, its terminator included

struct FaceEntry {
    uint16_t type = 0;
    FontPass pass = FontPass::Printer;  // the pass that first added the face
    char face[FaceNameSize] = {};
};

// One size of a face: its type bits and the font as the character format takes it (the
// size in quarter points and the enumerated LOGFONT with lfWidth 0; the colour stays 0).
struct SizeEntry {
    uint16_t type = 0;
    CharFormat format{};
};

inline constexpr std::array<uint16_t, 16> StandardSizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                                           20, 22, 24, 26, 28, 36, 48, 72};

struct FontList {
    std::vector<FaceEntry> faces;
    std::vector<SizeEntry> sizes;
    uint16_t screenDpi = 0;
    uint16_t deviceDpi = 0;  // of the device whose faces came first: printer, else screen
    uint32_t deviceTextCaps = 0;
    FontPass pass = FontPass::Printer;  // of the enumeration running; for sizes: the face's
    int currentFace = -1;               // the icon bar's current face index
    std::map<std::pair<FontPass, std::string>, std::vector<SizeEntry>> sizeCache;

    // True when the sizes to offer are the face's own (raster face, device cannot scale).
    bool OwnSizes() const;
    // The size entry at `index`; index 0 of an empty list is the empty entry, which gives
    // an empty face name. Null outside.
    const SizeEntry* SizeAt(int index) const;
    int FindFace(const char* name) const;  // exact; -1 when absent
};

// The entry with the font's face name (or height); otherwise false and the sorted insert place.
bool DlgFaceListFind(const LOGFONTA& font, const FontList& list, uint16_t* insertAt);
bool DlgSizeListFind(const LOGFONTA& font, const FontList& list, uint16_t* insertAt);

// Heights in pixels: rounded half up; a resolution of 0 converts nothing.
int DlgQuarterPointsToHeight(uint16_t dpi, uint16_t quarterPoints);
int DlgRescaleHeight(uint16_t fromDpi, uint16_t toDpi, uint16_t height);
uint16_t DlgPixelsToQuarterPoints(uint16_t dpi, uint16_t height);

// Rebuilds the face list: the printer's faces (pass 0) when there is a printer, then, when
// `screenPass`, the screen's raster faces (pass 1). Stores both resolutions and the first
// device's TEXTCAPS. Returns the face count.
int FontListEnumFaces(FontList& list, HDC screen, HDC printer, bool screenPass);
// Rebuilds the size list of one face on `dc` (none: only the empty entry). A charset suffix
// (" CE", " CYR", " Greek", " TUR") picks its charset. Returns the size count.
int FontListEnumSizes(FontList& list, HDC dc, const char* face);

// The texts of the size box: the standard sizes, or the face's own sizes.
std::vector<std::string> FontListSizeTexts(const FontList& list);

// Takes the size offered at `index` into the format: the face's own entry, or the first
// entry's font at a standard size, its height in pixels of the face's device. Style and
// colour stay. False, and the format unchanged, for an index outside the offer (an
// empty face list offers nothing).
bool FontListSelectSize(const FontList& list, int index, CharFormat& format);

// The face icons, in the order of their resources: pictures and one-bit masks.
enum FaceIcon {
    TrueTypePicture,
    PrinterPicture,
    TrueTypeMask,
    PrinterMask,
    ScreenPicture,
    ScreenMask,
    FaceIconCount
};

// One item of a face list: the highlight when selected, the face's icon (screen, TrueType
// or printer) and its name.
void DrawFaceItem(const DRAWITEMSTRUCT& item, const FaceEntry& face, const HBITMAP (&icons)[FaceIconCount]);

// Copies a face name into a LOGFONT's 32 bytes: cut to 31 characters, the rest zero.
void CopyFaceName(char (&out)[FaceNameSize], const char* name);

}  // namespace kvrtc::tools

extern "C" {
int CALLBACK EnumFuncFonts(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM record);
int CALLBACK EnumFuncSizes(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM record);
}
