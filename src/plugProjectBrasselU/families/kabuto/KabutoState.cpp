// The family's thirteen states: the walking kinds' six (dead, wait, turn,
// move, flick, attack) and the buried kind's seven (stay, appear, hide,
// wait, turn, attack, flick). A state picks its next state while its
// animation plays and moves on at the animation's end event.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Kabuto.h"
#include "efx/TEnemy.h"
#include "sysMath.h"

namespace Game::Kabuto {

namespace {

constexpr float kNoAngle = -1000.0f;
constexpr float kWaitTime = 3.0f;
constexpr float kMoveTime = 6.0f;
// A squared distance, compared without taking a root: 15 by 19 away gives 225 + 361 = 586 and
// counts as arrived.
constexpr float kArrived2 = 625.0f;      // within 25 of the walk target
constexpr float kWalkAngle = 0.5235988f; // 30 degrees
constexpr float kKabutoStateDegToRad = kPi / 180.0f;
// Its animations, the walking kinds' and then the buried kind's; the
// buried kind's coming out, frozen, is also its pose under the ground.
namespace Motion {
constexpr int kDead = 0;
constexpr int kMove = 1;
constexpr int kFlick = 2;
constexpr int kAttack = 3;
constexpr int kTurn = 4;
constexpr int kWait = 5;
constexpr int kFixTurn = 6;
constexpr int kFixWait = 7;
constexpr int kFixAttack = 8;
constexpr int kFixFlick = 9;
constexpr int kFixDead = 10;
constexpr int kFixAppear = 11;
constexpr int kFixHide = 12;
} // namespace Motion
// The key events of its animations, by what each marks.
namespace Key {
constexpr int kStartMoving = 0; // walk: the feet take hold, it moves
// Shares the number 2 with kFire, so a state may test only the key that belongs to the animation
// it is playing.
constexpr int kShakeOff = 2;    // flick: the clinging Zibbis fly
constexpr int kFire = 2;        // attack: the stone flies
} // namespace Key

// Valid only because these states are registered in a machine that Kabuto::Obj creates for itself.
Obj& kabuto(EnemyBase* e) { return *static_cast<Obj*>(e); }

// The ground breaking as the buried beetle comes up or digs in.
template <class Effect>
void playAtKabuto(Obj& o) {
    efx::Arg at(o.position);
    Effect().create(&at);
}
EnemyParmsBase::Parms& stateParms(Obj& o) { return o.enemyParms()->general; }
bool lifeGone(Obj& o) { return o.life <= 0.0f; }

// Navis are pushed without a facing, while Zibbis get the caller's angle. Those nearby are picked
// by shakeRange and those clinging by shakeRate.
void flickAround(Obj& o, float zibbiAngle) {
    EnemyParmsBase::Parms& p = stateParms(o);
    EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
    EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, zibbiAngle);
    EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, zibbiAngle);
}

// The buried kind's facing test: within fp21 degrees of the target.
bool facesTarget(Obj& o, Creature* target) {
    const Vector3f p = target->getPosition();
    const float wanted = normalizeAngle(tableAtan2(p.x - o.position.x, p.z - o.position.z));
    // The parameter is in degrees and the angles in radians. An attackAngle of 10 allows about
    // 0.175, so a beetle 0.1 off faces the target and one 0.2 off does not.
    return std::fabs(angleDifference(wanted, o.faceDir)) <= stateParms(o).attackAngle.value * kKabutoStateDegToRad;
}

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
};

// --- the walking states ---------------------------------------------------------

struct StateDead : State {
    // Shared by both kinds, which differ here only in the death animation and in the wait effect
    // that the buried kind may have running.
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.becomeCarcass();
        // With culling off, the death plays through to its end event where no camera sees it, and
        // that event is what removes the beetle.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        if (o.getEnemyTypeID() == kFixType) {
            o.startMotion(Motion::kFixDead, nullptr);
            o.finishWaitEffect();
        } else {
            o.startMotion(Motion::kDead, nullptr);
        }
    }
    void exec(EnemyBase* e) override {
        if (kabuto(e).endEvent()) e->kill(nullptr);
    }
};

// Wait, turn and move leave the beetle free to move again.
struct WalkingState : State {
    using State::State;
    void cleanup(EnemyBase* e) override { e->releaseHoldStill(); }
};

