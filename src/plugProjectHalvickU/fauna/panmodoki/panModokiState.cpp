// The pellet thief's eleven states. A state decides while its animation
// plays, keeps the next state and stops the animation; the change comes at
// the animation's end. A thief out of life goes to "dead" before anything
// else in every state that can be hurt.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/PanModoki.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"

namespace Game::PanModokiBase {

namespace {

// Runs the thief round a loop: it appears at its nest, walks the route, sticks to a pellet, drags
// it home backwards, hides with it and appears again after a rest. Losing the tug, losing the
// grip, being hurt or being sucked in branch off that loop. The states add no fields of their own:
// the chosen next state, the tick count, the held pellet and the sucked flag all sit on the Obj,
// so each init has to reset what its exec will read. The FSM's constructor builds the state
// objects, and its init must then register them before a transition can find them.
constexpr float kAnimSpeed = 30.0f;
constexpr int kStickGiveUpTicks = 200;
constexpr float kStickReach = 1.2f;
constexpr float kStickLeave = 2.5f;
constexpr float kCarryEndSnap = 2.0f;
constexpr float kCarryEndStep = 0.95f;
constexpr uint32_t kPulledSound = 22923;
constexpr uint32_t kContainerSound = 22922;

Obj& thief(EnemyBase* e) { return *static_cast<Obj*>(e); }

float walkAnimSpeed(Obj& o) { return kAnimSpeed * o.own().walkAnimSpeed.value; }

// The empty id means that nothing has been decided yet. States use it as a latch: once nextState
// is set they stop deciding and only wait for the end event, so a later frame cannot overrule the
// choice.
bool noneNext(Obj& o) { return o.nextState == noStateId<StateID>(); }

void startAnim(Obj& o, int motion, float speed) {
    o.startMotion(motion, nullptr);
    o.setAnimSpeed(speed);
}

// Clears both the present and the wanted velocity. Hide, wait and damage clear only targetVelocity
// on entry, so the speed the thief already has is not cut there.
void stopAll(Obj& o) {
    o.velocity = Vector3f();
    o.targetVelocity = Vector3f();
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    // A life of exactly 0 counts as dead. When this returns true the transition has already been
    // made, so the caller must return at once, or the rest of its exec would act on a thief that
    // is in another state.
    static bool diesNow(Obj& o) {
        if (o.life > 0.0f) return false;
        o.transitTo(kDead);
        return true;
    }
    // An end event with no state chosen is ignored, so the thief stays where it is rather than
    // changing to the empty id.
    static void moveOnAtEnd(Obj& o) {
        if (o.endEvent() && !noneNext(o)) o.transitTo(o.nextState);
    }
};

// Pellet and nest are let go on entry, not at the kill, so neither stays tied to the body while
// the death motion plays. Key event 2 brings the smoke, and the end event removes the thief.
struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        o.dropHold();
        startAnim(o, Motion::kDead, kAnimSpeed);
        o.becomeCarcass();
        stopAll(o);
        o.releaseNest();
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (o.keyEvent(2)) o.createDeadSmokeEffect();
        if (o.endEvent()) o.kill(nullptr);
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kAppear, kAnimSpeed);
        o.startRouteAtNearestWayPoint();
        o.startAppearRumble();
        o.createAppearEffect();
        // The constraint holds for the whole appear motion and is lifted just before the change to
        // walk.
        o.constraintOn();
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (!o.endEvent()) return;
        o.constraintOff();
        o.transitTo(kWalk);
    }
};

struct StateWalk : State {
    StateWalk() : State(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        // Walk re-enters itself at the end of a stride when nothing was chosen. Skipping
        // startMotion when the motion is already the walk keeps that re-entry from restarting it,
        // while nextState and targetCreature are still cleared.
        if (o.getCurrAnimIndex() != Motion::kWalk) o.startMotion(Motion::kWalk, nullptr);
        o.setAnimSpeed(walkAnimSpeed(o));
        o.nextState = noStateId<StateID>();
        o.targetCreature = nullptr;
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        if (o.reachedTarget(o.kind.grabRadius)) {
            // The state is read again after reachedTarget. If it is no longer kWalk, choosing a
            // way point or searching here would disturb the state just entered.
            if (o.getStateID() != kWalk) return;
            o.chooseNextWayPoint(Retry::No);
        }
        if (noneNext(o)) o.searchAndWalk();
        if (o.endEvent()) o.transitTo(noneNext(o) ? kWalk : o.nextState);
    }
};

