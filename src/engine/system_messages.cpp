// Changes of the system and the session, and the colour queries of the engine's children.
#include "engine/child_ids.h"
#include "engine/engine_window.h"
#include "engine/std_msg_proc.h"
#include "engine/view_refresh.h"
#include "state/view_brushes.h"
#include "store/page_store.h"
#include "store/printer_messages.h"
#include "store/printer_setup.h"

namespace kvrtc {

namespace {

// The session ends: the document goes unusable, the store and the printer entry are
// given back, each once. A pane's store is its owner's, which closes it.
void EndSessionOf(HWND hwnd, EngineRecord& rec) {
    rec.States.Clear(State::DocUsable);
    rec.DocumentBuilt = false;
    if (!rec.Views.Has(View::SharedStore) && rec.PageStoreInUse) rec.PageStoreInUse->Close();
    Engine e = EngineFor(hwnd, rec);
    PrnDetachWindow(e);
}

bool NamesWindowsSection(LPARAM lParam) {
    const auto* section = reinterpret_cast<const char*>(lParam);
    return section && lstrcmpiA(section, "windows") == 0;
}

}  // namespace

LRESULT OnEndSession(Engine& e, UINT, WPARAM ending, LPARAM) {
    if (!ending) return 0;
    EngineRecord& rec = e.rec;
    if (rec.Panes.Has(Pane::Owner))
        for (HWND pane : {rec.HeaderPane, rec.FooterPane})
            if (EngineRecord* paneRecord = EngineRecordOf(pane)) EndSessionOf(pane, *paneRecord);
    EndSessionOf(e.hwnd, rec);
    return 0;
}

LRESULT OnWinIniChange(Engine& e, UINT, WPARAM wParam, LPARAM lParam) {
    PrnWinIniChange(e, wParam, lParam);
    if (!WindowGone(e) && NamesWindowsSection(lParam) && PrnIsDefaultPrinter(e.rec.PrinterSlot))
        ViewRepaint(e, false);
    return 0;
}

LRESULT OnCtlColorMsgBox(Engine& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto child = reinterpret_cast<HWND>(lParam);
    const auto id = child ? GetWindowLongPtrA(child, GWLP_ID) : 0;
    // The panes show the body's background: their parent asks its own parent.
    if (id == HeaderPaneId || id == FooterPaneId) return SendMessageA(GetParent(e.hwnd), msg, wParam, lParam);
    if (id == FieldEditorId && e.rec.States.Has(State::FieldEditorOpen))
        return reinterpret_cast<LRESULT>(
            PaintGetEditBrush(e.hwnd, reinterpret_cast<HDC>(wParam), e.rec).brush);
    return 0;
}

}  // namespace kvrtc
