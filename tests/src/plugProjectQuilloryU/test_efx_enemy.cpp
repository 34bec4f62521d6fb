// The enemy families' own effects on the world's manager: the gold beetles'
// scaled one-shots and the stink beetle's turned gas, the vents' ids, rates
// and wire, the buried creatures' ground breaking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "efx/TEnemy.h"
#include "efx/TSwarms.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

using zbtest::effects::fadingWithId;
using zbtest::effects::keptWithId;
using zbtest::effects::liveIds;
using zbtest::effects::liveWithId;
using zbtest::effects::TestWorldEffects;

// This constant has static storage, so its address can also be handed to effects that follow a
// position pointer, as the butterfly's fall and the spider's trail do below.
const Vector3f kSpeciesAt(10.0f, 5.0f, -20.0f);

bool speciesNear(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// A null emitter gives false, so an effect that made nothing fails the expectation instead of
// crashing the test. Three axes of the emitter's scale and both of its particles' scale must
// agree.
bool speciesScaledBy(const QPABaseEmitter* e, float k) {
    return e && speciesNear(e->mGlobalScale.x, k) && speciesNear(e->mGlobalScale.y, k) &&
           speciesNear(e->mGlobalScale.z, k) && speciesNear(e->mGlobalParticleScale[0], k) &&
           speciesNear(e->mGlobalParticleScale[1], k);
}

// The local scale is a separate field from the global one tested above; the wire between the poles
// is stretched through it.
bool speciesLocalScaleIs(const QPABaseEmitter* e, float x, float y, float z) {
    return e && speciesNear(e->mLocalScale.x, x) && speciesNear(e->mLocalScale.y, y) &&
           speciesNear(e->mLocalScale.z, z);
}

} // namespace

TEST(EfxEnemy, TheGoldBeetlesOneShotsTakeTheArgumentsScale) {
    TestWorldEffects world;
    efx::ArgScale arg(kSpeciesAt, 0.8f);
    efx::TKoganeDive dive;
    efx::TKoganeHit hit;
    ASSERT_TRUE(dive.create(&arg));
    ASSERT_TRUE(hit.create(&arg));
    for (const QPABaseEmitter* e : dive.mEmitters) EXPECT_TRUE(speciesScaledBy(e, 0.8f));
    for (const QPABaseEmitter* e : hit.mEmitters) EXPECT_TRUE(speciesScaledBy(e, 0.8f));
    // The two effects are counted together, so these four ids are all that lives in the world
    // after both creates.
    EXPECT_EQ(liveIds(), (std::vector<uint16_t>{195, 196, 197, 198}));
    efx::Arg plain(kSpeciesAt);
    // Each effect demands its own kind of argument: the hit refuses one without a scale, and the
    // gas refuses a scale where it needs a turn. The death runs in a child process, so this world
    // stays as it is.
    EXPECT_DEATH(efx::TKoganeHit().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::TBabaHe().create(&arg), "Z2Assert");
}

// A second create while the wings live changes nothing, not even the scale.
TEST(EfxEnemy, TheStinkBeetlesWingsFollowItAtTheirFirstScale) {
    TestWorldEffects world;
    Vector3f beetle(1.0f, 2.0f, 3.0f);
    efx::TBabaFly_ver01 wings(&beetle);
    efx::ArgScale first(beetle, 0.8f);
    efx::ArgScale second(beetle, 2.0f);
    ASSERT_TRUE(wings.create(&first));
    // The refusal depends on the first emitter still living, so both creates must come before the
    // fade.
    EXPECT_FALSE(wings.create(&second));
    EXPECT_TRUE(speciesScaledBy(wings.mEmitter, 0.8f));
    // The wings were given the beetle's address, not a copy of its place. Moving the variable is
    // enough, but the emitter takes the new place only in the manager's next pass.
    beetle = Vector3f(40.0f, 0.0f, 0.0f);
    particleMgr->emitterMgr->calcAll();
    EXPECT_EQ(wings.mEmitter->mGlobalTranslation.x, 40.0f);
    wings.fade();
    // A faded emitter is still in the manager but no longer kept by its effect, which is why it is
    // looked for among the fading ones.
    EXPECT_EQ(fadingWithId(0), 1);
}

