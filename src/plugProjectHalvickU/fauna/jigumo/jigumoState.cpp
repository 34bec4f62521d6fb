// The spider's thirteen states: hidden in the nest, surfacing, looking for
// prey, the lunge and the short bite, dragging the catch home and eating it,
// shaking off Zibbis that stick to it, and hiding again. A state that
// chooses its successor keeps it and stops the animation; the change comes
// at the animation's end (key event 1000).
#include <cmath>

#include "FrameTiming.h"
#include "ID32.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Jigumo.h"
#include "Game/RumbleMgr.h"
#include "efx/Arg.h"
#include "efx/TEnemy.h"
#include "efx/TSimple.h"
#include "sysMath.h"

namespace Game::Jigumo {

namespace {

constexpr int kEnd = 1000;
constexpr float kAnyDirection = -1000.0f;
constexpr uint32_t kBiteSound = 0x58D1;
constexpr uint32_t kBiteSoundWater = 0x58D2;
constexpr float kEatDamage = 300.0f;
constexpr float kAppearSmoke = 0.53f;
constexpr int kLifeRestored = 5;
// Multiplied by the motion frame to give the slide's progress: hiding reaches 1.0 at frame 20, and
// eating, with its 0.1, at frame 10.
constexpr float kHideSlide = 0.05f;
constexpr float kEatSlide = 0.1f;
// Radians to either side: 0.01, about 0.6 degrees, is asked for before a bite, while 0.1, about
// 5.7 degrees, is enough for prey merely in sight.
constexpr float kSearchAim = 0.01f;
constexpr float kSightAim = 0.1f;
// A squared distance, to be compared with groundDistance2: the lunge stops within 10 units of its
// goal.
constexpr float kReach2 = 100.0f;
constexpr float kShortBiteReach = 50.0f;
// Height band for the lunge's catch, measured from the spider's own height: at 100 it takes Zibbis
// between 75 and 110.
constexpr float kCatchBelow = 25.0f;
constexpr float kCatchAbove = 10.0f;
constexpr int kShakeRumble = 8;

// The cast is unchecked, so these states may serve no enemy but an Obj.
Obj& spider(EnemyBase* e) { return *static_cast<Obj*>(e); }

void stopAll(Obj& o) {
    o.velocity = Vector3f();
    o.targetVelocity = Vector3f();
}

void biteSound(Obj& o) {
    if (o.soundObj) o.soundObj->startSound(o.waterBox ? kBiteSoundWater : kBiteSound);
}

// Height is ignored and the result stays squared, so callers compare it with a squared radius:
// offsets of 3 and 4 give 25, meaning 5 units.
float groundDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The difference between the facing and the angle toward the point.
float aimDifference(Obj& o, const Vector3f& point) {
    // The x offset goes first, so angle zero points along +z. The result is signed: adding it to
    // faceDir turns the spider onto the point.
    const float wanted = normalizeAngle(tableAtan2(point.x - o.position.x, point.z - o.position.z));
    return angleDifference(wanted, o.faceDir);
}

void shakeOffStuck(Obj& o) {
    const EnemyParmsBase::Parms& g = o.general();
    EnemyFunc::flickStickZibbi(&o, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kAnyDirection);
}

// The states add no fields of their own. What must last from one tick to the next is kept in Obj,
// so one set of state objects can serve several spiders.
struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kWait, nullptr);
        o.targetCreature = nullptr;
        // A negative nextState means nothing is decided yet, and exec looks for prey just while it
        // is negative. An older value left here would skip the look and send the spider to a stale
        // state.
        o.nextState = noStateId<StateID>();
        o.position = o.homePosition;
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        if (o.nextState < 0) {
            const EnemyParmsBase::Parms& g = o.general();
            if (Creature* target = o.findTarget(g.sightAngle.value, g.sightRadius.value)) {
                o.targetCreature = target;
                o.stopMotion();
                o.goalPos = target->getPosition();
                o.nextState = kSearch;
            } else {
                o.stopMotion();
                // Entry put the spider at home, so the calm hide, which does not slide, is enough.
                o.calmHide = 1;
                o.nextState = kHide;
            }
        }
        if (o.endEvent()) o.transitTo(o.nextState);
    }
};

