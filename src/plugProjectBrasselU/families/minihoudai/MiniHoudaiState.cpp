// The MiniHoudai's eleven states: death and rebirth, losing a target, the
// attack, the shake-off, and turning and walking toward a target, home or
// the route. A state chooses while its animation plays and switches at the
// animation's end.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/MiniHoudai.h"
#include "Game/RumbleMgr.h"
#include "Game/CameraMgr.h"
#include "SysShape/AnimMgr.h"
#include "sysMath.h"

namespace Game::MiniHoudai {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
// The key events of its animations, by what each marks.
namespace Key {
constexpr int kFirstFootSmoke = 0;  // walking: the first foot's smoke
constexpr int kSecondFootSmoke = 2; // walking: the second foot's smoke
constexpr int kDeathImpact = 2;     // dead: the body hits the ground
constexpr int kDeathBounce = 3;     // dead: the smaller bounce after
constexpr int kShakeOff = 2;        // rebirth, and the flick: the clinging Zibbis fly
constexpr int kRebirthLand = 3;     // rebirth: back on its feet
constexpr int kAimHold = 2;         // attack: holds while the cannon aims
constexpr int kCharge = 3;          // attack: the charge's smoke
constexpr int kFire = 4;            // attack: the volley
constexpr int kReturnHold = 5;      // attack: holds while the cannon returns
} // namespace Key

// The sound of its death's impact.
constexpr uint32_t kDeathImpactSound = 0x596b;
// Its animations, by the state that plays them.
namespace Motion {
constexpr int kWalk = 0;
constexpr int kLost = 1;
constexpr int kTurn = 2;
constexpr int kAttack = 3;
constexpr int kFlick = 4;
constexpr int kDead = 5;
constexpr int kRebirth = 7;
} // namespace Motion
constexpr int kMiniHoudaiStateBothPlayers = 2;
// 45 degrees to either side of the heading: the route and home choices walk within it and turn in
// place outside it.
constexpr float kQuarterTurn = kPi / 4.0f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr uint32_t kShakeOffFlag = EnemyBase::StoneDeferred;

const EnemyParmsBase::Parms& common(Obj& e) { return e.enemyParms()->general; }

Obj& mini(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }

// Height is left out, so a slope or a drop adds nothing to the home and sight distances.
float stateFlatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The turn from the heading to the point, in radians. x goes before z, so 0 faces +z, which
// matches move() with its sine for x and cosine for z. With faceDir 0, a point straight along +x
// is a quarter turn away.
float angleTo(Obj& e, const Vector3f& p) {
    return angleDifference(normalizeAngle(tableAtan2(p.x - e.position.x, p.z - e.position.z)), e.faceDir);
}

// Standing exactly at the limit already counts as far.
bool farFromHome(Obj& e, float limit) { return stateFlatDistance(e.position, e.homePosition) >= limit; }

// The turn of the walking states: gentle while the animation is stopping.
float walkingTurn(Obj& e, const Vector3f& p) { return e.isStopMotion() ? e.turnTo(p, 0.01f, 1.0f) : e.turnTo(p); }

// Only records the choice and asks the animation to stop; the state changes when kAnimEnd arrives.
// Callers repeat this from frame to frame and the last choice before the end wins: a walk chosen
// now gives way to kDead if the creature dies in the next frame.
void stopWith(Obj& e, StateID next) {
    e.nextState = next;
    e.stopMotion();
}

// The parameter is in degrees: 30 gives about 0.52 rad to either side. Within that the target is
// walked at, outside it the creature turns first.
StateID walkChoice(Obj& e, const Vector3f& target) {
    return std::fabs(angleTo(e, target)) <= common(e).attackAngle.value * kDegToRad ? kWalk : kTurn;
}
StateID pathChoice(Obj& e) { return std::fabs(angleTo(e, e.pathTarget)) <= kQuarterTurn ? kWalkPath : kTurnPath; }
StateID homeChoice(Obj& e) { return std::fabs(angleTo(e, e.homePosition)) <= kQuarterTurn ? kWalkHome : kTurnHome; }

bool lost(Obj& e, Creature* target) {
    const EnemyParmsBase::Parms& g = common(e);
    const Vector3f p = target->getPosition();
    // Being inside either radius keeps a target from being lost by distance; it has to be beyond
    // both.
    const float d = stateFlatDistance(e.position, p);
    if (d > g.privateRadius.value && d > g.sightRadius.value && std::fabs(p.y - e.position.y) < g.sightHeight.value)
        return true;
    // Near or far, a target outside the view angle is lost as well.
    return std::fabs(angleTo(e, p)) > e.getViewAngle() * kDegToRad;
}

// After an animation: dead, shake-off, strayed, a shot, a target, the
// route when home, else home. The rebirth skips the home tests and the
// shake-off may not choose itself.
StateID choiceA(Obj& e, bool homeTests, bool flickTest) {
    // The first test that holds decides, so the order of these lines is the order of priority.
    if (e.isDead()) return kDead;
    if (flickTest && EnemyFunc::shouldFlick(&e, false)) return kFlick;
    // Straying past the territory outranks any target, so an enemy in sight cannot hold the
    // creature out there.
    if (homeTests && farFromHome(e, common(e).territoryRadius.value)) return homeChoice(e);
    if (e.findAttackTarget()) return kAttack;
    if (Creature* target = e.searchTarget()) return walkChoice(e, target->getPosition());
    // Between the home range and the territory's edge, home comes only after the search for a
    // target. With radii of 50 and 300, a creature 100 from home passes the territory test above
    // and, finding no target, goes home from here.
    if (!homeTests || !farFromHome(e, common(e).homeRadius.value)) return pathChoice(e);
    return homeChoice(e);
}

// One shake for three groups: the Zibbis clinging to it, by shakeRate, then the Zibbis and the
// captains near it, by shakeRange. Force and damage are the same for all three, and the hit count
// starts again from zero.
void shakeOff(Obj& e) {
    const EnemyParmsBase::Parms& g = common(e);
    EnemyFunc::flickStickZibbi(&e, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f);
    EnemyFunc::flickNearbyZibbi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f);
    EnemyFunc::flickNearbyNavi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f);
    e.statusFlags |= kShakeOffFlag;
    e.shakeHitCount = 0.0f;
}

