// The life-cycle states that pause a species: petrified in a stone shell,
// thrown up by a quake, and stunned. Each saves the flag words it changes
// and gives them back on leaving.
#include <cmath>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/Movie/MoviePlayer.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::EnemyBaseFSM {

namespace {

constexpr float kDegree = kPi / 180.0f;

float enemyLifeCycleStatesRandom01() { return float(pc_rand()) / 32768.0f; }

// Null when the enemy has no parameters; the three readers below then use 1 second, a chance of
// 0.05 and 10 seconds.
const EnemyParmsBase::Parms* general(EnemyBase& enemy) {
    return enemy.enemyParms() ? &enemy.enemyParms()->general : nullptr;
}
float stoneTime(EnemyBase& e) { return general(e) ? general(e)->petrifyTime.value : 1.0f; }
float stunChance(EnemyBase& e) { return general(e) ? general(e)->quakeStunChance.value : 0.05f; }
float stunTime(EnemyBase& e) { return general(e) ? general(e)->quakeStunTime.value : 10.0f; }

bool onFloor(EnemyBase& enemy) { return enemy.floorTriangle != nullptr; }

bool cautiousInBattle(EnemyBase& enemy) {
    // Checks soundObj as well, so callers may use it without a test of their own once this is
    // true.
    return enemy.battleState == EnemyBase::kBattleCautious && enemy.soundObj && enemy.soundObj->battleMusicRunning();
}

void freezeAnimator(EnemyBase& enemy) {
    if (enemy.animator) enemy.animator->freeze();
}

void restartAnimator(EnemyBase& enemy) {
    if (enemy.animator) enemy.animator->restart();
}

void setModelShown(EnemyBase& enemy, bool shown) {
    if (!enemy.model) return;
    if (shown)
        enemy.model->show();
    else
        enemy.model->hide();
}

} // namespace

// --- petrified --------------------------------------------------------------------------

void StoneState::init(EnemyBase* enemy, void*) {
    // A request that had waited is used up here, before the flags are saved. Only a petrification
    // granted at once runs doUpdate on the way in.
    if (enemy->statusFlags & EnemyBase::StoneRequested)
        enemy->statusFlags &= ~uint32_t(EnemyBase::StoneRequested);
    else
        enemy->doUpdate();
    // Saved before Petrified and HoldStill are added, so the copy shows the enemy as it was
    // outside the stone.
    enemy->savedStatusFlags = enemy->statusFlags;
    enemy->savedPhysicsFlags = enemy->physicsFlags;
    enemy->statusFlags |= EnemyBase::Petrified;
    setModelShown(*enemy, false);
    freezeAnimator(*enemy);
    enemy->stoneTimer = 0.0f;
    enemy->velocity = Vector3f(0.0f, 0.0f, 0.0f);
    enemy->statusFlags |= EnemyBase::HoldStill;
    if (cautiousInBattle(*enemy)) enemy->soundObj->battleHook();
    enemy->clearTargetVelocity();
}

void StoneState::cleanup(EnemyBase* enemy) {
    // Petrified must last for the whole state, and losing it on the way is treated as a broken
    // rule.
    if (!(enemy->statusFlags & EnemyBase::Petrified)) OSPanic(EnemyBase::kSource, __LINE__, "Z2Assert");
    // The whole word is put back, so other status changes made inside the stone are dropped. A
    // request made meanwhile is masked out too, or the enemy would turn to stone again at once.
    enemy->statusFlags = enemy->savedStatusFlags & ~uint32_t(EnemyBase::StoneRequested | EnemyBase::Petrified);
    enemy->physicsFlags = enemy->savedPhysicsFlags;
    setModelShown(*enemy, true);
    restartAnimator(*enemy);
    enemy->doFinishStoneState();
    if (cautiousInBattle(*enemy)) enemy->soundObj->battleLinkHook();
}

// Dead once the body is frozen and the life is gone.
void StoneState::updateCullable(EnemyBase* enemy) {
    const bool frozen = enemy->animator && enemy->animator->isFrozen();
    // Life that runs out before the animator is frozen has to wait for the freeze. The isAlive
    // test keeps the kill from being repeated.
    if (enemy->isAlive() && frozen && enemy->life <= 0.0f) enemy->kill(nullptr);
}

void StoneState::updateAlways(EnemyBase* enemy) {
    EnemyStone::Obj* shell = enemy->stoneShell;
    if (shell) shell->update();
    enemy->stoneTimer += Creature::frameTime();
    // The timer above is already running while the shell closes, so the closing time counts
    // towards the petrified time, but nothing more happens until the shell fits.
    if (!shell || !(shell->flags & EnemyStone::Obj::kFitted)) return;
    // A shell that fitted in the air falls.
    if (!onFloor(*enemy)) enemy->statusFlags &= ~uint32_t(EnemyBase::HoldStill | EnemyBase::Underground);
    if (!(enemy->stoneTimer > stoneTime(*enemy))) return;
    // The end takes several frames: the first past the time starts the shaking, later ones wait
    // for the shell to break, and only then does the enemy live again.
    if (!(shell->flags & EnemyStone::Obj::kShaking))
        shell->startShake();
    else if ((shell->flags & EnemyStone::Obj::kBroken) && enemy->isAlive())
        transit(enemy, Living, nullptr);
}

void StoneState::onLand(EnemyBase* enemy) {
    // Stops the enemy again after updateAlways let it fall.
    enemy->statusFlags |= EnemyBase::HoldStill;
    const float s = enemy->getDownSmokeScale();
    if (enemy->waterBox)
        enemy->createDropEffect(enemy->position, s);
    else
        enemy->createDownSmokeEffect(enemy->position, s);
    if (!(enemy->statusFlags & EnemyBase::Invincible)) enemy->addDamage(0.0f, 1.0f);
}

