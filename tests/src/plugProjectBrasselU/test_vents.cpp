// The vents: seeded starts, the strict band of the fire and gas blasts at
// two cell sizes, the gas vent's endless blast and its gate, the electric
// pair's spacing, shared life, gauge and versus rule, and the pole
// distance's reader; every cycle at 30 and 90 frames a second.
#include <gtest/gtest.h>

#include "Game/Enemies/EnemyMgrCreators.h"

#include "Game/Enemies/GenObjectEnemy.h"

#include <memory>
#include <string>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Fauna/Hiba.h"
#include "Game/Zibbi/Zibbi.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

// Each rate is the length of one frame in seconds, so a frame count times the rate gives seconds,
// and seconds divided by the rate give a frame count.
constexpr float kRates[] = {kFrame30, kFrame90};

// Stands in for the gate lookup: the vent sees whatever gateStub points at, and with the default
// null it has no gate. The stub does not own the gate.
struct TestGasVent : zbtest::TestVent<GasHiba::Obj> {
    Creature* findGate() override { return gateStub; }
    Creature* gateStub = nullptr;
};

// A creature pyramid of the given cell size over the test's ground, and
// bodies filed into it.
struct Pyramid {
    // The global pointer is set only once the grid has been created, and it must be set before
    // add() files a body.
    explicit Pyramid(float cellSize) {
        cellPyramidResetForTest();
        pyramid.create(Rectf(-1000.0f, -1000.0f, 1000.0f, 1000.0f), cellSize);
        cellPyramid = &pyramid;
    }
    // The destructor body runs before the members go, so the global is already null while the
    // bodies and then the pyramid are destroyed.
    ~Pyramid() { cellPyramid = nullptr; }
    // Bodies are held by pointer so that the returned reference stays valid when a later add()
    // makes the vector grow; the tests keep several of them at once.
    Body& add(int kind, const Vector3f& at) {
        bodies.push_back(std::make_unique<Body>(kind, at));
        bodies.back()->updateCell();
        return *bodies.back();
    }
    CellPyramid pyramid;
    // Declared after the pyramid, so the bodies are destroyed before the grid they were filed in.
    std::vector<std::unique_ptr<Body>> bodies;
};

} // namespace

TEST(Vents, VentsBornTogetherStartTheirFirstBlastsAtSeededTimesBelowTheWait) {
    for (float rate : kRates) {
        BossWorld world(rate);
        std::vector<float> starts;
        for (int i = 0; i < 12; ++i) {
            zbtest::TestVent<Hiba::Obj> v;
            // The birth sets the cycle timer somewhere from 0 up to, but not including, the wait
            // time. The vent is then that far into its first wait, and vents born together do not
            // fire in step.
            v.bear();
            starts.push_back(v.cycle.timer);
            EXPECT_GE(v.cycle.timer, 0.0f);
            EXPECT_LT(v.cycle.timer, v.parmSet.proper.waitTime.value);
        }
        EXPECT_NE(starts.front(), starts.back());
        // The same seed gives the same starts.
        pc_srand(1);
        // Equality with the first start holds only if the generator was in this same state when
        // the first vent of the loop was born. An extra random draw ahead of either birth would
        // break it.
        zbtest::TestVent<Hiba::Obj> again;
        again.bear();
        EXPECT_EQ(again.cycle.timer, starts.front());
    }
}

