// The post chain: when it may run, the programs it is built from (the
// composite specialised to the enabled passes and rebuilt only when the
// settings change), its half- and full-size targets, and the order of the
// passes. Every GL object is made on first use and kept.
#include "pc_port/present/post.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shaders.h"
#include "pc_port/present/post_shadow.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/hooks/vr_render.h"

namespace {

// Holds passes allowed both before the first pc_gx_set_post_allowed call and through calls that
// pass 0. It does not lift suppression or replace the settings check, which run_allowed tests
// separately.
const PcEnvSwitch kPostAlways("ZIBBET_POST_ALWAYS", PcEnvRule::Present);
// Makes pc_gx_post_scene_end stop after it has stored the projection, so the chain then runs only
// when something calls pc_gx_post_run directly.
const PcEnvSwitch kPostLate("ZIBBET_POST_LATE", PcEnvRule::Present);
const PcEnvSwitch kDofDebug("ZIBBET_DOF_DEBUG", PcEnvRule::Present);
const PcEnvValue kPostDebugInterval("ZIBBET_POST_DEBUG");

// Uniform names of all post programs; each program keeps its locations.
enum PostUniform : int {
    // Each value indexes both kUniformNames and PostProgram::loc, so a new uniform needs its name
    // at the same position in the table, ahead of kPostUniformCount. An entry without a name would
    // hand a null pointer to glGetUniformLocation.
    kScene,
    kDepth,
    kProjInfo,
    kAOParams,
    kTexel,
    kSource,
    kBlurStep,
    kThreshold,
    kDofFocus,
    kDof,
    kAO,
    kShadow,
    kBloom,
    kBloomIntensity,
    kTexelSize,
    kGamma,
    kBrightness,
    kSaturation,
    kPostUniformCount
};
constexpr const char* kUniformNames[kPostUniformCount] = {
    "uScene",    "uDepth",          "uProjInfo",  "uAOParams", "uTexel",      "uSource",
    "uBlurStep", "uThreshold",      "uDofFocus",  "uDof",      "uAO",         "uShadow",
    "uBloom",    "uBloomIntensity", "uTexelSize", "uGamma",    "uBrightness", "uSaturation"};

struct PostProgram {
    // Zero means not built. The pass steps test this id to decide whether they can run, so a
    // program that failed to build turns its pass off instead of drawing with program 0.
    uint32_t id = 0;
    // Valid only after fetch_locations. A uniform that the linked program does not use has
    // location -1, which GL ignores in glUniform calls, so one table can serve programs with
    // different uniforms.
    int32_t loc[kPostUniformCount] = {};
};

struct PostState {
    PcGxPostSettings settings;
    // Recomputed only in pc_gx_set_post_settings, so settings must not be written by any other
    // route or this flag goes stale.
    bool any = false; // some pass is on (kept with the settings: the per-frame check is one flag)
    bool allowed = false;
    bool allowed_set = false; // until the first call, the default holds
    bool suppressed = false;
    // Distance in the units of the near and far planes in proj. Zero means no focus is set, and
    // run_passes then skips the depth-of-field pass.
    float focus = 0.0f;
    // Set once the hook has tried the chain, even when pc_gx_post_run gave up early. It blocks a
    // second attempt until pc_gx_clear_post_ran is called.
    bool done = false;
    bool began_2d = false;
    // Inverse m00, inverse m11, near and far, in that order. The shaders get it as uProjInfo and
    // depth_distance reads elements 2 and 3. It keeps the last stored projection when a later
    // scene has no counted run.
    float proj[4] = {1.0f, 1.0f, 1.0f, 15000.0f};
    PostProgram composite, bright, blur, ssao, ao_blur, dof_coverage, dof_blur;
    // The settings the current composite was generated from, meaningful only while snapshot_valid
    // is true. Comparing against it is what avoids a rebuild on each run.
    PcGxPostSettings snapshot;
    bool snapshot_valid = false;
    uint32_t empty_vao = 0;
    PcGxPostTarget output;
    // Each pair is used for ping-pong blurring, and the finished picture ends in element 0. The
    // composite and the object queries read only that element.
    PcGxPostTarget ao[2], bloom[2], dof[2];
    // What the latest run really produced, as opposed to what the settings ask for. The composite
    // chooses between a pass result and a neutral input from these flags.
    PcGxPostBuilt built;
    uint32_t white = 0;
    bool late_announced = false;
    // Counts hook attempts that reached the chain and paces the ZIBBET_POST_DEBUG lines, while
    // runs counts completed chains and paces the depth-of-field probe.
    uint64_t hook_runs = 0;
    uint64_t runs = 0;
    // The test seam.
    std::string broken_label;
    PcGxShaderBreak broken_how = PcGxShaderBreak::None;
};

PostState g_post;

uint32_t scene_fb() { return g_gx_backend.render_target_framebuffer; }

void log_line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// ---- Programs ----

void fetch_locations(PostProgram& p) {
    // Must follow each successful link, because locations belong to one linked program and may
    // differ after a rebuild.
    for (int i = 0; i < kPostUniformCount; ++i) p.loc[i] = pc_gl.glGetUniformLocation(p.id, kUniformNames[i]);
}

void delete_program(PostProgram& p) {
    if (p.id) pc_gl.glDeleteProgram(p.id);
    p.id = 0;
}

// Links the full-screen vertex shader with a fragment source; false on
// failure, with the link failure line when one is given (a compile failure
// has printed its own). `link_failed` tells a link failure apart.
bool build(PostProgram& p, const char* vs_label, const std::string& fs, const char* fs_label, const char* failure,
           bool* link_failed = nullptr) {
    char log[2048];
    bool compile_failed = false;
    p.id = pc_gx_post_link(pc_gx_post_fullscreen_vs_source(), fs.c_str(), vs_label, fs_label, false, log, sizeof log,
                           &compile_failed);
    // With no program and no compile failure, the link itself must have failed. Callers that pass
    // a null failure text use this flag to print one message of their own for two programs.
    if (link_failed) *link_failed = !p.id && !compile_failed;
    if (!p.id) {
        if (!compile_failed && failure) log_line(failure);
        return false;
    }
    fetch_locations(p);
    return true;
}

bool build_composite() {
    char log[2048];
    bool compile_failed = false;
    // The source depends on the settings, which is why this program alone is thrown away when they
    // change. The sources of the other passes take no settings and their programs are reused.
    const std::string fs = pc_gx_post_composite_source(g_post.settings);
    PostProgram& p = g_post.composite;
    p.id = pc_gx_post_link(pc_gx_post_fullscreen_vs_source(), fs.c_str(), "vertex shader", "fragment shader", false,
                           log, sizeof log, &compile_failed);
    if (!p.id) {
        if (!compile_failed) {
            std::printf("[PC Port] post-process program failed to link: %s\n", log);
            std::fflush(stdout);
        }
        return false;
    }
    fetch_locations(p);
    return true;
}

void build_pass_programs(const PcGxPostSettings& s) {
    // The blur step is a vec2 uniform and set_vec2 calls glUniform2f without a null check, so
    // programs that feed blur_pair are built only when the entry point exists.
    const bool have_2f = pc_gl.glUniform2f != nullptr;
    if (pc_gx_post_bloom_on(s) && have_2f && (!g_post.bright.id || !g_post.blur.id)) {
        bool bright_link = false, blur_link = false;
        const bool ok_b =
            g_post.bright.id || build(g_post.bright, "bloom vertex shader", pc_gx_post_bright_pass_source(),
                                      "bright pass", nullptr, &bright_link);
        // The blur is tried only once the bright pass exists. After a bright pass failure
        // blur_link therefore stays false, and the message below depends on bright_link alone.
        const bool ok_u = ok_b && (g_post.blur.id || build(g_post.blur, "blur vertex shader", pc_gx_post_blur_source(),
                                                           "blur", nullptr, &blur_link));
        if (!ok_b || !ok_u) {
            if (bright_link || blur_link) log_line("[PC Port] bloom programs failed to link; bloom is off\n");
            delete_program(g_post.bright);
            delete_program(g_post.blur);
        }
    }
    if (pc_gx_post_ssao_on(s) && !g_post.ssao.id)
        build(g_post.ssao, "ssao vertex shader", pc_gx_post_ssao_source(), "ssao",
              "[PC Port] ssao program failed to link; ambient occlusion is off\n");
    if (pc_gx_post_ssao_on(s) && have_2f && !g_post.ao_blur.id)
        build(g_post.ao_blur, "ao blur vertex shader", pc_gx_post_ao_blur_source(), "ao blur",
              "[PC Port] ao blur failed to link; occlusion will be noisy\n");
    if (pc_gx_post_bloom_on(s) && !g_post.blur.id && have_2f)
        build(g_post.blur, "blur vertex shader", pc_gx_post_blur_source(), "blur", nullptr);
}

void build_dof_programs(const PcGxPostSettings& s) {
    // There is no glUniform2f check here, because pc_gx_post_run_dof makes that check itself
    // before it draws anything.
    if (!pc_gx_post_dof_on(s)) return;
    if (!g_post.dof_coverage.id)
        build(g_post.dof_coverage, "dof coverage vertex shader", pc_gx_post_dof_coverage_source(), "dof coverage",
              "[PC Port] dof coverage program failed to link; depth of field is off\n");
    if (!g_post.dof_blur.id)
        build(g_post.dof_blur, "dof blur vertex shader", pc_gx_post_dof_blur_source(), "dof blur",
              "[PC Port] dof blur failed to link; depth of field is off\n");
}

void print_pass_line(const PcGxPostSettings& s) {
    std::printf("[PC Port] Post-process pass:%s%s%s%s%s\n", s.antialias ? " FXAA" : "",
                pc_gx_post_ssao_on(s) ? " SSAO" : "", pc_gx_post_dof_on(s) ? " depth-of-field" : "",
                pc_gx_post_bloom_on(s) ? " bloom" : "", s.grading ? " colour-grading" : "");
    std::fflush(stdout);
}

// ---- Targets ----

int32_t half(int32_t v) { return v < 4 ? 1 : v >> 1; }

void render_size(int32_t* w, int32_t* h) {
    const PcGxScreenState& s = pc_gx_screen();
    *w = s.render_w;
    *h = s.render_h;
}

// Both targets are attempted before the results are combined, so a failure of the first does not
// skip the second. The callers drop the whole pass unless both are ready.
bool ensure_pair(PcGxPostTarget pair[2], int32_t w, int32_t h, const char* label) {
    const bool a = pc_gx_post_ensure_target(pair[0], w, h, kPcGxRgba8Linear, label);
    const bool b = pc_gx_post_ensure_target(pair[1], w, h, kPcGxRgba8Linear, label);
    return a && b;
}

void bind_target(const PcGxPostTarget& t) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // The viewport has to follow the target, because the half-size passes would otherwise draw the
    // full-screen triangle at the size of the previous pass.
    pc_gl.glViewport(0, 0, t.w, t.h);
}

