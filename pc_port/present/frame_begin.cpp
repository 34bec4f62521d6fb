// The frame begin, the performance report and the GPU timers. GPU timing is
// asynchronous: results are read frames later from a ring of 8 slots, so
// measuring never stalls the CPU.
#include "pc_port/present/frame_begin.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_draw_stats.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/present/tick_stats.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/hooks/vr_render.h"

namespace {

// Turns on both the printed report and the GPU timers; the timers also run when the tick
// statistics are enabled.
const PcEnvSwitch kPerfStats("ZIBBET_PERF_STATS", PcEnvRule::Present);
// While on, every 60th frame is marked as traced.
const PcEnvSwitch kProjDebug("ZIBBET_PROJ_DEBUG", PcEnvRule::Present);

// Upper limit for one GPU timing; pc_gx_gpu_timers_collect drops a sample when either of its two
// readings is longer.
constexpr uint64_t kOneSecondNs = 1000000000ull;
// Used in a headset when bw_render_flat_target_size leaves a size that isn't positive.
constexpr int32_t kFlatWidth = 1600, kFlatHeight = 900;

// The default frame clock. It is monotonic, so a change of the system time can't make a frame's
// length negative.
uint64_t steady_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Running totals of the translator the report takes per frame.
struct FoldedTotals {
    // These are snapshots of totals that keep running, not per-frame numbers; two snapshots are
    // compared to get a frame's share.
    uint64_t draws = 0, vertices = 0, display_lists = 0, display_list_bytes = 0, texture_uploads = 0;
    uint64_t prims[7] = {};
    uint64_t arena_resets = 0;
};

// State carried from one frame begin to the next. `frames` counts finished intervals since the
// last report rather than begins, so the very first begin leaves it at 0, while `begins` counts
// them all and no report clears it.
struct FrameBegin {
    uint32_t frames = 0;
    double accumulated_ms = 0.0;
    uint64_t previous_ns = 0;
    bool has_previous = false;
    uint64_t begins = 0;
    uint64_t draws_at_begin = 0;
    FoldedTotals folded; // the translator's running totals at the last fold
    uint32_t proj_frames = 0;
    bool traced = false;
    uint64_t (*clock)() = steady_ns;
};

FrameBegin g_frame;
PcGxPerfCounters g_perf;
PcGxGpuTimers g_gpu;

// The GL entry points are pointers that stay null where the driver lacks them, so all five must be
// there before any query is made.
bool query_entry_points() {
    return pc_gl.glGenQueries && pc_gl.glBeginQuery && pc_gl.glEndQuery && pc_gl.glGetQueryObjectiv &&
           pc_gl.glGetQueryObjectui64v;
}

int32_t round_i(float v) { return static_cast<int32_t>(std::roundf(v)); }

// Asking for GL_QUERY_RESULT before this is true would make the CPU wait for the GPU. `available`
// starts at 0, so a call that writes nothing reads as not ready.
bool query_available(uint32_t q) {
    GLint available = 0;
    pc_gl.glGetQueryObjectiv(q, GL_QUERY_RESULT_AVAILABLE, &available);
    return available == 1;
}

// The drawable is measured in pixels, which on a high-DPI display can be more than the window's
// own units. With no current GL window the last known size stays.
void take_drawable_size() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    PcGxScreenState& s = pc_gx_screen();
    s.drawable_w = w;
    s.drawable_h = h;
}

// Gives the existing scene colour and depth objects new storage instead of making new objects, so
// their names stay the same. The old picture is lost: the null data pointer leaves the new texels
// undefined.
void respecify_scene(int32_t w, int32_t h) {
    if (!pc_gl.glBindTexture || !pc_gl.glTexImage2D) return;
    pc_gl.glBindTexture(GL_TEXTURE_2D, g_gx_backend.render_target_color);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Depth is either a texture that can be sampled or a renderbuffer, and each needs its own bind
    // target and storage call.
    if (g_gx_backend.render_target_depth_readable) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, g_gx_backend.render_target_depth);
        pc_gx_depth_storage(w, h);
    } else if (pc_gl.glBindRenderbuffer && pc_gl.glRenderbufferStorage) {
        pc_gl.glBindRenderbuffer(GL_RENDERBUFFER, g_gx_backend.render_target_depth);
        pc_gl.glRenderbufferStorage(GL_RENDERBUFFER,
                                    pc_gx_depth_with_stencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, w, h);
        pc_gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    // The binds above went straight to GL, so any remembered texture bindings may no longer be
    // true.
    pc_gx_forget_texture_bindings();
}

