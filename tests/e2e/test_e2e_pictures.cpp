// The harness's pixel counts over small pictures whose lit pixels are known:
// the boxes held to the picture, the middle third, the mean place of the
// lit pixels and the 640 x 480 2D space's boxes.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

constexpr Px kLit = {255, 0, 0};

bool lit(const Px& c) { return c[0] > 128; }

// A black picture with the pixels at `points` lit.
Picture picture_with(int width, int height, const std::vector<std::pair<int, int>>& points) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.assign(size_t(width) * size_t(height) * 3, 0);
    for (const auto& [x, y] : points) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        for (size_t i = 0; i < 3; ++i) p.rgb[at + i] = uint8_t(kLit[i]);
    }
    return p;
}

} // namespace

TEST(E2ePictures, ShareInHoldsTheBoxToThePicture) {
    // 6 x 4, the corners and (2, 1) lit.
    const Picture p = picture_with(6, 4, {{0, 0}, {5, 0}, {0, 3}, {5, 3}, {2, 1}});
    struct Case {
        int left, top, right, bottom;
        double want;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, 5, 3, 5.0 / 24.0}, // the whole picture
             {-3, -3, 0, 0, 1.0},      // held to the top left corner
             {2, 1, 9, 9, 2.0 / 12.0}, // held to the bottom right: (2, 1) and (5, 3) in 4 x 3
             {1, 1, 4, 2, 1.0 / 8.0},  // inside, (2, 1) alone
             {3, 2, 2, 2, 0.0},        // empty across
             {0, 4, 5, 9, 0.0},        // below the picture
         })
        EXPECT_DOUBLE_EQ(share_in(p, c.left, c.top, c.right, c.bottom, lit), c.want)
            << c.left << "," << c.top << " - " << c.right << "," << c.bottom;
    EXPECT_DOUBLE_EQ(share(p, lit), 5.0 / 24.0);
}

TEST(E2ePictures, MiddleShareAndBlotReadTheirPixels) {
    // 9 x 6: the middle third is columns 3-5 of rows 2-3.
    const Picture p = picture_with(9, 6, {{3, 2}, {5, 3}, {8, 5}});
    EXPECT_DOUBLE_EQ(middle_share(p, lit), 2.0 / 6.0);
    const Blot b = blotOf(p, lit);
    EXPECT_EQ(b.count, 3u);
    EXPECT_DOUBLE_EQ(b.x, 16.0 / 3.0);
    EXPECT_DOUBLE_EQ(b.y, 10.0 / 3.0);
    EXPECT_EQ(blotOf(picture_with(9, 6, {}), lit).count, 0u);
    EXPECT_DOUBLE_EQ(middle_share(picture_with(2, 2, {{1, 1}}), lit), 0.0);
}

TEST(E2ePictures, TheTwoDSpacesBoxesScaleWithThePictureAndStayInIt) {
    // 128 x 48: the 2D space at a tenth, centred, from column 32 to 95.
    const Picture p = picture_with(128, 48, {{32, 0}, {33, 1}, {127, 47}, {40, 10}});
    EXPECT_DOUBLE_EQ(share_in_2d_box(p, 0, 0, 10, 10, lit), 2.0 / 4.0); // columns 32-33, rows 0-1
    EXPECT_DOUBLE_EQ(share_in_2d_box(p, 80, 100, 80, 100, lit), 1.0);   // (40, 10) alone
    // held to columns 122-127 and rows 40-47, (127, 47) lit
    EXPECT_DOUBLE_EQ(share_in_2d_box(p, 900, 400, 2000, 900, lit), 1.0 / 48.0);
    EXPECT_DOUBLE_EQ(share_in_2d_box(p, 20, 20, 10, 10, lit), 0.0);
    EXPECT_DOUBLE_EQ(colour_share_in_2d_box(p, 80, 100, 0, 0, {255, 0, 0}), 1.0);
}
