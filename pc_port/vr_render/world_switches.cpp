// The world pass's smaller services. Each switch is read on its first
// question and kept for the run.
#include "pc_port/vr_render/world_switches.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

constexpr int kMarks = kPcVrSections; // 0-11 from the game's draw, 12 the frame end
// Queries rotate through four sets, so a frame's timestamps get a few frames to arrive before
// their set is read and used again.
constexpr int kQuerySets = 4;
// At this limit one RGBA read-back takes 4096 x 4096 x 4 bytes, 64 MiB.
constexpr int kSideLimit = 4096;

struct ShadowSwitch {
    const char* name;
    bool read = false;
    double seconds = 0.0; // 0 off, up to 1 always on, above: on for that long
    bool endLogged = false;
};

using QueryCounterFn = void(APIENTRY*)(GLuint, GLenum);

struct SwitchesState {
    ShadowSwitch shadow[3] = {
        {"BRIMWATER_TEST_SHADOW_COARSE"}, {"BRIMWATER_TEST_SHADOW_LOD"}, {"BRIMWATER_TEST_SHADOW_NO_FOLLOW"}};
    bool clockStarted = false;
    double clockStart = 0.0;
    double (*now)() = nullptr;
    // The section profile.
    bool profileRead = false, profileOn = false;
    // Null means no GPU timing: the marks then record only CPU time and draw counts.
    QueryCounterFn queryCounter = nullptr;
    GLuint queries[kQuerySets][kMarks] = {};
    // True only for queries that hold a timestamp of their set's last use; read_back asks GL about
    // no others.
    bool issued[kQuerySets][kMarks] = {};
    int set = 0;
    bool marked[kMarks] = {};
    // Clock readings and running draw totals taken at each mark, not durations;
    // bw_render_section_frame turns them into differences.
    double cpuMs[kMarks] = {};
    uint64_t draws[kMarks] = {};
    double gpuMs[kMarks] = {}; // of the set read back this frame
    // The treasure window.
    bool solidRead = false;
    // 0 or less turns the solid surfaces off, 1 allows them for mode 1 only, 2 or more for modes 1
    // and 2.
    long solidLevel = 1;
    // `solid` is true while the destination-alpha override is in force; the saved pair below has
    // meaning only then.
    bool solid = false, solidLogged = false;
    bool savedEnabled = false;
    float savedValue = 0.0f;
    bool restoredAfterWorld = false;
    uint32_t stereoRun = 0; // frames in a row with a world pass
};

