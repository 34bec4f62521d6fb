// The play state of the battle and the challenge, the parts that reach its
// neighbours: the battle's translucence and marble scoring, the geyser
// question, a downed captain's view and screen, the captains' pads after
// the intros, the appear cutscenes' sounds and the coloured marble's phrase.
#include <gtest/gtest.h>

#include "tests/support/fakes/include/hooks/screen.h"

#include <cstdio>

#include "Controller.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "efx/TNaviEffect.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/ZibbiStates/Reaction.h"
#include "Game/hooks/modes.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "ZSM/SoundSingletons.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/src/plugProjectTervaneU/with_fakes/vs_screens_fixture.h"
#include "tests/support/fakes/include/hooks/game2d.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;
using Game::VsGame::GameState;

// The play state entered straight, with two captains and the cutscene
// player.
class PlayState : public vstest::ScreensCase {
protected:
    void SetUp() override {
        ScreensCase::SetUp();
        GameState::resetWinTalliesForTest();
        ZSGame::ZibSceneMgr::resetForTest();
        navis.alloc(2);
        Game::naviMgr = &navis;
        for (Game::Navi*& captain : captains) {
            captain = navis.birth();
            captain->init(nullptr);
        }
        Game::moviePlayer = &movies;
    }
    void TearDown() override {
        Game::moviePlayer = nullptr;
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        Game::GameStat::clearAll();
        ScreensCase::TearDown();
    }
    GameState* enterPlay(VsGameSection& section) {
        section.fsm = new FSM;
        section.fsm->init(&section);
        section.fsm->start(&section, FSM::kGame, nullptr);
        return static_cast<GameState*>(section.mCurrentState);
    }
    static Game::MovieConfig movie(const char* name) { return Game::MovieConfig(name); }
    // A battle past its ready-go, with Zibbis of both colours walking.
    GameState* enterBattle(VsGameSection& section) {
        setMode(Game::GAME_MODE_VERSUS);
        GameState* play = enterPlay(section);
        game2d().readyGoResult = 1;
        Game::GameStat::mFieldZibbis.incColour(0);
        Game::GameStat::mFieldZibbis.incColour(1);
        return play;
    }

    Game::NaviMgr navis;
    Game::Navi* captains[2] = {};
    Game::MoviePlayer movies;
};

// A player's translucence runs down with play, not while paused; while it
// runs the opponent's view leaves the player's Zibbis out, and its end
// brings the captain's antenna light back.
TEST_F(PlayState, TranslucenceHidesThePlayersZibbisUntilItEndsWithTheLight) {
    Game::ZibbiMgr zibbis(0);
    VsGameSection section(true);
    enterBattle(section);
    section.stateTimers[0] = 2.5f / 30.0f; // three frames
    // His light is made on his antenna's matrix: unset, it is not made yet.
    efx::TKestoLight& light = captains[0]->effects->mLight;
    light.setMtxPtr(nullptr);
    section.fsm->exec(&section);
    EXPECT_EQ(zibbis.mBattleHideBits, 0x2); // red, out of the second view
    system.setPause(true, "test", 3);
    for (int i = 0; i < 5; ++i) section.fsm->exec(&section);
    EXPECT_NEAR(section.stateTimers[0], 1.5f / 30.0f, 1e-6f);
    system.setPause(false, "test", 3);
    section.fsm->exec(&section);
    EXPECT_EQ(zibbis.mBattleHideBits, 0x2);
    EXPECT_EQ(light.mItems[0].mMtx, nullptr);
    section.stateTimers[1] = 1.0f;
    section.fsm->exec(&section);
    EXPECT_LE(section.stateTimers[0], 0.0f);
    EXPECT_EQ(zibbis.mBattleHideBits, 0x1); // red seen again, blue now hidden
    EXPECT_EQ(light.mItems[0].mMtx, &captains[0]->antennaMtx);
    EXPECT_TRUE(captains[0]->effects->mFlags & efx::TNaviEffect::kLight);
    light.setMtxPtr(nullptr);
    section.fsm->exec(&section);
    EXPECT_EQ(light.mItems[0].mMtx, nullptr); // once
    Game::zibbiMgr = nullptr;
}