TEST(Vents, TheFireAndGasBandsAreStrictAtEveryCellSize) {
    // The cases sit on each limit, which misses, and half a unit inside it, which hits. The
    // distance across is a circle on the ground plane: (49, 49) gives 4802, under 70 squared or
    // 4900, and hits, while (50, 50) gives 5000 and misses, though each coordinate alone is below
    // 70.
    struct Case {
        Vector3f at;
        bool hit;
    };
    // fp20 70 above, fp21 15 below, fp22 70 across.
    const Case cases[] = {{{0.0f, 70.0f, 0.0f}, false},  {{0.0f, -15.0f, 0.0f}, false}, {{70.0f, 0.0f, 0.0f}, false},
                          {{0.0f, 69.5f, 0.0f}, true},   {{0.0f, -14.5f, 0.0f}, true},  {{49.0f, 0.0f, 49.0f}, true},
                          {{0.0f, 10.0f, -69.5f}, true}, {{50.0f, 0.0f, 50.0f}, false}};
    // With cells of 25 the radius of 70 spans several cells, while a cell of 400 is wider than the
    // whole circle. The same answers at both sizes show that the exact test decides, not the cells
    // the search happens to visit.
    for (float cell : {25.0f, 400.0f}) {
        for (const Case& c : cases) {
            // World, pyramid and bodies are made anew for each case, so the counts of received
            // interactions start from zero.
            BossWorld world(kFrame30);
            Pyramid p(cell);
            Body& zibbi = p.add(Creature::kTypeZibbi, c.at);
            Body& captain = p.add(Creature::kTypeNavi, c.at);
            zbtest::TestVent<Hiba::Obj> fire;
            zbtest::TestVent<GasHiba::Obj> gas;
            fire.bear();
            gas.bear();
            // The attacks are called directly instead of through the cycle, so a body in the band
            // receives exactly one strike of each kind.
            fire.interactFireAttack();
            gas.interactGasAttack();
            EXPECT_EQ(zibbi.sent("InteractFire"), c.hit ? 1 : 0) << cell << " " << c.at.x << "," << c.at.y;
            EXPECT_EQ(captain.sent("InteractFire"), c.hit ? 1 : 0) << cell;
            EXPECT_EQ(zibbi.sent("InteractGas"), c.hit ? 1 : 0) << cell;
        }
    }
}

TEST(Vents, TheFireCycleBlastsForItsLengthAndWaitsAgain) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestVent<Hiba::Obj> v;
        v.bear();
        int frames = 0;
        // The frame limit turns a vent that never leaves its wait into a failed assertion below
        // instead of an endless loop.
        while (v.getStateID() == Vent::kWait && frames < 1000) {
            v.frame();
            ++frames;
        }
        ASSERT_EQ(v.getStateID(), Vent::kAttack);
        int blast = 0;
        while (!v.isStopMotion() && blast < 1000) {
            v.frame();
            ++blast;
        }
        // The blast is measured in seconds with three frames of slack: 75 frames give 2.5 s at 30
        // frames a second, and 225 give it at 90.
        EXPECT_NEAR(float(blast) * rate, 2.5f, 3.0f * rate);
        // The stop request alone does not change the state; the vent returns to its wait on the
        // frame that is handed 1000.
        v.frame(1000);
        EXPECT_EQ(v.getStateID(), Vent::kWait);
        // Returning to the wait sets the timer to exactly 0, so later waits run their full length,
        // unlike the first one, which begins at a seeded point.
        EXPECT_EQ(v.cycle.timer, 0.0f) << "only the first wait starts late";
    }
}

// The flames and the gas cloud live as long as the blast; a vent freed
// mid-blast takes them along.
TEST(Vents, TheBlastsEffectsLastAsLongAsTheBlast) {
    const struct {
        const char* what;
        std::vector<uint16_t> ids;
    } cases[] = {{"fire", {171, 172, 173, 174}}, {"gas", {116, 117}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BossWorld world(kFrame30);
        zbtest::effects::TestWorldEffects effects;
        std::unique_ptr<EnemyBase> owner;
        // Generic because the two vent types differ while the owner only knows EnemyBase. The
        // owner takes the pointer at once, so a failed assertion, which leaves just this lambda,
        // does not leak the vent.
        auto run = [&](auto* v) {
            owner.reset(v);
            v->bear();
            while (v->getStateID() == Vent::kWait) v->frame();
            // The whole list of live effects is compared, so an extra emitter fails as well as a
            // missing one. The loop after it asks for exactly one kept effect of each id.
            EXPECT_EQ(zbtest::effects::liveIds(), c.ids);
            for (uint16_t id : c.ids) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
            while (!v->isStopMotion()) v->frame();
            v->frame(1000);
            ASSERT_EQ(v->getStateID(), Vent::kWait);
            // Once the vent waits again nothing may be left over. The loop that follows runs on
            // into a second blast, so the lambda returns with the effects burning again.
            for (uint16_t id : c.ids) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
            while (v->getStateID() == Vent::kWait) v->frame();
        };
        // The number of ids picks the vent: four for fire, two for gas. A change to either list
        // has to keep that difference.
        if (c.ids.size() == 4)
            run(new zbtest::TestVent<Hiba::Obj>);
        else
            run(new TestGasVent);
        // Destroys the vent in the middle of its second blast. Nothing has told the blast to stop,
        // so the destructor path itself must release the effects.
        owner.reset();
        for (uint16_t id : c.ids) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
    }
}

TEST(Vents, AGasVentWithNoWaitNeverEndsItsBlastButLifeDoes) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestVent<GasHiba::Obj> v;
        // Set before the birth, because bear() is where the start of the first wait is derived
        // from this value.
        v.parmSet.proper.waitTime.value = 0.0f;
        v.bear();
        v.frame();
        ASSERT_EQ(v.getStateID(), Vent::kAttack);
        // Twenty seconds of blasting, about 600 frames at one rate and 1800 at the other, must not
        // bring a stop request.
        for (int i = 0; i < int(20.0f / rate); ++i) v.frame();
        EXPECT_FALSE(v.isStopMotion());
        EXPECT_EQ(v.sound.lastSound, 20654u);
        // Spent life is the one thing here that ends the blast: the next frame asks for the stop,
        // and the frame given 1000 then leads to the dead state instead of another wait.
        v.life = 0.0f;
        v.frame();
        EXPECT_TRUE(v.isStopMotion());
        v.frame(1000);
        EXPECT_EQ(v.getStateID(), Vent::kDead);
        EXPECT_TRUE(v.statusFlags & EnemyBase::Underground) << "skipped by targeting";
        EXPECT_FALSE(v.isStickable());
    }
}

