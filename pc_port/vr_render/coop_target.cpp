// The monitor target. While it is bound it is the translator's current target
// and the world pass's stereo state is set aside, so the game's own viewport
// loop draws a plain picture into it; unbinding puts everything back. A
// target that GL could not complete stays at 0 x 0 and every bind refuses, so
// the window keeps the headset mirror.
#include "pc_port/vr_render/coop_target.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

// Owns an offscreen picture for the monitor, lends it to the translator and copies it to the
// window. bw_render_coop_make_target allocates it, bind records the translator's target and puts
// this one in its place, and unbind restores the record. All of it works on one static
// MonitorTarget, whose `bound` flag and size decide what each call may do. Queued draws are
// flushed before each switch, so they land in the target they were issued for. The window copy and
// read-back choose their source by number, and bw_render_window_view_size works out a fitting size
// without touching the target.
constexpr PcEnvSwitch kDebug("BRIMWATER_COOP_DEBUG", PcEnvRule::NonEmpty);
// The frame-end warning is printed for the first 3 occurrences; the unbind itself happens each
// time.
constexpr int32_t kStillBoundLines = 3;
// Debug lines come out for binds 1-3, then 240-243, 480-483 and so on.
constexpr int32_t kDebugEvery = 240;

// The translator's current target as the bind found it.
struct SavedTarget {
    // Valid from a bind to its unbind. The defaults are what an unbind without a bind would put in
    // place.
    uint32_t framebuffer = 0, colour = 0, depth = 0;
    bool depthReadable = false;
    int32_t width = 0, height = 0;
    float aspect = 1.7777778f;
    VrWorldPassFlags flags;
};

// A size of 0 x 0 means unusable, even if the GL names are set. `clearedFrame` of -1 means not
// cleared yet, so the next bind clears.
struct MonitorTarget {
    GLuint framebuffer = 0, texture = 0, depth = 0;
    int32_t width = 0, height = 0;
    bool bound = false;
    int64_t clearedFrame = -1;
    int32_t binds = 0;
    SavedTarget saved;
    int32_t stillBound = 0;
};

MonitorTarget& coopTargetState() {
    static MonitorTarget s;
    return s;
}

bool backend_up() { return pc_gl_loaded() && g_gx_backend.started; }

// The framebuffer and renderbuffer calls that allocate needs. A missing one is a null pointer, so
// this is tested before the first is called.
bool make_calls_present() {
    return pc_gl.glGenFramebuffers && pc_gl.glBindFramebuffer && pc_gl.glFramebufferTexture2D &&
           pc_gl.glGenRenderbuffers && pc_gl.glBindRenderbuffer && pc_gl.glRenderbufferStorage &&
           pc_gl.glFramebufferRenderbuffer;
}

// The translator's target: the framebuffer its draws go to and the size and
// aspect its mapping uses.
void make_current(uint32_t framebuffer, uint32_t colour, uint32_t depth, bool readable, int32_t w, int32_t h,
                  float aspect) {
    // Only records the target; GL's binding is not changed here, so bind and unbind follow it with
    // a glBindFramebuffer.
    g_gx_backend.render_target_framebuffer = framebuffer;
    g_gx_backend.render_target_color = colour;
    g_gx_backend.render_target_depth = depth;
    g_gx_backend.render_target_depth_readable = readable;
    PcGxScreenState& screen = pc_gx_screen();
    screen.render_w = w;
    screen.render_h = h;
    screen.display_aspect = aspect;
    // Bumped after the new size and aspect are in place.
    pc_gx_bump_mapping_generation();
}

// Binds whatever make_current recorded last, so it belongs after that call when the target
// changes.
void bind_translator_target() { pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer); }

