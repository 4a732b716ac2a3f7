/*
 * Checks how RTF input is split into tokens and what a whole read makes of them. The first cases
 * write the tokens of a MemorySource out as one string to compare; later ones call Next themselves
 * to look at chunk sizes, at the bytes consumed and at binary data, which is taken between two
 * calls of Next. The last case goes through ReadPure and compares the logged stream of text and
 * events.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "formats/rtf/rtf_tokenizer.h"
#include "support/rtf_events.h"

using namespace kvrtc::rtf;
using kvrtc::test::ReadPure;

namespace {

// The tokens of `input`, parted by "|": words as "\name" with their number, text as it
// reads, braces as themselves.
std::string Tokens(std::string_view input) {
    MemorySource source{input};
    Tokenizer tokenizer{source};
    std::string out;
    for (Token token = tokenizer.Next(); token.kind != TokenKind::End; token = tokenizer.Next()) {
        // The separator makes token borders part of the comparison: A|\par|B is three tokens,
        // while text with an escape in it shows no bar and so must arrive as one token.
        if (!out.empty()) out += "|";
        switch (token.kind) {
            case TokenKind::GroupOpen:
                out += "{";
                break;
            case TokenKind::GroupClose:
                out += "}";
                break;
            case TokenKind::Word:
                out += "\\" + std::string(token.word);
                if (token.hasNumber) out += std::to_string(token.number);
                break;
            case TokenKind::Text:
                out += token.text;
                break;
            case TokenKind::End:
                break;
        }
    }
    return out;
}

}  // namespace

TEST_CASE("a control word is its letters, an optional signed number and one space; the rest is text") {
    struct Case {
        const char* input;
        const char* tokens;
    };
    // Edge cases to keep: of two spaces after \fs24 the second is text, a minus without a digit is
    // text, a TAB is a \tab word of its own, \'4g takes its one hex digit as byte 4, a backslash
    // at the end of input yields nothing, and numbers too large stop at the 32-bit limits.
    const Case cases[] = {
        {"\\b0\\'e4x", "\\b0|\xe4x"},
        {"\\u233\\'e9", "\\u233|\xe9"},
        {"\\fs-24 x", "\\fs-24|x"},
        {"\\fs24  x", "\\fs24| x"},
        {"\\li-x", "\\li|-x"},
        {"\\par\nNext", "\\par|Next"},
        {"\\par\r\nNext", "\\par|Next"},
        {"\\par\tNext", "\\par|\\tab|Next"},
        {"Hel\r\nlo\rwor\nld", "Helloworld"},
        {"A\\\r\nB", "A|\\par|B"},
        {"A\\\nB", "A|\\par|B"},
        {"a\\\\b\\{c\\}d;e", "a\\b{c}d;e"},
        {"{a}b", "{|a|}|b"},
        {"\\*\\foo\\~x", "\\*|\\foo|\\~|x"},
        {"\\'4g", "\x04g"},
        {"x\\", "x"},
        {"\\fs99999999999 x", "\\fs2147483647|x"},
        {"\\fs-99999999999 x", "\\fs-2147483648|x"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.input);
        CHECK(Tokens(c.input) == c.tokens);
    }
}

TEST_CASE("a control word longer than the limit is read whole and matches nothing") {
    const std::string letters(40, 'a');
    // The letters past WordMax are dropped but still consumed, so the number 7 and the space after
    // them belong to the word and do not turn up as text.
    CHECK(Tokens("\\" + letters + "7 x") == "\\" + std::string(Tokenizer::WordMax, 'a') + "7|x");
}

TEST_CASE("long text comes in chunks that together hold all of it") {
    const std::string text(3 * Tokenizer::TextChunk + 17, 'q');
    MemorySource source{text};
    Tokenizer tokenizer{source};
    size_t total = 0;
    int tokens = 0;
    for (Token token = tokenizer.Next(); token.kind == TokenKind::Text; token = tokenizer.Next()) {
        CHECK(token.text.size() <= Tokenizer::TextChunk);
        total += token.text.size();
        ++tokens;
    }
    CHECK(total == text.size());
    // Three full chunks and one of the 17 bytes left over.
    CHECK(tokens == 4);
    CHECK(tokenizer.Consumed() == text.size());
}

TEST_CASE("text across the read buffer keeps its escapes and drops its line ends") {
    // After 4090 letters, CR LF and b, the escape \'e4 lies at offsets 4093 to 4096, so a buffer
    // border at 4096 would part its two hex digits.
    const std::string input = std::string(4090, 'a') + "\r\nb\\'e4c\\{" + std::string(5000, 'd') + "}";
    // The literal is split after \xe4 because C++ would read the following c as a further hex
    // digit.
    const std::string expected = std::string(4090, 'a') + "b\xe4" + "c{" + std::string(5000, 'd');
    MemorySource source{input};
    Tokenizer tokenizer{source};
    std::string text;
    Token token = tokenizer.Next();
    for (; token.kind == TokenKind::Text; token = tokenizer.Next()) {
        CHECK(token.text.size() <= Tokenizer::TextChunk);
        text += token.text;
    }
    CHECK(text == expected);
    CHECK(token.kind == TokenKind::GroupClose);
}

TEST_CASE("binary data after \\bin is taken as bytes, as far as the input goes") {
    MemorySource source{std::string_view("\\bin4 {}\\xrest")};
    Tokenizer tokenizer{source};
    const Token word = tokenizer.Next();
    REQUIRE(word.word == "bin");
    std::vector<uint8_t> bytes;
    // This has to come right after the \bin word: another Next would read the four data bytes as
    // braces and a control word.
    CHECK(tokenizer.TakeBinary(static_cast<uint64_t>(word.number), &bytes) == 4);
    CHECK(std::string(bytes.begin(), bytes.end()) == "{}\\x");
    CHECK(tokenizer.Next().text == "rest");

    MemorySource shortSource{std::string_view("\\bin100 ab")};
    Tokenizer shortInput{shortSource};
    shortInput.Next();
    // With 100 bytes asked for and two left, the count returned is 2; a null destination still
    // consumes them.
    CHECK(shortInput.TakeBinary(100, nullptr) == 2);
    CHECK(shortInput.Next().kind == TokenKind::End);
}

// Each of these lost text in the reader of old; the stream shows text as it is delivered
// and other events as <NAME>.
TEST_CASE("text after any word, brace or separator reaches the body") {
    struct Case {
        const char* input;
        const char* stream;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\b0\\'e4b}",
         "a\xe4"
         "b"},
        {"{\\rtf1 \\u233\\'e9t\\u8217\\'92s}", "\xe9t\x92s"},
        {"{\\rtf1 A\\par\nNext}", "A<PAR>Next"},
        {"{\\rtf1 A\\par\r\nNext}", "A<PAR>Next"},
        {"{\\rtf1 A\\par\tB}", "A<PAR><TAB>B"},
        {"{\\rtf1 A\\\r\nB}", "A<PAR>B"},
        {"{\\rtf1 Hel\r\nlo}", "Hello"},
        {"{\\rtf1 one; two;three}", "one; two;three"},
        {"{\\rtf1 Hello}", "Hello"},
        {"{\\rtf1\\ansi\\deff0 Text}", "<DEFF>Text"},
        {"{\\rtf1 \\s1 Styled}", "Styled"},
        {"{\\rtf1 \\cellx100 Cell}", "<CELLX>Cell"},
        {"{\\rtf1 {\\header Head}}", "<HEADERBEGIN>Head<HEADEREND>"},
        {"{\\rtf1 {\\b a} b}", "a b"},
        {"{\\rtf1 {x}{yz}}", "xyz"},
        {"{\\rtf1 don\\rquote t \\lquote q\\rquote  \\ldblquote d\\rdblquote }",
         "don\x92t \x91q\x92 \x93"
         "d\x94"},
        {"{\\rtf1 a\\endash b\\emdash c\\bullet d}",
         "a\x96"
         "b\x97"
         "c\x95"
         "d"},
        {"{\\rtf1 non\\~breaking opt\\-ional hy\\_phen}", "non breaking optional hy-phen"},
        {"{\\rtf1 {\\*\\foo hidden {\\par}\\tab} shown\\par}", "<IGNORABLEBEGIN><IGNORABLEEND> shown<PAR>"},
        {"{\\rtf1 a{\\*\\bkmkstart m}b{\\bkmkend m}c}", "a<IGNORABLEBEGIN><IGNORABLEEND>bc"},
        {"{\\rtf1 a\\bin3 {\\}b}", "ab"},
        {"{\\rtf1 \\unknown text \\unknown2}", "text "},
    };
    for (const Case& c : cases) {
        CAPTURE(c.input);
        const auto read = ReadPure(c.input);
        CHECK(read.result == ReadResult::Complete);
        CHECK(read.log.stream == c.stream);
    }
}
