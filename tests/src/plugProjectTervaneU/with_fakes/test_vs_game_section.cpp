// The two-player and challenge section: its notices (yellow marbles born
// and dead, marbles got, cards, sprays), the two cave questions, the yellow
// marbles a battle stage asks for, the cherry pool and where and how fast
// cherries come by the balance of the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Controller.h"
#include "Delegate.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Enemies/Farm.h"
#include "Game/GenObjects.h"
#include "Game/Generator.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Map/RoomMapMgr.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "tests/support/live_emitters.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

namespace {

using Game::VsGameSection;

// Keeps a section's start from running the fixed set-up, which draws its
// waiting frames on a system these tests do not make.
struct WithoutFixSetup {
    WithoutFixSetup() : before(Game::BaseGameSection::sFixSetup) {
        Game::BaseGameSection::sFixSetup = [](Game::BaseGameSection*) {};
    }
    ~WithoutFixSetup() { Game::BaseGameSection::sFixSetup = before; }
    void (*before)(Game::BaseGameSection*);
};

// Keeps what the section hands its state.
struct RecordingState : Game::VsGame::State {
    RecordingState() : State(Game::VsGame::FSM::kVS) {}
    void onBattleFinished(VsGameSection*, int player, bool byYellow) override {
        finishedBy = player;
        finishedByYellow = byYellow;
        ++finishes;
    }
    bool refusesCaveMore(VsGameSection*) override { return refuse; }
    void onGoNextFloor(VsGameSection*, Game::ItemHole::Item* hole) override { nextFloor = hole; }
    void onNaviDown(VsGameSection*, int player) override { down = player; }
    void onMovieStart(VsGameSection* section, Game::MovieConfig*, uint32_t, uint32_t player) override {
        movieStartedIn = int(section->mPlayerMode);
        movieStartedFor = int(player);
    }
    int movieStartedIn = -1;
    int movieStartedFor = -1;
    Game::ItemHole::Item* nextFloor = nullptr;
    int down = -1;
    int finishes = 0;
    int finishedBy = -1;
    bool finishedByYellow = false;
    bool refuse = false;
};

class VsSection : public pellettest::PelletMgrFixture {
protected:
    void SetUp() override {
        PelletMgrFixture::SetUp();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        setMode(Game::GAME_MODE_VERSUS);
        Screen::game2DMgr = &screens;
        game2d().currentScene = Screen::Game2DMgr::kChallenge1PScene;
        Game::moviePlayer = &movies;
        section.mCurrentState = &state;
    }
    void TearDown() override {
        section.mCurrentState = nullptr;
        Game::moviePlayer = nullptr;
        Screen::game2DMgr = nullptr;
        // The cases script the screens' answers; the next program case must
        // not find a question already answered.
        game2d() = {};
        sys = nullptr;
        PelletMgrFixture::TearDown();
    }
    WithoutFixSetup noFixSetup;
    Game::Pellet* yellow() {
        Game::PelletInitArg arg = argOf(3, "be_dama_yellow_l", 1);
        Game::Pellet* p = mgr->birth(&arg);
        p->mSpecialType = Game::Pellet::SpecialMarbleYellow;
        return p;
    }
    int yellowsPlaced() {
        int n = 0;
        for (Game::Pellet* slot : section.yellowMarbles) n += slot != nullptr;
        return n;
    }

