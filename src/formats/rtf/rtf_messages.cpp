// RTF import and export: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "formats/rtf/rtf_events.h"
#include "formats/rtf/rtf_export.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {

namespace {

constexpr MessageRow Rows[] = {
    {VXM_COPYRTF, Route::Pane, Guard::Editable, RtfCopyMessage},
    {VXM_RTFWRITEBODY, Route::Own, Guard::Document, RtfWriteBodyMessage},
    {VXM_RTFEVENT, Route::Own, Guard::Document, RtfEventMessage},
};

}  // namespace

std::span<const MessageRow> RtfMessageRows() { return Rows; }

}  // namespace kvrtc
