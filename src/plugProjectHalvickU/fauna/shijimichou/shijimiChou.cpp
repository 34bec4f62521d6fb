// The butterflies: the manager and its four kinds of swarm, one butterfly's
// reactions and its honey, and its six states. Its flocking flight and its
// rest on a host are in shijimiChouFlight.cpp.
#include "Game/Fauna/ShijimiChou.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"
#include "sysMath.h"
#include "shijimiChouLocal.h"

namespace Game::ShijimiChou {

namespace {

[[noreturn]] void assertAt(int line) { QUTException::panic(kSource, line, "Z2Assert"); }

Obj& chou(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Either flag is enough, so a host that only stands constrained counts as held too.
bool heldStill(const EnemyBase& e) { return (e.statusFlags & (EnemyBase::HoldStill | EnemyBase::Constrained)) != 0; }

} // namespace

// A colour outside the range from kNormal to kBlack falls back to kNormal, so a bad value cannot
// index past the table.
const WingColours& wingColours(int colour) { return kWings[colour >= kNormal && colour <= kBlack ? colour : kNormal]; }

// --- parameters --------------------------------------------------------------------------------

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      flightTime(this, makeID32("fp01"), "飛行時間", 300.0f, 0.0f, 1000.0f),
      plantFlightTime(this, makeID32("fp08"), "草から出た飛行時間", 100.0f, 0.0f, 1000.0f),
      honeyRate(this, makeID32("fp02"), "ハチミツ率", 1.0f, 0.0f, 1.0f),
      flightHeight(this, makeID32("fp03"), "飛行高さ", 100.0f, 0.0f, 200.0f),
      bobRate(this, makeID32("fp04"), "飛行レート", 0.05f, 0.0f, 1.0f),
      bobHeight(this, makeID32("fp05"), "飛行高さ変化", 1.0f, 0.0f, 10.0f),
      redRate(this, makeID32("fp06"), "赤い蝶の率", 0.1f, 0.0f, 1.0f),
      blackRate(this, makeID32("fp07"), "黒い蝶の率", 0.1f, 0.0f, 1.0f) {}

// The general block comes first in the stream and the butterflies' own block right after it, so
// this order is part of the data format and readChecked keeps it too.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the general block fails, the own block is not read at all, and its values stay as they were.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ----------------------------------------------------------------------------------

Obj::Obj() : downEffect(&position) {
    // The base class works through this pointer, but the animator it points to is a member of this
    // object.
    animator = &properAnimator;
    setFSM(new FSM);
}

// The machine belongs to this object and takes its states with it. The animator pointer is cleared
// because members are destroyed before the base class destructor runs, and the base must not be
// left with a pointer to one of them.
Obj::~Obj() {
    delete fsm;
    animator = nullptr;
}

// The states must be registered before a current state is set. The machine starts with none, and
// onInit puts it in kWait at each new life.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Pool objects are reborn, so a kept pointer may lead to a butterfly of another swarm. The serial
// noted by setLeader tells the two lives apart. A leader points to itself and is returned without
// that test. A leader that has died but was not reborn is still returned, so callers that need a
// living one test isAlive as well.
Obj* Obj::liveLeader() const {
    if (!leader || leader == this) return leader;
    return leader->birthSerial == leaderSerial ? leader : nullptr;
}

// Stricter than liveLeader: a host that is dead or reborn gives null. restHost itself keeps its
// old value then, which is how holdRestOrTakeOff tells a lost host from a swarm that had none.
EnemyBase* Obj::liveHost() const {
    if (!restHost || restHost->birthSerial != restHostSerial || !restHost->isAlive()) return nullptr;
    return restHost;
}

// The sound object outlives rebirths in the pool; without the sound layer's
// manager (a run or a test without creature sounds) there is none.
void Obj::makeSwarmSound() {
    static ZSM::ClusterFactory factory;
    if (!swarmSound && ZSM::objMgr) swarmSound = std::make_unique<ZSM::Cluster>(this, factory, &position);
}

// Pointer and serial must be set together, since liveLeader compares them. Null clears both.
void Obj::setLeader(Obj* lead) {
    leader = lead;
    leaderSerial = lead ? lead->birthSerial : 0;
}

void Obj::setHost(EnemyBase* host) {
    restHost = host;
    restHostSerial = host ? host->birthSerial : 0;
}

// With no living host this is true as well, so a resting leader without one stays in its wait
// state.
bool Obj::hostHeld() const {
    EnemyBase* host = liveHost();
    return !host || heldStill(*host);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~(kInitCleared | uint32_t(ViewCulling));
    bobValue = 0.0f;
    // A random phase keeps a swarm born in one frame from bobbing in step.
    bobPhase = rnd();
    groundHeight = 0.0f;
    flightTime = 0;
    // Each new life starts as a generator swarm without a host. Whoever wants another kind or a
    // host has to set it after init, or, for a follower's kind, set it on the leader beforehand.
    kind = kGenerator;
    setHost(nullptr);
    struck = false;
    wallHitFalling = false;
    swayAngle = 0.0f;
    homePosition = position;
    target = position;
    birthHeight = position.y;
    // A follower takes its leader's kind, so setLeader has to come before init.
    if (Obj* lead = liveLeader(); lead && lead != this) kind = lead->kind;
    makeSwarmSound();
    // Stays 0 unless dropHoney runs, so a butterfly removed by strayCheck does not count.
    countsInStats = 0;
    if (shadowMgr) shadowMgr->setForceVisible(this, true);
    wingMaterial = nullptr;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (q3d && q3d->modelData && q3d->modelData->materialTable.names) {
        const Q3DMaterialTable& table = q3d->modelData->materialTable;
        // The wing material is looked up by name and the first match ends the loop.
        // onEnterDrawLists colours the wings through it, and a model without it stops the game
        // here.
        const QUTNameTab names(table.names);
        for (uint16_t i = 0; i < table.count && !wingMaterial; ++i)
            if (const char* name = names.getName(i); name && std::string_view(name) == kWingMaterial)
                wingMaterial = table.getMaterial(i);
    }
    if (!wingMaterial) assertAt(107);
    fsm->start(this, kWait, nullptr);
}

// The swarm's count drops by one, which may bring the leader under the limit in leaderUpkeep. A
// leader does not count itself out, since it is not among its own followers.
void Obj::onKill(CreatureKillArg* arg) {
    // A leader whose object lives a new life is no longer this swarm's.
    if (Obj* lead = liveLeader(); lead && lead != this) lead->followerCount = std::max(0, lead->followerCount - 1);
    setHost(nullptr);
    downEffect.fade();
    EnemyBase::onKill(arg);
}

// A leader is only the point the others fly around, so it is animated in the encyclopedia alone.
void Obj::doAnimation() {
    if (isLeader() && !encyclopedia()) return;
    EnemyBase::doAnimation();
}

// The strike is looked at before the base class moves the butterfly, so a fall begins in the same
// frame. The landing is looked at afterwards, with the new position.
void Obj::simulate(float frameTime) {
    struckByZibbi();
    EnemyBase::simulate(frameTime);
    petrifiedLanding();
}

// Turns the first thing stuck to the butterfly into a fall. The struck flag lets this happen once
// per life, however many more cling on later.
void Obj::struckByZibbi() {
    acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    if (!firstSticker || struck || getStateID() == kDead) return;
    // Leaders have their collision switched off by prepareLeader, so nothing should ever stick to
    // one.
    if (isLeader()) assertAt(374);
    efx::ArgChou down(Vector3f(0.0f, 0.0f, 0.0f), colour);
    downEffect.create(&down);
    efx::Arg at(position);
    efx::TChouHit().create(&at);
    struck = true;
    transitTo(kFall);
    // They cling close to the small body.
    for (Creature* c = firstSticker; c; c = c->nextSticker)
        if (c->isZibbi()) c->stickLocal = c->stickLocal * 0.1f;
}

// A petrified butterfly skips the fall and dead states: once within 2 units of the ground, or on a
// floor triangle, it drops its honey and is removed. In the encyclopedia it lives on and gets its
// birth height back as target.
void Obj::petrifiedLanding() {
    if (!(statusFlags & Petrified) || !isAlive()) return;
    if (position.y >= groundHeight + 2.0f && !floorTriangle) return;
    if (encyclopedia()) {
        target.y = birthHeight;
        return;
    }
    dropHoney();
    kill(nullptr);
}

// Bumps from anything else are dropped before the base class sees them.
void Obj::collisionCallback(CollEvent& event) {
    if (event.other && event.other->isZibbi()) EnemyBase::collisionCallback(event);
}

void Obj::getShadowParam(ShadowParam& out) {
    if (!mapMgr) assertAt(601);
    // This also refreshes groundHeight, which petrifiedLanding and the fall state compare with the
    // height. They therefore work with the ground found at the last shadow query.
    groundHeight = mapMgr->getMinY(position);
    out.position = Vector3f(position.x, groundHeight + 2.0f, position.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 20.0f;
    const float above = position.y - homePosition.y;
    // The shadow shrinks evenly with the height above home: full size at or below it, half at half
    // of kShadowFade, nothing from kShadowFade up. The clamp keeps the radius from going negative.
    out.radius = above > 0.0f ? kShadowSize * std::max(0.0f, 1.0f - above / kShadowFade) : kShadowSize;
}

// In flight it passes through living things and captains. At rest nothing is ignored.
bool Obj::ignoreCollisionWith(Creature* other) {
    if (getStateID() == kRest || !other) return false;
    return other->isLivingThing() || other->isNavi();
}

void Obj::wallCallback(const MoveInfo& info) {
    if (encyclopedia()) return;
    // The fall does not steer by target, so the hit is only noted here and sway stops its swing on
    // the next pass.
    if (getStateID() == kFall) {
        wallHitFalling = true;
        return;
    }
    // The new target lies kWallAway along the wall's normal, level with the butterfly, so it turns
    // round instead of pushing on.
    target =
        Vector3f(position.x + kWallAway * info.wallNormal.x, position.y, position.z + kWallAway * info.wallNormal.z);
}

void Obj::doUpdate() {
    fsm->exec(this);
    // The phase counts in turns: 0.25 gives 1 and 0.75 gives -1. The value is worked out after the
    // state has run, so bob uses the one from the frame before.
    bobValue = tableSin(kTwoPi * bobPhase);
}

void Obj::calcModelMatrix() {
    animKeyEvent->pending = 0;
    updateAnimation();
    // A carried carcass takes its matrix from the pellet; the butterfly's own position would
    // overwrite it.
    if (!followCarcassPellet()) baseMatrix.makeTR(position, rotationSum());
    if (model && model->q3dModel) {
        if (isViewCalcNeeded()) {
            pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
            model->q3dModel->calc();
        } else {
            // The base version is named on purpose. The override would run leaderUpkeep, which
            // follows below anyway, and could remove a follower through strayCheck.
            EnemyBase::detachModelAnimation();
        }
    }
    if (collTree) collTree->update();
    leaderUpkeep();
}

// Leaders get their upkeep on this path too, so the swarm's sound and its end do not depend on the
// model matrix being worked out. Followers are tested here for having strayed.
void Obj::detachModelAnimation() {
    if (isLeader()) leaderUpkeep();
    EnemyBase::detachModelAnimation();
    if (!isLeader()) strayCheck();
}

// Ends a swarm that has grown too small and otherwise feeds its size to the sound. With two
// followers left, the loss of one brings the count to 1 and the leader goes too, unless it is
// still waiting.
void Obj::leaderUpkeep() {
    if (!isLeader() || !isAlive()) return;
    const int n = std::min(followerCount, ZSM::Cluster::kMaxCount);
    if (followerCount < 2 && getStateID() != kWait) {
        kill(nullptr);
        // The leader link is cleared after the kill because onKill still reads it to see that this
        // is a leader.
        setLeader(nullptr);
        return;
    }
    soundedMembers = n;
    if (swarmSound) swarmSound->frameWorkWithCount(n);
}

// Removes a follower once its leader is leaving, or once it is too far from home. x and z are
// tested apart, so the limit is a square and not a circle: with a reach of 100, an offset of 90 on
// both axes is still inside.
void Obj::strayCheck() {
    if (!isAlive()) return;
    Obj* lead = liveLeader();
    const float reach = kStrayFactor * general(*this).territoryRadius.value;
    const bool leaving = lead && lead->isAlive() && lead->getStateID() == kLeave;
    if (leaving || std::fabs(position.x - homePosition.x) > reach || std::fabs(position.z - homePosition.z) > reach)
        kill(nullptr);
}

// The material belongs to model data that the butterflies share, so each one writes its colours
// just before its own lists are rewritten. Without this it would show the colours of whichever
// came before it.
void Obj::onEnterDrawLists() {
    if (!wingMaterial || !wingMaterial->tevBlock) return;
    const WingColours& wing = wingColours(colour);
    wingMaterial->tevBlock->setColor(0, GXColorS10{wing.tev[0], wing.tev[1], wing.tev[2], wing.tev[3]});
    wingMaterial->tevBlock->setKonstColor(0, GXColor{wing.konst[0], wing.konst[1], wing.konst[2], wing.konst[3]});
    // The wings' own list takes the registers: the shared lists are locked.
    if (model && model->q3dModel) FamilyTexOverlay::rewriteOwnLists(*model->q3dModel);
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    const Parms& p = swarmParms();
    // An even pick between the two limits: 0.8 and 1.2 with a draw of 0.5 give 1.0. The collision
    // root gets the same scale, so that it fits the drawn size.
    const float s = p.scaleMin + rnd() * (p.scaleMax - p.scaleMin);
    scaleFactor = s;
    scale = Vector3f(s, s, s);
    Sys::Sphere bound;
    if (CollPart* root = collTree ? collTree->getBoundingSphere(bound) : nullptr) root->setScale(s);
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    constraintOff();
}

// --- the states ----------------------------------------------------------------------------------

namespace {

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// A leader waits here and circles until something sets its swarm off, while followers go on as
// soon as the first ticks are over. Followers at rest watch for the leader leaving this state, see
// holdRestOrTakeOff.
struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = chou(e);
        o.statusFlags |= EnemyBase::Underground;
        standStill(o);
        o.startMotion(Motion::kFlap, nullptr);
        // A random start frame keeps the swarm's wings from beating together.
        o.setMotionFrame(rnd() * o.getMotionFrameMax());
        counter = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = chou(e);
        if (tick()) ++counter;
        if (counter <= kWaitTicks) {
            // Repeated on each of these frames, because a leader made by Mgr::birth gets its new
            // life only after the call in createFollowers.
            if (o.isLeader()) o.prepareLeader();
            o.flyUpdate();
            return;
        }
        // In a resting swarm the followers go to settle, and the leader stays until its living
        // host is no longer held. A leader without a host circles on.
        if (o.kind == kResting) {
            if (!o.isLeader()) {
                o.transitTo(kRest);
            } else if (!o.hostHeld()) {
                o.transitTo(kFly);
            } else {
                o.flyUpdate();
            }
            return;
        }
        // The other swarms take off when a Zibbi comes near the leader. Their followers are
        // already in flight by then, but isFlightClockRunning holds their clock until the leader
        // leaves its wait.
        if (!o.isLeader() || EnemyFunc::getNearestZibbi(&o, 180.0f, kNoticeRange))
            o.transitTo(kFly);
        else
            o.flyUpdate();
    }
    int counter = 0;
};

struct StateFly : State {
    StateFly() : State(kFly, "fly") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = chou(e);
        o.setNextTarget();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.flightTime = 0;
        counter = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = chou(e);
        if (o.isFlightClockRunning() && tick()) ++o.flightTime;
        // The counter stops at this value, so the fade is asked for on each later frame as well.
        if (counter == kDownFadeTicks)
            o.fadeDownEffect();
        else if (tick())
            ++counter;
        const ProperParms& p = o.swarmParms().proper;
        // The time allowed depends on the swarm: plant swarms have their own parameter, resting
        // ones a constant, and the rest use the general flight time.
        const float limit = o.kind == kPlant     ? p.plantFlightTime.value
                            : o.kind == kResting ? float(kRestFlightLimit)
                                                 : p.flightTime.value;
        if (float(o.flightTime) > limit)
            o.transitTo(kLeave);
        else
            o.flyUpdate();
    }
    int counter = 0;
};

// The course is set once on entry. From then on leaveUpdate keeps followers with their leader and
// lets the leader rise.
struct StateLeave : State {
    StateLeave() : State(kLeave, "leave") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = chou(e);
        o.setBattleStateAggressive();
        o.statusFlags |= EnemyBase::ViewCulling;
        o.headForCaptainRear();
    }
    void exec(EnemyBase* e) override { chou(e).leaveUpdate(); }
};

