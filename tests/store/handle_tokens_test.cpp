// Handles kept in 32-bit record slots through tokens.
#include <doctest/doctest.h>

#include <windows.h>

#include "store/handle_tokens.h"

using namespace kvrtc;

// Takes one real global memory block through the token table and back, with null mapping to the
// null token both ways.
TEST_CASE("a handle keeps its token until forgotten, and the token gives the handle back") {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    REQUIRE(block);
    const HandleToken token = TokenFor(block);
    CHECK(token != NullHandleToken);
    CHECK(TokenFor(block) == token);
    CHECK(HandleFor<HGLOBAL>(token) == block);
    CHECK(TokenFor<HANDLE>(nullptr) == NullHandleToken);
    CHECK(HandleForToken(NullHandleToken) == nullptr);
    ForgetHandleToken(token);
    // Checked only where a HANDLE is wider than a token, as in 64-bit builds; elsewhere this
    // branch is discarded.
    if constexpr (sizeof(HANDLE) > sizeof(HandleToken)) CHECK(HandleForToken(token) == nullptr);
    GlobalFree(block);
}
