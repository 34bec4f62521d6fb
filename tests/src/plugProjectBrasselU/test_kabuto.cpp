// The beetle family: its parameters, the walking kinds' cycle, the walk
// targets, the line of fire, firing stones and the buried kind's surfacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/WalkSmokeEffect.h"
#include "Matrix34f.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/rock_recorder.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/model_file_writer.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "tests/support/assets_tree.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

// Event number given to frame() for the end of the running animation. A state normally only sets
// nextState, and the switch happens when this event arrives, so the tests first check nextState
// and then call frame(kEnd) to see the new state.
constexpr int kEnd = 1000;

// Frames until the beetle has chosen a next state; -1 after `limit`.
template <class Beetle>
int framesUntilChosen(Beetle& b, int limit) {
    // Counting from 1 makes the result the number of frames run, the choosing frame included.
    for (int i = 1; i <= limit; ++i) {
        b.frame();
        // Any id of 0 or more counts as a choice, even one left from before the call, so nextState
        // must be negative when the count starts or the answer is 1 at once.
        if (b.nextState >= 0) return i;
    }
    // A timeout also fails the callers' duration checks: -1 frame comes out as a small negative
    // time, far from the 3 or 6 seconds expected.
    return -1;
}

} // namespace

TEST(Kabuto, TheParametersReadTheCommonGroupAndAnEmptyFamilyGroup) {
    Kabuto::Parms parms;
    // The first list fills the common group, where fp12 is the sight radius, and the empty second
    // list is the family's group. readChecked must accept a group without entries.
    std::string text = zbtest::bossParmText({{"fp12", "300.000000"}}, {});
    zbtest::TextStream stream(text);
    EXPECT_TRUE(parms.readChecked(stream));
    EXPECT_EQ(parms.general.sightRadius.value, 300.0f);
    // Values absent from the text must keep their defaults. They are compared with a freshly built
    // EnemyParmsBase, so a changed default does not break this test.
    EXPECT_EQ(parms.general.life.value, EnemyParmsBase().general.life.value);
    EXPECT_EQ(parms.general.alertTime.value, EnemyParmsBase().general.alertTime.value);
    EXPECT_EQ(parms.general.sightAngle.value, EnemyParmsBase().general.sightAngle.value);
}

TEST(Kabuto, AGreenBeetleWithNobodyInSightWaitsTurnsWalksAndWaitsAgain) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear(Vector3f(0.0f, 0.0f, 0.0f));
    b.alertTimer = b.parmSet.general.alertTime.value; // calm
    ASSERT_EQ(b.state(), Kabuto::kWait);

    // 3 s of waiting: 90 frames at 30 per second, then one more.
    const int waited = framesUntilChosen(b, 200);
    // The tolerance is three frames, 0.1 s at 30 frames per second, so a count from about 87 to 93
    // passes.
    EXPECT_NEAR(waited * kFrame30, 3.0f, 3.0f * kFrame30) << "checked before the frame is added";
    EXPECT_EQ(b.nextState, Kabuto::kTurn);
    b.frame(kEnd);
    ASSERT_EQ(b.state(), Kabuto::kTurn);

    ASSERT_GT(framesUntilChosen(b, 400), 0);
    EXPECT_EQ(b.nextState, Kabuto::kMove);
    const Vector3f t = b.walkTarget;
    // x goes first, so angle 0 faces +z and a quarter circle faces +x: a target at offset (100, 0)
    // gives half pi.
    const float wanted = normalizeAngle(tableAtan2(t.x - b.position.x, t.z - b.position.z));
    // 0.5235988 rad is 30 degrees. With the 0.2 rad allowance the beetle may still be about 41
    // degrees off when it decides to walk. angleDifference keeps the check right where the two
    // angles lie on either side of the wrap.
    EXPECT_LE(std::fabs(angleDifference(wanted, b.faceDir)), 0.5235988f + 0.2f);
    b.frame(kEnd);
    ASSERT_EQ(b.state(), Kabuto::kMove);

    // Walking starts only with the walk animation's key event 0.
    b.frame();
    EXPECT_EQ(b.targetVelocity.x, 0.0f);
    EXPECT_EQ(b.targetVelocity.z, 0.0f);
    // Key event 0 allows the walking and the plain frame after it is the one measured. The speed
    // is taken from x and z alone, so vertical velocity plays no part.
    b.frame(0);
    b.frame();
    const float speed = std::hypot(b.targetVelocity.x, b.targetVelocity.z);
    EXPECT_NEAR(speed, b.parmSet.general.moveSpeed.value, 0.5f);

    // Within 25 of the target it stops and waits.
    b.position = Vector3f(t.x + 20.0f, t.y, t.z);
    b.frame();
    EXPECT_EQ(b.nextState, Kabuto::kWait);
    EXPECT_EQ(b.targetVelocity.x, 0.0f) << "told to run out, it stands";
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kWait);

    // A walk never outlasts 6 s.
    b.frame(kEnd);
    // Drops any earlier choice, which framesUntilChosen would otherwise be able to take for the
    // end of the walk.
    b.nextState = Game::noStateId<Kabuto::StateID>();
    b.transitTo(Kabuto::kMove);
    // Target and facing are set after transitTo, so nothing picked on entering the state can
    // replace them. The target is 5000 straight ahead, far outside the stopping distance of 25,
    // which leaves the time limit as the reason to stop. Key event 0 is not sent here, so the 6 s,
    // about 180 frames, run from entering the state and not from the first step.
    b.walkTarget = Vector3f(b.position.x, 0.0f, b.position.z + 5000.0f);
    b.faceDir = 0.0f;
    const int walked = framesUntilChosen(b, 400);
    EXPECT_NEAR(walked * kFrame30, 6.0f, 3.0f * kFrame30);
    EXPECT_EQ(b.nextState, Kabuto::kWait);
}

