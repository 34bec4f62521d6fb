// The two-player and challenge section's framing states: the choice of a
// stage on its select scene, the floor load's wait, the challenge result's
// records and its scene, and the play state's screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Graphics.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemHole.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "pc_port/present/post.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/stand_in_system.h"
#include "tests/src/plugProjectTervaneU/with_fakes/vs_screens_fixture.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/hooks/screen.h"
#include "ID32.h"

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;

using vstest::g_floorLoads;
using VsStates = vstest::ScreensCase;
using PlayCase = vstest::PlayCase;
using HoleCase = vstest::HoleCase;

TEST_F(VsStates, AChosenChallengeStageLoadsAndPlayStartsWhenLoadingEnds) {
    VsGameSection section(false);
    addChallengeStages(section, 3);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    Game::playData().setDopeCount(0, 9); // the story's, or a stage before
    startIn(section);
    EXPECT_EQ(Game::playData().getDopeCount(0), 0);
    passTitle(section);
    ASSERT_EQ(selects().challengeOpens, 1);
    EXPECT_EQ(selects().challengePlayers, 0); // the one-player mode's
    selects().chosenStage = 2;
    selects().chosenPlayers = 1;
    selects().challengeState = 0; // still choosing
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kTitle);
    selects().challengeState = 3;
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kLoad);
    EXPECT_EQ(section.challengeStageIndex, 2);
    EXPECT_EQ(system.mMode, Game::GAME_MODE_CHALLENGE_2P);
    EXPECT_EQ(Game::playData().getDopeCount(0), 2);
    section.fsm->exec(&section);
    EXPECT_EQ(g_floorLoads, 1);
    EXPECT_EQ(game2d().floorTitle, 1);
    EXPECT_EQ(game2d().floorTitleCave, makeID32("c_03"));
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kGame);
}

// Left without a stage, either select ends the section where it is; a
// battle's choice takes the stage and both handicaps the scene answers.
TEST_F(VsStates, TheSelectsAnswersLeaveTheSectionOrLoadTheBattle) {
    for (const bool isBattle : {false, true}) {
        SCOPED_TRACE(isBattle);
        selects() = {};
        VsGameSection section(isBattle);
        startIn(section);
        passTitle(section);
        (isBattle ? selects().battleState : selects().challengeState) = 2;
        section.fsm->exec(&section);
        EXPECT_TRUE(section.leaving);
        EXPECT_EQ(stateOf(section), FSM::kTitle);
    }
    VsGameSection battle(true);
    battle.battleStages = new Game::VsGame::StageList;
    for (int i = 0; i < 2; ++i) battle.battleStages->root.add(new Game::VsGame::StageData);
    battle.battleStages->getStageData(1)->timerValue = 60.0f;
    startIn(battle);
    passTitle(battle);
    selects().battleChoice.index = 1;
    selects().battleChoice.handicaps[0] = 3;
    selects().battleChoice.handicaps[1] = 5;
    selects().battleState = 0; // still choosing
    battle.fsm->exec(&battle);
    EXPECT_EQ(stateOf(battle), FSM::kTitle);
    selects().battleState = 3;
    battle.fsm->exec(&battle);
    EXPECT_EQ(stateOf(battle), FSM::kLoad);
    EXPECT_EQ(battle.battleStageIndex, 1);
    EXPECT_EQ(battle.handicaps[0], 3);
    EXPECT_EQ(battle.handicaps[1], 5);
    EXPECT_FLOAT_EQ(battle.timeLeft, 60.999f);
    EXPECT_EQ(system.mMode, Game::GAME_MODE_VERSUS);
}

TEST_F(VsStates, AStageIndexWithoutARecordStops) {
    VsGameSection section(false);
    addChallengeStages(section, 1);
    startIn(section);
    passTitle(section);
    selects().chosenStage = 4;
    selects().challengeState = 3;
    EXPECT_TRUE(panicsWith([&] { section.fsm->exec(&section); }, "illegal stage index 4"));
}