// ---- Uniforms ----

void set_sampler(const PostProgram& p, PostUniform u, int unit, uint32_t texture) {
    if (!pc_gl.glActiveTexture) return;
    // The texture is bound to the unit and the sampler is then given the unit number, not the
    // texture name. The program must already be in use, since glUniform calls act on the current
    // program.
    pc_gx_post_bind_unit(unit, texture);
    pc_gx_uniform1i(p.loc[u], unit);
}

void set_vec4(const PostProgram& p, PostUniform u, const float v[4]) {
    pc_gx_uniform4f(p.loc[u], v[0], v[1], v[2], v[3]);
}

void set_vec2(const PostProgram& p, PostUniform u, float x, float y) {
    if (p.loc[u] >= 0) pc_gl.glUniform2f(p.loc[u], x, y);
}

void dof_focus_values(float out[4]) {
    const PcGxPostSettings& s = g_post.settings;
    out[0] = g_post.focus;
    // Sharp and falloff are fractions of the focus distance, not distances: the probe multiplies
    // both by focus before it compares them with a depth.
    out[1] = s.dofSharp;
    out[2] = s.dofFalloff;
    out[3] = s.dofStrength;
}

// Two passes of a separable blur through a pair: 0 -> 1 along x, 1 -> 0 along y.
void blur_pair(const PostProgram& p, PcGxPostTarget pair[2]) {
    pc_gx_post_use_program(p.id);
    pc_gx_uniform1i(p.loc[kSource], 0);
    bind_target(pair[1]);
    pc_gx_post_bind_unit(0, pair[0].texture);
    // One texel in texture coordinates: a 640 by 360 pair steps by 1/640 across and then 1/360
    // down. Both targets have the same size, so pair[0] serves for both directions.
    set_vec2(p, kBlurStep, 1.0f / static_cast<float>(pair[0].w), 0.0f);
    pc_gx_post_draw_triangle(g_post.empty_vao);
    bind_target(pair[0]);
    pc_gx_post_bind_unit(0, pair[1].texture);
    set_vec2(p, kBlurStep, 0.0f, 1.0f / static_cast<float>(pair[0].h));
    pc_gx_post_draw_triangle(g_post.empty_vao);
}

