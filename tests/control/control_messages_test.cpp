// The control's message interface and the report protocol, as hosts send them.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/char_format.h>
#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/icon_bar.h>
#include <kvrtc/tab_bar.h>

#include <cstring>

#include "control/hosted_control.h"
#include "kvrpe70/kvrpe70.h"

using namespace kvrtc::test;

TEST_CASE("properties by id: set answers the value passed, get reads it back") {
    ControlCreateParams params = PlainParams();
    params.tabBar = 1;
    HostedControl control(params);
    REQUIRE(control);
    CHECK(control.Send(RTCM_SETPROPERTY, RTCP_UNIT, RTC_UNIT_MM) == RTC_UNIT_MM);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_UNIT) == RTC_UNIT_MM);
    // The tab bar is a separate window, so it is asked as well, to see that it still answers after
    // the change of unit.
    CHECK(SendMessageA(control.Child(RTC_ID_TABBAR), TABBM_GETDEFTAB, 0, 0) >= 0);

    // An id the control does not keep: the set echoes 77 all the same and the get answers 0. A
    // host therefore cannot tell from the set's answer that a value was stored.
    CHECK(control.Send(RTCM_SETPROPERTY, 4000, 77) == 77);
    CHECK(control.Send(RTCM_GETPROPERTY, 4000) == 0);

    CHECK(control.Send(RTCM_SETPROPERTY, RTCP_WORDWRAP, 0) == 0);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_WORDWRAP) == 0);
    CHECK(control.Send(RTCM_SETPROPERTY, RTCP_POPMENU, 1) == 1);
    CHECK(control.Send(RTCM_GETPROPERTY, RTCP_POPMENU) == 1);

    SUBCASE("colours set by id are host colour values") {
        // What is read back differs from what was set: 1 << 30 goes in and the current window
        // colour comes out, because the translation happens on setting.
        control.Send(RTCM_SETPROPERTY, RTCP_BACKCOLOR, 1 << 30);
        CHECK(static_cast<COLORREF>(control.Send(RTCM_GETPROPERTY, RTCP_BACKCOLOR)) ==
              GetSysColor(COLOR_WINDOW));
        control.Send(RTCM_SETPROPERTY, RTCP_INPUTFIELDBACKCOLOR, RGB(9, 8, 7));
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_INPUTFIELDBACKCOLOR) == static_cast<LRESULT>(RGB(9, 8, 7)));
        CHECK(control.Send(RTCM_GETPROPERTY, RTCP_INPUTFIELDSVISIBLE) == 1);
    }
    SUBCASE("bars come and go, once each") {
        CHECK(control.Send(RTCM_SETPROPERTY, RTCP_RULERBAR, 1) == 1);
        HWND ruler = control.Child(RTC_ID_RULER);
        CHECK(ruler);
        // Switching on a bar that is already on must keep the existing window. A second one would
        // change the handle compared below and push the engine down further.
        control.Send(RTCM_SETPROPERTY, RTCP_RULERBAR, 1);
        CHECK(control.Child(RTC_ID_RULER) == ruler);
        // The tab bar from the creation record is still there, so two bars of 16 pixels each lie
        // above the engine.
        CHECK(control.ChildRect(RTC_ID_ENGINE).top == 32);
        control.Send(RTCM_SETPROPERTY, RTCP_TABBAR, 0);
        control.Send(RTCM_SETPROPERTY, RTCP_RULERBAR, 0);
        // Switching the ruler off destroys its window, and the engine moves back up to 0 once both
        // bars are gone.
        CHECK_FALSE(IsWindow(ruler));
        CHECK(control.ChildRect(RTC_ID_ENGINE).top == 0);
    }
}

TEST_CASE("RTCM_GETCHARFORMAT refuses a null or short record and fills a full one") {
    HostedControl control;
    REQUIRE(control);
    CHECK(control.Send(RTCM_GETCHARFORMAT, 0, 0) == -1);
    CharFormatQuery query{};
    // One byte below the smallest accepted size, so this call and the one with the exact minimum
    // mark both sides of the limit.
    query.size = CharFormatQueryMinSize - 1;
    CHECK(control.Send(RTCM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&query)) == -1);
    // A refused call must leave the caller's record as it was, which here is zeroed.
    CHECK(query.face[0] == '\0');
    query.size = CharFormatQueryMinSize;
    CHECK(control.Send(RTCM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&query)) == 1);
    CHECK(query.face[0] != '\0');
    // CHECK binds its operands by reference, so the field is first read into a local, which works
    // whatever the record's alignment.
    const int32_t height = query.height;
    CHECK(height != 0);
}

TEST_CASE("header and footer bands are refused while the engine has no panes") {
    HostedControl control;
    REQUIRE(control);
    CHECK(control.Send(RTCM_GETBAND) == 0);
    control.Send(RTCM_SELECTHEADER);
    // Selecting the header has no effect without panes, so the band stays 0 instead of reporting
    // an error.
    CHECK(control.Send(RTCM_GETBAND) == 0);
    control.Send(RTCM_SELECTFOOTER);
    CHECK(control.Send(RTCM_GETCARETBAND) == 1);
    CHECK(control.Send(RTCM_PASTERTF, 2, reinterpret_cast<LPARAM>("{\\rtf1 x}")) == -1);
    // Asked again after the refused paste, which must not leave the control in another band.
    CHECK(control.Send(RTCM_GETBAND) == 0);
}

