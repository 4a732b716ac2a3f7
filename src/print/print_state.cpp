/*
 * Creates the record's print state lazily; when allocation fails, Print stays empty, so a later
 * call tries again.
 */
#include "print/print_state.h"

#include "base/try_alloc.h"
#include "state/engine_record.h"

namespace kvrtc {

PrintState* PrintStateOf(EngineRecord& rec) {
    if (!rec.Print && !TryAlloc([&] { rec.Print = std::make_unique<PrintState>(); })) return nullptr;
    return rec.Print.get();
}

}  // namespace kvrtc