// ---- Passes ----

void run_occlusion(int32_t rw, int32_t rh) {
    // Occlusion works at full render size, unlike bloom and depth of field, which use half.
    // Returning here leaves built.occlusion false, and the composite then takes the white texture.
    if (!ensure_pair(g_post.ao, std::max(1, rw), std::max(1, rh), "occlusion")) return;
    PcGxPostTarget* ao = g_post.ao;
    const PostProgram& p = g_post.ssao;
    const PcGxPostSettings& s = g_post.settings;
    bind_target(ao[0]);
    pc_gx_post_use_program(p.id);
    set_sampler(p, kDepth, 0, g_gx_backend.render_target_depth);
    set_vec4(p, kProjInfo, g_post.proj);
    pc_gx_uniform4f(p.loc[kAOParams], s.aoRadius, s.aoIntensity, 0.1f, 0.0f);
    set_vec2(p, kTexel, 1.0f / static_cast<float>(ao[0].w), 1.0f / static_cast<float>(ao[0].h));
    pc_gx_post_draw_triangle(g_post.empty_vao);
    // The blur is optional: without its program, ao[0] already holds the raw occlusion and is used
    // unsmoothed.
    if (g_post.ao_blur.id) {
        const PostProgram& b = g_post.ao_blur;
        pc_gx_post_use_program(b.id);
        // Depth goes to unit 1 because blur_pair takes unit 0 for its source and rebinds it
        // between the two draws.
        set_sampler(b, kDepth, 1, g_gx_backend.render_target_depth);
        set_vec4(b, kProjInfo, g_post.proj);
        blur_pair(b, ao);
    }
    pc_gx_post_rebind_batch();
    g_post.built.occlusion = true;
}

void run_bloom(int32_t rw, int32_t rh) {
    if (!ensure_pair(g_post.bloom, half(rw), half(rh), "bloom")) return;
    PcGxPostTarget* bl = g_post.bloom;
    const PostProgram& p = g_post.bright;
    bind_target(bl[0]);
    pc_gx_post_use_program(p.id);
    // The bright pass reads the untouched scene colour, so bloom does not include the
    // depth-of-field blur or the occlusion of the same run.
    set_sampler(p, kScene, 0, g_gx_backend.render_target_color);
    pc_gx_uniform1f(p.loc[kThreshold], g_post.settings.bloomThreshold);
    pc_gx_post_draw_triangle(g_post.empty_vao);
    blur_pair(g_post.blur, bl);
    pc_gx_post_rebind_batch();
    g_post.built.bloom = true;
}