// A battle's floor screen stays 15 seconds when nobody presses on.
TEST_F(VsStates, TheBattleLoadWaitsFifteenSecondsWithoutAPress) {
    VsGameSection section(true);
    setMode(Game::GAME_MODE_VERSUS);
    startIn(section);
    Game::VsGame::LoadArg arg(0, false);
    section.fsm->transit(&section, FSM::kLoad, &arg);
    section.fsm->exec(&section);
    int frames = 0;
    while (stateOf(section) == FSM::kLoad && frames < 1000) {
        section.fsm->exec(&section);
        ++frames;
    }
    EXPECT_EQ(game2d().titleMayClose, 1);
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
    common.setOpen(7);
    fill(section, true);
    EXPECT_TRUE(common.isOpen(5));
    EXPECT_FALSE(common.isOpen(6));
    EXPECT_TRUE(common.isCleared(1));
    EXPECT_FALSE(common.isComplete(1));
    EXPECT_EQ(result.result.flags, Game::VsGame::ChallengeResult::kOnePlayer | Game::VsGame::ChallengeResult::kCleared);
    EXPECT_EQ(result.result.timeLeft, 42);
    EXPECT_EQ(result.result.pointsScore, 30);
    EXPECT_EQ(result.result.zibbiScore, 0);
    EXPECT_EQ(result.result.total, 72);
    fill(section, true);
    EXPECT_FALSE(common.isOpen(6)); // a second clear opens nothing
    EXPECT_TRUE(result.result.flags & Game::VsGame::ChallengeResult::kWasCleared);
}

TEST_F(ResultCase, ALostChallengeShowsNoTimeAndChangesNoStageFlag) {
    VsGameSection section(false);
    setMode(Game::GAME_MODE_CHALLENGE_2P);
    section.challengeStageIndex = 0;
    section.timeLeft = 80.0f;
    const std::uint16_t before = common.getStage(0).flags;
    fill(section, false);
    EXPECT_EQ(section.timeLeft, 0.0f);
    EXPECT_EQ(result.result.timeLeft, 0);
    EXPECT_EQ(result.result.flags & 0x7u, 0u);
    EXPECT_EQ(common.getStage(0).flags, before);
    EXPECT_FALSE(common.isOpen(5));
    EXPECT_EQ(result.result.scoreTable.scores, common.getStage(0).scores[1]);
}

// The result scene shows the state's own record and the state waits for
// the scene to close, then goes back to the select.
TEST_F(ResultCase, TheResultSceneShowsTheRecordUntilItCloses) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    section.challengeStageIndex = 2;
    startIn(section);
    Game::VsGame::ResultArg arg(false);
    section.fsm->transit(&section, FSM::kResult, &arg);
    for (int i = 0; i < 2; ++i) section.fsm->exec(&section);
    ASSERT_EQ(selects().resultOpens, 1);
    const auto& shown = static_cast<Game::VsGame::ResultState*>(section.mCurrentState)->result;
    EXPECT_EQ(selects().result, &shown);
    EXPECT_EQ(selects().result->stageIndex, 2);
    selects().resultState = 0; // still shown
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kResult);
    selects().resultState = 2;
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kTitle);
}

TEST_F(ResultCase, AMissingResultArgumentStops) {
    VsGameSection section(false);
    EXPECT_TRUE(panicsWith([&] { result.init(&section, nullptr); }, "Z2Assert"));
}

} // namespace

namespace {

// A floor of 100 units runs 200 seconds of play, and not before the intro
// ends nor while paused.
TEST_F(PlayCase, AChallengeFloorOfAHundredUnitsLastsTwoHundredSeconds) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    addChallengeStages(section, 1);
    section.challengeStage = section.challengeStages->getStageData(0);
    section.timeLeft = 0.0f;
    section.challengeStage->floorValues[0] = 100.0f;
    Game::VsGame::GameState* play = enterPlay(section);
    EXPECT_FLOAT_EQ(section.timeLeft, 100.0f);
    for (int i = 0; i < 30; ++i) section.fsm->exec(&section);
    EXPECT_FLOAT_EQ(section.timeLeft, 100.0f); // the intro has not ended
    play->flags |= Game::VsGame::GameState::kStarted;
    system.setPause(true, "test", 3);
    for (int i = 0; i < 30; ++i) section.fsm->exec(&section);
    EXPECT_FLOAT_EQ(section.timeLeft, 100.0f);
    system.setPause(false, "test", 3);
    int frames = 0;
    while (!(play->flags & Game::VsGame::GameState::kTimeUp) && frames < 10000) {
        section.fsm->exec(&section);
        ++frames;
    }
    EXPECT_NEAR(frames / 30.0f, 200.0f, 0.1f);
    EXPECT_EQ(game2d().winLoseOpens, 1);
    EXPECT_EQ(game2d().winLose.kind, 4);
    EXPECT_EQ(game2d().winLose.result, 1);
    game2d().winLoseResult = 0; // still shown
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kGame);
    game2d().winLoseResult = 3;
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kResult);
}