// The walking states move ahead unless stopping or fixed in place.
void move(Obj& e) {
    // Stopping clears the whole velocity, y included, while walking keeps y as it was.
    if (e.isStopMotion() || e.isFixed()) {
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float speed = common(e).moveSpeed.value;
    e.targetVelocity = Vector3f(speed * tableSin(e.faceDir), e.targetVelocity.y, speed * tableCos(e.faceDir));
}

// Has to be the last call of a walking state's exec, since it changes the state at the animation's
// end. Coming after the tests, it also takes a choice made in the same frame.
void walkKeys(Obj& e) {
    const int key = e.keyEvent();
    if (key == Key::kFirstFootSmoke) e.createSmokeS(true);
    if (key == Key::kSecondFootSmoke) e.createSmokeS(false);
    if (key == kAnimEnd) e.machine.transit(&e, e.nextState, nullptr);
}

// nextState is cleared so that a choice left by the previous state cannot be taken for one of this
// state's. Only x and z of the velocity are zeroed; y is kept.
void stillEntry(Obj& e, int anim) {
    e.nextState = noStateId<StateID>();
    e.targetVelocity.x = e.targetVelocity.z = 0.0f;
    e.startMotion(anim, &e);
}

// Without a target: home when strayed beyond the home range, else the path.
void homeOrPath(Obj& e, bool walking) {
    if (farFromHome(e, common(e).homeRadius.value)) {
        walking ? walkingTurn(e, e.homePosition) : e.turnTo(e.homePosition);
        // Repeated on each frame without a target, so walking or turning is judged again from the
        // current heading until the animation ends.
        stopWith(e, homeChoice(e));
    } else {
        walking ? walkingTurn(e, e.pathTarget) : e.turnTo(e.pathTarget);
        stopWith(e, pathChoice(e));
    }
}

struct State : EnemyState<StateID> {
    using EnemyState::EnemyState;
    // The common first tests; true when one chose.
    static bool deadOrFlick(Obj& e, bool reset) {
        // Death is tested before the shake-off, and a true result makes the callers skip their
        // other tests, so nothing later in the frame overwrites the choice.
        if (e.isDead()) {
            stopWith(e, kDead);
            return true;
        }
        if (EnemyFunc::shouldFlick(&e, reset)) {
            stopWith(e, kFlick);
            return true;
        }
        return false;
    }
    // False leaves nextState untouched, and the caller goes on to its next test.
    static bool attack(Obj& e) {
        if (!e.findAttackTarget()) return false;
        stopWith(e, kAttack);
        return true;
    }
};

// No other state is chosen from here: exec never transits, and the end of the animation kills the
// creature.
struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.becomeCarcass();
        e.targetVelocity.x = e.targetVelocity.z = 0.0f;
        e.startMotion(Motion::kDead, &e);
        e.startDeadLightEffect();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        switch (e.keyEvent()) {
        case Key::kDeathImpact:
            e.createDeadEffect();
            e.createBounceEffect(1.0f);
            bossSound(e.soundObj, e.signals, kDeathImpactSound);
            CameraMgr::startVibration(28, kMiniHoudaiStateBothPlayers);
            RumbleMgr::startRumbleAt(11, e.position, kMiniHoudaiStateBothPlayers);
            break;
        case Key::kDeathBounce: e.createBounceEffect(0.75f); break;
        case kAnimEnd: e.kill(nullptr); break;
        default: break;
        }
    }
};

