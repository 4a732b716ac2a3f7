// The module's count of running print jobs. While it is above 0 the cached printer DC is
// never deleted and the printer is not changed, since the page loop prints through the DC.
// The host control's own job holds the count too, since it prints page by page through
// that DC.
#pragma once

namespace kvrtc {

int PrintJobCount();
bool PrintJobRunning();
// The print request's begin and end count jobs that span several messages; each returns
// the count before its change.
int PrintJobCountUp();
int PrintJobCountDown();

// Counts one print job for its lifetime.
class PrintJobScope {
public:
    PrintJobScope();
    ~PrintJobScope();
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;
};

}  // namespace kvrtc
