// The quirks' world helpers and the headset test drivers: sounds and effects
// at a point, the sun, the test placements and sprouts, and the pluck trace
// and jostle switches.
#include <cstdlib>
#include <string>

#include "Game/ItemZibbihead.h"
#include "Game/ZibbiStateArgs.h"
#include "Game/ZibbiVr.h"
#include "efx/TSimple.h"
#include "Game/GameLightMgr.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

// Nine sounds started in one frame: the ninth takes the first one's point.
TEST_F(ZibbiVrTest, ANinthSoundTakesTheFirstOnesPoint) {
    bw_zibbi_play_sound_at(1, 2, 3, 2058);
    const float* first = zbtest::fake::sysVTU::sound().lastAt;
    for (int i = 2; i <= 8; ++i) bw_zibbi_play_sound_at(float(i), 0, 0, 2058);
    EXPECT_EQ(first[0], 1.0f);
    bw_zibbi_play_sound_at(9, 8, 7, 2058);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().lastAt, first);
    EXPECT_EQ(first[0], 9.0f);
    EXPECT_EQ(first[2], 7.0f);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count("se_at 0x80a"), 9);
}

TEST_F(ZibbiVrTest, EveryEffectKindMakesAnEffect) {
    efx::resetEffectLogForTest();
    for (int kind : {0, 1, 2, 3}) bw_zibbi_spawn_effect(1, 2, 3, kind);
    EXPECT_EQ(efx::effectLog().count, 4);
    EXPECT_STREQ(efx::effectLog().last, "TOnyonPuffKira");
    efx::resetEffectLogForTest();
}

// The sun stands where the main light does, but not in a cave.
TEST_F(ZibbiVrTest, TheMainLightHasNoPositionInACave) {
    float at[3] = {};
    EXPECT_FALSE(bw_zibbi_main_light_position(at)); // no light manager
    Game::GameLightMgr lights("lights");
    lights.mMainLight.position = Vector3f(0.0f, 900.0f, 0.0f);
    section.mLightMgr = &lights;
    ASSERT_TRUE(bw_zibbi_main_light_position(at));
    EXPECT_EQ(at[1], 900.0f);
    system.mIsInCave = true;
    EXPECT_FALSE(bw_zibbi_main_light_position(at));
    section.mLightMgr = nullptr;
}

TEST_F(ZibbiVrTest, SproutsOfKindFiveAndSixAreRefused) {
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    EXPECT_FALSE(bw_zibbi_test_sprout(5, 10, 10));
    EXPECT_FALSE(bw_zibbi_test_sprout(6, 10, 10));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_zibbi_test_sprout(4, 10, 10));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("test sprout (pass 4): kind 4 at (10.0"), std::string::npos);
    Game::ItemZibbihead::mgr = nullptr;
}

TEST_F(ZibbiVrTest, APlacedZibbiFacesThePointAndStandsStill) {
    Game::Zibbi* z = free(Vector3f(0, 0, 0));
    z->velocity = Vector3f(5, 0, 0);
    ASSERT_TRUE(bw_zibbi_place_zibbi(indexOf(z), 20, 30, 20, 40));
    EXPECT_EQ(z->position.x, 20.0f);
    EXPECT_EQ(z->velocity.x, 0.0f);
    EXPECT_NEAR(z->faceDir, 0.0f, 1e-6f); // +z
    EXPECT_FALSE(bw_zibbi_place_zibbi(kPool - 1, 0, 0, 0, 1));
}

// --- drivers ---------------------------------------------------------------------

struct JostleCase {
    const char* value;
    int mode;
};

class JostleSwitchTest : public ZibbiVrTest, public ::testing::WithParamInterface<JostleCase> {};

TEST_P(JostleSwitchTest, TheJostleSwitchPicksItsMode) {
    if (GetParam().value)
        ::setenv("BRIMWATER_TEST_JOSTLE", GetParam().value, 1);
    else
        ::unsetenv("BRIMWATER_TEST_JOSTLE");
    EXPECT_EQ(ZibbiMgr::jostleModeForTest(), GetParam().mode);
    ::unsetenv("BRIMWATER_TEST_JOSTLE");
}

INSTANTIATE_TEST_SUITE_P(Values, JostleSwitchTest,
                         ::testing::Values(JostleCase{"pair", 2}, JostleCase{"1", 1}, JostleCase{"1x", 1},
                                           JostleCase{"pairs", 0}, JostleCase{"0", 0}, JostleCase{"", 0},
                                           JostleCase{nullptr, 0}));

// Eight pulls are traced at once; a ninth is not. A pull that ends before
// the body rose 15 units never popped out.
TEST_F(ZibbiVrTest, ANinthPluckIsNotTraced) {
    ::setenv("BRIMWATER_TEST_PLUCKLOG", "1", 1);
    std::vector<Game::Zibbi*> pulled;
    for (int i = 0; i < 9; ++i) {
        Game::Zibbi* z = squad(Vector3f(float(i) * 10.0f, 0, 40));
        Game::NukareStateArg pull(0, navi);
        z->mFsm->transitUnchecked(z, Game::Zibbi::kStateNukare, &pull);
        pulled.push_back(z);
    }
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    std::string log = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(log.find("pluck trace (test): Zibbet " + std::to_string(i) + " kind 0"), std::string::npos) << i;
    EXPECT_EQ(log.find("pluck trace (test): Zibbet 8 "), std::string::npos);
    pulled[0]->mFsm->transitUnchecked(pulled[0], Game::Zibbi::kStateWalk, nullptr);
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("pluck trace end (test): a kind 0 Zibbet was pulled out in"), std::string::npos);
    EXPECT_NE(log.find("(it never popped out)"), std::string::npos);
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("pluck trace (test): Zibbet 8 "), std::string::npos); // the freed slot
    ::unsetenv("BRIMWATER_TEST_PLUCKLOG");
}

} // namespace
