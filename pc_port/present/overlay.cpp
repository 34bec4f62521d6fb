// Overlay quads, solid fills, the UI overlay and the side bars. Each
// operation that draws with its own program hands GL back to the translator
// afterwards: its vertex array, buffer and program, fresh generations and an
// empty texture-unit record, so the next draw applies its state again.
#include "pc_port/present/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/post.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shaders.h"
#include "pc_port/present/screen_map.h"

namespace {

// The four corners come from gl_VertexID, so no vertex buffer is needed: ids 0 to 3 give (0,0),
// (1,0), (0,1), (1,1) as a strip. uRect holds the centre and half size in device units, uRot the
// cosine, sine and the width/height ratio. x is scaled by that ratio before the turn and divided
// by it after, otherwise a turned quad would shear on a target that is not square.
constexpr const char* kQuadVs =
    "#version 330 core\n"
    "uniform vec4 uRect;\n"
    "uniform vec4 uRot;\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));\n"
    "    vUV = vec2(c.x, 1.0 - c.y);\n"
    "    vec2 local = (2.0 * c - 1.0) * uRect.zw;\n"
    "    vec2 p = vec2(local.x * uRot.z, local.y);\n"
    "    vec2 q = vec2(p.x * uRot.x - p.y * uRot.y, p.x * uRot.y + p.y * uRot.x);\n"
    "    gl_Position = vec4(uRect.x + q.x / uRot.z, uRect.y + q.y, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kQuadFs =
    "#version 330 core\n"
    "in vec2 vUV;\n"
    "out vec4 oColour;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec4 uColor;\n"
    "void main() { oColour = texture(uTex, vUV) * uColor; }\n";
constexpr const char* kSolidFs =
    "#version 330 core\n"
    "in vec2 vUV;\n"
    "out vec4 oColour;\n"
    "uniform vec4 uColor;\n"
    "void main() { oColour = uColor; }\n";
// The canvas-to-device rewrite of the positions runs here, from the fit the
// draw computes (x' = x * uFit.x + uFit.y, y' = y * uFit.z + uFit.w), so the
// vertices go to the buffer as the caller made them.
constexpr const char* kUiVs =
    "#version 330 core\n"
    "uniform vec4 uFit;\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUV;\n"
    "layout(location = 2) in vec4 aCol;\n"
    "layout(location = 3) in float aTex;\n"
    "out vec2 vUV;\n"
    "out vec4 vCol;\n"
    "out float vTex;\n"
    "void main() {\n"
    "    vUV = aUV;\n"
    "    vCol = aCol;\n"
    "    vTex = aTex;\n"
    "    gl_Position = vec4(aPos.x * uFit.x + uFit.y, aPos.y * uFit.z + uFit.w, 0.0, 1.0);\n"
    "}\n";
// vTex picks the source for each vertex: 0 gives the plain vertex colour, 1 scales its alpha by
// the mask's red channel, and a value above 1.5 takes the atlas texel times the colour. The mask
// is stored as GL_R8, so .r is its one channel.
constexpr const char* kUiFs =
    "#version 330 core\n"
    "in vec2 vUV;\n"
    "in vec4 vCol;\n"
    "in float vTex;\n"
    "out vec4 oColour;\n"
    "uniform sampler2D uTex;\n"
    "uniform sampler2D uAtlas;\n"
    "void main() {\n"
    "    if (vTex > 1.5) {\n"
    "        oColour = texture(uAtlas, vUV) * vCol;\n"
    "        return;\n"
    "    }\n"
    "    oColour = vec4(vCol.rgb, vCol.a * mix(1.0, texture(uTex, vUV).r, vTex));\n"
    "}\n";

// An id of 0 means not linked yet. The vertex array has no attributes, but a core profile still
// needs one bound to draw.
struct QuadProgram {
    uint32_t id = 0, vao = 0;
    int32_t rect = -1, rot = -1, colour = -1, tex = -1;
};
struct SolidProgram {
    uint32_t id = 0, vao = 0;
    int32_t colour = -1;
};
struct UiProgram {
    uint32_t id = 0, vao = 0, vbo = 0;
    int32_t tex = -1, atlas = -1, fit = -1;
    int64_t capacity = 0; // bytes of the vertex buffer's store
};

// All state that lives between calls, kept in one object so that the reset can replace it with a
// single assignment.
struct OverlayState {
    QuadProgram quad;
    SolidProgram solid;
    UiProgram ui;
    uint32_t mask_texture = 0;
    // Address of the mask last uploaded, used for comparison and not read through.
    const uint8_t* mask_uploaded = nullptr;
    uint32_t atlas_texture = 0;
    int32_t atlas_uploaded = 0;
    // Borrowed from the caller and read at a later draw, so the pixels must stay alive until then.
    const uint8_t* atlas_pixels = nullptr;
    int32_t atlas_w = 0, atlas_h = 0, atlas_generation = 0;
    // Scratch for the strip reads, kept so that its memory is reused from one read to the next.
    std::vector<uint8_t> strip_pixels;
    // Set by a dim of the frame and cleared by whoever takes it, so one dim darkens the window
    // bars at most once.
    bool darken = false;
    uint8_t darken_alpha = 160;
    PcGxPostTarget keep;
    bool kept = false;
    PcGxOverlayStats stats;
};

OverlayState g_ov;

// Both outputs are written even when the answer is false, which means a side is zero or less and
// there is nothing to draw on.
bool drawable(int32_t* w, int32_t* h) {
    const PcGxScreenState& s = pc_gx_screen();
    *w = s.drawable_w;
    *h = s.drawable_h;
    return *w > 0 && *h > 0;
}

// The render size with the scene target, else the drawable.
bool target_size(int32_t* w, int32_t* h) {
    const PcGxScreenState& s = pc_gx_screen();
    const bool scene = pc_gx_scene_ready();
    *w = scene ? s.render_w : s.drawable_w;
    *h = scene ? s.render_h : s.drawable_h;
    return *w > 0 && *h > 0;
}

// Without a scene target the current framebuffer binding stays as it is.
void bind_scene_if_ready() {
    if (pc_gx_scene_ready()) pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
}

// The scissor test is switched off here, so operations that leave it enabled for the translator
// turn it on again themselves.
void overlay_blend_state() {
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDisable(GL_CULL_FACE);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glEnable(GL_BLEND);
    pc_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// What every drawing operation here ends with.
void hand_back() {
    pc_gx_post_rebind_batch();
    pc_gl.glUseProgram(0);
    ++g_gx.state_gen;
    pc_gx_forget_texture_bindings();
    pc_gx_draw_pending();
    pc_gx_bump_mapping_generation();
    pc_gx_forget_bound_program();
}

// Sets the last requested scissor again, because the code here moves the GL box or disables the
// test directly.
void reapply_scissor() {
    int32_t s[4];
    pc_gx_get_scissor_request(s);
    pc_gx_set_scissor(s[0], s[1], s[2], s[3]);
}

// The minifying filter must be set: GL's default expects mipmaps, and with just level 0 uploaded
// the texture would be incomplete.
void texture_params(GLint filter) {
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void upload_mask(const uint8_t* mask, int32_t w, int32_t h) {
    if (!g_ov.mask_texture) pc_gl.glGenTextures(1, &g_ov.mask_texture);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, g_ov.mask_texture);
    // The address is the key: the same pointer counts as already uploaded, whatever its size or
    // bytes, so new contents need a new pointer. The bind above happens either way, since the draw
    // needs the texture on unit 0.
    if (mask == g_ov.mask_uploaded) return;
    // Rows are one byte per texel. With the default alignment of 4, a mask 5 wide would be read
    // with a stride of 8. The default is put back after the upload.
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, mask);
    texture_params(GL_LINEAR);
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_ov.mask_uploaded = mask;
    ++g_ov.stats.mask_uploads;
}

// Works on unit 1 and leaves unit 0 active again, as the mask binding and later code expect.
void upload_atlas() {
    pc_gl.glActiveTexture(GL_TEXTURE1);
    // A missing texture counts as stale by itself, so the first atlas is uploaded even if its
    // generation is 0, the same as the initial record.
    const bool stale = !g_ov.atlas_texture || g_ov.atlas_uploaded != g_ov.atlas_generation;
    if (g_ov.atlas_pixels && stale && g_ov.atlas_w > 0 && g_ov.atlas_h > 0) {
        if (!g_ov.atlas_texture) pc_gl.glGenTextures(1, &g_ov.atlas_texture);
        pc_gl.glBindTexture(GL_TEXTURE_2D, g_ov.atlas_texture);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g_ov.atlas_w, g_ov.atlas_h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           g_ov.atlas_pixels);
        texture_params(GL_LINEAR);
        g_ov.atlas_uploaded = g_ov.atlas_generation;
        ++g_ov.stats.atlas_uploads;
    }
    if (g_ov.atlas_texture) pc_gl.glBindTexture(GL_TEXTURE_2D, g_ov.atlas_texture);
    pc_gl.glActiveTexture(GL_TEXTURE0);
}

