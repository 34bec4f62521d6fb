// The test boot's frame driver against a game system, a time manager and a
// movie player of the game, with the clock stepped by the test: a frame of
// 0.5 s of play, and the real time between calls chosen per call.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "FrameLoopServices.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/BlackMan.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "System.h"
#include "hooks/automation.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/automation/test_boot_frame.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr float kFrame = 0.5f;
// Real time between calls, 16 ms, set apart from the frame's 0.5 s of play. It lies well under the
// gap that counts as a stall, which falls between 0.7 s and 0.8 s in the cases below.
constexpr std::int64_t kSmoothGapNs = 16'000'000;

// What the fixture's neighbour table answers.
struct Scripted {
    std::int64_t now = 0;
    bool headsetBack = false;
    bool sceneChain = false;
    StageMusic first;
    int musicStarts = 0;
};
// The table takes plain functions that carry no state, so their answers live in a global. SetUp
// puts it back to the defaults; a test that loops over cases must clear what it changed itself.
Scripted g_script;

std::int64_t scriptedNow() { return g_script.now; }
// Kind 0 is a test boot, since -1 is the answer for none.
int anAreaBoot() { return 0; }
bool scriptedHeadset() { return g_script.headsetBack; }
// The music is written out even when the answer is false, so a caller has to go by the return
// value and not by what it finds in the struct.
bool scriptedScene(StageMusic* out) {
    *out = g_script.first;
    return g_script.sceneChain;
}
void countMusicStart() { ++g_script.musicStarts; }

// Lets a test choose the floor the driver sees. A changed floor changes the stage key, which is
// how these tests move to a new stage.
struct FloorSection : Game::BaseGameSection {
    int getCurrFloor() override { return floor; }
    int floor = 0;
};

class TestBootFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the table goes in, so the scripted time starts at 0 and no headset, music
        // or counter value is carried over from the test before.
        g_script = Scripted{};
        const TestBootFrameCalls calls = {scriptedNow, anAreaBoot, scriptedHeadset, scriptedScene, countMusicStart};
        test_boot_set_frame_calls(&calls);
        test_boot_frame_reset_for_tests();
        savedSys = sys;
        sys = zbtest::standInSystem(kFrame);
        // Drops play data left by an earlier test, so that cave money and story flags start from
        // nothing in each test.
        Game::PlayData::destroyGlobalForTest();
        Game::playData();
        // Without this flag the stage clock stands still, and every step that waits for a stage
        // time would never come due.
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
        Game::gameSystem = &system;
        Game::moviePlayer = &player;
    }
    // Runs before the fixture's members are destroyed, so the game's globals let go of the player
    // and the game system while both still exist. The saved system goes back for tests outside
    // this fixture.
    void TearDown() override {
        Game::moviePlayer = nullptr;
        Game::gameSystem = nullptr;
        Game::PlayData::destroyGlobalForTest();
        sys = savedSys;
        test_boot_set_frame_calls(nullptr);
        test_boot_frame_reset_for_tests();
    }

    // One call of the driver, `gapNs` of real time after the last.
    void frame(std::int64_t gapNs = kSmoothGapNs) {
        // The time moves before the call, so this call is the one that sees the gap.
        g_script.now += gapNs;
        test_boot_frame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // The frames' printed lines.
    std::string framesLogged(int count) {
        // gtest allows one stdout capture at a time, so this must not be called while a test holds
        // a capture of its own.
        testing::internal::CaptureStdout();
        frames(count);
        return testing::internal::GetCapturedStdout();
    }
    // Takes effect at the next frame. The cave flag stays set afterwards, so a later change of
    // floor is again a cave floor, with 1000 added to its key.
    void enterCave(int floor) {
        system.mIsInCave = true;
        section.floor = floor;
    }

    System* savedSys = nullptr;
    FloorSection section;
    // Members are built in the order they are declared: the section must come before the system
    // that takes its address, and the clock reference after it, because its initialiser writes
    // into the system.
    Game::GameSystem system{&section};
    // The game system owns its time manager.
    Game::TimeMgr& clock = *(system.mTimeMgr = new Game::TimeMgr);
    Game::MoviePlayer player;
};

