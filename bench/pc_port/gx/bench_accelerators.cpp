// The translator's accelerators against their peers, in one run (Release,
// under Xvfb):
// - the program choice of a draw whose set-up did not change, against a
//   memcmp of the 521-byte key (target: at most 0.2 us);
// - a specialised program made from the program-binary cache, against
//   compiling and linking its text (target: at least 4x faster);
// - a 10,002-vertex display list drawn from the resident mesh arena, against
//   interpreting it (target: at least 5x less processor time). The GL draw
//   call itself is left out of both: on this driver it runs the vertex
//   shader on the calling thread, which a graphics card does on its own; what
//   is timed is the translator's work (the lookup and draw set-up, against
//   the decode, expansion and upload).
// The driver's own shader cache must stay out of the compile's figure, yet
// the program-binary formats need it on: each compile gets a text of its own
// (a comment numbered from the clock), which the driver's cache has never
// seen.
#include <benchmark/benchmark.h>

#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_binary_cache.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_tev_key.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/pc_port/gx/hooks/present.h"
#include "tests/support/gl_fixture.h"

namespace {

constexpr int kRepetitions = 5;

bool started() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

// A two-stage set-up with a texture, as the game's models draw.
void model_set_up() {
    GXSetTevStageCount(2);
    GXSetTevOrder(0, GX_TEXCOORD0, 0, GX_CHAN_COLOR0A0);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO);
    GXSetTevOrder(1, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_NONE);
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_PREV, GX_CIN_KONST, GX_CIN_ZERO);
    GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_PREV);
    GXSetAlphaCompare(GX_CMP_GREATER, 64, 0, 7, 0);
}

void BM_ProgramChoiceUnchangedKey(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    model_set_up();
    pc_gx_choose_program();
    if (g_gx.bound_program == g_gx_backend.ubershader_program)
        return zbbench::fail_check(state, "no specialised program");
    const uint32_t bound = g_gx.bound_program;
    for (auto _ : state) pc_gx_choose_program();
    if (g_gx.bound_program != bound) zbbench::fail_check(state, "the program changed");
}

void BM_ProgramChoicePeer_KeyMemcmp(benchmark::State& state) {
    TevProgramKey a = pc_gx_default_tev_key(), b = pc_gx_default_tev_key();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.bytes);
        benchmark::DoNotOptimize(b.bytes);
        benchmark::DoNotOptimize(std::memcmp(a.bytes, b.bytes, kTevKeyBytes));
    }
}

TevProgramKey model_key() {
    model_set_up();
    TevProgramKey key;
    pc_gx_build_tev_key(&key);
    return key;
}

void BM_ProgramFromBinaryCache(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    if (!g_gx_backend.binary_cache_enabled) return state.SkipWithError("the driver offers no program binaries");
    const TevProgramKey key = model_key();
    pc_gl.glDeleteProgram(pc_gx_create_tev_program(key)); // stores the file
    const uint32_t hits = g_gx_backend.binary_cache_hits;
    for (auto _ : state) {
        const uint32_t program = pc_gx_create_tev_program(key);
        pc_gl.glDeleteProgram(program);
    }
    if (g_gx_backend.binary_cache_hits - hits != state.iterations())
        zbbench::fail_check(state, "not every run was a hit");
}

void BM_ProgramFromBinaryCachePeer_CompileAndLink(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    const std::string text = pc_gx_tev_fragment_source(model_key());
    // Numbered from this moment: a number a run before this one used is in
    // the driver's cache already.
    static uint64_t serial = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    for (auto _ : state) {
        const std::string unique = text + "// " + std::to_string(++serial) + "\n";
        const char* source = unique.c_str();
        const GLuint fs = pc_gl.glCreateShader(GL_FRAGMENT_SHADER);
        pc_gl.glShaderSource(fs, 1, &source, nullptr);
        pc_gl.glCompileShader(fs);
        const GLuint program = pc_gl.glCreateProgram();
        pc_gl.glAttachShader(program, g_gx_backend.ubershader_vertex_shader);
        pc_gl.glAttachShader(program, fs);
        pc_gx_bind_attrib_locations(program);
        pc_gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        pc_gl.glLinkProgram(program);
        GLint linked = 0;
        pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) zbbench::fail_check(state, "the program did not link");
        pc_gl.glDeleteShader(fs);
        pc_gl.glDeleteProgram(program);
    }
}