// The canvas keeps its shape and is centred in the target: with
// s = min(th / ch, tw / cw) and the offsets ox, oy of the centred canvas,
// x' = (x s + ox) / tw * 2 - 1 and y' = 1 - (y s + oy) / th * 2, as the
// factors of x and y and the constants.
void canvas_fit(int32_t cw, int32_t ch, int32_t tw, int32_t th, float out[4]) {
    const float w = static_cast<float>(tw), h = static_cast<float>(th);
    // For a 640 x 480 canvas in a 1920 x 1080 target, s = min(2.25, 3) = 2.25, ox = 240 and oy =
    // 0. The x factor is 0.00234375 and its constant -0.75, so x = 0 lands on -0.75 and x = 640 on
    // 0.75.
    const float s = std::min(h / static_cast<float>(ch), w / static_cast<float>(cw));
    const float ox = (w - static_cast<float>(cw) * s) / 2.0f, oy = (h - static_cast<float>(ch) * s) / 2.0f;
    out[0] = s / w * 2.0f;
    out[1] = ox / w * 2.0f - 1.0f;
    out[2] = -s / h * 2.0f;
    out[3] = 1.0f - oy / h * 2.0f;
}

// ---- Side bars ----

struct Column {
    // Target pixels with the origin at the bottom left, as glScissor, glReadPixels and
    // glBlitFramebuffer take them. strip is the width of the edge sample, not of a bar.
    int32_t left = 0, bottom = 0, width = 0, height = 0, strip = 0;
};

