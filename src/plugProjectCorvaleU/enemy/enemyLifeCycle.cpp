// The life-cycle machine and its drop, appear and living states. The
// petrified, quake and stun states are in enemyLifeCycleStates.cpp.
#include "Game/Enemies/EnemyLifeCycle.h"

#include <cmath>

#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "SysTimers.h"
#include "System.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::EnemyBaseFSM {

namespace {

constexpr float kDropHeight = 300.0f;
constexpr float kDropOffset = 50.0f;
// The Pom family drops onto its own spot.
constexpr int kFirstPomType = 3;
constexpr int kLastPomType = 8;

float random01() { return float(pc_rand()) / 32768.0f; }

float privateDistance(EnemyBase& enemy) {
    // An enemy without parameters falls back to a reach of 70 units.
    return enemy.enemyParms() ? enemy.enemyParms()->general.privateRadius.value : 70.0f;
}

bool within(EnemyBase& enemy, Creature& other, float reach) {
    const Vector3f there = other.getPosition();
    // Height is left out, because the waiting enemy hangs high above whatever walks beneath it.
    // The limit itself is outside: a creature at exactly the reach does not count.
    return distance2D(enemy.position.x, enemy.position.z, there.x, there.z) < reach;
}

// A swallowed Zibbi is inside another enemy, and wakes nobody.
bool zibbiMayTrigger(Creature& creature) {
    // The cast is unchecked, so callers must test isZibbi first; the triggers below do so by the
    // order of their && tests.
    return static_cast<Zibbi&>(creature).getStateID() != Zibbi::kStateSwallowed;
}

// Creatures near enough in the cells round the enemy that `qualifies`.
template <typename Qualifies>
bool anyCreatureNear(EnemyBase& enemy, Qualifies qualifies) {
    // Without the cell grid nobody counts as near, and the enemy goes on waiting.
    if (!cellPyramid) return false;
    const float reach = privateDistance(enemy);
    CellIteratorArg arg(Sys::Sphere(enemy.position, reach));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == &enemy || !creature->isAlive()) continue;
        // The cells only narrow the search, so the exact distance still has to be tested for each
        // candidate.
        if (qualifies(*creature) && within(enemy, *creature, reach)) return true;
    }
    return false;
}

// The shared update runs under the timer "e-upd-do", stopped however it
// leaves.
struct UpdateTimer {
    // The timers are kept from the start, so the stop goes to the same object even if the global
    // pointer changes meanwhile. With no system there is nothing to time.
    UpdateTimer() : timers(sys ? sys->timers : nullptr) {
        if (timers) timers->startTimer("e-upd-do", true);
    }
    ~UpdateTimer() {
        if (timers) timers->stopTimer("e-upd-do");
    }
    // A copy would stop the timer a second time when it is destroyed, so copying is ruled out.
    UpdateTimer(const UpdateTimer&) = delete;
    UpdateTimer& operator=(const UpdateTimer&) = delete;
    SysTimers* timers;
};

efx::ArgEnemyType typeArg(EnemyBase& enemy, const Vector3f& at) {
    return efx::ArgEnemyType(at, enemy.getEnemyTypeID(), enemy.scaleFactor);
}

} // namespace

// --- the machine -----------------------------------------------------------------

void StateMachine::init(EnemyBase*) {
    create(StateCount);
    registerState(new BirthTypeDropState);
    registerState(new BirthTypeDropZibbetState);
    registerState(new BirthTypeDropKestorState);
    registerState(new BirthTypeDropTreasureState);
    registerState(new BirthTypeDropEarthquakeState);
    registerState(new AppearState);
    registerState(new LivingState);
    registerState(new StoneState);
    registerState(new EarthquakeState);
    registerState(new FitState);
}

StateMachine::~StateMachine() {
    // The states were made with new in init and belong to the machine, which frees just the slots
    // that were registered.
    for (int i = 0; i < registeredCount; ++i) delete states[i];
}

