// Text in the game font and the built-in font, and the atlas pictures.
#include "pc_port/settings/glass/glass_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Turns strings and atlas pictures into quads for the batches, in canvas pixels. Game-font text
// and pictures fetch the atlas through glass_refresh_atlas, while the built-in font needs no atlas
// and goes through mono_draw. Without a loaded game font its text is not drawn, yet its width is
// still answered with the built-in font's measure. A window body panel sets the fit box, and
// game-font text queued after it is squeezed to end inside, until the margins are reset or the
// frame is flushed.
constexpr int32_t kMonoCell = 12;
// Glyph size 12 steps 9.36 pixels, against the fixed 10 of glass_mono_printf. Measure a text with
// the width function that belongs to its drawing function.
constexpr float kMonoPitch = 0.78f; // pen step per glyph size
constexpr float kMonoPrintfAdvance = 10.0f;
constexpr uint32_t kTextWhite = 0xffffffffu;

// The atlas pointer is borrowed from glass_atlas_get; nothing here releases it.
struct GlassTextState {
    GlassAtlas* atlas = nullptr;
    GlassTexture handle{"consFont.bti"};
};
GlassTextState g_text;

// The atlas with its font, or null.
const GlassAtlas* font_atlas() {
    const GlassAtlas* atlas = glass_refresh_atlas();
    return atlas && atlas->fontLoaded ? atlas : nullptr;
}

// Bytes from 128 up show as '?', so a character of two UTF-8 bytes gives two of them. Reading the
// text as unsigned char keeps the index from going negative.
const GlassGlyph& glyph_of(const GlassAtlas& atlas, unsigned char byte) {
    return atlas.glyphs[byte >= 128 ? '?' : byte];
}

// Halves round up, also below zero: 2.5 gives 3 and -1.5 gives -1, where a bare cast would cut
// towards zero.
int32_t text_rounded(float v) { return int32_t(std::floor(v + 0.5f)); }

// Must advance just as game_font_draw does, or fitted text would miss its edge. With 24-pixel
// cells at size 12 the scale is 0.5: an advance of 20 counts 10, and an absent glyph counts half a
// cell, 6.
float game_font_measure(const GlassAtlas& atlas, const char* text, int32_t size) {
    const float sx = atlas.cellWidth < 1 ? 1.0f : float(size) / float(atlas.cellWidth);
    float width = 0.0f;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const GlassGlyph& g = glyph_of(atlas, *p);
        width += (g.present ? float(g.advance) : float(atlas.cellWidth / 2)) * sx;
    }
    return width;
}

// Replaces the alpha and keeps the colour; only the low byte of `alpha` counts.
uint32_t text_with_alpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00ffffffu) | (alpha & 0xff) << 24; }

void game_font_draw(int32_t x, int32_t y, const char* text, uint32_t top, uint32_t bottom, int32_t size,
                    int32_t line_height) {
    const GlassAtlas* atlas = font_atlas();
    if (!atlas || !text) return;
    float sx = atlas->cellWidth < 1 ? 1.0f : float(size) / float(atlas->cellWidth);
    const float sy = atlas->cellHeight < 1 ? 1.0f : float(line_height) / float(atlas->cellHeight);
    // Squeezed sideways to end at the fit box's right edge; heights unchanged.
    const GlassFitBox& fit = glass_fit_box();
    // The left edge only tells whether a box is set. Text that starts at or beyond the right edge
    // keeps its full width, as there is no room to scale into.
    if (fit.right > fit.left && fit.right > x) {
        // Measured without the squeeze: text 250 wide at x 100 in a box ending at 300 has 200
        // pixels, so its scale is multiplied by 0.8. Text that fits is not stretched.
        const int32_t w = glass_text_width(text, size);
        if (w > 0 && w > fit.right - x) sx *= float(fit.right - x) / float(w);
    }
    const float half = float(atlas->cellWidth / 2);
    float pen = float(x);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const GlassGlyph& g = glyph_of(*atlas, *p);
        // An absent glyph leaves a gap of half a cell, as in the measure.
        if (!g.present) {
            pen += half * sx;
            continue;
        }
        // A space only moves the pen and takes no room in the batch.
        if (*p != ' ') {
            // The whole cell is drawn, not just the inked part, so neighbouring cells can overlap
            // where the advance is narrower than the cell.
            const float left = pen - float(g.left) * sx;
            glass_push_atlas_quad(left, float(y), left + float(atlas->cellWidth) * sx,
                                  float(y) + float(atlas->cellHeight) * sy, float(g.x), float(g.y),
                                  float(g.x + atlas->cellWidth), float(g.y + atlas->cellHeight), &top, &bottom);
        }
        pen += float(g.advance) * sx;
    }
}

