#include "engine/gray_output.h"

extern "C" BOOL CALLBACK GrayOutputFunc(HDC dc, LPARAM data, int count) {
    const auto* record = reinterpret_cast<const kvrtc::GrayTextRecord*>(data);
    if (!record) return FALSE;
    SetTextAlign(dc, GetTextAlign(record->source));
    return ExtTextOutA(dc, record->x, record->y, record->options, record->clip, record->text,
                       static_cast<UINT>(count), record->advances);
}

extern "C" void WINAPI PaginateFunc(DWORD, DWORD, DWORD, DWORD) {}