    VsGameSection section{true};
    RecordingState state;
    Screen::Game2DMgr screens;
    Game::MoviePlayer movies;
};

TEST_F(VsSection, ABattleStageOfNoYellowMarblesPlacesNoneAndOfNinePlacesSeven) {
    Game::VsGame::StageData stage;
    section.battleStage = &stage;
    for (const int asked : {0, 9, 3}) {
        for (Game::Pellet*& slot : section.yellowMarbles) slot = nullptr;
        stage.yellowMarbles = asked;
        section.placeYellowMarbles(VsGameSection::kYellowSlots);
        EXPECT_EQ(yellowsPlaced(), asked > 7 ? 7 : asked) << asked;
    }
    section.battleStage = nullptr;
}

TEST_F(VsSection, YellowMarblesAreKeptInSevenSlotsAndTheEighthStops) {
    Game::Pellet* first = yellow();
    Game::GameMessagePelletBorn born(first);
    EXPECT_TRUE(section.sendMessage(born));
    EXPECT_FALSE(section.sendMessage(born)); // already kept
    EXPECT_EQ(section.yellowMarbles[0], first);
    Game::GameMessagePelletDead dead(first);
    EXPECT_TRUE(section.sendMessage(dead));
    EXPECT_EQ(section.yellowMarbles[0], nullptr);
    EXPECT_TRUE(panicsWith([&] { section.sendMessage(dead); }, "no entry for pellet"));
    for (int i = 0; i < VsGameSection::kYellowSlots; ++i) {
        Game::GameMessagePelletBorn another(yellow());
        section.sendMessage(another);
    }
    EXPECT_EQ(yellowsPlaced(), 7);
    EXPECT_TRUE(panicsWith(
        [&] {
            Game::GameMessagePelletBorn eighth(yellow());
            section.sendMessage(eighth);
        },
        "no space for new yellow\n"));
}

TEST_F(VsSection, TheFourthYellowMarbleGotFinishesTheBattle) {
    Game::GameMessageVsGetZudarur got(1);
    for (int i = 0; i < 3; ++i) section.sendMessage(got);
    EXPECT_EQ(state.finishes, 0);
    section.sendMessage(got);
    EXPECT_EQ(state.finishes, 1);
    EXPECT_EQ(state.finishedBy, 1);
    EXPECT_TRUE(state.finishedByYellow);
    Game::GameMessageVsBattleFinished finished(0);
    section.sendMessage(finished);
    EXPECT_EQ(state.finishedBy, 0);
    EXPECT_FALSE(state.finishedByYellow);
}

// Onion 0 (blue, team 1's) at x = -500, onion 1 (red, team 0's) at 500.
TEST_F(VsSection, ACarriedMarbleCountsOnlyForTheTeamItGoesTo) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue, red;
    blue.position = Vector3f(-500, 0, 0);
    red.position = Vector3f(500, 0, 0);
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    Game::ItemOnyon::mgr = &onyons;
    Game::Pellet* marble = yellow();
    marble->setAlive(true);
    marble->setPosition(Vector3f(0, 0, 0), false);
    section.yellowMarbles[0] = marble;
    section.updateBattleBalance();
    EXPECT_NEAR(section.progress[0], 0.125f, 1e-5f); // halfway: half a marble each
    EXPECT_NEAR(section.progress[1], 0.125f, 1e-5f);
    marble->mLiftFlags |= Game::Pellet::LiftNow;
    marble->mCarryTeam = 1; // towards onion 1
    section.updateBattleBalance();
    EXPECT_NEAR(section.progress[0], 0.125f, 1e-5f);
    EXPECT_EQ(section.progress[1], 0.0f);
    marble->mCarryTeam = 0;
    section.updateBattleBalance();
    EXPECT_EQ(section.progress[0], 0.0f);
    EXPECT_NEAR(section.progress[1], 0.125f, 1e-5f);
    Matrix34f hand;
    marble->captureMatrix = &hand; // held by another creature
    section.updateBattleBalance();
    EXPECT_NEAR(section.progress[0], 0.0125f, 1e-5f);
    EXPECT_NEAR(section.progress[1], 0.0125f, 1e-5f);
    marble->captureMatrix = nullptr;
    section.yellowSucked[0] = 5; // never more than four marbles
    section.updateBattleBalance();
    EXPECT_EQ(section.progress[0], 1.0f);
    Game::ItemOnyon::mgr = nullptr;
}

TEST_F(VsSection, TheBattleStartSetsTheSquadsByHandicapAndWithoutOnionsStops) {
    EXPECT_TRUE(panicsWith([&] { section.setupVsStart(); }, "Z2Assert"));
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue, red;
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    Game::ItemOnyon::mgr = &onyons;
    section.handicaps[0] = 3;
    section.handicaps[1] = 1;
    Game::NaviMgr navis;
    navis.alloc(2);
    Game::naviMgr = &navis;
    Game::Navi* captains[2];
    for (int i = 0; i < 2; ++i) {
        captains[i] = navis.birth();
        captains[i]->mIndex = i;
    }
    section.setupVsStart();
    EXPECT_EQ(section.floorZibbis.getCount(Game::Zibbi::Red, 0), 15);
    EXPECT_EQ(section.floorZibbis.getCount(Game::Zibbi::Blue, 0), 5);
    EXPECT_EQ(section.floorZibbis.getTotalSum(), 20);
    // The first captain leads the reds, so the blues take him for a foe;
    // the second the other way round.
    EXPECT_EQ(captains[0]->battleColour, Game::Zibbi::Blue);
    EXPECT_EQ(captains[1]->battleColour, Game::Zibbi::Red);
    Game::naviMgr = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
    Game::ItemOnyon::mgr = nullptr;
}