// The shake-off flag goes up in shakeOff at key 2 and comes down at key 3, once the creature is
// back on its feet. Entry clears it too, along with the old target.
struct RebirthState : State {
    RebirthState() : State(kRebirth, "rebirth") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.statusFlags &= ~kShakeOffFlag;
        e.targetCreature = nullptr;
        stillEntry(e, Motion::kRebirth);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        switch (e.keyEvent()) {
        case Key::kShakeOff: shakeOff(e); break;
        case Key::kRebirthLand:
            e.statusFlags &= ~kShakeOffFlag;
            e.createBounceEffect(0.75f);
            break;
        // The home tests are off: however far from home it revives, a creature without a target
        // takes the route.
        case kAnimEnd: transit(&e, choiceA(e, false, true), nullptr); break;
        default: break;
        }
    }
    // Lowers the flag also when the state is left before the landing key.
    void cleanup(EnemyBase* enemy) override { mini(enemy).statusFlags &= ~kShakeOffFlag; }
};

// Forgets the target and plays its animation through. Nothing is tested meanwhile, not even death;
// choiceA judges everything at the end and may find a target again at once.
struct LostState : State {
    LostState() : State(kLost, "lost") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.targetCreature = nullptr;
        stillEntry(e, Motion::kLost);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        if (e.keyEvent() == kAnimEnd) transit(&e, choiceA(e, true, true), nullptr);
    }
};

