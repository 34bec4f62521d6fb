// Glyphs drawn from a free TrueType font of the build machine (the sans
// faces of fonts-dejavu-core) for the sample disc's text: the message font
// the text boxes and the settings menu draw with, the title menu's letter
// pictures, and the glyph images the end-to-end word reader compares a
// screenshot with. One rasteriser serves all three, so what a test expects
// is what the disc holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest::drawn_font {

enum class Face { kSans, kSansBold };

// One character's ink: coverage 0..255 in its ink box, the box's place from
// the pen (left) and from the baseline (top, negative above it), and the
// pen's advance, in whole pixels.
struct Glyph {
    char code = ' ';
    int width = 0, height = 0;
    int left = 0, top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
    uint8_t at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? coverage[size_t(y * width + x)] : 0;
    }
    bool blank() const { return width == 0 || height == 0; }
};

// The printable ASCII characters (0x20..0x7E) of a face whose ascent and
// descent together span `pixelHeight`.
struct GlyphSet {
    int ascent = 0, descent = 0; // pixels, both positive
    std::vector<Glyph> glyphs;   // code 0x20 first
    const Glyph& of(char c) const;
};

// Drawn once per face and height for the process.
const GlyphSet& glyphs(Face face, int pixelHeight);

// Where a glyph's ink box stands in the cell or picture it is drawn into
// (its top left texel).
struct InkPlace {
    int x = 0, y = 0;
};

// The message font's cell and lines: every glyph in a 16 x 16 cell, 13 above
// the baseline and 3 below; a cell's ink starts a column in (its WID1
// kerning), so the pen's place is the ink's drawn from the face.
constexpr int kMessageCell = 16;
constexpr int kMessageAscent = 13, kMessageDescent = 3;
constexpr int kMessageInkColumn = 1;
const GlyphSet& messageGlyphs();
// A glyph's place in its cell: on the baseline, a glyph that would reach
// past the cell's edge (the underscore's, the bar's lowest row) raised or
// lowered just enough to keep its whole ink.
InkPlace messageInkPlace(const Glyph& g);

// The message font as a "FONT"/"bfn1" resource: one-byte codes 0x20..0x7F
// mapped straight to glyphs 0.., one I4 sheet of 16 cells by 6 rows.
std::vector<uint8_t> messageFontBfn();

// The title letters: the bold capitals drawn `kTitleLetterSize` high into
// square pictures of that size, baseline kTitleLetterBaseline down, each
// glyph centred across.
constexpr int kTitleLetterSize = 32;
constexpr int kTitleLetterBaseline = 27;
const GlyphSet& titleGlyphs();
// A capital's place in its picture: centred across, on the baseline, moved
// up or down just enough to keep its whole ink (the J's tail).
InkPlace titleInkPlace(const Glyph& g);
// The picture's coverage of `c` (upper-cased), row by row.
std::vector<uint8_t> titleLetterCoverage(char c);

} // namespace zbtest::drawn_font
