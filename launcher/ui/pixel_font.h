// The fallback installer window's built-in 5x7 pixel font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zibbet::launcher {

// Seven rows, top first; bit 4 is the leftmost of the five columns.
using GlyphRows = std::array<std::uint8_t, 7>;

// The glyph of a byte: its own, else its upper-case letter's, else "?". Every
// byte of a UTF-8 sequence is outside the table and draws as "?".
const GlyphRows& glyphRows(char ch);
// The text as it fits `widthPixels` at `scale` (6 * scale pixels a
// character): whole when it fits, else "..." and its end, so that the end of
// a path (the file or folder name) stays visible.
std::string fitText(std::string_view text, int widthPixels, int scale);

} // namespace zibbet::launcher
