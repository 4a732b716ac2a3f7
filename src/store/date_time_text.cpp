#include "store/date_time_text.h"

#include <cstring>

#include "base/try_alloc.h"
#include "store/page_store.h"

namespace kvrtc {

namespace {

// The stamps keep one fixed form whatever the user's locale.
constexpr LCID StampLocale = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
constexpr char DatePicture[] = "yyyy-MM-dd";
constexpr char TimePicture[] = "HH.mm.ss";

}  // namespace

std::string FormatDateTimeText(const SYSTEMTIME& time) {
    char date[16] = {};
    char clock[16] = {};
    if (!GetDateFormatA(StampLocale, 0, &time, DatePicture, date, sizeof date)) return {};
    if (!GetTimeFormatA(StampLocale, 0, &time, TimePicture, clock, sizeof clock)) return {};
    std::string text;
    if (!TryAlloc([&] { text = std::string(date) + "-" + clock; })) return {};
    return text;
}

bool MakeDateTimeText(PageStore& store, PageHandle& text) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string stamp = FormatDateTimeText(now);
    if (stamp.empty()) return false;
    const auto size = static_cast<uint32_t>(stamp.size() + 1);
    const PageHandle block = text ? PageStoreReAlloc(store, text, size) : PageStoreAlloc(store, size);
    PageLock data(store, block);
    if (!data) {
        // A resize that moved the block has freed the old one; the new one holds its text.
        if (block && !text) PageStoreFree(store, block);
        if (block && text) text = block;
        return false;
    }
    std::memcpy(data.Data(), stamp.c_str(), size);
    text = block;
    return true;
}

}  // namespace kvrtc
