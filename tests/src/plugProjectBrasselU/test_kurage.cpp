// The floaters: the height control, the strict height band of the searches
// and the suction, the clingers' weight, the suction's limits, the death's
// particle lifetimes, and the OniKurage's seizing, carrying and spitting out
// of captains; every case at 30 and 90 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/Fauna/Kurage.h"
#include "tests/support/live_emitters.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

// The key that ends a motion. Key 2 opens the suction of an attack, key 1 is its loop end, and
// this one lets the state choose its successor.
constexpr int kKurageEnd = 1000;
constexpr float kRates[] = {kFrame30, kFrame90};

// Zibbis standing in a row below the body, all within reach.
struct Row {
    // The bodies stand at x = 0, 1, 2 and so on, so their order in the list is also their order by
    // distance from a floater above the origin.
    Row(int n, float y) {
        for (int i = 0; i < n; ++i)
            bodies.push_back(std::make_unique<Body>(Creature::kTypeZibbi, Vector3f(float(i), y, 5.0f)));
    }
    // Appends without clearing, and hands out borrowed pointers: the row must live as long as the
    // floater that searches the list.
    void into(std::vector<Body*>& out) {
        for (auto& b : bodies) out.push_back(b.get());
    }
    // Each body has its own allocation, so the pointers given out by into() stay valid even when
    // the vector moves its elements.
    std::vector<std::unique_ptr<Body>> bodies;
};

// Searches for the name inside each received entry, so an entry with more text around the name
// still counts. Refused offers are counted too, which the suction test relies on.
int suctions(const Body& b) {
    int n = 0;
    for (const char* r : b.received) n += std::string(r).find("InteractSuikomi_Test") != std::string::npos;
    return n;
}

} // namespace

TEST(Kurage, TheHeightControlPullsTowardTheHoverHeightOverTheGround) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        k.bear(Vector3f(0.0f, 50.0f, 0.0f));
        // The result is the height over the ground, here 50 - 0; the vertical speed is set on the
        // side.
        EXPECT_FLOAT_EQ(k.updateFlightHeight(10.0f, 5.0f), 50.0f);
        // The first argument raises the hover height of 90 and the second adds to the pull of 1.
        // The missing height is 10 + 90 - 50 = 50, and with a pull of 6 the speed becomes 300.
        EXPECT_FLOAT_EQ(k.velocity.y, (10.0f + 90.0f + 0.0f - 50.0f) * (5.0f + 1.0f));
        // Over the block the ground stands 30 high.
        k.position = Vector3f(250.0f, 50.0f, 0.0f);
        EXPECT_FLOAT_EQ(k.updateFlightHeight(0.0f, 0.0f), 20.0f);
        // With ground at 30 the wanted height is 120, so the body at 50 rises at 70. Leaving the
        // ground out would give 40.
        EXPECT_FLOAT_EQ(k.velocity.y, (90.0f + 30.0f - 50.0f) * 1.0f);
        EXPECT_EQ(k.getEnemyTypeID(), 57);
        EXPECT_TRUE(k.isUnderground()) << "a flying Kurage answers underground";
    }
}

TEST(Kurage, TheHeightBandIsStrictForTheSearchTheBelowTestAndTheSuction) {
    struct Case {
        float y;
        bool inside;
    };
    // The body at 100 over ground 0: the band is (-50, 100).
    const Case cases[] = {{100.0f, false}, {-50.0f, false}, {99.5f, true}, {-49.5f, true}, {0.0f, true}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            zbtest::TestKurage k;
            // Close to the body sideways, so that the height alone decides whether it is found.
            Body z(Creature::kTypeZibbi, Vector3f(10.0f, c.y, 0.0f));
            k.zibbis = {&z};
            k.bear();
            // At a chance of 1 a Zibbi inside the band is certain to be taken, so a count of 0
            // means the band refused it and not the dice.
            k.parmSet.proper.suckChance.value = 1.0f;
            const float height = 100.0f;
            EXPECT_EQ(k.findTarget(height) == &z, c.inside) << c.y;
            // With null the test looks for any candidate below; with a target it judges that one.
            // Both have to agree with the search, or the floater would attack something it cannot
            // suck in.
            EXPECT_EQ(k.isTargetBelow(height, nullptr), c.inside) << c.y;
            EXPECT_EQ(k.isTargetBelow(height, &z), c.inside) << c.y;
            k.suckZibbis(height);
            EXPECT_EQ(suctions(z), c.inside ? 1 : 0) << c.y;
        }
    }
}