TEST(Vents, AGasVentUnderAGateTakesNoClingersUntilTheGateDiesAndInACaveIsNeverBlocked) {
    struct Case {
        bool cave;
        int mode;
        bool blocked;
    };
    // The gate blocks only in story play above ground. In a cave or in versus play the vent can be
    // clung to even though the stub still returns a living gate.
    const Case cases[] = {
        {false, GAME_MODE_STORY, true}, {true, GAME_MODE_STORY, false}, {false, GAME_MODE_VERSUS, false}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            bosstest::StoryCave play(Game::BaseGameSection::kNoCaveId);
            // The cave flag and the mode are set before the vent is born, so its birth and its
            // first frame already see the case under test.
            play.system.mIsInCave = c.cave;
            play.system.mMode = c.mode;
            Body gate(Creature::kTypeTeki, Vector3f(0.0f, 0.0f, 0.0f));
            TestGasVent v;
            v.gateStub = &gate;
            v.bear();
            // Holds for all three cases: the answer starts as false and is worked out in the
            // wait's first frame, so even an unblocked vent refuses clingers until then.
            EXPECT_FALSE(v.isStickable()) << "before the first wait frame";
            v.frame();
            EXPECT_EQ(v.isStickable(), !c.blocked);
            for (int i = 0; i < 5; ++i) v.frame();
            EXPECT_EQ(v.isStickable(), !c.blocked);
            // The stub goes on returning the gate, so it is the cleared alive flag, not a null
            // pointer, that must lift the block. One frame is enough for the vent to notice.
            gate.flags &= ~Creature::kFlagAlive;
            v.frame();
            EXPECT_TRUE(v.isStickable());
        }
    }
}

TEST(Vents, AGasVentHurtsOnlyFromWithinItsBand) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestVent<GasHiba::Obj> v;
        v.bear();
        // At 20 below the vent this attacker is under the lower limit of 15, while the next one, 5
        // above, is inside the band. The refused hit must leave frameDamage at 0 as well as answer
        // false.
        Body low(Creature::kTypeZibbi, Vector3f(0.0f, -20.0f, 0.0f));
        Body level(Creature::kTypeZibbi, Vector3f(0.0f, 5.0f, 0.0f));
        EXPECT_FALSE(v.damageCallBack(&low, 5.0f, nullptr));
        EXPECT_EQ(v.frameDamage, 0.0f);
        EXPECT_TRUE(v.damageCallBack(&level, 5.0f, nullptr));
        EXPECT_EQ(v.frameDamage, 5.0f);
        Body captain(Creature::kTypeNavi);
        EXPECT_FALSE(v.damageCallBack(&captain, 5.0f, nullptr));
        EXPECT_TRUE(v.pressCallBack(&captain, 5.0f, nullptr)) << "a press answers true even refused";
    }
}

// --- the electric pair -----------------------------------------------------------------

