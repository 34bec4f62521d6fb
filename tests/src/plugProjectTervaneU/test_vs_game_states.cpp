// The two-player and challenge section's framing states: the captains
// screen before the stage select, the choice of a stage, the floor load's
// wait and the challenge result's records.
#include <gtest/gtest.h>

#include "Game/CommonSaveData.h"
#include "Game/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/VsGameStates.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "pellet_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/stand_in_system.h"

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;
using Game::VsGame::VsScreens;

// Counts the loader calls made through countFloorLoad. SetUp sets it back to 0, so a test never
// sees the calls of the one before.
int g_floorLoads = 0;
void countFloorLoad(VsGameSection*) { ++g_floorLoads; }

class VsStates : public pellettest::PelletMgrFixture {
protected:
    // The base fixture goes first, then the globals the states read are pointed at this fixture's
    // own members. The frame step of 1/30 second is what the battle's wait is measured in below.
    void SetUp() override {
        PelletMgrFixture::SetUp();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->commonSaveData = &common;
        Screen::game2DMgr = &screens;
        Game::VsGame::vsScreens() = VsScreens{};
        // Replaces the loader that calls setupFloatMemory, so the load state runs without building
        // a floor.
        Game::VsGame::LoadState::floorLoader = countFloorLoad;
        g_floorLoads = 0;
    }
    void TearDown() override {
        // The loader is put back for whatever runs later in the same program, and the two globals
        // are nulled because screens and the system set up for this test must not be used beyond
        // it.
        Game::VsGame::LoadState::floorLoader = [](VsGameSection* s) { s->setupFloatMemory(); };
        Screen::game2DMgr = nullptr;
        sys = nullptr;
        PelletMgrFixture::TearDown();
    }
    // A section whose machine is started in the title state.
    void startIn(VsGameSection& section) {
        section.fsm = new FSM;
        section.fsm->init(&section);
        section.fsm->start(&section, FSM::kTitle, nullptr);
    }
    // Gives -1 when the section has no current state, so a check on a section that has not started
    // fails by value instead of reading through null.
    int stateOf(VsGameSection& section) { return section.mCurrentState ? section.mCurrentState->mId : -1; }
    // Stage records for the lists: `count` of them, stage numbers from 1.
    void addChallengeStages(VsGameSection& section, int count) {
        section.challengeStages = new Game::ChallengeGame::StageList;
        for (int i = 0; i < count; ++i) {
            auto* stage = new Game::ChallengeGame::StageData;
            // Numbers start at 1 and indices at 0, so index 2 holds stage number 3.
            stage->stageNumber = i + 1;
            stage->sprayCount0 = 2;
            section.challengeStages->root.add(stage);
        }
    }
    Game::CommonSaveData common;
    Screen::Game2DMgr screens;
};

TEST_F(VsStates, ABackedOutCaptainsScreenQuitsWithoutTheStageSelect) {
    VsGameSection section(false);
    startIn(section);
    // A result of 0 is the captains screen being backed out of. The answer is in place before the
    // first step, and the four steps go one beyond what the next test needs to reach the stage
    // select, so a late opening would show up.
    screens.captainsResult = 0;
    for (int i = 0; i < 4; ++i) section.fsm->exec(&section);
    EXPECT_EQ(screens.captainsOpens, 1);
    EXPECT_TRUE(section.leaving);
    EXPECT_EQ(Game::VsGame::vsScreens().selectOpens, 0);
    EXPECT_EQ(stateOf(section), FSM::kTitle);
}

TEST_F(VsStates, AChosenChallengeStageLoadsAndPlayStartsWhenLoadingEnds) {
    VsGameSection section(false);
    addChallengeStages(section, 3);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    startIn(section);
    // Three steps bring the title state past the captains screen to an open stage select. The
    // choice is written after that, as a player's would be.
    for (int i = 0; i < 3; ++i) section.fsm->exec(&section);
    VsScreens& vs = Game::VsGame::vsScreens();
    ASSERT_EQ(vs.selectOpens, 1);
    // The choice is a zero-based index: 2 picks the third record, whose number 3 gives the floor
    // tag c_03. Play type 1 turns the one-player challenge set above into the two-player mode.
    vs.selectStage = 2;
    vs.selectPlayType = 1;
    vs.selectResult = 3;
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kLoad);
    EXPECT_EQ(section.challengeStageIndex, 2);
    EXPECT_EQ(system.mMode, Game::GAME_MODE_CHALLENGE_2P);
    // The first step in the load state has run the loader once by its end, and the next one goes
    // on to the game. A challenge has no timed wait here, unlike the battle load below.
    section.fsm->exec(&section);
    EXPECT_EQ(g_floorLoads, 1);
    EXPECT_STREQ(vs.floorTag, "c_03");
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kGame);
}

TEST_F(VsStates, AStageIndexWithoutARecordStops) {
    VsGameSection section(false);
    addChallengeStages(section, 1);
    startIn(section);
    for (int i = 0; i < 3; ++i) section.fsm->exec(&section);
    // With one record, 0 is the sole valid index. An index of 4 must stop with a message that
    // names it rather than read past the list.
    Game::VsGame::vsScreens().selectStage = 4;
    Game::VsGame::vsScreens().selectResult = 3;
    EXPECT_TRUE(panicsWith([&] { section.fsm->exec(&section); }, "illegal stage index 4"));
}

