/*
 * Picks the printer context for fonts: the table's own source wins, even when it answers null,
 * then the printer slot.
 */
#include "store/font_devices.h"

#include "store/font_table.h"
#include "store/printer_table.h"

namespace kvrtc {

HDC FontPrinterIC(Engine& e) {
    if (e.doc.Fonts && e.doc.Fonts->printerSource) return e.doc.Fonts->printerSource->PrinterIC();
    if (e.rec.PrinterSlot == NoPrinterSlot) return nullptr;
    return PrnGetIC(e.rec.PrinterSlot);
}

}  // namespace kvrtc