namespace {

// Owns everything a pole pair needs: world, animations, parameters, manager and birth data. The
// manager's objects and the birth argument point into the rig, so poles are valid only while it
// lives.
struct PairRig {
    explicit PairRig(float rate, float payloadDistance = 100.0f) : world(rate), mgr(4, 1, "電撃ヒバマネージャ") {
        mgr.createObj(4);
        for (int i = 0; i < 4; ++i) {
            // The parameters and the animation manager are wired into all four objects before any
            // birth, because init() and the updates rely on them and either pole may land in any
            // slot.
            mgr.objects[i].parms = &parmSet;
            mgr.objects[i].properAnimator.getAnimator().manager = &anims.anims.mgr;
        }
        generator.distance = payloadDistance;
        arg.position = Vector3f(0.0f, 0.0f, 0.0f);
        arg.faceDir = 0.0f;
        arg.generator = &generator;
    }
    // The array behind the manager is freed here by the rig, so a test must not free it or use a
    // pole afterwards.
    ~PairRig() { delete[] mgr.objects; }
    // Only the first pole is initialised here; its init() sets up the partner too. Returns null
    // when the manager has no object to give.
    ElecHiba::Obj* bear() {
        auto* first = static_cast<ElecHiba::Obj*>(mgr.birth(arg));
        if (first) first->init(nullptr);
        return first;
    }

    // Declared first, so the world exists before the manager and the poles are made and outlasts
    // them on the way out.
    BossWorld world;
    zbtest::FloaterAnims anims;
    ElecHiba::Parms parmSet;
    ElecHiba::Mgr mgr;
    ElecHiba::Generator generator;
    EnemyBirthArg arg;
};

} // namespace

TEST(ElecHiba, ThePairStands100ApartAcrossTheFacingWhateverThePayloadSays) {
    // The payload's distance is passed in as 100, 40 and 500, yet the poles stand 50 to either
    // side of the birth point each time. With a facing of 0 that is x = 50 and x = -50, with z
    // unchanged.
    for (float distance : {100.0f, 40.0f, 500.0f}) {
        PairRig rig(kFrame30, distance);
        ElecHiba::Obj* first = rig.bear();
        ASSERT_NE(first, nullptr);
        ElecHiba::Obj* second = first->getPartner();
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(first->position.x, 50.0f, 1e-3f) << distance;
        EXPECT_NEAR(second->position.x, -50.0f, 1e-3f) << distance;
        EXPECT_NEAR(first->position.z, 0.0f, 1e-3f);
        EXPECT_EQ(second->leader(), first);
        EXPECT_EQ(second->getStateID(), Vent::kWait) << "the first pole set up its partner";
    }
}

TEST(ElecHiba, EitherPoleWearsOneSharedLifeAndTheGaugeStandsAtTheMidpoint) {
    for (float rate : kRates) {
        PairRig rig(rate);
        ElecHiba::Obj* first = rig.bear();
        ElecHiba::Obj* second = first->getPartner();
        const float full = first->life;
        Body zibbi(Creature::kTypeZibbi);
        // Both hits are collected on the first pole: 10 through the second and 5 directly make 15,
        // taken off by a single applyDamage() on the first. The second pole's own frameDamage
        // stays 0.
        EXPECT_TRUE(second->damageCallBack(&zibbi, 10.0f, nullptr));
        EXPECT_TRUE(first->damageCallBack(&zibbi, 5.0f, nullptr));
        first->applyDamage();
        EXPECT_EQ(first->life, full - 15.0f);
        EXPECT_EQ(second->frameDamage, 0.0f);
        LifeGaugeParam gauge;
        // Preset to true here and for the other pole, so that a false afterwards proves that the
        // call itself hid the gauge.
        gauge.shown = true;
        first->fillLifeGaugeParam(gauge);
        // The midpoint of x = 50 and x = -50 is 0. Only the first pole shows a gauge, since the
        // pair has one life.
        EXPECT_NEAR(gauge.position.x, 0.0f, 1e-3f);
        EXPECT_EQ(gauge.position.y, rig.parmSet.general.lifeGaugeHeight.value);
        EXPECT_TRUE(gauge.shown);
        LifeGaugeParam other;
        other.shown = true;
        second->fillLifeGaugeParam(other);
        EXPECT_FALSE(other.shown);
        Body captain(Creature::kTypeNavi);
        EXPECT_FALSE(first->damageCallBack(&captain, 5.0f, nullptr));
        EXPECT_FALSE(first->damageCallBack(nullptr, 5.0f, nullptr));
    }
}

