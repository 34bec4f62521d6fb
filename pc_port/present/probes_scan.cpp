// The probes that chase single picture faults by reading pixels back: the
// title crop probe and the file-select stain probe. Each reads its switch on
// first use and stays inert without it; both stall the GPU by design.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/post.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"

namespace {

const PcEnvSwitch kTitleDebug("ZIBBET_TITLE_DEBUG", PcEnvRule::Present);
const PcEnvSwitch kFileselDebug("ZIBBET_FILESEL_DEBUG", PcEnvRule::Present);

// Percent of the width, left to right. The title probe takes entries 0 and 6 as the sides and
// entry 3 as the middle, and print_post_record puts these labels on PcGxFileselPostRecord::scan,
// so the order and the count of seven must match there.
constexpr int kScanPercent[7] = {5, 15, 25, 50, 75, 85, 95};
// Upper bound on the distinct signatures kept, and so on the lines printed, between two
// "before_slots" checkpoints; draws and pcr calls each have their own table.
constexpr size_t kTraceSlots = 12;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    // Brightest colour channel with alpha left out: (10, 200, 30) gives 200.
    int largest() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

// The mutable state of both probes. The reset assigns a fresh object, so a new field needs only a
// default initialiser to be cleared with the rest.
struct ScanProbes {
    bool title_announced = false;
    // Starts at a value no real frame reaches, so the first frame is taken as new even when its
    // number is 0.
    uint64_t title_frame = UINT64_MAX;
    uint32_t heartbeats = 0;
    // Holds for the whole frame, so each label probed in a reporting frame prints, not just the
    // first.
    bool title_report = false;

    bool filesel_announced = false;
    uint32_t checkpoints = 0;
    bool armed = false;
    bool tracing_draws = false;
    // Only the first draw_count entries mean anything; a checkpoint empties the table by setting
    // the count to 0 and leaves the old values in place.
    uint64_t draw_signatures[kTraceSlots] = {};
    size_t draw_count = 0;
    uint32_t pcr_signatures[kTraceSlots] = {};
    size_t pcr_count = 0;
    PcGxFileselPostRecord post;
};

ScanProbes g_scan;

void flush_out() { std::fflush(stdout); }

// Reads from whichever framebuffer is bound, with y counted from the bottom as GL does. The zeroed
// buffer makes a read that GL rejects come out as black.
Rgba read_pixel(int x, int y) {
    uint8_t px[4] = {0, 0, 0, 0};
    pc_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2], px[3]};
}

// The scan row 3/10 up the render target and its seven columns.
int scan_row() { return 3 * pc_gx_screen().render_h / 10; }
// Multiplies before the integer division, which then rounds down: at a width of 640, 5 percent is
// column 32 and 95 percent is column 608.
int scan_column(int percent) { return pc_gx_screen().render_w * percent / 100; }

// The positions come from the scene's render size whatever framebuffer is bound; a height of 480
// puts the row at 144.
void read_scan(Rgba out[7]) {
    const int y = scan_row();
    for (int i = 0; i < 7; ++i) out[i] = read_pixel(scan_column(kScanPercent[i]), y);
}

// Used both to select the scene for reading and to put the binding back afterwards, so that later
// draws do not land in a framebuffer that was only being inspected.
void bind_scene() {
    if (pc_gl.glBindFramebuffer) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
}

bool can_read() { return pc_gx_scene_ready() && pc_gl.glReadPixels && pc_gl.glBindFramebuffer; }

// ---- Title probe ----

bool title_on() {
    // The switch is asked before anything is announced, so a run without the variable prints
    // nothing.
    if (!kTitleDebug.on()) return false;
    if (!g_scan.title_announced) {
        g_scan.title_announced = true;
        std::printf("[PC Port] ZIBBET_TITLE_DEBUG: title crop probe on (heartbeat 1 Hz; extra on black sides)\n");
        flush_out();
    }
    return true;
}

