// The cutscene frame interpolation's in-between frame, in one run:
// - blending and restoring 150 captured models of 50 joints each (the
//   camera, every joint and base, the view calculations and the draw lists),
//   at most 2 ms, within 3x of its peer: the 7500 plain transform blends
//   that the joints alone need;
// - the same at 1500 models, for the scaling.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/movieInterp.h"
#include "Game/Movie/transformInterp.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "System.h"
#include "Viewport.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kRepetitions = 5;
constexpr int kJoints = 50;
// The benchmark names in main spell this count out as 150, so a change here has to be carried over
// there, and into the peer's 7500 blends (150 x 50).
constexpr int kModels = 150;

struct BenchSection final : Game::BaseGameSection {};

Matrix34f placed(float x, float yaw) {
    Matrix34f m;
    m.makeSRT(Vector3f(1, 1, 1), Vector3f(0, yaw, 0), Vector3f(x, 0, 0));
    return m;
}

// The constructor wires pointers to the object's own members and to its joint storage, so a Model
// must stay where it was built: a copy or a move would leave the pointers aimed at the old one.
// Scene sizes its vector once and never grows it.
struct Model {
    Model() {
        data.jointTree.jointCount = kJoints;
        buffer.jointMatrices = joints.data();
        model.modelData = &data;
        model.mtxBuffer = &buffer;
        model.flags = 0;
    }
    // Every joint turned and moved a little further at each tick.
    void pose(float at) {
        const Matrix34f base = placed(at, at * 0.01f);
        std::memcpy(model.baseMatrix, base.m, sizeof(pc_mtx34));
        for (int j = 0; j < kJoints; ++j) {
            const Matrix34f m = placed(at + float(j), at * 0.02f + float(j) * 0.05f);
            std::memcpy(joints[std::size_t(j)], m.m, sizeof(pc_mtx34));
        }
    }
    Q3DModelData data;
    Q3DMtxBuffer buffer;
    std::vector<pc_mtx34> joints = std::vector<pc_mtx34>(kJoints);
    Q3DModel model;
};

// One viewport's camera over a section, and two captured ticks of the models.
struct Scene {
    explicit Scene(int count) : models(std::size_t(count)) {
        Game::gameSystem = &system;
        Game::mapMgr = &map;
        sys = zbtest::standInSystem(1.0f / 60.0f);
        graphics.allocateViewports(1);
        viewport.bounds = Rectf(0, 0, 640, 480);
        viewport.camera = &camera;
        graphics.addViewport(&viewport);
        sys->currentGraphics = &graphics;
        camera.mViewMatrix = &view;
        // The models are posed anew before each recording, so the two captures differ and the
        // blend has real movement to work on.
        for (int tick = 0; tick < 2; ++tick) {
            beginMovieRecording();
            for (Model& m : models) {
                m.pose(float(tick) * 5.0f);
                recordMovieModel(&m.model);
            }
            captureMovieTick();
        }
        // A view matrix is the inverse of the camera's placement. The saved view gets the earlier
        // placement and the current view the later one, so the camera too has a way to go between
        // them.
        Matrix34f before = placed(0, 0), now = placed(20, 0.1f);
        pc_mtx_inverse(before.m, camera.mSavedViewMatrix.m);
        pc_mtx_inverse(now.m, view.m);
    }
    // The body runs before the members are destroyed, so the interpolation is reset while the
    // recorded models still exist. The globals are then cleared because they point at members of
    // this scene, and the library may run the benchmark function, and so build a scene, several
    // times.
    ~Scene() {
        resetMovieInterpolation();
        // The graphics object does not own its viewport list.
        delete[] graphics.viewports;
        sys->currentGraphics = nullptr;
        Game::gameSystem = nullptr;
        Game::mapMgr = nullptr;
    }
    BenchSection section;
    Game::GameSystem system{&section};
    zbtest::NullMap map;
    Graphics graphics;
    Viewport viewport;
    Camera camera;
    Matrix34f view;
    std::vector<Model> models;
};

// Building the scene is left out of the timing. Each pass blends halfway between the ticks and
// restores, so the next pass starts from unblended models, and the restore counts in the measured
// time.
void BM_InBetweenFrame(benchmark::State& state) {
    auto scene = std::make_unique<Scene>(int(state.range(0)));
    for (auto _ : state) {
        const bool set = interpolateMovieFrame(0.5f);
        restoreMovieFrameAll();
        benchmark::DoNotOptimize(set);
    }
    // A blend that declines to run would make the loop look very fast, so one more call after the
    // timing checks that it does happen. It is restored as well before the scene goes.
    if (!interpolateMovieFrame(0.5f)) zbbench::fail_check(state, "no frame was blended");
    restoreMovieFrameAll();
}
// The library writes the argument and the minimum time into the run's name, which is where the
// /150/min_time:0.200 in main comes from.
BENCHMARK(BM_InBetweenFrame)
    ->Arg(kModels)
    ->Arg(zbbench::scaledWork(1500))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(kRepetitions));

// The peer: the joints' blends alone, 150 x 50 plain transform blends.
void BM_PlainBlends(benchmark::State& state) {
    // Each pair takes the same step as a joint in Model::pose between its two ticks: 5 along x and
    // 0.1 of yaw, so joint 3 goes from x 3, yaw 0.15 to x 8, yaw 0.25.
    std::vector<Matrix34f> a(kJoints), b(kJoints), out(kJoints);
    for (int j = 0; j < kJoints; ++j) {
        a[std::size_t(j)] = placed(float(j), float(j) * 0.05f);
        b[std::size_t(j)] = placed(float(j) + 5.0f, float(j) * 0.05f + 0.1f);
    }
    for (auto _ : state) {
        // The same 50 pairs are blended again for each model, so the peer works on a small set of
        // matrices and carries none of the walk over separate models.
        for (int m = 0; m < kModels; ++m)
            for (std::size_t j = 0; j < a.size(); ++j)
                benchmark::DoNotOptimize(interpolateTransform(a[j], b[j], 0.5f, out[j]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainBlends)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(kRepetitions));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            // The second ratio is there to show growth: with ten times the models, a value near 10
            // means the cost rises in line with the count.
            return std::vector<zbbench::Ratio>{
                {"an in-between frame of 150 models against 7500 plain blends", "BM_InBetweenFrame/150/min_time:0.200",
                 "BM_PlainBlends/min_time:0.200", 3.0},
                {"an in-between frame at 1500 models against 150", "BM_InBetweenFrame/1500/min_time:0.200",
                 "BM_InBetweenFrame/150/min_time:0.200", 0},
            };
        },
        [] {
            // The limit is in seconds, 0.002 being 2 ms, whatever unit the benchmark prints in.
            return std::vector<zbbench::Limit>{
                {"an in-between frame of 150 models of 50 joints", "BM_InBetweenFrame/150/min_time:0.200", 0.002},
            };
        });
}