TEST(ElecHiba, TheCycleWarnsThenDischargesAlongTheWire) {
    for (float rate : kRates) {
        PairRig rig(rate);
        Pyramid p(50.0f);
        // The wire runs from x = -50 to x = 50 at z = 0. The first body is 5 beside its middle,
        // the second 60 past the end at x = -50, and the third 80 to the side, which is out of
        // reach.
        Body& onWire = p.add(Creature::kTypeZibbi, Vector3f(0.0f, 15.0f, 5.0f));
        Body& beyond = p.add(Creature::kTypeZibbi, Vector3f(-110.0f, 15.0f, 0.0f));
        Body& aside = p.add(Creature::kTypeZibbi, Vector3f(0.0f, 15.0f, 80.0f));
        ElecHiba::Obj* first = rig.bear();
        int frames = 0;
        while (first->getStateID() != Vent::kElecAttack && frames < 2000) {
            // Only the first pole is updated; it runs the cycle for the pair.
            first->doUpdate();
            ++frames;
        }
        ASSERT_EQ(first->getStateID(), Vent::kElecAttack);
        // Entering the discharge is not enough: this further update is the state's own frame. The
        // bodies on the wire are checked for at least one strike, not for an exact number.
        first->doUpdate();
        EXPECT_GE(onWire.sent("InteractDenki"), 1);
        EXPECT_GE(beyond.sent("InteractDenki"), 1) << "reaches fp20 beyond a pole";
        EXPECT_EQ(aside.sent("InteractDenki"), 0);
    }
}

// The first pole shows the sparks at both poles while it warns, then the
// wire between them and both poles' glow while it discharges.
TEST(ElecHiba, ThePairWarnsWithSparksThenShowsItsWire) {
    PairRig rig(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    ElecHiba::Obj* first = rig.bear();
    ElecHiba::Obj* second = first->getPartner();
    while (first->getStateID() == Vent::kWait) first->doUpdate();
    ASSERT_EQ(first->getStateID(), Vent::kSign);
    // The same spark id appears twice, once for each pole, and both belong to the first pole; its
    // second emitter stands at the partner's x.
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{50, 50}));
    EXPECT_EQ(first->effects.mSignB.mEmitter->mGlobalTranslation.x, second->position.x);
    while (first->getStateID() == Vent::kSign) first->doUpdate();
    ASSERT_EQ(first->getStateID(), Vent::kElecAttack);
    EXPECT_EQ(zbtest::effects::keptWithId(50), 0);
    // Three effects exist once for the pair, and the two glow effects twice, once at each pole.
    for (uint16_t id : {45, 46, 47}) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
    for (uint16_t id : {48, 49}) EXPECT_EQ(zbtest::effects::keptWithId(id), 2) << id;
    // The wire is stretched along z to the pole spacing: 100 over 120 is a scale of about 0.833.
    // Another spacing would change this value.
    EXPECT_FLOAT_EQ(first->effects.mHiba.mItems[0].mEmitter->mLocalScale.z, 100.0f / 120.0f);
    while (first->getStateID() == Vent::kElecAttack) first->doUpdate();
    for (uint16_t id : {45, 46, 47, 48, 49, 50}) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
    EXPECT_EQ(second->effects.mSignA.mEmitter, nullptr) << "the second pole shows nothing of its own";
}

TEST(ElecHiba, ASecondPoleThatIsNotBornLeavesTheFirstInert) {
    for (float rate : kRates) {
        PairRig rig(rate);
        // Four objects exist, but the manager may hand out only one, so the birth of the partner
        // fails while the first pole is still returned.
        rig.mgr.maxObjects = 1;
        ElecHiba::Obj* first = rig.bear();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getPartner(), nullptr);
        // 600 updates are 20 s at 30 frames a second and about 6.7 s at 90. They also show that a
        // pole can be updated without a partner to look up.
        for (int i = 0; i < 600; ++i) first->doUpdate();
        EXPECT_EQ(first->getStateID(), Vent::kWait) << "no machine runs";
        LifeGaugeParam gauge;
        gauge.shown = true;
        // Without a partner there is no midpoint to stand at, so the gauge is hidden even on the
        // first pole.
        first->fillLifeGaugeParam(gauge);
        EXPECT_FALSE(gauge.shown);
    }
}

