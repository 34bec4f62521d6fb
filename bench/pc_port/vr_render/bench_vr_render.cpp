// The headset frame's end against its peers. Both sides of each pair end
// with glFinish, so the GPU's share (the CPU's threads under llvmpipe) is in
// the whole figure.
//
// On the software rasteriser the driver draws inside the GL calls, so the
// whole figures scatter with it from run to run. Each GL benchmark therefore
// also splits its time at the driver's calls, with the wrappers the
// renderer's own frame report uses (driver_time.h: every slot of both GL
// tables, the translator's and the renderer's, adds the time inside the call
// to the thread's driver clock): "driver" is that time, "own" the rest (the
// translator's, the renderer's and the loop's work, and the C library's, as
// the capture's file writes), both per iteration and in the same run as the
// whole time. The aims are held on the project's own work:
// - where the peer is the same draws through the same translator (the world
//   pass with and without the headset's flags), own against own, and the
//   main thread's processor time (the driver's share on that thread in it)
//   against the flat pass's;
// - where the peer is the bare GL calls the pass must make (the present, the
//   eye pass, the capture), the peer's own work is only its loop, so the
//   pass's own work is set on the peer's driver time: the pass as it would
//   cost if the driver took for it what it takes for the bare calls. The
//   driver times side by side are printed for reading (what the pass asks of
//   the driver beyond the bare calls), without an aim.
// A wrapped call also costs its two clock reads; they fall on both sides of
// a pair, and "calls" counts them. The own time is wall time outside the
// driver, so a busy machine that takes the processor from the main thread
// stretches it too (the interleaved repetitions give both sides the same
// load).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/driver_time.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/particle_lerp.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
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

// The real clock: the fake runtime's clock moves only a frame at a time.
double real_ms() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// From its making to its end, a benchmark's loop split at the GL driver's
// calls (see the top): sets "own", "driver" and "calls" per iteration.
class DriverShare {
public:
    explicit DriverShare(benchmark::State& state) : state_(state) {
        bw_render_set_driver_clock(real_ms);
        bw_render_time_driver_calls();
        startMs_ = real_ms();
        startDriverMs_ = bw_render_driver_ms();
        startCalls_ = bw_render_driver_calls();
    }
    ~DriverShare() {
        const double driver = (bw_render_driver_ms() - startDriverMs_) / 1e3;
        const double whole = (real_ms() - startMs_) / 1e3;
        state_.counters["own"] = benchmark::Counter(whole - driver, benchmark::Counter::kAvgIterations);
        state_.counters["driver"] = benchmark::Counter(driver, benchmark::Counter::kAvgIterations);
        state_.counters["calls"] = benchmark::Counter(static_cast<double>(bw_render_driver_calls() - startCalls_),
                                                      benchmark::Counter::kAvgIterations);
    }
    DriverShare(const DriverShare&) = delete;
    DriverShare& operator=(const DriverShare&) = delete;

    // The GL calls an iteration made, at least `least`: a pass that returned
    // before its draws (no target, no program) timed nothing of the frame.
    bool requireCalls(double least) const {
        const double calls = static_cast<double>(bw_render_driver_calls() - startCalls_);
        return zbbench::require_work(state_, "gl_calls_an_iteration", calls / static_cast<double>(state_.iterations()),
                                     least);
    }

private:
    benchmark::State& state_;
    double startMs_ = 0.0, startDriverMs_ = 0.0;
    long long startCalls_ = 0;
};

void BM_PresentWithoutWorld(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    const PresentRequest request{};
    const DriverShare share(state);
    runtime().submits.clear();
    for (auto _ : state) {
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_render_present(&request);
        bw_render_gl().glFinish();
    }
    // Each frame hands both eyes to the runtime.
    if (share.requireCalls(4))
        zbbench::require_work(state, "eyes_submitted_a_frame",
                              static_cast<double>(runtime().submits.size()) / static_cast<double>(state.iterations()),
                              2);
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
    const DriverShare share(state);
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
    // Removed with the captures in it when the program ends.
    static const zbbench::TempFolder captures("bench_vr_render_captures");
    static const std::string folder = [] {
        const std::string f = captures.path().string();
        setenv("ZIBBET_VR_CAPTURE_DIR", f.c_str(), 1);
        return f;
    }();
    return folder;
}

