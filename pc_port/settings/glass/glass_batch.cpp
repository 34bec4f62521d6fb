// The overlay's two vertex batches, its plain shapes and the once-a-frame
// flush through the present layer.
#include "pc_port/settings/glass/glass_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc_port/settings/glass/glass_atlas.h"
#include "pc_port/settings/glass/glass_text.h"

namespace {

// Breaks rectangles, circles, arcs, strokes and textured quads into coloured triangles and holds
// them until the frame's flush. Strokes end in circles of half their width, and soft edges come
// from the vertices alone: a thin strip runs from the shape's colour to that colour with alpha
// zero. Plain and font shapes share one array and keep their call order in it, while atlas quads
// wait in a second one that glass_flush copies in behind them. The fit box that squeezes game-font
// text lives beside these arrays and is cleared together with the atlas batch.
constexpr float kTwoPi = 6.2831855f;
// Half a pixel, so that a cap fades over the same quarter pixel either side of its edge as the
// strokes it ends.
constexpr float kCapFeather = 0.5f;

// The triangle array is also the frame's final list: at the flush the atlas vertices are copied in
// after the plain ones, so its capacity has to hold both.
struct GlassBatchState {
    GlassVertex triangles[kGlassTriangleCapacity];
    int32_t triangleCount = 0;
    GlassVertex atlas[kGlassAtlasCapacity];
    int32_t atlasCount = 0;
    GlassFitBox fit;
    GlassBackend backend{pc_gx_draw_ui_overlay, pc_gx_set_ui_atlas};
};
GlassBatchState g_glass;

// Shifts fix the byte order as R, G, B, A, lowest byte first, without relying on how the machine
// stores a uint32.
void store_colour(GlassVertex& v, uint32_t colour) {
    v.colour[0] = uint8_t(colour);
    v.colour[1] = uint8_t(colour >> 8);
    v.colour[2] = uint8_t(colour >> 16);
    v.colour[3] = uint8_t(colour >> 24);
}

// One vertex into a batch, dropped silently at the capacity.
void push_vertex(GlassVertex* batch, int32_t* count, int32_t capacity, float x, float y, float u, float v,
                 uint32_t colour, GlassMode mode) {
    // The cut falls between triangles because both capacities, 240000 and 60000, are multiples of
    // three and shapes push their vertices in threes. Keep both so when changing either.
    if (*count >= capacity) return;
    GlassVertex& out = batch[*count];
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    store_colour(out, colour);
    out.mode = float(static_cast<int>(mode));
    ++*count;
}

void push_plain(float x, float y, uint32_t colour) {
    push_vertex(g_glass.triangles, &g_glass.triangleCount, kGlassTriangleCapacity, x, y, 0.0f, 0.0f, colour,
                GlassMode::Plain);
}

struct QuadCorners {
    float x0, y0, x1, y1;
    float ua, va, ub, vb;
};

// Top-left, top-right, bottom-right, top-left, bottom-right, bottom-left. A
// quad that fits whole is written in one go; one at the capacity vertex by
// vertex, so that it is cut at a whole triangle like any shape.
void push_quad(GlassVertex* batch, int32_t* count, int32_t capacity, const QuadCorners& q, uint32_t top,
               uint32_t bottom, GlassMode mode) {
    // With room for three, the triangle on the top right is kept and the one on the bottom left is
    // dropped.
    if (capacity - *count < 6) {
        push_vertex(batch, count, capacity, q.x0, q.y0, q.ua, q.va, top, mode);
        push_vertex(batch, count, capacity, q.x1, q.y0, q.ub, q.va, top, mode);
        push_vertex(batch, count, capacity, q.x1, q.y1, q.ub, q.vb, bottom, mode);
        push_vertex(batch, count, capacity, q.x0, q.y0, q.ua, q.va, top, mode);
        push_vertex(batch, count, capacity, q.x1, q.y1, q.ub, q.vb, bottom, mode);
        push_vertex(batch, count, capacity, q.x0, q.y1, q.ua, q.vb, bottom, mode);
        return;
    }
    const float m = float(static_cast<int>(mode));
    // Filled by position, so this relies on the vertex declaring x, y, u, v, colour and mode in
    // that order; the colours are stored just below.
    GlassVertex tl{q.x0, q.y0, q.ua, q.va, {}, m}, tr{q.x1, q.y0, q.ub, q.va, {}, m};
    GlassVertex br{q.x1, q.y1, q.ub, q.vb, {}, m}, bl{q.x0, q.y1, q.ua, q.vb, {}, m};
    store_colour(tl, top);
    store_colour(tr, top);
    store_colour(br, bottom);
    store_colour(bl, bottom);
    GlassVertex* out = batch + *count;
    out[0] = tl;
    out[1] = tr;
    out[2] = br;
    out[3] = tl;
    out[4] = br;
    out[5] = bl;
    *count += 6;
}

void push_plain_quad(float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom) {
    push_quad(g_glass.triangles, &g_glass.triangleCount, kGlassTriangleCapacity, {x0, y0, x1, y1, 0, 0, 0, 0}, top,
              bottom, GlassMode::Plain);
}

struct GlassPoint {
    float x, y;
};
// Angles are in radians. Canvas y grows downwards, so angle 0 points right, a quarter turn points
// down, and growing angles run clockwise on the screen.
GlassPoint on_circle(float cx, float cy, float r, float a) { return {cx + r * std::cos(a), cy + r * std::sin(a)}; }

void push_triangle(GlassPoint a, uint32_t ca, GlassPoint b, uint32_t cb, GlassPoint c, uint32_t cc) {
    push_plain(a.x, a.y, ca);
    push_plain(b.x, b.y, cb);
    push_plain(c.x, c.y, cc);
}

} // namespace

