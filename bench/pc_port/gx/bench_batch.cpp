// The draw path against its peers and bounds, in one run (Release, with
// MESA_SHADER_CACHE_DISABLE=true so the compile is measured, under Xvfb):
// - a quad that merges into the open batch: at most 0.5 us of processor
//   time, printed beside its peer, its expansion and a memcpy of its 480
//   bytes (the floor a merge cannot go below);
// - a draw set-up whose every uniform is already in place: at most 5 us;
// - the flush upload of a 4.8 MB batch: within 1.5x of a bare
//   glBufferSubData of the bytes (wall time: the driver works on threads of
//   its own);
// - the ubershader's compile and link, for information.
#include <benchmark/benchmark.h>

#include <SDL_opengl.h>

#include <cstring>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fakes/pc_port/gx/hooks/present.h"
#include "tests/support/gl_fixture.h"

namespace {

constexpr size_t kBigBatchVertices = 60000; // 4.8 MB

bool started() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

void sprite_layout() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
}

void quad(float x) {
    GXBegin(GX_PRIM_QUADS, 0, 4);
    GXPosition3f(x, 0, 0);
    GXColor4u8(255, 255, 255, 255);
    GXPosition3f(x + 1, 0, 0);
    GXColor4u8(255, 255, 255, 255);
    GXPosition3f(x + 1, 1, 0);
    GXColor4u8(255, 255, 255, 255);
    GXPosition3f(x, 1, 0);
    GXColor4u8(255, 255, 255, 255);
    GXEnd();
}

void BM_MergedQuad(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    sprite_layout();
    // The first draw of a run settles state the batch key reads, so its
    // batch is closed by the next quad: the second opens the one the loop
    // merges into.
    quad(0);
    quad(0);
    DrawBatch& b = pc_gx_batch();
    int n = 0;
    for (auto _ : state) {
        quad(static_cast<float>(n & 255));
        // Keep the batch open without drawing it: only the merge is timed.
        if (++n % 4096 == 0) b.vertices.resize(6);
    }
    if (b.merged_count < 2) zbbench::fail_check(state, "the quads did not merge");
    pc_gx_flush_batch();
}

void BM_MergedQuadPeer_ExpandAndCopy(benchmark::State& state) {
    BatchVertex four[4] = {};
    BatchVertexList out;
    std::vector<BatchVertex> dest(6 * 4096);
    int n = 0;
    for (auto _ : state) {
        out.clear();
        four[0].pos[0] = static_cast<float>(n);
        pc_gx_expand_primitive(four, 4, GX_PRIM_QUADS, out);
        std::memcpy(&dest[static_cast<size_t>(n % 4096) * 6], out.data(), 480);
        benchmark::DoNotOptimize(dest.data());
        ++n;
    }
}

void BM_CachedDrawSetup(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    pc_gx_draw(false, 0.0); // every value in place
    g_gx.flushing = true;
    for (auto _ : state) pc_gx_draw(false, 0.0);
    g_gx.flushing = false;
}

// `upload_only`: the draw call is left out, so what is timed is the flush's
// own path into the ring (the peer's work); with it, the whole flush.
void flush_big_batch(benchmark::State& state, bool upload_only) {
    if (!started()) return state.SkipWithError("no GL context");
    DrawBatch& b = pc_gx_batch();
    const auto draw = pc_gl.glDrawArrays;
    if (upload_only) pc_gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    const std::vector<BatchVertex> bytes(kBigBatchVertices, BatchVertex{});
    for (auto _ : state) {
        // Each flush is a frame's: its first pass start renews the store.
        ++zbtest::fake::gx::present().frame_number;
        GXInvalidateVertexCache();
        b.open = true;
        b.gl_mode = 4;
        b.vertices.assign(bytes.begin(), bytes.end());
        pc_gx_flush_batch();
    }
    pc_gl.glFinish();
    pc_gl.glDrawArrays = draw;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBatchVertices * sizeof(BatchVertex)));
}

void BM_FlushBigBatchUpload(benchmark::State& state) { flush_big_batch(state, true); }
void BM_FlushBigBatchWithDraw(benchmark::State& state) { flush_big_batch(state, false); }

void BM_FlushBigBatchPeer_BufferSubData(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    const std::vector<BatchVertex> bytes(kBigBatchVertices, BatchVertex{});
    BatchVertexList staged;
    const GLsizeiptr size = static_cast<GLsizeiptr>(bytes.size() * sizeof(BatchVertex));
    for (auto _ : state) {
        pc_gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pc_gx_vertex_ring().capacity), nullptr,
                           GL_STREAM_DRAW);
        staged.assign(bytes.begin(), bytes.end()); // the batch's own copy, as the flush has it
        pc_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, size, staged.data());
    }
    pc_gl.glFinish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBatchVertices * sizeof(BatchVertex)));
}

void BM_UbershaderCompileAndLink(benchmark::State& state) {
    if (!started()) return state.SkipWithError("no GL context");
    const char* vs_text = pc_gx_ubershader_vertex_source().c_str();
    const char* fs_text = pc_gx_ubershader_fragment_source().c_str();
    for (auto _ : state) {
        const GLuint vs = pc_gl.glCreateShader(GL_VERTEX_SHADER);
        const GLuint fs = pc_gl.glCreateShader(GL_FRAGMENT_SHADER);
        pc_gl.glShaderSource(vs, 1, &vs_text, nullptr);
        pc_gl.glShaderSource(fs, 1, &fs_text, nullptr);
        pc_gl.glCompileShader(vs);
        pc_gl.glCompileShader(fs);
        const GLuint program = pc_gl.glCreateProgram();
        pc_gl.glAttachShader(program, vs);
        pc_gl.glAttachShader(program, fs);
        pc_gx_bind_attrib_locations(program);
        pc_gl.glLinkProgram(program);
        GLint linked = 0;
        pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) zbbench::fail_check(state, "the ubershader did not link");
        pc_gl.glDeleteProgram(program);
        pc_gl.glDeleteShader(vs);
        pc_gl.glDeleteShader(fs);
    }
}

constexpr int kRepetitions = 9;

BENCHMARK(BM_MergedQuad)->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_MergedQuadPeer_ExpandAndCopy)->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_CachedDrawSetup)->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_FlushBigBatchUpload)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_FlushBigBatchWithDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_FlushBigBatchPeer_BufferSubData)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_UbershaderCompileAndLink)->Unit(benchmark::kMillisecond)->Iterations(zbbench::iterations(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"merged quad over its expansion and copy", "BM_MergedQuad", "BM_MergedQuadPeer_ExpandAndCopy", 0},
                {"flush upload of a 4.8 MB batch", "BM_FlushBigBatchUpload/real_time",
                 "BM_FlushBigBatchPeer_BufferSubData/real_time", 1.5},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"merged quad", "BM_MergedQuad", 0.5e-6},
                {"fully cached draw set-up", "BM_CachedDrawSetup", 5e-6},
            };
        });
}
