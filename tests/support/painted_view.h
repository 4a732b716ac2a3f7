// An engine window on the screen holding a document built line by line, with real fonts
// and line heights, for tests that look at what the view paints.
//
//     PaintedView view;
//     const uint16_t bold = view.Font("Arial", 14, Bold);
//     view.Line("a bold word", {Text(2), Text(4, 0, 0, bold), Text(5)});
//     view.Show();
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "state/engine.h"
#include "support/doc_fixture.h"
#include "support/linked_engine.h"
#include "support/screenshot.h"

namespace kvrtc::test {

class PaintedView {
public:
    explicit PaintedView(int width = 560, int height = 420, DWORD styles = 0);

    // A font of the document's table, by face, points and style bits.
    uint16_t Font(const char* face, int points, uint8_t style = 0);
    // A line before the document's last line; its height comes from its runs.
    LineRef Line(std::string_view text, std::vector<RunSpec> runs, uint16_t flags = ParagraphEnd);
    // Shows the window with the caret on the first line, at the view's top.
    void Show();

    // The caret on a line, the view's top staying on the first line. With `read` the caret
    // takes the run type and attributes of where it stands, as a real placement does.
    void PlaceCaret(size_t number, uint16_t column = 0, bool read = false);

    // Everything painted again, then the client area as it shows.
    WindowImage FullRepaint();
    // Only `area` (client coordinates) repainted, without erasing first.
    WindowImage RepaintArea(const RECT& area);

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return engine_.Send(msg, wParam, lParam);
    }
    // The text a line holds now.
    std::string Text(LineRef ref);
    LineRef LineAt(size_t number) const { return lines_.at(number); }
    // The height of a line made by Line(), in printer pixels.
    int32_t PrinterHeight(size_t number);
    // Letter paper at 600 dpi: one-inch margins, the text 6.5 inches wide and `textHeight` high.
    void SetPrinterPage(int32_t textHeight);

    Engine& E() { return e_; }
    EngineRecord& Rec() { return *engine_.Record(); }
    HWND Handle() const { return engine_.Handle(); }
    RecordingParent& Parent() const { return engine_.Parent(); }

private:
    LinkedEngine engine_;
    Engine e_;
    std::vector<LineRef> lines_;
};

}  // namespace kvrtc::test
