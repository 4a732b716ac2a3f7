// A window that owns header and footer panes carries their documents inside its own stream.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>

#include "engine/engine_window.h"
#include "formats/native/native_format.h"
#include "formats/native/native_reader.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_styles.h"
#include "native_docs.h"
#include "store/line_access.h"

using namespace kvrtc;
using namespace kvrtc::test;

// Three linked windows are saved through the body alone, and the image is loaded into three fresh
// ones, again through the body alone.
TEST_CASE("header and footer panes travel inside their owner's stream") {
    ByteString image;
    {
        LinkedEngine body(VXS_PANEOWNER);
        // Both panes are children of the body and are given the page store it has in use, so the
        // body has to exist before them.
        LinkedEngine header(body.Handle(), VXS_SHAREDSTORE, 3241, body.Record()->PageStoreInUse);
        LinkedEngine footer(body.Handle(), VXS_SHAREDSTORE, 3242, body.Record()->PageStoreInUse);
        // The save below is called on the body only; these two handles are its links to the panes.
        body.Record()->HeaderPane = header.Handle();
        body.Record()->FooterPane = footer.Handle();
        Engine h = EngineFor(header.Handle(), *header.Record());
        AddLine(h, {"page header"});
        Engine f = EngineFor(footer.Handle(), *footer.Record());
        AddLine(f, {"page footer"});
        Engine b = EngineFor(body.Handle(), *body.Record());
        AddLine(b, {"body text"});
        image = SaveImage(body);
        // The locals are destroyed in reverse order, panes first. Clearing the handles keeps the
        // body from holding windows that are already gone.
        body.Record()->HeaderPane = body.Record()->FooterPane = nullptr;
    }
    const std::vector<FramedRecord> records = Records(image);
    const auto count = [&](uint16_t tag) {
        return std::count_if(records.begin(), records.end(),
                             [&](const FramedRecord& r) { return r.tag == tag; });
    };
    // One record for each pane in the body's own sequence of records.
    CHECK(count(NTAG_HEADERPANE) == 1);
    CHECK(count(NTAG_FOOTERPANE) == 1);

    LinkedEngine body(VXS_PANEOWNER);
    LinkedEngine header(body.Handle(), VXS_SHAREDSTORE, 3241, body.Record()->PageStoreInUse);
    LinkedEngine footer(body.Handle(), VXS_SHAREDSTORE, 3242, body.Record()->PageStoreInUse);
    body.Record()->HeaderPane = header.Handle();
    body.Record()->FooterPane = footer.Handle();
    Engine b = EngineFor(body.Handle(), *body.Record());
    // The block belongs to the test: the reader takes the image from it, and it is freed once the
    // read has returned.
    HGLOBAL block = GlobalCopy(image);
    NativeSource source;
    source.image = block;
    CHECK(NativeReadDocument(b, source, false, NRF_MEMORY) == FMT_OK);
    GlobalFree(block);
    Engine h = EngineFor(header.Handle(), *header.Record());
    Engine f = EngineFor(footer.Handle(), *footer.Record());
    CHECK(DocumentImage(h)[0].text == "page header");
    CHECK(DocumentImage(f)[0].text == "page footer");
    CHECK(DocumentImage(b)[0].text == "body text");
    // Cleared for the same reason as in the saving half, before the panes go out of scope.
    body.Record()->HeaderPane = body.Record()->FooterPane = nullptr;
}