// Each unpaused battle frame scores the marbles (the yellow ones taken in
// count a quarter each) and runs the cherries' timer.
TEST_F(PlayState, ABattleFrameScoresTheMarblesAndRunsTheCherries) {
    VsGameSection section(true);
    enterBattle(section);
    section.fsm->exec(&section); // past the ready-go
    section.yellowSucked[1] = 3;
    section.cherryTimer = 25.0f;
    system.setPause(true, "test", 3);
    section.fsm->exec(&section);
    EXPECT_FLOAT_EQ(section.progress[1], 0.0f);
    EXPECT_FLOAT_EQ(section.cherryTimer, 25.0f);
    system.setPause(false, "test", 3);
    section.fsm->exec(&section);
    EXPECT_FLOAT_EQ(section.progress[1], 0.75f);
    EXPECT_FLOAT_EQ(section.progress[0], 0.0f);
    EXPECT_LT(section.cherryTimer, 25.0f);
}

// The pause menu of a stage: the battle's own page in the battle, the story's
// in the challenge; its map over the play's own radar (never the map's test
// points), on a cave floor, with the shown captain's squad by the map's rows
// and the Zibbis of no squad.
TEST_F(PlayState, ThePauseMenusPagesShowTheStage) {
    Game::Zibbi red, blue;
    red.mKind = Game::Zibbi::Red;
    blue.mKind = Game::Zibbi::Blue;
    Game::GameStat::tableInc(Game::GameStat::mFormationTable, red, 0);
    Game::GameStat::tableInc(Game::GameStat::mFormationTable, blue, -1);
    struct Case {
        int mode;
        int menuMode;
    } const cases[] = {{Game::GAME_MODE_VERSUS, dr::Screen::DispMemberSMenuAll::kBattle},
                       {Game::GAME_MODE_CHALLENGE_1P, dr::Screen::DispMemberSMenuAll::kStory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        setMode(c.mode);
        dr::Screen::DispMemberSMenuAll record;
        GameState::fillPauseMenu(record);
        EXPECT_EQ(record.menuMode, c.menuMode);
        EXPECT_EQ(record.map.fromHUD, 1);
        EXPECT_EQ(record.map.inCave, 1);
        EXPECT_EQ(record.map.counts.first, 0);
        EXPECT_EQ(record.map.counts.onField[0], 1) << "the red row";
        EXPECT_EQ(record.map.counts.onField[2], 0) << "the blue row";
        EXPECT_EQ(record.map.counts.free, 1);
    }
}

// The section's current captain, which the Zibbis' brains follow, is the one
// under control; the first when none is.
TEST_F(PlayState, TheSectionsCurrentCaptainIsTheOneUnderControl) {
    VsGameSection section(true);
    Controller pad(0);
    struct Case {
        int controlled;
        int current;
    } const cases[] = {{-1, 0}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlled);
        for (int i = 0; i < 2; ++i) captains[i]->mController = i == c.controlled ? &pad : nullptr;
        EXPECT_EQ(section.getCurrentNaviIndex(), c.current);
    }
    for (Game::Navi* captain : captains) captain->mController = nullptr;
}

// The geyser question holds the frame until it is answered: "no" lets play
// go on, "yes" starts the escape at the geyser.
TEST_F(PlayState, TheGeyserQuestionHoldsPlayUntilAnswered) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    Game::GameStat::mFieldZibbis.incColour(1);
    VsGameSection section(false);
    enterPlay(section);
    Game::ItemBigFountain::Item geyser;
    section.recordedGeyser = &geyser;
    section.questionFlags = VsGameSection::kGeyserQuestion;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().playHudRecords, 0); // waiting for the answer
    game2d().kanketuAnswer = Screen::Game2DMgr::kNo;
    section.fsm->exec(&section);
    EXPECT_EQ(section.questionFlags, 0);
    EXPECT_EQ(game2d().playHudRecords, 1);
    EXPECT_EQ(movies.countRequests("s0C_cv_escape"), 0);
    section.questionFlags = VsGameSection::kGeyserQuestion;
    game2d().kanketuAnswer = Screen::Game2DMgr::kYes;
    section.fsm->exec(&section);
    EXPECT_EQ(game2d().playHudRecords, 1);
    EXPECT_EQ(movies.countRequests("s0C_cv_escape"), 1);
    EXPECT_EQ(movies.focusCreature, &geyser);
    game2d().kanketuAnswer = Screen::Game2DMgr::kUndecided;
}

