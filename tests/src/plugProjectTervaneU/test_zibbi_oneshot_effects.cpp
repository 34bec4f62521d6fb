// The one-shot effects of a Zibbi's moments as the world's particle manager
// holds them: the stick attack's electric, dig and blocked sparks, the petals
// a blow or a petal gust strips, the carrot's puff, end and burst, and the
// puff of a Zibbi popping out of the ground by itself or being buried.
#include <cstdint>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "Game/ZibbiStates/Reaction.h"
#include "ParticleMgr.h"
#include "efx/TZbkEffectMgr.h"
#include "Sys/Triangle.h"
#include "enemy_fixture.h"
#include "item_fixture.h"
#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"
#include "tests/src/plugProjectTervaneU/zhurt_fixture.h"
#include "tests/support/live_emitters.h"

namespace {

using Game::Zibbi;
using zbtest::keyEvent;

// The queued effects' shared emitters made in the tests' world manager, and
// ended before it drops them.
class StartedZibbiEffects {
public:
    StartedZibbiEffects() {
        efx::TZbkEffectMgr::current()->clear();
        efx::TZbkEffectMgr::current()->startAll();
    }
    ~StartedZibbiEffects() {
        efx::TZbkEffectMgr::current()->killAll();
        frame_timing::resetForTest();
    }
    StartedZibbiEffects(const StartedZibbiEffects&) = delete;
    StartedZibbiEffects& operator=(const StartedZibbiEffects&) = delete;

    // The particles the emitter of the id has born at the point after the
    // frame's emitter pass.
    int burstAt(uint16_t id, const Vector3f& at) {
        frame_timing::setForTest(1.0f, true);
        particleMgr->update();
        return creaturefx::particlesAt(creaturefx::liveEmitter(id), at);
    }

private:
    zbtest::effects::TestWorldEffects world_;
};

bool liveAt(uint16_t id, const Vector3f& at) {
    for (const zbtest::effects::LiveEmitter& e : zbtest::effects::liveEmitters())
        if (e.id == id && e.position.x == at.x && e.position.y == at.y && e.position.z == at.z) return true;
    return false;
}

constexpr uint16_t kBlockedHitId = 355;
constexpr uint16_t kElectricHitId = 126;
constexpr uint16_t kDigHitId = 344;
constexpr uint16_t kPetalsId = 336;
constexpr uint16_t kAppearIds[] = {326, 327};
constexpr uint16_t kCarrotEndId = 630;
constexpr uint16_t kCarrotBurstId = 629;
constexpr uint16_t kSplashIds[] = {345, 346};

// --- the stick attack's queued sparks ------------------------------------------

struct StickHitTest : hurttest::HurtTest {
    void SetUp() override {
        HurtTest::SetUp();
        enemy.putAt({0, 0, 20});
        body = enemy.addPart("body", {0, 10, 20}, 12.0f, true);
        ASSERT_TRUE(zibbi.startStick(&enemy, body));
    }
    void hit(uint8_t effect) {
        ZibbiAI::StickAttackActionArg arg;
        arg.damage = 1.0f;
        arg.target = &enemy;
        arg.motionID = -1;
        arg.effectType = effect;
        attack.init(&arg);
        attack.onKeyEvent(keyEvent(ZibbiAI::ActStickAttack::kKeyOpen));
        attack.exec();
        zibbi.mHappaTop = kHead;
        attack.onKeyEvent(keyEvent(ZibbiAI::ActStickAttack::kKeyHitEffect));
    }
    static constexpr Vector3f kHead{3.0f, 41.0f, 7.0f};
    enemytest::FakeEnemy enemy;
    CollPart* body = nullptr;
    ZibbiAI::ActStickAttack attack{&zibbi};
};

// The electric hit sparks at the Zibbi, the dig at its leaf's tip, and a hit
// the target refused at the Zibbi whatever its kind.
TEST_F(StickHitTest, ElectricDigAndBlockedHitsBurstFromTheirSharedEmitters) {
    const struct {
        uint8_t effect;
        bool lands;
        uint16_t id;
        bool atHead;
    } cases[] = {
        {ZibbiAI::ActStickAttack::kEffectElectric, true, kElectricHitId, false},
        {ZibbiAI::ActStickAttack::kEffectDig, true, kDigHitId, true},
        {ZibbiAI::ActStickAttack::kEffectGate1, false, kBlockedHitId, false},
        {ZibbiAI::ActStickAttack::kEffectDig, false, kBlockedHitId, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.effect) * 10 + c.lands);
        StartedZibbiEffects effects;
        enemy.takesHits = c.lands;
        hit(c.effect);
        const Vector3f at = c.atHead ? kHead : zibbi.getPosition();
        EXPECT_GT(effects.burstAt(c.id, at), 0);
        for (uint16_t other : {kBlockedHitId, kElectricHitId, kDigHitId}) {
            if (other != c.id) {
                EXPECT_EQ(creaturefx::particles(creaturefx::liveEmitter(other)), 0) << other;
            }
        }
    }
}

// --- petals ----------------------------------------------------------------------

struct PetalTest : hurttest::HurtTest {
    void gust() {
        Game::InteractHanaChirashi blow(nullptr, 0.0f, Vector3f(10.0f, 50.0f, 0.0f));
        zibbi.stimulate(blow);
    }
};

