// The layout calls of the text model's operations, answered by the layout code.
#include "layout/caret_position.h"
#include "layout/layout_printer.h"
#include "layout/line_height.h"
#include "layout/reformat.h"
#include "layout/run_measure.h"
#include "store/layout_pending.h"
#include "store/line_access.h"
#include "store/line_walk.h"

namespace kvrtc::layout_pending {

int CalcLineHeight(Engine& e, LineRecord& line) { return kvrtc::CalcLineHeight(e, line, false); }

int RunMeasureField(Engine& e, const StyleRun& run) {
    const LayoutPrinter printer(e);
    return kvrtc::RunMeasureField(e, printer.RatioX(), run).screen;
}

void LayoutMarkReflow(Engine& e, LineRef line) {
    EngineRecord& rec = e.rec;
    if (line == rec.CaretLineRef) {
        kvrtc::LayoutMarkReflow(rec, rec.CaretLine, rec.CaretPage, line);
        return;
    }
    // Any other line is numbered by walking from the first, counting page ends.
    uint32_t number = 0;
    uint16_t page = 0;
    auto last = LockLine(e, LastLineRef);
    if (!last) return;
    const LineRef first = last->Next();
    last.Release();
    for (LineWalker walk(e, first); walk; walk.Next()) {
        if (walk.Ref() == line) {
            kvrtc::LayoutMarkReflow(rec, number, page, line);
            return;
        }
        if (LineEndsPage(*walk)) ++page;
        ++number;
    }
}

bool FmtReformatAll(Engine& e) { return DocReformatLayout(e); }

}  // namespace kvrtc::layout_pending
