// BigFoot's behaviour without a model: its leg record, walk times, step and
// fury sounds, what it stamps on, which hits hurt it, where its fury smokes
// sit, its machine from stay to walk and the end of a wait with no state
// chosen, the egg bugs of its death and its colour frame by life.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <cmath>
#include <cstring>
#include <vector>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/captain_pool.h"
#include "Game/Bosses/JointShadowShapes.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/model_file_writer.h"
#include "Game/Fauna/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/TamagoMushi.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/plugProjectBrasselU/pellet_treasures.h"
#include "tests/support/assets_tree.h"
#include "tests/support/live_emitters.h"
#include "LoadResource.h"

namespace bf = Game::BigFoot;

namespace {

using bftest::kLife;
using zbtest::effects::liveOfId;
using zbtest::effects::liveWithId;

using zbtest::effects::holdsEmitters;
using zbtest::effects::isHidden;
using Rig = zbtest::EffectsBossRig<bf::Obj, bf::Parms>;

} // namespace

// The values expected below that the test doesn't set come from the parameters' defaults. Those
// marked "kept" are fields of the record that setIKParameter leaves as they were.
TEST(BigFoot, SetIKParameterWritesTheLegRecordOfEitherWalk) {
    Rig rig;
    rig.parmSet.general.moveSpeed.value = 88.0f;
    rig.parmSet.general.turnSpeedMax.value = 45.0f;
    rig.parmSet.proper.fastLegLiftHeight.value = 150.0f;
    rig.parmSet.proper.fastLegRateOffsetMin.value = -4.0f;
    // A reference, not a copy: the checks after the second setIKParameter read the same record,
    // rewritten in place.
    const Game::IKLegParms& r = rig.boss.legParm;
    rig.boss.setIKParameter();
    EXPECT_EQ(r.probeCount, 12);
    EXPECT_EQ(r.tipOffset, 10.0f);
    EXPECT_EQ(r.probeRadius, 40.0f);
    EXPECT_EQ(r.pathMidFraction, 0.75f) << "kept";
    // The normal walk's height. The 150 set above is the fast walk's and must not show until
    // fastWalk is set; the same holds for the rate offset, -2.5 here against -4 later.
    EXPECT_EQ(r.liftHeight, 120.0f);
    EXPECT_EQ(r.baseRate, 3.0f);
    EXPECT_EQ(r.raiseRateChange, -0.2f);
    EXPECT_EQ(r.lowerRateChange, 0.5f);
    EXPECT_EQ(r.maxRateOffset, 10.0f);
    EXPECT_EQ(r.minRateOffset, -2.5f);
    EXPECT_EQ(r.maxTilt, 0.5f);
    EXPECT_EQ(r.maxStride, 88.0f);
    EXPECT_EQ(r.minStride, 0.0f) << "kept";
    EXPECT_EQ(r.walkTurnLimit, 30.0f) << "kept";
    EXPECT_EQ(r.maxTurn, 45.0f);
    EXPECT_EQ(r.bodySpring, 0.1f);
    EXPECT_EQ(r.bodyDamping, 0.7f);
    EXPECT_EQ(r.footfallKick, -1.5f);
    rig.boss.fastWalk = true;
    rig.boss.setIKParameter();
    EXPECT_EQ(r.liftHeight, 150.0f);
    EXPECT_EQ(r.minRateOffset, -4.0f);
}

// The time is the mean times (0.5 + r / 32768). With mean 10, r = 0 gives 5 and r = 32767 gives 10
// * 1.49997 = 14.9997, so one and a half times the mean is approached but not reached.
TEST(BigFoot, AWalkLastsHalfToOneAndAHalfItsMeanTime) {
    EXPECT_FLOAT_EQ(bf::walkTimeFrom(10.0f, 0), 5.0f);
    EXPECT_NEAR(bf::walkTimeFrom(10.0f, 32767), 14.9997f, 1e-4f);
    Rig rig;
    pc_srand(7);
    // Seeding with 7 again replays this number, so each setter must take its time from the first
    // draw after the seed. An extra draw before it would change the result.
    const int r = pc_rand();
    pc_srand(7);
    rig.boss.setNormalWalkTime();
    EXPECT_FLOAT_EQ(rig.boss.walkTime, bf::walkTimeFrom(10.0f, r));
    pc_srand(7);
    // The shake-off walk uses the same formula with mean 3, so it lasts from 1.5 to just under 4.5
    // seconds.
    rig.boss.setShakeOffWalkTime();
    EXPECT_FLOAT_EQ(rig.boss.walkTime, bf::walkTimeFrom(3.0f, r));
}

TEST(BigFoot, StepSoundsFollowLifeAndTheFastWalk) {
    struct Case {
        float ratio;
        bool fast;
        uint32_t sound;
    };
    // The edges belong to the upper band: exactly 0.35 still sounds 22600 and exactly 0.175 still
    // sounds 22601. The fast walk has a sound of its own, here at a life that would otherwise give
    // 22600.
    const Case cases[] = {{1.0f, false, 22600},   {0.35f, false, 22600}, {0.3499f, false, 22601},
                          {0.175f, false, 22601}, {0.1f, false, 22602},  {0.9f, true, 22603}};
    for (const Case& c : cases) {
        // A new rig for each case, so the sound log holds this step alone and its size can be
        // checked as 1.
        Rig rig;
        rig.boss.life = c.ratio * kLife;
        rig.boss.fastWalk = c.fast;
        // The null second argument means no water under the foot, so the land effect of leg 1 must
        // start and its water effect must not.
        rig.boss.footUp(1, nullptr);
        ASSERT_EQ(rig.boss.signals.sounds.size(), 1u);
        EXPECT_EQ(rig.boss.signals.sounds[0], c.sound) << c.ratio << (c.fast ? " fast" : "");
        EXPECT_TRUE(holdsEmitters(rig.boss.footLand[1]));
        EXPECT_FALSE(holdsEmitters(rig.boss.footWater[1]));
    }
}

