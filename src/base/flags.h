// A word of named bits. The enumerators of E are bit masks; the word keeps the
// width that the record or message carrying it has.
#pragma once

#include <type_traits>

namespace kvrtc {

template <class E>
class Flags {
public:
    using Word = std::underlying_type_t<E>;

    constexpr Flags() = default;
    constexpr Flags(E bit) : bits_(static_cast<Word>(bit)) {}  // NOLINT: a single bit is a set of flags
    static constexpr Flags FromWord(Word word) {
        Flags f;
        f.bits_ = word;
        return f;
    }

    constexpr bool Has(E bit) const { return (bits_ & static_cast<Word>(bit)) != 0; }
    constexpr void Set(E bit) { bits_ = static_cast<Word>(bits_ | static_cast<Word>(bit)); }
    constexpr void Clear(E bit) { bits_ = static_cast<Word>(bits_ & ~static_cast<Word>(bit)); }
    constexpr void Set(E bit, bool on) { on ? Set(bit) : Clear(bit); }
    constexpr void Toggle(E bit) { bits_ = static_cast<Word>(bits_ ^ static_cast<Word>(bit)); }

    // A multi-bit field such as an alignment: `mask` names its bits.
    constexpr Word Field(E mask) const {
        const Word m = static_cast<Word>(mask);
        return static_cast<Word>((bits_ & m) / (m & static_cast<Word>(-m)));
    }
    constexpr void SetField(E mask, Word value) {
        const Word m = static_cast<Word>(mask);
        bits_ = static_cast<Word>((bits_ & ~m) | ((value * (m & static_cast<Word>(-m))) & m));
    }

    constexpr Word Value() const { return bits_; }
    constexpr bool operator==(const Flags&) const = default;

private:
    Word bits_ = 0;
};

}  // namespace kvrtc
