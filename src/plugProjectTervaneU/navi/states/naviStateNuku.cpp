/*
 * Two states carry a captain through pulling up a sprout: the first walks him to a point just
 * short of it and turns him to face it, the second plays the pull motion. On arrival the walk-up
 * plucks the sprout, starts the Zibbi's own pulled state and hands followAfter on, which decides
 * whether he goes back to following or to walking. Key events of the pull motion then time its
 * sound and its end, where a queued request looks for the next sprout. Both states read pluckChain
 * on the captain, and both hold inverseMass at 0 from init until cleanup puts it back to 1.
 */
#include "Game/NaviStates/Nuku.h"

#include <cmath>

#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "naviPlay.h"
#include "sysMath.h"

namespace Game {

using namespace navi_play;

namespace {

constexpr const char* kNaviStateNukuSource = "src/plugProjectTervaneU/naviState";
constexpr int kMotionPluck = 42;
constexpr int kMotionChainPluck = 43;
constexpr uint32_t kSoundPluck = 2051;
constexpr uint32_t kSoundPull = 10273;
// The story flag of the first pluck.
constexpr int kFirstPluckFlag = 0;
// A frame's turn closes a fifth of the remaining angle, so he slows as he lines up: 1.0 off
// becomes 0.8, then 0.64.
constexpr float kTurnShare = 0.2f;
constexpr float kSideWeight = 0.65f;
constexpr float kAheadWeight = 0.35f;

} // namespace

// --- walk-up ----------------------------------------------------------------

void NaviNukuAdjustState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic(kNaviStateNukuSource, __LINE__, "Z2Assert");
    auto* approach = static_cast<NaviNukuAdjustStateArg*>(arg);
    // The flag is set when the walk-up begins, so it stays set even if the sprout is never pulled.
    playData().setDemoFlag(kFirstPluckFlag);
    sprout = approach->sprout;
    followAfter = approach->followAfter;
    const Vector3f offset = sprout->position - navi->position;
    targetAngle = normalizeAngle(tableAtan2(offset.x, offset.z));
    // Worked out once, on the line from where he stood at the start. A detour round an obstacle
    // does not move it, so targetAngle and stopPoint keep belonging together.
    stopPoint = sprout->position - offset.normalised() * kStopShort;
    startBoth(*navi, FakeZibbi::kMotionWalk, nullptr);
    restartWalk(*navi);
    // approach() turns faceDir itself, so turning by target velocity is off until cleanup.
    // Otherwise a sidestep would also turn him away from the sprout.
    navi->setTurnToTargetVelocity(false);
    bumpFrames = 0;
    navi->inverseMass = 0.0f;
    wallTicks = 0;
}

void NaviNukuAdjustState::cleanup(Navi* navi) {
    wallTicks = 0;
    navi->setTurnToTargetVelocity(true);
    navi->inverseMass = 1.0f;
}

// Remembers a pushable obstacle for the next exec. Zibbis and captains are left out, so a crowd
// round the sprout does not deflect him. One hit buys one steered frame; lasting contact has to
// renew it.
void NaviNukuAdjustState::onCreatureHit(Navi*, CollEvent& event) {
    Creature* other = event.other;
    if (!other || other->isZibbi() || other->isNavi() || !other->isPushable()) return;
    bumpFrames = 1;
    bumpPoint = other->getPosition();
}

void NaviNukuAdjustState::onWallHit(Navi*, Vector3f&) {
    // Counts over the whole walk-up, not in a row: a frame without a wall does not reset it. It
    // stops at 255 instead of growing further.
    if (gameTick() && wallTicks < 0xFF) ++wallTicks;
}

bool NaviNukuAdjustState::ignoresCollisionWith(Navi*, Creature* creature) {
    return creature && (creature->isNavi() || creature->getTypeID() == Creature::kTypeOnyon);
}

void NaviNukuAdjustState::giveUp(Navi* navi) {
    if (followAfter) {
        navi->transit(NSID_Follow, nullptr);
    } else {
        navi->transit(NSID_Walk, nullptr);
    }
}

// Returns false with no state changed when no Zibbi could be had, so the caller must then move him
// on.
bool NaviNukuAdjustState::arrive(Navi* navi) {
    // Arrival allows an error of up to kArrivalAngle, so the last bit of turn is snapped.
    navi->faceDir = targetAngle;
    Zibbi* zibbi = navi->pluckSprout(sprout);
    if (!zibbi) return false;
    sprout = nullptr;
    // The same test on pluckChain as in NaviNukuState::init, so captain and Zibbi agree on whether
    // this is a chained pull.
    NukareStateArg pull(navi->pluckChain != 0 ? 1 : 0, navi);
    zibbi->changeState(Zibbi::kStateNukare, &pull);
    NaviNukuArg next(followAfter);
    navi->transit(NSID_Nuku, &next);
    return true;
}

void NaviNukuAdjustState::approach(Navi* navi, float angle, float distance3d) {
    navi->faceDir = normalizeAngle(navi->faceDir + kTurnShare * angle);
    const float dt = frameTime();
    // The last step is half a unit, so that he never walks past the point.
    const float speed = distance3d < kWalkSpeed * dt ? 0.5f / dt : kWalkSpeed;
    const Vector3f way = (stopPoint - navi->position).normalised() * speed;
    navi->velocity = navi->targetVelocity = way;
}

