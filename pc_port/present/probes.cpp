// The probes read back single pixels or a 64 x 64 picture, which stalls the
// GPU; they stay off unless their variable is set.
#include "pc_port/present/probes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/frame_begin.h"
#include "pc_port/present/hooks/system.h"
#include "pc_port/present/present.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/present/tick_stats.h"
#include "pc_port/texture/texture_registry.h"

namespace {

// Measures what the renderer does and reports it without changing the picture. One path shrinks a
// finished framebuffer to a small picture and logs its brightness and hash as a CSV row; another
// turns the translator's running totals into per-frame samples at frame end. The rest project
// points into window coordinates, pick the actor slot for performance counters, hold a few debug
// switches and trace font glyphs. The mutable state sits in g_probes. Switches that alter drawing
// flush the open batch first, and frame-end statistics must be read before their counters are
// cleared.
const PcEnvSwitch kGlCheck("ZIBBET_GL_CHECK", PcEnvRule::Present);
const PcEnvSwitch kFontDebug("ZIBBET_FONT_DEBUG", PcEnvRule::Present);
const PcEnvValue kQ3dTraceFrame("ZIBBET_Q3D_TRACE_FRAME");

// The pixel counts in pc_gx_flat_stats follow from this edge: 64 * 64 = 4096 for the whole picture
// and 32 * 32 = 1024 for its centre. Changing it means changing those divisors and the 16 to 47
// window too.
constexpr int kFlatEdge = 64;

// The variable is looked at once, on leaving unread; off is final until pc_gx_reset_probes,
// whether the probe was not asked for or failed to start.
enum class FlatState { unread, off, on };

struct FlatStats {
    FlatState state = FlatState::unread;
    std::FILE* file = nullptr;
    // Lent to stdio as the file's buffer, so it must outlive the open file.
    char* buffer = nullptr;
    uint32_t texture = 0, framebuffer = 0;
    uint64_t start_ns = 0, previous_ns = 0, last_flush_ns = 0;
    uint32_t rows = 0;
};

// The translator's running totals the frame-end feed turns into per-frame
// samples (this frame's share is the total less the last fed one).
struct FedTotals {
    uint64_t mesh_draws = 0, mesh_vertices = 0, meshes_built = 0, mesh_bytes_built = 0;
    double shader_ms = 0.0, mesh_build_ms = 0.0;
    uint64_t desyncs = 0, bad_matrix_indices = 0, wild_vertices = 0;
    uint64_t batch_draws = 0, batch_vertices = 0, submissions = 0;
};

// Takes one snapshot by value, so the samples of a frame are computed from the same reading that
// becomes the baseline of the next.
FedTotals current_totals() {
    const PcGxDlStats& dl = pc_gx_dl_stats();
    FedTotals t;
    t.mesh_draws = dl.cached_draws;
    t.mesh_vertices = dl.cached_vertices;
    t.meshes_built = dl.meshes_built;
    t.mesh_bytes_built = dl.bytes_built;
    t.shader_ms = pc_gx_program_cache_stats().create_ms;
    t.mesh_build_ms = dl.build_ms;
    t.desyncs = dl.desyncs;
    t.bad_matrix_indices = dl.invalid_pnmtx;
    t.wild_vertices = dl.wild_vertices;
    const PcGxBatchStats& b = pc_gx_batch_stats();
    t.batch_draws = b.draws;
    t.batch_vertices = b.vertices;
    t.submissions = pc_gx_submission_count();
    return t;
}

// Totals only grow; one reset since the last feed (a test's reset) counts
// from zero rather than wrapping.
double share(uint64_t now, uint64_t fed) { return static_cast<double>(now >= fed ? now - fed : now); }
// With 130 now and 100 fed the share is 30; after a reset to 5 it is 5, not -95.
double share(double now, double fed) { return now >= fed ? now - fed : now; }
// A frame without draws has a whole of 0 and gives 0 rather than a division by zero.
double ratio(double part, double whole) { return whole > 0.0 ? part / whole : 0.0; }

struct ProbeState {
    FlatStats flat;
    // An index from 0 to 7 into the performance counters' actors, or -1 when no actor is being
    // counted.
    int actor_slot = -1;
    bool shadow_capture_off = false;
    FedTotals fed; // the running totals at the last feed
};

ProbeState g_probes;

// The steady clock never runs backwards, so the unsigned differences taken from it cannot wrap;
// the value itself has no meaning as a time of day.
uint64_t now_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

const char* gl_error_name(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "UNKNOWN";
    }
}

