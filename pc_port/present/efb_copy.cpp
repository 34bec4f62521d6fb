// Framebuffer copies, copy clears, the kept frame and the region blur. Every
// texture here is single-sampled RGBA8 and lives for the run once made; only
// a size change reallocates, so a copy made every frame costs one blit.
#include "pc_port/present/efb_copy.h"

#include <cstdio>
#include <mutex>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/present.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/texture/texture_registry.h"

namespace {

// With this set, pc_gx_copy_tex returns before it touches GL or the registry.
const PcEnvSwitch kNoEfbCopy("ZIBBET_NO_EFB_COPY", PcEnvRule::Present);
// Turns off the stereo pair, and with it the rule that a copy in an eye pass takes the whole
// render area as its source.
const PcEnvSwitch kOldEfbCopy("BRIMWATER_TEST_OLD_EFB_COPY", PcEnvRule::Present);
const PcEnvSwitch kDebugEfb("BRIMWATER_DEBUG_EFB", PcEnvRule::Present);
// Takes the halving chain out of pair copies, leaving one direct blit an eye.
const PcEnvSwitch kSparseCopy("BRIMWATER_TEST_SPARSE_COPY", PcEnvRule::Present);
const PcEnvValue kDepthStencil("ZIBBET_DEPTH_STENCIL");

// A copy in this format is sampled through its alpha channel alone, and it is the one format that
// may become the round shadow mask.
constexpr uint32_t kAlphaCopyFormat = 39;

// The mask's texture belongs to the texture registry; here are its framebuffer and the size of one
// eye's half, which tells when to reallocate.
struct MaskTarget {
    uint32_t framebuffer = 0;
    int32_t w = 0, h = 0;
};

struct KeptFrame {
    uint32_t texture = 0, framebuffer = 0;
    int32_t w = 0, h = 0;
    // False from the start of a keep until its blit is done, so a failed keep cannot show an older
    // picture.
    bool valid = false;
    bool stereo_world = false;
};

struct BlurTarget {
    uint32_t texture = 0, framebuffer = 0;
    int32_t w = 0, h = 0;
};

// A handle of 0 means the object has not been made yet; the functions below make it on first use
// and then keep it.
struct CopyState {
    PcGxCopySettings settings;
    PcGxCopyTextures textures;
    uint32_t copy_framebuffer = 0;
    uint32_t pair_framebuffer = 0;
    MaskTarget mask;
    PcGxHalvingChain chain;
    KeptFrame kept;
    BlurTarget blur[2];
    uint64_t debug_copies = 0;
    bool drawn = false;
    bool undrawn_copy_told = false;
};

CopyState g_copy;

bool scene_ready() { return pc_gx_scene_ready(); }
uint32_t scene_framebuffer() { return g_gx_backend.render_target_framebuffer; }

bool copy_entry_points() { return pc_gl.glBlitFramebuffer && pc_gl.glGenFramebuffers && pc_gl.glBindFramebuffer; }

// Draws still waiting belong to the state before the change, so they go out first.
void state_change() {
    pc_gx_draw_pending();
    ++g_gx.gl_state_changes;
}

// Leaves the texture bound, which set_swizzle needs. The new storage has no defined content until
// something is blitted into it. There is one level, so the filter must be one without mipmaps, or
// the texture would be incomplete.
void allocate_rgba(uint32_t texture, int32_t w, int32_t h, GLint filter) {
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The bind above went past the cached bindings, which would otherwise name a texture that is
    // no longer bound.
    pc_gx_forget_texture_bindings();
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

uint32_t new_texture() {
    GLuint t = 0;
    pc_gl.glGenTextures(1, &t);
    return t;
}

uint32_t new_framebuffer() {
    GLuint f = 0;
    pc_gl.glGenFramebuffers(1, &f);
    return f;
}

void attach_draw(uint32_t framebuffer, uint32_t texture) {
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    pc_gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

// Copies colour alone. A blit is clipped by the scissor test, so callers turn that off first; both
// framebuffer bindings are replaced, so they end with bind_scene().
void blit(uint32_t read, uint32_t draw, const int32_t s[4], const int32_t d[4], GLenum filter) {
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    pc_gl.glBlitFramebuffer(s[0], s[1], s[2], s[3], d[0], d[1], d[2], d[3], GL_COLOR_BUFFER_BIT, filter);
}

void bind_scene() { pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer()); }

bool scissor_was_on() { return pc_gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }
void set_scissor_test(bool on) {
    if (on)
        pc_gl.glEnable(GL_SCISSOR_TEST);
    else
        pc_gl.glDisable(GL_SCISSOR_TEST);
}

// Works on the texture bound at the moment, so it must directly follow the call that bound it.
void set_swizzle(uint32_t format) {
    GLint sw[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (format == kAlphaCopyFormat) {
        sw[0] = sw[1] = sw[2] = sw[3] = GL_ALPHA;
    } else if (format == 32 || format == 34 || format == 35 || format <= 3) {
        // These formats hold one value, which shaders then find in all four channels, alpha
        // included.
        sw[0] = sw[1] = sw[2] = sw[3] = GL_RED;
    } else if (format == 4) {
        // This format has no alpha of its own, so it reads as opaque whatever the scene's alpha
        // held.
        sw[3] = GL_ONE;
    }
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, sw[0]);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, sw[1]);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, sw[2]);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, sw[3]);
}