TEST(Kurage, ANearZibbiIsFoundBehindAFarOneOnlyInSightAndTheNearestWins) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        Body behind(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -60.0f));
        Body farBehind(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -150.0f));
        Body ahead(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 150.0f));
        Body aheadNear(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 120.0f));
        k.bear();
        // The candidates behind and far ahead are listed first, so taking the first entry would
        // fail. At 150 behind a body is out of sight, and 120 ahead beats 150 ahead.
        k.zibbis = {&farBehind, &ahead, &aheadNear};
        EXPECT_EQ(k.findTarget(100.0f), &aheadNear);
        k.zibbis = {&farBehind, &ahead, &behind};
        // At 60 it is close enough to be noticed without being seen, and it is nearer than the one
        // 150 ahead.
        EXPECT_EQ(k.findTarget(100.0f), &behind) << "within fp20 whatever the facing";
        // Outside its territory it sees nothing.
        k.position = Vector3f(0.0f, 100.0f, 250.0f);
        EXPECT_EQ(k.findTarget(100.0f), nullptr);
    }
}

TEST(Kurage, NineClingersKeepItFlyingUntilTheyAreShakenOffAfterThreeSeconds) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        k.bear();
        // The count is written by hand; no bodies really cling. Nine is the largest number of
        // ordinary Zibbis that the floater still carries.
        k.stuckZibbiCount = 9;
        int frames = 0;
        // Stops when the hovering state is left, or after 1000 frames if the clingers are never
        // shaken off.
        while (k.state() == 1 && frames < 1000) {
            k.frame();
            ++frames;
        }
        EXPECT_EQ(k.state(), 9) << "fly flick";
        const float elapsed = float(frames) * rate;
        // The time must pass 3 seconds and may run over by up to two and a half frames, because
        // the change of state is noticed in whole frames.
        EXPECT_GT(elapsed, 3.0f) << rate;
        EXPECT_LE(elapsed, 3.0f + 2.5f * rate) << rate;
    }
}

TEST(Kurage, ATenthClingerOrOneHeavyZibbiMakesItFall) {
    for (float rate : kRates) {
        for (int which = 0; which < 2; ++which) {
            BossWorld world(rate);
            zbtest::TestKurage k;
            k.bear();
            // The first case is ten clingers of ordinary weight, the second a single one that
            // counts as heavy. Either must bring it down within one frame.
            k.stuckZibbiCount = which == 0 ? 10 : 1;
            k.heavy = which == 0 ? 0 : 1;
            k.frame();
            EXPECT_EQ(k.state(), 5) << which;
            // The fall's push comes once: from then on no height control
            // and no second push.
            for (int i = 0; i < 400 && k.flying(); ++i) k.frame();
            EXPECT_FALSE(k.flying());
            // An extra frame must leave the speed untouched. A height control still at work, or a
            // second push, would change it.
            const float after = k.velocity.y;
            k.frame();
            EXPECT_EQ(k.velocity.y, after);
            k.frame(kKurageEnd);
            EXPECT_EQ(k.state(), 6);
        }
    }
}

