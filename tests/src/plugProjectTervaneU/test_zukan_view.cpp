// The encyclopedia viewer's world-free rules: a creature group's disc and
// its spreading, the kinds with butterflies or carrots, the pellet limit of a
// specimen, the picture's size and the sky glow's level and passes.
#include <vector>

#include <gtest/gtest.h>

#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "sysMath.h"

namespace {

namespace book = Game::IllustratedBook;

std::vector<float> draws;
size_t drawn = 0;
float scripted() { return drawn < draws.size() ? draws[drawn++] : 0.0f; }

class ZukanViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        draws.clear();
        drawn = 0;
        book::randomSource = scripted;
    }
    void TearDown() override { book::randomSource = saved; }
    book::RandomSource saved = book::randomSource;
};

TEST_F(ZukanViewTest, OneCreatureStandsExactlyOnItsPosition) {
    Vector3f o[1];
    book::placeInDisc(1, 500.0f, 35.0f, o);
    EXPECT_EQ(o[0].x, 0.0f);
    EXPECT_EQ(o[0].z, 0.0f);
    EXPECT_EQ(drawn, 0u); // no random offset drawn
}

TEST_F(ZukanViewTest, CloseCreaturesArePushedApartButCoincidingOnesAreNot) {
    // Creature 1 and 2 both at distance 0 (d = 0): they coincide with the
    // first, at the centre.
    draws = {0.25f, 0.0f, 0.5f, 0.0f};
    Vector3f same[3];
    book::placeInDisc(3, 100.0f, 35.0f, same);
    for (const Vector3f& v : same) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
    // The second at 10 to the side of the first: pushed until 35 apart.
    draws = {0.25f, 0.1f};
    drawn = 0;
    Vector3f pair[2];
    book::placeInDisc(2, 100.0f, 35.0f, pair);
    EXPECT_NEAR(pair[0].distance(pair[1]), 35.0f, 0.05f);
    EXPECT_NEAR(pair[0].x + pair[1].x, 10.0f * tableSin(0.25f * kTwoPi), 0.05f);
}

TEST_F(ZukanViewTest, DeredesBringButterfliesPastSixteenDefeated) {
    struct Case {
        int kind, defeated;
        bool swarm;
    } cases[] = {{2, 16, false}, {2, 17, true}, {42, 17, true}, {43, 100, true}, {3, 17, false}, {77, 50, false}};
    for (const Case& c : cases) EXPECT_EQ(book::bringsButterflies(c.kind, c.defeated), c.swarm) << c.kind;
    for (int kind : {12, 13, 14, 34, 70}) EXPECT_TRUE(book::dropsCarrots(kind));
    for (int kind : {0, 2, 11, 15, 71}) EXPECT_FALSE(book::dropsCarrots(kind));
}

TEST_F(ZukanViewTest, MoreThanTwoHundredPelletsStopTheGame) {
    book::checkSpecimenPellets(200);
    EXPECT_DEATH(book::checkSpecimenPellets(201), "too many pellet");
}

TEST_F(ZukanViewTest, PictureSizeComesFromTheFrameWidth) {
    int w = 0, h = 0;
    book::captureSize(640, w, h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 288);
    book::captureSize(608, w, h);
    EXPECT_EQ(w % 4, 0);
    EXPECT_EQ(h % 4, 0);
    EXPECT_EQ(w, 456);
    EXPECT_EQ(h, 272); // 273.6 snapped
}

TEST_F(ZukanViewTest, GlowFollowsHowFarTheCameraLooksUp) {
    const float down16 = -tableSin(16.0f * kPi / 180.0f);
    const float down14 = -tableSin(14.0f * kPi / 180.0f);
    EXPECT_EQ(book::glowTarget(down16, false), 0.0f);
    EXPECT_GT(book::glowTarget(down14, false), 0.0f);
    EXPECT_EQ(book::glowTarget(-tableSin(21.0f * kPi / 180.0f), true), 0.0f);
    EXPECT_EQ(book::glowTarget(0.5f, false), 1.0f);
    book::GlowPass passes[4];
    ASSERT_EQ(book::glowPasses(0.3f, 255, passes), 2);
    EXPECT_EQ(passes[0].index, 1);
    EXPECT_EQ(passes[1].index, 2);
    EXPECT_EQ(passes[0].alpha, 255); // t = 1
    EXPECT_EQ(passes[1].alpha, int(255 * 0.1f + 0.5f));
    EXPECT_FLOAT_EQ(passes[1].shift, 0.01f);
    EXPECT_EQ(book::glowPasses(0.0f, 255, passes), 0);
    EXPECT_EQ(book::glowPasses(1.0f, 200, passes), 4);
}

} // namespace