void allocate(MonitorTarget& s, int32_t width, int32_t height) {
    // Names are generated once and reused; a new size respecifies the storage behind them.
    if (!s.framebuffer) pc_gl.glGenFramebuffers(1, &s.framebuffer);
    if (!s.texture) pc_gl.glGenTextures(1, &s.texture);
    if (!s.depth) pc_gl.glGenRenderbuffers(1, &s.depth);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, s.texture);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, which
    // would leave it incomplete for sampling.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture was bound on unit 0 directly, so the backend's note of what is there no longer
    // holds. A stale note could make it skip a bind it needs.
    g_gx_backend.bound_textures[0] = 0;
    // The storage format, the attachment point and the clear bits must all follow this same
    // answer.
    const bool stencil = pc_gx_depth_with_stencil();
    pc_gl.glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    pc_gl.glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
    // Left bound on return: the caller's completeness check reads this binding.
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
    pc_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                    GL_RENDERBUFFER, s.depth);
}

void clear_once_a_frame(MonitorTarget& s) {
    const int64_t frame = static_cast<int64_t>(pc_gx_frame_number());
    // The target may be bound several times in a frame. The first bind clears; later ones keep
    // what has been drawn.
    if (s.clearedFrame == frame) return;
    s.clearedFrame = frame;
    const PcGxCopyClear& clear = pc_gx_copy_clear();
    // Write masks also limit glClear, so a mask left closed by an earlier draw would leave old
    // colour or depth behind.
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glDepthMask(GL_TRUE);
    // Alpha is fixed at 1, whatever the copy clear's own alpha.
    pc_gl.glClearColor(clear.color[0], clear.color[1], clear.color[2], 1.0f);
    pc_gl.glClearDepth(1.0);
    GLbitfield bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (pc_gx_depth_with_stencil()) bits |= GL_STENCIL_BUFFER_BIT;
    pc_gl.glClear(bits);
}

// A source's framebuffer and size: the monitor target or the frame target.
bool source_target(int source, GLuint* framebuffer, int32_t* w, int32_t* h) {
    // The monitor's size is 0 x 0 after a failed allocation, which the last line turns into false.
    // While the monitor target is bound, the frame source's framebuffer is the monitor's as well,
    // since make_current replaced it.
    if (source == kWindowSourceMonitor) {
        *framebuffer = coopTargetState().framebuffer;
        *w = coopTargetState().width;
        *h = coopTargetState().height;
    } else if (source == kWindowSourceFrame) {
        *framebuffer = g_gx_backend.render_target_framebuffer;
        pc_gx_get_render_size(w, h);
    } else {
        return false;
    }
    return *framebuffer != 0 && *w >= 1 && *h >= 1;
}

} // namespace

bool bw_render_window_view_size(int32_t* width, int32_t* height) {
    const PcGxScreenState& screen = pc_gx_screen();
    const double W = screen.drawable_w, H = screen.drawable_h;
    if (W <= 0 || H <= 0) return false;
    const double a = W / H, choice = pc_gx_aspect_of_mode(screen.aspect_mode);
    // A choice of 0 or less means no fixed aspect, and the drawable's own is used.
    const double t = choice > 0 ? choice : a;
    double w = W, h = H;
    if (choice > 0 && t >= a) {
        // The wanted picture is at least as wide as the drawable, so width stays and height
        // shrinks: 1920 x 1200 at 16:9 gives 1920 x 1080. The next branch keeps the height
        // instead.
        h = std::lround(W / t);
    } else if (choice > 0) {
        w = std::lround(H * t);
    } else {
        h = std::lround(W / a);
    }
    if (screen.requested_w > 0 && screen.requested_h > 0) {
        // A requested size is a box to fit in, not an exact size. At 16:9, 1280 x 1024 first gives
        // a width of about 1820, which is too wide, so the result is 1280 x 720.
        h = screen.requested_h;
        w = h * t;
        if (w > screen.requested_w) {
            h = screen.requested_w / t;
            w = screen.requested_w;
        }
    }
    // A render scale above 1 does not enlarge the view; 0.5 turns 1920 x 1080 into 960 x 540.
    const double s = std::min<double>(pc_gx_get_render_scale(), 1.0);
    const long scaledW = std::lround(w * s);
    double outW = std::max(scaledW, 320L), outH = std::max(std::lround(h * s), 180L);
    // Too wide a view is cut to 2560 with the height in proportion: 3840 x 2160 becomes 2560 x
    // 1440.
    if (scaledW > 2560) {
        outH = std::lround(outH * 2560.0 / outW);
        outW = 2560;
    }
    // Tested after the width limit, on the height that one may have reduced. It can only narrow
    // the view, so the width limit still holds: 1200 x 2400 becomes 800 x 1600.
    if (outH > 1600) {
        outW = std::lround(outW * 1600.0 / outH);
        outH = 1600;
    }
    *width = static_cast<int32_t>(outW);
    *height = static_cast<int32_t>(outH);
    return true;
}

