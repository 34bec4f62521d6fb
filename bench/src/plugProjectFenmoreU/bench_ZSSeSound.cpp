// The game's sound effect: its distance volume (category curve, random drop,
// the end scene's camera volume and the current scene's echo), pan and
// surround for one effect, against the audio library's base calculations of
// the same three in the same run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ZSGame/SysFactory.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"
#include "tests/support/bench_ratios.h"

namespace {

// One effect heard from a point that walks around the listener, below a
// root and a plain screen's scene.
struct HeardEffect {
    HeardEffect() : root(ZSSystem::Scene::kNoWaveScene), scene(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo) {
        mgr.root = &root;
        root.child = &scene;
        mgr.endScene = &scene;
        ZSSystem::sceneMgr = &mgr;
        info.flags = 0x80000000u;
        for (QAISe* se : {static_cast<QAISe*>(&game), &library}) {
            se->cameraRecords = records;
            se->setup(nullptr, &place, 0x1001, 0, 0, &info);
        }
    }
    ~HeardEffect() {
        root.child = nullptr;
        ZSSystem::sceneMgr = nullptr;
    }
    void walk() {
        angle += 0.37f;
        records[0].relative = {std::cos(angle) * 600.0f, 30.0f, std::sin(angle) * 600.0f};
        records[0].distance = 600.0f + 200.0f * std::sin(angle * 0.5f);
    }

    ZSGame::SoundTable::CategoryMgr categories;
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root;
    ZSM::Scene_NoObjects scene;
    QAISoundInfo info{};
    QAICameraRecord records[4] = {};
    QAIOwnerObject owner;
    pc_vec3 at{0.0f, 0.0f, 0.0f};
    QAIPositionRecord place{&owner, &at, 0, 0};
    ZSM::SeSound game;
    QAISe library;
    float angle = 0.0f;
};

void BM_SeSoundVolumePanSurround(benchmark::State& state) {
    HeardEffect e;
    double heard = 0, panned = 0;
    float lastPan = 0.0f;
    for (auto _ : state) {
        e.walk();
        const float volume = e.game.distanceVolume(0), pan = e.game.panValue();
        float sum = volume + pan;
        sum += e.game.surroundValue();
        benchmark::DoNotOptimize(sum);
        heard += volume > 0.0f ? 1 : 0;
        panned += pan != lastPan ? 1 : 0;
        lastPan = pan;
    }
    // The effect's own answers as its source walks round the listener: heard
    // at every step, and its pan following the walk. An effect that found no
    // camera record or scene answers silence and the middle, and fast.
    const double steps = double(state.iterations());
    zbbench::require_work(state, "steps_heard", heard / steps, 0.9);
    zbbench::require_work(state, "pans_moved", panned / steps, 0.5);
}
BENCHMARK(BM_SeSoundVolumePanSurround)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kNanosecond);

// The peer: the library's own distance volume, pan and surround.
void BM_LibraryVolumePanSurround(benchmark::State& state) {
    HeardEffect e;
    for (auto _ : state) {
        e.walk();
        float sum = e.library.QAISound::calcDistanceVolume(3000.0f, 0);
        sum += e.library.QAISound::calcPan();
        sum += e.library.QAISound::calcSurround() / 127.0f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibraryVolumePanSurround)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the game effect's distance volume, pan and surround, against the library's base ones",
                 "BM_SeSoundVolumePanSurround", "BM_LibraryVolumePanSurround", 2.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one effect's distance volume, pan and surround", "BM_SeSoundVolumePanSurround", 0.5e-6},
            };
        });
}