TEST(Kabuto, WalkTargetsLieBetweenTheHomeRangeAndTheTerritoryOnTheFarSide) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear(Vector3f(0.0f, 0.0f, 0.0f));
    b.homePosition = Vector3f(100.0f, 0.0f, 100.0f);
    b.position = Vector3f(160.0f, 0.0f, 20.0f);
    const float nearest = b.parmSet.general.homeRadius.value;
    const float farthest = b.parmSet.general.territoryRadius.value;
    // The beetle stands at (60, -80) from home, 100 away. Targets on the far side have 60 * tx -
    // 80 * tz at or below 0: the offset (-30, 40) gives -5000, which divided by 50 * 100 is a
    // cosine of -1, directly opposite.
    const float ax = b.position.x - b.homePosition.x;
    const float az = b.position.z - b.homePosition.z;
    // One pick could meet the limits by luck, so a thousand are checked, and the first bad one
    // stops the test with its index.
    for (int i = 0; i < 1000; ++i) {
        b.pickWalkTarget();
        const float tx = b.walkTarget.x - b.homePosition.x;
        const float tz = b.walkTarget.z - b.homePosition.z;
        const float d = std::hypot(tx, tz);
        ASSERT_GE(d, nearest - 0.01f) << i;
        ASSERT_LT(d, farthest + 0.01f) << i;
        // Between 90 and 270 degrees from the beetle's side of home.
        ASSERT_LE((tx * ax + tz * az) / (d * std::hypot(ax, az)), 0.01f) << i;
    }
}

TEST(Kabuto, AFreshlyDisturbedBeetleLooksRoundAFullHalfCircle) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear();
    const float calm = b.parmSet.general.alertTime.value;
    b.alertTimer = calm;
    EXPECT_EQ(b.getSearchAngle(), b.parmSet.general.sightAngle.value);
    struct Case {
        const char* what;
        uint32_t flags;
        int stuck;
    };
    // Three separate causes, each of which alone must restart the alert: two status flags and a
    // count of stuck Zibbis.
    const Case cases[] = {
        {"hit", EnemyBase::Damaged, 0}, {"touched", EnemyBase::CollisionEventSet, 0}, {"carrying Zibbis", 0, 2}};
    for (const Case& c : cases) {
        // Each case starts calm, so the wide angle seen after the update can only come from this
        // case's own cause.
        b.alertTimer = calm;
        b.statusFlags |= c.flags;
        b.stuckZibbiCount = c.stuck;
        b.updateAlertTimer();
        EXPECT_EQ(b.getSearchAngle(), 180.0f) << c.what;
        // The cause has to go before time is counted. While it lasted, each update would restart
        // the alert and the beetle would not calm down.
        b.statusFlags &= ~c.flags;
        b.stuckZibbiCount = 0;
        // Stops about two updates short of the alert time, and the four updates further down go
        // past it. With an alert time of 10 s, for example, that is about 298 updates still alert
        // and 302 calm, which leaves room for rounding in the summed frame times.
        for (int i = 0; i < int(calm / kFrame30) - 2; ++i) b.updateAlertTimer();
        EXPECT_EQ(b.getSearchAngle(), 180.0f) << c.what << ": still alert";
        for (int i = 0; i < 4; ++i) b.updateAlertTimer();
        EXPECT_EQ(b.getSearchAngle(), b.parmSet.general.sightAngle.value) << c.what << ": calm after fp29";
    }
}