// Switches between flying about the host and sitting on it, as told by settled. The counters can
// live in the state because every butterfly has a machine and states of its own.
struct StateRest : State {
    StateRest() : State(kRest, "rest") {}
    void init(EnemyBase* e, void*) override {
        firstSettle = true;
        timer = 0;
        approach = 0;
        // Between 30 and 130 ticks of free flight before it makes for the host, so the swarm does
        // not land all at once.
        duration = int(30.0f + 100.0f * rnd());
        settled = false;
        stopPending = false;
        if (encyclopedia()) e->statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
    }
    void exec(EnemyBase* e) override {
        Obj& o = chou(e);
        // Without a living host there is nothing to land on: it flies about
        // as the hostless leader does, and takes off once its host is gone.
        if (!o.liveHost()) {
            if (o.restHost) {
                o.holdRestOrTakeOff();
                // Having taken off, it belongs to the fly state, and a further flyUpdate would
                // move it twice in this frame.
                if (o.getStateID() != kRest) return;
            }
            o.flyUpdate();
            return;
        }
        settled ? restOnHost(o) : approachHost(o);
    }
    void approachHost(Obj& o) {
        if (!o.hostHeld()) o.hostApproachUpdate();
        if (tick()) ++timer;
        // From here on the target is set anew each frame, so it follows a host that walks.
        if (timer > duration) o.target = o.liveHost()->getPosition();
        if (tick()) ++approach;
        // alightOnHost moves and turns the butterfly, so it must not be called before the ticks
        // are over. It is then tried each frame until it reports a finished landing.
        if (approach > kApproachTicks && o.alightOnHost()) {
            firstSettle = true;
            settled = true;
            standStill(o);
            o.constraintOn();
        }
        o.holdRestOrTakeOff();
    }
    void restOnHost(Obj& o) {
        if (tick()) ++timer;
        approach = 0;
        if (stopPending) o.finishMotion();
        // The first frame on the host sets a rest of 50 to 100 ticks and stops the wings.
        if (firstSettle) {
            timer = 0;
            firstSettle = false;
            stopPending = false;
            duration = int(50.0f + 50.0f * rnd());
            o.stopMotion();
        } else if (o.isStopMotion() && o.endEvent()) {
            stopPending = true;
            o.setMotionFrame(0.0f);
        }
        // Has to come before stepOffHost, which measures from the sphere that rideHost brings up
        // to date.
        o.rideHost();
        if (timer < duration) {
            o.holdRestOrTakeOff();
            return;
        }
        if (timer == duration) {
            o.startMotion(Motion::kFlap, nullptr);
            stopPending = false;
        }
        // This takes many frames, as stepOffHost moves a little at each call. Only when it is
        // clear of the host does the approach begin again, with 600 to 1000 ticks before the next
        // landing.
        if (o.stepOffHost()) {
            o.constraintOff();
            firstSettle = true;
            settled = false;
            o.restartMotion();
            // Its own spot counts as reached, so the next hostApproachUpdate picks a fresh target.
            o.target = o.position;
            timer = 0;
            duration = int(600.0f + 400.0f * rnd());
            o.startMotion(Motion::kFlap, nullptr);
        }
        o.holdRestOrTakeOff();
    }
    int timer = 0;
    int approach = 0;
    int duration = 0;
    bool firstSettle = true;
    bool settled = false;
    bool stopPending = false;
};

