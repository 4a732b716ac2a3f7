/*
 * Fills the print settings a control keeps in its state. TakePrintRequest resets the block first
 * and then takes over copies, collate, quiet and page ranges; other settings in the request are
 * not used.
 */
#include "control/print_spec.h"

#include "kvvm70/kvvm70.h"

namespace kvrtc::control {

void RTC_InitPrintBlock(ControlState& s) {
    ControlPrintSpec& spec = s.printSpec;
    StateFree(s, spec.pageRanges);
    spec.pageRanges = nullptr;
    spec.copies = 1;
    spec.collate = 1;
    spec.parity = spec.paperSize = spec.paperSource = spec.orientation = 0;
    spec.callersDocument = spec.quiet = spec.noAbortDialog = 0;
    char names[HostPrinterNamesSize];
    char* driver = nullptr;
    char* device = nullptr;
    char* port = nullptr;
    // Without a default printer, the device and port already stored stay.
    if (HostGetDefaultPrinter(&driver, &device, &port, names)) {
        StateReplaceString(s, spec.device, device);
        StateReplaceString(s, spec.port, port);
    }
}

void TakePrintRequest(ControlState& s, const ControlPrintSpec& request) {
    // The request must not be the control's own block, whose page ranges are freed here before
    // they are read.
    RTC_InitPrintBlock(s);
    // Fields of the packed request are read into locals first.
    const int16_t copies = request.copies;
    const uint32_t collate = request.collate;
    const uint32_t quiet = request.quiet;
    char* ranges = request.pageRanges;
    s.printSpec.copies = copies;
    s.printSpec.collate = collate;
    s.printSpec.quiet = quiet;
    s.printSpec.pageRanges = ranges ? StateStrDup(s, ranges) : nullptr;
}

}  // namespace kvrtc::control
