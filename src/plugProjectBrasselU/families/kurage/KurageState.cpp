// The floaters' states and the machine that owns them, for the jellyfish and
// the OniKurage alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kurage.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "KurageLocal.h"

namespace Game::Floater {

// --- states ------------------------------------------------------------------------

namespace {

// The cast is unchecked, so these states may only run on an Obj.
Obj& fl(EnemyBase* e) { return *static_cast<Obj*>(e); }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    // The cling check, obeyed at once; true when it moved on.
    static bool clingCheck(Obj& o) {
        const StateID next = o.checkStickState();
        if (next < 0) return false;
        o.transitTo(next);
        return true;
    }
    static void transitOnEnd(Obj& o) {
        // With no state chosen, the end event is ignored and the present state goes on.
        if (o.endEvent() && o.nextState >= 0) o.transitTo(o.nextState);
    }
    // After an attack or a fly flick: the cling check's result, else attack
    // when something is below, else wait.
    static StateID afterAir(Obj& o, float height) {
        const StateID next = o.checkStickState();
        if (next >= 0) return next;
        return o.isTargetBelow(height, nullptr) ? o.kind.ids.attack : o.kind.ids.wait;
    }
};

// Cautious while the state lasts; each begins from rest, its timer at 0,
// flying or not, with its animation.
struct WaryState : State {
    using State::State;
    // The inits of the derived states call this with their own flight flag and animation and use
    // the returned object for anything extra. The cautious battle state set here is taken back in
    // cleanup.
    static Obj& enter(EnemyBase* e, bool flying, int animation) {
        Obj& o = fl(e);
        o.setFlying(flying);
        o.nextState = noStateId<StateID>();
        o.timer = 0.0f;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(animation, nullptr);
        return o;
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateDead : State {
    explicit StateDead(const Kind& k) : State(k.ids.dead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = fl(e);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.statusFlags &= ~uint32_t(EnemyBase::DamageWobble | EnemyBase::ViewCulling);
        // The animation is chosen before setFlying(true) below, which would otherwise select the
        // flying death even for a floater on the ground.
        o.startMotion(o.flying() ? Motion::kDeadFlying : Motion::kDeadGround, nullptr);
        o.setFlying(true);
        o.createEnemyBombEffect();
        o.startDeadEffects();
        // The dying floater's battle ends here, before the burst kills it.
        if (o.soundObj) {
            o.soundObj->battleCountOver();
            o.soundObj->startDeadSe(o.position);
            o.soundObj->deathHook();
        }
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        const float f = o.getMotionFrame();
        // The release is asked for on every frame after 30, not only once.
        if (f > 30.0f) o.releaseNavis(true);
        if (f > 65.0f) {
            const float start = float(o.kind.hireStart);
            // The particle life falls in a straight line from hireStart at frame 65 to 1 at frame
            // 95. With a start of 61, frame 80 gives 61 - 15 * 60 / 30 = 31. Past frame 95 the
            // result drops below 1, and setHireParticleLife holds it at 1.
            o.setHireParticleLife(int(start - (f - 65.0f) * (start - 1.0f) / 30.0f));
        }
        // The clingers are thrown off with fixed values and no damage, unlike in the flick states,
        // which use the shake parameters.
        if (o.keyEvent(Key::kDeadShake)) EnemyFunc::flickStickZibbi(&o, 1.0f, 100.0f, 0.0f, kNoAngle);
        if (o.keyEvent(Key::kDeadBurst)) {
            o.becomeCarcass();
            o.fadeDeadEffects();
            o.createBurstEffect();
            if (o.soundObj) o.soundObj->startSound(o.kind.deathSound);
            // A negative deathVibration means that the camera stays still.
            if (o.kind.deathVibration >= 0) CameraMgr::startVibration(o.kind.deathVibration, o.position, kBothPlayers);
            RumbleMgr::startRumbleAt(o.kind.deathRumble, o.position, kBothPlayers);
        }
        // Death has no next state: the object is killed only when the animation has ended.
        if (o.endEvent()) o.kill(nullptr);
    }
};

// Wait, move and chase: hovering on the bob.
struct Hovering : State {
    using State::State;
    // Returns the height above the ground, which the three hovering states need for their target
    // search.
    static float hover(Obj& o) { return o.updateFlightHeight(o.updateBobOffset(), 0.0f); }
    static void begin(Obj& o) {
        o.setFlying(true);
        o.nextState = noStateId<StateID>();
        // Each hovering state starts the bob at the same point, the one onInit sets.
        o.bobPhase = 3.5f;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kHover, nullptr);
    }
};

struct StateWait : Hovering {
    explicit StateWait(const Kind& k) : Hovering(k.ids.wait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = fl(e);
        begin(o);
        o.timer = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        if (o.kind.idleSound && o.soundObj) o.soundObj->startSound(o.kind.idleSound);
        // Height control runs on every frame, also while the animation plays out, so the floater
        // does not sag before the next state.
        const float height = hover(o);
        // Once a next state is chosen, the search stops and the choice stands until the animation
        // ends.
        if (o.nextState < 0) {
            if (Creature* target = o.findTarget(height)) {
                // A target already below is attacked straight away; one merely in sight is chased
                // first.
                o.finishWith(o.isTargetBelow(height, target) ? o.kind.ids.attack : o.kind.ids.chase);
            } else if (o.timer > 3.0f) {
                o.finishWith(o.kind.ids.move);
            }
        }
        // This comes after the choice above and overrides it: clinging Zibbis or death end the
        // state at once, without waiting for the animation.
        if (clingCheck(o)) return;
        o.timer += Creature::frameTime();
        transitOnEnd(o);
    }
};

struct StateMove : Hovering {
    explicit StateMove(const Kind& k) : Hovering(k.ids.move, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = fl(e);
        o.timer = 0.0f;
        // The destination is drawn once per visit to this state.
        o.chooseMoveTarget();
        begin(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        if (o.kind.idleSound && o.soundObj) o.soundObj->startSound(o.kind.idleSound);
        const float height = hover(o);
        EnemyParmsBase::Parms& p = common(o);
        if (o.nextState < 0) {
            if (Creature* target = o.findTarget(height)) {
                o.finishWith(o.isTargetBelow(height, target) ? o.kind.ids.attack : o.kind.ids.chase);
            } else if (o.timer > 10.0f || o.horizontalDistanceTo(o.moveTarget) < 25.0f) {
                // Arriving within 25 units is enough, and ten seconds end a walk that never gets
                // there.
                o.finishWith(o.kind.ids.wait);
            } else {
                EnemyFunc::walkToPosition(&o, o.moveTarget, p.moveSpeed.value, p.turnSpeedRate.value,
                                          p.turnSpeedMax.value);
            }
        }
        if (clingCheck(o)) return;
        // Walking stops being called once a next state is chosen, so without this the last walking
        // speed would carry the floater on until the animation ends.
        if (o.nextState >= 0) o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.timer += Creature::frameTime();
        transitOnEnd(o);
    }
};

struct StateChase : Hovering {
    explicit StateChase(const Kind& k) : Hovering(k.ids.chase, "chase") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = fl(e);
        begin(o);
        // begin does not touch the battle state, so the chase sets it here and takes it back in
        // its own cleanup.
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        const float height = hover(o);
        EnemyParmsBase::Parms& p = common(o);
        if (o.nextState < 0) {
            // The target is searched for anew on each frame and never stored, so the chase can
            // switch to a nearer one and cannot hold on to one that has gone.
            Creature* target = o.findTarget(height);
            if (!target) {
                o.finishWith(o.kind.ids.move);
            } else if (o.isTargetBelow(height, target)) {
                o.finishWith(o.kind.ids.attack);
            } else {
                EnemyFunc::walkToCreature(&o, target, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
            }
        }
        if (clingCheck(o)) return;
        if (o.nextState >= 0) o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        transitOnEnd(o);
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateAttack : WaryState {
    explicit StateAttack(const Kind& k) : WaryState(k.ids.attack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = fl(e);
        o.nextState = noStateId<StateID>();
        o.timer = 0.0f;
        // The count starts over with each attack, so suckCount limits a single attack.
        o.suckedCount = 0;
        o.suction = false;
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.setFlying(true);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(Motion::kAttack, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        ProperParms& q = own(o);
        // A captain still being drawn in keeps the attack going past its time limits; only death
        // cuts that short.
        if (o.life <= 0.0f || o.areHeldNavisSettled()) {
            // Past that test, a settled captain, death, a suction that has lasted suckTime or
            // clingers that have held on too long each end the looping part.
            if (o.isHoldingNavi() || o.life <= 0.0f || o.timer > q.suckTime.value ||
                o.clingTimer > q.clingFallTime.value)
                o.stopMotion();
        }
        // The dips of the curve are tied to the animation frame, and hoverGainAttack is added to
        // the normal gain so that the body follows them more closely.
        const float height = o.updateFlightHeight(o.kind.attackCurve.at(o.getMotionFrame()), o.kind.hoverGainAttack);
        // Taking the height off the body's position gives the ground point beneath it, where the
        // suction effect belongs.
        const Vector3f ground(o.position.x, o.position.y - height, o.position.z);
        if (o.suction) {
            // A true result means the limit is reached. The loop then stops, but not before any
            // held captain has settled.
            if (o.suckZibbis(height)) {
                if (o.areHeldNavisSettled()) o.stopMotion();
            } else if (!o.isStopMotion()) {
                // No new captain is caught once the animation has been told to stop.
                o.catchNavis(height);
            }
            o.suiAt = ground;
            efx::setGroupTranslation(o.suiFx, ground);
            o.updateHeldNavis();
        }
        o.timer += Creature::frameTime();
        // The key is read after the suction block, so the first Zibbis are drawn in on the
        // following frame.
        if (o.keyEvent(Key::kSuck)) {
            o.startSuckEffect(ground);
            o.suction = true;
            // Set only for the kind that seizes captains, and cleared again when the suction ends
            // or in cleanup.
            if (o.kind.seizesCaptains) o.statusFlags |= EnemyBase::StoneDeferred;
        }
        // The loop end comes round on each pass; suction ends only on a pass where a stop has been
        // asked for.
        if (o.keyEvent(Key::kLoopEnd) && o.isStopMotion()) {
            o.fadeSuckEffect();
            o.suction = false;
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        }
        if (!o.endEvent()) return;
        if (o.life <= 0.0f) return o.transitTo(o.kind.ids.dead);
        // Death goes first, then the drop with a captain held. A kind without a drop state has -1
        // there and goes on to the usual choice.
        if (o.isHoldingNavi() && o.kind.ids.drop >= 0) return o.transitTo(o.kind.ids.drop);
        o.transitTo(afterAir(o, height));
    }
    // The state can also be left before the loop end, for example through doFinishStoneState, so
    // the suction and the flags are reset here as well.
    void cleanup(EnemyBase* e) override {
        Obj& o = fl(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        o.suction = false;
        if (o.kind.seizesCaptains) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        o.setBattleStateAggressive();
    }
};

struct StateFall : WaryState {
    explicit StateFall(const Kind& k) : WaryState(k.ids.fall, "fall") {}
    void init(EnemyBase* e, void*) override { enter(e, true, Motion::kFall); }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        if (o.flying()) {
            // The curve runs on the state's own timer, not on the animation frame: one second is
            // frame 30. Beyond the curve's last point the offset is 0 again.
            o.updateFlightHeight(o.kind.fallCurve.at(o.timer * 30.0f), o.kind.hoverGainFall);
            // After about 2.2 seconds height control ends for good: the body gets one downward
            // push, and clearing the flight flag keeps this branch from running again.
            if (o.timer * 30.0f > 65.0f) {
                o.velocity.y -= 100.0f * frameRatio();
                o.setFlying(false);
                o.stopMotion();
            }
        }
        o.timer += Creature::frameTime();
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? o.kind.ids.dead : o.kind.ids.land);
    }
};

// The OniKurage's own way down with a captain held: no height control, the
// body comes down under the enemy's physics.
struct StateDrop : WaryState {
    explicit StateDrop(const Kind& k) : WaryState(k.ids.drop, "drop") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = enter(e, false, Motion::kFall);
        if (o.soundObj) o.soundObj->startSound(kDropSound);
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        // The drop ends within 25 units of the ground or when the body moves upwards; the three
        // seconds end one that does neither.
        if (o.position.y - o.groundHeight() < 25.0f || o.velocity.y > 0.0f || o.timer > 3.0f) o.stopMotion();
        o.timer += Creature::frameTime();
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? o.kind.ids.dead : o.kind.ids.land);
    }
};

struct StateLand : WaryState {
    explicit StateLand(const Kind& k) : WaryState(k.ids.land, "land") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = enter(e, false, Motion::kLand);
        o.createLandEffect();
        CameraMgr::startVibration(o.kind.landVibration, o.position, kBothPlayers);
        RumbleMgr::startRumbleAt(9, o.position, kBothPlayers);
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? o.kind.ids.dead : o.kind.ids.ground);
    }
};

struct StateGround : WaryState {
    explicit StateGround(const Kind& k) : WaryState(k.ids.ground, "ground") {}
    void init(EnemyBase* e, void*) override { enter(e, false, Motion::kGround); }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        // The kind that seizes captains leaves the ground state as soon as its life is gone. The
        // other waits until no Zibbi clings or groundWaitTime, 3 seconds by default, has passed.
        if ((o.kind.seizesCaptains && o.life <= 0.0f) || o.stuckZibbiCount == 0 ||
            o.timer > own(o).groundWaitTime.value)
            o.stopMotion();
        o.timer += Creature::frameTime();
        if (!o.endEvent()) return;
        if (o.life <= 0.0f) return o.transitTo(o.kind.ids.dead);
        // Read at the end of the animation, since the clingers may have changed by then. With
        // nothing to throw off, the floater skips the flick and takes off directly.
        const bool shake = o.stuckZibbiCount > 0 || o.isHoldingNavi();
        o.transitTo(shake ? o.kind.ids.groundFlick : o.kind.ids.takeOff);
    }
};

