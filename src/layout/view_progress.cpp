/*
 * Shows a prefix followed by a changing percentage for as long as the object lives. The
 * constructor settles the way once: status_ set means drawing into the progress field, status_
 * null means every text goes to the parent with the prefix in front. Count and Share decide when
 * an update is due and pass it through Step to ShowText, which does the output. The destructor
 * clears the field and gives the DC back, or sends the parent a text of length 0.
 */
#include "layout/view_progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/module_instance.h"
#include "engine/notify.h"
#include "kvrtc/engine_notifications.h"
#include "layout/class_brush.h"
#include "state/engine_record.h"

namespace kvrtc {

namespace {

int Clamped(int length, size_t size) {
    if (length < 0) return 0;
    return length < static_cast<int>(size) ? length : static_cast<int>(size) - 1;
}

}  // namespace

ViewProgress::ViewProgress(Engine& e, UINT prefixId, bool reportZero)
    : hwnd_(e.hwnd), rec_(e.rec), serial_(e.rec.DocumentSerial) {
    const auto* layout = static_cast<const StatusFieldLayout*>(rec_.StatusLayout);
    if (!rec_.StatusWindow || !layout) {
        LoadStringA(ModuleInstance(), prefixId, prefix_, sizeof prefix_);
        if (reportZero) Step(0);
        return;
    }
    char text[TextSize] = {};
    const int length = LoadStringA(ModuleInstance(), prefixId, text, sizeof text);
    const StatusField& field = layout->fields[StatusProgressField];
    // Set before the early returns below: with a hidden field or no DC, ShowText and the
    // destructor then do nothing, rather than turning to the parent.
    status_ = rec_.StatusWindow;
    // A field in use by its window gets no drawing at all.
    if (field.hidden) return;
    dc_ = GetDC(status_);
    if (!dc_) return;
    whole_ = field_ = field.rect;
    SetBkColor(dc_, ClassBrushColor(status_, GetBkColor(dc_)));
    oldFont_ = SelectObject(dc_, field.font);
    SIZE extent{};
    // The prefix's width moves the left edge for later draws: a field starting at 10 with a prefix
    // 60 wide gets its percentages from 70 on.
    GetTextExtentPoint32A(dc_, text, length, &extent);
    ExtTextOutA(dc_, field_.left, field_.top, ETO_OPAQUE | ETO_CLIPPED, &field_, text,
                static_cast<UINT>(length), nullptr);
    // The percentage is drawn right of the prefix, and each draw clears the rest.
    field_.left += extent.cx;
}

ViewProgress::~ViewProgress() {
    if (!status_) {
        NotifyParent(hwnd_, rec_, VXN_STATUSTEXT, "", 0);
        return;
    }
    if (!dc_) return;
    // The class background may be a system colour index plus one in place of a real brush;
    // FillRect takes either.
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(status_, GCLP_HBRBACKGROUND));
    if (brush) FillRect(dc_, &whole_, brush);
    // The field's font must leave the DC before the DC is released.
    SelectObject(dc_, oldFont_);
    ReleaseDC(status_, dc_);
}

void ViewProgress::Step(unsigned percent) {
    shown_ = percent;
    char text[TextSize];
    std::snprintf(text, sizeof text, "%u%%", percent);
    ShowText(text);
}

// Leaves shown_ alone, so Share still compares with the last percentage after a text of the
// operation's own.
void ViewProgress::ShowText(const char* shown) {
    if (!status_) {
        char text[PrefixSize + TextSize];
        const int length = Clamped(std::snprintf(text, sizeof text, "%s%s", prefix_, shown), sizeof text);
        NotifyParent(hwnd_, rec_, VXN_STATUSTEXT, text, length);
        return;
    }
    if (!dc_) return;
    const int length = Clamped(static_cast<int>(std::strlen(shown)), TextSize);
    ExtTextOutA(dc_, field_.left, field_.top, ETO_OPAQUE | ETO_CLIPPED, &field_, shown,
                static_cast<UINT>(length), nullptr);
}

void ViewProgress::Count(uint64_t done, uint64_t total, uint64_t step) {
    // With a total of 250 the step becomes 2, and done = 50 shows 20 %; totals below 100 would
    // give 0, hence the 1, which keeps the modulo below valid.
    if (step == 0) step = total / 100 > 0 ? total / 100 : 1;
    if (total == 0 || done % step != 0) return;
    Step(static_cast<unsigned>(done * 100 / total));
}

void ViewProgress::Share(uint64_t done, uint64_t total) {
    if (total == 0) return;
    // Capped at 100 % even when more was done than announced; an equal or lower percentage is not
    // drawn again.
    const auto percent = static_cast<unsigned>(std::min<uint64_t>(done, total) * 100 / total);
    if (percent > shown_) Step(percent);
}

}  // namespace kvrtc
