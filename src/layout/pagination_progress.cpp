/*
 * Links the progress display under way into the engine record, so that pagination steps find it
 * there; a display begun inside another takes its place and hands the record back when it ends.
 */
#include "layout/pagination_progress.h"

#include <cstdio>

#include "base/module_instance.h"
#include "resource_ids.h"
#include "state/engine_record.h"

namespace kvrtc {

PgnProgress::PgnProgress(Engine& e)
    : e_(e), outer_(e.rec.PgnProgressShown), display_(e, IDS_PROGRESSPAGINATE, false) {
    LoadStringA(ModuleInstance(), IDS_PROGRESSPAGE, pageText_, sizeof pageText_);
    e_.rec.PgnProgressShown = this;
    PgnProgressShow(e_);
}

PgnProgress::~PgnProgress() {
    if (e_.rec.PgnProgressShown == this) e_.rec.PgnProgressShown = outer_;
}

void PgnProgressShow(Engine& e) {
    const EngineRecord& rec = e.rec;
    PgnProgress* shown = rec.PgnProgressShown;
    // The preview switches the engine's drawing off while its pages stand in for the view.
    if (!shown || (!rec.States.Has(State::Redraw) && !rec.PreviewWindow) || !shown->display_.Alive()) return;
    // The prefix has at most 31 characters and a 16-bit page number 5 digits, so 40 bytes hold
    // both and the terminator.
    char text[PgnProgress::PageTextSize + 8];
    std::snprintf(text, sizeof text, "%s%u", shown->pageText_, static_cast<unsigned>(rec.PgnPage));
    shown->display_.ShowText(text);
}

}  // namespace kvrtc