// Two strict comparisons leave the edge neutral: fury starts only below 0.35 and ends only above
// it. A life resting at exactly 0.35 therefore keeps whichever state it had, and the fury doesn't
// flicker.
TEST(BigFoot, FuryBeginsBelowAThirdOfLifeAndHoldsAtTheEdge) {
    Rig rig;
    rig.boss.life = 0.35f * kLife;
    rig.boss.updateFury();
    EXPECT_FALSE(rig.boss.furious) << "exactly 0.35 starts nothing";
    rig.boss.life = 0.34f * kLife;
    rig.boss.updateFury();
    EXPECT_TRUE(rig.boss.furious);
    // The whole log is compared, so this also shows that the first call, at exactly 0.35, made no
    // sound and that the start sounds once.
    EXPECT_EQ(rig.boss.signals.sounds, std::vector<uint32_t>{22596});
    for (efx::TDamaSmoke& smoke : rig.boss.furySmokes) EXPECT_TRUE(holdsEmitters(smoke));
    rig.boss.life = 0.35f * kLife;
    rig.boss.updateFury();
    EXPECT_TRUE(rig.boss.furious) << "exactly 0.35 ends nothing";
    rig.boss.life = 0.5f * kLife;
    rig.boss.updateFury();
    EXPECT_FALSE(rig.boss.furious);
    for (efx::TDamaSmoke& smoke : rig.boss.furySmokes) EXPECT_FALSE(holdsEmitters(smoke));
}

// The legs are drawn at random, so many seeds are tried. The rig is shared by them all, which also
// has each start choose anew over the smokes of the last one.
TEST(BigFoot, TheFurySmokesNeverShareALeg) {
    Rig rig;
    for (int seed = 1; seed <= 1000; ++seed) {
        pc_srand(uint32_t(seed));
        rig.boss.startFurySmokes();
        std::set<int> legs;
        for (efx::TDamaSmoke& smoke : rig.boss.furySmokes) {
            // A smoke follows a leg point through a pointer into legPoints. The distance from the
            // first point gives both parts: the quotient by kLegPoints is the leg and the
            // remainder the point. With four points a leg, index 9 would be leg 2, point 1.
            const ptrdiff_t index = smoke.mPosition - &rig.boss.legPoints[0][0];
            const int point = int(index % bf::kLegPoints);
            legs.insert(int(index / bf::kLegPoints));
            EXPECT_TRUE(point == 1 || point == 2) << "seed " << seed;
        }
        // The set drops duplicates, so two of the three smokes on one leg would leave fewer than 3
        // entries.
        ASSERT_EQ(legs.size(), 3u) << "seed " << seed;
    }
}

TEST(BigFoot, ADescendingFootPressesWhatStandsUnderIt) {
    Rig rig;
    rig.boss.parmSet().general.attackPower.value = 35.0f;
    CollPart foot;
    // The callback finds the leg by the tag of the boss's own part. This tag belongs to leg 0, the
    // one whose state and progress are set below.
    foot.tag = ID32(makeID32("rhsp"));
    CollPart other;
    Sys::Triangle floor;
    rig.boss.legs.legState[0] = Game::IKLegSystem::kStepping;
    // Progress runs up to 1 while the foot rises and beyond 1 while it comes down, so 1.5 is a
    // foot on its way down and the 0.5 used later one on its way up.
    rig.boss.legs.legs[0].progress = 1.5f;

    auto grounded = zbtest::zibbiStub();
    grounded.flags |= Game::Creature::kFlagAlive;
    // A floor triangle is what counts as standing on the ground. The airborne stub below differs
    // from this one only in having none.
    grounded.floorTriangle = &floor;
    // The order is the other creature, the other's part, then the boss's own part. Swapping the
    // two parts would hide the foot's tag from the callback.
    Game::CollEvent hit{&grounded, &other, &foot};
    rig.boss.collisionCallback(hit);
    ASSERT_EQ(grounded.count(), 1);
    EXPECT_NE(std::string(grounded.received[0]).find("InteractPress"), std::string::npos);

    auto airborne = zbtest::zibbiStub();
    airborne.flags |= Game::Creature::kFlagAlive;
    Game::CollEvent jump{&airborne, &other, &foot};
    rig.boss.collisionCallback(jump);
    EXPECT_EQ(airborne.count(), 0) << "in the air: not crushed";

    // A creature that is no Zibbi but a Teki gets an attack from the same foot instead of a press.
    auto enemy = zbtest::InteractionStub(Game::Creature::kTypeTeki);
    enemy.flags |= Game::Creature::kFlagAlive;
    enemy.floorTriangle = &floor;
    Game::CollEvent crush{&enemy, &other, &foot};
    rig.boss.collisionCallback(crush);
    ASSERT_EQ(enemy.count(), 1);
    EXPECT_NE(std::string(enemy.received[0]).find("InteractAttack"), std::string::npos);

    // The leg stays in kStepping and only its progress changes, so the state alone is not enough
    // for a press.
    rig.boss.legs.legs[0].progress = 0.5f;
    auto early = zbtest::zibbiStub();
    early.flags |= Game::Creature::kFlagAlive;
    early.floorTriangle = &floor;
    Game::CollEvent rising{&early, &other, &foot};
    rig.boss.collisionCallback(rising);
    EXPECT_EQ(early.count(), 0) << "a foot on its way up presses nothing";
}

