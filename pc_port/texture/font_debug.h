// The font-debug hook of the texture layer: every glyph a font draws is handed
// here (its character and glyph, the sheet, the cell's row and column, the
// font's current sheet, the texture object and sheet image, the texture
// rectangle in 1/32768 of the sheet and the quad's corners). It does nothing
// unless ZIBBET_FONT_DEBUG is set (read once).
#pragma once

#include <cstdint>

void pc_font_debug_glyph(int character, int glyph, int sheet, int row, int column, int current_sheet,
                         const void* tex_obj, const void* sheet_image, uint16_t s0, uint16_t t0, uint16_t s1,
                         uint16_t t1, float x0, float y0, float x1, float y1);
