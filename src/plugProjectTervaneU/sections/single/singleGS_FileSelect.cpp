// The story's first state: the PC overlays (speedrun settings, controller
// assignment, the captains), the file-select flow, a new run or a loaded
// save, and where the save's flag sends the story.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/frontend.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/overlays.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "FrameLoopServices.h"
#include "gameFlow.h"
#include "hooks/modes.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/present/post.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_FileSelectSourceFile = "plugProjectTervaneU/singleGS_FileSelect";
constexpr int kPointSize = PlayData::kStreamSize;

FileOverlays overlays;

// The screens' sparkles (the card dialog's answer cursors, the file
// select's plate cursor) are 2D particles: the state moves them on and
// draws them round the flow's screens, or the player never sees which
// answer or file is chosen.
void update2DParticles() {
    if (particle2dMgr) particle2dMgr->update();
}

void clear2DParticles() {
    if (particle2dMgr) particle2dMgr->killAll();
}

void draw2DParticles(Graphics& g, std::uint8_t group) {
    if (!particle2dMgr) return;
    g.perspGraph.setPort();
    particle2dMgr->draw(group);
}

// The groups drawn under and over the flow's screens.
constexpr std::uint8_t kParticlesUnderScreens = 1;
constexpr std::uint8_t kParticlesOverScreens = 0;

// A new game in save slot 0 on day 0.
void startNewGame() {
    playData().reset();
    Play::setDay(0);
}

// The play data as a save stream, to put it back when a point fails.
std::vector<uint8_t> snapshotPlayData() {
    std::vector<uint8_t> bytes(kPointSize, 0);
    RamStream out(bytes.data(), kPointSize);
    playData().write(out);
    return bytes;
}

bool readStream(const uint8_t* bytes) {
    // The reader takes a writable buffer; the point is read from a copy.
    std::vector<uint8_t> copy(bytes, bytes + kPointSize);
    RamStream in(copy.data(), kPointSize);
    return playData().read(in);
}

} // namespace

FileOverlays& fileOverlays() { return overlays; }

// The point is checked whole before anything of it reaches the play data;
// a stream that fails halfway puts the play data back as it was.
bool applyPracticePoint(const uint8_t* bytes, size_t size) {
    if (!bytes || size != size_t(kPointSize)) {
        std::printf("[Speedrun] practice point refused: %zu bytes, a point has %d\n", size, kPointSize);
        return false;
    }
    const std::vector<uint8_t> before = snapshotPlayData();
    if (readStream(bytes)) return true;
    std::printf("[Speedrun] practice point refused: it does not read\n");
    playData().reset();
    readStream(before.data());
    return false;
}

void FileState::init(SingleGameSection* section, StateArg*) {
    if (moviePlayer) moviePlayer->stop();
    mFirstFrame = true;
    mFileSelectStarted = false;
    section->startFadein(1.0f);
    setRetracesPerFrame(1);
    // The screens are drawn as they are, without the scene's post-processing.
    pc_gx_set_post_allowed(0);
    playData().mKestorDown = 0;
}

void FileState::exec(SingleGameSection* section) {
    if (mFirstFrame) {
        firstFrame(section);
        return;
    }
    if (!mHeap) return;
    if (runTestBoot(section)) return;
    update2DParticles();
    // The notice of a lost Permadeath run holds the story until dismissed.
    if (overlay_expedition_lost_is_open()) return;
    if (!runOverlays(section)) return;
    if (speedrun_active()) {
        runSpeedrun(section);
        return;
    }
    runFileSelect(section);
}

// The flow starts once its resources are loaded; its result decides where
// the story goes.
void FileState::runFileSelect(SingleGameSection* section) {
    if (!mFileSelectStarted) {
        if (!stateJobDone(section)) return;
        fe_file_select_start();
        // The line marks in the log where the story's own menus take over
        // from the PC screens before them.
        std::printf("[PC Port] File select: flow started\n");
        mFileSelectStarted = true;
        return;
    }
    fe_file_select_update();
    if (!fe_file_select_is_finish()) return;
    switch (fe_file_select_result()) {
    case kFileContinue: decideBySaveFlag(section); break;
    case kFileBackToTitle: section->requestExit(); break;
    case kFileNewGame:
        Play::setDay(0);
        startNewRun(section);
        break;
    default: break;
    }
}