TEST_F(PlayCase, TimeUpInTheTwoPlayerChallengeOpensItsOwnScreen) {
    setMode(Game::GAME_MODE_CHALLENGE_2P);
    VsGameSection section(false);
    Game::VsGame::GameState* play = enterPlay(section);
    play->flags |= Game::VsGame::GameState::kStarted;
    section.timeLeft = 0.01f;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().winLose.kind, 5);
}

// Both players losing in one frame is a draw: no winner, the draws count.
TEST_F(PlayCase, BothPlayersLosingInOneFrameIsADraw) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection section(true);
    section.lastWinner = 0;
    Game::VsGame::GameState* play = enterPlay(section);
    section.onCaptainDown(0);
    section.onCaptainDown(1);
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().reasonOpens, 0); // the ready-go screen holds play
    game2d().readyGoResult = 1;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().reasonOpens, 1);
    EXPECT_EQ(game2d().reason.reason1, 1);
    EXPECT_EQ(game2d().reason.reason2, 1);
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().winLoseOpens, 0); // the reasons are still shown
    game2d().reasonResult = 1;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().winLose.kind, 3);
    EXPECT_EQ(section.lastWinner, -1);
    EXPECT_EQ(Game::VsGame::GameState::winTallies[2], 1);
    EXPECT_EQ(Game::VsGame::GameState::winTallies[0] + Game::VsGame::GameState::winTallies[1], 0);
    game2d().winLoseResult = 3;
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kTitle);
    (void)play;
}

// The first three yellow marbles only count; the fourth decides like a
// coloured marble, without the coloured-marble bit.
TEST_F(PlayCase, TheFourthYellowMarbleEndsTheBattleWithoutTheMarbleBit) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection section(true);
    Game::VsGame::GameState* play = enterPlay(section);
    for (int i = 0; i < 3; ++i) play->onMarbleSucked(&section, 1, true);
    EXPECT_EQ(play->finished, 0);
    play->onMarbleSucked(&section, 1, true);
    EXPECT_EQ(play->finished, 1);
    EXPECT_EQ(play->lost[0], Game::VsGame::GameState::kLostCollected);
    EXPECT_EQ(play->lost[1], 0);
    EXPECT_FALSE(play->canUseCard(&section));
    VsGameSection other(true);
    Game::VsGame::GameState* second = enterPlay(other);
    second->onMarbleSucked(&other, 0, false);
    EXPECT_EQ(second->lost[1], Game::VsGame::GameState::kLostCollected | Game::VsGame::GameState::kLostMarble);
}

// The first floor's intro ends in the key cutscene until it was seen, then
// in ready-go (kind 3 on a one-floor cave); later floors open the HUD only,
// with the final-floor banner on the last.
TEST_F(PlayCase, TheIntrosEndDependsOnTheFloorAndTheKeyCutscene) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    addChallengeStages(section, 1);
    section.challengeStage = section.challengeStages->getStageData(0);
    Game::VsGame::GameState* play = enterPlay(section);
    Game::MovieConfig coursein;
    coursein.setFolder("s0B_cv_coursein");
    play->onMovieDone(&section, &coursein, 0, 0);
    EXPECT_TRUE(play->flags & Game::VsGame::GameState::kStarted);
    EXPECT_EQ(game2d().playHudOpens, 0); // the key cutscene comes first
    EXPECT_FALSE(play->flags & Game::VsGame::GameState::kWaitReadyGo);
    common.takeKeyCutscene();
    play->onMovieDone(&section, &coursein, 0, 0);
    EXPECT_EQ(game2d().playHudOpens, 1);
    EXPECT_EQ(game2d().playHudKind, 3); // ready-go and the final floor
    EXPECT_TRUE(play->flags & Game::VsGame::GameState::kWaitReadyGo);
    section.currentFloor = 1;
    section.challengeStage->floorCount = 3;
    ZSGame::ZibScene& scene = *ZSGame::ZibSceneMgr::getCurrentScene();
    const int music = scene.mainBgmStarts;
    play->onMovieDone(&section, &coursein, 0, 0);
    EXPECT_EQ(game2d().playHudKind, 0);
    EXPECT_EQ(scene.mainBgmStarts, music + 1); // a middle floor's music starts
    section.currentFloor = 2;
    play->onMovieDone(&section, &coursein, 0, 0);
    EXPECT_EQ(game2d().playHudKind, 2);
    EXPECT_EQ(scene.mainBgmStarts, music + 1); // the last floor's banner comes first
    EXPECT_EQ(game2d().playHudOpens, 3);
}

