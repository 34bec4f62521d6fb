/*
 * Reports on draws while the program runs, steered by environment variables. One probe copies the
 * viewport before and after a small draw and prints how many pixels changed and where. The other
 * prints the GL and GX state of a draw once its triggers, a pixel that changes colour or a bound
 * texture of a given size, let it through. pc_gx_probe_before_draw has to run ahead of the draw
 * and pc_gx_probe_after_draw behind it, since g_probe carries the first image, the armed flag and
 * the pixel's last colour from one to the other.
 */
#include "pc_port/gx/gx_draw_probes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"

namespace {

const PcEnvSwitch kDiff("ZIBBET_PROBE_DIFF", PcEnvRule::Present);
const PcEnvValue kDraws("ZIBBET_PROBE_DRAWS");
const PcEnvValue kFrame("ZIBBET_PROBE_FRAME");
const PcEnvValue kTexSize("ZIBBET_PROBE_TEXSIZE");
const PcEnvValue kPixel("ZIBBET_PROBE_PIXEL");
const PcEnvValue kAfter("ZIBBET_PROBE_AFTER");
const PcEnvSwitch kGxDrawProbesVerbose("ZIBBET_VERBOSE", PcEnvRule::Present);

// Draws with more vertices than this are left out of the difference probe, which reads the whole
// viewport twice for a draw it takes.
constexpr size_t kDiffMaxVertices = 64;
constexpr size_t kVertexLinesMax = 24;
constexpr int kGxDrawProbesMaxStages = 16;
// Lies outside the byte range 0..255, so no colour read from GL can equal it.
constexpr int kNoPixel = -1;

// What the read-once variables say.
struct ProbeSettings {
    bool diff = false;
    // Descriptions allowed in the whole run; 0 turns them off.
    long draws = 0;
    long first_frame = 0;
    bool by_size = false;
    int size[2] = {};
    bool by_pixel = false;
    // x and y, with y counted from the top of the render target.
    int pixel[2] = {};
    // Further draws to describe after one that fired a trigger.
    long after = 0;
};

ProbeSettings read_settings() {
    ProbeSettings s;
    s.diff = kDiff.on();
    // Without a number of its own, the verbose switch alone allows 25 descriptions.
    s.draws = kDraws.integer(kGxDrawProbesVerbose.on() ? 25 : 0);
    s.first_frame = kFrame.integer(0);
    s.after = kAfter.integer(0);
    // Both numbers must be read for the trigger to count: "64x32" turns it on, "64" gives one
    // match and leaves it off.
    if (const char* t = kTexSize.text()) s.by_size = std::sscanf(t, "%dx%d", &s.size[0], &s.size[1]) == 2;
    if (const char* t = kPixel.text()) s.by_pixel = std::sscanf(t, "%d,%d", &s.pixel[0], &s.pixel[1]) == 2;
    return s;
}

const ProbeSettings& settings() {
    // Built at the first call and kept, so changing these variables later in the run has no
    // effect.
    static const ProbeSettings s = read_settings();
    return s;
}

struct ProbeState {
    long described = 0; // in the whole run
    // Draws still to be described without a trigger; set from the after setting whenever one
    // fires.
    long countdown = 0;
    // Set once pixel_rgb holds a first reading to compare with.
    bool pixel_seen = false;
    int pixel_rgb[3] = {kNoPixel, kNoPixel, kNoPixel};
    std::vector<unsigned char> before; // the viewport before a probed draw
    std::vector<unsigned char> after;
    // Set before a draw when its first image was taken, and cleared after it.
    bool diff_armed = false;
};

ProbeState g_probe;

// ---- GL read-backs ----

GLint get_int(GLenum what) {
    // Stays 0 when the entry point is missing. Room for one integer only, so names that return
    // several, such as the viewport or the scissor box, need an array of their own.
    GLint v = 0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(what, &v);
    return v;
}

int enabled(GLenum cap) { return pc_gl.glIsEnabled && pc_gl.glIsEnabled(cap) ? 1 : 0; }

void viewport(GLint vp[4]) {
    // Zeros first, so without the query the width and height are 0 and read_rgba reads nothing.
    vp[0] = vp[1] = vp[2] = vp[3] = 0;
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_VIEWPORT, vp);
}

