// The giant Derede's thirteen states: buried and rising, walking and
// turning, the tongue lash with what it ate, the flop, the war cry, hiding
// and death. Every state ends a blend on the blend's end event.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/KingDerede.h"
#include "Game/Map/MapMgr.h"
#include "Sys/Sphere.h"
#include "sysMath.h"

namespace Game::KingDerede {

namespace {

// Runs the giant's life as a set of states that start a motion in init, act on its key events in
// exec and, where needed, take back flags and effects in cleanup. From kHideWait it rises through
// kAppear and kCaution to kWalk, which leads to turning, lashing, flicking, crying, hiding or
// death. A lash goes on to kEat or kSwallow when something was caught, and a bomb leads through
// kDamage. Event 1000 ends a motion and 2000 ends a blend. Since checks and transitTo can change
// the state, exec returns or tests getStateID after them where more work follows.
constexpr int kEnd = 1000;
constexpr int kBlendEnd = 2000;
constexpr uint32_t kWaterSound = 22534;
constexpr uint32_t kGroundSound = 22618;
// Handed to the flick calls in the place where the riders' flick gets faceDir; it lies far outside
// any normalized heading in radians.
constexpr float kNoDirection = -1000.0f;
// In radians, about 28.6 degrees. A turn towards a mere place may therefore stop much earlier than
// one towards a creature, whose default is 10 degrees.
constexpr float kTurnEndWithout = 0.5f;
constexpr float kNearTarget = 20.0f;
constexpr float kTongueRadius = 5.0f;
constexpr float kSlopeLimit = 0.70710677f;
constexpr float kTongueFactor = 0.6f;
constexpr float kWhiteZibbiDamage = 300.0f;
constexpr float kAstonish = 100.0f;
// The blend kind moved to its place in statusFlags, so crush can test for a running blend with a
// single mask.
constexpr uint32_t kBlendRunning = EnemyBase::kAnimBlend << EnemyBase::kAnimKindShift;

float tickStep() { return EnemyFunc::frameRatio(); }
float degrees(float d) { return d * 0.0055555557f * 3.1415927f; }
void sound(Obj& o, uint32_t id) {
    if (o.soundObj) o.soundObj->startSound(id);
}
void stopAll(Obj& o) {
    o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}
// True only on the frame of the blend's end event. Callers skip their own end test on that frame,
// because keyEvent holds one value at a time.
bool endsBlend(Obj& o) {
    if (o.keyEvent() != kBlendEnd) return false;
    o.endBlend();
    return true;
}
// The first emitter of the flop's sand, which sounds nothing of its own.
constexpr int kFlopSandId = 552;
constexpr int kRiseSandId = 526;

// The landing splash or sand of a rise and a flop, turned to its facing.
void groundBurst(Obj& o, int sandId) {
    efx::ArgRotYScale turned(o.position, o.faceDir, o.scaleFactor);
    // In water the rise and the flop share one splash and its sound, and sandId plays no part.
    if (o.waterBox) {
        efx::TKchApWat().create(&turned);
        sound(o, kWaterSound);
    } else if (sandId == kFlopSandId) {
        efx::TKchFlickSand().create(&turned);
    } else {
        efx::TKchApSand().create(&turned);
        sound(o, kGroundSound);
    }
}

// Leaving for kHide takes two steps: pendingWalkExit is set when the giant is home, and the change
// follows when the stopped motion sends its end event. In between it no longer walks or searches,
// but death, a flick or an attack can still take over.
struct StateWalk : State {
    StateWalk() : State(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kWalk);
        o.resetFootPositions();
        // The timer is kept when there is no target, so turning in between does not restart the
        // wait. A giant that turned after 300 idle ticks comes back with 300.
        if (o.targetCreature) walkTimer = 0.0f;
        o.pendingWalkExit = noStateId<StateID>();
        o.setAnimSpeed(o.proper().walkAnimSpeed.value * 30.0f);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        const float hideAfter = float(o.proper().hideTicks.value);
        if (o.pendingWalkExit == noStateId<StateID>()) {
            o.walkStep();
            o.checkTurn(true);
            if (o.getStateID() != kWalk) return;
            if (!o.targetCreature) walkTimer += tickStep();
            if (o.isOutsideTerritory(1.0f) || o.parmSet().noWander || walkTimer > hideAfter) {
                o.targetPosition = o.homePosition;
                // Holding the timer at the limit keeps the choice open. With a limit of 500, the
                // next tick without a target gives 501 and the way home goes on; if findTarget
                // sees prey, the timer stays at 500, which is not above the limit, and the chase
                // resumes.
                walkTimer = hideAfter;
                if (o.isNearTarget(o.common().homeRadius.value)) {
                    o.pendingWalkExit = kHide;
                    walkTimer = 0.0f;
                }
            } else if (o.isNearTarget(kNearTarget)) {
                o.pickWalkTarget();
                if (o.getStateID() != kWalk) return;
            }
        }
        // The order is the priority: death before a flick, a flick before an attack. The loop
        // stops at the first check that changes the state, so that a later one cannot override it.
        for (void (Obj::*check)(bool) : {&Obj::checkDead, &Obj::checkFlick, &Obj::checkAttack}) {
            (o.*check)(true);
            if (o.getStateID() != kWalk) return;
        }
        if (o.pendingWalkExit != noStateId<StateID>()) {
            // Asked for on each frame until the end event arrives. The target velocity is cleared
            // too, as the last walkStep may have left the giant moving.
            o.stopMotion();
            o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        }
        if (endsBlend(o)) return;
        if (o.keyEvent() == kEnd && o.pendingWalkExit != noStateId<StateID>()) o.transitTo(o.pendingWalkExit);
    }
    // The walk sets its own animation speed, which must not carry over into the next state's
    // motion.
    void cleanup(EnemyBase* e) override { boss(e).resetAnimSpeed(); }
    // Game ticks without a target.
    float walkTimer = 0.0f;
};

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kTurn);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        const float a = o.turnToTarget(1.0f);
        // turnToTarget aims at the creature if there is one, so the tight limit goes with a moving
        // aim and the wide one with a fixed place.
        const float end = o.targetCreature ? degrees(o.proper().turnEndAngle.value) : kTurnEndWithout;
        // This only asks the motion to finish. The giant keeps turning each frame until the end
        // event sends it to kWalk.
        if (std::fabs(a) < end) o.stopMotion();
        if (!endsBlend(o) && o.keyEvent() == kEnd) {
            o.transitTo(kWalk);
            return;
        }
        o.checkDead(true);
        // checkDead may just have left this state, and a flick must not replace the death it
        // chose.
        if (o.getStateID() == kTurn) o.checkFlick(true);
    }
};