SwitchesState& worldSwitchesState() {
    static SwitchesState s;
    return s;
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Section times use this clock too, so a replaced clock also moves the CPU milliseconds of the
// profile.
double now_seconds() { return worldSwitchesState().now ? worldSwitchesState().now() : steady_seconds(); }

void read_shadow(ShadowSwitch& w) {
    w.read = true;
    const char* v = std::getenv(w.name);
    // Unset, empty, non-numeric and negative values all end as 0, off. "0.5" and "1" keep the old
    // way on for the whole run, "30" for 30 seconds.
    const double n = (v && *v) ? std::atof(v) : 0.0;
    w.seconds = n > 0.0 ? n : 0.0;
}

double now_ms() { return now_seconds() * 1000.0; }

// Runs once, on the first mark or the first question whether the profile is on. It looks up GL
// functions and creates the queries, so the context must be current by then.
void start_profile(SwitchesState& s) {
    s.profileRead = true;
    const char* v = std::getenv("BRIMWATER_TEST_SECTION_PROFILE");
    s.profileOn = v && v[0] == '1';
    if (!s.profileOn) return;
    const VrGlLookup lookup = bw_render_gl_lookup();
    s.queryCounter = reinterpret_cast<QueryCounterFn>(lookup("glQueryCounter"));
    if (!s.queryCounter) s.queryCounter = reinterpret_cast<QueryCounterFn>(lookup("glQueryCounterEXT"));
    const VrGlEntryPoints& gl = bw_render_gl();
    // GPU timing needs all four functions; if one is absent the counter pointer is cleared and the
    // profile goes on with CPU times alone.
    const bool queries = s.queryCounter && gl.glGenQueries && gl.glGetQueryObjectiv && gl.glGetQueryObjectui64v;
    if (queries)
        for (auto& set : s.queries) gl.glGenQueries(kMarks, set);
    else
        s.queryCounter = nullptr;
    std::printf("[VR section] test: the world pass's parts timed (BRIMWATER_TEST_SECTION_PROFILE)%s\n",
                queries ? "" : " - CPU only, no timestamp queries");
    std::fflush(stdout);
}

// The set about to be reused was issued four frames ago: its results are
// the GPU times reported now.
void read_back(SwitchesState& s, int set) {
    const VrGlEntryPoints& gl = bw_render_gl();
    GLuint64 stamp[kMarks] = {};
    for (int i = 0; i < kMarks; ++i) {
        // -1 stands for no GPU time; it stays for a section without an issued, finished query or
        // without a later one to end it.
        s.gpuMs[i] = -1.0;
        if (!s.issued[set][i]) continue;
        // A result that isn't ready is dropped rather than waited for, as fetching it would stall
        // the CPU. The section before it then runs on to the next finished mark.
        GLint ready = 0;
        gl.glGetQueryObjectiv(s.queries[set][i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready)
            gl.glGetQueryObjectui64v(s.queries[set][i], GL_QUERY_RESULT, &stamp[i]);
        else
            s.issued[set][i] = false;
    }
    for (int i = 0; i < kMarks; ++i) {
        if (!s.issued[set][i]) continue;
        for (int j = i + 1; j < kMarks; ++j)
            if (s.issued[set][j]) {
                // Timestamps are in nanoseconds: 2,000,000 and 5,500,000 give 3.5 ms. Sections may
                // be skipped, so the end is the next issued mark, not simply i + 1.
                s.gpuMs[i] = static_cast<double>(stamp[j] - stamp[i]) / 1e6;
                break;
            }
    }
    for (bool& b : s.issued[set]) b = false;
}

// The texture's level-0 RGBA8 pixels, or false for a side out of 1-4096.
bool read_texture(uint32_t texture, int& w, int& h, std::vector<uint8_t>& rgba) {
    const VrGlEntryPoints& gl = bw_render_gl();
    if (!texture || !gl.glBindTexture || !gl.glGetTexLevelParameteriv || !gl.glGetTexImage) return false;
    // This binds behind the translator's back and leaves the texture bound, even when the size
    // check fails. The caller has to unbind and make the translator forget its bindings.
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0 || w > kSideLimit || h > kSideLimit) return false;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (gl.glPixelStorei) gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

} // namespace

bool bw_render_shadow_test(int which) {
    if (which < 0 || which > 2) return false;
    SwitchesState& s = worldSwitchesState();
    ShadowSwitch& w = s.shadow[which];
    if (!w.read) read_shadow(w);
    if (w.seconds <= 0.0) return false;
    if (w.seconds <= 1.0) return true;
    // One clock serves all three switches and starts at the first question to a timed one. A
    // switch first asked 10 s later with a value of 30 therefore has only 20 s left.
    if (!s.clockStarted) {
        s.clockStarted = true;
        s.clockStart = now_seconds();
    }
    if (now_seconds() - s.clockStart < w.seconds) return true;
    if (!w.endLogged) {
        w.endLogged = true;
        std::printf(
            "[VR shadow] test: %s's old way ends here, %.0f s after the first round shadow (the new way from "
            "now)\n",
            w.name, w.seconds);
        std::fflush(stdout);
    }
    return false;
}

void bw_render_set_switch_clock(double (*now)()) { worldSwitchesState().now = now; }

void bw_render_profile_mark(int mark) {
    SwitchesState& s = worldSwitchesState();
    if (!s.profileRead) start_profile(s);
    // The first call for a mark in a frame wins; repeats change nothing until the frame end clears
    // the marks.
    if (!s.profileOn || mark < 0 || mark >= kMarks || s.marked[mark]) return;
    if (mark < 12 && !bw_render_in_world_pass()) return;
    // The closing mark counts only when section 0 was opened, so a frame without that mark gets no
    // lone end mark.
    if (mark == 12 && !s.marked[0]) return;
    // The pending batch belongs to the section before. It is flushed while this mark is still
    // unset, so bw_render_profile_section names the earlier section, and the time and draw total
    // below include it.
    pc_gx_flush_batch();
    s.marked[mark] = true;
    s.cpuMs[mark] = now_ms();
    s.draws[mark] = pc_gx_batch_stats().draws;
    if (s.queryCounter) {
        s.queryCounter(s.queries[s.set][mark], GL_TIMESTAMP);
        s.issued[s.set][mark] = true;
    }
}

// The section the latest mark of this frame opened: the batch flush counts
// its draws there.
int32_t bw_render_profile_section() {
    // Only reads the state: until a mark or bw_render_section_profile_on has read the switch, the
    // answer is -1.
    const SwitchesState& s = worldSwitchesState();
    if (!s.profileOn) return -1;
    for (int i = kMarks - 1; i >= 0; --i)
        if (s.marked[i]) return i;
    return -1;
}

bool bw_render_section_profile_on() {
    SwitchesState& s = worldSwitchesState();
    if (!s.profileRead) start_profile(s);
    return s.profileOn;
}

// Must be called before bw_render_switches_frame_end, which clears the marks. The CPU times and
// draws are this frame's, while the GPU times come from the set read back at the last frame end.
void bw_render_section_frame(PcVrSectionFrame* out) {
    if (!out) return;
    const SwitchesState& s = worldSwitchesState();
    *out = PcVrSectionFrame{};
    for (int i = 0; i < kMarks; ++i) {
        if (!s.marked[i]) continue;
        out->marked[i] = true;
        out->gpu_ms[i] = s.gpuMs[i];
        // With marks 0, 3 and 12 at draw totals 100, 140 and 190, section 0 gets 40 draws and
        // section 3 gets 50. The last mark has no successor and keeps 0.
        for (int j = i + 1; j < kMarks; ++j)
            if (s.marked[j]) {
                out->cpu_ms[i] = s.cpuMs[j] - s.cpuMs[i];
                out->draws[i] = static_cast<double>(s.draws[j] - s.draws[i]);
                break;
            }
    }
}

void bw_render_switches_frame_end() {
    SwitchesState& s = worldSwitchesState();
    if (!s.profileOn) return;
    for (int i = 0; i < kMarks; ++i) s.marked[i] = false;
    // After set 3 comes set 0. Its old results are read here, before the next frame's marks
    // overwrite its queries.
    s.set = (s.set + 1) % kQuerySets;
    if (s.queryCounter) read_back(s, s.set);
}

// Stretches low alphas so they can be told apart by eye: 1 gives 60, 4 gives 240, and 5 or more
// gives 255.
uint8_t bw_render_mask_grey(uint8_t alpha) { return alpha < 5 ? static_cast<uint8_t>(alpha * 60) : 255; }

void bw_render_dump_copies(const char* prefix) {
    if (!prefix) return;
    PcHostHeapScope host_heap;
    const PcGxCopyTextures& copies = pc_gx_copy_textures();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba, rgb;
    for (uint32_t i = 0; i < copies.count && i < 8; ++i) {
        // A skipped copy keeps its index, so the file numbers match the list and may have gaps.
        if (!read_texture(copies.list[i], w, h, rgba)) continue;
        rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (size_t p = 0; p * 4 < rgba.size(); ++p)
            for (int c = 0; c < 3; ++c) rgb[p * 3 + static_cast<size_t>(c)] = rgba[p * 4 + static_cast<size_t>(c)];
        bw_render_write_ppm(std::string(prefix) + "_copy" + std::to_string(i) + ".ppm", w, h, rgb.data());
    }
    if (read_texture(pc_tex_registry().round_shadow.texture, w, h, rgba)) {
        rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (size_t p = 0; p * 4 < rgba.size(); ++p)
            rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = bw_render_mask_grey(rgba[p * 4 + 3]);
        bw_render_write_ppm(std::string(prefix) + "_shadowmask.ppm", w, h, rgb.data());
    }
    if (bw_render_gl().glBindTexture) bw_render_gl().glBindTexture(GL_TEXTURE_2D, 0);
    // read_texture changed the binding with raw GL calls; without this the translator could skip a
    // bind it believes is still in place.
    pc_gx_forget_texture_bindings();
}

void bw_render_treasure_solid(int mode) {
    SwitchesState& s = worldSwitchesState();
    if (!s.solidRead) {
        s.solidRead = true;
        const char* v = std::getenv("BRIMWATER_TEST_TREASURE_SOLID");
        s.solidLevel = (v && *v) ? std::atol(v) : 1;
    }
    // At the default level 1, mode 2 is not allowed and so ends the override that mode 1 began; at
    // level 2 it lasts until mode 0.
    const bool allowed = (mode == 1 && s.solidLevel >= 1) || (mode == 2 && s.solidLevel >= 2);
    if (allowed && bw_render_hud_canvas_stage() && !s.solid) {
        s.solid = true;
        // Saved only on the change from off to on, so a repeated call can't overwrite the game's
        // state with the override.
        s.savedEnabled = g_gx.dst_alpha_enabled;
        s.savedValue = g_gx.dst_alpha_value;
        if (!(g_gx.dst_alpha_enabled && g_gx.dst_alpha_value == 1.0f)) GXSetDstAlpha(1, 255);
        if (!s.solidLogged) {
            s.solidLogged = true;
            std::printf("[VR] HUD canvas: the treasure window's solid surfaces hide what is behind them\n");
            std::fflush(stdout);
        }
        return;
    }
    if (allowed || !s.solid) return;
    s.solid = false;
    // The float goes back to the byte GXSetDstAlpha takes, rounded to nearest: 0.5 gives 128.
    // Comparing bytes also avoids a needless state change over a tiny float difference.
    const uint8_t saved = static_cast<uint8_t>(s.savedValue * 255.0f + 0.5f);
    const uint8_t now = static_cast<uint8_t>(g_gx.dst_alpha_value * 255.0f + 0.5f);
    if (s.savedEnabled == g_gx.dst_alpha_enabled && saved == now) return;
    GXSetDstAlpha(s.savedEnabled ? 1 : 0, saved);
}

void bw_render_set_restored_frame(bool on) { worldSwitchesState().restoredAfterWorld = on; }

bool bw_render_frame_has_stereo_world() {
    return bw_render_world_pass_this_frame() || worldSwitchesState().restoredAfterWorld;
}

void bw_render_note_stereo_frame(bool world) {
    // One frame without a world starts the count again from 0.
    worldSwitchesState().stereoRun = world ? worldSwitchesState().stereoRun + 1 : 0;
}

void bw_render_pending_uploads(int32_t* pending, int32_t* second) {
    if (second) *second = 0;
    if (!pending) return;
    int32_t n = 0;
    // The list may be null, which counts as no entries; dropped requests are left out. Five
    // entries with two dropped give 3, or 4 while the loading condition below holds.
    if (const std::vector<PcTexSwapRequest>* list = pc_texpack_swap_list())
        for (const PcTexSwapRequest& r : *list) n += r.dropped ? 0 : 1;
    uint64_t bytes = 0, reading = 0;
    pc_texpack_read_ahead(&bytes, &reading);
    const bool loading = pc_texpack_async_active() && (bytes > 0 || reading > 0);
    if (loading && bw_render_eye_targets_ready() && worldSwitchesState().stereoRun <= 2) ++n;
    *pending = n;
}

int32_t bw_render_pending_upload_count() {
    int32_t n = 0;
    bw_render_pending_uploads(&n, nullptr);
    return n;
}

double bw_render_take_fence_wait_ms() { return pc_gx_take_fence_wait_ms(); }

void bw_render_idle_hook() {}

void bw_render_switches_reset_for_tests() {
    SwitchesState& s = worldSwitchesState();
    // The replaced clock outlives the reset, so a test may set it before or after.
    const auto now = s.now;
    s = SwitchesState{};
    s.now = now;
}
