/*
 * Runs the fire and gas vents, which wait, blast and wait again until their life is gone. The
 * wait, attack and dead states are templates that call the species' own hooks, such as startBlast
 * and blastOver, and share the timer, detail level and stickable flag kept in cycle. An attack
 * first gathers the creatures in an upright cylinder round the vent into scratch, then stimulates
 * them one by one. The gas vent also looks for a bridge or gate standing on it, and is not
 * stickable until that is built on or destroyed.
 */
#include <cmath>

#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Generator.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Hiba.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemGate.h"
#include "Game/ShadowMgr.h"
#include "Stream.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Vent {

namespace {

constexpr uint32_t kDeathSound = 22540;
constexpr uint32_t kClearedOnInit = EnemyBase::LeaveCarcass | EnemyBase::DeathPop | EnemyBase::PlatformTrace;

} // namespace

// The bounds are strict and measured from the vent's own height: with the vent at y 100, above 50
// and below 20, a point passes between 80 and 150. The reach counts on the ground plane alone, so
// height never shortens it.
bool inBand(const Vector3f& vent, const Vector3f& p, float above, float below, float reach) {
    if (!(p.y > vent.y - below && p.y < vent.y + above)) return false;
    return distance2D(vent.x, vent.z, p.x, p.z) < reach;
}

void gatherInBand(EnemyBase& vent, float above, float below, float reach, std::vector<Creature*>& out) {
    // Cleared before the early return, so a caller that reuses its vector never sees the creatures
    // of an earlier call.
    out.clear();
    if (!cellPyramid) return;
    // The iterator tests only the horizontal distance: a sphere of the reach
    // takes in the whole band, and the band test below decides.
    CellIteratorArg arg(Sys::Sphere(vent.position, reach));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        // The vent lies inside its own search sphere, so it has to be skipped by hand.
        if (c == &vent || !c->isAlive() || !(c->isNavi() || c->isZibbi())) continue;
        if (inBand(vent.position, c->getPosition(), above, below, reach)) out.push_back(c);
    }
}

void setUp(EnemyBase& vent, float lodNear, float lodMiddle) {
    vent.statusFlags &= ~kClearedOnInit;
    vent.constraintOn();
    vent.statusFlags |= EnemyBase::NoInterrupt;
    vent.setBattleStateCalm();
    if (shadowMgr) shadowMgr->destroyShadow(&vent);
    vent.lodParm.nearThreshold = lodNear;
    vent.lodParm.middleThreshold = lodMiddle;
}

// A random share of the wait for the timer to start from, so that vents need not blast in step: a
// draw of 16384 with a wait of 2.5 gives 1.25.
float startValue(float wait) { return float(pc_rand()) * wait / 32768.0f; }

// Leaves the vent in place as an invincible, underground object instead of killing it. The
// stickable flag comes in by reference because it lives in the species' cycle, which EnemyBase
// does not have.
void die(EnemyBase& vent, bool& stickable) {
    vent.statusFlags &= ~uint32_t(EnemyBase::DamageWobble | EnemyBase::LifeGauge);
    vent.statusFlags |= EnemyBase::Invincible | EnemyBase::Underground;
    stickable = false;
    // The generator must hear of the death before the pointer is dropped; once it is null, no
    // second report can go out from here.
    if (vent.generator) vent.generator->informDeath(&vent);
    vent.generator = nullptr;
    vent.startMotion(Motion::kRest, nullptr);
    if (vent.soundObj) {
        vent.soundObj->startSound(kDeathSound);
        vent.soundObj->startDeadSe(vent.position);
    }
    efx::ArgEnemyType blast(vent.position, vent.getEnemyTypeID(), vent.scaleFactor);
    efx::TEnemyBomb().create(&blast);
}

int levelOfDetail(EnemyBase& vent) {
    const int level = vent.lodFlags & Creature::kLODLevelMask;
    // Levels beyond the far one count as far, so the effects are never handed a higher level.
    return level > Creature::kLODFar ? int(Creature::kLODFar) : level;
}