TEST_F(VsSection, AChallengeFloorsZibbisFallAsSeedsAndThoseWithoutRoomAreSkipped) {
    zbtest::Anims anims;
    for (int i = 0; i < 57; i++) anims.add(40);
    Game::FakeZibbi::animMgr = &anims.mgr;
    {
        Game::ZibbiMgr zibbis(2);
        Game::ZibbiContainer fall;
        fall.getCount(Game::Zibbi::Red, 2) = 3;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        section.createFallZibbets(fall, 1);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        EXPECT_EQ(fall.getTotalSum(), 0);
        int fallen = 0;
        for (int i = 0; i < zibbis.capacity; ++i) {
            if (zibbis.freeFlags[i] != 0) continue;
            Game::Zibbi& z = zibbis.objects[i];
            ++fallen;
            EXPECT_EQ(z.getStateID(), Game::Zibbi::kStateTane);
            EXPECT_EQ(z.mKind, Game::Zibbi::Red);
            EXPECT_GE(z.getPosition().y, 1620.0f);
            EXPECT_LE(z.getVelocity().y, -2700.0f);
            const float flat = std::sqrt(z.getPosition().x * z.getPosition().x + z.getPosition().z * z.getPosition().z);
            EXPECT_GE(flat, 14.9f);
            EXPECT_LE(flat, 45.1f);
        }
        EXPECT_EQ(fallen, 2);
    }
    Game::zibbiMgr = nullptr;
    Game::FakeZibbi::animMgr = nullptr;
}

TEST_F(VsSection, TheHoleAndTheCaptainsDownGoToTheState) {
    Game::ItemHole::Item hole;
    section.onHoleIn(&hole);
    EXPECT_EQ(state.nextFloor, &hole);
    section.onCaptainDown(1);
    EXPECT_EQ(state.down, 1);
    section.mCurrentState = nullptr; // nothing without a state
    section.onCaptainDown(0);
    EXPECT_EQ(state.down, 1);
}

TEST_F(VsSection, CardsSpraysAndLostZibbisAreCounted) {
    section.cards = new Game::VsGame::CardMgr(&section, nullptr);
    section.liveCherries = 1;
    section.cards->machines[0].state = Game::VsGame::CardMgr::kStopped;
    section.cards->machines[0].readyCard = 3;
    Game::GameMessageVsGotCard card(0);
    section.sendMessage(card);
    EXPECT_EQ(section.liveCherries, 0);
    section.sendMessage(card); // never below 0
    EXPECT_EQ(section.liveCherries, 0);
    EXPECT_EQ(section.cards->machines[0].banked, 2); // a stopped drum banks
    Game::GameMessageVsUseCard use(1);
    EXPECT_FALSE(section.sendMessage(use)); // the state does not allow cards
    Game::GameMessageVsGetDoping spray(1, 0);
    section.sendMessage(spray);
    EXPECT_EQ(*section.getSprayPickup(1, 0), 1);
    EXPECT_TRUE(panicsWith([&] { section.getSprayPickup(2, 0); }, "2 playerID"));
    EXPECT_TRUE(panicsWith([&] { section.getSprayPickup(0, 2); }, "2 typeID"));
    Game::GameMessageVsZibbetDead lost;
    section.sendMessage(lost);
    EXPECT_EQ(section.lostZibbis, 1);
    EXPECT_FALSE(section.noLoss);
}

struct NoStart {
    void run() {}
} noStart;
Delegate<NoStart> escapeStart(&noStart, &NoStart::run);

