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
