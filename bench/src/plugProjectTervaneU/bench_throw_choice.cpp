// The choice of the next Zibbi to throw, which the captain's states make
// every frame: his squad of 100 on the plate behind him, every one walking
// and throwable, the nearest on the ground plane chosen. Held against a
// plain nearest search over the same 100 points (at most twice its time).
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kSquad = 100;

struct Squad {
    Squad() {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        for (int i = 0; i < kSquad; ++i) {
            Game::Zibbi& z = zibbis[i];
            zbtest::giveMotions(z, &anims.mgr);
            z.init(nullptr);
            // Ten rows of ten behind him, in the plate's order from the
            // front row back, as a squad standing at its slots is.
            z.position = Vector3f(-45.0f + 10.0f * float(i % 10), 0.0f, -15.0f - 10.0f * float(i / 10));
            z.mCaptain = &captain;
            ZibbiAI::ActFormationInitArg arg(&captain);
            z.mBrain->start(Game::Zibbi::kActionFormation, &arg);
            points.push_back(z.position);
        }
    }
    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
    Game::Navi captain;
    Game::Zibbi zibbis[kSquad];
    std::vector<Vector3f> points;
};

Squad& squad() {
    static Squad* s = new Squad();
    return *s;
}

void BM_ChooseNextThrowZibbi(benchmark::State& state) {
    Squad& s = squad();
    long chosen = 0;
    for (auto _ : state) {
        s.captain.chooseNextThrowZibbi();
        benchmark::DoNotOptimize(s.captain.nextThrowZibbi);
        chosen += s.captain.nextThrowZibbi != nullptr;
    }
    // Every one of the squad can be thrown: every frame's choice finds one.
    zbbench::require_work(state, "chosen_a_frame", double(chosen) / double(state.iterations()), 1.0);
}
BENCHMARK(BM_ChooseNextThrowZibbi);

// The nearest of the points on the ground plane, nothing else asked.
void BM_LinearNearest(benchmark::State& state) {
    Squad& s = squad();
    const Vector3f from = s.captain.position;
    for (auto _ : state) {
        int best = -1;
        float bestSq = 200.0f * 200.0f;
        for (int i = 0; i < int(s.points.size()); ++i) {
            const float dx = s.points[i].x - from.x, dz = s.points[i].z - from.z;
            const float d = dx * dx + dz * dz;
            if (d < bestSq) {
                bestSq = d;
                best = i;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_LinearNearest);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the next Zibbi to throw from a squad of 100 against a plain nearest search", "BM_ChooseNextThrowZibbi",
             "BM_LinearNearest", 2.0},
        };
    });
}