void note_title_frame() {
    const uint64_t frame = pc_gx_frame_number();
    // The probe may be called with several labels in one frame; only the first call advances the
    // count, which keeps the heartbeat tied to frames and not to calls.
    if (frame == g_scan.title_frame) return;
    g_scan.title_frame = frame;
    ++g_scan.heartbeats;
    // Remainder 1 makes the very first probed frame report, then the 61st and the 121st: once a
    // second at 60 probed frames per second. It also clears a report forced by black sides in the
    // frame before.
    g_scan.title_report = g_scan.heartbeats % 60 == 1;
}

void print_title_report(const char* label, const Rgba scan[7], bool black_sides) {
    const PcGxScreenState& s = pc_gx_screen();
    const int32_t virt_w = pc_gx_get_hud_space_width();
    std::printf("[PC Port] TITLE %s: ui43=%d hudWide=%d menuWide=%d virtW=%d rt=%dx%d aspect=%.3f scissorOn=%d%s\n",
                label, s.mapping_43 ? 1 : 0, s.hud_wide ? 1 : 0, pc_gx_menu_is_wide(), virt_w, s.render_w, s.render_h,
                static_cast<double>(s.display_aspect), pc_gl.glIsEnabled(GL_SCISSOR_TEST) ? 1 : 0,
                black_sides ? " SIDES_BLACK" : "");
    // The rectangles GL really holds, to set against the two mapped ones on the same output line.
    GLint vp[4] = {}, sc[4] = {};
    pc_gl.glGetIntegerv(GL_VIEWPORT, vp);
    pc_gl.glGetIntegerv(GL_SCISSOR_BOX, sc);
    // The fixed 640x480 space and the current HUD space go through the same mapping; the two
    // results agree when the HUD space is itself 640x480.
    const PcGxPixelRect m640 = pc_gx_map_rect(0.0f, 0.0f, 640.0f, 480.0f);
    const PcGxPixelRect mv =
        pc_gx_map_rect(0.0f, 0.0f, static_cast<float>(virt_w), static_cast<float>(pc_gx_get_hud_space_height()));
    std::printf("[PC Port] TITLE %s: gl vp=(%d,%d,%d,%d) sc=(%d,%d,%d,%d) map640=(%d,%d,%d,%d) mapV=(%d,%d,%d,%d)\n",
                label, vp[0], vp[1], vp[2], vp[3], sc[0], sc[1], sc[2], sc[3], m640.x, m640.y, m640.w, m640.h, mv.x,
                mv.y, mv.w, mv.h);
    std::printf("[PC Port] TITLE %s scan y=%d:", label, scan_row());
    for (int i = 0; i < 7; ++i) std::printf(" %d%%=(%d,%d,%d)", kScanPercent[i], scan[i].r, scan[i].g, scan[i].b);
    std::printf("\n");
    flush_out();
}

// ---- File-select probe ----

const char* blend_factor_name(GLint factor) {
    switch (factor) {
    case GL_ZERO: return "ZERO";
    case GL_ONE: return "ONE";
    case GL_SRC_COLOR: return "SRCCOL";
    case GL_ONE_MINUS_SRC_COLOR: return "INVSRCCOL";
    case GL_SRC_ALPHA: return "SRCALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "INVSRCALPHA";
    case GL_DST_ALPHA: return "DSTALPHA";
    case GL_ONE_MINUS_DST_ALPHA: return "INVDSTALPHA";
    case GL_DST_COLOR: return "DSTCOL";
    case GL_ONE_MINUS_DST_COLOR: return "INVDSTCOL";
    // Factors outside the list, such as GL_SRC_ALPHA_SATURATE or the constant colour ones, print
    // as "?".
    default: return "?";
    }
}

bool filesel_on() {
    if (!kFileselDebug.on()) return false;
    if (!g_scan.filesel_announced) {
        g_scan.filesel_announced = true;
        std::printf("[PC Port] ZIBBET_FILESEL_DEBUG: file-select stain probe on (once per second)\n");
        flush_out();
    }
    return true;
}

