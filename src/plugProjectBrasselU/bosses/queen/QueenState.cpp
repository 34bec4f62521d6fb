// The Queen's seven states: asleep, awake and bearing, hurt, thrashing
// off clingers, rolling across its territory, giving birth and death. The
// sleeping, waiting, hurt, flicking and bearing states hold the boss still
// while they last.
#include <cmath>
#include <cstring>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/Queen.h"
#include "SysShape/AnimMgr.h"
#include "sysMath.h"

namespace Game::Queen {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
// Not const, because it travels to the next state as a plain void* argument.
char kLeft[] = "left";
// The key events of its animations, by what each marks.
// The sound of its roll hitting the edge of its territory.
constexpr uint32_t kRollHitsEdgeSound = 22714;

namespace Key {
// The same number marks a different moment in each animation, so a key means something only in the
// state whose motion is playing.
constexpr int kSnore = 0;     // sleep: a snore
constexpr int kWakeUp = 2;    // sleep: it wakes
constexpr int kThrash = 2;    // flick: the clinging Zibbis fly
constexpr int kLay = 2;       // born: the young comes out
constexpr int kRollStart = 0; // rolling: it starts to roll
constexpr int kRollCheck = 2; // rolling: at the edge it bounces, near home it stops
constexpr int kDeadShake = 2; // death: the ground shakes
} // namespace Key

// The argument is null or a C string, compared by its text; null means a roll to the right.
bool carriesLeft(void* arg) { return arg && std::strcmp(static_cast<const char*>(arg), kLeft) == 0; }
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

// The states that hold the boss still: no next state yet, its timer from
// 0, no battle music of its own, physics off until they end.
struct Still : State {
    using State::State;
    // The shared reset comes first and enter() last, so a state's own motion, effects and music
    // build on clean fields.
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.nextState = noStateId<StateID>();
        // Only the flag is cleared; no music event is sent, as finishBattleBossBgm() would do.
        e.battleMusic = false;
        e.stateTimer = 0.0f;
        // Paired with constraintOff() in cleanup(); a way out that skipped cleanup() would leave
        // the boss held.
        e.constraintOn();
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        enter(e);
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.constraintOff();
        leave(e);
    }
    // A later match overrides an earlier one.
    static void choose(Obj& e, bool when, StateID next) {
        // Asks for the change without making it: the animation is told to stop, and the state
        // hands over at its end key. Until then a later frame can still choose another state.
        if (!when) return;
        e.nextState = next;
        e.stopMotion();
    }
    virtual void enter(Obj& e) = 0;
    virtual void leave(Obj&) {}
};