// The GL texture bound on `unit`; the active unit is left as it was.
GLuint bound_on_unit(int unit) {
    if (!pc_gl.glActiveTexture) return 0;
    // The binding query answers for the active unit alone, so the unit has to be switched and then
    // put back.
    const GLint active = get_int(GL_ACTIVE_TEXTURE);
    pc_gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    const GLint bound = get_int(GL_TEXTURE_BINDING_2D);
    pc_gl.glActiveTexture(static_cast<GLenum>(active));
    return static_cast<GLuint>(bound);
}

// Runs `f` with `texture` bound on the active unit, then binds back what was.
template <class F>
void with_texture(GLuint texture, F f) {
    if (!pc_gl.glBindTexture) return;
    // The old texture must return to the unit because g_gx_backend.bound_textures still lists it.
    // Otherwise bind_textures would take it for bound, skip the bind, and later draws would sample
    // the probed texture.
    const GLint was = get_int(GL_TEXTURE_BINDING_2D);
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    f();
    pc_gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(was));
}

void texture_size(GLuint texture, int& w, int& h) {
    // 0 by 0 is the answer for texture 0 or a missing entry point, and texture_pixels then returns
    // an empty list.
    w = h = 0;
    const auto level = pc_gl.glGetTexLevelParameteriv;
    if (!texture || !level) return;
    with_texture(texture, [&] {
        level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    });
}

