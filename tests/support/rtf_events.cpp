#include "support/rtf_events.h"

#include <algorithm>
#include <cstdio>

namespace kvrtc::test {

namespace {

using rtf::Event;

struct Name {
    Event event;
    WORD code;
    const char* name;
};

constexpr Name Names[] = {
    {Event::FontTableBegin, IXN_FONTTBLBEGIN, "FONTTBLBEGIN"},
    {Event::FontTableEnd, IXN_FONTTBLEND, "FONTTBLEND"},
    {Event::StylesheetBegin, IXN_STYLESHEETBEGIN, "STYLESHEETBEGIN"},
    {Event::StylesheetEnd, IXN_STYLESHEETEND, "STYLESHEETEND"},
    {Event::InfoBegin, IXN_INFOBEGIN, "INFOBEGIN"},
    {Event::InfoEnd, IXN_INFOEND, "INFOEND"},
    {Event::ColorTableBegin, IXN_COLORTBLBEGIN, "COLORTBLBEGIN"},
    {Event::ColorTableEnd, IXN_COLORTBLEND, "COLORTBLEND"},
    {Event::PictBegin, IXN_PICTBEGIN, "PICTBEGIN"},
    {Event::HeaderBegin, IXN_HEADERBEGIN, "HEADERBEGIN"},
    {Event::HeaderLBegin, IXN_HEADERLBEGIN, "HEADERLBEGIN"},
    {Event::HeaderRBegin, IXN_HEADERRBEGIN, "HEADERRBEGIN"},
    {Event::HeaderFBegin, IXN_HEADERFBEGIN, "HEADERFBEGIN"},
    {Event::FooterBegin, IXN_FOOTERBEGIN, "FOOTERBEGIN"},
    {Event::FooterLBegin, IXN_FOOTERLBEGIN, "FOOTERLBEGIN"},
    {Event::FooterRBegin, IXN_FOOTERRBEGIN, "FOOTERRBEGIN"},
    {Event::FooterFBegin, IXN_FOOTERFBEGIN, "FOOTERFBEGIN"},
    {Event::Pard, IXN_PARD, "PARD"},
    {Event::AlignLeft, IXN_QL, "QL"},
    {Event::AlignRight, IXN_QR, "QR"},
    {Event::AlignCenter, IXN_QC, "QC"},
    {Event::AlignJustify, IXN_QJ, "QJ"},
    {Event::TabRight, IXN_TQR, "TQR"},
    {Event::TabCenter, IXN_TQC, "TQC"},
    {Event::TabDecimal, IXN_TQDEC, "TQDEC"},
    {Event::Tab, IXN_TAB, "TAB"},
    {Event::Par, IXN_PAR, "PAR"},
    {Event::Line, IXN_LINE, "LINE"},
    {Event::Page, IXN_PAGE, "PAGE"},
    {Event::PageBreakBefore, IXN_PAGEBB, "PAGEBB"},
    {Event::FieldBegin, IXN_FIELDBEGIN, "FIELDBEGIN"},
    {Event::FieldEnd, IXN_FIELDEND, "FIELDEND"},
    {Event::FieldInstBegin, IXN_FLDINSTBEGIN, "FLDINSTBEGIN"},
    {Event::FieldResultBegin, IXN_FLDRSLTBEGIN, "FLDRSLTBEGIN"},
    {Event::FieldDirty, IXN_FLDDIRTY, "FLDDIRTY"},
    {Event::FieldMultiLine, IXN_FLDMULI, "FLDMULI"},
    {Event::Lang, IXN_LANG, "LANG"},
    {Event::RowDefaults, IXN_TROWD, "TROWD"},
    {Event::Cell, IXN_CELL, "CELL"},
    {Event::Row, IXN_ROW, "ROW"},
    {Event::InTable, IXN_INTBL, "INTBL"},
    {Event::IgnorableBegin, IXN_IGNORABLEBEGIN, "IGNORABLEBEGIN"},
    {Event::IgnorableEnd, IXN_IGNORABLEEND, "IGNORABLEEND"},
    {Event::NumberingBegin, IXN_PNTEXTBEGIN, "PNTEXTBEGIN"},
    {Event::NumberingEnd, IXN_PNTEXTEND, "PNTEXTEND"},
    {Event::Vern, IXN_VERN, "VERN"},
    {Event::Version, IXN_VERSION, "VERSION"},
    {Event::PaperWidth, IXN_PAPERW, "PAPERW"},
    {Event::PaperHeight, IXN_PAPERH, "PAPERH"},
    {Event::MarginLeft, IXN_MARGL, "MARGL"},
    {Event::MarginRight, IXN_MARGR, "MARGR"},
    {Event::MarginTop, IXN_MARGT, "MARGT"},
    {Event::MarginBottom, IXN_MARGB, "MARGB"},
    {Event::PageNumberStart, IXN_PGNSTART, "PGNSTART"},
    {Event::Landscape, IXN_LANDSCAPE, "LANDSCAPE"},
    {Event::FooterY, IXN_FOOTERY, "FOOTERY"},
    {Event::HeaderY, IXN_HEADERY, "HEADERY"},
    {Event::DefaultTab, IXN_DEFTAB, "DEFTAB"},
    {Event::LeftIndent, IXN_LI, "LI"},
    {Event::RightIndent, IXN_RI, "RI"},
    {Event::LineSpacing, IXN_SL, "SL"},
    {Event::TabStop, IXN_TX, "TX"},
    {Event::FirstIndent, IXN_FI, "FI"},
    {Event::DefaultFont, IXN_DEFF, "DEFF"},
    {Event::RowGap, IXN_TRGAPH, "TRGAPH"},
    {Event::RowLeft, IXN_TRLEFT, "TRLEFT"},
    {Event::CellRight, IXN_CELLX, "CELLX"},
    {Event::AbsoluteWidth, IXN_ABSW, "ABSW"},
    {Event::FieldWidth, IXN_FLDWIDTH, "FLDWIDTH"},
    {Event::Progress, IXN_PROGRESS, "PROGRESS"},
    {Event::Text, IXN_TEXT, "TEXT"},
    {Event::HeaderEnd, IXN_HEADEREND, "HEADEREND"},
    {Event::HeaderLEnd, IXN_HEADERLEND, "HEADERLEND"},
    {Event::HeaderREnd, IXN_HEADERREND, "HEADERREND"},
    {Event::HeaderFEnd, IXN_HEADERFEND, "HEADERFEND"},
    {Event::FooterEnd, IXN_FOOTEREND, "FOOTEREND"},
    {Event::FooterLEnd, IXN_FOOTERLEND, "FOOTERLEND"},
    {Event::FooterREnd, IXN_FOOTERREND, "FOOTERREND"},
    {Event::FooterFEnd, IXN_FOOTERFEND, "FOOTERFEND"},
    {Event::FieldInstEnd, IXN_FLDINSTEND, "FLDINSTEND"},
    {Event::FieldResultEnd, IXN_FLDRSLTEND, "FLDRSLTEND"},
    {Event::FontEntry, IXN_FONTENTRY, "FONTENTRY"},
    {Event::ColorEntry, IXN_COLORENTRY, "COLORENTRY"},
    {Event::Title, IXN_TITLE, "TITLE"},
    {Event::Subject, IXN_SUBJECT, "SUBJECT"},
    {Event::Operator, IXN_OPERATOR, "OPERATOR"},
    {Event::Author, IXN_AUTHOR, "AUTHOR"},
    {Event::Keywords, IXN_KEYWORDS, "KEYWORDS"},
    {Event::Comment, IXN_DOCCOMM, "DOCCOMM"},
    {Event::CreationTime, IXN_CREATIM, "CREATIM"},
    {Event::RevisionTime, IXN_REVTIM, "REVTIM"},
    {Event::PrintTime, IXN_PRINTIM, "PRINTIM"},
    {Event::StyleEntry, IXN_STYLEENTRY, "STYLEENTRY"},
    {Event::BitmapPicture, IXN_BITMAPPICT, "BITMAPPICT"},
    {Event::MetafilePicture, IXN_METAFILEPICT, "METAFILEPICT"},
};

struct OtherName {
    WORD code;
    const char* name;
};
constexpr OtherName OtherNames[] = {
    {IXN_NOTRTF, "NOTRTF"},         {IXN_CANTOPEN, "CANTOPEN"},     {IXN_WRITEERROR, "WRITEERROR"},
    {IXN_MEMORYDONE, "MEMORYDONE"}, {IXN_CHARFORMAT, "CHARFORMAT"},
};

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Field(const char* label, int32_t value) {
    return std::string(" ") + label + "=" + std::to_string(value);
}

}  // namespace

std::string NameOfCode(WORD code) {
    for (const Name& n : Names)
        if (n.code == code) return n.name;
    for (const OtherName& n : OtherNames)
        if (n.code == code) return n.name;
    return "CODE" + std::to_string(code);
}

std::string NameOfEvent(Event event) {
    for (const Name& n : Names)
        if (n.event == event) return n.name;
    return "EVENT" + std::to_string(static_cast<int>(event));
}

WORD CodeOfEvent(Event event) {
    for (const Name& n : Names)
        if (n.event == event) return n.code;
    return 0;
}

std::string DescribeRun(const std::string& name, const rtf::RunFormat& f, std::string_view text) {
    std::string line = name + " " + Quoted(text);
    if (f.flags) line += Field("st", f.flags);
    if (f.font != -1) line += Field("f", f.font);
    if (f.size) line += Field("fs", f.size);
    if (f.colour) line += Field("cf", f.colour);
    if (f.up) line += Field("up", f.up);
    if (f.down) line += Field("dn", f.down);
    return line;
}

std::string DescribeFont(int32_t number, int32_t family, std::string_view name) {
    return "FONTENTRY " + std::to_string(number) + " " + std::to_string(family) + " " + Quoted(name);
}

std::string DescribeColor(int32_t index, COLORREF colour) {
    return "COLORENTRY " + std::to_string(index) + " " + std::to_string(GetRValue(colour)) + "," +
           std::to_string(GetGValue(colour)) + "," + std::to_string(GetBValue(colour));
}

std::string DescribeInfo(const std::string& name, std::string_view text) { return name + " " + Quoted(text); }

std::string DescribeDate(const std::string& name, const rtf::Date& d) {
    char text[96];
    std::snprintf(text, sizeof text, " %d-%d-%d %d:%d:%d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return name + text;
}

std::string DescribeStyle(const rtf::StyleEntry& s) {
    return "STYLEENTRY " + std::to_string(s.number) + Field("lang", s.language) + Field("st", s.flags) +
           Field("q", s.alignment) + Field("f", s.font) + Field("fs", s.size) + Field("based", s.basedOn) +
           Field("next", s.next) + Field("li", s.leftIndent) + Field("ri", s.rightIndent) + " " +
           Quoted(s.name);
}

std::string DescribePicture(const std::string& name, const RtfPictureRecord& p, size_t bitsSize,
                            uint32_t bitsSum) {
    char text[256];
    std::snprintf(
        text, sizeof text,
        " pic=%dx%d goal=%dx%d crop=%d,%d,%d,%d scale=%d,%d extent=%dx%d placeable=%s bits=%u sum=%08x",
        p.width, p.height, p.goalWidth, p.goalHeight, p.cropLeft, p.cropTop, p.cropRight, p.cropBottom,
        p.scaleX, p.scaleY, p.extentWidth, p.extentHeight, p.placeableHeader[0] ? "yes" : "no",
        static_cast<unsigned>(bitsSize), static_cast<unsigned>(bitsSum));
    return name + text;
}

uint32_t Checksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 2166136261u;  // FNV-1a
    for (uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
    return sum;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> ReadLog::Only(std::string_view names) const {
    std::vector<std::string> wanted;
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find(' ', start);
        if (end == std::string_view::npos) end = names.size();
        if (end > start) wanted.emplace_back(names.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) found.push_back(line);
    }
    return found;
}

bool ReadLog::Has(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void ReaderLog::Signal(Event event) {
    Add(NameOfEvent(event));
    AddEvent(NameOfEvent(event));
}

void ReaderLog::Number(Event event, int32_t value) {
    if (event == Event::Progress && !keepProgress) return;
    Add(NameOfEvent(event) + " " + std::to_string(value));
    AddEvent(NameOfEvent(event));
}

void ReaderLog::Run(Event event, const rtf::TextRun& run) {
    Add(DescribeRun(NameOfEvent(event), run.format, run.text));
    if (event == Event::Text) {
        stream += run.text;
        text += run.text;
    } else
        AddEvent(NameOfEvent(event));
}

void ReaderLog::Font(const rtf::FontEntry& font) {
    Add(DescribeFont(font.number, font.family, font.name));
    AddEvent("FONTENTRY");
}

void ReaderLog::Color(const rtf::ColorEntry& c) {
    Add(DescribeColor(c.index, RGB(c.red, c.green, c.blue)));
    AddEvent("COLORENTRY");
}

void ReaderLog::Info(Event event, std::string_view text) {
    Add(DescribeInfo(NameOfEvent(event), text));
    AddEvent(NameOfEvent(event));
}

void ReaderLog::DateTime(Event event, const rtf::Date& date) {
    Add(DescribeDate(NameOfEvent(event), date));
    AddEvent(NameOfEvent(event));
}

void ReaderLog::Style(const rtf::StyleEntry& style) {
    Add(DescribeStyle(style));
    AddEvent("STYLEENTRY");
}

void ReaderLog::Image(Event event, const rtf::Picture& p) {
    RtfPictureRecord record{};
    record.width = p.width;
    record.height = p.height;
    record.goalWidth = p.goalWidth;
    record.goalHeight = p.goalHeight;
    record.cropLeft = p.cropLeft;
    record.cropTop = p.cropTop;
    record.cropRight = p.cropRight;
    record.cropBottom = p.cropBottom;
    record.scaleX = p.scaleX;
    record.scaleY = p.scaleY;
    record.extentWidth = p.extentWidth;
    record.extentHeight = p.extentHeight;
    if (!p.placeableHeader.empty()) record.placeableHeader[0] = p.placeableHeader[0];
    Add(DescribePicture(NameOfEvent(event), record, p.bits.size(), Checksum(p.bits)));
    AddEvent(NameOfEvent(event));
}

PureRead ReadPure(std::string_view rtf, const rtf::ReadOptions& options) {
    PureRead read{};
    rtf::MemorySource source{rtf};
    read.result = rtf::ReadRtf(source, read.log, options);
    return read;
}

}  // namespace kvrtc::test