// The walking kinds' resting state. It leaves for the turn state after three seconds or as soon as
// a target is seen, and the turn state works out which of the two it was.
struct StateWait : WalkingState {
    StateWait() : WalkingState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.stateTimer = 0.0f;
        // Each rest picks a fresh point, which the turn and move states then share until the next
        // rest.
        o.pickWalkTarget();
        o.statusFlags |= EnemyBase::HoldStill;
        o.nextState = noStateId<StateID>();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        // Death skips the animation's end and changes state at once. Returning here keeps the rest
        // of this exec from acting on a state already left.
        if (lifeGone(o)) return o.transitTo(kDead);
        // Tested first on each frame until the animation ends, so clinging Zibbis can still turn
        // an earlier choice of kTurn into a flick.
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.finishWith(kFlick);
        } else if (o.stateTimer > kWaitTime) {
            o.finishWith(kTurn);
        } else if (o.findTarget()) {
            o.finishWith(kTurn);
        }
        o.stateTimer += Creature::frameTime();
        o.transitOnEnd();
    }
};

// Turns towards a seen target, or else towards the walk target. The choice is made afresh each
// frame, so a target that appears late takes over from the walk.
struct StateTurn : WalkingState {
    StateTurn() : WalkingState(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.statusFlags |= EnemyBase::HoldStill;
        o.stateTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.finishWith(kFlick);
        } else if (Creature* target = o.findTarget()) {
            o.alertTimer = 0.0f;
            o.turnToPoint(target->getPosition());
            // Asks whether anything worth a shot is in the lane, which need not be the target
            // being turned to.
            if (o.isTargetInShotLine()) o.finishWith(kAttack);
        } else if (std::fabs(o.turnToPoint(o.walkTarget)) <= kWalkAngle) {
            o.finishWith(kMove);
        }
        o.transitOnEnd();
    }
};

// Walks to the picked point, correcting the facing on the way. It gives up after six seconds, so a
// blocked beetle does not push on for ever.
struct StateMove : WalkingState {
    StateMove() : WalkingState(kMove, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        // The beetle stands until the walk animation's key event, so that it does not slide before
        // its feet take hold.
        o.moving = false;
        o.stateTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kMove, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.finishWith(kFlick);
        } else if (o.findTarget()) {
            o.alertTimer = 0.0f;
            o.finishWith(kTurn);
            // Replaces the kTurn chosen just above when a shot is already possible, saving the
            // turn.
            if (o.isTargetInShotLine()) o.finishWith(kAttack);
        } else {
            const float dx = o.walkTarget.x - o.position.x;
            const float dz = o.walkTarget.z - o.position.z;
            if (o.stateTimer > kMoveTime || dx * dx + dz * dz < kArrived2) {
                o.finishWith(kWait);
            } else if (std::fabs(o.turnToPoint(o.walkTarget)) > kWalkAngle) {
                o.finishWith(kTurn);
            } else if (o.moving) {
                // Speed follows the facing, not the direct line to the target, so a beetle still
                // correcting its heading walks a curve.
                const float speed = stateParms(o).moveSpeed.value;
                o.targetVelocity.x = tableSin(o.faceDir) * speed;
                o.targetVelocity.z = tableCos(o.faceDir) * speed;
            }
        }
        // Comes after the choices above so that a stop asked for this very frame takes effect at
        // once. It also wipes any velocity just set, and the beetle stands while the walk
        // animation runs out.
        if (o.isStopMotion()) {
            o.statusFlags |= EnemyBase::HoldStill;
            o.moving = false;
            o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        o.stateTimer += Creature::frameTime();
        // Read after the velocity was set, so walking starts on the frame after the event. If the
        // animation is already stopping, the block above clears the flag again on the next frame.
        if (o.keyEvent(Key::kStartMoving)) o.moving = true;
        o.transitOnEnd();
    }
};

// Shakes off clinging Zibbis and then attacks. Life is looked at only from the shake onwards, so a
// beetle dying here still throws off its Zibbis first.
struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.statusFlags |= EnemyBase::HoldStill;
        o.stateTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(Motion::kFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (o.keyEvent(Key::kShakeOff)) {
            flickAround(o, o.faceDir);
            // Starts the count afresh, so hits that led to this flick do not help to call for the
            // next one.
            o.shakeHitCount = 0.0f;
            if (lifeGone(o)) return o.transitTo(kDead);
        }
        // The attack follows without a look for targets; StateAttack searches when its own
        // animation ends.
        if (o.endEvent()) o.transitTo(lifeGone(o) ? kDead : kAttack);
    }
    void cleanup(EnemyBase* e) override {
        e->releaseHoldStill();
        e->setBattleStateAggressive();
    }
};

