/*
 * Runs one species' enemies from a fixed pool: alloc builds every object up front, birth takes a
 * slot whose Alive bit is clear, and kill clears that bit again without freeing anything.
 * numObjects follows those two calls, and killAll checks that it has come back to zero. The frame
 * passes walk the same pool and skip dead slots, save for carcasses in the simulation; the
 * animation, entry, simulation and direct-draw passes also come in an "Always" form that ignores
 * cutscene filtering. alloc has to run before init, whose steps hand parameters, models and
 * collision trees to objects already in the pool.
 */
#include "Game/Enemies/EnemyMgrBase.h"

#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysTimers.h"
#include "System.h"

namespace Game {

namespace {

constexpr const char* kEnemyMgrBaseSource = "src/plugProjectCorvaleU/enemyMgrBase";

bool isAlive(EnemyBase& enemy) { return (enemy.statusFlags & EnemyBase::Alive) != 0; }

bool inMovieMode() { return generalEnemyMgr && (generalEnemyMgr->movieFlags & GeneralEnemyMgr::kMovieMode); }

// The system's named timers, when it has them (tests and tools run without).
SysTimers* systemTimers() { return sys ? sys->timers : nullptr; }

} // namespace

EnemyMgrBase::EnemyMgrBase(int32_t maxObjects_, uint8_t viewCount_) : viewCount(viewCount_), maxObjects(maxObjects_) {}

// --- the passes ----------------------------------------------------------------

// `castOnly`: a cutscene runs and the pass is filtered; asked once a pass.
bool EnemyMgrBase::passesFilter(EnemyBase& enemy, bool castOnly) {
    if (!isAlive(enemy)) return false;
    return !castOnly || enemy.isMovieActor();
}

void EnemyMgrBase::animationPass(bool filtered) {
    // Read once, so the whole pool is judged by the same mode even if an update below starts or
    // ends a cutscene.
    const bool castOnly = filtered && inMovieMode();
    SysTimers* timers = systemTimers();
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (!passesFilter(*enemy, castOnly)) continue;
        if (timers) timers->startTimer("e-upd", true);
        enemy->update();
        if (timers) {
            timers->stopTimer("e-upd");
            timers->startTimer("e-doa", true);
        }
        enemy->doAnimation();
        if (timers) timers->stopTimer("e-doa");
    }
}

void EnemyMgrBase::entryPass(bool filtered) {
    const bool castOnly = filtered && inMovieMode();
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (passesFilter(*enemy, castOnly)) enemy->enterDrawLists();
    }
}

// A carried carcass is no longer alive but still follows the water it is
// carried through.
void EnemyMgrBase::simulationPass(float frameTime, bool filtered) {
    const bool castOnly = filtered && inMovieMode();
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        // Carcasses are tested before the alive check, which would drop them. Their water is
        // updated even in a cutscene, but the unfiltered pass leaves them alone altogether.
        if (enemy->isCarcass()) {
            if (filtered) enemy->updateWater();
        } else if (passesFilter(*enemy, castOnly)) {
            enemy->simulate(frameTime);
        }
    }
}

// The creature's default drawDirect is empty, so calling it is the same as
// skipping an enemy that keeps it.
void EnemyMgrBase::directDrawPass(Graphics& gfx, bool filtered) {
    const bool castOnly = filtered && inMovieMode();
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (passesFilter(*enemy, castOnly)) enemy->drawDirect(gfx);
    }
}

void EnemyMgrBase::doAnimation() { animationPass(true); }
void EnemyMgrBase::doEntry() { entryPass(true); }
void EnemyMgrBase::doSimulation(float frameTime) { simulationPass(frameTime, true); }
void EnemyMgrBase::doDirectDraw(Graphics& gfx) { directDrawPass(gfx, true); }
void EnemyMgrBase::doAnimationAlways() { animationPass(false); }
void EnemyMgrBase::doEntryAlways() { entryPass(false); }
void EnemyMgrBase::doSimulationAlways(float frameTime) { simulationPass(frameTime, false); }
void EnemyMgrBase::doDirectDrawAlways(Graphics& gfx) { directDrawPass(gfx, false); }

void EnemyMgrBase::doSetView(int viewportNo) {
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (isAlive(*enemy)) enemy->setupViewport(viewportNo);
    }
}

void EnemyMgrBase::doViewCalc() {
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (isAlive(*enemy)) enemy->calcViewMatrices();
    }
}

// --- the container -------------------------------------------------------------

EnemyBase* EnemyMgrBase::getObject(void* index) { return getObjectAt(cookieIndex(index)); }

// Steps to the next living enemy after the given cookie. With slots 0 and 3 alive in a pool of 5,
// the walk gives 0, then 3, then 5, which is the end cookie.
void* EnemyMgrBase::getNext(void* index) {
    int i = cookieIndex(index) + 1;
    if (i < 0) i = 0;
    while (i < maxObjects && !isAlive(*entry(i))) ++i;
    // Stepping on from the end gives maxObjects + 1, so the result is clamped to keep it equal to
    // getEnd().
    return indexCookie(i < maxObjects ? i : maxObjects);
}