// The animation holds at key 2 until the cannon is aimed, fires at 4 and
// holds at 5 until the cannon is back at rest.
struct AttackState : State {
    AttackState() : State(kAttack, "attack") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.alertTimer = e.attackTimer = 0.0f;
        e.setBattleStateCautious();
        stillEntry(e, Motion::kAttack);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        MiniHoudaiShotGunMgr& gun = e.shotGun;
        // The timer makes a hold last at least one full frame. The holding key sets it to 0 after
        // this test; in the next frame the test still sees 0 and the timer then grows, so the
        // animation resumes in the second frame at the earliest, once the gun reports that it is
        // done.
        if (e.isFinishMotion() && gun.isAimDone() && e.attackTimer > 0.0f) {
            e.attackTimer = 0.0f;
            e.restartMotion();
        }
        // Handed over in each frame while the gun is aiming, so a change of the aim point is
        // followed during the hold.
        if (gun.isAiming()) gun.setAimPoint(e.aimPoint);
        e.attackTimer += Creature::frameTime();
        // Death or a shake-off may come during a hold, when the animation would not reach its end.
        // The hold is released first and the animation then stopped, so that kAnimEnd arrives and
        // choiceA can pick the next state.
        if (e.isDead() || EnemyFunc::shouldFlick(&e, false)) {
            if (e.isFinishMotion()) e.restartMotion();
            e.stopMotion();
        }
        switch (e.keyEvent()) {
        case Key::kAimHold:
            e.attackTimer = 0.0f;
            e.finishMotion();
            gun.startAim();
            e.startChargeEffect();
            break;
        case Key::kCharge:
            e.createSmokeL();
            e.fadeChargeEffect();
            break;
        case Key::kFire:
            // A stop caused by death holds the volley back if the animation still passes this key;
            // a stop for the shake-off does not.
            if (!(e.isStopMotion() && e.isDead())) gun.fireVolley();
            break;
        case Key::kReturnHold:
            e.attackTimer = 0.0f;
            e.finishMotion();
            // Drops the gun's aimDone, so the second hold lasts until its update() has brought the
            // angle back to rest.
            gun.startReturn();
            break;
        case kAnimEnd: transit(&e, choiceA(e, true, true), nullptr); break;
        default: break;
        }
    }
    // Pairs with the cautious setting in init, so the battle state is restored whichever state
    // comes next.
    void cleanup(EnemyBase* enemy) override { mini(enemy).setBattleStateAggressive(); }
};

struct FlickState : State {
    FlickState() : State(kFlick, "flick") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.alertTimer = 0.0f;
        e.setBattleStateCautious();
        stillEntry(e, Motion::kFlick);
        // One and a half times the 30 that cleanup puts back, so the faster pace does not outlast
        // this state.
        e.setAnimSpeed(45.0f);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        const int key = e.keyEvent();
        if (key == Key::kShakeOff) shakeOff(e);
        // The shake-off test is off here, so one shake-off cannot lead straight into another.
        if (key == kAnimEnd) transit(&e, choiceA(e, true, false), nullptr);
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        e.setBattleStateAggressive();
        e.setAnimSpeed(30.0f);
    }
};

// Turns in place toward a target. While the target is seen but still outside the attack angle no
// choice is made and the turn goes on; without a target, homeOrPath decides.
struct TurnState : State {
    TurnState() : State(kTurn, "turn") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.stuckTimer = 0.0f;
        e.setBattleStateCautious();
        stillEntry(e, Motion::kTurn);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        if (!deadOrFlick(e, false) && !attack(e)) {
            if (Creature* target = e.searchTarget()) {
                e.alertTimer = 0.0f;
                e.turnTo(target->getPosition());
                if (lost(e, target))
                    stopWith(e, kLost);
                else if (walkChoice(e, target->getPosition()) == kWalk)
                    stopWith(e, kWalk);
            } else {
                homeOrPath(e, false);
            }
        }
        // Read after the tests, so a choice made in this very frame is the one taken.
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
    void cleanup(EnemyBase* enemy) override { mini(enemy).setBattleStateAggressive(); }
};