// An enemy of the pool that was never born has no state and no frame.
void StateMachine::update(EnemyBase* enemy) {
    if (currState) currState->update(enemy);
}
void StateMachine::animation(EnemyBase* enemy) {
    if (currState) currState->animation(enemy);
}
void StateMachine::simulation(EnemyBase* enemy, float frameTime) {
    if (currState) currState->simulation(enemy, frameTime);
}
void StateMachine::updateCommon(EnemyBase* enemy) {
    if (currState) currState->updateCommon(enemy);
}
void StateMachine::onLand(EnemyBase* enemy, Sys::Triangle*) {
    if (currState) currState->onLand(enemy);
}

void State::updateCommon(EnemyBase* enemy) {
    // The check sits in the base state, so states that do not replace this method skip the common
    // update for an enemy that is not alive.
    if (enemy->statusFlags & EnemyBase::Alive) enemy->doCommonUpdate();
}

// --- petrification ----------------------------------------------------------------

namespace {

void startStoneOrWait(EnemyBase& enemy) {
    // When there is no shell, or it will not start yet, the request is left as a flag.
    // LivingState::updateAlways finds it there and tries again each frame.
    if (enemy.stoneShell && enemy.stoneShell->start())
        enemy.stateMachine->transit(&enemy, Stone, nullptr);
    else
        enemy.statusFlags |= EnemyBase::StoneRequested;
}

} // namespace

void tryPetrify(EnemyBase& enemy) {
    // An enemy that is already petrified or must not be interrupted loses the request altogether;
    // nothing is remembered for later.
    if (enemy.statusFlags & (EnemyBase::Petrified | EnemyBase::NoInterrupt)) return;
    // A deferred enemy keeps the request, and it is acted on once the deferring flag is gone.
    if (enemy.statusFlags & EnemyBase::StoneDeferred) {
        enemy.statusFlags |= EnemyBase::StoneRequested;
        return;
    }
    startStoneOrWait(enemy);
}

// --- waiting to drop ----------------------------------------------------------------

void BirthTypeDropState::init(EnemyBase* enemy, void*) {
    Vector3f at = enemy->position;
    if (mapMgr) {
        // Ground at height 20 puts the enemy at 320. The ground is read at the original spot,
        // before the sideways shift below.
        at.y = mapMgr->getMinY(at) + kDropHeight;
        const int type = enemy->getEnemyTypeID();
        // Other types land 50 units away in a random direction: angle 0 moves them along z only, a
        // quarter turn along x only.
        if (type < kFirstPomType || type > kLastPomType) {
            const float angle = random01() * kTwoPi;
            at.x += kDropOffset * std::sin(angle);
            at.z += kDropOffset * std::cos(angle);
        }
    }
    enemy->setPosition(at, false);
    // Must follow setPosition, so that the cell is worked out from the new place.
    enemy->updateCell();
    enemy->startDropStateHook();
}

void BirthTypeDropState::cleanup(EnemyBase* enemy) { enemy->finishDrop(); }

void BirthTypeDropState::update(EnemyBase* enemy) {
    // Only the trigger test differs between the kinds of drop; the height and the way into Appear
    // are shared.
    if (checkDropTrigger(enemy)) transit(enemy, Appear, nullptr);
}

bool BirthTypeDropState::checkDropTrigger(EnemyBase* enemy) {
    return anyCreatureNear(*enemy, [](Creature& c) { return c.isNavi() || (c.isZibbi() && zibbiMayTrigger(c)); });
}

bool BirthTypeDropZibbetState::checkDropTrigger(EnemyBase* enemy) {
    return anyCreatureNear(*enemy, [](Creature& c) { return c.isZibbi() && zibbiMayTrigger(c); });
}

bool BirthTypeDropKestorState::checkDropTrigger(EnemyBase* enemy) {
    return anyCreatureNear(*enemy, [](Creature& c) { return c.isNavi(); });
}

// A pellet being carried within reach releases the enemy.
bool BirthTypeDropTreasureState::checkDropTrigger(EnemyBase* enemy) {
    const float reach = privateDistance(*enemy);
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        // The pellet must be in someone's hands at that moment; one lying under the enemy does
        // nothing.
        if (pellet->isAlive() && pellet->isPicked() && within(*enemy, *pellet, reach)) return true;
    }
    return false;
}

