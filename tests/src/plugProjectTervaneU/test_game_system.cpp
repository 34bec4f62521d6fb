/*
 * Drives a started GameSystem through its frame work and checks what its states let run. The
 * fixture builds the system, publishes it as Game::gameSystem and adds three recording managers
 * that share one log, so the order of the phases and the managers held back can be compared as
 * lists of strings. update() takes a FrameInput with the tick, the frame time and the requests,
 * and the tests change flags on the system or its clock between calls. The constants loader is
 * tested apart, in child processes with a heap of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Zibbi/AIConstants.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CellMgrParms.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "Game/Creature.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/TimeMgr.h"
#include "Game/updateMgr.h"
#include "SysShape/Model.h"
#include "hooks/game.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/tag_list_writer.h"
#include "tests/support/test_cell_object.h"

namespace {

using Game::GameSystem;

// A manager that records the phases it was given.
class RecordingMgr final : public GenericObjectMgr {
public:
    // The log is not passed here: it has to be set before the first phase runs, because the phase
    // methods write through the pointer unchecked.
    RecordingMgr(std::string tag_, bool stopsOnPause_, bool stopsWhenFrozen_)
        : tag(std::move(tag_)), pauseStops(stopsOnPause_), freezeStops(stopsWhenFrozen_) {}
    void doAnimation() override { log->push_back(tag + " anim"); }
    void doSetView(int) override {}
    void doViewCalc() override { log->push_back(tag + " view"); }
    void doSimulation(float) override { log->push_back(tag + " sim"); }
    int getViewCalcMode() override { return viewCalcMode; }
    void doViewportDraw(Viewport*) override { log->push_back(tag + " draw"); }
    void doDirectDraw(Graphics&) override {}
    bool stopsOnPause() override { return pauseStops; }
    // setFrozen is matched against this answer and setPause against stopsOnPause, so a manager can
    // obey one and ignore the other.
    bool stopsOnMenuPause() override { return freezeStops; }

    std::vector<std::string>* log = nullptr;
    std::string tag;
    bool pauseStops, freezeStops;
    // With 1 the buffered view pass skips the manager; the immediate pass still calls it.
    int viewCalcMode = 0;
};

class GameSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings as a start without a file gives them (the game's own
        // day length).
        settings_apply_load_defaults(settings_store);
        Game::TimeMgr::resetVisualClockForTest();
        system = new GameSystem(&section);
        // The global is set before startup runs. TearDown does not reset it, because the system's
        // destructor does.
        Game::gameSystem = system;
        testing::internal::CaptureStdout();
        system->startup();
        startupLog = testing::internal::GetCapturedStdout();
        // The order of adding is the order in which the log shows the managers within a phase.
        for (RecordingMgr* m : {&always, &pauseOnly, &freezeOnly}) {
            m->log = &log;
            system->addObjectMgr(m);
        }
    }
    void TearDown() override {
        // The list's nodes belong to the heap in the game; here the test
        // gives them back.
        for (CNode* n = system->root.child; n;) {
            // Read before the delete, since the link lies inside the node.
            CNode* next = n->next;
            delete n;
            n = next;
        }
        // Deleted by hand here, while the section and the managers it was given, which are fixture
        // members, still exist.
        delete system;
        Game::TimeMgr::resetVisualClockForTest();
    }

    // Empties the log first, so the answer holds this call's entries only: the animation phase for
    // the managers that run, then the simulation phase.
    std::vector<std::string> runPhases() {
        log.clear();
        system->doAnimation();
        system->doSimulation(1.0f / 30.0f);
        return log;
    }
    // One game tick of a frame of 1/30 s with the clock running.
    GameSystem::FrameInput tick() {
        // The tick is what moves the pause countdown and the frame counter; a default FrameInput
        // leaves both as they are.
        GameSystem::FrameInput in;
        in.gameTick = true;
        in.frameTime = 1.0f / 30.0f;
        return in;
    }
    Game::TimeMgr& clock() { return *system->mTimeMgr; }
    // Startup leaves the clock stopped, and clearing the flags lets it go. The day matters as
    // well, since the clock stands still on day 0.
    void runClock(int day) {
        clock().mFlags = 0;
        clock().mDayCount = day;
    }

    Game::BaseGameSection section;
    GameSystem* system = nullptr;
    std::string startupLog;
    std::vector<std::string> log;
    RecordingMgr always{"always", false, false};
    RecordingMgr pauseOnly{"pause", true, false};
    RecordingMgr freezeOnly{"freeze", false, true};
};

using Log = std::vector<std::string>;

TEST_F(GameSystemTest, StartupLeavesAStoppedClockAndTheAiConstants) {
    ASSERT_NE(system->mTimeMgr, nullptr);
    EXPECT_TRUE(clock().mFlags & Game::TimeMgr::kFlagStopped);
    ASSERT_NE(Game::aiConstants, nullptr);
    EXPECT_EQ(Game::aiConstants->mGravity.value, Game::AIConstants::kDefaultGravity);
    ASSERT_NE(Game::optimiseController, nullptr);
    EXPECT_TRUE(Game::optimiseController->mZibbiNeck.value);
    EXPECT_FALSE(Game::optimiseController->mCollisionBuffer.value);
}

TEST_F(GameSystemTest, StartupClearsTheZibbiCounters) {
    // Filled on purpose, so that the zeros below come from the second startup and not from a fresh
    // process.
    Game::GameStat::mFieldZibbis.incColour(3);
    Game::GameStat::mWorkTable[1].incColour(0);
    testing::internal::CaptureStdout();
    system->startup();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Game::GameStat::getMapZibbis(-1), 0);
    EXPECT_EQ(Game::GameStat::mWorkTable[1].total(), 0);
}

TEST_F(GameSystemTest, PauseAndFreezeHoldBackTheManagersThatStop) {
    EXPECT_EQ(runPhases(), (Log{"always anim", "pause anim", "freeze anim", "always sim", "pause sim", "freeze sim"}));

    // A countdown of 0 pauses at once, and only the manager that stops on pause drops out.
    system->setPause(true, "test", 0);
    EXPECT_EQ(runPhases(), (Log{"always anim", "freeze anim", "always sim", "freeze sim"}));

    // A pause still counting down lets everything run, unless frozen.
    system->setPause(true, "test", 2);
    EXPECT_FALSE(system->isFullyPaused());
    EXPECT_EQ(runPhases().size(), 6u);
    // The two states are judged separately: the freeze holds back its manager now, while the pause
    // with 2 still to count lets the other one run.
    system->setFrozen(true, "test");
    EXPECT_EQ(runPhases(), (Log{"always anim", "pause anim", "always sim", "pause sim"}));
}

TEST_F(GameSystemTest, TheBufferedViewPassLeavesOutManagersOfMatrixKindOne) {
    // Mode 1 is given to one manager only, so the two others show that the pass itself still ran.
    pauseOnly.viewCalcMode = 1;
    SysShape::Model::setViewCalcPassBuffered();
    system->doViewCalc();
    EXPECT_EQ(log, (Log{"always view", "freeze view"}));
    log.clear();
    SysShape::Model::setViewCalcPassImmediate();
    system->doViewCalc();
    EXPECT_EQ(log.size(), 3u);
    SysShape::Model::setViewCalcPassBuffered(); // the process's default
}

TEST_F(GameSystemTest, ViewportDrawingReachesEveryManagerEvenWhilePaused) {
    system->setPause(true, "test", 0);
    system->setFrozen(true, "test");
    // A null viewport will do, as the recording managers do not look at it.
    system->doViewportDraw(nullptr);
    EXPECT_EQ(log, (Log{"always draw", "pause draw", "freeze draw"}));
}

TEST_F(GameSystemTest, PausingWhileFullyPausedAnswersTrueAndKeepsTheCountdown) {
    // The answer is the pause flag from before the call, so the first request gets false and the
    // repeated one true.
    EXPECT_FALSE(system->setPause(true, "first", 0));
    EXPECT_TRUE(system->setPause(true, "again", 0));
    EXPECT_TRUE(system->isFullyPaused());
    // With a countdown the request is stored and the old flag answered.
    EXPECT_TRUE(system->setPause(true, "wait", 3));
    EXPECT_EQ(system->mFrameAdvanceCountdown, 3);
    // Releasing answers the old flag too, which is why switching off gives true.
    EXPECT_TRUE(system->setPause(false, "off", 0));
    EXPECT_FALSE(system->isPaused());
}

TEST_F(GameSystemTest, TheCountdownRunsDownOnTicksAndTheCounterWraps) {
    system->setPause(true, "wait", 2);
    // A frame without a game tick: the countdown must stay at 2.
    system->update(GameSystem::FrameInput{});
    EXPECT_EQ(system->mFrameAdvanceCountdown, 2);
    system->update(tick());
    EXPECT_EQ(system->mFrameAdvanceCountdown, 1);
    EXPECT_EQ(system->mFrameCounter, 1);

    // The last value before the wrap; one more tick gives 0 and not kFrameWrap.
    system->mFrameCounter = GameSystem::kFrameWrap - 1;
    system->update(tick());
    EXPECT_EQ(system->mFrameCounter, 0);
}

TEST_F(GameSystemTest, FramesSinceStaysPositiveAcrossTheWrap) {
    system->mFrameCounter = 5;
    // The counter wrapped between the two moments: 10 frames up to the wrap and 5 after it make
    // 15. A plain subtraction would be negative.
    EXPECT_EQ(system->framesSince(GameSystem::kFrameWrap - 10), 15);
    system->mFrameCounter = 40;
    EXPECT_EQ(system->framesSince(30), 10);
}

TEST_F(GameSystemTest, TheDayClockRunsOnlyWhenNothingHoldsIt) {
    // Day 0 with a running clock and a real tick, so the day number alone is what holds the time
    // at 7.
    runClock(0);
    system->update(tick());
    EXPECT_FLOAT_EQ(clock().mTime, 7.0f) << "day 0";

    runClock(1);
    GameSystem::FrameInput cutscene = tick();
    cutscene.cutscenePlaying = true;
    system->update(cutscene);
    EXPECT_FLOAT_EQ(clock().mTime, 7.0f) << "cutscene";

    // Set by hand and cleared again below; a hold left on would also stop the clock in the last
    // step and hide what that step is for.
    system->mFlags |= Game::GAMESYS_HOLD_CLOCK;
    system->update(tick());
    EXPECT_FLOAT_EQ(clock().mTime, 7.0f) << "held";
    system->mFlags = 0;

    // A pause stops the day clock from the start of its countdown, unlike the managers, which run
    // on until the countdown is over.
    system->setPause(true, "test", 4);
    system->update(tick());
    EXPECT_FLOAT_EQ(clock().mTime, 7.0f) << "paused, counting down";
    system->setPause(false, "test", 0);

    system->update(tick());
    // The clock gains 24 hours in 1560 seconds, so a tick of 1/30 s adds about 0.000513 hours. The
    // sum starts at exactly 7, which also shows that the held ticks before it left nothing behind.
    EXPECT_NEAR(clock().mTime, 7.0f + 24.0f / 1560.0f / 30.0f, 1e-5f);
}

TEST_F(GameSystemTest, TheDayEndKeyEndsTheDayAboveGroundOnly) {
    // The tick is left unset, so the request takes effect on a frame without one. The same input
    // is used throughout, with one obstacle at a time put up and taken down again.
    GameSystem::FrameInput request;
    request.dayEndRequest = true;

    system->mIsInCave = true;
    system->update(request);
    EXPECT_FALSE(clock().isDayOver()) << "in a cave";
    system->mIsInCave = false;

    request.cutscenePlaying = true;
    system->update(request);
    EXPECT_FALSE(clock().isDayOver()) << "cutscene";
    request.cutscenePlaying = false;

    system->setPause(true, "test", 0);
    system->update(request);
    EXPECT_FALSE(clock().isDayOver()) << "fully paused";
    system->setPause(false, "test", 0);

    system->update(request);
    EXPECT_TRUE(clock().isDayOver());
    // The request moves the time forward to the end of the day as well as marking the day as over.
    EXPECT_FLOAT_EQ(clock().mTime, 19.01f);
}

TEST_F(GameSystemTest, EachFrameAdvancesTheCreaturesUpdateSlots) {
    Game::UpdateMgr slots;
    slots.create(3);
    Game::collisionUpdateMgr = &slots;
    // Neither frame has a game tick, yet the slot moves from 0 to 2; with three slots it has not
    // wrapped yet.
    system->update(GameSystem::FrameInput{});
    system->update(GameSystem::FrameInput{});
    // The slots live on this test's stack, so the global must let go of them before the test
    // returns.
    Game::collisionUpdateMgr = nullptr;
    EXPECT_EQ(slots.mCurrentSlot, 2);
}

TEST_F(GameSystemTest, TakingANodeUnlinksItAndDetachRemovesTheManager) {
    // The node now belongs to the test until attachNode gives it back; a second take finds
    // nothing.
    TObjectNode<GenericObjectMgr>* node = system->takeNode(&pauseOnly);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->object, &pauseOnly);
    EXPECT_EQ(system->takeNode(&pauseOnly), nullptr);
    // Fetched before the detach, which unlinks the node without deleting it. The first child is
    // the manager added first.
    CNode* alwaysNode = system->root.child;
    system->detachObjectMgr(&always);
    delete alwaysNode;
    EXPECT_EQ(runPhases(), (Log{"freeze anim", "freeze sim"}));
    // An attached node goes to the end of the list, so this manager now runs after the freeze one,
    // where it ran before it at first.
    system->attachNode(node);
    EXPECT_EQ(runPhases(), (Log{"freeze anim", "pause anim", "freeze sim", "pause sim"}));
}

TEST_F(GameSystemTest, ASaveReadsTheDayFromTheClock) {
    clock().mDayCount = 12;
    GameSaveValues values;
    ASSERT_TRUE(game_save_values(&values));
    EXPECT_EQ(values.dayCount, 12u);
}

TEST_F(GameSystemTest, TheCollisionPassRunsUnlessPausedAndMarksTheFirstPass) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(0, 0, 1080, 1080), 108.0f);
    // The centres are 10 apart and the spheres reach 20 each, so the two overlap.
    zbtest::TestCellObject a(Vector3f(100, 0, 100), 20), b(Vector3f(110, 0, 100), 20);
    int layer;
    Rect<int> rect;
    pyramid.entry(&a, a.sphere_, layer, rect);
    pyramid.entry(&b, b.sphere_, layer, rect);
    Game::cellPyramid = &pyramid;

    // Three frames are still to be counted down, but the pass is held back already, and the
    // first-pass mark stays unset.
    system->setPause(true, "test", 3);
    system->resolveCreatureCollisions();
    EXPECT_TRUE(a.partners_.empty() && b.partners_.empty());
    EXPECT_FALSE(Game::CellPyramid::isFirstPassDone());

    system->setPause(false, "test", 0);
    system->resolveCreatureCollisions();
    // The pair is handed out once, to one of the two objects; the sum leaves open which of them
    // gets it.
    EXPECT_EQ(a.partners_.size() + b.partners_.size(), 1u);
    EXPECT_TRUE(Game::CellPyramid::isFirstPassDone());

    // The pyramid is local to the test, so the global is cleared before it goes out of scope.
    Game::cellPyramid = nullptr;
    Game::cellPyramidResetForTest();
}

// Made outside the game heaps (no heap frees them), the controller and the
// rigid-body and cell parameter sets go with the system; the leak check
// sees any left.
TEST(GameSystemLifetime, DestroyingTheSystemClearsTheGlobals) {
    // The system starts up without a section too; its parameter sets do not depend on one.
    auto* system = new GameSystem(nullptr);
    Game::gameSystem = system;
    testing::internal::CaptureStdout();
    system->startup();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(::dynamicsParms, nullptr);
    ASSERT_NE(Game::CellMgrParms::getInstance(), nullptr);
    delete system;
    EXPECT_EQ(Game::gameSystem, nullptr);
    EXPECT_EQ(Game::aiConstants, nullptr);
    EXPECT_EQ(Game::optimiseController, nullptr);
    EXPECT_EQ(::dynamicsParms, nullptr);
    EXPECT_EQ(Game::CellMgrParms::getInstance(), nullptr);
}

// The disc loader needs a game heap, so the loads run in a child process;
// its output holds the log lines.
zbtest::ChildResult loadConstantsInChild(const std::string& fileText, float gravity, int debt, float cameraAngle) {
    // An empty text means that no file is written, which is how the missing file is tested. The
    // expected values are checked inside the child, so the caller must look at the child's result
    // to learn of a mismatch.
    zbtest::AssetsTree tree;
    if (!fileText.empty()) tree.write("user/Tervane/aiConstants.txt", fileText);
    return heaptest::inChild([&] {
        heaptest::makeRoot(1u << 20);
        Game::AIConstants constants;
        HCHECK(constants.mGravity.value == gravity);
        HCHECK_EQ(constants.mDebt.value, debt);
        HCHECK(constants.mCameraAngle.value == cameraAngle);
        HCHECK_EQ(constants.mDopeCount.value, 2);
        // The list runs newest-first.
        HCHECK(std::string(constants.head->name) == "camera_angle");
    });
}

int gravityLines(const std::string& out) {
    int lines = 0;
    // Counts occurrences of the tag, not line ends. Searching on from at + 1 keeps the loop from
    // finding the same one again.
    for (size_t at = out.find("[AIConstants]"); at != std::string::npos; at = out.find("[AIConstants]", at + 1))
        ++lines;
    return lines;
}

TEST(AIConstants, AMissingGravityGetsTheDefaultWithOneLogLine) {
    const float fallback = Game::AIConstants::kDefaultGravity;
    zbtest::ChildResult none = loadConstantsInChild("", fallback, 10000, 180.0f);
    EXPECT_CHILD_OK(none);
    EXPECT_EQ(gravityLines(none.out), 1) << none.out;

    // The file is there but lacks the gravity key. The debt of 500 is still taken, so the fallback
    // replaces one value and not the whole set.
    zbtest::ChildResult noKey =
        loadConstantsInChild(zbtest::TagListWriter().entry("debt", "500").end().str(), fallback, 500, 180.0f);
    EXPECT_CHILD_OK(noKey);
    EXPECT_EQ(gravityLines(noKey.out), 1) << noKey.out;

    // A gravity of 0 is treated like a missing one.
    zbtest::ChildResult zero =
        loadConstantsInChild(zbtest::TagListWriter().entry("gravity", "0").end().str(), fallback, 10000, 180.0f);
    EXPECT_CHILD_OK(zero);
    EXPECT_EQ(gravityLines(zero.out), 1) << zero.out;

    // With a usable gravity nothing is logged, and the debt, which the file does not name, keeps
    // its default of 10000.
    zbtest::ChildResult full =
        loadConstantsInChild(zbtest::TagListWriter().entry("gravity", "490.5").entry("camera_angle", "90").end().str(),
                             490.5f, 10000, 90.0f);
    EXPECT_CHILD_OK(full);
    EXPECT_EQ(gravityLines(full.out), 0) << full.out;
}

} // namespace