// In versus play the pair counts hits by colour instead of taking damage.
TEST(ElecHiba, TheVersusRuleTakesTheLeadingColoursElement) {
    struct Step {
        int a, b;
        int element;
    };
    // A 3 B 1: fire; then a tie keeps fire; then B ahead: bubble.
    const Step steps[] = {{3, 1, ElecHiba::kFire}, {2, 2, ElecHiba::kFire}, {0, 2, ElecHiba::kBubble}};
    PairRig rig(kFrame30);
    ElecHiba::Obj* first = rig.bear();
    first->versus = true;
    const float full = first->life;
    // The steps run in order on one pole, because a tie keeps the element of the step before: 2:2
    // is fire only since 3:1 came first.
    for (const Step& s : steps) {
        first->hitsA = s.a;
        first->hitsB = s.b;
        first->updateElementByHits();
        EXPECT_EQ(first->element, s.element) << s.a << ":" << s.b;
    }
    // A fire discharge ends as soon as B gets ahead.
    first->element = ElecHiba::kFire;
    // With the timer at 0 the time cannot end the discharge, so the counts decide: 1:2 puts B
    // ahead and ends the fire, while 1:1 does not.
    first->cycle.timer = 0.0f;
    first->hitsA = 1;
    first->hitsB = 2;
    EXPECT_TRUE(first->isVersusAttackEnd());
    first->hitsB = 1;
    EXPECT_FALSE(first->isVersusAttackEnd());
    first->hitsA = first->hitsB = 0;
    first->element = ElecHiba::kElectric;
    // The timer is set well on so that a refusal to end the wait comes from the tied counts. A
    // lead of 1:0 then ends it with the timer unchanged.
    first->cycle.timer = 10.0f;
    EXPECT_FALSE(first->isVersusWaitEnd()) << "tied counts with electricity wait on";
    first->hitsA = 1;
    EXPECT_TRUE(first->isVersusWaitEnd());
    first->applyDamage();
    EXPECT_EQ(first->life, full);
}

// --- the payload reader ------------------------------------------------------------------

TEST(ElecHiba, ThePayloadReaderKeeps100ForAnotherVersionAShortOrAGarbledPayload) {
    struct Case {
        const char* text;
        uint32_t version;
        // A payload that is not read must also leave the distance at its default of 100. That
        // covers 1e99, which is too large for a float, and nan, which parses as a number but is no
        // usable distance.
        bool read;
        float distance;
    };
    const Case cases[] = {
        {"\t150.000000\t\t# distance \r\n", ElecHiba::Generator::kVersion, true, 150.0f},
        {"\t150.000000\t\t# distance \r\n", 0x30303031, false, 100.0f},
        {"", ElecHiba::Generator::kVersion, false, 100.0f},
        {"\tabc\t\t# distance \r\n", ElecHiba::Generator::kVersion, false, 100.0f},
        {"\t1e99\t\t# distance \r\n", ElecHiba::Generator::kVersion, false, 100.0f},
        {"\tnan\t\t# distance \r\n", ElecHiba::Generator::kVersion, false, 100.0f},
    };
    for (const Case& c : cases) {
        ElecHiba::Generator g;
        std::string text = c.text;
        zbtest::TextStream stream(text);
        // Output is captured because a refused payload reports itself in exactly one line naming
        // the generator, while a good one prints nothing.
        testing::internal::CaptureStdout();
        EXPECT_EQ(g.readPayload(stream, c.version), c.read) << c.text;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(g.distance, c.distance) << c.text;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.read ? 0 : 1) << out;
        if (!c.read) {
            EXPECT_NE(out.find("電撃ヒバジェネレータ"), std::string::npos);
        }
    }
}

TEST(ElecHiba, ThePayloadWritesWhatItReads) {
    ElecHiba::Generator g;
    g.distance = 123.5f;
    // Filled with zeros so that the written text ends in a zero byte; the copy made through
    // c_str() below then stops there instead of taking all 256 bytes.
    std::string buffer(256, '\0');
    RamStream out(buffer.data(), int(buffer.size()));
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    g.doWrite(out);
    std::string text(buffer.c_str());
    EXPECT_NE(text.find("# distance"), std::string::npos) << text;
    ElecHiba::Generator back;
    zbtest::TextStream in(text);
    EXPECT_TRUE(back.readPayload(in, ElecHiba::Generator::kVersion));
    // 123.5 has an exact binary form, so the round trip through text can be compared for equality,
    // and it differs from the default of 100, which a failed read would leave.
    EXPECT_EQ(back.distance, 123.5f);
}

