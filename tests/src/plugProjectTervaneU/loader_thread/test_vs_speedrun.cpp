// The two-player and challenge section with the speedrun's fakes: a reset
// during battle ends the section at its next update and the game flow starts
// a story section; a challenge run hears of its levels and treasures. Also
// the section's own graphics FIFO (on the recording graphics fake) and its
// loader job at its end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DvdThread.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsFifo.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/stand_in_system.h"
#include "Game/hooks/modes.h"
#include "gameFlow.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectHalvickU.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "ID32.h"

TEST(VsSpeedrun, AResetEndsTheSectionForAStorySection) {
    GameFlow::sectionFlag = GameFlow::Versus;
    Game::VsGameSection section(true);
    section.running = 1;
    EXPECT_TRUE(section.doUpdate());
    zbtest::fake::game::speedrunRequests().pending[kSpeedrunReset] = true;
    EXPECT_FALSE(section.doUpdate());
    EXPECT_TRUE(section.leaving);
    EXPECT_EQ(GameFlow::sectionFlag, GameFlow::SingleGame);
    EXPECT_FALSE(section.doUpdate());
    GameFlow::sectionFlag = GameFlow::RootMenu;
}

namespace {

using Game::VsGameSection;
using Game::VsGame::FSM;

struct VsRunCase : ::testing::Test {
    void SetUp() override {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->commonSaveData = &common;
        Screen::game2DMgr = &screens;
        zbtest::fake::game::selectScreens() = {};
        Game::VsGame::LoadState::floorLoader = [](VsGameSection*) {};
        Game::VsGame::GameState::worldUpdate = [](VsGameSection*) {};
        Game::gameSystem = &system;
    }
    void TearDown() override {
        Game::VsGame::LoadState::floorLoader = [](VsGameSection* s) { s->setupFloatMemory(); };
        Game::VsGame::GameState::worldUpdate = [](VsGameSection* s) { s->BaseGameSection::doUpdate(); };
        Game::VsGame::GameState::battleStart = [](VsGameSection* s) { s->setupVsStart(); };
        ZSGame::ZibSceneMgr::resetForTest();
        Game::gameSystem = nullptr;
        Screen::game2DMgr = nullptr;
        sys = nullptr;
    }
    void addStages(VsGameSection& section, int count) {
        section.challengeStages = new Game::ChallengeGame::StageList;
        for (int i = 0; i < count; ++i) {
            auto* stage = new Game::ChallengeGame::StageData;
            stage->stageNumber = i + 1;
            section.challengeStages->root.add(stage);
        }
    }
    Game::CommonSaveData common;
    Screen::Game2DMgr screens;
    Game::GameSystem system{nullptr};
};

// An armed challenge run starts on fresh records; the choice starts its
// level, the result ends it, and leaving a floor tells the treasures left.
TEST_F(VsRunCase, AChallengeRunHearsOfItsLevelsAndTreasures) {
    auto& run = zbtest::fake::game::vsRun();
    run.armed = true;
    common.setCleared(0);
    system.mMode = Game::GAME_MODE_CHALLENGE_1P;
    VsGameSection section(false);
    addStages(section, 4);
    section.fsm = new FSM;
    section.fsm->init(&section);
    section.fsm->start(&section, FSM::kTitle, nullptr);
    EXPECT_FALSE(common.isCleared(0)); // the records were put aside
    for (int i = 0; i < 3; ++i) section.fsm->exec(&section);
    auto& select = zbtest::fake::game::selectScreens();
    select.chosenStage = 2;
    select.challengeState = 3;
    section.fsm->exec(&section);
    EXPECT_EQ(run.levelsStarted, std::vector<int>{2});
    section.fsm->exec(&section);
    section.fsm->exec(&section);
    ASSERT_EQ(section.mCurrentState->mId, FSM::kGame);
    Radar::Mgr radar;
    Radar::mgr = &radar;
    Game::MovieConfig holein;
    holein.setFolder("s09_holein");
    section.currentState()->onMovieDone(&section, &holein, 0, 0);
    EXPECT_EQ(run.treasuresLeft, std::vector<int>{0});
    Radar::mgr = nullptr;
    Game::VsGame::ResultState result;
    Game::VsGame::ResultArg cleared(true);
    result.init(&section, &cleared);
    result.fillResult(&section);
    ASSERT_EQ(run.levelsDone.size(), 1u);
    EXPECT_EQ(run.levelsDone[0], (std::vector<int>{2, 3, 1, 4}));
}

// A floor's load opens its banner with the floor's number and the stage's
// tag; a battle's banner is told once, from the first loaded frame, that its
// press prompt may show, and a challenge's is not told so.
TEST_F(VsRunCase, AFloorsLoadOpensItsBannerAndABattleMarksItLoadedOnce) {
    const struct Case {
        Game::GameMode mode;
        uint32_t tag;
        int readyMarks;
    } cases[] = {{Game::GAME_MODE_VERSUS, makeID32("vs03"), 1}, {Game::GAME_MODE_CHALLENGE_1P, makeID32("c_02"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        zbtest::fake::sysVTU::game2d() = {};
        system.mMode = c.mode;
        const bool battle = c.mode == Game::GAME_MODE_VERSUS;
        Game::ChallengeGame::StageData stage; // outlives the section that points at it
        stage.stageNumber = 2;
        VsGameSection section(battle);
        section.battleStageIndex = 3;
        section.challengeStage = &stage;
        section.currentFloor = 0;
        section.fsm = new FSM;
        section.fsm->init(&section);
        Game::VsGame::LoadArg arg(0, false);
        section.fsm->start(&section, FSM::kLoad, &arg);
        section.fsm->exec(&section);
        const zbtest::fake::sysVTU::Game2D& banner = zbtest::fake::sysVTU::game2d();
        EXPECT_EQ(banner.floorTitle, 1);
        EXPECT_EQ(banner.floorTitleCave, c.tag);
        EXPECT_EQ(banner.titleMayClose, 0);
        for (int i = 0; i < 3 && section.mCurrentState->mId == FSM::kLoad; ++i) section.fsm->exec(&section);
        EXPECT_EQ(banner.titleMayClose, c.readyMarks);
    }
}

// Over a challenge floor's play the banner holds from the intro on, lifts
// its black for each cutscene, and the intro's end closes it.
TEST_F(VsRunCase, TheFloorBannerHoldsOverTheIntroShowsItsCutscenesAndClosesAtItsEnd) {
    for (Game::GameMode mode : {Game::GAME_MODE_CHALLENGE_1P, Game::GAME_MODE_CHALLENGE_2P}) {
        SCOPED_TRACE(int(mode));
        zbtest::fake::sysVTU::game2d() = {};
        system.mMode = mode;
        Game::ChallengeGame::StageData stage; // outlives the section that points at it
        VsGameSection section(false);
        section.challengeStage = &stage;
        section.fsm = new FSM;
        section.fsm->init(&section);
        section.fsm->start(&section, FSM::kGame, nullptr);
        const zbtest::fake::sysVTU::Game2D& banner = zbtest::fake::sysVTU::game2d();
        EXPECT_EQ(banner.floorHolds, 1);
        EXPECT_EQ(banner.floorBlackLifts, 0);
        Game::MovieConfig coursein;
        coursein.setFolder("s0B_cv_coursein");
        section.currentState()->onMovieStart(&section, &coursein, 0, 0);
        EXPECT_EQ(banner.floorBlackLifts, 1);
        EXPECT_EQ(banner.floorCloses, 0);
        section.currentState()->onMovieDone(&section, &coursein, 0, 0);
        EXPECT_EQ(banner.floorCloses, 1);
        EXPECT_EQ(banner.floorHolds, 1);
    }
}

// A battle has no intro: its banner holds from play's start and fades by
// itself.
TEST_F(VsRunCase, ABattlesFloorBannerHoldsFromPlaysStart) {
    zbtest::fake::sysVTU::game2d() = {};
    system.mMode = Game::GAME_MODE_VERSUS;
    Game::VsGame::GameState::battleStart = [](VsGameSection*) {}; // the captains and Onions are not needed here
    VsGameSection section(true);
    section.fsm = new FSM;
    section.fsm->init(&section);
    section.fsm->start(&section, FSM::kGame, nullptr);
    EXPECT_EQ(zbtest::fake::sysVTU::game2d().floorHolds, 1);
    EXPECT_EQ(zbtest::fake::sysVTU::game2d().floorCloses, 0);
}

// The section's own FIFO, when configured: of that many KiB, the CPU's until
// the section goes, then drained and flushed.
TEST(VsFifo, AConfiguredFifoIsTheSectionsUntilItGoes) {
    // None by default, and none of a size that does not fit.
    for (const int kib : {0, -4, 0x400000}) {
        Game::gameConfig.parms.vsFifo.value = kib;
        VsGameSection none(true);
        EXPECT_EQ(none.fifo, nullptr) << kib;
    }
    Game::gameConfig.parms.vsFifo.value = 3;
    gxrec::reset();
    {
        VsGameSection section(true);
        ASSERT_NE(section.fifo, nullptr);
        EXPECT_EQ(section.fifo->getSize(), 3072u);
        EXPECT_EQ(static_cast<unsigned char*>(section.fifo->getBuffer()) -
                      reinterpret_cast<unsigned char*>(section.fifo->record()),
                  128);
        EXPECT_EQ(VSFifo::attached(), section.fifo);
        EXPECT_EQ(gxrec::count(gxrec::Fn::GXSetCpuFifo), 1u);
        EXPECT_EQ(gxrec::last(gxrec::Fn::GXSetCpuFifo)->p, section.fifo->record());
        gxrec::clear();
    }
    EXPECT_EQ(VSFifo::attached(), nullptr);
    const std::vector<gxrec::Fn> drain = gxrec::sequence();
    const std::vector<gxrec::Fn> expected = {gxrec::Fn::GXSaveCpuFifo, gxrec::Fn::GXGetGpuStatus, gxrec::Fn::GXFlush};
    EXPECT_EQ(drain, expected);
    Game::gameConfig.parms.vsFifo.value = 0;
}

// A section's job on the loader thread is over before the section goes: a
// speedrun reset may end the section while its floor still loads.
TEST(VsLoadJob, TheSectionWaitsForItsLoaderJobBeforeItGoes) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(1u << 22);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->dvdThread = new DvdThread(0x8000, 16, 29);
        struct SlowJob {
            std::atomic<bool> gate{false};
            std::atomic<bool> started{false};
            std::atomic<bool> done{false};
            void work() {
                started = true;
                while (!gate.load()) usleep(200);
                done = true;
            }
        } job;
        Delegate<SlowJob> body(&job, &SlowJob::work);
        auto* section = new VsGameSection(false);
        Game::VsGame::queueSectionJob(section, &body);
        std::thread opener([&job] {
            while (!job.started.load()) usleep(200);
            usleep(20000); // the section's end has begun by now
            job.gate = true;
        });
        delete section;
        HCHECK(job.done.load());
        opener.join();
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
