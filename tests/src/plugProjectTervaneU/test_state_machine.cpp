#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/StateMachine.h"

namespace {

struct Owner;
using State = Game::FSMState<Owner>;

struct Owner {
    State* mCurrentState = nullptr;
    std::vector<std::string> log;
};

struct NamedArg : Game::StateArg {
    int value = 0;
};

class LoggingState final : public State {
public:
    explicit LoggingState(int id) : State(id) {}
    void init(Owner* o, Game::StateArg* arg) override {
        int v = arg ? static_cast<NamedArg*>(arg)->value : -1;
        o->log.push_back("init " + std::to_string(mId) + " " + std::to_string(v));
    }
    void exec(Owner* o) override {
        o->log.push_back("exec " + std::to_string(mId));
        if (nextOnExec >= 0) transit(o, nextOnExec, nullptr);
    }
    void cleanup(Owner* o) override { o->log.push_back("cleanup " + std::to_string(mId)); }

    int nextOnExec = -1;
};

// A machine with ids 0, 1 and 2 registered out of order, and id 3 never.
class Machine final : public Game::StateMachine<Owner> {
public:
    Machine() : s0(0), s1(1), s2(2) {
        create(4);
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
    m.start(&o, 1, nullptr);
    NamedArg arg;
    arg.value = 7;
    m.transit(&o, 1, &arg);
    EXPECT_EQ(o.log, (Log{"init 1 -1", "cleanup 1", "init 1 7"}));
    EXPECT_EQ(o.mCurrentState, &m.s1);
    EXPECT_EQ(m.mPreviousID, 1);
}

TEST(StateMachine, StartForgetsTheOldStateWithoutCleaningItUp) {
    Machine m;
    Owner o;
    m.start(&o, 0, nullptr);
    m.start(&o, 2, nullptr);
    EXPECT_EQ(o.log, (Log{"init 0 -1", "init 2 -1"}));
    EXPECT_EQ(m.mPreviousID, -1);
}

TEST(StateMachine, PreviousIdIsTheStateLeftAndTheTableMapsIdsToRegistrationOrder) {
    Machine m;
    Owner o;
    m.start(&o, 2, nullptr);
    m.transit(&o, 0, nullptr);
    EXPECT_EQ(m.mPreviousID, 2);
    EXPECT_EQ(m.indexOf(2), 0);
    EXPECT_EQ(m.indexOf(0), 1);
    EXPECT_EQ(m.mIndexToID[2], 1);
    EXPECT_EQ(m.mCount, 3);
}

TEST(StateMachine, AStateChangingFromItsExecIsCurrentWhenExecReturns) {
    Machine m;
    Owner o;
    m.exec(&o); // no state yet: nothing runs
    m.start(&o, 0, nullptr);
    m.s0.nextOnExec = 2;
    m.exec(&o);
    EXPECT_EQ(o.mCurrentState, &m.s2);
    EXPECT_EQ(o.log, (Log{"init 0 -1", "exec 0", "cleanup 0", "init 2 -1"}));
}

TEST(StateMachineDeathTest, AnUnregisteredOrOutOfRangeIdIsNeverEntered) {
    Machine m;
    Owner o;
    m.start(&o, 0, nullptr);
    for (int id : {3, 4, -1}) {
        EXPECT_DEATH(m.transit(&o, id, nullptr), "Z2Assert") << id;
        EXPECT_EQ(o.mCurrentState, &m.s0);
    }
}

} // namespace
