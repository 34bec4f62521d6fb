/*
 * Checks the captain's state machine from three sides: the fixed answers of its registered states,
 * the order of calls when states change, and the stop on a bad id. The first test compares a real
 * machine with a table of expected answers. The transition tests swap three real states for
 * recorders that share one log, so a single string shows which init and cleanup ran and in what
 * order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviState.h"

namespace {

using namespace Game;

// Every state id is registered at its own index with the answers the game
// asks of it.
TEST(NaviFSM, TwentySevenStatesWithTheirAnswers) {
    Navi navi;
    NaviFSM& fsm = *navi.mFsm;
    ASSERT_EQ(fsm.mCount, 27);
    struct Answers {
        bool invincible, pressable, callable, changeable, vsCard;
    };
    // Each row starts with the common answers, and the loops below flip only the exceptions.
    // NSID_Absorb is in three of the lists, so it ends up invincible, not pressable and closed to
    // cards.
    std::vector<Answers> expected(27, Answers{false, true, false, false, true});
    for (auto id : {NSID_Dope, NSID_Nuku, NSID_Container, NSID_Absorb, NSID_Damaged, NSID_Pressed, NSID_Dead})
        expected[id].invincible = true;
    for (auto id : {NSID_Sarai, NSID_SaraiExit, NSID_Absorb, NSID_Pressed, NSID_FallMeck, NSID_Dead})
        expected[id].pressable = false;
    for (auto id : {NSID_Walk, NSID_Pellet}) expected[id].callable = true;
    for (auto id : {NSID_Walk, NSID_Follow}) expected[id].changeable = true;
    for (auto id : {NSID_Flick, NSID_Damaged, NSID_Pressed, NSID_KokeDamage, NSID_Dead, NSID_Stuck, NSID_Absorb})
        expected[id].vsCard = false;
    for (int number = 0; number < 27; ++number) {
        const auto id = stateIdAt<NaviStateID>(number);
        NaviState* s = fsm.getState(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->mId, id);
        EXPECT_EQ(fsm.mIndexToID[id], id);
        EXPECT_EQ(s->invincible(&navi), expected[id].invincible) << id;
        EXPECT_EQ(s->pressable(), expected[id].pressable) << id;
        EXPECT_EQ(s->callable(), expected[id].callable) << id;
        EXPECT_EQ(s->changeable(), expected[id].changeable) << id;
        EXPECT_EQ(s->vsCardUsable(), expected[id].vsCard) << id;
    }
    // Looking states up starts none of them, so the machine still has no current state and nothing
    // remembered.
    EXPECT_EQ(fsm.lastWalkFollowId, -1);
    EXPECT_EQ(navi.getStateID(), -1);
}

// A state that writes down what the machine calls on it.
struct RecordingState : NaviState {
    // The log is held by reference, so calls on different states land in one string in the order
    // they happen.
    RecordingState(NaviStateID id, std::string& log_) : NaviState(id), log(log_) {}
    void init(Navi*, StateArg*) override { log += "init" + std::to_string(mId) + " "; }
    void cleanup(Navi*) override { log += "cleanup" + std::to_string(mId) + " "; }
    std::string& log;
};

class NaviTransit : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto id : {NSID_Walk, NSID_Follow, NSID_Damaged}) {
            // The slot can be indexed by id because every state sits at its own id. The swap comes
            // before any start, so the deleted state is never the current one.
            delete fsm().mStates[id];
            fsm().mStates[id] = new RecordingState(id, log);
        }
    }
    NaviFSM& fsm() { return *navi.mFsm; }
    Navi navi;
    std::string log;
};

TEST_F(NaviTransit, LeavingFollowForDamagedRemembersFollow) {
    fsm().start(&navi, NSID_Follow, nullptr);
    EXPECT_EQ(fsm().prevStateId(), -1);
    navi.transit(NSID_Damaged, nullptr);
    EXPECT_EQ(fsm().lastWalkFollowId, 1);
    EXPECT_EQ(fsm().prevStateId(), 1);
    navi.transit(NSID_Walk, nullptr);
    EXPECT_EQ(fsm().prevStateId(), 13);
    // Leaving Damaged replaces the previous id but not this one: it still holds Follow (1),
    // although Walk has just been entered.
    EXPECT_EQ(fsm().lastWalkFollowId, 1);
    EXPECT_EQ(log, "init1 cleanup1 init13 cleanup13 init0 ");
}

TEST_F(NaviTransit, StartDropsTheOldStateWithoutCleanup) {
    fsm().start(&navi, NSID_Walk, nullptr);
    fsm().start(&navi, NSID_Walk, nullptr);
    // A restart is not a leave: Walk was current, yet it is not remembered.
    EXPECT_EQ(fsm().lastWalkFollowId, -1);
    EXPECT_EQ(log, "init0 init0 ");
}

TEST_F(NaviTransit, ToTheCurrentStateRunsCleanupThenInit) {
    fsm().start(&navi, NSID_Damaged, nullptr);
    navi.transit(NSID_Damaged, nullptr);
    EXPECT_EQ(log, "init13 cleanup13 init13 ");
    EXPECT_EQ(fsm().prevStateId(), 13);
}

// An id outside the table, or one no state was registered under, stops the
// game naming the id rather than switch to garbage.
TEST(NaviFSMDeath, UnregisteredIdStopsWithTheId) {
    Navi navi;
    // The ids run from 0 to 26, so 27 is the first past the end.
    EXPECT_DEATH(navi.transit(NSID_StateCount, nullptr), "NaviFSM: no state 27");
    EXPECT_DEATH(navi.transit(NSID_None, nullptr), "NaviFSM: no state -1");
    // Id 5 is in range, so only its emptied map entry can stop this transit.
    navi.mFsm->mIdToIndex[5] = -1;
    EXPECT_DEATH(navi.transit(NSID_Throw, nullptr), "NaviFSM: no state 5");
}

} // namespace