// Level 0 of `texture` as RGBA bytes; empty when it cannot be read.
std::vector<unsigned char> texture_pixels(GLuint texture, int w, int h) {
    std::vector<unsigned char> px;
    const auto get = pc_gl.glGetTexImage;
    if (!texture || !get || w <= 0 || h <= 0) return px;
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    with_texture(texture, [&] {
        // Rows must follow one another without padding to fit w * h * 4 bytes. With an alignment
        // of 8, a row 3 pixels wide would take 16 bytes instead of 12 and GL would write past the
        // end.
        if (pc_gl.glPixelStorei) pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        get(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    });
    return px;
}

void read_rgba(int x, int y, int w, int h, std::vector<unsigned char>& out) {
    // Zero-filled at full size before the read, so a missing glReadPixels leaves a black image
    // that compare can still index.
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (!pc_gl.glReadPixels || w <= 0 || h <= 0) return;
    if (pc_gl.glPixelStorei) pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

// One pixel's RGB, read with scissoring off (GL rows, from the bottom).
void read_pixel(int x, int y, int rgb[3]) {
    const int scissor = enabled(GL_SCISSOR_TEST);
    if (scissor) pc_gl.glDisable(GL_SCISSOR_TEST);
    // Starts at zero, so the pixel comes out black when glReadPixels is missing.
    unsigned char px[4] = {};
    if (pc_gl.glReadPixels) pc_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    if (scissor) pc_gl.glEnable(GL_SCISSOR_TEST);
    for (int c = 0; c < 3; ++c) rgb[c] = px[c];
}

// ---- the pixel-difference probe ----

struct ChangedBox {
    size_t changed = 0;
    // The box starts inside out, so the first changed pixel sets all four edges. With no change it
    // is printed as it stands, from 1073741824 to -1; changed=0 tells that case apart.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Pixels whose red, green or blue byte differs; y counted from the top.
ChangedBox compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int h) {
    ChangedBox box;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel: in an image 4 wide, x 2 of row 1 starts at byte (1 * 4 + 2) *
            // 4 = 24.
            const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
            // GL's row 0 is the lowest: at a height of 480 it becomes y 479.
            const int y = h - 1 - row;
            ++box.changed;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
    return box;
}

// Helps to tell why a draw left no trace: it prints the texture GL has on unit 0, the name the
// texture map holds and the name the bind cache holds, then how much of the texture is opaque.
// Three different names point at the binding, a count of 0 opaque texels at the texture's content.
void print_unchanged_texture(const BatchVertex& v0) {
    const GLuint record = pc_gx_texture_map_gl_name(0);
    std::printf("[PC ProbeDiff]   unit0 real=%d record=%u boundCache=%u\n", static_cast<int>(bound_on_unit(0)),
                static_cast<unsigned>(record), static_cast<unsigned>(g_gx_backend.bound_textures[0]));
    int w = 0, h = 0;
    texture_size(record, w, h);
    const std::vector<unsigned char> px = texture_pixels(record, w, h);
    const size_t total = px.size() / 4;
    size_t opaque = 0, red = 0;
    for (size_t i = 0; i < total; ++i) {
        // Alpha up to 8 of 255 counts as transparent. The red sum takes in these texels too, so
        // the mean covers the whole texture.
        if (px[i * 4 + 3] > 8) ++opaque;
        red += px[i * 4];
    }
    // An unreadable texture has a total of 0, which would otherwise be divided by here.
    std::printf("[PC ProbeDiff]   tex0 gl=%u %dx%d opaque=%zu/%zu meanR=%zu uv0=(%.2f,%.2f)\n",
                static_cast<unsigned>(record), w, h, opaque, total, total ? red / total : 0,
                static_cast<double>(v0.tex[0][0]), static_cast<double>(v0.tex[0][1]));
}

// Needs at least one vertex, as it looks at the first; pc_gx_probe_after_draw checks that.
void report_difference(const BatchVertexList& vertices) {
    GLint vp[4];
    viewport(vp);
    read_rgba(vp[0], vp[1], vp[2], vp[3], g_probe.after);
    // Both images are indexed with the size of the viewport as it is now, so the viewport must not
    // change between the two probe calls.
    const ChangedBox box = compare(g_probe.before, g_probe.after, vp[2], vp[3]);
    const uint32_t mtx = g_gx.cur_mtx;
    const BatchVertex& v0 = vertices.front();
    const float pos[4] = {v0.pos[0], v0.pos[1], v0.pos[2], 1.0f};
    float view[4], clip[4];
    // Follows the first vertex from model space to view and clip space. It uses the current
    // matrix, not the vertex's own mtx_slot, and falls back to matrix 0 for an index of 64 or
    // more.
    pc_gx_transform4(g_gx.pos_mtx[mtx < 64 ? mtx : 0].m, pos, view);
    pc_gx_transform4(pc_gx_projection().m, view, clip);
    const float w = clip[3];
    // The perspective divide: a clip x of 2 with w 4 gives 0.5. A w of 0 yields zeros instead of a
    // division by zero, and the printed w shows it.
    const float inv = w != 0.0f ? 1.0f / w : 0.0f;
    std::printf(
        "[PC ProbeDiff] frame=%u verts=%zu changed=%zu bbox=(%d,%d)-(%d,%d) of %dx%d mtx=%u "
        "view=(%.1f,%.1f,%.1f) ndc=(%.2f,%.2f,%.2f) w=%.2f\n",
        static_cast<unsigned>(pc_gx_frame_number()), vertices.size(), box.changed, box.x0, box.y0, box.x1, box.y1,
        vp[2], vp[3], static_cast<unsigned>(mtx), static_cast<double>(view[0]), static_cast<double>(view[1]),
        static_cast<double>(view[2]), static_cast<double>(clip[0] * inv), static_cast<double>(clip[1] * inv),
        static_cast<double>(clip[2] * inv), static_cast<double>(w));
    if (box.changed == 0 && pc_gx_texture_map_loaded(0)) print_unchanged_texture(v0);
}

// ---- the trigger ----

// The probe pixel, y counted from the top of the render target.
void probe_pixel(int rgb[3]) {
    int rh = 0;
    pc_gx_get_render_size(nullptr, &rh);
    // Turns the row round for GL: with a target 480 high, y 0 is read from row 479.
    read_pixel(settings().pixel[0], rh - 1 - settings().pixel[1], rgb);
}

// Compares the pixel with its last reading and replaces that reading, so one change fires once and
// not again on the draws that follow.
bool pixel_changed() {
    int rgb[3];
    probe_pixel(rgb);
    const bool same =
        rgb[0] == g_probe.pixel_rgb[0] && rgb[1] == g_probe.pixel_rgb[1] && rgb[2] == g_probe.pixel_rgb[2];
    for (int c = 0; c < 3; ++c) g_probe.pixel_rgb[c] = rgb[c];
    if (same) return false;
    GLint vp[4];
    viewport(vp);
    int rh = 0;
    pc_gx_get_render_size(nullptr, &rh);
    std::printf("[PC ProbePixel] frame=%u now %d,%d,%d fbo=%d vp=%d,%d,%d,%d rh=%d\n",
                static_cast<unsigned>(pc_gx_frame_number()), rgb[0], rgb[1], rgb[2],
                static_cast<int>(get_int(GL_DRAW_FRAMEBUFFER_BINDING)), vp[0], vp[1], vp[2], vp[3], rh);
    return true;
}

// Looks at units 0 to 3 and measures what GL has bound there, not what the texture map names.
// Units whose map has nothing loaded are passed over, so a leftover binding cannot match.
bool texture_size_matches() {
    const ProbeSettings& s = settings();
    for (int u = 0; u < 4; ++u) {
        if (!pc_gx_texture_map_loaded(static_cast<uint32_t>(u))) continue;
        int w = 0, h = 0;
        texture_size(bound_on_unit(u), w, h);
        if (w == s.size[0] && h == s.size[1]) return true;
    }
    return false;
}

// Both checks run when both are set: the pixel's new value is kept either way.
bool triggers() {
    const ProbeSettings& s = settings();
    // A trigger that is not set counts as met. With neither set, therefore, each draw asked about
    // fires; with both set, the two must agree on the same draw.
    const bool by_pixel = !s.by_pixel || pixel_changed();
    const bool by_size = !s.by_size || texture_size_matches();
    return by_pixel && by_size;
}

// With after at 2, a draw that fires is described and so are the next two. A new trigger in
// between starts the count again from 2.
bool should_describe() {
    const bool fire = triggers();
    if (fire) {
        g_probe.countdown = settings().after;
        return true;
    }
    if (g_probe.countdown <= 0) return false;
    --g_probe.countdown;
    return true;
}

// ---- the description ----

double d(float v) { return static_cast<double>(v); }

// Writes a binary PPM or PGM, taking `channels` bytes per pixel from byte `first` on: 0 and 3 give
// the colour, 3 and 1 the alpha. The rows go out in the order GL returned them. The work is done
// under a temporary name, so a write that breaks off leaves no half image under the final one.
void write_image(const std::string& path, const char* magic, int w, int h, const std::vector<unsigned char>& rgba,
                 int first, int channels) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "%s\n%d %d\n255\n", magic, w, h);
    std::vector<unsigned char> row(static_cast<size_t>(w) * static_cast<size_t>(channels));
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                row[static_cast<size_t>(x * channels + c)] =
                    rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                         static_cast<size_t>(first + c)];
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // fclose stands first so that the file is closed even after a failed write, and so that an
    // error in flushing the last bytes counts as well.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

