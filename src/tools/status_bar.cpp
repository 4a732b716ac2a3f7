// The status bar for the bottom edge of a frame: a main text, small framed fields on the
// right, and a message that covers the whole bar while it is shown.
#include "tools/status_bar.h"

#include <kvrtc/status_bar.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "kvvm70/kvvm70.h"
#include "tools/paint_scope.h"
#include "tools/status_layout.h"
#include "tools/tool_window.h"

namespace kvrtc::tools {

namespace {

constexpr COLORREF LightGrey = RGB(192, 192, 192);
// DrawSunkenFrame puts its bottom row at exactly client height - 2.
constexpr int FrameTop = 3;  // frames run from here to the client height - 2
// One below FrameTop, so opaque text rectangles leave the frame's top row alone.
constexpr int TextTop = 4;
constexpr int MainTextLeft = 11;
constexpr int MainTextClearLeft = 7;  // where writing the main text on its own starts clearing
constexpr int MessageLeft = 4;
// A font with tmHeight 16 gives a bar height of 22, or 24 with a border.
constexpr int HeightPadding = 6;  // around the font's height
constexpr int BorderPadding = 2;  // more with WS_BORDER

// At most `limit` characters of a caller's text, stopping at its terminator.
std::string BoundedCopy(LPARAM text, size_t limit) {
    const char* source = reinterpret_cast<const char*>(text);
    // A null pointer counts as an empty text.
    if (!source) return {};
    // strnlen looks at no more than limit bytes, so a text without a terminator is cut there.
    return std::string(source, strnlen(source, limit));
}

// LineTo leaves out its end pixel, so callers that want the last pixel drawn pass an end one past
// it.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

}  // namespace

// Keeps the texts, field widths and font of one bar and draws them in two ways. OnPaint draws the
// whole bar, either the message or the normal view as messageMode_ says, while a changed text is
// written straight to the window by DrawFieldNow or DrawMainTextNow. Both ways take their places
// from the layout functions and the current client width, so no positions are stored.
class StatusBar final : public ToolWindow {
public:
    static StatusBar* Create(HWND window, const CREATESTRUCTA&) {
        auto* bar = new (std::nothrow) StatusBar(window);
        if (!bar) return nullptr;
        // Sets font_ and height_ before the first message, so that STATM_GETHEIGHT has an answer
        // from the start.
        bar->TakeFont(nullptr);
        return bar;
    }

    static std::span<const MessageRoute<StatusBar>> Routes();

private:
    // The width is the room the field takes up in the row, including the blank column that
    // separates it from its neighbour.
    struct Field {
        bool sunken = false;
        int width = 0;
        std::string text;
    };

    explicit StatusBar(HWND window) : ToolWindow(window) {}

    // The bar's own copy of a caller's font, or its default font.
    void TakeFont(HFONT model) {
        LOGFONTA face{};
        // A null handle, or one GetObjectA can't describe as a font, leads to the default font.
        if (model && GetObjectA(model, sizeof face, &face))
            font_.reset(HostCreateFontIndirect(&face));
        else
            font_.reset(HostCreateFont(16, 0, 0, 0, FW_THIN, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH,
                                       "MS Sans Serif"));
        WindowDC dc{Window()};
        TEXTMETRICA metrics{};
        // Declared after dc and so destroyed before it.
        SelectedObject font{dc.get(), font_.get()};
        GetTextMetricsA(dc.get(), &metrics);
        const bool border = GetWindowLongPtrA(Window(), GWL_STYLE) & WS_BORDER;
        // The height is only kept for STATM_GETHEIGHT; the bar doesn't resize itself, so the owner
        // has to ask again after a font change.
        height_ = metrics.tmHeight + HeightPadding + (border ? BorderPadding : 0);
    }

    RECT Client() const {
        RECT client{};
        GetClientRect(Window(), &client);
        return client;
    }

    int FieldTotal() const {
        int total = 0;
        for (const Field& field : fields_) total += field.width;
        return total;
    }

    StatusLayout Layout(int clientWidth) const {
        std::vector<int> widths;
        for (const Field& field : fields_) widths.push_back(field.width);
        // The result has one span for each entry of fields_, in the same order, so an index valid
        // for one is valid for the other.
        return LayOutStatusBar(clientWidth, minimumMainWidth_, widths);
    }

    // --- drawing ------------------------------------------------------------------------

