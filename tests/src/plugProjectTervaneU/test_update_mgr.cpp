/*
 * Checks how UpdateMgr spreads its members over slots and lets one slot run per frame. create
 * fixes the number of slots, init then places a context in one, updatable asks whether its turn
 * has come, and update passes the turn on at the end of the frame. Joining and leaving must keep
 * the count of each slot and the total in step.
 */
#include <gtest/gtest.h>

#include "Game/updateMgr.h"

namespace {

using Game::UpdateContext;
using Game::UpdateMgr;

TEST(UpdateMgr, CreateZeroMakesOneSlotSoEveryMemberRunsEveryFrame) {
    UpdateMgr mgr;
    mgr.create(0);
    EXPECT_EQ(mgr.mSlotCount, 1);
    UpdateContext a, b;
    a.init(&mgr);
    b.init(&mgr);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(a.updatable());
        EXPECT_TRUE(b.updatable());
        mgr.update();
    }
}

TEST(UpdateMgr, SevenMembersSpreadThreeTwoTwoAndALeaverSlotIsRefilledFirst) {
    UpdateMgr mgr;
    mgr.create(3);
    UpdateContext members[7];
    for (UpdateContext& m : members) m.init(&mgr);
    EXPECT_EQ(mgr.mMembersPerSlot[0], 3);
    EXPECT_EQ(mgr.mMembersPerSlot[1], 2);
    EXPECT_EQ(mgr.mMembersPerSlot[2], 2);
    EXPECT_EQ(mgr.mMemberTotal, 7);

    ASSERT_EQ(members[3].mSlotID, 0);
    // The exit leaves the slots at 2, 2, 2, and the newcomer brings slot 0 back to 3.
    members[3].exit();
    EXPECT_EQ(members[3].mMgr, nullptr);
    EXPECT_EQ(mgr.mMemberTotal, 6);

    UpdateContext late;
    late.init(&mgr);
    EXPECT_EQ(late.mSlotID, 0);
    EXPECT_EQ(mgr.mMembersPerSlot[0], 3);
}

TEST(UpdateMgr, OnlyTheCurrentSlotRunsAndTheSlotsTakeTurns) {
    UpdateMgr mgr;
    mgr.create(3);
    UpdateContext members[3];
    for (UpdateContext& m : members) m.init(&mgr);
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 3; ++i) {
            // Member i sits in slot i and so runs in frames i and i + 3; six frames go round
            // twice.
            EXPECT_EQ(members[i].updatable(), i == frame % 3) << "frame " << frame;
            EXPECT_EQ(mgr.isUpdatable(&members[i]), i == frame % 3);
        }
        mgr.update();
    }
    EXPECT_FALSE(mgr.isUpdatable(nullptr));
}

TEST(UpdateMgr, AlwaysUpdatedTakesNoSlotAndRunsEvenWithoutAManager) {
    UpdateContext loose;
    loose.mAlwaysUpdated = true;
    EXPECT_TRUE(loose.updatable());

    UpdateMgr mgr;
    mgr.create(4);
    loose.init(&mgr);
    EXPECT_EQ(loose.mSlotID, -1);
    EXPECT_EQ(mgr.mMemberTotal, 0);
    // The manager's own question ignores the flag.
    EXPECT_FALSE(mgr.isUpdatable(&loose));
}

TEST(UpdateMgr, JoiningAgainGivesTheHeldSlotBackFirst) {
    UpdateMgr mgr;
    mgr.create(2);
    UpdateContext a;
    a.init(&mgr);
    a.init(&mgr);
    // If the first slot were not given back, the total would be 2 and slot 1 would be taken.
    EXPECT_EQ(mgr.mMemberTotal, 1);
    EXPECT_EQ(a.mSlotID, 0);
}

TEST(UpdateMgrDeathTest, ASlotOutsideTheManagerStopsTheGame) {
    UpdateMgr mgr;
    mgr.create(2);
    UpdateContext stray;
    // Set by hand, without a join: the manager has only slots 0 and 1, so there is no slot 5 to
    // give back.
    stray.mSlotID = 5;
    EXPECT_DEATH(stray.init(&mgr), "mail to \\[0-2\\] 5");
}

} // namespace
