/*
 * Counts live GDI objects by putting tracker functions in the import slots of the given modules.
 * The constructor empties a shared set of handles, looks up the real address of each call in the
 * table and patches the slots that hold it. From then on a tracker makes the real call first and
 * then inserts or erases the handle, so Live() is just the size of the set. The set belongs to the
 * program and not to the object, so making or destroying a second tracker also empties the count
 * of the first.
 */
#include "support/gdi_tracker.h"

#include <set>

namespace kvrtc::test {

namespace {

// Brushes, regions, bitmaps, fonts, pens and device contexts share one set, as each handle type
// converts to HANDLE. The set is built on the first call.
std::set<HANDLE>& LiveHandles() {
    static std::set<HANDLE> handles;
    return handles;
}

template <class Handle>
Handle Made(Handle handle) {
    // A failed creation gives null and is not counted. The handle goes back unchanged, so the
    // watched module sees the result of the real call.
    if (handle) LiveHandles().insert(handle);
    return handle;
}

HBRUSH WINAPI TrackCreateSolidBrush(COLORREF color) { return Made(CreateSolidBrush(color)); }
HRGN WINAPI TrackCreateRectRgnIndirect(const RECT* rect) { return Made(CreateRectRgnIndirect(rect)); }
HRGN WINAPI TrackCreateRectRgn(int l, int t, int r, int b) { return Made(CreateRectRgn(l, t, r, b)); }
HBITMAP WINAPI TrackLoadBitmapA(HINSTANCE instance, LPCSTR name) { return Made(LoadBitmapA(instance, name)); }
HBITMAP WINAPI TrackCreateCompatibleBitmap(HDC dc, int w, int h) {
    return Made(CreateCompatibleBitmap(dc, w, h));
}
HBITMAP WINAPI TrackCreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
    return Made(CreateBitmap(w, h, planes, bits, data));
}
HFONT WINAPI TrackCreateFontIndirectA(const LOGFONTA* font) { return Made(CreateFontIndirectA(font)); }
HFONT WINAPI TrackCreateFontA(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline,
                              DWORD strike, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                              DWORD quality, DWORD pitch, LPCSTR face) {
    return Made(CreateFontA(h, w, esc, orient, weight, italic, underline, strike, charSet, outPrecision,
                            clipPrecision, quality, pitch, face));
}
HPEN WINAPI TrackCreatePen(int style, int width, COLORREF color) {
    return Made(CreatePen(style, width, color));
}
HDC WINAPI TrackCreateCompatibleDC(HDC dc) { return Made(CreateCompatibleDC(dc)); }
HDC WINAPI TrackCreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* mode) {
    return Made(CreateDCA(driver, device, port, mode));
}
HDC WINAPI TrackCreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* mode) {
    return Made(CreateICA(driver, device, port, mode));
}
BOOL WINAPI TrackDeleteObject(HGDIOBJ object) {
    const BOOL deleted = DeleteObject(object);
    // Erased only when the deletion succeeded: a bitmap still selected into a device context
    // cannot be deleted and stays counted. Erasing a handle that was made before the watch changes
    // nothing.
    if (deleted) LiveHandles().erase(object);
    return deleted;
}
BOOL WINAPI TrackDeleteDC(HDC dc) {
    const BOOL deleted = DeleteDC(dc);
    // Covers contexts from CreateCompatibleDC, CreateDCA and CreateICA alike, since DeleteDC ends
    // all three.
    if (deleted) LiveHandles().erase(dc);
    return deleted;
}

struct Replacement {
    const char* module;
    const char* name;
    void* tracker;
};

template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

// Watched modules call a tracker through a slot meant for the real function, so its signature and
// calling convention must match exactly. A creating call without a row here goes uncounted. The
// module is the DLL that is asked for the export, which is user32 for LoadBitmapA.
const Replacement Replacements[] = {
    {"gdi32.dll", "CreateSolidBrush", Address(TrackCreateSolidBrush)},
    {"gdi32.dll", "CreateRectRgnIndirect", Address(TrackCreateRectRgnIndirect)},
    {"gdi32.dll", "CreateRectRgn", Address(TrackCreateRectRgn)},
    {"user32.dll", "LoadBitmapA", Address(TrackLoadBitmapA)},
    {"gdi32.dll", "CreateCompatibleBitmap", Address(TrackCreateCompatibleBitmap)},
    {"gdi32.dll", "CreateBitmap", Address(TrackCreateBitmap)},
    {"gdi32.dll", "CreateFontIndirectA", Address(TrackCreateFontIndirectA)},
    {"gdi32.dll", "CreateFontA", Address(TrackCreateFontA)},
    {"gdi32.dll", "CreatePen", Address(TrackCreatePen)},
    {"gdi32.dll", "CreateCompatibleDC", Address(TrackCreateCompatibleDC)},
    {"gdi32.dll", "CreateDCA", Address(TrackCreateDCA)},
    {"gdi32.dll", "CreateICA", Address(TrackCreateICA)},
    {"gdi32.dll", "DeleteObject", Address(TrackDeleteObject)},
    {"gdi32.dll", "DeleteDC", Address(TrackDeleteDC)},
};

}  // namespace

GdiTracker::GdiTracker(std::initializer_list<HMODULE> modules) {
    LiveHandles().clear();
    for (HMODULE module : modules) {
        if (!module) continue;
        for (const Replacement& r : Replacements) {
            void* target = ExportedFunction(r.module, r.name);
            // Adds up slots, not functions: two modules that each import CreatePen through one
            // slot add 2. A function that no module imports adds 0.
            if (target) patched_ += patches_.Patch(module, target, r.tracker);
        }
    }
}

GdiTracker::~GdiTracker() {
    // The slots go back before the set is emptied, so a later call can no longer reach a tracker
    // and add to it.
    patches_.Restore();
    LiveHandles().clear();
}

size_t GdiTracker::Live() const { return LiveHandles().size(); }

}  // namespace kvrtc::test