// Alpha gets a grey image of its own because a PPM has no room for it. The names come from the GL
// name and the size, so the same texture met in a later draw aims at the same two files. Nothing
// is written for a texture that cannot be read.
void dump_texture(const char* folder, GLuint gl, int w, int h) {
    const std::vector<unsigned char> px = texture_pixels(gl, w, h);
    if (px.empty()) return;
    const std::string base =
        std::string(folder) + "/tex_" + std::to_string(gl) + "_" + std::to_string(w) + "x" + std::to_string(h);
    write_image(base + ".ppm", "P6", w, h, px, 0, 3);
    write_image(base + "_a.pgm", "P5", w, h, px, 3, 1);
}

// Keeps the loops over the per-stage arrays to 16 entries when the count is larger.
int active_stages() { return std::min<int>(g_gx.tev_stage_count, kGxDrawProbesMaxStages); }

void print_stages() {
    for (int i = 0; i < active_stages(); ++i) {
        const GXTevStage& t = g_gx.tev_stages[i];
        std::printf(
            " | s%d map=%d tc=%d en=%d ras=%d c=[%d,%d,%d,%d] op=%d bias=%d sc=%d out=%d a=[%d,%d,%d,%d] aop=%d "
            "aout=%d kc=%d ka=%d",
            i, t.tex_map, t.tex_coord, t.tex_enabled, t.ras_chan, t.color_in[0], t.color_in[1], t.color_in[2],
            t.color_in[3], t.color_op, t.color_bias, t.color_scale, t.color_out, t.alpha_in[0], t.alpha_in[1],
            t.alpha_in[2], t.alpha_in[3], t.alpha_op, t.alpha_out, g_gx.konst_color_sel[i], g_gx.konst_alpha_sel[i]);
    }
}

