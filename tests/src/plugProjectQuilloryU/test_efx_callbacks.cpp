// The effects that look at every particle: the Tanks' streams, whose
// particles end at the beast's breath length in a burst of the hit effect,
// and the King's drool, whose drops end on the ground and on the water in
// splashes. Each case goes through the callback the effect gave its
// emitter, as the particle library calls it on a tick.
#include <gtest/gtest.h>

#include "QSystem/QParticle/QPAEmitter.h"
#include "efx/TEnemy.h"
#include "efx/TEnemyBoss.h"
#include "tests/support/effect_archives.h"
#include "tests/support/effect_id_list.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"

namespace {

using zbtest::effects::liveIds;
using zbtest::effects::TestWorldEffects;

const Vector3f kMouth(100.0f, 50.0f, -20.0f);

Matrix34f mouthMatrix() {
    Matrix34f m;
    m.makeT(kMouth);
    return m;
}

// A particle standing at a world point (no local offset, no velocity).
QPABaseParticle particleAt(const Vector3f& at) {
    QPABaseParticle p{};
    p.mBasePosition = pc_vec3{at.x, at.y, at.z};
    return p;
}

// One tick of the particle through its emitter's callback; true when the
// particle ends in it.
bool tick(QPABaseEmitter* emitter, QPABaseParticle& p) {
    emitter->mParticleCallBack->execute(emitter, &p);
    return (p.mStatus & QPABaseParticle::kDeleteNext) != 0;
}

std::vector<uint16_t> listedIds(std::string_view name) {
    std::vector<uint16_t> ids = zbtest::effects::effectClass(name)->ids;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The first jet of a created stream at the mouth, placed by one pass.
template <class Stream>
QPABaseEmitter* firstJet(Stream& stream) {
    particleMgr->emitterMgr->calcAll();
    return stream.mItems[0].mEmitter;
}

struct KingGround : zbtest::NullMap {
    float height = 0.0f;
    float getMinY(const Vector3f&) override { return height; }
};

// The map the drool asks for the ground while a case runs.
struct CurrentMap {
    explicit CurrentMap(float height) : saved(Game::mapMgr) {
        map.height = height;
        Game::mapMgr = &map;
    }
    ~CurrentMap() { Game::mapMgr = saved; }
    KingGround map;
    Game::MapMgr* saved;
};

} // namespace

TEST(EfxTankStream, TheStreamsMakeTheListsEmittersAndGiveTheJetsTheCallBack) {
    const Matrix34f mouth = mouthMatrix();
    {
        TestWorldEffects world;
        efx::TTankFire fire;
        fire.setMtxPtr(&mouth);
        efx::Arg arg(kMouth);
        EXPECT_TRUE(fire.create(&arg));
        EXPECT_EQ(liveIds(), listedIds("TTankFire"));
        for (auto& jet : fire.mTankFireABC.mItems)
            EXPECT_EQ(jet.mEmitter->mParticleCallBack, &fire.mTankFireABC.mCallBack);
        EXPECT_EQ(fire.mTankFireIND.mEmitter->mParticleCallBack, &fire.mTankFireIND.mCallBack);
        EXPECT_EQ(fire.mTankFireIND.mCallBack.mHitEffect, nullptr) << "the glow bursts into nothing";
        EXPECT_EQ(fire.mTankFireYodare.mEmitter, nullptr) << "the drool is the beast's to start";
        fire.forceKill();
        EXPECT_TRUE(liveIds().empty());
    }
    {
        TestWorldEffects world;
        efx::TTankWat water(&mouth);
        efx::Arg arg(kMouth);
        EXPECT_TRUE(water.create(&arg));
        EXPECT_EQ(liveIds(), listedIds("TTankWat"));
        for (auto& jet : water.mItems) EXPECT_EQ(jet.mEmitter->mParticleCallBack, &water.mCallBack);
        water.hide();
        EXPECT_TRUE(water.mHitEffect.mEmitter->mStatus & QPABaseEmitter::kHidden);
        water.show();
        EXPECT_FALSE(water.mHitEffect.mEmitter->mStatus & QPABaseEmitter::kHidden);
        water.fade();
        EXPECT_EQ(water.mHitEffect.mEmitter, nullptr);
    }
}

// Exactly at the distance the particle goes on; a little beyond it ends
// there with one burst at its place.
TEST(EfxTankStream, AParticleEndsOnlyPastTheDistance) {
    TestWorldEffects world;
    const Matrix34f mouth = mouthMatrix();
    efx::TTankFireABC fire(&mouth);
    efx::Arg arg(kMouth);
    fire.create(&arg);
    fire.mCallBack.mMaxDistance = 80.0f;
    QPABaseEmitter* jet = firstJet(fire);
    ASSERT_NE(jet, nullptr);
    QPABaseParticle at = particleAt(Vector3f(kMouth.x + 80.0f, kMouth.y, kMouth.z));
    EXPECT_FALSE(tick(jet, at));
    EXPECT_EQ(fire.mHitEffect.mCount, 0);
    const Vector3f past(kMouth.x, kMouth.y, kMouth.z + 80.5f);
    QPABaseParticle beyond = particleAt(past);
    EXPECT_TRUE(tick(jet, beyond));
    ASSERT_EQ(fire.mHitEffect.mCount, 1);
    EXPECT_FLOAT_EQ(fire.mHitEffect.mPositions[0].z, past.z);
    fire.forceKill();
}

// Twelve particles crossing before the hit's pass: all end, ten bursts.
TEST(EfxTankStream, TwelveCrossingsEndTwelveAndBurstTen) {
    TestWorldEffects world;
    const Matrix34f mouth = mouthMatrix();
    efx::TTankWat water(&mouth);
    efx::Arg arg(kMouth);
    water.create(&arg);
    water.mCallBack.mMaxDistance = 30.0f;
    QPABaseEmitter* jet = firstJet(water);
    ASSERT_NE(jet, nullptr);
    int ended = 0;
    for (int i = 0; i < 12; ++i) {
        QPABaseParticle p = particleAt(Vector3f(kMouth.x + 40.0f + float(i), kMouth.y, kMouth.z));
        ended += tick(jet, p);
    }
    EXPECT_EQ(ended, 12);
    EXPECT_EQ(water.mHitEffect.mCount, efx::kHitCapacity);
    QPABaseEmitter* hit = water.mHitEffect.mEmitter;
    const std::uint32_t before = hit->mParticles.mCount;
    particleMgr->emitterMgr->calcAll();
    EXPECT_EQ(water.mHitEffect.mCount, 0);
    EXPECT_EQ(hit->mParticles.mCount - before, std::uint32_t(10 * int(hit->mRate)));
    water.forceKill();
}

// The fire's create gives its jets the full distance back; the glow keeps
// what the beast gave it.
TEST(EfxTankStream, TheCreateSetsTheJetsBackToTheFullDistance) {
    TestWorldEffects world;
    const Matrix34f mouth = mouthMatrix();
    efx::TTankFire fire;
    fire.setMtxPtr(&mouth);
    fire.mTankFireABC.mCallBack.mMaxDistance = 40.0f;
    fire.mTankFireIND.mCallBack.mMaxDistance = 40.0f;
    efx::Arg arg(kMouth);
    fire.create(&arg);
    EXPECT_EQ(fire.mTankFireABC.mCallBack.mMaxDistance, 1000.0f);
    EXPECT_EQ(fire.mTankFireIND.mCallBack.mMaxDistance, 40.0f);
    // A second create while the jets live makes nothing new but still sets
    // the distance back.
    fire.mTankFireABC.mCallBack.mMaxDistance = 40.0f;
    EXPECT_TRUE(fire.create(&arg));
    EXPECT_EQ(fire.mTankFireABC.mCallBack.mMaxDistance, 1000.0f);
    EXPECT_EQ(liveIds(), listedIds("TTankFire"));
    fire.fade();
}

TEST(EfxKingDrool, TheDroolMakesItsSplashesAndGivesItsEmitterTheCallBack) {
    TestWorldEffects world;
    const Matrix34f mouth = mouthMatrix();
    efx::TKchYodare drool(&mouth);
    efx::ArgKchYodare arg(kMouth, 10.0f);
    EXPECT_TRUE(drool.create(&arg));
    EXPECT_EQ(liveIds(), (std::vector<uint16_t>{555, 556, 557}));
    EXPECT_EQ(drool.mEmitter->mParticleCallBack, &drool.mCallBack);
    EXPECT_EQ(drool.mCallBack.mWaterHeight, 10.0f);
    drool.setParticleScale(1.5f);
    EXPECT_EQ(drool.mEmitter->mGlobalParticleScale[1], 1.5f);
    drool.hide();
    EXPECT_TRUE(drool.mCallBack.mHitWat.mEmitter->mStatus & QPABaseEmitter::kHidden);
    drool.forceKill();
    EXPECT_TRUE(liveIds().empty());
}

// Ground at 5, water at 10: a drop below the ground splashes on it and on
// the surface; with no water (-1000) a drop above the ground goes on.
TEST(EfxKingDrool, ADropEndsOnTheGroundAndOnTheWaterAboveIt) {
    TestWorldEffects world;
    CurrentMap ground(5.0f);
    const Matrix34f mouth = mouthMatrix();
    efx::TKchAttackYodare drool(&mouth);
    efx::ArgKchYodare underWater(kMouth, 10.0f);
    drool.create(&underWater);
    QPABaseParticle drop = particleAt(Vector3f(7.0f, 2.0f, 9.0f));
    EXPECT_TRUE(tick(drool.mEmitter, drop));
    ASSERT_EQ(drool.mCallBack.mHitGr.mCount, 1);
    ASSERT_EQ(drool.mCallBack.mHitWat.mCount, 1);
    EXPECT_EQ(drool.mCallBack.mHitGr.mPositions[0].y, 5.0f);
    EXPECT_EQ(drool.mCallBack.mHitGr.mPositions[0].x, 7.0f);
    EXPECT_EQ(drool.mCallBack.mHitWat.mPositions[0].y, 10.0f);
    EXPECT_EQ(drool.mCallBack.mHitWat.mPositions[0].z, 9.0f);
    drool.forceKill();

    efx::TKchDeadYodare dry(&mouth);
    efx::ArgKchYodare noWater(kMouth, efx::TParticleCallBack_KchYodare::kNoWater);
    dry.create(&noWater);
    QPABaseParticle falling = particleAt(Vector3f(0.0f, 6.0f, 0.0f));
    EXPECT_FALSE(tick(dry.mEmitter, falling));
    EXPECT_EQ(dry.mCallBack.mHitGr.mCount + dry.mCallBack.mHitWat.mCount, 0);
    dry.forceKill();
}

// Without a map the ground is at 0.
TEST(EfxKingDrool, WithoutAMapTheGroundIsAtZero) {
    TestWorldEffects world;
    CurrentMap none(0.0f);
    Game::mapMgr = nullptr;
    efx::TKchYodare drool;
    efx::ArgKchYodare arg(kMouth, efx::TParticleCallBack_KchYodare::kNoWater);
    drool.create(&arg);
    QPABaseParticle below = particleAt(Vector3f(1.0f, -0.5f, 1.0f));
    EXPECT_TRUE(tick(drool.mEmitter, below));
    EXPECT_EQ(drool.mCallBack.mHitGr.mPositions[0].y, 0.0f);
    drool.forceKill();
}
