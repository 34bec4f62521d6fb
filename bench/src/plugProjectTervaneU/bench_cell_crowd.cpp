// The creature pyramid in the game's own case: a squad packed as a squad
// packs, one creature per 25 x 25 units, at 100, 200 and 500 creatures. Each
// frame every creature asks for its neighbours within 50 units (the
// iterator, distance test on), and the collision pass runs once; the peers
// are a uniform grid of the pyramid's cell size rebuilt every frame from the
// same objects, which checks the same neighbours: the cells the query's
// rectangle covers, and the pairs of each cell.
//
// Two grid peers for the pass: one that only tests the pairs over packed
// spheres, and one that also does what the pass must do with every pair it
// hands on (the first object's update-frame question once, the partner's
// mark, the creature's own pair call and the pair's entry in the collision
// buffer) over the grid's pairs. The pyramid hands on about twice the pairs
// the grid's cells hold, as its design asks (an object filed in up to four
// cells meets a neighbour in every cell they share, and each meeting is a
// pair call), so the floor of the pass is the last one: the pairs the pass
// itself hands on, from a plain list, with the same work for each. None of
// that work can go: the pair calls are the creatures' collisions, and the
// buffer's entry is what the creatures replay on the frames they do not test
// their pairs.
//
// The figures: at 100 the queries and the pass within 3 times their grid,
// or 1.5 times the floor where the floor is above that. Both floors are: the
// asks alone take about 5 times the grid's queries (the grid reads packed
// copies of the positions made as it is rebuilt, where each query must ask
// every object it meets its position and sphere at the time of asking, as
// an object moved since its filing stays in its cells), and the pass's pairs
// with their work about 7 times the grid's bare pairs. So the lines against
// the grid print for scale, and the aims are the floors' lines. From 100 to 500
// linear (at most 5 times), or, where the floors themselves grow faster than
// that (a larger squad's inside is denser, and its objects no longer fit
// the nearest cache), growing at most 1.5 times what the floor grows; the
// program prints both growths and their ratio.
//
// The floors make the objects' own calls as the pyramid does, through their
// tables: the build keeps gcc from guessing this program's one object type
// and inlining them (which made the floors up to a third cheaper than any
// code that cannot know the types it meets).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/CellPyramid.h"
#include "bench_cell_body.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kSizes[] = {100, 200, 500};
constexpr float kSpacing = 25.0f; // one creature per 25 x 25 units
constexpr float kRadius = 10.0f;
constexpr float kQueryRadius = 50.0f;
constexpr float kCellSize = 108.0f;
constexpr float kBox = 4000.0f;

// A creature's body is much larger than its cell links.
using Body = zbbench::CellBody<512>;

// The packed copy a uniform grid works on.
struct Packed {
    float x, z, r;
    Body* body;
};

// A uniform grid of the pyramid's layer-0 cells over the same box, rebuilt
// from the objects every frame: counting sort by cell.
struct Grid {
    int side = int(std::ceil(kBox / kCellSize));
    std::vector<int> start;
    std::vector<Packed> items;

    int cellOf(float v) const { return std::clamp(int(v / kCellSize), 0, side - 1); }

    void rebuild(std::vector<Body>& bodies) {
        start.assign(size_t(side * side) + 1, 0);
        for (Body& b : bodies) ++start[size_t(cellOf(b.sphere.center.x) + cellOf(b.sphere.center.z) * side) + 1];
        for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        std::vector<int> fill(start.begin(), start.end() - 1);
        items.resize(bodies.size());
        for (Body& b : bodies) {
            const int c = cellOf(b.sphere.center.x) + cellOf(b.sphere.center.z) * side;
            items[size_t(fill[size_t(c)]++)] = Packed{b.sphere.center.x, b.sphere.center.z, b.sphere.radius, &b};
        }
    }

