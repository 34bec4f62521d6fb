#include <cmath>
#include <cstdlib>
#include <vector>

#include "Camera.h"
#include "Viewport.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/view_calls.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/vr_runtime_fake.h"

// The cameras' fake record, defined here so that the renderer's camera hook
// is the one linked (the record's home file fakes that hook too).
namespace zbtest::fake::sysshape {
Vr& vr() {
    static Vr v;
    return v;
}
} // namespace zbtest::fake::sysshape

namespace {

constexpr int kRecords = 10000;

struct Sphere {
    float x, y, z, r;
};

// Spheres 40 to 100 m ahead and to the sides of a head at the origin: most
// in view of an eye, none near enough to be printed.
std::vector<Sphere> spheres() {
    std::vector<Sphere> s;
    for (int i = 0; i < kRecords; ++i) {
        const float a = static_cast<float>(i % 360) * 0.017453292f, d = 400.0f + static_cast<float>(i % 600);
        s.push_back({d * std::sin(a), static_cast<float>(i % 50) - 25.0f, -d * std::cos(a), 5.0f});
    }
    return s;
}

void headset() {
    zbtest::vrfake::reset();
    zbtest::vrfake::runtime().mapping.mapped = 1;
    zbtest::vrfake::runtime().mapping.unitsPerMetre = 10.0f;
    pcvr::EyeInfo* eyes = zbtest::vrfake::runtime().frame.eyes;
    eyes[0].eyeToHead.m[0][3] = -0.032f;
    eyes[1].eyeToHead.m[0][3] = 0.032f;
}

void BM_HoleTally(benchmark::State& state) {
    headset();
    const std::vector<Sphere> s = spheres();
    for (auto _ : state) {
        state.PauseTiming();
        for (const Sphere& o : s) bw_render_popin_note_object("bench", o.x, o.y, o.z, o.r, false);
        state.ResumeTiming();
        bw_render_popin_tally(5000.0f);
    }
}

// The peer: each sphere against both eyes' four edges, written out plainly.
void BM_PlainTwoEyeTests(benchmark::State& state) {
    headset();
    const std::vector<Sphere> s = spheres();
    const pcvr::EyeInfo* eyes = zbtest::vrfake::runtime().frame.eyes;
    for (auto _ : state) {
        int inView = 0;
        for (const Sphere& o : s) {
            bool seen = false;
            for (int e = 0; e < 2 && !seen; ++e) {
                const pcvr::EyeInfo& eye = eyes[e];
                const float x = o.x - eye.eyeToHead.m[0][3] * 10.0f, y = o.y, z = o.z, depth = -z;
                seen = z <= o.r && (x - depth * eye.tanLeft) / std::sqrt(1.0f + eye.tanLeft * eye.tanLeft) >= -o.r &&
                       (depth * eye.tanRight - x) / std::sqrt(1.0f + eye.tanRight * eye.tanRight) >= -o.r &&
                       (y - depth * eye.tanTop) / std::sqrt(1.0f + eye.tanTop * eye.tanTop) >= -o.r &&
                       (depth * eye.tanBottom - y) / std::sqrt(1.0f + eye.tanBottom * eye.tanBottom) >= -o.r;
            }
            const float d = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
            inView += seen && -o.z - o.r <= 5000.0f && d > 0.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(inView);
    }
}

struct Scene {
    Viewport viewport;
    Camera camera, other;
    Matrix34f view, otherView;
};
Scene* g_scene = nullptr;

int32_t one() { return 1; }
Viewport* the_viewport(int32_t i) { return i == 0 ? &g_scene->viewport : nullptr; }
bool visible(const Viewport*) { return true; }

void scene() {
    headset();
    if (!g_scene) g_scene = new Scene;
    g_scene->camera.mViewMatrix = &g_scene->view;
    g_scene->other.mViewMatrix = &g_scene->otherView;
    g_scene->viewport.camera = &g_scene->camera;
    VrViewCalls calls{};
    calls.viewportCount = one;
    calls.viewport = the_viewport;
    calls.viewportVisible = visible;
    bw_render_set_view_calls(&calls);
}

void BM_PopinCull(benchmark::State& state) {
    scene();
    // The cull answers at its first test without a headset, with its culling
    // off or for another camera than the scene's: then the figure is of that
    // test.
    if (!bw_vr_active() || !bw_render_popin_enabled() || bw_render_scene_camera() != &g_scene->camera)
        return zbbench::fail_check(state,
                                   "the cull would stop at its first test: no headset, no culling or no scene camera");
    for (auto _ : state) {
        bw_render_popin_cull(&g_scene->camera);
        benchmark::DoNotOptimize(g_scene->camera.objects[0].d);
    }
}

// The peer: the plane update of a camera that is not the headset's.
void BM_CameraPlaneUpdate(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        g_scene->other.updatePlanes();
        benchmark::DoNotOptimize(g_scene->other.objects[0].d);
    }
}

BENCHMARK(BM_HoleTally)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_PlainTwoEyeTests)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_PopinCull)
    ->Unit(benchmark::kNanosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_CameraPlaneUpdate)
    ->Unit(benchmark::kNanosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    setenv("BRIMWATER_LOG_POPIN", "1", 1);
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the hole tally of 10,000 records", "BM_HoleTally/min_time:0.200", "BM_PlainTwoEyeTests/min_time:0.200",
             2.0},
            {"the headset's rebuild of the scene camera's planes", "BM_PopinCull/min_time:0.200",
             "BM_CameraPlaneUpdate/min_time:0.200", 3.0},
        };
    });
}
