// The Ujinko's states: buried, coming up and digging in; following, the
// three moves onto a bridge, chewing it and walking home; the male's bite
// and meal; crushed and dead.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Ujinko.h"
#include "sysMath.h"

namespace Game::Ujinko {

namespace {

namespace UjinkoMotion {
// Motion numbers for startMotion. kStay serves both lying buried and coming up, and kWalk is
// shared by the states that use WalkingState's own init.
constexpr int kDead = 0;
constexpr int kPress = 1;
constexpr int kStay = 2;
constexpr int kDive = 3;
constexpr int kWalk = 4;
constexpr int kAttack1 = 5;
constexpr int kAttack2 = 6;
constexpr int kEat = 7;
} // namespace UjinkoMotion

namespace UjinkoKey {
// What a key means depends on the motion playing: kSecond breaks the bridge in attack1, sets
// StoneDeferred in attack2 and eats the catch in the meal.
constexpr int kSecond = 2;
constexpr int kThird = 3;
constexpr int kBite = 4;
} // namespace UjinkoKey

// An unchecked cast: this machine may only be run on a Body.
Body& uji(EnemyBase* e) { return *static_cast<Body*>(e); }

void standStill(Body& b) { b.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

float walkSpeed(Body& b) { return b.general().moveSpeed.value; }

// With a territory radius of 200, a body 250 from home walks back and one at exactly 200 goes on
// moving.
StateID awayOrMove(Body& b) { return b.distanceFromHome() > b.general().territoryRadius.value ? kGoHome : kMove; }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// The motion is a parameter so that being crushed can reuse the whole sequence. The body is killed
// only at the end event, so the motion given here must reach its end.
struct StateDead : State {
    StateDead(StateID id = kDead, const char* stateName = "dead", int motion_ = UjinkoMotion::kDead)
        : State(id, stateName), motion(motion_) {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        b.becomeCarcass();
        b.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        standStill(b);
        b.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&b);
    }
    void exec(EnemyBase* e) override {
        if (uji(e).endEvent()) e->kill(nullptr);
    }
    int motion;
};

struct StatePress : StateDead {
    StatePress() : StateDead(kPress, "press", UjinkoMotion::kPress) {}
    void init(EnemyBase* e, void* arg) override {
        // A crushed body may still have life left, so it is spent before the shared death set-up
        // runs.
        e->life = 0.0f;
        StateDead::init(e, arg);
    }
};

// While buried the body can't be touched, hurt or seen. Whatever init switches off for that,
// cleanup has to switch on again, except the life gauge, which kAppear brings back.
struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        b.setAppearDelay();
        b.setCollisionActive(false);
        b.statusFlags |= EnemyBase::NoInterrupt | EnemyBase::Invincible;
        b.hidden = true;
        b.constraintOn();
        standStill(b);
        b.statusFlags &= ~uint32_t(EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix);
        b.statusFlags |= EnemyBase::NoDraw;
        b.startMotion(UjinkoMotion::kStay, nullptr);
        b.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Body& b = uji(e);
        // Searched before the test, so a bridge found now can bring the body up in the same
        // update.
        b.updateBridgeSearch();
        if (b.appearTest()) b.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Body& b = uji(e);
        b.setCollisionActive(true);
        b.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt | EnemyBase::Invincible | EnemyBase::NoDraw);
        b.hidden = false;
        b.constraintOff();
        b.statusFlags |= EnemyBase::CalcModelMatrix;
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        b.resetForAppear();
        b.constraintOn();
        b.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::LifeGauge;
        standStill(b);
        b.setBattleStateCautious();
        b.startMotion(UjinkoMotion::kStay, nullptr);
        b.createAppearEffect();
    }
    void exec(EnemyBase* e) override {
        Body& b = uji(e);
        if (!b.endEvent()) return;
        // Only the female heads for a bridge from here. The male goes to kMove even when it has
        // one, because hunt looks for prey first and turns to the bridge when none is in view.
        if (b.life <= 0.0f) {
            b.transitTo(kDead);
        } else if (!b.kind.male && b.hasBridgeStages()) {
            b.transitTo(b.chooseBridgeApproach());
        } else {
            b.transitTo(kMove);
        }
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
    }
};

