// The whistling insect: its manager and set, its surfacing and the whistle's
// first call, escaping (time above ground before the formation, intruders
// within the private distance), who the whistle calls, the growing ring,
// presses and the struggle, the radar it jams, the footmarks it leaves, its
// effects hidden while it drops and during cutscenes, and its ripple.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Fuefuki.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "Game/Interaction.h"
#include "Radar.h"
#include "tests/src/plugProjectBrasselU/burrower_fixture.h"
#include "tests/support/cell_filing.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;
using zbtest::effects::isHidden;

namespace {

using TestFuefuki = zbtest::TestBurrower<Fuefuki::Obj, Fuefuki::Parms>;

constexpr int kFueEnd = 1000;

// Frames carry a game tick unless a test says otherwise.
struct FueTicks {
    explicit FueTicks(bool due = true) { frame_timing::setForTest(1.0f, due); }
    ~FueTicks() { frame_timing::resetForTest(); }
};

// The section's radar while the test runs.
struct FueRadar {
    FueRadar() { Radar::mgr = &radar; }
    ~FueRadar() { Radar::mgr = nullptr; }
    int answer() {
        Vector3f at;
        float distance = 0.0f;
        return radar.calcNearestTreasure(Vector3f(0.0f, 0.0f, 0.0f), 100.0f, at, distance);
    }
    Radar::Mgr radar;
};

// Surfaced and standing in "wait" at the origin, home there too.
void standUp(TestFuefuki& f) {
    f.bear();
    f.transitTo(Fuefuki::kWait);
    f.position = f.homePosition = Vector3f(0.0f, 0.0f, 0.0f);
}

bool ringHidden(const TestFuefuki& f) {
    const QPABaseEmitter* ring = f.whistleRing.mOneEmitter.mEmitter;
    return ring && (ring->mStatus & QPABaseEmitter::kHidden) != 0;
}

} // namespace

TEST(Fuefuki, TheManagerAndItsSet) {
    std::unique_ptr<EnemyMgrBase> mgr(Fuefuki::createMgr(41, 1, 1));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getEnemyTypeID(), 41);
    EXPECT_STREQ(mgr->name, "フエフキムシマネージャ");
    EXPECT_EQ(Fuefuki::createMgr(40, 1, 1), nullptr);
    Fuefuki::Parms p;
    EXPECT_EQ(p.proper.appearMax.value, 30.0f);
    EXPECT_EQ(p.proper.appearMin.value, 20.0f);
    EXPECT_EQ(p.proper.hiddenTime.value, 3.0f);
    EXPECT_EQ(p.proper.firstWhistle.value, 0.0f);
    EXPECT_EQ(p.proper.whistleAlone.value, 5.0f);
    EXPECT_EQ(p.proper.whistleFollowed.value, 10.0f);
    EXPECT_EQ(p.proper.struggleTime.value, 3.0f);
    EXPECT_EQ(p.proper.normalAppearShare.value, 0.5f);
    TestFuefuki f;
    EXPECT_EQ(f.fsm->registeredCount, 9);
    EXPECT_EQ(f.getEnemyTypeID(), 41);
}

// With fp11 0 the first whistle is due as the surfacing ends, unless a
// captain or free Zibbi stands within the private distance.
TEST(Fuefuki, ItWhistlesAsItSurfacesUnlessSomeoneIsNear) {
    for (bool near : {false, true}) {
        BossWorld world(kFrame30);
        zbtest::FarCaptains captains;
        zbtest::InstalledPyramid pyramid;
        TestFuefuki f;
        f.bear();
        EXPECT_EQ(f.state(), Fuefuki::kLand);
        if (near) {
            captains.first->setPosition(f.position + Vector3f(30.0f, 0.0f, 0.0f), false);
            zbtest::fileInPyramid(pyramid.pyramid, *captains.first, 10.0f);
        }
        f.frame();
        EXPECT_EQ(f.nextState, near ? Fuefuki::kJump : Fuefuki::kWhistle) << near;
        f.frame(kFueEnd);
        EXPECT_EQ(f.state(), near ? Fuefuki::kJump : Fuefuki::kWhistle);
    }
}

// The time above ground is tested before the formation: followers do not
// keep it up once its time is over; below it they do, intruders or not.
TEST(Fuefuki, ItsTimeAboveGroundComesBeforeTheFormation) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::InstalledPyramid pyramid;
    TestFuefuki f;
    standUp(f);
    captains.first->setPosition(Vector3f(30.0f, 0.0f, 0.0f), false);
    zbtest::fileInPyramid(pyramid.pyramid, *captains.first, 10.0f);
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    InteractFuefukiTimerReset keep(&zibbi);
    EXPECT_TRUE(f.stimulate(keep));
    EXPECT_EQ(f.formationTimer, Fuefuki::kFormationTicks);
    f.appearTimer = 0.0f;
    EXPECT_FALSE(f.shouldEscape()) << "followers keep it up";
    f.appearTimer = f.proper().appearMax.value + 0.01f;
    EXPECT_TRUE(f.shouldEscape()) << "but not past its time";
    f.formationTimer = 0.0f;
    f.appearTimer = 0.0f;
    EXPECT_TRUE(f.shouldEscape());
    EXPECT_EQ(f.appearTimer, f.proper().appearMax.value) << "an intruder ends its time";
}

