// One frame of the title scene's update with its creatures swarming (the
// flock's neighbour slice, every creature's steering, the Kogane walking
// among them and the creatures' nearest visitor and push out of its way,
// the director; no drawing), against a peer that does the same frame's work
// as plain loops over flat position and direction arrays: the same slice of
// a tenth against all creatures, the same steering, the same visitor work.
// Both run at the game's 500 creatures and at 5,000, for the work's growth
// with the flock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "qil/Z2Title.h"
#include "tests/support/bench_ratios.h"

namespace {

using qil::title::TTitleMgr;
using qil::title::Zibbet::TUnit;

constexpr int kGameFlock = TTitleMgr::kTargets;
constexpr int kLargeFlock = 5000;

// Home point i of a logo-like grid over the visible range: 25 columns, 20
// rows, the grid repeated for flocks above 500.
float gridX(int i) { return float(i % 25) * 12.0f - 150.0f; }
float gridY(int i) { return float(i / 25 % 20) * 10.0f - 100.0f; }

// Where the Kogane walks among them, and the radii it pushes with.
constexpr float kVisitorX = -10.0f, kVisitorY = 5.0f;

// Enough game ticks for the swarm's parameter blend to end (its frames are
// half the swarm's seconds).
constexpr int kBlendTicks = 64;

// The scene started and its flock swarming as in its third boid state,
// every creature at home on the grid, the Kogane entered at the grid's
// middle. After the parameter blend no further game tick falls, so that
// every measured frame swarms (the state's timers stand still).
TTitleMgr& swarmingScene(int creatures) {
    static std::map<int, std::unique_ptr<TTitleMgr>> scenes;
    std::unique_ptr<TTitleMgr>& scene = scenes[creatures];
    if (scene) return *scene;
    frame_timing::setForTest(1.0f, true);
    scene = std::make_unique<TTitleMgr>(creatures);
    scene->parms.boid3Seconds.value = 60.0f;
    scene->createUnits();
    scene->start();
    for (int i = 0; i < creatures; ++i) {
        TUnit& u = scene->flock.getUnit(i);
        u.position = u.destination = {gridX(i), gridY(i)};
    }
    scene->flock.startBoid3(scene->parms.boid3Seconds.value);
    scene->kogane.unit.enter({kVisitorX, kVisitorY}, {0.0f, 0.0f});
    for (int f = 0; f < kBlendTicks; ++f) scene->update();
    frame_timing::setForTest(1.0f, false);
    return *scene;
}

void BM_TitleSceneFrame(benchmark::State& state) {
    TTitleMgr& scene = swarmingScene(int(state.range(0)));
    frame_timing::setForTest(1.0f, false);
    for (auto _ : state) {
        scene.update();
        benchmark::DoNotOptimize(scene.flock.units[0].position);
    }
    int swarming = 0;
    for (const auto& u : scene.flock.units) swarming += u.state == TUnit::kBoiding ? 1 : 0;
    // Every creature swarms: a frame of creatures at rest times less.
    zbbench::require_work(state, "swarming", double(swarming), double(state.range(0)));
    state.counters["visitor"] = scene.kogane.unit.isActive() ? 1.0f : 0.0f;
}
BENCHMARK(BM_TitleSceneFrame)->Arg(kGameFlock)->Arg(kLargeFlock)->Repetitions(zbbench::repetitions(9));

// The peer's flock: positions, directions, speeds and homes side by side,
// with the scene's boid values, ranges and one visitor.
struct FlatFlock {
    explicit FlatFlock(int n)
        : x(n),
          y(n),
          dx(n, 1.0f),
          dy(n, 0.0f),
          speed(n, 0.5f),
          hx(n),
          hy(n),
          sx(n),
          sy(n),
          ax(n),
          ay(n),
          cx(n),
          cy(n),
          near(n) {
        for (int i = 0; i < n; ++i) {
            x[i] = hx[i] = gridX(i);
            y[i] = hy[i] = gridY(i);
        }
    }
    std::vector<float> x, y, dx, dy, speed, hx, hy, sx, sy, ax, ay, cx, cy;
    std::vector<unsigned char> near;
    int slice = 10, nearestSlice = 0;
    float centreX = 0, centreY = 0;
    static constexpr float kSearch = 30.0f, kMaxSpeed = 2.0f, kTurnMax = 0.4f, kTurnSize = 0.2f;
    static constexpr float kCohesion = 0.005f, kAlignment = 4.5f, kSeparation = 800.0f, kScatter = 600.0f;
    static constexpr float kMinX = -400, kMinY = -250, kMaxX = 400, kMaxY = 340;
    static constexpr float kPush = 5.0f + 5.0f;

    int sliceBegin(int s) const { return s * int(x.size()) / 10; }