// Tests the loaded pointers the probe cannot do without; glBindBuffer is not among them and is
// tested where it is used.
bool flat_entry_points() {
    return pc_gl.glGenFramebuffers && pc_gl.glBindFramebuffer && pc_gl.glBlitFramebuffer &&
           pc_gl.glFramebufferTexture2D;
}

bool start_flat_stats() {
    FlatStats& f = g_probes.flat;
    const char* path = std::getenv("ZIBBET_FLAT_STATS");
    // Set before the first test so that each early return leaves the probe off; it becomes on only
    // after the file and the GL objects are set up.
    f.state = FlatState::off;
    if (!path || !*path || !flat_entry_points()) return false;
    f.file = std::fopen(path, "w");
    if (!f.file) return false;
    f.buffer = static_cast<char*>(std::malloc(64 * 1024));
    // setvbuf must come before any other operation on the stream, so the header line is written
    // after it. When the allocation failed, stdio keeps its own buffer.
    if (f.buffer) std::setvbuf(f.file, f.buffer, _IOFBF, 64 * 1024);
    // The column order is shared with the fprintf in pc_gx_flat_stats; change both together.
    std::fputs("frame,t,dt_ms,movie,luma,luma_c,hash\n", f.file);
    // The binding is saved and put back because the translator goes on drawing with the textures
    // it believes are bound.
    GLint previous = 0;
    pc_gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    pc_gl.glGenTextures(1, &f.texture);
    pc_gl.glBindTexture(GL_TEXTURE_2D, f.texture);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFlatEdge, kFlatEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    pc_gl.glGenFramebuffers(1, &f.framebuffer);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.framebuffer);
    pc_gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.texture, 0);
    // All three times start equal, so the first row's dt_ms runs from here and not from zero.
    f.start_ns = f.previous_ns = f.last_flush_ns = now_ns();
    f.state = FlatState::on;
    std::printf("[PC Port] flat frame stats -> %s\n", path);
    std::fflush(stdout);
    return true;
}

