// The overlay's text and pictures: the game's main font from the atlas, the
// built-in 12 x 16 font that needs no game data, the menu panels (nine-slice
// frames with tinted fills), the spinning dot and the A, B, X, Y and Z button
// icons. Game-font glyphs and pictures go to the atlas batch, built-in-font
// glyphs to the triangle batch. Main thread.
#pragma once

#include <cstdint>

#include "pc_port/settings/glass/glass_atlas.h"
#include "pc_port/settings/glass/glass_batch.h"

inline constexpr int32_t kGlassMonoFontWidth = 192;
inline constexpr int32_t kGlassMonoFontHeight = 96;
inline constexpr int32_t kGlassMonoPrintfBytes = 512;

// The built-in font's coverage bitmap (192 x 96, 0..255).
const uint8_t* glass_mono_font_coverage();

// The atlas the text and picture operations use: refreshed from
// `glass_atlas_get` while it is null or has no font; the flush reads it as
// it stands.
GlassAtlas* glass_current_atlas();
GlassAtlas* glass_refresh_atlas();
void glass_forget_atlas(); // tests

// Game font. Nonzero when the atlas exists and its font is loaded (the first
// call builds the atlas).
int glass_font_ready();
int32_t glass_text_width(const char* text, int32_t size);
void glass_draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line_height);
enum class GlassShadow : bool { None = false, Drop = true };
void glass_draw_text_shadowed(int32_t x, int32_t y, const char* text, uint32_t top, uint32_t bottom, int32_t size,
                              int32_t line_height, GlassShadow shadow);
// Only clears the text fit box a window body panel set.
void glass_reset_text_margins();

// Built-in font. Any name gives a handle: the overlays draw without game data.
struct GlassTexture {
    const char* name;
};
const GlassTexture* glass_load_texture(GlassCanvas** context, const char* name);
int glass_mono_printf(GlassCanvas* canvas, const GlassTexture* font, int32_t x, int32_t y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int32_t glass_mono_printf_width(GlassCanvas** context, const char* text);
void glass_mono_text(float x, float y, const char* text, int32_t size, const uint32_t* colour);
int32_t glass_mono_text_width(const char* text, int32_t size);
void glass_mono_text_outlined(int32_t x, int32_t y, const char* text, uint32_t colour, uint32_t outline, int32_t size);

// Atlas pictures.
enum class GlassPanel : int32_t { WindowBody = 0, Frame = 1, GoldBody = 2, RoundFrame = 3 };
void glass_draw_panel(int32_t x, int32_t y, int32_t width, int32_t height, GlassPanel kind);
void glass_draw_tinted_fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t top, uint32_t bottom);
void glass_draw_spinning_dot(int32_t cx, int32_t cy, int32_t size, float angle, uint32_t colour);
int glass_draw_button_icon(int32_t x, int32_t y, int32_t size, int letter);
struct GlassNineSlice {
    int32_t ax, ay, aw, ah; // the picture in the atlas
    int32_t x, y, w, h;     // the rectangle on the canvas
    float sourceCorner;
    int32_t corner;
};
void glass_nine_slice(const GlassNineSlice& slice, const uint32_t* top, const uint32_t* bottom);