PcVrEyeTargets eye_targets() {
    PcVrEyeTargets e;
    bw_render_eye_targets(&e);
    return e;
}

bool stereo_eye_pass() { return bw_render_in_world_pass() && bw_render_stereo_rendering(); }

// The round shadows' alpha copy in a stereo frame: both eyes' halves into one
// mask the texture load binds for the copy's address in this frame.
bool make_round_shadow_mask(void* destination, const PcVrEyeTargets& eye) {
    // An eye of 2000x1800 gives halves of 1000x900 and so a mask of 2000x900, the left eye in
    // columns 0 to 999.
    const int32_t w = eye.width / 2, h = eye.height / 2;
    PcTexRegistry& r = pc_tex_registry();
    PcRoundShadowMask& mask = r.round_shadow;
    if (!mask.texture) mask.texture = new_texture();
    if (g_copy.mask.w != w || g_copy.mask.h != h) {
        allocate_rgba(mask.texture, 2 * w, h, GL_LINEAR);
        set_swizzle(kAlphaCopyFormat);
        g_copy.mask.w = w;
        g_copy.mask.h = h;
        std::printf(
            "[VR shadow] round shadows: their mask %dx%d an eye (half the eye's %dx%d, as the Vantor's half "
            "of its frame; the game's copy is %dx%d)\n",
            w, h, eye.width, eye.height, g_copy.settings.dst_w, g_copy.settings.dst_h);
        std::fflush(stdout);
    }
    if (!g_copy.mask.framebuffer) g_copy.mask.framebuffer = new_framebuffer();
    const bool scissor = scissor_was_on();
    // The scissor box belongs to the scene and would cut the blits into the mask; its state is put
    // back once the scene is bound again.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    attach_draw(g_copy.mask.framebuffer, mask.texture);
    // Exactly twice the half size: an eye 2001 wide is read to column 2000, so the linear filter
    // averages whole 2x2 blocks.
    const int32_t src[4] = {0, 0, 2 * w, 2 * h};
    // The rows run from h down to 0, which turns the picture over: GL's bottom row lands in the
    // last row of the mask.
    const int32_t left[4] = {0, h, w, 0};
    const int32_t right[4] = {w, h, 2 * w, 0};
    blit(eye.left_framebuffer, g_copy.mask.framebuffer, src, left, GL_LINEAR);
    blit(eye.right_framebuffer, g_copy.mask.framebuffer, src, right, GL_LINEAR);
    bind_scene();
    set_scissor_test(scissor);
    std::lock_guard<std::mutex> hold(r.lock);
    // Address and frame are written after both blits, so whoever finds them under the lock is led
    // to a mask whose copy has been issued.
    mask.address = pc_tex_key(destination);
    mask.frame = pc_gx_frame_number();
    return true;
}