// Turned to face +X (a quarter turn), the cloud's emitter stands 35 behind.
TEST(EfxEnemy, TheGasIsTurnedToTheFacingWithItsCloudBehind) {
    TestWorldEffects world;
    efx::TBabaHe gas;
    efx::ArgRotY arg(kSpeciesAt, float(M_PI / 2));
    ASSERT_TRUE(gas.create(&arg));
    const QPABaseEmitter* at = gas.mEmitters[0];
    const QPABaseEmitter* behind = gas.mEmitters[1];
    EXPECT_TRUE(speciesNear(at->mGlobalTranslation.x, kSpeciesAt.x) &&
                speciesNear(at->mGlobalTranslation.z, kSpeciesAt.z));
    // At no turn the cloud lies 35 along -Z. The quarter turn about Y carries -Z to -X, so x
    // becomes 10 - 35 = -25 while y and z stay at 5 and -20.
    EXPECT_TRUE(speciesNear(behind->mGlobalTranslation.x, kSpeciesAt.x - 35.0f));
    EXPECT_TRUE(speciesNear(behind->mGlobalTranslation.y, kSpeciesAt.y) &&
                speciesNear(behind->mGlobalTranslation.z, kSpeciesAt.z));
    // Row 0, column 2 is the sine of the turn: the emitter's Z axis now points along the world's
    // X.
    EXPECT_TRUE(speciesNear(at->mGlobalRotation[0][2], 1.0f));
}

// The flag goes 0, 1, 0 on one and the same vent. The third round shows that create chooses the
// ids anew each time, so an outdoor create leaves nothing behind for a later indoor one.
TEST(EfxEnemy, TheGasVentsIdsFollowTheOutdoorFlag) {
    const struct {
        uint8_t outdoor;
        std::vector<uint16_t> ids;
    } cases[] = {{0, {116, 117}}, {1, {692, 693}}, {0, {116, 117}}};
    efx::TGasuHiba vent;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outdoor));
        TestWorldEffects world;
        efx::ArgGasuHiba arg(kSpeciesAt, c.outdoor);
        EXPECT_TRUE(vent.create(&arg));
        EXPECT_EQ(liveIds(), c.ids);
        // The vent outlives the world of each round, so it has to let go of its emitters before
        // that world is destroyed and the next one is set up.
        vent.forceKill();
    }
    efx::Arg plain(kSpeciesAt);
    // No world lives here, so the argument's kind has to be checked before anything is asked of
    // the particle manager.
    EXPECT_DEATH(efx::TGasuHiba().create(&plain), "Z2Assert");
}

// Levels 0 to 2 read the table; a larger level reads as far.
TEST(EfxEnemy, TheVentsRatesByLevel) {
    TestWorldEffects world;
    efx::Arg at(kSpeciesAt);
    efx::THibaFire fire;
    ASSERT_TRUE(fire.create(&at));
    // Each row holds the rates in the order of the effect's emitters. At level 2 the second and
    // fourth drop to 0 and emit nothing, though they stay alive, and level 3 must give the same
    // row.
    const struct {
        int level;
        float rates[4];
    } cases[] = {{0, {0.85f, 0.3f, 0.25f, 0.25f}},
                 {1, {0.5f, 0.2f, 0.25f, 0.15f}},
                 {2, {0.35f, 0.0f, 0.2f, 0.0f}},
                 {3, {0.35f, 0.0f, 0.2f, 0.0f}}};
    for (const auto& c : cases) {
        fire.setRateLevel(c.level);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(fire.mItems[i].mEmitter->mRate, c.rates[i]) << c.level << " " << i;
    }
    efx::TGasuHiba gas;
    efx::ArgGasuHiba indoor(kSpeciesAt, 0);
    ASSERT_TRUE(gas.create(&indoor));
    // Level 1 lies inside the table, so this case does not use up the message that the next test
    // expects to be told once for the class.
    gas.setRateLevel(1);
    EXPECT_FLOAT_EQ(gas.mItems[0].mEmitter->mRate, 0.4f);
    EXPECT_FLOAT_EQ(gas.mItems[1].mEmitter->mRate, 0.2f);
}