TEST_F(VsSection, TheNextFloorQuestionSetsNoFlagAndTheGeysersNoClearsIt) {
    Game::ItemHole::Item hole;
    Game::ItemBigFountain::Item geyser;
    section.openCaveMoreMenu(&hole, 0);
    EXPECT_EQ(section.questionFlags, 0);
    EXPECT_EQ(section.recordedHole, &hole);
    state.refuse = true;
    section.recordedHole = nullptr;
    section.openCaveMoreMenu(&hole, 0);
    EXPECT_EQ(section.recordedHole, nullptr);
    section.openKanketuMenu(&geyser, 0);
    EXPECT_EQ(section.questionFlags, VsGameSection::kGeyserQuestion);
    EXPECT_EQ(section.recordedGeyser, &geyser);
    EXPECT_FALSE(section.checkKanketuMenu()); // undecided
    game2d().kanketuAnswer = 2;
    EXPECT_FALSE(section.checkKanketuMenu());
    EXPECT_EQ(section.questionFlags, 0);
    section.openKanketuMenu(&geyser, 0);
    game2d().kanketuAnswer = 1;
    section.mMovieStartCallback = &escapeStart;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    Delegate3<Game::BaseGameSection, Game::MovieConfig*, uint32_t, uint32_t> escapeDone(
        &section, &Game::BaseGameSection::onMovieDoneCallback);
    section.mMovieDoneCallback = &escapeDone;
    EXPECT_TRUE(section.checkKanketuMenu());
    EXPECT_EQ(section.questionFlags, 0);
    EXPECT_STREQ(movies.mLastName, "s0C_cv_escape");
    // The section hears of the escape's start and of its end.
    EXPECT_EQ(movies.mLastStartCallback, section.mMovieStartCallback);
    EXPECT_EQ(movies.endCallback, &escapeDone);
    section.mMovieStartCallback = nullptr;
    section.mMovieDoneCallback = nullptr;
    Game::gameSystem = nullptr;
    // The answer stays with the 2D facade: the next test starts undecided.
    game2d().kanketuAnswer = Screen::Game2DMgr::kUndecided;
}

// A captain's A beside a hole or a geyser opens the section's question; in
// the two-player modes it is answered with the asking player's pad, in the
// one-player challenge (and with a pad not the section's) with the first.
TEST_F(VsSection, ACaptainsPromptOpensTheQuestionForHisPad) {
    Controller pads[2] = {Controller(0), Controller(1)};
    Controller stranger(2);
    section.mControllers[0] = &pads[0];
    section.mControllers[1] = &pads[1];
    Game::ItemHole::Item hole;
    Game::ItemBigFountain::Item geyser;
    const struct {
        int mode;
        Controller* asking;
        Controller* answers;
    } cases[] = {
        {Game::GAME_MODE_VERSUS, &pads[1], &pads[1]},
        {Game::GAME_MODE_CHALLENGE_2P, &pads[1], &pads[1]},
        {Game::GAME_MODE_VERSUS, &stranger, &pads[0]},
        {Game::GAME_MODE_CHALLENGE_1P, &pads[1], &pads[0]},
    };
    for (const auto& c : cases) {
        setMode(c.mode);
        section.clearQuestions();
        screens.gamePad = nullptr;
        section.openGeyserMenu(&geyser, c.asking);
        EXPECT_EQ(screens.gamePad, c.answers) << c.mode;
        EXPECT_EQ(section.questionFlags, VsGameSection::kGeyserQuestion);
        EXPECT_EQ(section.recordedGeyser, &geyser);
        screens.gamePad = nullptr;
        section.openHoleMenu(&hole, c.asking);
        EXPECT_EQ(screens.gamePad, c.answers) << c.mode;
        EXPECT_EQ(section.recordedHole, &hole);
    }
    section.mControllers[0] = section.mControllers[1] = nullptr;
}

// A cherry comes back in the appear smoke where it falls from.
TEST_F(VsSection, TheCherryPoolStartsDeadAndACherryComesBackFromIt) {
    zbtest::effects::TestWorldEffects effects;
    section.createCherries();
    ASSERT_EQ(section.cherryCapacity, 10);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(section.cherries[i]->isAlive());
    section.spawnCherry(0.4f, 0.6f);
    EXPECT_EQ(section.liveCherries, 1);
    EXPECT_TRUE(section.cherries[0]->isAlive());
    EXPECT_EQ(section.cherries[0]->getPosition().y, 140.0f);
    const auto smoke = zbtest::effects::liveEmitters();
    ASSERT_FALSE(smoke.empty()) << "the cherry comes in a puff";
    for (const auto& e : smoke) {
        EXPECT_TRUE(e.id == 687 || e.id == 688) << e.id;
        EXPECT_EQ(e.position.y, 140.0f);
    }
    section.clearStageObjects();
    EXPECT_EQ(section.cherryCapacity, 0);
    EXPECT_EQ(section.cherries, nullptr);
    section.updateCherries(); // no pool: nothing to count
    EXPECT_EQ(section.liveCherries, 0);
}

