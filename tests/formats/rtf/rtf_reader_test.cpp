#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "formats/rtf/rtf_picture_data.h"
#include "formats/rtf/rtf_reader.h"
#include "support/rtf_events.h"
#include "support/rtf_fixtures.h"

using namespace kvrtc::rtf;
using kvrtc::test::ReaderLog;
using kvrtc::test::ReadPure;
using kvrtc::test::ReadRtfFixture;
using Lines = std::vector<std::string>;

namespace {

std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    HexDecoder{}.Append(hex, bytes);
    return bytes;
}

std::string Sum(std::string_view hex) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(kvrtc::test::Checksum(FromHex(hex))));
    return text;
}

// A metafile of a header, one SetWindowExt of 100 x 50 and the end record.
constexpr std::string_view SmallMetafile =
    "010009000003110000000000050000000000"
    "050000000c0232006400"
    "030000000000";

}  // namespace

TEST_CASE("font entries are named by their own text, whatever groups they hold") {
    const auto read = ReadPure(
        "{\\rtf1{\\fonttbl{\\f0\\froman\\fprq2 Times New Roman;}"
        "{\\f1\\fswiss{\\*\\panose 020b0604}Arial;}"
        "{\\f2\\fnil Symbol{\\*\\falt Sym};}"
        "{\\f3 Courier New;}"
        "{\\f4\\fmodern Mono}}"
        "{\\fonttbl\\f5\\fscript Brush;\\f6\\fdecor Deco;}"
        "{\\fonttbl\\f7\\froman{\\*\\panose 02020603}Serif;\\f8 Plain;}"
        "Body}");
    CHECK(read.log.Only("FONTENTRY") == Lines{
                                            R"(FONTENTRY 0 3 "Times New Roman;")",
                                            R"(FONTENTRY 1 1 "Arial;")",
                                            R"(FONTENTRY 2 7 "Symbol;")",
                                            R"(FONTENTRY 3 7 "Courier New;")",
                                            R"(FONTENTRY 4 2 "Mono")",
                                            R"(FONTENTRY 5 4 "Brush;")",
                                            R"(FONTENTRY 6 5 "Deco;")",
                                            R"(FONTENTRY 7 3 "Serif;")",
                                            R"(FONTENTRY 8 7 "Plain;")",
                                        });
    CHECK(read.log.text == "Body");
    CHECK(read.log.Only("FONTTBLBEGIN FONTTBLEND").size() == 6);
}

TEST_CASE("every \";\" of the colour table counts, the leading one too") {
    SUBCASE("as other programs write it") {
        const auto read = ReadPure("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}x}");
        CHECK(read.log.Only("COLORENTRY") == Lines{"COLORENTRY 1 255,0,0", "COLORENTRY 2 0,0,255"});
        CHECK(read.log.text == "x");
    }
    SUBCASE("components in any order, missing ones 0, empty entries skipped") {
        const auto read = ReadPure("{\\rtf1{\\colortbl\\blue3\\red1;;\\green9;}}");
        CHECK(read.log.Only("COLORENTRY") == Lines{"COLORENTRY 0 1,0,3", "COLORENTRY 2 0,9,0"});
    }
    SUBCASE("entries separated, not ended, as our memory output has them") {
        const auto read = ReadPure("{\\rtf1{\\colortbl\\red1\\green1\\blue1;\\red2\\green2\\blue2}}");
        CHECK(read.log.Only("COLORENTRY") == Lines{"COLORENTRY 0 1,1,1", "COLORENTRY 1 2,2,2"});
    }
}

TEST_CASE("stylesheet, information and generator text never reach the body") {
    const auto read = ReadPure(ReadRtfFixture("document.rtf"), ReadOptions{FileInitialSize});
    REQUIRE(read.result == ReadResult::Complete);
    CHECK(read.log.text ==
          "Header textHeadingCaf\xe9 costs \x80 5; it\x92s bold, italic and underlined plain.1.First itemA1B1"
          "HYPERLINK \"http://example.org/\"link textLast line with a bookmark.");
    CHECK(read.log.Only("STYLEENTRY") ==
          Lines{
              R"(STYLEENTRY 0 lang=0 st=0 q=1 f=0 fs=24 based=-1 next=0 li=0 ri=0 "Normal;")",
              R"(STYLEENTRY 1 lang=0 st=2 q=3 f=1 fs=32 based=0 next=0 li=0 ri=0 "Heading 1;")",
          });
    CHECK(read.log.Only("TITLE AUTHOR CREATIM VERSION") == Lines{
                                                               R"(TITLE "Sample document")",
                                                               R"(AUTHOR "A. Writer")",
                                                               "CREATIM 2021-3-14 9:26:0",
                                                               "VERSION 2",
                                                           });
    CHECK(read.log.Only("PAPERW PAPERH MARGL MARGR MARGT MARGB") ==
          Lines{"PAPERW 11906", "PAPERH 16838", "MARGL 1417", "MARGR 1417", "MARGT 1134", "MARGB 1134"});
    // The stylesheet's alignments reach no paragraph: these are the header's and the body's.
    CHECK(read.log.Only("QC QL QR QJ") == Lines{"QL", "QC", "QL", "QC", "QL", "QL", "QL", "QL", "QL", "QL"});
    CHECK(read.log.lines.front() == "DEFF 0");
}

