// The native document format: a flat stream of tagged records, each a u16 tag, a u16 payload
// length and the payload, little-endian and without padding. docs/native-format.md describes
// the records; this header names their tags, the version words and the codes of the readers
// and writers.
#pragma once

#include <cstdint>

namespace kvrtc {

enum NativeTag : uint16_t {
    NTAG_OLDHEADER = 0xC000,
    NTAG_HEADER = 0xC001,
    NTAG_END = 0xC002,
    NTAG_OLDLINE = 0xC003,
    NTAG_OLDRUN = 0xC00A,
    NTAG_HEADER2 = 0xC010,
    NTAG_FONTCOUNT = 0xC012,
    NTAG_FONT = 0xC013,
    NTAG_OLDFONTSLOT1 = 0xC014,
    NTAG_OLDFONTSLOT4 = 0xC017,
    NTAG_OLDFIELD = 0xC018,
    NTAG_TABS = 0xC019,
    NTAG_NUMBERING = 0xC01B,
    NTAG_LINEEND = 0xC01C,
    NTAG_OLDBITMAP = 0xC01D,
    NTAG_OLDFIELDDEF = 0xC021,
    NTAG_PRINTERRES = 0xC022,
    NTAG_PAGE = 0xC023,
    NTAG_OLDBITMAPSPLIT = 0xC024,
    NTAG_COLORS = 0xC025,
    NTAG_OLDFIELDNAME = 0xC026,
    NTAG_UNIT = 0xC027,
    NTAG_TITLE = 0xC028,  // the nine document information texts follow in order
    NTAG_PRINTIM = 0xC030,
    NTAG_FIELDDEF = 0xC03E,
    NTAG_FIELDNAME = 0xC03F,
    NTAG_RUN = 0xC040,
    NTAG_OBJECTRUN = 0xC041,
    NTAG_LINE = 0xC042,
    NTAG_OLDOBJECT = 0xC046,
    NTAG_BITMAP = 0xC048,
    NTAG_BITMAPSPLIT = 0xC049,
    NTAG_HEADERPANE = 0xC04B,
    NTAG_HEADERPANESPLIT = 0xC04C,
    NTAG_FOOTERPANE = 0xC04D,
    NTAG_FOOTERPANESPLIT = 0xC04E,
    NTAG_METAFILE = 0xC04F,
    NTAG_METAFILESPLIT = 0xC050,
    NTAG_SCREENFONT = 0xC051,
    NTAG_SCREENRES = 0xC052,
    NTAG_OBJECT7 = 0xC053,
};

// Every record frame: tag and length.
inline constexpr uint32_t NativeFrameBytes = 4;
// A payload of this length continues in the next record of a split run.
inline constexpr uint32_t NativeMaxPayload = 0xFFFF;

// Version words: major in bits 16-31, minor in 8-15, revision in 0-7.
constexpr uint32_t NativeVersion(uint32_t major, uint32_t minor, uint32_t revision = 0) {
    return major << 16 | minor << 8 | revision;
}
constexpr uint32_t VersionMajor(uint32_t version) { return version >> 16; }
constexpr uint32_t VersionRevision(uint32_t version) { return version & 0xFF; }
// Major and minor alone, for comparing against a format change.
constexpr uint32_t VersionMajorMinor(uint32_t version) { return version & 0xFFFFFF00; }

// The engine writes its own version; files of a higher major version are refused.
inline constexpr uint32_t EngineNativeVersion = 0x000400DF;
inline constexpr uint32_t EngineMajorVersion = 4;
// Files below 1.14 go to the legacy reader.
inline constexpr uint32_t FirstCurrentFormat = NativeVersion(1, 14);
inline constexpr uint32_t DocVersionSince = NativeVersion(1, 9);
inline constexpr uint32_t HiddenFlagSince = NativeVersion(1, 25);
inline constexpr uint32_t BreakFlagsFixedAfter = NativeVersion(1, 27);
inline constexpr uint32_t PictureRecord48Since = NativeVersion(1, 28);
inline constexpr uint32_t PictureSizeModeSince = NativeVersion(1, 22);
inline constexpr uint32_t WideTabsSince = NativeVersion(1, 91);
inline constexpr uint32_t FirstIndentMarkerSince = NativeVersion(2, 3);
inline constexpr uint32_t NumberingKindsSince = NativeVersion(2, 3);

// Writer flags.
enum NativeWriteFlag : uint32_t {
    NWF_NUMBERSTART = 0x02,
    NWF_MEMORY = 0x08,
    NWF_RANGE = 0x10,
    NWF_HEADER2 = 0x80,
};
// Reader flags.
enum NativeReadFlag : uint32_t {
    NRF_MEMORY = 0x08,
    NRF_FIELDSONLY = 0x20,
    NRF_NOFIELDS = 0x40,
};

// Results of the format code: a signed code in the low word; a high word of 1 says that the
// reader stopped after it had changed the document.
enum FormatCode : int16_t {
    FMT_OK = 0,
    FMT_CANNOT_READ = -1,
    FMT_CANNOT_WRITE = -2,
    FMT_NEWER_VERSION = -3,
    FMT_NOT_NATIVE = -4,
    FMT_NOT_RTF = -5,
    FMT_IN_USE = -6,
};
using FormatResult = uint32_t;
constexpr FormatResult FormatFailure(FormatCode code) { return static_cast<uint16_t>(code); }
inline constexpr FormatResult FormatDamaged = 0x1FFFF;  // failed after reading began
constexpr int16_t FormatCodeOf(FormatResult result) { return static_cast<int16_t>(result & 0xFFFF); }
constexpr bool FormatChangedDocument(FormatResult result) { return (result >> 16) != 0; }

// OpenFile modes that the format code passes.
inline constexpr unsigned OpenReadShared = 0x0040;   // OF_READ | OF_SHARE_DENY_NONE
inline constexpr unsigned OpenCreateMode = 0x1042;   // OF_CREATE | OF_SHARE_DENY_NONE | OF_READWRITE
inline constexpr unsigned OpenExistShared = 0x4040;  // OF_EXIST | OF_SHARE_DENY_NONE
inline constexpr unsigned SharingViolation = 32;     // OFSTRUCT error of a file in use

// A save whose OpenFile mode is of class 4 appends to the file, a mode that OpenFile itself
// does not have. The share bits play no part in the class.
inline constexpr unsigned OpenModeClassBits = 0xFF0F;
inline constexpr unsigned OpenModeAppend = 0x0004;
constexpr bool IsAppendMode(unsigned openMode) { return (openMode & OpenModeClassBits) == OpenModeAppend; }

}  // namespace kvrtc
