/*
 * Checks how a Zibbi's brain starts actions, ends them and chooses what comes next. Most cases put
 * a recording action into the brain's table, give it a fixed result and run the brain for a frame;
 * the current action id and the logged calls then show what happened. Captains are found through
 * the global cell pyramid, which the fixture installs and some cases rebuild for each captain.
 * Rules that stop the program are checked in death tests.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "brain_fixture.h"

namespace {

using braintest::install;
using braintest::Log;
using braintest::Recorder;
using Game::Zibbi;
using namespace ZibbiAI;

// Holds the pyramid that the global pointer refers to, so TearDown must clear that pointer before
// the fixture goes.
class BrainTest : public braintest::ZibbiFixture {
protected:
    void SetUp() override {
        ZibbiFixture::SetUp();
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(-1000, -1000, 2000, 2000), 108.0f);
        Game::cellPyramid = &pyramid;
    }
    void TearDown() override {
        Game::cellPyramid = nullptr;
        Game::cellPyramidResetForTest();
        Game::gameSystem = nullptr;
        ZibbiFixture::TearDown();
    }

    // A captain standing at (x, 0, 0), filed where the search finds him.
    void place(Game::Navi& navi, float x, int index) {
        // The index tells the first captain from the second, which decides the colours he may lead
        // in the battle.
        navi.mIndex = int16_t(index);
        navi.position = Vector3f(x, 0, 0);
        // Both are filled in by entry and not needed here.
        int layer;
        Rect<int> rect;
        pyramid.entry(&navi, Sys::Sphere(navi.position, 10.0f), layer, rect);
    }

    // Ends the action at `id` with `result` on the next frame; its follow-up
    // is to join the nearest captain.
    Recorder* endingAction(Zibbi& z, int id, int result, int followUp = FOLLOWUP_NearestCaptain) {
        Recorder* action = install(z, id, new Recorder(&z, "old", log, followUp));
        // The result is set before the start, so the first exec after this call already returns
        // it.
        action->result = result;
        z.mBrain->start(id, nullptr);
        // Clearing after the start drops the entries of the action's own init, leaving only what
        // the coming frames do.
        log.clear();
        return action;
    }

    Game::CellPyramid pyramid;
    // The recorders of one test write to the same log, so the order of calls between two actions
    // can be compared.
    Log log;
};

// The ids index this table directly, so an action added out of order would be started in place of
// another.
TEST_F(BrainTest, TableHoldsTheFourteenActionsInIdOrder) {
    struct Row {
        const char* name;
        int followUp;
    } const rows[ACT_COUNT] = {
        {"Formation", FOLLOWUP_Free},
        {"Free", FOLLOWUP_Stay},
        {"Enter", 0},
        {"Exit", 0},
        {"Carry", 0},
        {"Attack", FOLLOWUP_Free},
        {"BreakGate", 0},
        {"BreakRock", 0},
        {"Crop", FOLLOWUP_Free},
        {"Weed", 0},
        {"Bridge", 0},
        {"Teki", FOLLOWUP_Free},
        {"Rescue", FOLLOWUP_Free},
        {"Battle", 0},
    };
    Zibbi z;
    ASSERT_EQ(z.mBrain->mCount, ACT_COUNT);
    for (int id = 0; id < ACT_COUNT; ++id) {
        SCOPED_TRACE(id);
        EXPECT_STREQ(z.mBrain->mActions[id]->mName, rows[id].name);
        EXPECT_EQ(z.mBrain->mActions[id]->getFollowUp(), rows[id].followUp);
    }
    // All ACT_COUNT places are taken by now, and a further addAction stops on an assertion.
    EXPECT_DEATH(z.mBrain->addAction(nullptr), "Z2Assert");
}

// A dead Zibbi gets no action, and the one it had is not cleaned up.
TEST_F(BrainTest, StartingOnADeadZibbiAnswersZeroAndCleansNothingUp) {
    Zibbi z;
    birth(z);
    Recorder* running = install(z, ACT_Free, new Recorder(&z, "free", log));
    z.setAlive(false);
    for (int id = 0; id < ACT_COUNT; ++id) {
        SCOPED_TRACE(id);
        // A refused start leaves -1 behind, so the id is put back each round to give the next
        // start an action it could clean up.
        z.mBrain->mCurrentID = ACT_Free;
        EXPECT_EQ(z.mBrain->start(id, nullptr), 0);
        EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
        EXPECT_EQ(z.mBrain->getCurrAction(), nullptr);
    }
    // Empty after every id was tried: the recorder saw no cleanup.
    EXPECT_TRUE(running->log.empty());

    // Dying is not dead: the creature's alive flag decides.
    Zibbi dying;
    birth(dying);
    enter(dying, Zibbi::kStateDying);
    EXPECT_EQ(dying.mBrain->start(ACT_Free, nullptr), 0); // the free action's own answer
    EXPECT_EQ(dying.mBrain->getCurrActionID(), ACT_Free);
}

// Results outside the known set, here 3 and -1, count as still running.
TEST_F(BrainTest, OnlySuccessAndFailureEndAnAction) {
    struct Case {
        int result;
        bool ends;
    } const cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Zibbi z;
        birth(z);
        endingAction(z, ACT_Transport, c.result, FOLLOWUP_Free);
        z.mBrain->exec();
        // The second frame shows that a running action stays and that the follow-up is not
        // replaced in turn.
        z.mBrain->exec();
        EXPECT_EQ(z.mBrain->getCurrActionID(), c.ends ? ACT_Free : ACT_Transport);
    }
}

// The follow-up starts before the ended action's hook runs on the old object.
TEST_F(BrainTest, EndedActionsHookRunsAfterTheFollowUpsInit) {
    for (int result : {ACTEXEC_Success, ACTEXEC_Fail}) {
        Zibbi z;
        birth(z);
        // Replacing the free action with a recorder makes the follow-up's init show up in the log.
        install(z, ACT_Free, new Recorder(&z, "free", log));
        endingAction(z, ACT_Crop, result, FOLLOWUP_Free);
        z.mBrain->exec();
        const char* hook = result == ACTEXEC_Success ? "old:startEmotion" : "old:onFailure";
        // The old action is cleaned up before its hook is called, so a hook cannot count on
        // anything its cleanup released.
        EXPECT_EQ(log, (Log{"old:exec", "old:cleanup", "free:init", hook}));
    }
}

// Free answers "stay": with no new work it stays current without a new init.
TEST_F(BrainTest, StayingFollowUpKeepsTheEndedActionWithoutInit) {
    Zibbi z;
    birth(z);
    endingAction(z, ACT_Free, ACTEXEC_Fail, FOLLOWUP_Stay);
    z.mBrain->exec();
    z.mBrain->exec();
    // There is no cleanup either. The same object runs again the next frame, so an action that
    // stays must be able to go on after failing.
    EXPECT_EQ(log, (Log{"old:exec", "old:onFailure", "old:exec", "old:onFailure"}));
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Free);
}

// The limit itself is outside: 299.9 joins, 300 does not, and without a captain the Zibbi becomes
// free.
TEST_F(BrainTest, EndedActionJoinsACaptainCloserThan300) {
    struct Case {
        float distance;
        bool joins;
    } const cases[] = {{299.9f, true}, {300.0f, false}, {450.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Each case files a captain that lives for one round only, so the cells are rebuilt to
        // keep the last one out of the search.
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(-1000, -1000, 2000, 2000), 108.0f);
        Game::Navi navi;
        place(navi, c.distance, 0);
        Zibbi z;
        birth(z);
        endingAction(z, ACT_Transport, ACTEXEC_Success);
        z.mBrain->exec();
        if (c.joins) {
            EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Formation);
            EXPECT_EQ(z.mCaptain, &navi);
            EXPECT_EQ(static_cast<ActFormation*>(z.mBrain->getCurrAction())->mNavi, &navi);
        } else {
            EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Free);
            EXPECT_EQ(z.mCaptain, nullptr);
        }
    }
}

// Lets a case choose the section's current captain by setting a field.
struct CurrentCaptainSection : Game::BaseGameSection {
    int getCurrentNaviIndex() override { return current; }
    int current = 0;
};

// In the battle mode the first captain leads only red Zibbis, the second
// only blue ones; without a controller only the section's current captain
// takes any.
TEST_F(BrainTest, NearestCaptainByColourAndControl) {
    CurrentCaptainSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    struct Case {
        int mode, colour, index, current;
        bool controlled, taken;
    } const cases[] = {
        {Game::GAME_MODE_VERSUS, Zibbi::Blue, 0, 0, true, false},
        {Game::GAME_MODE_VERSUS, Zibbi::Blue, 1, 1, true, true},
        {Game::GAME_MODE_VERSUS, Zibbi::Red, 0, 0, true, true},
        {Game::GAME_MODE_VERSUS, Zibbi::Red, 1, 1, true, false},
        {Game::GAME_MODE_VERSUS, Zibbi::Yellow, 0, 0, true, false},
        {Game::GAME_MODE_STORY, Zibbi::Blue, 0, 0, true, true},
        {Game::GAME_MODE_STORY, Zibbi::Blue, 1, 0, false, false},
        {Game::GAME_MODE_STORY, Zibbi::Blue, 1, 1, false, true},
    };
    // Only its address is used, as a controller that is not null. It is no real Controller and
    // must not be read through.
    int controller = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " colour " << c.colour << " captain " << c.index);
        Game::cellPyramidResetForTest();
        pyramid.create(Rectf(-1000, -1000, 2000, 2000), 108.0f);
        system.mMode = c.mode;
        section.current = c.current;
        Game::Navi navi;
        navi.mController = c.controlled ? reinterpret_cast<Controller*>(&controller) : nullptr;
        // Well inside the joining distance of 300, so colour and control alone decide.
        place(navi, 50.0f, c.index);
        Zibbi z;
        birth(z, c.colour);
        EXPECT_EQ(z.mBrain->findNearestNavi(), c.taken ? &navi : nullptr);
    }
    // The system and the section are locals, so the global must let go of them before they are
    // destroyed.
    Game::gameSystem = nullptr;
}

TEST_F(BrainTest, CheeringActionsEnterEmotionAfterSuccess) {
    for (int id : {ACT_Transport, ACT_Attack, ACT_BreakGate, ACT_Battle}) {
        SCOPED_TRACE(id);
        Zibbi z;
        birth(z);
        // The hook is called directly, without running the action. These four enter the emotion
        // state, while the rock action below leaves the Zibbi walking.
        z.mBrain->mActions[id]->startEmotion();
        EXPECT_EQ(z.getStateID(), Zibbi::kStateEmotion);
    }
    Zibbi z;
    birth(z);
    z.mBrain->mActions[ACT_BreakRock]->startEmotion();
    EXPECT_EQ(z.getStateID(), Zibbi::kStateWalk);
}

// Each death test runs in a process of its own, so the Zibbi is unharmed for the next one. A wrong
// argument, a missing one and an id below zero all stop on an assertion.
TEST_F(BrainTest, FormationRefusesAnArgumentOfAnotherName) {
    Zibbi z;
    birth(z);
    ActAttackArg wrong;
    EXPECT_DEATH(z.mBrain->start(ACT_Formation, &wrong), "Z2Assert");
    EXPECT_DEATH(z.mBrain->start(ACT_Formation, nullptr), "Z2Assert");
    EXPECT_DEATH(z.mBrain->start(-1, nullptr), "Z2Assert");
}

} // namespace