TEST(Kabuto, TheLineOfFireFacingForward) {
    const Vector3f at(0.0f, 0.0f, 0.0f);
    struct Case {
        Vector3f p;
        bool in;
    };
    // The cases pin the borders for a range of 200 and a height of 50. A point 15 ahead is still
    // too near, 15 to the side is out while 14.9 is in, and the height and range limits are
    // themselves outside: 49 and 199 pass, 50 and 200 do not.
    const Case cases[] = {
        {{0.0f, 0.0f, 15.0f}, false},   {{14.9f, 0.0f, 100.0f}, true},  {{-14.9f, 0.0f, 100.0f}, true},
        {{15.0f, 0.0f, 100.0f}, false}, {{0.0f, 50.0f, 100.0f}, false}, {{0.0f, 49.0f, 100.0f}, true},
        {{0.0f, 0.0f, 199.0f}, true},   {{0.0f, 0.0f, 200.0f}, false},  {{0.0f, 0.0f, -100.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kabuto::Obj::inShotLine(at, 0.0f, c.p, 200.0f, 50.0f), c.in) << c.p.x << " " << c.p.y << " " << c.p.z;
    // Turned a quarter circle, the line runs along +x.
    EXPECT_TRUE(Kabuto::Obj::inShotLine(at, kHalfPi, Vector3f(100.0f, 0.0f, 0.0f), 200.0f, 50.0f));
    // The point that was in line for angle 0 is now 100 to the side and 0 ahead, so turning must
    // take it out. This catches a test that ignores the facing.
    EXPECT_FALSE(Kabuto::Obj::inShotLine(at, kHalfPi, Vector3f(0.0f, 0.0f, 100.0f), 200.0f, 50.0f));
}

TEST(Kabuto, StonesAreBornAtTheMouthAndHomeOnlyForTheRedKind) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    zbtest::EnemyMgrs mgrs;
    zbtest::RockRecorder rocks(5);
    // Firing finds the stone manager by this type number, so it must be registered before the
    // first shot.
    mgrs.add(Kabuto::kRockMgrType, &rocks);

    zbtest::GreenBeetle green;
    green.bear(Vector3f(10.0f, 0.0f, 0.0f));
    green.transitTo(Kabuto::kAttack);
    // Key event 2 is the moment of firing within kAttack; entering the state alone does not give a
    // stone.
    green.frame(2);
    ASSERT_EQ(rocks.given, 1);
    EXPECT_EQ(rocks.last.typeID, Kabuto::kStoneType);
    // The beetle stands at height 0, so the 25 comes from the mouth and not from the beetle's own
    // position.
    EXPECT_EQ(rocks.last.position.y, 25.0f);
    EXPECT_EQ(rocks.stones[0].owner, &green);
    EXPECT_FALSE(rocks.stones[0].homing);
    EXPECT_EQ(rocks.stones[0].inits, 1);
    EXPECT_EQ(rocks.stones[0].enemyParms(), &rocks.parmSet) << "every stone reads the species' one set";
    EXPECT_EQ(rocks.parmSet.proper.homingRollSpeed.value, 150.0f) << "a homing stone's rolling speed";
    EXPECT_EQ(zbtest::effects::liveWithId(194), 1);

    zbtest::RedBeetle red;
    red.bear();
    red.transitTo(Kabuto::kAttack);
    red.frame(2);
    ASSERT_EQ(rocks.given, 2);
    EXPECT_TRUE(rocks.stones[1].homing);

    // A full pool gives nothing; the shot still shows.
    rocks.given = rocks.maxObjects;
    red.frame(2);
    EXPECT_EQ(rocks.asked, 3);
    EXPECT_EQ(zbtest::effects::liveWithId(194), 3);
}

TEST(Kabuto, WithoutARockManagerOrAMouthNothingIsBornButTheShotPlays) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    zbtest::GreenBeetle b;
    b.bear();
    b.transitTo(Kabuto::kAttack);
    // No manager list exists yet at this point, so the shot runs with no stone manager to be
    // found. The list is declared only afterwards for that reason.
    b.frame(2);
    EXPECT_EQ(zbtest::effects::liveWithId(194), 1);

    zbtest::EnemyMgrs mgrs;
    zbtest::RockRecorder rocks(5);
    mgrs.add(Kabuto::kRockMgrType, &rocks);
    // Now the manager is there and only the mouth is missing, which separates the two causes. The
    // check is on asked, not given: without a mouth the request itself must not be made.
    b.hasMouth = false;
    b.frame(2);
    EXPECT_EQ(rocks.asked, 0) << "no mouth joint: firing is off";
    EXPECT_EQ(zbtest::effects::liveWithId(194), 2);
}

TEST(Kabuto, AfterAFlickTheBeetleAttacksAndAttackChoosesByWhatItSees) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear();
    b.transitTo(Kabuto::kFlick);
    b.frame(2);
    EXPECT_EQ(b.shakeHitCount, 0.0f);
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kAttack) << "nobody in front";
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kWait) << "nobody seen";
    zbtest::InteractionStub captain = zbtest::captainStub();
    // The target is seen but inLine stays unset, so the end of the attack leads to kTurn and not
    // to another attack.
    captain.at = Vector3f(0.0f, 0.0f, 100.0f);
    b.seen = &captain;
    b.transitTo(Kabuto::kAttack);
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kTurn);
}

TEST(Kabuto, ATargetSeenWhileMovingLeadsToTurnOrStraightToAttack) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zibbi.at = Vector3f(0.0f, 0.0f, 100.0f);
    b.transitTo(Kabuto::kMove);
    b.seen = &zibbi;
    // A plain frame only records the choice. The beetle is still in kMove, and the choice is made
    // anew on the next frame, which is why setting inLine can replace kTurn with kAttack.
    b.frame();
    EXPECT_EQ(b.nextState, Kabuto::kTurn);
    b.inLine = true;
    b.frame();
    EXPECT_EQ(b.nextState, Kabuto::kAttack);
}

TEST(Kabuto, AnEndEventWithNoNextStateKeepsTheState) {
    BossWorld world(kFrame30);
    zbtest::GreenBeetle b;
    b.bear();
    b.alertTimer = b.parmSet.general.alertTime.value;
    // -1 means that no state has been chosen. One frame is far too short for the 3 s wait to
    // choose one, so the end event finds nothing to switch to and must not pass -1 on as a state.
    ASSERT_EQ(b.nextState, -1);
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kWait);
}