// --- thrown up by a quake ---------------------------------------------------------------

void EarthquakeState::init(EnemyBase* enemy, void* arg) {
    enemy->doUpdate();
    enemy->physicsFlags |= EnemyBase::EarthquakeStun;
    freezeAnimator(*enemy);
    // The argument is an optional pointer to a float, read during this call; null counts as 0.
    enemy->doStartEarthquakeState(arg ? *static_cast<float*>(arg) : 0.0f);
    frameCount = 0;
}

void EarthquakeState::cleanup(EnemyBase* enemy) {
    enemy->physicsFlags &= ~uint32_t(EnemyBase::EarthquakeStun);
    restartAnimator(*enemy);
    enemy->doFinishEarthquakeState();
}

// Back on the floor after the throw: stunned when it already was, or by
// chance unless a petrification waits.
void EarthquakeState::updateCullable(EnemyBase* enemy) {
    // An enemy without life skips the stun and goes straight to Living, which checks the life
    // limit.
    if (enemy->life <= 0.0f && onFloor(*enemy)) {
        transit(enemy, Living, nullptr);
        return;
    }
    ++frameCount;
    // The floor counts from the fourth frame on, so the contact it is thrown from is not taken for
    // the landing.
    if (frameCount > 3 && onFloor(*enemy)) {
        const float r = enemyLifeCycleStatesRandom01();
        const bool stoneWaits = enemy->statusFlags & (EnemyBase::StoneRequested | EnemyBase::StoneDeferred);
        // The stun zeroes this timer only when it ends, so a value above zero means the quake
        // broke into one, and the enemy goes back to it without a roll. Otherwise, with a chance
        // of 0.05, a roll of 0.03 stuns and 0.2 does not.
        if (enemy->stateTimer > 0.0f || (stunChance(*enemy) > r && !stoneWaits))
            transit(enemy, Fit, nullptr);
        else
            transit(enemy, Living, nullptr);
    }
    // The quake brings a buried enemy up, whatever state it went on to.
    if (enemy->statusFlags & EnemyBase::Underground) enemy->statusFlags &= ~uint32_t(EnemyBase::Underground);
}

// --- stunned ------------------------------------------------------------------------------

FitState::FitState() : LivingState(Fit, "Fit"), stunEffect(new efx::TEnemyPiyo) {}

// The effect was made in the constructor and belongs to this state, which reuses it for each stun.
FitState::~FitState() { delete stunEffect; }

void FitState::init(EnemyBase* enemy, void*) {
    enemy->doUpdate();
    // Saved after doUpdate, so its changes are kept, and before the stun's own flags are added.
    // The stateTimer is left alone, so a stun broken by a quake goes on from the time already
    // served.
    enemy->savedStatusFlags = enemy->statusFlags;
    enemy->savedPhysicsFlags = enemy->physicsFlags;
    enemy->physicsFlags |= EnemyBase::FitStun;
    freezeAnimator(*enemy);
    enemy->statusFlags |= EnemyBase::HoldStill;
    enemy->velocity = Vector3f(0.0f, 0.0f, 0.0f);
    enemy->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    enemy->doStartFitState();
    Vector3f* point = enemy->getStunEffectPosition();
    stunEffect->setPosPtr(point);
    // The position is read through the pointer here, so getStunEffectPosition must not give null.
    efx::ArgEnemyType stars(*point, enemy->getEnemyTypeID(), enemy->scaleFactor);
    stunEffect->create(&stars);
}

// A petrification asked for during the stun ends it and must outlive it:
// the flags the stun saved never held that request.
void FitState::cleanup(EnemyBase* enemy) {
    const uint32_t pending = enemy->statusFlags & EnemyBase::StoneRequested;
    enemy->statusFlags = enemy->savedStatusFlags | pending;
    enemy->physicsFlags = enemy->savedPhysicsFlags & ~uint32_t(EnemyBase::FitStun);
    restartAnimator(*enemy);
    enemy->doFinishFitState();
    stunEffect->fade();
}

void FitState::updateCullable(EnemyBase* enemy) {
    // updateAlways makes the same test, so a stunned enemy out of view ends its stun too.
    if (enemy->life <= 0.0f) transit(enemy, Living, nullptr);
}

// A small circle four times a second that fades in and out over the stun.
void FitState::updateAlways(EnemyBase* enemy) {
    enemy->stateTimer += Creature::frameTime();
    const float length = stunTime(*enemy);
    if (enemy->stateTimer > length || (enemy->statusFlags & EnemyBase::StoneRequested) || enemy->life <= 0.0f) {
        // Zero marks the stun as over; a value left behind would make the next quake stun for
        // certain.
        enemy->stateTimer = 0.0f;
        transit(enemy, Living, nullptr);
        return;
    }
    // With a stun of 10 seconds the strength is about 0.5 at 0.4 seconds, stays at 1 from about
    // 0.8 to 9.2 seconds, and then falls back to zero.
    const float e = std::fmin(1.0f, 4.0f * std::sin(kPi * enemy->stateTimer / length));
    const float a = enemy->stateTimer * kTwoPi * 4.0f;
    // The tilt is at most one degree, turned into radians, and moves between the x and z axes as
    // the angle runs round.
    enemy->stunRotation = Vector3f(std::sin(a) * e * kDegree, 0.0f, std::cos(a) * e * kDegree);
    // Handed over again each frame, so the effect follows if the enemy starts to answer with
    // another point.
    stunEffect->setPosPtr(enemy->getStunEffectPosition());
}

} // namespace Game::EnemyBaseFSM
