// The egg insect: its parameters, its reactions (touch, damage, squashing,
// bombs), its hop and lifetime, its honey, its movement and its six states.
#include "Game/Fauna/TamagoMushi.h"

#include <algorithm>
#include <cmath>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"
#include "sysMath.h"

namespace Game::TamagoMushi {

namespace {

constexpr uint32_t kInitCleared = 0x188u;
constexpr int kEncyclopediaLifeFactor = 5;
// Compared with a greater-than, so the stone withstands four hits and the fifth shatters it.
constexpr int kShatterHits = 4;
constexpr float kHopLift = 10.0f;
constexpr float kHoneyLift = 2.0f;
constexpr float kHoneySide = 50.0f;
constexpr float kHoneyRise = 200.0f;
constexpr float kNearTarget = 10.0f;
// In radians, about 5.7 degrees.
constexpr float kTurnDone = 0.1f;
constexpr float kSoundFrames = 15.0f;
constexpr uint32_t kSurfaceSound = 22805;

namespace Motion {
constexpr int kDead = 0;
constexpr int kHide = 1;
constexpr int kWalk = 2;
constexpr int kAppear = 3;
constexpr int kWait = 4;
} // namespace Motion

namespace Key {
constexpr int kSurface = 2;
constexpr int kEnd = 1000;
} // namespace Key

bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }
bool tick() { return frame_timing::tickDue(); }
float rnd() { return pc_rand_fraction(); }
// Per-frame steps are multiplied by this ratio and per-frame decay factors are raised to its
// power, which keeps the movement alike at different frame rates.
float k() { return EnemyFunc::frameRatio(); }
// An unchecked downcast. It holds because the states below belong to an FSM that Obj's constructor
// creates for itself.
Obj& mushi(EnemyBase* e) { return *static_cast<Obj*>(e); }
void standStill(Obj& o) {
    o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}
// A Zibbi that reacts to being startled: not flying off a throw, not in a
// panic.
bool startleable(Creature* c) {
    // The null and species tests have to come first, since the cast below is valid for a Zibbi
    // alone. Callers may therefore pass a null creature.
    if (!c || !c->isZibbi()) return false;
    const Zibbi::StateID s = static_cast<Zibbi*>(c)->getStateID();
    return s != Zibbi::kStateFlying && s != Zibbi::kStatePanic;
}

} // namespace

// The lifetime, the walk times and the appear waits are counted in game ticks, the appear range is
// a distance, and the honey rate is a chance from 0 to 1.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      lifetime(this, makeID32("fp01"), "寿命", 300.0f, 0.0f, 2000.0f),
      appearRange(this, makeID32("fp02"), "出現範囲", 80.0f, 0.0f, 200.0f),
      honeyRate(this, makeID32("fp03"), "ハチミツ率", 1.0f, 0.0f, 1.0f),
      walkMin(this, makeID32("ip01"), "最短歩き時間", 60, 0, 300),
      walkMax(this, makeID32("ip02"), "最長歩き時間", 100, 0, 600),
      appearMin(this, makeID32("ip03"), "最短出現待ち", 10, 0, 100),
      appearMax(this, makeID32("ip04"), "最長出現待ち", 50, 0, 200) {}

// The base block and the insect's own block follow each other in one stream, so the order of these
// two reads is part of the data format.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// When the base block fails, the insect's own block is not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ----------------------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    // The animator is a member and is destroyed before the base class destructor runs, so the base
    // must not be left pointing at it.
    animator = nullptr;
}

// Takes ownership of the machine, which the destructor deletes. The states are registered first,
// and no state is current until onInit() starts one.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Objects are reused, so a stored pointer may come to lead to a different insect born in the same
// slot. The birth serial saved with the pointer exposes that, and the result is then null. An
// insect that leads itself needs no such check.
Obj* Obj::liveLeader() const {
    if (!leader || leader == this) return leader;
    return leader->birthSerial == leaderSerial ? leader : nullptr;
}