TEST_F(HoleCase, TheHolesCutscenePlaysAtTheHoleAndItsEndLoadsTheNextFloor) {
    section.onHoleIn(&hole);
    EXPECT_EQ(movies.countRequests("s09_holein"), 1);
    EXPECT_EQ(movies.focusCreature, &hole);
    Game::MovieConfig holein;
    holein.setFolder("s09_holein");
    play->onMovieDone(&section, &holein, 0, 0);
    Game::moviePlayer = nullptr;
    EXPECT_EQ(section.currentFloor, 1);
    EXPECT_EQ(stateOf(section), FSM::kLoad);
}

// The key's cutscene plays once for the records, when the controlled
// captain comes within 100 units of the key's edge.
TEST_F(PlayCase, TheKeyNearTheCaptainShowsItsCutsceneOnceForTheRecords) {
    Game::NaviMgr navis;
    navis.alloc(2);
    Game::naviMgr = &navis;
    Game::Navi* captain = navis.birth();
    captain->init(nullptr);
    Controller pad(0);
    Game::PelletInitArg arg = argOf(3, "be_dama_yellow_l", 1);
    Game::Pellet* key = mgr->birth(&arg);
    key->mConfigIndex = 12;
    key->setPosition(captain->getPosition() + Vector3f(key->getRadius() + 120.0f, 0.0f, 0.0f), false);
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Game::VsGame::GameState* play = enterPlay(section);
    captain->mController = &pad; // the view's captain is the controlled one
    section.fsm->exec(&section);
    EXPECT_EQ(play->keyMovieDone, 0); // too far
    key->setPosition(captain->getPosition() + Vector3f(key->getRadius() + 90.0f, 0.0f, 0.0f), false);
    section.fsm->exec(&section);
    EXPECT_EQ(play->keyMovieDone, 1);
    EXPECT_EQ(movies.countRequests("s16_find_key"), 1);
    EXPECT_FALSE(common.isKeyCutsceneNew());
    VsGameSection again(false);
    Game::VsGame::GameState* second = enterPlay(again);
    captain->mController = &pad;
    again.fsm->exec(&again);
    EXPECT_EQ(second->keyMovieDone, 0); // the records have seen it
    EXPECT_EQ(movies.countRequests("s16_find_key"), 1);
    Game::moviePlayer = nullptr;
    Game::naviMgr = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
}

TEST_F(PlayCase, ACaptainIndexAboveOneStops) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection section(true);
    Game::VsGame::GameState* play = enterPlay(section);
    EXPECT_TRUE(panicsWith([&] { play->onNaviDown(&section, 2); }, "Z2Assert"));
}

} // namespace

namespace {

// The select screens' and the result screen's sound scenes come with their
// load jobs and go with the states.
TEST_F(VsStates, EachScreenStateHasItsSoundSceneWhileItRuns) {
    struct {
        bool battle;
        int kind;
    } const selects[] = {{false, 17}, {true, 19}};
    for (const auto& c : selects) {
        VsGameSection section(c.battle);
        startIn(section);
        section.fsm->exec(&section);
        ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->kind, c.kind);
        section.mCurrentState->cleanup(&section);
        EXPECT_EQ(ZSGame::ZibSceneMgr::getCurrentScene(), nullptr);
        section.mCurrentState = nullptr;
    }
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Game::VsGame::ResultState result;
    Game::VsGame::ResultArg arg(false);
    result.init(&section, &arg);
    result.exec(&section);
    ASSERT_NE(ZSGame::ZibSceneMgr::getCurrentScene(), nullptr);
    EXPECT_EQ(ZSGame::ZibSceneMgr::getCurrentScene()->kind, 16);
    result.cleanup(&section);
    EXPECT_EQ(ZSGame::ZibSceneMgr::getCurrentScene(), nullptr);
}

