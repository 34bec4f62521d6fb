// The logical screen mapping. Viewport and scissor calls come hundreds of
// times a frame: each keeps what it last gave GL together with the mapping
// generation, and only a real change draws the open batch and reaches GL.
// A call repeating the last request under the same generation and inputs
// stops at one comparison, before any mapping arithmetic.
#include "pc_port/present/screen_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/present/present_2d.h"

namespace {

// The one state behind all the calls here. Setters change it, and the viewport and scissor calls
// turn it into GL rectangles.
PcGxScreenState g_screen;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t round_i(float v) { return static_cast<int32_t>(std::roundf(v)); }

uint64_t draw_count() { return pc_gx_batch_stats().draws; }

// The rectangle GL gets in an eye pass: the whole render target.
bool eye_pass() { return bw_render_in_world_pass(); }

// The generation is part of the comparison, so after a bump even an identical rectangle is sent
// again. Code that changes the GL scissor directly relies on this.
bool same_as_applied(const PcGxAppliedRect& a, const PcGxPixelRect& r) {
    return a.generation == g_gx.gl_epoch && a.v[0] == r.x && a.v[1] == r.y && a.v[2] == r.w && a.v[3] == r.h;
}

void record_applied(PcGxAppliedRect& a, const PcGxPixelRect& r) {
    a.generation = g_gx.gl_epoch;
    a.v[0] = r.x;
    a.v[1] = r.y;
    a.v[2] = r.w;
    a.v[3] = r.h;
}

template <typename T>
PcGxRequestKey request_key(const T (&request)[4], bool eye) {
    // The key holds the request as four 32-bit words, for float viewports and integer scissors
    // alike, so an element of another size would break the copy below.
    static_assert(sizeof(T) == sizeof(uint32_t));
    const PcGxScreenState& s = g_screen;
    PcGxRequestKey k;
    k.generation = g_gx.gl_epoch;
    k.render_w = s.render_w;
    k.render_h = s.render_h;
    k.drawable_w = s.drawable_w;
    k.drawable_h = s.drawable_h;
    k.display_aspect = s.display_aspect;
    k.efb_w = s.efb_w;
    k.efb_h = s.efb_h;
    k.persp2d = s.persp2d;
    k.full_scissor_hold = s.full_scissor_hold;
    k.mapping_43 = s.mapping_43;
    k.hud_wide = s.hud_wide;
    k.scene = g_gx_backend.render_target_active;
    k.eye = eye;
    std::memcpy(k.request, request, sizeof k.request);
    return k;
}

// True when `request` maps exactly as last time; otherwise the key is kept
// for the next call. The request is compared by its bits; the generation and
// the request first, as they are what usually changes, the eye pass last, as
// it is a call.
template <typename T>
bool request_unchanged(PcGxRequestKey& last, const T (&request)[4]) {
    const PcGxScreenState& s = g_screen;
    uint32_t bits[4];
    // Comparing bits means 0.0 and -0.0 count as different, which costs one extra mapping, while a
    // NaN with the same bits counts as unchanged.
    std::memcpy(bits, request, sizeof bits);
    const bool same = last.generation == g_gx.gl_epoch && last.request[0] == bits[0] && last.request[1] == bits[1] &&
                      last.request[2] == bits[2] && last.request[3] == bits[3] && last.render_w == s.render_w &&
                      last.render_h == s.render_h && last.drawable_w == s.drawable_w &&
                      last.drawable_h == s.drawable_h && last.display_aspect == s.display_aspect &&
                      last.efb_w == s.efb_w && last.efb_h == s.efb_h && last.persp2d == s.persp2d &&
                      last.full_scissor_hold == s.full_scissor_hold && last.mapping_43 == s.mapping_43 &&
                      last.hud_wide == s.hud_wide && last.scene == g_gx_backend.render_target_active;
    // Asked even when `same` is already false, because the new key has to record it too.
    const bool eye = eye_pass();
    if (same && last.eye == eye) return true;
    // The key is replaced before the caller has mapped anything, so a caller that gets false must
    // carry the request through: an identical call would now stop here.
    last = request_key(request, eye);
    return false;
}

PcGxPixelRect whole_render_target() { return {0, 0, g_screen.render_w, g_screen.render_h}; }

// The 4:3 flag a projection asks for: on for orthographic ones unless the
// unmapped hold is active.
void follow_wanted_43() {
    const bool wanted = g_screen.last_ortho && g_screen.unmapped_ortho_hold == 0;
    if (wanted == g_screen.mapping_43) return;
    // The queued draws were made under the old mapping, so they go out before the reapply below
    // can move the viewport or scissor.
    pc_gx_flush_batch();
    g_screen.mapping_43 = wanted;
    pc_gx_bump_mapping_generation();
    // Sends the stored requests through the new mapping, so the game need not repeat its viewport
    // and scissor calls after a switch between 2D and 3D.
    pc_gx_reapply_view_requests();
}

void reapply_scissor() {
    const int32_t* s = g_screen.scissor_req;
    pc_gx_set_scissor(s[0], s[1], s[2], s[3]);
}

int32_t draws_since_last_log() {
    PcGxFrameProjection& fp = g_screen.frame_proj;
    const uint64_t now = draw_count();
    return static_cast<int32_t>(now - fp.draws_at_last_log);
}

// Runs whether or not the frame is traced, so the numbers and draw counts stay right for log
// lines.
void next_projection_number() {
    PcGxFrameProjection& fp = g_screen.frame_proj;
    ++fp.number;
    fp.draws_at_last_log = draw_count();
}

// Clearing `usable` keeps draws made under this projection out of the main projection's choice.
// The near and far values of the last perspective stay as they were.
void track_orthographic() {
    PcGxFrameProjection& fp = g_screen.frame_proj;
    fp.usable = false;
    if (fp.log) {
        std::printf("[PC Port] Proj #%d: ORTHOGRAPHIC drawsSincePrevious=%d\n", fp.number, draws_since_last_log());
        std::fflush(stdout);
    }
    next_projection_number();
    g_screen.projection.perspective = false;
}

void track_perspective(const float m[4][4]) {
    PcGxFrameProjection& fp = g_screen.frame_proj;
    g_screen.projection.perspective = true;
    // Without a matrix only the type changes; the projection gets no number and the candidate
    // stays.
    if (!m) return;
    const float m22 = m[2][2];
    // Rules out the divisions by zero below: m22 divides for the far plane, 1 - m22 for the near
    // plane, and the two scales are inverted.
    if (m[1][1] != 0.0f && m[0][0] != 0.0f && m22 != 0.0f && m22 != 1.0f) {
        // Recovers the planes from the depth row. For near 10 and far 1010, m22 is -0.01 and m23
        // is -10.1: far is -10.1 / -0.01 = 1010, and near is 0.01 * 1010 / 1.01 = 10.
        const float far_z = m[2][3] / m22;
        const float near_z = -m22 * far_z / (1.0f - m22);
        if (far_z > near_z && near_z > 0.0f) {
            // The candidate becomes the frame's main projection later, when
            // pc_gx_note_projection_run finds that its run of draws is the longest.
            fp.usable = true;
            fp.near_z = near_z;
            fp.far_z = far_z;
            fp.cand_near = near_z;
            fp.cand_far = far_z;
            fp.cand_inv_m00 = 1.0f / m[0][0];
            fp.cand_inv_m11 = 1.0f / m[1][1];
            if (fp.log) {
                std::printf("[PC Port] Proj #%d: near=%.1f far=%.1f fovScale=%.3f drawsSincePrevious=%d\n", fp.number,
                            near_z, far_z, m[1][1], draws_since_last_log());
                std::fflush(stdout);
            }
        }
    }
    next_projection_number();
}

void store_projection(const float m[4][4]) {
    // Turns the row-major source into the column-major order GL uses: m[0][3] lands in t[12].
    float t[16];
    // Element by element through a copy: the source may lie inside the
    // stored matrix itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r][c];
    std::copy(t, t + 16, g_screen.projection.m);
    // Counts stores, not changes: the same matrix given twice adds two.
    ++g_screen.projection_uploads;
}

// Clears one strip by narrowing the scissor to it. The caller must have enabled the scissor test,
// or glClear would wipe the whole target. Empty strips are dropped first, since GL rejects
// negative sizes.
void clear_colour_in(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    pc_gl.glScissor(x, y, w, h);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
}

// Puts back the clear colour of the EFB copies after the bars were cleared to black.
void restore_copy_clear_colour() {
    const PcGxCopyClear& cc = pc_gx_copy_clear();
    pc_gl.glClearColor(cc.color[0], cc.color[1], cc.color[2], cc.color[3]);
}

// The 480-line screen's width at this aspect, at least 640: 16:9 gives 853, while 4:3 and anything
// narrower give 640.
int32_t derived_hud_width(float aspect) { return std::max(640, round_i(480.0f * aspect)); }

} // namespace