// The copy record of the destination, its texture at the wanted size.
PcEfbCopy& copy_record(void* destination, int32_t w, int32_t h) {
    PcTexRegistry& r = pc_tex_registry();
    PcHostHeapScope host_heap;
    // Other threads read the registry under its lock; the insertion takes it
    // too, so a reader never meets a map that is growing.
    std::lock_guard<std::mutex> hold(r.lock);
    // The first copy to a destination inserts an empty record here; later ones find it again by
    // the same key.
    PcEfbCopy& rec = r.efb_copies[pc_tex_key(destination)];
    if (!rec.texture) rec.texture = new_texture();
    if (rec.width == static_cast<uint32_t>(w) && rec.height == static_cast<uint32_t>(h)) {
        // The same size keeps the storage, but the texture must still end up bound, as it does
        // after allocate_rgba, for the swizzle that follows.
        pc_gl.glBindTexture(GL_TEXTURE_2D, rec.texture);
        pc_gx_forget_texture_bindings();
    } else {
        allocate_rgba(rec.texture, w, h, GL_LINEAR);
        rec.width = static_cast<uint32_t>(w);
        rec.height = static_cast<uint32_t>(h);
    }
    return rec;
}

// Notes a texture once as holding two eyes side by side. The list takes 8 entries; a further
// texture is left out of it, though its copy is still made.
void note_pair_texture(uint32_t texture) {
    PcGxCopyTextures& t = g_copy.textures;
    if (texture == pc_tex_registry().round_shadow.texture) return;
    for (uint32_t i = 0; i < t.count; ++i)
        if (t.list[i] == texture) return;
    if (t.count < 8) t.list[t.count++] = texture;
}

void delete_chain() {
    PcGxHalvingChain& c = g_copy.chain;
    for (int i = 0; i < c.count; ++i) {
        if (pc_gl.glDeleteFramebuffers) pc_gl.glDeleteFramebuffers(1, &c.steps[i].framebuffer);
        pc_gl.glDeleteTextures(1, &c.steps[i].texture);
        // Cleared to 0, so a later pass does not delete the same names again.
        c.steps[i] = PcGxHalvingStep{};
    }
    c.count = 0;
}

void build_chain(const PcVrEyeTargets& eye) {
    PcGxHalvingChain& c = g_copy.chain;
    const int32_t dw = g_copy.settings.dst_w, dh = g_copy.settings.dst_h;
    // The steps depend on these four sizes alone, so the chain is rebuilt just when one of them
    // changes.
    if (c.eye_w == eye.width && c.eye_h == eye.height && c.dst_w == dw && c.dst_h == dh) return;
    delete_chain();
    c.eye_w = eye.width;
    c.eye_h = eye.height;
    c.dst_w = dw;
    c.dst_h = dh;
    // Room for six steps, the limit pc_gx_halving_sizes keeps to.
    int32_t ws[6], hs[6];
    c.count = pc_gx_halving_sizes(eye.width, eye.height, dw, dh, ws, hs);
    for (int i = 0; i < c.count; ++i) {
        PcGxHalvingStep& s = c.steps[i];
        s.width = ws[i];
        s.height = hs[i];
        s.texture = new_texture();
        allocate_rgba(s.texture, s.width, s.height, GL_LINEAR);
        s.framebuffer = new_framebuffer();
        attach_draw(s.framebuffer, s.texture);
    }
    std::printf("[VR] EFB copies: each eye %dx%d -> %dx%d through %d halving step%s\n", eye.width, eye.height, dw, dh,
                c.count, c.count == 1 ? "" : "s");
    std::fflush(stdout);
}

