// The KumaKoderede's seven states: it waits, walks to its place beside its
// leader, chases and bites, shakes off, dies or is pressed flat. A state
// that decides to leave stores its next state and asks the animation to
// stop; the end key (1000) makes the move.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/KumaKoderede.h"

namespace Game::KumaKoderede {

namespace {

namespace Motion {
// Indexes handed to startMotion. Both "walk" and "walkpath" play kWalk, and kMiss has no state of
// its own: "attack" starts it when a bite catches nothing.
constexpr int kBite = 0;
constexpr int kDead = 1;
constexpr int kFlick = 2;
constexpr int kWalk = 3;
constexpr int kPress = 4;
constexpr int kWait = 6;
constexpr int kMiss = 8;
} // namespace Motion

namespace Key {
// What a key number means depends on the motion that is playing: 2 is a sound cue in "wait", the
// bite in "attack" and the shake in "flick".
constexpr int kStep = 2;
constexpr int kBite = 2;
constexpr int kShake = 2;
constexpr int kGulp = 3;
} // namespace Key

// Animation speeds for setAnimSpeed, not walking speeds. A state that may raise the speed puts the
// normal one back in its cleanup, so the next motion does not start fast.
constexpr float kKoNormalSpeed = 30.0f;
constexpr float kKoPathSpeed = 45.0f;
constexpr float kKoHurrySpeed = 60.0f;
constexpr float kKoDegToRad = kPi / 180.0f;
constexpr uint32_t kWaitSound = 0x596A;

// The cast is unchecked, so these states may run only on an Obj of this species.
Obj& ko(EnemyBase* e) { return *static_cast<Obj*>(e); }
const EnemyParmsBase::Parms& param(const Obj& o) { return o.enemyParms()->general; }

// Stops the walk but leaves the vertical part of the target velocity as it is.
void koStand(Obj& o) {
    o.targetVelocity.x = 0.0f;
    o.targetVelocity.z = 0.0f;
}

// Changes no state by itself. The calling state keeps running until its end key, and another
// koPend before then replaces the choice, so the last decision wins.
void koPend(Obj& o, StateID next) {
    o.nextState = next;
    o.stopMotion();
}

// Like koPend, but also speeds up what is left of the motion, so that the end key and with it the
// bite come sooner.
void koGoTo(Obj& o, StateID next) {
    koPend(o, next);
    o.setAnimSpeed(kKoHurrySpeed);
}

// Whether a KumaKoderede's machine already said that an end key found no
// next state: once for the species.
bool& koNoStateSaid() {
    static bool said = false;
    return said;
}

// The species-wide flag is merged into this machine before the move and copied back after it. Both
// steps are needed: the first silences a machine when another has already reported, the second
// passes on what this one reported during transitTo.
void koTransitOnEnd(Obj& o) {
    if (!o.endEvent()) return;
    o.fsm->reportedNoState = o.fsm->reportedNoState || koNoStateSaid();
    o.transitTo(o.nextState);
    koNoStateSaid() = o.fsm->reportedNoState;
}

// Yaw is measured from +z towards +x, hence x before z in the arctangent; koWalkVelocity relies on
// the same convention. A point straight along +x gives a wanted angle of pi/2. The result is in
// radians, relative to the facing direction.
float koAngleTo(const Obj& o, const Vector3f& point) {
    const float wanted = normalizeAngle(tableAtan2(point.x - o.position.x, point.z - o.position.z));
    return angleDifference(wanted, o.faceDir);
}

// Turns by this frame's share and hands back turnToward's angle, which "walk" uses for its reach
// test and its slow-down in place of a separate koAngleTo.
float koTurnTowards(Obj& o, const Vector3f& point) {
    const EnemyParmsBase::Parms& p = param(o);
    return EnemyFunc::turnToward(&o, point, p.turnSpeedRate.value, p.turnSpeedMax.value, EnemyFunc::frameRatio());
}

// Needs both distance and angle. The distance includes height and is compared squared, with the
// limit itself outside: at a range of 50, an offset of (30, 0, 40) gives 2500 < 2500 and fails.
// The angle d is in radians while the parameter is in degrees, and its limit counts as in reach.
bool koInReach(const Obj& o, Creature* t, float d) {
    const EnemyParmsBase::Parms& p = param(o);
    const Vector3f v = t->getPosition() - o.position;
    const float range = p.attackRange.value;
    return v.x * v.x + v.y * v.y + v.z * v.z < range * range && std::fabs(d) <= p.attackAngle.value * kKoDegToRad;
}

// Ignores height, unlike koInReach, so a place up or down a slope still counts. The comparison is
// strict: a home radius of 0 would never be reached.
bool atPlace(const Obj& o, const Vector3f& place) {
    const float dx = place.x - o.position.x;
    const float dz = place.z - o.position.z;
    const float home = param(o).homeRadius.value;
    return dx * dx + dz * dz < home * home;
}

// Where to go without a target: waiting without a leader or at its place,
// walking to its place otherwise.
StateID placeDecision(Obj& o) {
    Vector3f* place = o.getFollowPosition();
    if (!place || atPlace(o, *place)) return kWait;
    return kWalkPath;
}

// The end-key decision of "attack" and "flick".
void koDecide(Obj& o) {
    // Shaking off comes before any target, and a target before the place beside the leader. The
    // moves are made at once instead of pended, because the caller has already seen the end key.
    if (EnemyFunc::shouldFlick(&o, false)) {
        o.transitTo(kFlick);
        return;
    }
    if (Creature* t = o.findTarget()) {
        o.transitTo(koInReach(o, t, koAngleTo(o, t->getPosition())) ? kAttack : kWalk);
        return;
    }
    o.transitTo(placeDecision(o));
}

// Once the animation has been asked to stop, the body stands still while the motion plays out.
// Otherwise it moves the way it faces: facing 0 at speed 60 gives x 0 and z 60, with y kept.
void koWalkVelocity(Obj& o, float speed) {
    if (o.isStopMotion()) {
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    o.targetVelocity = Vector3f(std::sin(o.faceDir) * speed, o.targetVelocity.y, std::cos(o.faceDir) * speed);
}

struct KoState : EnemyState<StateID> {
    KoState(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// Id and name are parameters because "press" derives from this state and shares its exec. The kill
// waits for the end key so that the motion is seen to its end.
struct KoStateDead : KoState {
    explicit KoStateDead(StateID id = kDead, const char* stateName = "dead") : KoState(id, stateName) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.becomeCarcass();
        koStand(o);
        o.startMotion(Motion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (ko(e).endEvent()) e->kill(nullptr);
    }
};

// Replaces the whole init of "dead", so noteFirstDeath is not called here. Life is set to zero
// because, unlike the moves to "dead" in this file, this entry does not test it first.
struct KoStatePress : KoStateDead {
    KoStatePress() : KoStateDead(kPress, "press") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.life = 0.0f;
        o.becomeCarcass();
        koStand(o);
        o.startMotion(Motion::kPress, nullptr);
    }
};

struct KoStateWait : KoState {
    KoStateWait() : KoState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.statusFlags |= EnemyBase::HoldStill;
        // Clears the choice left by the previous state; otherwise this motion's end key could act
        // on a stale one.
        o.nextState = noStateId<StateID>();
        koStand(o);
        o.startMotion(Motion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ko(e);
        // Death does not wait for the end key. The return matters: transitTo has already left this
        // state, and the rest of exec must not run for it.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.transitTo(kFlick);
            return;
        }
        if (Creature* t = o.findTarget())
            koPend(o, koInReach(o, t, koAngleTo(o, t->getPosition())) ? kAttack : kWalk);
        else if (o.getFollowPosition())
            koPend(o, kWalkPath);
        // Covers each choice pended above: as soon as a stop is asked for, the rest of the waiting
        // motion is hurried through. With neither target nor place nothing new is pended, and an
        // earlier choice stands.
        if (o.isStopMotion()) o.setAnimSpeed(kKoHurrySpeed);
        if (o.keyEvent(Key::kStep) && o.soundObj) o.soundObj->startSound(kWaitSound);
        koTransitOnEnd(o);
    }
    // Undoes the HoldStill set in init and the hurry from exec, whichever way the state is left.
    void cleanup(EnemyBase* e) override {
        e->releaseHoldStill();
        e->setAnimSpeed(kKoNormalSpeed);
    }
};

struct KoStateAttack : KoState {
    KoStateAttack() : KoState(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.nextState = noStateId<StateID>();
        koStand(o);
        o.setBattleStateCautious();
        o.startMotion(Motion::kBite, nullptr);
    }
    // Pends nothing: the bite motion always runs to its end key unless life runs out, and koDecide
    // picks the next state there.
    void exec(EnemyBase* e) override {
        Obj& o = ko(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (o.keyEvent(Key::kBite)) bite(o);
        // The gulp follows the bite as a separate key: bite() has the Zibbi swallowed, and only
        // this key has them eaten.
        if (o.keyEvent(Key::kGulp)) EnemyFunc::eatZibbi(&o, o.koParms().proper.whiteDamage.value);
        if (o.endEvent()) koDecide(o);
    }
    // Hits captains, swallows Zibbi, then shakes off those that cling. Only the first two count as
    // a catch; with a sum of 0 the miss motion replaces the bite, and exec then waits for that
    // motion's end key.
    static void bite(Obj& o) {
        const EnemyParmsBase::Parms& p = param(o);
        const int captains =
            EnemyFunc::attackNavi(&o, p.attackHitRange.value, p.attackHitAngle.value, p.attackPower.value, nullptr);
        const int zibbis = EnemyFunc::swallowZibbi(&o);
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
        if (captains + zibbis == 0)
            o.startMotion(Motion::kMiss, nullptr);
        else
            EnemyFunc::noteFirstAttack(&o);
    }
    // Matches the cautious battle state set in init, so a death in mid-bite restores it too.
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct KoStateFlick : KoState {
    KoStateFlick() : KoState(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.nextState = noStateId<StateID>();
        koStand(o);
        o.startMotion(Motion::kFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ko(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (o.keyEvent(Key::kShake)) {
            const EnemyParmsBase::Parms& p = param(o);
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            // Cleared at the shake key and not on entry, so a flick cut short by death leaves the
            // count alone.
            o.shakeHitCount = 0.0f;
        }
        if (o.endEvent()) koDecide(o);
    }
};

struct KoStateWalk : KoState {
    KoStateWalk() : KoState(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ko(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.transitTo(kFlick);
            return;
        }
        float speed = param(o).moveSpeed.value;
        if (Creature* t = o.findTarget()) {
            const float d = koTurnTowards(o, t->getPosition());
            // A target in reach pends the bite in a hurry. One outside the attack angle halves the
            // speed, which tightens the turn: at 30 degrees (about 0.52 radians) an angle of 0.7
            // turns a speed of 60 into 30. One ahead but too far is chased at full speed.
            if (koInReach(o, t, d))
                koGoTo(o, kAttack);
            else if (std::fabs(d) > param(o).attackAngle.value * kKoDegToRad)
                speed *= 0.5f;
        } else {
            koPend(o, placeDecision(o));
        }
        // Runs after the decisions, so that a stop asked for in this frame can already hold the
        // body still.
        koWalkVelocity(o, speed);
        koTransitOnEnd(o);
    }
    void cleanup(EnemyBase* e) override { e->setAnimSpeed(kKoNormalSpeed); }
};

struct KoStateWalkPath : KoState {
    KoStateWalkPath() : KoState(kWalkPath, "walkpath") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ko(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWalk, nullptr);
        o.setAnimSpeed(kKoPathSpeed);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ko(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (EnemyFunc::shouldFlick(&o, true)) {
            o.transitTo(kFlick);
            return;
        }
        // A target comes before the place even on the way there. Only the bite is hurried; the
        // change to "walk" plays out at the path speed.
        if (Creature* t = o.findTarget()) {
            if (koInReach(o, t, koAngleTo(o, t->getPosition())))
                koGoTo(o, kAttack);
            else
                koPend(o, kWalk);
        } else if (Vector3f* place = o.getFollowPosition()) {
            if (atPlace(o, *place))
                koPend(o, kWait);
            else
                koTurnTowards(o, *place);
        } else {
            koPend(o, kWait);
        }
        // "walkpath" walks at the search height's value.
        koWalkVelocity(o, param(o).searchHeight.value);
        koTransitOnEnd(o);
    }
    void cleanup(EnemyBase* e) override { e->setAnimSpeed(kKoNormalSpeed); }
};

} // namespace

// Each state sits at the index of its own StateID. A new state needs an entry here as well, since
// init registers the whole array.
FSM::FSM() {
    machineName = "KumaKoderede::FSM";
    owned[kDead] = new KoStateDead;
    owned[kPress] = new KoStatePress;
    owned[kWait] = new KoStateWait;
    owned[kAttack] = new KoStateAttack;
    owned[kFlick] = new KoStateFlick;
    owned[kWalk] = new KoStateWalk;
    owned[kWalkPath] = new KoStateWalkPath;
}

// The machine owns its states from construction to here; init only registers them and hands
// nothing over.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::KumaKoderede
