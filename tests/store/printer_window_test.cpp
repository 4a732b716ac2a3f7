// Engine windows of one program share its printer: a change made through one window
// reaches every other, as its page rectangle shows.
#include <doctest/doctest.h>

#include <windows.h>

#include "base/global_block.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/printer_records.h"
#include "store/printer_setup.h"
#include "support/default_printer.h"
#include "support/editor.h"
#include "support/test_printers.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// The text area in printer pixels, as the page rectangle without the printable origin.
struct TextArea {
    LONG width;
    LONG height;
    bool operator==(const TextArea&) const = default;
};

TextArea AreaOf(const Editor& editor) {
    // Zeroed first, so a request left unanswered gives 0 by 0, which matches none of the expected
    // areas.
    PageRectRequest request{};
    editor.Send(VXM_GETPAGERECT, MAKEWORD(0, PAGERECT_PLAIN), reinterpret_cast<LPARAM>(&request));
    return {request.rect.right - request.rect.left, request.rect.bottom - request.rect.top};
}

LRESULT SetPrinter(const Editor& editor, const char* device, HGLOBAL devMode = nullptr) {
    // The names block is released on return, while devMode stays the caller's.
    UniqueGlobal names = MakeDevNames(TestPrinterNamesOf(device));
    PrinterHandles handles{names.get(), devMode};
    return editor.Send(VXM_SETPRINTER, 0, reinterpret_cast<LPARAM>(&handles));
}

std::string DeviceOf(const Editor& editor) {
    PrinterHandles handles{};
    // Success is answered with the address of the very struct passed in; any other answer yields
    // an empty name, which equals no test printer.
    if (editor.Send(VXM_GETPRINTER, 0, reinterpret_cast<LPARAM>(&handles)) !=
        reinterpret_cast<LRESULT>(&handles))
        return {};
    // Both handles now belong to this function. The guards are declared before the lock, so
    // destruction in reverse order unlocks the block before it is freed.
    UniqueGlobal names(handles.devNames), mode(handles.devMode);
    GlobalBlockLock data(handles.devNames);
    PrinterNames read;
    return ReadDevNames(data.Data(), data.Size(), read) ? std::string(read.device) : std::string();
}

}  // namespace

TEST_CASE("two engine windows share the printer; a change through one reaches both") {
    RecordingParent parent;
    Editor a(parent);
    Editor b(parent, 0, EditorId + 1);
    REQUIRE(a.Alive());
    REQUIRE(b.Alive());
    REQUIRE(DeviceOf(b) == Printer600);
    CHECK(AreaOf(a) == TextArea{4800, 6300});
    CHECK(AreaOf(b) == TextArea{4800, 6300});

    CHECK(SetPrinter(a, Printer300) == 1);
    CHECK(DeviceOf(b) == Printer300);
    // Half of 4800 by 6300 on each side, read through both windows although only one was sent the
    // message.
    CHECK(AreaOf(a) == TextArea{2400, 3150});
    CHECK(AreaOf(b) == TextArea{2400, 3150});
    CHECK(parent.Received(VXN_FONTCHANGED));

    UniqueGlobal landscape = DriverDevMode(Printer300, true);
    CHECK(SetPrinter(b, Printer300, landscape.get()) == 1);
    // Landscape swaps the sides: 2400 by 3150 becomes 3150 by 2400.
    CHECK(AreaOf(a) == TextArea{3150, 2400});
    CHECK(AreaOf(b) == TextArea{3150, 2400});
    // Once applied, a change is not applied again.
    a.Send(VXM_PRINTERCHANGED);
    CHECK(AreaOf(a) == TextArea{3150, 2400});

    // An unknown device is refused with 0, and the shared printer keeps both its name and its
    // landscape settings.
    CHECK(SetPrinter(a, "KV No Such Printer") == 0);
    CHECK(DeviceOf(b) == Printer300);
    CHECK(AreaOf(b) == TextArea{3150, 2400});
}

TEST_CASE("a window that follows the default printer takes a new default on WM_WININICHANGE") {
    RecordingParent parent;
    Editor a(parent);
    Editor b(parent, 0, EditorId + 1);
    REQUIRE(DeviceOf(a) == Printer600);
    {
        DefaultPrinterOverride scope(Printer300);
        // The default has already changed here, but a change in the intl section must leave the
        // old printer in place; the default printer belongs to the windows section of win.ini.
        a.Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
        CHECK(DeviceOf(b) == Printer600);
        a.Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
        CHECK(DeviceOf(b) == Printer300);
        CHECK(AreaOf(a) == TextArea{2400, 3150});
        CHECK(AreaOf(b) == TextArea{2400, 3150});
    }
    // The earlier default is back once the scope has ended, yet the windows take it up only
    // through this message.
    a.Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
    CHECK(AreaOf(b) == TextArea{4800, 6300});
}