// One eye down the chain into its half of the pair texture.
void eye_through_chain(uint32_t eye_fb, const PcVrEyeTargets& eye, const int32_t dst[4]) {
    const PcGxHalvingChain& c = g_copy.chain;
    uint32_t from = eye_fb;
    int32_t src[4] = {0, 0, eye.width, eye.height};
    // Each pass reads the whole of the picture before it and fills the whole of its own step,
    // which then becomes the source.
    for (int i = 0; i < c.count; ++i) {
        const int32_t whole[4] = {0, 0, c.steps[i].width, c.steps[i].height};
        blit(from, c.steps[i].framebuffer, src, whole, GL_LINEAR);
        from = c.steps[i].framebuffer;
        for (int k = 0; k < 4; ++k) src[k] = whole[k];
    }
    // The last blit covers what is left of the shrink and turns the picture over, as the
    // destination's rows run downwards. With no steps in the chain it reads the eye itself.
    blit(from, g_copy.pair_framebuffer, src, dst, GL_LINEAR);
}

void copy_pair(uint32_t texture, int32_t w, int32_t h, const PcVrEyeTargets& eye) {
    note_pair_texture(texture);
    if (!g_copy.pair_framebuffer) g_copy.pair_framebuffer = new_framebuffer();
    attach_draw(g_copy.pair_framebuffer, texture);
    // Here w is the width of one eye's half; the texture is 2 * w wide, with the right eye
    // starting at column w.
    const int32_t left[4] = {0, h, w, 0};
    const int32_t right[4] = {w, h, 2 * w, 0};
    if (kSparseCopy.on()) {
        // One linear blit mixes at most four neighbouring pixels for each result, so a large
        // shrink skips the pixels between. The chain avoids that by going down in halves.
        const int32_t whole[4] = {0, 0, eye.width, eye.height};
        blit(eye.left_framebuffer, g_copy.pair_framebuffer, whole, left, GL_LINEAR);
        blit(eye.right_framebuffer, g_copy.pair_framebuffer, whole, right, GL_LINEAR);
    } else {
        build_chain(eye);
        eye_through_chain(eye.left_framebuffer, eye, left);
        eye_through_chain(eye.right_framebuffer, eye, right);
    }
    bind_scene();
}

void debug_line(void* destination, bool pair, const PcGxPixelRect& src, uint32_t texture) {
    if (!kDebugEfb.on()) return;
    // The count is tested before it goes up, so the first copy prints, then the 301st, and so on.
    if (g_copy.debug_copies++ % 300 != 0) return;
    const PcGxCopySettings& s = g_copy.settings;
    std::printf("[EFB] copy dest=%p %dx%d fmt=%u stereo=%d pair=%d src %d,%d %dx%d tex %u\n", destination, s.dst_w,
                s.dst_h, s.dst_format, stereo_eye_pass() ? 1 : 0, pair ? 1 : 0, src.x, src.y, src.w, src.h, texture);
    std::fflush(stdout);
}

// Clears colour and depth inside the rectangle, as glClear obeys the scissor box. The scissor test
// is left on, so the caller puts its own setting back.
void clear_source(const PcGxPixelRect& src) {
    const PcGxCopyClear& cc = g_copy.settings.clear;
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gl.glScissor(src.x, src.y, src.w, src.h);
    pc_gl.glClearColor(cc.color[0], cc.color[1], cc.color[2], cc.color[3]);
    pc_gl.glClearDepth(cc.depth);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The game's scissor again: the clear changed GL's box behind the cache.
    pc_gx_bump_mapping_generation();
    int32_t s[4];
    pc_gx_get_scissor_request(s);
    pc_gx_set_scissor(s[0], s[1], s[2], s[3]);
}

bool keep_entry_points() {
    return pc_gl.glBlitFramebuffer && pc_gl.glBindFramebuffer && pc_gl.glGenFramebuffers &&
           pc_gl.glFramebufferTexture2D;
}