PcGxScreenState& pc_gx_screen() { return g_screen; }
// The mapping generation lives outside this state and is not reset. The applied rectangles return
// to their initial values, which no real rectangle matches, so the next calls reach GL.
void pc_gx_reset_screen() { g_screen = PcGxScreenState{}; }

float pc_gx_aspect_of_mode(int32_t mode) {
    switch (mode) {
    case 1: return 1.3333334f;
    case 2: return 1.6f;
    case 3: return 1.7777778f;
    case 4: return 2.3333333f;
    default: return 0.0f;
    }
}

bool pc_gx_scene_ready() { return g_gx_backend.render_target_active; }

void pc_gx_target_size(float* width, float* height) {
    const bool scene = pc_gx_scene_ready();
    *width = static_cast<float>(scene ? g_screen.render_w : g_screen.drawable_w);
    *height = static_cast<float>(scene ? g_screen.render_h : g_screen.drawable_h);
}

// Returns scale and offset from logical units to pixels of an a x b area, fitting the picture
// inside and centring it. The 4:3 mapping wins when the HUD-wide flag is set as well.
PcGxMapping pc_gx_mapping_for(float a, float b) {
    const PcGxScreenState& s = g_screen;
    PcGxMapping m;
    if (s.mapping_43) {
        // On 1920 x 1080, c is min(2.25, 3) = 2.25, the picture is 1440 pixels wide and ox is 240.
        // Dividing by the EFB size makes the full EFB cover that picture whatever its size.
        const float c = std::min(b / 480.0f, a / 640.0f);
        m.sx = 640.0f * c / s.efb_w;
        m.sy = 480.0f * c / s.efb_h;
        m.ox = (a - 640.0f * c) / 2.0f;
        m.oy = (b - 480.0f * c) / 2.0f;
    } else if (s.hud_wide) {
        // HUD units are square, hence one scale for both axes. Without explicit sizes, 16:9 on
        // 1920 x 1080 gives 853 x 480 units at scale 2.25. The aspect override counts in this
        // branch and not in the stretched one.
        const float aspect = s.aspect_override > 0.0f ? s.aspect_override : s.display_aspect;
        const float hw = static_cast<float>(s.hud_w > 0 ? s.hud_w : derived_hud_width(aspect));
        const float hh = static_cast<float>(s.hud_h > 0 ? s.hud_h : 480);
        const float f = std::min(b / hh, a / hw);
        m.sx = m.sy = f;
        m.ox = (a - hw * f) / 2.0f;
        m.oy = (b - hh * f) / 2.0f;
    } else {
        // The EFB width is stretched over the display aspect: at 16:9, 640 units take the room of
        // 853, so on 1920 x 1080 sx is about 3.0 while sy is 2.25.
        const float sw = static_cast<float>(round_i(480.0f * s.display_aspect));
        const float d = std::min(b / 480.0f, a / sw);
        m.sx = (sw / s.efb_w) * d;
        m.sy = (480.0f / s.efb_h) * d;
        m.ox = (a - sw * d) / 2.0f;
        m.oy = (b - 480.0f * d) / 2.0f;
    }
    return m;
}