struct StateStick : State {
    StateStick() : State(kStick, "stick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        if (o.getCurrAnimIndex() != Motion::kWalk) o.startMotion(Motion::kWalk, nullptr);
        o.setAnimSpeed(walkAnimSpeed(o));
        stopAll(o);
        Pellet* pellet = o.getHeldPellet();
        // The same two tests are made again in exec just before the grab, because the pellet can
        // be taken or become ungrabbable during the approach.
        if (pellet && o.canGrab(pellet) && pellet->isSlotFree(kThiefSlot)) {
            o.stateTicks = 0;
            o.nextState = kWalk;
            return;
        }
        o.transitTo(kWalk);
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        Pellet* pellet = o.getHeldPellet();
        if (!pellet) {
            o.transitTo(kWalk);
            return;
        }
        const Vector3f at = pellet->getPosition();
        const float dx = at.x - o.position.x, dz = at.z - o.position.z;
        const float d = dx * dx + dz * dz;
        // Distances are squared and ignore height. With a grab radius of 20 and a pellet radius of
        // 10, reach is 1.2 * 20 + 10 = 34, so a pellet 30 away (900 against 1156) is grabbed now.
        // The leaving distance further down is 2.5 * 20 = 50 and does not add the pellet's radius.
        const float reach = kStickReach * o.kind.grabRadius + pellet->getRadius();
        if (d < reach * reach) {
            if (o.canGrab(pellet) && pellet->isSlotFree(kThiefSlot)) {
                stopAll(o);
                o.startStickSlot(pellet, kThiefSlot);
                o.setupGrab(false);
                // The grab is the thief's attack on the player's loot.
                EnemyFunc::noteFirstAttack(&o);
                o.transitTo(kBack);
            } else {
                o.transitTo(kWalk);
            }
            return;
        }
        const float rate = o.own().quickTurnRate.value;
        const float maxTurn = o.own().quickTurnMax.value;
        EnemyFunc::walkToPosition(&o, at, 0.5f * o.enemyParms()->general.moveSpeed.value, rate, maxTurn);
        o.turnTo(at, rate, maxTurn);
        // Counts ticks, not exec calls, so the give-up time does not depend on the frame rate. The
        // thief gives up when the count passes 200, that is on tick 201.
        if (tickDue()) ++o.stateTicks;
        const float leave = kStickLeave * o.kind.grabRadius;
        // nextState was set to kWalk by init, so giving up, drifting too far and losing the right
        // to grab all lead back to the walk, without waiting for the motion to end.
        if (o.stateTicks > kStickGiveUpTicks || d > leave * leave || !o.canGrab(pellet)) o.transitTo(o.nextState);
    }
};

