// The creature pyramid with 2000 small creatures spread over a 10000 x 10000
// box. A radius-300 sphere query against a linear scan of the same objects,
// and a frame's re-filing of all of them plus the collision pass against an
// all-pairs sphere test. Both sides reach the objects through the same
// virtual accessors. Beside the queries, their floor for scale: the cells
// and legs the iterator must look at, walked plainly with the same asks.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/CellPyramid.h"
#include "bench_cell_body.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kObjects = 2000;
constexpr float kBox = 10000.0f;
constexpr float kRadius = 15.0f;
constexpr float kQueryRadius = 300.0f;
constexpr int kQueries = 64;

using Body = zbbench::CellBody<0>;

struct World {
    World() : bodies(kObjects) {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> place(0.0f, kBox);
        pyramid.create(Rectf(0, 0, kBox, kBox), 108.0f);
        for (Body& b : bodies) {
            b.sphere = Sys::Sphere(Vector3f(place(rng), 0, place(rng)), kRadius);
            b.mCollisionBuffer.alloc(&b, 8);
            file(b);
            all.push_back(&b);
        }
        for (int i = 0; i < kQueries; ++i) queries.emplace_back(Vector3f(place(rng), 0, place(rng)), kQueryRadius);
        // Past the first frame the pass in play is the buffered one.
        Game::CellPyramid::setFirstPassDone();
    }
    void file(Body& b) {
        int layer;
        Rect<int> rect;
        b.mStamp = -1;
        pyramid.entry(&b, b.sphere, layer, rect);
    }

    Game::CellPyramid pyramid;
    std::vector<Body> bodies;
    std::vector<Game::CellObject*> all; // for the peers' plain loops
    std::vector<Sys::Sphere> queries;
};

World& world() {
    static World w;
    return w;
}

// The objects every query reaches, by a scan of them all.
int scannedFound(const World& w) {
    int found = 0;
    for (const Sys::Sphere& q : w.queries) {
        for (Game::CellObject* o : w.all) {
            Sys::Sphere s;
            o->getBoundingSphere(s);
            const Vector3f p = o->getPosition();
            const float dx = p.x - q.center.x, dz = p.z - q.center.z, reach = q.radius + s.radius;
            found += dx * dx + dz * dz <= reach * reach ? 1 : 0;
        }
    }
    return found;
}

void IteratorQuery(benchmark::State& state) {
    World& w = world();
    int lastFound = 0;
    for (auto _ : state) {
        int found = 0;
        for (const Sys::Sphere& q : w.queries) {
            Game::CellIteratorArg arg(q);
            arg.mPyramid = &w.pyramid;
            Game::CellIterator it(arg);
            for (it.first(); !it.isDone(); it.next()) ++found;
        }
        benchmark::DoNotOptimize(found);
        lastFound = found;
    }
    // The iterator meets every object the scan finds (and may meet more:
    // its cells reach past the sphere).
    zbbench::require_work(state, "found_a_round", double(lastFound), double(scannedFound(w)));
}

void LinearScan(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(scannedFound(w));
}

// The floor of the queries: the cells the iterator must look at and every
// leg filed in them, walked plainly with the same asks of each object met.
void LegListsFloor(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        int found = 0;
        for (const Sys::Sphere& q : w.queries) found += zbbench::walkLegLists(w.pyramid, q, w.pyramid.nextPassID());
        benchmark::DoNotOptimize(found);
    }
}

void RefileAndResolve(benchmark::State& state) {
    World& w = world();
    float step = 1.0f;
    const uint64_t pairsBefore = Game::cellPyramidWork().pairs;
    for (auto _ : state) {
        for (Body& b : w.bodies) {
            b.sphere.center.x += step;
            w.file(b);
        }
        w.pyramid.resolveCollisions();
        step = -step;
    }
    benchmark::DoNotOptimize(w.bodies[0].contacts);
    // At least the objects touching where they stand, which share a cell.
    zbbench::require_work(state, "pairs_a_frame",
                          double(Game::cellPyramidWork().pairs - pairsBefore) / double(state.iterations()),
                          double(zbbench::touchingPairs(w.all)));
}

void AllPairs(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::touchingPairs(w.all));
}

BENCHMARK(IteratorQuery)->Repetitions(zbbench::repetitions(9));
BENCHMARK(LinearScan)->Repetitions(zbbench::repetitions(9));
BENCHMARK(LegListsFloor)->Repetitions(zbbench::repetitions(9));
BENCHMARK(RefileAndResolve)->Repetitions(zbbench::repetitions(9));
BENCHMARK(AllPairs)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"64 radius-300 queries over 2000 objects, iterator against a linear scan", "IteratorQuery",
                 "LinearScan", 0.05},
                {"64 radius-300 queries over 2000 objects: the leg lists walked plainly with the same asks (the "
                 "floor) against a linear scan",
                 "LegListsFloor", "LinearScan", 0.0},
                // For scale: the floor sits well below the aim against the
                // scan, which so holds.
                {"64 radius-300 queries over 2000 objects, iterator against the floor, for scale", "IteratorQuery",
                 "LegListsFloor", 0.0},
                {"re-filing 2000 objects and the collision pass against all pairs", "RefileAndResolve", "AllPairs",
                 0.1},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"re-filing 2000 objects and the collision pass, per frame", "RefileAndResolve", 2e-3},
            };
        });
}