// Every event is kept by the boss, whatever it presses; only a lowering foot
// of a boss not turned to stone presses a living, grounded creature, with
// the boss's common fp24.
TEST(BigFoot, EveryEventIsKeptAndOnlyALoweringFootPressesTheLivingOnTheGround) {
    struct Case {
        const char* what;
        float progress;
        bool petrified, alive, grounded, withOtherPart;
        bool pressed;
    };
    // The first row meets every condition, and each later row breaks just one of them, so a
    // failing row names the condition that was not respected.
    const Case cases[] = {
        {"lowering, alive, grounded", 1.5f, false, true, true, true, true},
        {"rising foot", 0.5f, false, true, true, true, false},
        {"petrified boss", 1.5f, true, true, true, true, false},
        {"dead Zibbi", 1.5f, false, false, true, true, false},
        {"in the air", 1.5f, false, true, false, true, false},
        {"no part of the other", 1.5f, false, true, true, false, false},
    };
    // A Zibbi that also keeps the damage of a press.
    struct PressedZibbi : zbtest::InteractionStub {
        PressedZibbi() : InteractionStub(Game::Creature::kTypeZibbi) {}
        bool stimulate(Game::Interaction& interaction) override {
            // A press is also an InteractDamage, so the cast reaches its damage through the base
            // class. For an interaction without damage the cast gives null and lastDamage stays as
            // it was.
            if (auto* damage = dynamic_cast<Game::InteractDamage*>(&interaction)) lastDamage = damage->mDamage;
            // Passing it on keeps the stub's own record; count, received and senders are all read
            // below.
            return InteractionStub::stimulate(interaction);
        }
        float lastDamage = 0.0f;
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.boss.parmSet().general.attackPower.value = 35.0f;
        rig.boss.legs.legState[0] = Game::IKLegSystem::kStepping;
        rig.boss.legs.legs[0].progress = c.progress;
        if (c.petrified) rig.boss.statusFlags |= Game::EnemyBase::Petrified;
        CollPart foot, other;
        foot.tag = ID32(makeID32("rhsp"));
        Sys::Triangle floor;
        PressedZibbi zibbi;
        if (c.alive)
            zibbi.flags |= Game::Creature::kFlagAlive;
        else
            zibbi.flags &= ~Game::Creature::kFlagAlive;
        if (c.grounded) zibbi.floorTriangle = &floor;
        // Cleared first, so that the flag found set after the callback can only have been set by
        // it.
        rig.boss.statusFlags &= ~Game::EnemyBase::CollisionEventSet;
        Game::CollEvent hit{&zibbi, c.withOtherPart ? &other : nullptr, &foot};
        rig.boss.collisionCallback(hit);
        EXPECT_EQ(zibbi.count(), c.pressed ? 1 : 0) << c.what;
        if (c.pressed) {
            // The line above doesn't stop the test when it fails; this one does, before entry 0 of
            // an empty list would be read.
            ASSERT_EQ(zibbi.count(), 1) << c.what;
            EXPECT_NE(std::string(zibbi.received[0]).find("InteractPress"), std::string::npos) << c.what;
            EXPECT_EQ(zibbi.senders[0], &rig.boss) << c.what;
            EXPECT_FLOAT_EQ(zibbi.lastDamage, 35.0f) << c.what;
        }
        // Checked outside the branch: the event must be kept even when the foot rises, the boss is
        // stone or the other part is null.
        EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::CollisionEventSet) << c.what;
        EXPECT_EQ(rig.boss.collisionEvent.other, &zibbi) << c.what;
        EXPECT_EQ(rig.boss.collisionEvent.otherPart, c.withOtherPart ? &other : nullptr) << c.what;
        EXPECT_EQ(rig.boss.collisionEvent.ownPart, &foot) << c.what;
    }
}

// Damage needs three things at once: a Zibbi, its stickTarget set to this boss, and a part that
// was hit. Each refused call lacks one of them.
TEST(BigFoot, OnlyAZibbiClingingToItHurtsIt) {
    Rig rig;
    CollPart part;
    auto loose = zbtest::zibbiStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&loose, 10.0f, &part));
    auto clinging = zbtest::zibbiStub();
    clinging.stickTarget = &rig.boss;
    EXPECT_FALSE(rig.boss.damageCallBack(&clinging, 10.0f, nullptr)) << "no part given";
    EXPECT_TRUE(rig.boss.damageCallBack(&clinging, 10.0f, &part));
    // The captain is given the same link and a part, so only its kind can be the reason for the
    // refusal.
    auto captain = zbtest::captainStub();
    captain.stickTarget = &rig.boss;
    EXPECT_FALSE(rig.boss.damageCallBack(&captain, 10.0f, &part));
    // The stubs end before the rig does; the links are undone by hand so that neither stub is
    // destroyed while still attached to the boss.
    clinging.stickTarget = nullptr;
    captain.stickTarget = nullptr;
}