TEST(Kabuto, TheBuriedKindHidesSurfacesWithALifePointAndDigsIn) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    zbtest::FixBeetle b;
    b.bear();
    ASSERT_EQ(b.state(), Kabuto::kFixStay);
    EXPECT_TRUE(b.isHidingUnderground());
    EXPECT_TRUE(b.statusFlags & EnemyBase::NoDraw);
    EXPECT_TRUE(b.statusFlags & EnemyBase::Invincible);
    EXPECT_TRUE(b.statusFlags & EnemyBase::NoInterrupt);
    EXPECT_FALSE(b.statusFlags & EnemyBase::LifeGauge);
    EXPECT_FALSE(b.isCollisionActive());
    EXPECT_TRUE(b.statusFlags & EnemyBase::Constrained);

    b.frame();
    EXPECT_EQ(b.state(), Kabuto::kFixStay) << "nobody in sight";

    // Surfacing drops pending damage and gains a point, never above fp00.
    const float full = b.parmSet.general.life.value;
    // The numbers tell the outcomes apart: ten points down plus one gained is full - 9, whereas
    // applying the pending 30 would leave the life far lower.
    b.life = full - 10.0f;
    b.frameDamage = 30.0f;
    b.statusFlags |= EnemyBase::Damaged;
    zbtest::InteractionStub captain = zbtest::captainStub();
    captain.at = Vector3f(100.0f, 0.0f, 0.0f);
    b.seen = &captain;
    // Leaving kFixStay needs no end event: the frame in which a target is seen already switches to
    // kFixAppear.
    b.frame();
    ASSERT_EQ(b.state(), Kabuto::kFixAppear);
    // The target lies at (100, 0, 0), which is a quarter circle from +z. Turning at once matters
    // for the next choice, since a beetle already facing its target goes to kFixWait rather than
    // kFixTurn.
    EXPECT_NEAR(b.faceDir, kHalfPi, 0.01f) << "faces the target at once";
    EXPECT_FALSE(b.isHidingUnderground());
    EXPECT_TRUE(b.isCollisionActive());
    EXPECT_FALSE(b.statusFlags & EnemyBase::NoDraw);
    EXPECT_EQ(b.frameDamage, 0.0f);
    EXPECT_EQ(b.life, full - 9.0f);
    EXPECT_TRUE(b.statusFlags & EnemyBase::StoneDeferred) << "a petrification waits for the animation's end";
    b.frame(kEnd);
    EXPECT_FALSE(b.statusFlags & EnemyBase::StoneDeferred);
    EXPECT_EQ(b.state(), Kabuto::kFixWait) << "facing the target, not in the line";
    EXPECT_TRUE(b.waitRunning);

    // Surfacing again with full life shows the cap: the gained point is lost and the life stays at
    // fp00.
    b.life = full;
    b.transitTo(Kabuto::kFixAppear);
    EXPECT_EQ(b.life, full);

    // In the line of fire it fires again and again.
    b.inLine = true;
    // The transit above put the beetle back into kFixAppear, so this end event goes straight from
    // surfacing to kFixAttack, without kFixWait between them.
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kFixAttack);
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kFixAttack);

    // A target behind turns it; the turning effect runs only there.
    b.inLine = false;
    // The beetle still faces +x from surfacing, so this target is exactly behind it.
    captain.at = Vector3f(-100.0f, 0.0f, 0.0f);
    b.frame(kEnd);
    ASSERT_EQ(b.state(), Kabuto::kFixTurn);
    EXPECT_TRUE(b.rotRunning);
    b.seen = nullptr;
    // Losing the target during the turn only chooses kFixHide. The turn plays to its end before
    // the beetle digs in, and entering kFixHide is what stops both effects.
    b.frame();
    EXPECT_EQ(b.nextState, Kabuto::kFixHide);
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kFixHide);
    EXPECT_FALSE(b.rotRunning);
    EXPECT_FALSE(b.waitRunning);
    EXPECT_TRUE(b.isHidingUnderground());
    b.frame(kEnd);
    EXPECT_EQ(b.state(), Kabuto::kFixStay);
}

// The ground breaks where the buried kind comes up, and again, shorter,
// where it digs in.
TEST(Kabuto, TheGroundBreaksAsTheBuriedKindSurfacesAndDigsIn) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    zbtest::FixBeetle b;
    b.bear();
    b.frame();
    EXPECT_EQ(zbtest::effects::liveWithId(160), 0) << "nobody in sight";
    zbtest::InteractionStub captain = zbtest::captainStub();
    captain.at = Vector3f(100.0f, 0.0f, 0.0f);
    b.seen = &captain;
    // Seeing the target surfaces the beetle within this frame, and the four effects must already
    // be live, one of each id.
    b.frame();
    ASSERT_EQ(b.state(), Kabuto::kFixAppear);
    for (uint16_t id : {160, 161, 162, 163}) {
        EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
        EXPECT_EQ(zbtest::effects::maxFrameOfLive(id), 30) << id;
    }
    EXPECT_TRUE(zbtest::effects::allLiveAt(b.position));
    // Digging in uses the same four ids, so the surfacing ones have to be cleared or the counts
    // below would include them.
    effects.clear();
    // Entering the state is enough to break the ground, no frame is run. The effects last 17
    // frames here against 30 on surfacing.
    b.transitTo(Kabuto::kFixHide);
    for (uint16_t id : {160, 161, 162, 163}) {
        EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
        EXPECT_EQ(zbtest::effects::maxFrameOfLive(id), 17) << id;
    }
}