// Merges the scene and the pass results into the output target. The shader was generated from the
// settings, so it can expect an input whose pass did not run, and each such case below gets a
// neutral value. Units are fixed: scene 0, depth 1, bloom 2, occlusion 3, depth of field 4, shadow
// 5. Giving two samplers the same unit would make one read the other's texture.
void run_composite(int32_t rw, int32_t rh, bool mask_drawn) {
    const PcGxPostSettings& s = g_post.settings;
    const PostProgram& p = g_post.composite;
    const PcGxPostBuilt& b = g_post.built;
    // Drawn to a separate target because the scene colour is sampled here, and a texture cannot
    // reliably be read and written in the same draw.
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_post.output.framebuffer);
    pc_gl.glViewport(0, 0, rw, rh);
    pc_gx_post_use_program(p.id);
    set_sampler(p, kScene, 0, g_gx_backend.render_target_color);
    if (pc_gx_post_needs_depth(s)) set_sampler(p, kDepth, 1, g_gx_backend.render_target_depth);
    if (b.depth_of_field) {
        set_sampler(p, kDof, 4, g_post.dof[0].texture);
        set_vec4(p, kProjInfo, g_post.proj);
        float f[4];
        dof_focus_values(f);
        set_vec4(p, kDofFocus, f);
    } else if (pc_gx_post_dof_on(s)) {
        set_sampler(p, kDof, 4, pc_gx_post_white_texture());
        set_vec4(p, kProjInfo, g_post.proj);
        // Strength, the fourth value, is 0 to switch the effect off, while focus, sharp and
        // falloff stay at 1 rather than 0. This covers a missing focus, a failed program and a
        // call without depth of field.
        pc_gx_uniform4f(p.loc[kDofFocus], 1.0f, 1.0f, 1.0f, 0.0f);
    }
    if (pc_gx_post_ssao_on(s)) set_sampler(p, kAO, 3, b.occlusion ? g_post.ao[0].texture : pc_gx_post_white_texture());
    if (pc_gx_post_shadows_on(s))
        set_sampler(p, kShadow, 5, mask_drawn ? pc_gx_shadow_mask_texture() : pc_gx_post_white_texture());
    if (b.bloom) {
        set_sampler(p, kBloom, 2, g_post.bloom[0].texture);
        pc_gx_uniform1f(p.loc[kBloomIntensity], s.bloomIntensity);
    } else if (pc_gx_post_bloom_on(s)) {
        // Uniform values persist in a program between frames, so a zero must be written or an
        // earlier run's intensity would remain in force.
        pc_gx_uniform1f(p.loc[kBloomIntensity], 0.0f);
    }
    if (s.antialias) {
        const float w = static_cast<float>(rw), h = static_cast<float>(rh);
        // The first two values are the size of a texel and the last two the size in pixels: a 1280
        // by 720 render gives 1/1280, 1/720, 1280 and 720.
        pc_gx_uniform4f(p.loc[kTexelSize], 1.0f / w, 1.0f / h, w, h);
    }
    if (s.grading) {
        pc_gx_uniform1f(p.loc[kGamma], s.gamma);
        pc_gx_uniform1f(p.loc[kBrightness], s.brightness);
        pc_gx_uniform1f(p.loc[kSaturation], s.saturation);
    }
    pc_gx_post_draw_triangle(g_post.empty_vao);
    pc_gx_post_rebind_batch();
}

// ---- Debug probes ----

std::array<uint8_t, 4> read_pixel(uint32_t framebuffer, int32_t x, int32_t y) {
    std::array<uint8_t, 4> px{0, 0, 0, 0};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// The scene depth at a pixel, through a framebuffer of its own (the depth
// texture is sampled elsewhere, so it is read by blitting nothing: attach and
// read).
float read_depth(int32_t x, int32_t y) {
    // Returns -1 when there is no depth texture, a value outside the 0 to 1 range of real depths.
    if (!pc_gx_post_scene_depth_texture()) return -1.0f;
    float v = -1.0f;
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fb());
    pc_gl.glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &v);
    return v;
}

int post_debug_interval() {
    const long n = kPostDebugInterval.integer(60);
    // Zero and negative intervals fall back to 60, which also keeps the modulo in debug_before
    // from dividing by zero.
    return n > 0 ? static_cast<int>(n) : 60;
}

struct DebugProbe {
    bool on = false;
    std::array<uint8_t, 4> scene{};
};

DebugProbe debug_before() {
    DebugProbe d;
    // The hook counter is raised after this call, so the first hook run is probed: with an
    // interval of 60, runs 0, 60 and 120 print.
    if (!kPostDebugInterval.set() || g_post.hook_runs % static_cast<uint64_t>(post_debug_interval()) != 0) return d;
    int32_t w, h;
    render_size(&w, &h);
    d.on = true;
    // The centre pixel has to be read before the chain runs, because the blit back later
    // overwrites the scene it came from.
    d.scene = read_pixel(scene_fb(), w / 2, h / 2);
    return d;
}

void debug_after(const DebugProbe& d, uint32_t produced) {
    if (!d.on) return;
    int32_t w, h;
    render_size(&w, &h);
    const std::array<uint8_t, 4> r = read_pixel(produced, w / 2, h / 2);
    const PcGxPostSettings& s = g_post.settings;
    const PcGxPostBuilt& b = g_post.built;
    // The red byte of the occlusion centre. A 0 printed beside aoBuilt=0 means the pass did not
    // run, not that the pixel is fully occluded.
    const int ao_value =
        b.occlusion ? read_pixel(g_post.ao[0].framebuffer, g_post.ao[0].w / 2, g_post.ao[0].h / 2)[0] : 0;
    std::printf("[PC Port] POST: rawDepth=%.5f projInfo=(%.4f, %.4f, %.1f, %.1f) aoIntensity=%.2f aoRadius=%.1f\n",
                static_cast<double>(read_depth(w / 2, h / 2)), static_cast<double>(g_post.proj[0]),
                static_cast<double>(g_post.proj[1]), static_cast<double>(g_post.proj[2]),
                static_cast<double>(g_post.proj[3]), static_cast<double>(s.aoIntensity),
                static_cast<double>(s.aoRadius));
    std::fflush(stdout);
    std::printf(
        "[PC Port] POST: scene=(%d,%d,%d) -> result=(%d,%d,%d) | aoOn=%d aoBuilt=%d aoValue=%d bloomOn=%d "
        "bloomBuilt=%d dofOn=%d dofBuilt=%d focus=%.1f\n",
        d.scene[0], d.scene[1], d.scene[2], r[0], r[1], r[2], pc_gx_post_ssao_on(s) ? 1 : 0, b.occlusion ? 1 : 0,
        ao_value, pc_gx_post_bloom_on(s) ? 1 : 0, b.bloom ? 1 : 0, pc_gx_post_dof_on(s) ? 1 : 0,
        b.depth_of_field ? 1 : 0, static_cast<double>(g_post.focus));
    std::fflush(stdout);
}

