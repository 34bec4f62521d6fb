// The frame-buffer printer's glyph tables: the built-in pictures packed at
// compile time into row words. Five glyphs share a group of seven 32-bit
// words; glyph j of a group lies in bits 31 - 6j .. 26 - 6j of each row word,
// its leftmost pixel in the highest bit, the sixth column being the gap.
#include <array>
#include <cstddef>

#include "QUTBuiltinGlyphs.h"
#include "QUTPrinterGlyphs.h"

namespace {

constexpr std::uint32_t rowBits(const char* row) {
    std::uint32_t bits = 0;
    for (int x = 0; x < kQUTGlyphArtWidth; ++x) bits = bits << 1 | (row[x] == '#' ? 1u : 0u);
    return bits << 1;
}

template <std::size_t N>
constexpr auto pack(const QUTGlyphArt (&art)[N]) {
    std::array<std::array<std::uint32_t, 7>, (N + 4) / 5> groups{};
    for (std::size_t g = 0; g < N; ++g) {
        for (int r = 0; r < 7; ++r) groups[g / 5][r] |= rowBits(art[g].rows[r]) << (26 - 6 * (g % 5));
    }
    return groups;
}

constexpr auto kFirstTable = pack(kQUTGlyphsFirst);
constexpr auto kSecondTable = pack(kQUTGlyphsSecond);
static_assert(qutPrinterGlyphOf('~') == 121 && qutPrinterGlyphOf('@') == 112 && qutPrinterGlyphOf('.') == 44);

} // namespace

std::uint32_t qutPrinterGlyphRow(int glyph, int row) {
    if (row < 0 || row >= 7) return 0;
    if (glyph >= 0 && glyph < kQUTGlyphsFirstCount) return (kFirstTable[glyph / 5][row] << (glyph % 5) * 6) >> 26;
    const int g = glyph - 100;
    if (g >= 0 && g < kQUTGlyphsSecondCount) return (kSecondTable[g / 5][row] << (g % 5) * 6) >> 26;
    return 0;
}
