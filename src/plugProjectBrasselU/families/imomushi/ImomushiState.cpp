// The Imomushi's states: dead; under the ground, coming up and digging in;
// the crawl to a plant and home; the climb, the meal at the top and the wait
// there; the two falls; and the creature viewer's own small cycle.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Imomushi.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Map/MapMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Imomushi {

namespace {

namespace ImoMotion {
// Motion numbers, separate from the state ids that share some of their names; inside the states a
// plain kDead is the state and ImoMotion::kDead the motion. The stay motion also serves the
// appearing states, and the climb motion the wait on top.
constexpr int kDead = 0;
constexpr int kStay = 1;
constexpr int kDive = 2;
constexpr int kCrawl = 3;
constexpr int kClimb = 4;
constexpr int kFallMove = 5;
constexpr int kFallDive = 6;
constexpr int kAttack = 7;
} // namespace ImoMotion

namespace ImoKey {
constexpr int kBite = 2;
} // namespace ImoKey

constexpr float kSurfaceWait = 6.0f;
// Squared distance: it is at the plant within 30 units on the ground. kWanderArrived2 is squared
// too, about 22.4 units.
constexpr float kAtPlant2 = 900.0f;
constexpr float kLanded = 25.0f;
constexpr float kZukanWait = 5.0f;
constexpr float kZukanStagger = 0.5f;
constexpr float kWanderArrived2 = 500.0f;

Obj& imo(EnemyBase* e) { return *static_cast<Obj*>(e); }

void standStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

float step() { return Creature::frameTime(); }

void crawlTo(Obj& o, const Vector3f& at) {
    const EnemyParmsBase::Parms& g = o.general();
    EnemyFunc::walkToPosition(&o, at, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
}

// The next plant becomes the target; answers whether there is one.
bool retarget(Obj& o) {
    ItemPlant::Plant* plant = o.findPlant();
    // The old target is overwritten even when nothing was found, so after a false answer
    // targetCreature is null.
    o.targetCreature = plant;
    return plant != nullptr;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.becomeCarcass();
        standStill(o);
        o.startMotion(ImoMotion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        // The carcass is removed only once the death motion has ended.
        if (imo(e).endEvent()) e->kill(nullptr);
    }
};

// Buried and out of play: no collision, no drawing, no damage. The cleanup undoes this on the way
// out, except for the life gauge, which StateAppear turns on.
struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.setCollisionActive(false);
        o.hidden = true;
        o.statusFlags &= ~uint32_t(EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix);
        o.statusFlags |= EnemyBase::Invincible | EnemyBase::NoInterrupt | EnemyBase::CullWhenUnseen | EnemyBase::NoDraw;
        o.constraintOn();
        o.stateTimer = 0.0f;
        standStill(o);
        o.startMotion(ImoMotion::kStay, nullptr);
        o.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        o.stateTimer += step();
        // The timer is not reset by a failed try, so after six seconds these tests run every frame
        // until no Zibbi is within the private radius and a plant is found.
        if (o.stateTimer <= kSurfaceWait || EnemyFunc::isThereZibbi(&o, o.general().privateRadius.value)) return;
        if (retarget(o)) o.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = imo(e);
        o.setCollisionActive(true);
        o.hidden = false;
        o.statusFlags &=
            ~uint32_t(EnemyBase::Invincible | EnemyBase::CullWhenUnseen | EnemyBase::NoInterrupt | EnemyBase::NoDraw);
        o.statusFlags |= EnemyBase::CalcModelMatrix;
        o.constraintOff();
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        // It comes up with full life each time, and damage left over from before is thrown away so
        // that it cannot count against the new life.
        o.life = o.general().life.value;
        o.clearPendingDamage();
        o.constraintOn();
        o.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::LifeGauge;
        o.setBattleStateCautious();
        standStill(o);
        o.startMotion(ImoMotion::kStay, nullptr);
        o.createAppearEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        if (!o.endEvent()) return;
        // Damage taken while coming up is judged only here, at the end of the motion.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        // The plant found under the ground may be gone by now, so the search is made again; with
        // none left it digs straight back in.
        o.transitTo(retarget(o) ? kMove : kDive);
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
    }
};