// An enemy generator entry of the pole pair reads its payload with the
// pair's own record (entered with the species' creators).
TEST(ElecHiba, AnEnemyEntryOfThePairUsesItsOwnPayloadRecord) {
    // The creators must be registered before setSpecies(), which picks the payload record from
    // what they entered.
    Game::registerEnemyMgrCreators();
    Game::GenObjectEnemy entry;
    entry.setSpecies(ElecHiba::kType);
    // The cast gives null both for a missing record and for one of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<ElecHiba::Generator*>(entry.species), nullptr);
}

// "vsHiba" reaches the pair through the random map of a two-player battle.
TEST(ElecHiba, TheVersusRuleHoldsOnlyInABattleOnAMapThatCarriesIt) {
    struct Case {
        int mode;
        bool map;
        bool mapSwitch;
        bool versus;
    };
    const Case cases[] = {{GAME_MODE_VERSUS, true, true, true},
                          {GAME_MODE_VERSUS, true, false, false},
                          {GAME_MODE_VERSUS, false, false, false},
                          {GAME_MODE_STORY, true, true, false}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            PairRig rig(rate);
            bosstest::StoryCave play(BaseGameSection::kNoCaveId);
            play.system.mMode = c.mode;
            Cave::RandMapMgr map(c.mapSwitch);
            // Set before the pair is born, because the pair takes its versus rule at birth. With
            // no map the pointer stays null, and the rule must be off.
            Cave::randMapMgr = c.map ? &map : nullptr;
            ElecHiba::Obj* first = rig.bear();
            EXPECT_EQ(first->versus, c.versus) << c.mode << c.map << c.mapSwitch;
            if (c.versus) {
                // It cannot be destroyed, and with tied counts it waits on.
                Body teki(Creature::kTypeTeki);
                const float full = first->life;
                // The hit is answered as accepted although it costs no life. A teki has no colour
                // to count, so the counts stay tied at 0:0 and the ten seconds below end in the
                // same wait.
                EXPECT_TRUE(first->damageCallBack(&teki, 50.0f, nullptr));
                first->applyDamage();
                EXPECT_EQ(first->life, full);
                for (int i = 0; i < int(10.0f / rate); ++i) first->doUpdate();
                EXPECT_EQ(first->getStateID(), Vent::kWait);
                // Hits by colour count on the first pole from either pole:
                // A 3, B 1 gives a fire discharge.
                Zibbi red;
                red.mKind = Zibbi::Red;
                Zibbi blue;
                blue.mKind = Zibbi::Blue;
                ElecHiba::Obj* second = first->getPartner();
                // Three red hits land on the second pole and one blue on the first, yet the first
                // pole holds both counts, 3 and 1.
                for (int i = 0; i < 3; ++i) EXPECT_TRUE(second->damageCallBack(&red, 1.0f, nullptr));
                EXPECT_TRUE(first->damageCallBack(&blue, 1.0f, nullptr));
                EXPECT_EQ(first->hitsA, 3);
                EXPECT_EQ(first->hitsB, 1);
                for (int i = 0; i < int(10.0f / rate) && first->getStateID() != Vent::kElecAttack; ++i)
                    first->doUpdate();
                ASSERT_EQ(first->getStateID(), Vent::kElecAttack);
                EXPECT_EQ(first->element, ElecHiba::kFire);
                // A hit during the discharge restarts its timer.
                for (int i = 0; i < 10; ++i) first->doUpdate();
                // Confirms that the timer has moved, since otherwise the 0 after the hit would
                // prove nothing. That red hit also raises A to 4.
                EXPECT_GT(first->cycle.timer, 0.0f);
                first->damageCallBack(&red, 1.0f, nullptr);
                EXPECT_EQ(first->cycle.timer, 0.0f);
                // B getting ahead (5 to 4) ends the fire discharge.
                for (int i = 0; i < 4; ++i) first->damageCallBack(&blue, 1.0f, nullptr);
                // One update is enough: B's count is now 1 + 4 = 5 against 4, so the discharge
                // ends at once and the counts are cleared on the way to the wait.
                first->doUpdate();
                EXPECT_EQ(first->getStateID(), Vent::kWait);
                EXPECT_EQ(first->hitsA + first->hitsB, 0) << "the counts start again";
                EXPECT_EQ(first->element, ElecHiba::kFire) << "kept until the next discharge";
            }
            // The map is local to this pass, so the global pointer is cleared before the map is
            // destroyed.
            Cave::randMapMgr = nullptr;
        }
    }
}