    void DrawSunkenFrame(HDC dc, const StatusSpan& span, int clientHeight) const {
        const int bottom = clientHeight - 2;
        UniquePen shadow{CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))};
        {
            // The inner block ends this selection before the white pen is selected, and so before
            // the shadow pen is deleted at the end of the function.
            SelectedObject pen{dc, shadow.get()};
            Line(dc, span.left, FrameTop, span.left, bottom + 1);
            Line(dc, span.left, FrameTop, span.right + 1, FrameTop);
        }
        // White comes second and overwrites the shared corner pixels at the top right and bottom
        // left.
        SelectedObject pen{dc, GetStockObject(WHITE_PEN)};
        Line(dc, span.right, FrameTop, span.right, bottom + 1);
        Line(dc, span.left, bottom, span.right + 1, bottom);
    }

    void DrawFieldText(HDC dc, const StatusSpan& span, const Field& field, int clientHeight) const {
        // Right and bottom are exclusive, so the rectangle fills the inside of the frame and stops
        // short of its lines. That lets DrawFieldNow replace a text without drawing the frame
        // again.
        const RECT place{span.left + 1, TextTop, span.right, clientHeight - 2};
        const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
        const COLORREF oldBackground = SetBkColor(dc, LightGrey);
        // ETO_OPAQUE wipes the previous text in the same call. With TA_CENTER the x value is the
        // middle of the text: a span from 250 to 298 centres it on 274.
        ExtTextOutA(dc, (span.left + span.right) / 2, TextTop, ETO_CLIPPED | ETO_OPAQUE, &place,
                    field.text.data(), static_cast<UINT>(field.text.size()), nullptr);
        SetBkColor(dc, oldBackground);
        SetTextAlign(dc, oldAlign);
    }

    void DrawMessage(HDC dc, const RECT& client) const {
        const COLORREF oldBackground = SetBkColor(dc, LightGrey);
        // The opaque rectangle is the whole client area, so the message needs no erased background
        // beneath it.
        ExtTextOutA(dc, MessageLeft, TextTop, ETO_CLIPPED | ETO_OPAQUE, &client, message_.data(),
                    static_cast<UINT>(message_.size()), nullptr);
        SetBkColor(dc, oldBackground);
    }

    void DrawNormal(HDC dc, const RECT& client, const RECT& area) const {
        {
            SelectedObject pen{dc, GetStockObject(WHITE_PEN)};
            Line(dc, area.left, 0, area.right, 0);
        }
        const StatusLayout layout = Layout(client.right);
        DrawSunkenFrame(dc, layout.main, client.bottom);
        for (size_t k = 0; k < fields_.size(); ++k) {
            if (fields_[k].sunken) DrawSunkenFrame(dc, layout.fields[k], client.bottom);
            DrawFieldText(dc, layout.fields[k], fields_[k], client.bottom);
        }
        RECT mainText{MainTextLeft, TextTop, layout.main.right, client.bottom - 2};
        // The main text doesn't clear what lies under it in this view, so the background has to be
        // grey already.
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, mainText_.data(), static_cast<int>(mainText_.size()), &mainText,
                  DT_SINGLELINE | DT_VCENTER);
        SetBkMode(dc, oldMode);
    }

    LRESULT OnPaint(WPARAM, LPARAM) {
        PaintScope paint{Window()};
        const RECT client = Client();
        SelectedObject font{paint.Dc(), font_.get()};
        // Showing and clearing a message must set this flag before they repaint, because
        // UpdateWindow gets here before it returns.
        if (messageMode_)
            DrawMessage(paint.Dc(), client);
        else
            DrawNormal(paint.Dc(), client, paint.Area());
        return 0;
    }

    // While a message covers the bar, texts that change are kept for later.
    void DrawFieldNow(size_t k) const {
        if (messageMode_) return;
        WindowDC dc{Window()};
        if (!dc) return;
        SelectedObject font{dc.get(), font_.get()};
        const RECT client = Client();
        DrawFieldText(dc.get(), Layout(client.right).fields[k], fields_[k], client.bottom);
    }

    void DrawMainTextNow() const {
        if (messageMode_) return;
        WindowDC dc{Window()};
        if (!dc) return;
        SelectedObject font{dc.get(), font_.get()};
        const RECT client = Client();
        // Clearing ends before the right frame column, and starts at 7 while the text starts at
        // 11.
        const RECT place{MainTextClearLeft, TextTop,
                         StatusMainTextRight(client.right, minimumMainWidth_, FieldTotal()),
                         client.bottom - 2};
        const COLORREF oldBackground = SetBkColor(dc.get(), LightGrey);
        ExtTextOutA(dc.get(), MainTextLeft, TextTop, ETO_CLIPPED | ETO_OPAQUE, &place, mainText_.data(),
                    static_cast<UINT>(mainText_.size()), nullptr);
        SetBkColor(dc.get(), oldBackground);
    }

    void RepaintWithoutErase() {
        InvalidateRect(Window(), nullptr, FALSE);
        UpdateWindow(Window());
    }

    // --- messages -----------------------------------------------------------------------

    LRESULT SetMinWidth(WPARAM width, LPARAM) {
        // Only stored; it takes effect the next time something is laid out.
        minimumMainWidth_ = static_cast<int>(width);
        return 0;
    }

    LRESULT AddField(WPARAM width, LPARAM sunken) {
        // Fields beyond the limit are dropped, and the sender gets 0 in both cases.
        if (fields_.size() >= STATUS_MAX_FIELDS) return 0;
        // The position in this vector is the index STATM_SETFIELDTEXT uses, counted from 0 in the
        // order of adding.
        fields_.push_back({sunken != 0, static_cast<int>(width), {}});
        return 0;
    }

    LRESULT SetFieldText(WPARAM index, LPARAM text) {
        // WPARAM is unsigned, so a negative index arrives as a huge one and is turned away here
        // too.
        if (index >= fields_.size()) return 0;
        fields_[index].text = BoundedCopy(text, STATUS_FIELD_TEXT_MAX);
        DrawFieldNow(index);
        return 0;
    }

    LRESULT ShowMessage(WPARAM length, LPARAM text) {
        // The caller's length can shorten the text but can't raise it above STATUS_TEXT_MAX.
        message_ = BoundedCopy(text, std::min<size_t>(length, STATUS_TEXT_MAX));
        messageMode_ = true;
        RepaintWithoutErase();
        return 0;
    }

    LRESULT ClearMessage(WPARAM, LPARAM) {
        if (WindowDC dc{Window()}) {
            const RECT client = Client();
            // The repaint below doesn't erase and the normal view fills only the insides of the
            // fields, so without this the old message would show through around them.
            FillRect(dc.get(), &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        }
        messageMode_ = false;
        RepaintWithoutErase();
        return 0;
    }

    LRESULT GetHeight(WPARAM, LPARAM) { return height_; }

    LRESULT SetText(WPARAM length, LPARAM text) {
        mainText_ = BoundedCopy(text, std::min<size_t>(length, STATUS_TEXT_MAX));
        DrawMainTextNow();
        return 0;
    }

    LRESULT OnSize(WPARAM, LPARAM) {
        // Erases, unlike the other repaints: fields and frames move with the width, and their old
        // lines would stay behind.
        InvalidateRect(Window(), nullptr, TRUE);
        UpdateWindow(Window());
        return 0;
    }

    LRESULT OnSetFont(WPARAM font, LPARAM) {
        TakeFont(reinterpret_cast<HFONT>(font));
        RepaintWithoutErase();
        return 0;
    }

    int minimumMainWidth_ = 0;
    int height_ = 0;
    std::vector<Field> fields_;
    std::string message_;
    UniqueFont font_;
    std::string mainText_;
    // While set, new field and main texts are stored but not drawn; the repaint after
    // STATM_CLEARMESSAGE shows them.
    bool messageMode_ = false;

    friend struct StatusBarRoutes;
};

// A friend of StatusBar, because the table takes the addresses of its private handlers.
struct StatusBarRoutes {
    using S = StatusBar;
    static constexpr MessageRoute<S> Table[] = {
        {WM_SIZE, &S::OnSize},
        {WM_PAINT, &S::OnPaint},
        {WM_SETFONT, &S::OnSetFont},
        {STATM_SETMINWIDTH, &S::SetMinWidth},
        {STATM_ADDFIELD, &S::AddField},
        {STATM_SETFIELDTEXT, &S::SetFieldText},
        {STATM_SHOWMESSAGE, &S::ShowMessage},
        {STATM_CLEARMESSAGE, &S::ClearMessage},
        {STATM_GETHEIGHT, &S::GetHeight},
        {STATM_SETTEXT, &S::SetText},
    };
};

std::span<const MessageRoute<StatusBar>> StatusBar::Routes() { return StatusBarRoutes::Table; }

}  // namespace kvrtc::tools

extern "C" LRESULT CALLBACK StatusWndFn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return kvrtc::tools::ToolWindowProc<kvrtc::tools::StatusBar>(window, message, wParam, lParam);
}
