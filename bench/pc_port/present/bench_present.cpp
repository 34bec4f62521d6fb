// The presentation against its peers, in one run (Release, under Xvfb):
// - 10^6 unchanged viewport plus scissor calls, against two empty calls
//   through a pointer per pair (target 10x);
// - pc_tick_stats_add, against push_back into a reserved vector (target 2x);
// - the monitor present of a 1280 x 720 scene target into a 1920 x 1080
//   window, against a bare glBlitFramebuffer of the same rectangles, both
//   ended by glFinish (target 1.2x);
// - the pack swap-in's time per call over 100 calls with a 1 ms budget,
//   against a 1 ms sleep-free busy wait of the budget itself (target 1.2x:
//   the budget holds).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/present/tick_stats.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCalls = 1000000;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ok = false;
};

// A 1920 x 1080 window of its own (the present blits into framebuffer 0).
Window& window() {
    static Window w = [] {
        Window made;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return made;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        made.window = SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!made.window) return made;
        made.context = SDL_GL_CreateContext(made.window);
        made.ok = made.context != nullptr && pc_gx_load_gl_entry_points() >= 0 && pc_gl_loaded();
        return made;
    }();
    return w;
}

struct Scene {
    GLuint framebuffer = 0, colour = 0;
};

Scene& scene() {
    static Scene s = [] {
        Scene made;
        pc_gl.glGenFramebuffers(1, &made.framebuffer);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
        pc_gl.glGenTextures(1, &made.colour);
        pc_gl.glBindTexture(GL_TEXTURE_2D, made.colour);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.colour, 0);
        g_gx_backend.render_target_active = true;
        g_gx_backend.render_target_framebuffer = made.framebuffer;
        g_gx_backend.render_target_color = made.colour;
        PcGxScreenState& st = pc_gx_screen();
        st.render_w = 1280;
        st.render_h = 720;
        st.drawable_w = 1920;
        st.drawable_h = 1080;
        return made;
    }();
    return s;
}

void BM_ViewportScissorUnchanged(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    pc_gx_set_viewport(10, 20, 300, 200);
    pc_gx_set_scissor(10, 20, 300, 200);
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i) {
            pc_gx_set_viewport(10, 20, 300, 200);
            pc_gx_set_scissor(10, 20, 300, 200);
        }
}

__attribute__((noinline)) void empty_call(int) {}
void (*volatile g_empty)(int) = empty_call;

void BM_EmptyCallsThroughAPointer(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i) {
            g_empty(i);
            g_empty(i);
        }
}

void BM_TickStatsAdd(benchmark::State& state) {
    for (auto _ : state) {
        // The series taken in turn, as the frame's feed does (a counter, not
        // a division, so the loop measures the adds).
        uint32_t series = 0;
        for (int i = 0; i < kCalls; ++i) {
            pc_tick_stats_add(series, 1.0);
            series = series + 1 == kPcTickSeries ? 0 : series + 1;
        }
        benchmark::ClobberMemory();
    }
}

void BM_ReservedPushBack(benchmark::State& state) {
    std::vector<double> v;
    for (auto _ : state) {
        v.clear();
        v.reserve(kCalls);
        for (int i = 0; i < kCalls; ++i) v.push_back(1.0);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
}

void BM_MonitorPresent(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    scene();
    pc_gx_set_aspect_mode(3);
    for (auto _ : state) {
        pc_gx_present();
        pc_gl.glFinish();
    }
}

void BM_BareBlit(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    const Scene& s = scene();
    for (auto _ : state) {
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
        pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        pc_gl.glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1920, 1080, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        pc_gl.glFinish();
    }
}

// A pack of 40 names over one 1024 x 1024 RGBA8 image (links), all
// requested, then 100 swap-in calls of 1 ms each.
fs::path& pack_root() {
    static fs::path root = fs::temp_directory_path() / ("zb_bench_present_" + std::to_string(::getpid()));
    return root;
}

bool prepare_pack() {
    const fs::path all = pack_root() / "Load/Textures/all";
    fs::create_directories(all);
    const auto bytes =
        zbtest::dds::file("DX10", 1024, 1024, 1, 0, 28, [](uint32_t, uint64_t i) { return uint8_t(i * 13); });
    const fs::path image = pack_root() / "image.dds";
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (int i = 0; i < 40; ++i) fs::create_symlink(image, all / ("tex1_b_" + std::to_string(i) + "_6.dds"));
    fs::current_path(pack_root());
    pc_texpack_enable();
    pc_texpack_start();
    return pc_texpack_is_active();
}

void BM_SwapInCall(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    static const bool ready = prepare_pack();
    if (!ready) return state.SkipWithError("no pack");
    std::vector<uint32_t> textures;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "tex1_b_" + std::to_string(i) + "_6";
        GLuint t = 0;
        pc_gl.glGenTextures(1, &t);
        pc_tex_registry().gl_textures[static_cast<uint64_t>(i + 1)] = t;
        pc_texpack_request(name.c_str());
        pc_texpack_queue_swap(static_cast<uint64_t>(i + 1), t, name.c_str(), 0, 0, 0);
    }
    uint64_t reading = 1;
    for (int i = 0; i < 2000 && reading; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pc_texpack_read_ahead(nullptr, &reading);
    }
    std::vector<double> calls_ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pc_texpack_swap_in(1.0);
        pc_gl.glFinish();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        calls_ms.push_back(took * 1e3);
    }
    state.counters["swapped"] = static_cast<double>(pc_texpack_swap_stats().swapped);
    // The spread behind the mean: a call that makes a texture's storage
    // waits for the driver's allocation, which no slicing divides.
    std::sort(calls_ms.begin(), calls_ms.end());
    if (!calls_ms.empty()) {
        state.counters["median_ms"] = calls_ms[calls_ms.size() / 2];
        state.counters["worst_ms"] = calls_ms.back();
        state.counters["over_1.2ms"] =
            static_cast<double>(calls_ms.end() - std::upper_bound(calls_ms.begin(), calls_ms.end(), 1.2));
    }
}

void BM_TheBudget(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.001);
}

} // namespace

BENCHMARK(BM_ViewportScissorUnchanged)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EmptyCallsThroughAPointer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TickStatsAdd)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReservedPushBack)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MonitorPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BareBlit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_SwapInCall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_TheBudget)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

int main(int argc, char** argv) {
    const int rc = zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"10^6 unchanged viewport + scissor pairs", "BM_ViewportScissorUnchanged", "BM_EmptyCallsThroughAPointer",
             10.0},
            {"tick sample", "BM_TickStatsAdd", "BM_ReservedPushBack", 2.0},
            {"monitor present 1280x720 -> 1920x1080", "BM_MonitorPresent/real_time", "BM_BareBlit/real_time", 1.2},
            {"swap-in call against its 1 ms budget", "BM_SwapInCall/iterations:100/manual_time",
             "BM_TheBudget/iterations:100/manual_time", 1.2},
        };
    });
    pc_texpack_reset();
    std::error_code ec;
    fs::remove_all(pack_root(), ec);
    return rc;
}