TEST_F(VsSection, AFailedCherryBirthIsSkipped) {
    zbtest::effects::TestWorldEffects effects;
    section.createCherries();
    for (int i = 0; i < 10; ++i) section.cherries[i]->setAlive(true);
    section.liveCherries = 10;
    section.spawnCherry(0.4f, 0.6f);
    EXPECT_EQ(section.liveCherries, 10);
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty()) << "no smoke without a cherry";
}

// The timer's pace by the balance: B = |A|, A = threat difference less
// progress difference.
TEST_F(VsSection, TheCherryTimerRunsByTheBalanceOfTheBattle) {
    const struct {
        const char* what;
        float threat0, progress0;
        int alive;
        float expectTimer;
    } cases[] = {
        {"calm, four alive: the timer waits", 0.1f, 0.0f, 4, 5.0f},
        {"calm, three alive: it runs", 0.1f, 0.0f, 3, 5.0f - 1.0f / 30.0f},
        {"B 0.3: double until six", 0.3f, 0.0f, 5, 5.0f - 2.0f / 30.0f},
        {"B 0.3, six alive: waits", 0.3f, 0.0f, 6, 5.0f},
        {"B 0.9: double until seven", 0.9f, 0.0f, 6, 5.0f - 2.0f / 30.0f},
    };
    section.createCherries();
    for (const auto& c : cases) {
        for (int i = 0; i < 10; ++i) section.cherries[i]->setAlive(i < c.alive);
        section.marbleThreat[0] = c.threat0;
        section.marbleThreat[1] = 0.0f;
        section.progress[0] = c.progress0;
        section.progress[1] = 0.0f;
        section.cherryTimer = 5.0f;
        section.updateCherries();
        EXPECT_NEAR(section.cherryTimer, c.expectTimer, 1e-5f) << c.what;
        EXPECT_EQ(section.liveCherries, c.alive) << c.what;
    }
}

TEST_F(VsSection, AFastCherryComesInTheBandAwayFromTheTeamAhead) {
    section.createCherries();
    section.marbleThreat[0] = 0.0f;
    section.marbleThreat[1] = 0.3f; // A = -0.3
    section.cherryTimer = 0.01f;
    section.updateCherries();
    EXPECT_EQ(section.liveCherries, 1);
    EXPECT_GE(section.cherryTimer, 10.0f);
    EXPECT_LT(section.cherryTimer, 13.0f);
}

TEST_F(VsSection, AMissingMarbleConfigOrAFailedCherryBirthStops) {
    EXPECT_TRUE(panicsWith([&] { section.setupStageObjects(); }, "zannenn\n"));
    EXPECT_TRUE(panicsWith(
        [&] {
            Game::pelletMgr = nullptr; // no pool answers
            section.createCherries();
        },
        "birth failed !\n"));
}

// The section's start runs the fixed set-up once, after the cave names and
// before the stage lists.
TEST(VsSectionStart, TheMachineStartsInTheTitleWithFiveStates) {
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = playtest::smallShape();
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    VsGameSection section(false);
    static int setups;
    static bool listsBefore;
    setups = 0;
    listsBefore = false;
    auto* const fixSetupBefore = Game::BaseGameSection::sFixSetup;
    Game::BaseGameSection::sFixSetup = [](Game::BaseGameSection* s) {
        auto* vs = static_cast<VsGameSection*>(s);
        ++setups;
        listsBefore = vs->challengeStages != nullptr || std::string(vs->getCaveFilename()) != "caveinfo.txt";
    };
    section.onInit();
    Game::BaseGameSection::sFixSetup = fixSetupBefore;
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(listsBefore);
    EXPECT_EQ(system.mMode, Game::GAME_MODE_CHALLENGE_1P);
    EXPECT_TRUE(system.mIsInCave);
    ASSERT_NE(section.fsm, nullptr);
    EXPECT_EQ(section.fsm->mCount, 5);
    EXPECT_EQ(section.mCurrentState->mId, Game::VsGame::FSM::kTitle);
    EXPECT_EQ(section.challengeStages->count(), 0); // no list on this disc
    EXPECT_STREQ(section.getCaveFilename(), "caveinfo.txt");
    EXPECT_TRUE(Game::playData().courseCount() == 3 && Game::playData().isDemoFlag(1)); // every flag set
    section.mCurrentState = nullptr;
    Game::gameSystem = nullptr;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
}

} // namespace

