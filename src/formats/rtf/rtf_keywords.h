// The control words that the RTF reader knows, with what each one does. Every other word
// is passed over; the text after it is text like any other.
//
// Pure code: nothing here calls the platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/rtf/rtf_reader_events.h"

namespace kvrtc::rtf {

// Where text and words of a group go.
enum class Dest : uint8_t {
    Body,
    FontTable,
    ColorTable,
    Stylesheet,
    Info,
    InfoText,  // one text of the information group
    Date,
    Header,  // any header or footer
    Field,
    Numbering,
    Picture,
    Skip,  // nothing in it acts
};

enum class Act : uint8_t {
    Nothing,          // passed over; it ends a run of text
    Hyphen,           // passed over without ending a run of text
    Character,        // arg: the byte it stands for
    Ignorable,        // "\*": the group's word acts only when it is "fldinst"
    Binary,           // "\binN": N bytes of data follow
    Skip,             // the rest of the group is passed over
    Destination,      // arg: Dest; event begins it, end ends it
    InfoText,         // end: the event carrying the text
    DateGroup,        // end: the event carrying the date
    DateField,        // arg: DateField
    FieldPart,        // event begins it, end ends it
    ParagraphSignal,  // event, raised in text
    ParagraphNumber,  // event with the number, raised in text
    DocumentNumber,   // event with the number
    Landscape,
    DefaultFont,
    Pard,
    ParOrTab,  // event
    Align,     // event; arg: the stylesheet alignment
    Indent,    // event: LeftIndent, RightIndent or FirstIndent
    Lang,
    StyleNumber,
    StyleBasedOn,
    StyleNext,
    Plain,
    StyleBit,     // arg: the bit; a number 0 clears it
    StyleBitOff,  // arg: the bit
    Font,
    FontSize,
    Colour,
    Raise,
    Lower,
    Superscript,
    Subscript,
    Family,     // arg: RTF_FAMILY_*
    Component,  // arg: 0 red, 1 green, 2 blue
    Picture,
    PictureKind,    // arg: PictureKind
    PictureNumber,  // arg: PictureField
};

enum class DateField : uint8_t { Year, Month, Day, Hour, Minute, Second };
enum class PictureKind : uint8_t { None, Bitmap, Metafile };
enum class PictureField : uint8_t {
    Width,
    Height,
    GoalWidth,
    GoalHeight,
    CropLeft,
    CropTop,
    CropRight,
    CropBottom,
    ScaleX,
    ScaleY,
    BitsPerPixel,
    Planes,
    WidthBytes,
};

inline constexpr Event NoEvent = Event::Count;

struct Keyword {
    std::string_view name;
    Act act;
    Event event = NoEvent;
    Event end = NoEvent;
    uint8_t arg = 0;
};

// The entry of a control word (or control symbol), or null when the word is not known.
const Keyword* FindKeyword(std::string_view word);

}  // namespace kvrtc::rtf
