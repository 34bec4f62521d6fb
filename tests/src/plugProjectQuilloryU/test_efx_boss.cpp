// The bosses' effects beyond their ids: turned and scaled, turned along a
// direction, stretched between two points, shot along a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "efx/TEnemyBoss.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

using zbtest::effects::liveIds;
using zbtest::effects::TestWorldEffects;

bool bossNear(float a, float b) { return std::fabs(a - b) < 1e-4f; }

bool isIdentity(const pc_mtx34& r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!bossNear(r[i][j], i == j ? 1.0f : 0.0f)) return false;
    return true;
}

} // namespace

TEST(EfxBoss, TheKingsRiseFromWaterIsTurnedAndScaled) {
    TestWorldEffects world;
    efx::ArgRotYScale arg(Vector3f(1.0f, 2.0f, 3.0f), 0.0f, 2.0f);
    efx::TKchApWat rise;
    ASSERT_TRUE(rise.create(&arg));
    EXPECT_EQ(liveIds(), (std::vector<uint16_t>{529, 530, 531, 532, 533}));
    for (const QPABaseEmitter* e : rise.mEmitters) {
        EXPECT_TRUE(isIdentity(e->mGlobalRotation));
        EXPECT_EQ(e->mGlobalTranslation.x, 1.0f);
        EXPECT_EQ(e->mGlobalTranslation.y, 2.0f);
        EXPECT_EQ(e->mGlobalTranslation.z, 3.0f);
        EXPECT_EQ(e->mGlobalScale.y, 2.0f);
        EXPECT_EQ(e->mGlobalParticleScale[1], 2.0f);
    }
    // A quarter turn: the emitters' X axis is the world's -Z.
    world.clear();
    efx::ArgRotYScale turned(Vector3f(0.0f, 0.0f, 0.0f), 1.5707964f, 1.0f);
    efx::TKchFlickSand flop;
    ASSERT_TRUE(flop.create(&turned));
    EXPECT_NEAR(flop.mEmitters[0]->mGlobalRotation[2][0], -1.0f, 1e-5f);
}

// Rolling along +Z (at any length) the crash stands unturned; rolling down
// it is turned nowhere either, as the direction's frame keeps Y up.
TEST(EfxBoss, TheCrashFacesAlongTheRoll) {
    const Vector3f at(4.0f, 0.0f, 4.0f);
    for (const Vector3f& d : {Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.0f, 3.0f, 0.0f)}) {
        TestWorldEffects world;
        efx::ArgDir arg(at, d);
        efx::TDangoCrash crash;
        ASSERT_TRUE(crash.create(&arg));
        for (const QPABaseEmitter* e : crash.mEmitters) {
            EXPECT_EQ(e->mGlobalTranslation.x, at.x);
            if (d.z > 0.0f) {
                EXPECT_TRUE(isIdentity(e->mGlobalRotation));
            }
            EXPECT_NEAR(e->mGlobalRotation[1][1], 1.0f, 1e-5f) << "Y stays up";
        }
    }
}

TEST(EfxBoss, TheDebrisIsStretchedBetweenItsPoints) {
    TestWorldEffects world;
    efx::ArgPosPos arg(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 100.0f));
    efx::THdamaDeadHahen1 debris;
    ASSERT_TRUE(debris.create(&arg));
    const QPABaseEmitter* e = debris.mEmitters[0];
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mGlobalTranslation.z, 50.0f);
    EXPECT_NEAR(e->mGlobalRotation[2][2], 1.0f, 1e-5f) << "Z along A to B";
    const float hundredApart = e->mLocalScale.y;
    world.clear();
    efx::ArgPosPos longer(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(300.0f, 0.0f, 0.0f));
    efx::THdamaDeadHahen2 pair;
    ASSERT_TRUE(pair.create(&longer));
    // A hundred apart the local scale is the resource's; three hundred, three
    // times it.
    EXPECT_FLOAT_EQ(pair.mEmitters[1]->mLocalScale.y, 3.0f * hundredApart);
}

// The shell's direction is the shot's, as given.
TEST(EfxBoss, TheShellFliesAlongTheShot) {
    TestWorldEffects world;
    Vector3f shell(0.0f, 10.0f, 0.0f);
    efx::THdamaShell flight(&shell);
    efx::ArgDir arg(shell, Vector3f(0.0f, 2.0f, 0.0f));
    ASSERT_TRUE(flight.create(&arg));
    EXPECT_EQ(flight.mEmitter->mLocalDirection.y, 2.0f);
    EXPECT_EQ(flight.mEmitter->mLocalDirection.x, 0.0f);
    flight.forceKill();
}

