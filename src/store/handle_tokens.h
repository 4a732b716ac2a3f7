// Stored records keep 32-bit slots where the objects they describe need a real handle: the
// DIB and metafile of a picture, the value of an embedded object. A slot holds a token that
// names the handle in a module-wide table; on the 32-bit build the token is the handle's own
// value, so stored bytes look the same on both widths.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvrtc {

using HandleToken = uint32_t;
inline constexpr HandleToken NullHandleToken = 0;

// The token of a handle; the same handle keeps the same token until it is forgotten. Null
// for a null handle, and when no memory could be had for the table entry.
HandleToken TokenForHandle(HANDLE handle);
// The handle a token names; null for the null token and for a token not in the table.
HANDLE HandleForToken(HandleToken token);
// Ends a token once its handle has been released.
void ForgetHandleToken(HandleToken token);

template <class Handle>
HandleToken TokenFor(Handle handle) {
    return TokenForHandle(static_cast<HANDLE>(handle));
}
template <class Handle>
Handle HandleFor(HandleToken token) {
    return static_cast<Handle>(HandleForToken(token));
}

}  // namespace kvrtc