// Scales the rendered picture down on the GPU and reads back the small copy, so px must hold 64 *
// 64 * 4 = 16384 bytes. The scissor test and the pack buffer are put back; both framebuffer
// bindings end on the probe's own target, so a caller that draws afterwards binds its own again.
void read_flat_picture(uint32_t framebuffer, uint8_t* px) {
    const FlatStats& f = g_probes.flat;
    const PcGxScreenState& s = pc_gx_screen();
    const bool scissor = pc_gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The scissor test also clips blits; left on, it would keep parts of the small picture from
    // being written.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.framebuffer);
    pc_gl.glBlitFramebuffer(0, 0, s.render_w, s.render_h, 0, 0, kFlatEdge, kFlatEdge, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    GLint pack = 0;
    pc_gl.glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    // While a pixel pack buffer is bound, glReadPixels takes its pointer as an offset into that
    // buffer, and px would not be filled.
    if (pack && pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, f.framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(0, 0, kFlatEdge, kFlatEdge, GL_RGBA, GL_UNSIGNED_BYTE, px);
    if (pack && pc_gl.glBindBuffer) pc_gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(pack));
    if (scissor) pc_gl.glEnable(GL_SCISSOR_TEST);
}

// The matrix is column-major: element (r, c) is m[c * 4 + r], so a translation sits in m[12] to
// m[14]. out must not be the same array as in, since in is still read after out[0] is written.
void transform(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// Takes an eye-space point through clip space, the GL viewport and the letterboxed picture to
// window coordinates. It answers 1 on success; on 0 the outputs are untouched. Either output
// pointer may be null.
int project_eye_point(const float eye[4], float* wx, float* wy) {
    float clip[4];
    transform(pc_gx_projection().m, eye, clip);
    const PcGxScreenState& s = pc_gx_screen();
    const PcGxPixelRect& vp = s.gl_viewport;
    // A w near zero has no usable quotient, and the sizes are divisors or extents that must be
    // positive. The sign of w is not tested.
    if (std::fabs(clip[3]) < 1e-8f || vp.w <= 0 || vp.h <= 0 || s.render_w <= 0 || s.render_h <= 0) return 0;
    // The quotient runs from -1 to 1 across the viewport: 0 becomes 0.5, which in a 640 wide
    // viewport at x 0 is pixel 320.
    const float px = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(vp.w) + static_cast<float>(vp.x);
    const float py = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(vp.h) + static_cast<float>(vp.y);
    // Render pixels are rescaled into the picture's rectangle. With a 640 wide render and a
    // picture 1440 wide at x 240, pixel 320 lands on 0.5 * 1440 + 240 = 960.
    const PcGxPictureRect pic = pc_gx_picture_rect(s.drawable_w, s.drawable_h, s.display_aspect);
    if (wx) *wx = px / static_cast<float>(s.render_w) * static_cast<float>(pic.w) + static_cast<float>(pic.x);
    // GL counts y from the bottom and the window from the top, hence the subtraction: row 120 of
    // 480 in a picture filling a 1080 high drawable gives 1080 - 270 = 810.
    if (wy)
        *wy = static_cast<float>(s.drawable_h) -
              (py / static_cast<float>(s.render_h) * static_cast<float>(pic.h) + static_cast<float>(pic.y));
    return 1;
}

struct TextureGenerations {
    uint64_t cpu = 0, gpu = 0;
};

// The registry record of a texture object (any thread may register one, so
// under the registry's lock); zeros when there is none.
TextureGenerations generations_of(const void* texture_object) {
    PcTexRegistry& r = pc_tex_registry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Objects are keyed by their address widened to 64 bits, so the lookup never dereferences the
    // pointer.
    const auto it = r.objects.find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(texture_object)));
    if (it == r.objects.end()) return {};
    // Both numbers are copied out while the lock is held; no reference into the map leaves this
    // function.
    return {it->second.generation, it->second.uploaded_generation};
}

} // namespace

void pc_gx_check_gl_error(const char* label) {
    // The pointer test allows a call before the GL functions are loaded.
    if (!kGlCheck.on() || !pc_gl.glGetError) return;
    for (GLenum e = pc_gl.glGetError(); e != GL_NO_ERROR; e = pc_gl.glGetError())
        std::printf("[PC GX check] %s raised %s\n", label, gl_error_name(e));
    std::fflush(stdout);
}