TEST_CASE("a \\* group ends at its own brace, and nothing in it acts but a field instruction") {
    SUBCASE("paragraph words, indents, pictures and text inside are passed over") {
        const auto read = ReadPure(
            "{\\rtf1 a{\\*\\shppict{\\pict\\wmetafile8 00}\\par\\tab\\li720\\qc hidden}b{\\*\\x{\\*\\y}}c}");
        CHECK(read.log.stream == "a<IGNORABLEBEGIN><IGNORABLEEND>b<IGNORABLEBEGIN><IGNORABLEEND>c");
    }
    SUBCASE("the instruction of a field is read, inside the ignorable notifications") {
        const auto read = ReadPure(
            "{\\rtf1 {\\field{\\*\\fldinst { NAME }{\\*\\datafield 00ff}}{\\fldrslt {\\b value}}} after}");
        CHECK(read.log.stream ==
              "<FIELDBEGIN><IGNORABLEBEGIN><FLDINSTBEGIN> NAME <FLDINSTEND><IGNORABLEEND>"
              "<FLDRSLTBEGIN>value<FLDRSLTEND><FIELDEND> after");
        CHECK(read.log.Has(R"(TEXT "value" st=2)"));
    }
    SUBCASE("a \\* without a word passes over its group as well") {
        CHECK(ReadPure("{\\rtf1 {\\* text {\\b more}}x}").log.text == "x");
    }
}

TEST_CASE("\\bin data is taken as bytes: braces in it do not count, in pictures it is the picture") {
    SUBCASE("in a skipped group") {
        const auto read = ReadPure("{\\rtf1 {\\*\\foo \\bin1 }}x}");
        CHECK(read.result == ReadResult::Complete);
        CHECK(read.log.text == "x");
    }
    SUBCASE("in a picture") {
        const std::vector<uint8_t> bits = FromHex(SmallMetafile);
        std::string rtf =
            "{\\rtf1 {\\pict\\wmetafile8\\picw100\\pich50\\bin" + std::to_string(bits.size()) + " ";
        rtf.append(bits.begin(), bits.end());
        rtf += "}z}";
        const auto read = ReadPure(rtf);
        CHECK(read.result == ReadResult::Complete);
        CHECK(read.log.Only("METAFILEPICT") == Lines{"METAFILEPICT pic=100x50 goal=0x0 crop=0,0,0,0 "
                                                     "scale=0,0 extent=100x50 placeable=no bits=34 sum=" +
                                                     Sum(SmallMetafile)});
        CHECK(read.log.text == "z");
    }
    SUBCASE("longer than the input") {
        const auto read = ReadPure("{\\rtf1 a\\bin999 xy");
        CHECK(read.result == ReadResult::Truncated);
        CHECK(read.log.text == "a");
    }
}

TEST_CASE("pictures: metafiles with and without a placeable header, bitmaps by their rows") {
    const auto read = ReadPure(ReadRtfFixture("pictures.rtf"), ReadOptions{FileInitialSize});
    REQUIRE(read.result == ReadResult::Complete);
    const std::string placeableMetafile =
        "010009000003110000000000050000000000050000000c0219002800030000000000";
    CHECK(read.log.Only("METAFILEPICT BITMAPPICT") ==
          Lines{
              "METAFILEPICT pic=2646x1323 goal=1500x750 crop=0,0,0,0 scale=0,0 extent=100x50 placeable=no "
              "bits=34 "
              "sum=" +
                  Sum(SmallMetafile),
              "METAFILEPICT pic=0x0 goal=720x360 crop=0,0,0,0 scale=50,200 extent=40x25 placeable=yes "
              "bits=34 sum=" +
                  Sum(placeableMetafile),
              "BITMAPPICT pic=8x2 goal=0x0 crop=0,0,0,0 scale=0,0 extent=8x2 placeable=no bits=4 sum=" +
                  Sum("ff000f00"),
              // Rows of four bytes are packed to the two that eight pixels take.
              "BITMAPPICT pic=8x2 goal=0x0 crop=0,0,0,0 scale=0,0 extent=8x2 placeable=no bits=4 sum=" +
                  Sum("ff000f00"),
          });
    // A picture that names no kind does not take the one before it; PNG is dropped.
    CHECK(read.log.Only("PICTBEGIN").size() == 6);
    CHECK(read.log.text == "Before placeable bitmap kindless padded png  end");
}