void debug_after_blit(const DebugProbe& d) {
    if (!d.on) return;
    int32_t w, h;
    render_size(&w, &h);
    const std::array<uint8_t, 4> px = read_pixel(scene_fb(), w / 2, h / 2);
    std::printf("[PC Port] POST: after blit back, scene=(%d,%d,%d)\n", px[0], px[1], px[2]);
    std::fflush(stdout);
}

// Turns a window depth into a distance for a projection whose clip depth runs from -1 at the near
// plane to 0 at the far plane. Raw 0 gives n * f / f = n, and raw 0.5 gives n * f / n = f. Beyond
// 0.5 the denominator shrinks through zero, where f is returned, and then turns negative: raw 1
// with planes 1 and 15000 gives about -1.
float depth_distance(float raw) {
    const float n = g_post.proj[2], f = g_post.proj[3];
    const float denom = n - (2.0f * raw - 1.0f) * (f - n);
    return std::fabs(denom) < 1e-6f ? f : n * f / denom;
}

void dof_probe() {
    if (!kDofDebug.on() || g_post.runs % 60 != 0) return;
    int32_t w, h;
    render_size(&w, &h);
    // GL counts rows from the bottom, so h / 6 is the bottom sample and 5 * h / 6 the top one.
    const int32_t rows[3] = {h / 6, h / 2, 5 * h / 6};
    float raw[3], d[3];
    for (int i = 0; i < 3; ++i) {
        raw[i] = read_depth(w / 2, rows[i]);
        d[i] = depth_distance(raw[i]);
    }
    std::printf("[PC Port] DOF probe: bottom raw=%.5f d=%.1f | centre raw=%.5f d=%.1f | top raw=%.5f d=%.1f\n",
                static_cast<double>(raw[0]), static_cast<double>(d[0]), static_cast<double>(raw[1]),
                static_cast<double>(d[1]), static_cast<double>(raw[2]), static_cast<double>(d[2]));
    const PcGxPostSettings& s = g_post.settings;
    const float sharp = s.dofSharp * g_post.focus, falloff = s.dofFalloff * g_post.focus;
    const float centre = pc_gx_post_scene_depth_texture() ? d[1] : -1.0f;
    float coc = -1.0f;
    // A centre without a usable distance, or a zero focus that makes the falloff zero, leaves coc
    // at -1 so the printed line shows that nothing was computed.
    if (falloff > 0.0f && centre >= 0.0f)
        coc = std::clamp((std::fabs(centre - g_post.focus) - sharp) / falloff, 0.0f, 1.0f);
    std::printf(
        "[PC Port] DOF: focus=%.1f centreDepth=%.1f centreCoC=%.2f near=%.1f far=%.1f sharp=%.1f "
        "falloff=%.1f\n",
        static_cast<double>(g_post.focus), static_cast<double>(centre), static_cast<double>(coc),
        static_cast<double>(g_post.proj[2]), static_cast<double>(g_post.proj[3]), static_cast<double>(sharp),
        static_cast<double>(falloff));
    std::fflush(stdout);
}

// ---- The hook's steps ----

// The frame's main projection: the perspective with the longest run of draws
// (the open run counted too). False when no run had a draw.
bool take_frame_projection() {
    // Closes the run that is still open so that its draws compete for the longest run. Without
    // this, a scene drawn under a single projection could go uncounted.
    pc_gx_note_projection_run();
    PcGxFrameProjection& fp = pc_gx_screen().frame_proj;
    if (fp.best_run < 1) return false;
    // Consumes the record: another call returns false until a new run has been noted, so the same
    // projection is not taken twice.
    fp.best_run = -1;
    g_post.proj[0] = fp.best_inv_m00;
    g_post.proj[1] = fp.best_inv_m11;
    g_post.proj[2] = fp.best_near;
    g_post.proj[3] = fp.best_far;
    return true;
}

bool post_late() {
    if (!kPostLate.on()) return false;
    if (!g_post.late_announced) {
        g_post.late_announced = true;
        log_line("[PC Port] ZIBBET_POST_LATE: post-processing at the end of the frame\n");
    }
    return true;
}

bool hook_may_post() {
    // Checked before any GL state is saved or changed, so a refused hook costs no GL queries and
    // leaves done as it was.
    return !g_post.done && pc_gx_scene_ready() && pc_gl.glBindFramebuffer && pc_gl.glBlitFramebuffer && g_post.any &&
           pc_gx_post_allowed() && !g_post.suppressed;
}

// The state that plain_pass_state and the pass viewports disturb. The colour mask is not here,
// because pc_gx_post_run saves and restores it for all its callers.
struct SavedGl {
    GLint viewport[4], scissor[4];
    bool scissor_test, depth_test, blend, cull;
};

SavedGl save_gl() {
    SavedGl s{};
    pc_gl.glGetIntegerv(GL_VIEWPORT, s.viewport);
    pc_gl.glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
    s.scissor_test = pc_gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    s.depth_test = pc_gl.glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    s.blend = pc_gl.glIsEnabled(GL_BLEND) == GL_TRUE;
    s.cull = pc_gl.glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    return s;
}