// Appends one CSV row per call for the given framebuffer. The first call reads the variable and
// sets the probe up; once off, a call costs a single comparison.
void pc_gx_flat_stats(uint32_t framebuffer) {
    FlatStats& f = g_probes.flat;
    if (f.state == FlatState::off) return;
    if (f.state == FlatState::unread && !start_flat_stats()) return;
    const PcGxScreenState& s = pc_gx_screen();
    // Without a render size there is nothing to blit; such a call writes no row and uses up no row
    // number.
    if (s.render_w < 1 || s.render_h < 1) return;
    uint8_t px[kFlatEdge * kFlatEdge * 4];
    read_flat_picture(framebuffer, px);
    double sum = 0.0, centre = 0.0;
    // Start value of a 32-bit FNV-1a hash, which xors each byte in and then multiplies, wrapping
    // modulo 2^32. Only red, green and blue enter it, so a change in alpha alone leaves the hash
    // the same.
    uint32_t hash = 0x811c9dc5u;
    for (int row = 0; row < kFlatEdge; ++row) {
        for (int col = 0; col < kFlatEdge; ++col) {
            const uint8_t* p = &px[(row * kFlatEdge + col) * 4];
            // The weights add up to 1, so luma stays between 0 and 255 and a grey of 200 gives
            // 200.
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += luma;
            // Columns and rows 16 to 47 form the middle 32 x 32 pixels, a quarter of the picture's
            // area.
            if (col >= 16 && col <= 47 && row >= 16 && row <= 47) centre += luma;
            for (int k = 0; k < 3; ++k) {
                hash ^= p[k];
                hash *= 16777619u;
            }
        }
    }
    const uint64_t now = now_ns();
    // The row number is raised before printing, so rows start at 1. Nanoseconds become seconds for
    // t and milliseconds for dt_ms.
    std::fprintf(f.file, "%u,%.3f,%.2f,%d,%.1f,%.1f,%08x\n", ++f.rows, static_cast<double>(now - f.start_ns) / 1e9,
                 static_cast<double>(now - f.previous_ns) / 1e6, isCutscenePlaying() ? 1 : 0, sum / 4096.0,
                 centre / 1024.0, hash);
    f.previous_ns = now;
    // Flushes once at least 250 ms have passed since the last flush, which keeps the file readable
    // during a run without a disk write for each frame.
    if (now - f.last_flush_ns > 249999999ull) {
        std::fflush(f.file);
        f.last_flush_ns = now;
    }
}

bool pc_gx_q3d_trace_frame() {
    const long frame = kQ3dTraceFrame.integer(0);
    // 0 stands for no trace, so frame 0 itself cannot be chosen.
    return frame != 0 && static_cast<uint64_t>(frame) == pc_gx_frame_number();
}

namespace {

// One sample per series from this frame's share of the translator's totals:
// the GL step times (5-9) with program choice and texture binding (10, 11)
// from the timing statistics, mesh draws, vertices, shader and mesh builds
// (12-15), batch draws and vertices per draw (16, 17), submissions, their
// share per batch, the longest run of equal submissions and the share of runs
// a GL state change ended (18-21), and the display lists' faults (22-24).
void feed_series(const FedTotals& now, const FedTotals& fed, const PcGxFrameWork& work, const PcGxTimingStats& t) {
    // The step index is the offset from series 5. Five steps fill 5 to 9; a sixth would run into
    // program choice at 10.
    for (int i = 0; i < kPcGxSteps; ++i) pc_tick_stats_add(5 + static_cast<uint32_t>(i), work.ms[i]);
    pc_tick_stats_add(10, t.program_ms);
    pc_tick_stats_add(11, t.texbind_ms);
    pc_tick_stats_add(12, share(now.mesh_draws, fed.mesh_draws));
    pc_tick_stats_add(13, share(now.mesh_vertices, fed.mesh_vertices));
    pc_tick_stats_add(14, share(now.shader_ms, fed.shader_ms));
    pc_tick_stats_add(15, share(now.meshes_built, fed.meshes_built));
    const double draws = share(now.batch_draws, fed.batch_draws);
    const double prims = share(now.submissions, fed.submissions);
    pc_tick_stats_add(16, draws);
    // Divides this frame's shares, not the running totals: 1200 vertices in 40 draws give 30.
    pc_tick_stats_add(17, ratio(share(now.batch_vertices, fed.batch_vertices), draws));
    pc_tick_stats_add(18, prims);
    pc_tick_stats_add(19, ratio(prims, draws));
    pc_tick_stats_add(20, static_cast<double>(std::max(t.longest_run, t.current_run)));
    // The larger of the two is taken so that a current run longer than the recorded longest still
    // counts.
    pc_tick_stats_add(21,
                      100.0 * ratio(static_cast<double>(t.runs_after_gl_state_change), static_cast<double>(t.runs)));
    pc_tick_stats_add(22, share(now.desyncs, fed.desyncs));
    pc_tick_stats_add(23, share(now.bad_matrix_indices, fed.bad_matrix_indices));
    pc_tick_stats_add(24, share(now.wild_vertices, fed.wild_vertices));
}

// A frame whose display lists took long while meshes were built.
void mesh_line(const FedTotals& now, const FedTotals& fed, const PcGxFrameWork& work) {
    const double lists_ms = work.ms[static_cast<int>(PcGxStep::DisplayList)];
    const double built = share(now.meshes_built, fed.meshes_built);
    // Display lists of exactly 8.0 ms print nothing, and neither does a slow frame that built no
    // mesh.
    if (!(lists_ms > 8.0) || built <= 0.0) return;
    std::fprintf(stderr, "[PC MESH] frame %llu: %u meshes built (%u KB, upload %.1f ms), display lists %.1f ms\n",
                 static_cast<unsigned long long>(pc_gx_frame_number()), static_cast<unsigned>(built),
                 static_cast<unsigned>(static_cast<uint64_t>(share(now.mesh_bytes_built, fed.mesh_bytes_built)) >> 10),
                 share(now.mesh_build_ms, fed.mesh_build_ms), lists_ms);
}

} // namespace