struct StateTakeOff : WaryState {
    explicit StateTakeOff(const Kind& k) : WaryState(k.ids.takeOff, "takeoff") {}
    void init(EnemyBase* e, void*) override { enter(e, false, Motion::kTakeOff); }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        // Height control begins only after the kAirborne key has set the flight flag. At frame 46
        // the jellyfish's curve gives -52.5, halfway between -45 and -60, so with the default
        // hover height it aims at 37.5 above the ground.
        if (o.flying()) o.updateFlightHeight(o.kind.takeOffCurve.at(o.getMotionFrame()), o.kind.hoverGainFall);
        if (o.keyEvent(Key::kAirborne)) o.setFlying(true);
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? o.kind.ids.dead : o.kind.ids.wait);
    }
};

struct StateFlyFlick : WaryState {
    explicit StateFlyFlick(const Kind& k) : WaryState(k.ids.flyFlick, "flyflick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = enter(e, true, Motion::kFlyFlick);
        o.createFlickEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        const float height = o.updateFlightHeight(o.kind.flyFlickCurve.at(o.getMotionFrame()), o.kind.hoverGainAttack);
        if (o.keyEvent(Key::kFlyShakeOff)) {
            EnemyParmsBase::Parms& p = common(o);
            // Only clinging Zibbis are shaken off in the air; what stands nearby is left alone,
            // unlike in the ground flick.
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            o.shakeHitCount = 0.0f;
            RumbleMgr::startRumbleAt(o.kind.flickRumble, o.position, kBothPlayers);
        }
        // If some Zibbis still cling, too few to sink it, clingTimer is still over its limit and
        // afterAir picks this state again. Death and sinking are decided there too.
        if (o.endEvent()) o.transitTo(afterAir(o, height));
    }
};