// Index -1 makes getNext begin its search at slot 0, so a dead first slot is skipped and an empty
// pool gives getEnd() at once.
void* EnemyMgrBase::getStart() { return getNext(indexCookie(-1)); }
void* EnemyMgrBase::getEnd() { return indexCookie(maxObjects); }

// --- the pool ------------------------------------------------------------------

void EnemyMgrBase::alloc() {
    numObjects = 0;
    createObj(maxObjects);
    // The pool never changes after this: the passes read its entries from
    // one table instead of asking the species for each one every frame.
    entries = new EnemyBase*[size_t(maxObjects)];
    for (int i = 0; i < maxObjects; ++i) entries[i] = getEnemy(i);
    // A second loop, so that the table is complete before any enemy's postConstruct runs.
    for (int i = 0; i < maxObjects; ++i) entries[i]->postConstruct();
    doAlloc();
}

// The order matters: parms is stored before initParms loads into it and shares it with the pool,
// and loadResource makes the model data and animation manager that initObjects needs for each
// enemy.
void EnemyMgrBase::init(EnemyParmsBase* parms_) {
    parms = parms_;
    loadResource();
    initStoneSetting();
    initParms();
    initObjects();
    createGenerator();
}

// Takes the first dead slot of the wanted type and returns null when there is none, leaving
// numObjects as it was. A typeID of -1 means the manager's own type and is written back into the
// caller's argument.
EnemyBase* EnemyMgrBase::birth(EnemyBirthArg& arg) {
    if (arg.typeID == -1) arg.typeID = getEnemyTypeID();
    EnemyBase* enemy = nullptr;
    for (int i = 0; i < maxObjects && !enemy; ++i) {
        EnemyBase* free = entry(i);
        if (!isAlive(*free) && free->getEnemyTypeID() == arg.typeID) enemy = free;
    }
    if (!enemy) return nullptr;
    ++numObjects;
    ++enemy->birthSerial;
    // onBirth runs first, so the values of this particular birth are laid over whatever it sets
    // up. The generator's initial setting comes last and can build on all of them.
    enemy->onBirth(arg.position, arg.faceDir);
    enemy->lifetime = arg.lifetime;
    enemy->setTreasureCode(arg.treasureCode);
    enemy->pelletInfo = arg.pelletInfo;
    enemy->countsInStats = arg.countsInStats;
    enemy->birthType = arg.birthType;
    if (arg.generator) {
        if (void* setting = arg.generator->getInitialParam()) enemy->setInitialSetting(setting);
    }
    return enemy;
}

// Only the pool's bookkeeping: the slot becomes free for birth and the count drops. Killing an
// enemy twice would count it down twice, hence the panic; an enemy that is not in this pool
// changes nothing.
void EnemyMgrBase::kill(EnemyBase* enemy) {
    if (!isAlive(*enemy)) {
        // The state's name is printed when there is a state to ask, otherwise just its number.
        if (enemy->currentState)
            QUTException::panic(kEnemyMgrBaseSource, 447, "kill dead enemy. %s %d\n state:%s", enemy->getCreatureName(),
                                enemy->poolIndex, enemy->currentState->name);
        QUTException::panic(kEnemyMgrBaseSource, 453, "kill dead enemy. %s %d\n state:%d", enemy->getCreatureName(),
                            enemy->poolIndex, enemy->getStateNumber());
    }
    for (int i = 0; i < maxObjects; ++i) {
        if (entry(i) != enemy) continue;
        enemy->statusFlags &= ~uint32_t(EnemyBase::Alive);
        --numObjects;
        return;
    }
}

void EnemyMgrBase::killAll(CreatureKillArg* arg) {
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (isAlive(*enemy)) enemy->kill(arg);
    }
    // Each enemy's own kill has to end in the manager's kill above. One that does not leaves the
    // count above zero and is caught here.
    if (numObjects != 0) QUTException::panic(kEnemyMgrBaseSource, 480, "mNumObjects is not zero. [%d] \n", numObjects);
}

void EnemyMgrBase::onMovieStart() {
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (isAlive(*enemy)) enemy->suspendEffects();
    }
}

void EnemyMgrBase::onMovieEnd() {
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = entry(i);
        if (isAlive(*enemy)) enemy->resumeEffects();
    }
}

void EnemyMgrBase::setParmsFlag(uint32_t bits) {
    // Without a parameter block the request is dropped, here and in resetParmsFlag.
    if (parms) parms->setFlag(bits);
}

void EnemyMgrBase::resetParmsFlag(uint32_t bits) {
    if (parms) parms->resetFlag(bits);
}

const char* EnemyMgrBase::sourceName(int fileKind) {
    const char* source = EnemyInfoFunc::getSourceName(getEnemyTypeID(), fileKind);
    // Callers format this straight into a path, so a missing name becomes an empty string rather
    // than null.
    return source ? source : "";
}

const char* EnemyMgrBase::createGenerator() {
    generator = new EnemyGeneratorBase("EnemyGenerator");
    return generator->name;
}

} // namespace Game