// A level 3 (the flag's two bits allow it) takes the last column and says
// so once for the class.
TEST(EfxEnemy, ARateLevelPastTheTableTakesTheLastAndSaysItOnce) {
    TestWorldEffects world;
    efx::TGasuHiba gas;
    efx::ArgGasuHiba outdoor(kSpeciesAt, 1);
    ASSERT_TRUE(gas.create(&outdoor));
    // The capture spans both calls and the whole text is compared, so a second message would fail
    // the case. Another test that asked this class for level 3 earlier in the same process could
    // use the message up.
    testing::internal::CaptureStderr();
    gas.setRateLevel(3);
    gas.setRateLevel(3);
    const std::string told = testing::internal::GetCapturedStderr();
    // These are the rates of level 2, the last column, as the message says.
    EXPECT_FLOAT_EQ(gas.mItems[0].mEmitter->mRate, 0.25f);
    EXPECT_FLOAT_EQ(gas.mItems[1].mEmitter->mRate, 0.1f);
    EXPECT_EQ(told, "[efx] TGasuHiba: rate level 3 has no rates, level 2 used\n");
}

TEST(EfxEnemy, TheWireStretchesBetweenThePolesInItsColour) {
    // The stretch d is the distance between the poles divided by 120: 240 gives 2 and 60 gives
    // 0.5. The last case puts both poles on one point, which must give a stretch of 0 and not a
    // failed division or direction. The kinds 0, 1 and 2 stand for white, red and blue.
    const struct {
        Vector3f b;
        int32_t kind;
        float d;
        uint8_t rgb[3];
    } cases[] = {{Vector3f(240.0f, 0.0f, 0.0f), 1, 2.0f, {255, 0, 0}},
                 {Vector3f(0.0f, 0.0f, 60.0f), 2, 0.5f, {0, 0, 255}},
                 {Vector3f(0.0f, 0.0f, 0.0f), 0, 0.0f, {255, 255, 255}}};
    const Vector3f a(0.0f, 0.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TestWorldEffects world;
        efx::TDenkiHiba wire;
        efx::ArgDenkiHiba arg(Vector3f(0.0f, 0.0f, 0.0f), a, c.b, c.kind);
        ASSERT_TRUE(wire.create(&arg));
        // The members are not stretched along the same axis: the first takes the distance on its
        // local Z, the second and third on their local Y. A change of their order would break
        // this.
        EXPECT_TRUE(speciesLocalScaleIs(wire.mItems[0].mEmitter, 1.0f, 1.0f, c.d));
        EXPECT_TRUE(speciesLocalScaleIs(wire.mItems[1].mEmitter, 1.0f, c.d, 1.0f));
        EXPECT_TRUE(speciesNear(wire.mItems[2].mEmitter->mLocalScale.y, c.d));
        for (const efx::TForever& member : wire.mItems) {
            const QPABaseEmitter* e = member.mEmitter;
            EXPECT_EQ(e->mGlobalPrimary.r, c.rgb[0]);
            EXPECT_EQ(e->mGlobalEnv.b, c.rgb[2]);
            EXPECT_EQ(e->mGlobalPrimary.a, 255);
            // Every member stands halfway between the poles, not at the first one: with the poles
            // at 0 and 240 the expected x is 120.
            EXPECT_TRUE(speciesNear(e->mGlobalTranslation.x, c.b.x / 2) &&
                        speciesNear(e->mGlobalTranslation.z, c.b.z / 2));
        }
    }
}

