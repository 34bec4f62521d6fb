#include <gtest/gtest.h>

#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiState.h"
#include "tests/src/plugProjectTervaneU/zibbi_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/hooks/sound.h"

namespace {

using Game::Zibbi;

class ZibbiRules : public zbtest::ZibbiTest {
protected:
    void TearDown() override {
        zbtest::ZibbiTest::TearDown();
        settings() = {};
    }
    static zbtest::fake::game::ZibbiSettings& settings() { return zbtest::fake::game::zibbiSettings(); }
};

// Entering water: kinds 0 and 5 swim, the others drown unless the settings
// protect them or they rise out of it.
TEST_F(ZibbiRules, WaterDrownsAllButTheSwimmers) {
    struct Case {
        const char* what;
        int kind;
        bool invincible;
        float rise;
        int state;
    } const cases[] = {
        {"red", Zibbi::Red, false, 0.0f, Zibbi::kStateDrown},
        {"blue", Zibbi::Blue, false, 0.0f, Zibbi::kStateWalk},
        {"gloamlet", Zibbi::Gloamlet, false, 0.0f, Zibbi::kStateWalk},
        {"invincible", Zibbi::Yellow, true, 0.0f, Zibbi::kStateWalk},
        {"rising", Zibbi::White, false, 0.2f, Zibbi::kStateWalk},
        {"just falling in", Zibbi::Purple, false, 0.1f, Zibbi::kStateDrown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().zibbiInvincible = c.invincible;
        Zibbi z;
        birth(z, c.kind);
        z.velocity.y = c.rise;
        z.inWaterCallback(nullptr);
        EXPECT_EQ(z.getStateID(), c.state);
        EXPECT_EQ((z.mEffect->mFlags & Zibbi::kEffectInWater) != 0, c.rise <= 0.1f);
        z.outWaterCallback();
        EXPECT_EQ(z.mEffect->mFlags & Zibbi::kEffectInWater, 0u);
    }
}

// With only blues allowed in water, a red Zibbi goes back to its last safe
// point four times; the fifth time in a row away from its captain it goes to
// the captain.
TEST_F(ZibbiRules, BluesOnlyWaterSendsBackFourTimesThenToTheCaptain) {
    settings().bluesOnlyWater = true;
    Game::Navi captain;
    captain.position = Vector3f(100, 0, 0);
    Zibbi z;
    birth(z, Zibbi::Red);
    z.mCaptain = &captain;
    z.mSafePoint = Vector3f(0, 0, 0);
    z.mSafePointValid = true;
    for (int entry = 1; entry <= 5; ++entry) {
        SCOPED_TRACE(entry);
        z.setPosition(Vector3f(10, 0, 0), false);
        z.velocity = Vector3f(1, -1, 0);
        z.inWaterCallback(nullptr);
        EXPECT_EQ(z.getStateID(), Zibbi::kStateWalk);
        EXPECT_EQ(z.velocity, Vector3f());
        EXPECT_EQ(z.position, entry < 5 ? Vector3f(0, 0, 0) : captain.position);
    }
    EXPECT_FALSE(z.mSafePointValid);
    // Long on flat ground, the safe point is first pushed 40 further from
    // the water.
    z.mSafePointValid = true;
    z.mFlatFrames = 21;
    z.setPosition(Vector3f(10, 0, 0), false);
    z.inWaterCallback(nullptr);
    EXPECT_EQ(z.position, Vector3f(-40, 0, 0));
    // A blue one is never sent back.
    Zibbi blue;
    birth(blue);
    blue.mCaptain = &captain;
    blue.setPosition(Vector3f(10, 0, 0), false);
    blue.inWaterCallback(nullptr);
    EXPECT_EQ(blue.position, Vector3f(10, 0, 0));
}

// With every flower on, a frame turns a leaf of kind 0-4 into a flower and
// leaves the Gloamlet and the carrot as they are.
TEST_F(ZibbiRules, AllFlowersTurnsTheHeadInAFrame) {
    settings().allFlowers = true;
    Zibbi red, gloamlet;
    birth(red, Zibbi::Red);
    birth(gloamlet, Zibbi::Gloamlet);
    red.frameUpdate();
    gloamlet.frameUpdate();
    EXPECT_EQ(red.mHappa, Zibbi::Flower);
    EXPECT_EQ(gloamlet.mHappa, Zibbi::Leaf);
}

// While Zibbis are doped the manager's frame asks for their sound, in normal
// play and outside cutscenes only.
TEST_F(ZibbiRules, DopedZibbisSoundInNormalPlayOutsideCutscenes) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    Game::MoviePlayer movie;
    Game::moviePlayer = &movie;
    struct Case {
        int doped, flags, playing;
        bool sounds;
    };
    const Case cases[] = {
        {1, Game::GAMESYS_ACTIVE_PLAY, 0, true},
        {0, Game::GAMESYS_ACTIVE_PLAY, 0, false},
        {2, 0, 0, false},
        {1, Game::GAMESYS_ACTIVE_PLAY, 1, false},
    };
    for (const Case& c : cases) {
        zbtest::fake::reset_all();
        mgr.mDopedCount = c.doped;
        system.mFlags = c.flags;
        movie.mFlags = c.playing ? Game::MoviePlayer::kCutscene : 0;
        mgr.doAnimation();
        EXPECT_EQ(zbtest::fake::sysVTU::sound().log.has("se 0x1071"), c.sounds) << c.doped << c.flags << c.playing;
    }
    mgr.mDopedCount = 0;
    Game::moviePlayer = nullptr;
    Game::gameSystem = nullptr;
}

} // namespace