// A petal gust strips a purple Zibbi where it stands and a blown one as it
// is thrown: a bud or flower scatters, a leaf has nothing to lose.
TEST_F(PetalTest, AGustScattersTheBudOrFlowerItStrips) {
    const struct {
        int kind;
        int happa;
        bool scatters;
    } cases[] = {
        {Zibbi::Purple, Zibbi::Flower, true}, {Zibbi::Purple, Zibbi::Leaf, false}, {Zibbi::Blue, Zibbi::Bud, true},
        {Zibbi::Red, Zibbi::Flower, true},    {Zibbi::Blue, Zibbi::Leaf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.happa);
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        zibbi.changeShape(c.kind);
        zibbi.changeHappa(c.happa);
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
        zibbi.position = {12.0f, 3.0f, -40.0f};
        const Vector3f at = zibbi.position;
        StartedZibbiEffects effects;
        gust();
        EXPECT_EQ(zibbi.mHappa, Zibbi::Leaf);
        EXPECT_EQ(effects.burstAt(kPetalsId, at) > 0, c.scatters);
    }
}

// --- the carrot --------------------------------------------------------------------

struct CarrotEffectsTest : hurttest::HurtTest {
    void carrot() { zibbi.mFsm->start(&zibbi, Zibbi::kStateCarrot, nullptr); }
};

TEST_F(CarrotEffectsTest, ItsLandingPuffsAndItsFuseEndsInItsOwnEffect) {
    zbtest::effects::TestWorldEffects world;
    setFrameTime(0.25f);
    carrot();
    zibbi.position = {10.0f, 20.0f, 30.0f};
    current().onGroundHit(&zibbi, nullptr);
    for (uint16_t id : kAppearIds) EXPECT_TRUE(liveAt(id, zibbi.position)) << id;
    // A second touch of the ground is no landing.
    particleMgr->killAll();
    current().onGroundHit(&zibbi, nullptr);
    EXPECT_TRUE(zbtest::effects::liveIds().empty());

    ASSERT_GT(stepsUntilDead(100), 0);
    EXPECT_TRUE(liveAt(kCarrotEndId, Vector3f(10.0f, 20.0f, 30.0f)));
    EXPECT_EQ(zbtest::effects::liveWithId(kCarrotBurstId), 0);
}

// Any request bursts it where it is, once.
TEST_F(CarrotEffectsTest, ARequestBurstsItOnce) {
    zbtest::effects::TestWorldEffects world;
    carrot();
    zibbi.position = {-5.0f, 2.0f, 8.0f};
    enter(Zibbi::kStateWalk);
    EXPECT_TRUE(liveAt(kCarrotBurstId, zibbi.position));
    enter(Zibbi::kStateWalk);
    EXPECT_EQ(zbtest::effects::liveWithId(kCarrotBurstId), 1);
    EXPECT_EQ(zbtest::effects::liveWithId(kCarrotEndId), 0);
}

// --- out of the ground and into it ----------------------------------------------

struct GroundTest : hurttest::HurtTest {
    Game::Navi captain;
};

// A sprout that pops out by itself with a captain to join puffs; with none it
// comes out silently.
TEST_F(GroundTest, ASelfPluckPuffsOnlyWithACaptain) {
    for (bool withCaptain : {true, false}) {
        SCOPED_TRACE(withCaptain);
        zbtest::effects::TestWorldEffects world;
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
        zibbi.position = {30.0f, 0.0f, -12.0f};
        zibbi.mCaptain = withCaptain ? &captain : nullptr;
        enter(Zibbi::kStateAutoNuki);
        for (uint16_t id : kAppearIds) EXPECT_EQ(liveAt(id, zibbi.position), withCaptain) << id;
    }
}

// A falling Zibbi that buries itself as a sprout puffs on land and splashes
// in water.
struct BurialTest : hurttest::HurtTest {
    void SetUp() override {
        HurtTest::SetUp();
        Game::ItemZibbihead::mgr = &sprouts;
        Game::GameStat::mFieldZibbis.clear();
    }
    void TearDown() override {
        Game::ItemZibbihead::mgr = nullptr;
        zibbi.waterBox = nullptr;
        HurtTest::TearDown();
    }
    Game::ItemZibbihead::Mgr sprouts;
    Sys::Triangle ground;
};

TEST_F(BurialTest, ABurialPuffsOnLandAndSplashesInWater) {
    for (bool inWater : {false, true}) {
        SCOPED_TRACE(inWater);
        zbtest::effects::TestWorldEffects world;
        sprouts.clear();
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        zibbi.position = {-60.0f, 4.0f, 25.0f};
        itemtest::AnyWater water;
        zibbi.waterBox = inWater ? &water : nullptr;
        Game::IntStateArg told(1);
        enter(Zibbi::kStateFallMeck, &told);
        const Vector3f at = zibbi.position;
        current().onGroundHit(&zibbi, &ground);
        ASSERT_FALSE(zibbi.Game::Creature::isAlive());
        for (uint16_t id : kAppearIds) EXPECT_EQ(liveAt(id, at), !inWater) << id;
        for (uint16_t id : kSplashIds) EXPECT_EQ(liveAt(id, at), inWater) << id;
        zibbi.waterBox = nullptr;
    }
}

// A Zibbi put back into the ground by a bite comes up as a sprout in the
// appear puff where it stood; one the ground refuses walks on without one.
TEST_F(BurialTest, ABiteBuriesAZibbiInItsPuffOnlyWhereTheGroundTakesIt) {
    for (bool withFloor : {true, false}) {
        SCOPED_TRACE(withFloor);
        zbtest::effects::TestWorldEffects world;
        sprouts.clear();
        Game::GameStat::mBuriedSprouts.clear();
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
        zibbi.position = {14.0f, 0.0f, -33.0f};
        zibbi.groundTriangle = withFloor ? &ground : nullptr;
        const Vector3f at = zibbi.position;
        Game::InteractBury bite(nullptr, 0.0f);
        EXPECT_EQ(zibbi.stimulate(bite), withFloor);
        for (uint16_t id : kAppearIds) EXPECT_EQ(liveAt(id, at), withFloor) << id;
        zibbi.groundTriangle = nullptr;
    }
}

} // namespace
