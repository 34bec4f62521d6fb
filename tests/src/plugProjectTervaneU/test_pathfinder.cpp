#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Map/WayPoint.h"
#include "Game/Map/pathfinder.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/route_file_writer.h"

using Game::PathfindContext;
using Game::Pathfinder;
using Game::PathfindRequest;
using Game::WayPoint;

namespace {

// A route read from its text, without a map, so every link is walked both
// ways unless a search keeps to forward links.
struct Route {
    explicit Route(const std::vector<zbtest::RouteRecord>& records) {
        const std::string text = zbtest::routeFile(records);
        std::vector<char> bytes(text.begin(), text.end());
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
        loaded = mgr.read(stream);
    }
    // A path finder made over this route names it as the stage's route; the
    // name must not outlive it (a later case's items would ask it).
    ~Route() {
        if (Pathfinder::routeMgr == &mgr) Pathfinder::routeMgr = nullptr;
    }
    WayPoint* at(int i) { return mgr.getWayPoint(int16_t(i)); }

    Game::GameRouteMgr mgr;
    bool loaded = false;
};

// 0 - 1 - 2 along x, a detour 0 - 3 - 2 above it, and 4 alone.
Route square() {
    return Route(
        {{0, {1, 3}, 0, 0, 0}, {1, {2}, 100, 0, 0}, {2, {}, 200, 0, 0}, {3, {2}, 100, 0, 150}, {4, {}, 900, 0, 900}});
}

// A path finder of `contexts` searches over the square.
struct Searches {
    explicit Searches(int contexts) { finder.create(contexts, &route.mgr); }
    // The finder's route goes with this record: no later test may reach it.
    ~Searches() { Pathfinder::routeMgr = nullptr; }
    Searches(const Searches&) = delete;
    Searches& operator=(const Searches&) = delete;
    Route route = square();
    Pathfinder finder;
};

// Runs the search to its end; answers the frames it took (-1 past a bound).
int runToEnd(Pathfinder& finder, uint32_t handle) {
    for (int frame = 1; frame <= 100; ++frame) {
        finder.update();
        if (finder.check(handle) != PathfindContext::kSearching) return frame;
    }
    return -1;
}

std::vector<int> pathOf(Pathfinder& finder, uint32_t handle) {
    Game::PathNode* node = nullptr;
    const int count = finder.getResultPath(handle, node);
    std::vector<int> path;
    for (; node; node = node->nextOnPath) path.push_back(node->wpIndex);
    EXPECT_EQ(int(path.size()), count);
    return path;
}

TEST(Pathfinder, SearchesEndInPathsOrFailure) {
    struct Case {
        int start, goal;
        uint8_t flags;
        int blocked, water, bridge, closed; // one waypoint each, -1 for none
        std::vector<int> path;              // empty: the search fails
        const char* why;
    } const cases[] = {
        {2, 2, 0, -1, -1, -1, -1, {2}, "start = goal: found on the first step"},
        {0, 2, 0, -1, -1, -1, -1, {0, 1, 2}, "the short way"},
        {0, 2, 0x01, 1, -1, -1, -1, {0, 3, 2}, "around a blocked waypoint"},
        {0, 2, 0x00, 1, -1, -1, -1, {0, 1, 2}, "blocked waypoints count only when asked"},
        {0, 2, 0x00, -1, 1, -1, -1, {0, 3, 2}, "around water"},
        {0, 2, 0x02, -1, 1, -1, -1, {0, 1, 2}, "through water when allowed"},
        {0, 2, 0x06, -1, 0, 1, -1, {0, 3, 2}, "no bridge straight out of water"},
        {0, 2, 0x00, -1, -1, -1, 1, {0, 3, 2}, "around a closed waypoint"},
        {0, 2, 0x40, -1, -1, -1, 1, {0, 1, 2}, "through it when closed ones are allowed"},
        {1, 0, 0x00, -1, -1, -1, -1, {}, "forward links only: no way back"},
        {1, 0, 0x80, -1, -1, -1, 1, {1, 0}, "back links lead back; a closed start is left"},
        {0, 4, 0x80, -1, -1, -1, -1, {}, "unreachable"},
    };
    for (const Case& c : cases) {
        Route route = square();
        ASSERT_TRUE(route.loaded);
        if (c.blocked >= 0) route.at(c.blocked)->setPassable(false);
        if (c.water >= 0) route.at(c.water)->setInWater(true);
        if (c.bridge >= 0) route.at(c.bridge)->setBridge(true);
        if (c.closed >= 0) route.at(c.closed)->setOpen(false);
        Pathfinder finder;
        finder.create(4, &route.mgr);
        PathfindRequest request(int16_t(c.start), int16_t(c.goal), c.flags);
        const uint32_t handle = finder.start(request);
        const int frames = runToEnd(finder, handle);
        ASSERT_GT(frames, 0) << c.why;
        if (c.path.empty()) {
            EXPECT_EQ(finder.check(handle), PathfindContext::kFailed) << c.why;
        } else {
            ASSERT_EQ(finder.check(handle), PathfindContext::kFound) << c.why;
            EXPECT_EQ(pathOf(finder, handle), c.path) << c.why;
        }
        finder.release(handle);
        EXPECT_EQ(finder.clients, 0);
    }
    // Each case's route went with its round: no later test may reach it.
    Pathfinder::routeMgr = nullptr;
}

TEST(Pathfinder, UnreachableGoalFailsOnceEveryReachableWaypointIsClosed) {
    Searches searches(1);
    Pathfinder& finder = searches.finder;
    PathfindRequest request(0, 4, 0x80);
    const uint32_t handle = finder.start(request);
    EXPECT_EQ(runToEnd(finder, handle), 4); // one expansion per reachable waypoint
    EXPECT_EQ(finder.check(handle), PathfindContext::kFailed);
}

TEST(Pathfinder, HandlesWrapAfter19999SkippingHeldOnes) {
    Searches searches(3);
    Pathfinder& finder = searches.finder;
    PathfindRequest request(0, 2, 0);
    const uint32_t held = finder.start(request);
    EXPECT_EQ(held, 1u);
    finder.nextHandle = 19999;
    const uint32_t last = finder.start(request);
    EXPECT_EQ(last, 19999u);
    EXPECT_EQ(finder.start(request), 2u) << "1 is still held";
    finder.release(last);
    finder.release(2);
    finder.release(held);
    finder.nextHandle = 19999;
    EXPECT_EQ(finder.start(request), 19999u);
    EXPECT_EQ(finder.start(request), 1u);
}

// The game section's hundred searches all taken, as a hundred pellets carried
// at once take them.
TEST(Pathfinder, FullPathFinderAnswersNoHandleAndLogsOnce) {
    Searches searches(100);
    Pathfinder& finder = searches.finder;
    PathfindRequest request(0, 2, 0);
    std::vector<uint32_t> held;
    for (int i = 0; i < 100; ++i) held.push_back(finder.start(request));
    EXPECT_EQ(held.back(), 100u);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(finder.start(request), 0u);
    EXPECT_EQ(finder.start(request), 0u);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    finder.release(held[0]);
    const uint32_t retry = finder.start(request); // on a later frame
    EXPECT_EQ(retry, 101u);
    EXPECT_EQ(runToEnd(finder, retry), 3);
    EXPECT_EQ(pathOf(finder, retry), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(finder.check(held[1]), PathfindContext::kFound) << "the others ran beside it";
}

// A map unit's view keeps a context of its own over its unit's route, with a
// pool smaller than the route: the search still runs, on the nodes it has.
TEST(Pathfinder, ContextOfAUnitView) {
    const std::string text = zbtest::routeFile({{0, {1}, 0, 0, 0}, {1, {2}, 10, 0, 0}, {2, {}, 20, 0, 0}});
    std::vector<char> bytes(text.begin(), text.end());
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    Game::EditorRouteMgr unit;
    ASSERT_TRUE(unit.read(stream));
    for (int capacity : {0, 2}) {
        PathfindContext context;
        context.init(&unit, capacity);
        EXPECT_EQ(Pathfinder::routeMgr, &unit);
        EXPECT_EQ(context.capacity, capacity > 0 ? capacity : 3);
        EXPECT_EQ(context.handle, 0u);
        EXPECT_EQ(context.nodeFor(2), &context.pool[0]);
        EXPECT_EQ(context.nodeFor(0), &context.pool[1]);
        EXPECT_EQ(context.nodeFor(2), &context.pool[0]) << "found again, not taken twice";
        EXPECT_EQ(context.nodeFor(1) == nullptr, capacity == 2) << "a full pool answers none";
    }
    Pathfinder::routeMgr = nullptr;
}

TEST(Pathfinder, MisuseStops) {
    Route route = square();
    EXPECT_TRUE(panicsWith(
        [&] {
            Pathfinder finder;
            finder.create(1, &route.mgr);
            finder.check(7);
        },
        " no handle ! 7"));
    EXPECT_TRUE(panicsWith(
        [&] {
            Pathfinder finder;
            finder.create(1, &route.mgr);
            PathfindRequest request(0, 2, 0);
            Game::PathNode* first = nullptr;
            finder.getResultPath(finder.start(request), first);
        },
        "context state is 2"));
}

} // namespace