void pc_gx_frame_end_stats() {
    // Sends the open batch first so that its draws and vertices are in the totals read below and
    // belong to this frame.
    pc_gx_flush_batch();
    pc_gx_count_frame();
    // The frame is counted even with statistics off; the baseline, however, moves only when a feed
    // takes place.
    if (!pc_tick_stats_enabled()) return;
    const FedTotals now = current_totals();
    // A reference to the live counters, so they may be cleared only after feed_series and
    // mesh_line have read them.
    const PcGxFrameWork& work = pc_gx_frame_work();
    feed_series(now, g_probes.fed, work, pc_gx_timing_stats());
    mesh_line(now, g_probes.fed, work);
    // Becomes the baseline only after both readers have taken their shares; stored earlier, those
    // shares would be zero.
    g_probes.fed = now;
    pc_gx_clear_frame_work();
    pc_gx_clear_timing_stats();
}

// Finds the slot already carrying this name or claims the first free one. A null name, or a ninth
// name when all eight slots are taken, leaves the slot at -1.
void pc_gx_set_actor_slot(const char* name) {
    g_probes.actor_slot = -1;
    if (!name) return;
    PcGxPerfActor* actors = pc_gx_perf_counters().actors;
    for (int i = 0; i < 8; ++i) {
        // Equal pointers settle the match without comparing text; the same name at another address
        // still finds its slot.
        if (actors[i].name && (actors[i].name == name || std::strcmp(actors[i].name, name) == 0)) {
            g_probes.actor_slot = i;
            return;
        }
        // Slots are filled from the front, so the first free one proves that the name is not
        // further on.
        if (!actors[i].name) {
            // The pointer is kept, not the text, so the string must live as long as the table
            // refers to it.
            actors[i].name = name;
            g_probes.actor_slot = i;
            return;
        }
    }
}

void pc_gx_clear_actor_slot() { g_probes.actor_slot = -1; }
int pc_gx_actor_slot() { return g_probes.actor_slot; }

void pc_gx_set_shadow_capture_off(bool off) {
    // Draws already collected must go out under the old setting.
    pc_gx_flush_batch();
    g_probes.shadow_capture_off = off;
}
bool pc_gx_shadow_capture_off() { return g_probes.shadow_capture_off; }

// Takes the point through the position matrix current at the time of the call and then through the
// projection, so both must be loaded beforehand.
int pc_gx_project_to_window(float x, float y, float z, float* wx, float* wy) {
    const float in[4] = {x, y, z, 1.0f};
    float eye[4];
    // The mask keeps the matrix index between 0 and 63.
    transform(g_gx.pos_mtx[g_gx.cur_mtx & 63].m, in, eye);
    return project_eye_point(eye, wx, wy);
}