// The tongue lash: what the mouth caught decides where it goes.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kAttack);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        mostSwallowed = 0;
        mostBombs = 0;
        swallowing = false;
        // Off from the start of the lash until event 6. cleanup sets it again, so a lash cut short
        // by the ground or by death does not leave it off.
        o.bombContact = false;
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        // Event 3 opens the mouth for the frames that follow, and it stays open until the state
        // ends. Keeping the highest counts means that a catch still decides the next state if a
        // later frame reports fewer.
        if (swallowing) {
            mostBombs = std::max(mostBombs, o.catchBombs());
            mostSwallowed = std::max(mostSwallowed, EnemyFunc::swallowZibbi(&o));
            if (mostBombs > 0 || mostSwallowed > 0) EnemyFunc::noteFirstAttack(&o);
        }
        if (tongueHitsMap(o)) {
            // The lash is cut off in mid-motion here, so the next motion is asked to blend in from
            // the present pose.
            o.blendRequest = true;
            o.fadeEffect(kTongueDrool);
            leave(o);
            return;
        }
        attackCaptains(o);
        switch (o.keyEvent()) {
        case 2: o.requestBossBgm(3); break;
        case 3:
            swallowing = true;
            o.createEffect(kTongueDrool);
            break;
        case 5: o.fadeEffect(kTongueDrool); break;
        case 6: o.bombContact = true; break;
        // leave has already changed the state, so this returns before checkDead could act on the
        // new one.
        case kEnd: leave(o); return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
        o.checkDead(true);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = boss(e);
        o.fadeEffect(kTongueDrool);
        o.bombContact = true;
    }

    // A sphere a little above the tongue tip traced for this frame: a floor
    // or a wall ends the lash.
    static bool tongueHitsMap(Obj& o) {
        if (!mapMgr) return false;
        Vector3f tip;
        Vector3f direction;
        o.getTonguePosition(tip, direction);
        Sys::Sphere sphere;
        // Raising the centre by the radius rests the sphere on the tip: a tip at height 10 gives a
        // centre at 15 and a lowest point at 10. Centred on the tip, it would reach 5 below it and
        // touch the floor sooner.
        sphere.center = tip + Vector3f(0.0f, kTongueRadius, 0.0f);
        sphere.radius = kTongueRadius;
        MoveInfo info;
        info.sphere = &sphere;
        info.velocity = &direction;
        info.bounceFactor = o.enemyParms()->property.wallReflection.value;
        info.creature = &o;
        info.floorLimit = kSlopeLimit;
        info.wallLimit = kTongueFactor;
        mapMgr->traceMove(info, Creature::frameTime());
        return info.floorTriangle || info.wallTriangle;
    }
    // Each captain inside a mouth part is hit once for each part reaching him.
    static void attackCaptains(Obj& o) {
        std::vector<Creature*> captains;
        o.gatherCaptains(captains);
        for (Creature* c : captains) {
            // Dead captains are skipped, yet one who dies from a hit in the inner loop is still
            // tested against the remaining parts.
            if (!c->isAlive()) continue;
            for (int i = 0; i < o.mouths.count; ++i) {
                MouthCollPart* part = o.mouths.getSlot(i);
                if (!((c->getPosition() - part->center).length() < part->radius)) continue;
                InteractAttack hit(&o, o.common().attackPower.value, nullptr);
                c->stimulate(hit);
                EnemyFunc::noteFirstAttack(&o);
            }
        }
    }
    // Bombs take precedence over zibbis. One bomb with three zibbis goes to kEat and then kDamage;
    // three zibbis alone go to kSwallow, and an empty mouth returns to kWalk.
    void leave(Obj& o) {
        if (mostBombs > 0)
            o.transitTo(kEat, &kBombEaten);
        else if (mostSwallowed > 0)
            o.transitTo(kSwallow);
        else
            o.transitTo(kWalk);
    }

    // transitTo takes the address of its argument, so the flag is static and outlives the call to
    // leave.
    static inline uint8_t kBombEaten = 1;
    int mostSwallowed = 0;
    int mostBombs = 0;
    bool swallowing = false;
};

struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void* arg) override {
        boss(e).startMotionBlended(Motion::kEat);
        // A null argument means that no bomb was eaten, and the state then goes on to kSwallow.
        bombEaten = arg && *static_cast<uint8_t*>(arg) != 0;
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        if (!endsBlend(o) && o.keyEvent() == kEnd) {
            o.transitTo(bombEaten ? kDamage : kSwallow);
            return;
        }
        o.checkDead(true);
    }
    bool bombEaten = false;
};

struct StateSwallow : State {
    StateSwallow() : State(kSwallow, "swallow") {}
    void init(EnemyBase* e, void*) override { boss(e).startMotionBlended(Motion::kSwallow); }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        // The zibbis are eaten only at the end event. There is no checkDead here, so a giant out
        // of life finishes swallowing and dies from kWalk.
        if (endsBlend(o) || o.keyEvent() != kEnd) return;
        EnemyFunc::eatZibbi(&o, kWhiteZibbiDamage);
        o.transitTo(kWalk);
    }
};

// A swallowed bomb going off inside it.
struct StateDamage : State {
    StateDamage() : State(kDamage, "damage") {}
    void init(EnemyBase* e, void*) override {
        boss(e).startMotionBlended(Motion::kDamage);
        counter = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        if (counter > 0.0f) {
            counter += tickStep();
            // Zero means not started, and event 6 sets the counter to 1. With a limit of 10 and
            // one tick per frame, the tenth frame after that reaches 11 and stops the motion.
            if (counter > float(o.proper().bombDamageTicks.value)) o.stopMotion();
        }
        switch (o.keyEvent()) {
        case 2: o.createEffect(kDamageBurst); break;
        case 3: o.createEffect(kNoseSmoke); break;
        case 4: {
            const int eaten = o.killMouthStickers(true);
            // The damage grows with the number killed in the mouth: two at the default 200 take
            // 400 life. Death is left to checkDead below or to the end event.
            o.addDamage(float(eaten) * o.proper().bombDamage.value, 1.0f);
            // Shaking gathered before the blast is forgotten, so it does not set off a flick as
            // soon as the giant walks again.
            o.shakeHitCount = 0.0f;
            break;
        }
        case 5: o.createDownSmoke(); break;
        case 6: counter = 1.0f; break;
        case kEnd: o.transitTo(o.life <= 0.0f ? kDead : kWalk); return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
        o.checkDead(true);
    }
    // Both effects are faded here and not at an event, because checkDead can leave the state
    // before the motion is over.
    void cleanup(EnemyBase* e) override {
        boss(e).fadeEffect(kNoseSmoke);
        boss(e).fadeEffect(kDamageBurst);
    }
    float counter = 0.0f;
};

// The flop: it crushes what stands behind it and flicks the squad off.
struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kFlick);
        // Held through the flop. crush takes it off once the blow has landed, and cleanup does so
        // if the state ends before that or a blend was still running.
        o.statusFlags |= EnemyBase::StoneDeferred;
        stopAll(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        switch (o.keyEvent()) {
        // Event 2 gives the look, sound and shake of the landing; the blow itself waits for event
        // 3.
        case 2:
            groundBurst(o, kFlopSandId);
            o.shake(3, 11);
            o.requestBossBgm(4);
            break;
        case 3: crush(o); break;
        case kEnd: o.transitTo(kWalk); return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
        o.checkDead(true);
    }
    void cleanup(EnemyBase* e) override { boss(e).statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }

    static void crush(Obj& o) {
        const EnemyParmsBase::Parms& g = o.common();
        const Vector3f centre = o.pointBehind;
        // Grows with the giant: the default 45 at a scale of 2 gives 90, so a flat squared
        // distance below 8100 is hit.
        const float radius = o.proper().trampleRange.value * o.scaleFactor;
        std::vector<Creature*> squad;
        o.gatherZibbis(squad);
        std::vector<Creature*> captains;
        o.gatherCaptains(captains);
        squad.insert(squad.end(), captains.begin(), captains.end());
        bool captainPressed = false;
        for (Creature* c : squad) {
            if (!c->isAlive()) continue;
            const Vector3f p = c->getPosition();
            // Only what stands near the ground of the landing point is crushed. With the centre at
            // height 100 that means above 95 and below 125, which spares creatures on ledges
            // overhead.
            if (!(p.y > centre.y - 5.0f && p.y < centre.y + 25.0f)) continue;
            const float dx = p.x - centre.x;
            const float dz = p.z - centre.z;
            if (!(dx * dx + dz * dz < radius * radius)) continue;
            InteractPress press(&o, g.attackPower.value, nullptr);
            c->stimulate(press);
            // One crushed captain sets this for the whole flop, so the flick below is then skipped
            // for the other captains as well.
            captainPressed = captainPressed || c->isNavi();
        }
        const float reach = g.shakeRange.value * o.scaleFactor;
        EnemyFunc::flickNearbyZibbi(&o, reach, g.shakeForce.value, g.shakeDamage.value, kNoDirection);
        // Riders are thrown by the facing and at their own shakeRate; those standing near are
        // flicked separately by reach.
        EnemyFunc::flickStickZibbi(&o, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, o.faceDir);
        // A captain crushed by the flop is not flicked by it as well.
        if (!captainPressed)
            EnemyFunc::flickNearbyNavi(&o, reach, g.shakeForce.value, g.shakeDamage.value, kNoDirection);
        // Without this the old count would remain, and checkFlick could start another flop
        // straight after this one.
        o.shakeHitCount = 0.0f;
        // While a blend runs the flag stays on, and cleanup removes it when the state is left.
        if (!(o.statusFlags & kBlendRunning)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
    }
};

// The war cry: it scatters the squad in front and rouses the other giants.
struct StateWarCry : State {
    // The lead-in begins at event 2, the blast and the call to the others at event 3, and the
    // effect on the squad at event 4. An early exit fades both effects through cleanup.
    StateWarCry() : State(kWarCry, "warcry") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kWarCry);
        stopAll(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        switch (o.keyEvent()) {
        case 2: o.createEffect(kCryLeadIn); break;
        case 3:
            o.createEffect(kCryBlast);
            o.requestOthers(kAppear);
            o.requestOthers(kWarCry);
            o.shake(26, 3);
            break;
        case 4: roar(o); break;
        case 5: o.fadeEffect(kCryBlast); break;
        case 6: o.fadeEffect(kCryLeadIn); break;
        // This is the way to death from here, since checkDead returns at once during a war cry. A
        // cry begun with no life left ends in kDead, any other in kWalk.
        case kEnd: o.transitTo(o.life <= 0.0f ? kDead : kWalk); return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
        o.checkDead(true);
    }
    void cleanup(EnemyBase* e) override {
        boss(e).fadeEffect(kCryBlast);
        boss(e).fadeEffect(kCryLeadIn);
    }

    static void roar(Obj& o) {
        const EnemyParmsBase::Parms& g = o.common();
        std::vector<Creature*> zibbis;
        o.gatherZibbis(zibbis);
        for (Creature* z : zibbis) {
            if (!z->isAlive()) continue;
            const Vector3f p = z->getPosition();
            // The band is measured from the giant's own height, from 20 below to 10 above, so
            // zibbis on its back are not astonished; the flicks below deal with riders.
            if (!(p.y > o.position.y - 20.0f && p.y < o.position.y + 10.0f)) continue;
            if (!((p - o.position).length() < o.proper().warCryRange.value)) continue;
            // The angle counts to either side of the facing, so the default 45 opens a cone of 90
            // degrees.
            if (std::fabs(o.angleTo(p)) > degrees(o.proper().warCryAngle.value)) continue;
            InteractAstonish astonish(&o, kAstonish);
            z->stimulate(astonish);
        }
        // Unlike the astonishment, these flicks have no test for facing: they use the scaled shake
        // range, and riders are thrown off too.
        const float reach = g.shakeRange.value * o.scaleFactor;
        EnemyFunc::flickStickZibbi(&o, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, o.faceDir);
        EnemyFunc::flickNearbyZibbi(&o, reach, g.shakeForce.value, g.shakeDamage.value, kNoDirection);
        EnemyFunc::flickNearbyNavi(&o, reach, g.shakeForce.value, g.shakeDamage.value, kNoDirection);
        o.shakeHitCount = 0.0f;
    }
};

// No check runs during the dive, so neither damage nor shaking can break it off, and the end event
// leads on to kHideWait.
struct StateHide : State {
    StateHide() : State(kHide, "hide") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kHide);
        o.setBattleStateAggressive();
        // cleanup leaves this flag set on purpose of the next state: it has to last through
        // kHideWait, whose own cleanup removes it.
        o.statusFlags |= EnemyBase::NoInterrupt;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.constraintOn();
        o.shake(6, 13);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        switch (o.keyEvent()) {
        case 2:
            o.createEffect(kDive);
            sound(o, o.waterBox ? kWaterSound : kGroundSound);
            break;
        case 4: o.fadeEffect(kDive); break;
        case kEnd:
            // Done at the end event, once the dive is complete; StateAppear turns it on again as
            // the rise begins.
            o.setEnemyAppear(false);
            o.transitTo(kHideWait);
            return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = boss(e);
        o.fadeEffect(kDive);
        o.fadeEffect(kDrool);
        o.finishWaterEffect();
    }
};