// The stage select takes all the free memory into its screens' heap, and
// its end gives it all back to the heap that was current.
TEST(VsScreenHeap, TheSelectsHeapTakesTheFreeMemoryUntilItsStateEnds) {
    auto r = heaptest::inChild([] {
        QKRExpHeap* root = heaptest::makeRoot(1u << 20);
        QKRExpHeap* parent = QKRExpHeap::create(0x40000, root, false);
        parent->becomeCurrentHeap();
        const std::uint32_t before = parent->getFreeSize();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Screen::Game2DMgr screens;
        Screen::game2DMgr = &screens;
        {
            VsGameSection section(false);
            section.fsm = new FSM;
            section.fsm->init(&section);
            section.fsm->start(&section, FSM::kTitle, nullptr);
            section.fsm->exec(&section);
            QKRHeap* current = QKRHeap::getCurrentHeap();
            HCHECK(current != parent);
            HCHECK(current && current->getParent() == parent);
            HCHECK(parent->getFreeSize() < before / 8);
            section.mCurrentState->cleanup(&section);
            HCHECK(QKRHeap::getCurrentHeap() == parent);
            section.mCurrentState = nullptr;
            // The section and its machine were made in the parent heap.
            parent->becomeCurrentHeap();
        }
        Screen::game2DMgr = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// The challenge HUD of the mode: its floor, points, timer and bonus, the
// Zibbis lost since the stage was chosen and the story data's sprays.
TEST_F(PlayCase, TheChallengeHudIsTheRecordOfItsMode) {
    for (const int mode : {Game::GAME_MODE_CHALLENGE_1P, Game::GAME_MODE_CHALLENGE_2P}) {
        setMode(mode);
        VsGameSection section(false);
        addChallengeStages(section, 1);
        section.challengeStage = section.challengeStages->getStageData(0);
        section.challengeStage->floorValues[0] = 30.0f;
        section.timeLeft = 10.0f;
        section.score = 7;
        section.lostZibbis = 5;
        Game::playData().setDopeCount(0, 2);
        Game::playData().setDopeCount(1, 6);
        enterPlay(section);
        game2d() = {};
        section.fsm->exec(&section);
        const auto check = [&](const auto& hud) {
            EXPECT_EQ(hud.money, 7);
            EXPECT_FLOAT_EQ(hud.timeLeft, 40.0f);
            EXPECT_FLOAT_EQ(hud.timeBonus, 30.0f);
            EXPECT_EQ(hud.lost, 5);
            EXPECT_EQ(hud.captain2.spray1, 6); // kind 1 first
            EXPECT_EQ(hud.captain2.spray2, 2);
        };
        EXPECT_EQ(game2d().playHudRecords, 1) << mode;
        if (mode == Game::GAME_MODE_CHALLENGE_1P) {
            check(game2d().challengeHud1P);
        } else {
            check(game2d().challengeHud2P);
        }
    }
}

} // namespace

namespace {

// The Zibbi-count music plays in a challenge while nine or fewer Zibbis walk
// and one has died on this floor; the play state's start forgets the deaths.
TEST_F(PlayCase, TheZibbiCountMusicFollowsTheFieldAfterALoss) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    Game::DeathMgr::inc(Game::DeathMgr::Killed);
    VsGameSection section(false);
    enterPlay(section);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), 0);
    for (int i = 0; i < 9; ++i) Game::GameStat::mFieldZibbis.incColour(1);
    ZSGame::ZibScene& scene = *ZSGame::ZibSceneMgr::getCurrentScene();
    section.fsm->exec(&section);
    EXPECT_EQ(scene.numberDirector, 0); // no loss yet
    Game::DeathMgr::inc(Game::DeathMgr::Killed);
    section.fsm->exec(&section);
    EXPECT_EQ(scene.numberDirector, 1);
    Game::GameStat::mFieldZibbis.incColour(1);
    section.fsm->exec(&section);
    EXPECT_EQ(scene.numberDirector, 0); // ten walk
    Game::GameStat::clearAll();
    Game::DeathMgr::clear();
}