// The picture column of the current 2D perspective screen between two
// logical rows, in target pixels; false unless the screen is a widened one.
bool picture_column(float top, float bottom, float strip_width, Column* c) {
    const PcGxScreenState& s = pc_gx_screen();
    const float g = s.persp2d;
    // Written as a negated comparison so that a NaN factor is refused as well.
    if (!(g > 1.0f) || !pc_gx_scene_ready() || !pc_gl.glBindFramebuffer) return false;
    // The column is read from the target and the bars painted on it straight
    // through GL: draws still waiting in the batch go first.
    pc_gx_flush_batch();
    // The picture takes lw / g logical units around the middle. With lw = 640 and g = 4/3 it is
    // 480 wide and starts at 80, leaving a bar of 80 on each side.
    const float lw = s.efb_w;
    const PcGxPixelRect r = pc_gx_map_rect(lw / 2.0f - lw / (2.0f * g), top, lw / g, bottom - top);
    c->left = r.x;
    c->bottom = r.y;
    c->width = r.w;
    c->height = r.h;
    // strip_width counts in units of which the picture column holds lw. A column of 1440 pixels
    // with lw = 640 and a strip width of 8 gives 18 pixels. Small values can round to 0, which the
    // callers check for.
    c->strip = static_cast<int32_t>(std::lround(static_cast<float>(r.w) * strip_width / lw));
    return true;
}

// Binds the read side alone, so a caller that draws afterwards must bind the framebuffer for
// drawing itself.
void read_scene_strip(int32_t x, const Column& c, std::vector<float>* out) {
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gx_read_edge_strip(x, c.bottom, c.strip, c.height, out);
}

// Takes RGB triples from 0 to 255 and returns their mean luma from 0 to 1, with both lists
// weighted by their row counts. Empty lists give 0.
float mean_luma(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0.0;
    size_t rows = 0;
    for (const std::vector<float>* v : {&a, &b})
        for (size_t i = 0; i + 2 < v->size(); i += 3, ++rows)
            sum += 0.299 * (*v)[i] + 0.587 * (*v)[i + 1] + 0.114 * (*v)[i + 2];
    return rows ? static_cast<float>(sum / static_cast<double>(rows) / 255.0) : 0.0f;
}