void print_post_record() {
    const PcGxFileselPostRecord& p = g_scan.post;
    // The record stays in g_scan until the next one replaces it, so the frame number decides
    // whether it is current; a stale one must not be printed as this frame's.
    if (p.frame != pc_gx_frame_number()) {
        std::printf("[PC Port] FILESEL post_ortho: none this frame (post has not run yet)\n");
        return;
    }
    std::printf(
        "[PC Port] FILESEL post_ortho: draws=%d near=%.1f far=%.1f invP=(%.3f,%.3f) vp=(%d,%d,%d,%d) "
        "L=(%d,%d,%d) C=(%d,%d,%d)\n",
        p.draws, static_cast<double>(p.near_z), static_cast<double>(p.far_z), static_cast<double>(p.inv_p[0]),
        static_cast<double>(p.inv_p[1]), p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3], p.left[0],
        p.left[1], p.left[2], p.centre[0], p.centre[1], p.centre[2]);
    std::printf("[PC Port] FILESEL post_ortho scan:");
    for (int i = 0; i < 7; ++i)
        std::printf(" %d%%=(%d,%d,%d)", kScanPercent[i], p.scan[i][0], p.scan[i][1], p.scan[i][2]);
    std::printf("\n");
}

void print_scan_state(const char* label) {
    const PcGxScreenState& s = pc_gx_screen();
    // Preset to GL's own default blend function, which is what prints if a query writes nothing.
    GLint src = GL_ONE, dst = GL_ZERO, program = 0;
    pc_gl.glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    pc_gl.glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    pc_gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const PcGxPostSettings& post = pc_gx_post_settings();
    std::printf(
        "[PC Port] FILESEL %s: %dx%d aspect=%.3f blend=%d src=%s dst=%s depth=%d fogReq=%d fogAllow=%d "
        "prog=%u ssao=%d dof=%d bloom=%d\n",
        label, s.render_w, s.render_h, static_cast<double>(s.display_aspect), pc_gl.glIsEnabled(GL_BLEND) ? 1 : 0,
        blend_factor_name(src), blend_factor_name(dst), pc_gl.glIsEnabled(GL_DEPTH_TEST) ? 1 : 0,
        g_gx.fog_requested ? 1 : 0, g_gx.fog_allowed ? 1 : 0, static_cast<unsigned>(program), post.ssao ? 1 : 0,
        post.dof ? 1 : 0, post.bloom ? 1 : 0);
}

// The depth at a pixel when the scene keeps a depth texture, else -1.
double read_depth(int x, int y) {
    // A real depth lies in 0 to 1, so -1 in the output can only mean that no depth was read.
    if (!g_gx_backend.render_target_depth_readable) return -1.0;
    float z = 0.0f;
    pc_gl.glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    return z;
}

void print_points(const char* label) {
    const PcGxScreenState& s = pc_gx_screen();
    // At 640x480 these are L (32,144), R (608,144) and C (320,240). L and R fall on the same
    // pixels as the 5 and 95 percent columns of the scan, so the lines can be compared.
    const struct {
        const char* name;
        int x, y;
    } points[3] = {{"L", s.render_w / 20, scan_row()},
                   {"R", 19 * s.render_w / 20, scan_row()},
                   {"C", s.render_w / 2, s.render_h / 2}};
    for (const auto& p : points) {
        const Rgba c = read_pixel(p.x, p.y);
        std::printf("[PC Port] FILESEL %s %s=(%d,%d) rgb=(%d,%d,%d) a=%d z=%.4f\n", label, p.name, p.x, p.y, c.r, c.g,
                    c.b, c.a, read_depth(p.x, p.y));
    }
}

// Linear search of the filled part only; the `auto` parameters let the 64-bit draw table and the
// 32-bit pcr table share it.
bool seen(const auto& table, size_t count, auto signature) {
    for (size_t i = 0; i < count; ++i)
        if (table[i] == signature) return true;
    return false;
}