void BM_EyeCapture(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    capture_folder();
    const DriverShare share(state);
    for (auto _ : state) {
        bw_render_capture_eyes("bench", 0, 0, 0);
        bw_render_gl().glFinish();
    }
    // Both eyes read back.
    share.requireCalls(2);
}

// Both eyes read as the capture reads them, and the capture's bytes written.
void BM_ReadPixelsAndFwrite(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no GL context");
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    const std::string path = capture_folder() + "/peer.ppm";
    std::vector<uint8_t> px(size_t(t.width) * size_t(t.height) * 4);
    const std::vector<uint8_t> out(size_t(t.width / 2) * 2 * size_t(t.height / 2) * 3, 7);
    const DriverShare share(state);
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

// ---- 2,000 draws in a mono world pass with the headset's flags, against
// the same draws with VR off into the same target ----

constexpr int kDraws = 2000;

bool translator_ready() {
    static bool started = false;
    if (!set_up()) return false;
    if (!started) {
        GXInit(nullptr, 0);
        pc_gx_set_fog_allowed(true);
        started = g_gx_backend.started;
    }
    return started;
}

// Small quads in view, each its own draw: the batch is drawn after each.
void draw_quads() {
    const float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.0001f, -1.56f}, {0, 0, -1, 0}};
    GXSetProjection(projection, 0);
    GXSetFog(GX_FOG_LINEAR, 0.0f, 100.0f, 0.78f, 12800.0f, GXColor{0, 0, 0, 255});
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    for (int i = 0; i < kDraws; ++i) {
        const float x = static_cast<float>(i % 50) / 25.0f - 1.0f, y = static_cast<float>(i / 50) / 20.0f - 1.0f;
        GXBegin(GX_PRIM_QUADS, 0, 4);
        for (const auto& c :
             {std::pair{0.0f, 0.0f}, std::pair{0.02f, 0.0f}, std::pair{0.02f, 0.02f}, std::pair{0.0f, 0.02f}}) {
            GXPosition3f((x + c.first) * 10.0f, (y + c.second) * 10.0f, -10.0f);
            GXColor4u8(200, 100, 50, 255);
        }
        GXEnd();
        pc_gx_flush_batch();
    }
}

// The translator's own count of the draws it sent: every quad a draw of its
// own, or the pass dropped them.
void requireDraws(benchmark::State& state, uint64_t drawsBefore) {
    zbbench::require_work(
        state, "draws_an_iteration",
        static_cast<double>(pc_gx_batch_stats().draws - drawsBefore) / static_cast<double>(state.iterations()), kDraws);
}

void BM_MonoPassVrFlags(benchmark::State& state) {
    if (!translator_ready()) return state.SkipWithError("no GL context");
    runtime().backend = pcvr::Backend::Emulated;
    const DriverShare share(state);
    const uint64_t drawsBefore = pc_gx_batch_stats().draws;
    for (auto _ : state) {
        bw_render_begin_world_pass();
        bw_render_set_effect_fade(true);
        bw_render_set_particle_kind(641);
        bw_render_set_ground_detail(true);
        draw_quads();
        bw_render_set_effect_fade(false);
        bw_render_set_particle_kind(0xFFFF);
        bw_render_end_world_pass();
        bw_render_clear_frame_flags();
        bw_render_gl().glFinish();
    }
    requireDraws(state, drawsBefore);
}