// The sparks first, at both poles; the discharge puts the wire and the
// poles' glow in their place and lets the sparks go.
TEST(EfxEnemy, TheElectricPairShowsSparksThenTheDischarge) {
    TestWorldEffects world;
    const Vector3f a(0.0f, 0.0f, 0.0f);
    const Vector3f b(100.0f, 0.0f, 0.0f);
    efx::TDenkiHibaMgr pair;
    efx::ArgDenkiHiba arg(a, a, b, 0);
    EXPECT_TRUE(pair.create(&arg));
    // One spark emitter stands at each pole, so the same id is listed twice.
    EXPECT_EQ(liveIds(), (std::vector<uint16_t>{50, 50}));
    EXPECT_EQ(pair.mSignB.mEmitter->mGlobalTranslation.x, 100.0f);
    // The discharge is given no positions. It uses the poles that create was told of, so create
    // has to come first; the second pole's glow at x 100 below shows that they were kept.
    EXPECT_TRUE(pair.createHiba(1));
    // The sparks are faded and not killed: the pair no longer keeps them, yet both are still in
    // the manager until they run out.
    EXPECT_EQ(keptWithId(50), 0);
    EXPECT_EQ(fadingWithId(50), 2);
    // The wire's three emitters exist once, while the glow's two exist once for each pole.
    for (uint16_t id : {45, 46, 47}) EXPECT_EQ(keptWithId(id), 1) << id;
    for (uint16_t id : {48, 49}) EXPECT_EQ(keptWithId(id), 2) << id;
    EXPECT_EQ(pair.mPoleB.mItems[0].mEmitter->mGlobalTranslation.x, 100.0f);
    pair.setRateLevel(2);
    EXPECT_FLOAT_EQ(pair.mHiba.mItems[2].mEmitter->mRate, 0.02f);
    pair.fade();
    for (uint16_t id : {45, 46, 47, 48, 49}) EXPECT_EQ(keptWithId(id), 0) << id;
    pair.forceKill();
    efx::Arg plain(a);
    EXPECT_DEATH(efx::TDenkiHibaMgr().create(&plain), "Z2Assert");
}

// Each kind is copied into a THebiAphd_base member, which cuts off whatever the derived class
// adds. The frame count must therefore be data held in the base; a virtual override in the kind
// would be lost here.
TEST(EfxEnemy, TheGroundBreakingEndsAfterItsKindsFrames) {
    const struct {
        const char* kind;
        efx::THebiAphd_base effect;
        int32_t frames;
    } cases[] = {{"appear1", efx::THebiAphd_appear1(), 40},
                 {"appear2_first", efx::THebiAphd_appear2_first(), 65},
                 {"appear2_late", efx::THebiAphd_appear2_late(), 35},
                 {"dive", efx::THebiAphd_dive(), 30},
                 {"kkabuto_appear", efx::THebiAphd_kkabuto_appear(), 30},
                 {"kkabuto_dive", efx::THebiAphd_kkabuto_dive(), 17}};
    // The copy is deliberate: the table is const, and create writes the emitters into the effect.
    for (auto c : cases) {
        SCOPED_TRACE(c.kind);
        TestWorldEffects world;
        efx::Arg at(kSpeciesAt);
        ASSERT_TRUE(c.effect.create(&at));
        EXPECT_EQ(liveIds(), (std::vector<uint16_t>{160, 161, 162, 163}));
        // All kinds share the same four ids, so the frame limit is the one thing here that tells
        // them apart.
        for (const QPABaseEmitter* e : c.effect.mEmitters) EXPECT_EQ(e->mMaxFrame, c.frames);
    }
    // A null argument is refused by the assertion as well, not taken as a default place.
    EXPECT_DEATH(efx::THebiAphd_kkabuto_dive().create(nullptr), "Z2Assert");
}