void blit_scene_region(uint32_t read, uint32_t draw, const int32_t s[4], const int32_t d[4]) {
    blit(read, draw, s, d, GL_LINEAR);
}

} // namespace

const PcGxCopySettings& pc_gx_copy_settings() { return g_copy.settings; }
const PcGxCopyTextures& pc_gx_copy_textures() { return g_copy.textures; }
const PcGxCopyClear& pc_gx_copy_clear() { return g_copy.settings.clear; }
const PcGxHalvingChain& pc_gx_halving_chain() { return g_copy.chain; }

// Kept in the game's own coordinates; pc_gx_copy_tex maps them to pixels at the time of the copy,
// with the mapping then in force.
void pc_gx_set_copy_src(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    uint16_t* s = g_copy.settings.src;
    s[0] = x;
    s[1] = y;
    s[2] = width;
    s[3] = height;
}

void pc_gx_set_copy_dst(uint16_t width, uint16_t height, uint32_t format) {
    g_copy.settings.dst_w = width;
    g_copy.settings.dst_h = height;
    g_copy.settings.dst_format = format;
}

void pc_gx_set_copy_clear(uint32_t rgba, uint32_t depth) {
    PcGxCopyClear c;
    // The lowest byte is the first channel: 0xFF000080 gives 128 / 255, about 0.502, then 0, 0 and
    // 1.0.
    for (int k = 0; k < 4; ++k) c.color[k] = static_cast<float>((rgba >> (8 * k)) & 0xFF) / 255.0f;
    // The low 24 bits are scaled to 0..1, so 0xFFFFFF gives 1.0; higher bits are dropped.
    c.depth = static_cast<float>(depth & 0xFFFFFF) / 16777215.0f;
    g_copy.settings.clear = c;
    g_copy.settings.clear_other = c;
}

bool pc_gx_stereo_pair_copy_on() {
    if (kOldEfbCopy.on()) return false;
    // A pair needs an eye pass in the world and a program that can draw for both eyes; the
    // framebuffers of both eyes are checked after that.
    if (!stereo_eye_pass() || !bw_render_stereo_program_available()) return false;
    const PcVrEyeTargets e = eye_targets();
    return e.left_framebuffer != 0 && e.right_framebuffer != 0;
}

// Halves each side for as long as it stays at or above the wanted size. An eye of 2000x1800 going
// to 320x224 gives 1000x900, 500x450 and 500x225: the third step halves the height alone, since a
// width of 250 would be too small. The caller's last blit does the rest.
int pc_gx_halving_sizes(int32_t eye_w, int32_t eye_h, int32_t dst_w, int32_t dst_h, int32_t out_w[6],
                        int32_t out_h[6]) {
    int32_t u = eye_w, v = eye_h;
    int n = 0;
    while (n < 6) {
        const int32_t h2 = v / 2, w2 = u / 2;
        if (h2 >= dst_h) {
            // Half of 0 is 0 again, so without this test a wanted size of 0 would fill the list
            // with steps that change nothing.
            if (h2 == v && (w2 < dst_w || w2 == u)) break;
            v = h2;
            if (w2 >= dst_w) u = w2;
        } else if (w2 >= dst_w) {
            if (w2 == u) break;
            u = w2;
        } else {
            break;
        }
        out_w[n] = u;
        out_h[n] = v;
        ++n;
    }
    return n;
}

// A test run that has the driver rasterise only the frames near its dumps
// (ZIBBET_FRAME_DUMP_DRAWN_BEFORE) copies nothing drawn in the other frames:
// a picture the game copies once and keeps (a map made as its page opens)
// is then blank. Said once, for the run that finds such a picture missing.
void note_copy_undrawn() {
    if (pc_gx_frame_rasterised_now() || g_copy.undrawn_copy_told) return;
    g_copy.undrawn_copy_told = true;
    std::printf(
        "[PC Port] frame %llu: a texture copy in a frame the driver does not rasterise "
        "(ZIBBET_FRAME_DUMP_DRAWN_BEFORE): the copy holds nothing drawn\n",
        static_cast<unsigned long long>(pc_gx_frame_number()));
    std::fflush(stdout);
}