// Copies the columns left of `left` and from right_start to width over the full height, at the
// same coordinates and size. The picture between them is not touched.
void blit_columns(uint32_t from, uint32_t to, int32_t left, int32_t right_start, int32_t width, int32_t height) {
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    pc_gl.glBlitFramebuffer(0, 0, left, height, 0, 0, left, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    pc_gl.glBlitFramebuffer(right_start, 0, width, height, right_start, 0, width, height, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
}

} // namespace

// ---- Programs ----

bool pc_gx_overlay_program() {
    QuadProgram& p = g_ov.quad;
    if (p.id) return true;
    // A null entry point means GL is not loaded. Nothing is recorded, so a later call tries again.
    if (!pc_gl.glCreateProgram) return false;
    char log[1024];
    p.id = pc_gx_post_link(kQuadVs, kQuadFs, "overlay vertex shader", "overlay", false, log, sizeof log);
    if (!p.id) {
        std::printf("[PC Port] overlay program failed to link:\n%s\n", log);
        std::fflush(stdout);
        return false;
    }
    p.rect = pc_gl.glGetUniformLocation(p.id, "uRect");
    p.rot = pc_gl.glGetUniformLocation(p.id, "uRot");
    p.colour = pc_gl.glGetUniformLocation(p.id, "uColor");
    p.tex = pc_gl.glGetUniformLocation(p.id, "uTex");
    if (!p.vao) pc_gl.glGenVertexArrays(1, &p.vao);
    return true;
}

bool pc_gx_solid_program() {
    SolidProgram& p = g_ov.solid;
    if (p.id) return true;
    if (!pc_gl.glCreateProgram) return false;
    char log[64];
    // The vertex shader covers the whole viewport with one triangle, so a caller limits a fill to
    // a rectangle through the scissor box.
    p.id = pc_gx_post_link(pc_gx_post_fullscreen_vs_source(), kSolidFs, "solid vertex shader", "solid", false, log,
                           sizeof log);
    if (!p.id) return false;
    p.colour = pc_gl.glGetUniformLocation(p.id, "uColor");
    if (!p.vao) pc_gl.glGenVertexArrays(1, &p.vao);
    return true;
}

bool pc_gx_ui_overlay_program() {
    UiProgram& p = g_ov.ui;
    if (p.id) return true;
    if (!pc_gl.glCreateProgram || !pc_gl.glGenVertexArrays || !pc_gl.glGenBuffers) return false;
    char log[512];
    p.id = pc_gx_post_link(kUiVs, kUiFs, "ui overlay vertex shader", "ui overlay", false, log, sizeof log);
    if (!p.id) {
        std::printf("[PC GX] UI overlay program failed: %s\n", log);
        std::fflush(stdout);
        return false;
    }
    p.tex = pc_gl.glGetUniformLocation(p.id, "uTex");
    p.atlas = pc_gl.glGetUniformLocation(p.id, "uAtlas");
    p.fit = pc_gl.glGetUniformLocation(p.id, "uFit");
    pc_gl.glGenVertexArrays(1, &p.vao);
    pc_gl.glGenBuffers(1, &p.vbo);
    // The vertex array records the attribute layout together with the buffer bound at each
    // glVertexAttribPointer call, so both are bound first. A draw then needs the array alone, plus
    // the buffer binding for its upload.
    pc_gl.glBindVertexArray(p.vao);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    const GLsizei stride = sizeof(PcGxUiVertex);
    for (GLuint i = 0; i < 4; ++i) pc_gl.glEnableVertexAttribArray(i);
    // The offsets mirror PcGxUiVertex: position at 0, texture coordinate at 8, four colour bytes
    // at 16 and the source selector at 20. Changing that struct means changing these too. The
    // colour bytes are normalised to 0 to 1.
    pc_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    pc_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    pc_gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    pc_gl.glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    // Puts the translator's vertex array and buffer back, since the program may be built in the
    // middle of a frame.
    pc_gx_post_rebind_batch();
    return true;
}

// ---- Quads and fills ----

void pc_gx_overlay_begin() {
    int32_t w, h;
    // Must run before the quads of a group: they rely on the framebuffer, viewport, blending,
    // program, vertex array and texture unit set here and do not set them again.
    if (!pc_gx_overlay_program() || !drawable(&w, &h)) return;
    pc_gx_draw_pending();
    pc_gx_bump_uniform_gen();
    ++g_gx.gl_state_changes;
    pc_gx_bump_mapping_generation();
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    overlay_blend_state();
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glUseProgram(g_ov.quad.id);
    pc_gl.glBindVertexArray(g_ov.quad.vao);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gx_uniform1i(g_ov.quad.tex, 0);
}

void pc_gx_overlay_quad(uint32_t texture, float x, float y, float width, float height, const float colour[4],
                        float angle) {
    int32_t iw, ih;
    if (!g_ov.quad.id || !drawable(&iw, &ih)) return;
    const float w = static_cast<float>(iw), h = static_cast<float>(ih);
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The texture was bound directly, so the translator's record for unit 0 is cleared; otherwise
    // it could skip a bind it needs.
    g_gx_backend.bound_textures[0] = 0;
    const QuadProgram& p = g_ov.quad;
    // x and y are the top left corner in pixels with y downward. A 960 x 540 quad at (0, 0) on
    // 1920 x 1080 gets the centre (-0.5, 0.5) and half size (0.5, 0.5), which is the top left
    // quarter. width / w is already the half size because device space is 2 wide.
    pc_gx_uniform4f(p.rect, (x + width / 2.0f) / w * 2.0f - 1.0f, 1.0f - (y + height / 2.0f) / h * 2.0f, width / w,
                    height / h);
    pc_gx_uniform4f(p.rot, std::cos(angle), std::sin(angle), w / h, 0.0f);
    pc_gx_uniform4f(p.colour, colour[0], colour[1], colour[2], colour[3]);
    pc_gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void pc_gx_fill_black(uint8_t alpha) {
    // Framebuffer, viewport, blending and scissor are the caller's to set. The program and vertex
    // array are bound on each call because hand_back drops them at the end.
    if (!pc_gx_solid_program() || !pc_gl.glUseProgram || !pc_gl.glBindVertexArray) return;
    pc_gx_post_use_program(g_ov.solid.id);
    // With the overlay blending, alpha 160 gives about 0.63, so some 37% of the picture's
    // brightness remains.
    pc_gx_uniform4f(g_ov.solid.colour, 0.0f, 0.0f, 0.0f, static_cast<float>(alpha) / 255.0f);
    pc_gl.glBindVertexArray(g_ov.solid.vao);
    pc_gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    hand_back();
}

bool pc_gx_dim_frame(uint8_t alpha) {
    int32_t w, h;
    // True means there was no target to dim. An alpha of 0 and a completed dim both answer false.
    if (!target_size(&w, &h)) return true;
    if (alpha == 0) return false;
    pc_gx_post_begin_foreign_gl();
    bind_scene_if_ready();
    overlay_blend_state();
    pc_gl.glViewport(0, 0, w, h);
    pc_gx_fill_black(alpha);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    // The dim covers the scene target, while the bars around the picture belong to the window. The
    // alpha is kept so that they can be darkened to match later.
    g_ov.darken = true;
    g_ov.darken_alpha = alpha;
    return false;
}

bool pc_gx_take_bar_darkening(uint8_t* alpha) {
    if (!g_ov.darken) return false;
    g_ov.darken = false;
    if (alpha) *alpha = g_ov.darken_alpha;
    return true;
}

void pc_gx_darken_window_bars(int32_t x, int32_t y, int32_t width, int32_t height) {
    uint8_t alpha = 0;
    int32_t w, h;
    // The request is taken before the size is checked, so it is used up even when the drawable is
    // empty.
    if (!pc_gx_take_bar_darkening(&alpha) || !drawable(&w, &h)) return;
    pc_gx_post_begin_foreign_gl();
    overlay_blend_state();
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, w, h);
    // The side bars run the full height, while the strips below and above span the picture's width
    // alone, so no corner is darkened twice. A 1440 x 1080 picture at x = 240 in 1920 x 1080 gives
    // two bars of 240 and two strips of height 0.
    const int32_t bars[4][4] = {
        {0, 0, x, h}, {x + width, 0, w - x - width, h}, {x, 0, width, y}, {x, y + height, width, h - y - height}};
    for (const auto& b : bars) {
        // Empty bars are skipped, and so are negative sizes, which glScissor rejects.
        if (b[2] <= 0 || b[3] <= 0) continue;
        pc_gl.glScissor(b[0], b[1], b[2], b[3]);
        pc_gx_fill_black(alpha);
    }
    pc_gl.glDisable(GL_SCISSOR_TEST);
}

// ---- UI overlay ----

void pc_gx_set_ui_atlas(const uint8_t* pixels, int32_t width, int32_t height, int32_t generation) {
    // Stores the pointer without uploading. The next UI draw uploads the pixels if the generation
    // differs from the uploaded one, so changed pixels need a new generation.
    g_ov.atlas_pixels = pixels;
    g_ov.atlas_w = width;
    g_ov.atlas_h = height;
    g_ov.atlas_generation = generation;
}

void pc_gx_draw_ui_overlay(const PcGxUiVertex* vertices, int32_t count, int32_t canvas_width, int32_t canvas_height,
                           const uint8_t* mask, int32_t mask_width, int32_t mask_height) {
    int32_t tw, th;
    if (!vertices || count <= 0 || canvas_width <= 0 || canvas_height <= 0) return;
    // The overlays belong to the flat picture. A world pass the game left
    // open (no 2D of its own this frame) still has the eye image as the
    // target; drawn there, the late sky would cover them wherever the world
    // left no depth.
    pc_gx_end_headset_scene();
    if (!target_size(&tw, &th) || !pc_gx_ui_overlay_program()) return;
    pc_gx_post_begin_foreign_gl();
    pc_gx_mark_drawn();
    bind_scene_if_ready();
    // With no mask given, the mask texture of an earlier draw stays in use.
    if (mask) upload_mask(mask, mask_width, mask_height);
    overlay_blend_state();
    pc_gl.glViewport(0, 0, tw, th);
    pc_gx_post_use_program(g_ov.ui.id);
    float fit[4];
    canvas_fit(canvas_width, canvas_height, tw, th, fit);
    pc_gx_uniform4f(g_ov.ui.fit, fit[0], fit[1], fit[2], fit[3]);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, g_ov.mask_texture);
    pc_gx_uniform1i(g_ov.ui.tex, 0);
    upload_atlas();
    pc_gx_uniform1i(g_ov.ui.atlas, 1);
    pc_gl.glBindVertexArray(g_ov.ui.vao);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_ov.ui.vbo);
    // The store only grows; each draw is one upload into it.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(PcGxUiVertex));
    // A larger draw reallocates the store to exactly its size; a smaller one reuses it and
    // overwrites the front.
    if (bytes > g_ov.ui.capacity) {
        pc_gl.glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        g_ov.ui.capacity = bytes;
    }
    pc_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    pc_gl.glDrawArrays(GL_TRIANGLES, 0, count);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    hand_back();
}

