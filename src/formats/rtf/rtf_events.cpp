/*
 * Takes over the RTF text of a finished memory export and keeps it in the conversion state until
 * the export collects it; other notifications are answered with 0.
 */
#include "formats/rtf/rtf_events.h"

#include "formats/rtf/rtf_conversion.h"
#include "kvrtc/rtf_converter.h"

namespace kvrtc {

LRESULT RtfReaderEvent(Engine& e, WORD code) {
    RtfConversion* conversion = e.rec.Conversion.get();
    if (!conversion || !conversion->converter) return 0;
    switch (code) {
        case IXN_MEMORYDONE: {
            const LRESULT value = SendMessageA(conversion->converter, IXM_GETVALUE, 0, 0);
            // The state owns one block at a time, so an earlier result is freed before its handle
            // is overwritten.
            if (conversion->memoryResult) GlobalFree(conversion->memoryResult);
            conversion->memoryResult = reinterpret_cast<HGLOBAL>(value);
            return 0;
        }
        default:
            // TODO: the reading notifications change the document once RTF import exists.
            return 0;
    }
}

LRESULT RtfEventMessage(Engine& e, WPARAM wParam, LPARAM) { return RtfReaderEvent(e, LOWORD(wParam)); }

}  // namespace kvrtc
