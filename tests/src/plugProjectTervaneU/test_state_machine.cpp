/*
 * Checks the order in which a state machine calls init, exec and cleanup, and how it treats ids it
 * has no state for. Each test drives a Machine on an Owner, whose log collects one line per state
 * call and whose mCurrentState shows where the machine stands. Tests that expect an assert run
 * that call in a child process, so the machine in the test itself goes on unchanged.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/StateMachine.h"

namespace {

struct Owner;
// Ids 0 to 2 have states; 3 lies in the table without one, 4 past it.
enum StepID : int { kNoStep = -1, kStep0 = 0, kStep1 = 1, kStep2 = 2, kUnbuilt = 3, kPastTable = 4 };
using State = Game::FSMState<Owner, StepID>;

struct Owner {
    State* mCurrentState = nullptr;
    std::vector<std::string> log;
};

struct NamedArg : Game::StateArg {
    int value = 0;
};

class LoggingState final : public State {
public:
    explicit LoggingState(StepID id) : State(id) {}
    void init(Owner* o, Game::StateArg* arg) override {
        // A logged -1 means no argument came. The cast is unchecked, so an argument passed to
        // these states must be a NamedArg.
        int v = arg ? static_cast<NamedArg*>(arg)->value : -1;
        o->log.push_back("init " + std::to_string(mId) + " " + std::to_string(v));
    }
    void exec(Owner* o) override {
        o->log.push_back("exec " + std::to_string(mId));
        // Logged before the change, so "exec 0" comes ahead of "cleanup 0".
        if (nextOnExec != kNoStep) transit(o, nextOnExec, nullptr);
    }
    void cleanup(Owner* o) override { o->log.push_back("cleanup " + std::to_string(mId)); }

    StepID nextOnExec = kNoStep;
};

// A machine with ids 0, 1 and 2 registered out of order, and id 3 never.
class Machine final : public Game::StateMachine<Owner, StepID> {
public:
    Machine() : s0(kStep0), s1(kStep1), s2(kStep2) {
        create(4);
        // The order matters to the index checks: id 2 gets index 0, id 0 index 1 and id 1 index 2.
        registerState(&s2);
        registerState(&s0);
        registerState(&s1);
    }
    LoggingState s0, s1, s2;
};

using Log = std::vector<std::string>;

TEST(StateMachine, TransitToTheOwnIdCleansUpThenEntersTheSameState) {
    Machine m;
    Owner o;
    m.start(&o, kStep1, nullptr);
    NamedArg arg;
    arg.value = 7;
    m.transit(&o, kStep1, &arg);
    EXPECT_EQ(o.log, (Log{"init 1 -1", "cleanup 1", "init 1 7"}));
    EXPECT_EQ(o.mCurrentState, &m.s1);
    // The state left is recorded even when it is the one entered again.
    EXPECT_EQ(m.mPreviousID, 1);
}

TEST(StateMachine, StartForgetsTheOldStateWithoutCleaningItUp) {
    Machine m;
    Owner o;
    m.start(&o, kStep0, nullptr);
    m.start(&o, kStep2, nullptr);
    EXPECT_EQ(o.log, (Log{"init 0 -1", "init 2 -1"}));
    // Only a transit records the state left; two starts in a row leave it at -1.
    EXPECT_EQ(m.mPreviousID, -1);
}

TEST(StateMachine, PreviousIdIsTheStateLeftAndTheTableMapsIdsToRegistrationOrder) {
    Machine m;
    Owner o;
    m.start(&o, kStep2, nullptr);
    m.transit(&o, kStep0, nullptr);
    EXPECT_EQ(m.mPreviousID, 2);
    EXPECT_EQ(m.indexOf(kStep2), 0);
    EXPECT_EQ(m.indexOf(kStep0), 1);
    // The reverse lookup: the third state registered has id 1.
    EXPECT_EQ(m.mIndexToID[2], 1);
    EXPECT_EQ(m.mCount, 3);
}

TEST(StateMachine, AStateChangingFromItsExecIsCurrentWhenExecReturns) {
    Machine m;
    Owner o;
    m.exec(&o); // no state yet: nothing runs
    m.start(&o, kStep0, nullptr);
    m.s0.nextOnExec = kStep2;
    m.exec(&o);
    EXPECT_EQ(o.mCurrentState, &m.s2);
    EXPECT_EQ(o.log, (Log{"init 0 -1", "exec 0", "cleanup 0", "init 2 -1"}));
}

TEST(StateMachineDeathTest, AnUnregisteredOrOutOfRangeIdIsNeverEntered) {
    Machine m;
    Owner o;
    m.start(&o, kStep0, nullptr);
    for (StepID id : {kUnbuilt, kPastTable, kNoStep}) {
        EXPECT_DEATH(m.transit(&o, id, nullptr), "Z2Assert") << id;
        EXPECT_EQ(o.mCurrentState, &m.s0);
    }
}

TEST(StateMachineDeathTest, AStateTheTableHasNoRoomForStopsTheGame) {
    Machine m; // four entries, three taken
    LoggingState past(kPastTable);
    // One entry is still free, but id 4 is outside 0 to 3.
    EXPECT_DEATH(m.registerState(&past), "Z2Assert");
    LoggingState fourth(kUnbuilt), fifth(kUnbuilt);
    // Takes the last entry, so the next call fails for lack of room although its id is in range.
    m.registerState(&fourth);
    EXPECT_DEATH(m.registerState(&fifth), "Z2Assert");
}

TEST(StateMachine, TheNamedOptionsLeaveOutAStatePastTheTableAndKeepTheStateOnNone) {
    Machine m;
    // Set after the constructor has registered its three states, so the rules govern only the
    // calls below.
    m.overflowRule = Game::StateOverflowRule::Ignore;
    m.unknownRule = Game::UnknownStateRule::NoneKeepsState;
    LoggingState past(kPastTable);
    m.registerState(&past);
    EXPECT_EQ(m.mCount, 3);
    EXPECT_EQ(past.mStateMachine, nullptr);
    Owner o;
    m.start(&o, kStep0, nullptr);
    m.transit(&o, kNoStep, nullptr);
    EXPECT_EQ(o.mCurrentState, &m.s0);
    EXPECT_EQ(o.log, (Log{"init 0 -1"})) << "no cleanup: the state stays";
    EXPECT_DEATH(m.transit(&o, kUnbuilt, nullptr), "Z2Assert") << "only -1 is kept";
}

} // namespace