// ---- Side bars ----

void pc_gx_read_edge_strip(int32_t x, int32_t y, int32_t width, int32_t rows, std::vector<float>* out) {
    // The result has three floats for each row even when nothing is read, so callers can index it
    // by row.
    out->assign(static_cast<size_t>(std::max(rows, 0)) * 3, 0.0f);
    if (width <= 0 || rows <= 0) return;
    std::vector<uint8_t>& px = g_ov.strip_pixels;
    px.resize(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(x, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // First each row is averaged across the strip, giving one RGB value from 0 to 255 per row.
    std::vector<float> mean(static_cast<size_t>(rows) * 3, 0.0f);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k)
                mean[static_cast<size_t>(r) * 3 + k] +=
                    px[(static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)) * 4 + k];
    for (float& v : mean) v /= static_cast<float>(width);
    // The rows are then smoothed vertically over d neighbours on each side: 1080 rows give d = 27,
    // a window of 55 rows. At 80 rows the division also yields 2, so the two cases meet without a
    // jump.
    const int32_t d = rows < 80 ? 2 : rows / 40;
    for (int32_t r = 0; r < rows; ++r) {
        // At the ends the window is cut short and divided by its real count, so the edge rows do
        // not darken. With d = 27, row 0 averages 28 rows.
        const int32_t lo = std::max(0, r - d), hi = std::min(rows - 1, r + d);
        for (int k = 0; k < 3; ++k) {
            float sum = 0.0f;
            for (int32_t i = lo; i <= hi; ++i) sum += mean[static_cast<size_t>(i) * 3 + k];
            (*out)[static_cast<size_t>(r) * 3 + k] = sum / static_cast<float>(hi - lo + 1);
        }
    }
}

