// The two-player and challenge section's play state where the 2D scenes
// answer: the game-over screen of a lost challenge, the pause menu's quit,
// the go-down question and the battle HUD's end show, answered as the test
// sets through the scenes' fake.
#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemHole.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsGameStates.h"
#include "Screen/Game2DMgr.h"
#include "tests/src/plugProjectTervaneU/with_fakes/vs_screens_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/game2d.h"

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;
using PlayCase = vstest::PlayCase;
using HoleCase = vstest::HoleCase;
using zbtest::fake::sysVTU::game2d;

// The last Zibbi gone asks the zero-Zibbi cutscene and the game-over
// screen once; in the battle a colour without Zibbis loses.
TEST_F(PlayCase, NoZibbisLeftEndsAChallengeOnceAndLosesABattle) {
    Game::GameStat::clearAll();
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    Game::VsGame::GameState* play = enterPlay(section);
    section.fsm->exec(&section);
    EXPECT_TRUE(play->flags & Game::VsGame::GameState::kAllLostAsked);
    EXPECT_EQ(game2d().gameOver, 4);
    game2d().gameOver = 0;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().gameOver, 0);
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection battle(true);
    Game::VsGame::GameState* fight = enterPlay(battle);
    game2d().readyGoResult = 1;
    battle.fsm->exec(&battle);
    EXPECT_EQ(fight->lost[0], Game::VsGame::GameState::kLostZibbis);
    EXPECT_EQ(fight->lost[1], Game::VsGame::GameState::kLostZibbis);
    EXPECT_EQ(game2d().reason.reason1, 2);
    EXPECT_EQ(game2d().reason.reason2, 2);
}

// A reason screen that does not open stops the program: play would wait
// for its answer for ever.
TEST_F(PlayCase, AReasonScreenThatDoesNotOpenStops) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection battle(true);
    enterPlay(battle);
    game2d().readyGoResult = 1;
    battle.onCaptainDown(0);
    game2d().refuses = true;
    EXPECT_TRUE(panicsWith([&] { battle.fsm->exec(&battle); }, "Z2Assert"));
}

// Quitting from the pause menu: the battle goes to the stage select with no
// winner; a challenge gives up through its cutscene at the ship, which must
// exist.
TEST_F(PlayCase, QuittingThePauseMenuLeavesTheBattleAndGivesUpTheChallenge) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection battle(true);
    battle.lastWinner = 1;
    enterPlay(battle);
    game2d().readyGoResult = 1;
    Game::GameStat::mFieldZibbis.incColour(0);
    Game::GameStat::mFieldZibbis.incColour(1);
    game2d().sMenuAnswer = 3;
    battle.fsm->exec(&battle);
    EXPECT_EQ(battle.lastWinner, -1);
    EXPECT_EQ(stateOf(battle), FSM::kTitle);
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection challenge(false);
    enterPlay(challenge);
    EXPECT_TRUE(panicsWith([&] { challenge.fsm->exec(&challenge); }, "no pod demo 12"));
    game2d().sMenuAnswer = 2;
    EXPECT_TRUE(panicsWith([&] { challenge.fsm->exec(&challenge); }, "ありえないっす"));
    game2d().sMenuAnswer = Screen::Game2DMgr::kNoSMenu;
    Game::GameStat::clearAll();
}

// The go-down question at the recorded hole: "no" lets play go on, "yes"
// takes the hole through its cutscene once.
TEST_F(HoleCase, TheGoDownAnswerTakesTheHoleOnce) {
    section.recordedHole = &hole;
    game2d().caveMoreAnswer = Screen::Game2DMgr::kNo;
    section.fsm->exec(&section);
    EXPECT_FALSE(play->flags & Game::VsGame::GameState::kGoingDown);
    EXPECT_EQ(movies.countRequests("s09_holein"), 0);
    game2d().caveMoreAnswer = Screen::Game2DMgr::kYes;
    section.fsm->exec(&section);
    section.fsm->exec(&section);
    EXPECT_TRUE(play->flags & Game::VsGame::GameState::kGoingDown);
    EXPECT_EQ(movies.countRequests("s09_holein"), 1);
    EXPECT_FALSE(system.mFlags & Game::GAMESYS_ACTIVE_PLAY);
    EXPECT_TRUE(play->refusesCaveMore(&section)); // no second question on the way down
    Game::MovieConfig holein;
    holein.setFolder("s09_holein");
    section.onMovieStart(&holein, 0, 0);
    EXPECT_EQ(section.recordedHole, nullptr);
    EXPECT_EQ(game2d().floorBlackLifts, 1); // the cutscene shows through the banner
    game2d().caveMoreAnswer = Screen::Game2DMgr::kUndecided;
    Game::moviePlayer = nullptr;
}

// The HUD gets the battle's record each frame: the fourth yellow marble
// shows as three and a taken marble is hidden while the cutscene plays; a
// decided battle goes on once the HUD's scene reports its end show over and
// no cutscene plays.
TEST_F(PlayCase, TheBattleHudShowsEachSideAndLetsADecidedBattleGoOn) {
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection section(true);
    Game::VsGame::GameState* play = enterPlay(section);
    game2d().readyGoResult = 1;
    const auto& vs = game2d();
    Game::GameStat::mFieldZibbis.incColour(0);
    Game::GameStat::mFieldZibbis.incColour(1);
    Game::GameStat::mFieldZibbis.incColour(1);
    Game::MoviePlayer movies;
    Game::moviePlayer = &movies;
    section.yellowSucked[0] = 4;
    section.stateTimers[1] = 2.0f;
    play->lost[1] = Game::VsGame::GameState::kLostMarble | Game::VsGame::GameState::kLostCollected;
    play->finished = 1;
    game2d().vsResult = 2;
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    section.fsm->exec(&section);
    EXPECT_EQ(vs.playHudRecords, 1);
    EXPECT_EQ(vs.vsHud.yellowMarbles1, 3);
    EXPECT_EQ(vs.vsHud.panelCount1, 2); // red, colour 1
    EXPECT_EQ(vs.vsHud.panelCount2, 1);
    EXPECT_FALSE(vs.vsHud.capturedMarble2);
    EXPECT_TRUE(vs.vsHud.obakeOn2);
    EXPECT_FALSE(vs.vsHud.obakeOn1);
    EXPECT_EQ(play->finished, 1); // a cutscene plays
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
    game2d().vsResult = 1; // the end show still runs
    section.fsm->exec(&section);
    EXPECT_EQ(vs.vsHud.yellowMarbles1, 4);
    EXPECT_TRUE(vs.vsHud.capturedMarble2);
    EXPECT_FALSE(vs.vsHud.capturedMarble1);
    EXPECT_EQ(play->finished, 1);
    game2d().vsResult = 2;
    section.fsm->exec(&section);
    EXPECT_EQ(play->finished, 2);
    Game::moviePlayer = nullptr;
    Game::GameStat::clearAll();
}

} // namespace