// The render size the window, the aspect choice, the scale and the headset
// ask for.
void choose_render_size() {
    PcGxScreenState& s = pc_gx_screen();
    // Returning here also skips the framebuffer bind at the end, so an in-world pass or a bound
    // co-op target keeps its own target and size.
    if (!pc_gx_scene_ready() || bw_render_in_world_pass() || bw_render_coop_target_bound()) return;
    take_drawable_size();
    // A window can report a zero size, for example when minimised. The last render size then
    // stays, and the division by the height below is never reached.
    if (s.drawable_w <= 0 || s.drawable_h <= 0) return;
    const float ww = static_cast<float>(s.drawable_w), wh = static_cast<float>(s.drawable_h);
    float aspect = pc_gx_aspect_of_mode(s.aspect_mode);
    // An aspect of 0 means the picture takes the window's own shape.
    if (aspect == 0.0f) aspect = ww / wh;
    s.display_aspect = aspect;
    float width, height;
    // Fits the largest picture of the chosen aspect inside the window. For 16:9 in 1920x1200,
    // 1.778 is above 1.6, so the full width is kept and the height is 1080. For 4:3 in 1920x1080
    // the height is kept and the width is 1440.
    if (aspect >= ww / wh) {
        width = ww;
        height = std::roundf(ww / aspect);
    } else {
        width = std::roundf(aspect * wh);
        height = wh;
    }
    float scale = s.render_scale;
    if (bw_render_eye_targets_ready()) {
        // The world goes to the eye targets (the pass switches the size); the
        // frame target is the flat picture the headset lays over it.
        int32_t fw = kFlatWidth, fh = kFlatHeight;
        bw_render_flat_target_size(&fw, &fh);
        if (fw <= 0 || fh <= 0) {
            fw = kFlatWidth;
            fh = kFlatHeight;
        }
        width = static_cast<float>(fw);
        height = static_cast<float>(fh);
        s.display_aspect = width / height;
        // The headset's flat size is final, so the user's render scale doesn't apply to it.
        scale = 1.0f;
    } else if (s.requested_w > 0 && s.requested_h > 0) {
        // A requested size is a box to fit into, with the height tried first. For 1280x960 at 16:9
        // the width would be about 1707, over 1280, so the result is 1280x720. The render scale
        // still multiplies this.
        height = static_cast<float>(s.requested_h);
        width = aspect * height;
        if (width > static_cast<float>(s.requested_w)) {
            width = static_cast<float>(s.requested_w);
            height = width / aspect;
        }
    }
    // The floors of 160 and 120 apply to each axis separately and keep a tiny window or scale from
    // asking for empty storage.
    const int32_t rw = std::max(160, round_i(width * scale));
    const int32_t rh = std::max(120, round_i(height * scale));
    // Storage is remade only when the rounded size changes, since doing so discards the picture
    // and costs an allocation.
    if (rw != s.render_w || rh != s.render_h) {
        s.render_w = rw;
        s.render_h = rh;
        respecify_scene(rw, rh);
        std::printf("[PC Port] Internal render resolution: %dx%d (aspect %.3f)\n", rw, rh, s.display_aspect);
        std::fflush(stdout);
    }
    // Done even when the size hasn't changed, so the frame starts on the scene target whatever was
    // bound before.
    if (pc_gl.glBindFramebuffer) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
}

void start_scene_query() {
    if (!g_gpu.on || !g_gx_backend.stream_vertex_buffer) return;
    pc_gx_gpu_timers_init();
    if (!g_gpu.ready) return;
    pc_gx_gpu_timers_collect();
    PcGxGpuSlot& slot = g_gpu.slots[g_gpu.current];
    // GL allows one GL_TIME_ELAPSED query at a time, and restarting a pending one would lose its
    // unread result. When the ring is full of unread slots, the frame simply goes unmeasured.
    if (g_gpu.scene_running || slot.pending) return;
    pc_gl.glBeginQuery(GL_TIME_ELAPSED, slot.scene_query);
    g_gpu.scene_running = true;
}

