// The gate's work queries of a frame: 100 Zibbis around a gate each ask how
// far they are from its work place and which way to walk, against a loop of
// plain sphere-distance checks of the same 100 Zibbis. The frame's queries
// must stay within 50 us.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Items/ItemGate.h"
#include "Sys/Sphere.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kWorkers = 100;
// Of the rings' 100 workers the gate steers 87 and has 57 within its work
// reach; half of each is far short.
constexpr double kLeastSteered = 43, kLeastInReach = 28;

// Workers on rings round the gate, some inside its reach and most not.
std::vector<Sys::Sphere> workers() {
    std::vector<Sys::Sphere> out;
    for (int i = 0; i < kWorkers; ++i) {
        const float angle = float(i) * 0.61f;
        const float reach = 20.0f + float(i % 10) * 15.0f;
        out.push_back(Sys::Sphere(Vector3f(std::cos(angle) * reach, 0.0f, std::sin(angle) * reach), 5.0f));
    }
    return out;
}

struct Field {
    Field() {
        ZSM::objMgr = &sounds;
        gate.postConstruct();
        Game::ItemGateInitArg arg(0.4f);
        gate.init(&arg);
        gate.setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    }
    ZSM::ObjMgr sounds;
    Game::ItemGate gate;
    std::vector<Sys::Sphere> spheres = workers();
};

Field& field() {
    static Field* f = new Field();
    return *f;
}

// What the gate answered the frame's 100 workers: those it gave a way to walk
// and those within its work reach (a distance other than its "no work").
struct Answers {
    double steered = 0, inReach = 0;
};

Answers answersOf(Field& f) {
    Sys::Sphere farAway(Vector3f(1e6f, 0.0f, 1e6f), 5.0f);
    const float noWork = f.gate.getWorkDistance(farAway);
    Answers a;
    for (Sys::Sphere& s : f.spheres) {
        Vector3f direction(0.0f, 0.0f, 0.0f);
        f.gate.getVectorField(s, direction);
        a.steered += direction.x != 0.0f || direction.z != 0.0f ? 1 : 0;
        a.inReach += f.gate.getWorkDistance(s) != noWork ? 1 : 0;
    }
    return a;
}

void BM_GateWorkQueries(benchmark::State& state) {
    Field& f = field();
    float sum = 0.0f;
    for (auto _ : state) {
        for (Sys::Sphere& s : f.spheres) {
            Vector3f direction;
            sum += f.gate.getWorkDistance(s);
            f.gate.getVectorField(s, direction);
            sum += direction.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The gate's own answers to the same workers: a gate without its planes
    // (not set up, or placed nowhere) answers every one "no work" and "stand".
    const Answers a = answersOf(f);
    zbbench::require_work(state, "workers_steered", a.steered, kLeastSteered);
    zbbench::require_work(state, "workers_in_reach", a.inReach, kLeastInReach);
}
BENCHMARK(BM_GateWorkQueries);

void BM_PlainSphereDistances(benchmark::State& state) {
    Field& f = field();
    const Vector3f at = f.gate.position;
    float sum = 0.0f;
    for (auto _ : state) {
        for (const Sys::Sphere& s : f.spheres) sum += (s.center - at).length() - s.radius;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainSphereDistances);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the gate's work queries of 100 Zibbis against plain sphere distances", "BM_GateWorkQueries",
                 "BM_PlainSphereDistances", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a frame of the gate's work queries for 100 Zibbis", "BM_GateWorkQueries", 50e-6}};
        });
}