// Fires on the key event and chooses what comes next at the end event. Losing all life before the
// key event means no stone is fired.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.statusFlags |= EnemyBase::HoldStill;
        o.stateTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        // A fresh alert period, so the search at the end of the attack still covers 180 if the
        // animation is shorter than alertTime.
        o.alertTimer = 0.0f;
        o.setBattleStateCautious();
        // Fired even where no camera sees the beetle.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kAttack, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (o.keyEvent(Key::kFire)) {
            o.fireStone();
            o.createShotEffect();
        }
        if (!o.endEvent()) return;
        if (EnemyFunc::shouldFlick(&o, false)) return o.transitTo(kFlick);
        // With a target the beetle turns and may fire again from there; without one it rests and
        // picks a new walk target.
        o.transitTo(o.findTarget() ? kTurn : kWait);
    }
    void cleanup(EnemyBase* e) override {
        e->releaseHoldStill();
        // Restores the culling that init switched off, whichever way the attack ends.
        e->statusFlags |= EnemyBase::ViewCulling;
        e->setBattleStateAggressive();
    }
};

// --- the buried kind's states ------------------------------------------------------

struct StateFixStay : State {
    StateFixStay() : State(kFixStay, "fixstay") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.nextState = noStateId<StateID>();
        o.hidden = true;
        o.setCollisionActive(false);
        // Gauge and matrix updates are off while nothing shows. cleanup reverses each of these
        // flags, so a flag added here needs its counterpart there.
        o.statusFlags &= ~uint32_t(EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix);
        o.statusFlags |= EnemyBase::NoDraw | EnemyBase::NoInterrupt | EnemyBase::Invincible;
        // The surfacing animation waits at its first frame.
        o.startMotion(Motion::kFixAppear, nullptr);
        o.finishMotion();
        o.finishWaitEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        Creature* target = o.findTarget();
        if (!target) return;
        const Vector3f p = target->getPosition();
        // Snaps to face the target in one step, as the beetle is not drawn yet. It then surfaces
        // already aimed instead of spending time in the turn state.
        o.faceDir = normalizeAngle(tableAtan2(p.x - o.position.x, p.z - o.position.z));
        o.rotation.y = o.faceDir;
        o.transitTo(kFixAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = kabuto(e);
        o.hidden = false;
        o.setCollisionActive(true);
        o.statusFlags &= ~uint32_t(EnemyBase::NoDraw | EnemyBase::NoInterrupt | EnemyBase::Invincible);
        o.statusFlags |= EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix;
    }
};

// Leaves a surfaced turn: fire, turn on, wait facing, or dig in.
StateID chooseSurfaced(Obj& o) {
    // Checked in order of urgency. The result may be the caller's own state, as when
    // StateFixAttack finds the lane still filled and fires again.
    if (EnemyFunc::shouldFlick(&o, false)) return kFixFlick;
    if (o.isTargetInShotLine()) return kFixAttack;
    Creature* target = o.findTarget();
    if (!target) return kFixHide;
    return facesTarget(o, target) ? kFixWait : kFixTurn;
}

struct StateFixAppear : State {
    StateFixAppear() : State(kFixAppear, "fixappear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        // Damage that reached the beetle underground is dropped.
        o.statusFlags &= ~uint32_t(EnemyBase::Damaged);
        o.frameDamage = 0.0f;
        // Adds one point without passing the maximum: 0 becomes 1, and with a maximum of 500 a
        // life of 499.5 becomes 500. A beetle that went under with nothing left thus survives to
        // surface.
        o.life = std::fmin(stateParms(o).life.value, o.life + 1.0f);
        o.statusFlags |= EnemyBase::StoneDeferred;
        o.nextState = noStateId<StateID>();
        o.alertTimer = 0.0f;
        // Stays in force over all the surfaced states, until StateFixHide sets the aggressive
        // state again.
        o.setBattleStateCautious();
        o.startMotion(Motion::kFixAppear, nullptr);
        playAtKabuto<efx::THebiAphd_kkabuto_appear>(o);
        o.finishWaitEffect();
        EnemyParmsBase::Parms& p = stateParms(o);
        // Pushes everyone off the spot where the beetle breaks through. No facing is given to any
        // of the three calls, unlike the flick states, which throw Zibbis by faceDir.
        EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
        EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (!o.endEvent()) return;
        // Life was raised on entry, so it can be gone here only through damage taken while
        // surfacing.
        o.transitTo(lifeGone(o) ? kDead : chooseSurfaced(o));
    }
    // A petrification that came while surfacing starts now.
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }
};

// Digs in without testing for death, as the beetle is invincible from the first frame.
struct StateFixHide : State {
    StateFixHide() : State(kFixHide, "fixhide") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.statusFlags |= EnemyBase::NoInterrupt | EnemyBase::Invincible;
        o.nextState = noStateId<StateID>();
        o.hidden = true;
        o.setBattleStateAggressive();
        o.startMotion(Motion::kFixHide, nullptr);
        playAtKabuto<efx::THebiAphd_kkabuto_dive>(o);
        o.finishWaitEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        EnemyParmsBase::Parms& p = stateParms(o);
        // Repeated every frame rather than on a key event, so a Zibbi that still clings during the
        // dive is thrown off before the beetle is under.
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
        if (o.endEvent()) o.transitTo(kFixStay);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = kabuto(e);
        // Lifted on leaving, but StateFixStay sets both flags and hidden again as it starts, so
        // the beetle stays protected underground.
        o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt | EnemyBase::Invincible);
        o.hidden = false;
    }
};