// Followers of this Fuefuki, Zibbis in a mouth and Zibbis that may not be
// called are neither called nor counted as intruders; a free one is both.
TEST(Fuefuki, TheWhistleCallsOnlyFreeZibbis) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestFuefuki f;
    zbtest::LiveZibbis zibbis(4);
    zbtest::InstalledPyramid pyramid;
    standUp(f);
    f.general().attackHitRange.value = 70.0f;
    for (int i = 0; i < 4; ++i) {
        zibbis[i]->setPosition(Vector3f(10.0f * float(i), 0.0f, 20.0f), false);
        zbtest::fileInPyramid(pyramid.pyramid, *zibbis[i], 10.0f);
    }
    // 0: free; 1: already following; 2: held in a mouth; 3: dead.
    InteractFueFuki first(&f);
    ASSERT_TRUE(zibbis[1]->stimulate(first));
    ASSERT_TRUE(zibbis[1]->isFollowingEnemy(&f));
    MouthSlots mouth;
    mouth.alloc(1);
    zibbis[2]->startStickMouth(&f, mouth.getSlot(0));
    zibbis[3]->kill(nullptr);
    for (int i : {1, 2, 3}) EXPECT_FALSE(f.isFreeZibbi(*zibbis[i])) << i;
    EXPECT_TRUE(f.isFreeZibbi(*zibbis[0]));
    f.whistleGrowth = 1.0f;
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.emitWhistle(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(41): first attack\n"), std::string::npos) << out;
    EXPECT_TRUE(zibbis[0]->isFollowingEnemy(&f));
    EXPECT_EQ(f.emitWhistle(), 0) << "followers are not called again";
    zibbis[2]->endStick();
    delete[] mouth.slots;
    zibbis[2]->kill(nullptr);
    f.appearTimer = 0.0f;
    EXPECT_FALSE(f.shouldEscape()) << "no intruder left";
}

// The ring grows to fp22 in one second, at either frame rate; only what is
// inside the ring is called.
TEST(Fuefuki, TheRingGrowsToItsRadiusInOneSecond) {
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        zbtest::FarCaptains captains;
        TestFuefuki f;
        zbtest::LiveZibbis zibbis(1);
        standUp(f);
        f.general().attackHitRange.value = 90.0f;
        zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 60.0f), false);
        f.startWhistleEffect();
        const int frames = int(std::lround(1.0f / rate));
        int calledAt = -1;
        for (int i = 1; i <= frames; ++i)
            if (f.emitWhistle() > 0 && calledAt < 0) calledAt = i;
        EXPECT_FLOAT_EQ(f.whistleRing.mRadius, 90.0f) << rate;
        EXPECT_NEAR(float(calledAt) / float(frames), 60.0f / 90.0f, 0.05f) << rate;
        f.emitWhistle();
        EXPECT_FLOAT_EQ(f.whistleRing.mRadius, 90.0f) << "held at full size";
    }
}

// A press in the air or hidden does nothing; standing it throws the
// Fuefuki on its back, and nothing ever hurts it.
TEST(Fuefuki, APressOnlyTurnsItOverWhileItStands) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    struct Case {
        Fuefuki::StateID state;
        bool flippable;
        bool stone;
        bool turned;
    };
    const Case cases[] = {{Fuefuki::kStay, false, false, false},
                          {Fuefuki::kJump, false, false, false},
                          {Fuefuki::kWait, true, true, false},
                          {Fuefuki::kWait, true, false, true}};
    for (const Case& c : cases) {
        TestFuefuki f;
        f.bear();
        f.transitTo(c.state);
        f.flippable = c.flippable;
        if (c.stone) f.statusFlags |= EnemyBase::Petrified;
        f.frameDamage = 0.0f;
        EXPECT_EQ(f.hipdropCallBack(&zibbi, 50.0f, nullptr), !c.turned) << c.state;
        EXPECT_EQ(f.state(), c.turned ? Fuefuki::kStruggle : c.state);
        EXPECT_EQ(f.frameDamage, 0.0f);
    }
    TestFuefuki f;
    f.bear();
    f.transitTo(Fuefuki::kWait);
    f.flippable = true;
    EXPECT_TRUE(f.pressCallBack(nullptr, 50.0f, nullptr)) << "no attacker";
}

// With clingers the struggle lasts fp21; without, at most 3 s.
TEST(Fuefuki, TheStruggleLastsItsTimeWithClingersAndAtMostThreeWithout) {
    struct Case {
        float struggleTime;
        int clingers;
        float seconds;
    };
    const Case cases[] = {{5.0f, 1, 5.0f}, {5.0f, 0, 3.0f}, {2.0f, 0, 2.0f}};
    for (float rate : {kFrame30, kFrame90}) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            zbtest::FarCaptains captains;
            TestFuefuki f;
            f.bear();
            f.parmSet.proper.struggleTime.value = c.struggleTime;
            f.transitTo(Fuefuki::kStruggle);
            f.stuckZibbiCount = c.clingers;
            int frames = 0;
            while (!f.isStopMotion() && frames < 2000) {
                f.frame();
                ++frames;
            }
            EXPECT_NEAR(float(frames) * rate, c.seconds, 3.0f * rate) << rate << " " << c.struggleTime;
            f.stuckZibbiCount = 0;
            f.frame(kFueEnd);
            EXPECT_EQ(f.state(), Fuefuki::kJump);
        }
    }
}

