#include "engine/message_table.h"

#include <array>
#include <iterator>
#include <vector>

#include "engine/inline_messages.h"
#include "engine/view_cursor.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "layout/view_state_stack.h"
#include "store/char_format.h"
#include "store/color_table.h"
#include "store/doc_info.h"
#include "store/doc_settings.h"
#include "store/default_font.h"
#include "store/font_table.h"
#include "store/line_messages.h"
#include "store/printer_messages.h"
#include "store/tab_insert.h"
#include "store/tab_operations.h"
#include "layout/layout_messages.h"
#include "layout/line_paint.h"
#include "layout/caret_chars.h"
#include "layout/char_attributes.h"
#include "layout/pagination.h"
#include "layout/scroll.h"
#include "layout/view_freeze.h"

namespace kvrtc {

namespace {

using R = Route;
using G = Guard;
using Slots = NotifySlots;
using Rec = EngineRecord;
using enum Option;

constexpr MessageRow Rows[] = {
    // Documents, the text model and its lines.
    {VXM_RESERVED47, R::Pane, G::None, VXNullHandler},
    {VXM_DELETETAB, R::Pane, G::Editable, TabDelete},
    {VXM_SETALLLINEENDS, R::Pane, G::Editable, DocSetAllLineEnds},
    {VXM_REFORMATALL, R::Pane, G::Document, DocReformat},
    {VXM_TOGGLEPAGEBREAK, R::Pane, G::Editable, TogglePageBreak},
    {VXM_GETLINETEXT, R::Pane, G::Editable, LineGetText},
    {VXM_GETLINETEXTATCARET, R::Pane, G::Editable, LineGetTextAtCaret},
    {VXM_GETLINELENGTH, R::Pane, G::Document, LineGetLength},
    {VXM_OVERWRITETEXT, R::Pane, G::Editable, LineOverwrite},
    {VXM_GETPAGEBREAK, R::Pane, G::Editable, LineGetFlag},
    {VXM_INSERTTAB, R::Pane, G::Document, TabInsert},
    {VXM_NEWDOCUMENT, R::Own, G::None, NewDocument},
    {VXM_GETLINECOUNT, R::Pane, G::None, GetRecordField<&Rec::LineCount>},
    {VXM_SETLINEEDITABLE, R::Pane, G::Document, SetLineEditable},
    {VXM_GETLINEEDITABLE, R::Pane, G::Document, GetLineEditable},
    {VXM_SETLINEHIDDEN, R::Pane, G::Document, SetLineHidden},
    {VXM_GETLINEHIDDEN, R::Pane, G::Document, GetLineHidden},
    {VXM_GETLINEHARDEND, R::Own, G::Document, GetLineHardEnd},
    {VXM_GETLINEFLAG8, R::Own, G::Document, GetLineBreak},
    {VXM_GETENDCHAR, R::Own, G::None, GetRecordField<&Rec::EndMark>},
    {VXM_SETENDCHAR, R::All, G::Document, SetEndChar},
    {VXM_GETMODIFY, R::Own, G::None, GetModify},
    // Clearing the flag is the owner's: the document counts as modified while any pane is.
    {VXM_SETMODIFY, R::PaneUnlessZero, G::None, SetModify},
    {VXM_RESERVED206, R::Pane, G::None, DoNothing},
    {VXM_PING, R::Own, G::None, VXTrueHandler},

    // The caret and its attributes.
    {VXM_GETALIGNMENT, R::Pane, G::ObjectValue, GetCaretAlignment},
    {VXM_GETTEXTCOLOR, R::Pane, G::ObjectValue, GetCaretColor},
    {VXM_GETCHARSTYLE, R::Pane, G::ObjectValue, GetCaretStyle},
    {VXM_GETCARETPOS, R::Pane, G::None, GetCaretPos},
    {VXM_GETCARETRUNTYPE, R::Pane, G::None, GetRecordField<&Rec::CaretRunType>},
    {VXM_GETLINESPACING, R::Pane, G::None, GetRecordField<&Rec::CaretSpacing>},
    {VXM_GETFONTINDEX, R::Pane, G::None, GetRecordField<&Rec::CaretFont>},
    {VXM_GETSELANCHOR, R::Pane, G::None, GetSelAnchor},
    {VXM_GETSELHILITE, R::Own, G::None, GetState<State::HighlightFlag>},
    {VXM_CANCOPY, R::Pane, G::Editable, CanCopy},
    {VXM_CANPASTE, R::Pane, G::Document, CanPaste},
    {VXM_SCROLLLINES, R::Own, G::None, ScrollLines},
    {VXM_MOVECARETBY, R::Own, G::None, MoveCaretBy},
    {VXM_GETHSCROLLPOS, R::Own, G::None, GetRecordField<&Rec::HScrollPos>},

    // Fonts, colours and character formats.
    {VXM_GETFONTHANDLE, R::Pane, G::Document, FontOnGetFontHandle},
    {VXM_GETCHARFORMAT, R::Pane, G::Document, CharFormatOnGet},
    {VXM_SETCHARFORMAT, R::Pane, G::Document, CharFormatOnSet},
    {VXM_SETCHARATTR, R::Pane, G::Document, SelSetCharAttr},
    {VXM_GETCOLORENTRY, R::Pane, G::ObjectValue, ColorGetEntryHandler},
    {VXM_SETDEFAULTFONT, R::Pane, G::Document, FontOnSetDefaultFont},
    {VXM_SETSCREENFONTS, R::Own, G::Document, FontOnSetScreenFonts},
    {VXM_GETSCREENFONTS, R::Own, G::None, FontOnGetScreenFonts},
    {VXM_ISFONTASREQUESTED, R::Pane, G::Document, FontOnIsFontAsRequested},
    {VXM_GETSCREENCHARFORMAT, R::Pane, G::Document, CharFormatOnGetScreen},

    // Tabs and indents.
    {VXM_ADDTAB, R::Pane, G::Editable, TabAdd},
    {VXM_MOVETAB, R::Pane, G::Editable, TabMove},
    {VXM_SETINDENTS, R::Pane, G::Editable, TabSetIndents},
    {VXM_SETTABLIST, R::Pane, G::Editable, TabSetTable},
    {VXM_GETTABLIST, R::Pane, G::Editable, TabGetTable},
    {VXM_SETDEFTABWIDTH, R::All, G::NoEditorNoObject, DocSetDefTab},
    {VXM_NOTIFYRULERDATA, R::Own, G::Document, NotifyCaretRulerData},

    // Page layout and units.
    {VXM_GETTEXTWIDTH, R::Own, G::None, GetRecordField<&Rec::TextWidth>},
    {VXM_GETDEFTABWIDTH, R::Own, G::None, GetRecordField<&Rec::DefTab>},
    {VXM_GETLTMARGINS, R::Own, G::None, GetLeftTopMargins},
    {VXM_GETTEXTSIZE, R::Own, G::None, GetTextSize},
    {VXM_GETPAGEINFO, R::Own, G::None, GetPageInfo},
    {VXM_GETHEADERRECT, R::Own, G::None, GetHeaderRect},
    {VXM_GETFOOTERRECT, R::Own, G::None, GetFooterRect},
    {VXM_GETUNIT, R::Own, G::None, GetRecordField<&Rec::UnitsPerInch>},
    {VXM_SETUNIT, R::All, G::None, DocSetUnit},
    {VXM_SETLEFTMARGIN, R::All, G::NoEditorNoObject, DocSetLeftMargin},
    {VXM_SETTOPMARGIN, R::All, G::NoEditorNoObject, DocSetTopMargin},
    {VXM_SETLTMARGINS, R::All, G::NoEditorNoObject, DocSetMargins},
    {VXM_SETTEXTHEIGHT, R::All, G::NoEditorNoObject, DocSetTextHeight},
    {VXM_SETTEXTWIDTH, R::All, G::Document, DocSetTextWidth},
    {VXM_SETTEXTSIZE, R::All, G::Document, DocSetTextSize},
    {VXM_SETTEXTWIDTHEX, R::All, G::Document, DocSetTextWidthScreen},
    {VXM_SETRBMARGINS, R::All, G::NoEditorNoObject, PrnMsgSetRBMargins},
    {VXM_GETRBMARGINS, R::Own, G::None, PrnMsgGetRBMargins},

    // The printer.
    {VXM_SETPRINTER, R::Own, G::None, PrnMsgSetPrinter},
    {VXM_PRINTERCHANGED, R::Own, G::Document, PrnMsgPrinterChanged},
    {VXM_GETPRINTER, R::Own, G::None, PrnMsgGetPrinter},
    {VXM_GETPRINTERDC, R::Own, G::None, PrnMsgGetPrinterDC},
    {VXM_GETPRINTERIC, R::Own, G::None, PrnMsgGetPrinterIC},
    {VXM_RELEASEPRINTERDC, R::Own, G::None, PrnMsgReleasePrinterDC},
    {VXM_GETPAGESIZE, R::Own, G::None, PrnMsgGetPageSize},
    {VXM_GETPRINTOFFSET, R::Own, G::None, PrnMsgGetPrintOffset},
    {VXM_GETPRINTABLESIZE, R::Own, G::None, PrnMsgGetPrintableSize},
    {VXM_GETPAGERECT, R::Own, G::None, PrnMsgGetPageRect},
    {VXM_GETPAGEPARTS, R::Own, G::None, PrnMsgGetPageParts},

    // Document information.
    {VXM_GETDOCINFO, R::Own, G::Document, DocInfoGet},
    {VXM_SETDOCINFO, R::Own, G::Document, DocInfoSet},

    // Display options: each setter the body passes on to its panes.
    {VXM_GETINSERTMODE, R::Own, G::None, GetOption<InsertMode>},
    {VXM_SETWORDWRAP, R::All, G::None, SetWordWrap},
    {VXM_GETWORDWRAP, R::Own, G::None, GetOption<WordWrap>},
    {VXM_SETGRAYBKGND, R::All, G::None, ViewSetGrayBkgnd},
    {VXM_GETGRAYBKGND, R::Own, G::None, GetOption<GreyBackground>},
    {VXM_SETSHOWFIELDS, R::All, G::NoEditorNoObject, SetOption<ShowFields, Refresh::RepaintErased>},
    {VXM_GETSHOWFIELDS, R::Own, G::None, GetOption<ShowFields>},
    {VXM_SETSHOWTABS, R::All, G::NoEditorNoObject, SetOption<ShowTabs, Refresh::Repaint>},
    {VXM_GETSHOWTABS, R::Own, G::None, GetOption<ShowTabs>},
    {VXM_SETSHOWRETURNS, R::All, G::NoEditorNoObject, SetOption<ShowReturns, Refresh::Repaint>},
    {VXM_GETSHOWRETURNS, R::Own, G::None, GetOption<ShowReturns>},
    {VXM_SETSHOWSPACES, R::All, G::NoEditorNoObject, SetOption<ShowSpaces, Refresh::Repaint>},
    {VXM_GETSHOWSPACES, R::Own, G::None, GetOption<ShowSpaces>},
    {VXM_GETSHOWFIELDNAMES, R::Own, G::None, GetOption<ShowFieldNames>},
    {VXM_SETVIEWFLAG8, R::All, G::NoEditorNoObject, ViewSetFlag100},
    {VXM_GETVIEWFLAG8, R::Own, G::None, GetOption<FieldsAllEnabled>},
    {VXM_SETVIEWFLAG9, R::All, G::NoEditorNoObject, ViewSetFlag200},
    {VXM_GETVIEWFLAG9, R::Own, G::None, GetOption<ShowCollapsed>},
    {VXM_SETVIEWFLAG10, R::All, G::NoEditorNoObject, SetOption<StoredOption10, Refresh::None>},
    {VXM_GETVIEWFLAG10, R::Own, G::None, GetOption<StoredOption10>},
    {VXM_SETPICTFRAME, R::All, G::None, SetOption<PictureFrames, Refresh::Repaint>},
    {VXM_GETPICTFRAME, R::Own, G::None, GetOption<PictureFrames>},
    {VXM_SETIFBACKCOLOR, R::All, G::None, DocSetFieldBackColor},
    {VXM_GETIFBACKCOLOR, R::Own, G::None, GetFieldBackColor},
    {VXM_GETDISPLAYONLY, R::Own, G::None, GetMode<Mode::DisplayOnly>},
    {VXM_GETCARETINREADONLY, R::Own, G::None, GetMode<Mode::KeepCaret>},
    {VXM_GETPAGEVIEW, R::Own, G::None, GetMode<Mode::PageView>},
    {VXM_GETIFATTRMODE, R::Own, G::None, GetMode<Mode::FieldAttributes>},
    {VXM_SETPROTECTOVERRIDE, R::All, G::None, SetMode<Mode::ProtectedEditable>},
    {VXM_GETPROTECTOVERRIDE, R::Own, G::None, GetMode<Mode::ProtectedEditable>},
    {VXM_SETSHOWHIDDEN, R::All, G::None, SetMode<Mode::ShowHidden>},
    // Heights and widths in printer pixels.
    {VXM_GETTEXTHEIGHT, R::Pane, G::Document, LayoutOnGetTextHeight},
    {VXM_GETCARETLINEHEIGHT, R::Pane, G::Document, LayoutOnGetCaretLineHeight},
    {VXM_GETHEIGHTFROMCARET, R::Pane, G::Document, LayoutOnGetHeightFromCaret},
    {VXM_GETCARETLINEWIDTH, R::Own, G::Document, LayoutOnGetCaretLineWidth},
    {VXM_GETSHOWHIDDEN, R::Own, G::None, GetMode<Mode::ShowHidden>},
    {VXM_SETCUTONREPLACE, R::All, G::None, SetMode<Mode::CutOnReplace>},
    {VXM_GETCUTONREPLACE, R::Own, G::None, GetMode<Mode::CutOnReplace>},
    {VXM_SETSCROLLTIP, R::All, G::None, SetPane<Pane::ScrollTip>},
    {VXM_GETSCROLLTIP, R::Own, G::None, GetPane<Pane::ScrollTip>},
    {VXM_SETTYPEREPLACES, R::Own, G::None, SetPane<Pane::TypingReplaces>},
    {VXM_GETTYPEREPLACES, R::Own, G::None, GetPane<Pane::TypingReplaces>},
    {VXM_SETAUTOWIDTH, R::Pane, G::NoEditorNoObject, SetAutoWidth},
    {VXM_SETAUTOGROW, R::Pane, G::NoEditorNoObject, SetAutoGrow},

    // What the view shows besides the text: a background bitmap, a drag's drop marker.
    {VXM_SETBKBITMAP, R::Pane, G::None, SetBackBitmap},
    {VXM_DRAWDROPMARK, R::Pane, G::None, PaintDropMarkerMessage},

    // Windows around the engine.
    {VXM_ISFIELDEDITING, R::Own, G::None, GetState<State::FieldEditorOpen>},
    {VXM_ISPREVIEW, R::Own, G::None, IsPreview},
    {VXM_SETEXTHSCROLL, R::Pane, G::None, SetExtHScroll},
    {VXM_SETEXTVSCROLL, R::Pane, G::None, SetExtVScroll},
    {VXM_SETSTATUSWINDOW, R::Pane, G::None, SetStatusWindow},
    {VXM_SETMOUSECURSOR, R::Pane, G::None, ViewSetUserCursorMessage},
    {VXM_PUSHVIEWSTATE, R::All, G::None, ViewStatePushMessage},
    {VXM_POPVIEWSTATE, R::All, G::None, ViewStatePopMessage},
    {VXM_PAGINATE, R::Own, G::Editable, PgnPaginateMessage},
    {VXM_PAGINATESTEP, R::Own, G::Editable, PgnStepMessage},
    // Refused while the field editor is open: its commit writes to the field at the caret.
    {VXM_GOTOPAGE, R::Own, G::Editable, PgnGoToPageMessage},
    {VXM_CALCPAGEMETRICS, R::Own, G::None, PgnCalcPageMetricsMessage},
    {VXM_VIEWSNAPSHOT, R::Pane, G::None, ViewFreezeMessage},
    {VXM_SETHSCROLLPOS, R::Pane, G::Document, ScrollSetHorzPosMessage},
    {VXM_SETPAGEVIEW, R::All, G::Document, ViewSetPageModeMessage},
    {VXM_GETCARETCHARS, R::Pane, G::Document, CaretGetCharsMessage},
    {VXM_GETOUTPUTDC, R::Pane, G::None, GetOutputDC},
    {VXM_SETOUTPUTDC, R::Pane, G::None, ViewSetOutputDCMessage},
    {VXM_REPAINTDC, R::Pane, G::None, ViewRepaintDCMessage},
    {VXM_SETVIEWORIGIN, R::All, G::Editable, ViewSetOriginMessage},
    {VXM_REPAINTPANES, R::Own, G::None, ViewRepaintPanesMessage},

    // Header and footer panes, and the input-field table they share.
    {VXM_ISSPLITACTIVE, R::Own, G::None, IsSplitActive},
    {VXM_SETSPLITMODE, R::Own, G::None, SetSplitMode},
    {VXM_GETSPLITMODE, R::Own, G::None, GetSplitMode},
    {VXM_GETPANES, R::Own, G::None, GetPanes},
    {VXM_IFGETMAXINDEX, R::Pane, G::None, GetFieldMaxIndex},
    {VXM_SETIFTABLE, R::Own, G::None, SetFieldTable},
    {VXM_ADDIFTABLESIZE, R::Own, G::None, AddFieldTableSize},

    // Arguments of the last notifications.
    {VXM_GETNOTIFYFIELDDATA, R::Pane, G::None, GetNotifyFieldData},
    {VXM_GETNOTIFYHANDLE, R::Pane, G::None, GetNotifyHandle},
    {VXM_GETNOTIFYFIELDSIZE, R::Pane, G::None, GetNotifySlot<&Slots::NotifyFieldSize>},
    {VXM_GETNOTIFYVSCROLLDELTA, R::Pane, G::None, GetNotifySlot<&Slots::NotifyVDelta>},
    {VXM_GETNOTIFYHSCROLLDELTA, R::Pane, G::None, GetNotifySlot<&Slots::NotifyHDelta>},
    {VXM_GETNOTIFYHSCROLLRANGE, R::Pane, G::None, GetNotifySlot<&Slots::NotifyHRange>},
    {VXM_GETNOTIFYHSCROLLPOS, R::Pane, G::None, GetNotifyHScrollPos},
    {VXM_GETNOTIFYVSCROLLRANGE, R::Pane, G::None, GetNotifySlot<&Slots::NotifyVRange>},
    {VXM_GETNOTIFYVSCROLLPOS, R::Pane, G::None, GetNotifyVScrollPos},
    {VXM_GETNOTIFYTEXT, R::Pane, G::None, GetNotifyText},
    {VXM_GETNOTIFYTEXTLEN, R::Pane, G::None, GetNotifySlot<&Slots::NotifyTextLen>},
    {VXM_GETNOTIFYITEMKIND, R::Pane, G::None, GetNotifySlot<&Slots::NotifyItemKind>},
    {VXM_GETNOTIFYTEXTLEN2, R::Pane, G::None, GetNotifySlot<&Slots::NotifyTextLen>},
    {VXM_GETNOTIFYRUNTYPE, R::Pane, G::None, GetNotifySlot<&Slots::NotifyRunType>},
    {VXM_GETNOTIFYWORD, R::Pane, G::None, GetNotifySlot<&Slots::NotifyWord>},
    {VXM_GETNOTIFYLONG, R::Pane, G::None, GetNotifySlot<&Slots::NotifyLong>},
    {VXM_GETPAGINATEARG, R::Pane, G::None, GetNotifySlot<&Slots::NotifyPageArg>},
    {VXM_GETNOTIFYWORD2, R::Pane, G::None, GetNotifySlot<&Slots::NotifyWord>},
    {VXM_GETNOTIFYPOS, R::Pane, G::None, GetNotifyPos},
    {VXM_GETPAGINATEARG2, R::Pane, G::None, GetNotifySlot<&Slots::NotifyPageArg>},
};

constexpr size_t EngineMessageCount = LastEngineMessage - FirstEngineMessage + 1;

// The table is the union of its sections: these rows, and one section for each subject
// that brings messages of its own.
const std::array<std::span<const MessageRow>, 9>& Sections() {
    static const std::array<std::span<const MessageRow>, 9> sections = {
        std::span<const MessageRow>(Rows),
        EditingMessageRows(),
        SelectionMessageRows(),
        ClipboardMessageRows(),
        ObjectMessageRows(),
        FileMessageRows(),
        PrintMessageRows(),
        DialogMessageRows(),
        RtfMessageRows(),
    };
    return sections;
}

// The row of each message number, found by its offset from the first engine message.
struct RowIndex {
    std::array<const MessageRow*, EngineMessageCount> rows{};
    RowIndex() {
        for (std::span<const MessageRow> section : Sections())
            for (const MessageRow& row : section)
                if (row.message >= FirstEngineMessage && row.message <= LastEngineMessage)
                    rows[row.message - FirstEngineMessage] = &row;
    }
};

const RowIndex& Index() {
    static const RowIndex index;
    return index;
}

}  // namespace

std::vector<const MessageRow*> EngineMessageRows() {
    std::vector<const MessageRow*> rows;
    for (std::span<const MessageRow> section : Sections())
        for (const MessageRow& row : section) rows.push_back(&row);
    return rows;
}

const MessageRow* FindMessageRow(UINT message) {
    if (message < FirstEngineMessage || message > LastEngineMessage) return nullptr;
    return Index().rows[message - FirstEngineMessage];
}

bool GuardAllows(Guard guard, const EngineRecord& rec) {
    if (guard == Guard::None) return true;
    if (!rec.DocumentBuilt) return false;
    const bool editorOpen = rec.States.Has(State::FieldEditorOpen);
    const bool objectEdited = rec.Modes.Has(Mode::EditingObject);
    switch (guard) {
        case Guard::Editable:
            return rec.States.Has(State::DocUsable) && !editorOpen && !objectEdited;
        case Guard::NoEditorNoObject:
            return !editorOpen && !objectEdited;
        case Guard::NoEditor:
            return !editorOpen;
        default:
            return true;
    }
}

LRESULT VXUserMsgProc(Engine& e, UINT message, WPARAM wParam, LPARAM lParam) {
    const MessageRow* row = FindMessageRow(message);
    if (!row || !row->handler) return DefWindowProcA(e.hwnd, message, wParam, lParam);
    if (!GuardAllows(row->guard, e.rec)) return 0;
    return row->handler(e, wParam, lParam);
}

}  // namespace kvrtc