TEST(Kurage, AnAttackSucksAtMostTheSuctionCountAndARefusalIsNotCounted) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        Row row(15, 0.0f);
        // The refusing ones stand first in the row, so they are offered before the limit is
        // reached and would use up three places if refusals counted.
        for (int i = 0; i < 3; ++i) row.bodies[i]->accepts = false;
        row.into(k.zibbis);
        k.bear();
        // Makes each offer certain, so the whole count is reached in a single frame.
        k.parmSet.proper.suckChance.value = 1.0f;
        k.transitTo(Floater::StateID(4));
        // Entering the attack is not enough: the suction opens on key 2, and the frame after it
        // does the sucking.
        k.frame(2);
        ASSERT_TRUE(k.suction);
        k.frame();
        EXPECT_EQ(k.suckedCount, 10);
        EXPECT_TRUE(k.isStopMotion()) << "the suction ends at the next loop end";
        int offered = 0;
        for (auto& b : row.bodies) offered += suctions(*b);
        // Offers are 3 + 10 = 13 of the 15 bodies; the last two are spared because the count was
        // full by then.
        EXPECT_EQ(offered, 13) << "three refused, ten taken, the rest not offered";
        EXPECT_EQ(k.sound.lastSound, 10282u);
        k.frame(1);
        // Reaching the count merely asks the motion to stop. The suction stays on until the
        // loop-end key arrives.
        EXPECT_FALSE(k.suction);
        k.frame(kKurageEnd);
        // The test's list still holds the bodies, sucked or not, so the search finds something
        // below and the attack starts over.
        EXPECT_EQ(k.state(), 4) << "Zibbis still below: attack again";
    }
}

TEST(Kurage, TheSuctionChanceIsTheSameShareEverySecondAtAnyFrameRate) {
    BossWorld world(kFrame30);
    zbtest::TestKurage k;
    k.bear();
    const float at30 = k.suctionChanceThisFrame();
    EXPECT_FLOAT_EQ(at30, 0.025f);
    // The same floater is asked again after the change, so the chance has to be worked out from
    // the current frame time at each call.
    world.setFrameTime(kFrame90);
    const float at90 = k.suctionChanceThisFrame();
    // Compares the chance of being spared for a whole second: 0.975 to the 30th is about 0.47. At
    // 90 frames the chance per frame must be about 0.0084; a plain third, 0.00833, is close but
    // not the same rule.
    EXPECT_NEAR(std::pow(1.0 - at90, 90.0), std::pow(1.0 - at30, 30.0), 1e-4);
}

TEST(Kurage, AMissingSuckPartSwitchesSuctionOffWithOneLine) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        Body z(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 0.0f));
        k.zibbis = {&z};
        // Set before the birth, since that is when the part is looked up and the line is printed.
        k.hasSuck = false;
        testing::internal::CaptureStdout();
        k.bear();
        const std::string out = testing::internal::GetCapturedStdout();
        // Counts line ends, so two messages fail as well as none. The capture covers the birth
        // alone.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("suck"), std::string::npos);
        // With a certain chance and a Zibbi in reach, the zero below can come only from the
        // missing part.
        k.parmSet.proper.suckChance.value = 1.0f;
        k.suckZibbis(100.0f);
        EXPECT_EQ(suctions(z), 0);
    }
}

TEST(Kurage, AHitWithoutACollisionPartIsRefused) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        k.bear();
        Body z(Creature::kTypeZibbi);
        EXPECT_FALSE(k.damageCallBack(&z, 5.0f, nullptr));
        EXPECT_EQ(k.frameDamage, 0.0f);
        // An empty part is enough: what matters to the callback is that there is one. The refused
        // hit above left the damage at 0, so the sum is exactly 5.
        CollPart part;
        EXPECT_TRUE(k.damageCallBack(&z, 5.0f, &part));
        EXPECT_EQ(k.frameDamage, 5.0f);
    }
}