// Clamps first, because a register value may lie outside 0 to 1: 1.7 gives 255, and 0.5 gives
// 127.5, rounded to 128.
int byte_of(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct DrawBlend {
    int enabled = 0;
    GLint src = GL_ONE, dst = GL_ZERO;
};

// Queried once per draw and handed to both the signature and the printout, so the two describe the
// same state.
DrawBlend blend_now() {
    DrawBlend b;
    b.enabled = pc_gl.glIsEnabled(GL_BLEND) ? 1 : 0;
    pc_gl.glGetIntegerv(GL_BLEND_SRC_RGB, &b.src);
    pc_gl.glGetIntegerv(GL_BLEND_DST_RGB, &b.dst);
    return b;
}

// Blend state, the first stage's inputs and the C1 alpha byte.
uint64_t draw_signature(const DrawBlend& b) {
    const GXTevStage& s = g_gx.tev_stages[0];
    // Bit 0 is the enable flag, bits 1 to 16 the source factor and bits 17 to 32 the destination
    // factor.
    uint64_t sig = static_cast<uint64_t>(b.enabled) | static_cast<uint64_t>(b.src & 0xFFFF) << 1 |
                   static_cast<uint64_t>(b.dst & 0xFFFF) << 17;
    // Packed as digits, four of 4 bits and then four of 3 bits, so the order of the inputs counts:
    // colour inputs 15, 8, 10, 15 become 0xF8AF before the alpha inputs follow.
    uint64_t inputs = 0;
    for (int i = 0; i < 4; ++i) inputs = inputs * 16 + static_cast<uint64_t>(s.color_in[i] & 15);
    for (int i = 0; i < 4; ++i) inputs = inputs * 8 + static_cast<uint64_t>(s.alpha_in[i] & 7);
    return (sig ^ inputs << 33) ^ static_cast<uint64_t>(byte_of(g_gx.tev_regs[2][3])) << 56;
}

// m[4 * column + row], with the translation in m[12] to m[14]. `out` must not be the same array as
// `in`, which is read again for each row.
void column_major(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// The draw's extent in normalised device coordinates: each vertex through
// the position matrix (or none, pretransformed) and the projection.
void ndc_bounds(float out[4]) {
    // Starts inside out so that the first counted vertex replaces all four bounds. With no such
    // vertex the minimum stays above the maximum, which shows in the output as huge values.
    out[0] = out[1] = 1e30f;
    out[2] = out[3] = -1e30f;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // The mask keeps the matrix index within 0 to 63.
    const float* pos = g_gx.pos_mtx[g_gx.cur_mtx & 63].m;
    for (const BatchVertex& v : p.vertices) {
        const float in[4] = {v.pos[0], v.pos[1], v.pos[2], 1.0f};
        float eye[4], clip[4];
        // Pretransformed vertices skip the position matrix and take only the projection.
        if (p.pretransformed)
            std::copy(in, in + 4, eye);
        else
            column_major(pos, in, eye);
        column_major(pc_gx_projection().m, eye, clip);
        // A w this close to zero would blow up the division below, so the vertex is left out.
        // Otherwise clip x = 2 with w = 4 gives 0.5.
        if (std::fabs(clip[3]) <= 1e-8f) continue;
        out[0] = std::min(out[0], clip[0] / clip[3]);
        out[1] = std::min(out[1], clip[1] / clip[3]);
        out[2] = std::max(out[2], clip[0] / clip[3]);
        out[3] = std::max(out[3], clip[1] / clip[3]);
    }
}

void print_draw(const DrawBlend& b) {
    const GXTevStage& s = g_gx.tev_stages[0];
    const float* c0 = g_gx.tev_regs[1];
    const float* c1 = g_gx.tev_regs[2];
    GLint program = 0;
    pc_gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    std::printf(
        "[PC Port] FILESEL draw: blend=%d src=%s dst=%s tevC=(%d,%d,%d,%d) tevA=(%d,%d,%d,%d) "
        "C0=(%d,%d,%d,%d) C1=(%d,%d,%d,%d) fog=%d prog=%u verts=%zu\n",
        b.enabled, blend_factor_name(b.src), blend_factor_name(b.dst), s.color_in[0], s.color_in[1], s.color_in[2],
        s.color_in[3], s.alpha_in[0], s.alpha_in[1], s.alpha_in[2], s.alpha_in[3], byte_of(c0[0]), byte_of(c0[1]),
        byte_of(c0[2]), byte_of(c0[3]), byte_of(c1[0]), byte_of(c1[1]), byte_of(c1[2]), byte_of(c1[3]),
        g_gx.fog_requested ? 1 : 0, static_cast<unsigned>(program), g_gx_imm.prim.vertices.size());
    float ndc[4];
    // Device coordinates run from -1 to 1, so a spanX of 2.00 is a draw as wide as the viewport.
    ndc_bounds(ndc);
    std::printf("[PC Port] FILESEL quad: ndc=(%.2f,%.2f)-(%.2f,%.2f) spanX=%.2f C1=(%d,%d,%d) dst=%s\n",
                static_cast<double>(ndc[0]), static_cast<double>(ndc[1]), static_cast<double>(ndc[2]),
                static_cast<double>(ndc[3]), static_cast<double>(ndc[2] - ndc[0]), byte_of(c1[0]), byte_of(c1[1]),
                byte_of(c1[2]), blend_factor_name(b.dst));
    std::fflush(stdout);
}

} // namespace

void pc_gx_title_probe(const char* label) {
    if (!title_on() || !can_read()) return;
    note_title_frame();
    // The batch still open has to reach the target first, or the scan would miss the latest draws.
    pc_gx_draw_pending();
    bind_scene();
    Rgba scan[7];
    read_scan(scan);
    // The middle must be lit, so a wholly dark picture does not count: sides 3 and 0 with middle
    // 120 qualify, with middle 30 they do not.
    const bool black_sides = scan[0].largest() < 16 && scan[6].largest() < 16 && scan[3].largest() > 40;
    if (black_sides) g_scan.title_report = true;
    if (g_scan.title_report) print_title_report(label ? label : "", scan, black_sides);
    bind_scene();
}

void pc_gx_filesel_checkpoint(const char* label) {
    if (!filesel_on() || !label || std::strcmp(label, "before_slots") != 0) return;
    // Emptied at each checkpoint, armed or not, so a new trace starts with all its slots free.
    g_scan.draw_count = 0;
    g_scan.pcr_count = 0;
    ++g_scan.checkpoints;
    // Arms on the 1st, 61st and 121st checkpoint and disarms on the others, which also overrides
    // an arming by pc_gx_filesel_trace_draws.
    g_scan.armed = g_scan.checkpoints % 60 == 1;
    if (!g_scan.armed) return;
    print_post_record();
    flush_out();
    // Without a ready scene the scan is skipped, but the probe stays armed for the later hooks of
    // the frame.
    if (pc_gx_scene_ready()) pc_gx_filesel_scan(label, g_gx_backend.render_target_framebuffer);
}

void pc_gx_filesel_scan(const char* label, uint32_t framebuffer) {
    if (!pc_gl.glBindFramebuffer || !pc_gl.glReadPixels) return;
    label = label ? label : "";
    pc_gx_draw_pending();
    // Since 0 stands for the scene target, GL's default framebuffer cannot be chosen here.
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer ? framebuffer : g_gx_backend.render_target_framebuffer);
    print_scan_state(label);
    print_points(label);
    Rgba scan[7];
    read_scan(scan);
    std::printf("[PC Port] FILESEL %s scan y=%d:", label, scan_row());
    for (int i = 0; i < 7; ++i) std::printf(" %d%%=(%d,%d,%d)", kScanPercent[i], scan[i].r, scan[i].g, scan[i].b);
    std::printf("\n");
    flush_out();
    bind_scene();
}