// Goes by the names the texture maps hold, whereas texture_size_matches asks GL for its bindings.
// Without a folder it prints sizes and writes no images.
void print_units(const char* dump_folder) {
    for (uint32_t u = 0; u < 4; ++u) {
        if (!pc_gx_texture_map_loaded(u)) continue;
        const GLuint gl = pc_gx_texture_map_gl_name(u);
        int w = 0, h = 0;
        texture_size(gl, w, h);
        std::printf(" | unit%u gl=%u %dx%d", static_cast<unsigned>(u), static_cast<unsigned>(gl), w, h);
        if (dump_folder) dump_texture(dump_folder, gl, w, h);
    }
}

void print_lights() {
    for (int i = 0; i < 8; ++i) {
        const GXLightSlot& l = g_gx.lights[i];
        if (!l.loaded) continue;
        std::printf(" | L%d col=%.2f,%.2f,%.2f pos=%.0f,%.0f,%.0f dir=%.2f,%.2f,%.2f a=%.2f,%.2f,%.2f k=%.2f,%.4f,%.6f",
                    i, d(l.color[0]), d(l.color[1]), d(l.color[2]), d(l.pos[0]), d(l.pos[1]), d(l.pos[2]), d(l.dir[0]),
                    d(l.dir[1]), d(l.dir[2]), d(l.a0), d(l.a1), d(l.a2), d(l.k0), d(l.k1), d(l.k2));
    }
}

