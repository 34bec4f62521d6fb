// The present. On the monitor it is one framebuffer blit (the letterbox clear
// only when bars exist); in the headset the frame record goes to the VR
// renderer and spare frames build the stereo programs the list names.
#include "pc_port/present/present.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/run_clock.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/platform/clock.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/frame_begin.h"
#include "pc_port/present/hooks/system.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/post.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_upload.h"

namespace {

const PcEnvSwitch kFbInvalidate("ZIBBET_FB_INVALIDATE", PcEnvRule::FirstNotZero);
const PcEnvSwitch kVerbose("ZIBBET_VERBOSE", PcEnvRule::Present);
const PcEnvValue kFrameDump("ZIBBET_FRAME_DUMP");
const PcEnvValue kFrameDumpMovie("ZIBBET_FRAME_DUMP_MOVIE");
const PcEnvValue kFrameDumpWindow("ZIBBET_FRAME_DUMP_WINDOW");
const PcEnvValue kDumpEvery("ZIBBET_FRAME_DUMP_EVERY");
const PcEnvValue kDumpFrom("ZIBBET_FRAME_DUMP_FROM");
const PcEnvValue kDumpTo("ZIBBET_FRAME_DUMP_TO");
const PcEnvValue kDumpDrawnBefore("ZIBBET_FRAME_DUMP_DRAWN_BEFORE");
const PcEnvValue kFlatStats("ZIBBET_FLAT_STATS");

constexpr uint32_t kMaxMovieDumps = 1200;
// A movie frame keeps every fourth pixel of every fourth row.
constexpr int32_t kMovieDumpStep = 4;
constexpr double kWarmupBudgetMs = 6.0;

struct DumpState {
    uint32_t counter = 0;
    uint32_t movie_counter = 0;
    uint32_t movie_dumps = 0;
    bool announced = false;
    bool open_failure_reported = false;
    bool dumped_this_frame = false; // the window's dump follows the picture's
    bool rule_read = false;
    PcGxDumpRule rule;
    // Whether the frame being recorded is rasterised (see next_frame_drawing).
    bool drawing = true;
};

struct Warmup {
    PcGxWarmupOps ops;
    std::string path = "vr/programs.list";
    bool read = false;
    PcProgramList list;
    size_t next = 0;
    size_t built = 0;
    bool done_logged = false;
};

struct PresentState {
    uint64_t frames = 0;
    uint32_t skipped_no_target = 0;
    uint32_t skipped_drawable = 0;
    uint32_t ok_logged = 0;
    uint32_t stereo_frames = 0;
    DumpState dumps;
    Warmup warmup;
    double (*clock)() = pcplat::steady_ms;
};

PresentState g_present;

uint32_t presentSceneFb() { return g_gx_backend.render_target_framebuffer; }

void end_open_primitive() {
    if (g_gx_imm.prim.open) GXEnd();
}

void invalidate_before_frame() {
    if (!kFbInvalidate.on() || pc_gx_drawn_since_present() || !pc_gx_scene_ready() || !pc_gl.glBindFramebuffer) return;
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, presentSceneFb());
    const bool scissor = pc_gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor) pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gx_bump_mapping_generation();
}

bool swaps_pending() {
    const std::vector<PcTexSwapRequest>* list = pc_texpack_swap_list();
    return list && !list->empty();
}

void end_scene_query() {
    PcGxGpuTimers& t = pc_gx_gpu_timers();
    if (!t.scene_running) return;
    pc_gl.glEndQuery(GL_TIME_ELAPSED);
    t.scene_running = false;
}

// The views, casters and light belong to the frame just shown: a frame that
// records nothing must not shade with them.
void frame_reset() {
    pc_gx_clear_post_ran();
    pc_gx_clear_shadow_casters();
    PcGxFrameProjection& fp = pc_gx_screen().frame_proj;
    fp.best_run = -1;
    fp.draws_at_frame_begin = pc_gx_batch_stats().draws;
}

// ---- Frame dumps ----

