// Things drawn over the frame that are not console graphics: tinted, rotated
// quads in window pixels, solid fills (dimming, painted bars), the settings
// menu's UI overlay, and the side bars of 2D perspective screens narrower
// than the target, filled or toned from the picture's own edges. Main thread.
#pragma once

#include <cstdint>
#include <vector>

bool pc_gx_overlay_program();
void pc_gx_overlay_begin();
// Window pixels from the top left; colour multiplies the texture.
void pc_gx_overlay_quad(uint32_t texture, float x, float y, float width, float height, const float colour[4],
                        float angle);

bool pc_gx_solid_program();
// Black at alpha / 255 over the current viewport and scissor.
void pc_gx_fill_black(uint8_t alpha);
// Dims the whole target and asks the present to darken the window bars the
// same way. True when the target has no size.
bool pc_gx_dim_frame(uint8_t alpha);
// The present's side: the request, taken once (alpha starts at 160).
bool pc_gx_take_bar_darkening(uint8_t* alpha);
// Darkens the window around the picture rectangle when a request is pending.
void pc_gx_darken_window_bars(int32_t x, int32_t y, int32_t width, int32_t height);

// One overlay vertex: canvas position, texture coordinate, colour bytes and
// the mode (0 solid, 1 glyph masked by the red channel, 2 atlas picture).
struct PcGxUiVertex {
    float x, y;
    float u, v;
    uint8_t colour[4];
    float mode;
};
static_assert(sizeof(PcGxUiVertex) == 24);

bool pc_gx_ui_overlay_program();
void pc_gx_draw_ui_overlay(const PcGxUiVertex* vertices, int32_t count, int32_t canvas_width, int32_t canvas_height,
                           const uint8_t* mask, int32_t mask_width, int32_t mask_height);
void pc_gx_set_ui_atlas(const uint8_t* pixels, int32_t width, int32_t height, int32_t generation);

// Per-row mean colours (R, G, B, 0..255, three floats a row) of a strip of the
// bound read framebuffer, smoothed over neighbouring rows.
void pc_gx_read_edge_strip(int32_t x, int32_t y, int32_t width, int32_t rows, std::vector<float>* out);
void pc_gx_paint_bar_bands(int32_t bar_width, int32_t bottom, int32_t picture_width, int32_t rows,
                           const std::vector<float>& left, const std::vector<float>& right, bool multiply);
void pc_gx_fill_side_bars(float top, float bottom, float strip_width);
void pc_gx_extend_side_bars(float top, float bottom, float strip_width);
bool pc_gx_tile_side_bars(float top, float bottom, float strip_width, float brightness_limit);
void pc_gx_keep_persp2d_sides(bool restore);
bool pc_gx_persp2d_sides_kept();

// The overlay objects (tests): the mask texture and how often it was uploaded.
struct PcGxOverlayStats {
    uint32_t mask_texture = 0;
    uint32_t mask_uploads = 0;
    uint32_t atlas_uploads = 0;
};
PcGxOverlayStats pc_gx_overlay_stats();

// Back to program start without deleting GL objects (tests).
void pc_gx_reset_overlays();
