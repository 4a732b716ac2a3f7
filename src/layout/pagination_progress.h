// The progress of a run of pagination steps: the prefix "Paginate: " and the page that
// pagination has reached, in the status window attached to the engine or as the parent's
// status text. The display begins with the record and ends with it; while it lasts, each
// step that reaches a new page shows it.
#pragma once

#include <optional>

#include "layout/view_progress.h"
#include "state/engine.h"

namespace kvrtc {

class PgnProgress {
public:
    explicit PgnProgress(Engine& e);
    ~PgnProgress();
    PgnProgress(const PgnProgress&) = delete;
    PgnProgress& operator=(const PgnProgress&) = delete;

private:
    friend void PgnProgressShow(Engine& e);

    static constexpr size_t PageTextSize = 32;

    Engine& e_;
    PgnProgress* outer_;
    ViewProgress display_;
    char pageText_[PageTextSize] = {};
};

// Shows the page at the pagination mark in the display under way, if any, while the view
// is drawn or the preview shows the pages.
void PgnProgressShow(Engine& e);

}  // namespace kvrtc