// Runs at each birth, so whatever a former life left in the object has to be reset here. The
// leader is cleared too, which is why the manager calls setLeader() after init() and not before.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~kInitCleared;
    lifeCounter = 0;
    entering = false;
    leader = nullptr;
    leaderSerial = 0;
    petrifiedHits = 0;
    const Parms& p = insectParms();
    // Between 80 and 100 percent of the parameter: 300 gives 240 to 300 ticks, and five times
    // that, 1200 to 1500, in the encyclopedia.
    lifetimeTicks = int((0.8f + 0.2f * rnd()) * p.proper.lifetime.value);
    if (encyclopedia()) lifetimeTicks *= kEncyclopediaLifeFactor;
    // The three factors are rolled once per life, so that members of a group differ in turning,
    // speed and sway yet each stays consistent with itself.
    turnFactor = 0.7f + 0.3f * rnd();
    speedFactor = 0.7f + 0.3f * rnd();
    wobbleFactor = 0.3f + 0.7f * rnd();
    wobbleAngle = 0.0f;
    hopPending = false;
    // The first target lies straight ahead at half to full distance. It serves the air movement
    // before the first walk; later targets come from pickWalkTarget().
    const float d = (0.5f + 0.5f * rnd()) * p.firstTargetDistance;
    walkTarget = position + Vector3f(d * tableSin(faceDir), 0.0f, d * tableCos(faceDir));
    countsInStats = 0;
    if (!model) QUTException::panic(kSource, 81, "Z2Assert");
    hipJoint = model->getJoint(kHipJoint);
    if (!hipJoint) QUTException::panic(kSource, 84, "Z2Assert");
    // Started last, because the state's init() changes flags and reads parameters that the resets
    // above would otherwise overwrite or not yet have prepared.
    fsm->start(this, kAppear, nullptr);
}

void Obj::setLeader(Obj* lead) {
    // Naming the same living leader again must not restart the state machine, so it does no more
    // than clear the culling flag. The manager does this when a leader that already leads itself
    // founds its group.
    if (liveLeader() == lead && lead) {
        statusFlags &= ~uint32_t(ViewCulling);
        return;
    }
    leader = lead;
    leaderSerial = lead ? lead->birthSerial : 0;
    // Members of a thrown brood join their leader in the wait state, in the air. When the leader
    // is surfacing, entering is false and the member stays in the appear state it was born into.
    if (lead && lead->entering) {
        fsm->start(this, kWait, nullptr);
        entering = true;
        hopPending = true;
    }
    statusFlags &= ~uint32_t(ViewCulling);
}

// Replaces the surfacing by a fall. It must run before the group is created, since setLeader()
// reads the leader's entering flag to decide how the members come in.
void Obj::startThrown() {
    fsm->start(this, kWait, nullptr);
    entering = true;
    hopPending = true;
}

void Obj::doUpdate() {
    // Stone stops the state machine and the lifetime alike, so time spent petrified is not taken
    // off the insect's life.
    if (statusFlags & Petrified) return;
    fsm->exec(this);
    // Read after exec(), so a change of state made in this frame already counts. Life runs while
    // walking or turning; surfacing, waiting, hiding and dying are not cut short by it.
    const StateID s = getStateID();
    if (s != kWalk && s != kTurn) return;
    if (tick()) ++lifeCounter;
    if (lifeCounter > lifetimeTicks) transitTo(kHide);
}

// The first touch of the floor after hopPending was set throws the insect up again in a hop along
// its facing. Clearing the flag is also the signal on which the wait state passes to walking, so
// the rest of the hop is flown in the walk state.
void Obj::bounceCallback(Sys::Triangle*) {
    if (hopPending) {
        const Parms& p = insectParms();
        const float up = (0.7f + 0.3f * rnd()) * p.hopHeightSpeed;
        velocity = Vector3f(p.hopSpeed * tableSin(faceDir), up, p.hopSpeed * tableCos(faceDir));
        targetVelocity = velocity;
        entering = false;
        // Members of a scattered brood fall with a random tilt, which ends here.
        rotation.x = rotation.z = 0.0f;
        position.y += kHopLift;
        Obj* lead = liveLeader();
        // One insect startles on behalf of the group. An insect without a living leader counts as
        // its own.
        if (!lead || lead == this) astonishNearbyZibbis();
    }
    hopPending = false;
}