void print_tev_state() {
    const GXState& s = g_gx;
    // Opens one long line that print_stages, print_units and print_lights extend; the last printf
    // of this function ends it. Other output in between would land in the middle of the line.
    std::printf("[PC ProbeTEV] stages=%d", active_stages());
    print_stages();
    const GXChannel& c0 = s.chans[0];
    std::printf(" | chan0 en=%d matSrc=%d ambSrc=%d lights=%u mat=%.2f,%.2f,%.2f,%.2f amb=%.2f,%.2f,%.2f",
                c0.color_enable, c0.color_mat_src, c0.color_amb_src, static_cast<unsigned>(c0.color_light_mask),
                d(c0.mat_color[0]), d(c0.mat_color[1]), d(c0.mat_color[2]), d(c0.mat_color[3]), d(c0.amb_color[0]),
                d(c0.amb_color[1]), d(c0.amb_color[2]));
    const char* folder = std::getenv("ZIBBET_PROBE_TEXDUMP");
    // A variable that is set but empty counts as no folder.
    print_units(folder && folder[0] ? folder : nullptr);
    for (int t = 0; t < 4; ++t)
        std::printf(" | swap%d=%d%d%d%d", t, s.swap_tables[t][0], s.swap_tables[t][1], s.swap_tables[t][2],
                    s.swap_tables[t][3]);
    for (int i = 0; i < active_stages(); ++i)
        std::printf(" s%d:ras=%d,tex=%d", i, s.swap_ras_sel[i], s.swap_tex_sel[i]);
    const GXChannel& c1 = s.chans[1];
    std::printf(" | chan1 en=%d matSrc=%d ambSrc=%d lights=%u attn=%d diff=%d mat=%.2f,%.2f,%.2f amb=%.2f,%.2f,%.2f",
                c1.color_enable, c1.color_mat_src, c1.color_amb_src, static_cast<unsigned>(c1.color_light_mask),
                c1.color_attn_fn, c1.color_diff_fn, d(c1.mat_color[0]), d(c1.mat_color[1]), d(c1.mat_color[2]),
                d(c1.amb_color[0]), d(c1.amb_color[1]), d(c1.amb_color[2]));
    print_lights();
    std::printf(" | fog req=%d allowed=%d %.0f..%.0f view %.0f..%.0f col=%.2f,%.2f,%.2f", s.fog_requested ? 1 : 0,
                s.fog_allowed ? 1 : 0, d(s.fog_start), d(s.fog_end), d(s.fog_near), d(s.fog_far), d(s.fog_color[0]),
                d(s.fog_color[1]), d(s.fog_color[2]));
    const GXTexGen& g = s.texgens[0];
    // An index of 64 or more is outside what is looked up here, so matrix 0 is shown instead; mtx
    // still prints the real index.
    const uint32_t id = g.mtx < 64 ? g.mtx : 0;
    const float* m = s.tex_mtx[id].m;
    // The matrix is stored column by column, so elements 0, 4, 8 and 12 form its first row and 1,
    // 5, 9 and 13 its second.
    std::printf(" | texgen0 act=%d type=%d src=%d mtx=%u loaded=%d m=[%g %g %g %g | %g %g %g %g]", g.enabled, g.func,
                g.src, static_cast<unsigned>(g.mtx), s.tex_mtx_loaded[id] ? 1 : 0, d(m[0]), d(m[4]), d(m[8]), d(m[12]),
                d(m[1]), d(m[5]), d(m[9]), d(m[13]));
    const float* k = s.konst_colors[0];
    const float* p = s.tev_regs[0];
    // Entry 0 is printed as prev, which puts reg0 at entry 1 and reg1 at entry 2.
    const float* r0 = s.tev_regs[1];
    const float* r1 = s.tev_regs[2];
    std::printf(
        " | konst0=%.2f,%.2f,%.2f,%.2f prev=%.2f,%.2f,%.2f,%.2f reg0=%.2f,%.2f,%.2f,%.2f "
        "reg1=%.2f,%.2f,%.2f,%.2f\n",
        d(k[0]), d(k[1]), d(k[2]), d(k[3]), d(p[0]), d(p[1]), d(p[2]), d(p[3]), d(r0[0]), d(r0[1]), d(r0[2]), d(r0[3]),
        d(r1[0]), d(r1[1]), d(r1[2]), d(r1[3]));
}

void print_vertices(const BatchVertexList& vertices) {
    for (const BatchVertex& v : vertices)
        std::printf("[PC ProbeV] (%.1f,%.1f,%.1f) rgba=%.2f,%.2f,%.2f,%.2f slot=%.0f uv=(%.3f,%.3f)\n", d(v.pos[0]),
                    d(v.pos[1]), d(v.pos[2]), d(v.color[0]), d(v.color[1]), d(v.color[2]), d(v.color[3]), d(v.mtx_slot),
                    d(v.tex[0][0]), d(v.tex[0][1]));
}

// 0, 1 and 4 are the values of GL_POINTS, GL_LINES and GL_TRIANGLES; other modes print as question
// marks.
const char* mode_text(int gl_mode) {
    switch (gl_mode) {
    case 0: return "PNT";
    case 1: return "LIN";
    case 4: return "TRI";
    default: return "??";
    }
}

// A vertex's position and 0..255 colour; -999 and -1 for a missing one.
struct VertexSummary {
    float pos[3] = {-999, -999, -999};
    int rgba[4] = {-1, -1, -1, -1};
};

VertexSummary summary(const BatchVertexList& v, size_t i) {
    VertexSummary s;
    // Also catches the empty list, where both the first and the middle index are 0.
    if (i >= v.size()) return s;
    for (int c = 0; c < 3; ++c) s.pos[c] = v[i].pos[c];
    // Rounds to the nearest step: 0.5 is 127.5 and becomes 128. Colours outside 0..1 are not
    // clamped, so they show up as numbers outside 0..255.
    for (int c = 0; c < 4; ++c) s.rgba[c] = static_cast<int>(std::lround(v[i].color[c] * 255.0f));
    return s;
}

