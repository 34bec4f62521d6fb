// The font-debug hook until the texture layer's diagnostics exist: it takes
// every glyph and shows nothing.
#include "pc_port/texture/font_debug.h"

void pc_font_debug_glyph(int, int, int, int, int, int, const void*, const void*, uint16_t, uint16_t, uint16_t, uint16_t,
                         float, float, float, float) {}