bool bw_render_coop_make_target(int32_t width, int32_t height) {
    MonitorTarget& s = coopTargetState();
    if (!backend_up() || width <= 15 || height <= 15) return false;
    // Cheap to call every frame with an unchanged size. After a failure the stored size is 0, so
    // the next call tries again.
    if (s.framebuffer && s.width == width && s.height == height) return true;
    // Refused while bound, as the translator is then drawing with this target's size and storage.
    if (s.bound || !make_calls_present()) return false;
    if (!pc_gl.glCheckFramebufferStatus || !pc_gl.glBlitFramebuffer) return false;
    const PcHostHeapScope cHeap;
    // allocate rebinds the framebuffer, so draws still queued must go out first.
    pc_gx_flush_batch();
    allocate(s, width, height);
    const bool complete = pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // On failure the names are kept for a later attempt, and the zero size makes bind refuse.
    s.width = complete ? width : 0;
    s.height = complete ? height : 0;
    // New storage has undefined contents, so the next bind must clear even within the same frame.
    s.clearedFrame = -1;
    bind_translator_target();
    std::printf("[VR coop] the monitor's target %dx%d%s\n", width, height,
                complete ? "" : " INCOMPLETE: the window keeps the headset mirror");
    std::fflush(stdout);
    pc_gx_check_gl_error("VR coop target");
    return complete;
}

bool bw_render_coop_bind() {
    MonitorTarget& s = coopTargetState();
    // Returns before the save. Saving twice would record the monitor target as the one to restore.
    // Binds do not nest: one unbind ends any number of them.
    if (s.bound) return true;
    if (!backend_up() || s.width < 1 || s.height < 1) return false;
    pc_gx_flush_batch();
    SavedTarget& saved = s.saved;
    // The framebuffer, size, aspect and flags must all be read before make_current and the flag
    // change overwrite them.
    saved.framebuffer = g_gx_backend.render_target_framebuffer;
    saved.colour = g_gx_backend.render_target_color;
    saved.depth = g_gx_backend.render_target_depth;
    saved.depthReadable = g_gx_backend.render_target_depth_readable;
    pc_gx_get_render_size(&saved.width, &saved.height);
    saved.aspect = pc_gx_screen().display_aspect;
    saved.flags = bw_render_world_pass_flags();
    // Depth is passed as 0 and not readable because it is a renderbuffer, which cannot be sampled
    // as a texture.
    make_current(s.framebuffer, s.texture, 0, false, s.width, s.height,
                 static_cast<float>(s.width) / static_cast<float>(s.height));
    bw_render_set_world_pass_flags(VrWorldPassFlags{});
    s.bound = true;
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    // A scissor left on would limit the clear below to its rectangle.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, s.width, s.height);
    clear_once_a_frame(s);
    // The calls above went straight to GL, so state the translator remembers may no longer match.
    pc_gx_invalidate_gl_state();
    pc_gx_check_gl_error("VR coop bind");
    ++s.binds;
    return true;
}

bool bw_render_coop_target_bound() { return coopTargetState().bound; }