// Copies the scene into the texture kept for this destination address, in an eye pass as both eyes
// side by side where that is possible. With `clear` the source is wiped afterwards, as the
// settings ask. A missing destination, a size of 0 or a scene that is not ready makes the call do
// nothing.
void pc_gx_copy_tex(void* destination, bool clear) {
    const PcGxCopySettings& s = g_copy.settings;
    if (kNoEfbCopy.on() || !destination || !scene_ready() || !copy_entry_points() || s.dst_w == 0 || s.dst_h == 0)
        return;
    // What the game drew before the copy must be in the framebuffer before it is read.
    pc_gx_draw_pending();
    pc_gx_flush_batch();
    note_copy_undrawn();
    // The driver allocates as it compiles its blits (on the first copy of a
    // kind), through the program's operator new: on the C heap, never in the
    // game heap current at the copy, which a stage's heap fills to the brim.
    PcHostHeapScope host_heap;
    ++g_gx.gl_state_changes;
    const bool pair = pc_gx_stereo_pair_copy_on();
    const PcVrEyeTargets eye = eye_targets();
    // The mask cannot stand in for a copy that also clears, and an eye one pixel wide or high
    // would give a half of 0. On this path the copy's own record and check value stay as they
    // were.
    if (s.dst_format == kAlphaCopyFormat && !clear && !bw_render_shadow_test(0) && pair && eye.width > 1 &&
        eye.height > 1) {
        make_round_shadow_mask(destination, eye);
        return;
    }
    const int32_t w = s.dst_w, h = s.dst_h;
    // A pair doubles the width, so a destination that changes between pair and single copies has
    // its texture reallocated.
    PcEfbCopy& rec = copy_record(destination, pair ? 2 * w : w, h);
    const uint32_t texture = rec.texture;
    // The swizzle stays with the texture, and the format can change while the size does not, so it
    // is set again at each copy.
    set_swizzle(s.dst_format);
    g_copy.textures.current = texture;
    if (!g_copy.copy_framebuffer) g_copy.copy_framebuffer = new_framebuffer();
    attach_draw(g_copy.copy_framebuffer, texture);
    const bool stereo = stereo_eye_pass();
    // An eye pass that cannot make a pair still reads the left eye when there is one, and
    // otherwise the scene.
    const uint32_t read = stereo && eye.left_framebuffer ? eye.left_framebuffer : scene_framebuffer();
    PcGxPixelRect src = pc_gx_map_rect(s.src[0], s.src[1], s.src[2], s.src[3]);
    // In an eye pass the mapped rectangle gives way to the whole render area, and a clear after
    // the copy covers that same area.
    if (stereo && !kOldEfbCopy.on()) src = PcGxPixelRect{0, 0, pc_gx_screen().render_w, pc_gx_screen().render_h};
    const bool scissor = scissor_was_on();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    debug_line(destination, pair, src, texture);
    if (!pair) {
        const int32_t from[4] = {src.x, src.y, src.x + src.w, src.y + src.h};
        // Height first and 0 last turns the picture over, so the single copy has the same row
        // order as each half of a pair.
        const int32_t to[4] = {0, h, w, 0};
        blit(read, g_copy.copy_framebuffer, from, to, GL_LINEAR);
    } else {
        copy_pair(texture, w, h, eye);
        set_scissor_test(scissor);
    }
    bind_scene();
    // The clear comes after the blit, or the copy would hold the clear colour, and after
    // bind_scene(), as it works on the bound framebuffer.
    if (clear) clear_source(src);
    // Needed after the clear too, which leaves the scissor test on.
    set_scissor_test(scissor);
    // Worked out before the lock is taken, so other threads wait just for the one store.
    const uint64_t check = pc_gx_efb_check_value(destination);
    std::lock_guard<std::mutex> hold(pc_tex_registry().lock);
    rec.check = check;
}