// The driver's own clock is the play clock: in an unpaced run the gap between
// calls is the frames' game time, so a frame the machine took long over is
// no stall, and only a gap of play is.
TEST_F(TestBootFrame, InAnUnpacedRunTheStallGapIsThePlayClocks) {
    // A null first entry makes the driver use its own clock instead of the scripted one; the other
    // entries stay as in SetUp.
    const TestBootFrameCalls calls = {nullptr, anAreaBoot, scriptedHeadset, scriptedScene, countMusicStart};
    test_boot_set_frame_calls(&calls);
    pc_os_set_play_clock_for_tests(true);
    for (int i = 0; i < 4; ++i) {
        g_script.now += 5'000'000'000; // the scripted clock says each frame took 5 s
        // One sixteenth of a second of play between calls, while each call still adds the system's
        // 0.5 s to the stage clock. Four calls therefore give 2.0 s; had the 5 s gaps counted,
        // each call would restart the clock and leave 0.5 s.
        pc_os_advance_play_clock(kFrame / 8.0f);
        test_boot_frame();
    }
    const float smooth = test_boot_stage_clock();
    // Over the stall limit in play time, so the next call restarts the stage clock and then counts
    // its own frame: 0.5 s, not 2.5 s.
    pc_os_advance_play_clock(0.8f);
    test_boot_frame();
    const float afterGap = test_boot_stage_clock();
    // Switched back before the checks, with both readings already taken, so the play clock
    // override does not reach later tests.
    pc_os_set_play_clock_for_tests(false);
    EXPECT_FLOAT_EQ(smooth, 4 * kFrame) << "frames of 1/16 s of play are no stall";
    EXPECT_FLOAT_EQ(afterGap, kFrame) << "0.8 s of play between calls is one";
}

// Each of the three stops lasts two frames, which would add 1.0 s if they counted. The last frame
// takes the clock from 1.5 s to 2.0 s, so a stop holds the time and does not restart it.
TEST_F(TestBootFrame, TheStageClockRunsOnlyInUnpausedPlayWithoutACutscene) {
    frames(3);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 1.5f);

    system.mIsPaused = true;
    frames(2);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 1.5f) << "the pause stops the clock";
    system.mIsPaused = false;

    player.mState = 6;
    frames(2);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 1.5f) << "a cutscene stops it";
    player.mState = Game::MoviePlayer::kStateIdle;

    system.mFlags &= ~Game::GAMESYS_ACTIVE_PLAY;
    frames(2);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 1.5f) << "outside the main play state";
    system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;

    frame();
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 2.0f);
}

