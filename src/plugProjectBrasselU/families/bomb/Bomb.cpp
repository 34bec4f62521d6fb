/*
 * Runs a bomb from waiting through the burning fuse to the blast. Two states drive it: kWait holds
 * the unlit fuse and plays its burning motion, and kBomb burns off the life that is left and then
 * calls explode. Life doubles as the fuse clock, since burn takes the frame's time off it. Hits,
 * neighbouring blasts and releases do not explode the bomb themselves; they change released,
 * chainCounter or shakeHitCount, which shouldIgnite weighs while the fuse is unlit. A dropped bomb
 * skips that step and goes to kBomb on landing.
 */
#include "Game/Fauna/Bomb.h"

#include <algorithm>
#include <cmath>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "Sys/Sphere.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game::Bomb {

namespace {

// A waiting bomb stands this far above the floor it is put on.
constexpr float kGroundProbe = 20.0f;
constexpr float kBounceScale = 0.5f;
constexpr float kWaterDropScale = 1.3f;
constexpr float kSlideDamping = 0.9f;
// The light shows during the last seconds of the fuse.
constexpr float kLightLife = 4.0f;
// Game ticks a released bomb waits before it is removed unexploded.
constexpr float kReleasedLifetime = 200.0f;
// Game ticks from the end of the life to the blast.
constexpr float kFuseOut = 9.0f;
// Hits a petrified bomb takes before it breaks.
constexpr int kStoneHitsToBreak = 4;
constexpr float kZibbiPush = 200.0f;
constexpr float kCaptainPush = 100.0f;
constexpr int kBombTreasureBugType = 93;

namespace BombMotion {
constexpr int kFuse = 0;
constexpr int kBlast = 1;
} // namespace BombMotion

// The cast is unchecked: these states belong to Bomb::FSM, which a bomb creates for itself, so the
// enemy handed in is an Obj.
Obj& bombOf(EnemyBase* e) { return *static_cast<Obj*>(e); }
// One game tick at the nominal 1/30 s: a frame's share of one.
float tickStep() { return EnemyFunc::frameRatio(); }

// Covers both the unlit bomb and its burning fuse motion; fuseFrozen tells the two apart, and the
// end of the motion leads on to kBomb.
struct StateWait : EnemyState<StateID> {
    StateWait() : EnemyState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bombOf(e);
        o.startMotion(BombMotion::kFuse, nullptr);
        o.finishMotion();
        o.setBattleStateAggressive();
        o.stateTicks = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = bombOf(e);
        // Time counts after a release and stands still while the bomb is held again. 200 ticks of
        // 1/30 s are about 6.7 seconds. The return keeps a bomb just removed from burning or
        // changing state in the same frame.
        if (o.released && !o.captureMatrix) {
            o.stateTicks += tickStep();
            if (o.stateTicks > kReleasedLifetime) {
                o.kill(nullptr);
                return;
            }
        }
        // A burning fuse does not ask shouldIgnite, so more hits or a chain count cannot restart
        // its motion.
        if (!o.fuseFrozen())
            o.burn();
        else if (o.shouldIgnite())
            o.lightFuse();
        // Ends the delay that lightFuse put on petrification.
        if (o.keyEvent(2)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (o.endEvent()) o.transitTo(kBomb);
    }
};

struct StateBomb : EnemyState<StateID> {
    StateBomb() : EnemyState(kBomb, "bomb") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bombOf(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.startMotion(BombMotion::kBlast, nullptr);
        o.setBattleStateCautious();
        o.stateTicks = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = bombOf(e);
        o.burn();
        // A bomb sent here straight from a landing can have life left, so it burns on until that
        // is gone. The count starts in the same frame: with whole ticks, 1 to 9 pass and the tenth
        // explodes.
        if (o.life > 0.0f) return;
        o.stateTicks += tickStep();
        if (o.stateTicks > kFuseOut) o.explode();
    }
};

} // namespace