std::vector<uint8_t> read_picture(uint32_t framebuffer, int32_t w, int32_t h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The header and the picture in two writes: a write a pixel cost the e2e
// runs, which dump a frame every few, more than the picture's read.
void write_picture(std::FILE* f, int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
}

void movie_dump(uint32_t framebuffer, int32_t w, int32_t h) {
    const char* folder = kFrameDumpMovie.text();
    if (!folder) return;
    DumpState& d = g_present.dumps;
    ++d.movie_counter;
    if (!isCutscenePlaying() || d.movie_dumps >= kMaxMovieDumps || w < 4 || h < 4) return;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/movie_%06u.ppm", folder, d.movie_counter);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    ++d.movie_dumps;
    const std::vector<uint8_t> px = read_picture(framebuffer, w, h);
    write_picture(f, w / kMovieDumpStep, h / kMovieDumpStep, pc_gx_dump_rgb(px.data(), w, h, kMovieDumpStep));
    std::fclose(f);
}

// A run that reads every frame's pixels (the movie, the flat statistics)
// draws every frame whatever the rule asks.
PcGxDumpRule read_dump_rule() {
    PcGxDumpRule r;
    const long every = kDumpEvery.integer(15);
    r.every = every < 1 ? 1u : static_cast<uint32_t>(every);
    r.from = static_cast<uint32_t>(kDumpFrom.integer(0));
    r.limited = kDumpTo.set();
    r.to = static_cast<uint32_t>(kDumpTo.integer(0));
    const long before = kDumpDrawnBefore.integer(-1);
    const bool every_frame_read = kFrameDumpMovie.set() || kFlatStats.set();
    r.drawn_before = before < 0 || every_frame_read ? -1 : static_cast<int32_t>(std::min(before, 1000L));
    return r;
}

const PcGxDumpRule& dump_rule() {
    DumpState& d = g_present.dumps;
    if (!d.rule_read) {
        d.rule_read = true;
        d.rule = read_dump_rule();
    }
    return d.rule;
}

// One picture as a PPM file, its rows top first; the first failure to open
// a file is reported once.
void write_ppm(const char* path, uint32_t framebuffer, int32_t w, int32_t h) {
    DumpState& d = g_present.dumps;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        if (!d.open_failure_reported) {
            d.open_failure_reported = true;
            std::printf("[PC Port] ZIBBET_FRAME_DUMP fopen failed for %s\n", path);
            std::fflush(stdout);
        }
        return;
    }
    const std::vector<uint8_t> px = read_picture(framebuffer, w, h);
    write_picture(f, w, h, pc_gx_dump_rgb(px.data(), w, h, 1));
    std::fclose(f);
}

void frame_dump(uint32_t framebuffer, int32_t w, int32_t h) {
    DumpState& d = g_present.dumps;
    d.dumped_this_frame = false;
    const char* folder = kFrameDump.text();
    if (!folder) return;
    if (!d.announced) {
        d.announced = true;
        std::printf("[PC Port] ZIBBET_FRAME_DUMP=%s render=%dx%d\n", folder, w, h);
        std::fflush(stdout);
    }
    // The frames a run waits for play through are not the run's.
    if (pc_run_clock_waiting()) return;
    ++d.counter;
    if (!pc_gx_frame_dumped(dump_rule(), d.counter) || w < 1 || h < 1) return;
    d.dumped_this_frame = true;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame_%05u.ppm", folder, d.counter);
    write_ppm(path, framebuffer, w, h);
}

// The window as the player sees it (the picture between its bars), for the
// frames whose picture was dumped; read from the back buffer before the swap.
void window_dump() {
    const char* folder = kFrameDumpWindow.text();
    const DumpState& d = g_present.dumps;
    if (!folder || !d.dumped_this_frame) return;
    const PcGxScreenState& s = pc_gx_screen();
    char path[4096];
    std::snprintf(path, sizeof path, "%s/window_%05u.ppm", folder, d.counter);
    write_ppm(path, 0, s.drawable_w, s.drawable_h);
}

// A test run that reads only its dumped pictures may have the driver
// rasterise only the frames that lead up to each (ZIBBET_FRAME_DUMP_DRAWN_BEFORE):
// the others are recorded and sent as every frame is, with the driver's
// rasterising turned off, so the game and the translator do the same work
// and the software rasteriser, most of such a run's time, draws a fraction
// of the frames. Set after each present for the frame that follows.
void next_frame_drawing() {
    DumpState& d = g_present.dumps;
    if (!kFrameDump.set() || dump_rule().drawn_before < 0) return;
    const bool drawing = pc_gx_frame_rasterised(dump_rule(), d.counter + 1);
    if (drawing == d.drawing) return;
    d.drawing = drawing;
    if (drawing)
        pc_gl.glDisable(GL_RASTERIZER_DISCARD);
    else
        pc_gl.glEnable(GL_RASTERIZER_DISCARD);
}

// ---- Monitor path ----