// What the pass does around its draws, done for the flat draws: the same
// target at its size, cleared whole with the masks and the scissor as the
// pass leaves them, and the translator told that the GL state changed behind
// it (the benchmarks before may leave the depth mask off, under which the
// draws would be cheap depth-test failures); then the frame's target back at
// its size, cleared.
struct FlatTarget {
    uint32_t framebuffer = 0;
    int32_t width = 0, height = 0;
    float aspect = 0.0f;
};

void put_flat_target(const FlatTarget& to) {
    PcGxScreenState& screen = pc_gx_screen();
    screen.render_w = to.width;
    screen.render_h = to.height;
    screen.display_aspect = to.aspect;
    pc_gx_bump_mapping_generation();
    g_gx_backend.render_target_framebuffer = to.framebuffer;
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glViewport(0, 0, to.width, to.height);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    pc_gx_invalidate_gl_state();
}

void BM_SameDrawsVrOff(benchmark::State& state) {
    if (!translator_ready()) return state.SkipWithError("no GL context");
    const EyeTargets& t = bw_render_targets();
    const PcGxScreenState& screen = pc_gx_screen();
    const FlatTarget eye{t.worldFramebuffer, t.width, t.height,
                         static_cast<float>(t.width) / static_cast<float>(t.height)};
    const FlatTarget frame{g_gx_backend.render_target_framebuffer, screen.render_w, screen.render_h,
                           screen.display_aspect};
    runtime().backend = pcvr::Backend::Flat;
    const DriverShare share(state);
    const uint64_t drawsBefore = pc_gx_batch_stats().draws;
    for (auto _ : state) {
        put_flat_target(eye);
        draw_quads();
        pc_gx_flush_batch();
        put_flat_target(frame);
        bw_render_gl().glFinish();
    }
    requireDraws(state, drawsBefore);
    runtime().backend = pcvr::Backend::Emulated;
}

// ---- 10,000 particles interpolated and put back, against the same three
// value sets moved bare in their records (the floor), and for scale against
// copying the three sets packed ----

constexpr int kParticles = 10000;

struct ParticleSet {
    std::vector<QPAParticleNode> list;
    ParticleSet() : list(kParticles) {
        for (int i = 0; i < kParticles; ++i) {
            QPABaseParticle& p = list[size_t(i)].mParticle;
            p.mPrevValid = 1;
            p.mPrevPosition.x = static_cast<float>(i);
            p.mPosition.x = static_cast<float>(i) + 1.0f;
            p.mPrevRotation = static_cast<int16_t>(i * 7);
            p.mRotation = static_cast<uint16_t>(i * 7 + 300);
            p.mPrimary.r = static_cast<uint8_t>(i);
            list[size_t(i)].mNext = i + 1 < kParticles ? &list[size_t(i) + 1] : nullptr;
        }
    }
};

void BM_LerpParticlesAndBack(benchmark::State& state) {
    ParticleSet set;
    for (auto _ : state) {
        bw_render_lerp_particles(set.list.data(), 0.37f, true);
        benchmark::DoNotOptimize(set.list.data());
        bw_render_lerp_particles(set.list.data(), 0.37f, false);
        benchmark::ClobberMemory();
    }
}

