// The post chain and the UI overlay against their peers, in one run (Release,
// under Xvfb):
// - 10^6 post runs with every pass off, against 10^6 empty calls through a
//   pointer (target 2x: nothing runs);
// - a UI overlay draw of 10,000 vertices (small quads), against the same
//   240,000 bytes uploaded and drawn with the overlay's vertex layout, a
//   program of the same shape and the same blend state (target 2x), each
//   call timed alone with the GPU waited for outside it, and against the
//   upload alone (reported: llvmpipe shades vertices inside glDrawArrays, on
//   the calling thread);
// - the same overlay draw and upload-plus-draw with glDrawArrays swapped for
//   a no-op on both sides (target 2x): the overlay's own work against the
//   upload, without the driver's vertex shading;
// - the chain with FXAA, occlusion, depth of field, bloom and grading at
//   1280 x 720, against one full-screen blit of that size, both ended by
//   glFinish: the ratio is reported, with no target (llvmpipe rasterises on
//   the processor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/post.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/screen_map.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gl_fixture.h"

namespace {

// Calls per iteration (a token amount in a sanitizer tree, where CTest only
// sees that every case runs).
constexpr int kCalls = zbbench::scaledWork(1000000);
constexpr int kW = 1280, kH = 720;

struct Scene {
    GLuint framebuffer = 0, colour = 0, depth = 0, copy_framebuffer = 0, copy = 0;
};

GLuint texture(GLint internal, GLenum format, GLenum type) {
    GLuint t = 0;
    pc_gl.glGenTextures(1, &t);
    pc_gl.glBindTexture(GL_TEXTURE_2D, t);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, kW, kH, 0, format, type, nullptr);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

// A 1280 x 720 scene target with a depth texture: a far wall and a nearer
// block, so occlusion and depth of field have work to do.
const Scene& scene() {
    static Scene s = [] {
        Scene made;
        if (!zbtest::gl_context()) return made;
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        made.colour = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        made.depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT);
        pc_gl.glGenFramebuffers(1, &made.framebuffer);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.colour, 0);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, made.depth, 0);
        pc_gl.glClearColor(0.6f, 0.5f, 0.4f, 1.0f);
        pc_gl.glClearDepth(0.4985);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pc_gl.glEnable(GL_SCISSOR_TEST);
        pc_gl.glScissor(400, 200, 480, 320);
        pc_gl.glClearDepth(0.49);
        pc_gl.glClear(GL_DEPTH_BUFFER_BIT);
        pc_gl.glDisable(GL_SCISSOR_TEST);
        made.copy = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        pc_gl.glGenFramebuffers(1, &made.copy_framebuffer);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, made.copy_framebuffer);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.copy, 0);
        g_gx_backend.render_target_active = true;
        g_gx_backend.render_target_framebuffer = made.framebuffer;
        g_gx_backend.render_target_color = made.colour;
        g_gx_backend.render_target_depth = made.depth;
        g_gx_backend.render_target_depth_readable = true;
        pc_gx_screen().render_w = kW;
        pc_gx_screen().render_h = kH;
        return made;
    }();
    return s;
}

void use_settings(const PcGxPostSettings& s) {
    pc_gx_set_post_settings(&s);
    pc_gx_set_post_allowed(1);
    pc_gx_set_dof_focus(150.0f);
}

void BM_PostRunAllPassesOff(benchmark::State& state) {
    if (!scene().framebuffer) return state.SkipWithError("no GL context");
    use_settings(PcGxPostSettings{});
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(pc_gx_post_run(1));
}

void empty_function() {}
void (*volatile g_empty)() = empty_function;

void BM_EmptyCallsThroughAPointer(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i) g_empty();
}

constexpr int kUiVertices = 10000;

// 10,000 vertices: quads of 2 x 2 canvas units (two triangles each) spread
// over a 1280 x 720 canvas, as text and panels are.
const std::vector<PcGxUiVertex>& ui_vertices() {
    static const std::vector<PcGxUiVertex> v = [] {
        std::vector<PcGxUiVertex> out;
        for (int q = 0; static_cast<int>(out.size()) + 6 <= kUiVertices; ++q) {
            const float x = static_cast<float>((q * 7) % 1270), y = static_cast<float>((q * 13) % 710);
            const float c[6][2] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y}, {x + 2, y + 2}, {x, y + 2}};
            for (const auto& p : c) out.push_back({p[0], p[1], 0.0f, 0.0f, {255, 255, 255, 200}, 0.0f});
        }
        while (static_cast<int>(out.size()) < kUiVertices) out.push_back(out.back());
        return out;
    }();
    return v;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// While it lives, glDrawArrays does nothing: what is left is the caller's
