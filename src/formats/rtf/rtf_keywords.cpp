/*
 * Maps a control word to the row that tells the reader how to act on it. The rows form a constant
 * table searched by bisection, so lookup depends on their byte order, which is proved at compile
 * time together with the absence of repeated names. A row's act picks the reader's branch, its two
 * events say what to raise at the start and at the close, and its argument tells apart words that
 * share a branch, such as the three colour components. A new word needs a row at its sorted place;
 * a new act also needs a case in the reader.
 */
#include "formats/rtf/rtf_keywords.h"

#include <algorithm>
#include <iterator>

#include <kvrtc/rtf_values.h>

namespace kvrtc::rtf {

namespace {

// Narrows a scoped enumeration value to the table's byte column. The cast has to be explicit
// because a scoped enumeration does not convert to a number by itself; the reader casts the byte
// back to Dest, DateField, PictureKind or PictureField, depending on the act of the row. Giving a
// row the argument of another enumeration would therefore compile and be misread.
template <class T>
constexpr uint8_t Arg(T value) {
    // The cast keeps the low eight bits and reports nothing, so a value passed through here has to
    // lie in 0 to 255.
    return static_cast<uint8_t>(value);
}
// Takes int32_t constants: on an exact match overload resolution prefers a plain function to the
// template. The same limit holds. A style bit of 0x100 would arrive as 0, and its word would then
// set and clear nothing, without any message from the compiler.
constexpr uint8_t Arg(int32_t value) { return static_cast<uint8_t>(value); }

using E = Event;

// Sorted by name, byte for byte, for the binary search.
constexpr Keyword Keywords[] = {
    {"*", Act::Ignorable},
    {"-", Act::Hyphen},
    {"_", Act::Character, NoEvent, NoEvent, '-'},
    {"absw", Act::ParagraphNumber, E::AbsoluteWidth},
    {"author", Act::InfoText, NoEvent, E::Author},
    {"b", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_BOLD)},
    {"bin", Act::Binary},
    {"bkmkend", Act::Skip},
    {"bkmkstart", Act::Skip},
    {"blue", Act::Component, NoEvent, NoEvent, 2},
    {"bullet", Act::Character, NoEvent, NoEvent, 0x95},
    {"caps", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_CAPS)},
    {"cell", Act::ParagraphSignal, E::Cell},
    {"cellx", Act::ParagraphNumber, E::CellRight},
    {"cf", Act::Colour},
    {"colortbl", Act::Destination, E::ColorTableBegin, E::ColorTableEnd, Arg(Dest::ColorTable)},
    {"creatim", Act::DateGroup, NoEvent, E::CreationTime},
    {"deff", Act::DefaultFont},
    {"deftab", Act::DocumentNumber, E::DefaultTab},
    {"dn", Act::Lower},
    {"doccomm", Act::InfoText, NoEvent, E::Comment},
    {"dy", Act::DateField, NoEvent, NoEvent, Arg(DateField::Day)},
    {"emdash", Act::Character, NoEvent, NoEvent, 0x97},
    {"endash", Act::Character, NoEvent, NoEvent, 0x96},
    {"f", Act::Font},
    {"fdecor", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_DECOR)},
    {"fi", Act::Indent, E::FirstIndent},
    {"field", Act::Destination, E::FieldBegin, E::FieldEnd, Arg(Dest::Field)},
    {"flddirty", Act::ParagraphSignal, E::FieldDirty},
    {"fldinst", Act::FieldPart, E::FieldInstBegin, E::FieldInstEnd},
    {"fldmuli", Act::ParagraphSignal, E::FieldMultiLine},
    {"fldrslt", Act::FieldPart, E::FieldResultBegin, E::FieldResultEnd},
    {"fldwidth", Act::ParagraphNumber, E::FieldWidth},
    {"fmodern", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_MODERN)},
    {"fnil", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_NIL)},
    {"fonttbl", Act::Destination, E::FontTableBegin, E::FontTableEnd, Arg(Dest::FontTable)},
    {"footer", Act::Destination, E::FooterBegin, E::FooterEnd, Arg(Dest::Header)},
    {"footerf", Act::Destination, E::FooterFBegin, E::FooterFEnd, Arg(Dest::Header)},
    {"footerl", Act::Destination, E::FooterLBegin, E::FooterLEnd, Arg(Dest::Header)},
    {"footerr", Act::Destination, E::FooterRBegin, E::FooterREnd, Arg(Dest::Header)},
    {"footery", Act::DocumentNumber, E::FooterY},
    {"froman", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_ROMAN)},
    {"fs", Act::FontSize},
    {"fscript", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_SCRIPT)},
    {"fswiss", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_SWISS)},
    {"ftech", Act::Family, NoEvent, NoEvent, Arg(RTF_FAMILY_TECH)},
    {"green", Act::Component, NoEvent, NoEvent, 1},
    {"header", Act::Destination, E::HeaderBegin, E::HeaderEnd, Arg(Dest::Header)},
    {"headerf", Act::Destination, E::HeaderFBegin, E::HeaderFEnd, Arg(Dest::Header)},
    {"headerl", Act::Destination, E::HeaderLBegin, E::HeaderLEnd, Arg(Dest::Header)},
    {"headerr", Act::Destination, E::HeaderRBegin, E::HeaderREnd, Arg(Dest::Header)},
    {"headery", Act::DocumentNumber, E::HeaderY},
    {"hr", Act::DateField, NoEvent, NoEvent, Arg(DateField::Hour)},
    {"i", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_ITALIC)},
    {"info", Act::Destination, E::InfoBegin, E::InfoEnd, Arg(Dest::Info)},
    {"intbl", Act::ParagraphSignal, E::InTable},
    {"keywords", Act::InfoText, NoEvent, E::Keywords},
    {"landscape", Act::Landscape},
    {"lang", Act::Lang},
    {"ldblquote", Act::Character, NoEvent, NoEvent, 0x93},
    {"li", Act::Indent, E::LeftIndent},
    {"line", Act::ParagraphSignal, E::Line},
    {"listtext", Act::Destination, E::NumberingBegin, E::NumberingEnd, Arg(Dest::Numbering)},
    {"lquote", Act::Character, NoEvent, NoEvent, 0x91},
    {"margb", Act::DocumentNumber, E::MarginBottom},
    {"margl", Act::DocumentNumber, E::MarginLeft},
    {"margr", Act::DocumentNumber, E::MarginRight},
    {"margt", Act::DocumentNumber, E::MarginTop},
    {"min", Act::DateField, NoEvent, NoEvent, Arg(DateField::Minute)},
    {"mo", Act::DateField, NoEvent, NoEvent, Arg(DateField::Month)},
    {"operator", Act::InfoText, NoEvent, E::Operator},
    {"page", Act::ParagraphSignal, E::Page},
    {"pagebb", Act::ParagraphSignal, E::PageBreakBefore},
    {"paperh", Act::DocumentNumber, E::PaperHeight},
    {"paperw", Act::DocumentNumber, E::PaperWidth},
    {"par", Act::ParOrTab, E::Par},
    {"pard", Act::Pard},
    {"pgnstart", Act::DocumentNumber, E::PageNumberStart},
    {"piccropb", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::CropBottom)},
    {"piccropl", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::CropLeft)},
    {"piccropr", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::CropRight)},
    {"piccropt", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::CropTop)},
    {"pich", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::Height)},
    {"pichGoal", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::GoalHeight)},
    {"pichgoal", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::GoalHeight)},
    {"picscalex", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::ScaleX)},
    {"picscaley", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::ScaleY)},
    {"pict", Act::Picture, E::PictBegin},
    {"picw", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::Width)},
    {"picwGoal", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::GoalWidth)},
    {"picwgoal", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::GoalWidth)},
    {"plain", Act::Plain},
    {"pntext", Act::Destination, E::NumberingBegin, E::NumberingEnd, Arg(Dest::Numbering)},
    {"printim", Act::DateGroup, NoEvent, E::PrintTime},
    {"qc", Act::Align, E::AlignCenter, NoEvent, Arg(RTF_ALIGN_CENTER)},
    {"qj", Act::Align, E::AlignJustify, NoEvent, Arg(RTF_ALIGN_JUSTIFY)},
    {"ql", Act::Align, E::AlignLeft, NoEvent, Arg(RTF_ALIGN_LEFT)},
    {"qr", Act::Align, E::AlignRight, NoEvent, Arg(RTF_ALIGN_RIGHT)},
    {"rdblquote", Act::Character, NoEvent, NoEvent, 0x94},
    {"red", Act::Component, NoEvent, NoEvent, 0},
    {"revtim", Act::DateGroup, NoEvent, E::RevisionTime},
    {"ri", Act::Indent, E::RightIndent},
    {"row", Act::ParagraphSignal, E::Row},
    {"rquote", Act::Character, NoEvent, NoEvent, 0x92},
    {"s", Act::StyleNumber},
    {"sbasedon", Act::StyleBasedOn},
    {"scaps", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_SMALLCAPS)},
    {"sec", Act::DateField, NoEvent, NoEvent, Arg(DateField::Second)},
    {"sl", Act::ParagraphNumber, E::LineSpacing},
    {"snext", Act::StyleNext},
    {"strike", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_STRIKE)},
    {"stylesheet", Act::Destination, E::StylesheetBegin, E::StylesheetEnd, Arg(Dest::Stylesheet)},
    {"sub", Act::Subscript},
    {"subject", Act::InfoText, NoEvent, E::Subject},
    {"super", Act::Superscript},
    {"tab", Act::ParOrTab, E::Tab},
    {"title", Act::InfoText, NoEvent, E::Title},
    {"tqc", Act::ParagraphSignal, E::TabCenter},
    {"tqdec", Act::ParagraphSignal, E::TabDecimal},
    {"tqr", Act::ParagraphSignal, E::TabRight},
    {"trgaph", Act::ParagraphNumber, E::RowGap},
    {"trleft", Act::ParagraphNumber, E::RowLeft},
    {"trowd", Act::ParagraphSignal, E::RowDefaults},
    {"tx", Act::ParagraphNumber, E::TabStop},
    {"ul", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_UNDERLINE)},
    {"ulnone", Act::StyleBitOff, NoEvent, NoEvent, Arg(RTF_UNDERLINE)},
    {"up", Act::Raise},
    {"v", Act::StyleBit, NoEvent, NoEvent, Arg(RTF_HIDDEN)},
    {"vern", Act::DocumentNumber, E::Vern},
    {"version", Act::DocumentNumber, E::Version},
    {"wbitmap", Act::PictureKind, NoEvent, NoEvent, Arg(PictureKind::Bitmap)},
    {"wbmbitspixel", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::BitsPerPixel)},
    {"wbmplanes", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::Planes)},
    {"wbmwidthbytes", Act::PictureNumber, NoEvent, NoEvent, Arg(PictureField::WidthBytes)},
    {"wmetafile", Act::PictureKind, NoEvent, NoEvent, Arg(PictureKind::Metafile)},
    {"yr", Act::DateField, NoEvent, NoEvent, Arg(DateField::Year)},
    {"~", Act::Character, NoEvent, NoEvent, ' '},
};