// Every cutscene that ends a floor starts the next scene's music afresh; the
// next floor's load starts with no radar points and no Zibbi counted.
TEST_F(PlayCase, AFloorsEndingResetsTheMusicMarksAndTheLoadTheCounts) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Game::VsGame::GameState* play = enterPlay(section);
    ZSGame::ZibScene& scene = *ZSGame::ZibSceneMgr::getCurrentScene();
    const int before = scene.seqStateResets;
    Radar::Mgr radar;
    Radar::mgr = &radar;
    struct Spot final : Game::TPositionObject {
        Vector3f getPosition() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    } point;
    radar.attachPoint(&point, 2, 0);
    Game::GameStat::mFieldZibbis.incColour(2);
    Game::MovieConfig holein;
    holein.setFolder("s09_holein");
    play->onMovieDone(&section, &holein, 0, 0);
    EXPECT_EQ(scene.seqStateResets, before + 2); // the ending, then the state's end
    EXPECT_EQ(stateOf(section), FSM::kLoad);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), 0);
    EXPECT_FALSE(radar.detachPoint(&point));
    Radar::mgr = nullptr;
}

} // namespace

namespace {

// A challenge floor starts by dropping the Zibbis carried to it.
TEST_F(PlayCase, AChallengeFloorStartsByDroppingItsZibbis) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    section.floorZibbis.getCount(Game::Zibbi::Red, 0) = 4;
    enterPlay(section);
    EXPECT_EQ(section.floorZibbis.getTotalSum(), 0);
}

} // namespace

namespace {

// The result starts with no cutscene waiting to play.
TEST_F(ResultCase, TheResultClearsTheCutsceneQueue) {
    VsGameSection section(false);
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    fill(section, false);
    EXPECT_EQ(movies.mQueueClears, 1);
    Game::moviePlayer = nullptr;
}

} // namespace

namespace {

// The select screen's stages: each stage's record and marks, its news shown
// once; the battle select gets its stage numbers and the tallies.
TEST_F(VsStates, TheSelectScreensListsShowEachNewsOnce) {
    VsGameSection section(false);
    addChallengeStages(section, 2);
    section.challengeStages->getStageData(1)->timeLimit = 90.0f;
    common.setCleared(0);
    startIn(section);
    passTitle(section);
    ASSERT_NE(selects().challengeList, nullptr);
    using Game::VsGame::Challenge2DStage;
    const Challenge2DStage& first = selects().challengeList->stages[0];
    EXPECT_EQ(first.flags, Challenge2DStage::kOpen | Challenge2DStage::kCleared | Challenge2DStage::kNewlyOpened |
                               Challenge2DStage::kNewlyCleared);
    EXPECT_EQ(first.scores[1].scores, common.getStage(0).scores[1]);
    const Challenge2DStage& second = selects().challengeList->stages[1];
    EXPECT_EQ(second.number, 3); // stage number 2, shown from 1
    EXPECT_FLOAT_EQ(second.time, 90.0f);
    EXPECT_EQ(second.sprays[0], 2);
    EXPECT_EQ(selects().challengeList->stages[29].flags, 0u);
    section.mCurrentState->cleanup(&section);
    section.fsm->start(&section, FSM::kTitle, nullptr);
    passTitle(section);
    EXPECT_EQ(selects().challengeOpens, 2);
    EXPECT_EQ(selects().challengeList->stages[0].flags, Challenge2DStage::kOpen | Challenge2DStage::kCleared);

    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection battle(true);
    battle.battleStages = new Game::VsGame::StageList;
    for (int i = 0; i < 3; ++i) battle.battleStages->root.add(new Game::VsGame::StageData);
    battle.lastWinner = 1;
    battle.battleStageIndex = 2;
    battle.handicaps[0] = 4;
    battle.handicaps[1] = 6;
    Game::VsGame::GameState::winTallies[1] = 4;
    startIn(battle);
    passTitle(battle);
    ASSERT_EQ(selects().battleOpens, 1);
    ASSERT_NE(selects().battleList, nullptr);
    EXPECT_EQ(selects().battleList->count, 3);
    EXPECT_EQ(selects().battleList->numbers[2], 2);
    const BattleSelectOpening& opening = selects().battleOpening;
    EXPECT_EQ(opening.startIndex, 2);
    EXPECT_EQ(opening.handicaps[0], 4);
    EXPECT_EQ(opening.handicaps[1], 6);
    EXPECT_EQ(opening.wins[0], 0);
    EXPECT_EQ(opening.wins[1], 4);
    EXPECT_EQ(opening.lastWinner, 1);
    Game::VsGame::GameState::resetWinTalliesForTest();
}

} // namespace

