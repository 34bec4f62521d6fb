// The enemies' state table: registration into a fixed table, start and
// transit with their cleanup order, and ids the table does not hold.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Enemies/EnemyStateMachine.h"
#include "tests/support/test_enemy.h"

namespace {

// The ids of a table under test: its positions, and numbers outside it.
enum FsmTableID : int32_t {};
// The enum has a fixed underlying type, so any int32_t value is a valid FsmTableID even without
// enumerators. That lets the tests pass -1 or 7 without undefined behaviour.
constexpr FsmTableID fsmTableId(int number) { return FsmTableID(number); }

// Writes each entry and exit into a shared journal.
struct JournalState : Game::EnemyState<FsmTableID> {
    JournalState(int number, const char* name_, std::vector<std::string>& journal_)
        : EnemyState(fsmTableId(number), name_), journal(journal_) {}
    void init(Game::EnemyBase*, void* arg) override {
        journal.push_back(std::string("init ") + name);
        lastArg = arg;
    }
    void cleanup(Game::EnemyBase*) override { journal.push_back(std::string("cleanup ") + name); }
    void exec(Game::EnemyBase*) override { journal.push_back(std::string("exec ") + name); }
    std::vector<std::string>& journal;
    // Starts null, so a non-null value shows that init ran and was handed that very pointer.
    void* lastArg = nullptr;
};

// The machine holds plain pointers to the states in owned, and each state holds a reference to
// journal, so a Table must stay where it was built. The states sit behind unique_ptr, which keeps
// the references returned by add valid when the vector grows.
struct Table {
    explicit Table(int n) { machine.create(n); }
    JournalState& add(int number, const char* name) {
        // Ownership is taken before registration, so a state the machine refuses stays alive and
        // can still be examined through the returned reference.
        owned.push_back(std::make_unique<JournalState>(number, name, journal));
        machine.registerState(owned.back().get());
        return *owned.back();
    }
    Game::EnemyMachine<FsmTableID> machine;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<JournalState>> owned;
    zbtest::TestEnemy enemy;
};

} // namespace

TEST(EnemyStateMachine, AnEmptyTableIgnoresEveryRegistration) {
    Table t(0);
    t.add(0, "a");
    EXPECT_EQ(t.machine.registeredCount, 0);
    // A refused state is recognised by its machine pointer, which stays null because registration
    // stopped before linking it.
    EXPECT_EQ(t.owned[0]->machine, nullptr);
    EXPECT_EQ(t.machine.indexOf(fsmTableId(0)), -1);
}

TEST(EnemyStateMachine, ASurplusRegistrationIsIgnored) {
    Table t(2);
    t.add(0, "a");
    t.add(1, "b");
    // Id 1 is within range, but both entries are taken: the count is already 2 of 2, so the state
    // is refused for lack of room and idToIndex[1] keeps pointing at "b".
    JournalState& extra = t.add(1, "c");
    EXPECT_EQ(t.machine.registeredCount, 2);
    EXPECT_EQ(extra.machine, nullptr);
    EXPECT_EQ(t.machine.idToIndex[1], 1) << "the table keeps the state registered in time";
}

TEST(EnemyStateMachine, AnIdOutsideTheTableLeavesItsEntryToTheNextState) {
    // With three entries the valid ids are 0 to 2, so 3 and -1 are the nearest numbers outside on
    // either side.
    for (int bad : {3, -1}) {
        Table t(3);
        t.add(0, "a");
        JournalState& outside = t.add(bad, "outside");
        EXPECT_EQ(t.machine.registeredCount, 1) << bad;
        EXPECT_EQ(outside.machine, nullptr);
        JournalState& next = t.add(2, "next");
        // The count stayed at 1 after the outsider, so the next state is written to index 1. Its
        // id is 2, which shows that position and id are separate and that both maps must agree:
        // indexToID[1] is 2 and idToIndex[2] is 1.
        EXPECT_EQ(t.machine.states[1], &next) << "overwrites the entry the outsider held";
        EXPECT_EQ(t.machine.indexToID[1], 2);
        EXPECT_EQ(t.machine.idToIndex[2], 1);
        EXPECT_EQ(t.machine.registeredCount, 2);
    }
}

TEST(EnemyStateMachine, TheLaterOfTwoStatesUnderOneIdIsFound) {
    Table t(3);
    JournalState& first = t.add(1, "first");
    JournalState& second = t.add(1, "second");
    EXPECT_EQ(t.machine.states[0], &first);
    EXPECT_EQ(t.machine.states[1], &second);
    // Both states keep an entry, at 0 and 1, but the id has room for one index. The second
    // registration replaces 0 with 1, so start reaches "second".
    EXPECT_EQ(t.machine.idToIndex[1], 1);
    t.machine.start(&t.enemy, fsmTableId(1), nullptr);
    EXPECT_EQ(t.machine.getCurrName(&t.enemy), std::string("second"));
}