TEST(Kabuto, AfterPetrificationTheBuriedKindsEffectsRunAgain) {
    BossWorld world(kFrame30);
    zbtest::FixBeetle b;
    b.bear();
    zbtest::InteractionStub captain = zbtest::captainStub();
    captain.at = Vector3f(-100.0f, 0.0f, 0.0f);
    b.seen = &captain;
    b.transitTo(Kabuto::kFixTurn);
    // For this kind the call also stops the running effects, not just the movement.
    // doFinishStoneState has to bring both back, because the beetle stays in kFixTurn and does not
    // enter the state again.
    b.clearTargetVelocity();
    EXPECT_FALSE(b.rotRunning);
    EXPECT_FALSE(b.waitRunning);
    b.doFinishStoneState();
    EXPECT_TRUE(b.rotRunning);
    EXPECT_TRUE(b.waitRunning);
}

TEST(Kabuto, TheManagersNameTheirKindsAndTheirTypes) {
    struct Case {
        EnemyMgrBase* mgr;
        int type;
        const char* node;
    };
    GreenKabuto::Mgr green(1, 1);
    RedKabuto::Mgr red(1, 1);
    FixKabuto::Mgr fix(1, 1);
    const Case cases[] = {{&green, 75, "グリーンカブトマネージャ"},
                          {&red, 95, "レッドカブトマネージャ"},
                          {&fix, 96, "固定カブトマネージャ"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.mgr->getEnemyTypeID(), c.type);
        EXPECT_STREQ(c.mgr->name, c.node);
    }
}

TEST(KabutoDeathTest, AMissingTextureStopsNamingTheKindsSource) {
    FixKabuto::Mgr fix(1, 1);
    // The statement runs in a child process, so the stop does not end the test program. The
    // pattern accepts the manager's name and the 82 in either order.
    EXPECT_DEATH(fix.loadTexData(), "FixKabutoMgr.*82|82.*FixKabutoMgr");
}

// Walk smoke follows both front claws and both legs, the soles 11 and 16
// below them; a model without one of the joints raises no dust and says
// which joint it lacks.
TEST(Kabuto, WalkSmokeFollowsTheClawsAndLegs) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1 << 22)->becomeCurrentHeap();
        auto modelWith = [](std::vector<std::string> names) {
            // The root comes on top of the named joints, so its name is inserted in front: four
            // names give five joints, and each name keeps its place after the root.
            zbtest::ModelFileContents s = gcutest::rootWithJoints(int(names.size()));
            names.insert(names.begin(), "root");
            s.jointNames = names;
            return new SysShape::Model(gcutest::loadModelData(s), 0, 1);
        };
        zbtest::GreenBeetle whole;
        whole.model = modelWith({"rhand2", "rleg", "lhand2", "lleg"});
        whole.initWalkSmokeEffect();
        WalkSmokeEffect::Mgr* feet = whole.getWalkSmokeEffectMgr();
        HCHECK_EQ(feet->count, 4);
        const float soles[] = {11.0f, 16.0f, 11.0f, 16.0f};
        const char* const kNames[] = {"rhand2", "rleg", "lhand2", "lleg"};
        for (int i = 0; i < 4; ++i) {
            HCHECK_EQ(feet->effects[i].soleOffset, soles[i]);
            // The pointers themselves are compared: the effect must refer to the joint's own
            // matrix, because a copy would stay behind when the joint moves.
            HCHECK(feet->effects[i].jointMtx ==
                   reinterpret_cast<Matrix34f*>(whole.model->getJoint(kNames[i])->getWorldMatrix()));
        }
        whole.initWalkSmokeEffect(); // a second call keeps the entries
        HCHECK_EQ(feet->count, 4);

        zbtest::GreenBeetle lame;
        lame.model = modelWith({"rhand2", "rleg", "lhand2"});
        lame.initWalkSmokeEffect();
        // One missing joint leaves the whole set out; the three feet that could have been bound
        // are not kept.
        HCHECK_EQ(lame.getWalkSmokeEffectMgr()->count, 0);
        // The manager itself: a foot bound to a joint the model lacks stays
        // unbound and raises nothing, where another species binds feet alone.
        WalkSmokeEffect::Mgr feet2;
        feet2.alloc(2);
        feet2.setup(0, lame.model, "rleg", 16.0f);
        feet2.setup(1, lame.model, "lleg", 16.0f);
        HCHECK(feet2.effects[0].jointMtx != nullptr);
        HCHECK(feet2.effects[1].jointMtx == nullptr);
        // Entry 1 has a null matrix pointer, so the update has to pass over it. Getting through
        // this call is the check.
        feet2.update(&lame);
        whole.model = lame.model = nullptr;
    }));
}

// --- the texture overlay -------------------------------------------------------------