struct StateDive : State {
    StateDive() : State(kDive, "dive") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.constraintOn();
        o.statusFlags |= EnemyBase::NoInterrupt;
        // The target is dropped so that the next time up starts from a new search.
        o.targetCreature = nullptr;
        o.setBattleStateAggressive();
        standStill(o);
        o.startMotion(ImoMotion::kDive, nullptr);
        o.createHideEffect();
    }
    void exec(EnemyBase* e) override {
        if (imo(e).endEvent()) imo(e).transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
    }
};

// Crawls to the target plant and changes over at the end of the motion. Reaching the plant or
// having no target only calls finishWith; from the next frame isStopMotion holds it still until
// the end event.
struct StateMove : State {
    StateMove() : State(kMove, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        // Clears the choice of an earlier state, which transitToNext could otherwise follow.
        o.nextState = noStateId<StateID>();
        o.startMotion(ImoMotion::kCrawl, nullptr);
        o.startSmoke();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (!o.targetPlant()) {
            standStill(o);
            o.finishWith(kGoHome);
        } else if (o.isStopMotion()) {
            standStill(o);
        } else {
            if (!o.plantEdible()) {
                // The plant can be eaten bare or die on the way, so another is looked for without
                // leaving the crawl.
                retarget(o);
            } else if (o.groundDistance2To(o.targetPlant()->getPosition()) < kAtPlant2) {
                o.finishWith(kClimb);
            }
            if (o.targetPlant()) crawlTo(o, o.targetPlant()->getPosition());
        }
        if (!o.endEvent()) return;
        // The berries may go while the motion runs out. It then re-enters this state with whatever
        // the new search gave; if that is nothing, the next exec sends it home.
        if (o.nextState == kClimb && !o.plantEdible()) {
            retarget(o);
            o.transitTo(kMove);
            return;
        }
        o.transitToNext();
    }
    // Fading here covers every way out of the crawl, death included.
    void cleanup(EnemyBase* e) override { imo(e).smokeEffect.fade(); }
};

// No plants are looked for on the way: once it turns home it goes to ground first.
struct StateGoHome : State {
    StateGoHome() : State(kGoHome, "gohome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(ImoMotion::kCrawl, nullptr);
        o.startSmoke();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (o.isStopMotion()) {
            standStill(o);
        } else {
            const float home = o.general().homeRadius.value;
            // The radius is squared to match the squared distance, which saves a square root.
            if (o.groundDistance2To(o.homePosition) < home * home) o.finishWith(kDive);
            crawlTo(o, o.homePosition);
        }
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase* e) override { imo(e).smokeEffect.fade(); }
};