// Gives storage to the texture the caller has bound. Depth has 24 bits either way; the setting
// decides whether stencil is packed beside it.
void pc_gx_depth_storage(int width, int height) {
    if (pc_gx_depth_with_stencil())
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                           GL_UNSIGNED_INT_24_8, nullptr);
    else
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                           GL_UNSIGNED_INT, nullptr);
}

bool pc_gx_depth_with_stencil() {
    const char* v = kDepthStencil.text();
    // Without the setting stencil is included; once it is set, a text that does not begin with '1'
    // leaves stencil out.
    return !v || v[0] == '1';
}

bool pc_gx_keep_frame() {
    KeptFrame& k = g_copy.kept;
    k.valid = false;
    if (!scene_ready() || !keep_entry_points()) return false;
    pc_gx_draw_pending();
    const PcGxScreenState& scr = pc_gx_screen();
    if (!k.texture) k.texture = new_texture();
    if (!k.framebuffer) k.framebuffer = new_framebuffer();
    // Reallocated when the render size changes. The framebuffer is attached here alone, since new
    // storage keeps the same texture name.
    if (k.w != scr.render_w || k.h != scr.render_h) {
        allocate_rgba(k.texture, scr.render_w, scr.render_h, GL_NEAREST);
        attach_draw(k.framebuffer, k.texture);
        k.w = scr.render_w;
        k.h = scr.render_h;
    }
    state_change();
    pc_gx_bump_mapping_generation();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    // Source and target have the same size, so the nearest filter copies pixel for pixel and the
    // kept picture does not soften.
    const int32_t whole[4] = {0, 0, k.w, k.h};
    blit(scene_framebuffer(), k.framebuffer, whole, whole, GL_NEAREST);
    bind_scene();
    pc_gl.glEnable(GL_SCISSOR_TEST);
    k.valid = true;
    k.stereo_world = bw_render_world_pass_this_frame();
    return true;
}

bool pc_gx_show_kept_frame() {
    KeptFrame& k = g_copy.kept;
    const PcGxScreenState& scr = pc_gx_screen();
    // A picture of another render size is refused, not stretched; the caller learns from false
    // that nothing was shown.
    if (!k.valid || k.w != scr.render_w || k.h != scr.render_h || !scene_ready() || !keep_entry_points()) return false;
    state_change();
    pc_gx_bump_mapping_generation();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    const int32_t whole[4] = {0, 0, k.w, k.h};
    blit(k.framebuffer, scene_framebuffer(), whole, whole, GL_NEAREST);
    bind_scene();
    pc_gl.glEnable(GL_SCISSOR_TEST);
    // The blit is not a draw call, so the frame has to be marked as drawn by hand.
    pc_gx_mark_drawn();
    bw_render_set_restored_frame(true);
    return true;
}

// Returns 1 when the target is ready at this size and 0 for an index other than 0 or 1 or a
// missing GL function. A changed size replaces the storage and loses the old content.
int pc_gx_ensure_blur_target(int index, int32_t width, int32_t height) {
    if (index < 0 || index > 1 || !pc_gl.glGenFramebuffers || !pc_gl.glFramebufferTexture2D) return 0;
    BlurTarget& b = g_copy.blur[index];
    if (!b.framebuffer) b.framebuffer = new_framebuffer();
    if (!b.texture) b.texture = new_texture();
    if (b.w == width && b.h == height) return 1;
    allocate_rgba(b.texture, width, height, GL_LINEAR);
    attach_draw(b.framebuffer, b.texture);
    b.w = width;
    b.h = height;
    return 1;
}