PcGxMapping pc_gx_current_mapping() {
    float w, h;
    pc_gx_target_size(&w, &h);
    const PcGxScreenState& s = g_screen;
    if (!s.subrect_on) return pc_gx_mapping_for(w, h);
    // The subrectangle is in fractions of the target, with y counted from the bottom as in GL. For
    // the right half (0.5, 0, 1, 1) of 1920 x 1080, the mapping is fitted into 960 x 1080 and then
    // moved right by 960.
    PcGxMapping m = pc_gx_mapping_for((s.subrect[2] - s.subrect[0]) * w, (s.subrect[3] - s.subrect[1]) * h);
    m.ox += s.subrect[0] * w;
    m.oy += s.subrect[1] * h;
    return m;
}

PcGxPixelRect pc_gx_map_rect(float x, float y, float w, float h) {
    const PcGxMapping m = pc_gx_current_mapping();
    const PcGxScreenState& s = g_screen;
    // The logical height that y is flipped against, as the request counts from the top and GL from
    // the bottom. With 4:3 on 1920 x 1080, (0, 0, 320, 240) becomes x 240, y (480 - 0 - 240) *
    // 2.25 = 540, 720 x 540: the picture's upper left quarter.
    const float hl = s.hud_wide ? static_cast<float>(s.hud_h > 0 ? s.hud_h : 480) : s.efb_h;
    PcGxPixelRect r;
    r.x = round_i(x * m.sx + m.ox);
    r.y = round_i((hl - y - h) * m.sy + m.oy);
    // GL reports an error for negative sizes, so they become empty rectangles.
    r.w = std::max(0, round_i(w * m.sx));
    r.h = std::max(0, round_i(h * m.sy));
    return r;
}

