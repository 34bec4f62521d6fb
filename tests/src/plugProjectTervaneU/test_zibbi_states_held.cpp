/*
 * Checks the states around a captain's hand: running to it, hanging from it, and being carried by
 * a rescuer out of water. Each test enters a state, runs a frame where the state has to look at
 * its captain or rescuer, and checks whether it goes on or falls back to walking. What a state
 * changes on the Zibbi itself, such as being pushable or colliding, has to be undone when it
 * leaves. The contact sounds, which pass through another creature's sound object, are checked here
 * too.
 */
#include <gtest/gtest.h>

#include "Game/Zibbi/ZibbiParms.h"
#include "tests/src/plugProjectTervaneU/zibbi_states_fixture.h"

namespace {

using Game::Navi;
using Game::Zibbi;
using statetest::ZibbiStatesTest;

class HeldTest : public ZibbiStatesTest {
protected:
    void SetUp() override {
        ZibbiStatesTest::SetUp();
        zibbi.mCaptain = &captain;
        // Running and hanging both end in walking as soon as the captain is in another state, so
        // it has to be waiting to throw before a test enters either.
        captainIn(Navi::kStateThrowWait);
    }
};

// Default reach 15 and running speed 120: beyond twice the reach it runs at
// twice its speed on top of the captain's.
TEST_F(HeldTest, AZibbiRunsToTheHandFasterFromAfar) {
    // The cases below are worked out from these defaults: twice the reach is 30, so 40 lies beyond
    // it, while 20 and 29 lie within it but outside the reach itself.
    ASSERT_EQ(captainParms.naviParms.grabReach.value, 15.0f);
    ASSERT_EQ(zibbi.zibbiParms().zibbiParms.runSpeed.value, 120.0f);
    // The captain's speed is 50, from sides of 30 and 40. It adds to the Zibbi's speed but not to
    // its direction: from 40 away the Zibbi runs at 50 + 240 = 290 straight along -x, with nothing
    // along z.
    captain.velocity = Vector3f(30.0f, 0.0f, 40.0f);
    struct Case {
        float distance;
        float speed;
    };
    for (const Case& c : {Case{40.0f, 50.0f + 240.0f}, Case{20.0f, 50.0f + 120.0f}, Case{29.0f, 50.0f + 120.0f}}) {
        captain.position = Vector3f(0.0f, 0.0f, 0.0f);
        zibbi.position = Vector3f(c.distance, 0.0f, 0.0f);
        enter(Zibbi::kStateGoHang);
        frame();
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateGoHang);
        EXPECT_NEAR(zibbi.targetVelocity.x, -c.speed, 0.01f) << c.distance;
        EXPECT_NEAR(zibbi.targetVelocity.z, 0.0f, 1e-4f);
        // Going back to walking makes the next pass enter the run afresh.
        enter(Zibbi::kStateWalk);
    }
}

TEST_F(HeldTest, ACaptainWhoStopsWaitingToThrowDropsRunningAndHeldZibbis) {
    for (auto id : {Zibbi::kStateGoHang, Zibbi::kStateHanged}) {
        enter(id);
        frame();
        EXPECT_EQ(zibbi.getStateID(), id);
        captainIn(Game::NSID_Dope);
        frame();
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk) << id;
        // The next pass needs the captain waiting again, or its first frame would already drop the
        // Zibbi.
        captainIn(Navi::kStateThrowWait);
    }
}

// The two states treat a missing captain differently: the run has no goal left and ends, while a
// hanging Zibbi stays as it is.
TEST_F(HeldTest, WithoutACaptainRunningEndsAndHangingStays) {
    zibbi.mCaptain = nullptr;
    enter(Zibbi::kStateGoHang);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    enter(Zibbi::kStateHanged);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateHanged);
}

TEST_F(HeldTest, ARunningZibbiIsUnpushableUntilItLeaves) {
    enter(Zibbi::kStateGoHang);
    EXPECT_FALSE(zibbi.isPushable());
    enter(Zibbi::kStateWalk);
    EXPECT_TRUE(zibbi.isPushable());
}

// Held, it collides with nobody and passes through captains and Zibbis.
TEST_F(HeldTest, AHeldZibbisCollisionReturnsWhenItLeaves) {
    Zibbi other;
    Game::Creature thing;
    for (auto id : {Zibbi::kStateHanged, Zibbi::kStateWaterHanged}) {
        // The velocity is set to something other than 0 on each pass, so the 0 below is the work
        // of the entry. No frame is run here, because a water-hanged Zibbi without a rescuer would
        // be walking after it.
        zibbi.velocity = Vector3f(1.0f, 2.0f, 3.0f);
        enter(id);
        EXPECT_FALSE(zibbi.isCollisionActive());
        EXPECT_EQ(zibbi.velocity.y, 0.0f);
        EXPECT_TRUE(zibbi.isMotion(36));
        EXPECT_TRUE(current().ignoresCollisionWith(&zibbi, &captain));
        EXPECT_TRUE(current().ignoresCollisionWith(&zibbi, &other));
        EXPECT_FALSE(current().ignoresCollisionWith(&zibbi, &thing));
        EXPECT_TRUE(current().throwable());
        enter(Zibbi::kStateWalk);
        EXPECT_TRUE(zibbi.isCollisionActive()) << id;
    }
}