namespace {

// Damage with no source, or from a Navi, is turned down. Callers rely on the null test coming
// first, since the gas vent then reads the source's position.
bool refused(Creature* source) { return !source || source->isNavi(); }

// The cycle of the fire and gas vents.
template <class Species>
struct WaitState : EnemyState<StateID> {
    WaitState() : EnemyState(kWait, "wait") {}
    void init(EnemyBase* e, void* arg) override {
        auto& v = *static_cast<Species*>(e);
        // The argument is an optional start value for the timer. The attack state passes null, so
        // a wait that follows a blast runs its full length.
        v.cycle.timer = arg ? *static_cast<float*>(arg) : 0.0f;
        v.startMotion(Motion::kRest, nullptr);
    }
    void exec(EnemyBase* e) override {
        auto& v = *static_cast<Species*>(e);
        // The hook runs before the life and time tests, so the gas vent's blocker search is done
        // even on a frame that leaves this state.
        v.onWaitFrame();
        v.cycle.timer += Creature::frameTime();
        // Life is tested before the timer, so a vent that is out of life dies rather than starting
        // another blast.
        if (v.life <= 0.0f) return v.fsm->transit(&v, kDead, nullptr);
        if (v.cycle.timer > v.ventParms().proper.waitTime.value) v.fsm->transit(&v, kAttack, nullptr);
    }
};

// A blast ends in two steps: running out of time or life only asks the motion to stop, and the
// state changes when the motion's end key arrives. Effects and harm therefore go on through the
// closing part of the motion.
template <class Species>
struct AttackState : EnemyState<StateID> {
    AttackState() : EnemyState(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        auto& v = *static_cast<Species*>(e);
        v.cycle.timer = 0.0f;
        v.startMotion(Motion::kBlast, nullptr);
        v.startBlast();
    }
    void exec(EnemyBase* e) override {
        auto& v = *static_cast<Species*>(e);
        if (v.life <= 0.0f || v.blastOver()) v.stopMotion();
        v.cycle.timer += Creature::frameTime();
        // The level is stored before updateEffectLOD so that the effects work with this frame's
        // value.
        v.cycle.lod = levelOfDetail(v);
        v.updateEffectLOD();
        v.onAttackFrame();
        if (v.animKeyEvent->pending && v.animKeyEvent->type == 1000)
            v.fsm->transit(&v, v.life > 0.0f ? kWait : kDead, nullptr);
    }
    // Fading in the cleanup covers both ways out, to the wait and to death.
    void cleanup(EnemyBase* e) override { static_cast<Species*>(e)->fadeBlast(); }
};

template <class Species>
struct DeadState : EnemyState<StateID> {
    DeadState() : EnemyState(kDead, "dead") {}
    // There is no exec here: all the work is done on entry, and the state never leaves by itself.
    void init(EnemyBase* e, void*) override { die(*e, static_cast<Species*>(e)->cycle.stickable); }
};

// The fire and gas vents' three states, in id order.
template <class Species>
void makeCycle(typename Species::FSM& machine) {
    machine.adopt({new DeadState<Species>, new WaitState<Species>, new AttackState<Species>});
}

} // namespace

} // namespace Game::Vent

// --- the fire vent -------------------------------------------------------------------

namespace Game::Hiba {

// The ids do not follow the order of declaration: fp02 is the wait and fp01 the blast. The ids tie
// the values to the stored parameters, so they must stay with their members.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      waitTime(this, makeID32("fp02"), "ウェイト時間", 2.5f, 0.0f, 100.0f),
      attackTime(this, makeID32("fp01"), "火吐き時間", 2.5f, 0.0f, 100.0f),
      stopTime(this, makeID32("fp03"), "停止時間", 10.0f, 0.0f, 100.0f),
      lodNear(this, makeID32("fp90"), "LOD NEAR", 0.085f, 0.0f, 1.0f),
      lodMiddle(this, makeID32("fp91"), "LOD MIDDLE", 0.05f, 0.0f, 1.0f) {}

Obj::Obj() : Body("Hiba::FSM", Vent::makeCycle<Obj>, 0.0f) {}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    startCycle();
    startWaiting();
}