void set_enabled(GLenum cap, bool on) {
    if (on)
        pc_gl.glEnable(cap);
    else
        pc_gl.glDisable(cap);
}

void restore_gl(const SavedGl& s) {
    pc_gl.glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    pc_gl.glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    set_enabled(GL_SCISSOR_TEST, s.scissor_test);
    set_enabled(GL_DEPTH_TEST, s.depth_test);
    set_enabled(GL_BLEND, s.blend);
    set_enabled(GL_CULL_FACE, s.cull);
}

void blit_back(uint32_t from) {
    int32_t w, h;
    render_size(&w, &h);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_fb());
    // Source and destination have the same size, so nearest filtering copies pixels exactly. The
    // scissor test clips blits too, and it is still off here because restore_gl comes later.
    pc_gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// ---- The run's steps ----

bool run_allowed() {
    const PcGxPostSettings& s = g_post.settings;
    // Repeats the hook's conditions because pc_gx_post_run can also be called directly. It adds
    // that settings which need depth are refused outright when the scene has no depth texture.
    return g_post.any && pc_gx_post_allowed() && !g_post.suppressed &&
           (!pc_gx_post_needs_depth(s) || pc_gx_post_scene_depth_texture());
}

bool ensure_output(int32_t w, int32_t h) {
    if (w < 1 || h < 1) return false;
    return pc_gx_post_ensure_target(g_post.output, w, h, kPcGxRgba8Linear, "output");
}

void plain_pass_state() {
    // Leftover game state would cut or blend the full-screen triangle: a scissor would leave stale
    // pixels in the targets, and a masked channel would keep its old values.
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDisable(GL_BLEND);
    pc_gl.glDisable(GL_CULL_FACE);
}

void run_passes(int32_t rw, int32_t rh, bool with_dof) {
    const PcGxPostSettings& s = g_post.settings;
    // Cleared first so that a pass skipped in this run cannot be taken for built from an earlier
    // one. The composite must come last because it reads all of these flags.
    g_post.built = PcGxPostBuilt{};
    const bool mask = pc_gx_post_shadows_on(s) && pc_gx_shadow_run(s, g_post.empty_vao);
    g_post.built.shadow_mask = mask;
    // The occlusion and depth-of-field passes hand their texel steps over as
    // vec2 uniforms: without glUniform2f they stay off.
    if (pc_gx_post_ssao_on(s) && g_post.ssao.id && pc_gx_post_scene_depth_texture() && pc_gl.glUniform2f)
        run_occlusion(rw, rh);
    dof_probe();
    // Depth of field needs the caller's consent, the setting and a focus above zero. If one is
    // missing, the composite uses its zero-strength inputs.
    if (with_dof && pc_gx_post_dof_on(s) && g_post.focus > 0.0f) g_post.built.depth_of_field = pc_gx_post_run_dof();
    if (pc_gx_post_bloom_on(s) && g_post.bright.id && g_post.blur.id) run_bloom(rw, rh);
    run_composite(rw, rh, mask);
}

} // namespace

// ---- Control ----

void pc_gx_set_post_settings(const PcGxPostSettings* settings) {
    if (!settings) return;
    g_post.settings = *settings;
    g_post.any = pc_gx_post_any_pass(*settings);
}
const PcGxPostSettings& pc_gx_post_settings() { return g_post.settings; }

void pc_gx_set_post_allowed(int allow) {
    // The stored value already includes the environment override, so passing 0 does not turn the
    // chain off while ZIBBET_POST_ALWAYS is set.
    g_post.allowed = allow != 0 || kPostAlways.on();
    g_post.allowed_set = true;
    if (pc_env_switch_now("ZIBBET_POST_DEBUG", PcEnvRule::Present)) {
        std::printf("[PC Port] post allowed=%d\n", g_post.allowed ? 1 : 0);
        std::fflush(stdout);
    }
}
bool pc_gx_post_allowed() { return g_post.allowed_set ? g_post.allowed : kPostAlways.on(); }

void pc_gx_set_post_suppressed(int suppress) {
    g_post.suppressed = suppress != 0;
    if (pc_env_switch_now("ZIBBET_POST_DEBUG", PcEnvRule::Present)) {
        std::printf("[PC Port] post suppressed=%d\n", g_post.suppressed ? 1 : 0);
        std::fflush(stdout);
    }
}
bool pc_gx_post_suppressed() { return g_post.suppressed; }

// Negative distances and NaN both become 0, since neither compares greater than zero, so later
// code needs only one test for no focus.
void pc_gx_set_dof_focus(float distance) { g_post.focus = distance > 0.0f ? distance : 0.0f; }
float pc_gx_post_focus() { return g_post.focus; }

bool pc_gx_post_ran() { return g_post.done; }
void pc_gx_clear_post_ran() { g_post.done = false; }
bool pc_gx_post_2d_began() { return g_post.began_2d; }
void pc_gx_clear_post_2d_began() { g_post.began_2d = false; }
bool pc_gx_post_ran_this_frame() { return g_post.done; }
bool pc_gx_post_shadows_on() { return pc_gx_post_shadows_on(g_post.settings); }

const PcGxPostBuilt& pc_gx_post_built() { return g_post.built; }
void pc_gx_post_frame_projection(float out[4]) { std::memcpy(out, g_post.proj, sizeof g_post.proj); }