TEST_F(HeldTest, HangingUpPlaysItsOwnSoundAndTheCaptainsHoldSound) {
    enter(Zibbi::kStateHanged);
    EXPECT_EQ(lastSound(), 10242u);
    // The Zibbi asks for the sound but it starts on the captain's object, which is why a thrown
    // Zibbi has to stop this same sound there.
    EXPECT_TRUE(zibbi.mSound->last.viaOther);
}

// The Zibbi and the captain answer their own sound objects; a contact
// sound goes to the other creature's object by its form (the other's own
// start, or a delay checker of the sound-effect manager for the flag true
// and channels 0-7); of a creature without one only the first form with
// false is kept, and nothing sounds.
TEST_F(HeldTest, AContactSoundGoesToTheOtherCreaturesSoundObjectByItsForm) {
    EXPECT_EQ(zibbi.getSoundObject(), zibbi.mSound);
    EXPECT_EQ(zibbi.getSoundCreatureObj(), zibbi.mSound);
    EXPECT_EQ(captain.getSoundObject(), captain.soundObj);
    Game::Creature thing;
    struct Case {
        Game::Creature* other;
        bool flagForm;
        bool flag;
        int channel;
        bool asked;
        int checker; // -1: the other's own start
    } const cases[] = {
        {&captain, true, false, 0, true, -1},   {&captain, true, true, 0, true, 0},
        {&captain, false, false, 3, true, 3},   {&captain, false, false, 9, true, -1},
        {&captain, false, false, -1, true, -1}, {&thing, true, false, 0, true, -1},
        {&thing, true, true, 0, false, 0},      {&thing, false, false, 3, false, 0},
        {nullptr, false, false, 3, false, 0},
    };
    // Each case gets its own id, so a sound left over from the case before cannot pass for the new
    // one.
    uint32_t id = 10280;
    for (const Case& c : cases) {
        const int before = zibbi.mSound->count;
        ++id;
        // The type of the third argument picks the overload, a bool for the flag and an int for
        // the channel. A conditional expression would turn the flag into an int and call the wrong
        // one.
        if (c.flagForm)
            zibbi.startContactSound(c.other, id, c.flag);
        else
            zibbi.startContactSound(c.other, id, c.channel);
        EXPECT_EQ(zibbi.mSound->count - before, c.asked ? 1 : 0) << id;
        // Nothing was asked for, so the last record still belongs to an earlier case.
        if (!c.asked) continue;
        EXPECT_EQ(zibbi.mSound->last.id, id);
        EXPECT_TRUE(zibbi.mSound->last.viaOther);
        // Channel 3 comes back as 3, while 9 and -1 lie outside 0-7 and come back as -1, the
        // other's own start.
        EXPECT_EQ(zibbi.mSound->last.channel, c.checker) << id;
    }
}

// Carried while the rescuer rescues and walks; otherwise dropped.
TEST_F(HeldTest, ARescuedZibbiIsCarriedOnlyWhileItsRescuerRescues) {
    Zibbi rescuer;
    birth(rescuer);
    struct Case {
        Zibbi::StateID rescuerState;
        int action;
        bool carried;
    };
    for (const Case& c :
         {Case{Zibbi::kStateWalk, ZibbiAI::ACT_Rescue, true}, Case{Zibbi::kStateWalk, ZibbiAI::ACT_Free, false},
          Case{Zibbi::kStateGoHang, ZibbiAI::ACT_Rescue, false}}) {
        rescuer.mFsm->start(&rescuer, c.rescuerState, nullptr);
        ZibbiAI::CreatureActionArg target(&zibbi);
        // The rescue action is given the Zibbi as its target; the free action takes no argument.
        rescuer.mBrain->start(c.action, c.action == ZibbiAI::ACT_Rescue ? &target : nullptr);
        Game::WaterHangedStateArg arg(&rescuer);
        enter(Zibbi::kStateWaterHanged, &arg);
        frame();
        EXPECT_EQ(zibbi.getStateID(), c.carried ? Zibbi::kStateWaterHanged : Zibbi::kStateWalk)
            << c.rescuerState << " " << c.action;
    }
    // Without an argument there is no rescuer, and the first frame drops the Zibbi.
    enter(Zibbi::kStateWaterHanged);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    rescuer.mCurrentState = nullptr;
}

} // namespace