namespace {

// A kind's header as its file holds it (big-endian) followed by its image.
struct KindTexture {
    // The header takes the first 32 bytes and the image the 64 after it. An image offset counts
    // from the start of the header, so 32 points right behind it.
    alignas(4) uint8_t bytes[32 + 64] = {};
    KindTexture(uint16_t width, uint32_t imageOffset) {
        // Written byte by byte, high byte first, so the layout does not depend on the host. A
        // width of 4 and an offset of 32 end as 0, 4 at bytes 2 and 3 and 0, 0, 0, 32 at bytes 28
        // to 31.
        bytes[2] = uint8_t(width >> 8);
        bytes[3] = uint8_t(width);
        bytes[28] = uint8_t(imageOffset >> 24);
        bytes[29] = uint8_t(imageOffset >> 16);
        bytes[30] = uint8_t(imageOffset >> 8);
        bytes[31] = uint8_t(imageOffset);
    }
};

uint32_t read32(const uint8_t* p) {
    // Copying reads the value in the host's byte order and needs no alignment, so it gives 32 only
    // once the header has been converted.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

TEST(FamilyTexOverlay, HeadersAreConvertedOnceAndRebasedToTheKindsImage) {
    KindTexture kind(4, 32);
    // Conversion changes the header in place and leaves the mark 0xA5 in byte 25. The mark is what
    // stops a second call from swapping the bytes back, which would turn the width 4 into 1024.
    EXPECT_TRUE(FamilyTexOverlay::convertHeader(kind.bytes));
    EXPECT_EQ(kind.bytes[25], 0xA5);
    uint16_t width;
    std::memcpy(&width, kind.bytes + 2, 2);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(read32(kind.bytes + 28), 32u);
    EXPECT_FALSE(FamilyTexOverlay::convertHeader(kind.bytes)) << "a marked header stays";
    EXPECT_EQ(read32(kind.bytes + 28), 32u);

    alignas(4) uint8_t model[256] = {};
    uint8_t* image0 = model + 64;
    // The kind's header is laid over image 0, and its offset is recomputed from the new place so
    // that it still reaches the kind's own pixels.
    ASSERT_TRUE(FamilyTexOverlay::overlayHeader(image0, kind.bytes));
    // Read as signed because the kind may lie below image 0 in memory. The sum below then widens
    // the sign, so adding a negative offset wraps round to the right address.
    const int32_t offset = int32_t(read32(image0 + 28));
    // Compared as addresses: a pointer moved out of one object into another
    // may not be compared with one into that other, and the optimiser knows it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image0) + uintptr_t(intptr_t(offset)),
              reinterpret_cast<uintptr_t>(kind.bytes + 32))
        << "image 0 reads the kind's pixels";
}

TEST(FamilyTexOverlay, AHeaderMarkedBeforeItsConversionIsLoggedAndConverted) {
    KindTexture kind(4, 32);
    kind.bytes[25] = 0xA5;
    testing::internal::CaptureStdout();
    // The mark is already in the bytes as loaded, so convertHeader alone would take this header
    // for a converted one and leave it. Here it is converted all the same, and a single line
    // naming the path is logged.
    FamilyTexOverlay::prepareLoadedHeader(kind.bytes, "/enemy/data/Kabuto/babykabuto_green_s3tc.bti");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("babykabuto_green_s3tc.bti"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    uint16_t width;
    std::memcpy(&width, kind.bytes + 2, 2);
    EXPECT_EQ(width, 4);
}

TEST(FamilyTexOverlay, AnOffsetBeyondThe32BitReachIsRefused) {
    // The kind's header 64 bytes above image 0 with an image offset near the
    // signed limit: the rebased offset would pass 2^31.
    alignas(4) uint8_t arena[96] = {};
    uint8_t* target = arena;
    uint8_t* kind = arena + 64;
    // This is 2^31 - 32. Moving the base 64 bytes down adds 64, giving 2^31 + 32, which a signed
    // 32-bit offset cannot hold.
    const uint32_t nearLimit = 0x7fffffe0u;
    std::memcpy(kind + 28, &nearLimit, 4);
    // Marks the header as converted, since the offset was written in host order.
    kind[25] = FamilyTexOverlay::kConverted;
    uint8_t before[32];
    // The refusal must come before the first write: a header copied without a valid offset would
    // leave image 0 pointing elsewhere.
    std::memcpy(before, target, 32);
    EXPECT_FALSE(FamilyTexOverlay::overlayHeader(target, kind));
    EXPECT_EQ(std::memcmp(before, target, 32), 0) << "nothing written";
    EXPECT_FALSE(FamilyTexOverlay::overlayHeader(nullptr, kind));

    // Below the target the offset only shrinks and fits.
    const uint32_t small = 32;
    std::memcpy(kind + 28, &small, 4);
    ASSERT_TRUE(FamilyTexOverlay::overlayHeader(target, kind));
    int32_t rebased;
    std::memcpy(&rebased, target + 28, 4);
    // The kind's header is 64 above the target and its image 32 further on: 64 + 32 = 96.
    EXPECT_EQ(rebased, 96);
}

TEST(Kabuto, TheKindsBorrowTheFirstLoadedModelAndAnimations) {
    zbtest::EnemyMgrs mgrs;
    FixKabuto::Mgr fix(1, 1);
    GreenKabuto::Mgr green(1, 1);
    RedKabuto::Mgr red(1, 1);
    mgrs.add(Kabuto::kFixType, &fix);
    mgrs.add(Kabuto::kGreenType, &green);
    mgrs.add(Kabuto::kRedType, &red);
    EXPECT_EQ(green.findLender(false), nullptr) << "nobody has loaded yet";

    // The buried kind's manager loaded first: the green one lends from it,
    // the red one from the first in type order that has data (the green).
    Q3DModelData shared;
    zbtest::Anims animSet;
    SysShape::AnimMgr* anims = &animSet.mgr;
    // Giving the buried kind its data by hand stands for having loaded first; the other two must
    // then borrow without touching a file.
    fix.modelData = &shared;
    fix.animMgr = anims;
    green.loadModelData();
    green.loadAnimData();
    EXPECT_EQ(green.modelData, &shared);
    EXPECT_EQ(green.animMgr, anims);
    // Both the green kind, type 75, and the buried kind, type 96, have data by now. The search
    // goes by type, not by who loaded first, so it stops at the green one.
    EXPECT_EQ(red.findLender(false), &green);
    red.loadModelData();
    EXPECT_EQ(red.modelData, &shared);
    // The shared objects are locals declared after the managers and so are destroyed before them.
    // Without this the managers would be destroyed while holding dangling pointers.
    fix.modelData = green.modelData = red.modelData = nullptr;
    fix.animMgr = green.animMgr = nullptr;
}

namespace {

// A one-joint key animation of 30 frames.
std::vector<uint8_t> waitAnimation() {
    zbtest::AnkBlock b;
    b.frames = 30;
    b.table = std::vector<zbtest::AnmTrack>(9, zbtest::AnmTrack{0, 0, 0});
    b.scales = {1.0f};
    b.rotations = {0};
    b.translations = {0.0f};
    return zbtest::anmFile("bck1", {b.bytes()});
}

std::vector<uint8_t> archiveOf(const char* name, const char* file, std::vector<uint8_t> bytes) {
    zbtest::RarcWriter w(name);
    w.root().file(file, std::move(bytes));
    return w.build();
}

class KabutoFiles : public zbtest::AssetsTreeTest {};

} // namespace

// From the disc: the buried kind's manager, loading first, mounts the
// family's model and animation archives once each and reads its list from
// the parameter archive; the green kind then takes both without a mount of
// its own. Every shape of the shared model loads its matrices in mode 2.
TEST_F(KabutoFiles, TheFirstManagerMountsTheFamilysFilesOnceAndTheNextBorrowsThem) {
    // The files are written before the child starts, which then finds them under the paths the
    // managers ask for.
    tree.write("enemy/data/Kabuto/model.szs",
               archiveOf("model", "enemy.bmd", zbtest::buildModelFile(zbtest::boxModel({9, 9, 9, 255})).bytes));
    tree.write("enemy/data/Kabuto/anim.szs", archiveOf("anim", "wait.bck", waitAnimation()));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        const std::string list = zbtest::animListText({{"wait", "wait.bck", {{0, 0}, {29, 1}}}});
        const std::vector<uint8_t> parms = [&] {
            zbtest::RarcWriter w("enemyparms");
            w.root().dir("kabuto", "KABU").file("enemyanimmgr.txt", list);
            return w.build();
        }();
        auto* copy = new uint8_t[parms.size()];
        std::memcpy(copy, parms.data(), parms.size());
        Game::enemyParmArchive = QKRArchive::mount(copy, uint32_t(parms.size()), QKRHeap::getCurrentHeap(), 1);
        HCHECK(Game::enemyParmArchive != nullptr);

        zbtest::EnemyMgrs mgrs;
        FixKabuto::Mgr fix(1, 1);
        GreenKabuto::Mgr green(1, 1);
        mgrs.add(Kabuto::kFixType, &fix);
        mgrs.add(Kabuto::kGreenType, &green);
        fix.loadModelData();
        fix.loadAnimData();
        HCHECK(fix.modelData != nullptr);
        HCHECK(fix.animMgr != nullptr);
        // The list's one animation with its loop start and loop end.
        SysShape::AnimInfo* wait = fix.animMgr ? static_cast<SysShape::AnimInfo*>(fix.animMgr->anims.child) : nullptr;
        // HCHECK does not stop the child, so the pointers are tested again before use. Key type 1
        // is the loop end, which the list puts at frame 29, the last of the 30.
        HCHECK(wait != nullptr && wait->getAnimKeyByType(1) != nullptr && wait->getAnimKeyByType(1)->frame == 29);
        const int mounts = LoadResource::mgr->dvdRoot.getChildCount();
        // One mount is the model archive and the other the animation archive. The parameter
        // archive was mounted directly and does not count here.
        HCHECK_EQ(mounts, 2);
        green.loadModelData();
        green.loadAnimData();
        HCHECK(green.modelData == fix.modelData);
        HCHECK(green.animMgr == fix.animMgr);
        HCHECK_EQ(LoadResource::mgr->dvdRoot.getChildCount(), mounts);
        const Q3DShapeTable& shapes = fix.modelData->shapeTable;
        HCHECK(shapes.count > 0);
        // The mode sits in bits 12 to 15 of the flags, so mode 2 reads as 0x2000 under this mask.
        for (uint16_t i = 0; i < shapes.count; ++i) HCHECK_EQ(shapes.getShape(i)->flags & 0xF000u, 0x2000u);
        Game::enemyParmArchive = nullptr;
        fix.modelData = green.modelData = nullptr;
        fix.animMgr = green.animMgr = nullptr;
    }));
}