TEST_F(TestBootFrame, ANewStageOrAStallThatIsNotTheHeadsetRestartsTheClock) {
    // Each row gives the state for one frame that follows four smooth ones on surface floor 0, and
    // whether that frame restarts the clock.
    const struct {
        const char* what;
        int floor;
        bool cave;
        std::int64_t gapNs;
        bool headsetBack;
        bool restarts;
    } cases[] = {
        {"the same stage, a smooth frame", 0, false, kSmoothGapNs, false, false},
        {"0.7 s of real time is no stall", 0, false, 700'000'000, false, false},
        {"0.8 s is a stall", 0, false, 800'000'000, false, true},
        {"unless the headset just came back on", 0, false, 800'000'000, true, false},
        {"another floor", 1, false, kSmoothGapNs, false, true},
        {"the same floor number in a cave is another stage", 1, true, kSmoothGapNs, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_boot_frame_reset_for_tests();
        section.floor = 0;
        system.mIsInCave = false;
        frames(4);
        // The later check compares against this 2.0 s, so a wrong start ends the test here.
        ASSERT_FLOAT_EQ(test_boot_stage_clock(), 2.0f);
        section.floor = c.floor;
        system.mIsInCave = c.cave;
        g_script.headsetBack = c.headsetBack;
        frame(c.gapNs);
        // Taken back at once, so the headset excuses just the one frame and not the smooth ones of
        // the next row.
        g_script.headsetBack = false;
        // The frame that restarts the clock is itself counted, so a restart reads 0.5 s and not 0;
        // without one, 2.0 s and 0.5 s make 2.5 s.
        EXPECT_FLOAT_EQ(test_boot_stage_clock(), c.restarts ? kFrame : 2.5f);
        // Cave floors have 1000 added, so floor 1 is key 1 on the surface and 1001 in a cave and
        // the two are never taken for the same stage.
        EXPECT_EQ(test_boot_stage_key(), c.cave ? 1000 + c.floor : c.floor);
    }
}

TEST_F(TestBootFrame, TheTimePresetIsHeldWithinTheDayOncePerStage) {
    const struct {
        const char* value;
        float hours;
    } cases[] = {
        {"25", 18.95f}, // at most 0.05 h before sundown (19 h)
        {"3", 7.0f},    // at least the day's start
        {"12.5", 12.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        zbtest::ScopedEnv time("BRIMWATER_TIME", c.value);
        test_boot_frame_reset_for_tests();
        clock.mDayCount = 0;
        const std::string out = framesLogged(1);
        EXPECT_NEAR(clock.mTime, c.hours, 1e-4f);
        EXPECT_EQ(clock.mDayCount, 1) << "a new game's first day counts as day 1";
        EXPECT_NE(out.find("[Brimwater] test time: the clock set to"), std::string::npos) << out;
    }
    zbtest::ScopedEnv time("BRIMWATER_TIME", "10");
    test_boot_frame_reset_for_tests();
    frame();
    // Moves the clock off the preset, so that a second setting on this stage would show as 10 h.
    clock.setTime(15.0f);
    frames(3);
    EXPECT_FLOAT_EQ(clock.mTime, 15.0f) << "set once on a stage";
    // The key goes from 0 to 1, and the next frame sets the 10 h again.
    section.floor = 1;
    frame();
    EXPECT_FLOAT_EQ(clock.mTime, 10.0f) << "and again on the next";
}

TEST_F(TestBootFrame, TheDayEndJumpComesAfterItsPlayTimeOncePerRun) {
    zbtest::ScopedEnv dayEnd("BRIMWATER_DAYEND", "10");
    clock.setTime(9.0f);
    // 19 frames are 9.5 s, one frame short of the 10 s asked for. The hour stays at 9.0
    // throughout, so the driver does not move the game's clock on its own.
    frames(19);
    EXPECT_FLOAT_EQ(clock.mTime, 9.0f) << "9.5 s of play";
    system.mIsPaused = true;
    // Would bring the play time to 11.5 s if paused frames counted, and the jump would already
    // have come.
    frames(4);
    system.mIsPaused = false;
    EXPECT_FLOAT_EQ(clock.mTime, 9.0f) << "paused frames do not count";
    // The twentieth counted frame reaches exactly 10.0 s, and that is enough. The jump leaves 12 s
    // until sundown: 12/65 h is about 0.18 h, so 19 h becomes 18.82 h.
    const std::string out = framesLogged(1);
    // A day of 1560 s per 24 h: 12 s of play are 12/65 h.
    EXPECT_NEAR(clock.mTime, 19.0f - 12.0f / 65.0f, 1e-4f);
    EXPECT_NE(out.find("[Brimwater] test day end: the clock jumps to 18.82 h (sundown at 19.00 h)"), std::string::npos)
        << out;

    clock.setTime(8.0f);
    section.floor = 1;
    // 20 s of play on a new stage, twice the wait, so a jump kept per stage instead of per run
    // would show here.
    frames(40);
    EXPECT_FLOAT_EQ(clock.mTime, 8.0f) << "never again in the run, not on a new stage either";
}

TEST_F(TestBootFrame, CaveMoneyComesOnceAFloorAfterSixteenSeconds) {
    zbtest::ScopedEnv brasks("BRIMWATER_TEST_CAVE_BRASKS", "50");
    enterCave(0);
    frames(32); // 16.0 s: not yet above 16
    EXPECT_EQ(Game::playData().mCaveMoney, 0);
    // The 33rd frame brings the stage clock to 16.5 s, the first value above 16.
    const std::string out = framesLogged(1);
    EXPECT_EQ(Game::playData().mCaveMoney, 50);
    EXPECT_NE(out.find("[Brimwater] test cave brasks: +50 (the cave's haul now 50)"), std::string::npos) << out;
    frames(40);
    EXPECT_EQ(Game::playData().mCaveMoney, 50) << "once a floor";
    enterCave(1);
    // The new floor restarted the stage clock, so the full 33 frames are needed again before the
    // second 50 is added.
    frames(33);
    EXPECT_EQ(Game::playData().mCaveMoney, 100) << "and again on the next";
}

TEST_F(TestBootFrame, WithoutAWarpThePhantomStepStillRunsAtTheWarpTimeOncePerStage) {
    zbtest::ScopedEnv phantom("BRIMWATER_PHANTOM", "20");
    Game::GeneralEnemyMgr enemies;
    Game::generalEnemyMgr = &enemies;
    enterCave(2);
    // Four frames are 2.0 s; the fifth, below, reaches 2.5 s. The manager has no enemies in it,
    // which is why the line reports none.
    EXPECT_EQ(framesLogged(4).find("Drench Phantom"), std::string::npos) << "not before 2.5 s";
    const std::string line = "[Brimwater] test Drench Phantom: none on this floor\n";
    EXPECT_EQ(framesLogged(1), line);
    EXPECT_TRUE(Game::playData().isDemoFlag(50)) << "its first-time scene counts as seen";

    frame(800'000'000); // a stall restarts the same floor's clock
    // The stall's own frame set the clock to 0.5 s, so these ten take it to 5.5 s and past 2.5 s a
    // second time. The step has to remember the stage, not just compare the time.
    EXPECT_EQ(framesLogged(10).find("Drench Phantom"), std::string::npos) << "a stall does not repeat it";
    enterCave(3);
    EXPECT_EQ(framesLogged(5), line) << "a new floor does";
    // The manager is local to the test and TearDown does not clear this pointer, so it is cleared
    // here before the manager goes.
    Game::generalEnemyMgr = nullptr;
}

// One Drench Phantom, alive, as its species' only pool entry.
constexpr int kPhantomType = Game::BlackMan::kType;
// The update does nothing, so the drop timer changes only when something sets it from outside.
struct Phantom : Game::BlackMan::Obj {
    void doUpdate() override {}
};
// The phantom is a member, so createObj has nothing to make, and it is already built when the
// constructor's body marks it alive. Every index answers with that same phantom.
struct PhantomMgr : Game::EnemyMgrBase {
    PhantomMgr() : EnemyMgrBase(1, 1) { phantom.statusFlags |= Game::EnemyBase::Alive; }
    void createObj(int) override {}
    Game::EnemyBase* getEnemy(int) override { return &phantom; }
    int getEnemyTypeID() override { return kPhantomType; }
    Phantom phantom;
};

TEST_F(TestBootFrame, ThePhantomsDropTimerIsSetAtTheWarpTime) {
    zbtest::ScopedEnv drop("BRIMWATER_PHANTOM", "20");
    Game::GeneralEnemyMgr enemies;
    PhantomMgr species;
    // A value unlike the preset's 20 s, so that the printed line can show the old timer and the
    // check below the new one.
    species.phantom.setAppearTimer(90.0f);
    Game::EnemyMgrNode node(kPhantomType, "phantom", &species);
    enemies.mgrNodes.add(&node);
    Game::generalEnemyMgr = &enemies;
    enterCave(0);
    // Without a map it is not moved.
    EXPECT_EQ(framesLogged(5), "[Brimwater] test Drench Phantom: drops in 20 s (the floor's timer had 90 s left)\n");
    EXPECT_FLOAT_EQ(species.phantom.getAppearTimer(), 20.0f);
    EXPECT_TRUE(Game::playData().isDemoFlag(50));
    // Unlinked while the node and the manager it hangs in both still exist; the two are locals of
    // this test.
    node.removeFromParent();
    Game::generalEnemyMgr = nullptr;
}

TEST_F(TestBootFrame, TheStagesMusicStartsOnceWhenSilentOnANewGamesFirstDay) {
    g_script.sceneChain = true;
    g_script.first.exists = true;
    g_script.first.name = "main_bgm";
    clock.mDayCount = 0;
    EXPECT_EQ(framesLogged(1),
              "[Brimwater] test boot: the stage's music started (main_bgm; a new game's day 1 has none on the "
              "surface)\n");
    // The script still answers that nothing is playing, so the music is held to one start by the
    // driver's own record of the stage and not by finding it already running.
    frames(5);
    EXPECT_EQ(g_script.musicStarts, 1) << "once a stage";

    const struct {
        const char* what;
        bool cave;
        int dayCount;
        bool playing;
        bool chain;
        int starts;
    } cases[] = {
        {"a later day on the surface has its own music", false, 1, false, true, 0},
        {"a sequence already playing", false, 0, true, true, 0},
        {"no scene chain", false, 0, false, false, 0},
        {"a cave floor, any day", true, 4, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_boot_frame_reset_for_tests();
        // The driver's reset does not touch the script, so the count from the case before is
        // cleared by hand.
        g_script.musicStarts = 0;
        system.mIsInCave = c.cave;
        clock.mDayCount = c.dayCount;
        g_script.first.playing = c.playing;
        g_script.sceneChain = c.chain;
        frames(3);
        EXPECT_EQ(g_script.musicStarts, c.starts);
    }
}

TEST_F(TestBootFrame, TheCreaturesWaitForTheFirstFrameOfPlayOnlyWhenAsked) {
    // The bit is set while creatures may move. When asked, the driver holds it clear during the
    // opening scene and sets it at the first frame of play.
    constexpr int kMove = Game::GeneralEnemyMgr::kActiveMove;
    const struct {
        const char* what;
        bool asked;
        bool stillInTheScene;
        std::string logged;
    } cases[] = {
        {"asked", true, true,
         "[Brimwater] test boot: the creatures stand still until the first frame of play\n"
         "[Brimwater] test boot: the creatures move from the first frame of play\n"},
        {"not asked", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_boot_frame_reset_for_tests();
        zbtest::ScopedEnv wait("BRIMWATER_BOOT_CREATURES_AT_PLAY", c.asked ? "1" : "");
        Game::GeneralEnemyMgr enemies;
        Game::generalEnemyMgr = &enemies;
        // Spans the scene, the first frame of play and a later scene, so the exact comparison at
        // the end also shows that neither line is printed twice. The frames inside go through
        // frames(), which takes no capture.
        testing::internal::CaptureStdout();
        player.mState = 6; // the course-in plays
        frames(3);
        EXPECT_EQ((enemies.activeFlags & kMove) == 0, c.stillInTheScene);
        player.mState = Game::MoviePlayer::kStateIdle;
        frame();
        EXPECT_NE(enemies.activeFlags & kMove, 0) << "they move from the first frame of play";
        player.mState = 6; // a later scene holds nothing
        frames(2);
        EXPECT_NE(enemies.activeFlags & kMove, 0);
        player.mState = Game::MoviePlayer::kStateIdle;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged);
        Game::generalEnemyMgr = nullptr;
    }
}

TEST_F(TestBootFrame, NothingRunsWithoutATestBootOrAMoviePlayer) {
    Game::moviePlayer = nullptr;
    frames(3);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 0.0f);
    // The player is back, so the second half differs from a normal run in nothing but the boot
    // kind.
    Game::moviePlayer = &player;
    const TestBootFrameCalls none = {scriptedNow, [] { return -1; }, scriptedHeadset, scriptedScene, countMusicStart};
    test_boot_set_frame_calls(&none);
    frames(3);
    EXPECT_FLOAT_EQ(test_boot_stage_clock(), 0.0f);
    // The key's value while no stage has been seen. It matches no floor from 0 up, on the surface
    // or in a cave, so the first real stage counts as new.
    EXPECT_EQ(test_boot_stage_key(), -1000);
}

// The story play states reach the driver only through the frame loop's
// services, which the automation fills while the program starts.
int g_bootKindAsked = 0;
// The answer -1 stops the driver before it needs anything more, so the table can leave its other
// entries null and the test needs no game system or movie player.
int countedNoBoot() {
    ++g_bootKindAsked;
    return -1;
}

TEST(TestBootFrameServices, TheFrameLoopsPlayStateStepRunsTheDriver) {
    g_bootKindAsked = 0;
    const TestBootFrameCalls calls = {nullptr, countedNoBoot, nullptr, nullptr, nullptr};
    test_boot_set_frame_calls(&calls);
    // Goes through the services' step instead of calling the driver, so the count of one shows
    // that the step is connected and runs the driver once.
    sectionFrameLoopServices().playStateDrivers();
    test_boot_set_frame_calls(nullptr);
    EXPECT_EQ(g_bootKindAsked, 1);
}

} // namespace