// The caterpillar's eating by ripeness and the butterfly's fall by kind;
// another kind keeps the id the effect holds.
TEST(EfxEnemy, TheEatingAndTheFallChooseTheirEmitterByKind) {
    // The effects below keep a pointer to this matrix, so it has to outlive both loops' rounds.
    const Matrix34f head = [] {
        Matrix34f m;
        m.makeT(kSpeciesAt);
        return m;
    }();
    // Kinds 1 and 2 share an emitter; 0 alone takes the other one.
    const struct {
        int32_t kind;
        uint16_t id;
    } eats[] = {{0, 183}, {1, 182}, {2, 182}};
    for (const auto& c : eats) {
        TestWorldEffects world;
        efx::TImoEat eat(&head);
        efx::ArgImoEat arg(kSpeciesAt, c.kind);
        ASSERT_TRUE(eat.create(&arg));
        EXPECT_EQ(liveIds(), std::vector<uint16_t>{c.id}) << c.kind;
    }
    const struct {
        int32_t kind;
        uint16_t id;
    } falls[] = {{0, 23}, {1, 22}, {2, 21}, {3, 690}};
    for (const auto& c : falls) {
        TestWorldEffects world;
        efx::TChouDown down(&kSpeciesAt);
        efx::ArgChou arg(kSpeciesAt, c.kind);
        ASSERT_TRUE(down.create(&arg));
        // The chosen id is stored in the effect itself, and the live count then shows that the
        // emitter was made from that stored id.
        EXPECT_EQ(down.mEffectID, c.id) << c.kind;
        EXPECT_EQ(liveWithId(c.id), 1) << c.kind;
    }
}

// The spider's kept effects take the scale once: a second create while they
// live is refused and leaves it.
TEST(EfxEnemy, TheSpidersTrailKeepsItsFirstScale) {
    TestWorldEffects world;
    efx::TJgmBack trail;
    // The effect follows a pointer, which is set before create so that the new emitter has a place
    // to follow.
    trail.setPosPtr(&kSpeciesAt);
    efx::ArgScale first(kSpeciesAt, 0.7f);
    efx::ArgScale second(kSpeciesAt, 1.4f);
    ASSERT_TRUE(trail.create(&first));
    EXPECT_FALSE(trail.create(&second));
    EXPECT_TRUE(speciesScaledBy(trail.mEmitter, 0.7f));
    efx::TJgmAttack dust;
    dust.setPosPtr(&kSpeciesAt);
    // The argument refused above is accepted here. The trail turned it down because its own
    // emitter was alive, not because of the scale.
    ASSERT_TRUE(dust.create(&second));
    for (const auto& member : dust.mItems) EXPECT_TRUE(speciesScaledBy(member.mEmitter, 1.4f));
}

// The bomb rock's blast: when its first half cannot be made the second is
// not tried.
TEST(EfxEnemy, TheBlastsSecondHalfWaitsForTheFirst) {
    TestWorldEffects world;
    efx::TBombrock blast;
    // Spoiling one id of the first half is enough to make that whole half report failure.
    blast.first.mEffectIds[3] = 9999; // no resource: the first half fails
    efx::Arg at(kSpeciesAt);
    EXPECT_FALSE(blast.create(&at));
    // Null pointers show that the second half was never started, rather than started and then
    // taken back.
    for (QPABaseEmitter* e : blast.second.mEmitters) EXPECT_EQ(e, nullptr);
    EXPECT_EQ(liveWithId(12), 0);
}