// Bends the velocity round the obstacle without changing its speed. The side vector lies level and
// at right angles to the direction of the bump, and is flipped if it points against the present
// motion. Walking (0,0,10) straight at something ahead gives side (10,0,0), a blend of (6.5,0,3.5)
// and a result of about (8.8,0,4.7).
void NaviNukuAdjustState::steerAroundBump(Navi* navi) {
    --bumpFrames;
    const Vector3f v = navi->velocity;
    const float s = v.length();
    const Vector3f n = (bumpPoint - navi->position).normalised();
    Vector3f side(-n.z * s, 0.0f, n.x * s);
    if (v.x * n.z - n.x * v.z >= 0.0f) side = side * -1.0f;
    const Vector3f steered = (side * kSideWeight + v * kAheadWeight).normalised() * s;
    navi->velocity = navi->targetVelocity = steered;
}

void NaviNukuAdjustState::exec(Navi* navi) {
    if (cutscenePlays() || !sprout || !sprout->isAlive()) {
        giveUp(navi);
        return;
    }
    if (!followAfter) navi->controlFormation(false);
    // Cancelling leads to walking even when followAfter is set, and clears the chain so that the
    // next pull starts with the plain motion.
    if (isHeld(*navi, kButtonB)) {
        navi->pluckChain = 0;
        navi->transit(NSID_Walk, nullptr);
        return;
    }
    const Vector3f offset = stopPoint - navi->position;
    const float d = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    const float h = offset.length();
    const float a = angleDifference(targetAngle, navi->faceDir);
    // Height has its own limit because d is measured on the ground only; h, with height included,
    // is what sets the walking speed.
    if (std::fabs(a) < kArrivalAngle && d < kArrivalDistance && std::fabs(offset.y) < kArrivalHeight) {
        // No free Zibbi: the sprout stays in the ground.
        if (!arrive(navi)) giveUp(navi);
        return;
    }
    approach(navi, a, h);
    if (wallTicks > kWallTickLimit) {
        giveUp(navi);
        return;
    }
    // Must come after approach(), whose fresh velocity it bends and overwrites.
    if (bumpFrames != 0) steerAroundBump(navi);
}

// --- pluck ------------------------------------------------------------------

void NaviNukuState::init(Navi* navi, StateArg* arg) {
    // No argument counts as not following.
    followAfter = arg && static_cast<NaviNukuArg*>(arg)->followAfter != 0;
    pluckMotion = navi->pluckChain != 0 ? kMotionChainPluck : kMotionPluck;
    startBoth(*navi, pluckMotion, navi);
    loopsLeft = int16_t(navi->mParms->naviParms.pluckLoopCount.value);
    navi->startPlaySound(kSoundPluck);
    aSeen = chainNext = false;
    navi->inverseMass = 0.0f;
}

void NaviNukuState::cleanup(Navi* navi) {
    navi->inverseMass = 1.0f;
    navi->armPluckHold();
}

void NaviNukuState::leave(Navi* navi) {
    if (followAfter) {
        NaviFollowArg follow(0);
        navi->transit(NSID_Follow, &follow);
    } else {
        navi->transit(NSID_Walk, nullptr);
    }
}

// Turns the A button into a request for another sprout. aSeen is needed because a button that was
// never down also reads as not held, and that must not pass for a release.
void NaviNukuState::watchA(Navi* navi) {
    const bool a = isHeld(*navi, kButtonA);
    if (!aSeen && a) aSeen = true;
    // A pressed and let go during the pull asks for the next sprout.
    if (aSeen && !a) {
        chainNext = true;
        ++navi->pluckChain;
    }
    // With the hold setting on, keeping A down is enough. The chainNext test makes a held button
    // count once, not on each frame.
    if (!chainNext && settings_get_holdToPluck() && a) {
        chainNext = true;
        ++navi->pluckChain;
    }
}

void NaviNukuState::exec(Navi* navi) {
    if (cutscenePlays()) {
        leave(navi);
        return;
    }
    navi->velocity = navi->targetVelocity = Vector3f();
    // While the pull plays, exec only listens; the usual way out is the end key. Once another
    // motion has replaced it that key can't be relied on, so he leaves from here.
    if (navi->isMotion(pluckMotion)) {
        if (!followAfter) watchA(navi);
        return;
    }
    leave(navi);
    navi->pluckChain = 0;
}

void NaviNukuState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyAction) {
        // Counted down past 0 the pull sound never comes: a loop count of 0
        // stays silent.
        if (--loopsLeft == 0) navi->startPlaySound(kSoundPull);
        return;
    }
    if (event.type != kKeyEnd) return;
    // Success returns before pluckChain is cleared, which is how the next pull knows it is
    // chained. A following captain never chains.
    if (chainNext && !followAfter && navi->searchPluck()) return;
    chainNext = false;
    leave(navi);
    navi->pluckChain = 0;
}

} // namespace Game
