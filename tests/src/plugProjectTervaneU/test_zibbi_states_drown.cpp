#include <gtest/gtest.h>

#include "BoundBox.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "efx/TZbkEffect.h"
#include "Game/Map/seaMgr.h"
#include "tests/src/plugProjectTervaneU/brain_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_death_fixture.h"

namespace {

using deathtest::deaths;
using deathtest::near;
using Game::Zibbi;
using Drown = Game::ZibbiDrownState;

constexpr float kSurface = 50.0f;
constexpr float kLine = kSurface - 5.0f;

BoundBox pond() {
    BoundBox b;
    b.min = Vector3f(-500.0f, 0.0f, -500.0f);
    b.max = Vector3f(500.0f, kSurface, 500.0f);
    return b;
}

struct DrownTest : deathtest::ZibbiStateTest {
    void SetUp() override {
        ZibbiStateTest::SetUp();
        water.surface = kSurface;
        captains.alloc(2);
        Game::naviMgr = &captains;
        for (Game::Navi*& captain : navi) {
            captain = captains.birth();
            captain->init(nullptr);
            captain->position = Vector3f(5000.0f, 0.0f, 0.0f);
        }
        zibbi.waterBox = &water;
        putAt(Vector3f(0.0f, kLine - 20.0f, 0.0f));
    }
    void TearDown() override {
        zibbi.waterBox = nullptr;
        Game::naviMgr = nullptr;
        delete[] captains.objects;
        delete[] captains.freeFlags;
        ZibbiStateTest::TearDown();
    }
    Drown& drown() { return state<Drown>(); }
    // Into the water, up at the surface and struggling.
    void struggle() {
        request(Zibbi::kStateDrown);
        key(2);
        putAt(Vector3f(0.0f, kLine + 1.0f, 0.0f));
        step();
        ASSERT_EQ(drown().mPhase, Drown::kStruggling);
    }
    void whistle(Game::Navi* by) { zibbi.getCurrState()->onWhistle(&zibbi, by); }

    Game::AABBWaterBox water{pond()};
    Game::NaviMgr captains;
    Game::Navi* navi[2] = {};
};

// Sinks, comes up at the surface line, struggles its 6 or 7 beats, goes under
// and drowns: one death of cause 3 and no enemy credited.
TEST_F(DrownTest, ANeverWhistledZibbiStrugglesInPlaceAndDrowns) {
    navi[1]->position = Vector3f(300.0f, kLine, 0.0f); // in reach, but it did not whistle
    zibbi.setStatEnemy(5);
    pc_srand(9);
    const int beats = 6 + pc_rand() * 2 / 32768;
    pc_srand(9);
    request(Zibbi::kStateDrown);
    EXPECT_EQ(motion(), 37);
    EXPECT_EQ(drown().mPhase, Drown::kSurfacing);
    EXPECT_EQ(drown().mBeatsLeft, beats);
    EXPECT_EQ(zibbi.getCurrActionID(), Zibbi::kActionFree);
    // Rising slowly: 500 a second more each frame while below 60.
    step();
    EXPECT_NEAR(zibbi.velocity.y, 500.0f / 30.0f, 1e-3f);
    EXPECT_TRUE(near(zibbi.targetVelocity, Vector3f(0.0f, zibbi.velocity.y, 0.0f), 0.0f));
    key(2);
    step();
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, 60.0f, 0.0f), 0.0f));
    EXPECT_EQ(drown().mPhase, Drown::kSurfacing);
    putAt(Vector3f(7.0f, kLine + 2.0f, 3.0f));
    step();
    EXPECT_EQ(drown().mPhase, Drown::kStruggling);
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(7.0f, kLine, 3.0f), 1e-4f));
    EXPECT_EQ(motion(), 38);
    EXPECT_EQ(lastSound().id, 10258u);
    EXPECT_EQ(lastSound().channel, 2);
    for (int i = 0; i < beats; ++i) {
        zibbi.velocity = Vector3f(3.0f, 0.0f, 4.0f);
        putAt(Vector3f(7.0f, kLine - 3.0f, 3.0f));
        step();
        EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(7.0f, kLine, 3.0f), 1e-4f));
        EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, 0.0f, 0.0f), 0.0f));
        EXPECT_EQ(drown().mPhase, Drown::kStruggling) << i;
        key(1);
    }
    EXPECT_EQ(drown().mPhase, Drown::kGoingUnder);
    EXPECT_EQ(motion(), 39);
    step();
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, -5.0f, 0.0f), 0.0f));
    EXPECT_TRUE(present());
    key(1000);
    EXPECT_FALSE(present());
    EXPECT_EQ(deaths(Game::DeathMgr::Drowned), 1);
    EXPECT_EQ(deathtest::totalDeaths(), 1);
    EXPECT_EQ(zibbi.mStatEnemyIndex, -1);
}