void pc_gx_paint_bar_bands(int32_t a, int32_t b, int32_t c, int32_t rows, const std::vector<float>& left,
                           const std::vector<float>& right, bool multiply) {
    // a is the width of the left bar, b the bottom row and c the width of the picture; the right
    // bar takes what remains of the render width. The lists hold RGB triples from 0 to 1, one per
    // row from the bottom up.
    if (!pc_gx_solid_program()) return;
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDisable(GL_CULL_FACE);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    if (multiply) {
        pc_gl.glEnable(GL_BLEND);
        // The result is the target colour times the band colour, so 1 leaves a pixel alone and 0
        // turns it black.
        pc_gl.glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    } else {
        pc_gl.glDisable(GL_BLEND);
    }
    pc_gx_post_use_program(g_ov.solid.id);
    pc_gl.glBindVertexArray(g_ov.solid.vao);
    const int32_t render_w = pc_gx_screen().render_w;
    const struct {
        int32_t x, w;
        const std::vector<float>* list;
    } bars[2] = {{0, a, &left}, {a + c, render_w - c - a, &right}};
    for (const auto& bar : bars) {
        if (bar.w <= 0) continue;
        // Each band is two rows high and takes the colour of its lower row, halving the draws.
        // With 5 rows the bands start at 0, 2 and 4, and the last is one row high.
        for (int32_t r = 0; r < rows; r += 2) {
            const size_t i = static_cast<size_t>(r) * 3;
            if (i + 2 >= bar.list->size()) break;
            pc_gl.glScissor(bar.x, b + r, bar.w, rows - r == 1 ? 1 : 2);
            pc_gx_uniform4f(g_ov.solid.colour, (*bar.list)[i], (*bar.list)[i + 1], (*bar.list)[i + 2], 1.0f);
            pc_gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    hand_back();
    pc_gx_bump_uniform_gen();
    // Comes last because the loop left the scissor box on the final band.
    reapply_scissor();
}

void pc_gx_fill_side_bars(float top, float bottom, float strip_width) {
    Column c;
    if (!picture_column(top, bottom, strip_width, &c) || c.width <= 0 || c.height <= 0 || c.left <= 0 || c.strip <= 0 ||
        !pc_gx_solid_program())
        return;
    PcHostHeapScope c_heap;
    std::vector<float> left, right;
    read_scene_strip(c.left, c, &left);
    // The right sample ends at the picture's right edge, so both strips lie inside the picture.
    read_scene_strip(c.left + c.width - c.strip, c, &right);
    for (std::vector<float>* v : {&left, &right})
        for (float& x : *v) x /= 255.0f;
    // The strip reads changed the read binding alone; this binds the scene for the drawing too.
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gx_paint_bar_bands(c.left, c.bottom, c.width, c.height, left, right, false);
}

void pc_gx_extend_side_bars(float top, float bottom, float strip_width) {
    Column c;
    // Beyond the checks of the plain fill, the left bar must be at least one strip wide, or the
    // sample beside the picture would start outside the target.
    if (!picture_column(top, bottom, strip_width, &c) || c.width <= 0 || c.height <= 0 || c.left <= 0 || c.strip <= 0 ||
        c.left < c.strip || !pc_gx_solid_program())
        return;
    PcHostHeapScope c_heap;
    std::vector<float> pic_l, bar_l, pic_r, bar_r;
    // All four strips are read before painting, which changes the bars they are compared with.
    read_scene_strip(c.left, c, &pic_l);
    read_scene_strip(c.left - c.strip, c, &bar_l);
    read_scene_strip(c.left + c.width - c.strip, c, &pic_r);
    read_scene_strip(c.left + c.width, c, &bar_r);
    // Each row and channel becomes the ratio of picture to bar: 60 beside 120 gives 0.5, so the
    // bar is halved to match. The clamp means bars are darkened but not brightened. A bar value of
    // 1 or less gives the factor 1, avoiding a division by nearly nothing.
    for (auto [pic, bar] : {std::pair{&pic_l, &bar_l}, std::pair{&pic_r, &bar_r}})
        for (size_t i = 0; i < pic->size(); ++i)
            (*pic)[i] = (*bar)[i] <= 1.0f ? 1.0f : std::clamp((*pic)[i] / (*bar)[i], 0.0f, 1.0f);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gx_paint_bar_bands(c.left, c.bottom, c.width, c.height, pic_l, pic_r, true);
}

bool pc_gx_tile_side_bars(float top, float bottom, float strip_width, float brightness_limit) {
    Column c;
    if (!picture_column(top, bottom, strip_width, &c) || c.strip < 2) return false;
    // A limit of 0 or less skips the measurement and its readback. Otherwise picture edges
    // brighter than the limit leave the bars as they are, and the false answer tells the caller
    // so.
    if (brightness_limit > 0.0f) {
        PcHostHeapScope c_heap;
        std::vector<float> left, right;
        read_scene_strip(c.left, c, &left);
        read_scene_strip(c.left + c.width - c.strip, c, &right);
        if (mean_luma(left, right) > brightness_limit) return false;
    }
    const uint32_t fb = g_gx_backend.render_target_framebuffer;
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    pc_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb);
    // The scissor test also clips blits, so a leftover box would cut the tiles.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    const int32_t y0 = c.bottom, y1 = c.bottom + c.height, s = c.strip;
    // Copies of the picture's left strip step outward from its edge. With left = 80 and s = 36
    // they start at 44, 8 and -28, and GL clips the part outside the target. Source and
    // destination do not overlap, which a blit within one framebuffer requires.
    for (int32_t k = 1; c.left - (k - 1) * s > 0; ++k) {
        const int32_t x = c.left - k * s;
        pc_gl.glBlitFramebuffer(c.left, y0, c.left + s, y1, x, y0, x + s, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const int32_t render_w = pc_gx_screen().render_w, src = c.left + c.width - s;
    for (int32_t x = c.left + c.width; x < render_w; x += s)
        pc_gl.glBlitFramebuffer(src, y0, src + s, y1, x, y0, x + s, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
    pc_gx_bump_mapping_generation();
    reapply_scissor();
    return true;
}

void pc_gx_keep_persp2d_sides(bool restore) {
    const PcGxScreenState& s = pc_gx_screen();
    Column c;
    // The strip width is passed as 0 because whole bars are copied here and no edge sample is
    // needed.
    if (!picture_column(0.0f, s.efb_h, 0.0f, &c) || c.width <= 0 || c.left <= 0) return;
    const int32_t rw = s.render_w, rh = s.render_h;
    // Checked while the target still has its old size: sides saved at another size cannot be
    // restored.
    if (g_ov.keep.w != rw || g_ov.keep.h != rh) g_ov.kept = false;
    constexpr PcGxTextureFormat kNearest{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, GL_COLOR_ATTACHMENT0};
    if (!pc_gx_post_ensure_target(g_ov.keep, rw, rh, kNearest, "kept sides")) return;
    const uint32_t scene = g_gx_backend.render_target_framebuffer;
    pc_gx_draw_pending();
    pc_gl.glDisable(GL_SCISSOR_TEST);
    // A restore with nothing kept saves instead, so the first call after a size change or a forget
    // fills the store whichever way it was asked.
    if (!restore || !g_ov.kept)
        blit_columns(scene, g_ov.keep.framebuffer, c.left, c.left + c.width, rw, rh);
    else
        blit_columns(g_ov.keep.framebuffer, scene, c.left, c.left + c.width, rw, rh);
    g_ov.kept = true;
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gx_bump_mapping_generation();
    reapply_scissor();
}

bool pc_gx_persp2d_sides_kept() { return g_ov.kept; }

// The copy path saves the pillarbox side strips through the keep above; this
// makes the next copy save them again.
void pc_gx_forget_side_strips() { g_ov.kept = false; }

PcGxOverlayStats pc_gx_overlay_stats() {
    PcGxOverlayStats s = g_ov.stats;
    s.mask_texture = g_ov.mask_texture;
    return s;
}

// Makes no GL calls: the object names are forgotten, and programs and textures are created again
// on their next use.
void pc_gx_reset_overlays() { g_ov = OverlayState{}; }