void FileState::firstFrame(SingleGameSection* section) {
    // The music's scene is made here, on the section's heap: the state's heap
    // the job loads into refuses the scene's free at the state's end.
    ZSGame::ZibSceneMgr::createScene(ZSGame::ZibSceneMgr::kFileSelect).startMainSeq();
    mHeap.take(section->heap);
    mJobQueued = queueStateJob(section, &mLoadJob);
    overlays.challengeStart = speedrun_active() && speedrun_take_challenge_start();
    overlays.restart = speedrun_reset_was_taken();
    overlay_expedition_lost_open_pending();
    if (automationCalls().testBootArea() < 0) {
        if (speedrun_active() && !overlays.challengeStart && !overlays.restart) {
            overlay_speedrun_settings_open();
        } else if (rules_coop_story_stage() && !bw_coop_title_coop()) {
            overlay_controllers_open();
            overlays.controllersOpen = true;
        } else if (!speedrun_active()) {
            overlay_captains_open();
            overlays.captainsOpen = true;
        }
    }
    mFirstFrame = false;
}

// The test boot's kinds (the automation's selection).
enum TestBootKind { kBootArea = 0, kBootAreaSelect = 1, kBootCave = 2 };

// A test boot starts a new game once, with every area open and the test's
// presets, on its course, in the area select or on its cave's floor.
bool FileState::runTestBoot(SingleGameSection* section) {
    const int area = automationCalls().testBootArea();
    if (area < 0 || overlays.testBootDone) return false;
    overlays.testBootDone = true;
    clear2DParticles();
    startNewGame();
    playData().setupDebugStart(true, false);
    automationCalls().testBootApplyPresets();
    section->mCurrentCourse = stageCourse(area);
    if (!section->mCurrentCourse) QUTException::panic(kSingleGS_FileSelectSourceFile, __LINE__, "Z2Assert");
    switch (automationCalls().testBootKind()) {
    case kBootCave: startTestCave(section, area); return true;
    case kBootAreaSelect:
        Play::setDay(1);
        transit(section, SGS_Select, nullptr);
        return true;
    default: {
        LoadArg arg = makeLoadArg(0, 1, 0, 0);
        transit(section, SGS_Load, &arg);
        return true;
    }
    }
}

// The cave boot's floor, as a saved game in that cave would resume it.
void FileState::startTestCave(SingleGameSection* section, int area) {
    const uint32_t caveId = automationCalls().testBootCaveId();
    const int floor = automationCalls().testBootFloor();
    PlayData& data = playData();
    data.setCurrentCourse(area);
    data.setCurrentCave(caveId, floor);
    section->mCurrentFloor = floor;
    section->mInCave = true;
    section->mCaveId = caveId;
    section->setCaveFilename(section->mCurrentCourse->getCaveFileName(ID32(caveId)));
    automationCalls().testBootFillCaveSquad();
    Play::setDay(1);
    LoadArg arg = makeLoadArg(1, 1, 0, 0);
    transit(section, SGS_Load, &arg);
}

bool FileState::runOverlays(SingleGameSection* section) {
    if (overlays.controllersOpen) {
        if (overlay_controllers_is_open()) return false;
        overlays.controllersOpen = false;
        if (overlay_controllers_result() != kOverlayGoOn) {
            // Backing out gives the pads back to their own players.
            pc_input_reset_player_devices();
            section->requestExit();
            return false;
        }
        overlay_captains_open();
        overlays.captainsOpen = true;
        return false;
    }
    if (overlays.captainsOpen) {
        if (overlay_captains_is_open()) return false;
        overlays.captainsOpen = false;
        if (overlay_captains_result() != kOverlayGoOn) section->requestExit();
        return false;
    }
    return true;
}

