// The BlackMan's nine states. A state decides while its animation plays and
// moves on at the animation's end (key event 1000); a later test in a
// state's exec overrides an earlier one.
#include <initializer_list>

#include "FrameTiming.h"
#include "Game/Fauna/BlackMan.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Tyre.h"

namespace Game::BlackMan {

namespace {

// The cast is unchecked, so these states may only be run on an EnemyBase that really is an Obj.
Obj& man(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Gates the tick counters of the states: an exec that runs when no tick is due still makes its
// tests but does not advance a timer.
bool stateTick() { return frame_timing::tickDue(); }

void stopAll(Obj& o) { o.velocity = o.targetVelocity = Vector3f(); }

// A true result means the state has already changed, so the caller must return at once. Life of
// exactly 0 counts as dead.
bool diesNow(Obj& o) {
    if (o.life > 0.0f) return false;
    o.transitTo(kDead);
    return true;
}

// Stores the state to resume before the change, because StateFlick reads flickReturn when its
// motion ends. As with diesNow, the caller must return on true.
bool flicksNow(Obj& o, int returnTo) {
    if (!EnemyFunc::shouldFlick(&o, true)) return false;
    o.flickReturn = returnTo;
    o.transitTo(kFlick);
    return true;
}

struct StateWalk : EnemyState<StateID> {
    StateWalk() : EnemyState(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        // Holding the tyre is not enough for the tyre walk: with walkMode at kModeOnFoot it runs
        // even if hasTyre() is true.
        o.startMotion(o.hasTyre() && o.walkMode != kModeOnFoot ? Motion::kWalkTyre : Motion::kRun, nullptr);
        o.startMoveEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        o.walkUpdate();
        // walkUpdate can itself change the state. Without this test the checks below would go on
        // acting for walk and could replace the state just chosen.
        if (o.getStateID() != kWalk) return;
        if (diesNow(o)) return;
        // The returns set the priority here: death comes before a lost tyre, and a lost tyre
        // before a flick.
        if (o.checkTyreLost()) {
            o.transitTo(kEscape);
            return;
        }
        if (flicksNow(o, kWalk)) return;
        if (o.isNearTarget(o.manParms().arrivalRadius)) o.chooseNextRoutePoint(RouteChoice::Onward);
        if (o.keyEvent(2) || o.keyEvent(3)) {
            // The shake follows the motion now playing, not the one init started, so kWalkTyre
            // passes these key events without shaking.
            if (o.getCurrAnimIndex() == Motion::kSlowWalk) o.shake(3, 8);
            if (o.getCurrAnimIndex() == Motion::kRun) o.shake(6, 8);
        }
    }
    void cleanup(EnemyBase* e) override { man(e).fadeMoveEffect(); }
};

// The last state: nothing in it leads to another one, and it finishes by killing the object when
// the motion ends.
struct StateDead : EnemyState<StateID> {
    StateDead() : EnemyState(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        stopAll(o);
        o.startMotion(Motion::kDead, nullptr);
        o.startDeadEffect();
        o.becomeCarcass();
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        if (o.keyEvent(5)) o.startDeathEffects();
        if (o.keyEvent(2) || o.keyEvent(3) || o.keyEvent(4)) o.shake(12, 14);
        if (o.endEvent()) {
            o.shake(17, 15);
            o.kill(nullptr);
        }
    }
};

struct StateFreeze : EnemyState<StateID> {
    StateFreeze() : EnemyState(kFreeze, "freeze") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        // Read before startMotion replaces the current motion. Coming back from a flick on foot,
        // the freeze motion then starts at frame 3 instead of its beginning.
        const bool fromFootFlick = o.getCurrAnimIndex() == Motion::kFlickFoot;
        o.setBodyStickable();
        o.startMotion(Motion::kFreeze, nullptr);
        if (fromFootFlick) o.setMotionFrame(3.0f);
        stopAll(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        // Counts from the first exec, even while a key event is pending, whereas StateBend counts
        // only when none is.
        if (stateTick()) ++o.stateTicks;
        if (diesNow(o) || flicksNow(o, kFreeze)) return;
        // The test is strict: with frozenTicks at 100, the motion is let go at a count of 101. The
        // change to walk still waits for the end event below.
        if (!o.animKeyEvent->pending && o.stateTicks > o.own().frozenTicks.value) o.letMotionEnd();
        if (o.keyEvent(2)) {
            o.shake(12, 14);
            const float f = o.faceDir;
            o.createBounceEffect(Vector3f(o.position.x + 32.0f * tableSin(f) - 4.0f * tableCos(f), o.position.y,
                                          o.position.z + 32.0f * tableCos(f) - 4.0f * tableSin(f)),
                                 0.42f);
        }
        if (o.endEvent()) {
            o.transitTo(kWalk);
            o.clearBodyStickable();
        }
    }
    // Covers the exits through death and flick, which leave exec before its own clearBodyStickable
    // call.
    void cleanup(EnemyBase* e) override { man(e).clearBodyStickable(); }
};

struct StateBend : EnemyState<StateID> {
    StateBend() : EnemyState(kBend, "bend") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        // Must be read before startMotion, as in StateFreeze; a return from the tyre flick resumes
        // the bend at frame 5.
        const bool fromTyreFlick = o.getCurrAnimIndex() == Motion::kFlickTyre;
        o.setBodyStickable();
        o.startMotion(Motion::kBend, nullptr);
        if (fromTyreFlick) o.setMotionFrame(5.0f);
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        if (diesNow(o)) return;
        if (o.checkTyreLost()) {
            o.transitTo(kEscape);
            return;
        }
        if (flicksNow(o, kBend)) return;
        // The time spent bent runs only while no key event is pending, so a pending one holds the
        // count where it is.
        if (!o.animKeyEvent->pending) {
            if (stateTick()) ++o.stateTicks;
            if (o.stateTicks > o.own().bentTicks.value) o.letMotionEnd();
        }
        if (o.keyEvent(2)) {
            o.startBendEffect();
            o.shake(12, 14);
        }
        if (o.endEvent()) {
            o.clearBodyStickable();
            o.transitTo(o.checkTyreLost() ? kEscape : kRecover);
        }
    }
    void cleanup(EnemyBase* e) override { man(e).clearBodyStickable(); }
};

// Neither life nor flicking is tested here. A life that reaches 0 during the escape waits for
// StateWalk's test.
struct StateEscape : EnemyState<StateID> {
    StateEscape() : EnemyState(kEscape, "escape") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        o.startMotion(Motion::kEscape, nullptr);
        o.clearBodyStickable();
        o.jumpBossBgm(BossBgm::kEscape);
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        if (o.keyEvent(2)) o.flickStuckZibbis();
        if (o.keyEvent(3) || o.keyEvent(4)) {
            o.shake(17, 16);
            const float f = o.faceDir;
            o.createBounceEffect(Vector3f(o.position.x - 22.0f * tableSin(f) - 30.0f * tableCos(f), o.position.y,
                                          o.position.z - 22.0f * tableCos(f) - 30.0f * tableSin(f)),
                                 0.85f);
        }
        if (o.keyEvent(5)) o.shake(17, 16);
        if (o.endEvent()) o.transitTo(kWalk);
    }
};

struct StateFall : EnemyState<StateID> {
    StateFall() : EnemyState(kFall, "fall") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        o.startMotion(Motion::kFall, nullptr);
        o.constraintOn();
        // Stays set for the whole fall; exec clears it just before the change to recover.
        o.statusFlags |= EnemyBase::StoneDeferred;
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        if (o.keyEvent(2)) {
            o.notifyCutsceneLanding();
            o.shake(17, 14);
        }
        // Both conditions are needed: if the motion ends while canLand() is false, the state stays
        // in fall and tests again on a later end event.
        if (o.endEvent() && o.canLand()) {
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            o.transitTo(kRecover);
            return;
        }
        const Vector3f above(o.position.x, o.position.y + 20.0f, o.position.z);
        // With no map manager the floor is taken to be at its own height, so any positive
        // landingHeight lets the motion end straight away.
        const float floorY = mapMgr ? mapMgr->getMinY(above) : o.position.y;
        // For a floor at 100 and a landingHeight of 50, the motion is let go once y drops below
        // 150.
        if (o.position.y < floorY + o.manParms().landingHeight) o.letMotionEnd();
    }
};