// While one lives the radar answers 3; a whistle banks a tick on a tick
// frame, which the next search spends and answers 4.
TEST(Fuefuki, ItJamsTheRadarAndItsWhistleAddsNoise) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    FueRadar radar;
    FueTicks ticks;
    EXPECT_EQ(radar.answer(), Radar::Mgr::kNoTreasure);
    {
        TestFuefuki f;
        standUp(f);
        EXPECT_EQ(radar.answer(), Radar::Mgr::kJammed);
        f.startWhistleEffect();
        f.emitWhistle();
        EXPECT_EQ(radar.answer(), Radar::Mgr::kJammedNoise);
        EXPECT_EQ(radar.answer(), Radar::Mgr::kJammed) << "the banked tick was spent";
        frame_timing::setForTest(1.0f, false);
        f.emitWhistle();
        EXPECT_EQ(radar.answer(), Radar::Mgr::kJammed) << "no tick this frame: nothing banked";
        f.kill(nullptr);
    }
    EXPECT_EQ(radar.answer(), Radar::Mgr::kNoTreasure);
}

// The formation runs out by game ticks, not frames.
TEST(Fuefuki, TheFormationRunsOutByTicks) {
    BossWorld world(kFrame90);
    zbtest::FarCaptains captains;
    TestFuefuki f;
    standUp(f);
    f.formationTimer = 2.0f;
    {
        FueTicks none(false);
        for (int i = 0; i < 10; ++i) f.frame();
        EXPECT_EQ(f.formationTimer, 2.0f);
    }
    FueTicks ticks;
    f.frame();
    f.frame();
    EXPECT_EQ(f.formationTimer, 0.0f);
    EXPECT_FALSE(f.hasFormation());
}

// Born to drop, its notes are not drawn while it waits and falls; once it
// stands they are again.
TEST(Fuefuki, ItsNotesAreHiddenFromADropBirthUntilItStands) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::effects::TestWorldEffects effects;
    TestFuefuki f;
    f.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    f.birthType = kBirthDrop;
    f.init(nullptr);
    ASSERT_EQ(f.getLifeStateID(), EnemyBaseFSM::BirthTypeDrop);
    EXPECT_TRUE(isHidden(f.noteEffect)) << "hidden as the drop starts";
    f.stateMachine->transit(&f, EnemyBaseFSM::Appear, nullptr);
    EXPECT_FALSE(isHidden(f.noteEffect)) << "shown as it stands";
    TestFuefuki plain;
    plain.bear();
    EXPECT_FALSE(isHidden(plain.noteEffect)) << "a plain birth hides nothing";
}

// A cutscene hides the ring and the notes of a whistling Fuefuki, keeping
// their emitters; its end shows them again.
TEST(Fuefuki, ACutsceneHidesTheRingAndTheNotesAndItsEndShowsThem) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::effects::TestWorldEffects effects;
    TestFuefuki f;
    standUp(f);
    f.startWhistleEffect();
    f.emitWhistle();
    ASSERT_NE(f.whistleRing.mOneEmitter.mEmitter, nullptr);
    ASSERT_FALSE(ringHidden(f));
    f.suspendEffects();
    EXPECT_TRUE(ringHidden(f));
    EXPECT_TRUE(isHidden(f.noteEffect));
    EXPECT_NE(f.whistleRing.mOneEmitter.mEmitter, nullptr) << "kept, not killed";
    f.resumeEffects();
    EXPECT_FALSE(ringHidden(f));
    EXPECT_FALSE(isHidden(f.noteEffect));
}

// In water the ripple follows it while it is above ground, and stays where
// it was while it is hidden in the ground.
TEST(Fuefuki, ItsRippleFollowsItOnlyAboveGround) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::effects::TestWorldEffects effects;
    TestFuefuki f;
    f.createEffects();
    standUp(f);
    f.position = Vector3f(-75.0f, 0.0f, 250.0f);
    f.waterBox = world.map.water;
    f.startWaterEffect();
    ASSERT_NE(f.rippleNode, nullptr);
    const Vector3f& ripple = f.rippleNode->effect.mPosition;
    f.position = Vector3f(-70.0f, 0.0f, 255.0f);
    f.updateWater();
    EXPECT_EQ(ripple.x, -70.0f);
    EXPECT_EQ(ripple.z, 255.0f);
    f.statusFlags |= EnemyBase::Underground;
    f.position = Vector3f(-60.0f, 0.0f, 260.0f);
    f.updateWater();
    EXPECT_EQ(ripple.x, -70.0f) << "no ripple from underground";
    EXPECT_EQ(ripple.z, 255.0f);
    f.waterBox = nullptr;
}