TEST(Kabuto, TheCreatorsMakeEachKindsManagerByType) {
    struct Case {
        int type;
        const char* node;
    };
    const Case cases[] = {{75, "グリーンカブトマネージャ"},
                          {95, "レッドカブトマネージャ"},
                          {96, "固定カブトマネージャ"},
                          {17, "イモガエルマネージャ"},
                          {18, "マロガエルマネージャ"}};
    for (const Case& c : cases) {
        // Types 17 and 18 belong to the frogs and the rest to the beetles, so each goes to its own
        // family's creator. A creator given the other family's type returns null, as the last two
        // checks show.
        EnemyMgrBase* mgr = c.type >= 75 ? Kabuto::createMgr(c.type, 2, 1) : Frog::createMgr(c.type, 2, 1);
        ASSERT_NE(mgr, nullptr) << c.type;
        EXPECT_EQ(mgr->getEnemyTypeID(), c.type);
        EXPECT_STREQ(mgr->name, c.node);
        EXPECT_EQ(mgr->getMaxObjects(), 2);
        delete mgr;
    }
    EXPECT_EQ(Kabuto::createMgr(17, 1, 1), nullptr);
    EXPECT_EQ(Frog::createMgr(75, 1, 1), nullptr);
}

// --- the overlay on drawn beetles ----------------------------------------------------