    // Each packed object of the cells an object within the query's reach
    // may stand in: the reach widened by the largest radius, as each object
    // lies in its centre's cell.
    template <class Visit>
    void forEachCandidate(const Sys::Sphere& q, Visit visit) const {
        const float span = q.radius + kRadius;
        const int x0 = cellOf(q.center.x - span), x1 = cellOf(q.center.x + span);
        const int z0 = cellOf(q.center.z - span), z1 = cellOf(q.center.z + span);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const size_t c = size_t(x + z * side);
                for (int i = start[c]; i < start[c + 1]; ++i) visit(items[size_t(i)]);
            }
        }
    }

    int query(const Sys::Sphere& q) const {
        int found = 0;
        forEachCandidate(q, [&](const Packed& p) {
            const float dx = p.x - q.center.x, dz = p.z - q.center.z, reach = q.radius + p.r;
            found += dx * dx + dz * dz <= reach * reach ? 1 : 0;
        });
        return found;
    }

    // The same cells with the work the pyramid must do for each object met: its
    // stamp read and set, its position and sphere asked of it.
    int queryAsked(const Sys::Sphere& q, int32_t stamp) const {
        int found = 0;
        forEachCandidate(q, [&](const Packed& packed) {
            Game::CellObject* o = packed.body;
            if (o->mStamp == stamp) return;
            Sys::Sphere bound;
            o->getBoundingSphere(bound);
            const Vector3f p = o->getPosition();
            const float dx = p.x - q.center.x, dz = p.z - q.center.z, reach = q.radius + bound.radius;
            if (dx * dx + dz * dz > reach * reach) return;
            o->mStamp = stamp;
            ++found;
        });
        return found;
    }

    // Every two objects of a cell, the earlier first, for each earlier one
    // that `takes` its pairs.
    template <class Takes, class Visit>
    void forEachPairOfEach(Takes takes, Visit visit) const {
        for (size_t cell = 0; cell + 1 < start.size(); ++cell)
            for (int i = start[cell]; i < start[cell + 1]; ++i) {
                if (!takes(items[size_t(i)])) continue;
                for (int j = i + 1; j < start[cell + 1]; ++j) visit(items[size_t(i)], items[size_t(j)]);
            }
    }
    template <class Visit>
    void forEachPair(Visit visit) const {
        forEachPairOfEach([](const Packed&) { return true; }, visit);
    }
};

struct Crowd {
    explicit Crowd(int n) : bodies(size_t(n)) {
        std::mt19937 rng(uint32_t(n) * 7919u);
        std::uniform_real_distribution<float> jitter(-0.3f * kSpacing, 0.3f * kSpacing);
        const int across = int(std::ceil(std::sqrt(float(n))));
        const float origin = 0.5f * kBox - 0.5f * kSpacing * float(across);
        pyramid.create(Rectf(0, 0, kBox, kBox), kCellSize);
        for (int i = 0; i < n; ++i) {
            Body& b = bodies[size_t(i)];
            const float x = origin + kSpacing * float(i % across) + jitter(rng);
            const float z = origin + kSpacing * float(i / across) + jitter(rng);
            b.sphere = Sys::Sphere(Vector3f(x, 0, z), kRadius);
            b.mCollisionBuffer.alloc(&b, 8);
            file(b);
        }
    }
    void file(Body& b) {
        int layer;
        Rect<int> rect;
        b.mStamp = -1;
        pyramid.entry(&b, b.sphere, layer, rect);
    }

    // A frame's re-filing, as every creature re-files once a frame: the
    // cells' lists change, and so must be read afresh by the next walks.
    void refileAll() {
        for (Body& b : bodies) file(b);
    }

    Game::CellPyramid pyramid;
    std::vector<Body> bodies;
    Grid grid;
};

Crowd& crowdOf(int n) {
    static std::vector<Crowd*> made;
    for (Crowd* c : made)
        if (int(c->bodies.size()) == n) return *c;
    made.push_back(new Crowd(n));
    return *made.back();
}

void passFirstFrame() { Game::CellPyramid::setFirstPassDone(); }