struct StateBack : State {
    StateBack() : State(kBack, "back") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        const float speed = walkAnimSpeed(o);
        if (o.getCurrAnimIndex() == Motion::kBack) {
            o.setAnimSpeed(speed);
        } else {
            // Must be read before startAnim, which replaces the current motion. Only a thief
            // coming out of the pulled motion has its frame set back to 0.
            const bool fromPulled = o.getCurrAnimIndex() == Motion::kPulled;
            startAnim(o, Motion::kBack, speed);
            if (fromPulled) o.setMotionFrame(0.0f);
        }
        stopAll(o);
        if (Pellet* pellet = o.getHeldPellet()) pellet->setVelocity(Vector3f());
        o.startRouteSearch(false);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        if (noneNext(o)) step(o);
        if (o.endEvent() && !noneNext(o)) {
            // The heading is handed over at the change itself, when faceDir is final for this
            // stride. StatePulled sets the opposite heading on the way back.
            if (o.nextState == kPulled) o.setCarryHeading(o.faceDir);
            o.transitTo(o.nextState);
        }
    }
    // Runs only while no next state is chosen. Losing the tug sets nextState and waits for the
    // stride to end, whereas arriving home or losing the grip changes state at once.
    static void step(Obj& o) {
        // The pellet moves only on frames where checkRouteSearch returns true. A thief standing in
        // the wait motion takes up its stride again first.
        if (o.checkRouteSearch()) {
            if (o.getCurrAnimIndex() == Motion::kWait) startAnim(o, Motion::kBack, walkAnimSpeed(o));
            o.dragPellet(1.0f);
        }
        if (!o.isWinningTug()) {
            // The Zibbis are stronger: once this stride ends it is pulled.
            o.nextState = o.getHeldPellet() ? kPulled : kWalk;
            o.stopMotion();
            return;
        }
        if (o.followRouteHome()) {
            stopAll(o);
            o.transitTo(kCarryEnd);
            return;
        }
        Pellet* pellet = o.getHeldPellet();
        if (!pellet) return;
        const bool versus = gameSystemMode() == GAME_MODE_VERSUS;
        // Outside versus mode only keepsGrip decides. In versus mode the pellet must also still be
        // the stick target or have a capture matrix; otherwise the thief lets go without asking
        // keepsGrip.
        if (!versus || o.stickTarget == pellet || pellet->captureMatrix) {
            if (!o.keepsGrip(pellet)) {
                o.releasePellet();
                o.transitTo(kWait);
            }
            return;
        }
        o.releasePellet();
        o.transitTo(kWait);
    }
};

struct StatePulled : State {
    StatePulled() : State(kPulled, "pulled") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kPulled, walkAnimSpeed(o));
        o.createSmokeEffect();
        stopAll(o);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        if (o.isLarge() && o.keyEvent(0) && o.soundObj) o.soundObj->startSound(kPulledSound);
        Pellet* pellet = o.getHeldPellet();
        if (noneNext(o)) {
            if (pellet) {
                if (!o.isWinningTug()) {
                    if (!o.keepsGrip(pellet)) {
                        o.releasePellet();
                        o.transitTo(kWait);
                        return;
                    }
                } else if (pellet->getStateID() != PelletStateID::Goal && pellet->isAlive()) {
                    o.nextState = kBack;
                    o.stopMotion();
                }
            } else {
                o.stopMotion();
                o.nextState = kWalk;
            }
        }
        // Dragging goes on after the choice is made, until the motion ends, so the pellet does not
        // halt in mid stride.
        o.dragPellet(1.0f);
        if (o.endEvent() && !noneNext(o)) {
            // Half a turn from faceDir, because the thief drags backwards: a faceDir of 0.5 gives
            // a heading of about 3.64.
            if (o.nextState == kBack) o.setCarryHeading(o.faceDir + kPi);
            o.transitTo(o.nextState);
            return;
        }
        // Reached only when no transition was made above, so the check is not run for a thief that
        // has just left this state.
        o.checkPelletSucked();
    }
    void cleanup(EnemyBase* e) override { thief(e).fadeSmokeEffect(); }
};

// Slides the thief into its home position. No motion is started here, so the one from the carry
// plays on, and its key event 1 or its end brings the hide. If the end comes before the thief is
// home, it hides from where it stands.
struct StateCarryEnd : State {
    StateCarryEnd() : State(kCarryEnd, "carryend") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        o.constraintOn();
        o.entryPosition = o.position;
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        const Vector3f home = o.homePosition;
        if (std::fabs(o.position.x - home.x) < kCarryEndSnap && std::fabs(o.position.z - home.z) < kCarryEndSnap) {
            o.position = home;
            if (o.keyEvent(1) || o.endEvent()) o.transitTo(kHide);
            return;
        }
        const EnemyParmsBase::Parms& p = o.enemyParms()->general;
        // Turns towards the point where this state began while moving away from it, so the thief
        // enters backwards.
        o.turnTo(o.entryPosition, p.turnSpeedRate.value, p.turnSpeedMax.value);
        // Makes the easing independent of the frame rate. At ratio 1 the share is 5%, so 100 units
        // become 95; at ratio 2 it is 9.75%, giving 90.25, the same as two single steps.
        const float share = 1.0f - std::pow(kCarryEndStep, EnemyFunc::frameRatio());
        o.position = o.position + (home - o.position) * share;
        if (o.endEvent()) o.transitTo(kHide);
    }
};