// NoInterrupt and the constraint are dropped in cleanup, but kStay sets both again as it begins,
// so they hold on through the burial.
struct StateDive : State {
    StateDive() : State(kDive, "dive") {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        b.constraintOn();
        b.statusFlags |= EnemyBase::NoInterrupt;
        standStill(b);
        b.setBattleStateAggressive();
        b.startMotion(UjinkoMotion::kDive, nullptr);
        b.createHideEffect();
    }
    void exec(EnemyBase* e) override {
        if (uji(e).endEvent()) uji(e).transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
    }
};

// The walking states (move, the three bridge moves, home) and the chewing:
// hurt by water (not while chewing), dead at once when the life is spent,
// else the next state at the animation's end.
struct WalkingState : State {
    WalkingState(StateID id, const char* stateName, bool wet_ = true) : State(id, stateName), wet(wet_) {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        // Forgets the choice left by the state before, which would otherwise be taken at this
        // animation's end.
        b.nextState = noStateId<StateID>();
        b.startMotion(UjinkoMotion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Body& b = uji(e);
        if (wet) b.takeWaterDamage();
        // Runs before the life check, so death overrides whatever was just decided. It also runs
        // on each update while the animation winds down, so a decision has to bear being made
        // again.
        decide(b);
        if (b.life <= 0.0f) {
            b.transitTo(kDead);
            return;
        }
        if (b.endEvent()) b.transitToNext();
    }
    virtual void decide(Body& b) = 0;
    // False only for chewing, which takes no water damage.
    bool wet;
};

struct StateMove : WalkingState {
    StateMove() : WalkingState(kMove, "move") {}
    void decide(Body& b) override { b.kind.male ? hunt(b) : follow(b); }

    // The female follows what it saw until one of its three rules drops it.
    static void follow(Body& b) {
        // A bridge outranks the creature being followed, even one close by.
        if (b.hasBridgeStages()) {
            b.finishWith(b.chooseBridgeApproach());
            return;
        }
        Creature* target = b.targetCreature;
        if (!target || !target->isAlive()) {
            b.finishWith(kGoHome);
            return;
        }
        const EnemyParmsBase::Parms& g = b.general();
        const Vector3f at = target->getPosition();
        // Taken before steering, which may turn the body, so it shows how far off the target was
        // at the start of this update.
        const float before = angleDifference(tableAtan2(at.x - b.position.x, at.z - b.position.z), b.faceDir);
        BridgeWalk::steerToward(b, at, walkSpeed(b));
        const float dx = at.x - b.position.x;
        const float dz = at.z - b.position.z;
        const float d2 = dx * dx + dz * dz;
        // Distances are compared squared and on the flat. Both radii must be passed, so the larger
        // one counts: with 50 and 200, a target 150 away is kept.
        const bool strayed = d2 > g.privateRadius.value * g.privateRadius.value &&
                             d2 > g.sightRadius.value * g.sightRadius.value &&
                             std::fabs(at.y - b.position.y) < g.sightHeight.value;
        // The view distance read as degrees, as the rule was written.
        const bool turnedAway = std::fabs(before) > g.sightRadius.value * kPi / 180.0f;
        // Only the target is dropped here; the next update finds it null and finishes with
        // kGoHome.
        if (strayed || turnedAway || b.distanceFromHome() > g.territoryRadius.value) b.targetCreature = nullptr;
    }

