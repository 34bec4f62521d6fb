/*
 * Runs route text, mostly built in memory, through the route managers and checks the links,
 * refusals, searches, flags and written text that come of it. Each RouteTest case first gets a
 * StepMap as the global map manager and Platforms::test as the platform hook, because loading and
 * searching ask the ground, the walls and the platforms through those globals. A case shapes that
 * world through stepHeight, wall and Platforms::hit, loads a route with load(), then looks at the
 * waypoints by index. The last test needs no map and walks the links of a waypoint filled in by
 * hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/route_file_writer.h"

using zbtest::routeFile;
using zbtest::RouteRecord;

namespace {

// A text stream over a private copy of the file's bytes.
struct TextFile {
    explicit TextFile(const std::string& text) : bytes(text.begin(), text.end()) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    // Must stay declared above stream: members are built in this order, and stream takes its
    // pointer and length from bytes. Resizing bytes afterwards would leave stream with a stale
    // pointer.
    std::vector<char> bytes;
    RamStream stream{bytes.data(), int(bytes.size())};
};

// The tests' map: flat ground at 0 with a step of `stepHeight` at x >= 50,
// walls across every line when `wall` is set.
struct StepMap final : Game::MapMgr {
    float stepHeight = 0;
    bool wall = false;

    // Only x counts, and x = 50 itself is already on the step. Both ground queries below go
    // through here, so they cannot disagree.
    float height(const Vector3f& p) const { return p.x >= 50 ? stepHeight : 0; }
    void doAnimation() override {}
    void doSetView(int) override {}
    void doViewCalc() override {}
    void getBoundBox2d(BoundBox2d&) override {}
    void getBoundBox(BoundBox&) override {}
    int traceMove(Game::MoveInfo&, float) override { return 0; }
    float getMinY(const Vector3f& p) override { return height(p); }
    // Lowest and highest are the same height, so there is one floor at every point and nothing
    // above it.
    void getCurrTri(Game::CurrTriInfo& info) override {
        info.lowestHeight = info.highestHeight = height(info.position);
    }
    // The ray's ends are not looked at: with wall set, every walls-only ray is blocked, however
    // short, and other rays pass.
    bool findRayIntersection(Game::RayIntersectInfo& ray) override { return wall && ray.wallsOnly; }
    void drawCollision(Graphics&, Sys::Sphere&) override {}
};

// The platform manager's answer to the line check.
struct Platforms {
    // Static because test is handed over as a plain function with no object. It therefore outlives
    // a test, and SetUp has to clear it.
    static inline bool hit = false;
    static bool test(const Vector3f&, const Vector3f&, float) { return hit; }
};

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::mapMgr = &map;
        Platforms::hit = false;
        Game::setRoutePlatformTest(Platforms::test);
    }
    // The map dies with the fixture, so the global pointer to it must not outlast the test.
    void TearDown() override {
        Game::mapMgr = nullptr;
        Game::setRoutePlatformTest(nullptr);
    }

    // Links are judged against the ground during the read, so a case that depends on a step sets
    // stepHeight before calling this. The text and its stream are gone on return.
    static bool load(Game::RouteMgr& mgr, const std::string& text) {
        TextFile file(text);
        return mgr.read(file.stream);
    }

    StepMap map;
};

// Copies only the slots in use, in stored order, so comparisons depend on the order too. No back
// links gives an empty vector.
std::vector<int> backLinks(Game::WayPoint* wp) { return {wp->fromLinks, wp->fromLinks + wp->numFromLinks}; }

// Both records have y = 0, so the rise comes from the map alone: waypoint 0 at x = 0 stands on 0,
// waypoint 1 at x = 100 on stepHeight. A difference of 25 still earns the back link, 26 does not.
TEST_F(RouteTest, BackLinksFollowTheGround) {
    struct Case {
        float rise;
        std::vector<int> links; // of waypoint 0, all to waypoint 1
        std::vector<int> back;  // waypoint 1's backward links
        const char* why;
    } const cases[] = {
        {0, {1}, {0}, "flat: walkable both ways"},
        {0, {1, 1}, {0}, "listed twice, linked back once"},
        {25, {1}, {0}, "a 25-unit step is still walkable"},
        {26, {1}, {}, "a 26-unit rise is one way only"},
    };
    for (const Case& c : cases) {
        map.stepHeight = c.rise;
        Game::GameRouteMgr mgr;
        ASSERT_TRUE(load(mgr, routeFile({{0, c.links, 0, 0, 0}, {1, {}, 100, 0, 0}}))) << c.why;
        EXPECT_EQ(backLinks(mgr.getWayPoint(1)), c.back) << c.why;
        // Waypoint 1 lists no links, so nothing may lead back to waypoint 0.
        EXPECT_TRUE(backLinks(mgr.getWayPoint(0)).empty()) << c.why;
    }
}

// Waypoints 1 to 9 all link to 0 over flat ground, so each asks for a back-link slot there. Eight
// fill it, and the one from waypoint 9 makes the load panic, naming the full waypoint and the one
// that asked.
TEST_F(RouteTest, NinthBackLinkStops) {
    std::vector<RouteRecord> records = {{0, {}, 0, 0, 0}};
    for (int i = 1; i <= 9; ++i) records.push_back({i, {0}, float(i), 0, 0});
    EXPECT_TRUE(panicsWith(
        [&] {
            Game::GameRouteMgr mgr;
            load(mgr, routeFile(records));
        },
        "too many to-links (wpB=0) (wpA=9)"));
    records.pop_back(); // eight fit
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile(records)));
    EXPECT_EQ(mgr.getWayPoint(0)->numFromLinks, 8);
}

// The file numbers its waypoints 5, 6 and 7, yet its links 1 and 2 already mean the new numbers 0
// to 2. So the record numbered 6, now waypoint 1, is the one that links to waypoint 2.
TEST_F(RouteTest, EditorRouteIsRenumberedInReadingOrder) {
    Game::EditorRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{5, {1}, 0, 0, 0}, {6, {2}, 10, 0, 0}, {7, {}, 20, 0, 0}})));
    ASSERT_EQ(mgr.numWayPoints, 3);
    for (int i = 0; i < 3; ++i) ASSERT_NE(mgr.getWayPoint(int16_t(i)), nullptr) << i;
    EXPECT_EQ(mgr.getWayPoint(5), nullptr);
    EXPECT_FLOAT_EQ(mgr.getWayPoint(2)->position.x, 20);
    EXPECT_EQ(backLinks(mgr.getWayPoint(2)), std::vector<int>{1});
}

TEST_F(RouteTest, BadFilesAreRefusedWithOneLine) {
    // Source of the damaged cases. Cutting at the last "10.0" ends the text inside waypoint 1's
    // position; replacing the first character, the count 2, with 0 or 1 leaves records uncounted.
    const std::string good = routeFile({{0, {1}, 0, 0, 0}, {1, {0}, 10, 0, 0}});
    struct Case {
        std::string text;
        const char* line; // part of the one refusal line
        bool editorToo = true;
    } const cases[] = {
        {routeFile({{0, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0, 0}, {1, {}, 1, 0, 0}}), "waypoint 0: more links"},
        {routeFile({{0, {}, 0, 0, 0}, {1, {2}, 1, 0, 0}}), "waypoint 1: a link to an unknown waypoint"},
        {routeFile({{0, {-2}, 0, 0, 0}}), "waypoint 0: a link to an unknown"},
        {routeFile({{0, {}, 0, 0, 0}, {-1, {0}, 1, 0, 0}}), "waypoint 1: an index outside the route",
         false}, // the editor numbers its waypoints itself
        {"", "cut short before the waypoint count"},
        {good.substr(0, good.rfind("10.0")), "waypoint 1: cut short in its position"},
        {good.substr(0, good.find("# link")), "waypoint 0: cut short"},
        {good.substr(0, good.find("1 \t# numLinks")), "waypoint 0: cut short before its links"},
        {"9999 \t# numWayPoints\r\n", "waypoint count past the file's end"},
        // A count line damaged down leaves records it does not count.
        {"0" + good.substr(1), "records past its waypoint count"},
        {"1" + good.substr(1), "records past its waypoint count"},
        {std::string(good.size(), '\0'), "refused"},
    };
    for (const Case& c : cases) {
        // Pass 0 reads with the game's manager, pass 1 with the editor's. A case with editorToo
        // false skips the second pass.
        for (int editor = 0; editor < (c.editorToo ? 2 : 1); ++editor) {
            Game::GameRouteMgr game;
            Game::EditorRouteMgr edit;
            Game::RouteMgr& mgr = editor ? static_cast<Game::RouteMgr&>(edit) : game;
            ::testing::internal::CaptureStdout();
            const bool ok = load(mgr, c.text);
            const std::string out = ::testing::internal::GetCapturedStdout();
            EXPECT_FALSE(ok) << c.line;
            // A refusal must not leave a half-read route behind.
            EXPECT_EQ(mgr.numWayPoints, 0) << c.line;
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            // The first line break must be the last character. Empty output would pass here as
            // well, since npos equals 0 - 1, but the check above has failed by then.
            EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        }
    }
}

// The loader names the file it reads; the refusal's line carries it.
TEST_F(RouteTest, ARefusalNamesTheFileBeingRead) {
    Game::GameRouteMgr mgr;
    // load() is given only the text, so the name reaches the refusal through this object, which
    // has to be alive during the read.
    const QUTException::ReadingGameFile reading("user/Yovan/sample/route.txt");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(load(mgr, ""));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Route] route file user/Yovan/sample/route.txt refused: cut short"), std::string::npos) << out;
}

TEST_F(RouteTest, WrittenRouteReadsBack) {
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{0, {1, 2}, 1.5f, 2, 3, 7}, {1, {}, 50, 0, 0}, {2, {0}, 0, 0, 80}})));
    std::vector<char> out(4096);
    RamStream writer(out.data(), int(out.size()));
    writer.mode = STREAM_MODE_TEXT;
    writer.tabDepth = 0;
    mgr.write(writer);
    Game::GameRouteMgr again;
    // position is the number of bytes written. The rest of the buffer is still zeros and must not
    // be read as part of the route.
    ASSERT_TRUE(load(again, std::string(out.data(), size_t(writer.position))));
    ASSERT_EQ(again.numWayPoints, 3);
    Game::WayPoint* wp = again.getWayPoint(0);
    EXPECT_EQ(wp->numToLinks, 2);
    EXPECT_EQ(wp->toLinks[1], 2);
    EXPECT_EQ(wp->position, Vector3f(1.5f, 2, 3));
    EXPECT_FLOAT_EQ(wp->radius, 7);
    // Only waypoint 2 links to 0, and both stand on flat ground, so the reload finds this one back
    // link again.
    EXPECT_EQ(backLinks(again.getWayPoint(0)), std::vector<int>{2});
}

TEST_F(RouteTest, NearestWayPoint) {
    Game::GameRouteMgr mgr;
    // 0 is 299 away, 1 is 300 away, 2 is blocked and nearest, 3 in water.
    ASSERT_TRUE(load(mgr, routeFile({{0, {}, 299, 0, 0}, {1, {}, 0, 0, 300}, {2, {}, 5, 0, 0}, {3, {}, 0, 0, 6}})));
    // Flags are set after loading and hold for all cases. Waypoints 2 and 3, at distances 5 and 6,
    // would otherwise win every search; without a condition 2 still does.
    mgr.getWayPoint(2)->setPassable(false);
    mgr.getWayPoint(3)->setInWater(true);
    WPFindCond find;
    struct Case {
        bool lineCheck, wall;
        Game::WPCondition* condition;
        int expected;
        const char* why;
    } const cases[] = {
        {false, false, nullptr, 2, "nearest of all"},
        {false, false, &find, 0, "blocked and wet waypoints are passed over"},
        {true, false, &find, 0, "a clear line keeps the nearest"},
        {true, true, &find, 1, "a wall hides the one under 300; at 300 no line is traced"},
    };
    for (const Case& c : cases) {
        map.wall = c.wall;
        Game::WPSearchArg arg(Vector3f(0, 0, 0), c.condition, c.lineCheck, 10.0f);
        Game::WayPoint* wp = mgr.getNearestWayPoint(arg);
        ASSERT_NE(wp, nullptr) << c.why;
        EXPECT_EQ(wp->index, c.expected) << c.why;
    }
    map.wall = false;
    Platforms::hit = true; // a platform in the way hides it too
    Game::WPSearchArg arg(Vector3f(0, 0, 0), &find, true, 10.0f);
    EXPECT_EQ(mgr.getNearestWayPoint(arg)->index, 1);
    // Now 0 is hidden by the platform, 1 and 2 are blocked and 3 is wet, so the search has to
    // answer null.
    mgr.getWayPoint(1)->setPassable(false);
    EXPECT_EQ(mgr.getNearestWayPoint(arg), nullptr);
}

// The nearer end is chosen by distance, not by the edge's direction: at (130, 0, 120) it is
// waypoint 2, where the second edge ends. One blocked end does not rule an edge out by itself, as
// the second edge still answers while waypoint 1 is blocked.
TEST_F(RouteTest, NearestEdge) {
    // 0 -> 1 along x (radius 10 each), 1 -> 2 along z.
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{0, {1}, 0, 0, 0}, {1, {2}, 100, 0, 0}, {2, {}, 100, 0, 100}})));
    struct Case {
        Vector3f at;
        int blocked; // bits: waypoints flagged blocked
        int nearer, farther;
        const char* why;
    } const cases[] = {
        {{30, 0, 20}, 0, 0, 1, "beside the first edge, nearer its start"},
        {{-50, 0, 0}, 0, 0, 1, "beyond the start: measured to the start minus its radius"},
        {{130, 0, 120}, 0, 2, 1, "beyond the far end of the second edge"},
        {{30, 0, 20}, 0b011, 1, 2, "both ends blocked: the other edge"},
        {{-50, 0, 0}, 0b001, 1, 2, "behind the blocked end of the first edge: the other edge"},
        {{30, 0, 20}, 0b001, 0, 1, "in front of the blocked end the edge still counts"},
    };
    for (const Case& c : cases) {
        // Bit i stands for waypoint i, so 0b011 blocks 0 and 1. Every waypoint is set in each
        // case, which also lifts the blocks of the case before.
        for (int i = 0; i < 3; ++i) mgr.getWayPoint(int16_t(i))->setPassable(!(c.blocked >> i & 1));
        Game::WPEdgeSearchArg arg(c.at);
        ASSERT_TRUE(mgr.getNearestEdge(arg)) << c.why;
        EXPECT_EQ(arg.nearer->index, c.nearer) << c.why;
        EXPECT_EQ(arg.farther->index, c.farther) << c.why;
    }
}

// Filters that leave the first edge out and so answer the second one.
TEST_F(RouteTest, NearestEdgeFilters) {
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{0, {1}, 0, 0, 0}, {1, {2}, 100, 0, 0}, {2, {}, 100, 0, 100}})));
    mgr.getWayPoint(0)->setBridge(true);
    // Waypoint 2 alone is in room 7, so only the second edge touches that room. One end inside is
    // enough.
    mgr.getWayPoint(2)->addRoom(7);
    Game::WPIndexList firstOut;
    firstOut.indices[0] = 0;
    firstOut.count = 1;
    struct Case {
        uint8_t avoidBridges;
        Game::WPIndexList* exclude;
        int16_t room;
        bool found;
        const char* why;
    } const cases[] = {
        {0, nullptr, -1, true, "no filter: the first edge"}, {1, nullptr, -1, true, "its start is on a bridge"},
        {0, &firstOut, -1, true, "its start is excluded"},   {0, nullptr, 7, true, "neither end is in the room"},
        {0, nullptr, 9, false, "no edge touches the room"},
    };
    for (const Case& c : cases) {
        Game::WPEdgeSearchArg arg(Vector3f(30, 0, 20));
        arg.avoidBridges = c.avoidBridges;
        arg.exclude = c.exclude;
        arg.room = c.room;
        ASSERT_EQ(mgr.getNearestEdge(arg), c.found) << c.why;
        if (!c.found) continue;
        // Only the unfiltered case may answer edge 0 to 1. The others fall back to 1 to 2, where 1
        // is nearer to (30, 0, 20): about 73 against 106.
        const bool first = c.avoidBridges == 0 && !c.exclude && c.room == -1;
        EXPECT_EQ(arg.nearer->index, first ? 0 : 1) << c.why;
        EXPECT_EQ(arg.farther->index, first ? 1 : 2) << c.why;
    }
}

TEST_F(RouteTest, ZeroLengthEdgeIsSkippedWithOneLine) {
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{0, {1}, 0, 0, 0}, {1, {2}, 0, 0, 0}, {2, {}, 100, 0, 0}})));
    Game::WPEdgeSearchArg arg(Vector3f(40, 0, 5));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(mgr.getNearestEdge(arg));
    // Searched again inside the capture: the edge between waypoints 0 and 1, both at the origin,
    // may be reported only the first time.
    mgr.getNearestEdge(arg);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(arg.nearer->index, 1); // the edge from the second spot on
    EXPECT_EQ(arg.farther->index, 2);
    EXPECT_NE(out.find("wpA(0) and wpB(1) cause singularity"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

TEST_F(RouteTest, WaterFlagsRoomsAndClosing) {
    Game::GameRouteMgr mgr;
    ASSERT_TRUE(load(mgr, routeFile({{0, {}, 0, 500, 0}, {1, {}, 60, 500, 0}, {2, {}, 0, 500, 0}})));
    // Waypoints 0 and 2 stand on ground 0, 1 on ground 30; the water's
    // surface is at 10 over all of them.
    map.stepHeight = 30;
    // The box reaches from y = -10 to 10, so ground 0 is under the surface, while ground 30 and
    // the bridge's 500 are above it.
    BoundBox box;
    box.min = Vector3f(-500, -10, -500);
    box.max = Vector3f(500, 10, 500);
    Game::AABBWaterBox* water = map.seaMgr->addBox(box);
    water->surface = 10;
    mgr.getWayPoint(2)->setBridge(true);  // keeps its own height, 500
    mgr.getWayPoint(1)->setInWater(true); // cleared by the refresh
    map.route = &mgr;
    map.refreshWaterFlags(); // as when a box has drained
    // mgr is local and dies before the fixture's map, so the map must let go of it.
    map.route = nullptr;
    EXPECT_TRUE(mgr.getWayPoint(0)->isFlag(Game::WayPoint::kInWater));
    EXPECT_FALSE(mgr.getWayPoint(1)->isFlag(Game::WayPoint::kInWater));
    EXPECT_FALSE(mgr.getWayPoint(2)->isFlag(Game::WayPoint::kInWater));
    water->flag = 0; // an inactive box holds no waypoint
    // Called on the manager directly, since the map no longer has a route.
    mgr.refreshWaterFlags();
    EXPECT_FALSE(mgr.getWayPoint(0)->isFlag(Game::WayPoint::kInWater));

    mgr.getWayPoint(0)->addRoom(3);
    mgr.getWayPoint(1)->addRoom(4);
    mgr.getWayPoint(1)->addRoom(3);
    // Closing everything comes first, then one room is opened. Waypoint 1 is in rooms 4 and 3 and
    // opens because one open room is enough; waypoint 2 is in no room and stays closed.
    mgr.closeAll();
    mgr.openRoom(3);
    EXPECT_FALSE(mgr.getWayPoint(0)->isFlag(Game::WayPoint::kClosed));
    EXPECT_FALSE(mgr.getWayPoint(1)->isFlag(Game::WayPoint::kClosed));
    EXPECT_TRUE(mgr.getWayPoint(2)->isFlag(Game::WayPoint::kClosed));
}

TEST(WayPointLinksTest, ForwardThenBackwardSkippingEmptySlots) {
    Game::WayPoint wp;
    // The count covers slots, not links: it includes the empty slot 1, which the walk has to step
    // over to reach the 6 in slot 2.
    wp.numToLinks = 3;
    wp.toLinks[0] = 4;
    wp.toLinks[2] = 6; // slot 1 stays -1
    wp.numFromLinks = 1;
    wp.fromLinks[0] = 9;
    for (bool back : {false, true}) {
        std::vector<int> seen;
        // With back set, the backward links follow the forward ones and do not replace them.
        Game::WayPointLinks links(&wp, back);
        for (links.first(); !links.isDone(); links.next()) seen.push_back(*links);
        EXPECT_EQ(seen, back ? std::vector<int>({4, 6, 9}) : std::vector<int>({4, 6}));
    }
}

} // namespace