// Two phases share this state: the motion, then the rest underground. There is no diesNow check,
// and life is refilled when the motion ends, so a hurt thief comes back whole.
struct StateHide : State {
    StateHide() : State(kHide, "hide") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kHide, kAnimSpeed);
        o.targetVelocity = Vector3f();
        o.stateTicks = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (o.keyEvent(2)) {
            o.createHideEffect();
            o.startHideRumble();
        }
        if (o.endEvent()) {
            o.fadeHideEffect();
            o.life = o.enemyParms()->general.life.value;
            o.stashPellet();
            o.statusFlags |= EnemyBase::NoInterrupt;
        }
        if (o.getHeldPellet()) return;
        // NoInterrupt doubles as the mark that the motion has ended. Ticks count only once it is
        // set and the pellet is no longer held, and it is cleared again before the thief appears.
        if (!(o.statusFlags & EnemyBase::NoInterrupt)) return;
        if (tickDue()) ++o.stateTicks;
        if (float(o.stateTicks) > o.own().hideTicks.value) {
            o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
            o.transitTo(kAppear);
        }
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kWait, kAnimSpeed);
        o.targetVelocity = Vector3f();
        o.stateTicks = 0;
        o.nextState = kWalk;
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (diesNow(o)) return;
        if (tickDue()) ++o.stateTicks;
        // Asks for the stop only once. Since init already chose kWalk, the end event that follows
        // is enough for moveOnAtEnd to leave.
        if (float(o.stateTicks) > o.own().waitTicks.value && !o.isStopMotion()) o.stopMotion();
        moveOnAtEnd(o);
    }
};

struct StateDamage : State {
    StateDamage() : State(kDamage, "damage") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kDamage, kAnimSpeed);
        o.targetVelocity = Vector3f();
        o.dropHold();
        // Being pressed and being sucked in cost different amounts of life, and the sucked flag
        // picks which. The flag must therefore be set before this state is entered.
        float damage = o.own().pressDamage.value;
        if (o.sucked) {
            damage = o.own().onionDamage.value;
            o.startContainerDamageShake();
            if (o.isLarge() && o.soundObj) o.soundObj->startSound(kContainerSound);
        }
        o.addDamage(damage, 1.0f);
        o.createDeadSmokeEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = thief(e);
        if (!o.endEvent()) return;
        // Death is judged only here, so the damage motion plays out even when the blow took the
        // last of the life.
        o.transitTo(o.life <= 0.0f ? kDead : kWait);
    }
};

struct StateSucked : State {
    StateSucked() : State(kSucked, "sucked") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = thief(e);
        startAnim(o, Motion::kWait, kAnimSpeed);
        o.dropHold();
        o.sucked = 1;
    }
    // Makes no transition, so the thief stays here until something outside the state moves it.
    void exec(EnemyBase* e) override { thief(e).sucked = 1; }
};

} // namespace

// The FSM owns these objects and deletes them in its destructor. Slots are indexed by state id,
// and init registers each one without a null check, so a new id needs its own entry here.
FSM::FSM() {
    machineName = "PanModokiBase::FSM";
    owned[kDead] = new StateDead;
    owned[kWalk] = new StateWalk;
    owned[kBack] = new StateBack;
    owned[kPulled] = new StatePulled;
    owned[kAppear] = new StateAppear;
    owned[kHide] = new StateHide;
    owned[kDamage] = new StateDamage;
    owned[kWait] = new StateWait;
    owned[kStick] = new StateStick;
    owned[kSucked] = new StateSucked;
    owned[kCarryEnd] = new StateCarryEnd;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::PanModokiBase
