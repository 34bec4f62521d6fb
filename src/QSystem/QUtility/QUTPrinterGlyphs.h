// Row words of the frame-buffer printer's glyphs (QUTPrinterGlyphs.cpp).
#pragma once

#include <cstdint>

// Row 0..6 of a printer glyph: six bits, the leftmost pixel in bit 5. 0 for a
// glyph or row that does not exist.
std::uint32_t qutPrinterGlyphRow(int glyph, int row);