TEST_CASE("line messages count lines from 1 for the host") {
    HostedControl control;
    REQUIRE(control);
    CHECK(control.Send(RTCM_GETLINECOUNT) == SendMessageA(control.Engine(), VXM_GETLINECOUNT, 0, 0));
    CHECK(control.Send(RTCM_GETLINELENGTH, 0, 1) == SendMessageA(control.Engine(), VXM_GETLINELENGTH, 0, 0));
    // The standard edit message keeps its Windows meaning and counts from 0, unlike the control's
    // own line messages.
    CHECK(control.Send(EM_LINEFROMCHAR) == 0);
}

TEST_CASE("a column move takes the first column that can have the focus") {
    RpReset();
    RpAddColumn("name", 0);
    RpAddColumn("city", 1);
    RpAddColumn("zip", 0);
    for (int i = 0; i < 4; ++i) RpAddRow();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    // The cast turns -3 into the 16-bit value 0xFFFD, so the control has to read the column as a
    // signed word. The move succeeds and goes to row 3.
    CHECK(control.Send(RTCM_SETCOLUMN, static_cast<WPARAM>(static_cast<WORD>(-3)), 3) == 1);
    CHECK(control.Send(RTCM_GETROW) == 3);
    // Column 1 is added with 0 and cannot take the focus. The whole move is refused, so the row
    // stays 3 and does not become 4.
    CHECK(control.Send(RTCM_SETCOLUMN, 1, 4) == -1);
    CHECK(control.Send(RTCM_GETROW) == 3);
}

TEST_CASE("the report protocol answers rows itself and forwards the rest") {
    RpReset();
    RpAddColumn("name", 1);
    for (int i = 0; i < 5; ++i) RpAddRow();
    HostedControl control(EmbeddedParams());
    REQUIRE(control);
    CHECK(control.Send(RTCM_RPT_GETROWCOUNT) == 5);
    // The steps from here on share the current row, so their order matters: it is 5 after this
    // scroll, 1 after the forwarded call and 2 after the move to the next row.
    control.Send(RTCM_SCROLLTOROW, 0, 5);
    CHECK(control.Send(RTCM_RPT_GETROW) == 5);
    CHECK(control.Send(RTCM_RPT_ISCURRENTROW, 0, 5) == 1);
    CHECK(control.Send(RTCM_RPT_ISCURRENTROW, 0, 4) == 0);
    CHECK(control.Send(RTCM_RPT_GETCOLUMN, 0) == 0);
    CHECK(control.Send(RTCM_RPT_GETCOLUMN, 1) == 0);
    CHECK(control.Send(RTCM_RPT_FWD1308) == 0);
    // The forwarded call has put the report back on its first row, and the control must report
    // that instead of the 5 it answered before.
    CHECK(control.Send(RTCM_RPT_GETROW) == 1);
    CHECK(control.Send(RTCM_RPT_NOTSUPPORTED1344) == -1);
    CHECK(control.Send(RTCM_RPT_GETCONTROL) == reinterpret_cast<LRESULT>(control.Handle()));
    CHECK(control.Send(RTCM_GETROWOVERFLOW) == 1);
    control.Send(RTCM_RPT_NEXTROW);
    // The control's own row message and the protocol's row message read the same current row.
    CHECK(control.Send(RTCM_GETROW) == 2);
}

TEST_CASE("a print request's page ranges are copied, not kept") {
    HostedControl control;
    REQUIRE(control);
    // The test owns this block and releases it itself. Eight bytes hold "1-2" and its terminator
    // with room to spare.
    char* pages = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, 8));
    std::strcpy(pages, "1-2");
    ControlPrintSpec request{};
    request.pageRanges = pages;
    request.copies = 2;
    control.Send(RTCM_PRINT, 0, reinterpret_cast<LPARAM>(&request));
    // The caller frees its text at once; a later job must not read it.
    std::memset(pages, 'x', 8);
    HeapFree(GetProcessHeap(), 0, pages);
    // Prints again without a record, so the control falls back on what it kept. Had it kept the
    // pointer, it would now read overwritten and freed memory.
    control.Send(RTCM_PRINT, 0, 0);
    CHECK(IsWindow(control.Handle()));
}

TEST_CASE("an icon bar shown again shows the caret's format at once") {
    ControlCreateParams params = PlainParams();
    params.toolBar = 1;
    HostedControl control(params);
    REQUIRE(control);
    // RTF gives font sizes in half points, so \fs36 makes the first word 18 points. Caret position
    // 2, set next, lies inside that word.
    control.Send(RTCM_PASTERTF, 1, reinterpret_cast<LPARAM>("{\\rtf1 {\\fs36 Large} text}"));
    control.Send(RTCM_SETCARET, 2, 0);
    control.Send(RTCM_SETALIGNMENT, 2);
    CharFormat caret{};
    SendMessageA(control.Engine(), VXM_GETCHARFORMAT, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&caret));
    const uint16_t caretSize = caret.size;
    // Rules out a match between two records that were both left empty.
    REQUIRE(caretSize != 0);
    control.Send(RTCM_SETPROPERTY, RTCP_TOOLBAR, 0);
    // The bar is a new window that saw none of the earlier caret moves, and nothing moves the
    // caret from here on. It can show the right format only if it is filled when it is made.
    control.Send(RTCM_SETPROPERTY, RTCP_TOOLBAR, 1);
    HWND bar = control.Child(RTC_ID_ICONBAR);
    REQUIRE(bar != nullptr);
    // The alignment set before the bar was switched off has to reach the new one too.
    CHECK(SendMessageA(bar, ICBM_GETALIGN, 0, 0) == 2);
    CharFormat shown{};
    SendMessageA(bar, ICBM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&shown));
    const uint16_t size = shown.size;
    CHECK(size == caretSize);
    CHECK(std::strcmp(shown.font.lfFaceName, caret.font.lfFaceName) == 0);
}