// Buried: it rises as soon as prey comes near the first time, later only
// after the period hidden.
struct StateHideWait : State {
    // Two things bring the giant up: prey within reach once the wait allows it, or the end event
    // of the hidden motion, which needs no prey at all.
    StateHideWait() : State(kHideWait, "hidewait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        timer = 0.0f;
        o.startMotionBlended(Motion::kHiddenWait);
        o.statusFlags &= ~uint32_t(EnemyBase::LifeGauge);
        o.constraintOn();
        o.fadeEffect(kDrool);
        rippled = false;
        // Set here as well, so that being buried does not depend on having come through kHide.
        o.statusFlags |= EnemyBase::NoInterrupt;
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        o.finishWaterEffect();
        // Tested each frame, so the ripples also start if the water box is first there after init.
        // rippled keeps them from being created again on every frame.
        if (o.waterBox && !rippled) {
            o.createEffect(kEyeRipples);
            rippled = true;
        }
        timer += tickStep();
        // The first rise needs no wait. Later ones need more than reappearTicks, 200 by default,
        // before prey is even looked for.
        if (o.firstAppearance || timer > float(o.proper().reappearTicks.value)) {
            // A larger giant notices prey from farther off: 150 at a scale of 1.5 gives 225.
            const float d = o.proper().appearDistance.value * o.scaleFactor;
            if (o.preyWithin(d)) {
                o.firstAppearance = false;
                o.transitTo(kAppear);
                return;
            }
        }
        if (endsBlend(o) || o.keyEvent() != kEnd) return;
        o.firstAppearance = false;
        o.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = boss(e);
        o.fadeEffect(kEyeRipples);
        o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
    }
    float timer = 0.0f;
    bool rippled = false;
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kAppear);
        // Looking for prey now lets the walk after kCaution start with a target, which also resets
        // its idle timer.
        o.findTarget();
        o.setBattleStateCautious();
        o.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        o.statusFlags |= EnemyBase::StoneDeferred;
        // True from the start of the motion until event 3, the moment of the shake-off.
        rising = true;
        groundBurst(o, kRiseSandId);
        o.createEffect(kDrool);
        o.startWaterEffect();
        o.shake(15, 12);
        o.setEnemyAppear(true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        const EnemyParmsBase::Parms& g = o.common();
        switch (o.keyEvent()) {
        case 3: {
            rising = false;
            // The shake-off of the rise keeps its radius at every size.
            const float reach = o.proper().appearShakeRange.value;
            EnemyFunc::flickNearbyZibbi(&o, reach, o.proper().appearShakeForce.value, g.shakeDamage.value,
                                        kNoDirection);
            EnemyFunc::flickNearbyNavi(&o, reach, o.proper().appearShakeForce.value, g.shakeDamage.value, kNoDirection);
            break;
        }
        case 4:
            o.createDownSmoke();
            o.shake(6, 11);
            break;
        case kEnd:
            // Ends the constraint that kHide and kHideWait put on. Only here, with the motion
            // over, does the life gauge return and the stone deferral end.
            o.constraintOff();
            o.statusFlags |= EnemyBase::LifeGauge;
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            o.transitTo(kCaution);
            return;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
    }
    bool rising = false;
};

