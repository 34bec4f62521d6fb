// The tabletop's plinth built and uploaded for one eye (1152 vertices, 32 KB)
// against a 32 KB memcpy, on the scripted VR runtime with a GL context
// (needs a display).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

// The tabletop on, its camera run this frame and its programs made.
bool tableReady() {
    static bool ready = [] {
        if (!zbtest::gl_context()) return false;
        zbtest::vrfake::reset();
        bw_view_reset_for_tests();
        pcvr::FrameState& f = zbtest::vrfake::runtime().frame;
        f.head.tracked = true;
        f.head.pose.m[1][3] = 1.6f;
        zbtest::vrfake::runtime().settings.viewMode = 1;
        TableGame g{};
        g.captain = [](TableCaptain* out) {
            *out = TableCaptain{{0.0f, 0.0f, 0.0f}, 0.0f, 0, 0, 1};
            return true;
        };
        bw_table_set_game(&g);
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_view_tabletop_frame(1, true);
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_view_tabletop_frame(2, true);
        float view[3][4], fovy, aspect, nearZ;
        if (!bw_view_tabletop_camera(0.0f, 0.0f, 0.0f, view, &fovy, &aspect, &nearZ)) return false;
        const float eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        bw_table_draw_room_and_plinth(0, eye);
        return bw_table_gl_ready();
    }();
    return ready;
}

void BM_PlinthBuildUpload(benchmark::State& state) {
    if (!tableReady()) {
        state.SkipWithError("no GL context or the tabletop's programs");
        return;
    }
    std::vector<TableVertex> list;
    for (auto _ : state) {
        bw_table_build_plinth(bw_table_render_state(), list);
        bw_table_upload_vertices(list);
        benchmark::DoNotOptimize(list.data());
    }
    // A plinth is a box at the least: a build that found no table state
    // made no vertices and uploaded nothing.
    zbbench::require_work(state, "plinth_vertices", double(list.size()), 36.0);
}
BENCHMARK(BM_PlinthBuildUpload)->Unit(benchmark::kMicrosecond);

void BM_Memcpy32K(benchmark::State& state) {
    std::vector<unsigned char> from(1152 * sizeof(TableVertex), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy32K)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"plinth build and upload per eye (32 KB) against a 32 KB memcpy", "BM_PlinthBuildUpload",
                 "BM_Memcpy32K", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"plinth build and upload per eye (32 KB)", "BM_PlinthBuildUpload", 50e-6},
            };
        });
}