    // The male goes for the nearest in view and bites when close and faced.
    static void hunt(Body& b) {
        const EnemyParmsBase::Parms& g = b.general();
        Creature* found = b.findInView();
        if (!found) {
            b.finishWith(b.hasBridgeStages() ? b.chooseBridgeApproach() : kGoHome);
            return;
        }
        // Chosen afresh on each update, so the male switches to whatever is nearest instead of
        // keeping to one target.
        b.targetCreature = found;
        const Vector3f at = found->getPosition();
        BridgeWalk::steerToward(b, at, walkSpeed(b));
        // Measured after steering, unlike in follow, so the turn just made counts towards facing
        // the prey.
        const float toward = angleDifference(tableAtan2(at.x - b.position.x, at.z - b.position.z), b.faceDir);
        // The order matters: prey in reach and faced is bitten even outside the territory, and
        // only then does distance from home call the male back. The last cone search catches
        // another creature in reach when the chosen one isn't. The angle is in degrees, so 90
        // becomes about 1.57 before the comparison.
        if (distance3D(b.position, at) < g.attackRange.value &&
            std::fabs(toward) <= g.attackAngle.value * kPi / 180.0f) {
            b.finishWith(kAttack2);
        } else if (b.distanceFromHome() > g.territoryRadius.value) {
            b.finishWith(kGoHome);
        } else if (b.findInCone(g.attackAngle.value, g.attackRange.value)) {
            b.finishWith(kAttack2);
        }
    }
};

// Beside, to the centre, onto the top: each hands on to the next on arrival.
struct BridgeMoveState : WalkingState {
    using Step = bool (Body::*)();
    BridgeMoveState(StateID id, const char* stateName, Step step_, StateID arrived_)
        : WalkingState(id, stateName), step(step_), arrived(arrived_) {}
    // Prey is checked first, then whether the bridge still has stages, and only then is the step
    // run, so the body doesn't move towards a bridge it is giving up.
    void decide(Body& b) override {
        if (b.kind.male && b.findInView()) {
            b.finishWith(kMove);
        } else if (!b.hasBridgeStages()) {
            b.finishWith(kGoHome);
        } else if ((b.*step)()) {
            b.finishWith(arrived);
        }
    }
    // Moves the body when called and returns true on arrival; it is run at most once per decide.
    Step step;
    StateID arrived;
};

struct StateGoHome : WalkingState {
    StateGoHome() : WalkingState(kGoHome, "gohome") {}
    void decide(Body& b) override {
        const EnemyParmsBase::Parms& g = b.general();
        // The male's search takes the attack range as its angle and the
        // attack angle as its range, the reverse of the move's.
        if (b.kind.male && b.findInCone(g.attackRange.value, g.attackAngle.value)) {
            // No step towards home is taken in an update that finds prey. Bridges aren't looked at
            // on the way back by either kind.
            b.finishWith(kAttack2);
            return;
        }
        EnemyFunc::walkToPosition(&b, b.homePosition, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
        // Tested after the step, and height counts in the distance, so a body well above or below
        // its home spot isn't there yet.
        if (b.distanceFromHome() < g.homeRadius.value) b.finishWith(kDive);
    }
};

struct StateAttack1 : WalkingState {
    StateAttack1() : WalkingState(kAttack1, "attack1", false) {}
    // Replaces the base init, which would start the walk, and so has to clear nextState itself.
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        standStill(b);
        b.startMotion(UjinkoMotion::kAttack1, nullptr);
        b.nextState = noStateId<StateID>();
        b.createEatEffect();
    }
    // It keeps steering onto the bridge's end while it chews.
    void decide(Body& b) override {
        if (b.kind.male && b.findInView()) {
            // nextState is set directly, without finishWith, so the chewing motion isn't cut short
            // and the choice is taken at its own end. It is made anew on each update, and the last
            // one counts.
            b.nextState = kMove;
        } else if (!b.hasBridgeStages()) {
            b.nextState = kGoHome;
        } else {
            // Still in place, the state enters itself again for another round of chewing; pushed
            // off, it walks back to the top first.
            b.nextState = b.moveToTop() ? kAttack1 : kMoveTop;
        }
        // One break for each such key in the motion. The stages are asked about again because the
        // branches above only choose the next state.
        if (b.keyEvent(UjinkoKey::kSecond) && b.hasBridgeStages()) {
            b.breakBridge();
            EnemyFunc::noteFirstAttack(&b);
        }
    }
};

struct StateAttack2 : State {
    StateAttack2() : State(kAttack2, "attack2") {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        b.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        standStill(b);
        b.startMotion(UjinkoMotion::kAttack2, nullptr);
    }
    void exec(EnemyBase* e) override {
        Body& b = uji(e);
        b.takeWaterDamage();
        // StoneDeferred is held just between the second and third keys; cleanup clears it too, in
        // case the state is left in between.
        if (b.keyEvent(UjinkoKey::kSecond)) b.statusFlags |= EnemyBase::StoneDeferred;
        if (b.keyEvent(UjinkoKey::kThird)) b.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (b.keyEvent(UjinkoKey::kBite)) bite(b);
        if (!b.endEvent()) return;
        // Checked only at the end event, so a male whose life runs out during the attack still
        // finishes the motion, bite included.
        if (b.life <= 0.0f) {
            b.transitTo(kDead);
        } else if (b.firstSticker) {
            b.transitTo(kEat);
        } else {
            // Nothing stuck to the body means there is no meal, so it goes on hunting or heads
            // home.
            b.transitTo(awayOrMove(b));
        }
    }
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }

    // Hitting a navi and swallowing zibbis both count for the first-attack note, but whether kEat
    // follows rests on firstSticker, not on this sum.
    static void bite(Body& b) {
        const EnemyParmsBase::Parms& g = b.general();
        const int bitten =
            EnemyFunc::attackNavi(&b, g.attackHitRange.value, g.attackHitAngle.value, g.attackPower.value, nullptr);
        const int swallowed = EnemyFunc::swallowZibbi(&b);
        if (bitten + swallowed > 0) EnemyFunc::noteFirstAttack(&b);
    }
};

struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void*) override {
        Body& b = uji(e);
        standStill(b);
        b.startMotion(UjinkoMotion::kEat, nullptr);
    }
    void exec(EnemyBase* e) override {
        Body& b = uji(e);
        b.takeWaterDamage();
        // Unlike in the attack, spent life ends the meal at once, so a male that dies before the
        // second key doesn't get to eat.
        if (b.life <= 0.0f) {
            b.transitTo(kDead);
            return;
        }
        if (b.keyEvent(UjinkoKey::kSecond)) {
            // Comes after the life check, so any life lost by eating is noticed no sooner than the
            // next update.
            EnemyFunc::eatZibbi(&b, b.whiteZibbiDamage());
            b.createPkateEffect();
        }
        if (b.endEvent()) b.transitTo(awayOrMove(b));
    }
};

} // namespace

// kAttack2 serves as the female's count, which works only while kAttack2 and kEat stay last in
// StateID. The female must never be sent to either; the paths to them are kept behind the male
// flag.
FSM::FSM(bool male) : stateCount(male ? kStateCount : kAttack2) {
    machineName = male ? "Ujib::FSM" : "Ujia::FSM";
    owned[kDead] = new StateDead;
    owned[kPress] = new StatePress;
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDive] = new StateDive;
    owned[kMove] = new StateMove;
    // The three moves form a chain, side to centre to top to chewing. Each differs only in the
    // Body step it runs and the state it hands on to.
    owned[kMoveSide] = new BridgeMoveState(kMoveSide, "moveside", &Body::moveAlongSide, kMoveCentre);
    owned[kMoveCentre] = new BridgeMoveState(kMoveCentre, "movecentre", &Body::moveToCentre, kMoveTop);
    owned[kMoveTop] = new BridgeMoveState(kMoveTop, "movetop", &Body::moveToTop, kAttack1);
    owned[kGoHome] = new StateGoHome;
    owned[kAttack1] = new StateAttack1;
    if (male) {
        owned[kAttack2] = new StateAttack2;
        owned[kEat] = new StateEat;
    }
}

FSM::~FSM() {
    // Goes over every slot, not just the first stateCount. Deleting null does nothing, so slots
    // the female doesn't fill have to be null.
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(stateCount);
    // Every slot below stateCount must be filled by now, which is why a new state needs its entry
    // in the constructor.
    for (int i = 0; i < stateCount; ++i) registerState(owned[i]);
}

} // namespace Game::Ujinko