// The lifetime falls to one frame at frame 95 and stays there: the
// particle library would read 0 as gone at once and -1 as over half an hour.
TEST(Kurage, TheDeathsHireLifetimeFallsToOneFrameAndStaysThere) {
    struct Case {
        float frame;
        int kurage;
        int oni;
    };
    // The OniKurage starts from a longer lifetime, so the two kinds need their own columns: at
    // frame 80 they are at 8 and 10, and from 95 on both are at 1.
    const Case cases[] = {{66.0f, 15, 19}, {80.0f, 8, 10}, {95.0f, 1, 1}, {96.0f, 1, 1}, {99.0f, 1, 1}, {125.0f, 1, 1}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            zbtest::effects::TestWorldEffects effects;
            zbtest::TestKurage k;
            zbtest::TestOniKurage o;
            k.bear();
            o.bear();
            // The floaters must have no life left when they enter the dead state, as they would in
            // play.
            k.life = o.life = 0.0f;
            k.transitTo(Floater::StateID(0));
            o.transitTo(Floater::StateID(0));
            // Moved after the state was entered, since entering it starts the death motion. The
            // frame that follows writes the lifetime for this point of the motion.
            k.setMotionFrame(c.frame);
            o.setMotionFrame(c.frame);
            k.frame();
            o.frame();
            for (const efx::TChaseMtx& fin : k.hireFx.mItems) {
                // The emitter is read on the next line, so the case stops here if the fin has
                // none.
                ASSERT_TRUE(fin.mEmitter) << c.frame;
                EXPECT_EQ(fin.mEmitter->mLifetime, c.kurage) << c.frame;
            }
            for (const efx::TChaseMtx& fin : o.hireFx.mItems) {
                ASSERT_TRUE(fin.mEmitter) << c.frame;
                EXPECT_EQ(fin.mEmitter->mLifetime, c.oni) << c.frame;
            }
            // The first fin's effect number shows that each kind started its own effects and not
            // the other's.
            EXPECT_EQ(k.hireFx.mItems[0].mEffectID, 231);
            EXPECT_EQ(o.hireFx.mItems[0].mEffectID, 216);
            // Entering the dead state ended each one's battle once.
            EXPECT_EQ(k.sound.battleCountOvers, 1);
            EXPECT_EQ(o.sound.battleCountOvers, 1);
        }
    }
}

// Born, each kind shows its eyes, fins and glitter on its own ids; a
// cutscene hides them; death lets the eyes and glitter go and starts the
// smoke; a freed floater takes what is left along.
TEST(Kurage, EachKindShowsItsOwnLoopingEffectsUntilDeath) {
    const struct {
        const char* kind;
        uint16_t eye, fins[3], kira, deadrun;
    } cases[] = {{"Kurage", 229, {231, 232, 233}, 234, 228}, {"OniKurage", 213, {216, 217, 218}, 219, 212}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        BossWorld world(kFrame30);
        zbtest::effects::TestWorldEffects effects;
        // Held by the base type, so one set of checks serves both kinds. Ownership passes to it
        // before the birth, and the test later frees the floater through it.
        std::unique_ptr<Floater::Obj> owner;
        // The eye's number tells the two rows apart. bear() belongs to the test classes, so it is
        // called before the concrete type is given up.
        if (c.eye == 229) {
            auto* k = new zbtest::TestKurage;
            owner.reset(k);
            k->bear();
        } else {
            auto* o = new zbtest::TestOniKurage;
            owner.reset(o);
            o->bear();
        }
        Floater::Obj& f = *owner;
        // One emitter for each of two eyes, while each fin number and the glitter have one.
        EXPECT_EQ(zbtest::effects::keptWithId(c.eye), 2);
        for (uint16_t id : c.fins) EXPECT_EQ(zbtest::effects::keptWithId(id), 1) << id;
        EXPECT_EQ(zbtest::effects::keptWithId(c.kira), 1);
        f.doStartMovie();
        EXPECT_TRUE(f.kiraFx.mFlags & efx::TSync::kHidden);
        f.doEndMovie();
        EXPECT_FALSE(f.kiraFx.mFlags & efx::TSync::kHidden);
        // The fins are left out of the checks here: they outlast the start of the death and go
        // when the floater is freed.
        f.startDeadEffects();
        EXPECT_EQ(zbtest::effects::keptWithId(c.eye), 0);
        EXPECT_EQ(zbtest::effects::keptWithId(c.kira), 0);
        EXPECT_EQ(zbtest::effects::keptWithId(c.deadrun), 1);
        f.createBurstEffect();
        f.createFlickEffect();
        // The numbers are read from the floater's own kind data, so the check holds for both rows
        // without another column.
        EXPECT_EQ(zbtest::effects::liveWithId(uint16_t(f.kind.bombIDs[1])), 1);
        EXPECT_EQ(zbtest::effects::liveWithId(uint16_t(f.kind.flickID)), 1);
        owner.reset();
        for (uint16_t id : c.fins) EXPECT_EQ(zbtest::effects::keptWithId(id), 0) << id;
        EXPECT_EQ(zbtest::effects::keptWithId(c.deadrun), 0);
    }
}