// Turns until home lies within 45 degrees of the heading. A target that is merely seen does not
// divert it; death, the shake-off and an attack target do.
struct TurnHomeState : State {
    TurnHomeState() : State(kTurnHome, "turnhome") {}
    void init(EnemyBase* enemy, void*) override { stillEntry(mini(enemy), Motion::kTurn); }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        if (!deadOrFlick(e, false) && !attack(e)) {
            e.searchTarget();
            e.turnTo(e.homePosition);
            if (homeChoice(e) == kWalkHome) stopWith(e, kWalkHome);
        }
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

// Turns toward the route's next point. Unlike TurnState it does not stay with a target it sees: it
// leaves for kWalk or kTurn, by the angle to that target.
struct TurnPathState : State {
    TurnPathState() : State(kTurnPath, "turnpath") {}
    void init(EnemyBase* enemy, void*) override { stillEntry(mini(enemy), Motion::kTurn); }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        e.setHomeAhead();
        if (!deadOrFlick(e, true) && !attack(e)) {
            if (Creature* target = e.searchTarget()) {
                e.turnTo(target->getPosition());
                stopWith(e, walkChoice(e, target->getPosition()));
            } else {
                e.turnTo(e.pathTarget);
                if (pathChoice(e) == kWalkPath) stopWith(e, kWalkPath);
            }
        }
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

struct WalkState : State {
    WalkState() : State(kWalk, "walk") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.stuckTimer = 0.0f;
        // stillEntry is not used, as it would zero the speed; x and z carry over from the previous
        // state until move() sets them.
        e.nextState = noStateId<StateID>();
        e.setBattleStateCautious();
        e.startMotion(Motion::kWalk, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        if (!deadOrFlick(e, false)) {
            // Past the territory the chase is given up before an attack is considered. With a
            // radius of 300, a creature at 310 goes to kLost, and choiceA then finds the same
            // distance and sends it home, unless death or the shake-off comes first.
            if (farFromHome(e, common(e).territoryRadius.value)) {
                stopWith(e, kLost);
            } else if (!attack(e)) {
                if (Creature* target = e.searchTarget()) {
                    e.alertTimer = 0.0f;
                    walkingTurn(e, target->getPosition());
                    if (lost(e, target))
                        stopWith(e, kLost);
                    else if (walkChoice(e, target->getPosition()) == kTurn)
                        stopWith(e, kTurn);
                } else {
                    homeOrPath(e, true);
                }
            }
        }
        // Reads the stop flag that stopWith may just have affected, so it comes after the choices
        // and before walkKeys, which may change the state.
        move(e);
        walkKeys(e);
    }
    void cleanup(EnemyBase* enemy) override { mini(enemy).setBattleStateAggressive(); }
};

struct WalkHomeState : State {
    WalkHomeState() : State(kWalkHome, "walkhome") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.nextState = noStateId<StateID>();
        e.startMotion(Motion::kWalk, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        if (!deadOrFlick(e, false)) {
            walkingTurn(e, e.homePosition);
            // Back within the home range the walk ends in any case: for an attack, else for a
            // target in sight, else for the route. Farther out, only an attack target or a heading
            // more than 45 degrees off ends it, so a target merely in sight is passed by.
            if (!farFromHome(e, common(e).homeRadius.value)) {
                if (!attack(e)) {
                    if (Creature* target = e.searchTarget())
                        stopWith(e, walkChoice(e, target->getPosition()));
                    else
                        stopWith(e, pathChoice(e));
                }
            } else if (!attack(e) && homeChoice(e) == kTurnHome) {
                stopWith(e, kTurnHome);
            }
        }
        move(e);
        // This state's init does not clear the timer, so time from an earlier walk carries over;
        // WalkState and TurnState zero it when they begin.
        e.stuckTimer += Creature::frameTime();
        walkKeys(e);
    }
};

// Walks the route until the next point lies more than 45 degrees off the heading. Any target seen
// ends the walk, toward kWalk or kTurn by its angle.
struct WalkPathState : State {
    WalkPathState() : State(kWalkPath, "walkpath") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = mini(enemy);
        e.nextState = noStateId<StateID>();
        e.startMotion(Motion::kWalk, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = mini(enemy);
        e.setHomeAhead();
        if (!deadOrFlick(e, true) && !attack(e)) {
            if (Creature* target = e.searchTarget()) {
                walkingTurn(e, target->getPosition());
                stopWith(e, walkChoice(e, target->getPosition()));
            } else {
                walkingTurn(e, e.pathTarget);
                if (pathChoice(e) == kTurnPath) stopWith(e, kTurnPath);
            }
        }
        move(e);
        // Half the rate of the walk home: two seconds on the route add one second to the timer.
        e.stuckTimer += 0.5f * Creature::frameTime();
        walkKeys(e);
    }
};

} // namespace

// The states are local to this file, so a new one comes into play only by being listed here. They
// are made with new and handed to the machine; nothing is kept here to free.
void makeStates(FSM& machine) {
    machine.adopt({new DeadState, new RebirthState, new LostState, new AttackState, new FlickState, new TurnState,
                   new TurnHomeState, new TurnPathState, new WalkState, new WalkHomeState, new WalkPathState});
}

} // namespace Game::MiniHoudai
