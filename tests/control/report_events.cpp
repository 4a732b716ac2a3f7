#include "control/report_events.h"

#include <kvrtc/control.h>

namespace kvrtc::test {

std::vector<RpEvent> RpEventsSince(int first) {
    std::vector<RpEvent> events;
    for (int i = first; i < RpEventCount(); ++i) {
        RpEvent event{};
        RpGetEvent(i, &event);
        events.push_back(event);
    }
    return events;
}

RpEvent FindRpEvent(const std::vector<RpEvent>& events, int id) {
    for (const RpEvent& event : events)
        if (event.id == id) return event;
    return {};
}

LONG LastRowFocusEvent() {
    for (int i = RpEventCount() - 1; i >= 0; --i) {
        RpEvent event{};
        RpGetEvent(i, &event);
        if (event.id == RTCN_RPT_ROWFOCUSCHANGED) return event.args[0];
    }
    return -100;
}

}  // namespace kvrtc::test