void pc_gx_filesel_trace_draws(bool on) {
    g_scan.tracing_draws = on;
    // Turning tracing on arms the probe at once; turning it off leaves the arming alone, so the
    // present scans still run.
    if (on) g_scan.armed = true;
}

bool pc_gx_filesel_armed() { return g_scan.armed; }
// Both flags are needed: disarming after post pauses the trace, and the next arming resumes it
// without another call.
bool pc_gx_filesel_tracing_draws() { return g_scan.tracing_draws && g_scan.armed; }

void pc_gx_filesel_trace_draw() {
    if (!pc_gx_filesel_tracing_draws() || !pc_gl.glGetIntegerv) return;
    const DrawBlend b = blend_now();
    const uint64_t signature = draw_signature(b);
    // A draw like one already listed is dropped, and so is any new one once the 12 slots are full.
    if (g_scan.draw_count >= kTraceSlots || seen(g_scan.draw_signatures, g_scan.draw_count, signature)) return;
    g_scan.draw_signatures[g_scan.draw_count++] = signature;
    print_draw(b);
}

void pc_gx_filesel_before_post() {
    if (g_scan.armed) pc_gx_filesel_scan("present_before_post", 0);
}

// The red of the occlusion texture at the L, 15% and centre points, in the
// occlusion pair's own size (255: no darkening).
void print_occlusion_check(const PcGxPostObjects& o, bool late_post, uint32_t produced) {
    const int32_t w = o.occlusion_size[0], h = o.occlusion_size[1];
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, o.occlusion_framebuffer);
    // The points scale with this texture and not with the scene: at 320x180 the row is 54, L is
    // column 16, the 15 percent point column 48 and the centre (160,90).
    const int row = 3 * h / 10;
    const Rgba l = read_pixel(w / 20, row), p15 = read_pixel(w * 15 / 100, row), c = read_pixel(w / 2, h / 2);
    bind_scene();
    std::printf("[PC Port] FILESEL AO: built=%d latePost=%d L=%d 15%%=%d C=%d (255=none, 0=full darken) produced=%u\n",
                1, late_post ? 1 : 0, l.r, p15.r, c.r, static_cast<unsigned>(produced));
}