// own work and the upload, without the driver's vertex shading.
struct DrawLeftOut {
    explicit DrawLeftOut(bool active) : saved(pc_gl.glDrawArrays) {
        if (active) pc_gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    }
    ~DrawLeftOut() { pc_gl.glDrawArrays = saved; }
    DrawLeftOut(const DrawLeftOut&) = delete;
    DrawLeftOut& operator=(const DrawLeftOut&) = delete;
    decltype(pc_gl.glDrawArrays) saved;
};

// Both sides time the call alone (what the processor spends handing the
// vertices over); the GPU's work is waited for outside the timed part.
void ui_overlay_draw(benchmark::State& state, bool leave_out_draw) {
    if (!scene().framebuffer) return state.SkipWithError("no GL context");
    const std::vector<PcGxUiVertex>& v = ui_vertices();
    static uint8_t mask[192 * 96] = {};
    const DrawLeftOut no_draw(leave_out_draw);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pc_gx_draw_ui_overlay(v.data(), kUiVertices, 1280, 720, mask, 192, 96);
        state.SetIterationTime(seconds_since(start));
        pc_gl.glFinish();
    }
}

void BM_UiOverlayDraw(benchmark::State& state) { ui_overlay_draw(state, false); }
void BM_UiOverlayDrawWithoutGlDraw(benchmark::State& state) { ui_overlay_draw(state, true); }

void BM_BufferSubDataSameBytes(benchmark::State& state) {
    if (!scene().framebuffer) return state.SkipWithError("no GL context");
    const std::vector<PcGxUiVertex>& v = ui_vertices();
    GLuint buffer = 0;
    pc_gl.glGenBuffers(1, &buffer);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(v.size() * sizeof(PcGxUiVertex));
    pc_gl.glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pc_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
        state.SetIterationTime(seconds_since(start));
        pc_gl.glFinish();
    }
    pc_gl.glDeleteBuffers(1, &buffer);
}

// The overlay's fair peer: the same upload and a draw of the same vertices
// doing the same GL work as the overlay's draw: its vertex layout (four
// attributes), a program of the same shape (the canvas fit in the vertex
// stage, the mask's sample and the atlas branch per fragment), blending,
// the mask bound, into the same target (llvmpipe shades vertices and
// fragments in the calling thread, inside glDrawArrays).
constexpr const char* kPeerVs =
    "#version 330 core\n"
    "uniform vec4 uFit;\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUV;\n"
    "layout(location = 2) in vec4 aCol;\n"
    "layout(location = 3) in float aTex;\n"
    "out vec2 vUV;\n"
    "out vec4 vCol;\n"
    "out float vTex;\n"
    "void main() {\n"
    "    vUV = aUV;\n"
    "    vCol = aCol;\n"
    "    vTex = aTex;\n"
    "    gl_Position = vec4(aPos.x * uFit.x + uFit.y, aPos.y * uFit.z + uFit.w, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kPeerFs =
    "#version 330 core\n"
    "in vec2 vUV;\n"
    "in vec4 vCol;\n"
    "in float vTex;\n"
    "out vec4 oColour;\n"
    "uniform sampler2D uTex;\n"
    "uniform sampler2D uAtlas;\n"
    "void main() {\n"
    "    if (vTex > 1.5) {\n"
    "        oColour = texture(uAtlas, vUV) * vCol;\n"
    "        return;\n"
    "    }\n"
    "    oColour = vec4(vCol.rgb, vCol.a * mix(1.0, texture(uTex, vUV).r, vTex));\n"
    "}\n";

struct PeerDraw {
    GLuint program = 0, vao = 0, buffer = 0, mask = 0;
};

PeerDraw make_peer_draw(GLsizeiptr bytes) {
    PeerDraw d;
    char log[256];
    d.program = pc_gx_post_link(kPeerVs, kPeerFs, "bench vertex", "bench fragment", false, log, sizeof log);
    if (!d.program) return d;
    pc_gl.glGenVertexArrays(1, &d.vao);
    pc_gl.glBindVertexArray(d.vao);
    pc_gl.glGenBuffers(1, &d.buffer);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
    pc_gl.glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(PcGxUiVertex);
    for (GLuint i = 0; i < 4; ++i) pc_gl.glEnableVertexAttribArray(i);
    pc_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    pc_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    pc_gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    pc_gl.glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    static const uint8_t mask[192 * 96] = {};
    pc_gl.glGenTextures(1, &d.mask);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, d.mask);
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 192, 96, 0, GL_RED, GL_UNSIGNED_BYTE, mask);
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glUseProgram(d.program);
    pc_gl.glUniform4f(pc_gl.glGetUniformLocation(d.program, "uFit"), 1.0f / 640.0f, -1.0f, -1.0f / 360.0f, 1.0f);
    pc_gl.glUniform1i(pc_gl.glGetUniformLocation(d.program, "uTex"), 0);
    pc_gl.glUniform1i(pc_gl.glGetUniformLocation(d.program, "uAtlas"), 1);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene().framebuffer);
    pc_gl.glViewport(0, 0, kW, kH);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDisable(GL_CULL_FACE);
    pc_gl.glEnable(GL_BLEND);
    pc_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return d;
}