// Unlike the other still states it keeps what ends the sleep apart from where it leads: any reason
// stops the motion, and the next state is picked afresh each frame until the animation ends.
struct SleepState : Still {
    SleepState() : Still(kSleep, "sleep") {}
    void enter(Obj& e) override {
        // The mark isHitSinceStateStart() measures from, so older hits do not wake it.
        e.hitCountAtStart = e.shakeHitCount;
        e.startMotion(Motion::kSleep, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (e.isDead() || e.isHitSinceStateStart() || e.canBearNow()) e.stopMotion();
        if (e.isStopMotion()) {
            // Death comes first, then a flick, then clinging Zibbis. A wake to bear young goes by
            // way of kWait, which chooses the birth itself.
            if (e.isDead())
                e.nextState = kDead;
            else if (EnemyFunc::shouldFlick(&e, false))
                e.nextState = kFlick;
            else if (e.stuckZibbiCount != 0)
                e.nextState = kDamage;
            else
                e.nextState = kWait;
        }
        const int key = e.keyEvent();
        if (key == Key::kSnore) {
            startBossEffect(e.snore);
        } else if (key == Key::kWakeUp) {
            e.snore.fade();
            startBossEffect(e.wakeup);
            e.appearBossSound();
        } else if (key == kAnimEnd) {
            transit(&e, e.nextState, nullptr);
        }
    }
    // Repeats what the wake key does, in case the sleep ends without reaching it;
    // appearBossSound() ignores a second call.
    void leave(Obj& e) override {
        e.snore.fade();
        e.appearBossSound();
    }
};

struct WaitState : Still {
    WaitState() : Still(kWait, "wait") {}
    void enter(Obj& e) override {
        e.hitCountAtStart = e.shakeHitCount;
        e.startMotion(Motion::kWait, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        // The order of these calls is their priority, lowest first. Hit and killed in the same
        // frame, it gets kDamage and then kDead, and dies. The nap comes after more than 30
        // seconds with no birth possible, and anything else overrides it.
        choose(e, !e.canBearNow() && e.stateTimer > 30.0f, kSleep);
        choose(e, e.isHitSinceStateStart(), kDamage);
        choose(e, e.canBearNow(), kBorn);
        choose(e, EnemyFunc::shouldFlick(&e, false), kFlick);
        choose(e, e.isDead(), kDead);
        e.stateTimer += Creature::frameTime();
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

// Lasts as long as Zibbis cling to it, unless a birth, a flick or death ends it sooner.
struct DamageState : Still {
    DamageState() : Still(kDamage, "damage") {}
    void enter(Obj& e) override {
        startBossEffect(e.damage);
        e.setBattleStateCautious();
        e.startMotion(Motion::kDamage, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        choose(e, e.canBearNow(), kBorn);
        // Overrides the birth above: with no clingers left and a birth due it goes to kWait, and
        // that state chooses kBorn.
        choose(e, e.stuckZibbiCount == 0, kWait);
        choose(e, EnemyFunc::shouldFlick(&e, false), kFlick);
        choose(e, e.isDead(), kDead);
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
    void leave(Obj& e) override {
        e.damage.fade();
        // Undoes the cautious state set in enter(), as the flicking, bearing and rolling states
        // also do when they end.
        e.setBattleStateAggressive();
    }
};

// Plays through to the end whatever happens: death is looked at only at the last key, and
// otherwise a roll always follows.
struct FlickState : Still {
    FlickState() : Still(kFlick, "flick") {}
    void enter(Obj& e) override {
        startBossEffect(e.flick);
        e.setBattleStateCautious();
        e.startMotion(Motion::kFlick, &e);
        e.requestBossBgm(2);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == Key::kThrash) {
            // Thrown relative to the boss's facing; flickByPart() turns the direction round for
            // the tail part.
            e.flickByPart(e.faceDir);
        } else if (key == kAnimEnd) {
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else
                transit(&e, kRolling, e.chooseRollLeft() ? kLeft : nullptr);
        }
    }
    void leave(Obj& e) override { e.setBattleStateAggressive(); }
};

struct BornState : Still {
    BornState() : Still(kBorn, "born") {}
    void enter(Obj& e) override {
        e.startMotion(Motion::kBorn, &e);
        e.setBattleStateCautious();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == Key::kLay) {
            e.bearBaby();
        } else if (key == kAnimEnd) {
            transit(&e, e.isDead() ? kDead : kWait, nullptr);
        }
    }
    void leave(Obj& e) override {
        e.setBattleStateAggressive();
        // Reset on the way out, even if bearBaby() brought nothing, so a full interval passes
        // before the next try.
        e.birthTimer = 0.0f;
    }
};

// Not a Still state, because the boss has to move. Its init() leaves stateTimer and battleMusic
// alone: a bounce enters the state anew, and both the rolling time and the music must carry on
// over it. The timer starts from 0 in the flick before.
struct RollingState : State {
    RollingState() : State(kRolling, "rolling") {}
    void init(EnemyBase* enemy, void* arg) override {
        Obj& e = boss(enemy);
        // The animation begins with a wind-up; the boss moves only once kRollStart has come.
        e.rolling = false;
        e.nextState = noStateId<StateID>();
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateCautious();
        e.startMotion(carriesLeft(arg) ? Motion::kRollLeft : Motion::kRollRight, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const float territory = general(e).territoryRadius.value;
        if (e.rolling) {
            roll(e, territory);
        } else {
            e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        // Killed in the roll, it stops at once but plays the animation out before kDead. This runs
        // every frame until then, and finishBattleBossBgm() sends its event once.
        if (e.isDead()) {
            e.nextState = kDead;
            e.rolling = false;
            e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
            e.stopMotion();
            e.finishBattleBossBgm();
        }
        const int key = e.keyEvent();
        if (key == Key::kRollStart && !e.rolling) {
            e.rolling = true;
            e.startRollEffects();
            e.startBattleBossBgm();
        } else if (key == Key::kRollCheck) {
            bounceOrStop(e, territory);
        } else if (key == kAnimEnd) {
            // After a right roll the next goes left, and after a left one the null argument means
            // right, so a bounce comes back the way it came. The other states ignore the argument.
            transit(&e, e.nextState, e.getCurrAnimIndex() == Motion::kRollRight ? kLeft : nullptr);
        }
    }
    // Toward a point beyond the territory's edge on the roll's side while
    // within it; each frame it flicks, presses and shakes the camera.
    static void roll(Obj& e, float territory) {
        const float s = e.getCurrAnimIndex() == Motion::kRollLeft ? kHalfPi : -kHalfPi;
        const Vector3f d(tableSin(e.faceDir + s), 0.0f, tableCos(e.faceDir + s));
        if (e.rollOffset() <= territory) {
            // The aim lies 10 beyond the edge, so there is still a direction to move in at the
            // edge itself: a territory of 200 puts it 210 from home. As it lies on the line
            // through home, it also draws the boss back onto that line.
            const Vector3f aim = e.homePosition + d * (territory + 10.0f);
            Vector3f to(aim.x - e.position.x, 0.0f, aim.z - e.position.z);
            const float length = std::sqrt(to.x * to.x + to.z * to.z);
            const float speed = general(e).moveSpeed.value;
            e.targetVelocity = length > 0.0f ? to * (speed / length) : Vector3f(0.0f, 0.0f, 0.0f);
        } else {
            e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        e.flickByPart(-1000.0f);
        e.pressCreatures();
        // Counts rolling time only, not the wind-up.
        e.stateTimer += Creature::frameTime();
        e.shake(15);
    }
    static void bounceOrStop(Obj& e, float territory) {
        const float q = e.rollOffset();
        if (e.isDead()) e.finishBattleBossBgm();
        // With a territory of 200 it bounces from an offset above 150. Offsets are signed along
        // the roll, so just after a bounce the same place counts as negative and does not trigger
        // another.
        if (q > territory - 50.0f) {
            // A boss killed in this frame has rolling already cleared, so it drops no rocks.
            if (e.rolling) {
                e.dropRocks();
                e.shake(27, 15);
            }
            e.rolling = false;
            e.nextState = kRolling;
            e.stopMotion();
            e.stopRollEffects(true);
            bossSound(e.soundObj, e.signals, kRollHitsEdgeSound);
            return;
        }
        // Once it has rolled long enough it may stop near home, and more readily before home than
        // past it: with a homeRadius of 50 the offset must lie between -100 and 50.
        const float band = general(e).homeRadius.value + 50.0f;
        if (e.stateTimer > e.parmSet().proper.rollTime.value && -band < q && q < 50.0f) {
            if (e.rolling) e.finishBattleBossBgm();
            e.rolling = false;
            e.nextState = kWait;
            e.stopMotion();
            e.stopRollEffects(false);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.setBattleStateAggressive();
        e.fadeRollEffects();
        e.rolling = false;
        // Both go to 0 together, so hits taken during the roll do not count as new ones in the
        // next state.
        e.shakeHitCount = e.hitCountAtStart = 0.0f;
    }
};

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        startBossEffect(e.dead);
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.becomeCarcass();
        e.startMotion(Motion::kDead, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == Key::kDeadShake) {
            e.shake(6, 14);
        } else if (key == kAnimEnd) {
            // The plain shadow takes over before the kill.
            e.swapToNormalShadow();
            e.kill(nullptr);
        }
    }
};

} // namespace

// Each state brings its id and name from its constructor; a new state has to be added to this
// list.
void FSM::init(EnemyBase*) {
    ownStates({new DeadState, new SleepState, new WaitState, new DamageState, new FlickState, new RollingState,
               new BornState});
}

} // namespace Game::Queen
