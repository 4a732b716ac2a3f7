#include "support/painted_view.h"

#include <doctest/doctest.h>

#include <cstring>

#include "kvrtc/char_format.h"
#include "layout/line_height.h"
#include "store/font_table.h"
#include "store/caret_attributes.h"
#include "store/line_access.h"
#include "store/line_pool.h"
#include "store/line_text.h"

namespace kvrtc::test {

PaintedView::PaintedView(int width, int height, DWORD styles)
    : engine_(styles),
      e_{engine_.Handle(),
         *engine_.Record(),
         engine_.Record()->Doc,
         *engine_.Record()->PageStoreInUse,
         engine_.Record()->Selection,
         nullptr} {
    HWND parent = engine_.Parent().Handle();
    SetWindowPos(parent, HWND_TOP, 20, 20, width + 40, height + 60, SWP_SHOWWINDOW);
    MoveWindow(engine_.Handle(), 0, 0, width, height, TRUE);
}

uint16_t PaintedView::Font(const char* face, int points, uint8_t style) {
    FontRequest request;
    request.size = static_cast<uint16_t>(points * 4);
    request.font.lfWeight = FW_NORMAL;
    request.font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(request.font.lfFaceName, face, LF_FACESIZE - 1);
    const uint16_t base = FontTableGetIndex(e_, &request, 0, VXCF_UNIT_POINTS);
    REQUIRE(base < FontNotFound);
    if (style == 0) return base;
    const uint16_t styled = FontTableStyleIndex(e_, base, style);
    REQUIRE(styled < FontNotFound);
    return styled;
}

LineRef PaintedView::Line(std::string_view text, std::vector<RunSpec> runs, uint16_t flags) {
    LineRef previous;
    {
        const auto last = LockLine(e_, LastLineRef);
        REQUIRE(last);
        previous = last->Prev();
    }
    LineRef added;
    REQUIRE(LineInsertRecord(e_, previous, LastLineRef, added));
    PageHandle block = NullPageHandle;
    if (!text.empty()) {
        block = TextBufAlloc(e_, NullPageHandle, static_cast<uint32_t>(text.size()));
        REQUIRE(block != NullPageHandle);
        const PageLock bytes(e_.store, block);
        REQUIRE(bytes);
        std::memcpy(bytes.Data(), text.data(), text.size());
    }
    auto line = LockLine(e_, added);
    REQUIRE(line);
    line->usedLen = static_cast<uint16_t>(text.size());
    line->text = block;
    line->flags = flags;
    RunRef previousRun{};
    for (size_t i = 0; i < runs.size(); ++i) {
        RunRef run;
        REQUIRE(RunInsertRecord(e_, *line, previousRun, previousRun, run, i == 0));
        auto record = LockRun(e_, run);
        REQUIRE(record);
        record->type = runs[i].type;
        record->length = runs[i].length;
        record->text.style = runs[i].style;
        record->text.color = runs[i].color;
        record->text.font = runs[i].font;
        previousRun = run;
    }
    CalcLineHeight(e_, *line);
    ++Rec().LineCount;
    lines_.push_back(added);
    return added;
}

std::string PaintedView::Text(LineRef ref) {
    const auto line = LockLine(e_, ref);
    REQUIRE(line);
    const auto text = LockLineText(e_, *line);
    REQUIRE(text);
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

void PaintedView::Show() {
    EngineRecord& rec = Rec();
    {
        const auto last = LockLine(e_, LastLineRef);
        REQUIRE(last);
        rec.CaretLineRef = last->Next();
    }
    rec.CaretLine = 0;
    rec.CaretY = 0;
    rec.CaretColumn = 0;
    ShowWindow(engine_.Handle(), SW_SHOW);
    FullRepaint();
}

void PaintedView::PlaceCaret(size_t number, uint16_t column, bool read) {
    int y = 0;
    for (size_t i = 0; i < number; ++i) y += LockLine(e_, lines_.at(i))->Height();
    EngineRecord& rec = Rec();
    rec.CaretLineRef = lines_.at(number);
    rec.CaretLine = static_cast<uint32_t>(number);
    rec.CaretColumn = column;
    rec.CaretY = static_cast<int16_t>(y);
    if (!read) return;
    if (auto line = LockLine(e_, rec.CaretLineRef))
        RunGetCaretAttributes(e_, *line, rec.CaretLineRef, true, false);
}

WindowImage PaintedView::FullRepaint() {
    InvalidateRect(engine_.Handle(), nullptr, TRUE);
    UpdateWindow(engine_.Handle());
    return CaptureClient(engine_.Handle());
}

WindowImage PaintedView::RepaintArea(const RECT& area) {
    InvalidateRect(engine_.Handle(), &area, FALSE);
    UpdateWindow(engine_.Handle());
    return CaptureClient(engine_.Handle());
}

int32_t PaintedView::PrinterHeight(size_t number) {
    return static_cast<int32_t>(LayoutLineHeight(e_, *LockLine(e_, LineAt(number))).height);
}

void PaintedView::SetPrinterPage(int32_t textHeight) {
    EngineRecord& rec = Rec();
    rec.LeftMarginPx = 600;
    rec.TopMarginPx = 600;
    rec.TextWidthPx = 3900;
    rec.TextHeightPx = static_cast<int16_t>(textHeight);
}

}  // namespace kvrtc::test
