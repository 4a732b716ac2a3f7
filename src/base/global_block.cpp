#include "base/global_block.h"

#include <cstring>

namespace kvrtc {

HGLOBAL DupGlobalBlock(HGLOBAL source) {
    GlobalBlockLock from(source);
    if (!from || from.Size() == 0) return nullptr;
    UniqueGlobal copy = UniqueGlobal::Allocate(from.Size());
    GlobalBlockLock to(copy.get());
    if (!to) return nullptr;
    std::memcpy(to.Data(), from.Data(), from.Size());
    return copy.release();
}

}  // namespace kvrtc