// Asks GL for the value the current program holds instead of working the code out again, so a
// forced code shows as well. -1 means that there is no program, no such uniform or no way to ask.
int fast_path_uniform() {
    const GLint program = get_int(GL_CURRENT_PROGRAM);
    if (!program || !pc_gl.glGetUniformLocation || !pc_gl.glGetUniformiv) return -1;
    const GLint at = pc_gl.glGetUniformLocation(static_cast<GLuint>(program), "uFastPath");
    if (at < 0) return -1;
    GLint v = -1;
    pc_gl.glGetUniformiv(static_cast<GLuint>(program), at, &v);
    return v;
}

void print_draw_line(const BatchVertexList& vertices, int gl_mode, long number) {
    GLint vp[4], sc[4] = {};
    viewport(vp);
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_SCISSOR_BOX, sc);
    int win[3], tl[3];
    // The middle of the viewport, read after the draw: a viewport of 640 by 480 at 0,0 gives pixel
    // 320,240.
    read_pixel(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, win);
    read_pixel(vp[0] + 5, vp[1] + 5, tl);
    const VertexSummary v0 = summary(vertices, 0);
    const VertexSummary vm = summary(vertices, vertices.size() / 2);
    GLint cm[4] = {};
    if (pc_gl.glGetIntegerv) pc_gl.glGetIntegerv(GL_COLOR_WRITEMASK, cm);
    unsigned tex[8], port[8];
    int has[8];
    for (uint32_t u = 0; u < 8; ++u) {
        // Prints GL's own binding beside the name the texture map holds; where the two differ for
        // a loaded map, the draw did not have that map's texture on the unit.
        tex[u] = bound_on_unit(static_cast<int>(u));
        port[u] = pc_gx_texture_map_gl_name(u);
        has[u] = pc_gx_texture_map_loaded(u) ? 1 : 0;
    }
    // The limits start crossed over, so the first vertex sets both ends. An empty list leaves them
    // that way and prints a range running from 1e9 down to -1e9.
    float s0 = 1e9f, s1 = -1e9f, t0 = 1e9f, t1 = -1e9f;
    for (const BatchVertex& v : vertices) {
        s0 = std::min(s0, v.tex[0][0]), s1 = std::max(s1, v.tex[0][0]);
        t0 = std::min(t0, v.tex[0][1]), t1 = std::max(t1, v.tex[0][1]);
    }
    const float uv[2] = {vertices.empty() ? 0.0f : vertices[0].tex[0][0],
                         vertices.empty() ? 0.0f : vertices[0].tex[0][1]};
    std::printf(
        "[PC Probe] frame=%u draw %d: mode=%s verts=%zu boundFBO=%u nativeFBO=%u vp=%d,%d,%dx%d sc=%d,%d,%dx%d scOn=%d "
        "win=%d,%d,%d tl=%d,%d,%d v0=(%.1f,%.1f,%.1f)r=%d g=%d b=%d a=%d vm=(%.1f,%.1f,%.1f)r=%d g=%d b=%d a=%d "
        "depth=%d blend=%d cull=%d cm=%d,%d,%d,%d act=%d tex={%u,%u,%u,%u,%u,%u,%u,%u} "
        "port={%u,%u,%u,%u,%u,%u,%u,%u} hasTex={%d,%d,%d,%d,%d,%d,%d,%d} tex0uv=(%.3f,%.3f) "
        "uvrange=(%.2f..%.2f,%.2f..%.2f) fastPath=%d alphaC0=%d ref0=%.1f alphaOp=%d tevStages=%d\n",
        static_cast<unsigned>(pc_gx_frame_number()), static_cast<int>(number), mode_text(gl_mode), vertices.size(),
        static_cast<unsigned>(get_int(GL_DRAW_FRAMEBUFFER_BINDING)),
        static_cast<unsigned>(g_gx_backend.render_target_framebuffer), vp[0], vp[1], vp[2], vp[3], sc[0], sc[1], sc[2],
        sc[3], enabled(GL_SCISSOR_TEST), win[0], win[1], win[2], tl[0], tl[1], tl[2], d(v0.pos[0]), d(v0.pos[1]),
        d(v0.pos[2]), v0.rgba[0], v0.rgba[1], v0.rgba[2], v0.rgba[3], d(vm.pos[0]), d(vm.pos[1]), d(vm.pos[2]),
        vm.rgba[0], vm.rgba[1], vm.rgba[2], vm.rgba[3], enabled(GL_DEPTH_TEST), enabled(GL_BLEND),
        enabled(GL_CULL_FACE), cm[0], cm[1], cm[2], cm[3], static_cast<int>(get_int(GL_ACTIVE_TEXTURE) - GL_TEXTURE0),
        tex[0], tex[1], tex[2], tex[3], tex[4], tex[5], tex[6], tex[7], port[0], port[1], port[2], port[3], port[4],
        port[5], port[6], port[7], has[0], has[1], has[2], has[3], has[4], has[5], has[6], has[7], d(uv[0]), d(uv[1]),
        d(s0), d(s1), d(t0), d(t1), fast_path_uniform(), g_gx.alpha_comp0, d(g_gx.alpha_ref0), g_gx.alpha_op,
        static_cast<int>(g_gx.tev_stage_count));
}