TEST_CASE("picture data is checked before it is believed") {
    struct Case {
        const char* name;
        std::string pict;
    };
    const Case cases[] = {
        {"metafile header of a wrong type", "\\wmetafile8 0300090000031100000000000000000000000300000000000"},
        {"metafile shorter than its header", "\\wmetafile8 01000900000311"},
        {"bitmap rows missing", "\\wbitmap0\\picw8\\pich4\\wbmwidthbytes2 ff00"},
        {"bitmap rows narrower than its pixels", "\\wbitmap0\\picw64\\pich1\\wbmwidthbytes2 ffff"},
        {"bitmap of three bits a pixel", "\\wbitmap0\\picw8\\pich1\\wbmbitspixel3 ffffff"},
        {"bitmap of two planes", "\\wbitmap0\\picw8\\pich1\\wbmplanes2 ffff"},
        {"bitmap wider than the platform allows", "\\wbitmap0\\picw100000\\pich1\\wbmwidthbytes2 ff00"},
        {"bitmap of negative height", "\\wbitmap0\\picw8\\pich-2 ff00ff00"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const auto read = ReadPure("{\\rtf1 {\\pict" + c.pict + "}}");
        CHECK(read.result == ReadResult::Complete);
        CHECK(read.log.Only("METAFILEPICT BITMAPPICT").empty());
    }

    SUBCASE("a record that claims fewer than three words ends the walk") {
        for (const char* record : {"00000000", "02000000", "ffffff7f"}) {
            const std::string data = std::string("010009000003110000000000050000000000") + record +
                                     "0c02"
                                     "3200"
                                     "6400"
                                     "050000000c0232006400";
            const auto layout = ReadMetafileLayout(FromHex(data));
            REQUIRE(layout);
            CHECK(layout->extentWidth == 0);
            CHECK(layout->extentHeight == 0);
        }
    }
}

TEST_CASE("groups nested deeper than any fixed stack restore their formats") {
    const auto read = ReadPure("{\\rtf1 {\\b {\\i {\\ul {\\strike {\\v\\fs40 a}b}c}d}e}f}");
    CHECK(read.log.Only("TEXT") == Lines{
                                       R"(TEXT "a" st=103 fs=40)",
                                       R"(TEXT "b" st=71)",
                                       R"(TEXT "c" st=67)",
                                       R"(TEXT "d" st=3)",
                                       R"(TEXT "e" st=2)",
                                       R"(TEXT "f")",
                                   });

    const int depth = 100000;
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < depth; ++i) deep += i % 2 ? "{\\i " : "{\\b ";
    deep += "x";
    deep.append(depth, '}');
    deep += "y}";
    const auto deepRead = ReadPure(deep);
    CHECK(deepRead.result == ReadResult::Complete);
    CHECK(deepRead.log.Only("TEXT") == Lines{R"(TEXT "x" st=3)", R"(TEXT "y")"});
}

