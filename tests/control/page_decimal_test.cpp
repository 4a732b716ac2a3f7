// Decimal values of the property pages: shown in thousandths, read back rounded.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "control/page_decimal.h"

using namespace kvrtc::control;

namespace {

constexpr int BoxId = 100;

class Box {
public:
    Box() {
        page_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
        CreateWindowA("EDIT", "", WS_CHILD, 0, 0, 100, 20, page_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(BoxId)), nullptr, nullptr);
    }
    ~Box() { DestroyWindow(page_); }
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    HWND Page() const { return page_; }
    std::string Text() const {
        char text[64] = {};
        GetDlgItemTextA(page_, BoxId, text, sizeof text);
        return text;
    }

private:
    HWND page_ = nullptr;
};

// The decimal sign comes from the user's regional settings, so expected texts are built with it
// and the test also passes where it is a comma.
std::string Separator() {
    char separator[10];
    GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
    return separator;
}

}  // namespace

TEST_CASE("decimal boxes show thousandths and read typed values back") {
    Box box;
    REQUIRE(GetDlgItem(box.Page(), BoxId));
    const std::string dot = Separator();
    struct Shown {
        long value;
        std::string text;
    };
    for (const Shown& c :
         {Shown{1500, "1" + dot + "500"}, Shown{0, "0" + dot + "000"}, Shown{25, "0" + dot + "025"},
          Shown{-500, "-0" + dot + "500"}, Shown{12345, "12" + dot + "345"}}) {
        RTC_SetDlgItemDecimal(box.Page(), BoxId, c.value);
        CHECK(box.Text() == c.text);
        CHECK(RTC_GetDlgItemDecimal(box.Page(), BoxId) == c.value);
    }
    struct Typed {
        const char* text;
        long value;
    };
    // Typed text may use a dot or a comma whatever the settings say. Digits past the third decimal
    // are dropped: 1.2345 gives 1234 and 0.0006 gives 0. Text without a number reads as 0.
    for (const Typed& c : {Typed{"1.5", 1500}, Typed{"1,5", 1500}, Typed{"1.2345", 1234}, Typed{"", 0},
                           Typed{"abc", 0}, Typed{"2", 2000}, Typed{"0.0006", 0}}) {
        CAPTURE(c.text);
        SetDlgItemTextA(box.Page(), BoxId, c.text);
        CHECK(RTC_GetDlgItemThousandths(box.Page(), BoxId) == c.value);
    }
    // Halves round away from zero on both sides, unlike rounding to even, which would give 2 and
    // -2.
    CHECK(RTC_RoundHalf(2.5, 0) == 3.0);
    CHECK(RTC_RoundHalf(-2.5, 0) == -3.0);
    CHECK(RTC_RoundHalf(1234.45, 1) == doctest::Approx(1234.5));
}
