// What the presentation and post-processing offer the 2D library: the
// target's aspect, the wide-screen holds around one draw, the perspective
// widening, the start of the post passes before the first 2D layer of a
// frame, and the fonts' glyph trace.
#pragma once

#include <cstdint>

// The effective aspect ratio of the render target: the override when one is
// set, else the display's.
float pc_gx_get_aspect();
// Nesting counters (true adds one, false removes one, never below 0); each
// answers the new count. While the full-scissor hold is above 0 a scissor
// spanning the logical width is not narrowed to the middle of a widened
// target; while the unmapped hold is above 0 orthographic projections do not
// switch the 4:3 mapping on.
int pc_gx_hold_full_scissor(bool enter);
int pc_gx_hold_unmapped_ortho(bool enter);
// The first call in a frame runs the frame's post passes (unless they ran
// already or run at the frame's end); later calls in the frame do nothing.
void pc_gx_post_on_2d_begin();
// The perspective widening of 2D ports; scissors are narrowed through it while
// it is above 1 (every projection ends it).
void pc_gx_set_persp2d_factor(float factor);

// The co-op split of the HUD. The display's own aspect (no override); between
// begin and end the HUD is mapped wide over a space of the frame's size, and
// each place sends the next draws into the screen's sub-rectangle (x0, y0)-
// (x1, y1) (fractions of the screen) with the aspect override given.
float pc_gx_get_display_aspect();
void pc_gx_hud_split_begin(int32_t width, int32_t height);
void pc_gx_hud_split_place(float x0, float y0, float x1, float y1, float aspect);
void pc_gx_hud_split_end();

// Each glyph a font draws, while its quad is still open: with
// ZIBBET_FONT_DEBUG set (read once) one "[FONT DEBUG]" line per glyph, else
// nothing.
struct PcGxFontGlyph {
    uint16_t char_code = 0, code = 0; // the character and its glyph
    int32_t page = 0, row = 0, column = 0, tex_page_index = 0;
    const void* texture_object = nullptr; // the page's texture object (its texture key)
    const void* page_data = nullptr;
    uint16_t uv[4] = {0, 0, 0, 0}; // s0, t0, s1, t1 (1.15 fixed point)
    float pos[4] = {0, 0, 0, 0};   // x0, y0, x1, y1
};
void pc_gx_font_glyph_trace(const PcGxFontGlyph& glyph);
