/*
 * Splits a stream of RTF bytes into tokens: group braces, control words with an optional number,
 * and runs of text with their escapes resolved. Next picks the token kind from one byte and hands
 * over to ReadBackslash or ReadText, which look ahead with Peek; Peek refills the one shared
 * buffer through Fill when it runs short. Words and text are gathered in word_ and text_, which
 * later calls to Next reuse. TakeBinary reads raw bytes from the same position, so it has to be
 * called before Next would take them as RTF.
 */
#include "formats/rtf/rtf_tokenizer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kvrtc::rtf {

namespace {

// Outside 0 to 255, so no byte that Peek returns can be mistaken for it.
constexpr int EndOfInput = -1;
constexpr char ParWord[] = "par";
constexpr char TabWord[] = "tab";

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// A byte that stands for itself in text.
bool IsPlainText(uint8_t c) { return c != '{' && c != '}' && c != '\\' && c != '\t' && !IsLineEnd(c); }

int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Token WordToken(std::string_view word) {
    Token token;
    token.kind = TokenKind::Word;
    token.word = word;
    return token;
}

}  // namespace

size_t MemorySource::Read(uint8_t* into, size_t capacity) {
    const size_t count = std::min(capacity, bytes_.size() - offset_);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count) std::memcpy(into, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
}

Tokenizer::Tokenizer(ByteSource& source) : source_(source), buffer_(BufferSize) {}

// Makes at least `wanted` unread bytes contiguous, moving the leftover to the front, so buffer
// positions don't survive a call. `wanted` must not exceed the buffer's size: a full buffer would
// ask for zero bytes and take the answer for the end of input.
bool Tokenizer::Fill(size_t wanted) {
    if (end_ - pos_ >= wanted) return true;
    if (sourceDone_) return false;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= pos_;
    pos_ = 0;
    while (end_ - pos_ < wanted && !sourceDone_) {
        const size_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
        // A read of zero bytes is final; the source is not asked again.
        if (got == 0) sourceDone_ = true;
        end_ += got;
        read_ += got;
    }
    return end_ - pos_ >= wanted;
}

int Tokenizer::Peek(size_t ahead) {
    if (pos_ + ahead >= end_ && !Fill(ahead + 1)) return EndOfInput;
    return buffer_[pos_ + ahead];
}

Token Tokenizer::Next() {
    text_.clear();
    for (;;) {
        const int c = Peek();
        if (c == EndOfInput) return Token{};
        if (IsLineEnd(c)) {
            Advance();
            continue;
        }
        if (c == '{' || c == '}') {
            Advance();
            Token token;
            token.kind = c == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose;
            return token;
        }
        if (c == '\t') {
            Advance();
            return WordToken(TabWord);
        }
        // ReadTextEscape consumes nothing when it returns false, so ReadBackslash still starts at
        // the backslash.
        if (c == '\\') return ReadTextEscape() ? ReadText() : ReadBackslash();
        return ReadText();
    }
}

bool Tokenizer::ReadTextEscape() {
    const int next = Peek(1);
    if (next == '\\' || next == '{' || next == '}') {
        text_.push_back(static_cast<char>(next));
        Advance(2);
        return true;
    }
    if (next != '\'') return false;
    Advance(2);
    // Up to two hex digits; the value of a malformed escape is what its digits give.
    int value = 0;
    // "\'e9" gives 14 * 16 + 9 = 233; "\'4g" gives 4 and leaves the "g" as text; with no digit at
    // all a zero byte is added.
    for (int digits = 0; digits < 2; ++digits) {
        const int digit = HexValue(Peek());
        if (digit < 0) break;
        value = value * 16 + digit;
        Advance();
    }
    text_.push_back(static_cast<char>(value));
    return true;
}

Token Tokenizer::ReadBackslash() {
    const int next = Peek(1);
    if (next == EndOfInput) {
        Advance();  // a backslash that ends the input names nothing
        return Token{};
    }
    if (IsLetter(next)) {
        Advance();
        return ReadWord();
    }
    Advance(2);
    if (IsLineEnd(next)) {
        // CR LF after a backslash is one paragraph break, not two.
        if (next == '\r' && Peek() == '\n') Advance();
        return WordToken(ParWord);
    }
    word_[0] = static_cast<char>(next);
    return WordToken(std::string_view(word_, 1));
}

Token Tokenizer::ReadWord() {
    size_t length = 0;
    for (int c = Peek(); IsLetter(c); c = Peek()) {
        // Letters past WordMax are dropped but still consumed, so they can't turn up as text.
        if (length < WordMax) word_[length++] = static_cast<char>(c);
        Advance();
    }
    Token token = WordToken(std::string_view(word_, length));
    // A "-" without a digit after it is no sign and stays in the input as text.
    const bool negative = Peek() == '-' && IsDigit(Peek(1));
    if (negative) Advance();
    if (IsDigit(Peek())) {
        constexpr int64_t Limit = std::numeric_limits<int32_t>::max();
        int64_t value = 0;
        for (int c = Peek(); IsDigit(c); c = Peek()) {
            // Stopping at 2147483648 keeps long digit strings from overflowing, yet lets
            // -2147483648 through; the clamp below brings a positive one down to 2147483647.
            value = std::min<int64_t>(value * 10 + (c - '0'), Limit + 1);
            Advance();
        }
        if (negative) value = -value;
        token.hasNumber = true;
        token.number = static_cast<int32_t>(std::clamp<int64_t>(value, -Limit - 1, Limit));
    }
    // One space belongs to the word as its delimiter; a second one is text.
    if (Peek() == ' ') Advance();
    return token;
}

Token Tokenizer::ReadText() {
    // text_ may already hold the escape that began this token.
    for (;;) {
        // Longer text is split over several tokens. Testing this first also keeps the subtraction
        // in TakePlainText from wrapping.
        if (text_.size() >= TextChunk) break;
        if (TakePlainText()) continue;
        const int c = Peek();
        if (c == EndOfInput || c == '{' || c == '}' || c == '\t') break;
        if (IsLineEnd(c)) {
            Advance();
            continue;
        }
        if (c == '\\') {
            if (!ReadTextEscape()) break;
            continue;
        }
        // Reached when the buffer had run dry: TakePlainText took nothing, then Peek refilled it
        // and found a plain byte.
        text_.push_back(static_cast<char>(c));
        Advance();
    }
    Token token;
    token.kind = TokenKind::Text;
    token.text = text_;
    return token;
}

// Takes plain bytes in bulk from what is already buffered and never refills; false means that the
// caller must look at the next byte itself.
bool Tokenizer::TakePlainText() {
    const size_t room = std::min(TextChunk - text_.size(), end_ - pos_);
    size_t count = 0;
    while (count < room && IsPlainText(buffer_[pos_ + count])) ++count;
    text_.append(reinterpret_cast<const char*>(buffer_.data() + pos_), count);
    Advance(count);
    return count > 0;
}

// Braces and backslashes are not interpreted here. A null `into` skips the bytes, and a result
// below `count` means that the input ended first.
uint64_t Tokenizer::TakeBinary(uint64_t count, std::vector<uint8_t>* into) {
    uint64_t taken = 0;
    while (taken < count) {
        if (pos_ == end_ && !Fill(1)) break;
        const size_t part = static_cast<size_t>(std::min<uint64_t>(count - taken, end_ - pos_));
        if (into)
            into->insert(into->end(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                         buffer_.begin() + static_cast<std::ptrdiff_t>(pos_ + part));
        pos_ += part;
        taken += part;
    }
    return taken;
}

}  // namespace kvrtc::rtf