// The cards act through the section: sprouts from the player's own onion
// (red's is onion 1), sprays and translucence counted for the player, and
// the reset-marble card used up without moving a marble already at the
// onion's front.
TEST_F(VsSection, CardsActOnThePlayersOwnOnionSpraysTimerAndMarble) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue, red;
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    Game::ItemOnyon::mgr = &onyons;
    Game::VsGame::CardMgr cards(&section, nullptr);
    auto use = [&](int player, int card) {
        cards.machines[player].state = Game::VsGame::CardMgr::kStopped;
        cards.machines[player].readyCard = card;
        cards.machines[player].locked = 0;
        return cards.usePlayerCard(player, nullptr);
    };
    EXPECT_TRUE(use(0, Game::VsGame::kCardSprouts5));
    EXPECT_EQ(red.seedsToSpit, 5);
    EXPECT_EQ(blue.seedsToSpit, 0);
    EXPECT_TRUE(use(1, Game::VsGame::kCardSprayBitter));
    EXPECT_EQ(*section.getSprayPickup(1, 1), 1);
    EXPECT_TRUE(use(1, Game::VsGame::kCardTranslucent));
    EXPECT_FLOAT_EQ(section.stateTimers[1], 60.0f);
    EXPECT_TRUE(use(1, Game::VsGame::kCardTranslucent)); // already running
    Game::Pellet* marble = yellow();
    section.teamMarbles[0] = marble;
    marble->setPosition(red.getFrontPosition() + Vector3f(29.0f, 0.0f, 0.0f), false);
    EXPECT_TRUE(use(0, Game::VsGame::kCardResetMarble));
    marble->setPosition(red.getFrontPosition() + Vector3f(31.0f, 0.0f, 0.0f), false);
    EXPECT_TRUE(use(0, Game::VsGame::kCardResetMarble));
    Game::ItemOnyon::mgr = nullptr;
}

namespace {

// The floor's sound scene: kind 6 with the floor and the challenge stage,
// kind 7 with the battle stage in the floor's place and no stage; flagged
// for two players in modes 1 and 3.
TEST_F(VsSection, EachModesFloorHasItsSoundScene) {
    const struct {
        bool battle;
        int mode;
        int kind, floor, stage;
        bool twoPlayer;
    } cases[] = {
        {false, Game::GAME_MODE_CHALLENGE_1P, 6, 2, 5, false},
        {false, Game::GAME_MODE_CHALLENGE_2P, 6, 2, 5, true},
        {true, Game::GAME_MODE_VERSUS, 7, 3, 255, true},
    };
    for (const auto& c : cases) {
        setMode(c.mode);
        VsGameSection floor(c.battle);
        floor.currentFloor = 2;
        floor.challengeStageIndex = 5;
        floor.battleStageIndex = 3;
        ZSGame::ZibSceneMgr::deleteScene();
        floor.postSetupFloatMemory();
        ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->kind, c.kind) << c.mode;
        EXPECT_EQ(scene->floor, c.floor) << c.mode;
        EXPECT_EQ(scene->stage, c.stage) << c.mode;
        EXPECT_EQ(scene->twoPlayer, c.twoPlayer) << c.mode;
        floor.startMainBgm();
        EXPECT_EQ(scene->mainBgmStarts, 1);
    }
    ZSGame::ZibSceneMgr::deleteScene();
    EXPECT_TRUE(panicsWith([&] { section.startMainBgm(); }, "Z2Assert"));
    ZSGame::ZibSceneMgr::resetForTest();
}