// --- appearing ------------------------------------------------------------------------

void AppearState::init(EnemyBase* enemy, void*) {
    efx::ArgEnemyType smoke = typeArg(*enemy, enemy->position);
    efx::TEnemyApsmoke().create(&smoke);
    enemy->scale = Vector3f(0.0f, 0.0f, 0.0f);
    // The timer is shared with the stun, so it is zeroed on the way in to start the growth from
    // nothing.
    enemy->stateTimer = 0.0f;
}

void AppearState::cleanup(EnemyBase* enemy) {
    // Sets the exact full size, since the last step of the growth may have stopped a little off
    // it. The timer has to go back to zero as well: EarthquakeState reads anything above zero as a
    // stun in progress.
    enemy->scale = Vector3f(1.0f, 1.0f, 1.0f);
    enemy->stateTimer = 0.0f;
}

// Full size after a quarter second, a dip to 0.8, and living at half a
// second.
void AppearState::update(EnemyBase* enemy) {
    // Counting at double speed makes the timer run from 0 to 1 in half a second.
    enemy->stateTimer += 2.0f * Creature::frameTime();
    if (enemy->stateTimer > 1.0f) {
        transit(enemy, Living, nullptr);
        return;
    }
    const float t = enemy->stateTimer;
    // Traced by timer: 0.25 gives 0.5 + 0.2 = 0.7, 0.5 gives 1.0, 0.75 gives 1.0 - 0.2 = 0.8, and
    // 1.0 comes back to full size.
    const float s = std::fmin(2.0f * t, 1.0f) + 0.2f * std::sin(kTwoPi * t);
    enemy->scale = Vector3f(s, s, s);
    enemy->doUpdate();
    enemy->updateDamageAnimation();
}

void AppearState::animation(EnemyBase* enemy) { enemy->enterModel(); }

// --- living ------------------------------------------------------------------------------

void LivingState::update(EnemyBase* enemy) {
    // It needs a name to live until the method ends, and its destructor also covers the early
    // return for a carcass.
    const UpdateTimer timed;
    // Opens the way for one new blow from each captain; game_enemy_act_attack sets these bits.
    enemy->statusFlags &= ~uint32_t(EnemyBase::HitByCaptain1 | EnemyBase::HitByCaptain2);
    if (enemy->soundObj) enemy->soundObj->frameWork();
    // A carcass has its own update and takes no part in recovery, damage or petrification.
    if (enemy->isCarcass()) {
        enemy->doUpdateCarcass();
        return;
    }
    // This part may be skipped when the enemy is out of view, so anything that must not stop
    // belongs in updateAlways.
    if (enemy->isViewCalcNeeded()) {
        updateCullable(enemy);
        enemy->updateDamageAnimation();
    }
    updateAlways(enemy);
    // Tested after the updates above, because they may have ended the enemy's life in this same
    // frame. Recovery comes before the damage, so a blow is taken from the recovered life.
    if (enemy->life > 0.0f && (enemy->statusFlags & EnemyBase::Alive)) {
        enemy->recoverLife();
        enemy->applyDamage();
    }
    // Outside the test above, so the limit is also checked for an enemy whose life has run out.
    enemy->checkLifeLimit();
}

void LivingState::animation(EnemyBase* enemy) { enemy->enterModel(); }

void LivingState::simulation(EnemyBase* enemy, float frameTime) { enemy->livingSimulation(frameTime); }

void LivingState::updateCullable(EnemyBase* enemy) { enemy->doUpdate(); }

void LivingState::updateAlways(EnemyBase* enemy) {
    const uint32_t blocks = EnemyBase::StoneDeferred | EnemyBase::NoInterrupt | EnemyBase::Petrified;
    // Picks up a request that had to wait, once nothing blocks it. If the shell still refuses, the
    // flag stays set and the next frame tries again.
    if ((enemy->statusFlags & EnemyBase::StoneRequested) && !(enemy->statusFlags & blocks)) startStoneOrWait(*enemy);
}

} // namespace Game::EnemyBaseFSM