// --- the OniKurage --------------------------------------------------------------------

namespace {

// An OniKurage hovering at 100 with two captains below it, its mouths ready,
// and the captains' sound objects.
struct OniRig {
    // The sound manager is made global first, because the captains' voices are created under it.
    // The mouth slots are set up before the birth.
    explicit OniRig(float rate) : world(rate) {
        ZSM::objMgr = &soundMgr;
        leftVoice = std::make_unique<ZSM::CreatureObj>(&left, 0);
        rightVoice = std::make_unique<ZSM::CreatureObj>(&right, 0);
        left.voice = leftVoice.get();
        right.voice = rightVoice.get();
        // The order decides the places: the left captain is offered first and gets part 0, the
        // right one part 1.
        o.captains = {&left, &right};
        o.initMouthSlots();
        o.bear();
    }
    ~OniRig() {
        // The voices go while the sound manager is still reachable; clearing the global first
        // would leave them nothing to sign off from.
        leftVoice.reset();
        rightVoice.reset();
        ZSM::objMgr = nullptr;
    }
    // The attack until both captains are seized.
    void seize() {
        // Key 2 opens the suction and the next frame does the seizing. The captains are then held
        // but still on their way to their places.
        o.transitTo(Floater::StateID(4));
        o.frame(2);
        o.frame();
    }
    // Gives the number of frames used, for timing. A result of 500 means that the captains did not
    // settle.
    int settleFrames() {
        int n = 0;
        while (!o.areHeldNavisSettled() && n < 500) {
            o.frame();
            ++n;
        }
        return n;
    }

    // Members are destroyed from last to first, so the OniKurage goes before the captains it may
    // still hold, and the world goes last.
    BossWorld world;
    ZSM::ObjMgr soundMgr;
    // The left captain is 10 away on the ground and the right one about 14, which makes the left
    // one the nearest in the search test.
    Body left{Creature::kTypeNavi, Vector3f(10.0f, 0.0f, 0.0f)};
    Body right{Creature::kTypeNavi, Vector3f(-10.0f, 0.0f, 10.0f)};
    std::unique_ptr<ZSM::CreatureObj> leftVoice, rightVoice;
    zbtest::TestOniKurage o;
};

} // namespace

TEST(OniKurage, TwoCaptainsBelowGoToPartsZeroAndOneAndArriveOnceEach) {
    for (float rate : kRates) {
        OniRig rig(rate);
        rig.seize();
        ASSERT_EQ(rig.o.held[0], &rig.left);
        ASSERT_EQ(rig.o.held[1], &rig.right);
        // The hold is kept on both sides: the OniKurage remembers the captain, and the captain
        // points at the slot that holds it.
        EXPECT_EQ(rig.left.mouth, rig.o.mouths.getSlot(0));
        EXPECT_EQ(rig.right.mouth, rig.o.mouths.getSlot(1));
        EXPECT_TRUE(rig.o.statusFlags & EnemyBase::StoneDeferred) << "quakes leave it alone while it sucks";
        EXPECT_FALSE(rig.o.isStopMotion()) << "unsettled captains keep the attack going";
        const int frames = rig.settleFrames();
        // The captain is drawn to its place over several frames; arriving at once would pass the
        // later checks but fail here.
        EXPECT_GT(frames, 2);
        // Runs on long after the arrival, so that a sound started in each settled frame would be
        // counted more than once.
        for (int i = 0; i < 30; ++i) rig.o.frame();
        EXPECT_EQ(rig.leftVoice->sounds, 1);
        EXPECT_EQ(rig.leftVoice->lastSound, 2069u);
        EXPECT_EQ(rig.rightVoice->sounds, 1);
        // About as long at either frame rate.
        EXPECT_NEAR(float(frames) * rate, 0.3f, 0.1f) << rate;
        // Settled: the suction ends at the loop end, and the end leads down.
        rig.o.parmSet.proper.suckTime.value = 0.0f;
        rig.o.frame();
        EXPECT_TRUE(rig.o.isStopMotion());
        rig.o.frame(kKurageEnd);
        EXPECT_EQ(rig.o.state(), 6) << "drop";
    }
}