void pc_gx_draw_pending() {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // `flushing` guards against re-entry: if ending the primitive leads back here, the nested call
    // skips this block and goes straight to the batch.
    if (p.open && !g_gx.flushing && (p.pending || !p.vertices.empty())) {
        g_gx.flushing = true;
        GXEnd();
        g_gx.flushing = false;
    }
    pc_gx_flush_batch();
}

// Makes both request keys and both applied rectangles stale at once. GL itself is untouched until
// the next viewport or scissor call, so a setter that must act immediately also reapplies the
// requests.
void pc_gx_bump_mapping_generation() { ++g_gx.gl_epoch; }

void pc_gx_set_viewport(float x, float y, float width, float height) {
    PcGxScreenState& s = g_screen;
    // Stored before any early return, so that the getters and the reapply see the latest request.
    s.viewport_req[0] = x;
    s.viewport_req[1] = y;
    s.viewport_req[2] = width;
    s.viewport_req[3] = height;
    if (request_unchanged(s.viewport_key, s.viewport_req)) return;
    // In an eye pass the requested rectangle is ignored and the view fills the target. The eye
    // flag is part of the key, so entering or leaving the pass maps the same request anew.
    const PcGxPixelRect r = eye_pass() ? whole_render_target() : pc_gx_map_rect(x, y, width, height);
    s.gl_viewport = r;
    // Different requests can round to the same pixels, and then the batch stays open.
    if (same_as_applied(s.applied_viewport, r)) return;
    record_applied(s.applied_viewport, r);
    // Vertices issued so far belong to the old viewport and must be drawn before GL gets the new
    // one.
    pc_gx_draw_pending();
    ++g_gx.gl_state_changes;
    if (pc_gl.glViewport) pc_gl.glViewport(r.x, r.y, r.w, r.h);
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    PcGxScreenState& s = g_screen;
    s.scissor_req[0] = x;
    s.scissor_req[1] = y;
    s.scissor_req[2] = width;
    s.scissor_req[3] = height;
    if (request_unchanged(s.scissor_key, s.scissor_req)) return;
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // A negative origin is cut off rather than shifted: x -10 with width 100 becomes x 0 with
    // width 90. A rectangle wholly outside ends up with width 0.
    if (fx < 0.0f) {
        fw = std::max(fw + fx, 0.0f);
        fx = 0.0f;
    }
    if (fy < 0.0f) {
        fh = std::max(fh + fy, 0.0f);
        fy = 0.0f;
    }
    // A factor above 1 narrows the picture around its centre, and the scissor has to follow. The
    // 4:3 mapping is exempt.
    const float g = s.persp2d;
    if (g > 1.0f && !s.mapping_43) {
        const float m = s.efb_w, o = m / 2.0f;
        // With a width of 640, a rectangle that starts at 32 or less and ends at 608 or more
        // counts as full width.
        const bool full_width = fx <= 0.05f * m && fx + fw >= 0.95f * m;
        if (!full_width) {
            // For g = 4/3 and width 640, x 100 with width 200 becomes (100 - 320) / g + 320 = 155
            // with width 150.
            fx = (fx - o) / g + o;
            fw = fw / g;
        } else if (s.full_scissor_hold <= 0) {
            // Snaps to the whole narrowed band, x 80 with width 480 for g = 4/3. While a
            // full-scissor hold is active the rectangle stays as requested.
            fx = o - o / g;
            fw = m / g;
        }
    }
    const PcGxPixelRect r = eye_pass() ? whole_render_target() : pc_gx_map_rect(fx, fy, fw, fh);
    s.gl_scissor = r;
    if (same_as_applied(s.applied_scissor, r)) return;
    record_applied(s.applied_scissor, r);
    pc_gx_draw_pending();
    ++g_gx.gl_state_changes;
    if (!pc_gl.glScissor) return;
    pc_gl.glScissor(r.x, r.y, r.w, r.h);
    pc_gl.glEnable(GL_SCISSOR_TEST);
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    // Finished vertices are closed first, and an open primitive is ended below, so that they are
    // handled before the new matrix is stored.
    pc_gx_end_if_complete();
    ++g_gx.state_gen;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    if (p.open && !g_gx.flushing && (p.pending || !p.vertices.empty())) {
        g_gx.flushing = true;
        GXEnd();
        g_gx.flushing = false;
    }
    // Must be set before follow_wanted_43, which reads it to choose the mapping.
    g_screen.last_ortho = type != 0;
    follow_wanted_43();
    // A new projection cancels the perspective 2D factor, so a caller that wants one must set it
    // after the projection. The scissor was narrowed by the old factor and is mapped again.
    if (g_screen.persp2d != 0.0f) {
        g_screen.persp2d = 0.0f;
        pc_gx_flush_batch();
        pc_gx_bump_mapping_generation();
        reapply_scissor();
    }
    // Has to come before the tracking below: it credits the draws so far to the outgoing
    // projection, whose candidate values are about to be replaced.
    pc_gx_note_projection_run();
    if (type != 0)
        track_orthographic();
    else
        track_perspective(matrix);
    if (matrix) store_projection(matrix);
}

