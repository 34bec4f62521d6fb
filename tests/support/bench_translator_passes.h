// The translator's own work in a benchmark: passes of drawing that reach GL
// in everything but the draw call itself (whose time is the driver's), each
// pass's batch flushed as the frame's next state change would, and a new
// frame every so many passes outside the timing (the frame's begin, and
// with it the vertex store's renewal, is the frame's work, not the pass's).
// Needs a GL context: run under xvfb-run.
#pragma once

#include <benchmark/benchmark.h>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/present/present.h"
#include "tests/support/gl_fixture.h"

namespace zbbench {

// Whether the translator runs on a GL context (started on the first call).
inline bool translatorStarted() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

// Times `draw` once an iteration as above; skips with an error without GL.
template <class Draw>
void translatorPasses(benchmark::State& state, int passesAFrame, Draw&& draw) {
    if (!translatorStarted()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    const auto glDraw = pc_gl.glDrawArrays;
    pc_gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    int passes = 0;
    for (auto _ : state) {
        if (++passes % passesAFrame == 0) {
            state.PauseTiming();
            pc_gx_count_frame();
            GXInvalidateVertexCache();
            state.ResumeTiming();
        }
        draw();
        pc_gx_flush_batch();
    }
    pc_gl.glFinish();
    pc_gl.glDrawArrays = glDraw;
}

} // namespace zbbench
