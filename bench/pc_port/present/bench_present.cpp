// The presentation against its peers, in one run (Release, under Xvfb):
// - 10^6 unchanged viewport plus scissor calls, against two empty calls
//   through a pointer per pair (target 10x);
// - pc_tick_stats_add, against push_back into a reserved vector (target 2x);
// - the monitor present of a 1280 x 720 scene target into a 1920 x 1080
//   window, against a bare glBlitFramebuffer of the same rectangles, both
//   ended by glFinish (target 1.2x);
// - the pack swap-in's time per call over 100 calls with a 1 ms budget,
//   against the budget itself (a figure, no target): the calls that only
//   send slices and those that make a texture's storage are counted apart,
//   and the storage is also made bare, so the driver's share is seen.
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
#include "pc_port/texture/texpack_async.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"

namespace {

namespace fs = std::filesystem;

// Calls per iteration (a token amount in a sanitizer tree, where CTest only
// sees that every case runs).
constexpr int kCalls = zbbench::scaledWork(1000000);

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

// The floor of a sample: what keeping a ring per series asks of every add,
// the sample stored at its ring place and its series' count moved on (two
// stores where the vector's push makes one), written bare into rings of the
// same shape without the store's checks.
struct BareTickRings {
    uint64_t added[kPcTickSeries] = {};
    double samples[kPcTickRing][kPcTickRow] = {};
};
BareTickRings g_bare_ticks;

void BM_TickStoresFloor(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t series = 0;
        for (int i = 0; i < kCalls; ++i) {
            uint64_t& added = g_bare_ticks.added[series];
            g_bare_ticks.samples[added & (kPcTickRing - 1)][series] = 1.0;
            ++added;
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
        // A blit is clipped by the scissor box: the present leaves the
        // translator's scissor test on, and a clipped blit would copy a
        // corner of the picture only.
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
        pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        pc_gl.glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1920, 1080, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        pc_gl.glFinish();
    }
}

// A pack of 40 names over one 1024 x 1024 RGBA8 image (links), all
// requested, then 100 swap-in calls of 1 ms each.
// (A token pack in a sanitizer tree, where CTest only sees that every case
// runs: there the readers take seconds over each image.)
constexpr int kPackTextures = zbbench::scaledWork(40);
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
    for (int i = 0; i < kPackTextures; ++i) fs::create_symlink(image, all / ("tex1_b_" + std::to_string(i) + "_6.dds"));
    fs::current_path(pack_root());
    pc_texpack_enable();
    pc_texpack_start();
    return pc_texpack_is_active();
}

// Textures whose immutable storage exists: those already swapped in, and
// the jobs that made theirs. A call that raises the count made a storage.
size_t storages_made(const std::vector<std::string>& names) {
    size_t n = pc_texpack_swap_stats().swapped;
    for (const std::string& name : names) {
        const PcTexAsyncJob* job = pc_texpack_job(name);
        if (job && job->storage_made) ++n;
    }
    return n;
}