// A downed captain: the one-player challenge looks at him, the screen of
// his model shows over his cutscene, and its end lists him down, closes the
// screen and forgets the walking Zibbis on the way to the result.
TEST_F(PlayState, ADownedCaptainIsShownWithHisModelsScreenThenListed) {
    struct Case {
        int model;
        int screen;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{5, 4}}) {
        captains_set_current_model(1, c.model);
        setMode(Game::GAME_MODE_CHALLENGE_1P);
        VsGameSection section(false);
        GameState* play = enterPlay(section);
        play->onNaviDown(&section, 1);
        EXPECT_EQ(movies.mLastUserValue, 1u);
        EXPECT_EQ(movies.focusCreature, captains[1]);
        Game::MovieConfig down = movie("s03_kestodown");
        section.onMovieStart(&down, 0, movies.mLastUserValue);
        EXPECT_EQ(section.mPlayerMode, uint32_t(Game::BaseGameSection::kSecondView));
        EXPECT_EQ(game2d().gameOver, c.screen) << c.model;
        Game::GameStat::mFieldZibbis.incColour(2);
        section.onMovieDone(&down, 0, 1);
        EXPECT_TRUE(navis.isListedDown(1));
        EXPECT_EQ(game2d().gameOver, -1);
        EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), 0);
        EXPECT_EQ(stateOf(section), FSM::kResult);
        navis.clearDownNavis();
    }
    captains_set_current_model(1, 1);
    setMode(Game::GAME_MODE_CHALLENGE_2P);
    VsGameSection both(false);
    GameState* bothPlay = enterPlay(both);
    both.setPlayerMode(Game::BaseGameSection::kSplitView);
    Game::MovieConfig down = movie("s03_kestodown");
    // The state turns no view here (the section's own cutscene start gives
    // the view to the player the cutscene names).
    bothPlay->onMovieStart(&both, &down, 0, 0);
    EXPECT_EQ(both.mPlayerMode, uint32_t(Game::BaseGameSection::kSplitView)); // both stay in view
    EXPECT_EQ(game2d().gameOver, 1);
    setMode(Game::GAME_MODE_VERSUS);
    VsGameSection battle(true);
    enterPlay(battle);
    EXPECT_TRUE(panicsWith([&] { battle.onMovieDone(&down, 0, 0); }, "cannot happen"));
}

// The captains get their pads and cameras back when a later floor's intro
// or the cave start ends, and the intro's end puts the Zibbis down still.
TEST_F(PlayState, TheIntrosEndGivesTheCaptainsTheirPadsAndGroundsTheZibbis) {
    {
        vstest::FieldZibbis field({Game::Zibbi::kStateTane});
        Game::Zibbi* zibbi = field.born[0];
        ASSERT_NE(zibbi, nullptr);
        zibbi->setVelocity(Vector3f(3.0f, -40.0f, 1.0f));
        setMode(Game::GAME_MODE_CHALLENGE_1P);
        VsGameSection section(false);
        Controller pad(0);
        section.mControllers[0] = &pad;
        GameState* play = enterPlay(section);
        captains[0]->mController = nullptr;
        section.currentFloor = 1;
        Game::MovieConfig coursein = movie("s0B_cv_coursein");
        play->onMovieDone(&section, &coursein, 0, 0);
        EXPECT_EQ(captains[0]->mController, &pad);
        EXPECT_FLOAT_EQ(zibbi->getVelocity().y, 0.0f);
        EXPECT_EQ(game2d().floorCloses, 1);
        captains[0]->mController = nullptr;
        Game::MovieConfig cavestart = movie("e00_E3_cavestart");
        play->onMovieDone(&section, &cavestart, 0, 0);
        EXPECT_EQ(captains[0]->mController, &pad);
        EXPECT_EQ(captains[1]->mController, nullptr); // the one view is the first captain's
    }
}

// The floor's intro starts with a cheer from every Zibbi standing on the
// field; a seed still falling lands undisturbed, a dead one stays dead.
TEST_F(PlayState, TheIntroCheersTheStandingZibbis) {
    {
        vstest::FieldZibbis field({Game::Zibbi::kStateWalk, Game::Zibbi::kStateTane, Game::Zibbi::kStateWalk});
        const std::vector<Game::Zibbi*>& made = field.born;
        for (Game::Zibbi* z : made) ASSERT_NE(z, nullptr);
        made[2]->setAlive(false);
        setMode(Game::GAME_MODE_CHALLENGE_1P);
        VsGameSection section(false);
        enterPlay(section);
        Game::MovieConfig coursein = movie("s0B_cv_coursein");
        section.onMovieStart(&coursein, 0, 0);
        EXPECT_EQ(made[0]->getStateID(), Game::Zibbi::kStateEmotion);
        EXPECT_EQ(static_cast<Game::ZibbiEmotionState*>(made[0]->getCurrState())->mKind, 1); // a success's
        EXPECT_EQ(made[1]->getStateID(), Game::Zibbi::kStateTane);
        EXPECT_EQ(made[2]->getStateID(), Game::Zibbi::kStateWalk);
    }
}

