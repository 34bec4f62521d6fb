// One frame of the whistle's sweep over 500 Zibbis inside its circle, each
// already in the whistling captain's formation (the steady case of a held
// whistle), held against the cell query over the same circle that only
// counts what it meets (at most twice its time).
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/CellPyramid.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Rect.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cell_filing.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kZibbis = 500;
constexpr float kField = 1000.0f;
constexpr float kCircle = 90.0f;
// The story flag from which each captain calls every Zibbi.
constexpr int kCaptainsMet = 39;
constexpr float kSpiralTurn = 2.3999631f;

struct World {
    World() {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::PlayData::createGlobal();
        Game::playData().setDemoFlag(kCaptainsMet);
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(-kField / 2, -kField / 2, kField, kField), 108.0f);
        Game::cellPyramid = &pyramid;
        navi.whistle.worldPos = Vector3f();
        navi.whistle.radius = kCircle;
        zibbis = std::make_unique<Game::Zibbi[]>(kZibbis);
        for (int i = 0; i < kZibbis; ++i) {
            Game::Zibbi& z = zibbis[i];
            zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
            z.init(nullptr);
            // A sunflower spiral well inside the circle.
            const float a = float(i) * kSpiralTurn, r = 3.5f * std::sqrt(float(i));
            z.setPosition(Vector3f(std::sin(a) * r, 0.0f, std::cos(a) * r), false);
            z.boundingSphere.center = z.position;
            z.mCaptain = &navi;
            ZibbiAI::ActFormationInitArg formation(&navi, 0);
            z.mBrain->start(ZibbiAI::ACT_Formation, &formation);
            zbtest::fileInPyramid(pyramid, z, 5.0f);
        }
    }
    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
    Game::CellPyramid pyramid;
    Game::Navi navi;
    std::unique_ptr<Game::Zibbi[]> zibbis;
};

World& world() {
    static World* w = new World();
    return *w;
}

// The cell legs a frame's query looked at: the circle holds every Zibbi, so
// a query meets each of them once at least.
void requireLegs(benchmark::State& state, uint64_t before) {
    zbbench::require_work(state, "legs_a_frame",
                          double(Game::cellPyramidWork().queryLegs - before) / double(state.iterations()),
                          double(kZibbis));
}

void BM_WhistleSweep(benchmark::State& state) {
    World& w = world();
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) benchmark::DoNotOptimize(w.navi.whistleSweep());
    requireLegs(state, before);
}
BENCHMARK(BM_WhistleSweep);

void BM_CellQueryAlone(benchmark::State& state) {
    World& w = world();
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    int met = 0;
    for (auto _ : state) {
        Game::CellIteratorArg arg(Sys::Sphere(w.navi.whistle.worldPos, w.navi.whistle.radius));
        Game::CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) ++met;
        benchmark::DoNotOptimize(met);
    }
    state.counters["met per frame"] = benchmark::Counter(float(met), benchmark::Counter::kAvgIterations);
    requireLegs(state, before);
}
BENCHMARK(BM_CellQueryAlone);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the whistle's sweep over 500 Zibbis against the cell query alone", "BM_WhistleSweep",
                 "BM_CellQueryAlone", 2.0},
            };
        },
        [] { return std::vector<zbbench::Limit>{}; });
}
