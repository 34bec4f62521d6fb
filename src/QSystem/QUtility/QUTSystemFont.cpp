// The built-in console font, assembled at compile time in host order from the
// library's built-in glyph pictures: one-byte encoding; INF1 (ascent 12,
// descent 0, width 12, leading 12, default glyph 0), WID1 (glyphs 0..95, each
// kerning 0 and width 12), MAP1 (linear, codes 32..127) and one GLY1 sheet of
// 512 x 64 I4 texels holding 42 x 3 cells of 12 x 12 pixels, the characters
// 0x20..0x7F at glyphs 0..95 in code order.
#include <array>
#include <cstdint>

#include "QSystem/QUtility/QUTResFont.h"
#include "QUTBuiltinGlyphs.h"
#include "QUTFontFormat.h"

namespace {

constexpr std::uint32_t kSize = kQUTSystemFontSize;
constexpr std::uint32_t kInfAt = 32, kWidAt = 64, kMapAt = 288, kGlyAt = 320;
constexpr std::uint32_t kSheetWidth = 512, kSheetHeight = 64, kColumns = 42, kRows = 3, kCell = 12;
constexpr std::uint32_t kSheetSize = kSheetWidth * kSheetHeight / 2;
constexpr int kGlyphs = 96;
static_assert(kGlyAt + qutfont::kGly1HeaderSize + kSheetSize == kSize);

struct Writer {
    std::array<std::uint8_t, kSize> bytes{};

    constexpr void u16(std::uint32_t at, std::uint32_t v) {
        bytes[at] = std::uint8_t(v);
        bytes[at + 1] = std::uint8_t(v >> 8);
    }
    constexpr void u32(std::uint32_t at, std::uint32_t v) {
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    }
    constexpr void block(std::uint32_t at, std::uint32_t magic, std::uint32_t size) {
        u32(at, magic);
        u32(at + 4, size);
    }
    // A texel of the I4 sheet: 8 x 8 tiles of 32 bytes, two texels a byte,
    // the left one in the high nibble.
    constexpr void texel(std::uint32_t x, std::uint32_t y, int level) {
        const std::uint32_t tile = (y / 8) * (kSheetWidth / 8) + x / 8;
        const std::uint32_t at = kGlyAt + qutfont::kGly1HeaderSize + tile * 32 + (y % 8) * 4 + (x % 8) / 2;
        bytes[at] = std::uint8_t(bytes[at] | (x % 2 == 0 ? level << 4 : level));
    }
};

constexpr std::array<std::uint8_t, kSize> build() {
    Writer w;
    const char* head = "FONTbfn1";
    for (int i = 0; i < 8; ++i) w.bytes[std::size_t(i)] = std::uint8_t(head[i]);
    w.u32(8, kSize);
    w.u32(12, 4);

    w.block(kInfAt, QUTResFont::kInf1, kWidAt - kInfAt);
    w.u16(kInfAt + 8, 0);   // encoding: one byte
    w.u16(kInfAt + 10, 12); // ascent
    w.u16(kInfAt + 12, 0);  // descent
    w.u16(kInfAt + 14, 12); // width
    w.u16(kInfAt + 16, 12); // leading
    w.u16(kInfAt + 18, 0);  // default glyph

    w.block(kWidAt, QUTResFont::kWid1, kMapAt - kWidAt);
    w.u16(kWidAt + 8, 0);
    w.u16(kWidAt + 10, kGlyphs - 1);
    for (int g = 0; g < kGlyphs; ++g) w.bytes[kWidAt + 12 + 2 * g + 1] = kCell; // kerning 0, width 12

    w.block(kMapAt, QUTResFont::kMap1, kGlyAt - kMapAt);
    w.u16(kMapAt + 8, QUTResFont::kMapLinear);
    w.u16(kMapAt + 10, 0x20);
    w.u16(kMapAt + 12, 0x7F);
    w.u16(kMapAt + 14, 0);

    w.block(kGlyAt, QUTResFont::kGly1, kSize - kGlyAt);
    w.u16(kGlyAt + 8, 0);
    w.u16(kGlyAt + 10, kGlyphs - 1);
    w.u16(kGlyAt + 12, kCell);
    w.u16(kGlyAt + 14, kCell);
    w.u32(kGlyAt + 16, kSheetSize);
    w.u16(kGlyAt + 20, 0); // I4
    w.u16(kGlyAt + 22, kColumns);
    w.u16(kGlyAt + 24, kRows);
    w.u16(kGlyAt + 26, kSheetWidth);
    w.u16(kGlyAt + 28, kSheetHeight);

    // Each picture doubled in width and stretched to 11 rows, one pixel in
    // from the cell's left and top edges.
    for (int g = 0; g < kGlyphs; ++g) {
        const int number = qutFontGlyphNumber(0x20 + g);
        if (number < 0) continue;
        const std::uint32_t cx = std::uint32_t(g) % kColumns * kCell + 1, cy = std::uint32_t(g) / kColumns * kCell + 1;
        qutScaleGlyphArt(qutGlyphArt(number), 10, 11, [&](int x, int y, int level) {
            if (level) w.texel(cx + std::uint32_t(x), cy + std::uint32_t(y), level);
        });
    }
    return w.bytes;
}

} // namespace

alignas(32) constexpr std::array<std::uint8_t, kQUTSystemFontSize> kQUTSystemFontResource = build();
