// The records own what their members point at; the owners' types are complete here.
#include "state/engine_record.h"

#include "engine/find_context.h"
#include "engine/undo_list.h"
#include "formats/rtf/rtf_conversion.h"
#include "layout/view_state_stack.h"
#include "objects/field_lines.h"
#include "print/print_state.h"
#include "store/color_table.h"
#include "store/font_table.h"
#include "store/page_store.h"

namespace kvrtc {

DocContext::DocContext() = default;
DocContext::~DocContext() = default;
DocContext::DocContext(DocContext&&) noexcept = default;
DocContext& DocContext::operator=(DocContext&&) noexcept = default;

EngineRecord::EngineRecord() = default;
EngineRecord::~EngineRecord() = default;

}  // namespace kvrtc
