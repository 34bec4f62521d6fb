// The SnakeCrow's nine states: under ground, the two ways of surfacing,
// waiting and turning to prey, the bite, eating, shaking its head, diving
// and death. The choices after each animation are shared by the states that
// end in them.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/ShadowMgr.h"
#include "Game/Fauna/SnakeCrow.h"
#include "SysShape/AnimMgr.h"
#include "efx/TOnyon.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::SnakeCrow {

namespace {

// Each state starts a motion in init or hands that to the snake, then its exec reads one key event
// at a time and acts on it, choosing the next state when the animation ends. Staying under ground
// is the exception: it asks the snake whether to surface. The usual round runs from there through
// one of the two ways up into waiting, biting, eating or struggling, then a dive that leads back
// under ground. Death is tested ahead of the other choices at the end of an animation, except that
// a finished dive goes straight back to staying. The states keep no changing data of their own:
// timer, target and status flags sit on the snake, and cleanup restores flags that init or a key
// event changed.
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
// The key events of its own states' animations, by what each marks.
namespace Key {
// The numbers repeat between motions: 2 is the shadows while surfacing, the flick in a dive and
// the head's hit in death. A key therefore has meaning only inside the state whose motion is
// playing.
constexpr int kShadowsOn = 2;   // surfacing: out of the ground, the joint shadows show
constexpr int kSecondBgm = 3;   // second way up: the music comes in
constexpr int kSecondLate = 4;  // second way up: the late burst of earth, then its shake
constexpr int kSecondShake = 5; // second way up: the last shake
constexpr int kDiveFlick = 2;   // dive: what is near or on it is thrown off
constexpr int kUnderground = 3; // dive: gone under the ground
constexpr int kHeadHit = 2;     // death: the head hits the ground
constexpr int kFeathers = 3;    // death: the feathers fly and the carcass is left
constexpr int kHeadBounce = 4;  // death: the head's second, smaller hit
constexpr int kLastShake = 5;   // death: the body settles
} // namespace Key
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }
// Added unscaled to stateTimer and compared with burrowTime in that same unit; the body lift
// multiplies the same value by 30 because it counts in frames.
float dt() { return Creature::frameTime(); }

// Prey in a zone: a struggle while Zibbis ride its head, else a bite.
StateID preyChoice(Obj& e) { return e.countHeadStickers() != 0 ? kStruggle : kAttack; }

struct StayState : State {
    StayState() : State(kStay, "stay") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).goUnderground(); }
    void exec(EnemyBase* enemy) override {
        const SnakeBase::SurfaceWay way = snake(enemy).stayUnderground();
        // Any answer other than Stay leaves the state, and whatever is not First takes the second
        // way up.
        if (way != SnakeBase::SurfaceWay::Stay)
            transit(enemy, way == SnakeBase::SurfaceWay::First ? kAppear1 : kAppear2, nullptr);
    }
    void cleanup(EnemyBase* enemy) override { snake(enemy).comeUp(); }
};

// After surfacing: dead, prey in a zone, or wait.
void afterSurfacing(Obj& e, State& from) {
    // The attack points are brought up to date before the zones are asked about prey. Death is
    // tested first, so a snake that died on its way up does not go on to bite.
    e.updateAttackPoints();
    if (e.isDead())
        from.transit(&e, kDead, nullptr);
    else if (e.preyInAnyZone())
        from.transit(&e, preyChoice(e), nullptr);
    else
        from.transit(&e, kWait, nullptr);
}