// Counters the translator keeps elsewhere, folded in per frame.
// The draw path's statistics join the report's counters (and start again).
void fold_draw_stats() {
    PcGxDrawStats& d = pc_gx_draw_stats();
    for (int i = 0; i < 17; ++i) g_perf.draws_by_stages[i] += d.draws_by_stages[i];
    for (const PcGxTevCount& e : d.single)
        if (e.count) pc_gx_tev_table_add(g_perf.single, false, e.key, e.stages, e.count);
    for (const PcGxTevCount& e : d.multi)
        if (e.count) pc_gx_tev_table_add(g_perf.multi, true, e.key, e.stages, e.count);
    for (int i = 0; i < 3; ++i) {
        g_perf.fast_path_draws[i] += d.fast_path_draws[i];
        g_perf.fast_path_vertices[i] += d.fast_path_vertices[i];
    }
    for (int i = 0; i < kPcGxPrimKinds; ++i) g_perf.prims[i] += d.prims[i];
    // Cleared right after the fold, otherwise the next frame would add the same draws again.
    pc_gx_clear_draw_stats();
}

// Totals only grow; after a reset (a test's) they count from zero again.
uint64_t grown(uint64_t now, uint64_t last) { return now >= last ? now - last : now; }

uint64_t texture_uploads() {
    PcTexRegistry& r = pc_tex_registry();
    // The return value is copied while the lock is still held.
    std::lock_guard<std::mutex> hold(r.lock);
    return r.uploads;
}

FoldedTotals current_totals() {
    FoldedTotals t;
    const PcGxBatchStats& b = pc_gx_batch_stats();
    const PcGxDlStats& dl = pc_gx_dl_stats();
    t.draws = b.draws;
    t.vertices = b.vertices;
    t.display_lists = dl.lists;
    t.display_list_bytes = dl.list_bytes;
    t.texture_uploads = texture_uploads();
    for (int i = 0; i < 7; ++i) t.prims[i] = pc_gx_submissions_by_kind()[i];
    t.arena_resets = pc_gx_mesh_cache_arena_resets();
    return t;
}

// The display lists' matrix slots join the report's and start again.
void fold_matrix_slots() {
    PcGxDlStats& dl = pc_gx_dl_stats();
    // A union of bits and a maximum can't be recovered by subtracting two totals, so these are
    // merged and then cleared at their source.
    g_perf.dl_matrix_mask |= dl.pnmtx_mask;
    g_perf.dl_matrix_max = std::max(g_perf.dl_matrix_max, dl.max_pnmtx);
    dl.pnmtx_mask = 0;
    dl.max_pnmtx = 0;
}

// Brings the counters up to date in three ways: statistics that are cleared once read, running
// totals of which only the growth is added, and current values that are overwritten. It runs at a
// frame begin, so what it adds is the work done since the previous one.
void fold_translator_counters() {
    fold_draw_stats();
    fold_matrix_slots();
    const FoldedTotals now = current_totals();
    // A reference to the stored snapshot, so g_frame.folded must not be overwritten until the last
    // difference is taken. With 500 draws stored and 620 now, 120 are added; if the total was
    // reset and is now 30, 30 are added.
    const FoldedTotals& last = g_frame.folded;
    g_perf.draws += grown(now.draws, last.draws);
    g_perf.vertices += grown(now.vertices, last.vertices);
    g_perf.display_lists += grown(now.display_lists, last.display_lists);
    g_perf.display_list_bytes += grown(now.display_list_bytes, last.display_list_bytes);
    g_perf.texture_uploads += grown(now.texture_uploads, last.texture_uploads);
    for (int i = 0; i < 7; ++i) g_perf.prims[i] += grown(now.prims[i], last.prims[i]);
    g_perf.arena_resets += grown(now.arena_resets, last.arena_resets);
    g_frame.folded = now;
    g_perf.resident_meshes = pc_gx_mesh_cache_entries();
    g_perf.arena_bytes = pc_gx_mesh_cache_arena_bytes();
    g_perf.programs_compiled = pc_gx_program_cache_stats().compiled;
    const VertexRing& ring = pc_gx_vertex_ring();
    g_perf.ring_bytes_frame = ring.in_flight;
    // The peak is kept until the report clears the counters, so it covers one report period.
    g_perf.ring_bytes_peak = std::max(g_perf.ring_bytes_peak, ring.in_flight);
}

// `n` must not be 0; the report raises it to at least 1.
double per_frame(uint64_t v, uint32_t n) { return static_cast<double>(v) / n; }