TEST(BigFoot, TheMachineRunsFromLandingThroughTheWaitToTheWalk) {
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.state(), bf::kStay);
    EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::NoDraw);
    rig.boss.machine.transit(&rig.boss, bf::kLand, nullptr);
    EXPECT_FLOAT_EQ(rig.boss.appearScale, 0.001f);
    // The last camera shake is kept in a static, so it is reset to make sure that the type read
    // below comes from this touch-down.
    Game::CameraMgr::resetForTest();
    // The key is only left pending here; the state acts on it in the next exec. Key 2 is the
    // landing's action and key 1000 the end of an animation.
    rig.key(2);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(Game::CameraMgr::sLast.type, 15) << "the touch-down shakes";
    EXPECT_EQ(rig.boss.signals.positional.size(), 4u) << "four feet land";
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kWait);
    EXPECT_EQ(rig.boss.signals.appear, std::vector<bool>{true});
    EXPECT_EQ(rig.boss.appearScale, 1.0f);
    // The end key that closed the landing is still pending. Left there, every frame of the loop
    // below would look like the end of the waiting animation.
    rig.boss.animKeyEvent->pending = 0;
    // At 30 frames a second 149 frames are 4.97 s and two more make 5.03 s. Frame 150 lies right
    // on the 5 s limit, where rounding could decide either way, so it is not checked.
    rig.world.run(149, [&](int) { rig.boss.machine.exec(&rig.boss); });
    EXPECT_EQ(rig.boss.nextState, -1) << "not past 5 s yet";
    rig.world.run(2, [&](int) { rig.boss.machine.exec(&rig.boss); });
    // Choosing and changing are separate steps: the timer only fills nextState, and the machine
    // moves when the animation's end key comes.
    EXPECT_EQ(rig.boss.nextState, bf::kWalk);
    EXPECT_EQ(rig.state(), bf::kWait) << "the wait ends with its animation";
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kWalk);
}

// The waiting animation may end before any condition chose the next state:
// the boss keeps waiting, and the machine says so once.
TEST(BigFoot, AWaitEndingWithNoStateChosenKeepsWaiting) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, bf::kWait, nullptr);
    // The capture starts after the change to kWait, so only what the two ends print is counted.
    testing::internal::CaptureStdout();
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    // A second end in the same wait: the state must still hold, and the line must not be printed
    // again.
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rig.state(), bf::kWait);
    size_t lines = 0;
    // Counts the matches by searching again from one character past the last one, until find gives
    // npos.
    for (size_t at = out.find("transit to no state"); at != std::string::npos;
         at = out.find("transit to no state", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
}

TEST(BigFoot, TheColourFrameFollowsLife) {
    Rig rig;
    for (float ratio : {1.0f, 0.5f, 0.0f}) {
        rig.boss.life = ratio * kLife;
        rig.boss.updateMaterialAnimation();
        // Life maps linearly onto 50 frames: full life gives 0, half gives 25 and none gives 50.
        EXPECT_FLOAT_EQ(rig.boss.colourFrame, (1.0f - ratio) * 50.0f);
    }
}

TEST(BigFootDeathTest, ABossSoundObjectOfAnotherKindStopsNamingTheKind) {
    // The rig is built inside the lambda because EXPECT_DEATH runs the statement in a child
    // process. Nothing of it is made in the parent, where the test goes on.
    auto askWithPlainSound = [] {
        Rig rig;
        Game::EnemySoundObj plain(Game::EnemySoundObj::kBase, nullptr);
        // The plain sound object takes the place of the rig's own, so the request for boss music
        // meets an object that is not a boss's.
        rig.boss.soundObj = &plain;
        rig.boss.requestBossBgm(2);
    };
    EXPECT_DEATH(askWithPlainSound(), "Z2Assert: sound object of kind 2 is not a boss's");
}

namespace {

// The fourth column of a 3x4 matrix is its translation, which is where the joint's own origin
// lies.
Vector3f origin(const pc_mtx34& m) { return Vector3f(m[0][3], m[1][3], m[2][3]); }
// The joint's (x, y, 0) in the world.
Vector3f along(const pc_mtx34& m, float x, float y) {
    // With z = 0 the third column drops out. For an unrotated joint at (10, 20, 30), the offset
    // (72.5, -65) gives (82.5, -45, 30).
    return Vector3f(m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3],
                    m[2][0] * x + m[2][1] * y + m[2][3]);
}
bool near(const Vector3f& a, const Vector3f& b) {
    // Each axis is compared alone. A NaN makes its comparison false, so a broken matrix counts as
    // not near.
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

} // namespace

namespace {

// In a child with a heap of its own, a boss born on the synthesized model:
// `check` is given its rig and the model.
template <typename Check>
void onBornBigFootModel(Check check) {
    // The heap and the model live in the child and go with it, so no other test meets them.
    // Failures inside are reported with HCHECK and reach the parent through EXPECT_CHILD_OK.
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        HCHECK(data != nullptr);
        SysShape::Model model(data, 0x40000, 1);
        Rig rig;
        // The model must be set before the birth, because the birth ties the legs, effects and
        // shadows to its joints.
        rig.boss.model = &model;
        rig.bear();
        check(rig, model);
    }));
}

} // namespace