TEST(EnemyStateMachine, StartRunsNoCleanupAndATransitRecordsTheStateLeft) {
    Table t(4);
    t.add(0, "walk");
    t.add(3, "bite");
    // Before the first start the enemy has no current state, and both queries must answer with a
    // fallback.
    EXPECT_EQ(t.machine.getCurrID(&t.enemy), -1);
    EXPECT_EQ(t.machine.getCurrName(&t.enemy), std::string("no name"));
    int arg = 0;
    t.machine.start(&t.enemy, fsmTableId(0), &arg);
    EXPECT_EQ(t.owned[0]->lastArg, &arg);
    // Starting again over "walk" enters "bite" directly; the journal shows no "cleanup walk"
    // between the two init entries.
    t.machine.start(&t.enemy, fsmTableId(3), nullptr);
    EXPECT_EQ(t.machine.prevStateID, -1) << "start leaves the record alone";
    t.machine.transit(&t.enemy, fsmTableId(0), nullptr);
    EXPECT_EQ(t.machine.prevStateID, 3);
    // A transit to the current state is a full exit and entry, seen as "cleanup walk" followed by
    // "init walk".
    t.machine.transit(&t.enemy, fsmTableId(0), nullptr);
    t.machine.exec(&t.enemy);
    const std::vector<std::string> expected = {"init walk",    "init bite", "cleanup bite", "init walk",
                                               "cleanup walk", "init walk", "exec walk"};
    EXPECT_EQ(t.journal, expected);
    EXPECT_EQ(t.enemy.getStateNumber(), 0) << "the species machine's state lives in the enemy";
    EXPECT_EQ(t.machine.getCurrID(&t.enemy), 0);
}

TEST(EnemyStateMachine, AStateLeavesThroughItsMachine) {
    Table t(2);
    t.add(0, "a");
    t.add(1, "b");
    t.machine.start(&t.enemy, fsmTableId(0), nullptr);
    // The state forwards the request to the machine it was registered with, so the record of the
    // state left is kept here too.
    t.owned[0]->transit(&t.enemy, fsmTableId(1), nullptr);
    EXPECT_EQ(t.machine.getCurrID(&t.enemy), 1);
    EXPECT_EQ(t.machine.prevStateID, 0);
}

// A species' "no next state" keeps the state it is in, with one line per
// machine however often it comes.
TEST(EnemyStateMachine, ATransitToMinusOneKeepsTheStateAndSaysSoOnce) {
    Table t(2);
    t.add(0, "a");
    t.machine.machineName = "Fake::FSM";
    t.machine.start(&t.enemy, fsmTableId(0), nullptr);
    // One capture spans both transits, so the exact comparison also proves that the second prints
    // nothing.
    testing::internal::CaptureStdout();
    t.machine.transit(&t.enemy, fsmTableId(-1), nullptr);
    t.machine.transit(&t.enemy, fsmTableId(-1), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[Enemy] Fake::FSM: transit to no state (-1); the state stays\n");
    EXPECT_EQ(t.machine.getCurrID(&t.enemy), 0);
    EXPECT_EQ(t.journal, std::vector<std::string>{"init a"}) << "no cleanup, no new entry";
    Table other(1);
    other.add(0, "a");
    testing::internal::CaptureStdout();
    // start refuses -1 as well. Here there is no earlier state to keep, so the id remains -1.
    other.machine.start(&other.enemy, fsmTableId(-1), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << "each machine reports its own";
    EXPECT_EQ(other.machine.getCurrID(&other.enemy), -1);
}

TEST(EnemyStateMachineDeathTest, AnUnregisteredIdStopsNamingTheMachineAndTheId) {
    // 1 and 2 lie inside the table but have no state, while 7 and -2 lie outside it. -1 is left
    // out because it means "no state" and is tolerated.
    const int bad[] = {1, 2, 7, -2};
    for (int number : bad) {
        Table t(3);
        t.add(0, "a");
        t.machine.machineName = "Fake::FSM";
        // The death test runs the statement in a child process, so the loop goes on in the parent
        // after each stop.
        EXPECT_DEATH(t.machine.start(&t.enemy, fsmTableId(number), nullptr),
                     "Fake::FSM: no state registered under id " + std::to_string(number));
    }
}
