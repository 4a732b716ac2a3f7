// RTF import and export: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "formats/rtf/rtf_events.h"
#include "formats/rtf/rtf_export.h"
#include "formats/rtf/rtf_import.h"
#include "kvrtc/engine_messages.h"

namespace kvrtc {

namespace {

// A row joins a message to its route, its guard and its handler. Copy and paste take the pane
// route and the editable guard; the other messages take the own route and the document guard.
constexpr MessageRow Rows[] = {
    {VXM_COPYRTF, Route::Pane, Guard::Editable, RtfCopyMessage},
    {VXM_RTFWRITEBODY, Route::Own, Guard::Document, RtfWriteBodyMessage},
    {VXM_PASTERTF, Route::Pane, Guard::Editable, RtfInsertFromMemory},
    {VXM_RTFBEGIN, Route::Own, Guard::Document, RtfBeginMessage},
    {VXM_RTFEND, Route::Own, Guard::Document, RtfEndMessage},
    {VXM_RTFEVENT, Route::Own, Guard::Document, RtfEventMessage},
};

}  // namespace

// The span refers to a constant with static storage, so it stays valid after the return.
std::span<const MessageRow> RtfMessageRows() { return Rows; }

}  // namespace kvrtc
