// Splits RTF into its tokens: braces, control words with their optional number, and runs
// of text with the escapes "\'hh", "\\", "\{" and "\}" resolved. A control word is its
// letters, an optional signed number and one optional space; what follows is text. Raw CR
// and LF are never text; a backslash before CR or LF reads as "\par", and a raw TAB as
// "\tab". A control symbol ("\*", "\~", ...) reads as a word of that one character.
//
// Pure code over bytes: nothing here calls the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvrtc::rtf {

// Where the tokenizer takes its bytes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `capacity` bytes into `into`; 0 at the end of the input.
    virtual size_t Read(uint8_t* into, size_t capacity) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    explicit MemorySource(std::string_view text)
        : bytes_(reinterpret_cast<const uint8_t*>(text.data()), text.size()) {}
    size_t Read(uint8_t* into, size_t capacity) override;

private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

enum class TokenKind : uint8_t { End, GroupOpen, GroupClose, Word, Text };

// A token's views point into the tokenizer and live until the next call.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view word;  // Word: its letters, or the character of a control symbol
    bool hasNumber = false;
    int32_t number = 0;     // Word: the number, clamped to 32 bits
    std::string_view text;  // Text: bytes, escapes resolved; a long run comes in several tokens
};

class Tokenizer {
public:
    // Letters of a control word that are kept; longer words are read whole but match nothing.
    static constexpr size_t WordMax = 32;
    // Longest text token; longer text comes as several tokens.
    static constexpr size_t TextChunk = 4096;

    explicit Tokenizer(ByteSource& source);

    Token Next();
    // The `count` bytes that follow "\binN", or as many as the input holds; kept in `into`
    // when given, else passed over. Answers the number taken.
    uint64_t TakeBinary(uint64_t count, std::vector<uint8_t>* into);
    // Bytes of input used so far.
    uint64_t Consumed() const { return read_ - (end_ - pos_); }

private:
    static constexpr size_t BufferSize = 4096;

    // The byte `ahead` places on, or -1 past the end of the input.
    int Peek(size_t ahead = 0);
    void Advance(size_t count = 1) { pos_ += count; }
    bool Fill(size_t wanted);

    Token ReadBackslash();
    Token ReadWord();
    Token ReadText();
    // Appends the plain text bytes that the buffer holds at the position, as many as a text
    // token may still take; false when there were none.
    bool TakePlainText();
    // Appends a text escape at the backslash and answers true, else leaves it unread.
    bool ReadTextEscape();

    ByteSource& source_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    uint64_t read_ = 0;
    bool sourceDone_ = false;
    char word_[WordMax] = {};
    std::string text_;
};

}  // namespace kvrtc::rtf