namespace {

// The image address the list loads into texture map 0, as the translator
// reads it (0 when the list loads none).
uint32_t map0ImageAddress(const Q3DSwapDisplayList& list) {
    const uint8_t reg = GDTexMapRegister(GD_TEX_IMAGE_ADDR, 0);
    // An entry is five bytes, and this bound keeps p[4] inside the list. Adding to i rather than
    // subtracting from size also keeps a list shorter than five bytes from underflowing; it simply
    // gives 0.
    for (uint32_t i = 0; i + 5 <= list.size; i++) {
        const uint8_t* p = list.front + i;
        // The bytes are 0x61, the register and a 24-bit value, high byte first: 01 23 45 after the
        // register gives 0x012345. The scan goes byte by byte and returns the first match.
        if (p[0] == 0x61 && p[1] == reg) return uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
    }
    return 0;
}

// A triangle whose material samples image 0 of an 8 x 8 texture.
zbtest::ModelFileContents texturedBeetle() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    // The material's texNo is an index into this table, whose entry 0 in turn names texture 0, the
    // only one in the model.
    s.materials.texNos = {0};
    s.materials.records[0].texNo[0] = 0;
    s.materials.names = {"mat_babykabuto_body"};
    s.textures = {zbtest::ModelTexture{}};
    s.textureNames = {"babykabuto"};
    return s;
}

// One beetle's instance as the manager makes it: the material's shape gets
// a list of its own, the material lists are made and locked.
struct BeetleInstance {
    explicit BeetleInstance(Q3DModelData* data) {
        HCHECK_EQ(model.attachModelData(data, 0, 1), 0);
        // The two beetles share one model data, so without a list of its own each would show
        // whatever was laid over last. The list has to exist before makeDisplayLists fills it.
        if (Q3DShapePacket* own = model.matPackets[0].initShapePacket) own->createDisplayLists(Kabuto::kOwnListFlags);
        model.calc();
        model.calcMaterial();
        model.makeDisplayLists();
        model.lock();
    }
    // Gives 0 both without a list of its own and with a list that loads no image, so a beetle that
    // was not set up cannot match a real texture's address.
    uint32_t shown() const {
        const Q3DShapePacket* own = model.matPackets[0].initShapePacket;
        return own && own->displayList ? map0ImageAddress(*own->displayList) : 0;
    }
    Q3DModel model;
};

} // namespace

TEST(FamilyTexOverlay, EachBeetleDrawnInAFrameKeepsItsOwnKindsImage) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 22);
        heap->becomeCurrentHeap();
        auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(texturedBeetle()).bytes);
        Q3DModelData* data = Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0x1240030u);
        HCHECK(data != nullptr);
        if (!data) return;
        // The kinds' textures come from the game's heap, as the resource
        // manager loads them: within reach of the model data's offsets.
        KindTexture& green = *new KindTexture(8, 32);
        KindTexture& fix = *new KindTexture(8, 32);
        // Bytes 4 and 5 hold the height, high byte first like the width, so setting byte 5 is
        // enough for 8.
        green.bytes[5] = fix.bytes[5] = 8; // 8 high, as the model's image
        BeetleInstance a(data), b(data);

        // Both kinds are laid over the one model data in the same frame,
        // before either beetle is drawn.
        HCHECK(FamilyTexOverlay::apply(*data, &a.model, green.bytes));
        // Laying the second kind over the shared data must leave the first beetle's list alone,
        // although neither has been drawn yet.
        HCHECK(FamilyTexOverlay::apply(*data, &b.model, fix.bytes));
        // The list holds image addresses in units of 32 bytes, hence the shift by 5: a physical
        // address of 0x1000 appears as 0x80. The image starts 32 bytes into the block, behind its
        // header.
        const uint32_t greenAt = pc_host_to_vt_phys(green.bytes + 32) >> 5;
        const uint32_t fixAt = pc_host_to_vt_phys(fix.bytes + 32) >> 5;
        // Equal addresses would let the checks below pass even if both beetles showed the same
        // image.
        HCHECK(greenAt != fixAt);
        HCHECK_EQ(a.shown(), greenAt);
        HCHECK_EQ(b.shown(), fixAt);

        // The next frame in the other order: each list follows its beetle.
        HCHECK(FamilyTexOverlay::apply(*data, &b.model, fix.bytes));
        HCHECK(FamilyTexOverlay::apply(*data, &a.model, green.bytes));
        HCHECK_EQ(a.shown(), greenAt);
        HCHECK_EQ(b.shown(), fixAt);
    }));
}