// For a fixed pose the leg points are the joints' places and offsets, the
// body's shadow sphere sits under "kosi" at the full size, and the effects
// that chase joints follow theirs.
TEST(BigFootModel, JointShadowsAndLegPointsFollowTheLegs) {
    onBornBigFootModel([](Rig& rig, SysShape::Model& model) {
        HCHECK(!rig.boss.legs.jointsMissing);
        // The two body fragments and the body fur follow their joints whole.
        const auto worldOf = [&](const char* joint) {
            // The effects keep a pointer to the joint's matrix, so comparing addresses is enough:
            // whatever the joint does later, the effect sees it.
            return reinterpret_cast<const Matrix34f*>(model.getJoint(joint)->getWorldMatrix());
        };
        HCHECK(rig.boss.bodyFragmentC1.mMtx == worldOf("tama1"));
        HCHECK(rig.boss.bodyFragmentC2.mMtx == worldOf("tama2"));
        HCHECK(rig.boss.bodyFur.mMtx == worldOf("kosi"));
        // Each knee's fur follows the leg's joint 2 whole.
        for (int leg = 0; leg < bf::kLegCount; ++leg)
            HCHECK(rig.boss.kneeFur[leg].mMtx == worldOf(bf::kLegJoints[leg][1]));
        rig.boss.appearScale = 1.0f;
        // Fills the joint matrices and then what hangs on them, the leg points and shadows. The
        // references below must be read after this call to match.
        rig.boss.calcModelMatrix();
        for (int leg = 0; leg < bf::kLegCount; ++leg) {
            const pc_mtx34& hip = *model.getJoint(bf::kLegJoints[leg][0])->getWorldMatrix();
            const pc_mtx34& knee = *model.getJoint(bf::kLegJoints[leg][1])->getWorldMatrix();
            const pc_mtx34& foot = *model.getJoint(bf::kLegJoints[leg][2])->getWorldMatrix();
            const Vector3f* p = rig.boss.legPoints[leg];
            HCHECK(near(p[0], origin(hip)));
            // Points 0 and 2 are bare joint origins, while 1 and 3 are offsets in the hip's and
            // the foot's own axes and so turn with the leg.
            HCHECK(near(p[1], along(hip, 72.5f, -65.0f)));
            HCHECK(near(p[2], origin(knee)));
            HCHECK(near(p[3], along(foot, -5.0f, -5.0f)));
        }
        Vector3f under = origin(*model.getJoint("kosi")->getWorldMatrix());
        // The sphere hangs 75 units straight down in the world, not along the joint's axes, so the
        // body's tilt doesn't swing it sideways.
        under.y -= 75.0f;
        Game::ShadowShapeParms parms;
        parms.position = rig.boss.legs.bodyPos;
        // This is (1, 6, 1) scaled to length 1: the squares add up to 38, and 6 / sqrt(38) =
        // 0.9733.
        parms.lightDir = Vector3f(0.16222142f, 0.97332847f, 0.16222142f);
        parms.width = 60.0f;
        parms.lift = -65.0f;
        Matrix34f expected;
        Game::placeSphereShadow(expected, parms, under);
        const Matrix34f& body = *rig.boss.legShadows.body->mMatrix;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) HCHECK(std::fabs(body.m[r][c] - expected.m[r][c]) < 1e-3f);
    });
}

// Each leg's three shadow spheres are placed on its leg points as a sphere
// alone would be, bit for bit, with the shape's widths and lifts at the
// boss's scale, while it walks.
TEST(BigFootModel, LegShadowSpheresAreEachPlacedAsAlone) {
    onBornBigFootModel([](Rig& rig, SysShape::Model&) {
        // A scale other than 1, so that a width used without the scale would show in the
        // comparison.
        rig.boss.appearScale = 0.75f;
        rig.boss.legs.startWalk();
        for (int frame = 0; frame < 20; ++frame) {
            // The legs move first and calcModelMatrix then places points and shadows from them.
            // The expected matrix is built from the values after both.
            rig.boss.legs.update();
            rig.boss.calcModelMatrix();
            for (int leg = 0; leg < bf::kLegCount; ++leg)
                for (int s = 0; s < 3; ++s) {
                    Game::ShadowShapeParms parms;
                    parms.position = rig.boss.legs.bodyPos;
                    parms.lightDir = Vector3f(0.16222142f, 0.97332847f, 0.16222142f);
                    // Only the width is multiplied by the scale; the lift goes in as the shape
                    // gives it.
                    parms.width = bf::kShadowShape.sphereWidth[s] * 0.75f;
                    parms.lift = bf::kShadowShape.sphereLift[s];
                    Matrix34f expected;
                    // Sphere s sits on point s + 1; point 0, the hip's origin, has no sphere of
                    // its own.
                    Game::placeSphereShadow(expected, parms, rig.boss.legPoints[leg][s + 1]);
                    const Matrix34f& got = *rig.boss.legShadows.spheres[leg][s]->mMatrix;
                    // Comparing bytes is stricter than a tolerance: even 0 and -0 differ. Code
                    // that places several spheres together must therefore do the same operations
                    // in the same order as placeSphereShadow.
                    HCHECK(std::memcmp(&got, &expected, sizeof got) == 0);
                }
        }
    });
}

namespace {

// The egg insects' manager, hearing the broods it is asked for.
struct HeardBroods : Game::TamagoMushi::Mgr {
    HeardBroods() : Game::TamagoMushi::Mgr(1, 1) {}
    struct Ask {
        Vector3f position;
        float faceDir;
        int count;
        Vector3f velocity;
        float spread;
    };
    Game::EnemyBase* birthScatteredBrood(Game::EnemyBirthArg& arg, int count, const Vector3f& velocity,
                                         float spread) override {
        // The values are copied out of the argument, since the caller's object need not outlive
        // the call.
        asked.push_back({arg.position, arg.faceDir, count, velocity, spread});
        // Nothing is really born, so the boss must get along with a null answer.
        return nullptr;
    }
    std::vector<Ask> asked;
};

} // namespace