// Prints the entry with the highest count and then zeroes that count, so calling it again prints
// the next highest. This uses the table up, which is fine only because the report clears it
// afterwards. Equal counts go to the earlier entry.
void print_tev_line(PcGxPerfCounters::TevKey* table, bool multi, uint32_t n) {
    PcGxPerfCounters::TevKey* best = nullptr;
    for (int i = 0; i < 128; ++i)
        if (table[i].count && (!best || table[i].count > best->count)) best = &table[i];
    if (!best) return;
    const uint64_t k = best->key;
    // Reads `bits` bits of the key starting at bit `shift`: field(28, 4) gives bits 28 to 31. The
    // shifts and widths here must match the way the key was packed.
    const auto field = [k](int shift, int bits) { return static_cast<unsigned>((k >> shift) & ((1ull << bits) - 1)); };
    // These fields are stored plus one so that 0 can mean none: a stored 0 prints as -1 and a
    // stored 3 as 2.
    const int tex = static_cast<int>(field(28, 4)) - 1, tc = static_cast<int>(field(32, 4)) - 1;
    const int ras = static_cast<int>(field(36, 2)) - 1;
    const unsigned long long flags = k >> 46;
    if (!multi)
        std::fprintf(stderr,
                     "[PERF TEV1] %.0f draws C=%u,%u,%u,%u A=%u,%u,%u,%u tex=%d tc=%d ras=%d op=%u/%u flags=0x%llx\n",
                     per_frame(best->count, n), field(0, 4), field(4, 4), field(8, 4), field(12, 4), field(16, 3),
                     field(19, 3), field(22, 3), field(25, 3), tex, tc, ras, field(38, 4), field(42, 4), flags);
    else
        std::fprintf(stderr,
                     "[PERF TEVN] %.0f draws stages=%u final C=%u,%u,%u,%u A=%u,%u,%u,%u tex=%d tc=%d ras=%d op=%u/%u "
                     "flags=0x%llx\n",
                     per_frame(best->count, n), best->stages, field(0, 4), field(4, 4), field(8, 4), field(12, 4),
                     field(16, 3), field(19, 3), field(22, 3), field(25, 3), tex, tc, ras, field(38, 4), field(42, 4),
                     flags);
    best->count = 0;
}

void print_gpu_line() {
    // The averages are per collected sample, not per frame, as frames can go unmeasured and
    // results arrive late.
    if (g_gpu.samples) {
        const double n = static_cast<double>(g_gpu.samples);
        std::fprintf(stderr, "[PERF GPU] scene %.2f ms blit %.2f ms (%llu async samples)\n",
                     static_cast<double>(g_gpu.scene_ns) / n / 1e6, static_cast<double>(g_gpu.present_ns) / n / 1e6,
                     static_cast<unsigned long long>(g_gpu.samples));
    } else if (query_entry_points()) {
        std::fprintf(stderr, "[PERF GPU] results pending; CPU was not stalled\n");
    } else {
        std::fprintf(stderr, "[PERF GPU] timer queries unavailable on this OpenGL driver\n");
    }
}

} // namespace

PcGxPerfCounters& pc_gx_perf_counters() { return g_perf; }
PcGxGpuTimers& pc_gx_gpu_timers() { return g_gpu; }
bool pc_gx_frame_traced() { return g_frame.traced; }
uint64_t pc_gx_frame_begins() { return g_frame.begins; }
uint64_t pc_gx_draws_since_frame_begin() { return pc_gx_batch_stats().draws - g_frame.draws_at_begin; }

// Can be called every frame: once ready it returns at once, and if no names were given it tries
// again next time. The names are dealt out in pairs, so slot 3 takes names[6] for the scene and
// names[7] for the present.
void pc_gx_gpu_timers_init() {
    if (g_gpu.ready || !query_entry_points()) return;
    GLuint names[16] = {};
    pc_gl.glGenQueries(16, names);
    for (int i = 0; i < 8; ++i) {
        g_gpu.slots[i].scene_query = names[2 * i];
        g_gpu.slots[i].present_query = names[2 * i + 1];
    }
    g_gpu.ready = names[0] != 0;
    if (g_gpu.ready) std::fprintf(stderr, "[PERF GPU] asynchronous timer queries enabled\n");
}

