// The host stand-ins behave as the library expects of the real host modules.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "kvrpe70/kvrpe70.h"
#include "kvvm70/kvvm70.h"

TEST_CASE("host heaps free single blocks, whole owners and themselves") {
    HostHeap* heap = HostHeapCreate(0);
    REQUIRE(heap);
    const HostOwner a = HostHeapNewOwner(heap);
    const HostOwner b = HostHeapNewOwner(heap);
    CHECK(a != b);
    void* first = HostAlloc(heap, 10, a);
    void* second = HostAlloc(heap, 20, a);
    char* copy = HostStrDup(heap, "text", b);
    REQUIRE(first);
    REQUIRE(second);
    REQUIRE(copy);
    CHECK(std::string(copy) == "text");
    CHECK(HostHeapBlockCount(heap) == 3);
    HostFree(heap, second);
    CHECK(HostHeapBlockCount(heap) == 2);
    std::memset(first, 'a', 10);
    void* grown = HostRealloc(heap, first, 100, a);
    REQUIRE(grown);
    CHECK(static_cast<char*>(grown)[9] == 'a');
    CHECK(HostHeapBlockCount(heap) == 2);
    HostFreeOwner(heap, a);
    CHECK(HostHeapBlockCount(heap) == 1);
    CHECK(std::string(copy) == "text");
    const int alive = HostHeapsAlive();
    HostHeapDestroy(heap);
    CHECK(HostHeapsAlive() == alive - 1);
}

TEST_CASE("the host tokenizer gives numbers and punctuation and takes tokens back") {
    HostTokenizer* tokenizer = HostTokenizerCreate(nullptr, 0, " 12-3, 7");
    REQUIRE(tokenizer);
    CHECK(std::string(HostTokenizerNext(tokenizer, 1)) == "12");
    CHECK(HostTokenizerPeekIs(tokenizer, 2));
    CHECK(std::string(HostTokenizerNext(tokenizer, 2)) == "-");
    CHECK(HostTokenizerNext(tokenizer, 2) == nullptr);  // "3" is no punctuation, and stays
    CHECK(std::string(HostTokenizerNext(tokenizer, 1)) == "3");
    const std::string comma = HostTokenizerNext(tokenizer, 0);
    HostTokenizerUnget(tokenizer, comma.c_str(), 1);
    CHECK(std::string(HostTokenizerNext(tokenizer, 0)) == ",");
    CHECK(std::string(HostTokenizerNext(tokenizer, 1)) == "7");
    CHECK(HostTokenizerNext(tokenizer, 0) == nullptr);
    HostTokenizerFree(tokenizer);
}

TEST_CASE("the report stand-in keeps rows and columns and answers the item procedure") {
    RpReset();
    CHECK(RpAddColumn("name", 1) == 1);
    CHECK(RpAddColumn("city", 0) == 2);
    CHECK(RpAddRow() == 1);
    CHECK(RpAddRow() == 2);
    RpSetText(2, 2, "Bern");
    char text[16] = {};
    HostRpGetItemText(nullptr, 2, 2, text, sizeof text, 0, 0);
    CHECK(std::string(text) == "Bern");
    CHECK(HostRpGetItemTextLength(nullptr, 2, 2, 0, 0) == 4);
    CHECK(HostRpWndProc(nullptr, RTCM_RPT_GETROWCOUNT, 0, 0) == 2);
    CHECK(HostRpColumnCanFocus(RpColumnList(), 1) == 1);
    CHECK(HostRpColumnCanFocus(RpColumnList(), 2) == 0);
    CHECK(std::string(HostRpGetColumnName(RpColumnList(), 2)) == "city");
    char buffer[64];
    CHECK(HostRpMsgEnter(nullptr, buffer) == 0);
    RpRefuseEnter(1);
    CHECK(HostRpMsgEnter(nullptr, buffer) != 0);
    RpRefuseEnter(0);
    RpReset();
}