struct StateClimb : State {
    StateClimb() : State(kClimb, "climb") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.nextState = noStateId<StateID>();
        o.smoothPlacement = true;
        o.placementStarted = false;
        o.anchorX = o.position.x;
        o.anchorZ = o.position.z;
        // With no stem tube to hold, it stays unstuck and the first exec drops it into the fall.
        o.attachToTube(o.firstStemPart());
        standStill(o);
        o.startMotion(ImoMotion::kClimb, nullptr);
        // Up starts as the facing direction and forward as its opposite. The 0.01 keeps the two
        // from being exactly opposite, which would leave no side axis: for heading 0, up (0, 0.01,
        // 1) and forward (0, 0, -1) have the cross product (-0.01, 0, 0), and that can be
        // normalised.
        o.upVector = Vector3f(tableSin(o.faceDir), 0.01f, tableCos(o.faceDir));
        o.forwardVector = Vector3f(-tableSin(o.faceDir), 0.0f, -tableCos(o.faceDir));
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        if (o.life <= 0.0f) {
            // It cannot die on the stem: the fall comes first, and FallState sends it to kDead
            // after landing.
            o.transitTo(kFallDive);
            return;
        }
        if (o.plantGone() || !o.isStickTo()) {
            o.transitTo(kFallMove);
            return;
        }
        if (!o.isStopMotion()) climb(o);
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase* e) override {
        // It lets go on every way out. When the next state is the meal, TopState takes hold of the
        // top part anew.
        if (e->isStickTo()) e->endStick();
    }
    static void climb(Obj& o) {
        o.targetVelocity = o.climbAxis * o.proper().climbSpeed.value;
        const float s = o.tubeRatio();
        // Within one unit of the tube's end it changes to the next. For a tube 50 long that is a
        // ratio above 0.98, and the way back needs one below -0.02, so arriving near a tube's
        // start does not throw it back at once.
        if (s > 1.0f - o.inverseTubeLength) {
            CollPart* next = o.stickPart->getChild();
            if (next && next->isTube()) {
                o.attachToTube(next);
            } else {
                // No further tube means that the stem ends here, and the meal follows.
                o.finishWith(kAttack);
            }
        } else if (s < -o.inverseTubeLength) {
            CollPart* back = o.stickPart->getParent();
            if (back && back->isTube()) o.attachToTube(back);
        }
    }
};

// On the plant's top: the meal, and the wait while the plant bears nothing.
struct TopState : State {
    TopState(StateID id, const char* stateName, int motion_) : State(id, stateName), motion(motion_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.nextState = noStateId<StateID>();
        o.stateTimer = 0.0f;
        if (CollPart* top = o.topPart()) {
            if (o.isStickTo()) o.endStick();
            o.startStick(o.targetCreature, top);
        }
        standStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        if (o.life <= 0.0f) {
            o.transitTo(kFallDive);
            return;
        }
        // The plant under it decides, not the target, since decide may already have picked
        // another.
        if (o.plantGone()) {
            o.transitTo(kFallMove);
            return;
        }
        // Once the motion is stopping, the next state is settled; calling decide again could
        // replace it.
        if (!o.isStopMotion()) {
            o.circleOnTop();
            decide(o);
        }
        // Runs even while the motion is stopping, so a bite key in its last part still counts.
        after(o);
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase* e) override {
        if (e->isStickTo()) e->endStick();
    }
    virtual void decide(Obj& o) = 0;
    virtual void after(Obj&) {}
    int motion;
};

struct StateAttack : TopState {
    StateAttack() : TopState(kAttack, "attack", ImoMotion::kAttack) {}
    void decide(Obj& o) override {
        if (o.plantEdible()) return;
        // With the plant bare it falls if a search finds another, or else waits on top for fruit
        // to grow.
        o.finishWith(retarget(o) ? kFallMove : kWait);
    }
    void after(Obj& o) override {
        // The timer starts at 0 on entry, so the first real bite comes only after a whole
        // interval.
        o.stateTimer += step();
        if (o.keyEvent(ImoKey::kBite)) o.eat();
    }
};

struct StateWait : TopState {
    StateWait() : TopState(kWait, "wait", ImoMotion::kClimb) {}
    void decide(Obj& o) override {
        // Taken before the search, which replaces targetCreature. If the search picks the plant it
        // sits on, it goes back to eating without coming down.
        Creature* sitsOn = o.stickTarget;
        if (!retarget(o)) return;
        o.finishWith(o.targetCreature == sitsOn ? kAttack : kFallMove);
    }
};