void pc_gx_note_projection_run() {
    PcGxFrameProjection& fp = g_screen.frame_proj;
    const uint64_t now = draw_count();
    if (fp.usable) {
        // Draws of the previous frame do not count: with a change at 990, the frame begun at 1000
        // and 1040 draws now, the run is 40.
        const uint64_t since = std::max(fp.draws_at_frame_begin, fp.draws_at_last_change);
        const int64_t run = now > since ? static_cast<int64_t>(now - since) : 0;
        // On a tie the earlier projection stays.
        if (run > 0 && run > fp.best_run) {
            fp.best_run = run;
            fp.best_near = fp.cand_near;
            fp.best_far = fp.cand_far;
            fp.best_inv_m00 = fp.cand_inv_m00;
            fp.best_inv_m11 = fp.cand_inv_m11;
        }
    }
    // Moved on for unusable projections too, or draws under an orthographic one would be credited
    // to the next perspective.
    fp.draws_at_last_change = now;
}

const PcGxProjection& pc_gx_projection() { return g_screen.projection; }

void pc_gx_get_viewport_request(float out[4]) { std::copy(g_screen.viewport_req, g_screen.viewport_req + 4, out); }
void pc_gx_get_scissor_request(int32_t out[4]) { std::copy(g_screen.scissor_req, g_screen.scissor_req + 4, out); }

void pc_gx_reapply_view_requests() {
    const float* v = g_screen.viewport_req;
    pc_gx_set_viewport(v[0], v[1], v[2], v[3]);
    reapply_scissor();
}

bool pc_gx_get_mapping_43() { return g_screen.mapping_43; }
// Neither flushes nor reapplies: the new mapping shows from the next viewport or scissor call. The
// next projection call sets the flag again from its own type.
void pc_gx_set_mapping_43(bool on) {
    g_screen.mapping_43 = on;
    pc_gx_bump_mapping_generation();
}

void pc_gx_set_mapping_43_and_clear(bool on) {
    if (g_screen.mapping_43 != on) {
        g_screen.mapping_43 = on;
        pc_gx_bump_mapping_generation();
    }
    // The bars are cleared even when the flag was already on.
    if (on) pc_gx_clear_bars();
}

void pc_gx_set_efb_size(int width, int height) {
    // The mapping divides by both sizes, so zero and negative ones are refused. No bump is needed
    // because the request key holds the EFB size.
    if (width <= 0 || height <= 0) return;
    g_screen.efb_w = static_cast<float>(width);
    g_screen.efb_h = static_cast<float>(height);
}

// Zero, or a negative size turned into zero, selects the derived size.
void pc_gx_set_hud_space_size(int32_t width, int32_t height) {
    g_screen.hud_w = std::max(0, width);
    g_screen.hud_h = std::max(0, height);
    pc_gx_bump_mapping_generation();
}

