/*
 * Steps the game each frame and passes the animation, entry, view, draw and simulation phases to
 * the object managers in its list. The constructor makes the parameter sets, while startup() makes
 * the clock, the AI constants and the particle manager, so code that needs those must come after
 * it. update() gathers the frame's input, moves the counters, runs the collision update, handles a
 * day-end request and then advances the day clock. The pause and freeze flags are shared by these
 * paths and decide which managers and whether the clock may run.
 */
#include "Game/GameSystem.h"

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CellMgrParms.h"
#include "Game/CellPyramid.h"
#include "Game/Creature.h"
#include "Game/DynParticle.h"
#include "Game/PlayData/GameStat.h"
#include "Game/TimeMgr.h"
#include "Game/updateMgr.h"
#include "SysShape/Model.h"
#include "System.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/present/hooks/system.h"

namespace Game {

GameSystem* gameSystem = nullptr;
OptimiseController* optimiseController = nullptr;
DynParticleMgr* dynParticleMgr = nullptr;

namespace {

constexpr int kDynParticleCount = 512;

} // namespace

OptimiseController::OptimiseController()
    : Parameters("Dynamics"),
      mZibbiNeck(this, makeID32("c000"), "ジベット首", true, false, true),
      mCollisionBuffer(this, makeID32("c001"), "コリジョンバッファ有効", false, false, true) {
    // The object registers itself, which is why GameSystem can create one without keeping the
    // result of new.
    optimiseController = this;
}

OptimiseController::~OptimiseController() {
    // Clears the global only if it still points here, so destroying an old controller cannot
    // unhook a newer one.
    if (optimiseController == this) optimiseController = nullptr;
}

GameSystem::GameSystem(BaseGameSection* section) : mSection(section) {
    if (!dynamicsParms) new DynamicsParms;
    CellMgrParms::createInstance();
    if (!optimiseController) new OptimiseController;
    mMenuPause = false;
}

GameSystem::~GameSystem() {
    delete mTimeMgr;
    if (aiConstants) {
        delete aiConstants;
        aiConstants = nullptr;
    }
    if (dynParticleMgr) {
        delete dynParticleMgr;
        dynParticleMgr = nullptr;
    }
    // The controller and the two parameter sets go with the heap they were
    // made on; one made outside the game heaps has no heap to take it, so it
    // goes with this system.
    if (optimiseController && !optimiseController->getDisposerHeap()) delete optimiseController;
    // Cleared even when the heap still holds the controller, so the next GameSystem makes a fresh
    // one rather than reusing an object whose heap may go.
    optimiseController = nullptr;
    if (dynamicsParms && !dynamicsParms->getDisposerHeap()) delete dynamicsParms;
    if (CellMgrParms* cells = CellMgrParms::getInstance(); cells && !cells->getDisposerHeap()) delete cells;
    if (gameSystem == this) gameSystem = nullptr;
}

// Can run more than once: each owned object is deleted before its replacement is made, and
// deleting null on the first run has no effect.
void GameSystem::startup() {
    mMenuPause = false;
    mFlags = 0;
    mFrameCounter = 0;
    delete dynParticleMgr;
    dynParticleMgr = new DynParticleMgr(kDynParticleCount);
    delete aiConstants;
    aiConstants = new AIConstants;
    // The stickers' snapshot array has static storage in the sticking unit,
    // zero from the start, so there is nothing to allocate for it here.
    GameStat::clearAll();
    mSpare = false;
    mIsFrozen = false;
    mFrameAdvanceCountdown = 0;
    mIsPaused = false;
    delete mTimeMgr;
    mTimeMgr = new TimeMgr;
    mTimeMgr->loadSettings(TimeMgr::kParmsPath);
    // The new clock begins stopped and stays so until other code clears this flag.
    mTimeMgr->mFlags |= TimeMgr::kFlagStopped;
}

// A full pause outranks a freeze. With both in force, a manager that ignores pauses but stops on
// the menu pause still runs, because the first test has already returned.
bool GameSystem::runsWhilePausedOrFrozen(GenericObjectMgr* mgr) const {
    if (isFullyPaused()) return !mgr->stopsOnPause();
    if (mIsFrozen) return !mgr->stopsOnMenuPause();
    return true;
}

void GameSystem::doAnimation() {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        GenericObjectMgr* mgr = get(c);
        if (runsWhilePausedOrFrozen(mgr)) mgr->doAnimation();
    }
}

// Entry is not gated by pause or freeze, unlike animation and simulation, so managers keep
// submitting while the game stands still.
void GameSystem::doEntry() {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) get(c)->doEntry();
}

void GameSystem::doSetView(int viewportCount) {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) get(c)->doSetView(viewportCount);
}

// Managers of matrix kind 1 compute their own matrices from each viewport's
// draw, so the buffered pass leaves them out.
void GameSystem::doViewCalc() {
    const bool buffered = SysShape::Model::isViewCalcPassBuffered();
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        GenericObjectMgr* mgr = get(c);
        if (buffered && mgr->getViewCalcMode() == 1) continue;
        mgr->doViewCalc();
    }
}

void GameSystem::doViewportDraw(Viewport* viewport) {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) get(c)->doViewportDraw(viewport);
}