// blastHeight is measured both above and below the bomb, so a value of 50 covers a band 100 units
// high.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      enemyDamage(this, makeID32("fp01"), "敵へのダメージ", 250.0f, 0.0f, 2000.0f),
      blastHeight(this, makeID32("fp02"), "爆発の高さ範囲", 50.0f, 0.0f, 50.0f),
      lightHits(this, makeID32("ip01"), "点火までの攻撃回数", 2, 1, 10),
      chainTicks(this, makeID32("ip02"), "誘爆までの時間", 50, 0, 100) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// The bomb's own values follow the common ones in the stream; if the common block fails, they are
// not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

FSM::FSM() {
    machineName = "Bomb::FSM";
    owned[kWait] = new StateWait;
    owned[kBomb] = new StateBomb;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // animator points at a member of this object, so it is cleared before the base destructor
    // runs.
    animator = nullptr;
}

// Leaves the machine without a current state. onInit starts kWait, and exec relies on that having
// happened.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// --- entering and leaving the world ------------------------------------------------------

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    released = false;
    animationOff = false;
    statusFlags &= ~uint32_t(DamageWobble | LeaveCarcass | DeathPop);
    lightStarted = false;
    chainCounter = 0.0f;
    stoneHits = 0;
    carrier = nullptr;
    fsm->start(this, kWait, nullptr);
    // A bomb not born as a drop is held still and put on the floor, which is looked up from 20
    // units above its place. A dropped one keeps its height, to be lit by its landing.
    if (!isBirthTypeDrop()) {
        statusFlags |= HoldStill;
        if (mapMgr) position.y = mapMgr->getMinY(Vector3f(position.x, position.y + kGroundProbe, position.z));
    }
    // Poses the model once at birth. calcModelMatrix skips a bomb that has not moved and whose
    // fuse is unlit, so without this the model could stand unposed.
    animKeyEvent->pending = 0;
    updateAnimation();
    calcBaseMatrix();
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    SysShape::Joint* core = model ? model->getJoint("core1") : nullptr;
    // A model without the joint carries the light on the bomb itself.
    fuseLight.setMtxPtr(core ? reinterpret_cast<Matrix34f*>(core->getWorldMatrix()) : &baseMatrix);
}

void Obj::onKill(CreatureKillArg* arg) {
    // The treasure bug carrying it no longer has a bomb to hold.
    if (carrier && carrier->isLivingThing()) {
        auto* bug = static_cast<EnemyBase*>(carrier);
        if (bug->getEnemyTypeID() == kBombTreasureBugType) bug->targetCreature = nullptr;
    }
    fuseLight.fade();
    EnemyBase::onKill(arg);
}

// --- per frame ---------------------------------------------------------------------------

void Obj::doAnimation() {
    if (!animationOff) EnemyBase::doAnimation();
}

// A stuck or held bomb takes its place from its holder and skips the base movement, which would
// work against it. Sticking is tested first and wins if both apply.
void Obj::simulate(float frameTime) {
    if (isStickTo()) {
        updateStick();
        updateCell();
        return;
    }
    if (captureMatrix) {
        position = captureMatrix->getTranslation();
        updateBoundingSphere();
        return;
    }
    EnemyBase::simulate(frameTime);
}

void Obj::doUpdate() {
    if (sliding) {
        // The damping is per game tick, not per frame. At half a tick per frame the factor is
        // about 0.949, and two such frames give the same 0.9.
        const float damp = std::pow(kSlideDamping, EnemyFunc::frameRatio());
        velocity.x *= damp;
        velocity.z *= damp;
        // A downward speed is left alone, so sliding does not slow the fall.
        if (velocity.y > 0.0f) velocity.y *= damp;
        collisionPush = collisionPush * damp;
    }
    // In the air it keeps flying; on a floor it comes to rest.
    targetVelocity = floorTriangle ? Vector3f(0.0f, 0.0f, 0.0f) : velocity;
    fsm->exec(this);
}