// With no treasure held the death's key event 2 scatters the brood under
// the body.
TEST(BigFoot, TheDeathKeyBirthsThirtyEggBugsWhenNoTreasureIsHeld) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Rig rig;
        rig.bear();
        rig.boss.faceDir = 1.25f;
        rig.boss.machine.transit(&rig.boss, bf::kDead, nullptr);
        // The first key 2 comes before this test has set a general manager: the death must get
        // through it without a brood. The second one finds the manager and asks it once.
        rig.key(2);
        rig.boss.machine.exec(&rig.boss);

        Game::GeneralEnemyMgr general;
        HeardBroods eggBugs;
        general.mgrNodes.add(new Game::EnemyMgrNode(68, "TamagoMushi", &eggBugs));
        Game::generalEnemyMgr = &general;
        rig.key(2);
        rig.boss.machine.exec(&rig.boss);
        // The global points to a local object, so it is cleared before that object ends.
        Game::generalEnemyMgr = nullptr;
        HCHECK_EQ(eggBugs.asked.size(), size_t(1));
        const HeardBroods::Ask& b = eggBugs.asked[0];
        HCHECK_EQ(b.count, 30);
        HCHECK_EQ(b.spread, 100.0f);
        HCHECK_EQ(b.faceDir, 1.25f);
        HCHECK_EQ(b.position.y, rig.boss.position.y - 100.0f);
        HCHECK(b.velocity.x == 0.0f && b.velocity.y == 0.0f && b.velocity.z == 0.0f);
    }));
}

namespace {

// Two captains far away until a test places them.
struct Captains : zbtest::Captains {
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

// The distance on the ground plane; the height y is left out.
float flat(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

TEST(BigFoot, ACaptainWithinThePrivateDistanceBringsItDown) {
    Rig rig;
    Captains captains;
    rig.parmSet.general.privateRadius.value = 70.0f;
    rig.bear();
    // 75 and then 65 lie on either side of the radius of 70, so the same exec first keeps the boss
    // hidden and then brings it down.
    captains.first->position = Vector3f(75.0f, 0.0f, 0.0f);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kStay);
    captains.first->position = Vector3f(65.0f, 0.0f, 0.0f);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kLand);
    EXPECT_FALSE(rig.boss.statusFlags & Game::EnemyBase::NoDraw);
}

// Home from outside the territory whoever is near; at a captain in view;
// else a new wander point once the last is reached; ahead when fast.
TEST(BigFoot, WhereItWalks) {
    Rig rig;
    Captains captains;
    Game::EnemyParmsBase::Parms& g = rig.parmSet.general;
    g.territoryRadius.value = 500.0f; // territory
    g.homeRadius.value = 100.0f;      // home range
    g.sightRadius.value = 300.0f;     // view distance
    g.sightAngle.value = 180.0f;      // view angle
    rig.bear();
    Game::EnemyBase& b = rig.boss;
    // 520 is outside the territory of 500, and the captain only 20 units away must not win over
    // the way home.
    b.position = Vector3f(520.0f, 0.0f, 0.0f);
    captains.first->position = Vector3f(540.0f, 0.0f, 0.0f);
    rig.boss.setTargetPosition();
    EXPECT_TRUE(near(rig.boss.targetPosition, b.homePosition)) << "outside: home";
    b.position = Vector3f(200.0f, 0.0f, 0.0f);
    // The captain is sqrt(100² + 40²) = 107.7 units away, well within the sight of 300, and the
    // boss at 200 is back inside its territory.
    captains.first->position = Vector3f(300.0f, 0.0f, 40.0f);
    rig.boss.setTargetPosition();
    EXPECT_TRUE(near(rig.boss.targetPosition, captains.first->position)) << "a captain in view";
    EXPECT_TRUE(near(rig.boss.legs.walkTarget, rig.boss.targetPosition));
    // The captain has to leave first, as one in view would be chosen before any wander point.
    captains.first->position = Vector3f(5000.0f, 0.0f, 5000.0f);
    rig.boss.targetPosition = Vector3f(100.0f, 0.0f, 0.0f);
    rig.boss.setTargetPosition();
    EXPECT_TRUE(near(rig.boss.targetPosition, Vector3f(100.0f, 0.0f, 0.0f))) << "not reached: kept";
    for (int i = 0; i < 50; ++i) {
        // Putting the target on the boss itself counts as reached, which makes each turn of the
        // loop draw a new random point.
        rig.boss.targetPosition = b.position;
        rig.boss.setTargetPosition();
        const float r = flat(rig.boss.targetPosition, b.homePosition);
        // The wander points lie between the home radius of 100 and the territory's 500; the 0.1 on
        // both sides is for rounding.
        EXPECT_GE(r, 99.9f);
        EXPECT_LE(r, 500.1f);
        // Between 90 and 270 degrees round home from the boss's bearing.
        const Vector3f t = rig.boss.targetPosition;
        // With home at the origin, the dot product is at most 0 just when the bearings are 90
        // degrees or more apart. For the boss at (200, 0, 0), a point at (0, 0, 300) gives 0, the
        // edge.
        EXPECT_LE(t.x * b.position.x + t.z * b.position.z, 1e-2f) << i;
    }
    rig.boss.fastWalk = true;
    rig.boss.setTargetPosition();
    EXPECT_NEAR(flat(rig.boss.targetPosition, b.position), 50.0f, 0.5f) << "the move offset ahead";
}

// In water the splash, its sound with the parameter set and the landing
// sound; on land only the landing sound; the debris only while furious.
TEST(BigFoot, AFootLandsWithSplashOrDust) {
    Rig rig;
    // The water handed in, not the foot's height, decides between splash and dust; the null in the
    // second half stands for dry ground.
    rig.boss.footDown(2, rig.world.map.water);
    ASSERT_EQ(rig.boss.signals.positional.size(), 2u);
    EXPECT_EQ(rig.boss.signals.positional[0].id, 14409u);
    EXPECT_EQ(rig.boss.signals.positional[1].id, 22678u);
    EXPECT_EQ(rig.boss.signals.splashParam, 0.8f);
    for (uint16_t id : {40, 41, 42}) EXPECT_EQ(liveWithId(id), 1) << id;
    EXPECT_EQ(liveOfId(40).position.y, 20.0f) << "on the water's surface";
    EXPECT_EQ(liveWithId(245), 0);
    for (efx::TOdamaHahen& e : rig.boss.legDebris[2]) EXPECT_FALSE(holdsEmitters(e));

    // The log and the live effects are emptied, so the counts after the second foot are its own.
    rig.boss.signals.clearLog();
    rig.effects.clear();
    rig.boss.furious = true;
    Game::CameraMgr::resetForTest();
    rig.boss.footDown(3, nullptr);
    ASSERT_EQ(rig.boss.signals.positional.size(), 1u);
    EXPECT_EQ(rig.boss.signals.positional[0].id, 22678u);
    for (uint16_t id : {245, 246}) EXPECT_EQ(liveWithId(id), 1) << id;
    EXPECT_EQ(liveWithId(40), 0);
    for (efx::TOdamaHahen& e : rig.boss.legDebris[3]) EXPECT_TRUE(holdsEmitters(e));
    EXPECT_EQ(Game::CameraMgr::sLast.type, 6);
    EXPECT_EQ(Game::CameraMgr::sLast.player, 2);
}

TEST(BigFoot, ACutsceneHidesEveryEffectAndShowsThemAfter) {
    Rig rig;
    int effects = 0, hiddenOnes = 0;
    rig.boss.doStartMovie();
    // Visited and hidden effects are counted together, so the test can tell that all are hidden
    // without knowing how many there are.
    rig.boss.forEachEffect([&](auto& e) { ++effects, hiddenOnes += isHidden(e); });
    EXPECT_EQ(hiddenOnes, effects);
    rig.boss.doEndMovie();
    hiddenOnes = 0;
    rig.boss.forEachEffect([&](auto& e) { hiddenOnes += isHidden(e); });
    EXPECT_EQ(hiddenOnes, 0);
    // This comes to 4 * 14 + 6 = 62. The cutscene checks see only what forEachEffect visits, so a
    // new effect has to be added there and in this sum.
    EXPECT_EQ(effects, 4 * (2 + 3 + 3 + 2 + 2 + 1 + 1) + 3 + 2 + 1);
}

// Born twice, the boss walks its frames: the legs step and the shadows keep
// the leg points finite.
TEST(BigFootModel, TwoLivesWalkOnTheModel) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        SysShape::Model model(data, 0x40000, 1);
        Rig rig;
        rig.boss.model = &model;
        // So wide a territory keeps the boss from turning home during the walk.
        rig.parmSet.general.territoryRadius.value = 100000.0f;
        // The second life uses the same rig and model, so anything the first left behind would
        // show in it.
        for (int life = 0; life < 2; ++life) {
            rig.bear();
            rig.boss.machine.transit(&rig.boss, bf::kLand, nullptr);
            rig.key(1000);
            rig.boss.machine.exec(&rig.boss);
            rig.boss.machine.transit(&rig.boss, bf::kWalk, nullptr);
            // Set after the change to kWalk, so that a time chosen at the walk's start can't
            // replace it and end the walk within the 60 frames.
            rig.boss.walkTime = 1e9f;
            for (int frame = 0; frame < 60; ++frame) {
                rig.boss.doUpdate();
                rig.boss.calcModelMatrix();
            }
            HCHECK(!rig.boss.signals.sounds.empty());
            for (const auto& leg : rig.boss.legPoints)
                for (const Vector3f& p : leg) HCHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }));
}