// The built-in font at glyph size s with the given pen step.
void mono_draw(float x, float y, const char* text, float size, float step, uint32_t top, uint32_t bottom) {
    if (!text) return;
    // One font pixel on the canvas. A glyph is 12 of them wide and 16 high and starts one left of
    // the pen, so size 24 draws 24 by 32.
    const float g = size / float(kMonoCell);
    float pen = x;
    // The step is in the loop header so that a skipped space still moves the pen.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, pen += step) {
        if (*p == ' ') continue;
        // The picture has 16 columns and 6 rows starting at code 32. 'A', code 65, is column 1 of
        // row 2, so u is 1/16 and v is 2/6; codes outside 32 to 126 become '?'.
        const int c = (*p < 32 || *p > 126) ? '?' : *p;
        const float u = float(c % 16) / 16.0f, v = float(c / 16 - 2) / 6.0f;
        glass_push_font_quad(pen - g, y, pen - g + size, y + 16.0f * g, u, v, u + 1.0f / 16.0f, v + 1.0f / 6.0f, &top,
                             &bottom);
    }
}

// The difference is taken in float, so falling values work too: from 200 to 100 at 0.25 gives 175.
// `t` must stay within 0 to 1 for the result to fit a byte.
uint8_t slice_mix_byte(uint32_t a, uint32_t b, int shift, float t) {
    const float from = float((a >> shift) & 0xff), to = float((b >> shift) & 0xff);
    return uint8_t(int32_t(from + t * (to - from)));
}
uint32_t slice_mix_colour(uint32_t a, uint32_t b, float t) {
    return glass_rgba(slice_mix_byte(a, b, 0, t), slice_mix_byte(a, b, 8, t), slice_mix_byte(a, b, 16, t),
                      slice_mix_byte(a, b, 24, t));
}

// Null both without an atlas and for a picture that did not load, so callers need one test. The
// pointer leads into the atlas.
const GlassPicture* loaded_picture(GlassSlot slot) {
    const GlassAtlas* atlas = glass_refresh_atlas();
    if (!atlas) return nullptr;
    const GlassPicture& p = glass_picture(*atlas, slot);
    return p.width > 0 ? &p : nullptr;
}

void picture_slice(const GlassPicture& p, int32_t x, int32_t y, int32_t w, int32_t h, float source, int32_t corner,
                   uint32_t top, uint32_t bottom) {
    glass_nine_slice({p.x, p.y, p.width, p.height, x, y, w, h, source, corner}, &top, &bottom);
}

} // namespace

GlassAtlas* glass_current_atlas() { return g_text.atlas; }
// Keeps asking as long as the held atlas has no font, so one that becomes ready later is picked
// up; with a font the pointer is simply reused.
GlassAtlas* glass_refresh_atlas() {
    if (!g_text.atlas || !g_text.atlas->fontLoaded) g_text.atlas = glass_atlas_get();
    return g_text.atlas;
}
// Drops the pointer and not the atlas; the next refresh asks for it again.
void glass_forget_atlas() { g_text.atlas = nullptr; }

int glass_font_ready() { return font_atlas() ? 1 : 0; }

// Layout still gets a usable width when the game font is absent, although game_font_draw then
// draws nothing.
int32_t glass_text_width(const char* text, int32_t size) {
    if (!text) return 0;
    const GlassAtlas* atlas = font_atlas();
    if (!atlas) return glass_mono_text_width(text, size);
    return text_rounded(game_font_measure(*atlas, text, size));
}

void glass_draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height) {
    game_font_draw(x, y, text, colour, colour, size, line_height);
}

void glass_draw_text_shadowed(int32_t x, int32_t y, const char* text, uint32_t top, uint32_t bottom, int32_t size,
                              int32_t line_height, GlassShadow shadow) {
    if (shadow == GlassShadow::Drop) {
        // The shadow follows the top colour's alpha alone: 255 gives 114, and a faded text gets a
        // fainter shadow.
        const uint32_t black = text_with_alpha(0, uint32_t(float(top >> 24) * 0.45f));
        // Queued first so that the text lies over it, one pixel right and two down.
        game_font_draw(x + 1, y + 2, text, black, black, size, line_height);
    }
    game_font_draw(x, y, text, top, bottom, size, line_height);
}