// ---- The resident mesh cache ----

constexpr uint16_t kListVertices = 10002;

struct BigList {
    std::vector<float> positions; // xyz per vertex, inside a tiny square
    std::vector<uint8_t> bytes;   // one triangle list: 16-bit position index, RGBA8 colour
};

const BigList& big_list() {
    static const BigList list = [] {
        BigList l;
        for (uint32_t i = 0; i < kListVertices; ++i) {
            l.positions.push_back(0.001f * static_cast<float>(i % 7));
            l.positions.push_back(0.001f * static_cast<float>(i % 5));
            l.positions.push_back(0.0f);
        }
        l.bytes = {0x90, static_cast<uint8_t>(kListVertices >> 8), static_cast<uint8_t>(kListVertices & 0xFF)};
        for (uint32_t i = 0; i < kListVertices; ++i) {
            const uint8_t v[6] = {static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 200, 100, 50, 255};
            l.bytes.insert(l.bytes.end(), v, v + 6);
        }
        while (l.bytes.size() % 32) l.bytes.push_back(0);
        return l;
    }();
    return list;
}

void big_list_layout() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexArray(GX_ATTR_POS, big_list().positions.data(), 12);
}

void run_big_list(benchmark::State& state, bool cached) {
    if (!started()) return state.SkipWithError("no GL context");
    if (!g_gx_backend.arena_ready) return state.SkipWithError("no resident mesh arena");
    const BigList& l = big_list();
    big_list_layout();
    g_gx_backend.mesh_cache = cached;
    GXCallDisplayList(l.bytes.data(), static_cast<uint32_t>(l.bytes.size())); // builds the mesh
    pc_gx_flush_batch();
    const uint64_t cached_before = pc_gx_dl_stats().cached_draws;
    const auto draw = pc_gl.glDrawArrays;
    pc_gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    int n = 0;
    for (auto _ : state) {
        GXCallDisplayList(l.bytes.data(), static_cast<uint32_t>(l.bytes.size()));
        pc_gx_flush_batch();
        if (++n % 32 == 0) {
            state.PauseTiming();
            pc_gl.glFinish();
            ++zbtest::fake::gx::present().frame_number; // a new frame's first pass start
            GXInvalidateVertexCache();
            state.ResumeTiming();
        }
    }
    pc_gl.glDrawArrays = draw;
    pc_gl.glFinish();
    const uint64_t drawn = pc_gx_dl_stats().cached_draws - cached_before;
    if (cached && drawn != static_cast<uint64_t>(state.iterations()))
        zbbench::fail_check(state, "the list was not drawn from the arena");
    if (!cached && drawn != 0) zbbench::fail_check(state, "the list was drawn from the arena");
    g_gx_backend.mesh_cache = g_gx_backend.arena_ready;
}

void BM_CachedList(benchmark::State& state) { run_big_list(state, true); }
void BM_CachedListPeer_Interpreted(benchmark::State& state) { run_big_list(state, false); }

BENCHMARK(BM_ProgramChoiceUnchangedKey)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ProgramChoicePeer_KeyMemcmp)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_ProgramFromBinaryCache)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zbbench::iterations(20))
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_ProgramFromBinaryCachePeer_CompileAndLink)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zbbench::iterations(20))
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK(BM_CachedList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CachedListPeer_Interpreted)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> ratios() {
    return {
        // The memcmp is some 10 ns here: 20 times that is the 0.2 us target.
        {"program choice, unchanged key", "BM_ProgramChoiceUnchangedKey", "BM_ProgramChoicePeer_KeyMemcmp", 20.0},
        {"program from the binary cache", "BM_ProgramFromBinaryCache/iterations:20/real_time",
         "BM_ProgramFromBinaryCachePeer_CompileAndLink/iterations:20/real_time", 0.25},
        {"display list from the resident arena", "BM_CachedList", "BM_CachedListPeer_Interpreted", 0.2},
    };
}

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        std::printf("(the program choice's own target: at most 0.2 us; its median is in the table)\n");
        return ratios();
    });
}