// The floor line: the three value sets of every particle read and written
// where the particle record keeps them, as the interpolation must (the
// current set saved, the previous set written as the current, then put back
// from the saved one), over the same nodes and their list, with no
// arithmetic. The drawing
// reads the particles in place, so the moved values must be written into the
// records themselves, and the simulation must find its own values there
// after the draw: no pass can leave a record's lines untouched. The record's
// layout is the particle library's, shared with its tick, which spreads the
// three sets over every line of a node; walking four lines a node twice a
// frame is what sets this floor above four times the packed copy.
void BM_ThreeSetsMovedBare(benchmark::State& state) {
    ParticleSet set;
    for (auto _ : state) {
        for (QPAParticleNode* n = set.list.data(); n; n = n->mNext) {
            QPABaseParticle& p = n->mParticle;
            if (!p.mPrevValid) continue;
            p.mSavedPosition = p.mPosition;
            p.mSavedScale[0] = p.mScaleX;
            p.mSavedScale[1] = p.mScaleY;
            p.mSavedRotation = static_cast<int16_t>(p.mRotation);
            p.mSavedPrimary = p.mPrimary;
            p.mSavedEnv = p.mEnv;
            p.mSavedAlpha = p.mAlpha;
            p.mPosition = p.mPrevPosition;
            p.mScaleX = p.mPrevScale[0];
            p.mScaleY = p.mPrevScale[1];
            p.mRotation = static_cast<uint16_t>(p.mPrevRotation);
            p.mPrimary = p.mPrevPrimary;
            p.mEnv = p.mPrevEnv;
            p.mAlpha = p.mPrevAlpha;
        }
        benchmark::DoNotOptimize(set.list.data());
        // The putting back is bare moves already: the pass's own.
        bw_render_lerp_particles(set.list.data(), 0.37f, false);
        benchmark::ClobberMemory();
    }
}

// One of a particle's three value sets (previous, current, kept): what the
// interpolation reads, moves and puts back.
struct ParticleValues {
    pc_vec3 position;
    float scale[2];
    int16_t rotation;
    QPAColor primary, env;
    uint8_t alpha;
};

// The peer: the three value sets of every particle copied once each.
void BM_MemcpyThreeValueSets(benchmark::State& state) {
    std::vector<ParticleValues> from(size_t(kParticles) * 3), to(size_t(kParticles) * 3);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(ParticleValues));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// ---- The eye pass of a world frame at 756 x 840 over an empty world (the
// late sky fills both eyes), against its parts alone: each eye's blit of the
// world image and its sky ----

void empty_world() {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().worldFramebuffer);
    gl.glViewport(0, 0, bw_render_targets().width, bw_render_targets().height);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_EyePassWorld(benchmark::State& state) {
    if (!set_up() || !bw_render_build_compositor_programs()) return state.SkipWithError("no GL context");
    empty_world();
    PresentRequest request{};
    request.worldDrawn = 1;
    request.farDistance = 10000.0f;
    const HudPlacement hud;
    const DriverShare share(state);
    for (auto _ : state) {
        bw_render_eye_pass(0, request, hud);
        bw_render_eye_pass(1, request, hud);
        bw_render_gl().glFinish();
    }
    // Each eye's world blit and its sky at the least.
    share.requireCalls(4);
}

void BM_TwoBlitsAndTheSky(benchmark::State& state) {
    if (!set_up() || !bw_render_build_compositor_programs()) return state.SkipWithError("no GL context");
    empty_world();
    VrGlEntryPoints& gl = bw_render_gl();
    const EyeTargets& t = bw_render_targets();
    const VrProgramUniforms& u = bw_render_programs().uniforms[kSky];
    SkyUniforms sky;
    for (int i = 0; i < 12; ++i) sky.loc[i] = u.loc[2 + i];
    const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const DriverShare share(state);
    for (auto _ : state) {
        for (int eye = 0; eye < 2; ++eye) {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.eyeLayerFramebuffer[eye]);
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.composeFramebuffer[eye]);
            gl.glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, t.composeFramebuffer[eye]);
            gl.glViewport(0, 0, t.width, t.height);
            gl.glUseProgram(bw_render_programs().program[kSky]);
            gl.glUniform4f(u.loc[0], -1, 1, -1, 1);
            gl.glUniformMatrix3fv(u.loc[1], 1, GL_TRUE, rotation);
            bw_render_set_sky_uniforms(sky);
            gl.glDisable(GL_BLEND);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glDepthFunc(GL_LEQUAL);
            gl.glDepthMask(GL_FALSE);
            bw_render_draw_covering_triangle();
            gl.glDisable(GL_DEPTH_TEST);
        }
        gl.glFinish();
    }
}