// The way on appearing after the last treasure starts the cave's fade-in
// sounds; a coloured marble's win sends the main sequence its phrase, a
// yellow one's does not.
TEST_F(PlayState, AppearCutscenesAndTheColouredMarbleTellTheMusic) {
    ZSGame::ZibScene& scene = *ZSGame::ZibSceneMgr::getCurrentScene();
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    GameState* play = enterPlay(section);
    Radar::Mgr radar;
    Radar::mgr = &radar;
    struct Spot final : Game::TPositionObject {
        Vector3f getPosition() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    } point;
    radar.attachPoint(&point, 16, 0); // a treasure's
    const int pairFadeIns = ZSM::pairSeFadeIns();
    Game::MovieConfig hole = movie("g2F_appear_hole");
    play->onMovieDone(&section, &hole, 0, 0);
    EXPECT_EQ(ZSM::pairSeFadeIns() - pairFadeIns, 0); // a treasure is left
    radar.detachPoint(&point);
    Game::MovieConfig fountain = movie("g30_appear_fountain");
    play->onMovieDone(&section, &fountain, 0, 0);
    EXPECT_EQ(ZSM::pairSeFadeIns() - pairFadeIns, 1);
    Radar::mgr = nullptr;

    VsGameSection battle(true);
    GameState* fight = enterBattle(battle);
    Game::MovieConfig bedama = movie("x19_vs_bedama");
    for (int i = 0; i < 4; ++i) fight->onMarbleSucked(&battle, 0, true);
    fight->onMovieDone(&battle, &bedama, 0, 0);
    EXPECT_EQ(scene.mainSeqCommands, 0);
    VsGameSection again(true);
    GameState* second = enterBattle(again);
    second->onMarbleSucked(&again, 1, false);
    second->onMovieDone(&again, &bedama, 0, 0);
    EXPECT_EQ(scene.mainSeqCommands, 1);
    EXPECT_EQ(scene.lastMainSeqCommand, 15);
    EXPECT_EQ(ZSM::pairSeFadeIns() - pairFadeIns, 1); // not in the battle
}

// Going down the hole, a captain lets go of what he holds on to.
TEST_F(PlayState, TheHolesStartFreesAStuckCaptain) {
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    enterPlay(section);
    Game::PelletInitArg arg = argOf(3, "be_dama_yellow_l", 1);
    Game::Pellet* marble = mgr->birth(&arg);
    ASSERT_NE(marble, nullptr);
    ASSERT_TRUE(captains[1]->startStickSlot(marble, 0));
    Game::MovieConfig holein = movie("s09_holein");
    section.onMovieStart(&holein, 0, 0);
    EXPECT_FALSE(captains[1]->isStickTo());
}

// Every stage start marks the 2D scenes as in a cave; the battle tells the
// floor screen that play begins, the challenge shows its intro over it; the
// give-up's start resets the 2D scenes.
TEST_F(PlayState, TheStageStartsAndTheGiveUpTellTheScreens) {
    auto& scenes = zbtest::fake::sysVTU::screen().log;
    scenes = {};
    VsGameSection battle(true);
    enterBattle(battle);
    EXPECT_TRUE(game2d().inCave);
    EXPECT_EQ(scenes.count("in_cave 1"), 1);
    EXPECT_EQ(game2d().floorHolds, 1); // play begins under the banner
    EXPECT_EQ(movies.countRequests("s0B_cv_coursein"), 0);
    game2d() = {};
    setMode(Game::GAME_MODE_CHALLENGE_1P);
    VsGameSection section(false);
    enterPlay(section);
    EXPECT_TRUE(game2d().inCave);
    EXPECT_EQ(scenes.count("in_cave 1"), 2);
    EXPECT_EQ(game2d().floorHolds, 1); // the intro shows over it
    EXPECT_EQ(movies.countRequests("s0B_cv_coursein"), 1);
    const int resetsBefore = scenes.count("reset");
    Game::MovieConfig giveup = movie("s12_cv_giveup");
    section.onMovieStart(&giveup, 0, 0);
    EXPECT_EQ(scenes.count("reset"), resetsBefore + 1);
}

} // namespace
