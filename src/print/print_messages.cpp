// Printing and the preview: their section of the engine's message table.
#include <span>

#include "engine/message_table.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "print/element_format.h"
#include "print/page_loop.h"
#include "print/preview.h"
#include "print/print_job.h"

namespace kvrtc {

namespace {

// The host asks what the page formatter stands at; the answer comes as VXN_IFTEXT.
LRESULT PrnMsgItemText(Engine& e, WPARAM, LPARAM) {
    PrnNotifyCurrentItem(e);
    return 0;
}

constexpr MessageRow Rows[] = {
    {VXM_SHOWPREVIEW, Route::Own, Guard::Document, PreviewMsgShow},
    {VXM_SHOWPREVIEWEX, Route::Own, Guard::Document, PreviewMsgShowEx},
    {VXM_FORMATPAGE, Route::Pane, Guard::NoEditorNoObject, PrnMsgFormatPage},
    {VXM_PRINTCMD, Route::Own, Guard::Document, PrnMsgPrintCmd},
    {VXM_PLAYPAGE, Route::Pane, Guard::NoEditorNoObject, PrnMsgPlayPage},
    {VXM_GETPRINTPOS, Route::Own, Guard::None, PrnMsgGetPrintPos},
    {VXM_PRINTJOB, Route::Own, Guard::None, PrnMsgPrintJob},
    {VXM_PRINTPAGENO, Route::Own, Guard::None, PrnMsgPrintPageNo},
    {VXM_IFGETTEXTNOTIFY, Route::Own, Guard::None, PrnMsgItemText},
};

}  // namespace

std::span<const MessageRow> PrintMessageRows() { return Rows; }

}  // namespace kvrtc