// Reads finished results without waiting. A slot counts only when both its queries are ready;
// otherwise it stays pending for a later frame.
void pc_gx_gpu_timers_collect() {
    if (!g_gpu.ready) return;
    for (PcGxGpuSlot& slot : g_gpu.slots) {
        if (!slot.pending || !query_available(slot.scene_query) || !query_available(slot.present_query)) continue;
        GLuint64 scene = 0, present = 0;
        pc_gl.glGetQueryObjectui64v(slot.scene_query, GL_QUERY_RESULT, &scene);
        pc_gl.glGetQueryObjectui64v(slot.present_query, GL_QUERY_RESULT, &present);
        // Released before the length check, so a slot with a rejected reading can still be used
        // again.
        slot.pending = false;
        if (scene > kOneSecondNs || present > kOneSecondNs) continue;
        g_gpu.scene_ns += scene;
        g_gpu.present_ns += present;
        ++g_gpu.samples;
        if (pc_tick_stats_enabled()) {
            pc_tick_stats_add(25, static_cast<double>(scene) / 1e6);
            pc_tick_stats_add(26, static_cast<double>(present) / 1e6);
        }
    }
}

// Prints the averages since the last report, then starts a new period. 120 frames over 2000 ms
// print as 60.0 fps and 16.67 ms. Calling it ends the period, so an extra call shortens what the
// next report covers.
void pc_gx_perf_report() {
    const uint32_t n = std::max<uint32_t>(1, g_frame.frames);
    // A reference, not a copy: the TEV lines and the reset below change what it reads.
    const PcGxPerfCounters& c = g_perf;
    const double ms = g_frame.accumulated_ms;
    std::fprintf(stderr,
                 "[PERF] %.1f fps %.2f ms | %.0f draws (%.0f source, %.0f fast) %.0f verts %.0f DL (%.2f MiB) %.2f tex "
                 "uploads/frame\n",
                 ms > 0 ? n * 1000.0 / ms : 0.0, ms / n, per_frame(c.draws, n), per_frame(c.source_draws, n),
                 per_frame(c.fast_draws, n), per_frame(c.vertices, n), per_frame(c.display_lists, n),
                 per_frame(c.display_list_bytes, n) / 1048576.0, per_frame(c.texture_uploads, n));
    std::fprintf(stderr,
                 "[PERF MESH] %zu resident meshes, arena %zu/%zu MB, %u resets; stream ring %zu KB/frame (peak %zu KB "
                 "of %zu MB)\n",
                 static_cast<size_t>(c.resident_meshes), static_cast<size_t>(c.arena_bytes >> 20), size_t{48},
                 static_cast<unsigned>(c.arena_resets), static_cast<size_t>(c.ring_bytes_frame >> 10),
                 static_cast<size_t>(c.ring_bytes_peak >> 10), pc_gx_vertex_ring().capacity >> 20);
    std::fprintf(stderr, "[PERF SHADER] %llu compiled this run, binary cache %s: %u hits, %u stored\n",
                 static_cast<unsigned long long>(c.programs_compiled), g_gx_backend.binary_cache_enabled ? "on" : "off",
                 g_gx_backend.binary_cache_hits, g_gx_backend.binary_cache_stores);
    std::fprintf(stderr, "[PERF TEV] stages");
    for (int i = 0; i < 17; ++i)
        if (c.draws_by_stages[i]) std::fprintf(stderr, " %d=%.0f", i, per_frame(c.draws_by_stages[i], n));
    std::fprintf(stderr, "\n");
    // The slot count is the number of set bits, so a mask of 0x9 prints 2.
    std::fprintf(stderr, "[PERF DLMTX] %u distinct PNMTXIDX slots, max index %u, mask 0x%016llx\n",
                 static_cast<unsigned>(std::popcount(c.dl_matrix_mask)), c.dl_matrix_max,
                 static_cast<unsigned long long>(c.dl_matrix_mask));
    print_gpu_line();
    for (const PcGxPerfActor& a : c.actors)
        if (a.name && a.draws)
            std::fprintf(stderr, "[PERF ACTOR] %s %.0f draws %.0f verts\n", a.name, per_frame(a.draws, n),
                         per_frame(a.vertices, n));
    std::fprintf(stderr, "[PERF FAST]");
    // The vertex figure is the average per draw on that path, unlike the per-frame draw count
    // beside it; skipping unused paths also avoids dividing by zero.
    for (int i = 0; i < 3; ++i)
        if (c.fast_path_draws[i])
            std::fprintf(stderr, " path%d=%.0f draws/%.2f verts", i + 1, per_frame(c.fast_path_draws[i], n),
                         static_cast<double>(c.fast_path_vertices[i]) / static_cast<double>(c.fast_path_draws[i]));
    std::fprintf(stderr, " | prim tri=%.0f strip=%.0f fan=%.0f lines=%.0f line-strip=%.0f points=%.0f quads=%.0f\n",
                 per_frame(c.prims[0], n), per_frame(c.prims[1], n), per_frame(c.prims[2], n), per_frame(c.prims[3], n),
                 per_frame(c.prims[4], n), per_frame(c.prims[5], n), per_frame(c.prims[6], n));
    // Each round uses up the top entry of both tables, so four rounds list the four most drawn
    // setups of each kind.
    for (int i = 0; i < 4; ++i) {
        print_tev_line(g_perf.single, false, n);
        print_tev_line(g_perf.multi, true, n);
    }
    // Must be copied before g_perf is cleared, because `c` refers to that same object.
    const PcGxPerfActor names[8] = {c.actors[0], c.actors[1], c.actors[2], c.actors[3],
                                    c.actors[4], c.actors[5], c.actors[6], c.actors[7]};
    g_perf = PcGxPerfCounters{};
    for (int i = 0; i < 8; ++i) g_perf.actors[i].name = names[i].name; // the slots keep their names
    // The previous begin's time is kept, so the frame now starting still counts in the next
    // period.
    g_frame.frames = 0;
    g_frame.accumulated_ms = 0.0;
    // Only the sums are cleared. Queries still pending stay in their slots and count toward the
    // next report.
    g_gpu.scene_ns = g_gpu.present_ns = g_gpu.samples = 0;
}

