// The overlay renderer's batches: everything the F1 menu, the overlay screens
// and the speedrun timer draw over the finished picture is queued here as
// triangles in canvas pixels, and the retrace wait hands both batches to the
// present layer once per frame (`glass_flush`) as one triangle list, fitted
// into the window with its aspect kept. Nothing is kept between frames.
//
// Two static batches: plain shapes and built-in-font quads (modes 0 and 1),
// and atlas quads (mode 2: game-font glyphs, panels, icons). The atlas batch
// is drawn behind the other in the list, so it lies on top whatever the
// order of the calls. A shape that does not fit is cut at a whole triangle.
// Main thread only; no allocation.
//
// Colours are one uint32 whose bytes in memory are R, G, B, A (0xAABBGGRR as
// a literal on this little-endian machine), straight alpha.
#pragma once

#include <cstdint>

#include "pc_port/present/overlay.h"

using GlassVertex = PcGxUiVertex;

inline constexpr int32_t kGlassTriangleCapacity = 240000;
inline constexpr int32_t kGlassAtlasCapacity = 60000;

enum class GlassMode : int { Plain = 0, Font = 1, Atlas = 2 };

// The logical canvas all coordinates are given in, and its two paint colours.
struct GlassCanvas {
    int32_t width = 640;
    int32_t height = 480;
    uint32_t colour = 0xffffffffu;  // top edge of a painted rectangle
    uint32_t colour2 = 0xffffffffu; // bottom edge
};
GlassCanvas& glass_canvas();

// What the flush hands its triangles to: the present layer by default.
struct GlassBackend {
    void (*draw)(const PcGxUiVertex* vertices, int32_t count, int32_t canvas_width, int32_t canvas_height,
                 const uint8_t* font, int32_t font_width, int32_t font_height);
    void (*set_atlas)(const uint8_t* pixels, int32_t width, int32_t height, int32_t version);
};
// Null restores the present layer.
void glass_set_backend(const GlassBackend* backend);

// A drawing scope brackets one overlay screen; it changes nothing.
struct GlassScope {
    int32_t width = 0, height = 0;
};
void glass_scope_begin(GlassScope* scope, int32_t width, int32_t height);
void glass_scope_bind(GlassCanvas* canvas);
void glass_scope_end(GlassScope* scope);

enum class GlassPaint : bool { TopOnly = false, Both = true };
void glass_paint_set_colour(GlassCanvas* canvas, const uint32_t* colour, GlassPaint which);
void glass_paint_set_colour2(GlassCanvas* canvas, const uint32_t* colour);
struct GlassRect {
    int32_t x0, y0, x1, y1;
};
void glass_paint_fill_rect(GlassCanvas* canvas, const GlassRect* rect);

void glass_fill_triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour);
void glass_fill_quad(float x0, float y0, float x1, float y1, uint32_t colour);
void glass_fill_circle(float cx, float cy, float radius, uint32_t colour, float feather);
void glass_arc_band(float cx, float cy, float r0, float r1, float angle0, float angle1, const uint32_t* colour0,
                    const uint32_t* colour1);
void glass_stroke_arc(float cx, float cy, float radius, float width, float angle0, float angle1, uint32_t colour);
void glass_stroke_line(float x0, float y0, float x1, float y1, float width, uint32_t colour);
void glass_draw_eye(float cx, float cy, float half_width, float half_height, uint32_t outline, uint32_t fill);

// Texel corners in atlas pixels (divided by the atlas size here).
void glass_push_atlas_quad(float x0, float y0, float x1, float y1, float ua, float va, float ub, float vb,
                           const uint32_t* top, const uint32_t* bottom);
// Texture corners in 0..1 of the built-in font.
void glass_push_font_quad(float x0, float y0, float x1, float y1, float ua, float va, float ub, float vb,
                          const uint32_t* top, const uint32_t* bottom);

void glass_discard_atlas_batch();
void glass_flush();

// The text fit box a window body panel sets: set when right > left.
struct GlassFitBox {
    int32_t left = 0, right = 0;
};
GlassFitBox& glass_fit_box();

// Segment counts of the round shapes.
int32_t glass_circle_segments(float radius);
int32_t glass_band_segments(float r1, float sweep);

// What is queued (tests and the frame's own checks).
int32_t glass_triangle_count();
int32_t glass_atlas_count();
const GlassVertex* glass_triangle_vertices();
const GlassVertex* glass_atlas_vertices();

uint32_t glass_transparent(uint32_t colour);
uint32_t glass_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
