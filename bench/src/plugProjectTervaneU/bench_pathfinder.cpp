// 100 concurrent route searches on a 1000-waypoint graph, run to completion
// through the path finder's per-frame update, against a plain A* over
// std::priority_queue that answers the same 100 searches on the same graph.
// Also the cost of one frame's update while all 100 are running, held
// against a small share of a frame.
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Map/WayPoint.h"
#include "Game/Map/pathfinder.h"
#include "Stream.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/route_file_writer.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25; // 1000 waypoints
constexpr int kSearches = 100;

uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A jittered grid, each waypoint linked to its right and lower neighbours
// (walked both ways through the backward links), a few links missing.
Game::GameRouteMgr& route() {
    static Game::GameRouteMgr* mgr = [] {
        uint32_t seed = 12345;
        std::vector<zbtest::RouteRecord> records;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                zbtest::RouteRecord rec;
                rec.index = r * kColumns + c;
                rec.x = float(c * 100 + int(nextRandom(seed) % 40));
                rec.z = float(r * 100 + int(nextRandom(seed) % 40));
                if (c + 1 < kColumns && nextRandom(seed) % 10 != 0) rec.links.push_back(rec.index + 1);
                if (r + 1 < kRows && nextRandom(seed) % 10 != 0) rec.links.push_back(rec.index + kColumns);
                records.push_back(rec);
            }
        }
        static std::string text = zbtest::routeFile(records);
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
        auto* m = new Game::GameRouteMgr;
        m->read(stream);
        return m;
    }();
    return *mgr;
}

struct Pair {
    int16_t start, goal;
};

const std::vector<Pair>& pairs() {
    static const std::vector<Pair> list = [] {
        std::vector<Pair> p;
        uint32_t seed = 777;
        for (int i = 0; i < kSearches; ++i)
            p.push_back({int16_t(nextRandom(seed) % 1000), int16_t(nextRandom(seed) % 1000)});
        return p;
    }();
    return list;
}

constexpr uint8_t kFlags = Game::PathfindRequest::kUseBackLinks;

void startAll(Game::Pathfinder& finder, std::vector<uint32_t>& handles) {
    handles.clear();
    for (const Pair& p : pairs()) {
        Game::PathfindRequest request(p.start, p.goal, kFlags);
        handles.push_back(finder.start(request));
    }
}

int plainAStar(Game::RouteMgr& mgr, int16_t start, int16_t goal, std::vector<float>& cost, std::vector<int>& parent,
               std::vector<uint8_t>& closed);

// The searches of the list that have a way at all, by the plain A*: the
// least the path finder must find (a graph that did not read finds none).
int searchesWithAWay() {
    static const int n = [] {
        std::vector<float> cost;
        std::vector<int> parent;
        std::vector<uint8_t> closed;
        int ways = 0;
        for (const Pair& p : pairs()) ways += plainAStar(route(), p.start, p.goal, cost, parent, closed) > 0 ? 1 : 0;
        return ways;
    }();
    return n;
}

void BM_PathfinderConcurrent(benchmark::State& state) {
    Game::Pathfinder finder;
    finder.create(kSearches, &route());
    std::vector<uint32_t> handles;
    int searchesFound = 0;
    for (auto _ : state) {
        startAll(finder, handles);
        for (bool running = true; running;) {
            finder.update();
            running = false;
            for (uint32_t h : handles) running = running || finder.check(h) == Game::PathfindContext::kSearching;
        }
        int found = 0;
        searchesFound = 0;
        for (uint32_t h : handles) {
            if (finder.check(h) == Game::PathfindContext::kFound) {
                Game::PathNode* first = nullptr;
                found += finder.getResultPath(h, first);
                ++searchesFound;
            }
            finder.release(h);
        }
        benchmark::DoNotOptimize(found);
    }
    zbbench::require_work(state, "searches_found", double(searchesFound), double(searchesWithAWay()));
}
BENCHMARK(BM_PathfinderConcurrent)->Repetitions(zbbench::repetitions(5));

// One frame's update with all 100 searches running from their start.
void BM_PathfinderFrameUpdate(benchmark::State& state) {
    Game::Pathfinder finder;
    finder.create(kSearches, &route());
    std::vector<uint32_t> handles;
    int frames = 0;
    startAll(finder, handles);
    // The searches the timed frames kept at work or brought to their end:
    // handles the finder refused fail at once and cost it nothing.
    int kept = 0;
    for (auto _ : state) {
        finder.update();
        // Searches restart after 200 frames, so the cost is that of busy
        // searches with open lists of every size, not of finished ones.
        if (++frames == 200) {
            state.PauseTiming();
            for (uint32_t h : handles) finder.release(h);
            startAll(finder, handles);
            frames = 0;
            state.ResumeTiming();
        }
    }
    for (uint32_t h : handles) {
        kept += finder.check(h) != Game::PathfindContext::kFailed ? 1 : 0;
        finder.release(h);
    }
    zbbench::require_work(state, "searches_kept", double(kept), double(searchesWithAWay()));
}
BENCHMARK(BM_PathfinderFrameUpdate)->Repetitions(zbbench::repetitions(5));

// The peer: textbook A* with a binary heap, the same links and costs.
int plainAStar(Game::RouteMgr& mgr, int16_t start, int16_t goal, std::vector<float>& cost, std::vector<int>& parent,
               std::vector<uint8_t>& closed) {
    const int n = mgr.numWayPoints;
    cost.assign(size_t(n), 1e30f);
    parent.assign(size_t(n), -1);
    closed.assign(size_t(n), 0);
    auto distance = [&](int a, int b) {
        return mgr.getWayPoint(int16_t(a))->position.distance(mgr.getWayPoint(int16_t(b))->position);
    };
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[size_t(start)] = 0;
    open.push({distance(start, goal), start});
    while (!open.empty()) {
        const int w = open.top().second;
        open.pop();
        if (closed[size_t(w)]) continue;
        if (w == goal) {
            int length = 0;
            for (int at = w; at != -1; at = parent[size_t(at)]) ++length;
            return length;
        }
        closed[size_t(w)] = 1;
        Game::WayPointLinks links(mgr.getWayPoint(int16_t(w)), true);
        for (links.first(); !links.isDone(); links.next()) {
            const int next = *links;
            const float c = cost[size_t(w)] + distance(w, next);
            if (c >= cost[size_t(next)]) continue;
            cost[size_t(next)] = c;
            parent[size_t(next)] = w;
            closed[size_t(next)] = 0;
            open.push({c + distance(next, goal), next});
        }
    }
    return 0;
}

void BM_PlainAStarPriorityQueue(benchmark::State& state) {
    Game::GameRouteMgr& mgr = route();
    std::vector<float> cost;
    std::vector<int> parent;
    std::vector<uint8_t> closed;
    for (auto _ : state) {
        int found = 0;
        for (const Pair& p : pairs()) found += plainAStar(mgr, p.start, p.goal, cost, parent, closed);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainAStarPriorityQueue)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"100 concurrent searches on 1000 waypoints", "BM_PathfinderConcurrent", "BM_PlainAStarPriorityQueue",
                 3.0},
            };
        },
        [] {
            // A small share of a 60 Hz frame.
            return std::vector<zbbench::Limit>{
                {"one frame's update of 100 running searches", "BM_PathfinderFrameUpdate", 1e-3},
            };
        });
}