void drop_peer_draw(const PeerDraw& d) {
    pc_gl.glDisable(GL_BLEND);
    pc_gl.glUseProgram(0);
    pc_gl.glBindVertexArray(0);
    pc_gl.glDeleteTextures(1, &d.mask);
    pc_gl.glDeleteBuffers(1, &d.buffer);
    pc_gl.glDeleteVertexArrays(1, &d.vao);
    pc_gl.glDeleteProgram(d.program);
}

void buffer_sub_data_and_draw(benchmark::State& state, bool leave_out_draw) {
    if (!scene().framebuffer) return state.SkipWithError("no GL context");
    const std::vector<PcGxUiVertex>& v = ui_vertices();
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(v.size() * sizeof(PcGxUiVertex));
    const PeerDraw d = make_peer_draw(bytes);
    if (!d.program) return zbbench::fail_check(state, "no program");
    {
        const DrawLeftOut no_draw(leave_out_draw);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            pc_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
            pc_gl.glDrawArrays(GL_TRIANGLES, 0, kUiVertices);
            state.SetIterationTime(seconds_since(start));
            pc_gl.glFinish();
        }
    }
    drop_peer_draw(d);
}

void BM_BufferSubDataAndDraw(benchmark::State& state) { buffer_sub_data_and_draw(state, false); }
void BM_BufferSubDataWithoutGlDraw(benchmark::State& state) { buffer_sub_data_and_draw(state, true); }

void BM_PostChainEnabled(benchmark::State& state) {
    if (!scene().framebuffer) return state.SkipWithError("no GL context");
    PcGxPostSettings s;
    s.antialias = 1;
    s.ssao = 1, s.aoIntensity = 0.8f;
    s.dof = 1, s.dofStrength = 0.75f, s.dofPasses = 2;
    s.bloom = 1, s.bloomIntensity = 0.6f, s.bloomThreshold = 0.5f;
    s.grading = 1, s.gamma = 1.1f;
    use_settings(s);
    pc_gx_post_run(1); // programs and targets made before timing
    pc_gl.glFinish();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc_gx_post_run(1));
        pc_gl.glFinish();
    }
}

void BM_FullScreenBlit(benchmark::State& state) {
    const Scene& sc = scene();
    if (!sc.framebuffer) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, sc.framebuffer);
        pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sc.copy_framebuffer);
        pc_gl.glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        pc_gl.glFinish();
    }
}

} // namespace

BENCHMARK(BM_PostRunAllPassesOff)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_EmptyCallsThroughAPointer)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_UiOverlayDraw)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_BufferSubDataSameBytes)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_BufferSubDataAndDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_UiOverlayDrawWithoutGlDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_BufferSubDataWithoutGlDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_PostChainEnabled)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_FullScreenBlit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zbbench::repetitions(5));

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"post run, every pass off", "BM_PostRunAllPassesOff", "BM_EmptyCallsThroughAPointer", 2.0},
            // The fair pair: both sides upload the same bytes and draw them
            // with the same layout, program shape and state.
            {"UI overlay, 10,000 vertices, against the same upload and draw", "BM_UiOverlayDraw/manual_time",
             "BM_BufferSubDataAndDraw/manual_time", 2.0},
            // Reported, no target: the upload alone has none of the draw's
            // GL work (llvmpipe shades inside glDrawArrays, on this thread).
            {"UI overlay against the upload alone (reported)", "BM_UiOverlayDraw/manual_time",
             "BM_BufferSubDataSameBytes/manual_time", 0.0},
            {"UI overlay, 10,000 vertices, GL draw left out on both sides", "BM_UiOverlayDrawWithoutGlDraw/manual_time",
             "BM_BufferSubDataWithoutGlDraw/manual_time", 2.0},
            {"post chain at 1280 x 720 (reported, no target)", "BM_PostChainEnabled/real_time",
             "BM_FullScreenBlit/real_time", 0.0},
        };
    });
}