int32_t pc_gx_get_hud_space_width() {
    return g_screen.hud_w > 0 ? g_screen.hud_w : derived_hud_width(pc_gx_get_aspect());
}
int32_t pc_gx_get_hud_space_height() { return g_screen.hud_h > 0 ? g_screen.hud_h : 480; }

void pc_gx_set_hud_wide(bool on) {
    if (g_screen.hud_wide == on) return;
    g_screen.hud_wide = on;
    pc_gx_bump_mapping_generation();
}
bool pc_gx_get_hud_wide() { return g_screen.hud_wide; }

void pc_gx_set_aspect_override(float aspect) {
    // Zero means no override; negative values are treated the same.
    const float value = std::max(0.0f, aspect);
    if (value == g_screen.aspect_override) return;
    g_screen.aspect_override = value;
    pc_gx_bump_mapping_generation();
}

float pc_gx_get_aspect() {
    return g_screen.aspect_override > 0.0f ? g_screen.aspect_override : g_screen.display_aspect;
}
float pc_gx_get_display_aspect() { return g_screen.display_aspect; }

// A split HUD is drawn as begin, then place for each view, then end. Begin fixes the logical size
// shared by the views, place moves the mapping to one view's part of the target, and end returns
// to the full screen with derived sizes.
void pc_gx_hud_split_begin(int32_t width, int32_t height) {
    pc_gx_set_hud_wide(true);
    pc_gx_set_hud_space_size(width, height);
}

void pc_gx_hud_split_place(float x0, float y0, float x1, float y1, float aspect) {
    pc_gx_set_screen_subrect(x0, y0, x1, y1);
    pc_gx_set_aspect_override(aspect);
}

void pc_gx_hud_split_end() {
    pc_gx_set_hud_space_size(0, 0);
    pc_gx_set_hud_wide(false);
    pc_gx_clear_screen_subrect();
    pc_gx_set_aspect_override(0.0f);
}

void pc_gx_set_screen_subrect(float x0, float y0, float x1, float y1) {
    g_screen.subrect_on = true;
    g_screen.subrect[0] = x0;
    g_screen.subrect[1] = y0;
    g_screen.subrect[2] = x1;
    g_screen.subrect[3] = y1;
    pc_gx_bump_mapping_generation();
}

void pc_gx_clear_screen_subrect() {
    if (!g_screen.subrect_on) return;
    g_screen.subrect_on = false;
    pc_gx_bump_mapping_generation();
}

void pc_gx_set_persp2d_factor(float factor) {
    if (factor == g_screen.persp2d) return;
    g_screen.persp2d = factor;
    // The factor affects the scissor but not the viewport mapping, so draws queued under the old
    // scissor go out and only the scissor is sent again.
    pc_gx_flush_batch();
    pc_gx_bump_mapping_generation();
    reapply_scissor();
}

int pc_gx_hold_full_scissor(bool enter) {
    // Holds nest, and the depth is returned. A surplus leave stops at 0, so it cannot cancel a
    // later enter.
    g_screen.full_scissor_hold = std::max(0, g_screen.full_scissor_hold + (enter ? 1 : -1));
    // At a factor of 1 or less the hold changes nothing in the scissor.
    if (g_screen.persp2d > 1.0f) {
        pc_gx_flush_batch();
        pc_gx_bump_mapping_generation();
        reapply_scissor();
    }
    return g_screen.full_scissor_hold;
}

int pc_gx_hold_unmapped_ortho(bool enter) {
    g_screen.unmapped_ortho_hold = std::max(0, g_screen.unmapped_ortho_hold + (enter ? 1 : -1));
    // The first enter can turn the 4:3 mapping off and the last leave can turn it on again,
    // provided the latest projection is orthographic.
    follow_wanted_43();
    return g_screen.unmapped_ortho_hold;
}

void pc_gx_set_projection_offset(float x, float y) {
    if (x == g_screen.proj_offset[0] && y == g_screen.proj_offset[1]) return;
    g_screen.proj_offset[0] = x;
    g_screen.proj_offset[1] = y;
    pc_gx_bump_mapping_generation();
}

void pc_gx_get_projection_offset(float* x, float* y) {
    if (x) *x = g_screen.proj_offset[0];
    if (y) *y = g_screen.proj_offset[1];
}