struct StateGroundFlick : WaryState {
    explicit StateGroundFlick(const Kind& k) : WaryState(k.ids.groundFlick, "groundflick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = enter(e, false, Motion::kGroundFlick);
        o.createFlickEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = fl(e);
        // Held captains are let go before anything else in this frame, and again on each frame
        // after 25.
        if (o.getMotionFrame() > 25.0f) o.releaseNavis(false);
        EnemyParmsBase::Parms& p = common(o);
        if (o.keyEvent(Key::kGroundRumble)) RumbleMgr::startRumbleAt(o.kind.flickRumble, o.position, kBothPlayers);
        if (o.keyEvent(Key::kGroundShakeOff)) {
            // The first two calls reach captains and Zibbis within shakeRange; the third handles
            // the clinging ones, with shakeRate in place of a range.
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            o.shakeHitCount = 0.0f;
        }
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? o.kind.ids.dead : o.kind.ids.takeOff);
    }
};

} // namespace

FSM::FSM(const Kind& k) {
    machineName = k.seizesCaptains ? "OniKurage::FSM" : "Kurage::FSM";
    // The position in this list has to match the state's id in both Kind tables: dead is 0, wait 1
    // and so on up to groundFlick at 10.
    owned = {new StateDead(k),    new StateWait(k),     new StateMove(k),       new StateChase(k),
             new StateAttack(k),  new StateFall(k),     new StateLand(k),       new StateGround(k),
             new StateTakeOff(k), new StateFlyFlick(k), new StateGroundFlick(k)};
    // Inserting at 6 places drop between fall and land and shifts the later states up by one, as
    // the OniKurage's ids expect.
    if (k.ids.drop >= 0) owned.insert(owned.begin() + k.ids.drop, new StateDrop(k));
}

// The machine owns its states, so they must not be shared with another machine.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The size is 11, or 12 with the drop state, and is set before the states are registered.
    create(int(owned.size()));
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Floater