// Measures on the ground plane, so a Zibbi high above or below is reached as well. Squared
// distances are compared, which saves the root; one exactly on the radius is left alone.
void Obj::astonishNearbyZibbis() {
    const Parms& p = insectParms();
    const float r2 = p.astonishRadius * p.astonishRadius;
    eachLivingZibbi([&](Zibbi& zibbi) {
        if (!zibbi.isAvailable() || zibbi.isStickToMouth()) return;
        const Vector3f at = zibbi.getPosition();
        const float dx = at.x - position.x, dz = at.z - position.z;
        if (dx * dx + dz * dz >= r2) return;
        InteractAstonish astonish(this, p.astonishValue);
        zibbi.stimulate(astonish);
    });
}

// Called by each member as it surfaces, but it takes effect for a leader or a leaderless insect
// alone.
void Obj::leaderAstonish() {
    Obj* lead = liveLeader();
    if (!lead || lead == this) astonishNearbyZibbis();
}

void Obj::collisionCallback(CollEvent& event) {
    if (statusFlags & Petrified) return;
    EnemyBase::collisionCallback(event);
    // While still surfacing the insect startles nobody by touch. A null partner is rejected by
    // startleable().
    if (getStateID() == kAppear || !startleable(event.other)) return;
    InteractAstonish astonish(this, insectParms().astonishValue);
    event.other->stimulate(astonish);
}

void Obj::getShadowParam(ShadowParam& out) {
    pc_mtx34* hip = hipJoint ? hipJoint->getWorldMatrix() : nullptr;
    // The shadow follows the hip, read from the translation column of its world matrix, so it
    // moves with the animation. Without a matrix the object's position stands in.
    out.position = hip ? Vector3f((*hip)[0][3], (*hip)[1][3], (*hip)[2][3]) : position;
    // For a dead insect the height is taken from the object, 2 above it, while x and z still
    // follow the hip.
    if (isCarcass() || getStateID() == kDead) out.position.y = position.y + 2.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 15.0f;
    out.radius = 12.0f;
}

void Obj::calcModelMatrix() {
    // The old key event is dropped before the animation advances, so that the states cannot react
    // to the same event twice.
    animKeyEvent->pending = 0;
    updateAnimation();
    // A carcass carried as a pellet takes its matrix from there; building one from position and
    // rotation would pull the body away from the pellet.
    if (!followCarcassPellet()) baseMatrix.makeTR(position, rotationSum());
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (collTree) collTree->update();
}

// A hit on a petrified insect is counted and accepted. A living one passes zero damage to the
// base, so blows do not wear it down; instead the attacker is startled, unless the insect is
// surfacing or dead.
bool Obj::damageCallBack(Creature* source, float, CollPart* part) {
    if (statusFlags & Petrified) {
        if (++petrifiedHits > kShatterHits) {
            dropHoney();
            kill(nullptr);
        }
        return true;
    }
    EnemyBase::damageCallBack(source, 0.0f, part);
    const StateID s = getStateID();
    if (s != kAppear && s != kDead && startleable(source)) {
        InteractAstonish astonish(this, insectParms().astonishValue);
        source->stimulate(astonish);
    }
    return false;
}

bool Obj::squash(Creature* source) {
    if (!source || !source->isZibbi()) return false;
    if (statusFlags & Petrified) {
        // A petrified insect can be squashed once its stone has the covered flag; before that the
        // call reports failure and changes nothing.
        if (!stoneShell || !(stoneShell->flags & EnemyStone::Obj::kCovered)) return false;
        dropHoney();
        kill(nullptr);
        return true;
    }
    // A second squash during the death motion is refused, which keeps the death, and the honey at
    // its end, from starting over.
    if (getStateID() == kDead) return false;
    killWithBomb();
    return true;
}

// Shared by squashing and bombs. The honey is not dropped here but at the end of the dead state's
// motion.
void Obj::killWithBomb() {
    transitTo(kDead);
    statusFlags |= LifeGauge;
    life = 0.0f;
}

bool Obj::bombCallBack(Creature* source, const Vector3f& direction, float damage) {
    if (getStateID() == kDead) return false;
    // The base may turn the blast down, and the insect then lives on.
    if (!EnemyBase::bombCallBack(source, direction, damage)) return false;
    killWithBomb();
    return true;
}

void Obj::dropHoney() {
    if (encyclopedia()) return;
    // Set before the roll, so an insect that yields no honey is counted too.
    countsInStats = 1;
    // At a rate of 1 no fraction exceeds it and honey is thrown each time; at 0.25 about a quarter
    // of the insects give some.
    if (rnd() > insectParms().proper.honeyRate.value) return;
    const float side = kHoneySide * tableSin(faceDir);
    throwHoneyDrop(0, position + Vector3f(0.0f, kHoneyLift, 0.0f), Vector3f(side, kHoneyRise, side));
}

