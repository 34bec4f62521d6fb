// What the card art tests share: running a case in a fresh process (the card
// font loads once per process), the two fonts, and pixel reads of canvases
// and images.
#pragma once

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include <string>

#include "pc_port/vr_cards/card_canvas.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_frame.h"
#include "tests/support/child_process.h"

namespace cardtest {

// In the parent: runs the current case again in a child and checks that it
// passed, returning false (the parent's case ends there). In the child: true.
inline bool inChild(zbtest::ChildResult* result = nullptr) {
    if (zbtest::is_child()) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const zbtest::ChildResult r = zbtest::run_self(std::string(info->test_suite_name()) + "." + info->name());
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    if (result) *result = r;
    return false;
}

inline constexpr const char* kTrueTypeFont = ZB_CARD_FONT_FILE;
inline constexpr const char* kMissingFont = "/nonexistent/vr/Fredoka.ttf";

enum class Font { Bitmap, TrueType };
inline const char* fontName(Font f) { return f == Font::TrueType ? "truetype" : "bitmap"; }
// Loads the font of a case (in its child process).
inline bool useFont(Font f) { return bw_comfort_load_card_font(f == Font::TrueType ? kTrueTypeFont : kMissingFont); }

struct Rgba {
    float r, g, b, a;
};
inline Rgba pixelOf(const CardCanvas& c, int x, int y) {
    const float* p = c.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

struct Bytes {
    int r, g, b, a;
};
// A pixel of an image by canvas row (row 0 at the top; the image keeps its
// rows bottom first).
inline Bytes imagePixel(const CardImage& im, int x, int y) {
    const uint8_t* p = im.rgba.data() + (size_t(im.height - 1 - y) * im.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A card as a PNG with straight alpha, top row first, for a person to look
// at under <build>/e2e/cards.
inline void writeCardPng(const std::string& path, const CardImage& im) {
    std::vector<uint8_t> straight(im.rgba.size());
    const size_t row = size_t(im.width) * 4;
    for (int y = 0; y < im.height; ++y)
        for (size_t i = 0; i < row; i += 4) {
            const uint8_t* p = im.rgba.data() + size_t(im.height - 1 - y) * row + i;
            uint8_t* q = straight.data() + size_t(y) * row + i;
            for (int k = 0; k < 3; ++k) q[k] = p[3] ? uint8_t(std::min(255, p[k] * 255 / p[3])) : 0;
            q[3] = p[3];
        }
    ASSERT_TRUE(stbi_write_png(path.c_str(), im.width, im.height, 4, straight.data(), int(row)));
}

} // namespace cardtest