// The number in each message belongs to the check of one class, so a match shows that the expected
// check stopped the game and not some other one. Moving or merging those checks has to keep the
// text.
TEST(EfxEnemyDeathTest, TheSpeciesChecksNameTheirLines) {
    TestWorldEffects world;
    efx::Arg plain(kSpeciesAt);
    EXPECT_DEATH(efx::TImoEat().create(&plain), "efxEnemy\" on line 217");
    EXPECT_DEATH(efx::TChouDown().create(&plain), "efxEnemy\" on line 43");
    EXPECT_DEATH(efx::TJgmBack().create(&plain), "efxEnemy\" on line 185");
    EXPECT_DEATH(efx::TJgmBackW().create(&plain), "efxEnemy\" on line 199");
}

// The FireDerede's flames by level, level 3 taking the far column (said
// once for the class).
TEST(EfxEnemy, TheFireDeredesFlamesByLevel) {
    TestWorldEffects world;
    // The body keeps a pointer to the joint, and static storage keeps it valid for as long as the
    // effect can read it.
    static Matrix34f joint;
    joint.makeT(kSpeciesAt);
    efx::TYakiBody body(&joint);
    efx::Arg at(kSpeciesAt);
    ASSERT_TRUE(body.create(&at));
    // Only the third and fourth emitters change with the level: 0.082 and 2.3 at level 0 fall to 0
    // at level 2. The first two keep 0.2 and 1.0 throughout.
    const struct {
        int level;
        float rates[4];
    } cases[] = {{0, {0.2f, 1.0f, 0.082f, 2.3f}},
                 {1, {0.2f, 1.0f, 0.05f, 1.7f}},
                 {2, {0.2f, 1.0f, 0.0f, 0.0f}},
                 {3, {0.2f, 1.0f, 0.0f, 0.0f}}};
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        body.setRateLevel(c.level);
        // The repeated call makes level 3 be asked for twice, while the expected output holds one
        // message; levels 0 to 2 must print nothing.
        body.setRateLevel(c.level);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(body.mItems[i].mEmitter->mRate, c.rates[i]) << c.level << " " << i;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[efx] TYakiBody: rate level 3 has no rates, level 2 used\n");
}

// The yellow Derede's glow: the alpha on all three emitters, the rays'
// setters on the second and third only.
TEST(EfxEnemy, TheYellowGlowsRaysAreItsLastTwoEmitters) {
    TestWorldEffects world;
    static Matrix34f joint;
    joint.makeT(kSpeciesAt);
    efx::TKederedeTest glow(&joint);
    efx::Arg at(kSpeciesAt);
    ASSERT_TRUE(glow.create(&at));
    // This is read before any setter runs, since it is the value create left and the loop below
    // compares the first emitter against it.
    const float bodyScaleY = glow.mItems[0].mEmitter->mGlobalParticleScale[1];
    glow.setAlpha(77);
    glow.setRayParticleScaleY(3.0f);
    glow.setRayOmniSpeed(0.25f);
    glow.setRaySpread(0.5f);
    glow.setRayScale(Vector3f(1.0f, 2.0f, 3.0f));
    for (int i = 0; i < 3; ++i) {
        const QPABaseEmitter* e = glow.mItems[i].mEmitter;
        SCOPED_TRACE(i);
        EXPECT_EQ(e->mGlobalPrimary.a, 77);
        if (i == 0) {
            EXPECT_EQ(e->mGlobalParticleScale[1], bodyScaleY);
            continue;
        }
        // Exact comparison is fine here: the setters hand the value over unchanged, with no
        // arithmetic in between.
        EXPECT_EQ(e->mGlobalParticleScale[1], 3.0f);
        EXPECT_EQ(e->mSpeedFromCentre, 0.25f);
        EXPECT_EQ(e->mSpread, 0.5f);
        EXPECT_EQ(e->mGlobalScale.z, 3.0f);
    }
    // Without emitters the setters touch nothing.
    glow.forceKill();
    // Nothing is expected after these calls. The case passes when they return without writing
    // through the emitters that forceKill has let go.
    glow.setAlpha(1);
    glow.setRayScale(Vector3f(0.0f, 0.0f, 0.0f));
}