// Waits in the nest, then rises when prey enters the territory. The motion is started and at once
// finished in init, and exec asks isFinishMotion before it tests for prey; restartMotion then sets
// it going, and key 2 and the end event complete the rise.
struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kAppear, nullptr);
        o.finishMotion();
        o.constraintOn();
        // The end event makes the spider alive again, but collision stays off until an attack
        // opens its bite.
        o.setCollisionActive(false);
        o.setAlive(false);
        o.statusFlags |= EnemyBase::StoneDeferred;
        o.calmHide = 0;
        o.position = o.homePosition;
        o.shakeHitCount = 0.0f;
        o.setTags(makeID32("____"), makeID32("____"));
        o.keepAttackTags = 0;
        if (o.life < 1.0f) {
            // Added to what is left, not set in its place: a spider that hid with 0.5 life comes
            // out with 5.5. The damage marks are cleared too, so that old damage does not count
            // against the new life.
            o.life += float(kLifeRestored);
            o.statusFlags &= ~uint32_t(EnemyBase::Damaged);
            o.frameDamage = 0.0f;
        }
        o.appearTicks = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        // Counts due ticks and not calls, so the pause does not depend on how often exec runs. The
        // test below is strict: with hideTicks at 60, the spider acts from the 61st tick.
        if (frame_timing::tickDue()) ++o.appearTicks;
        if (o.appearTicks <= o.own().hideTicks.value) return;
        if (o.isFinishMotion()) surfaceWhenPreyNear(o);
        if (o.keyEvent(2)) {
            if (o.waterBox)
                o.startWaterEffect();
            else
                o.createDownSmokeEffect(o.position, kAppearSmoke * o.scaleFactor);
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        }
        if (o.endEvent()) {
            o.transitTo(kWait);
            o.setAlive(true);
            o.statusFlags |= EnemyBase::LifeGauge;
        }
    }
    static void surfaceWhenPreyNear(Obj& o) {
        const float territory = o.general().territoryRadius.value;
        // A captain or a Zibbi is enough. The rise starts before a target is chosen, so when
        // findTarget gives nothing the spider still surfaces, with its old facing.
        if (!EnemyFunc::isThereNavi(&o, territory) && !EnemyFunc::isThereZibbi(&o, territory)) return;
        o.restartMotion();
        RumbleMgr::startRumbleAt(kShakeRumble, o.position, RumbleMgr::kBothPlayers);
        Creature* target = o.findTarget(360.0f, territory);
        if (!target) return;
        // Cap on the turn, scaled by the frame ratio: at a ratio of 0.1 it is about 0.63 radians,
        // so prey 1.5 radians to one side gets part of the turn.
        const float limit = kTwoPi * EnemyFunc::frameRatio();
        const float d = aimDifference(o, target->getPosition());
        const float turn = std::fmax(-limit, std::fmin(limit, d));
        o.faceDir = normalizeAngle(o.faceDir + turn);
        o.rotation.y = o.faceDir;
        o.baseHeading = o.faceDir;
    }
};

// Calm hiding follows a wait or a meal, with the spider home already. After a missed lunge
// calmHide is 0, and the last stretch to the nest is slid.
struct StateHide : State {
    StateHide() : State(kHide, "hide") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(o.calmHide ? Motion::kHideCalm : Motion::kHideSlide, nullptr);
        // Taken once at entry: exec moves the position, so a later reading would shift the start
        // of the slide.
        o.slideStart = o.position;
        stopAll(o);
        o.constraintOn();
        o.setCollisionActive(false);
        o.setTags(makeID32("____"), makeID32("____"));
        o.keepAttackTags = 0;
        o.statusFlags &= ~uint32_t(EnemyBase::LifeGauge);
        shakeOffStuck(o);
        o.setBattleStateAggressive();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        if (!o.calmHide) o.slideToHome(kHideSlide * o.getMotionFrame());
        if (!o.endEvent()) return;
        // The lunge cleared this flag; it comes back once the spider is underground.
        o.statusFlags |= EnemyBase::CullWhenUnseen;
        o.finishWaterEffect();
        if (o.waterBox) {
            efx::Arg at(o.position);
            efx::TJgmBubble().create(&at);
        }
        o.baseHeading = normalizeAngle(o.faceDir + kPi);
        o.goalPos = o.homePosition;
        o.wobbleRamp = 0.0f;
        o.transitTo(kAppear);
    }
};

// The body becomes a carcass at entry, but kill waits for the motion's end, so the fall at key 2
// still shakes the ground.
struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kDead, nullptr);
        stopAll(o);
        o.becomeCarcass();
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        if (o.keyEvent(2)) {
            o.createBounceEffectHere();
            CameraMgr::startVibration(0, o.position, RumbleMgr::kBothPlayers);
            RumbleMgr::startRumbleAt(kShakeRumble, o.position, RumbleMgr::kBothPlayers);
        }
        if (o.endEvent()) o.kill(nullptr);
    }
};