// --- the group's trigger ----------------------------------------------------------------------

bool Obj::isAppearTriggered() {
    // A chain of leaders is never longer than the pool: a loop made by
    // reborn objects ends there.
    Obj* top = this;
    // Without a manager the climb is held to a single step.
    const int limit = manager ? manager->getMaxObjects() : 1;
    for (int i = 0; i < limit; ++i) {
        Obj* next = top->liveLeader();
        if (!next || next == top) break;
        top = next;
    }
    // In the encyclopedia nobody has to come near.
    if (encyclopedia()) return true;
    const float range = insectParms().proper.appearRange.value;
    // The search is made round the top of the chain and not round this insect, so a group answers
    // to one and the same place and surfaces together.
    if (EnemyFunc::getNearestZibbi(top, 180.0f, range)) return true;
    return EnemyFunc::getNearestNavi(top, 180.0f, range) != nullptr;
}

// A member with another living leader returns at once; otherwise each member that surfaced would
// found a further group. The group size passed on includes this insect.
void Obj::getLeaderOrCreateGroup() {
    Obj* lead = liveLeader();
    if (lead && lead != this) return;
    if (auto* mgr = dynamic_cast<Mgr*>(manager)) mgr->createGroup(this, kGroupSize, GroupPlacement::Surfacing);
}

// --- movement -------------------------------------------------------------------------------------

void Obj::startWalk() {
    // The sway grows from nothing by a tenth per frame at ratio 1, reaching full width after ten
    // frames, so the walk starts without a sideways jerk.
    wobbleRamp = 0.0f;
    heading = faceDir;
}

// The heading stays fixed for the whole walk. The sway is added to it anew each frame and never
// stored back, so it cannot build up into a drift.
void Obj::walkWobble() {
    const float kk = k();
    // Any tilt left from the flight shrinks to nine tenths per frame. The power makes two
    // half-length frames shrink it as much as one full frame.
    const float settle = std::pow(0.9f, kk);
    rotation.x *= settle;
    rotation.z *= settle;
    const Parms& p = insectParms();
    const float speed = speedFactor * general().moveSpeed.value;
    // Degrees, compared below with an offset in radians, as tuned.
    const float turnCap = turnFactor * general().turnSpeedMax.value;
    wobbleAngle += p.wobbleStep * kk;
    if (wobbleAngle > 360.0f) wobbleAngle -= 360.0f;
    float w = p.noWobble ? 0.0f : std::sin(wobbleAngle) * p.wobbleAmplitude * wobbleFactor;
    // From degrees to radians: a sway of 30 degrees at half ramp becomes 15 degrees, or about
    // 0.26.
    w = w * wobbleRamp * kPi / 180.0f;
    wobbleRamp = std::min(1.0f, wobbleRamp + 0.1f * kk);
    faceDir = heading;
    targetVelocity.x = speed * tableSin(heading + w);
    targetVelocity.z = speed * tableCos(heading + w);
    // The cap applies to the facing alone; the velocity above has already used the full sway.
    if (std::fabs(w) > turnCap) w = w > 0.0f ? turnCap : -turnCap;
    faceDir = heading + normalizeAngle(w);
    rotation.y = faceDir;
}

void Obj::airMove() {
    // Turning in the air depends on the vertical speed: 25 gives the normal rates, 50 or more
    // twice those, and at the top of a hop, where it passes through 0, the insect does not turn.
    const float c = std::min(2.0f, std::fabs(2.0f * velocity.y / 50.0f));
    const EnemyParmsBase::Parms& g = general();
    EnemyFunc::walkToPosition(this, walkTarget, 0.2f * g.moveSpeed.value, c * g.turnSpeedRate.value,
                              c * g.turnSpeedMax.value);
    const float settle = std::pow(0.95f, k());
    rotation.x *= settle;
    rotation.z *= settle;
}