BENCHMARK(BM_MonoPassVrFlags)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_SameDrawsVrOff)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_LerpParticlesAndBack)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_MemcpyThreeValueSets)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_ThreeSetsMovedBare)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_PresentWithoutWorld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_BareClearAndTwoBlits)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_EyeCapture)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_ReadPixelsAndFwrite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_EyePassWorld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_TwoBlitsAndTheSky)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(zbbench::minTime(0.3))
    ->Repetitions(zbbench::repetitions(5));

// A GL benchmark's table name, and its parts (see the top).
std::string gl_bench(const char* name) { return std::string(name) + "/min_time:0.300/real_time"; }
std::string own(const char* name) { return gl_bench(name) + "#own"; }
std::string driver(const char* name) { return gl_bench(name) + "#driver"; }
std::string main_cpu(const char* name) { return gl_bench(name) + "#cpu"; }
// The pass's own work on the bare calls' driver time, and the bare calls'
// own and driver time measured the same way.
std::string own_on_peer_driver(const char* ours, const char* peer) { return own(ours) + " + " + driver(peer); }
std::string split_whole(const char* peer) { return own(peer) + " + " + driver(peer); }

// A pass against the bare GL calls it must make: the whole times (reported:
// they hold the driver's drawing), the aim on the project's own work, and
// the driver times for reading.
void add_gl_peer_pair(std::vector<zbbench::Ratio>& out, const std::string& what, const char* ours, const char* peer,
                      double aim) {
    out.push_back({what + ", whole", gl_bench(ours), gl_bench(peer), 0.0});
    out.push_back({what + ", the project's own work on the bare calls' driver time", own_on_peer_driver(ours, peer),
                   split_whole(peer), aim});
    out.push_back({what + ", inside the GL driver", driver(ours), driver(peer), 0.0});
}

std::vector<zbbench::Ratio> figures() {
    std::vector<zbbench::Ratio> out;
    add_gl_peer_pair(out, "present without a world at 756x840", "BM_PresentWithoutWorld", "BM_BareClearAndTwoBlits",
                     1.5);
    add_gl_peer_pair(out, "eye capture", "BM_EyeCapture", "BM_ReadPixelsAndFwrite", 1.2);
    add_gl_peer_pair(out, "the eye pass of a world frame at 756x840", "BM_EyePassWorld", "BM_TwoBlitsAndTheSky", 1.3);
    const std::string mono = "2,000 draws in a mono world pass with the VR flags";
    out.push_back({mono + ", whole", gl_bench("BM_MonoPassVrFlags"), gl_bench("BM_SameDrawsVrOff"), 0.0});
    out.push_back({mono + ", the project's own work", own("BM_MonoPassVrFlags"), own("BM_SameDrawsVrOff"), 1.05});
    out.push_back(
        {mono + ", the main thread's cpu", main_cpu("BM_MonoPassVrFlags"), main_cpu("BM_SameDrawsVrOff"), 1.2});
    out.push_back({mono + ", inside the GL driver", driver("BM_MonoPassVrFlags"), driver("BM_SameDrawsVrOff"), 0.0});
    // For scale: the floor below, the three sets moved bare in their
    // records, sits above four times the packed copy, so its line holds the
    // aim.
    out.push_back({"10,000 particles interpolated and back, for scale", "BM_LerpParticlesAndBack/min_time:0.200",
                   "BM_MemcpyThreeValueSets/min_time:0.200", 0.0});
    out.push_back({"10,000 particles' three value sets moved bare in their records (the floor) against the packed copy",
                   "BM_ThreeSetsMovedBare/min_time:0.200", "BM_MemcpyThreeValueSets/min_time:0.200", 0.0});
    out.push_back({"10,000 particles interpolated and back against 1.5 times the floor",
                   "BM_LerpParticlesAndBack/min_time:0.200", "BM_ThreeSetsMovedBare/min_time:0.200", 1.5});
    return out;
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, figures); }