struct StateFlick : EnemyState<StateID> {
    StateFlick() : EnemyState(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        // The same test as in StateWalk's init, so the flick motion matches the way it was moving.
        // StateFreeze and StateBend look for these two motions when they resume.
        const bool onTyre = o.hasTyre() && o.walkMode != kModeOnFoot;
        o.startMotion(onTyre ? Motion::kFlickTyre : Motion::kFlickFoot, nullptr);
        o.jumpBossBgm(onTyre ? BossBgm::kFlickOnTyre : BossBgm::kFlickOnFoot);
        o.startFlickEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        if (o.checkTyreLost()) {
            o.transitTo(kEscape);
            return;
        }
        if (o.keyEvent(2)) o.flickStuckZibbis();
        // A negative flickReturn means no state to go back to, and walk is used instead.
        if (o.endEvent()) o.transitTo(o.flickReturn >= 0 ? StateID(o.flickReturn) : kWalk);
    }
    void cleanup(EnemyBase* e) override { man(e).fadeFlickEffect(); }
};

struct StateRecover : EnemyState<StateID> {
    StateRecover() : EnemyState(kRecover, "recover") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        // Coming down from the fall it has not been heard yet.
        if (o.getCurrAnimIndex() != Motion::kFall) o.jumpBossBgm(BossBgm::kRecover);
        // Has to follow the kFall test above, which reads the motion that this call replaces.
        o.startMotion(Motion::kRecover, nullptr);
        o.flickAll();
        o.startTyreUpEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        // Repeated on every exec, and before the tyre check, for as long as the recovery lasts.
        o.holdTyre();
        if (o.checkTyreLost()) {
            o.transitTo(kEscape);
            return;
        }
        if (o.keyEvent(2)) o.flickStuckZibbis();
        if (o.keyEvent(3)) {
            o.flickStuckZibbis();
            o.slamTyre();
        }
        if (o.keyEvent(4)) o.startTyreLandEffect();
        if (o.keyEvent(5) && isBossFloor()) o.setEnemyAppear(true);
        if (o.endEvent()) {
            o.restartTyre();
            o.transitTo(kWalk);
        }
    }
};