// Expects a bound target, since it restores the record without testing;
// bw_render_coop_unbind_if_bound tests first.
void bw_render_coop_unbind() {
    MonitorTarget& s = coopTargetState();
    // Flushed while the monitor is still current, so its last draws do not land in the restored
    // target.
    pc_gx_flush_batch();
    // Before `bound` is cleared, because the debug line is skipped for an unbound target.
    bw_render_coop_debug_bind("unbind");
    s.bound = false;
    const SavedTarget& saved = s.saved;
    make_current(saved.framebuffer, saved.colour, saved.depth, saved.depthReadable, saved.width, saved.height,
                 saved.aspect);
    bw_render_set_world_pass_flags(saved.flags);
    // Without GL the translator's record is still put back; only the GL calls are left out.
    if (!pc_gl_loaded()) return;
    bind_translator_target();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, saved.width, saved.height);
    pc_gx_invalidate_gl_state();
    pc_gx_check_gl_error("VR coop unbind");
}

void bw_render_coop_unbind_if_bound() {
    if (coopTargetState().bound) bw_render_coop_unbind();
}

void bw_render_coop_unbind_at_frame_end() {
    MonitorTarget& s = coopTargetState();
    if (!s.bound) return;
    if (s.stillBound++ < kStillBoundLines) {
        std::printf("[VR coop] the monitor's target was still bound at the frame's end: back to the headset's\n");
        std::fflush(stdout);
    }
    bw_render_coop_unbind();
}

void bw_render_coop_release_target() {
    MonitorTarget& s = coopTargetState();
    // Unbound before the deletes, so the translator is not left with a framebuffer that no longer
    // exists.
    bw_render_coop_unbind_if_bound();
    if (pc_gl_loaded()) {
        if (s.framebuffer) pc_gl.glDeleteFramebuffers(1, &s.framebuffer);
        if (s.depth) pc_gl.glDeleteRenderbuffers(1, &s.depth);
        if (s.texture) pc_gl.glDeleteTextures(1, &s.texture);
    }
    // Zeroed even when GL is gone and nothing could be deleted, so a later make_target generates
    // new names.
    s.framebuffer = s.depth = s.texture = 0;
    s.width = s.height = 0;
    s.saved.aspect = 1.7777778f;
    s.clearedFrame = -1;
}

void bw_render_coop_target_size(int32_t* width, int32_t* height) {
    *width = coopTargetState().width;
    *height = coopTargetState().height;
}

bool bw_render_blit_to_window(int source, int32_t windowWidth, int32_t windowHeight) {
    if (!pc_gl_loaded() || !pc_gl.glBindFramebuffer || !pc_gl.glBlitFramebuffer) return false;
    GLuint framebuffer = 0;
    int32_t w = 0, h = 0;
    if (windowWidth < 1 || windowHeight < 1 || !source_target(source, &framebuffer, &w, &h)) return false;
    const double x = static_cast<double>(w) / h, window = static_cast<double>(windowWidth) / windowHeight;
    int32_t x0 = 0, y0 = 0, x1 = windowWidth, y1 = windowHeight;
    // A picture wider than the window gets bars above and below: 1920 x 1080 in 1280 x 1024 is 720
    // high, from y 152 to 872. A narrower one gets them at the sides: 960 x 720 in 1920 x 1080
    // spans x 240 to 1680.
    if (x >= window) {
        const int32_t hp = static_cast<int32_t>(std::lround(windowWidth / x));
        y0 = (windowHeight - hp) / 2;
        y1 = y0 + hp;
    } else {
        const int32_t wp = static_cast<int32_t>(std::lround(x * windowHeight));
        x0 = (windowWidth - wp) / 2;
        x1 = x0 + wp;
    }
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor would cut both the clear and the blit.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, windowWidth, windowHeight);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The clear paints the bars black; the blit then covers the middle.
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glBlitFramebuffer(0, 0, w, h, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Both bindings end at the window, not at the translator's framebuffer.
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    pc_gx_check_gl_error("VR coop window");
    return true;
}

