// The load state: the course name or the floor title shows while the stage
// loads on the loader thread, for at least five seconds, then play starts
// above ground or on the cave floor.
#include "Game/GameSystem.h"
#include "Game/hooks/coop.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/SingleGameStates.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

namespace {

// Carries the game from one stage to the next in steps spread over several frames. The first exec
// clears the old heap and opens the title, draw notes that the title has been shown, and the
// following exec queues the load job. Once the job is done and the minimum time has passed, exec
// readies the new memory and moves to the cave or ground state.
constexpr const char* kSingleGS_LoadSourceFile = "plugProjectTervaneU/singleGS_Load";

void loadStage(SingleGameSection* section) { section->setupFloatMemory(); }

} // namespace

// The load job calls through this pointer, so another loader can be put in place without touching
// the state.
void (*LoadState::stageLoader)(SingleGameSection*) = loadStage;

void LoadState::init(SingleGameSection*, StateArg* arg) {
    bw_coop_on_stage_load();
    if (moviePlayer) moviePlayer->stop();
    // The stage to come puts its own points on the radar.
    if (Radar::mgr) Radar::mgr->reset();
    if (!arg) QUTException::panic(kSingleGS_LoadSourceFile, __LINE__, "Z2Assert");
    // Copied because callers may pass a local, as the opening movie state does, while exec reads
    // it frames later.
    mArg = *static_cast<LoadArg*>(arg);
    mStarted = false;
    mDrawn = false;
}

void LoadState::exec(SingleGameSection* section) {
    if (!mStarted) {
        mStarted = true;
        if (!mArg.skip && section->mFloatHeap) section->clearHeap();
        Screen::Game2DMgr* screens = Screen::game2DMgr;
        const bool cave = mArg.inCave || mArg.nextFloor;
        if (cave) {
            // Raised before the title is filled in: leaving floor index 0 makes it 1, and the
            // title shows 2.
            if (mArg.nextFloor) ++section->mCurrentFloor;
            if (screens) {
                dr::Screen::DispMemberFloor title;
                title.floor = section->mCurrentFloor + 1;
                title.caveId = section->mCaveId;
                screens->openFloor(title);
            }
        } else if (screens) {
            dr::Screen::DispMemberCourseName title;
            title.course = section->courseIndex();
            screens->openCourseName(title);
        }
        section->mInCave = cave;
        if (gameSystem) gameSystem->mIsInCave = cave;
        mElapsed = 0.0f;
        mDrawn = false;
        mQueued = false;
        return;
    }
    // Loading waits until draw has run once after the title was opened.
    if (mDrawn && !mQueued) {
        mQueued = true;
        mSection = section;
        queueStateJob(section, &mLoadJob);
    }
    mElapsed += systemFrameTime();
    // mQueued is tested first, so a finished job cannot count before this load has been queued.
    if (mQueued && stateJobDone(section) && mElapsed >= kMinSeconds) {
        section->playOnFloatHeap();
        section->onFloatMemoryReady();
        if (mArg.inCave || mArg.nextFloor) {
            transit(section, SGS_Cave, nullptr);
        } else {
            GameArg arg(mArg.type);
            transit(section, SGS_Game, &arg);
        }
        return;
    }
    if (Screen::game2DMgr) Screen::game2DMgr->update();
}

void LoadState::loadJob() { stageLoader(mSection); }

void LoadState::draw(SingleGameSection*, Graphics& g) {
    // A draw before the first exec must not set mDrawn, since no title is open yet.
    if (!mStarted) return;
    mDrawn = true;
    if (Screen::game2DMgr) Screen::game2DMgr->drawScreen(g);
}

} // namespace Game::SingleGame