void pc_gx_filesel_after_post(uint32_t produced, bool late_post) {
    if (!g_scan.armed) return;
    // A `produced` of 0 makes this scan read the scene target.
    pc_gx_filesel_scan(late_post ? "present_after_post" : "present_no_late_post", produced);
    const PcGxPostObjects o = pc_gx_post_objects();
    if (pc_gx_post_built().occlusion && o.occlusion_framebuffer && can_read())
        print_occlusion_check(o, late_post, produced);
    else
        std::printf("[PC Port] FILESEL AO: built=%d ssaoOn=%d latePost=%d produced=%u\n", 0,
                    pc_gx_post_settings().ssao ? 1 : 0, late_post ? 1 : 0, static_cast<unsigned>(produced));
    flush_out();
    // Disarming comes last, as the end of the frame's probe; the hooks that test `armed` then
    // return early until it is armed again.
    g_scan.armed = false;
}

void pc_gx_filesel_fx_camera(float aspect, int32_t screen_width, int32_t screen_height) {
    if (!g_scan.armed) return;
    std::printf("[PC Port] FILESEL fxCam: aspect=%.3f screen=%dx%d (4:3 would be 1.333) winAspect=%.3f\n",
                static_cast<double>(aspect), screen_width, screen_height,
                static_cast<double>(pc_gx_get_display_aspect()));
    flush_out();
}

void pc_gx_filesel_trace_pcr(uint8_t blend_factor, uint8_t z_mode, uint32_t tev_mode, float scale) {
    if (!pc_gx_filesel_tracing_draws()) return;
    // The scale is not part of the signature, so calls that differ only in scale print once. Blend
    // 0x54, z mode 0x1F and TEV mode 2 give 0x21F54, printed with src=4 and dst=5.
    const uint32_t signature = tev_mode << 16 | static_cast<uint32_t>(z_mode) << 8 | blend_factor;
    if (g_scan.pcr_count >= kTraceSlots || seen(g_scan.pcr_signatures, g_scan.pcr_count, signature)) return;
    g_scan.pcr_signatures[g_scan.pcr_count++] = signature;
    std::printf("[PC Port] FILESEL pcr: blendFactor=0x%02x zMode=0x%02x tevMode=%u scale=%.2f (src=%u dst=%u)\n",
                blend_factor, z_mode, tev_mode, static_cast<double>(scale), blend_factor & 0xFu,
                static_cast<unsigned>(blend_factor >> 4));
    flush_out();
}

// Kept whether or not the probe is armed, since a checkpoint later in the same frame may print it;
// the last record wins.
void pc_gx_filesel_note_post(const PcGxFileselPostRecord& record) { g_scan.post = record; }

bool pc_gx_filesel_on() { return filesel_on(); }

// Clears the announced flags too, so the start messages print again on the next use.
void pc_gx_reset_scan_probes() { g_scan = ScanProbes{}; }
