#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "tests/pc_port/vr_view/flat_game.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

constexpr int kEnemies = 200;
constexpr int kParts = 256;

// 200 enemies of 256 parts each within reach of the head: a
// chain of capsules ending in a sphere, each the child of the one before, the head outside
// them all so every part is tested.
struct Crowd {
    std::vector<ViewBodyPart> parts;
    std::vector<ViewEnemy> enemies;
    float head[3] = {0.0f, 20.0f, 0.0f};
};
Crowd& crowd() {
    static Crowd c;
    return c;
}

// The bodies the scan asked of their depth, as the game's enemies answer it.
long long g_treesAsked = 0;

float treeDepth(const void* tree, float x, float y, float z, int budget) {
    ++g_treesAsked;
    return bw_view_body_depth(static_cast<const ViewBodyPart*>(tree), x, y, z, budget);
}

void buildCrowd() {
    Crowd& c = crowd();
    if (!c.enemies.empty()) return;
    c.parts.resize(kEnemies * kParts);
    for (int e = 0; e < kEnemies; ++e) {
        const float x = 30.0f + static_cast<float>(e % 20) * 15.0f, z = -150.0f + static_cast<float>(e / 20) * 30.0f;
        for (int p = 0; p < kParts; ++p) {
            ViewBodyPart& part = c.parts[e * kParts + p];
            part = {{x + static_cast<float>(p) * 0.1f, 5.0f, z}, 2.0f, 1, nullptr, nullptr};
            if (p + 1 < kParts) part.child = &c.parts[e * kParts + p + 1];
        }
        c.parts[e * kParts + kParts - 1].kind = 0;
        c.enemies.push_back({3, {x, 0.0f, z}, true, false, &c.parts[e * kParts], treeDepth});
    }
}

int crowdList(const ViewEnemy** list) {
    *list = crowd().enemies.data();
    return static_cast<int>(crowd().enemies.size());
}
int noEnemies(const ViewEnemy** list) {
    *list = nullptr;
    return 0;
}

void setUp(bool withCrowd) {
    zbtest::vrfake::reset();
    bw_view_reset_for_tests();
    buildCrowd();
    ViewGame g = zbtest::vrview::flatGame();
    g.enemies = withCrowd ? crowdList : noEnemies;
    bw_view_set_game(&g);
    zbtest::vrfake::runtime().frame.head.pose = pcvr::kIdentity34;
    zbtest::vrfake::runtime().frame.head.pose.m[1][3] = 1.6f;
}

void BM_BodyScan(benchmark::State& state) {
    setUp(true);
    const float* h = crowd().head;
    g_treesAsked = 0;
    for (auto _ : state) {
        int type = -1;
        benchmark::DoNotOptimize(bw_view_enemy_at_head(h[0], h[1], h[2], &type));
        benchmark::DoNotOptimize(type);
    }
    // Every enemy of the crowd is asked for its body: a scan that found no
    // enemies tested no part.
    zbbench::require_work(state, "bodies_a_scan", double(g_treesAsked) / double(state.iterations()), kEnemies);
}
BENCHMARK(BM_BodyScan)->Unit(benchmark::kMicrosecond);

// The same sphere and capsule tests over the same parts in one flat loop.
void BM_PlainPartLoop(benchmark::State& state) {
    buildCrowd();
    const std::vector<ViewBodyPart>& parts = crowd().parts;
    const float* h = crowd().head;
    for (auto _ : state) {
        float best = -1e9f;
        for (const ViewBodyPart& p : parts) {
            float d;
            if (p.child && p.kind != 0) {
                const float* a = p.centre;
                const float* b = p.child->centre;
                const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float l = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
                float t =
                    l >= 1e-6f ? ((h[0] - a[0]) * ab[0] + (h[1] - a[1]) * ab[1] + (h[2] - a[2]) * ab[2]) / l : 0.0f;
                t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
                const float q[3] = {h[0] - a[0] - ab[0] * t, h[1] - a[1] - ab[1] * t, h[2] - a[2] - ab[2] * t};
                d = p.radius + (p.child->radius - p.radius) * t - std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            } else {
                const float q[3] = {h[0] - p.centre[0], h[1] - p.centre[1], h[2] - p.centre[2]};
                d = p.radius - std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            }
            best = d > best ? d : best;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlainPartLoop)->Unit(benchmark::kMicrosecond);

// A first head view of each frame (mapping, lean, ground, wall and body
// checks, the fade) once the logs of the first frames are past.
void BM_HeadView(benchmark::State& state) {
    setUp(false);
    float view[3][4], fovy, aspect, nearZ;
    bw_view_frame_mode(2);
    bw_view_play_camera(0.0f, 0.0f, 0.0f, view, &fovy, &aspect, &nearZ);
    double views = 0;
    for (auto _ : state) {
        zbtest::vrfake::advance(1.0 / 90.0);
        const bool made = bw_view_play_camera(0.0f, 0.0f, 0.0f, view, &fovy, &aspect, &nearZ);
        benchmark::DoNotOptimize(made);
        benchmark::DoNotOptimize(view);
        views += made ? 1 : 0;
    }
    // Each frame's camera is the head's: a refused one gave the flat view.
    zbbench::require_work(state, "head_views_a_frame", views / double(state.iterations()), 1.0);
}
BENCHMARK(BM_HeadView)->Unit(benchmark::kNanosecond);

void BM_PlainViewMatrix(benchmark::State& state) {
    setUp(false);
    const pcvr::Mat34 head = zbtest::vrfake::runtime().frame.head.pose;
    pcvr::WorldMapping mapping{1, 12.4375f, 3.0f, {1.0f, 2.0f, 3.0f}};
    float view[3][4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapping);
        bw_view_inverse(bw_view_world_pose(head, mapping), view);
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_PlainViewMatrix)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"body scan (200 enemies of 256 parts) against a plain loop of the same tests", "BM_BodyScan",
             "BM_PlainPartLoop", 2.0},
            {"head view against one plain view-matrix build", "BM_HeadView", "BM_PlainViewMatrix", 0.0},
        };
    });
}
