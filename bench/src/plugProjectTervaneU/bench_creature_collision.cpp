// 2000 creatures of one sphere each over a 10000 x 10000 box, on the game's
// three update slots: a frame of every creature re-filing itself and the
// collision pass with the creatures' own response, against an all-pairs
// sphere test of the same creatures.
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "CollInfo.h"
#include "Game/CellPyramid.h"
#include "Game/Creature.h"
#include "System.h"
#include "bench_cell_body.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kCreatures = 2000;
constexpr float kBox = 10000.0f;
constexpr float kRadius = 15.0f;

class Body final : public Game::Creature {
public:
    Body() {
        part.type = COLLTYPE_SPHERE;
        part.radius = part.baseRadius = kRadius;
        tree.root = &part;
        collTree = &tree;
    }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(part.center, part.radius); }
    Vector3f getPosition() override { return part.center; }
    void moveTo(const Vector3f& p) {
        part.center = p;
        baseMatrix.setTranslation(p);
    }

private:
    CollPart part;
    CollTree tree;
};

// The frame time is all the creatures read of the system object.
void standInSystem() {
    alignas(System) static unsigned char storage[sizeof(System)];
    std::memset(storage, 0, sizeof storage);
    sys = std::launder(reinterpret_cast<System*>(storage));
    sys->deltaTime = 1.0f / 30.0f;
}

struct World {
    World() {
        standInSystem();
        pyramid.create(Rectf(0, 0, kBox, kBox), 108.0f);
        Game::cellPyramid = &pyramid;
        updates.create(3);
        Game::collisionUpdateMgr = &updates;
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> place(0.0f, kBox);
        for (int i = 0; i < kCreatures; ++i) {
            bodies.push_back(std::make_unique<Body>());
            Body& b = *bodies.back();
            b.init(nullptr);
            b.moveTo(Vector3f(place(rng), 0, place(rng)));
            b.updateCell();
        }
        // Past the first frame the pass in play is the buffered one.
        Game::CellPyramid::setFirstPassDone();
    }

    Game::CellPyramid pyramid;
    Game::UpdateMgr updates;
    std::vector<std::unique_ptr<Body>> bodies;
};

World& world() {
    static World w;
    return w;
}

// The pairs the pass handed on a frame: at least the creatures touching
// where they stand, which share a cell.
void requirePairs(benchmark::State& state, uint64_t before) {
    const double pairs = double(Game::cellPyramidWork().pairs - before) / double(state.iterations());
    zbbench::require_work(state, "pairs_a_frame", pairs, double(zbbench::touchingPairs(world().bodies)));
}

void RefileAndResolve(benchmark::State& state) {
    World& w = world();
    float step = 1.0f;
    const uint64_t pairsBefore = Game::cellPyramidWork().pairs;
    for (auto _ : state) {
        for (auto& b : w.bodies) {
            b->moveTo(b->getPosition() + Vector3f(step, 0, 0));
            b->updateCell();
        }
        w.pyramid.resolveCollisions();
        w.updates.update();
        step = -step;
    }
    benchmark::DoNotOptimize(w.bodies[0]->collisionPush);
    requirePairs(state, pairsBefore);
}

void AllPairs(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::touchingPairs(w.bodies));
}

BENCHMARK(RefileAndResolve)->Repetitions(zbbench::repetitions(9));
BENCHMARK(AllPairs)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"2000 creatures re-filing and their collision pass against all pairs", "RefileAndResolve", "AllPairs",
                 0.1},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"2000 creatures re-filing and their collision pass, per frame", "RefileAndResolve", 2e-3},
            };
        });
}