// Off the plant to the ground: it stops once it lands.
struct FallState : State {
    FallState(StateID id, const char* stateName, int motion_) : State(id, stateName), motion(motion_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        if (o.isStickTo()) o.endStick();
        o.nextState = noStateId<StateID>();
        // The target found on top is given up here; StateFallMove searches again after landing.
        o.targetCreature = nullptr;
        standStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        // Without a map the ground counts as height 0.
        const float floor = mapMgr ? mapMgr->getMinY(o.position) : 0.0f;
        // Less than 25 above the floor counts as landing, and so does any upward speed: over a
        // floor at 10 the motion is told to stop below a height of 35. The state still waits for
        // the end event.
        if (o.velocity.y > 0.0f || o.position.y - floor < kLanded) o.stopMotion();
        if (!o.endEvent()) return;
        // A creature that lost its life on the plant ends here, whichever fall it took.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        landed(o);
    }
    virtual void landed(Obj& o) = 0;
    int motion;
};

struct StateFallDive : FallState {
    StateFallDive() : FallState(kFallDive, "falldive", ImoMotion::kFallDive) {}
    // Shaken off or hit, it makes for home without looking for another plant.
    void landed(Obj& o) override { o.transitTo(kGoHome); }
};

struct StateFallMove : FallState {
    StateFallMove() : FallState(kFallMove, "fallmove", ImoMotion::kFallMove) {}
    // It fell because its plant was gone or bare, so it tries for another one and goes home only
    // if none is found.
    void landed(Obj& o) override { o.transitTo(retarget(o) ? kMove : kGoHome); }
};

// The viewer's caterpillars come up half a second apart.
struct StateZukanStay : State {
    StateZukanStay() : State(kZukanStay, "zukanstay") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        // The timer starts short of the limit by the delay wanted: index 3 with a fraction of 0.5
        // starts at 3.25 and comes up after 1.75 seconds.
        o.stateTimer = kZukanWait - (kZukanStagger * float(o.poolIndex) + kZukanStagger * pc_rand_fraction());
        o.statusFlags |= EnemyBase::NoInterrupt;
        o.constraintOn();
        o.startMotion(ImoMotion::kStay, nullptr);
        o.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        o.stateTimer += step();
        if (o.stateTimer > kZukanWait) o.transitTo(kZukanAppear);
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        e->constraintOff();
    }
};

struct StateZukanAppear : State {
    StateZukanAppear() : State(kZukanAppear, "zukanappear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.statusFlags |= EnemyBase::StoneDeferred;
        o.startMotion(ImoMotion::kStay, nullptr);
        o.createAppearEffect();
    }
    void exec(EnemyBase* e) override {
        if (imo(e).endEvent()) imo(e).transitTo(kZukanMove);
    }
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }
};

// Wanders round home without end: life, plants and digging in play no part here.
struct StateZukanMove : State {
    StateZukanMove() : State(kZukanMove, "zukanmove") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = imo(e);
        o.chooseWanderTarget();
        o.startMotion(ImoMotion::kCrawl, nullptr);
        o.startSmoke();
    }
    void exec(EnemyBase* e) override {
        Obj& o = imo(e);
        crawlTo(o, o.wanderTarget);
        if (o.groundDistance2To(o.wanderTarget) < kWanderArrived2) o.chooseWanderTarget();
        // Re-entering the state runs init again, so each end of the crawl motion also brings a new
        // target.
        if (o.endEvent()) o.transitTo(kZukanMove);
    }
};

} // namespace

// The slots are indexed by state id, and init and the destructor walk the whole array, so a new id
// needs its state here.
FSM::FSM() {
    machineName = "Imomushi::FSM";
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kFallDive] = new StateFallDive;
    owned[kFallMove] = new StateFallMove;
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDive] = new StateDive;
    owned[kMove] = new StateMove;
    owned[kGoHome] = new StateGoHome;
    owned[kAttack] = new StateAttack;
    owned[kClimb] = new StateClimb;
    owned[kZukanStay] = new StateZukanStay;
    owned[kZukanAppear] = new StateZukanAppear;
    owned[kZukanMove] = new StateZukanMove;
}

FSM::~FSM() {
    // The machine owns its states; Obj's destructor deletes the machine and so these with it.
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table has to be made with room for every id before states are registered in it.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Imomushi