TEST(OniKurage, TheGroundFlickSpitsEachCaptainOutAtItsPlaceWithABlowAndABurp) {
    for (float rate : kRates) {
        OniRig rig(rate);
        rig.seize();
        rig.settleFrames();
        rig.o.transitTo(Floater::StateID(11));
        rig.o.setMotionFrame(20.0f);
        rig.o.frame();
        // The flick has its own point in the motion. At frame 20 the captain must still be held
        // and unhurt.
        EXPECT_EQ(rig.left.sent("InteractFlick"), 0) << "not before frame 25";
        rig.o.setMotionFrame(26.0f);
        // Ends once the left captain is free, or after 200 frames; the ASSERT below then tells the
        // two apart.
        for (int i = 0; i < 200 && rig.left.mouth; ++i) rig.o.frame();
        ASSERT_EQ(rig.left.mouth, nullptr);
        EXPECT_NEAR(rig.left.releasedAt.x, 10.0f, 1.0f);
        EXPECT_NEAR(rig.left.releasedAt.y, -50.0f, 1.0f);
        // The two places mirror each other across the body: x is 10 for part 0 and -10 for part 1.
        EXPECT_NEAR(rig.right.releasedAt.x, -10.0f, 1.0f);
        EXPECT_EQ(rig.left.bombDamage, rig.o.parmSet.general.attackPower.value);
        EXPECT_EQ(rig.left.sent("InteractFlick"), 1);
        EXPECT_EQ(rig.left.sent("InteractBomb"), 1);
        // The freed captain is noticed in this step, which plays the burp and clears the held
        // entry; the checks below depend on it.
        rig.o.updateDamageAnimation();
        EXPECT_EQ(rig.leftVoice->lastSound, 2070u) << "the burp";
        EXPECT_EQ(rig.o.held[0], nullptr);
        EXPECT_FALSE(rig.o.isHoldingNavi());
        // Losing a captain costs no life here, unlike when the same thing happens in stone.
        EXPECT_GT(rig.o.life, 0.0f);
    }
}

TEST(OniKurage, DeathReleasesTheCaptainsLowerAfterFrameThirty) {
    for (float rate : kRates) {
        OniRig rig(rate);
        rig.seize();
        rig.settleFrames();
        rig.o.life = 0.0f;
        rig.o.transitTo(Floater::StateID(0));
        rig.o.setMotionFrame(29.0f);
        rig.o.frame();
        // The held place is 20 below the mouth, and one frame before the limit it must not have
        // moved.
        EXPECT_NEAR(rig.o.mouths.getSlot(0)->offset.y, -20.0f, 1.0f) << "not before frame 30";
        rig.o.setMotionFrame(31.0f);
        for (int i = 0; i < 200 && rig.left.mouth; ++i) rig.o.frame();
        ASSERT_EQ(rig.left.mouth, nullptr);
        // In death the captains come out closer together and lower, at 7.5 and -75, where the
        // living flick uses 10 and -50.
        EXPECT_NEAR(rig.left.releasedAt.x, 7.5f, 1.0f);
        EXPECT_NEAR(rig.left.releasedAt.y, -75.0f, 1.0f);
        EXPECT_NEAR(rig.right.releasedAt.x, -7.5f, 1.0f);
        EXPECT_EQ(rig.left.sent("InteractBomb"), 1);
    }
}