// A short pause between rising and walking. It makes no checks, so a giant that has lost all life
// here dies once kWalk runs checkDead.
struct StateCaution : State {
    StateCaution() : State(kCaution, "caution") {}
    void init(EnemyBase* e, void*) override { boss(e).startMotionBlended(Motion::kCaution); }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        if (!endsBlend(o) && o.keyEvent() == kEnd) o.transitTo(kWalk);
    }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = boss(e);
        o.startMotionBlended(Motion::kDead);
        stopAll(o);
        // Becomes a carcass as the death begins, while the object itself stays until the end event
        // kills it.
        o.becomeCarcass();
        o.createEffect(kDeathDrool);
        o.shake(12, 13);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = boss(e);
        switch (o.keyEvent()) {
        case 2:
            o.createDownSmoke();
            o.shake(3, 11);
            break;
        // kill waits for the end of the motion, so the fall, its smoke and its shake at event 2
        // are played first.
        case kEnd: o.kill(nullptr); break;
        case kBlendEnd: o.endBlend(); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* e) override { boss(e).fadeEffect(kDeathDrool); }
};

} // namespace

// Each state hands its own id to the State constructor. A new state has to be added to this list
// too, or a transitTo with its id has no state to enter.
void FSM::init(EnemyBase*) {
    ownStates({new StateWalk, new StateAttack, new StateDead, new StateFlick, new StateWarCry, new StateDamage,
               new StateTurn, new StateEat, new StateHide, new StateHideWait, new StateAppear, new StateCaution,
               new StateSwallow});
}

} // namespace Game::KingDerede