// One class serves both ways up under two ids. The flag picks the motion, the burst and the
// strength of the shake, and also when the music starts: at key 2 for the first way, at key 3 for
// the second.
struct AppearState : State {
    AppearState(StateID id, const char* stateName, bool first_) : State(id, stateName), first(first_) {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        e.statusFlags |= EnemyBase::StoneDeferred;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateCautious();
        e.startMotion(first ? SnakeMotion::kSurface : SnakeMotion::kSurfaceSecond, &e);
        e.createAppearEffect(first ? SnakeBase::AppearBurst::First : SnakeBase::AppearBurst::SecondEarly);
        e.shake(first ? 6 : 8, first ? 15 : 12);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        const int key = e.keyEvent();
        // Handled for both ways, so it must stay ahead of the tests that ask for the second way.
        // Attaching the shadows twice does no harm, since attach returns when they are already on
        // the root.
        if (key == Key::kShadowsOn) {
            e.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            e.shadows.attach();
            if (first) e.startAppearBgm();
        } else if (!first && key == Key::kSecondBgm) {
            e.startAppearBgm();
        } else if (!first && (key == Key::kSecondLate || key == Key::kSecondShake)) {
            if (key == Key::kSecondLate) e.createAppearEffect(SnakeBase::AppearBurst::SecondLate);
            e.shake(3, 11);
        } else if (key == kAnimEnd) {
            afterSurfacing(e, *this);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        // Cleared again here because the state may be left before the shadow key, which is where
        // the flag normally goes.
        e.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e.statusFlags |= EnemyBase::ViewCulling;
        // The effect started here outlasts this state: it is faded by the dive's flick key or by
        // death's feather key.
        e.startAtSnake(e.waitEffect);
        if (e.waterBox) e.startWaterEffect();
    }
    bool first;
};

// stateTimer measures an unbroken time without prey, and passing burrowTime sends the snake into a
// dive. Finding prey sets it back to zero before it is compared, so a snake that has just found
// prey does not dive for lack of it.
struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.stateTimer = 0.0f;
        e.targetCreature = nullptr;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.startMotion(SnakeMotion::kWait, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        // While the old target is out of sight it is kept and no new search is made; the timer
        // runs just as it does after a search that finds nothing.
        if (outOfSight(e))
            e.stateTimer += dt();
        else
            search(e);
        // A reason to leave first asks the motion to stop, once, and the change of state waits for
        // the animation's end.
        if (!e.isStopMotion() && (e.isDead() || e.stateTimer > e.snakeParms().burrowTime.value ||
                                  EnemyFunc::shouldFlick(&e, false) || e.preyInAnyZone()))
            e.stopMotion();
        if (e.keyEvent() != kAnimEnd) return;
        // The reasons are tested afresh, since they may have changed while the motion was ending.
        // If none holds any longer, the snake simply waits again. A dive outranks prey in a zone.
        if (e.isDead())
            transit(&e, kDead, nullptr);
        else if (e.stateTimer > e.snakeParms().burrowTime.value || EnemyFunc::shouldFlick(&e, false))
            transit(&e, kDisappear, nullptr);
        else if (e.preyInAnyZone())
            transit(&e, preyChoice(e), nullptr);
        else
            transit(&e, kWait, nullptr);
    }
    // A live target beyond both distances within the view height, or
    // outside the view angle, is not searched for this frame.
    static bool outOfSight(Obj& e) {
        Creature* t = e.targetCreature;
        // False means "search now", not "in view": with no target, or one that is dead, held in a
        // mouth or stuck to this snake, a new one has to be looked for.
        if (!t || !t->isAlive() || t->isStickToMouth() || t->stickTarget == &e) return false;
        const Vector3f d = t->getPosition() - e.position;
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        const EnemyParmsBase::Parms& g = general(e);
        // Both radii must be exceeded. With radii of 100 and 200, a target 150 away goes on to the
        // angle test, while one 250 away is out of sight at once, unless its height differs by
        // sightHeight or more; then the angle alone decides.
        if (flat > g.privateRadius.value && flat > g.sightRadius.value && std::fabs(d.y) < g.sightHeight.value)
            return true;
        // With x passed before z, a heading of zero points along +Z. The limit holds to either
        // side, so a sightAngle of 60 leaves a cone 120 degrees wide.
        const float off = angleDifference(tableAtan2(d.x, d.z), e.faceDir);
        return std::fabs(off) > g.sightAngle.value * kBossDegToRad;
    }
    static void search(Obj& e) {
        Creature* prey =
            EnemyFunc::getNearestZibbiOrNavi(&e, general(e).sightAngle.value, general(e).sightRadius.value);
        // Stored even when null, so a stale target is dropped.
        e.targetCreature = prey;
        if (!prey) {
            e.stateTimer += dt();
            return;
        }
        e.stateTimer = 0.0f;
        e.turnToPrey(prey);
    }
    void cleanup(EnemyBase* enemy) override { snake(enemy).turnEffect.fade(); }
};