TEST(OniKurage, ACaptainLeavingAStoneOniKurageEndsItsLife) {
    for (float rate : kRates) {
        OniRig rig(rate);
        rig.seize();
        // Run once with the captain still in place, so that the next call has a holding state to
        // compare with.
        rig.o.updateDamageAnimation();
        rig.o.statusFlags |= EnemyBase::Petrified;
        // Empties the slot directly, as if the captain had been taken out from outside, without
        // any flick or blow.
        rig.left.mouth->stuckCreature = nullptr;
        rig.o.updateDamageAnimation();
        EXPECT_EQ(rig.o.life, 0.0f);
        EXPECT_NE(rig.leftVoice->lastSound, 2070u) << "no burp from stone";
    }
}

TEST(OniKurage, ARefusingCaptainIsNotHeldAndTheNextTakesTheFreePart) {
    for (float rate : kRates) {
        OniRig rig(rate);
        // Refuses before the attack begins, so the OniKurage meets the refusal while it is giving
        // out its first place.
        rig.left.accepts = false;
        rig.seize();
        // A refusal does not use up the part: the right captain gets place 0, not place 1, which
        // stays empty.
        EXPECT_EQ(rig.o.held[0], &rig.right);
        EXPECT_EQ(rig.o.held[1], nullptr);
    }
}

TEST(OniKurage, ItsSearchSeesCaptainsAndAFlyingOneAnswersUnderground) {
    for (float rate : kRates) {
        OniRig rig(rate);
        // Both captains are within reach, and the nearer of them is the answer.
        EXPECT_EQ(rig.o.findTarget(100.0f), &rig.left);
        EXPECT_TRUE(rig.o.isTargetBelow(100.0f, nullptr));
        EXPECT_EQ(rig.o.getEnemyTypeID(), 72);
        EXPECT_TRUE(rig.o.isUnderground());
    }
}

TEST(Kurage, AMoveTargetLiesBetweenHomeRangeAndTerritoryAwayFromItsSide) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        k.bear(Vector3f(0.0f, 100.0f, 0.0f));
        // Away from home, so that there is a side to avoid; the home itself stays at the origin.
        k.position = Vector3f(100.0f, 100.0f, 30.0f);
        // The target is drawn at random, so fifty draws test the ring and the half-plane instead
        // of one lucky point.
        for (int i = 0; i < 50; ++i) {
            k.chooseMoveTarget();
            const Vector3f d = k.moveTarget - k.homePosition;
            const float r = std::hypot(d.x, d.z);
            EXPECT_GE(r, 15.0f - 1e-3f);
            EXPECT_LT(r, 200.0f + 1e-3f);
            // The product is positive for targets on the body's side of the home. A target at
            // (-50, 0) gives -5000 and passes, while (50, 0) gives 5000 and fails. The 1 allows
            // for rounding.
            EXPECT_LE(d.x * 100.0f + d.z * 30.0f, 1.0f) << "on the half away from the body";
        }
    }
}

TEST(Kurage, TheShadowsOfBothKindsFlyingAndOnTheGround) {
    for (float rate : kRates) {
        BossWorld world(rate);
        zbtest::TestKurage k;
        zbtest::TestOniKurage o;
        k.bear();
        o.bear();
        ShadowParam s;
        k.getShadowParam(s);
        EXPECT_EQ(s.radius, 15.0f);
        // In flight the Kurage's shadow reaches further by its hover height of 90. The OniKurage
        // has a fixed 100 in the air, and both come down to 50 on the ground.
        EXPECT_EQ(s.height, 50.0f + 90.0f);
        EXPECT_EQ(s.position.y, 25.0f);
        o.getShadowParam(s);
        EXPECT_EQ(s.radius, 25.0f);
        EXPECT_EQ(s.height, 100.0f);
        // Changes the flag alone, without a state or a move, so the differences below come from
        // flying or not.
        k.setFlying(false);
        o.setFlying(false);
        k.getShadowParam(s);
        EXPECT_EQ(s.height, 50.0f);
        EXPECT_EQ(s.position.y, 5.0f);
        o.getShadowParam(s);
        EXPECT_EQ(s.height, 50.0f);
        EXPECT_EQ(k.getDownSmokeScale(), 0.65f);
        EXPECT_EQ(o.getDownSmokeScale(), 0.85f);
    }
}

