// The page list index answers as a walk of the plain list would.
#include <doctest/doctest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "store/page_order.h"

using namespace kvrtc;

namespace {

// Holds the indexed page list to the answers of a plain vector whose front is the list's head. Two
// free functions scan the vector, from the front for room and from the back for an evictable page,
// and the random test makes the same change to both structures before comparing their answers.
// Pages are numbered from 0 as they are added and stay for good, so the size of the list is the
// next page number. A last test bounds the height of the tree.
struct ListedPage {
    std::uint32_t page;
    std::uint16_t largestFree;
    bool evictable;
};

std::uint32_t FirstWithFree(const std::vector<ListedPage>& list, std::uint16_t need) {
    for (const ListedPage& p : list)
        if (p.largestFree >= need) return p.page;
    return PageOrder::None;
}

std::uint32_t LastEvictable(const std::vector<ListedPage>& list) {
    const auto last =
        std::find_if(list.rbegin(), list.rend(), [](const ListedPage& p) { return p.evictable; });
    return last == list.rend() ? PageOrder::None : last->page;
}

}  // namespace

TEST_CASE("page order: new pages and moved pages go to the head") {
    PageOrder order;
    CHECK(order.FirstWithFree(1) == PageOrder::None);
    CHECK(order.LastEvictable() == PageOrder::None);
    for (std::uint32_t i = 0; i < 4; ++i) REQUIRE(order.AddAtHead(i, 10, true));
    CHECK(order.InListOrder() == std::vector<std::uint32_t>{3, 2, 1, 0});
    order.MoveToHead(1);
    CHECK(order.InListOrder() == std::vector<std::uint32_t>{1, 3, 2, 0});
    CHECK(order.LastEvictable() == 0);
    order.Update(0, 10, false);
    CHECK(order.LastEvictable() == 2);
    CHECK(order.FirstWithFree(10) == 1);
    CHECK(order.FirstWithFree(11) == PageOrder::None);
    CHECK_FALSE(order.AddAtHead(7, 10, true));  // pages come in page-table order
}

TEST_CASE("page order: random changes answer as the plain list does") {
    PageOrder order;
    std::vector<ListedPage> list;
    std::mt19937 random(1);
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t roll = random() % 10;
        if (list.empty() || roll == 0) {
            // Drawing into named values first fixes the order of the random numbers; as call
            // arguments they could be evaluated in any order, and the run could differ between
            // compilers.
            const auto page = static_cast<std::uint32_t>(list.size());
            const auto largest = static_cast<std::uint16_t>(random() % 200);
            const bool evictable = random() % 2;
            REQUIRE(order.AddAtHead(page, largest, evictable));
            list.insert(list.begin(), ListedPage{page, largest, evictable});
        } else if (roll < 3) {
            const std::uint32_t page = random() % list.size();
            order.MoveToHead(page);
            const auto it =
                std::find_if(list.begin(), list.end(), [&](const ListedPage& p) { return p.page == page; });
            // Rotating brings the page to the front and shifts those before it back by one: 3, 2,
            // 1, 0 with page 1 picked becomes 1, 3, 2, 0.
            std::rotate(list.begin(), it, it + 1);
        } else {
            const std::uint32_t page = random() % list.size();
            auto it =
                std::find_if(list.begin(), list.end(), [&](const ListedPage& p) { return p.page == page; });
            it->largestFree = static_cast<std::uint16_t>(random() % 200);
            it->evictable = random() % 3 == 0;
            order.Update(page, it->largestFree, it->evictable);
        }
        // Free sizes stay below 200, so needs of 200 to 219 exercise the answer None, while a need
        // of 0 is met by the page at the head.
        const auto need = static_cast<std::uint16_t>(random() % 220);
        REQUIRE(order.FirstWithFree(need) == FirstWithFree(list, need));
        REQUIRE(order.LastEvictable() == LastEvictable(list));
    }
    std::vector<std::uint32_t> expected;
    expected.reserve(list.size());
    for (const ListedPage& p : list) expected.push_back(p.page);
    CHECK(order.InListOrder() == expected);
}

TEST_CASE("page order: the cost of a query does not grow with the number of pages") {
    // Every query and update walks one path of the tree, so a height that stays
    // logarithmic bounds the cost of an allocation, whatever the page count.
    PageOrder order;
    std::uint32_t page = 0;
    std::mt19937 random(7);
    for (const std::uint32_t pages : {1000u, 65535u}) {
        // The counter carries over, so the second round adds pages 1000 to 65534 to the same tree.
        for (; page < pages; ++page) {
            REQUIRE(order.AddAtHead(page, 100, true));
            if (page % 3 == 0) order.MoveToHead(random() % (page + 1));
        }
        CAPTURE(pages);
        // A perfectly balanced binary tree of 65,535 nodes is 16 levels high; 64 allows four times
        // that.
        CHECK(order.Height() <= 64);  // a list would be `pages` high
    }
}