// The TEV, texture-dump and vertex switches are looked up at each description,
// so a debugger can turn them on while the game runs.
void describe(const BatchVertexList& vertices, int gl_mode) {
    // Numbers start at 0, and this step is what descriptions_left counts against the limit.
    const long number = g_probe.described++;
    if (std::getenv("ZIBBET_PROBE_TEV")) print_tev_state();
    // A draw with more than 24 vertices gets no vertex lines at all, not just its first 24.
    if (std::getenv("ZIBBET_PROBE_VERTS") && vertices.size() <= kVertexLinesMax) print_vertices(vertices);
    print_draw_line(vertices, gl_mode, number);
}

// A negative setting counts as 0; cast to unsigned as it is, -1 would become a huge number that no
// run reaches.
bool frame_reached() { return pc_gx_frame_number() >= static_cast<uint64_t>(std::max(0L, settings().first_frame)); }

bool descriptions_left() { return g_probe.described < settings().draws; }

} // namespace

// Set during static initialisation. It has to stay below the environment variables it reads
// through settings(), as objects in one source file are initialised from top to bottom.
const bool g_gx_draw_probes_on = settings().diff || settings().draws > 0;

void pc_gx_probe_before_draw(const BatchVertexList& vertices) {
    const ProbeSettings& s = settings();
    // Assigned anew for each draw, so an image left by an earlier one is not taken for this
    // draw's.
    g_probe.diff_armed = s.diff && vertices.size() <= kDiffMaxVertices;
    if (g_probe.diff_armed) {
        GLint vp[4];
        viewport(vp);
        read_rgba(vp[0], vp[1], vp[2], vp[3], g_probe.before);
    }
    // The first look at the probe pixel is taken before a draw, so the very
    // first draw that changes it triggers too.
    if (s.by_pixel && !g_probe.pixel_seen && frame_reached() && descriptions_left()) {
        g_probe.pixel_seen = true;
        probe_pixel(g_probe.pixel_rgb);
    }
}

void pc_gx_probe_after_draw(const BatchVertexList& vertices, int gl_mode) {
    // Comes first, while the armed flag and the image still belong to this draw.
    if (g_probe.diff_armed && !vertices.empty()) report_difference(vertices);
    g_probe.diff_armed = false;
    // The order matters: should_describe updates the stored pixel and uses up the countdown, so it
    // runs only once the first frame is reached and descriptions remain.
    if (frame_reached() && descriptions_left() && should_describe()) describe(vertices, gl_mode);
    // Pushes the lines out now, so they are not lost in the buffer if the program stops abruptly
    // in a later draw.
    std::fflush(stdout);
}

// The settings stay as first read, and the two image buffers keep their contents; these are not
// compared until a new draw arms the probe and refills them.
void pc_gx_reset_draw_probes() {
    g_probe.described = 0;
    g_probe.countdown = 0;
    g_probe.pixel_seen = false;
    for (int& c : g_probe.pixel_rgb) c = kNoPixel;
    g_probe.diff_armed = false;
}
