// One frame of the title scene's update with its 500 creatures swarming
// (the flock's neighbour slice, every creature's steering, the director; no
// drawing), against a peer that does the same frame's work as plain loops
// over flat position and direction arrays: the same slice of 50 against all
// creatures, the same steering. The peer also runs at 5,000 creatures, for
// the work's growth with the flock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "qil/Z2Title.h"
#include "tests/support/bench_ratios.h"

namespace {

// The scene started and its flock swarming as in its third boid state, every
// creature at home on a logo-like grid of the visible range (as the peer's).
qil::title::TTitleMgr& swarmingScene() {
    static std::unique_ptr<qil::title::TTitleMgr> scene = [] {
        frame_timing::setForTest(1.0f, true);
        auto s = std::make_unique<qil::title::TTitleMgr>();
        s->createUnits();
        s->start();
        for (int i = 0; i < qil::title::TTitleMgr::kTargets; ++i) {
            qil::title::Zibbet::TUnit& u = s->flock.getUnit(i);
            u.position = u.destination = {float(i % 25) * 12.0f - 150.0f, float(i / 25 % 20) * 10.0f - 100.0f};
        }
        s->flock.startBoid3(60.0f);
        return s;
    }();
    return *scene;
}

void BM_TitleSceneFrame(benchmark::State& state) {
    qil::title::TTitleMgr& scene = swarmingScene();
    for (auto _ : state) {
        scene.update();
        benchmark::DoNotOptimize(scene.flock.units[0].position);
    }
    int swarming = 0;
    for (const auto& u : scene.flock.units) swarming += u.state == qil::title::Zibbet::TUnit::kBoiding ? 1 : 0;
    state.counters["swarming"] = float(swarming);
}
BENCHMARK(BM_TitleSceneFrame)->Repetitions(zbbench::repetitions(9));

// The peer's flock: positions, directions, speeds and homes side by side.
struct FlatFlock {
    explicit FlatFlock(int n)
        : x(n), y(n), dx(n, 1.0f), dy(n, 0.0f), speed(n, 0.5f), hx(n), hy(n), sx(n), sy(n), ax(n), ay(n) {
        for (int i = 0; i < n; ++i) {
            x[i] = hx[i] = float(i % 25) * 12.0f - 150.0f;
            y[i] = hy[i] = float(i / 25 % 20) * 10.0f - 100.0f;
        }
    }
    std::vector<float> x, y, dx, dy, speed, hx, hy, sx, sy, ax, ay;
    int slice = 0;

    void frame() {
        const int n = int(x.size()), size = n / 10, from = slice * size;
        slice = (slice + 1) % 10;
        for (int i = from; i < from + size; ++i) {
            float sepX = 0, sepY = 0, aliX = 0, aliY = 0;
            int count = 0;
            for (int j = 0; j < n; ++j) {
                const float ox = x[i] - x[j], oy = y[i] - y[j];
                const float r = std::sqrt(ox * ox + oy * oy);
                if (r >= 30.0f) continue;
                if (r > 0.0f) {
                    const float near = std::fmax(1.0f, r);
                    sepX += ox / r / (near * near);
                    sepY += oy / r / (near * near);
                }
                aliX += dx[j] * speed[j];
                aliY += dy[j] * speed[j];
                ++count;
            }
            sx[i] = count ? sepX / float(count) : 0.0f;
            sy[i] = count ? sepY / float(count) : 0.0f;
            ax[i] = count ? aliX / float(count) : 0.0f;
            ay[i] = count ? aliY / float(count) : 0.0f;
        }
        for (int i = 0; i < n; ++i) {
            const float fx = dx[i] * speed[i] + (hx[i] - x[i]) * 0.005f + ax[i] * 4.5f + sx[i] * 800.0f;
            const float fy = dy[i] * speed[i] + (hy[i] - y[i]) * 0.005f + ay[i] * 4.5f + sy[i] * 800.0f;
            const float f = std::sqrt(fx * fx + fy * fy);
            speed[i] = f > 0.0f ? std::fmin(f, 2.0f) : 0.0f;
            float tx = f > 0.0f ? fx / f * 0.4f : 0.0f, ty = f > 0.0f ? fy / f * 0.4f : 0.0f;
            const float t = std::sqrt(tx * tx + ty * ty);
            if (t > 0.2f) tx *= 0.2f / t, ty *= 0.2f / t;
            float nx = dx[i] + tx, ny = dy[i] + ty;
            const float l = std::sqrt(nx * nx + ny * ny);
            if (l > 0.0f) nx /= l, ny /= l;
            dx[i] = nx, dy[i] = ny;
            x[i] += nx * speed[i];
            y[i] += ny * speed[i];
        }
    }
};

void BM_FlatFlockFrame(benchmark::State& state) {
    FlatFlock flock(int(state.range(0)));
    for (auto _ : state) {
        flock.frame();
        benchmark::DoNotOptimize(flock.x.data());
    }
}
BENCHMARK(BM_FlatFlockFrame)->Arg(500)->Arg(5000)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"a frame of the title scene's 500 swarming creatures against flat loops doing its work",
             "BM_TitleSceneFrame", "BM_FlatFlockFrame/500", 2.0},
            {"the flat loops' frame at 5,000 creatures against 500", "BM_FlatFlockFrame/5000", "BM_FlatFlockFrame/500",
             0.0},
        };
    });
}
