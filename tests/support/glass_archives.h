// The overlay's menu archives as the disc keeps them, written from their
// formats: five RARC archives of console pictures (the panel frame and fill,
// two dots, the A, B, X, Y and Z buttons) and a font archive whose
// "zibbet2main.bfn" has one I4 sheet of 16 x 16 cells with ink of a chosen
// width per character. Paths are below assets/ (no leading slash).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/console_texture_writer.h"
#include "tests/support/font_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"

namespace zbtest::glass {

using Texel = std::function<tex::Rgba(uint32_t x, uint32_t y)>;

// A picture in one of the formats the atlas decodes: 0 I4, 1 I8, 2 IA4,
// 3 IA8, 5 RGB5A3, 6 RGBA8 (intensity formats take the red byte).
inline std::vector<uint8_t> picture(uint8_t format, uint16_t width, uint16_t height, const Texel& texel) {
    TimgFields f;
    f.format = format;
    f.width = width;
    f.height = height;
    auto value = [&](uint32_t x, uint32_t y) -> uint32_t {
        const tex::Rgba c = texel(x, y);
        switch (format) {
        case 0: return c[0] >> 4;
        case 1: return c[0];
        case 2: return uint32_t(c[3] >> 4) << 4 | (c[0] >> 4);
        case 3: return uint32_t(c[3]) << 8 | c[0];
        default: // 5: RGB5A3, opaque or 3-bit alpha
            if (c[3] == 255) return 0x8000u | uint32_t(c[0] >> 3) << 10 | uint32_t(c[1] >> 3) << 5 | (c[2] >> 3);
            return uint32_t(c[3] >> 5) << 12 | uint32_t(c[0] >> 4) << 8 | uint32_t(c[1] >> 4) << 4 | (c[2] >> 4);
        }
    };
    if (format == 6) return write_timg(f, tex::tile_rgba8(width, height, texel));
    const int bits = format == 0 ? 4 : (format == 1 || format == 2) ? 8 : 16;
    return write_timg(f, tex::tile(width, height, bits, value));
}

inline Texel solid(tex::Rgba c) {
    return [c](uint32_t, uint32_t) { return c; };
}

// A frame: a light border `border` texels wide round a clear middle.
inline Texel frameTexels(uint32_t size, uint32_t border) {
    return [size, border](uint32_t x, uint32_t y) {
        const bool edge = x < border || y < border || x >= size - border || y >= size - border;
        return edge ? tex::Rgba{230, 230, 240, 255} : tex::Rgba{0, 0, 0, 0};
    };
}

// A disc of one colour on clear.
inline Texel discTexels(uint32_t size, tex::Rgba c) {
    return [size, c](uint32_t x, uint32_t y) {
        const float r = float(size) / 2.0f, dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
        return dx * dx + dy * dy <= r * r ? c : tex::Rgba{0, 0, 0, 0};
    };
}

struct Archive {
    std::string path;
    std::vector<uint8_t> rarc; // not packed
};

inline std::vector<uint8_t> archiveOf(const char* root,
                                      const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    RarcWriter w(root);
    auto& dir = w.root().dir("timg", "TIMG");
    for (const auto& [name, bytes] : files) dir.file(name, bytes);
    return w.build();
}

// The five menu archives with their nine pictures: a 40 x 40 frame, a 24 x 24
// opaque fill (blue, so that its whitening shows), dots of 24 and 32, and the
// buttons (A green, B red, X grey, Y yellow, Z purple).
// The pause page's archive holds the overlay's frame, fill and small dot
// beside the page's own files (tests/support/sample_disc_smenu.cpp).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> pauseArchivePictures() {
    return {{"w08_160.bti", picture(5, 40, 40, frameTexels(40, 6))},
            {"w08_160_gra.bti", picture(6, 24, 24, solid({40, 60, 200, 255}))},
            {"dot_24.bti", picture(5, 24, 24, discTexels(24, {255, 255, 255, 255}))}};
}

// The ship menu's archive holds the overlay's larger dot beside the menu's
// own files (tests/support/sample_disc_contena.cpp).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> ufoArchivePictures() {
    return {{"dot_32.bti", picture(5, 32, 32, discTexels(32, {255, 255, 255, 255}))}};
}