PcGxPostObjects pc_gx_post_objects() {
    return {g_post.composite.id,
            g_post.bright.id,
            g_post.blur.id,
            g_post.ssao.id,
            g_post.ao_blur.id,
            g_post.dof_coverage.id,
            g_post.dof_blur.id,
            g_post.output.texture,
            g_post.output.framebuffer,
            g_post.ao[0].texture,
            g_post.bloom[0].texture,
            g_post.dof[0].texture,
            {g_post.bloom[0].w, g_post.bloom[0].h},
            {g_post.dof[0].w, g_post.dof[0].h},
            g_post.ao[0].framebuffer,
            {g_post.ao[0].w, g_post.ao[0].h}};
}

namespace {

// The file-select probe's record of this hook run: the viewport the passes
// left, the frame projection, the draws of the frame and scene pixels at the
// probe's points (scene framebuffer bound).
void note_filesel_post() {
    if (!pc_gx_filesel_on() || !pc_gl.glReadPixels) return;
    int32_t w, h;
    render_size(&w, &h);
    PcGxFileselPostRecord r;
    r.frame = pc_gx_frame_number();
    const PcGxFrameProjection& fp = pc_gx_screen().frame_proj;
    const uint64_t draws = pc_gx_batch_stats().draws;
    // The batch counter is a running total, so the frame's share is the difference from its value
    // at frame begin. The comparison keeps the unsigned subtraction from wrapping if the counter
    // was reset in between.
    r.draws = static_cast<int32_t>(draws > fp.draws_at_frame_begin ? draws - fp.draws_at_frame_begin : 0);
    r.inv_p[0] = g_post.proj[0];
    r.inv_p[1] = g_post.proj[1];
    r.near_z = g_post.proj[2];
    r.far_z = g_post.proj[3];
    pc_gl.glGetIntegerv(GL_VIEWPORT, r.viewport);
    auto rgb = [&](int32_t x, int32_t y, int32_t out[3]) {
        const std::array<uint8_t, 4> px = read_pixel(scene_fb(), x, y);
        for (int i = 0; i < 3; ++i) out[i] = px[static_cast<size_t>(i)];
    };
    const int32_t row = 3 * h / 10;
    rgb(w / 20, row, r.left);
    rgb(w / 2, h / 2, r.centre);
    static constexpr int32_t kTwentieths[7] = {1, 3, 5, 10, 15, 17, 19};
    // The points lie at odd and middle twentieths of the width on a row three tenths up from the
    // bottom. At 1280 by 720 that is row 216, with x running from 64 to 1216.
    for (int i = 0; i < 7; ++i) rgb(w * kTwentieths[i] / 20, row, r.scan[i]);
    pc_gx_filesel_note_post(r);
}

} // namespace

// ---- Hooks ----

void pc_gx_post_on_2d_begin() {
    if (g_post.began_2d) return;
    // Raised before the scene is ended, so only the first 2D start acts until
    // pc_gx_clear_post_2d_began. Ending the scene here keeps the 2D drawing that follows out of
    // the effects.
    g_post.began_2d = true;
    if (!g_post.done) pc_gx_post_scene_end();
}

// Returns true whenever the eye targets are ready, even if nothing was bound or open, and the
// caller then skips the desktop chain altogether. The coop target is released before the world
// pass is ended.
bool pc_gx_end_headset_scene() {
    if (!bw_render_eye_targets_ready()) return false;
    if (bw_render_coop_target_bound()) bw_render_coop_unbind();
    if (bw_render_in_world_pass()) bw_render_end_world_pass();
    return true;
}

void pc_gx_post_scene_end() {
    if (pc_gx_end_headset_scene()) return;
    // Taken before the late check on purpose of order: a later direct pc_gx_post_run reads the
    // projection from g_post, so it must already be stored when this function returns early.
    if (!take_frame_projection()) return;
    if (post_late()) return;
    if (!hook_may_post()) return;
    // Draws still waiting in the batch belong to the scene. They must reach its framebuffer before
    // the passes sample it, and must be issued under the GL state that is saved next.
    pc_gx_flush_batch();
    const SavedGl saved = save_gl();
    const DebugProbe probe = debug_before();
    ++g_post.hook_runs;
    const uint32_t produced = pc_gx_post_run(1);
    g_post.done = true;
    debug_after(probe, produced);
    // pc_gx_post_run returns the scene framebuffer itself when it did nothing, so equality means
    // there is no picture to copy.
    if (produced != scene_fb()) blit_back(produced);
    debug_after_blit(probe);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_fb());
    // Has to sit between binding the scene framebuffer and restore_gl, because it records the
    // viewport the passes left behind.
    note_filesel_post();
    restore_gl(saved);
    if (pc_gl.glActiveTexture) pc_gl.glActiveTexture(GL_TEXTURE0);
    // The calls above changed GL directly, so the translator's record of the current state no
    // longer matches and must be dropped before the game draws again.
    pc_gx_post_invalidate_translator_state();
}

