#include "layout/caret_update.h"

#include "objects/object_paint.h"
#include "state/engine_record.h"
#include "store/line_record.h"

namespace kvrtc {

namespace {

// Text and tab runs have their caret one pixel left, over the gap before the character.
constexpr uint16_t FirstObjectRunType = 5;

bool CaretAllowed(const EngineRecord& rec) {
    return !rec.Modes.Has(Mode::DisplayOnly) || rec.Modes.Has(Mode::KeepCaret);
}

void CreateCaretNow(Engine& e) {
    EngineRecord& rec = e.rec;
    const bool framed = rec.Views.Has(View::ObjectFrame);
    if (!framed) HideCaret(e.hwnd);
    DestroyCaret();
    if (CaretAllowed(rec)) CreateCaret(e.hwnd, nullptr, rec.CaretWidth, rec.CaretLineHeight);
}

}  // namespace

void CaretUpdate(Engine& e) {
    EngineRecord& rec = e.rec;
    ObjectFrameFollowCaret(e);
    const bool pageView = rec.Modes.Has(Mode::PageView);
    if (!(rec.States.Has(State::CaretCreated) && rec.States.Has(State::Redraw)) && !pageView) return;

    int y = rec.CaretY;
    if (pageView) {
        // The caret's distance from the view's top; outside the view the caret goes, and
        // comes back created anew once the view reaches it again.
        const int64_t distance = -rec.CaretDocY.value;
        if (distance < 0 || distance > rec.TextRect.bottom) {
            DestroyCaret();
            rec.States.Set(State::CaretWanted);
            return;
        }
        y = static_cast<int>(distance);
    }
    const bool create = rec.States.Has(State::CaretWanted);
    if (create) CreateCaretNow(e);
    const int x = rec.CaretRunType < FirstObjectRunType && rec.CaretX > 0 ? rec.CaretX - 1 : rec.CaretX;
    SetCaretPos(x, y);
    if (!create) return;
    rec.States.Clear(State::CaretWanted);
    if (!rec.Views.Has(View::ObjectFrame) && CaretAllowed(rec)) ShowCaret(e.hwnd);
}

}  // namespace kvrtc
