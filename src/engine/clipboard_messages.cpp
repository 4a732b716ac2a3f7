// The clipboard, find, packets and the header and footer panes: their section of the engine's message table.
#include <span>

#include "engine/find_text.h"
#include "engine/message_table.h"
#include "engine/panes.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {

namespace {

constexpr MessageRow Rows[] = {
    {VXM_FINDTEXT, Route::Pane, Guard::NoEditorNoObject, FindTextMessage},
    {VXM_SHOWHEADFOOT, Route::Own, Guard::None, PaneShowMessage},
};

}  // namespace

std::span<const MessageRow> ClipboardMessageRows() { return Rows; }

}  // namespace kvrtc