bool target_usable() {
    if (pc_gx_scene_ready() && pc_gl.glBindFramebuffer && pc_gl.glBlitFramebuffer) return true;
    const uint32_t n = g_present.skipped_no_target++;
    if (n < 5 || n % 120 == 0) {
        std::printf("[PC Port] present skipped #%d: fbReady=%d bind=%p blit=%p\n", static_cast<int>(n),
                    pc_gx_scene_ready() ? 1 : 0, reinterpret_cast<void*>(pc_gl.glBindFramebuffer),
                    reinterpret_cast<void*>(pc_gl.glBlitFramebuffer));
        std::fflush(stdout);
    }
    return false;
}

bool drawable_usable() {
    const PcGxScreenState& s = pc_gx_screen();
    if (s.drawable_w >= 1 && s.drawable_h >= 1) return true;
    if (g_present.skipped_drawable++ < 3) {
        std::printf("[PC Port] present skipped (drawable %dx%d)\n", s.drawable_w, s.drawable_h);
        std::fflush(stdout);
    }
    return false;
}

void verbose_line() {
    if (!kVerbose.on() || g_present.ok_logged >= 3) return;
    const PcGxScreenState& s = pc_gx_screen();
    const char* dump = kFrameDump.text();
    std::printf("[PC Port] present ok #%d drawable=%dx%d render=%dx%d dumpEnv=%s tid=%lu cur=%p\n",
                static_cast<int>(g_present.ok_logged), s.drawable_w, s.drawable_h, s.render_w, s.render_h,
                dump ? dump : "(null)",
                static_cast<unsigned long>(std::hash<std::thread::id>{}(std::this_thread::get_id())),
                SDL_GL_GetCurrentContext());
    std::fflush(stdout);
    ++g_present.ok_logged;
}

uint32_t produced_framebuffer() {
    if (pc_gx_post_2d_began() || pc_gx_post_ran()) {
        pc_gx_clear_post_2d_began();
        pc_gx_filesel_after_post(presentSceneFb(), false);
        return presentSceneFb();
    }
    pc_gx_filesel_before_post();
    const uint32_t produced = pc_gx_post_run(0);
    pc_gx_filesel_after_post(produced, true);
    return produced;
}

void invalidate(GLenum a, GLenum b, int count) {
    if (!kFbInvalidate.on() || !pc_gl.glInvalidateFramebuffer) return;
    const GLenum attachments[2] = {a, b};
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, presentSceneFb());
    pc_gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void blit_to_window(uint32_t produced) {
    PcGxScreenState& s = pc_gx_screen();
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, produced);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const float own = static_cast<float>(s.drawable_w) / static_cast<float>(s.drawable_h);
    const float mode = pc_gx_aspect_of_mode(s.aspect_mode);
    s.display_aspect = mode != 0.0f ? mode : own;
    const PcGxPictureRect r = pc_gx_picture_rect(s.drawable_w, s.drawable_h, s.display_aspect);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    if (r.x != 0 || r.y != 0 || r.w != s.drawable_w || r.h != s.drawable_h) {
        pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    pc_gl.glBlitFramebuffer(0, 0, s.render_w, s.render_h, r.x, r.y, r.x + r.w, r.y + r.h, GL_COLOR_BUFFER_BIT,
                            GL_LINEAR);
    pc_gx_darken_window_bars(r.x, r.y, r.w, r.h);
}

void monitor_path() {
    if (swaps_pending()) pc_texpack_swap_in(1.0);
    end_scene_query();
    if (!target_usable() || !drawable_usable()) return;
    verbose_line();
    PcGxGpuTimers& t = pc_gx_gpu_timers();
    const bool timed = t.ready && !t.slots[t.current].pending;
    if (timed) pc_gl.glBeginQuery(GL_TIME_ELAPSED, t.slots[t.current].present_query);
    const uint32_t produced = produced_framebuffer();
    frame_reset();
    const PcGxScreenState& s = pc_gx_screen();
    movie_dump(produced, s.render_w, s.render_h);
    frame_dump(produced, s.render_w, s.render_h);
    pc_gx_flat_stats(produced);
    invalidate(GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT, pc_gx_depth_with_stencil() ? 2 : 1);
    // A blit is not rasterising: a frame not drawn skips it itself.
    if (g_present.dumps.drawing) blit_to_window(produced);
    window_dump();
    if (timed) {
        pc_gl.glEndQuery(GL_TIME_ELAPSED);
        t.slots[t.current].pending = true;
        t.current = (t.current + 1) % 8;
    }
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, presentSceneFb());
    invalidate(GL_COLOR_ATTACHMENT0, GL_NONE, 1);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    next_frame_drawing();
}

// ---- VR path ----