// The long lunge. Until key 2 the spider turns with its target; then the goal is fixed and it runs
// at that point, catching what it meets. The outcome is kept in nextState and calmHide until the
// end event.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kAttack, nullptr);
        o.statusFlags &= ~uint32_t(EnemyBase::CullWhenUnseen);
        // A miss is assumed at entry; a catch in lunge overwrites this and calmHide.
        o.nextState = kMiss;
        o.calmHide = 0;
        o.attackMoving = 0;
        o.attackTracking = 1;
        // cleanup leaves these tags in place, so they last through the way home until Hide blanks
        // them.
        o.setTags(makeID32("st__"), makeID32("_t__"));
        o.keepAttackTags = 1;
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        const EnemyParmsBase::Parms& g = o.general();
        if (o.attackTracking) {
            if (Creature* target = o.findTarget(g.searchAngle.value, g.searchRadius.value)) {
                o.turnToward(target->getPosition());
                // If the target is lost while tracking, goalPos keeps its last value and the lunge
                // goes there.
                o.goalPos = target->getPosition();
            }
        }
        if (o.keyEvent(2)) {
            o.attackMoving = 1;
            o.constraintOff();
            o.setCollisionActive(true);
            o.setAlive(true);
            o.attackTracking = 0;
            o.startStateEffects();
            biteSound(o);
            EnemyFunc::noteFirstAttack(&o);
        }
        // Tested before the move, so the last tick does no lunge. Stopping here also covers a
        // lunge that has not reached its goal when the motion ends.
        if (o.endEvent()) {
            o.attackMoving = 0;
            stopAll(o);
            o.baseHeading = normalizeAngle(o.faceDir + kPi);
            o.goalPos = o.homePosition;
            o.wobbleRamp = 0.0f;
            o.transitTo(o.nextState);
            return;
        }
        if (o.attackMoving) lunge(o);
        o.boostStartVelocity();
    }
    static void lunge(Obj& o) {
        const EnemyParmsBase::Parms& g = o.general();
        EnemyFunc::attackNavi(&o, g.attackHitRange.value, g.attackHitAngle.value, g.attackPower.value, nullptr);
        o.moveStep();
        // Built after moveStep, so that the height band lies around the new position.
        ConditionHeightCheckZibbi prey(&o, o.position.y - kCatchBelow, o.position.y + kCatchAbove);
        if (EnemyFunc::swallowZibbi(&o, &prey) > 0) {
            o.nextState = kCarry;
            o.calmHide = 1;
            o.attackMoving = 0;
            o.fadeAllEffects();
            o.targetVelocity = Vector3f();
        }
        // Stopping ends the movement and the bite but not the state, which still waits for the end
        // event.
        if (groundDistance2(o.position, o.goalPos) < kReach2) {
            o.attackMoving = 0;
            o.fadeAllEffects();
            o.targetVelocity = Vector3f();
        }
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = spider(e);
        o.fadeAllEffects();
        o.setBattleStateAggressive();
    }
};

struct StateMiss : State {
    StateMiss() : State(kMiss, "miss") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        // Attack left the base heading opposite to the facing; it is brought back here before the
        // turn home.
        o.baseHeading = o.faceDir;
        o.startMotion(Motion::kMiss, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        // In this mode the motion is stopped once home, which Attack stored in goalPos, lies
        // within 0.05 radians (about 3 degrees) of the facing. Otherwise it plays out.
        if (o.spiderParms().walkHomeMode) {
            o.turnToward(o.goalPos);
            if (std::fabs(aimDifference(o, o.goalPos)) < 0.05f) o.stopMotion();
        }
        if (o.endEvent()) o.transitTo(kReturn);
    }
};

// The way home without a catch. A shake on the way comes back to this state, while Zibbis still
// clinging at the nest are shaken off before the spider hides.
struct StateReturn : State {
    StateReturn() : State(kReturn, "return") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kReturn, nullptr);
        o.startStateEffects();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        o.moveStep();
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        const bool ended = o.endEvent();
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.nextState = kReturn;
            o.transitTo(kFlick);
        } else if (groundDistance2(o.position, o.goalPos) < sq(20.0f * o.scaleFactor)) {
            // Close to the nest, within 20 units at scale 1, a quake may no longer stun it;
            // cleanup restores this however the state ends.
            o.quakeStunnable = 0;
            o.stopMotion();
        }
        if (!ended) return;
        stopAll(o);
        if (o.stuckZibbiCount > 0) {
            o.transitTo(kFlick);
            // Setting this after the change works because Flick leaves nextState alone at entry
            // and reads it at its own end event.
            o.nextState = kHide;
        } else {
            o.transitTo(kHide);
        }
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = spider(e);
        o.quakeStunnable = 1;
        o.fadeAllEffects();
    }
    static float sq(float v) { return v * v; }
};