// A live reference: glass_draw_panel writes the box through it and the game-font text reads it
// back, so a panel must come before the text it is to hold.
GlassFitBox& glass_fit_box() { return g_glass.fit; }

// The struct is copied, so the caller's may go away, but its two functions must stay callable.
// Both are called without a null test.
void glass_set_backend(const GlassBackend* backend) {
    g_glass.backend = backend ? *backend : GlassBackend{pc_gx_draw_ui_overlay, pc_gx_set_ui_atlas};
}

// Keeps red, green and blue, so that an edge fades out in its own hue: 0xff336699 becomes
// 0x00336699.
uint32_t glass_transparent(uint32_t colour) { return colour & 0x00ffffffu; }
// Red goes lowest: (60, 115, 235, 235) gives 0xebeb733c.
uint32_t glass_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The scopes only bracket a screen's drawing: callers rely on drawing going to
// the batches whether or not one is open.
void glass_scope_begin(GlassScope* scope, int32_t width, int32_t height) {
    if (!scope) return;
    scope->width = width;
    scope->height = height;
}
void glass_scope_bind(GlassCanvas*) {}
void glass_scope_end(GlassScope*) {}

// With Both, a bottom colour set earlier is overwritten, so a gradient sets this one first and
// colour2 after it.
void glass_paint_set_colour(GlassCanvas* canvas, const uint32_t* colour, GlassPaint which) {
    if (!canvas || !colour) return;
    canvas->colour = *colour;
    if (which == GlassPaint::Both) canvas->colour2 = *colour;
}
void glass_paint_set_colour2(GlassCanvas* canvas, const uint32_t* colour) {
    if (canvas && colour) canvas->colour2 = *colour;
}

// The corners are not ordered: a rectangle drawn right to left still shows
// (nothing culls it).
void glass_paint_fill_rect(GlassCanvas* canvas, const GlassRect* rect) {
    // x1 and y1 are edges and not the last pixels covered: from 10 to 20 is ten wide.
    if (!canvas || !rect) return;
    push_plain_quad(float(rect->x0), float(rect->y0), float(rect->x1), float(rect->y1), canvas->colour,
                    canvas->colour2);
}

void glass_fill_triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour) {
    push_triangle({x0, y0}, colour, {x1, y1}, colour, {x2, y2}, colour);
}

void glass_fill_quad(float x0, float y0, float x1, float y1, uint32_t colour) {
    push_plain_quad(x0, y0, x1, y1, colour, colour);
}

// Radius 10 gives 25 segments; below radius 4.4 the floor of 10 holds, and from 19.2 the ceiling
// of 48.
int32_t glass_circle_segments(float radius) { return std::clamp(int32_t(radius * 2.5f), 10, 48); }
// About one segment per 1.5 pixels along the r1 edge: radius 10 over a full turn is 62.8 pixels
// and gives 41. The absolute value lets a band run backwards.
int32_t glass_band_segments(float r1, float sweep) {
    return std::clamp(int32_t(std::max(1.0f, r1) * std::fabs(sweep) / 1.5f), 4, 64);
}

void glass_fill_circle(float cx, float cy, float radius, uint32_t colour, float feather) {
    const int32_t n = glass_circle_segments(radius);
    // The fade straddles the nominal radius: radius 5 with feather 0.5 is solid to 4.75 and clear
    // at 5.25. A radius below half the feather stops at 0, leaving a fading spot as wide as the
    // feather.
    const float inner = std::max(radius - feather * 0.5f, 0.0f);
    for (int32_t i = 1; i <= n; ++i) {
        const float a = float(i - 1) * kTwoPi / float(n), b = float(i) * kTwoPi / float(n);
        push_triangle({cx, cy}, colour, on_circle(cx, cy, inner, a), colour, on_circle(cx, cy, inner, b), colour);
    }
    if (feather > 0.0f) {
        const uint32_t rim = glass_transparent(colour);
        glass_arc_band(cx, cy, inner, inner + feather, 0.0f, kTwoPi, &colour, &rim);
    }
}

