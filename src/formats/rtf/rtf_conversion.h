// The state of one RTF conversion of an engine window, from the creation of its converter
// window to its destruction: what export and import must remember between the
// converter's notifications.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kvrtc/rtf_converter.h"
#include "kvrtc/tab_bar.h"
#include "objects/field_table.h"
#include "store/page_handle.h"

namespace kvrtc {

class ViewProgress;
namespace rtf {
class Converter;
}

// An RTF font number's family and face.
struct RtfFontMapEntry {
    int16_t number = 0;
    int16_t family = 0;
    int16_t nameLength = 0;  // as read, before the final ";" was dropped
    char name[34] = {};      // at most 33 characters
    // Whether the printer knows the face, asked once per printer: the question enumerates
    // the printer's fonts, and every run of the face asks it.
    HDC deviceCheckedFor = nullptr;
    bool deviceFont = false;
};

// RTF font number to family and face name, filled by the font table.
class RtfFontMap {
public:
    bool Add(const RtfFontEntry& entry);
    // The index of the first entry with the number; -1 when absent.
    int Find(int32_t number) const;
    // The LOGFONT of a number with a size in half points and converter style bits; false
    // when the map lacks the number.
    bool ToLogFont(int32_t number, int32_t halfPoints, int32_t flags, HDC printer, LOGFONTA& font);

private:
    std::vector<RtfFontMapEntry> entries_;
};

// A text that belongs to the field being read, with the format of the run that carried it.
struct RtfHeldRun {
    std::string text;
    RtfTextRun format{};
    bool held = false;

    void Hold(const RtfTextRun& run) {
        format = run;
        format.text = nullptr;
        format.length = 0;
        text.assign(run.text ? run.text : "", run.text ? static_cast<size_t>(run.length) : 0);
        held = true;
    }
    void Drop() {
        text.clear();
        held = false;
    }
};

// A run format whose font the document's font table has, and its index there.
struct RtfFontChoice {
    int32_t font;   // the RTF font number
    int32_t size;   // half points
    int32_t flags;  // RTF_* style bits
    uint8_t style;  // the caret style it gives
    uint16_t index;
};

struct RtfConversion {
    HWND converter = nullptr;
    // The NUL-terminated RTF text that the converter handed over when a memory export
    // ended; whoever takes it owns it.
    HGLOBAL memoryResult = nullptr;

    // Import.
    bool insert = false;
    bool pageFormatPending = false;
    bool tabsChanged = false;  // this paragraph's tab table was changed by the RTF
    // Each paragraph is broken to the text width as it ends: a paste into a wrapping
    // window. Word wrap is off meanwhile, so that inserting text breaks nothing.
    bool wrapParagraphs = false;
    // The caret goes to the document's start when the conversion is done, so the text
    // read need not keep its x up to date: a file load or insert.
    bool caretToStartAfter = false;
    // The converter when it is one this window made: its values are read without a message.
    const rtf::Converter* ownConverter = nullptr;
    // The caret paragraph's table when this conversion made it, so no other line holds it.
    PageHandle ownTable = NullPageHandle;
    bool inFieldInstruction = false;
    bool inFieldResult = false;
    bool routeHeader = false;
    bool routeFooter = false;
    bool fieldDirty = false;
    bool ignorable = false;
    bool multiLineField = false;
    bool numberingText = false;
    bool failed = false;  // a change of the document failed; the command fails
    int headerSkip = 0;
    int footerSkip = 0;
    int stylesheetDepth = 0;
    int fieldLevel = 0;
    // Page format in twips, margins as magnitudes.
    int32_t paperWidth = 12240;
    int32_t paperHeight = 15840;
    int32_t marginLeft = 1800;
    int32_t marginRight = 1800;
    int32_t marginTop = 1440;
    int32_t marginBottom = 1440;
    uint8_t pendingTabKind = TAB_LEFT;
    int32_t fieldWidth = 0;  // printer pixels; 0 none given
    RtfHeldRun fieldName;    // "{" + instruction + "}"
    bool fieldNameDropped = false;
    RtfHeldRun fieldResult;
    bool fieldSpilled = false;  // the result went into the text as plain text
    // The ids of the field names met so far: a file may hold thousands of fields.
    FieldNameIndex fieldNames;
    RtfFontMap fonts;
    bool haveFontMap = false;
    // The font-table indexes that run formats came to under this font map: a document
    // has few formats and many runs.
    std::vector<RtfFontChoice> fontChoices;
    // One byte per RTF colour index: the document colour index.
    std::vector<uint8_t> colorMap;
    bool haveColorMap = false;
    HDC printer = nullptr;
    ViewProgress* progress = nullptr;  // a file read shows the share read

    ~RtfConversion() {
        if (memoryResult) GlobalFree(memoryResult);
    }
};

}  // namespace kvrtc