TEST(Kurage, ItTakesOffAgainWhenTheStoneEndsInTheAirOrFalling) {
    struct Case {
        int state;
        int after;
    };
    // Hovering, attacking, falling, taking off and fly-flicking take off;
    // landing, on the ground and the ground flick stay.
    const Case cases[] = {{1, 8}, {3, 8}, {4, 8}, {5, 8}, {9, 8}, {6, 6}, {7, 7}, {10, 10}};
    for (float rate : kRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            zbtest::TestKurage k;
            k.bear();
            k.transitTo(Floater::StateID(c.state));
            k.clearTargetVelocity();
            // The call above stops the eyes as the stone takes hold. Without this check, eyes that
            // had kept running would pass the last line unnoticed.
            EXPECT_FALSE(k.eyes.running);
            k.doFinishStoneState();
            EXPECT_EQ(k.state(), c.after) << c.state;
            EXPECT_TRUE(k.eyes.running);
        }
    }
}

TEST(Kurage, OnTheGroundWithoutClingersItTakesOffAfterOnePassAndWithThemItFlicks) {
    for (float rate : kRates) {
        for (int clingers : {0, 3}) {
            BossWorld world(rate);
            zbtest::TestKurage k;
            k.bear(Vector3f(0.0f, 0.0f, 0.0f));
            k.transitTo(Floater::StateID(7));
            k.stuckZibbiCount = clingers;
            k.frame();
            // Without clingers the ground motion is asked to end on the first frame; with three it
            // goes on until the wait is over.
            EXPECT_EQ(k.isStopMotion(), clingers == 0);
            // Runs for 3.5 seconds, longer than the ground wait, so the case with clingers also
            // has to have asked for its end.
            for (int i = 0; i < int(3.5f / rate); ++i) k.frame();
            EXPECT_TRUE(k.isStopMotion()) << "the ground wait is over";
            k.frame(kKurageEnd);
            EXPECT_EQ(k.state(), clingers == 0 ? 8 : 10);
        }
    }
}

TEST(OniKurage, WithACaptainHeldTheDropEndsLowAndTheGroundLeadsToTheFlick) {
    for (float rate : kRates) {
        OniRig rig(rate);
        rig.seize();
        rig.settleFrames();
        rig.o.transitTo(Floater::StateID(6));
        // Flight is off as soon as the state is entered, but the body has not come down yet, so
        // the landing motion must go on.
        EXPECT_FALSE(rig.o.flying());
        rig.o.frame();
        EXPECT_FALSE(rig.o.isStopMotion()) << "still 100 above the ground";
        // Puts the body near the ground by hand, so the test does not depend on how fast it sinks.
        rig.o.position.y = 20.0f;
        rig.o.frame();
        EXPECT_TRUE(rig.o.isStopMotion());
        rig.o.frame(kKurageEnd);
        EXPECT_EQ(rig.o.state(), 7);
        rig.o.frame(kKurageEnd);
        // The two kinds number their later states differently: 8 is the Kurage's take-off, but
        // here it is the wait on the ground, and the flick is 11 where the Kurage has 10.
        EXPECT_EQ(rig.o.state(), 8);
        rig.o.frame();
        // The held captain does not count as a clinger, so the wait ends after one pass; it does
        // decide that the flick comes next and not the take-off.
        EXPECT_TRUE(rig.o.isStopMotion()) << "no Zibbi clings: one pass";
        rig.o.frame(kKurageEnd);
        EXPECT_EQ(rig.o.state(), 11) << "a captain held: the ground flick";
    }
}