// Ends in the dead state on landing, or after kFallTicks if no ground is met, so a butterfly
// cannot fall for ever.
struct StateFall : State {
    StateFall() : State(kFall, "fall") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = chou(e);
        o.constraintOff();
        o.statusFlags &= ~uint32_t(EnemyBase::Underground);
        if (o.swarmParms().fallSway) o.targetVelocity.y = -kFallDownSpeed;
        o.fallStart = o.position;
        if (o.soundObj) o.soundObj->startSound(kFallSound);
        counter = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = chou(e);
        if (o.swarmParms().fallSway) sway(o);
        if (landed(o) || counter > kFallTicks) {
            o.transitTo(kDead);
            return;
        }
        if (tick()) ++counter;
    }
    // Not a mere test: a landing also fades the effect that marks the fall.
    static bool landed(Obj& o) {
        if (o.position.y >= o.groundHeight + kLandHeight && !o.floorTriangle) return false;
        o.fadeDownEffect();
        return true;
    }
    static void sway(Obj& o) {
        const Parms& p = o.swarmParms();
        // After a wall hit the swing is given up and it drops straight down, since the swing sets
        // x and z directly and would carry it into the wall again.
        if (o.wallHitFalling) {
            o.velocity.x = o.velocity.z = 0.0f;
            o.velocity.y = std::max(o.velocity.y, -p.fallSpeedCap);
            return;
        }
        o.swayAngle += p.swayStep;
        if (o.swayAngle > kTwoPi) o.swayAngle -= kTwoPi;
        const float s = tableSin(o.swayAngle);
        // x and z are measured from where the fall began, so the swing does not drift. With a
        // width of 10 and a sine of 0.5 it stands 5 off in x and 2.5 in z.
        o.position.x = o.fallStart.x + p.swayWidth * s;
        o.position.z = o.fallStart.z + 0.5f * p.swayWidth * s;
        o.position.y += s;
        // Falling speeds are negative, so the larger value is the slower one: with a cap of 30,
        // -50 becomes -30.
        o.velocity.y = std::max(o.velocity.y, -p.fallSpeedCap);
    }
    int counter = 0;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = chou(e);
        // No longer alive, it is passed over by strayCheck and petrifiedLanding, which could
        // otherwise remove it before the death motion ends.
        o.setAlive(false);
        standStill(o);
        o.statusFlags &= ~uint32_t(EnemyBase::Underground);
        o.statusFlags |= EnemyBase::LeaveCarcass;
        o.becomeCarcass();
        o.startMotion(Motion::kDeath, nullptr);
        if (o.soundObj) o.soundObj->startDeadSe(o.position);
        o.createBounceEffect(o.position, kDeadEffectScale);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = chou(e);
        // The honey and the removal wait for the end of the death motion. The effect comes first,
        // while the collision centre can still be read.
        if (!o.endEvent()) return;
        if (o.soundObj) o.soundObj->startDeadVoice();
        Vector3f centre;
        o.getCollisionCentre(centre);
        efx::ArgEnemyType at(centre, 12, 1.0f);
        efx::TEnemyDead().create(&at);
        o.dieNow();
    }
};

} // namespace