void Obj::calcModelMatrix() {
    animKeyEvent->pending = 0;
    updateAnimation();
    bool calc = false;
    if (captureMatrix) {
        if (baseMatrix.getTranslation() != captureMatrix->getTranslation()) baseMatrix = *captureMatrix;
        calc = true;
    } else if (isStickToMouth() || (statusFlags & Petrified) || position != baseMatrix.getTranslation()) {
        calcBaseMatrix();
        calc = true;
    } else {
        // A bomb that did not move needs its model only while the fuse burns.
        calc = !fuseFrozen();
    }
    if (calc) {
        if (model && model->q3dModel) {
            pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
            model->q3dModel->calc();
        }
        if (collTree) collTree->update();
    }
    // The light starts once, when a burning bomb that sticks to nothing has less than 4 seconds of
    // life left. lightStarted then blocks repeats until onInit or clearTargetVelocity resets it.
    if (isStickTo() || fuseFrozen() || lightStarted || life >= kLightLife) return;
    efx::Arg at(position);
    fuseLight.create(&at);
    lightStarted = true;
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = Vector3f(position.x, position.y + 2.0f, position.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 30.0f;
    out.radius = 10.0f;
}

// --- holding -----------------------------------------------------------------------------

void Obj::onStartCapture() {
    // Comes before the matrix test, so the bomb returns to waiting in either case. Entering kWait
    // also zeroes stateTicks, which gives the bomb its full released lifetime after each capture.
    fsm->start(this, kWait, nullptr);
    if (!captureMatrix) return;
    onSetPosition(captureMatrix->getTranslation());
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    statusFlags |= HoldStill;
    // In the two-player battle a held bomb can still be set off.
    if (gameSystem && gameSystem->isVersusMode())
        statusFlags &= ~uint32_t(Invincible);
    else
        statusFlags |= Invincible;
    statusFlags &= ~uint32_t(ViewCulling);
}

void Obj::onEndCapture() {
    releaseHoldStill();
    statusFlags &= ~uint32_t(Invincible);
    // From here on the bomb lights when it has a floor under it, ignores hits in the air and is
    // subject to kReleasedLifetime.
    released = true;
    captureMatrix = nullptr;
}

bool Obj::isHidingUnderground() {
    if (statusFlags & Petrified) return false;
    // Zibbis do not pick a burning bomb as a target.
    return !fuseFrozen();
}

bool Obj::acceptsCollision(int) { return !captureMatrix && fuseFrozen(); }

// --- landing -----------------------------------------------------------------------------

void Obj::bounceCallback(Sys::Triangle*) {
    // The bounce of a released bomb makes the effect and nothing more; shouldIgnite lights it from
    // its floor triangle.
    if (released) {
        createBounceEffect(position, kBounceScale);
        return;
    }
    // A dropped bomb goes straight to kBomb, past the fuse motion. Later bounces find it out of
    // kWait and return here.
    if (!isBirthTypeDrop() || getStateID() != kWait) return;
    createBounceEffect(position, kBounceScale);
    statusFlags &= ~uint32_t(Invincible);
    transitTo(kBomb);
}

void Obj::collisionCallback(CollEvent& event) {
    EnemyBase::collisionCallback(event);
    if (!isBirthTypeDrop() || !event.other || event.other->isLivingThing()) return;
    if (getStateID() == kWait) {
        createBounceEffect(position, kBounceScale);
        statusFlags &= ~uint32_t(Invincible);
        transitTo(kBomb);
    }
    // Set in either state, so a dropped bomb that is already burning is slowed by a touch as well.
    sliding = true;
}

// --- lighting ----------------------------------------------------------------------------

void Obj::igniteNow() {
    // Entering kBomb a second time would zero stateTicks and put off the blast.
    if (getStateID() != kWait) return;
    statusFlags &= ~uint32_t(Invincible);
    transitTo(kBomb);
}

bool Obj::isIdle() { return isAlive() && getStateID() == kWait; }

void Obj::fadeFuseLight() { fuseLight.fade(); }

// Enough hits, a floor under a released bomb, or a chain count that has run out each light the
// fuse. Hits do not light a dropped bomb. A chainCounter of 0 means no chain is running, so it
// must not be used as a starting value.
bool Obj::shouldIgnite() {
    if (!isBirthTypeDrop() && shakeHitCount >= float(proper().lightHits.value)) return true;
    if (released && floorTriangle) return true;
    if (chainCounter == 0.0f) return false;
    chainCounter += tickStep();
    if (chainCounter <= float(proper().chainTicks.value)) return false;
    chainCounter = 0.0f;
    return true;
}

void Obj::lightFuse() {
    // A petrification that comes while the fuse is being lit waits.
    statusFlags |= StoneDeferred;
    restartMotion();
    statusFlags &= ~uint32_t(ViewCulling);
    setBattleStateCautious();
}

// The damage is the frame's own time, so life can be read as the seconds left on the fuse at
// whatever frame rate.
void Obj::burn() {
    if (soundObj) soundObj->startSound(kBurnSound);
    addDamage(Creature::frameTime(), 1.0f);
}

// Starts the count nearer its limit the closer the source is. With radius 100, limit 50 and a
// source 50 away, share is 0.75 and the count starts at 38, so it passes 50 after 13 whole ticks.
// At the rim it starts at 1 and takes 50. The added 1 keeps the start off 0, which would mean no
// chain.
void Obj::startChain(Creature* source) {
    const float radius = general().attackHitRange.value;
    const int limit = proper().chainTicks.value;
    // A blast radius of 0 leaves no distance to weigh: the bomb lights at once.
    if (radius <= 0.0f) {
        chainCounter = float(limit + 1);
        return;
    }
    const Vector3f s = source->getPosition();
    const float dx = s.x - position.x;
    const float dz = s.z - position.z;
    const float share = 1.0f - (dx * dx + dz * dz) / (radius * radius);
    // A bomb the blast reached beyond its radius (by its own size) still
    // waits the whole chain limit rather than never lighting.
    chainCounter = float(std::max(int(share * float(limit)) + 1, 1));
}

// --- hits --------------------------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float, CollPart* part) {
    // A released bomb in the air ignores hits.
    if (released && !floorTriangle) return false;
    if (statusFlags & Petrified) {
        // The count goes up before the test, so four hits are borne and the fifth removes the
        // bomb. It goes without a blast, since this calls kill and not explode.
        if (++stoneHits > kStoneHitsToBreak) kill(nullptr);
        return true;
    }
    // Life is the fuse clock, so the hit is passed on with zero damage and does not shorten it.
    // shouldIgnite looks at shakeHitCount instead.
    EnemyBase::damageCallBack(source, 0.0f, part);
    return false;
}