// The section makes the global radar when there is none and takes it along;
// one that was there stays.
TEST_F(VsSection, TheSectionsRadarGoesWithIt) {
    // A run's start opens every course: a play data that has some.
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = playtest::smallShape();
    Game::PlayData::createGlobal();
    Radar::Mgr* before = Radar::mgr;
    Radar::mgr = nullptr;
    {
        VsGameSection own(false);
        own.onInit();
        EXPECT_NE(Radar::mgr, nullptr);
        own.mCurrentState = nullptr;
    }
    EXPECT_EQ(Radar::mgr, nullptr);
    Radar::Mgr kept;
    Radar::mgr = &kept;
    {
        VsGameSection other(false);
        other.onInit();
        EXPECT_EQ(Radar::mgr, &kept);
    }
    EXPECT_EQ(Radar::mgr, &kept);
    Radar::mgr = before;
    ZSGame::ZibSceneMgr::resetForTest();
    // The stage cases that follow fork children that start from no play data.
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
}

} // namespace

namespace {

// The floor's enemy list and card manager live in the floor's heap: they go
// before it, in every mode, so the next floor makes its own.
TEST_F(VsSection, TheFloorsEnemyListAndCardsGoBeforeItsHeap) {
    for (const bool battle : {true, false}) {
        VsGameSection floor(battle);
        floor.tekiList = new Game::VsGame::TekiList;
        floor.cards = new Game::VsGame::CardMgr(&floor, floor.tekiList);
        floor.onClearHeap();
        EXPECT_EQ(floor.tekiList, nullptr) << battle;
        EXPECT_EQ(floor.cards, nullptr) << battle;
    }
}

} // namespace

namespace {

// The pellet lists with the three marbles a floor marks in use.
class VsStage : public VsSection {
protected:
    std::vector<Block> treasureBlocks() override {
        return {Block("be_dama_red_l"), Block("be_dama_blue_l"), Block("be_dama_yellow_l"), Block("flower_red")};
    }
};

// A floor forgets the farm manager of the last surface, which went with that
// surface's heap: the floor's plants find no farm.
TEST_F(VsStage, AFloorForgetsTheFarmManagerOfTheLastSurface) {
    alignas(Game::Farm::FarmMgr) unsigned char gone[sizeof(Game::Farm::FarmMgr)];
    VsGameSection floor(false);
    Game::Farm::farmMgr = reinterpret_cast<Game::Farm::FarmMgr*>(gone);
    floor.setupStageObjects();
    EXPECT_EQ(Game::Farm::farmMgr, nullptr);
    floor.onClearHeap();
}

} // namespace

