// The controller pictures on bare canvases, each case with both fonts in a
// child process: the callout width, the left hand as the right one flipped,
// the parts each diagram shows or lights, and the stick icon's arrow bits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pc_port/vr_cards/controller_pictures.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

using namespace pcvr::cards;
using cardtest::Font;
using cardtest::pixelOf;

namespace {

constexpr int kPictureCanvas = 400;
constexpr float kPictureOrigin = 200.0f; // a whole pixel: the flip maps pixel n to 399 - n

class ControllerPictures : public ::testing::TestWithParam<Font> {
protected:
    void SetUp() override {
        child_ = cardtest::inChild();
        if (child_) cardtest::useFont(GetParam());
    }
    bool child_ = false;
};

CardCanvas pictureDiagram(bool right, int32_t type, int32_t highlight, float scale = 0.8f) {
    CardCanvas c(kPictureCanvas, kPictureCanvas);
    paintControllerDiagram(c, kPictureOrigin, kPictureOrigin, scale, right, type, "B", "A", highlight);
    return c;
}

// A point of the diagram in controller units, as a pixel of the right hand.
cardtest::Rgba pictureUnitPixel(const CardCanvas& c, bool right, float x, float y, float scale = 0.8f) {
    const float px = kPictureOrigin + x * (right ? 1.0f : -1.0f) * scale, py = kPictureOrigin + y * scale;
    return pixelOf(c, int(std::floor(px)), int(std::floor(py)));
}

TEST_P(ControllerPictures, CalloutWidth) {
    if (!child_) return;
    if (GetParam() == Font::Bitmap) {
        EXPECT_NEAR(measureLabel("GRIP"), 4 * 16.5f + 3 * 1.6f, 1e-4f);
        EXPECT_NEAR(measureLabel("\xC3\xA9"), 16.5f, 1e-4f); // a two-byte letter counts once
    }
    EXPECT_GT(measureLabel("TRIGGER"), measureLabel("GRIP"));
    EXPECT_EQ(measureLabel(""), 0.0f);
}

// Unlabelled, every shape's coverage is the flipped one's; shading and glints
// keep their light from the top left, so only alpha is compared.
TEST_P(ControllerPictures, LeftHandIsTheRightOneFlipped) {
    if (!child_) return;
    for (int32_t type = 0; type <= 2; ++type)
        for (int32_t highlight : {kHighlightNone, kHighlightTrigger, kHighlightGrip}) {
            const CardCanvas r = pictureDiagram(true, type, highlight), l = pictureDiagram(false, type, highlight);
            float worst = 0.0f;
            for (int y = 0; y < kPictureCanvas; ++y)
                for (int x = 0; x < kPictureCanvas; ++x)
                    worst = std::max(worst, std::fabs(pixelOf(r, x, y).a - pixelOf(l, kPictureCanvas - 1 - x, y).a));
            EXPECT_LT(worst, 0.02f) << "type " << type << " highlight " << highlight;
        }
}

// Labelled, the callouts move to the other side: the ink's extent flips.
TEST_P(ControllerPictures, LabelledCalloutsFlipWithTheHand) {
    if (!child_) return;
    const auto extent = [](const CardCanvas& c, int& first, int& last) {
        first = kPictureCanvas;
        last = -1;
        for (int y = 0; y < kPictureCanvas; ++y)
            for (int x = 0; x < kPictureCanvas; ++x)
                if (pixelOf(c, x, y).a > 0.05f) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    for (int32_t type = 0; type <= 2; ++type) {
        int rf, rl, lf, ll;
        extent(pictureDiagram(true, type, kHighlightLabelled, 0.6f), rf, rl);
        extent(pictureDiagram(false, type, kHighlightLabelled, 0.6f), lf, ll);
        EXPECT_NEAR(rf, kPictureCanvas - 1 - ll, 3) << type;
        EXPECT_NEAR(rl, kPictureCanvas - 1 - lf, 3) << type;
        // The labels stand left of a right-hand controller.
        EXPECT_LT(rf, int(kPictureOrigin) - 60) << type;
    }
}

TEST_P(ControllerPictures, SteamFrameHandsCarryTheirOwnControls) {
    if (!child_) return;
    const CardCanvas r = pictureDiagram(true, kControllerSteamFrame, kHighlightLabelled);
    const CardCanvas l = pictureDiagram(false, kControllerSteamFrame, kHighlightLabelled);
    // The D-pad's light centre on the left; between the face buttons (the
    // body) on the right.
    EXPECT_GT(pictureUnitPixel(l, false, 50, -10).r, 0.75f);
    EXPECT_LT(pictureUnitPixel(r, true, 50, -10).r, 0.4f);
    // The right one's Y key cap: light beside its letter.
    EXPECT_GT(pictureUnitPixel(r, true, 40, -38).r, 0.75f);
    EXPECT_LT(pictureUnitPixel(l, false, 40, -38).r, 0.4f);
}

TEST_P(ControllerPictures, WandHeadRingOnlyWhenLabelled) {
    if (!child_) return;
    const float ringTop = -132.0f - 57.0f;
    EXPECT_GT(pictureUnitPixel(pictureDiagram(true, kControllerViveWand, kHighlightLabelled), true, 0, ringTop).a,
              0.9f);
    EXPECT_EQ(pictureUnitPixel(pictureDiagram(true, kControllerViveWand, kHighlightNone), true, 0, ringTop).a, 0.0f);
}

TEST_P(ControllerPictures, GripHighlightMarksBothWandGripsAndOneTouchGrip) {
    if (!child_) return;
    const auto green = [](cardtest::Rgba p) { return p.g > 0.65f && p.g > p.r + 0.2f && p.g > p.b + 0.2f; };
    const CardCanvas wand = pictureDiagram(true, kControllerViveWand, kHighlightGrip);
    EXPECT_TRUE(green(pictureUnitPixel(wand, true, -38.5f, 110)));
    EXPECT_TRUE(green(pictureUnitPixel(wand, true, 38.5f, 110)));
    const CardCanvas wandTrigger = pictureDiagram(true, kControllerViveWand, kHighlightTrigger);
    EXPECT_FALSE(green(pictureUnitPixel(wandTrigger, true, 38.5f, 110)));
    const CardCanvas touch = pictureDiagram(true, kControllerTouch, kHighlightGrip);
    EXPECT_TRUE(green(pictureUnitPixel(touch, true, -82, 112)));
    EXPECT_FALSE(green(pictureUnitPixel(touch, true, 82, 112)));
    // The trigger highlight is amber at the trigger and leaves the grip idle.
    const CardCanvas lit = pictureDiagram(true, kControllerTouch, kHighlightTrigger);
    const cardtest::Rgba t = pictureUnitPixel(lit, true, -31, -90);
    EXPECT_GT(t.r, 0.8f);
    EXPECT_LT(t.b, 0.45f);
    EXPECT_FALSE(green(pictureUnitPixel(lit, true, -82, 112)));
}

TEST_P(ControllerPictures, UnknownTypeIsTouch) {
    if (!child_) return;
    EXPECT_EQ(pictureDiagram(true, 9, kHighlightGrip).pixels,
              pictureDiagram(true, kControllerTouch, kHighlightGrip).pixels);
    DiagramBounds unknown, touch;
    controllerDiagramBounds(unknown, 0.86f, true, -4);
    controllerDiagramBounds(touch, 0.86f, true, kControllerTouch);
    EXPECT_EQ(unknown.minX, touch.minX);
    EXPECT_EQ(unknown.maxY, touch.maxY);
}

TEST_P(ControllerPictures, BoundsFlipForTheLeftHand) {
    if (!child_) return;
    for (int32_t type = 0; type <= 3; ++type) {
        DiagramBounds r, l;
        controllerDiagramBounds(r, 0.5f, true, type);
        controllerDiagramBounds(l, 0.5f, false, type);
        EXPECT_FLOAT_EQ(l.minX, -r.maxX) << type;
        EXPECT_FLOAT_EQ(l.maxX, -r.minX) << type;
        EXPECT_FLOAT_EQ(l.minY, r.minY) << type;
        EXPECT_FLOAT_EQ(r.scale, 0.5f);
    }
    DiagramBounds wand;
    controllerDiagramBounds(wand, 1.0f, true, kControllerViveWand);
    EXPECT_FLOAT_EQ(wand.minX, -84.0f - measureLabel("TRIGGER") - 4.0f);
    EXPECT_FLOAT_EQ(wand.maxX, 92.0f);
    EXPECT_FLOAT_EQ(wand.minY, -206.0f);
}

TEST_P(ControllerPictures, PictureCarriesTheHoldBadge) {
    if (!child_) return;
    CardCanvas plain(200, 200), held(200, 200);
    paintControllerPicture(plain, 100, 100, 120, true, kHighlightTrigger, HoldMark::No, kControllerIndex);
    paintControllerPicture(held, 100, 100, 120, true, kHighlightTrigger, HoldMark::Yes, kControllerIndex);
    const int bx = int(100 + 0.34f * 120 + 0.5f * 0.15f * 120), by = int(100 + 0.34f * 120);
    EXPECT_GT(pixelOf(held, bx, by).r, 0.8f); // amber badge
    EXPECT_LT(pixelOf(plain, bx, by).a, 0.05f);
}

TEST_P(ControllerPictures, ArrowBitsFiveDrawLeftAndUpOnly) {
    if (!child_) return;
    CardCanvas c(200, 200);
    paintStickIcon(c, 100, 100, 100, kArrowLeft | kArrowUp, false, false);
    EXPECT_GT(pixelOf(c, 56, 100).a, 0.9f);
    EXPECT_GT(pixelOf(c, 100, 56).a, 0.9f);
    EXPECT_GT(pixelOf(c, 56, 100).b, 0.9f);
    EXPECT_EQ(pixelOf(c, 143, 100).a, 0.0f);
    EXPECT_EQ(pixelOf(c, 100, 143).a, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BothFonts, ControllerPictures, ::testing::Values(Font::Bitmap, Font::TrueType),
                         [](const ::testing::TestParamInfo<Font>& shown) {
                             return std::string(cardtest::fontName(shown.param));
                         });

} // namespace
