#include "tools/colour_list.h"

#include "base/gdi_objects.h"

namespace kvrtc::tools {

int16_t DlgColorListInit(HWND dialog, HWND list, COLORREF colour) {
    (void)dialog;
    RECT client;
    GetClientRect(list, &client);
    const int column = client.right / ColourColumns;
    SendMessageA(list, LB_SETCOLUMNWIDTH, column, 0);

    // Keep the client area where it was and wrap the frame around the new client size.
    RECT frame{0, 0, column * ColourColumns, client.bottom};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(list, GWL_EXSTYLE)));
    POINT origin{0, 0};
    MapWindowPoints(list, GetParent(list), &origin, 1);
    SetWindowPos(list, nullptr, origin.x + frame.left, origin.y + frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);

    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const COLORREF entry : ColourPalette)
        SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(entry));
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    if (count <= 0) return 0;
    for (int i = 0; i < count; ++i)
        if (static_cast<COLORREF>(SendMessageA(list, LB_GETITEMDATA, i, 0)) == colour)
            return static_cast<int16_t>(i);
    return static_cast<int16_t>(count - 1);
}

void DlgColorListMeasure(HWND dialog, MEASUREITEMSTRUCT& item, SIZE templateSize) {
    RECT area{};
    if (HWND list = GetDlgItem(dialog, static_cast<int>(item.CtlID))) {
        GetWindowRect(list, &area);
    } else {
        area = {0, 0, templateSize.cx, templateSize.cy};
        MapDialogRect(dialog, &area);
    }
    item.itemHeight = static_cast<UINT>((area.bottom - area.top) / 2);
    item.itemWidth = static_cast<UINT>(area.right - area.left);
}

void DlgColorListDrawItem(const DRAWITEMSTRUCT& item) {
    const auto colour = static_cast<COLORREF>(item.itemData);
    UniqueBrush brush{CreateSolidBrush(colour)};
    SelectedObject useBrush{item.hDC, brush.get()};
    SelectedObject usePen{item.hDC, GetStockObject(BLACK_PEN)};
    RECT box = item.rcItem;
    --box.right;
    --box.bottom;
    Rectangle(item.hDC, box.left, box.top, box.right, box.bottom);
    if (!(item.itemState & ODS_SELECTED)) return;
    InflateRect(&box, -1, -1);
    SelectObject(item.hDC, GetStockObject(WHITE_PEN));
    Rectangle(item.hDC, box.left, box.top, box.right, box.bottom);
    if (colour == RGB(0, 0, 0)) return;
    InflateRect(&box, -1, -1);
    SelectObject(item.hDC, GetStockObject(BLACK_PEN));
    Rectangle(item.hDC, box.left, box.top, box.right, box.bottom);
}

COLORREF DlgColorListSelection(HWND list, COLORREF fallback) {
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return fallback;
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? fallback : static_cast<COLORREF>(data);
}

}  // namespace kvrtc::tools