void GameSystem::doSimulation(float frameTime) {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        GenericObjectMgr* mgr = get(c);
        if (runsWhilePausedOrFrozen(mgr)) mgr->doSimulation(frameTime);
    }
}

// Creatures pushed apart here keep the push for their next move, so the pass
// runs between the entry and simulation phases, and never while paused.
void GameSystem::resolveCreatureCollisions() {
    if (mIsPaused || !cellPyramid) return;
    cellPyramid->resolveCollisions();
    CellPyramid::setFirstPassDone();
}

// Collects the outside state in one place, so update(const FrameInput&) can also be driven with
// chosen values. Without sys the frame time is zero.
GameSystem::FrameInput GameSystem::currentInput() {
    FrameInput input;
    input.gameTick = frame_timing::tickDue();
    input.frameTime = sys ? sys->deltaTime : 0.0f;
    input.dayEndRequest = pc_input_take_debug_day_end();
    input.cutscenePlaying = isCutscenePlaying();
    return input;
}

void GameSystem::update() { update(currentInput()); }

void GameSystem::update(const FrameInput& input) {
    // Only a due game tick moves the two counters; the collision update and the clock steps below
    // run on each call.
    if (input.gameTick) {
        if (mFrameAdvanceCountdown > 0) mFrameAdvanceCountdown--;
        // Keeps the counter between 0 and kFrameWrap - 1, the range framesSince relies on.
        if (++mFrameCounter >= kFrameWrap) mFrameCounter = 0;
    }
    if (collisionUpdateMgr) collisionUpdateMgr->update();
    // Comes before the clock so that a time moved past the day's end is seen by the clock update
    // of the same call.
    takeDayEndRequest(input);
    advanceDayClock(input);
}

// A request that arrives in a cave, outside story mode, during a full pause or during a cutscene
// is dropped, as nothing here stores it for later.
void GameSystem::takeDayEndRequest(const FrameInput& input) {
    if (!input.dayEndRequest || !mTimeMgr || !isStoryMode() || mIsInCave) return;
    if (isFullyPaused() || input.cutscenePlaying) return;
    // The small step puts the time just past the end: an end time of 19.0 would give 19.01.
    mTimeMgr->setTime(mTimeMgr->mParms.mEndTime.value + 0.01f);
}

void GameSystem::advanceDayClock(const FrameInput& input) {
    if (!mTimeMgr || mIsFrozen || (mFlags & GAMESYS_HOLD_CLOCK) || mIsPaused || input.cutscenePlaying) return;
    if (mTimeMgr->mDayCount == 0) return;
    TimeMgr::FrameContext context = TimeMgr::currentContext();
    // Replaces the context's own step, so the clock advances by the frame time given to this
    // update.
    context.frameTime = input.frameTime;
    mTimeMgr->update(context);
}

// Lowers the same countdown that update() lowers on ticks, so both count: from 3, one tick leaves
// 2 and a call here then returns 1. It stops at 0.
int GameSystem::countDownAdvance() {
    if (mFrameAdvanceCountdown > 0) return --mFrameAdvanceCountdown;
    return 0;
}

// Returns the earlier pause state so a caller can restore it. A plain pause request during a full
// pause changes nothing and returns true.
bool GameSystem::setPause(bool on, const char*, int countdown) {
    if (on && countdown == 0 && isFullyPaused()) return true;
    const bool previous = mIsPaused;
    // The countdown is kept in eight bits, so values above 255 wrap: 300 is stored as 44.
    mFrameAdvanceCountdown = uint8_t(countdown);
    mIsPaused = on;
    return previous;
}

// Right only for gaps shorter than kFrameWrap. With a stamp of kFrameWrap - 2 and a counter of 3,
// the difference is negative and adding kFrameWrap gives 5.
int GameSystem::framesSince(int stamp) const {
    int frames = mFrameCounter - stamp;
    if (mFrameCounter < stamp) frames += kFrameWrap;
    return frames;
}

// Like the other section forwards below, this does nothing when the system was made without a
// section.
void GameSystem::startFadeout(float duration) {
    if (mSection) mSection->startFadeout(duration);
}
void GameSystem::startFadein(float duration) {
    if (mSection) mSection->startFadein(duration);
}
void GameSystem::startFadeoutin(float duration) {
    if (mSection) mSection->startFadeoutin(duration);
}
void GameSystem::startFadeblack() {
    if (mSection) mSection->startFadeblack();
}
void GameSystem::startFadewhite() {
    if (mSection) mSection->startFadewhite();
}
void GameSystem::setDrawBuffer(int index) {
    if (mSection) mSection->setDrawBuffer(index);
}
// Null without a section, so callers must check the result.
GameLightMgr* GameSystem::getLightMgr() { return mSection ? mSection->mLightMgr : nullptr; }

// Unlinks the manager's node without deleting it; the caller gets the node, or null if the manager
// is not a direct child of the root. Returning at once means the loop never follows the link of a
// removed node.
TObjectNode<GenericObjectMgr>* GameSystem::takeNode(GenericObjectMgr* mgr) {
    for (CNode* n = root.child; n; n = n->next) {
        auto* node = static_cast<TObjectNode<GenericObjectMgr>*>(n);
        if (node->object == mgr) {
            node->removeFromParent();
            return node;
        }
    }
    return nullptr;
}

} // namespace Game