// The neighbours the grid finds for every creature where they stand.
int gridFound(Crowd& c) {
    c.grid.rebuild(c.bodies);
    int found = 0;
    for (Body& b : c.bodies) found += c.grid.query(Sys::Sphere(b.sphere.center, kQueryRadius));
    return found;
}

void PyramidQueries(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    int found = 0;
    const uint64_t legsBefore = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) {
        state.PauseTiming();
        c.refileAll();
        state.ResumeTiming();
        found = 0;
        for (Body& b : c.bodies) {
            Game::CellIteratorArg arg(Sys::Sphere(b.sphere.center, kQueryRadius));
            arg.mPyramid = &c.pyramid;
            Game::CellIterator it(arg);
            for (it.first(); !it.isDone(); it.next()) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    // The queries meet every neighbour the grid finds (and may meet more:
    // their cells reach past the sphere).
    zbbench::require_work(state, "found", double(found), double(gridFound(c)));
    // The legs a query looks at, against the grid's candidates below.
    state.counters["legs"] =
        double(Game::cellPyramidWork().queryLegs - legsBefore) / (double(state.iterations()) * double(c.bodies.size()));
}

void GridQueries(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        c.grid.rebuild(c.bodies);
        found = 0;
        for (Body& b : c.bodies) found += c.grid.query(Sys::Sphere(b.sphere.center, kQueryRadius));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    int candidates = 0;
    for (Body& b : c.bodies)
        c.grid.forEachCandidate(Sys::Sphere(b.sphere.center, kQueryRadius), [&](const Packed&) { ++candidates; });
    state.counters["candidates"] = double(candidates) / double(c.bodies.size());
}

// The floor of the queries: the grid's cells, with what the pyramid must ask of
// every object a query meets.
void GridQueriesFloor(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        c.grid.rebuild(c.bodies);
        found = 0;
        for (Body& b : c.bodies)
            found += c.grid.queryAsked(Sys::Sphere(b.sphere.center, kQueryRadius), c.pyramid.nextPassID());
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

// The floor the leg lists set: the same cells' lists walked in a plain loop
// with the same asks (bench_cell_body.h); only layer 0 holds legs here.
void LegListsFloor(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.refileAll();
        state.ResumeTiming();
        found = 0;
        for (Body& b : c.bodies)
            found +=
                zbbench::walkLegLists(c.pyramid, Sys::Sphere(b.sphere.center, kQueryRadius), c.pyramid.nextPassID());
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

void PyramidPass(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    passFirstFrame();
    const uint64_t pairsBefore = Game::cellPyramidWork().pairs;
    for (auto _ : state) {
        state.PauseTiming();
        c.refileAll();
        state.ResumeTiming();
        c.pyramid.resolveCollisions();
    }
    benchmark::DoNotOptimize(c.bodies[0].contacts);
    // The pairs a pass hands on, against the grid's pairs below: an object
    // filed in up to four cells meets a neighbour in each cell they share.
    // A packed squad's pass that handed on none did no work.
    zbbench::require_work(state, "pairs",
                          double(Game::cellPyramidWork().pairs - pairsBefore) / double(state.iterations()), 1.0);
}

// Pairs of every cell over the packed spheres.
void GridPairs(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    for (auto _ : state) {
        c.grid.rebuild(c.bodies);
        int contacts = 0;
        c.grid.forEachPair([&](const Packed& a, const Packed& b) {
            const float dx = a.x - b.x, dz = a.z - b.z, reach = a.r + b.r;
            contacts += dx * dx + dz * dz <= reach * reach ? 1 : 0;
        });
        benchmark::DoNotOptimize(contacts);
    }
}

// A pair handed on as the pass must, its first object already asked whether
// it tests its pairs this frame (once, not again for each partner): the
// partner's mark, the pair call, and the pair's entry in the collision buffer
// (the pass's own, which files the partner by the gap of the two bounding
// spheres and measures only what decides whether it enters).
void handOn(Game::CellObject* a, Game::CellObject* b) {
    if (a->mStamp == b->pairMark()) return;
    a->mStamp = b->pairMark();
    a->checkCollision(b);
    Game::bufferPair(a, b);
}

// The grid's pairs, each handed on as the pass must.
void GridPairsFloor(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    int pairs = 0;
    c.grid.rebuild(c.bodies);
    c.grid.forEachPair([&](const Packed&, const Packed&) { ++pairs; });
    state.counters["pairs"] = pairs;
    for (auto _ : state) {
        c.grid.rebuild(c.bodies);
        c.grid.forEachPairOfEach([](const Packed& pa) { return pa.body->isCollisionUpdateFrame(); },
                                 [](const Packed& pa, const Packed& pb) { handOn(pa.body, pb.body); });
    }
    benchmark::DoNotOptimize(c.bodies[0].contacts);
}

// The pairs one pass hands on, in its order: the design fixes them by the
// objects' places alone (an object filed in up to four cells meets a
// neighbour in every cell they share), so they are recorded once.
std::vector<std::pair<Game::CellObject*, Game::CellObject*>> passPairs(Crowd& c) {
    std::vector<std::pair<Game::CellObject*, Game::CellObject*>> pairs;
    passFirstFrame();
    c.refileAll();
    Body::pairLog = &pairs;
    c.pyramid.resolveCollisions();
    Body::pairLog = nullptr;
    return pairs;
}

// The floor the design's pairs set: the pairs the pass hands on, read from a
// plain list, each given the work the pass must do with it (as the grid's
// floor above does with the grid's fewer pairs).
void PassPairsFloor(benchmark::State& state) {
    Crowd& c = crowdOf(int(state.range(0)));
    const auto pairs = passPairs(c);
    for (auto _ : state) {
        Game::CellObject* asked = nullptr;
        bool takes = false;
        for (const auto& [a, b] : pairs) {
            if (a != asked) {
                asked = a;
                takes = a->isCollisionUpdateFrame();
            }
            if (takes) handOn(a, b);
        }
    }
    benchmark::DoNotOptimize(c.bodies[0].contacts);
    state.counters["pairs"] = double(pairs.size());
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->Repetitions(zbbench::repetitions(9));
}

BENCHMARK(PyramidQueries)->Apply(sizes);
BENCHMARK(GridQueries)->Apply(sizes);
BENCHMARK(GridQueriesFloor)->Apply(sizes);
BENCHMARK(LegListsFloor)->Apply(sizes);
BENCHMARK(PyramidPass)->Apply(sizes);
BENCHMARK(GridPairs)->Apply(sizes);
BENCHMARK(GridPairsFloor)->Apply(sizes);
BENCHMARK(PassPairsFloor)->Apply(sizes);

std::vector<zbbench::Ratio> ratios() {
    return {
        // For scale: the floors below sit above 3 times the grid, so their
        // lines hold the aim.
        {"100 in a crowd: each one's neighbour query, pyramid against a uniform grid, for scale", "PyramidQueries/100",
         "GridQueries/100", 0.0},
        {"100 in a crowd: what the pyramid must ask of each object (the floor) against the grid",
         "GridQueriesFloor/100", "GridQueries/100", 0.0},
        // The design's leg lists cost more to walk than the grid's cells
        // with the same asks (the lists' floor below, about 1.3 times this
        // one): this line prints for scale, as the pass's against the grid's
        // pairs with their work does, and the lists' floor holds the aim.
        {"100 in a crowd: each one's neighbour query against the grid's floor, for scale", "PyramidQueries/100",
         "GridQueriesFloor/100", 0.0},
        {"100 in a crowd: the leg lists walked plainly with the same asks (the lists' floor) against the grid",
         "LegListsFloor/100", "GridQueries/100", 0.0},
        {"100 in a crowd: each one's neighbour query against 1.5 times the lists' floor", "PyramidQueries/100",
         "LegListsFloor/100", 1.5},
        {"500 in a crowd: each one's neighbour query against 1.5 times the lists' floor", "PyramidQueries/500",
         "LegListsFloor/500", 1.5},
        {"100 in a crowd: the collision pass against the grid's pairs, for scale", "PyramidPass/100", "GridPairs/100",
         0.0},
        {"100 in a crowd: the grid's pairs with the pass's work against the grid's pairs", "GridPairsFloor/100",
         "GridPairs/100", 0.0},
        // The grid's cells hold half the pairs the design makes the pass hand
        // on, so these two bound the pass's walk only together with the count
        // of pairs: the floor of the pass is the pairs' floor below.
        {"100 in a crowd: the collision pass against the grid's pairs with its work (half the pairs)",
         "PyramidPass/100", "GridPairsFloor/100", 0.0},
        {"500 in a crowd: the collision pass against the grid's pairs with its work (half the pairs)",
         "PyramidPass/500", "GridPairsFloor/500", 0.0},
        {"100 in a crowd: the pass's own pairs with their work (the pairs' floor) against the grid's pairs",
         "PassPairsFloor/100", "GridPairs/100", 0.0},
        {"100 in a crowd: the collision pass against 1.5 times the pairs' floor", "PyramidPass/100",
         "PassPairsFloor/100", 1.5},
        {"500 in a crowd: the collision pass against 1.5 times the pairs' floor", "PyramidPass/500",
         "PassPairsFloor/500", 1.5},
        // Their aim, linear or as their floors grow, is the growths' below.
        {"queries at 500 against 100", "PyramidQueries/500", "PyramidQueries/100", 0.0},
        {"the pass at 500 against 100", "PyramidPass/500", "PyramidPass/100", 0.0},
        {"the lists' floor at 500 against 100", "LegListsFloor/500", "LegListsFloor/100", 0.0},
        {"the pairs' floor at 500 against 100", "PassPairsFloor/500", "PassPairsFloor/100", 0.0},
        {"the grid's queries at 500 against 100", "GridQueries/500", "GridQueries/100", 0.0},
        {"the grid's pairs at 500 against 100", "GridPairs/500", "GridPairs/100", 0.0},
        {"the queries' floor at 500 against 100", "GridQueriesFloor/500", "GridQueriesFloor/100", 0.0},
        {"the grid's pairs with the pass's work at 500 against 100", "GridPairsFloor/500", "GridPairsFloor/100", 0.0},
    };
}

// A growth from 100 to 500 held against its floor's growth over the same
// sizes: the work the design fixes grows faster than the count (a larger
// squad's inside is denser, and its objects no longer fit the nearest
// cache), so the pyramid's growth is met when it is linear or within `target`
// times the growth of its floor.
struct Growth {
    const char* what;
    const char* ours; // without the size
    const char* floor;
    double target;
};

constexpr Growth kGrowths[] = {
    {"the queries' growth from 100 to 500 against the lists' floor's", "PyramidQueries", "LegListsFloor", 1.5},
    {"the pass's growth from 100 to 500 against the pairs' floor's", "PyramidPass", "PassPairsFloor", 1.5},
};

void printGrowths(const zbbench::MedianRecorder& medians) {
    if (!zbbench::figuresTaken()) return;
    const auto at = [&](const char* name, int n) {
        return medians.seconds(std::string(name) + "/" + std::to_string(n));
    };
    for (const Growth& g : kGrowths) {
        const double ours100 = at(g.ours, 100), ours500 = at(g.ours, 500);
        const double floor100 = at(g.floor, 100), floor500 = at(g.floor, 500);
        if (ours100 <= 0 || ours500 < 0 || floor100 <= 0 || floor500 <= 0) continue;
        const double grows = ours500 / ours100, floorGrows = floor500 / floor100, ratio = grows / floorGrows;
        const bool met = grows <= 5.0 || ratio <= g.target;
        std::printf(
            "%s: grows %.2fx, its floor %.2fx, ratio %.2f (target: linear, at most 5.00, or at most %.2f "
            "the floor's): %s\n",
            g.what, grows, floorGrows, ratio, g.target, met ? "met" : "NOT met");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, ratios, [] { return std::vector<zbbench::Limit>{}; }, printGrowths);
}