void glass_reset_text_margins() { glass_fit_box() = {}; }

const GlassTexture* glass_load_texture(GlassCanvas**, const char*) { return &g_text.handle; }

int glass_mono_printf(GlassCanvas* canvas, const GlassTexture*, int32_t x, int32_t y, const char* format, ...) {
    if (!canvas || !format) return 0;
    // vsnprintf cuts a longer text to this buffer and still ends it with a zero.
    char text[kGlassMonoPrintfBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The canvas colours are taken now; changing them later does not touch text already queued.
    mono_draw(float(x), float(y), text, float(kMonoCell), kMonoPrintfAdvance, canvas->colour, canvas->colour2);
    return 0;
}

int32_t glass_mono_printf_width(GlassCanvas**, const char* text) {
    return text ? int32_t(std::strlen(text)) * int32_t(kMonoPrintfAdvance) : 0;
}

void glass_mono_text(float x, float y, const char* text, int32_t size, const uint32_t* colour) {
    if (!colour) return;
    mono_draw(x, y, text, float(size), float(size) * kMonoPitch, *colour, *colour);
}

// Counts bytes, spaces included, and rounds: four letters at size 16 are 49.92 pixels and give 50.
int32_t glass_mono_text_width(const char* text, int32_t size) {
    return text ? int32_t(float(std::strlen(text)) * float(size) * kMonoPitch + 0.5f) : 0;
}

void glass_mono_text_outlined(int32_t x, int32_t y, const char* text, uint32_t colour, uint32_t outline, int32_t size) {
    static constexpr int kRing[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    // Eight copies, one pixel off in each direction, then the face. Quads of this batch keep their
    // call order, so the face must come last. That costs nine quads per visible character.
    for (const auto& d : kRing) glass_mono_text(float(x + d[0]), float(y + d[1]), text, size, &outline);
    glass_mono_text(float(x), float(y), text, size, &colour);
}

void glass_nine_slice(const GlassNineSlice& s, const uint32_t* top, const uint32_t* bottom) {
    if (!top || !bottom) return;
    // Corners shrink to half the size when the target is small: a corner of 16 on a width of 20
    // becomes 10, and the middle column has no width.
    const int32_t kx = std::min(s.corner, s.w / 2), ky = std::min(s.corner, s.h / 2);
    const float cols[4] = {float(s.x), float(s.x + kx), float(s.x + s.w - kx), float(s.x + s.w)};
    const float rows[4] = {float(s.y), float(s.y + ky), float(s.y + s.h - ky), float(s.y + s.h)};
    const float c = s.sourceCorner;
    // The source corner is not shrunk along with it, so a small target shows the whole corner
    // squeezed and not cut off.
    const float ucols[4] = {float(s.ax), float(s.ax) + c, float(s.ax + s.aw) - c, float(s.ax + s.aw)};
    const float vrows[4] = {float(s.ay), float(s.ay) + c, float(s.ay + s.ah) - c, float(s.ay + s.ah)};
    uint32_t edge[4];
    for (int i = 0; i < 4; ++i) {
        // One gradient runs over the full height and not over each row: with height 100 and corner
        // 16 the four edges lie at 0, 0.16, 0.84 and 1. Rows share an edge colour, so no seam
        // shows. A height of zero would divide by zero.
        const float t = s.h == 0 ? 0.0f : (rows[i] - float(s.y)) / float(s.h);
        edge[i] = slice_mix_colour(*top, *bottom, t);
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            glass_push_atlas_quad(cols[k], rows[r], cols[k + 1], rows[r + 1], ucols[k], vrows[r], ucols[k + 1],
                                  vrows[r + 1], &edge[r], &edge[r + 1]);
}

void glass_draw_panel(int32_t x, int32_t y, int32_t width, int32_t height, GlassPanel kind) {
    if (width <= 0 || height <= 0) return;
    const GlassPicture* frame = loaded_picture(GlassSlot::PanelFrame);
    // Without the frame picture nothing is drawn and the fit box stays as it was; a missing fill
    // only leaves the frame empty.
    if (!frame) return;
    const GlassPicture* fill = loaded_picture(GlassSlot::PanelFill);
    switch (kind) {
    case GlassPanel::WindowBody:
        if (fill)
            picture_slice(*fill, x, y, width, height, 10.0f, 16, glass_rgba(60, 115, 235, 235),
                          glass_rgba(25, 55, 160, 235));
        // Set whether or not the fill loaded. Inset by the 16-pixel corners: x 100 and width 200
        // give 116 to 284. A width of 32 or less leaves right not above left, which counts as no
        // box.
        glass_fit_box() = {x + 16, x + width - 16};
        break;
    case GlassPanel::GoldBody:
        if (fill)
            picture_slice(*fill, x, y, width, height, 10.0f, 16, glass_rgba(255, 225, 80, 235),
                          glass_rgba(240, 175, 25, 235));
        break;
    case GlassPanel::RoundFrame: {
        // Corners are 34 pixels until the shorter side falls below 68, then half of it: 50 gives
        // 25. This kind returns here, as the usual frame below would be drawn over it.
        const int32_t least = std::min(width, height);
        picture_slice(*frame, x, y, width, height, 32.0f, least < 68 ? least / 2 : 34, kTextWhite, kTextWhite);
        return;
    }
    default: break;
    }
    // Queued after the fill so that the border covers its edge. Kinds without a case above get
    // this frame alone.
    picture_slice(*frame, x, y, width, height, 16.0f, 16, kTextWhite, kTextWhite);
}

void glass_draw_tinted_fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t top, uint32_t bottom) {
    if (width <= 0 || height <= 0) return;
    const GlassPicture* fill = loaded_picture(GlassSlot::PanelFill);
    if (!fill) return;
    // Corners of 8, or half the shorter side when that is under 16. The frame picture is not
    // needed here.
    const int32_t least = std::min(width, height);
    picture_slice(*fill, x, y, width, height, 10.0f, least < 16 ? least / 2 : 8, top, bottom);
}

// A coin turning about its vertical axis, trailed by two fainter copies.
void glass_draw_spinning_dot(int32_t cx, int32_t cy, int32_t size, float angle, uint32_t colour) {
    const GlassPicture* dot = loaded_picture(GlassSlot::SpinningDot);
    if (!dot) return;
    const int32_t top = cy - size / 2, bottom = top + size;
    // Faintest first, so that the coin itself ends up on top of its trail.
    for (int k = 2; k >= 0; --k) {
        // Each copy lags the next by 0.35 radians.
        const float c = std::cos(angle - 0.35f * float(k));
        // The cosine narrows the coin as it turns: size 20 at 60 degrees is 10 wide. At least 2
        // pixels remain when it is seen edge-on.
        const int32_t dw = std::max(2, int32_t(std::fabs(c) * float(size) + 0.5f));
        const int32_t left = cx - dw / 2, right = left + dw;
        const uint32_t alpha = colour >> 24;
        // The trail scales the colour's own alpha: 255 gives 66 and 33, 200 gives 51 and 25.
        const uint32_t tint = k == 0 ? colour : text_with_alpha(colour, alpha * (k == 2 ? 33u : 66u) / 255u);
        float u0 = float(dot->x), u1 = float(dot->x + dot->width);
        // A negative cosine means the back faces the viewer, so the picture is mirrored.
        if (c < 0.0f) std::swap(u0, u1);
        glass_push_atlas_quad(float(left), float(top), float(right), float(bottom), u0, float(dot->y), u1,
                              float(dot->y + dot->height), &tint, &tint);
    }
}

int glass_draw_button_icon(int32_t x, int32_t y, int32_t size, int letter) {
    GlassSlot slot;
    // Only the low byte counts, and only these capitals have a picture.
    switch (letter & 0xff) {
    case 'A': slot = GlassSlot::ButtonA; break;
    case 'B': slot = GlassSlot::ButtonB; break;
    case 'X': slot = GlassSlot::ButtonX; break;
    case 'Y': slot = GlassSlot::ButtonY; break;
    case 'Z': slot = GlassSlot::ButtonZ; break;
    default: return 0;
    }
    const GlassPicture* p = loaded_picture(slot);
    // 0 tells the caller that no icon was queued, be it an unknown letter or a picture that did
    // not load; 1 means it was handed to the batch.
    if (!p) return 0;
    glass_push_atlas_quad(float(x), float(y), float(x + size), float(y + size), float(p->x), float(p->y),
                          float(p->x + p->width), float(p->y + p->height), &kTextWhite, &kTextWhite);
    return 1;
}