// Projects a point on the plane z = 0 of m, which is why column 2 is skipped. This matrix is
// row-first, unlike the column-major one transform takes. A null matrix answers 0.
int pc_gx_project_plane_to_window(const float m[3][4], float x, float y, float* wx, float* wy) {
    if (!m) return 0;
    float eye[4];
    for (int r = 0; r < 3; ++r) eye[r] = m[r][0] * x + m[r][1] * y + m[r][3];
    eye[3] = 1.0f;
    return project_eye_point(eye, wx, wy);
}

void pc_gx_set_tev_specialisation(bool on) {
    // The open batch was collected under the old choice and is drawn before the switch.
    pc_gx_flush_batch();
    g_gx_backend.tev_specialize = on;
}

bool pc_gx_tev_specialisation_active() {
    // The switch alone is not enough: while the program cache has fallen back to the ubershader,
    // this answers false.
    return g_gx_backend.tev_specialize && !pc_gx_program_cache_stats().ubershader_fallback;
}

size_t pc_gx_program_cache_count() {
    const PcGxProgramCacheStats s = pc_gx_program_cache_stats();
    return s.flat_programs + s.stereo_programs;
}

void pc_gx_font_glyph_trace(const PcGxFontGlyph& g) {
    if (!kFontDebug.on()) return;
    const TextureGenerations gen = generations_of(g.texture_object);
    // GL reports the active unit as GL_TEXTURE0 plus its index; this start value makes the trace
    // print unit 0 when the query is not available.
    GLint active = GL_TEXTURE0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Outside printable ASCII a question mark is shown, which keeps control characters out of the
    // log.
    const char shown = g.char_code >= 0x20 && g.char_code <= 0x7e ? static_cast<char>(g.char_code) : '?';
    // In 1.15 fixed point 32768 is 1.0, so 16384 prints as 0.500.
    const auto uv = [&](int i) { return static_cast<double>(g.uv[i]) / 32768.0; };
    // glBound comes from the backend's own record for entry 0, not from GL, and does not follow
    // the active unit printed beside it.
    std::printf(
        "[FONT DEBUG] '%c' charCode=0x%04x code=%04x page=%d r/c=%d/%d mTexPageIdx=%d texObj=%p pageData=%p "
        "cpuGen=%u gpuGen=%u glActive=%u glBound=%u uv=(%.3f,%.3f)-(%.3f,%.3f) pos=(%.1f,%.1f)-(%.1f,%.1f) "
        "batchOpen=%d mode=%d gen=%u\n",
        shown, g.char_code, g.code, g.page, g.row, g.column, g.tex_page_index, g.texture_object, g.page_data,
        static_cast<unsigned>(gen.cpu), static_cast<unsigned>(gen.gpu), static_cast<unsigned>(active - GL_TEXTURE0),
        static_cast<unsigned>(g_gx_backend.bound_textures[0]), uv(0), uv(1), uv(2), uv(3),
        static_cast<double>(g.pos[0]), static_cast<double>(g.pos[1]), static_cast<double>(g.pos[2]),
        static_cast<double>(g.pos[3]), g_gx_imm.prim.open ? 1 : 0, static_cast<int>(g_gx.blend_type),
        static_cast<unsigned>(g_gx.state_gen));
    std::fflush(stdout);
}

void pc_gx_reset_probes() {
    FlatStats& f = g_probes.flat;
    // Closing writes out what is still buffered, so it has to come before the buffer is freed.
    if (f.file) std::fclose(f.file);
    std::free(f.buffer);
    // Puts the flat statistics back to unread, so the next call looks at the variable again, and
    // clears the totals baseline, the actor slot and the shadow switch.
    g_probes = ProbeState{};
    pc_gx_reset_scan_probes();
    pc_gx_reset_vr_section_report();
}