struct AttackState : State {
    AttackState() : State(kAttack, "attack") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startBite(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        // Swallowed prey is eaten before a dive is considered. More prey in a zone leads straight
        // to another bite, without asking whether Zibbis ride the head.
        if (e.biteFrame() == kAnimEnd) {
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else if (e.hasSwallowed())
                transit(&e, kEat, nullptr);
            else if (EnemyFunc::shouldFlick(&e, false))
                transit(&e, kDisappear, nullptr);
            else if (e.preyInAnyZone())
                transit(&e, kAttack, nullptr);
            else
                transit(&e, kWait, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override { snake(enemy).statusFlags |= EnemyBase::ViewCulling; }
};

// Dead, dive, prey in a zone, or wait: the end of eating and struggling.
void afterHolding(Obj& e, State& from, bool headMatters) {
    // headMatters is true after eating and false after a struggle, so a struggle is followed by a
    // bite even if Zibbis still ride the head, instead of by another struggle.
    if (e.isDead())
        from.transit(&e, kDead, nullptr);
    else if (EnemyFunc::shouldFlick(&e, false))
        from.transit(&e, kDisappear, nullptr);
    else if (e.preyInAnyZone())
        from.transit(&e, headMatters ? preyChoice(e) : kAttack, nullptr);
    else
        from.transit(&e, kWait, nullptr);
}

struct EatState : State {
    EatState() : State(kEat, "eat") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startEating(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.eatFrame() == kAnimEnd) afterHolding(e, *this, true);
    }
};

struct StruggleState : State {
    StruggleState() : State(kStruggle, "struggle") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startStruggle(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.struggleFrame() == kAnimEnd) afterHolding(e, *this, false);
    }
};

struct DisappearState : State {
    DisappearState() : State(kDisappear, "disappear") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.createDiveEffect();
        e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateAggressive();
        e.startMotion(SnakeMotion::kDive, &e);
        e.shake(6, 14);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        const EnemyParmsBase::Parms& g = general(e);
        const int key = e.keyEvent();
        if (key == Key::kDiveFlick) {
            // The first two calls reach by shakeRange around the snake; the third deals with
            // Zibbis stuck to it and takes shakeRate instead.
            EnemyFunc::flickNearbyNavi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                       nullptr);
            EnemyFunc::flickNearbyZibbi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                        nullptr);
            EnemyFunc::flickStickZibbi(&e, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                       nullptr);
            e.waitEffect.fade();
            e.startDiveBgm();
        } else if (key == Key::kUnderground) {
            e.statusFlags |= EnemyBase::NoInterrupt;
            // A hidden snake's shadow update returns early and would leave the tubes and spheres
            // where they last stood, so they are also taken off the root.
            e.hidden = true;
            e.stateTimer = 0.0f;
            e.shadows.detach();
        } else if (key == kAnimEnd) {
            transit(&e, kStay, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        // A last flick for Zibbis still stuck on leaving the dive, at rate 1 and without damage.
        // The flags below are reset whether or not the underground key was reached.
        EnemyFunc::flickStickZibbi(&e, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
        e.hidden = false;
        e.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        e.statusFlags |= EnemyBase::ViewCulling;
    }
};

// No way leads out of this state: the animation's end kills the snake.
struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startDeath(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        switch (e.keyEvent()) {
        case Key::kHeadHit: hitHeadOnGround(e, 0.65f); break;
        case Key::kFeathers:
            e.removeShadows();
            efx::oneShotAt<efx::THebiDeadHane_ver01>(e.headPosition());
            e.waitEffect.fade();
            e.createCarcassPellet();
            e.shake(0, 11);
            break;
        case Key::kHeadBounce: hitHeadOnGround(e, 0.5f); break;
        case Key::kLastShake: e.shake(8, 13); break;
        case kAnimEnd: e.kill(nullptr); break;
        default: break;
        }
    }
    static void hitHeadOnGround(Obj& e, float scale) {
        // The burst is set 15 units below the head's position: a head at height 40 gives 25.
        const Vector3f at = e.headPosition() - Vector3f(0.0f, 15.0f, 0.0f);
        e.createBounceEffect(at, scale);
        e.shake(3, 8);
    }
};

} // namespace

void FSM::init(EnemyBase*) {
    // Each state brings its own id, which lets AppearState stand in the list twice.
    ownStates({new DeadState, new StayState, new AppearState(kAppear1, "appear1", true),
               new AppearState(kAppear2, "appear2", false), new DisappearState, new WaitState, new AttackState,
               new EatState, new StruggleState});
}

} // namespace Game::SnakeCrow
