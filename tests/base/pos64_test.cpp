// 64-bit positions: the word view over one int64_t.
#include <doctest/doctest.h>

#include "base/pos64.h"

using namespace kvrtc;

TEST_CASE("pos64: adding crosses the word boundary both ways") {
    Pos64 p = Pos64::FromWords(0, 0);
    Pos64AddInt(p, -1, p);
    CHECK(p.Low() == 0xFFFFFFFFu);
    CHECK(p.High() == -1);
    Pos64AddInt(p, 1, p);
    CHECK(p.Low() == 0u);
    CHECK(p.High() == 0);

    Pos64 big = Pos64::FromWords(0xFFFFFFF0u, 0);
    Pos64AddInt(big, 0x20, big);
    CHECK(big == Pos64::FromWords(0x10, 1));
    Pos64 sum;
    Pos64Add(sum, big, Pos64::FromWords(0xFFFFFFFFu, -1));  // minus one
    CHECK(sum == Pos64::FromWords(0x0F, 1));
}

TEST_CASE("pos64: negating, setting and copying") {
    Pos64 r;
    Pos64Negate(r, Pos64::FromWords(1, 0));
    CHECK(r.Low() == 0xFFFFFFFFu);
    CHECK(r.High() == -1);
    Pos64Negate(r, r);
    CHECK(r.value == 1);
    Pos64SetInt(r, -5);
    CHECK(r.High() == -1);
    CHECK(r.Low() == 0xFFFFFFFBu);
    Pos64 copy;
    CHECK(&Pos64Assign(copy, r) == &copy);
    CHECK(copy == r);
}

TEST_CASE("pos64: comparisons with an int") {
    Pos64 p;
    Pos64SetInt(p, 100);
    CHECK(Pos64LessInt(p, 101));
    CHECK_FALSE(Pos64LessInt(p, 100));
    CHECK(Pos64LessEqInt(p, 100));
    CHECK(Pos64GreaterInt(p, 99));
    CHECK_FALSE(Pos64GreaterInt(p, 100));
    const Pos64 negative = Pos64::FromWords(0, -1);  // high word negative: below any n >= 0
    CHECK(Pos64LessInt(negative, 0));
    CHECK_FALSE(Pos64GreaterInt(negative, 0));
    const Pos64 beyond = Pos64::FromWords(0, 1);  // high word positive: above any n
    CHECK_FALSE(Pos64LessEqInt(beyond, 0x7FFFFFFF));
    CHECK(Pos64GreaterInt(beyond, 0x7FFFFFFF));
}