namespace {

// The section's two play cameras, standing in for the section's own.
struct StageCameras {
    explicit StageCameras(VsGameSection& s) : section(s) {
        for (int i = 0; i < 2; ++i) section.mPlayCameras[i] = reinterpret_cast<Game::PlayCamera*>(&views[i]);
    }
    ~StageCameras() {
        for (Game::PlayCamera*& camera : section.mPlayCameras) camera = nullptr;
    }
    VsGameSection& section;
    zbtest::fake::game::PlayCameraFake views[2];
};

// Every stage's cutscenes drive player 1's camera: the challenge's intro
// and the battle's later ones.
TEST_F(PlayCase, AStagesCutscenesDrivePlayerOnesCamera) {
    for (const bool isBattle : {false, true}) {
        SCOPED_TRACE(isBattle);
        setMode(isBattle ? Game::GAME_MODE_VERSUS : Game::GAME_MODE_CHALLENGE_1P);
        Game::MoviePlayer movies;
        Game::moviePlayer = &movies;
        VsGameSection section(isBattle);
        StageCameras cameras(section);
        enterPlay(section);
        EXPECT_EQ(movies.focusCamera, &cameras.views[0]);
        if (!isBattle) EXPECT_EQ(movies.getActiveCamera(), &cameras.views[0]); // the intro plays through it
        Game::moviePlayer = nullptr;
    }
}

// A downed captain's cutscene plays where he lies, with him as its target,
// through his own camera.
TEST_F(HoleCase, ACaptainDownsCutscenePlaysAtHim) {
    StageCameras cameras(section);
    Game::NaviMgr navis;
    navis.alloc(2);
    Game::naviMgr = &navis;
    Game::Navi* first = navis.birth();
    first->init(nullptr);
    Game::Navi* second = navis.birth();
    second->init(nullptr);
    second->setPosition(Vector3f(120.0f, 5.0f, -40.0f), false);
    const int downed = second->mIndex;
    play->onNaviDown(&section, downed);
    EXPECT_EQ(movies.countRequests("s03_kestodown"), 1);
    EXPECT_EQ(movies.focusCreature, second);
    EXPECT_EQ(movies.focusNavi, second);
    EXPECT_EQ(movies.focusCamera, &cameras.views[downed]);
    EXPECT_FLOAT_EQ(movies.mLastOrigin.x, 120.0f);
    EXPECT_FLOAT_EQ(movies.mLastOrigin.z, -40.0f);
    Game::naviMgr = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
}

} // namespace

namespace {

// At the give-up's start every living Zibbi plays along in the cutscene.
TEST_F(HoleCase, TheGiveUpsZibbisPlayAlong) {
    {
        vstest::FieldZibbis field({Game::Zibbi::kStateTane, Game::Zibbi::kStateTane});
        Game::MovieConfig giveup;
        giveup.setFolder("s12_cv_giveup");
        section.onMovieStart(&giveup, 0, 0);
        for (Game::Zibbi* z : field.born) EXPECT_TRUE(z->isMovieActor());
    }
}

} // namespace