struct StateCarry : State {
    StateCarry() : State(kCarry, "carry") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kCarry, nullptr);
        o.startStateEffects();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        o.moveStep();
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.nextState = kCarry;
            o.transitTo(kFlick);
            return;
        }
        // At scale 1, r is 30 and its square 900. The motion is stopped below 990, about 31.5
        // units, a little before the change at 30, which does not wait for the end event.
        const float r = 10.0f * o.scaleFactor + 20.0f;
        const float d2 = groundDistance2(o.position, o.goalPos);
        if (d2 < 1.1f * r * r) {
            o.stopMotion();
            o.quakeStunnable = 0;
        }
        if (d2 >= r * r) return;
        stopAll(o);
        // One stuck Zibbi is allowed here, since a catch led to this state; with two or more a
        // shake comes before the meal. Return allows none.
        if (o.stuckZibbiCount <= 1) {
            o.transitTo(kEat);
        } else {
            o.transitTo(kFlick);
            o.nextState = kEat;
        }
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = spider(e);
        o.quakeStunnable = 1;
        o.fadeAllEffects();
    }
};

// Chooses no successor itself: whoever enters must set nextState. The count of hits is cleared at
// key 2, when the shake really happens, and not at entry.
struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        stopAll(o);
        o.startMotion(o.calmHide ? Motion::kFlickCalm : Motion::kFlick, nullptr);
        CameraMgr::startVibration(0, o.position, RumbleMgr::kBothPlayers);
        RumbleMgr::startRumbleAt(kShakeRumble, o.position, RumbleMgr::kBothPlayers);
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        const EnemyParmsBase::Parms& g = o.general();
        if (o.keyEvent(2)) {
            EnemyFunc::flickNearbyZibbi(&o, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kAnyDirection);
            shakeOffStuck(o);
            o.shakeHitCount = 0.0f;
        }
        if (o.keyEvent(3)) o.createBounceEffectHere();
        if (o.endEvent()) o.transitTo(o.nextState);
    }
};

struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.slideStart = o.position;
        o.startMotion(Motion::kEat, nullptr);
        o.constraintOn();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        o.slideToHome(kEatSlide * o.getMotionFrame());
        for (int key = 2; key <= 6; ++key)
            if (o.keyEvent(key) && o.waterBox) o.createMouthDiveEffect();
        // The bite joint stays shrunk from key 7 until the catch is eaten at key 8. Search also
        // clears the flag at entry.
        if (o.keyEvent(7)) o.biteJointShrunk = 1;
        if (o.keyEvent(8)) {
            EnemyFunc::eatZibbi(&o, kEatDamage);
            o.biteJointShrunk = 0;
        }
        if (o.endEvent()) o.transitTo(o.life == 0.0f ? kDead : kHide);
    }
};

// Prey found with the search values can be attacked; prey found just with the sight values is only
// followed by turning. With neither, the spider returns to Wait at once.
struct StateSearch : State {
    StateSearch() : State(kSearch, "search") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kTurn, nullptr);
        o.setCollisionActive(false);
        o.setAlive(false);
        o.targetCreature = nullptr;
        o.biteJointShrunk = 0;
        // At -1 the next end event leads to an attack; a motion index makes it change motion
        // instead.
        o.switchMotion = -1;
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        const EnemyParmsBase::Parms& g = o.general();
        const int a = o.getCurrAnimIndex();
        if (Creature* target = o.findTarget(g.searchAngle.value, g.searchRadius.value)) {
            o.targetCreature = target;
            if (std::fabs(aimDifference(o, target->getPosition())) < kSearchAim) {
                o.stopMotion();
                o.switchMotion = -1;
                o.goalPos = target->getPosition();
            } else if (a != Motion::kWait) {
                o.turnToward(target->getPosition());
            } else {
                // The spider turns in the turn motion, so from the wait motion it must first swap,
                // which happens at the end event.
                o.stopMotion();
                o.switchMotion = Motion::kTurn;
            }
        } else if (Creature* seen = o.findTarget(g.sightAngle.value, g.sightRadius.value)) {
            if (std::fabs(aimDifference(o, seen->getPosition())) < kSightAim) {
                if (a == Motion::kTurn) {
                    o.switchMotion = Motion::kWait;
                    o.stopMotion();
                }
            } else if (a == Motion::kWait) {
                o.switchMotion = Motion::kTurn;
                o.stopMotion();
            } else {
                o.turnToward(seen->getPosition());
            }
        } else {
            o.transitTo(kWait);
            return;
        }
        if (!o.endEvent()) return;
        if (o.switchMotion >= 0) {
            o.startMotion(o.switchMotion, nullptr);
            return;
        }
        // Were the range 60 at scale 1, a goal 59 away would get the short bite and one 60 away
        // the lunge.
        const float reach = g.attackHitRange.value * o.scaleFactor;
        o.transitTo(o.position.distance(*o.getGoalPosition()) < reach ? kSAttack : kAttack);
    }
};