// The managers mark every shape for the library: bits 12 to 15 become 2,
// the other bits stay.
TEST(BigFootModel, TheShapeFieldIsSetOnEveryShape) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        Q3DShapeTable& shapes = data->shapeTable;
        HCHECK(shapes.count > 0);
        std::vector<uint32_t> before;
        for (uint32_t i = 0; i < shapes.count; ++i) {
            // All four bits of the field are set beforehand, so merely adding the 2 would leave
            // 0xF000 instead of 0x2000. The low four bits are set to show that they survive.
            shapes.getShape(i)->flags |= 0xF00Fu;
            before.push_back(shapes.getShape(i)->flags);
        }
        Game::setBossShapeField(data);
        for (uint32_t i = 0; i < shapes.count; ++i) {
            HCHECK_EQ(shapes.getShape(i)->flags & 0xF000u, 0x2000u);
            HCHECK_EQ(shapes.getShape(i)->flags & ~0xF000u, before[i] & ~0xF000u);
        }
    }));
}

// In the encyclopedia the boss lands at its birth instead of staying hidden.
TEST(BigFoot, TheEncyclopediaBossLandsAtOnce) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    // The birth reads the mode to pick its first state, so the mode has to be set before bear.
    system.mMode = Game::GAME_MODE_ENCYCLOPEDIA;
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.state(), bf::kLand);
    system.mMode = Game::GAME_MODE_STORY;
    // The same boss born again in story mode must hide: the choice is made at each birth and not
    // kept from the last one.
    rig.bear();
    EXPECT_EQ(rig.state(), bf::kStay);
    // The system is a local of this test, and a later test in the same process would otherwise
    // find the pointer dangling.
    Game::gameSystem = nullptr;
}

