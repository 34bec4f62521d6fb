/*
 * Checks the sky colours, sun and cloud amount that bw_photo_sky_values gives for a place and an
 * hour, and how bw_photo_sky_hour_from settles that hour from a text and a clock. Hours are floats
 * on a 24-hour scale, so 6.5 is half past six, and -1 stands for no clock. The two functions
 * chain: the hour from the second is what the first takes.
 */
#include <gtest/gtest.h>

#include "pc_port/photo/photo_sky.h"

namespace {

using namespace pcvr::photo;

// The tolerance fits tables whose entries are rounded to five decimals; what and hour tell which
// row failed.
void expectNear(pcvr::Vec3 got, pcvr::Vec3 want, const char* what, float hour) {
    EXPECT_NEAR(got.x, want.x, 2e-5f) << what << " at " << hour;
    EXPECT_NEAR(got.y, want.y, 2e-5f) << what << " at " << hour;
    EXPECT_NEAR(got.z, want.z, 2e-5f) << what << " at " << hour;
}

TEST(PhotoSky, FollowsTheClock) {
    struct Case {
        float hour;
        pcvr::Vec3 horizon, zenith, sunDir, sunColour;
        float clouds;
    } cases[] = {
        // No clock: noon's sky.
        {-1, {0.8f, 0.87f, 0.93f}, {0.33f, 0.55f, 0.88f}, {0.10908f, 0.96942f, -0.21985f}, {1, 0.97f, 0.88f}, 1},
        {5, {0.97f, 0.8f, 0.64f}, {0.42f, 0.56f, 0.82f}, {0.94181f, -0.06586f, -0.32963f}, {0, 0, 0}, 1},
        {6.5f,
         {0.97f, 0.8f, 0.64f},
         {0.42f, 0.56f, 0.82f},
         {0.94183f, 0.05298f, -0.33188f},
         {1, 0.61357f, 0.34536f},
         1},
        {18.75f, {0.77f, 0.45f, 0.345f}, {0.195f, 0.21f, 0.43f}, {}, {1, 0.68535f, 0.45303f}, 0.5f},
        {21, {0.55f, 0.32f, 0.33f}, {0.07f, 0.09f, 0.24f}, {}, {0, 0, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        const SkyValues v = bw_photo_sky_values(SkyPlace::Outdoors, c.hour);
        expectNear(v.horizon, c.horizon, "horizon", c.hour);
        expectNear(v.zenith, c.zenith, "zenith", c.hour);
        // Zero x and y mean the row gives no direction (18.75 and 21), so the sun is not compared
        // there.
        if (c.sunDir.x != 0 || c.sunDir.y != 0) expectNear(v.sunDir, c.sunDir, "sun", c.hour);
        expectNear(v.sunColour, c.sunColour, "sun colour", c.hour);
        EXPECT_NEAR(v.clouds, c.clouds, 1e-6f) << c.hour;
    }
    // Hour 8 lies halfway between the 6.5 and noon colours: horizon red is (0.97 + 0.8) / 2 =
    // 0.885.
    expectNear(bw_photo_sky_values(SkyPlace::Outdoors, 8).horizon, {0.885f, 0.835f, 0.785f}, "horizon", 8);
    expectNear(bw_photo_sky_values(SkyPlace::Outdoors, 8).zenith, {0.375f, 0.555f, 0.85f}, "zenith", 8);
}

TEST(PhotoSky, ACaveIsDarkWhateverTheHour) {
    for (float hour : {-1.0f, 12.0f, 20.0f}) {
        const SkyValues v = bw_photo_sky_values(SkyPlace::Cave, hour);
        expectNear(v.horizon, {0.03f, 0.03f, 0.04f}, "horizon", hour);
        expectNear(v.zenith, {0.01f, 0.01f, 0.015f}, "zenith", hour);
        expectNear(v.sunColour, {0, 0, 0}, "sun colour", hour);
        EXPECT_EQ(v.clouds, 0.0f);
    }
}

// Text that is no number counts as hour 0 and does not fall back to the clock: "dusk" with clock 8
// gives 0. No text and no clock give noon.
TEST(PhotoSky, TheVariableReplacesTheClock) {
    struct Case {
        const char* text;
        float clock;
        float hour;
    } cases[] = {{"17", 8, 17}, {"", 8, 8}, {nullptr, -1, 12}, {"dusk", 8, 0}, {"6.5", 20, 6.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(bw_photo_sky_hour_from(c.text, c.clock), c.hour) << (c.text ? c.text : "(unset)");
    }
    expectNear(bw_photo_sky_values(SkyPlace::Outdoors, bw_photo_sky_hour_from("17", 8)).horizon,
               {0.895f, 0.725f, 0.645f}, "horizon", 17);
}

} // namespace