// Returns the framebuffer that holds the finished picture: the output target after a full run, or
// the scene's own on any early exit. Only the colour mask is put back here, so a direct caller
// must restore the viewport, the enables and the framebuffer binding itself.
uint32_t pc_gx_post_run(int withDepthOfField) {
    if (!run_allowed()) return scene_fb();
    PcHostHeapScope c_heap;
    if (!pc_gx_post_fbo_entry_points()) return scene_fb();
    int32_t rw, rh;
    render_size(&rw, &rh);
    if (!ensure_output(rw, rh)) return scene_fb();
    if (!pc_gx_post_build_programs()) return scene_fb();
    GLint mask[4] = {1, 1, 1, 1};
    pc_gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    plain_pass_state();
    run_passes(rw, rh, withDepthOfField != 0);
    ++g_post.runs;
    pc_gl.glUseProgram(0);
    pc_gx_post_bind_unit(0, 0);
    pc_gx_post_invalidate_translator_state();
    pc_gl.glColorMask(mask[0] ? GL_TRUE : GL_FALSE, mask[1] ? GL_TRUE : GL_FALSE, mask[2] ? GL_TRUE : GL_FALSE,
                      mask[3] ? GL_TRUE : GL_FALSE);
    return g_post.output.framebuffer;
}

bool pc_gx_post_build_programs() {
    const PcGxPostSettings& s = g_post.settings;
    // The usual path: unchanged settings and a live composite mean no GL work. A failed composite
    // leaves the snapshot invalid, so the build is tried again on the next run.
    if (g_post.snapshot_valid && g_post.composite.id && pc_gx_post_settings_equal(g_post.snapshot, s)) return true;
    delete_program(g_post.composite);
    g_post.snapshot_valid = false;
    if (!pc_gl.glCreateShader || !pc_gl.glCreateProgram || !pc_gl.glGenVertexArrays) return false;
    if (!build_composite()) return false;
    if (!g_post.empty_vao) pc_gl.glGenVertexArrays(1, &g_post.empty_vao);
    build_pass_programs(s);
    g_post.snapshot = s;
    // Set even if a pass program failed, so a broken pass is not recompiled and reported on each
    // run. Another attempt comes only when the settings change or the state is reset.
    g_post.snapshot_valid = true;
    build_dof_programs(s);
    print_pass_line(s);
    return true;
}

bool pc_gx_post_run_dof() {
    if (!g_post.dof_coverage.id || !g_post.dof_blur.id || !pc_gl.glUniform2f) return false;
    int32_t rw, rh;
    render_size(&rw, &rh);
    if (!ensure_pair(g_post.dof, half(rw), half(rh), "depth of field")) return false;
    PcGxPostTarget* d = g_post.dof;
    const PostProgram& c = g_post.dof_coverage;
    bind_target(d[0]);
    pc_gx_post_use_program(c.id);
    set_sampler(c, kScene, 0, g_gx_backend.render_target_color);
    set_sampler(c, kDepth, 1, g_gx_backend.render_target_depth);
    set_vec4(c, kProjInfo, g_post.proj);
    float f[4];
    dof_focus_values(f);
    set_vec4(c, kDofFocus, f);
    pc_gx_post_draw_triangle(g_post.empty_vao);
    // Each pass is a full horizontal and vertical blur over the last result. A setting of 0 still
    // blurs once, and 9 is limited to 4, which makes eight draws.
    const int passes = std::clamp(g_post.settings.dofPasses, 1, 4);
    for (int i = 0; i < passes; ++i) blur_pair(g_post.dof_blur, d);
    pc_gx_post_rebind_batch();
    return true;
}

const char* pc_gx_post_seam_source(uint32_t type, const char* source, const char* label) {
    // Only a shader whose label matches exactly is replaced, so a test can break one program and
    // leave the rest working.
    if (g_post.broken_how == PcGxShaderBreak::None || !label || g_post.broken_label != label) return source;
    if (g_post.broken_how == PcGxShaderBreak::Compile) return "#version 330 core\nthis is not a shader\n";
    // The link break replaces only the fragment stage. Naming a vertex shader's label with that
    // mode therefore changes nothing.
    if (type != GL_FRAGMENT_SHADER) return source;
    return "#version 330 core\nout vec4 oColour;\n"; // compiles; no main, so the link fails
}

uint32_t pc_gx_post_compile_shader(uint32_t type, const char* source, const char* label) {
    const char* text = pc_gx_post_seam_source(type, source, label);
    const uint32_t shader = pc_gl.glCreateShader(type);
    pc_gl.glShaderSource(shader, 1, &text, nullptr);
    pc_gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    pc_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048];
    GLsizei n = 0;
    pc_gl.glGetShaderInfoLog(shader, sizeof log, &n, log);
    std::printf("[PC Port] post-process %s failed to compile: %s\n", label ? label : "", log);
    std::fflush(stdout);
    // The log has to be fetched before the shader is deleted. Returning 0 then leaves nothing for
    // the caller to release.
    pc_gl.glDeleteShader(shader);
    return 0;
}

// One white texel that reads as 1.0 in each channel at any coordinate, made once and shared by the
// skipped passes.
uint32_t pc_gx_post_white_texture() {
    if (g_post.white) return g_post.white;
    const uint8_t texel[4] = {255, 255, 255, 255};
    pc_gl.glGenTextures(1, &g_post.white);
    pc_gl.glBindTexture(GL_TEXTURE_2D, g_post.white);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter expects mipmaps. With only level 0 uploaded, the texture would
    // be incomplete without this line and would not sample as white.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    return g_post.white;
}

void pc_gx_post_break_shader(const char* label, PcGxShaderBreak how) {
    g_post.broken_label = label ? label : "";
    // A null label switches the seam off whatever mode is passed. Programs already built are
    // unaffected, because the seam acts only when a shader is compiled.
    g_post.broken_how = label ? how : PcGxShaderBreak::None;
}

void pc_gx_reset_post() {
    // Forgets the GL names without deleting the objects, so the next use creates new ones.
    // Settings, permission, focus and the shader seam return to their defaults as well.
    g_post = PostState{};
    pc_gx_reset_shadow_pass();
}