bool bw_render_read_window(int source, std::vector<uint8_t>* pixels, int32_t* width, int32_t* height) {
    if (!pc_gl_loaded() || !pc_gl.glBindFramebuffer || !pixels) return false;
    GLuint framebuffer = 0;
    int32_t w = 0, h = 0;
    // Framebuffer 0 has no record here, so its size comes from SDL in drawable pixels.
    if (source == kWindowSourceDefault) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (!window) return false;
        SDL_GL_GetDrawableSize(window, &w, &h);
    } else if (!source_target(source, &framebuffer, &w, &h)) {
        return false;
    }
    if (w < 1 || h < 1) return false;
    const PcHostHeapScope cHeap;
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    GLint previous = 0;
    // The read binding is put back after the copy, so a caller in the middle of a pass keeps its
    // own.
    pc_gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    pc_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    pixels->resize(rows.size());
    const size_t stride = size_t(w) * 4;
    // Turns GL's bottom-first rows into top-first: with h = 3, output row 0 is GL row 2.
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(&rows[size_t(h - 1 - y) * stride], stride, &(*pixels)[size_t(y) * stride]);
    // Makes the picture opaque, whatever alpha the draws left in the target.
    for (size_t i = 3; i < pixels->size(); i += 4) (*pixels)[i] = 255;
    *width = w;
    *height = h;
    return true;
}

void bw_render_coop_debug_bind(const char* label) {
    MonitorTarget& s = coopTargetState();
    // `binds` has already counted the current bind, so the first one is number 1.
    if (!kDebug.on() || !s.bound || s.binds % kDebugEvery > 3 || !pc_gl_loaded()) return;
    // Draws still queued would be missing from the sampled pixels.
    pc_gx_flush_batch();
    const int32_t w = s.width, h = s.height;
    // The centre, the left and right quarters, then a point below and one above the centre, as GL
    // counts y from the bottom.
    const int32_t at[5][2] = {{w / 2, h / 2}, {w / 4, h / 2}, {3 * w / 4, h / 2}, {w / 2, h / 4}, {w / 2, 3 * h / 4}};
    uint8_t px[5][4] = {};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int i = 0; i < 5; ++i) pc_gl.glReadPixels(at[i][0], at[i][1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px[i]);
    GLint drawFb = 0, viewport[4] = {};
    pc_gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
    pc_gl.glGetIntegerv(GL_VIEWPORT, viewport);
    const PcGxScreenState& screen = pc_gx_screen();
    std::printf(
        "[VR coop] debug: bind %d %s: %llu draws, draw fb %d (target %u), viewport %d %d %d %d, render "
        "%dx%d aspect %.3f subrect %d ui43 %d hudWide %d, pixels (%d %d %d) (%d %d %d) (%d %d %d) (%d %d "
        "%d) (%d %d %d)\n",
        s.binds, label, 0ull, drawFb, s.framebuffer, viewport[0], viewport[1], viewport[2], viewport[3],
        screen.render_w, screen.render_h, screen.display_aspect, screen.subrect_on ? 1 : 0, screen.mapping_43 ? 1 : 0,
        screen.hud_wide ? 1 : 0, px[0][0], px[0][1], px[0][2], px[1][0], px[1][1], px[1][2], px[2][0], px[2][1],
        px[2][2], px[3][0], px[3][1], px[3][2], px[4][0], px[4][1], px[4][2]);
    std::fflush(stdout);
}

void bw_render_coop_reset_for_tests() {
    MonitorTarget& s = coopTargetState();
    if (s.bound) bw_render_coop_unbind();
    bw_render_coop_release_target();
    // Release keeps the bind and warning counters; this zeroes them, so the log limits start
    // afresh.
    s = MonitorTarget{};
}