void FileState::runSpeedrun(SingleGameSection* section) {
    const bool restart = overlays.restart;
    overlays.restart = false;
    const bool closed = restart || !overlay_speedrun_is_open();
    const bool goOn = restart || overlay_speedrun_result() == kOverlayGoOn;
    const bool challenge = closed && goOn && speedrun_is_challenge_category();
    if (overlays.challengeStart || challenge) {
        overlays.challengeStart = false;
        speedrun_begin_run();
        // The run goes on in the challenge mode, not back at the title.
        GameFlow::sectionFlag = GameFlow::Challenge;
        section->requestExit();
        return;
    }
    if (!closed) return;
    if (!goOn) {
        section->requestExit();
        return;
    }
    startNewGame();
    const int day = speedrun_practice_day();
    if (day > 1) {
        std::vector<uint8_t> point(kPointSize, 0);
        const bool read = speedrun_load_practice_point(day, point.data(), int(point.size()));
        if (!read || !applyPracticePoint(point.data(), point.size())) speedrun_set_practice_day(1);
    }
    startNewRun(section);
}

void FileState::startNewRun(SingleGameSection* section) {
    speedrun_begin_run();
    rules_begin_new_run();
    decideBySaveFlag(section);
}

void FileState::decideBySaveFlag(SingleGameSection* section) {
    clear2DParticles();
    PlayData& data = playData();
    switch (data.mSaved) {
    case 0: {
        MovieArg arg(0);
        transit(section, SGS_Movie, &arg);
        return;
    }
    case 1: transit(section, SGS_Select, nullptr); return;
    case 2: {
        section->startFadeout(4.0f);
        section->mCurrentCourse = stageCourse(data.getCurrentCourse());
        if (!section->mCurrentCourse) QUTException::panic(kSingleGS_FileSelectSourceFile, __LINE__, "Z2Assert");
        LoadArg arg = makeLoadArg(0, 1, 0, (data.mKestorDown & 3) == 3 ? 2 : 1);
        transit(section, SGS_Load, &arg);
        return;
    }
    case 3: {
        section->mCurrentCourse = stageCourse(data.getCurrentCourse());
        uint32_t caveId = 0;
        int floor = 0;
        data.getCurrentCave(&caveId, &floor);
        section->mCaveId = caveId;
        section->mCurrentFloor = floor;
        section->mInCave = true;
        restoreDayClock();
        LoadArg arg = makeLoadArg(1, 1, 0, 0);
        transit(section, SGS_Load, &arg);
        return;
    }
    case 4: {
        EndingArg arg(kEndingPlayed);
        transit(section, SGS_Ending, &arg);
        return;
    }
    default: QUTException::panic(kSingleGS_FileSelectSourceFile, __LINE__, "unknown saveFlag (%d)\n", int(data.mSaved));
    }
}

// The job readies the play data for a new game and makes the file-select
// flow on the state's heap with its screens (a test boot plays no file
// select, a speedrun none either).
void FileState::loadJob() {
    playData().reset();
    if (mHeap && automationCalls().testBootArea() < 0 && !speedrun_active())
        fe_file_select_create(mHeap.heap, &mController);
}

// Giving the heap back destroys the flow with it. A load job still running
// loads into that heap: it ends first.
void FileState::cleanup(SingleGameSection* section) {
    if (mJobQueued) waitStateJob(section);
    mJobQueued = false;
    ZSGame::ZibSceneMgr::deleteScene();
    fe_file_select_reset();
    mFileSelectStarted = false;
    mHeap.giveBack();
    setRetracesPerFrame(2);
    pc_gx_set_post_allowed(1);
}

void FileState::draw(SingleGameSection*, Graphics& g) {
    if (!mHeap) return;
    draw2DParticles(g, kParticlesUnderScreens);
    g.orthoGraph.setPort();
    if (mFileSelectStarted) fe_file_select_draw();
    draw2DParticles(g, kParticlesOverScreens);
}

} // namespace Game::SingleGame
