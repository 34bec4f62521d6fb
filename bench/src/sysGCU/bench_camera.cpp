// Culling 10,000 spheres against a camera's six planes, and the same test as
// a bare loop over plain arrays of plane values.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Camera.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kSpheres = 10000;

// The fixed seed gives both benchmarks the same spheres on every run. Heights are scaled by 0.2,
// so centres lie within 600 units of y = 0 but up to 3000 along x and z.
struct Spheres {
    std::vector<Vector3f> centres;
    std::vector<float> radii;
    Spheres() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-3000.0f, 3000.0f);
        std::uniform_real_distribution<float> rad(1.0f, 60.0f);
        for (int i = 0; i < kSpheres; ++i) {
            centres.push_back({pos(rng), pos(rng) * 0.2f, pos(rng)});
            radii.push_back(rad(rng));
        }
    }
};

const Spheres& spheres() {
    static const Spheres s;
    return s;
}

// Built on first use and never freed. Both benchmarks share it, so they test against the same
// planes; update() has to follow the position and aspect it works from.
LookAtCamera& camera() {
    static LookAtCamera* c = [] {
        auto* cam = new LookAtCamera;
        cam->mPosition = {0.0f, 300.0f, 2000.0f};
        cam->mAspect = 4.0f / 3.0f;
        cam->update();
        return cam;
    }();
    return *c;
}

void CameraCull(benchmark::State& state) {
    LookAtCamera& cam = camera();
    const Spheres& s = spheres();
    int seen = 0;
    for (auto _ : state) {
        // Restarted each pass, so the checks after the loop see one pass's count, not a running
        // total.
        seen = 0;
        for (int i = 0; i < kSpheres; ++i) seen += cam.isVisible(s.centres[i], s.radii[i]) ? 1 : 0;
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
    // The camera looks into the spread: some hundreds are in view. A camera
    // whose planes were never set culls all or none at its first plane.
    if (seen >= kSpheres) return zbbench::fail_check(state, "the camera culled no sphere");
    zbbench::require_work(state, "spheres_seen", seen, 1.0);
}
BENCHMARK(CameraCull)->Repetitions(zbbench::repetitions(9));

void BareSixPlaneLoop(benchmark::State& state) {
    LookAtCamera& cam = camera();
    // Copied before timing starts, which is sound because nothing moves the camera afterwards.
    float nx[6], ny[6], nz[6], d[6];
    for (int p = 0; p < 6; ++p) {
        nx[p] = cam.objects[p].normal.x;
        ny[p] = cam.objects[p].normal.y;
        nz[p] = cam.objects[p].normal.z;
        d[p] = cam.objects[p].d;
    }
    const Spheres& s = spheres();
    for (auto _ : state) {
        int seen = 0;
        for (int i = 0; i < kSpheres; ++i) {
            const Vector3f& c = s.centres[i];
            bool in = true;
            for (int p = 0; p < 6; ++p) {
                // The left side is the centre's signed distance from the plane, given a unit
                // normal. With radius 40, a centre at -30 stays in and one at -50 is out; exactly
                // -40 still counts as in.
                if (nx[p] * c.x + ny[p] * c.y + nz[p] * c.z - d[p] < -s.radii[i]) {
                    in = false;
                    // One failed plane settles it, so culled spheres cost fewer than six tests.
                    break;
                }
            }
            seen += in ? 1 : 0;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BareSixPlaneLoop)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        // Both names must match the functions registered above; 1.2 is the highest ratio of the
        // first's time to the second's.
        return std::vector<zbbench::Ratio>{
            {"camera culling of 10,000 spheres", "CameraCull", "BareSixPlaneLoop", 1.2},
        };
    });
}
