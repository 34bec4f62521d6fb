// One frame of work searches of 100 idle Zibbis among 200 pellets on a field
// of 2000 by 2000: each Zibbi asks invokeAI (update frames only, check only),
// so only the Zibbis of the current update slot search, each over the cells
// around it.
// Held against every Zibbi testing every pellet with the same judgement
// (at least 10 times faster), and against 0.5 ms. Both sides fail unless
// they find the work within reach: every Zibbi near a pellet finds it, in
// the frame (over one turn of the update slots after the timed frames, as a
// single frame's slot may hold none of them) and in the peer's pass.
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/CellPyramid.h"
#include "Game/Pellets/Pellet.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Rect.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cell_filing.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kZibbis = 100;
constexpr int kPellets = 200;
constexpr float kField = 2000.0f;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kPelletRadius = 5.0f;
// Every fourth Zibbi stands within reach of a pellet.
constexpr int kZibbisNearWork = kZibbis / 4;

// A pellet with a free slot, as an uncarried one has.
struct FreePellet : Game::Pellet {
    int16_t getFreeStickSlot() override { return 0; }
};

struct World {
    World() {
        sys = zbtest::standInSystem(kFrame);
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        // Pellets on a 20 by 10 grid; Zibbis on a 10 by 10 grid between
        // them, every fourth within reach of one.
        for (int i = 0; i < kPellets; ++i) {
            FreePellet& p = pellets[i];
            p.setAlive(true);
            p.mPosition = Vector3f(-950.0f + 100.0f * float(i % 20), 0, -950.0f + 200.0f * float(i / 20));
            p.baseMatrix.setTranslation(p.mPosition);
            // The judgement measures to the pellet's sphere, which its own
            // frame would keep where it stands.
            p.mBoundingSphere = Sys::Sphere(p.mPosition, kPelletRadius);
            file(p);
        }
        for (int i = 0; i < kZibbis; ++i) {
            Game::Zibbi& z = zibbis[i];
            zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
            z.init(nullptr);
            // A Zibbi joins the update slots of the game's Zibbi manager as
            // it starts; these stand outside its pool, so they join this
            // one's (without a slot a Zibbi never searches).
            z.mUpdateContext.init(mgr.mUpdateMgr);
            float near = i % 4 == 0 ? 20.0f : 60.0f;
            z.position = Vector3f(-950.0f + 200.0f * float(i % 10) + near, 0, -950.0f + 200.0f * float(i / 10));
            z.boundingSphere.center = z.position;
            file(z);
        }
    }
    void file(Game::Creature& c) { zbtest::fileInPyramid(cells.pyramid, c, 5.0f); }

    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
    zbtest::InstalledPyramid cells{Rectf(-kField / 2, -kField / 2, kField, kField)};
    FreePellet pellets[kPellets];
    Game::Zibbi zibbis[kZibbis];
};

World& world() {
    static World* w = new World();
    return *w;
}

// The update manager moves on one slot per frame, as the Zibbi manager's
// update does.
void BM_WorkSearchFrame(benchmark::State& state) {
    World& w = world();
    Game::Zibbi::InvokeAIFlags flags;
    flags.ignoreUpdateFrame = 0;
    flags.onlyCheck = 1;
    int found = 0;
    for (auto _ : state) {
        w.mgr.mUpdateMgr->update();
        for (Game::Zibbi& z : w.zibbis) found += z.invokeAI(flags) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found_a_frame"] = double(found) / double(state.iterations());
    int foundInATurn = 0;
    for (int slot = 0; slot < w.mgr.mUpdateMgr->mSlotCount; ++slot) {
        w.mgr.mUpdateMgr->update();
        for (Game::Zibbi& z : w.zibbis) foundInATurn += z.invokeAI(flags) ? 1 : 0;
    }
    zbbench::require_work(state, "found_in_a_turn", double(foundInATurn), double(kZibbisNearWork));
}
BENCHMARK(BM_WorkSearchFrame);

// Every Zibbi judges every pellet, every frame.
void BM_EveryPelletFromEveryZibbi(benchmark::State& state) {
    World& w = world();
    int found = 0;
    for (auto _ : state) {
        for (Game::Zibbi& z : w.zibbis) {
            Game::Zibbi::WorkSearch search;
            for (FreePellet& p : w.pellets) z.judgeWork(&p, search);
            found += search.result != -1 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    zbbench::require_work(state, "found_per_frame", double(found) / double(state.iterations()),
                          double(kZibbisNearWork));
}
BENCHMARK(BM_EveryPelletFromEveryZibbi);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a frame of work searches against every Zibbi testing every pellet", "BM_WorkSearchFrame",
                 "BM_EveryPelletFromEveryZibbi", 0.1},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one frame of work searches of 100 idle Zibbis among 200 pellets", "BM_WorkSearchFrame", 0.5e-3}};
        });
}
