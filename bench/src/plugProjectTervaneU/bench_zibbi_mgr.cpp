// The Zibbi manager's animation and entry passes over 500 live Zibbis whose
// state does nothing, against a plain loop making the same calls on the same
// 500 Zibbis: the pool's free flags and the manager's own steps must cost
// little beside the Zibbis' own work.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Map/MapMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "SysShape/Model.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/zibbi_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kZibbis = Game::ZibbiMgr::kPoolSize;

std::vector<std::unique_ptr<SysShape::Model>>& bodies() {
    static std::vector<std::unique_ptr<SysShape::Model>> models;
    return models;
}

SysShape::Model* bodyOf(Game::ZibbiMgr&, Game::Zibbi& zibbi) { return bodies()[std::size_t(zibbi.mCreatureID)].get(); }

struct Field {
    Field() : mgr(kZibbis) {
        sys = zbtest::standInSystem(1.0f / 60.0f);
        Game::mapMgr = &map;
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Q3DModelData* data = gcutest::loadModelData(zbtest::zibbiBodyModel());
        for (int i = 0; i < kZibbis; ++i) bodies().push_back(std::make_unique<SysShape::Model>(data, 0, 1));
        mgr.mMakeBodyModel = bodyOf;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kZibbis; ++i) {
            Game::Zibbi* z = mgr.birth(nullptr);
            z->setPosition(Vector3f(float(i % 25) * 20.0f, 0.0f, float(i / 25) * 20.0f), false);
            // A state whose frame does nothing.
            z->mFsm->start(z, Game::Zibbi::kStateKoke, nullptr);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    }
    zbtest::NullMap map;
    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
};

Field& field() {
    static Field f;
    return f;
}

// The passes ran over the whole pool alive: one that died or left the
// field would take the manager's passes past it.
void requireLive(benchmark::State& state, const Game::ZibbiMgr& mgr) {
    zbbench::require_work(state, "on_the_field", double(mgr.fieldCount()), double(kZibbis));
}

void ManagerPasses(benchmark::State& state) {
    Game::ZibbiMgr& mgr = field().mgr;
    for (auto _ : state) {
        mgr.doAnimation();
        mgr.doEntry();
    }
    requireLive(state, mgr);
}

void PlainLoop(benchmark::State& state) {
    Game::ZibbiMgr& mgr = field().mgr;
    for (auto _ : state) {
        for (int i = 0; i < kZibbis; ++i) {
            Game::Zibbi& z = mgr.objects[i];
            z.frameUpdate();
            z.doAnimation();
        }
        for (int i = 0; i < kZibbis; ++i) mgr.objects[i].doEntry();
    }
    requireLive(state, mgr);
}

BENCHMARK(ManagerPasses)->Repetitions(zbbench::repetitions(9));
BENCHMARK(PlainLoop)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"animation and entry passes over 500 Zibbis, manager against a plain loop", "ManagerPasses", "PlainLoop",
             2.0},
        };
    });
}