// Turns by a share of the remaining angle, held to a largest step, so it swings quickly at first
// and settles gently. The result tells how far off the facing was before this step.
bool Obj::turnToTarget() {
    const float kk = k();
    const float a = normalizeAngle(tableAtan2(walkTarget.x - position.x, walkTarget.z - position.z));
    const float g = angleDifference(a, faceDir);
    const float cap = turnFactor * general().turnSpeedMax.value * kPi / 180.0f * kk;
    float rate = turnFactor * general().turnSpeedRate.value;
    // Converts the share to the frame length. A share of 0.2 at half a frame becomes about 0.106,
    // and two such steps again close 0.2 of the gap.
    if (kk != 1.0f) rate = 1.0f - std::pow(1.0f - rate, kk);
    const float step = std::clamp(rate * g, -cap, cap);
    faceDir = normalizeAngle(faceDir + step);
    rotation.y = faceDir;
    return std::fabs(g) < kTurnDone;
}

// Targets are laid round the home position and not round the insect, so a long row of walks does
// not carry it out of its territory. The distance is half to the full radius.
void Obj::pickWalkTarget() {
    const float d = (0.5f + 0.5f * rnd()) * general().territoryRadius.value;
    const float a = kTwoPi * rnd();
    walkTarget = homePosition + Vector3f(d * tableSin(a), 0.0f, d * tableCos(a));
}

bool Obj::isNearTarget(float radius) const {
    const float dx = walkTarget.x - position.x, dz = walkTarget.z - position.z;
    return dx * dx + dz * dz < radius * radius;
}

void Obj::createSurfaceEffect() {
    efx::TTamagoAp effect;
    // The effect is given the address of the first joint's matrix. A model without joints has none
    // to give, and the effect is then left out.
    Matrix34f* first =
        model && model->jointCount > 0 ? reinterpret_cast<Matrix34f*>(model->joints[0].getWorldMatrix()) : nullptr;
    if (!first) return;
    effect.mMtx = first;
    effect.create(nullptr);
}

void Obj::createBurrowEffect() {
    efx::TUjinkoHd effect;
    Matrix34f* first =
        model && model->jointCount > 0 ? reinterpret_cast<Matrix34f*>(model->joints[0].getWorldMatrix()) : nullptr;
    if (!first) return;
    effect.mMtx = first;
    effect.create(nullptr);
}

// --- the states ------------------------------------------------------------------------------------

namespace {

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// The insect lies hidden, neither alive nor solid, until someone comes near. It then waits its own
// random time, plays the surfacing motion, becomes a full creature at the surface key, and passes
// to the wait state at the motion's end.
struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kAppear, nullptr);
        // Holds the motion that was just started. Until exec() restarts it, isFinishMotion() tells
        // that the surfacing has not begun, and the effect is created on that sign.
        o.finishMotion();
        o.statusFlags |= EnemyBase::NoInterrupt;
        counter = 0;
        const ProperParms& p = o.insectParms().proper;
        // With limits of 10 and 50, a roll of 0.5 gives 10 + 0.5 * 40 = 30 ticks. Members roll
        // separately and so come up one after another.
        appearTime = int(float(p.appearMin.value) + rnd() * float(p.appearMax.value - p.appearMin.value));
        o.setCollisionActive(false);
        o.setAlive(false);
        o.constraintOn();
        triggered = false;
        soundPending = true;
        soundFrame = kSoundFrames * rnd();
    }
    void exec(EnemyBase* e) override {
        Obj& o = mushi(e);
        // Triggering is remembered: once someone came near, the insect comes up even if they leave
        // again. The group is founded in the same step, and so just once per surfacing.
        if (!triggered && o.isAppearTriggered()) {
            triggered = true;
            o.getLeaderOrCreateGroup();
        }
        if (triggered && tick()) ++counter;
        if (!(o.statusFlags & EnemyBase::Petrified) && counter > appearTime) {
            o.setBattleStateCautious();
            if (o.isFinishMotion()) o.createSurfaceEffect();
            o.restartMotion();
        }
        if (o.keyEvent(Key::kSurface)) {
            o.leaderAstonish();
            o.setCollisionActive(true);
            o.setAlive(true);
            // Undoes what init() set up. Collision, life and interruption must return together, or
            // the insect would be visible but out of reach.
            o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        } else if (o.endEvent()) {
            o.transitTo(kWait);
            o.constraintOff();
            // The state has changed, so the sound check below no longer applies.
            return;
        }
        // Plays once, at a random frame within the first 15 of the motion, which spreads the
        // sounds of a group.
        if (soundPending && !o.isFinishMotion() && o.getMotionFrame() >= soundFrame) {
            soundPending = false;
            if (o.soundObj) o.soundObj->startSound(kSurfaceSound);
        }
    }
    // State objects are not shared: each insect has its own FSM with its own states, so these
    // fields can hold the progress of one insect.
    bool triggered = false;
    int counter = 0;
    int appearTime = 0;
    float soundFrame = 0.0f;
    bool soundPending = true;
};