void pc_gx_set_render_scale(float scale) {
    g_screen.render_scale = std::clamp(scale, 0.25f, 4.0f);
    std::printf("[PC Port] Internal render scale set to %.2f\n", g_screen.render_scale);
    std::fflush(stdout);
}
float pc_gx_get_render_scale() { return g_screen.render_scale; }

void pc_gx_request_render_resolution(int32_t width, int32_t height) {
    g_screen.requested_w = std::max(0, width);
    g_screen.requested_h = std::max(0, height);
    std::printf("[PC Port] Internal render resolution requested: %dx%d\n", g_screen.requested_w, g_screen.requested_h);
    std::fflush(stdout);
}

void pc_gx_set_aspect_mode(int32_t mode) { g_screen.aspect_mode = std::clamp(mode, 0, 4); }
int32_t pc_gx_get_aspect_mode() { return g_screen.aspect_mode; }

void pc_gx_get_drawable_size(int32_t* width, int32_t* height) {
    if (width) *width = g_screen.drawable_w;
    if (height) *height = g_screen.drawable_h;
}

void pc_gx_get_render_size(int* width, int* height) {
    if (width) *width = g_screen.render_w;
    if (height) *height = g_screen.render_h;
}

void pc_gx_clear_bars() {
    // The full EFB under the current mapping is the picture; what the target has beyond it are the
    // bars. With 4:3 on 1920 x 1080 they run from 0 to 240 and from 1680 to 1920.
    const PcGxPixelRect r = pc_gx_map_rect(0.0f, 0.0f, g_screen.efb_w, g_screen.efb_h);
    float fa, fb;
    pc_gx_target_size(&fa, &fb);
    const int32_t a = static_cast<int32_t>(fa), b = static_cast<int32_t>(fb);
    const int32_t right = r.x + r.w, top = r.y + r.h;
    if (r.x <= 0 && a - right <= 0 && r.y <= 0 && b - top <= 0) return;
    // Earlier draws must land before the clear, or they could paint over the fresh bars.
    pc_gx_draw_pending();
    if (!pc_gl.glClear) return;
    // glClear obeys the colour mask, so a channel left masked would keep its old contents in the
    // bars.
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear_colour_in(0, 0, r.x, b);
    clear_colour_in(right, 0, a - right, b);
    clear_colour_in(0, 0, a, r.y);
    clear_colour_in(0, top, a, b - top);
    restore_copy_clear_colour();
    // The strips left GL with a scissor that the applied record does not know about. The bump
    // makes the next scissor call send its rectangle even if it equals the recorded one.
    pc_gx_bump_mapping_generation();
}

void pc_gx_request_menu_scissor(bool on) { g_screen.menu_scissor = on; }

int pc_gx_menu_is_wide() {
    // -1 means not looked up yet. The variable's presence alone counts, not its value, and the
    // answer is kept until the state is reset.
    if (g_screen.menu_pillarbox < 0) g_screen.menu_pillarbox = std::getenv("ZIBBET_MENU_PILLARBOX") ? 0 : 1;
    return g_screen.menu_pillarbox;
}

int32_t pc_gx_get_menu_width() { return pc_gx_menu_is_wide() ? pc_gx_get_hud_space_width() : 640; }

// The left edge of a centred 640-unit menu in the wide space: for a width of 853, 426 - 320 = 106.
int32_t pc_gx_get_menu_offset() {
    if (!pc_gx_menu_is_wide()) return 0;
    if (g_screen.hud_w > 0) return (g_screen.hud_w - 640) / 2;
    return derived_hud_width(pc_gx_get_aspect()) / 2 - 320;
}

int32_t pc_gx_get_menu_extra_width() {
    if (!pc_gx_menu_is_wide()) return 0;
    if (g_screen.hud_w > 0) return g_screen.hud_w - 640;
    return std::max(0, round_i(480.0f * pc_gx_get_aspect()) - 640);
}

// Anchor 0 or less keeps the left edge, 1 centres and larger values align right: at width 853 the
// offsets are 0, 106 and 213.
int32_t pc_gx_get_menu_side_offset(int32_t anchor) {
    if (anchor <= 0) return 0;
    return anchor == 1 ? pc_gx_get_menu_offset() : pc_gx_get_menu_extra_width();
}