// The surfaced beetle's rest while it already faces a target that is outside its shot line.
struct StateFixWait : State {
    StateFixWait() : State(kFixWait, "fixwait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kFixWait, nullptr);
        o.startWaitEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.finishWith(kFixFlick);
        } else if (o.isTargetInShotLine()) {
            o.finishWith(kFixAttack);
        } else if (Creature* target = o.findTarget()) {
            if (facesTarget(o, target)) {
                // Sets the choice without stopping the animation, so the wait plays to its own end
                // and then begins again.
                o.nextState = kFixWait;
            } else {
                o.finishWith(kFixTurn);
            }
        } else {
            // Also left to the animation's own end, which gives a lost target time to come back: a
            // later frame that finds one replaces the choice before the beetle digs in.
            o.nextState = kFixHide;
        }
        o.transitOnEnd();
    }
};

// Turns on the spot under the rotation effect until it can fire, faces the target, or loses it.
struct StateFixTurn : State {
    StateFixTurn() : State(kFixTurn, "fixturn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kFixTurn, nullptr);
        o.startWaitEffect();
        o.startRotEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.finishWith(kFixFlick);
        } else if (Creature* target = o.findTarget()) {
            o.alertTimer = 0.0f;
            // Turns by one step and keeps the returned angle, so the facing test below needs no
            // second calculation.
            const float diff = o.turnToPoint(target->getPosition());
            if (o.isTargetInShotLine()) {
                o.finishWith(kFixAttack);
            } else if (std::fabs(diff) <= stateParms(o).attackAngle.value * kKabutoStateDegToRad) {
                o.finishWith(kFixWait);
            } else {
                // Still too far off: the animation is not cut short, and the state is entered anew
                // at its end to go on turning.
                o.nextState = kFixTurn;
            }
        } else {
            // Unlike StateFixWait, a lost target stops the animation here, so the beetle digs in
            // sooner.
            o.finishWith(kFixHide);
        }
        o.transitOnEnd();
    }
    // Fades the effect on each way out, including death and a flick. The wait effect stays on,
    // since the other surfaced states use it too.
    void cleanup(EnemyBase* e) override { kabuto(e).finishRotEffect(); }
};

struct StateFixAttack : State {
    StateFixAttack() : State(kFixAttack, "fixattack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.nextState = noStateId<StateID>();
        // Keeps the wide search for the chooseSurfaced call at the end, so a target that has
        // slipped to the side can still be found and turned to.
        o.alertTimer = 0.0f;
        o.startMotion(Motion::kFixAttack, nullptr);
        o.startWaitEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        if (o.keyEvent(Key::kFire)) {
            o.fireStone();
            o.createShotEffect();
        }
        // No nextState is involved: the choice is made from what is around at the end event
        // itself.
        if (o.endEvent()) o.transitTo(chooseSurfaced(o));
    }
};

// The buried kind's shake. As with the walking kinds, death waits for the shake or the end event,
// and a survivor goes straight on to an attack.
struct StateFixFlick : State {
    StateFixFlick() : State(kFixFlick, "fixflick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kabuto(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kFixFlick, nullptr);
        o.startWaitEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = kabuto(e);
        if (o.keyEvent(Key::kShakeOff)) {
            EnemyParmsBase::Parms& p = stateParms(o);
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            o.shakeHitCount = 0.0f;
            // The return keeps the end-event test below from asking for a second change of state
            // in the same frame.
            if (lifeGone(o)) return o.transitTo(kDead);
        }
        if (o.endEvent()) o.transitTo(lifeGone(o) ? kDead : kFixAttack);
    }
};

} // namespace

// Each state sits at the index of its own id. init registers the whole array and the destructor
// deletes it, so a new id needs an entry here too.
FSM::FSM() {
    machineName = "Kabuto::FSM";
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kTurn] = new StateTurn;
    owned[kMove] = new StateMove;
    owned[kFlick] = new StateFlick;
    owned[kAttack] = new StateAttack;
    owned[kFixStay] = new StateFixStay;
    owned[kFixAppear] = new StateFixAppear;
    owned[kFixHide] = new StateFixHide;
    owned[kFixWait] = new StateFixWait;
    owned[kFixTurn] = new StateFixTurn;
    owned[kFixAttack] = new StateFixAttack;
    owned[kFixFlick] = new StateFixFlick;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table must be sized before states are registered into it. Registering hands over no
    // ownership; the destructor still frees the states through owned.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Kabuto