TEST(EfxBossDeathTest, TheBossChecksNameTheirLines) {
    TestWorldEffects world;
    efx::Arg plain(Vector3f(0.0f, 0.0f, 0.0f));
    const struct {
        std::function<void()> create;
        const char* told;
    } cases[] = {
        {[&] { efx::TKchApSand().create(&plain); }, "efxEnemyBoss\" on line 204"},
        {[&] { efx::TKchApWat().create(&plain); }, "efxEnemyBoss\" on line 227"},
        {[&] { efx::TKchFlickSand().create(&plain); }, "efxEnemyBoss\" on line 181"},
        {[&] { efx::TDangoCrash().create(&plain); }, "efxEnemyBoss\" on line 16"},
        {[&] { efx::THdamaDeadHahen1().create(&plain); }, "efxEnemyBoss\" on line 484"},
        {[&] { efx::THdamaDeadHahen2().create(&plain); }, "efxEnemyBoss\" on line 512"},
        {[&] { efx::THdamaShell().create(&plain); }, "efxEnemyBoss\" on line 440"},
    };
    for (const auto& c : cases) EXPECT_DEATH(c.create(), c.told);
}

// BigTreasure's breath takes its size on all six jets.
TEST(EfxBoss, TheBreathOfBigTreasureIsScaledOnAllSixJets) {
    TestWorldEffects world;
    static Matrix34f mouth;
    mouth.makeT(Vector3f(0.0f, 10.0f, 0.0f));
    efx::TOootaFire fire(&mouth);
    efx::ArgScale arg(Vector3f(0.0f, 10.0f, 0.0f), 1.5f);
    ASSERT_TRUE(fire.create(&arg));
    for (const efx::TChaseMtx& jet : fire.mItems) {
        EXPECT_EQ(jet.mEmitter->mGlobalScale.x, 1.5f);
        EXPECT_EQ(jet.mEmitter->mGlobalParticleScale[0], 1.5f);
    }
    fire.forceKill();
}

// The water hit stands upright on the normal it is given (straight up: no
// turn) and plays its shot's flash; the sight does the same on its point.
TEST(EfxBoss, TheHoudaisWaterHitAndSightStandOnTheNormal) {
    TestWorldEffects world;
    efx::ArgDir up(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 1.0f, 0.0f));
    efx::THdamaHit2W hit;
    ASSERT_TRUE(hit.create(&up));
    EXPECT_EQ(liveIds(), (std::vector<uint16_t>{145, 146, 147, 156}));
    for (const QPABaseEmitter* e : hit.mEmitters) EXPECT_TRUE(isIdentity(e->mGlobalRotation));

    efx::THdamaSight sight;
    efx::Arg at(Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(sight.create(&at));
    // A normal along +Z, of any length: Y turns to +Z and Z to -Y.
    sight.setPosNormal(Vector3f(5.0f, 6.0f, 7.0f), Vector3f(0.0f, 0.0f, 4.0f));
    const QPABaseEmitter* e = sight.mEmitter;
    EXPECT_NEAR(e->mGlobalRotation[2][1], 1.0f, 1e-5f);
    EXPECT_NEAR(e->mGlobalRotation[1][2], -1.0f, 1e-5f);
    EXPECT_EQ(e->mGlobalTranslation.x, 5.0f);
    EXPECT_EQ(e->mGlobalTranslation.z, 7.0f);
    sight.forceKill();
}

// The turn about Y and the wraith's colour.
TEST(EfxBoss, TheDangoTurnIsTurnedAndTheWraithMeltsInItsColour) {
    TestWorldEffects world;
    efx::ArgRotY quarter(Vector3f(0.0f, 0.0f, 0.0f), 1.5707964f);
    efx::TDangoTurn turn;
    ASSERT_TRUE(turn.create(&quarter));
    for (const QPABaseEmitter* e : turn.mEmitters) EXPECT_NEAR(e->mGlobalRotation[2][0], -1.0f, 1e-5f);
    efx::ArgPrmColor colour(Vector3f(0.0f, 0.0f, 0.0f), 10, 20, 30, 40);
    efx::TKageDead2 melt;
    ASSERT_TRUE(melt.create(&colour));
    const QPAColor c = melt.mEmitters[0]->mGlobalPrimary;
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{10, 20, 30, 40}));
}

// The kept effects' setters reach every emitter that lives, and nothing
// once the effect has ended.
TEST(EfxBoss, TheKeptSettersReachEveryLivingEmitter) {
    TestWorldEffects world;
    const Vector3f at(1.0f, 0.0f, 1.0f);
    static const float angle = 0.0f;
    efx::Arg arg(at);
    efx::TKchDiveWat dive(&at, &angle);
    efx::TUmiHamon ripple(&at);
    efx::TKageMove move(&at, &angle);
    ASSERT_TRUE(dive.create(&arg) && ripple.create(&arg) && move.create(&arg));
    dive.setParticleScale(2.0f);
    ripple.setGlobalScale(3.0f);
    move.setPrmColor(1, 2, 3, 4);
    for (const auto& part : dive.mItems) EXPECT_EQ(part.mEmitter->mGlobalParticleScale[1], 2.0f);
    for (const auto& part : ripple.mItems) {
        EXPECT_EQ(part.mEmitter->mGlobalScale.y, 3.0f);
        EXPECT_EQ(part.mEmitter->mGlobalParticleScale[0], 3.0f);
    }
    EXPECT_EQ(move.mEmitter->mGlobalPrimary.b, 3);
    dive.forceKill();
    ripple.forceKill();
    move.forceKill();
    dive.setParticleScale(1.0f);
    ripple.setGlobalScale(1.0f);
    move.setPrmColor(0, 0, 0, 0);
}