TEST_CASE("character formats: words, their zero forms, \\ulnone, \\plain and capitals") {
    const auto read = ReadPure(
        "{\\rtf1 \\b\\i\\ul a\\b0\\i0 b\\ulnone c\\fs30\\cf2\\f1 d\\plain e"
        "\\fs30\\super f\\nosupersub\\sub g\\up4 h\\dn0 i"
        "\\caps caps \\'e4\\caps0\\scaps SMALL \\'c4\\scaps0\\v hidden\\pard shown}");
    CHECK(read.log.Only("TEXT") == Lines{
                                       R"(TEXT "a" st=67)",
                                       R"(TEXT "b" st=64)",
                                       R"(TEXT "c")",
                                       R"(TEXT "d" f=1 fs=30 cf=2)",
                                       R"(TEXT "e" f=1 fs=24)",
                                       R"(TEXT "f" f=1 fs=30 up=10)",
                                       R"(TEXT "g" f=1 fs=30 dn=10)",
                                       R"(TEXT "h" f=1 fs=30 up=4)",
                                       R"(TEXT "i" f=1 fs=30 up=4)",
                                       "TEXT \"CAPS \\xc4\" st=16 f=1 fs=30 up=4",
                                       "TEXT \"small \\xe4\" st=8 f=1 fs=30 up=4",
                                       R"(TEXT "hidden" st=32 f=1 fs=30 up=4)",
                                       R"(TEXT "shown" f=1 fs=30 up=4)",
                                   });
    // Before any size is given a read from memory has none; a third of the plain size then.
    CHECK(ReadPure("{\\rtf1 {\\super x}{\\sub y}}").log.Only("TEXT") ==
          Lines{R"(TEXT "x" up=8)", R"(TEXT "y" dn=8)"});
}

TEST_CASE("a paragraph or tab with no text before it first hands on an empty run with the format") {
    const auto read = ReadPure("{\\rtf1 \\b\\par x\\par\\tab}");
    CHECK(read.log.lines ==
          Lines{R"(TEXT "" st=2)", "PAR", R"(TEXT "x" st=2)", "PAR", R"(TEXT "" st=2)", "TAB"});
}

TEST_CASE("paragraph words, headers, footers and fields report in reading order") {
    const auto read = ReadPure(
        "{\\rtf1\\paperw12240\\margl-1440\\deftab720\\landscape"
        "{\\header \\pard\\qc Head\\par}{\\footerl Left}"
        "\\pard\\fi-360\\li720\\ri-360\\sl360\\tqr\\tx5000 x\\line y\\page z\\pagebb}");
    CHECK(read.log.lines == Lines{
                                "PAPERW 12240",
                                "MARGL -1440",
                                "DEFTAB 720",
                                "LANDSCAPE 0",
                                "HEADERBEGIN",
                                "SL 0",
                                "QL",
                                "PARD",
                                "QC",
                                R"(TEXT "Head")",
                                "PAR",
                                R"(HEADEREND "")",
                                "FOOTERLBEGIN",
                                R"(TEXT "Left")",
                                R"(FOOTERLEND "")",
                                "SL 0",
                                "QL",
                                "PARD",
                                "FI -360",
                                "LI 720",
                                "RI 360",
                                "SL 360",
                                "TQR",
                                "TX 5000",
                                R"(TEXT "x")",
                                "LINE",
                                R"(TEXT "y")",
                                "PAGE",
                                R"(TEXT "z")",
                                "PAGEBB",
                            });
}

TEST_CASE("the reader reports progress by the bytes it read, in steps of five percent") {
    const std::string rtf = ReadRtfFixture("document.rtf");
    ReaderLog log;
    log.keepProgress = true;
    MemorySource source{rtf};
    CHECK(ReadRtf(source, log, ReadOptions{FileInitialSize, rtf.size()}) == ReadResult::Complete);
    std::vector<int> percents;
    for (const std::string& line : log.Only("PROGRESS")) percents.push_back(std::stoi(line.substr(9)));
    REQUIRE(percents.size() >= 19);
    for (size_t i = 0; i < percents.size(); ++i) CHECK(percents[i] == 5 * static_cast<int>(i + 1));
}

TEST_CASE("the reader stops when its listener asks") {
    struct StopAfterTwo final : public ReaderLog {
        bool Stopped() const override { return lines.size() >= 2; }
    } log;
    MemorySource source{std::string_view("{\\rtf1 a\\par b\\par c\\par d\\par}")};
    CHECK(ReadRtf(source, log) == ReadResult::Stopped);
    CHECK(log.lines == Lines{R"(TEXT "a")", "PAR"});
}

TEST_CASE("input that does not begin with {\\rtf is not read at all") {
    for (const char* input : {"", "{\\rtfx}", " {\\rtf1}", "\\rtf1", "{{\\rtf1}", "{\\rt"}) {
        CAPTURE(input);
        const auto read = ReadPure(input);
        CHECK(read.result == ReadResult::NotRtf);
        CHECK(read.log.lines.empty());
    }
    CHECK(ReadPure("\r\n{\\rtf1 }").result == ReadResult::Complete);
    CHECK(ReadPure("{\\rtf1").result == ReadResult::Truncated);
    CHECK(ReadPure("{\\rtf1 }").log.lines.empty());
}
