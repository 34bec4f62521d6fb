// Graphics state shared by the fonts. Internal to the utility library.
#pragma once

#include <cstdint>

// One-colour text: one colour channel, one TEV stage modulating the glyph by
// the vertex colour, one texture coordinate, alpha blending, and vertex
// format 0 with positions of the given component type.
void qutSetFontDrawState(int32_t positionType);