bool Obj::damageCallBack(Creature* source, float damage, CollPart*) {
    // False tells the caller that the hit did not count; nothing has been added to the damage by
    // then.
    if (Vent::refused(source)) return false;
    addDamage(damage, 1.0f);
    return true;
}

bool Obj::blastOver() { return cycle.timer > ventParms().proper.attackTime.value; }

void Obj::startBlast() {
    efx::Arg at(position);
    flames.create(&at);
    cycle.effectRunning = true;
}

void Obj::fadeBlast() {
    flames.fade();
    cycle.effectRunning = false;
}

void Obj::interactFireAttack() {
    EnemyParmsBase::Parms& p = enemyParms()->general;
    // The general parameters serve as the shape of the band here: attackRange is the height above
    // the vent, attackAngle the depth below it, not an angle, and attackHitRange the horizontal
    // reach.
    Vent::gatherInBand(*this, p.attackRange.value, p.attackAngle.value, p.attackHitRange.value, scratch);
    // The search is finished before the first creature is stimulated, so what a creature does in
    // response cannot disturb the cell iterator.
    for (Creature* c : scratch) {
        InteractFire fire(this, p.attackPower.value);
        c->stimulate(fire);
    }
}

} // namespace Game::Hiba

// --- the gas vent --------------------------------------------------------------------

namespace Game::GasHiba {

namespace {
constexpr uint32_t kGasSound = 20654;

} // namespace

// The id fp03 is the delay before the gas hurts, while in the fire vent's parameters it is the
// stop time, which sits at fp04 here. Values of one species therefore cannot be read as the
// other's.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      waitTime(this, makeID32("fp02"), "ウェイト時間", 2.5f, 0.0f, 100.0f),
      attackTime(this, makeID32("fp01"), "ガス吐き時間", 2.5f, 0.0f, 100.0f),
      hurtDelay(this, makeID32("fp03"), "攻撃開始時間", 1.0f, 0.0f, 100.0f),
      stopTime(this, makeID32("fp04"), "停止時間", 10.0f, 0.0f, 100.0f),
      lodNear(this, makeID32("fp90"), "LOD NEAR", 0.085f, 0.0f, 1.0f),
      lodMiddle(this, makeID32("fp91"), "LOD MIDDLE", 0.05f, 0.0f, 1.0f) {}

Obj::Obj() : Body("GasHiba::FSM", Vent::makeCycle<Obj>, 1.0f) {}

// Its stickable flag also tells that it is not blocked: it waits for the
// first wait frame's blocker search.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    startCycle();
    cycle.stickable = false;
    blockerPending = true;
    bridge = nullptr;
    gate = nullptr;
    startWaiting();
}

bool Obj::damageCallBack(Creature* source, float damage, CollPart*) {
    if (Vent::refused(source)) return false;
    const EnemyParmsBase::Parms& p = enemyParms()->general;
    const float dy = source->getPosition().y - position.y;
    // The source must stand within the same heights that the gas reaches, from attackAngle below
    // the vent to attackRange above it. Horizontal distance is not tested.
    if (!(dy > -p.attackAngle.value && dy < p.attackRange.value)) return false;
    addDamage(damage, 1.0f);
    return true;
}

void Obj::onWaitFrame() {
    // The search runs once for each onInit, and updateBlocker follows in the same frame, so a
    // bridge that is already at stage 1 or a gate that is already dead frees the vent at once.
    if (blockerPending) findBlocker();
    updateBlocker();
}
// With a wait of 0 the length no longer ends a blast: only life does.
bool Obj::blastOver() {
    const ProperParms& q = ventParms().proper;
    return q.waitTime.value > 0.0f && cycle.timer > q.attackTime.value;
}
// Outdoors the cloud has its own emitters.
void Obj::startBlast() {
    // With no game system the flag is false, which picks the same emitters as in a cave.
    efx::ArgGasuHiba at(position, gameSystem && !gameSystem->mIsInCave);
    gasCloud.create(&at);
    cycle.effectRunning = true;
}