// The time in the air, or just after surfacing, until bounceCallback() clears hopPending.
// Collision stays off meanwhile, and airMove() steers toward the walk target.
struct StateWait : State {
    StateWait() : State(kWait, "Wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kWait, nullptr);
        o.setBattleStateCautious();
        o.constraintOff();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.setCollisionActive(false);
        o.hopPending = true;
    }
    void exec(EnemyBase* e) override {
        Obj& o = mushi(e);
        if (!o.hopPending) {
            o.setAlive(true);
            o.setCollisionActive(true);
            o.transitTo(kWalk);
            return;
        }
        o.airMove();
    }
};

// Walks until the target is within 10 or the time is up, lets the motion run out, then picks a new
// target and turns to it.
struct StateWalk : State {
    StateWalk() : State(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kWalk, nullptr);
        o.startWalk();
        counter = 0;
        const ProperParms& p = o.insectParms().proper;
        walkTime = int(float(p.walkMin.value) + rnd() * float(p.walkMax.value - p.walkMin.value));
        o.setCollisionActive(true);
        o.setAlive(true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = mushi(e);
        if (tick()) ++counter;
        // The first part of this state may still be the hop begun in bounceCallback(), where there
        // is no floor to walk on.
        if (o.floorTriangle)
            o.walkWobble();
        else
            o.airMove();
        if (o.isNearTarget(kNearTarget) || counter > walkTime) {
            // Walking sets a new target velocity each frame, so the stop is repeated until the end
            // event arrives. The counter keeps growing, which keeps the condition true.
            standStill(o);
            o.stopMotion();
        }
        if (o.endEvent()) {
            o.pickWalkTarget();
            o.transitTo(kTurn);
        }
    }
    int counter = 0;
    int walkTime = 0;
};

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kWait, nullptr);
        standStill(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = mushi(e);
        if (o.turnToTarget()) o.stopMotion();
        // The next walk takes its heading from the facing reached here.
        if (o.endEvent()) o.transitTo(kWalk);
    }
};

// The end of an insect whose lifetime ran out. It burrows and is removed without a call to
// dropHoney(), so it leaves no honey.
struct StateHide : State {
    StateHide() : State(kHide, "hide") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kHide, nullptr);
        standStill(o);
        o.constraintOn();
        o.setBattleStateAggressive();
        o.createBurrowEffect();
    }
    void exec(EnemyBase* e) override {
        if (mushi(e).endEvent()) e->kill(nullptr);
    }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = mushi(e);
        o.startMotion(Motion::kDead, nullptr);
        // Set before becomeCarcass().
        o.statusFlags |= EnemyBase::LeaveCarcass;
        standStill(o);
        o.becomeCarcass();
        if (o.soundObj) o.soundObj->startDeadSe(o.position);
        Vector3f centre;
        o.getCollisionCentre(centre);
        efx::ArgEnemyType at(centre, 1, 1.0f);
        efx::TEnemyBomb().create(&at);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = mushi(e);
        if (!o.endEvent()) return;
        o.dropHoney();
        Vector3f centre;
        // The centre is fetched while the insect still exists in the world, because the death
        // effect is created after kill().
        o.getCollisionCentre(centre);
        o.kill(nullptr);
        if (o.soundObj) o.soundObj->startDeadVoice();
        efx::ArgEnemyType at(centre, 1, 1.0f);
        efx::TEnemyDead().create(&at);
    }
};

} // namespace

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table must have its size before states are registered in it. The machine keeps ownership
    // of the states and deletes them in its destructor.
    create(kStateCount);
    machineName = "TamagoMushiFSM";
    owned[kWalk] = new StateWalk;
    owned[kTurn] = new StateTurn;
    owned[kAppear] = new StateAppear;
    owned[kHide] = new StateHide;
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    for (int id : {kWalk, kTurn, kAppear, kHide, kDead, kWait}) registerState(owned[id]);
}

} // namespace Game::TamagoMushi
