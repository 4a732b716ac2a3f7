// The rows of the engine's message table agree with its routing protocol: which numbers
// go to the pane being edited, and which settings reach the body and both panes.
#include <doctest/doctest.h>

#include <windows.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/message_table.h"
#include "kvrtc/engine_messages.h"
#include "engine/std_msg_proc.h"

using namespace kvrtc;

namespace {

using Ranges = std::vector<std::pair<UINT, UINT>>;

// The protocol's lists, as ranges of message numbers.
const Ranges Forwarded = {
    {1044, 1046},
    {1064, 1064},
    {1067, 1067},
    {1069, 1071},
    {1074, 1075},
    {1084, 1086},
    {1094, 1098},
    {1101, 1106},
    {1109, 1109},
    {1112, 1122},
    {1125, 1131},
    {1134, 1136},
    {1138, 1138},
    {1140, 1141},
    {1143, 1144},
    {1154, 1154},
    {1159, 1160},
    {1165, 1166},
    {1175, 1175},
    {1186, 1186},
    {1194, 1194},
    {1208, 1208},
    {1218, 1219},
    {1221, 1225},
    {1230, 1230},
    {1234, 1234},
    {1236, 1236},
    {1240, 1242},
    {1244, 1245},
    {1251, 1253},
    {1264, 1265},
    {1277, 1281},
    {1288, 1288},
    {1292, 1292},
    {1294, 1294},
    {1296, 1299},
    {1301, 1301},
    {1313, 1315},
    {1320, 1323},
    {1331, 1331},
    {1333, 1335},
    {1337, 1339},
    {1341, 1345},
    {1347, 1354},
    {1357, 1358},
    {1361, 1363},
    {1366, 1372},
    {1375, 1375},
    {1378, 1378},
    {1385, 1385},
    {1388, 1388},
    {1391, 1400},
    {1403, 1403},
    {1412, 1414},
    {1434, 1440},
    {1444, 1444},
    {1453, 1454},
    {1594, 1596},
    {1605, 1611},
    // Beside 1320 and 1322, so that the host shows and applies the header's own font.
    {1429, 1430},
};
const Ranges Broadcast = {
    {1065, 1065}, {1226, 1226}, {1228, 1229}, {1231, 1231}, {1233, 1233}, {1237, 1239}, {1243, 1243},
    {1246, 1250}, {1271, 1271}, {1274, 1274}, {1293, 1293}, {1295, 1295}, {1324, 1326}, {1329, 1329},
    {1355, 1355}, {1360, 1360}, {1364, 1364}, {1373, 1373}, {1376, 1376}, {1380, 1380}, {1383, 1384},
    {1386, 1386}, {1401, 1401}, {1404, 1404}, {1407, 1407}, {1410, 1410}, {1419, 1419}, {1604, 1604},
};

size_t Count(const Ranges& ranges) {
    size_t n = 0;
    for (auto [first, last] : ranges) n += last - first + 1;
    return n;
}

bool In(const Ranges& ranges, UINT message) {
    for (auto [first, last] : ranges)
        if (message >= first && message <= last) return true;
    return false;
}

}  // namespace

TEST_CASE("every engine message is routed as the protocol lists it") {
    // With the 14 standard messages the protocol's forwarded list has 184 numbers; the
    // screen-font questions join them.
    REQUIRE(Count(Forwarded) == 172);
    REQUIRE(Count(Broadcast) == 38);
    std::set<UINT> seen;
    for (const MessageRow* entry : EngineMessageRows()) {
        const MessageRow& row = *entry;
        CAPTURE(row.message);
        CHECK(seen.insert(row.message).second);
        CHECK(row.message >= FirstEngineMessage);
        CHECK(row.message <= LastEngineMessage);
        CHECK(bool(row.handler));
        const Route expected = In(Forwarded, row.message)   ? Route::Pane
                               : In(Broadcast, row.message) ? Route::All
                                                            : Route::Own;
        // Clearing the modified flag is forwarded to no pane: the owner clears all three.
        const Route route = row.route == Route::PaneUnlessZero ? Route::Pane : row.route;
        CHECK(route == expected);
        CHECK((row.route == Route::PaneUnlessZero) == (row.message == VXM_SETMODIFY));
        CHECK(FindMessageRow(row.message) == &row);
    }
    CHECK(FindMessageRow(FirstEngineMessage - 1) == nullptr);
    CHECK(FindMessageRow(LastEngineMessage + 1) == nullptr);
}

TEST_CASE(
    "the standard messages that go to the pane being edited are those of the protocol, session end aside") {
    const std::set<UINT> forwarded = {WM_SETREDRAW, WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETFONT,
                                      WM_GETFONT,   WM_CHAR,    WM_HSCROLL, WM_VSCROLL,       WM_CUT,
                                      WM_COPY,      WM_PASTE,   WM_CLEAR};
    for (UINT msg = 0; msg < WM_USER; ++msg) {
        const StdRow* row = FindStdRow(msg);
        if (!row) continue;
        CAPTURE(msg);
        CHECK((row->route == Route::Pane) == (forwarded.count(msg) == 1));
    }
    // The owner answers WM_ENDSESSION for its panes, which share its store.
    REQUIRE(FindStdRow(WM_ENDSESSION) != nullptr);
    CHECK(FindStdRow(WM_ENDSESSION)->route == Route::Own);
}