// colour0 lies along r0 and colour1 along r1, blending across the band. r0 may be the larger
// radius, which glass_stroke_arc uses to fade inwards, and angle1 may be below angle0.
void glass_arc_band(float cx, float cy, float r0, float r1, float angle0, float angle1, const uint32_t* colour0,
                    const uint32_t* colour1) {
    if (!colour0 || !colour1) return;
    const float sweep = angle1 - angle0;
    const int32_t n = glass_band_segments(r1, sweep);
    for (int32_t i = 1; i <= n; ++i) {
        const float a = angle0 + float(i - 1) * sweep / float(n), b = angle0 + float(i) * sweep / float(n);
        const GlassPoint a0 = on_circle(cx, cy, r0, a), a1 = on_circle(cx, cy, r1, a);
        const GlassPoint b0 = on_circle(cx, cy, r0, b), b1 = on_circle(cx, cy, r1, b);
        // Two triangles per segment, split along the line from the r0 point at the start to the r1
        // point at the end.
        push_triangle(a0, *colour0, a1, *colour1, b1, *colour1);
        push_triangle(a0, *colour0, b1, *colour1, b0, *colour0);
    }
}

void glass_stroke_arc(float cx, float cy, float radius, float width, float angle0, float angle1, uint32_t colour) {
    const float h = width / 2.0f, inner = radius - h, outer = radius + h;
    const uint32_t clear = glass_transparent(colour);
    // A solid core, then an outer and an inner fade half a pixel wide. Radius 20 and width 4 are
    // solid from 18.25 to 21.75 and clear at 22.25 and 17.75.
    glass_arc_band(cx, cy, inner + 0.25f, outer - 0.25f, angle0, angle1, &colour, &colour);
    glass_arc_band(cx, cy, outer - 0.25f, outer + 0.25f, angle0, angle1, &colour, &clear);
    glass_arc_band(cx, cy, inner + 0.25f, inner - 0.25f, angle0, angle1, &colour, &clear);
    // Round caps sit on the centre line at both angles, also after a full turn, where they land on
    // the same spot.
    const GlassPoint p0 = on_circle(cx, cy, radius, angle0), p1 = on_circle(cx, cy, radius, angle1);
    glass_fill_circle(p0.x, p0.y, h, colour, kCapFeather);
    glass_fill_circle(p1.x, p1.y, h, colour, kCapFeather);
}

void glass_stroke_line(float x0, float y0, float x1, float y1, float width, uint32_t colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float h = width / 2.0f;
    // Two ends this close give no direction, and the division by the length below would fail at
    // zero, so the line becomes one dot.
    if (length < 0.0001f) {
        glass_fill_circle(x0, y0, h, colour, kCapFeather);
        return;
    }
    // The unit vector square to the line; scaled by core and rim it gives the offsets to either
    // side.
    const float nx = -dy / length, ny = dx / length;
    // Width 4 gives a core of 1.75 and a rim of 2.25 either side of the centre. A width of 0.5 or
    // less has no core, and its two fades meet on the centre line.
    const float core = std::max(h - 0.25f, 0.0f), rim = core + 0.5f;
    const GlassPoint c{core * nx, core * ny}, e{rim * nx, rim * ny};
    // The c and m points bound the solid core on the plus and minus side of the normal.
    const GlassPoint p0c{x0 + c.x, y0 + c.y}, p0m{x0 - c.x, y0 - c.y}, p1c{x1 + c.x, y1 + c.y}, p1m{x1 - c.x, y1 - c.y};
    // The e and f points lie on the clear outer rim of those same two sides.
    const GlassPoint p0e{x0 + e.x, y0 + e.y}, p0f{x0 - e.x, y0 - e.y}, p1e{x1 + e.x, y1 + e.y}, p1f{x1 - e.x, y1 - e.y};
    const uint32_t clear = glass_transparent(colour);
    // Two triangles for the core, then two for the fade on each side, then the caps.
    push_triangle(p0c, colour, p1c, colour, p1m, colour);
    push_triangle(p0c, colour, p1m, colour, p0m, colour);
    push_triangle(p0c, colour, p0e, clear, p1e, clear);
    push_triangle(p0c, colour, p1e, clear, p1c, colour);
    push_triangle(p0m, colour, p1m, colour, p1f, clear);
    push_triangle(p0m, colour, p1f, clear, p0f, clear);
    glass_fill_circle(x0, y0, h, colour, kCapFeather);
    glass_fill_circle(x1, y1, h, colour, kCapFeather);
}