double median_of(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SwapInCall(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    static const bool ready = prepare_pack();
    if (!ready) return zbbench::fail_check(state, "no pack");
    std::vector<std::string> names;
    for (int i = 0; i < kPackTextures; ++i) {
        names.push_back("tex1_b_" + std::to_string(i) + "_6");
        GLuint t = 0;
        pc_gl.glGenTextures(1, &t);
        pc_tex_registry().gl_textures[static_cast<uint64_t>(i + 1)] = t;
        pc_texpack_request(names.back().c_str());
        pc_texpack_queue_swap(static_cast<uint64_t>(i + 1), t, names.back().c_str(), 0, 0, 0);
    }
    uint64_t reading = 1;
    for (int i = 0; i < 2000 && reading; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pc_texpack_read_ahead(nullptr, &reading);
    }
    // Calls that make a texture's storage wait for the driver's allocation
    // (a software rasteriser zero-fills it, page by page), which one GL call
    // does and no slicing divides; the other calls only send slices.
    std::vector<double> all_ms, slice_ms, storage_ms;
    for (auto _ : state) {
        const size_t before = storages_made(names);
        const auto t0 = std::chrono::steady_clock::now();
        pc_texpack_swap_in(1.0);
        pc_gl.glFinish();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        all_ms.push_back(took * 1e3);
        (storages_made(names) > before ? storage_ms : slice_ms).push_back(took * 1e3);
    }
    state.counters["swapped"] = static_cast<double>(pc_texpack_swap_stats().swapped);
    state.counters["median_ms"] = median_of(all_ms);
    state.counters["over_1.2ms"] =
        static_cast<double>(std::count_if(all_ms.begin(), all_ms.end(), [](double ms) { return ms > 1.2; }));
    state.counters["storage_calls"] = static_cast<double>(storage_ms.size());
    state.counters["storage_median_ms"] = median_of(storage_ms);
    state.counters["slice_calls"] = static_cast<double>(slice_ms.size());
    state.counters["slice_median_ms"] = median_of(slice_ms);
    state.counters["slice_worst_ms"] = slice_ms.empty() ? 0.0 : *std::max_element(slice_ms.begin(), slice_ms.end());
}

// The driver's allocation alone: the storage of one such texture (1024 x
// 1024 RGBA8 with its whole mip chain, as the pack's readers complete it)
// in fresh memory, ended by glFinish. The textures stay until the end, so
// every allocation meets new pages as the swap-in's do.
void BM_BareStorage(benchmark::State& state) {
    if (!window().ok) return state.SkipWithError("no GL context");
    using TexStorage2D = void(APIENTRY*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    const auto storage = reinterpret_cast<TexStorage2D>(SDL_GL_GetProcAddress("glTexStorage2D"));
    if (!storage) return state.SkipWithError("no glTexStorage2D");
    std::vector<GLuint> made;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        GLuint t = 0;
        pc_gl.glGenTextures(1, &t);
        pc_gl.glBindTexture(GL_TEXTURE_2D, t);
        storage(GL_TEXTURE_2D, 11, GL_RGBA8, 1024, 1024);
        pc_gl.glFinish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        made.push_back(t);
    }
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    pc_gl.glDeleteTextures(static_cast<GLsizei>(made.size()), made.data());
}

void BM_TheBudget(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.001);
}

} // namespace

BENCHMARK(BM_ViewportScissorUnchanged)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_EmptyCallsThroughAPointer)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_TickStatsAdd)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_ReservedPushBack)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_TickStoresFloor)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_MonitorPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_BareBlit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_SwapInCall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zbbench::iterations(100));
BENCHMARK(BM_TheBudget)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zbbench::iterations(100));
BENCHMARK(BM_BareStorage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zbbench::iterations(40));

int main(int argc, char** argv) {
    const int rc = zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"10^6 unchanged viewport + scissor pairs", "BM_ViewportScissorUnchanged", "BM_EmptyCallsThroughAPointer",
             10.0},
            {"tick sample", "BM_TickStatsAdd", "BM_ReservedPushBack", 2.0},
            {"a sample's two stores made bare (the floor) against the push", "BM_TickStoresFloor",
             "BM_ReservedPushBack", 0.0},
            {"tick sample against 1.5 times the floor", "BM_TickStatsAdd", "BM_TickStoresFloor", 1.5},
            {"monitor present 1280x720 -> 1920x1080", "BM_MonitorPresent/real_time", "BM_BareBlit/real_time", 1.2},
            {"swap-in call against its 1 ms budget", "BM_SwapInCall/iterations:100/manual_time",
             "BM_TheBudget/iterations:100/manual_time", 0.0},
        };
    });
    pc_texpack_reset();
    std::error_code ec;
    fs::remove_all(pack_root(), ec);
    return rc;
}
