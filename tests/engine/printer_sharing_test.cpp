// Engine windows of one module instance share one printer entry; a change of the system
// default printer reaches all of them.
#include <doctest/doctest.h>

#include <windows.h>

#include "kvrtc/engine_messages.h"
#include "support/default_printer.h"
#include "support/editor.h"

using namespace kvrtc::test;

namespace {

int PrinterDpi(const Editor& editor) {
    const auto ic = reinterpret_cast<HDC>(editor.Send(VXM_GETPRINTERIC));
    return ic ? GetDeviceCaps(ic, LOGPIXELSX) : 0;
}

LPARAM Section(const char* name) { return reinterpret_cast<LPARAM>(name); }

}  // namespace

TEST_CASE("two windows share one printer entry, and a new default printer reaches both") {
    RecordingParent parent;
    Editor first(parent, 0, EditorId);
    Editor second(parent, 0, EditorId + 1);
    REQUIRE(first.Alive());
    REQUIRE(second.Alive());
    CHECK(first.Send(VXM_GETPRINTERIC) == second.Send(VXM_GETPRINTERIC));
    CHECK(PrinterDpi(first) == 600);

    DefaultPrinterOverride other("KV PostScript 300");
    REQUIRE(CurrentDefaultPrinter() == "KV PostScript 300");
    // A change of another section, or of none named, is no printer change.
    first.Send(WM_WININICHANGE, 0, 0);
    first.Send(WM_WININICHANGE, 0, Section("intl"));
    CHECK(PrinterDpi(second) == 600);

    first.Send(WM_WININICHANGE, 0, Section("Windows"));
    CHECK(PrinterDpi(first) == 300);
    CHECK(PrinterDpi(second) == 300);
    CHECK(first.Send(VXM_GETPRINTERIC) == second.Send(VXM_GETPRINTERIC));
}
