// The emulated frame statistics on a 1512 x 1680 eye (halving copies on the
// graphics card, 64 x 64 pixels read back, one CSV line) against one
// glReadPixels of the whole eye, which it must beat. Needs a display.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emu_stats.h"
#include "pc_port/vr/vr_emulated.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gl_fixture.h"

namespace {

constexpr int kWidth = 1512;
constexpr int kHeight = 1680;

GLuint g_eye = 0;
GLuint g_eyeFramebuffer = 0;

bool make_eye() {
    if (!zbtest::gl_context()) return false;
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 131u >> 3);
    glGenTextures(1, &g_eye);
    glBindTexture(GL_TEXTURE_2D, g_eye);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
    auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    gen(1, &g_eyeFramebuffer);
    bind(GL_READ_FRAMEBUFFER, g_eyeFramebuffer);
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_eye, 0);
    bind(GL_READ_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The lines of the statistics file (its header among them).
double fileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    double lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

void BM_EmuStats(benchmark::State& state) {
    for (auto _ : state) {
        bw_vr_emu_stats(0, g_eye, 1.0);
        glFinish();
    }
    // One line a frame below the header of the file the statistics write
    // (closed here, so that all of it is there; the next run opens it anew):
    // a frame whose picture was never read back writes none.
    bw_vr_emu_stats_reset_for_tests();
    const double lines = fileLines(std::getenv("ZIBBET_VR_EMU_STATS")) - 1;
    zbbench::require_work(state, "lines_written", lines / double(state.iterations()), 1.0);
}
BENCHMARK(BM_EmuStats)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeEye(benchmark::State& state) {
    auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        bind(GL_READ_FRAMEBUFFER, g_eyeFramebuffer);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bind(GL_READ_FRAMEBUFFER, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ReadWholeEye)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!make_eye()) {
        std::printf("no display: the frame statistics benchmark needs one\n");
        return 0;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_vr_stats.csv";
    setenv("ZIBBET_VR_EMU_STATS", file.c_str(), 1);
    bw_vr_set_backend(pcvr::Backend::Emulated);
    const int rc = zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"frame statistics of a 1512 x 1680 eye against one glReadPixels of it", "BM_EmuStats", "BM_ReadWholeEye",
             1.0},
        };
    });
    bw_vr_emu_stats_reset_for_tests();
    std::filesystem::remove(file);
    return rc;
}