    void centre() {
        float sumX = 0, sumY = 0;
        for (std::size_t i = 0; i < x.size(); ++i) sumX += x[i], sumY += y[i];
        centreX = sumX / float(x.size());
        centreY = sumY / float(x.size());
    }

    void neighbours() {
        if (slice >= 10) {
            slice = 0;
            centre();
        }
        const int n = int(x.size());
        for (int i = sliceBegin(slice); i < sliceBegin(slice + 1); ++i) {
            float sepX = 0, sepY = 0, aliX = 0, aliY = 0;
            int count = 0;
            for (int j = 0; j < n; ++j) {
                const float ox = x[i] - x[j], oy = y[i] - y[j];
                const float r = std::sqrt(ox * ox + oy * oy);
                if (r >= kSearch) continue;
                if (r > 0.0f) {
                    const float d = std::fmax(1.0f, r);
                    sepX += ox / r / (d * d);
                    sepY += oy / r / (d * d);
                }
                aliX += dx[j] * speed[j];
                aliY += dy[j] * speed[j];
                ++count;
            }
            sx[i] = count ? sepX / float(count) : 0.0f;
            sy[i] = count ? sepY / float(count) : 0.0f;
            ax[i] = count ? aliX / float(count) : 0.0f;
            ay[i] = count ? aliY / float(count) : 0.0f;
            cx[i] = hx[i], cy[i] = hy[i];
        }
        ++slice;
    }

    void steer() {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const bool out = kMinX > x[i] || x[i] > kMaxX || kMinY > y[i] || y[i] > kMaxY;
            if (out && (hx[i] < kMinX || hx[i] > kMaxX || hy[i] < kMinY || hy[i] > kMaxY)) continue;
            const float fx = dx[i] * speed[i] + (cx[i] - x[i]) * kCohesion + ax[i] * kAlignment + sx[i] * kSeparation;
            const float fy = dy[i] * speed[i] + (cy[i] - y[i]) * kCohesion + ay[i] * kAlignment + sy[i] * kSeparation;
            const float f = std::sqrt(fx * fx + fy * fy);
            speed[i] = f > 0.0f ? std::fmin(f, kMaxSpeed) : 0.0f;
            float tx = f > 0.0f ? fx * (kTurnMax / f) : 0.0f, ty = f > 0.0f ? fy * (kTurnMax / f) : 0.0f;
            const float t = std::sqrt(tx * tx + ty * ty);
            if (t > kTurnSize) tx *= kTurnSize / t, ty *= kTurnSize / t;
            float nx = dx[i] + tx, ny = dy[i] + ty;
            const float l = std::sqrt(nx * nx + ny * ny);
            if (l > 0.0f) nx /= l, ny /= l;
            dx[i] = nx, dy[i] = ny;
            x[i] += nx * speed[i];
            y[i] += ny * speed[i];
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float r = std::sqrt(x[i] * x[i] + y[i] * y[i]);
            if (r > kScatter) x[i] *= kScatter / r, y[i] *= kScatter / r;
        }
    }

    // The slice's nearest visitor (the one walking), and every creature
    // pushed out of its circle.
    void visitor() {
        const int from = sliceBegin(nearestSlice), to = sliceBegin(nearestSlice + 1);
        nearestSlice = (nearestSlice + 1) % 10;
        for (int i = from; i < to; ++i) {
            const float ox = kVisitorX - x[i], oy = kVisitorY - y[i];
            near[i] = ox * ox + oy * oy >= 0.0f ? 1 : 0;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float ox = x[i] - kVisitorX, oy = y[i] - kVisitorY;
            const float r = std::sqrt(ox * ox + oy * oy);
            if (r >= kPush || r <= 0.0f) continue;
            x[i] = kVisitorX + ox * (kPush / r);
            y[i] = kVisitorY + oy * (kPush / r);
        }
    }

    void frame() {
        neighbours();
        steer();
        visitor();
    }
};

void BM_FlatFlockFrame(benchmark::State& state) {
    FlatFlock flock(int(state.range(0)));
    for (auto _ : state) {
        flock.frame();
        benchmark::DoNotOptimize(flock.x.data());
    }
}
BENCHMARK(BM_FlatFlockFrame)->Arg(kGameFlock)->Arg(kLargeFlock)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"a frame of the title scene's 500 swarming creatures against flat loops doing its work",
             "BM_TitleSceneFrame/500", "BM_FlatFlockFrame/500", 2.0},
            {"the same at 5,000 creatures", "BM_TitleSceneFrame/5000", "BM_FlatFlockFrame/5000", 0.0},
            {"the title scene's frame at 5,000 creatures against 500", "BM_TitleSceneFrame/5000",
             "BM_TitleSceneFrame/500", 0.0},
            {"the flat loops' frame at 5,000 creatures against 500", "BM_FlatFlockFrame/5000", "BM_FlatFlockFrame/500",
             0.0},
        };
    });
}