// The states made in init are owned here.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    machineName = "ShijimiChouFSM";
    owned[kWait] = new StateWait;
    owned[kFly] = new StateFly;
    owned[kFall] = new StateFall;
    owned[kDead] = new StateDead;
    owned[kLeave] = new StateLeave;
    owned[kRest] = new StateRest;
    // Each state sits in owned under its own ID, so a new state needs an entry both above and in
    // this list.
    for (int id : {kWait, kFly, kFall, kDead, kLeave, kRest}) registerState(owned[id]);
}

// --- the manager ----------------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "シジミチョウマネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kModelFlags, viewCount);
    // Each model gets wing lists of its own, which onEnterDrawLists rewrites. This has to happen
    // before the model is locked.
    createOwnMaterialLists(*model, kWingMaterial, kWingListFlags);
    return calcAndLockModel(model);
}

// Makes a generator's swarm. The height is added to the caller's own argument, so the caller sees
// the raised position afterwards.
EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    auto* lead = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!lead) return nullptr;
    arg.position.y += static_cast<Parms*>(parms)->proper.flightHeight.value;
    lead->homePosition = arg.position;
    // The position must stand before createFollowers, which places the followers around it.
    lead->setPosition(arg.position, false);
    lead->setLeader(lead);
    lead->setHost(nullptr);
    lead->style = static_cast<Parms*>(parms)->leaderStyle;
    // The caller gives it its new life after its followers had theirs: they
    // take this kind from it.
    lead->kind = kGenerator;
    lastLeader = lead;
    createFollowers(*lead, static_cast<Parms*>(parms)->swarmSize);
    return lead;
}