// Another bomb's blast starts a chain only if none is running, so a second blast neither restarts
// nor hastens the count. A blast from a different enemy is handled as a hit without damage. Held
// and petrified bombs refuse both.
bool Obj::bombCallBack(Creature* source, const Vector3f&, float) {
    if (captureMatrix || (statusFlags & Petrified) || !source || !source->isLivingThing()) return false;
    auto* enemy = static_cast<EnemyBase*>(source);
    if (enemy->getEnemyTypeID() == kBombType) {
        if (getStateID() == kWait && chainCounter == 0.0f) startChain(source);
    } else if (!released || floorTriangle) {
        EnemyBase::damageCallBack(source, 0.0f, nullptr);
    }
    // Cleared after the base call, so a blast does not count towards lightHits. Hits gathered
    // earlier are lost too.
    shakeHitCount = 0.0f;
    return true;
}

// --- petrification -----------------------------------------------------------------------

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fuseLight.fade();
    // Allows calcModelMatrix to create the light again if the fuse burns on later.
    lightStarted = false;
}

void Obj::doFinishStoneState() {
    if (getStateID() == kWait && getMotionFrame() == 0.0f && !released) finishMotion();
    statusFlags &= ~uint32_t(Invincible);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// --- the explosion -----------------------------------------------------------------------

void Obj::explode() {
    stateTicks = 0.0f;
    setBattleStateAggressive();
    // The effect, shake and rumble are centred on this offset point, while blast measures from
    // position itself.
    const Vector3f at = position + collisionOffset;
    efx::TBombrock boom;
    efx::ArgEnemyType arg(at, kBombType, 1.0f);
    boom.create(&arg);
    fuseLight.forceKill();
    if (soundObj) soundObj->startSound(kBlastSound);
    if (waterBox) createDropEffect(position, kWaterDropScale);
    CameraMgr::startVibration(kBlastShake, at, RumbleMgr::kBothPlayers);
    RumbleMgr::startRumbleAt(kBlastRumble, at, RumbleMgr::kBothPlayers);
    blast();
    EnemyFunc::noteFirstDeath(this);
    // Removal comes last, because blast names this bomb as a source of its hits and noteFirstDeath
    // takes it as well.
    kill(nullptr);
}

// Living things take enemyDamage without a push. Zibbis and captains take attackPower with one,
// and other creatures are passed over.
void Obj::blast() {
    const ProperParms& own = proper();
    const EnemyParmsBase::Parms& common = general();
    Sys::Sphere reach;
    reach.center = position;
    reach.radius = common.attackHitRange.value;
    // The cells' creatures, each tested here once for its reach (its
    // horizontal distance within the radius and its own bounding radius),
    // its place read once.
    CellIteratorArg arg(reach);
    arg.mSkipDistance = true;
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (c == this || !c->isAlive()) continue;
        const Vector3f p = c->getPosition();
        if (p.y > position.y + own.blastHeight.value || p.y < position.y - own.blastHeight.value) continue;
        const float dx = p.x - position.x;
        const float dz = p.z - position.z;
        if (dx * dx + dz * dz > reach.radius * reach.radius) {
            // Beyond the radius only its own size may bring it in reach.
            Sys::Sphere bound;
            c->getBoundingSphere(bound);
            // With a blast radius of 100 and a bounding radius of 15, a creature 110 away is still
            // hit and one 116 away is not.
            const float within = reach.radius + bound.radius;
            if (dx * dx + dz * dz > within * within) continue;
        }
        if (c->isLivingThing()) {
            InteractBomb hit(this, own.enemyDamage.value, Vector3f(0.0f, 0.0f, 0.0f));
            c->stimulate(hit);
            continue;
        }
        const bool zibbi = c->isZibbi();
        if (!zibbi && !c->isNavi()) continue;
        Vector3f away(p.x - position.x, 0.0f, p.z - position.z);
        const float distance = (p - position).length();
        // Only the horizontal part is kept, but it is divided by the full distance, so height
        // weakens the sideways push. A zibbi 30 to the side and 40 up is 50 away: it gets 0.6 *
        // 200 = 120 sideways and 200 upwards. At distance 0 the push is straight up.
        if (distance > 0.0f) away = away * (1.0f / distance);
        const float push = zibbi ? kZibbiPush : kCaptainPush;
        // If someone carried the bomb, the hit names that carrier as its source; living things
        // above get the bomb itself.
        InteractBomb hit(carrier ? carrier : this, common.attackPower.value,
                         Vector3f(away.x * push, push, away.z * push));
        c->stimulate(hit);
    }
}

// --- the manager -------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "爆弾岩マネージャ"; }

Mgr::~Mgr() {}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kBombType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kBombType, createMgr); }

} // namespace Game::Bomb