void read_programs_list() {
    Warmup& w = g_present.warmup;
    w.read = true;
    const double start = g_present.clock();
    std::FILE* f = std::fopen(w.path.c_str(), "rb");
    if (!f) return;
    pc_gx_program_list_read(f, w.list);
    std::fclose(f);
    std::printf("[VR] %zu stereo programs to warm up (%s, read in %.1f ms)\n", w.list.keys.size(), w.path.c_str(),
                g_present.clock() - start);
    if (w.list.skipped)
        std::printf("[VR] %s: %zu lines skipped (not a %zu-digit key of this build)\n", w.path.c_str(), w.list.skipped,
                    kPcProgramKeyDigits);
    std::fflush(stdout);
}

void warm_up_programs() {
    Warmup& w = g_present.warmup;
    if (!w.read) read_programs_list();
    if (w.next >= w.list.keys.size()) return;
    const double start = g_present.clock();
    bool built_now = false;
    while (w.next < w.list.keys.size() && g_present.clock() - start < kWarmupBudgetMs) {
        PcProgramKey key = w.list.keys[w.next++];
        if (w.ops.fog_allowed && !w.ops.fog_allowed()) key[503] = 0;
        if (!w.ops.hash || !w.ops.build) continue;
        const uint64_t hash = w.ops.hash(key);
        if (w.ops.cached && w.ops.cached(key, hash)) continue;
        if (w.ops.build(key, hash)) {
            ++w.built;
            built_now = true;
        }
    }
    if (w.next >= w.list.keys.size() && !w.done_logged) {
        w.done_logged = true;
        std::printf("[VR] stereo programs warmed up: %zu ready\n", w.list.keys.size());
        std::fflush(stdout);
    }
    // A build makes its program current behind the draw path's record.
    if (built_now) {
        ++g_gx.state_gen;
        end_open_primitive();
        pc_gx_forget_bound_program();
    }
}

PresentRequest fill_record(bool full) {
    PresentRequest r{};
    const PcGxScreenState& s = pc_gx_screen();
    const bool stereo = bw_render_world_pass_this_frame();
    r.worldDrawn = stereo ? 1 : 0;
    r.canvasTexture = g_gx_backend.render_target_color;
    r.canvasWidth = s.render_w;
    r.canvasHeight = s.render_h;
    r.nearDistance = bw_render_present_value();
    r.farDistance = 10000.0f;
    if (!full || !stereo) return r;
    PcVrPlayerShadow shadow;
    bw_render_player_shadow(&shadow);
    if (!shadow.drawn) return r;
    r.shadowMapTexture = shadow.texture;
    r.shadowMapSize = 1024;
    r.shadowDepthBias = shadow.value;
    static_assert(sizeof r.eyeClipToLight == sizeof shadow.data1);
    static_assert(sizeof r.eyeInverseProjection == sizeof shadow.data2);
    std::memcpy(r.eyeClipToLight, shadow.data1, sizeof r.eyeClipToLight);
    std::memcpy(r.eyeInverseProjection, shadow.data2, sizeof r.eyeInverseProjection);
    r.nearFadeStart = shadow.near_fade_start;
    r.nearFadeEnd = shadow.near_fade_end;
    return r;
}

// Textures the game decoded at their first sight stall a headset frame: a
// frame that spent over 40 ms on them says so. The count starts again each
// frame.
void report_first_sight_decodes() {
    PcTexLoadStats& s = pc_tex_load_stats();
    if (s.decode_ms > 40.0) {
        std::printf("[VR] a frame decoded %d game textures at their first sight in %.0f ms\n",
                    static_cast<int>(s.decodes), s.decode_ms);
        std::fflush(stdout);
    }
    s.decodes = 0;
    s.decode_ms = 0.0;
}

// The headset draws every frame: its captures follow its own script.
void draw_every_frame() {
    DumpState& d = g_present.dumps;
    if (d.drawing) return;
    d.drawing = true;
    pc_gl.glDisable(GL_RASTERIZER_DISCARD);
}

