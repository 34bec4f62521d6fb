// The rasteriser is stb_truetype, kept to this file (static), reading the
// face from the system's font folder. The faces come with the build's
// packages; without one the writer cannot make the disc and says which file
// it lacks.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "tests/support/drawn_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "tests/support/console_texture_writer.h"
#include "tests/support/font_writer.h"

namespace zbtest::drawn_font {

namespace {

constexpr char kFirstCode = 0x20, kLastCode = 0x7E;
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

const char* fileOf(Face face) { return face == Face::kSansBold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

std::vector<uint8_t> readFace(Face face) {
    const std::string path = std::string(kFontFolder) + fileOf(face);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "drawn_font: cannot read %s (package fonts-dejavu-core)\n", path.c_str());
        std::abort();
    }
    return bytes;
}

Glyph drawGlyph(const stbtt_fontinfo& info, float scale, char c) {
    Glyph g;
    g.code = c;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    g.advance = int(std::lround(float(advance) * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
    g.left = x0, g.top = y0;
    g.width = std::max(0, x1 - x0), g.height = std::max(0, y1 - y0);
    g.coverage.assign(size_t(g.width * g.height), 0);
    if (!g.blank()) stbtt_MakeCodepointBitmap(&info, g.coverage.data(), g.width, g.height, g.width, scale, scale, c);
    return g;
}

GlyphSet drawSet(Face face, int pixelHeight) {
    const std::vector<uint8_t> bytes = readFace(face);
    stbtt_fontinfo info{};
    if (!stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        std::fprintf(stderr, "drawn_font: %s is no TrueType font\n", fileOf(face));
        std::abort();
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, float(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    GlyphSet set;
    set.ascent = int(std::lround(float(ascent) * scale));
    set.descent = pixelHeight - set.ascent;
    for (char c = kFirstCode; c <= kLastCode; ++c) set.glyphs.push_back(drawGlyph(info, scale, c));
    return set;
}

} // namespace

const Glyph& GlyphSet::of(char c) const {
    const size_t i = c >= kFirstCode && c <= kLastCode ? size_t(c - kFirstCode) : 0;
    return glyphs[i];
}

const GlyphSet& glyphs(Face face, int pixelHeight) {
    static std::mutex lock;
    static std::map<std::pair<Face, int>, std::unique_ptr<GlyphSet>> drawn;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<GlyphSet>& set = drawn[{face, pixelHeight}];
    if (!set) set = std::make_unique<GlyphSet>(drawSet(face, pixelHeight));
    return *set;
}

const GlyphSet& messageGlyphs() { return glyphs(Face::kSans, kMessageAscent + kMessageDescent); }

namespace {

// The ink's top row on a baseline `baseline` rows down a square of `size`,
// kept inside the square.
int fittedTop(const Glyph& g, int baseline, int size) {
    return std::clamp(baseline + g.top, 0, std::max(0, size - g.height));
}

} // namespace

InkPlace messageInkPlace(const Glyph& g) {
    return {kMessageInkColumn + std::max(0, g.left), fittedTop(g, kMessageAscent, kMessageCell)};
}

namespace {

constexpr int kSheetColumns = 16, kSheetRows = 6;

// The I4 level of the cell texel (x, y) of glyph `index`: its ink at its
// place in the cell.
uint32_t cellLevel(const GlyphSet& set, int index, int x, int y) {
    if (index > kLastCode - kFirstCode) return 0;
    const Glyph& g = set.glyphs[size_t(index)];
    const InkPlace at = messageInkPlace(g);
    return uint32_t(g.at(x - at.x, y - at.y) + 8) / 17;
}

} // namespace

std::vector<uint8_t> messageFontBfn() {
    const GlyphSet& set = messageGlyphs();
    FontWriter::Sheets s = FontWriter::Sheets::i4Grid(kMessageCell, kSheetColumns, kSheetRows);
    s.images = {tex::tile(s.sheet_width, s.sheet_height, 4, [&set](uint32_t x, uint32_t y) {
        const int index = int(y) / kMessageCell * kSheetColumns + int(x) / kMessageCell;
        return cellLevel(set, index, int(x) % kMessageCell, int(y) % kMessageCell);
    })};
    // Each glyph's kerning is its ink's column, its width the face's
    // advance (a glyph whose ink starts left of the pen keeps it at the pen).
    std::vector<std::pair<uint8_t, uint8_t>> widths(kSheetColumns * kSheetRows, {kMessageInkColumn, 0});
    for (size_t i = 0; i < set.glyphs.size(); ++i) widths[i].second = uint8_t(set.glyphs[i].advance);
    return asciiFont(kMessageAscent, kMessageDescent, kMessageCell, widths, s);
}

const GlyphSet& titleGlyphs() { return glyphs(Face::kSansBold, kTitleLetterSize); }

InkPlace titleInkPlace(const Glyph& g) {
    return {(kTitleLetterSize - g.width) / 2, fittedTop(g, kTitleLetterBaseline, kTitleLetterSize)};
}

std::vector<uint8_t> titleLetterCoverage(char c) {
    const Glyph& g = titleGlyphs().of(char(std::toupper(static_cast<unsigned char>(c))));
    std::vector<uint8_t> out(size_t(kTitleLetterSize * kTitleLetterSize), 0);
    const InkPlace at = titleInkPlace(g);
    for (int y = 0; y < kTitleLetterSize; ++y)
        for (int x = 0; x < kTitleLetterSize; ++x) out[size_t(y * kTitleLetterSize + x)] = g.at(x - at.x, y - at.y);
    return out;
}

} // namespace zbtest::drawn_font