// The bite is open from the hit frame to key 3. With no catch by then the state goes to SMiss; a
// catch is eaten at key 10. Both ways lead back to Search.
struct StateSAttack : State {
    StateSAttack() : State(kSAttack, "sattack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = spider(e);
        o.startMotion(Motion::kSAttack, nullptr);
        o.biteCaught = 0;
        o.biteActive = 0;
        // Read after startMotion, so that the first comparison begins in this motion and not in
        // the one before.
        o.lastBiteFrame = o.getMotionFrame();
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = spider(e);
        const EnemyParmsBase::Parms& g = o.general();
        // Frames advance by frame time x speed, so the hit frame is seldom
        // met exactly: the bite opens once, on the tick that passes it.
        const float frame = o.getMotionFrame();
        if (passesFrame(o.lastBiteFrame, frame, o.spiderParms().shortAttackHitFrame)) {
            o.biteActive = 1;
            o.setCollisionActive(true);
            o.setAlive(true);
            EnemyFunc::noteFirstAttack(&o);
        }
        // Must follow the test: set earlier, both frames would be equal and no passing could be
        // seen. A hit frame of 12 is passed between 11.6 and 12.4.
        o.lastBiteFrame = frame;
        if (o.biteActive) {
            // A catch is remembered until key 3. Hitting a captain does not set biteCaught, so
            // that alone still ends as a miss.
            if (EnemyFunc::swallowZibbi(&o) > 0) o.biteCaught = 1;
            EnemyFunc::attackNavi(&o, kShortBiteReach * o.scaleFactor, g.attackHitAngle.value, g.attackPower.value,
                                  nullptr);
        }
        if (o.keyEvent(2)) biteSound(o);
        if (o.keyEvent(3)) {
            o.biteActive = 0;
            o.setCollisionActive(false);
            o.setAlive(false);
            if (!o.biteCaught) {
                o.transitTo(kSMiss);
                return;
            }
        }
        for (int key = 4; key <= 8; ++key)
            if (o.keyEvent(key) && o.waterBox) o.createMouthDiveEffect();
        if (o.keyEvent(9)) o.biteJointShrunk = 1;
        if (o.keyEvent(10)) {
            EnemyFunc::eatZibbi(&o, kEatDamage);
            o.biteJointShrunk = 0;
        }
        if (o.endEvent()) o.transitTo(kSearch);
    }
    void cleanup(EnemyBase* e) override { spider(e).setBattleStateAggressive(); }
};

struct StateSMiss : State {
    StateSMiss() : State(kSMiss, "smiss") {}
    void init(EnemyBase* e, void*) override { spider(e).startMotion(Motion::kSMiss, nullptr); }
    void exec(EnemyBase* e) override {
        if (spider(e).endEvent()) spider(e).transitTo(kSearch);
    }
};

} // namespace

FSM::FSM() {
    machineName = "Jigumo::FSM";
    // The index must match the id given in the state's constructor. A new state needs its line
    // here, because init registers the whole array and the destructor deletes it.
    owned[kWait] = new StateWait;
    owned[kAppear] = new StateAppear;
    owned[kHide] = new StateHide;
    owned[kDead] = new StateDead;
    owned[kAttack] = new StateAttack;
    owned[kMiss] = new StateMiss;
    owned[kReturn] = new StateReturn;
    owned[kCarry] = new StateCarry;
    owned[kFlick] = new StateFlick;
    owned[kEat] = new StateEat;
    owned[kSearch] = new StateSearch;
    owned[kSAttack] = new StateSAttack;
    owned[kSMiss] = new StateSMiss;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Jigumo
