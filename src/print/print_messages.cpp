// Printing and the preview: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "kvrtc/engine_messages.h"
#include "print/page_loop.h"
#include "print/preview.h"
#include "print/print_job.h"

namespace kvrtc {

namespace {

constexpr MessageRow Rows[] = {
    {VXM_SHOWPREVIEW, Route::Own, Guard::Document, PreviewMsgShow},
    {VXM_SHOWPREVIEWEX, Route::Own, Guard::Document, PreviewMsgShowEx},
    {VXM_FORMATPAGE, Route::Pane, Guard::NoEditorNoObject, PrnMsgFormatPage},
    {VXM_PRINTCMD, Route::Own, Guard::Document, PrnMsgPrintCmd},
    {VXM_PLAYPAGE, Route::Pane, Guard::NoEditorNoObject, PrnMsgPlayPage},
    {VXM_GETPRINTPOS, Route::Own, Guard::None, PrnMsgGetPrintPos},
    {VXM_PRINTJOB, Route::Own, Guard::None, PrnMsgPrintJob},
    {VXM_PRINTPAGENO, Route::Own, Guard::None, PrnMsgPrintPageNo},
};

}  // namespace

std::span<const MessageRow> PrintMessageRows() { return Rows; }

}  // namespace kvrtc