// Orders by unsigned byte value, a shorter name before a longer one that begins with it. So "pich"
// stands before "pichGoal", and that before "pichgoal", since 'G' is 0x47 and 'g' is 0x67. Symbols
// follow the same rule: "*", "-" and "_" come before the small letters and "~" comes after them.
constexpr bool NameBefore(const Keyword& a, const Keyword& b) { return a.name < b.name; }
// The search in FindKeyword halves the table on the strength of this order. A row put in the wrong
// place could hide itself or others from the search, so it stops the build here instead of losing
// words at run time.
static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords), NameBefore));
// The check for order lets equal neighbours pass, because neither is less than the other, so
// repeated names need a check of their own. Comparing neighbours is enough, since in a sorted
// table equal names stand side by side. A second row of the same name would never be found: the
// search stops at the first.
static_assert(std::adjacent_find(std::begin(Keywords), std::end(Keywords),
                                 [](const Keyword& a, const Keyword& b) { return a.name == b.name; }) ==
              std::end(Keywords));

}  // namespace

// Looks for the whole word, with its case and without the backslash or the number. The result
// points into the constant table, so it stays valid for the life of the program and nobody has to
// free it. Null is an ordinary answer: the reader then ends the current run of text and goes on.
const Keyword* FindKeyword(std::string_view word) {
    // Finds the first row whose name is not less than the word, which need not be the word itself.
    // The comparison must order names just as NameBefore does, or the search would turn the wrong
    // way.
    const auto* found = std::lower_bound(std::begin(Keywords), std::end(Keywords), word,
                                         [](const Keyword& k, std::string_view w) { return k.name < w; });
    // Both tests are needed, the one for the end first, since that position cannot be read. "zz"
    // lands on the row of "~" and fails the comparison; "~~" lies behind the last row and is
    // caught by the first test. An empty word lands on "*" and gives null too.
    return found != std::end(Keywords) && found->name == word ? found : nullptr;
}

}  // namespace kvrtc::rtf
