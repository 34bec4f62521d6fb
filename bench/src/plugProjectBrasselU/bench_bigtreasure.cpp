// The final boss's attack set in full flight: one update with 148 gas units,
// 16 water shots and 17 discharge nodes, each searching the cells round its
// point among 100 creatures and testing its zone, against the same number
// of plain sphere tests of every unit against every creature.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Fauna/BigTreasure.h"
#include "tests/src/plugProjectBrasselU/bigtreasure_rig.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cell_filing.h"

namespace {

namespace bt = Game::BigTreasure;

constexpr int kGasUnits = 148;
constexpr int kShots = 16;
constexpr int kNodes = 17;
constexpr int kCreatures = 100;
constexpr int kUnits = kGasUnits + kShots + kNodes;

// A Zibbi that takes every interaction and only counts them.
struct Target : Game::Creature {
    Target() {
        typeID = int16_t(kTypeZibbi);
        flags |= kFlagAlive;
    }
    bool stimulate(Game::Interaction&) override {
        ++hits;
        return true;
    }
    Vector3f getPosition() override { return at; }
    Vector3f at{0.0f, 0.0f, 0.0f};
    long hits = 0;
};

// The units and their lists of one flight from `from` into `to`: the attack
// set and the saved copy name them alike.
template <class From, class To>
void copyFlight(const From& from, To& to) {
    std::copy(std::begin(from.gas), std::end(from.gas), std::begin(to.gas));
    std::copy(std::begin(from.water), std::end(from.water), std::begin(to.water));
    std::copy(std::begin(from.elec), std::end(from.elec), std::begin(to.elec));
    to.gasActive = from.gasActive;
    to.gasPool = from.gasPool;
    to.waterActive = from.waterActive;
    to.waterPool = from.waterPool;
    to.elecActive = from.elecActive;
    to.elecPool = from.elecPool;
}

// The boss at the centre of 100 creatures scattered over 1000 x 1000, its
// units spread round it as a long attack leaves them.
struct Flight {
    Flight() {
        rig.world.setFrameTime(1.0f / 60.0f);
        rig.bear();
        for (int i = 0; i < kCreatures; ++i) {
            Target& t = creatures[size_t(i)];
            t.at = Vector3f(float(pc_rand() % 1000) - 500.0f, 0.0f, float(pc_rand() % 1000) - 500.0f);
            pyramid.file(t, Sys::Sphere(t.at, 10.0f));
        }
        bt::AttackSet& set = rig.boss.attackSet;
        set.settings.gasStreams = 4;
        for (int i = 0; i < kGasUnits; ++i) {
            const int u = set.gasPool.back();
            set.gasPool.pop_back();
            set.gasActive.push_back(u);
            const float a = float(i % 4) * 1.5707964f + float(i) * 0.01f;
            set.gas[u].direction = Vector3f(std::sin(a), 0.0f, std::cos(a));
            set.gas[u].progress = 0.2f + 0.5f * float(i) / float(kGasUnits);
        }
        for (int i = 0; i < kShots; ++i) {
            const int u = set.waterPool.back();
            set.waterPool.pop_back();
            set.waterActive.push_back(u);
            const float a = float(i) * 0.39f;
            set.water[u].position = Vector3f(std::sin(a) * 200.0f, 10.0f, std::cos(a) * 200.0f);
            set.water[u].velocity = Vector3f(std::sin(a) * 200.0f, 300.0f, std::cos(a) * 200.0f);
        }
        for (int i = 0; i < kNodes; ++i) {
            const int u = set.elecPool.back();
            set.elecPool.pop_back();
            set.elecActive.push_back(u);
        }
        for (int i = 0; i < kNodes; ++i) {
            bt::ElecNode& node = set.elec[set.elecActive[size_t(i)]];
            const float a = float(i) * 0.37f;
            node.flying = i > 0;
            node.position = Vector3f(std::sin(a) * 150.0f, 0.0f, std::cos(a) * 150.0f);
            node.linked = i + 1 < kNodes ? set.elecActive[size_t(i + 1)] : -1;
        }
        copyFlight(set, saved);
    }
    // Back to the same flight before each update.
    void restore() {
        bt::AttackSet& set = rig.boss.attackSet;
        copyFlight(saved, set);
    }
    // Every unit's point, as the update tests it.
    std::vector<Vector3f> points() const {
        const bt::AttackSet& set = rig.boss.attackSet;
        std::vector<Vector3f> out;
        for (int u : set.gasActive)
            out.push_back(set.gas[u].origin + set.gas[u].direction * 480.0f * set.gas[u].progress);
        for (int u : set.waterActive) out.push_back(set.water[u].position);
        for (int u : set.elecActive) out.push_back(set.elec[u].position);
        return out;
    }

    zbtest::InstalledPyramid pyramid;
    bttest::Rig rig;
    Target creatures[kCreatures];
    // The units and their lists as the flight starts (the attack set itself
    // owns shadow nodes and is not copied).
    struct Saved {
        bt::StreamUnit gas[bt::AttackSet::kGasUnits];
        bt::WaterShot water[bt::AttackSet::kWaterShots];
        bt::ElecNode elec[bt::AttackSet::kElecNodes];
        std::vector<int> gasActive, gasPool, waterActive, waterPool, elecActive, elecPool;
    } saved;
};

Flight& flight() {
    static Flight f;
    return f;
}

void BM_AttackSetUpdateInFullFlight(benchmark::State& state) {
    Flight& f = flight();
    for (auto _ : state) {
        f.restore();
        f.rig.boss.attackSet.update();
        f.rig.boss.signals.clearLog();
        benchmark::ClobberMemory();
    }
    state.counters["units"] = double(kUnits);
    // The units reach the creatures in their zones: an update that sent
    // nothing tested no zone through.
    zbbench::require_work(state, "interactions_per_update",
                          double(f.rig.boss.attackSet.hits) / double(state.iterations()), 1.0);
    f.rig.boss.attackSet.hits = 0;
}
BENCHMARK(BM_AttackSetUpdateInFullFlight)->Repetitions(zbbench::repetitions(7));

void BM_PlainSphereTestsOfEveryUnit(benchmark::State& state) {
    Flight& f = flight();
    f.restore();
    const std::vector<Vector3f> points = f.points();
    long inside = 0;
    for (auto _ : state) {
        for (const Vector3f& p : points)
            for (Target& t : f.creatures) {
                const Vector3f d = t.getPosition() - p;
                if (d.x * d.x + d.y * d.y + d.z * d.z < 900.0f) ++inside;
            }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["tests"] = double(points.size() * kCreatures);
}
BENCHMARK(BM_PlainSphereTestsOfEveryUnit)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"one attack-set update (148 gas, 16 shots, 17 nodes) against the "
                 "plain sphere tests of every unit against every creature",
                 "BM_AttackSetUpdateInFullFlight", "BM_PlainSphereTestsOfEveryUnit", 3.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one attack-set update in full flight", "BM_AttackSetUpdateInFullFlight", 0.5e-3}};
        });
}