// A battle's floor screen stays 15 seconds when nobody presses on.
TEST_F(VsStates, TheBattleLoadWaitsFifteenSecondsWithoutAPress) {
    VsGameSection section(true);
    setMode(Game::GAME_MODE_VERSUS);
    startIn(section);
    Game::VsGame::LoadArg arg(0, false);
    // Goes straight to the load state, so neither the captains screen nor the stage select has to
    // be answered first.
    section.fsm->transit(&section, FSM::kLoad, &arg);
    // This step runs the floor load and is left out of the count, so frames measures the wait that
    // follows it.
    section.fsm->exec(&section);
    int frames = 0;
    // The cap of 1000 ends the loop if the state never changes. The range check below then fails
    // instead of the test hanging.
    while (stateOf(section) == FSM::kLoad && frames < 1000) {
        section.fsm->exec(&section);
        ++frames;
    }
    EXPECT_TRUE(Game::VsGame::vsScreens().floorLoaded);
    // 15 seconds at 30 steps a second are 450 frames. The small range allows for rounding when
    // 1/30 is summed and for the step in which the change happens.
    EXPECT_GE(frames, 449);
    EXPECT_LE(frames, 452);
    EXPECT_EQ(stateOf(section), FSM::kGame);
}

TEST(VsStick, TheEditNumberChangesOnlyPastHalfDeflection) {
    const struct {
        float x, y, deflection;
        int edit;
    } cases[] = {
        {1.0f, 0.0f, 0.51f, 0},  {0.0f, 1.0f, 0.9f, 1},  {-1.0f, 0.1f, 0.7f, 2},
        {0.1f, -1.0f, 0.6f, -1}, {1.0f, 0.0f, 0.5f, -2}, {0.0f, 0.0f, 0.0f, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::VsGame::editNumberFromStick(c.x, c.y, c.deflection), c.edit) << c.x << "," << c.y;
}

struct ResultCase : VsStates {
    Game::VsGame::ResultState result;
    // Drives the result state directly, without the machine. The counters in GameStat are cleared
    // first because they are global and could carry over into the result; init must come before
    // fillResult, as it takes in whether the stage was cleared.
    void fill(VsGameSection& section, bool cleared) {
        Game::GameStat::clearAll();
        Game::VsGame::ResultArg arg(cleared);
        result.init(&section, &arg);
        result.fillResult(&section);
    }
};

// A first clear opens exactly the first stage not yet open, even when the
// cleared one is not the last open stage.
TEST_F(ResultCase, AFirstClearOpensTheFirstUnopenedStage) {
    VsGameSection section(false);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    section.challengeStageIndex = 1;
    section.timeLeft = 42.7f;
    section.score = 3;
    section.noLoss = false;
    // Stage 7 is opened out of order to leave a gap. The clear must fill the gap at 5, the first
    // closed stage, and not go on from 7 or from the cleared stage 1.
    common.setOpen(7);
    fill(section, true);
    EXPECT_TRUE(common.isOpen(5));
    EXPECT_FALSE(common.isOpen(6));
    EXPECT_TRUE(common.isCleared(1));
    EXPECT_FALSE(common.isComplete(1));
    EXPECT_EQ(result.result.flags, Game::VsGame::ChallengeResult::kOnePlayer | Game::VsGame::ChallengeResult::kCleared);
    // The time is cut to whole seconds, 42.7 to 42, and each score point counts ten, 3 to 30. With
    // no zibbi score the total is 42 + 30 + 0 = 72.
    EXPECT_EQ(result.result.timeLeft, 42);
    EXPECT_EQ(result.result.pointsScore, 30);
    EXPECT_EQ(result.result.zibbiScore, 0);
    EXPECT_EQ(result.result.total, 72);
    // The same stage is cleared again with the record left by the first call, so the result now
    // reports an earlier clear and stage 6 stays closed.
    fill(section, true);
    EXPECT_FALSE(common.isOpen(6)); // a second clear opens nothing
    EXPECT_TRUE(result.result.flags & Game::VsGame::ChallengeResult::kWasCleared);
}

TEST_F(ResultCase, ALostChallengeShowsNoTimeAndChangesNoStageFlag) {
    VsGameSection section(false);
    setMode(Game::GAME_MODE_CHALLENGE_2P);
    section.challengeStageIndex = 0;
    section.timeLeft = 80.0f;
    // Taken by value before the call, so that it can be compared with the record afterwards.
    const std::uint16_t before = common.getStage(0).flags;
    fill(section, false);
    // The loss sets the section's own time to zero, not just the number shown.
    EXPECT_EQ(section.timeLeft, 0.0f);
    EXPECT_EQ(result.result.timeLeft, 0);
    EXPECT_EQ(result.result.flags & 0x7u, 0u);
    EXPECT_EQ(common.getStage(0).flags, before);
    EXPECT_FALSE(common.isOpen(5));
    // The two-player challenge shows row 1 of the stage's saved scores.
    EXPECT_EQ(result.result.scoreTable.scores, common.getStage(0).scores[1]);
}

TEST_F(ResultCase, AMissingResultArgumentStops) {
    VsGameSection section(false);
    EXPECT_TRUE(panicsWith([&] { result.init(&section, nullptr); }, "Z2Assert"));
}

} // namespace