struct StateTired : EnemyState<StateID> {
    StateTired() : EnemyState(kTired, "tired") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = man(e);
        o.startMotion(Motion::kTired, nullptr);
        o.targetVelocity.x = o.targetVelocity.z = 0.0f;
        // This state has its own counter, cleared on entry, so each rest lasts its full time.
        o.tiredTicks = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = man(e);
        // Init zeroes only the target's x and z; this clears both velocities completely on every
        // exec, so it stays in place while tired.
        stopAll(o);
        if (o.endEvent()) {
            o.flickStuckZibbis();
            o.transitTo(kWalk);
            return;
        }
        if (!o.animKeyEvent->pending) {
            if (stateTick()) ++o.tiredTicks;
            if (o.tiredTicks > o.own().tiredTicks.value) o.letMotionEnd();
        }
    }
};

} // namespace

// Each state is stored under its own id, which init relies on when it looks them up. A new state
// needs an entry here and in init's list.
FSM::FSM() {
    machineName = "BlackMan::FSM";
    owned[kWalk] = new StateWalk;
    owned[kDead] = new StateDead;
    owned[kFreeze] = new StateFreeze;
    owned[kBend] = new StateBend;
    owned[kEscape] = new StateEscape;
    owned[kFall] = new StateFall;
    owned[kRecover] = new StateRecover;
    owned[kFlick] = new StateFlick;
    owned[kTired] = new StateTired;
}

// The machine owns its state objects, so none may be used after it is gone.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Makes room for kStateCount states before any is registered.
    create(kStateCount);
    // The registration order of the table: walk, dead, freeze, bend,
    // escape, fall, recover, flick, tired.
    for (StateID id : {kWalk, kDead, kFreeze, kBend, kEscape, kFall, kRecover, kFlick, kTired})
        registerState(owned[id]);
}

} // namespace Game::BlackMan