// Shrinks the region into a small target, moves it between that one and a smaller one, and
// stretches it back over the scene; the linear filter does the blurring.
void pc_gx_blur_region(int32_t x, int32_t y, int32_t width, int32_t height, int32_t passes) {
    if (!scene_ready() || !pc_gl.glBlitFramebuffer || !pc_gl.glBindFramebuffer) return;
    const PcGxMapping m = pc_gx_current_mapping();
    // The edges are mapped and cut to whole pixels one by one, and the size is taken from them, so
    // regions that share an edge in the game's units meet without a gap.
    const int32_t left = static_cast<int32_t>(x * m.sx + m.ox);
    const int32_t right = static_cast<int32_t>((x + width) * m.sx + m.ox);
    const int32_t top = static_cast<int32_t>(y * m.sy + m.oy);
    const int32_t bottom = static_cast<int32_t>((y + height) * m.sy + m.oy);
    const int32_t pw = right - left, ph = bottom - top;
    // Sizes are tested after the mapping: a region under 9 pixels on either side stays sharp.
    if (pw < 9 || ph < 9) return;
    // Sides above 15 pixels use a quarter and an eighth: 100 gives 25 and 12. From 9 to 15 they
    // are fixed at 4 and 2, where the shifts would give 3 or less and 1.
    const int32_t w0 = pw > 15 ? pw >> 2 : 4, w1 = pw > 15 ? pw >> 3 : 2;
    const int32_t h0 = ph > 15 ? ph >> 2 : 4, h1 = ph > 15 ? ph >> 3 : 2;
    if (!pc_gx_ensure_blur_target(0, w0, h0) || !pc_gx_ensure_blur_target(1, w1, h1)) return;
    state_change();
    pc_gx_bump_mapping_generation();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    const int32_t rh = pc_gx_screen().render_h;
    // GL counts rows from the bottom: with a render height of 720, a top of 100 and a bottom of
    // 300 become rows 420 to 620.
    const int32_t region[4] = {left, rh - bottom, right, rh - top};
    const int32_t l0[4] = {0, 0, w0, h0}, l1[4] = {0, 0, w1, h1};
    blit_scene_region(scene_framebuffer(), g_copy.blur[0].framebuffer, region, l0);
    // A count of 0 or below still makes one pass. More passes widen the blur, as each trip to the
    // smaller target and back spreads the pixels further.
    for (int32_t i = 0; i < (passes > 1 ? passes : 1); ++i) {
        blit_scene_region(g_copy.blur[0].framebuffer, g_copy.blur[1].framebuffer, l0, l1);
        blit_scene_region(g_copy.blur[1].framebuffer, g_copy.blur[0].framebuffer, l1, l0);
    }
    blit_scene_region(g_copy.blur[0].framebuffer, scene_framebuffer(), l0, region);
    bind_scene();
    pc_gl.glEnable(GL_SCISSOR_TEST);
}

// Returns the framebuffer that was bound, for the caller to hand to pc_gx_bind_framebuffer later.
// A 0 can also mean that a GL function is missing and nothing was bound.
uint32_t pc_gx_bind_window_framebuffer() {
    if (!pc_gl.glBindFramebuffer || !pc_gl.glGetIntegerv) return 0;
    GLint before = 0;
    pc_gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return static_cast<uint32_t>(before);
}

void pc_gx_bind_framebuffer(uint32_t framebuffer) {
    if (pc_gl.glBindFramebuffer) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

uint32_t pc_gx_get_scene_colour_texture() { return scene_ready() ? g_gx_backend.render_target_color : 0; }
uint32_t pc_gx_get_scene_depth_texture() {
    // The depth texture is handed out just when the backend marks it as readable; 0 tells the
    // caller to do without.
    return g_gx_backend.render_target_depth_readable ? g_gx_backend.render_target_depth : 0;
}

void pc_gx_mark_drawn() { g_copy.drawn = true; }
bool pc_gx_drawn_since_present() { return g_copy.drawn; }
void pc_gx_clear_drawn() { g_copy.drawn = false; }

// Puts the copy settings back to their defaults as well as the handles, without a GL call. The
// next use makes new objects, and a kept frame can no longer be shown.
void pc_gx_reset_efb_copies() { g_copy = CopyState{}; }