// The motion's end and the frame's own check both find it gone under in one
// frame: it drowns once.
TEST_F(DrownTest, GoingUnderTwiceInOneFrameDrownsOnce) {
    struggle();
    zibbi.mainAnimator.animation = nullptr; // the struggle motion ran out
    step();
    ASSERT_EQ(drown().mPhase, Drown::kGoingUnder);
    ASSERT_EQ(motion(), 39);
    key(1000);
    zibbi.mainAnimator.animation = nullptr;
    step();
    EXPECT_EQ(deaths(Game::DeathMgr::Drowned), 1);
}

// Half-way between walk (84) and a leaf's run speed (120).
TEST_F(DrownTest, AWhistledLeafZibbiPaddlesAtOneHundredAndTwoEvenFromAfar) {
    struggle();
    navi[0]->position = Vector3f(0.0f, kLine, 3000.0f);
    whistle(navi[0]);
    step();
    EXPECT_NEAR(drown().mSwimVelocity.length(), 102.0f, 1e-3f);
    EXPECT_TRUE(near(drown().mSwimVelocity, Vector3f(0.0f, 0.0f, 102.0f), 1e-3f));
    // Steered 30 a second towards it.
    EXPECT_TRUE(near(zibbi.targetVelocity, Vector3f(0.0f, 0.0f, 1.0f), 1e-4f));
    EXPECT_TRUE(near(zibbi.velocity, zibbi.targetVelocity, 0.0f));
    // Within 30 × frame time of the wish, it creeps by one frame time.
    zibbi.targetVelocity = Vector3f(0.0f, 0.0f, 101.5f);
    step();
    EXPECT_NEAR(zibbi.targetVelocity.z, 101.5f + 1.0f / 30.0f, 1e-4f);
}

TEST_F(DrownTest, WithoutAWhistleACaptainInReachIsNotPaddledTo) {
    struggle();
    navi[0]->position = Vector3f(0.0f, kLine, 200.0f);
    zibbi.velocity = Vector3f(5.0f, 0.0f, 5.0f);
    zibbi.targetVelocity = Vector3f(5.0f, 0.0f, 5.0f);
    step();
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(near(zibbi.targetVelocity, Vector3f(0.0f, 0.0f, 0.0f), 0.0f));
}

// Out of the water: turned to the caller, thrown 160 up and 100 along, then
// glad (EMOTION kind 5); without a caller along the facing it has.
TEST_F(DrownTest, LeavingWaterThrowsItTowardsTheCaller) {
    auto* emotion = new braintest::ArgState<Game::EmotionStateArg>(Zibbi::kStateEmotion);
    braintest::replaceState(zibbi, emotion);
    struggle();
    navi[1]->position = Vector3f(250.0f, kLine, 0.0f);
    whistle(navi[1]);
    zibbi.faceDir = 0.0f;
    zibbi.outWaterCallback();
    step();
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(100.0f, 160.0f, 0.0f), 0.5f));
    EXPECT_NEAR(zibbi.faceDir, 3.14159265f / 2.0f, 0.01f);
    ASSERT_EQ(emotion->entered, 1);
    EXPECT_EQ(emotion->last->kind, 5);

    zibbi.init(nullptr);
    zibbi.waterBox = &water;
    struggle();
    zibbi.faceDir = 0.0f;
    zibbi.outWaterCallback();
    step();
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, 160.0f, 100.0f), 0.5f));
    EXPECT_EQ(emotion->entered, 2);
}

TEST_F(DrownTest, AStruggleWhoseMotionStopsGoesUnder) {
    struggle();
    zibbi.mainAnimator.animation = nullptr;
    step();
    EXPECT_EQ(drown().mPhase, Drown::kGoingUnder);
    EXPECT_EQ(motion(), 39);
    EXPECT_TRUE(present());
}

// A burning Zibbi that falls in: its fire's lingering effects are closed and
// the burnt-out timer runs.
TEST_F(DrownTest, TheFireGoesOut) {
    zibbi.mEffect->mFlags |= 0x4 | 0x8 | 0x10 | Zibbi::kEffectLight;
    request(Zibbi::kStateDrown);
    EXPECT_EQ(zibbi.mEffect->mFlags, Zibbi::kEffectLight);
    EXPECT_EQ(zibbi.mEffect->mSmokeCounter, 60);
}

TEST_F(DrownTest, OnlyEmotionPressedAndWaterHangedAreTaken) {
    for (int id = 0; id < Zibbi::kStateLimit; ++id) {
        if (id == 29) continue;
        request(Zibbi::kStateDrown);
        const bool taken = zibbi.getCurrState()->acceptsTransit(&zibbi, Game::stateIdAt<Zibbi::StateID>(id));
        EXPECT_EQ(taken, id == Zibbi::kStateEmotion || id == Zibbi::kStatePressed || id == Zibbi::kStateWaterHanged)
            << id;
    }
}

} // namespace
