// The headset frame's end against its peers. Both sides of each pair end
// with glFinish, so the GPU's share (the CPU's threads under llvmpipe) is in
// the figure.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

using zbtest::vrfake::runtime;

// The emulated headset's 1512 x 1680 at Render Resolution 50%: 756 x 840.
bool set_up() {
    static bool made = false;
    if (made) return true;
    if (!zbtest::gl_context()) return false;
    bw_render_reset_for_tests();
    zbtest::vrfake::reset();
    runtime().settings.supersample = 0.5f;
    bw_render_load_gl_entry_points();
    made = bw_render_gl().allFound && bw_render_ensure_eye_targets();
    return made;
}

void BM_PresentWithoutWorld(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    const PresentRequest request{};
    for (auto _ : state) {
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_render_present(&request);
        bw_render_gl().glFinish();
    }
    runtime().submits.clear();
    runtime().perf.clear();
}

// What the present must do at the least: clear each eye, clear the window
// and blit both eyes into it.
void BM_BareClearAndTwoBlits(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    for (auto _ : state) {
        for (int eye = 0; eye < 2; ++eye) {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, t.composeFramebuffer[eye]);
            gl.glViewport(0, 0, t.width, t.height);
            gl.glClearColor(0.018f, 0.022f, 0.035f, 1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        for (int eye = 0; eye < 2; ++eye) {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
            gl.glBlitFramebuffer(0, 0, t.width, t.height, eye * w / 2, 0, (eye + 1) * w / 2, h, GL_COLOR_BUFFER_BIT,
                                 GL_LINEAR);
        }
        gl.glFinish();
    }
}

std::string capture_folder() {
    static const std::string folder = [] {
        const std::string f = (std::filesystem::temp_directory_path() / "bench_vr_render_captures").string();
        std::filesystem::create_directories(f);
        setenv("ZIBBET_VR_CAPTURE_DIR", f.c_str(), 1);
        return f;
    }();
    return folder;
}

void BM_EyeCapture(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    capture_folder();
    for (auto _ : state) {
        bw_render_capture_eyes("bench", 0, 0, 0);
        bw_render_gl().glFinish();
    }
}

// Both eyes read as the capture reads them, and the capture's bytes written.
void BM_ReadPixelsAndFwrite(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    const std::string path = capture_folder() + "/peer.ppm";
    std::vector<uint8_t> px(size_t(t.width) * size_t(t.height) * 4);
    const std::vector<uint8_t> out(size_t(t.width / 2) * 2 * size_t(t.height / 2) * 3, 7);
    for (auto _ : state) {
        for (int eye = 0; eye < 2; ++eye) {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl.glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite("P6\n1512 840\n255\n", 1, 16, f);
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(px.data());
        gl.glFinish();
    }
}

BENCHMARK(BM_PresentWithoutWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(5);
BENCHMARK(BM_BareClearAndTwoBlits)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(5);
BENCHMARK(BM_EyeCapture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(5);
BENCHMARK(BM_ReadPixelsAndFwrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"present without a world at 756x840", "BM_PresentWithoutWorld/min_time:0.300/real_time",
             "BM_BareClearAndTwoBlits/min_time:0.300/real_time", 1.5},
            {"eye capture", "BM_EyeCapture/min_time:0.300/real_time", "BM_ReadPixelsAndFwrite/min_time:0.300/real_time",
             1.2},
        };
    });
}