void glass_draw_eye(float cx, float cy, float half_width, float half_height, uint32_t outline, uint32_t fill) {
    GlassPoint top[13], bottom[13];
    // Each lid is a parabola through 13 points. With half_height 10 the lift is 10 in the middle,
    // 7.5 halfway out and 0 at the corners, where the lids meet.
    for (int k = -6; k <= 6; ++k) {
        const float f = float(k) / 6.0f, lift = half_height * (1.0f - f * f);
        top[k + 6] = {cx + half_width * f, cy - lift};
        bottom[k + 6] = {cx + half_width * f, cy + lift};
    }
    // Twelve upright strips fill the eye; at each corner one of the strip's two triangles has no
    // area.
    for (int i = 1; i < 13; ++i) {
        push_triangle(top[i - 1], fill, top[i], fill, bottom[i], fill);
        push_triangle(top[i - 1], fill, bottom[i], fill, bottom[i - 1], fill);
    }
    // Height 10 gives a line of 2.8; below about 4.3 the minimum of 1.2 keeps it visible.
    const float width = std::max(1.2f, 0.28f * half_height);
    // The outline comes after the fill and so lies over it. The round caps of neighbouring pieces
    // close the joints.
    for (int i = 1; i < 13; ++i) glass_stroke_line(top[i - 1].x, top[i - 1].y, top[i].x, top[i].y, width, outline);
    for (int i = 1; i < 13; ++i)
        glass_stroke_line(bottom[i - 1].x, bottom[i - 1].y, bottom[i].x, bottom[i].y, width, outline);
}

// The colours are read during the call, so the pointers may be to locals. Texel 256 becomes 0.5.
void glass_push_atlas_quad(float x0, float y0, float x1, float y1, float ua, float va, float ub, float vb,
                           const uint32_t* top, const uint32_t* bottom) {
    if (!top || !bottom) return;
    const float w = float(kGlassAtlasSize), h = float(kGlassAtlasSize);
    push_quad(g_glass.atlas, &g_glass.atlasCount, kGlassAtlasCapacity, {x0, y0, x1, y1, ua / w, va / h, ub / w, vb / h},
              *top, *bottom, GlassMode::Atlas);
}

// Goes into the plain batch, so built-in text lies over shapes queued before it and under those
// queued later.
void glass_push_font_quad(float x0, float y0, float x1, float y1, float ua, float va, float ub, float vb,
                          const uint32_t* top, const uint32_t* bottom) {
    if (!top || !bottom) return;
    push_quad(g_glass.triangles, &g_glass.triangleCount, kGlassTriangleCapacity, {x0, y0, x1, y1, ua, va, ub, vb}, *top,
              *bottom, GlassMode::Font);
}

// Clearing the fit box here keeps a panel of one frame from squeezing the text of the next. The
// plain batch is left as it is.
void glass_discard_atlas_batch() {
    g_glass.atlasCount = 0;
    g_glass.fit = {};
}

namespace {

// The atlas batch joins the triangle list behind the plain shapes when the
// atlas exists and the two fit in one list; else it is not drawn this frame.
void append_atlas_batch() {
    // Asks for the pointer already held and not for a refresh, so a flush does not itself start
    // loading the atlas.
    const GlassAtlas* atlas = glass_current_atlas();
    if (g_glass.atlasCount == 0 || !atlas || !glass_atlas_available(*atlas)) return;
    // Left out whole, not cut: 180000 plain and 60000 atlas vertices just fit, 200000 and 50000 do
    // not. This test also keeps the copy below inside the array.
    if (g_glass.triangleCount + g_glass.atlasCount > kGlassTriangleCapacity) return;
    // The picture must reach the backend before the draw that samples it.
    g_glass.backend.set_atlas(atlas->pixels, atlas->width, atlas->height, atlas->version);
    std::memcpy(&g_glass.triangles[g_glass.triangleCount], g_glass.atlas,
                size_t(g_glass.atlasCount) * sizeof(GlassVertex));
    g_glass.triangleCount += g_glass.atlasCount;
}

} // namespace

// The order matters: the atlas batch is copied before it is emptied, and the plain count returns
// to zero only after the draw has used it.
void glass_flush() {
    append_atlas_batch();
    glass_discard_atlas_batch();
    if (g_glass.triangleCount > 0)
        g_glass.backend.draw(g_glass.triangles, g_glass.triangleCount, glass_canvas().width, glass_canvas().height,
                             glass_mono_font_coverage(), kGlassMonoFontWidth, kGlassMonoFontHeight);
    g_glass.triangleCount = 0;
}

// The counts fall to zero at the flush, but the arrays keep their old vertices until new shapes
// overwrite them; read the arrays only up to the counts.
int32_t glass_triangle_count() { return g_glass.triangleCount; }
int32_t glass_atlas_count() { return g_glass.atlasCount; }
const GlassVertex* glass_triangle_vertices() { return g_glass.triangles; }
const GlassVertex* glass_atlas_vertices() { return g_glass.atlas; }