bool pc_gx_perf_report_on() { return kPerfStats.on(); }

// Call once at the start of each frame. The order matters: the finished frame is timed and its
// counters folded in before a report can print them, and only then are the new frame's size,
// vertex ring and GPU query set up.
void pc_gx_frame_begin() {
    PcGxScreenState& s = pc_gx_screen();
    s.mapping_43 = false;
    s.hud_wide = false;
    s.menu_scissor = false;
    if (kProjDebug.on()) {
        // The counter is raised before the test, so the 60th frame is the first one traced, not
        // the first frame.
        g_frame.traced = (++g_frame.proj_frames % 60) == 0;
        if (g_frame.traced) std::printf("[PC Port] ---- frame ----\n");
    } else {
        g_frame.traced = false;
    }
    s.frame_proj.log = g_frame.traced;
    ++g_frame.begins;
    s.frame_proj.number = 0;
    // Marks where this frame's draws begin; pc_gx_draws_since_frame_begin subtracts it from the
    // running total.
    g_frame.draws_at_begin = pc_gx_batch_stats().draws;
    s.frame_proj.draws_at_last_log = g_frame.draws_at_begin;
    g_gpu.on = kPerfStats.on() || pc_tick_stats_enabled();
    if (g_gpu.on) {
        pc_gx_gpu_timers_init();
        if (g_gpu.ready) pc_gx_gpu_timers_collect();
    }
    const uint64_t now = g_frame.clock();
    // The first begin has nothing to measure from and only records the time.
    if (g_frame.has_previous) {
        ++g_frame.frames;
        g_frame.accumulated_ms += static_cast<double>(now - g_frame.previous_ns) / 1e6;
    }
    g_frame.previous_ns = now;
    g_frame.has_previous = true;
    fold_translator_counters();
    // Reports after 120 measured intervals. The folding just above has to come first, so that the
    // counts cover the same frames as the time.
    if (kPerfStats.on() && g_frame.frames >= 120) pc_gx_perf_report();
    choose_render_size();
    if (g_gx_backend.stream_vertex_buffer) pc_gx_prepare_vertex_ring();
    // Started last, so that remaking the render target's storage isn't counted as scene time.
    start_scene_query();
}

// Also puts the default clock back, so a test that sets its own clock has to do so after this
// call.
void pc_gx_reset_frame_begin() {
    g_frame = FrameBegin{};
    g_perf = PcGxPerfCounters{};
    g_gpu = PcGxGpuTimers{};
}

// Null restores the steady clock. Change it before the first begin after a reset; otherwise one
// interval is the difference between two unrelated clocks.
void pc_gx_set_frame_clock(uint64_t (*now_ns)()) { g_frame.clock = now_ns ? now_ns : steady_ns; }