namespace {

// The section's two captains as the pool's, each with a health of its own.
struct CaptainPool : zbtest::NaviPoolTest {
    void TestBody() override {}
    using NaviPoolTest::first;
    using NaviPoolTest::second;
    using NaviPoolTest::SetUp;
    using NaviPoolTest::TearDown;
};

// A cutscene starts in the view of the player it names in the two-player
// modes (any word but 1 is the first player's), and in one's own view in the
// one-player challenge; in every mode the captains stand up with the run's
// stored health before the state hears of it.
TEST_F(VsSection, ACutsceneStartsInItsPlayersViewWithTheCaptainsSetUp) {
    CaptainPool pool;
    pool.SetUp();
    Game::PlayData& data = Game::playData();
    const struct {
        int mode;
        uint32_t player;
        int view;
    } cases[] = {
        {Game::GAME_MODE_VERSUS, 1, 1},       {Game::GAME_MODE_VERSUS, 0, 0},
        {Game::GAME_MODE_CHALLENGE_2P, 1, 1}, {Game::GAME_MODE_CHALLENGE_2P, 7, 0},
        {Game::GAME_MODE_CHALLENGE_1P, 1, 2},
    };
    for (const auto& c : cases) {
        setMode(c.mode);
        section.mPlayerMode = Game::BaseGameSection::kSplitView;
        data.mKestorDown = 0;
        data.mKestorDownPos[0] = 60.0f;
        data.mKestorDownPos[1] = 70.0f;
        pool.first->health = pool.second->health = 5.0f;
        section.onMovieStart(nullptr, 0, c.player);
        EXPECT_EQ(state.movieStartedIn, c.view) << c.mode << " " << c.player;
        EXPECT_EQ(state.movieStartedFor, int(c.player));
        EXPECT_FLOAT_EQ(pool.first->health, 60.0f) << c.mode;
        EXPECT_FLOAT_EQ(pool.second->health, 70.0f) << c.mode;
    }
    data.mKestorDownPos[0] = data.mKestorDownPos[1] = 0.0f;
    section.mPlayerMode = Game::BaseGameSection::kFirstView;
    pool.TearDown();
}

// The run's reset stores full health for both captains: the first cutscene
// of a floor does not lay them down with none.
TEST(VsSectionStart, ARunsResetStoresFullHealthForBothCaptains) {
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = playtest::smallShape();
    Game::NaviMgr captains;
    Game::naviMgr = &captains;
    ASSERT_NE(captains.parms, nullptr);
    const float full = captains.parms->naviParms.life.value;
    VsGameSection section(true);
    Game::playData().mKestorDownPos[0] = 3.0f;
    section.resetPlayData();
    EXPECT_FLOAT_EQ(Game::playData().mKestorDownPos[0], full);
    EXPECT_FLOAT_EQ(Game::playData().mKestorDownPos[1], full);
    Game::naviMgr = nullptr;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
}

// The run's reset opens every course: from then on a stage's ordinary
// Zibbi generators people its field, where the story's play data before it
// let them make none.
TEST(VsSectionStart, AfterTheRunsResetAStagesOrdinaryZibbiGeneratorsMakeTheirZibbis) {
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = playtest::smallShape();
    zbtest::Anims anims;
    for (int i = 0; i < 57; i++) anims.add(40);
    Game::FakeZibbi::animMgr = &anims.mgr;
    {
        Game::ZibbiMgr zibbis(8);
        Game::Generator generator;
        auto* group = new Game::GenObjectZibbi;
        group->mColour.value = Game::Zibbi::Red;
        group->mCount.value = 3;
        generator.payload = group;
        generator.generate();
        EXPECT_EQ(zibbis.liveCount, 0);
        VsGameSection section(true);
        section.resetPlayData();
        generator.generate();
        ASSERT_EQ(zibbis.liveCount, 3);
        for (int i = 0; i < zibbis.liveCount; ++i) {
            EXPECT_EQ(zibbis.getAt(i)->mKind, Game::Zibbi::Red);
            EXPECT_FALSE(zibbis.getAt(i)->isMarked());
        }
    }
    Game::zibbiMgr = nullptr;
    Game::FakeZibbi::animMgr = nullptr;
    Game::GameStat::clearAll();
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
}

// Both stage lists hang in the section's node tree, beside nothing else the
// start made, and leave it with the section.
TEST(VsSectionStart, TheStageListsJoinTheSectionsNodeTree) {
    WithoutFixSetup noFixSetup;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = playtest::smallShape();
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    CNode outside;
    {
        VsGameSection section(true);
        section.initHIO(nullptr);
        section.onInit();
        ASSERT_NE(section.hioRoot, nullptr);
        EXPECT_EQ(section.challengeStages->parent, section.hioRoot);
        EXPECT_EQ(section.battleStages->parent, section.hioRoot);
        int children = 0;
        for (CNode* node = section.hioRoot->child; node; node = node->next) ++children;
        EXPECT_EQ(children, 2);
        section.mCurrentState = nullptr;
        // A tree a list was moved to keeps no dangling child either.
        section.challengeStages->removeFromParent();
        outside.add(section.challengeStages);
    }
    EXPECT_EQ(outside.child, nullptr);
    Game::gameSystem = nullptr;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
    ZSGame::ZibSceneMgr::resetForTest();
}

// The floor's sound scene carries the cave floor's ground material, which
// the scene hears as its echo; a map that is no cave floor gives 0.
TEST(VsSectionStart, TheFloorsSoundSceneCarriesItsGroundMaterial) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        system.mMode = Game::GAME_MODE_VERSUS;
        auto* rooms = new Game::RoomMapMgr(nullptr);
        Game::Cave::FloorInfo floor;
        rooms->mFloorInfo = &floor;
        Game::mapMgr = rooms;
        VsGameSection section(true);
        for (const int material : {5, 2, 0}) {
            floor.mParms.mGroundMaterial.value = material;
            section.postSetupFloatMemory();
            HCHECK(ZSGame::ZibSceneMgr::getCurrentScene() != nullptr);
            HCHECK_EQ(ZSGame::ZibSceneMgr::getCurrentScene()->mapValue, material);
        }
        rooms->mFloorInfo = nullptr;
        floor.mParms.mGroundMaterial.value = 4;
        section.postSetupFloatMemory();
        HCHECK_EQ(ZSGame::ZibSceneMgr::getCurrentScene()->mapValue, 0);
        Game::mapMgr = nullptr;
        delete rooms;
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