void Obj::fadeBlast() {
    gasCloud.fade();
    cycle.effectRunning = false;
}

void Obj::onAttackFrame() {
    updateBlocker();
    // The timer restarted with the blast, so the cloud shows before it hurts: with the default
    // delay of 1.0 and length of 2.5, creatures are hurt from 1.0 on, through the end of the
    // motion.
    if (cycle.timer > ventParms().proper.hurtDelay.value) interactGasAttack();
    if (soundObj) soundObj->startSound(kGasSound);
}

void Obj::interactGasAttack() {
    EnemyParmsBase::Parms& p = enemyParms()->general;
    Vent::gatherInBand(*this, p.attackRange.value, p.attackAngle.value, p.attackHitRange.value, scratch);
    for (Creature* c : scratch) {
        InteractGas gas(this, p.attackPower.value);
        c->stimulate(gas);
    }
}

void Obj::findBlocker() {
    blockerPending = false;
    bridge = nullptr;
    gate = nullptr;
    const bool storyAboveGround = gameSystem && !gameSystem->mIsInCave && gameSystem->mMode == GAME_MODE_STORY;
    // Blockers count only above ground in story mode; elsewhere the vent is stickable straight
    // away and no search is made.
    if (!storyAboveGround) {
        cycle.stickable = true;
        return;
    }
    bridge = findBridge();
    gate = findGate();
    cycle.stickable = !bridge && !gate;
}

} // namespace Game::GasHiba

namespace Game::GasHiba {

namespace {

constexpr float kBlockerHeight = 25.0f;
constexpr float kBlockerSpan = 75.0f;

// A box, not a circle: 25 up or down and 75 to either side on both axes. An item offset by (60,
// 10, -70) is over the vent, one offset by (0, 25, 0) is not.
bool overVent(const Vector3f& vent, const Vector3f& p) {
    return std::fabs(p.y - vent.y) < kBlockerHeight && std::fabs(p.x - vent.x) < kBlockerSpan &&
           std::fabs(p.z - vent.z) < kBlockerSpan;
}

} // namespace

ItemBridge::Item* Obj::findBridge() {
    if (!ItemBridge::mgr) return nullptr;
    for (void* c = ItemBridge::mgr->getStart(); c != ItemBridge::mgr->getEnd(); c = ItemBridge::mgr->getNext(c)) {
        auto* item = dynamic_cast<ItemBridge::Item*>(ItemBridge::mgr->getObject(c));
        // The first match in the manager's order wins, even if another bridge lies nearer.
        if (item && overVent(position, item->getPosition())) return item;
    }
    return nullptr;
}

Creature* Obj::findGate() {
    if (!itemGateMgr) return nullptr;
    NodeObjectMgr<ItemGate>& gates = itemGateMgr->mNodeObjectMgr;
    for (void* c = gates.getStart(); c != gates.getEnd(); c = gates.getNext(c)) {
        ItemGate* item = gates.getObject(c);
        if (item && overVent(position, item->getPosition())) return item;
    }
    return nullptr;
}

// A blocked vent frees itself once Zibbis have built on its bridge or
// destroyed its gate; the gas cycle runs regardless.
void Obj::updateBlocker() {
    if (cycle.stickable || blockerPending) return;
    // When both were found only the bridge is watched; the gate matters only without a bridge.
    // Once the flag is set, the early return above ends the checks for good.
    if (bridge) {
        if (bridge->currentStage >= 1) cycle.stickable = true;
    } else if (gate && !gate->isAlive()) {
        cycle.stickable = true;
    }
}

} // namespace Game::GasHiba