void vr_path() {
    draw_every_frame();
    bw_render_coop_unbind_at_frame_end();
    if (bw_render_in_world_pass()) bw_render_end_world_pass();
    if (bw_render_section_profile_on()) {
        bw_render_profile_mark(12);
        pc_gx_vr_section_report(g_present.clock());
    }
    const bool stereo = bw_render_world_pass_this_frame();
    bool full = true;
    if (!stereo) {
        if (bw_render_warmup_wanted())
            warm_up_programs();
        else
            full = false;
    }
    const PresentRequest record = fill_record(full);
    bw_render_present(&record);
    bw_render_set_restored_frame(false);
    bw_render_clear_frame_flags();
    frame_reset();
    g_present.stereo_frames = stereo ? g_present.stereo_frames + 1 : 0;
    pc_texpack_note_headset_frames(g_present.stereo_frames);
    // The headset's present drew with programs and textures of its own and
    // left no program current: a first draw of the next frame with the
    // program of this frame's last one must make it current again, or it
    // draws with none (untextured white, without the projection).
    pc_gx_bump_mapping_generation();
    ++g_gx.state_gen;
    end_open_primitive();
    pc_gx_forget_bound_program();
    pc_gx_forget_texture_bindings();
    if (pc_gl.glBindFramebuffer) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, presentSceneFb());
    if (pc_gl.glBindVertexArray) pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    if (pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
    if (pc_texpack_async_active() && bw_render_eye_targets_ready()) pc_texpack_swap_in(1.0);
    report_first_sight_decodes();
}

} // namespace

std::vector<uint8_t> pc_gx_dump_rgb(const uint8_t* rgba, int32_t w, int32_t h, int32_t step) {
    if (step < 1 || w < 1 || h < 1) return {};
    const size_t s = static_cast<size_t>(step), width = static_cast<size_t>(w);
    const size_t out_w = width / s, out_h = static_cast<size_t>(h) / s;
    std::vector<uint8_t> rgb(out_w * out_h * 3);
    uint8_t* out = rgb.data();
    for (size_t out_row = 0; out_row < out_h; ++out_row) {
        const uint8_t* px = rgba + (out_h - 1 - out_row) * s * width * 4;
        for (size_t out_col = 0; out_col < out_w; ++out_col, px += s * 4, out += 3) std::memcpy(out, px, 3);
    }
    return rgb;
}

bool pc_gx_frame_dumped(const PcGxDumpRule& rule, uint32_t frame) {
    const uint32_t every = rule.every < 1 ? 1u : rule.every;
    return frame >= rule.from && (!rule.limited || frame <= rule.to) && frame % every == 0;
}

bool pc_gx_frame_rasterised(const PcGxDumpRule& rule, uint32_t frame) {
    if (rule.drawn_before < 0) return true;
    const uint32_t every = rule.every < 1 ? 1u : rule.every;
    // The first dumped frame at or after this one.
    uint32_t dumped = (frame + every - 1) / every * every;
    if (dumped < rule.from) dumped = (rule.from + every - 1) / every * every;
    if (rule.limited && dumped > rule.to) return false;
    return dumped - frame <= static_cast<uint32_t>(rule.drawn_before);
}

PcGxPictureRect pc_gx_picture_rect(int32_t drawable_w, int32_t drawable_h, float aspect) {
    PcGxPictureRect r;
    const float w = static_cast<float>(drawable_w), h = static_cast<float>(drawable_h);
    if (aspect >= w / h) {
        r.w = drawable_w;
        r.h = static_cast<int32_t>(std::roundf(w / aspect));
        r.y = (drawable_h - r.h) / 2;
    } else {
        r.h = drawable_h;
        r.w = static_cast<int32_t>(std::roundf(h * aspect));
        r.x = (drawable_w - r.w) / 2;
    }
    return r;
}

void pc_gx_present() {
    PcHostHeapScope host_heap;
    end_open_primitive();
    pc_gx_flush_batch();
    invalidate_before_frame();
    ++g_present.frames;
    pc_gx_clear_drawn();
    if (bw_render_eye_targets_ready()) {
        vr_path();
        return;
    }
    if (!pc_gl_loaded()) return;
    monitor_path();
}

uint64_t pc_gx_frame_number() { return g_present.frames; }
bool pc_gx_frame_rasterised_now() { return g_present.dumps.drawing; }
void pc_gx_count_frame() { ++g_present.frames; }

void pc_gx_set_warmup_ops(const PcGxWarmupOps& ops) { g_present.warmup.ops = ops; }
void pc_gx_set_programs_list_path(const char* path) {
    PcHostHeapScope host_heap;
    g_present.warmup.path = path ? path : "vr/programs.list";
}
size_t pc_gx_warmup_keys() { return g_present.warmup.list.keys.size(); }
size_t pc_gx_warmup_built() { return g_present.warmup.built; }
void pc_gx_set_present_clock(double (*now_ms)()) { g_present.clock = now_ms ? now_ms : pcplat::steady_ms; }

void pc_gx_reset_present() {
    PcHostHeapScope host_heap;
    g_present = PresentState{};
}