// A round button picture of the colour.
inline std::vector<uint8_t> buttonPicture(uint16_t size, tex::Rgba c) {
    return picture(5, size, size, discTexels(size, c));
}

// The paid-off debt notice's archive holds the overlay's A and B buttons
// beside the notice's own files (tests/support/sample_disc_result.cpp).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> payDeptArchivePictures() {
    return {{"a_48.bti", buttonPicture(48, {40, 200, 60, 255})}, {"b_48.bti", buttonPicture(48, {220, 40, 40, 255})}};
}

// The treasure book's archive holds the overlay's X and Y buttons beside the
// book's own files (tests/support/sample_disc_zukan.cpp).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> itemZukanArchivePictures() {
    return {{"x_btn.bti", buttonPicture(32, {180, 180, 180, 255})},
            {"y_btn.bti", buttonPicture(32, {240, 220, 40, 255})}};
}

// The challenge stage select's archive holds the overlay's Z button beside
// the select's own files (tests/support/sample_disc_selects.cpp).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> challengeSelectArchivePictures() {
    return {{"z_btn.bti", buttonPicture(32, {150, 60, 200, 255})}};
}

inline std::vector<Archive> menuArchives() {
    return {
        {"new_screen/eng/res_s_menu_pause.szs", archiveOf("res_s_menu_pause", pauseArchivePictures())},
        {"new_screen/eng/res_ufo.szs", archiveOf("res_ufo", ufoArchivePictures())},
        {"new_screen/eng/hensai_demo_kanryo.szs", archiveOf("hensai_demo_kanryo", payDeptArchivePictures())},
        {"new_screen/eng/res_itemZukan.szs", archiveOf("res_itemZukan", itemZukanArchivePictures())},
        {"new_screen/eng/res_challengeSelect.szs", archiveOf("res_challengeSelect", challengeSelectArchivePictures())},
    };
}

constexpr int kFontCell = 16;

// The ink width of a character in the font below: "1" 2 columns, the other
// digits 8, everything else 6; the space has none.
inline int inkWidth(int c) {
    if (c == ' ') return 0;
    if (c == '1') return 2;
    return (c >= '0' && c <= '9') ? 8 : 6;
}

// Cells for codes 0x20..0x7F in 16 columns of one I4 sheet, ink from column 2
// over rows 3..12; every glyph's WID1 advance is 10 with left 1, so the
// digits' own ink decides theirs.
inline std::vector<uint8_t> font() {
    constexpr int kColumns = 16, kRows = 6;
    FontWriter::Sheets s;
    s.first = 0;
    s.last = kColumns * kRows - 1;
    s.cell_width = s.cell_height = kFontCell;
    s.format = 0;
    s.columns = kColumns;
    s.rows = kRows;
    s.sheet_width = kColumns * kFontCell;
    s.sheet_height = kRows * kFontCell;
    s.sheet_size = uint32_t(s.sheet_width) * s.sheet_height / 2;
    s.images = {tex::tile(s.sheet_width, s.sheet_height, 4, [](uint32_t x, uint32_t y) -> uint32_t {
        const int c = 0x20 + int(y / kFontCell) * kColumns + int(x / kFontCell);
        const int cx = int(x % kFontCell), cy = int(y % kFontCell);
        return (cx >= 2 && cx < 2 + inkWidth(c) && cy >= 3 && cy <= 12) ? 15u : 0u;
    })};
    std::vector<std::pair<uint8_t, uint8_t>> widths(kColumns * kRows, {1, 10});
    return FontWriter()
        .block_align(32)
        .inf1(0, 13, 3, kFontCell, kFontCell, 0)
        .wid1(0, widths)
        .gly1(s)
        .map1(0, 0x20, 0x7F, {})
        .build();
}

inline Archive fontArchive(const std::vector<uint8_t>& bfn = font()) {
    RarcWriter w("font");
    w.root().file("zibbet2main.bfn", bfn);
    return {"message/font_foreign.szs", w.build()};
}

} // namespace zbtest::glass