// Unlike birth, this starts the leader's life itself. onInit resets kind and host, so both are set
// after init.
Obj* Mgr::createLeader(EnemyBirthArg& arg, SwarmKind kind, EnemyBase* host, Placement placement) {
    auto* lead = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!lead) return nullptr;
    Vector3f at = arg.position;
    if (kind == kResting && host && placement == Placement::BehindHost) {
        const float f = host->faceDir;
        // Facing 0 looks along positive z, so the swarm then appears kBehindHost further down in
        // z.
        at.x -= kBehindHost * tableSin(f);
        at.z -= kBehindHost * tableCos(f);
    }
    lead->setPosition(at, false);
    lastLeader = lead;
    lead->setLeader(lead);
    // Style 1 makes followers keep near their leader in the first half of their flight, see
    // setNextTarget. A released flock scatters from the start.
    lead->style = kind == kReleased ? 0 : 1;
    lead->init(nullptr);
    lead->kind = kind;
    if (kind == kResting) lead->setHost(host);
    return lead;
}

void Mgr::createReleasedFlock(EnemyBirthArg& arg, int count) {
    if (Obj* lead = createLeader(arg, kReleased, nullptr, Placement::Exact)) createFollowers(*lead, count);
}

void Mgr::createPlantFlock(EnemyBirthArg& arg, int count) {
    if (Obj* lead = createLeader(arg, kPlant, nullptr, Placement::Exact)) createFollowers(*lead, count);
}