void pc_gx_apply_menu_mapping() {
    if (pc_gx_menu_is_wide()) {
        // The 4:3 mapping takes precedence over the HUD-wide one, so it has to be off for the wide
        // menu to show.
        if (g_screen.mapping_43) pc_gx_set_mapping_43(false);
        pc_gx_set_hud_wide(true);
        return;
    }
    pc_gx_set_hud_wide(false);
    if (!g_screen.mapping_43) pc_gx_set_mapping_43(true);
    pc_gx_clear_bars();
}

void pc_gx_scissor_menu_area() {
    if (!g_screen.menu_scissor) return;
    pc_gx_set_scissor(pc_gx_get_menu_offset(), 0, 640, 480);
}

bool pc_gx_update_pointer_mapping(int32_t logical_width, int32_t logical_height) {
    PcGxScreenState& s = g_screen;
    // Keeps the mapping and target size of this moment, so pointer positions follow the menu even
    // if later drawing changes the mapping. Call it again after the menu's mapping changes.
    pc_gx_target_size(&s.pointer_target_w, &s.pointer_target_h);
    s.pointer_map = pc_gx_current_mapping();
    s.pointer_logical_w = static_cast<float>(logical_width > 0 ? logical_width : 640);
    s.pointer_logical_h = static_cast<float>(logical_height > 0 ? logical_height : 480);
    // Both scales are divisors in the conversion. An empty target gives scale 0 and makes the
    // cache invalid.
    s.pointer_valid = s.pointer_map.sx > 0.0f && s.pointer_map.sy > 0.0f;
    return s.pointer_valid;
}

int pc_gx_window_to_logical(float u, float v, float* x, float* y) {
    const PcGxScreenState& s = g_screen;
    if (!s.pointer_valid) return 0;
    const float p = s.display_aspect;
    const float w = static_cast<float>(s.drawable_w), h = static_cast<float>(s.drawable_h);
    float wc, hc, offx = 0.0f, offy = 0.0f;
    // First finds the picture of the display aspect inside the window. A 4:3 picture in 1920 x
    // 1080 is 1440 wide with offx 240; a picture wider than the window gets bars above and below
    // instead.
    if (p >= w / h) {
        hc = std::roundf(w / p);
        wc = w;
        offy = (h - hc) / 2.0f;
    } else {
        wc = std::roundf(p * h);
        hc = h;
        offx = (w - wc) / 2.0f;
    }
    // A window without width or height ends here, before its size is used as a divisor.
    if (wc <= 0.0f || hc <= 0.0f) return 0;
    const PcGxMapping& m = s.pointer_map;
    // Undoes the window bars, then the mapping, then scales to the logical size. In the 4:3 case
    // above, with a 640 x 480 target and an identity mapping, u 0.5 gives 320 and v 0.25 gives
    // 120. Positions over the bars are not clamped and fall outside the logical range.
    const float lx = (((u * w - offx) / wc) * s.pointer_target_w - m.ox) / m.sx * s.pointer_logical_w / 640.0f;
    const float ly =
        (480.0f - ((1.0f - (v * h - offy) / hc) * s.pointer_target_h - m.oy) / m.sy) * s.pointer_logical_h / 480.0f;
    if (x) *x = lx;
    if (y) *y = ly;
    return 1;
}

void pc_gx_clear_persp2d_sides() {
    const PcGxScreenState& s = g_screen;
    const float g = s.persp2d;
    if (g <= 1.0f || !pc_gx_scene_ready()) return;
    // The band that a full-width picture keeps at this factor, matching the scissor's: for g = 4/3
    // and width 640, x 80 with width 480.
    const PcGxPixelRect c = pc_gx_map_rect(s.efb_w / 2.0f - s.efb_w / (2.0f * g), 0.0f, s.efb_w / g, s.efb_h);
    if (c.w < 1 || c.h < 1 || c.x <= 0) return;
    // Runs before the bind, so pending draws go to the framebuffer they were meant for.
    pc_gx_draw_pending();
    if (!pc_gl.glBindFramebuffer) return;
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    clear_colour_in(0, 0, c.x, s.render_h);
    clear_colour_in(c.x + c.w, 0, s.render_w - c.x - c.w, s.render_h);
    pc_gx_bump_mapping_generation();
    // The bump alone would leave the last strip as GL's scissor until the next call; this restores
    // the requested one at once.
    reapply_scissor();
}