namespace {

int g_worldDraws = 0;
int g_cardDraws = 0;

// The section draws through its state: play draws the world unless halted,
// and in the battle the cards after the 3D pass unless a cutscene plays; a
// leaving section draws nothing.
TEST_F(PlayCase, PlayDrawsTheWorldAndTheBattlesCards) {
    g_worldDraws = g_cardDraws = 0;
    auto* const worldDraw = Game::VsGame::GameState::worldDraw;
    auto* const cardsDraw = Game::VsGame::GameState::cardsDraw;
    Game::VsGame::GameState::worldDraw = [](VsGameSection* s, Graphics& g) {
        ++g_worldDraws;
        s->onDraw3DDone(g);
    };
    Game::VsGame::GameState::cardsDraw = [](VsGameSection*, Graphics&) { ++g_cardDraws; };
    Graphics g;
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection section(true);
    Game::VsGame::GameState* play = enterPlay(section);
    section.doDraw(g);
    EXPECT_EQ(g_worldDraws, 1);
    EXPECT_EQ(g_cardDraws, 0); // no card manager
    section.tekiList = new Game::VsGame::TekiList;
    section.cards = new Game::VsGame::CardMgr(&section, section.tekiList);
    section.doDraw(g);
    EXPECT_EQ(g_cardDraws, 1);
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    section.doDraw(g);
    EXPECT_EQ(g_worldDraws, 3);
    EXPECT_EQ(g_cardDraws, 1); // not over a cutscene
    Game::moviePlayer = nullptr;
    play->onSectionStop(&section);
    section.doDraw(g);
    EXPECT_EQ(g_worldDraws, 3);
    play->flags = 0;
    section.leaving = true;
    section.doDraw(g);
    EXPECT_EQ(g_worldDraws, 3);
    Game::VsGame::GameState::worldDraw = worldDraw;
    Game::VsGame::GameState::cardsDraw = cardsDraw;
}

} // namespace

namespace {

// The 2D particles as a screen state runs them: updates and kills counted,
// the groups of each draw in order.
struct Particles2D : TParticle2dMgr {
    void update() override { ++updates; }
    void draw(std::uint8_t group) override { groups.push_back(group); }
    void killAll() override { ++kills; }
    int updates = 0;
    int kills = 0;
    std::vector<int> groups;
};

// The stage select bans post-processing while it runs. Each screen state
// moves its 2D particles with its screens once they show, draws them on
// both sides of the screens and kills them as it ends; the select and the
// load begin with the 2D scenes reset.
TEST_F(VsStates, TheScreenStatesRunTheir2DParticlesAndResetTheScenes) {
    Particles2D particles;
    particle2dMgr = &particles;
    Graphics g;
    VsGameSection section(false);
    addChallengeStages(section, 3);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    pc_gx_set_post_allowed(1);
    startIn(section);
    EXPECT_EQ(present2drec::record().postAllowed, 0);
    EXPECT_EQ(screens.sceneResets, 1);
    passTitle(section);
    ASSERT_EQ(selects().challengeOpens, 1);
    EXPECT_EQ(particles.updates, 0); // nothing shown before the select
    section.fsm->exec(&section);
    EXPECT_EQ(particles.updates, 1);
    static_cast<Game::VsGame::State*>(section.mCurrentState)->draw(&section, g);
    EXPECT_EQ(particles.groups, (std::vector<int>{1, 0}));
    selects().chosenStage = 0;
    selects().challengeState = 3;
    section.fsm->exec(&section);
    ASSERT_EQ(stateOf(section), FSM::kLoad);
    EXPECT_EQ(particles.updates, 2);
    EXPECT_EQ(particles.kills, 1);
    EXPECT_EQ(present2drec::record().postAllowed, 1);
    EXPECT_EQ(screens.sceneResets, 2);
    section.fsm->exec(&section); // queues the floor
    static_cast<Game::VsGame::State*>(section.mCurrentState)->draw(&section, g);
    EXPECT_EQ(particles.groups, (std::vector<int>{1, 0, 1, 0}));
    section.fsm->exec(&section);
    EXPECT_EQ(stateOf(section), FSM::kGame);
    EXPECT_EQ(particles.updates, 3);
    EXPECT_EQ(particles.kills, 1); // the load kills none

    Game::VsGame::ResultState result;
    Game::VsGame::ResultArg arg(true);
    result.init(&section, &arg);
    for (int i = 0; i < 2; ++i) result.exec(&section);
    result.draw(&section, g);
    EXPECT_EQ(particles.updates, 3);
    result.exec(&section);
    EXPECT_EQ(particles.updates, 4);
    EXPECT_EQ(particles.groups, (std::vector<int>{1, 0, 1, 0, 1, 0}));
    result.cleanup(&section);
    EXPECT_EQ(particles.kills, 2);
    particle2dMgr = nullptr;
}

} // namespace