EnemyBase* Mgr::createRestingFlock(EnemyBirthArg& arg, EnemyBase* host, int count, Placement placement) {
    if (Obj* lead = createLeader(arg, kResting, host, placement)) createFollowers(*lead, count);
    return nullptr;
}

// The count includes the leader, so 5 gives up to four followers. When the pool has no butterfly
// left, that one is skipped and the loop goes on.
void Mgr::createFollowers(Obj& lead, int count) {
    const Vector3f p = lead.position;
    lead.followerCount = 0;
    lead.prepareLeader();
    lead.faceDir = 0.0f;
    lead.rotation.y = 0.0f;
    lead.colour = rnd() < 0.5f ? kBlack : kRed;
    const ProperParms& pp = static_cast<Parms*>(parms)->proper;
    for (int i = 1; i < count; ++i) {
        EnemyBirthArg arg;
        arg.position = p;
        const float t = float(i) * kTwoPi / float(count);
        arg.faceDir = t;
        // Only generator swarms are spread in a ring: with a count of 5 the followers stand at 72,
        // 144, 216 and 288 degrees. The others all start at the leader's spot and differ in height
        // alone.
        if (lead.kind == kGenerator) {
            arg.position.x += kRingRadius * tableSin(t);
            arg.position.z += kRingRadius * tableCos(t);
        }
        arg.position.y += 2.0f * kRingHeight * rnd() - kRingHeight;
        auto* follower = static_cast<Obj*>(EnemyMgrBase::birth(arg));
        if (!follower) continue;
        const float r = rnd();
        // One draw decides between the three colours. With both rates at 0.1, 0.05 gives red, 0.15
        // black and 0.5 normal.
        follower->colour = r < pp.redRate.value ? kRed : r < pp.redRate.value + pp.blackRate.value ? kBlack : kNormal;
        follower->setLeader(&lead);
        follower->style = lead.style;
        if (lead.kind == kPlant) {
            follower->startDownEffect();
            // Plant swarms are of the normal colour throughout, whatever was drawn.
            follower->colour = kNormal;
        }
        follower->init(nullptr);
        // Follows init because onInit clears the host.
        follower->setHost(lead.liveHost());
        lead.followerCount = i;
    }
}

// Any other type gets null.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::ShijimiChou