// A colour animation of 80 frames: life picks frames 0 to 50; after the
// death key the rest plays at 30 frames a second and the shadows shrink to
// nothing in the same 30 frames.
TEST(BigFootModel, AfterDeathTheColourRunsOutAndTheShadowsShrinkWithIt) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        zbtest::TrkBlock block;
        block.frames = 80;
        // The bytes are left allocated until the child ends, so the animation connected to them
        // never outlives its data.
        auto* file = new zbtest::Bytes(zbtest::anmFile("brk1", {block.bytes()}));
        Sys::MatTevRegAnimation colour;
        colour.connect(file->data(), data, int32_t(file->size()));
        HCHECK(colour.getAnimation() != nullptr);
        Rig rig;
        rig.boss.matAnimator.start(&colour);
        rig.boss.life = 0.5f * bftest::kLife;
        rig.boss.updateMaterialAnimation();
        HCHECK_EQ(rig.boss.colourFrame, 25.0f);
        rig.boss.life = 0.0f;
        rig.boss.updateMaterialAnimation();
        HCHECK_EQ(rig.boss.colourFrame, 50.0f);
        // From here on the updates no longer take the frame from life, which stays 0 and would
        // hold it at 50.
        rig.boss.deathFade = true;
        rig.boss.appearScale = 1.0f;
        int frames = 0;
        // The limit of 100 ends the loop should the scale never reach 0; the count check below
        // then fails instead of the test hanging.
        while (rig.boss.appearScale > 0.0f && frames < 100) {
            rig.boss.updateMaterialAnimation();
            ++frames;
        }
        // From frame 50 to 80 is 30 frames at one a step. One more or less is allowed for rounding
        // in the summed scale.
        HCHECK(frames >= 29 && frames <= 31);
        HCHECK(std::fabs(rig.boss.colourFrame - 80.0f) <= 1.0f);
        // One update past the end: the frame must stop at the file's last and not run on.
        rig.boss.updateMaterialAnimation();
        HCHECK(rig.boss.colourFrame <= 80.0f);
    }));
}

namespace {

// The pellet managers with their treasures ("gem" unique, index 0; one
// plain treasure, index 1), the play data that records what is collected.
class BigFootTreasure : public testing::Test {
protected:
    void SetUp() override { bftest::makeTreasures(); }
    void TearDown() override { bftest::dropTreasures(); }
};

} // namespace

// A treasure still to be collected is all the death gives: the brood comes
// only with no treasure, or with one the play data holds as collected.
TEST_F(BigFootTreasure, TheDeathKeyBirthsTheBroodOnlyWhenNoUncollectedTreasureIsHeld) {
    struct Case {
        uint16_t code;
        bool collected;
        size_t births;
    } cases[] = {{0, false, 1}, {0x300, false, 0}, {0x301, false, 0}, {0x300, true, 1}};
    for (const Case& c : cases) {
        // Done in the parent before the child starts, so the child sees the treasure as collected.
        if (c.collected) bftest::collectTreasure(c.code & 0xFF);
        EXPECT_CHILD_OK(heaptest::inChild([c] {
            heaptest::makeRoot(4u << 20);
            Game::GeneralEnemyMgr general;
            HeardBroods eggBugs;
            general.mgrNodes.add(new Game::EnemyMgrNode(68, "TamagoMushi", &eggBugs));
            Rig rig;
            rig.bear();
            rig.boss.treasureCode = c.code;
            Game::generalEnemyMgr = &general;
            rig.boss.machine.transit(&rig.boss, bf::kDead, nullptr);
            rig.key(2);
            rig.boss.machine.exec(&rig.boss);
            Game::generalEnemyMgr = nullptr;
            HCHECK_EQ(eggBugs.asked.size(), c.births);
        })) << std::hex
            << c.code << " collected " << c.collected;
    }
}

namespace {

class BigFootColourFile : public zbtest::AssetsTreeTest {};

} // namespace

// The colour animation the manager loads from the disc is the one the boss
// plays: life picks its frames, and after death it runs out to the file's
// own last frame (80 here, not the 50 of life).
TEST_F(BigFootColourFile, TheManagersLoadedColourAnimationDrivesTheColourFrame) {
    zbtest::TrkBlock block;
    block.frames = 80;
    // The file has to be on the tree before the child starts, since the manager's loading there
    // looks it up by this path.
    tree.write("enemy/data/BigFoot/ooashi_model.brk", zbtest::anmFile("brk1", {block.bytes()}));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        bf::Mgr mgr(1, 1);
        // The model data is set by hand and before loadTexData, which connects the colour
        // animation to it.
        mgr.modelData = bftest::loadBigFootModel();
        mgr.loadTexData();
        HCHECK(mgr.colourAnimation.getAnimation() != nullptr);
        HCHECK_EQ(int(mgr.colourAnimation.getFrameMax()), 80);
        Rig rig;
        // The manager must be in place before the birth, which starts the manager's animation on
        // the boss.
        rig.boss.manager = &mgr;
        rig.bear();
        // The boss plays the manager's own object and not a copy, so the frames it counts are
        // those of the loaded file.
        HCHECK(rig.boss.matAnimator.animation == &mgr.colourAnimation);
        rig.boss.life = 0.25f * bftest::kLife;
        rig.boss.updateMaterialAnimation();
        // A quarter of life gives (1 - 0.25) * 50 = 37.5: life still spans 50 frames although the
        // file has 80.
        HCHECK_EQ(rig.boss.colourFrame, 37.5f);
        rig.boss.life = 0.0f;
        rig.boss.updateMaterialAnimation();
        HCHECK_EQ(rig.boss.colourFrame, 50.0f);
        rig.boss.deathFade = true;
        rig.boss.appearScale = 1.0f;
        int frames = 0;
        for (; rig.boss.appearScale > 0.0f && frames < 100; ++frames) rig.boss.updateMaterialAnimation();
        HCHECK(frames >= 29 && frames <= 31);
        HCHECK(std::fabs(rig.boss.colourFrame - 80.0f) <= 1.0f);
    }));
}
