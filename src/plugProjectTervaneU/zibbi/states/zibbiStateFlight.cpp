/*
 * Runs a thrown Zibbi from the captain's hand to whatever it lands on or hits. FLYING ends on the
 * ground, on a creature or after a limit of ticks; a flower Zibbi glides once its rise is over,
 * and a purple one changes to HIPDROP at that point, hovers, dives and shakes the ground. Hits on
 * living creatures are offered to them as interactions, and their answer decides whether the Zibbi
 * may stick. Both states return to WALK before new work or a squad is looked for, and each cleanup
 * ends the effect its init began.
 */
#include <cmath>

#include "CollInfo.h"
#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Creature.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiState.h"
#include "efx/TZbkEffect.h"
#include "Game/hooks/settings.h"
#include "ID32.h"
#include "Sys/Sphere.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "sysMath.h"
#include "zibbiStateSteps.h"

namespace Game {

namespace {

using namespace zibbiStates;

constexpr float kHitDamage = 10.0f;
// How hard a hip drop's landing shakes what stands around it.
constexpr float kThudStrength = 1.0f;
constexpr uint32_t kThrownSound = 10243;
constexpr uint32_t kHoldSound = 10242;
constexpr uint32_t kHoldSoundGloamlet = 10347;
constexpr uint32_t kZibbiStateFlightLandSound = 10244;
constexpr uint32_t kStickSound = 10245;
constexpr uint32_t kHipDropSound = 10318;
constexpr uint32_t kHipDropHitSound = 10364;
constexpr int kDropRumble = 11;
constexpr int kDropShake = 6;
constexpr int kBothPlayers = 2;
constexpr float kNoTarget = 12800.0f;

bool stickablePart(CollEvent& event) { return event.otherPart && event.otherPart->isStickable(); }

void stickTo(Zibbi& zibbi, CollEvent& event) {
    efx::createSimpleZbkInstick(zibbi.position);
    zibbi.startStick(event.other, event.otherPart);
    zibbi.startContactSound(event.other, kStickSound, true);
}

// The throw's heights and landing time are the captain's, or the manager's
// set for a Zibbi thrown by no captain.
NaviParmSet* throwParms(Zibbi& zibbi) {
    if (zibbi.mCaptain && zibbi.mCaptain->mParms) return &zibbi.mCaptain->mParms->naviParms;
    if (naviMgr && naviMgr->parms) return &naviMgr->parms->naviParms;
    return nullptr;
}

// Whatever job is on the spot; else the squad or idling.
void afterLanding(Zibbi& zibbi) {
    if (zibbi.startWork(false)) return;
    Navi* captain = zibbi.mCaptain;
    // A landed Zibbi without work rejoins its captain only with this setting on and the captain
    // alive; in other cases it is set free.
    if (settings_get_betterPathfinding() && captain && captain->isAlive())
        joinSquad(zibbi, captain, 0);
    else
        startFree(zibbi);
}

// Back on its feet after a hit: whatever the touched creature gives to do,
// else idling.
void afterContact(Zibbi& zibbi, CollEvent& event) {
    zibbi.changeState(Zibbi::kStateWalk);
    if (!zibbi.onContactWork(event, true)) startFree(zibbi);
}

void spinBy(Zibbi& zibbi, float halfTurn) {
    // A half turn takes halfTurn seconds: with 0.5 and a frame of 1/30 s the step is pi / 15, or
    // 12 degrees a frame.
    zibbi.faceDir = normalizeAngle(zibbi.faceDir + kPi * Creature::frameTime() / halfTurn);
}

void dropShake(Zibbi& zibbi) {
    RumbleMgr::startRumbleAt(kDropRumble, zibbi.position, kBothPlayers);
    CameraMgr::startVibration(kDropShake, kBothPlayers);
}

} // namespace

// --- FLYING -----------------------------------------------------------------

void ZibbiFlyingState::init(Zibbi* zibbi, StateArg*) {
    playMotion(*zibbi, kMotion, nullptr);
    // The hold sound the hanging Zibbi started at its captain ends as it
    // leaves his hand.
    if (zibbi->mCaptain)
        zibbi->mCaptain->stopPlaySound(zibbi->mKind == Zibbi::Gloamlet ? kHoldSoundGloamlet : kHoldSound);
    sceneSound(*zibbi, kThrownSound);
    mTicks = 0;
    mGliding = false;
    // Must be cleared again by cleanup, or the flag would outlast the flight.
    zibbi->moverFlags |= kNoGroundTurn;
    zibbi->mEffect->createNage(&zibbi->position, &zibbi->baseMatrix);
}

void ZibbiFlyingState::cleanup(Zibbi* zibbi) {
    zibbi->moverFlags &= ~kNoGroundTurn;
    zibbi->mEffect->killNage();
}

bool ZibbiFlyingState::ignoresCollisionWith(Zibbi*, Creature* other) {
    return ZibbiHeldBaseState::passesThrough(other);
}

void ZibbiFlyingState::exec(Zibbi* zibbi) {
    // Counts due ticks rather than exec calls, so the limit does not hang on how often exec runs.
    if (frame_timing::tickDue()) ++mTicks;
    if (mTicks >= kTickLimit) {
        // A flight that has met no ground by now is ended as if it had landed. onGroundHit does
        // not use the triangle, so null will do.
        onGroundHit(zibbi, nullptr);
        return;
    }
    // Comes before glide and returns, so a purple Zibbi with a flower never starts gliding.
    if (zibbi->mKind == Zibbi::Purple && zibbi->velocity.y <= 0.0f) {
        transit(zibbi, Zibbi::kStateHipDrop, nullptr);
        return;
    }
    glide(zibbi);
}

// With no flower gravity (a rate of 0) or no time left to fall there is no
// glide time to spread the flight over: the flower keeps its speed.
float ZibbiFlyingState::glideRatio(float gravity, float flowerRate, float height, float landingTime) {
    // Solves height = k * t + a * t * t / 2 for the fall time t, where k, equal to 0.075 * (b -
    // a), is the extra speed gained while the pull eases from b to a over 0.15 s. At the returned
    // ratio the glide covers the ground the old speed would have covered in half the landing time.
    // With gravity 100, rate 0.8 and height 40, a and b are both 80, k is 0 and t is 1; a landing
    // time of 1.5 then gives 0.75.
    const float b = 0.8f * gravity;
    const float a = gravity * flowerRate;
    if (!(a > 0.0f)) return 1.0f;
    const float k = 0.15f * b - 0.075f * (b - a) - 0.15f * a;
    const float q = 2.0f * height * a + k * k;
    const float s = q > 0.0f ? std::sqrt(q) : 0.0f;
    const float t = (s - k) / a;
    if (!(t > 0.0f)) return 1.0f;
    return 0.5f * landingTime / t;
}

void ZibbiFlyingState::startGlide(Zibbi* zibbi, float gravity) {
    mGliding = true;
    playMotion(*zibbi, kGlideMotion, nullptr);
    float ratio = 1.0f;
    if (NaviParmSet* parms = throwParms(*zibbi)) {
        const float height =
            zibbi->mKind == Zibbi::Yellow ? parms->throwHeightYellow.value : parms->throwHeightMax.value;
        ratio = glideRatio(gravity, zibbi->zibbiParms().zibbiParms.flowerGravityRate.value, height,
                           parms->landingTime.value);
    }
    // glideRatio reckons with a fall from rest, so the leftover vertical speed has to go.
    zibbi->velocity.y = 0.0f;
    zibbi->targetVelocity.y = 0.0f;
    zibbi->velocity.x *= ratio;
    zibbi->velocity.z *= ratio;
    zibbi->targetVelocity.x = zibbi->velocity.x;
    zibbi->targetVelocity.z = zibbi->velocity.z;
    mGlideTimer = 0.0f;
}

// The lift eases the fall from 0.8 G to the flower's gravity.
void ZibbiFlyingState::glide(Zibbi* zibbi) {
    const float g = aiGravity();
    if (!mGliding) {
        if (zibbi->mHappa == Zibbi::Flower && zibbi->velocity.y <= 0.0f) startGlide(zibbi, g);
        return;
    }
    const float dt = Creature::frameTime();
    const float b = 0.8f * g;
    const float a = g * zibbi->zibbiParms().zibbiParms.flowerGravityRate.value;
    spinBy(*zibbi, kHalfTurn);
    mGlideTimer += dt;
    // Goes in a straight line from b to a during kLiftEase, then stays at a; halfway through it is
    // (a + b) / 2.
    const float lift = mGlideTimer < kLiftEase ? b - (b - a) / kLiftEase * mGlideTimer : a;
    const float r = ZibbiAI::randomFraction();
    // Adds only the difference between full gravity and the wanted pull. The random factor is
    // 0.995 for r = 0 and 1.005 for r = 1, so it shifts the result by half a percent at most.
    zibbi->velocity.y += (g - lift) * (1.0f + (r - 0.5f) * 0.01f) * dt;
}

void ZibbiFlyingState::onGroundHit(Zibbi* zibbi, Sys::Triangle*) {
    // WALK comes first, so that work found by afterLanding starts from there and is not cut off by
    // the change of state.
    transit(zibbi, Zibbi::kStateWalk, nullptr);
    afterLanding(*zibbi);
    sceneSound(*zibbi, kZibbiStateFlightLandSound);
}

// A falling Zibbi presses; else it bumps, and with neither taken it sticks
// on a part that holds it.
void ZibbiFlyingState::hitLiving(Zibbi* zibbi, CollEvent& event) {
    Creature* other = event.other;
    if (zibbi->velocity.y < 0.0f) {
        InteractPress press(zibbi, kHitDamage, event.otherPart);
        // A taken press ends the matter; a refused one still leaves the bump to try.
        if (other->stimulate(press)) return;
    }
    InteractFlyCollision bump(zibbi, kHitDamage, event.otherPart);
    if (other->stimulate(bump)) return;
    if (stickablePart(event) && acceptsStickers(*other)) stickTo(*zibbi, event);
}

void ZibbiFlyingState::onCreatureHit(Zibbi* zibbi, CollEvent& event) {
    Creature* other = event.other;
    if (!other) return;
    if (other->isLivingThing() && other->isAlive()) hitLiving(zibbi, event);
    // A hit on this part of a plant starts the crop work at once, and the return keeps
    // afterContact from replacing it with other work.
    if (other->getTypeID() == Creature::kTypePlant && event.otherPart &&
        event.otherPart->tag.match(makeID32("tops"), '*')) {
        stickTo(*zibbi, event);
        transit(zibbi, Zibbi::kStateWalk, nullptr);
        ZibbiAI::ActCropArg crop;
        crop.target = other;
        startAction(*zibbi, ZibbiAI::ACT_Crop, &crop);
        return;
    }
    // The interactions above may already have put the Zibbi in another state, which a change to
    // WALK would cut short.
    if (zibbi->getStateID() == Zibbi::kStateFlying && other->isPushable()) afterContact(*zibbi, event);
}

// --- HIPDROP ----------------------------------------------------------------

void ZibbiHipDropState::init(Zibbi* zibbi, StateArg*) {
    zibbi->velocity = Vector3f();
    mPhase = kHover;
    mTimer = kHoverTime;
    zibbi->mEffect->createBlackDown(&zibbi->position);
}

void ZibbiHipDropState::cleanup(Zibbi* zibbi) { zibbi->mEffect->killBlackDown(); }

// Straight down, or towards the nearest living creature in reach that can
// be stuck to.
void ZibbiHipDropState::startDive(Zibbi* zibbi) {
    zibbi->velocity.y = -0.5f * aiGravity();
    const Vector3f here = zibbi->position;
    CellIteratorArg arg(Sys::Sphere(here, kAimRadius));
    CellIterator it(arg);
    Creature* best = nullptr;
    float bestDistance = kNoTarget;
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (!creature->isLivingThing() || !creature->isAlive() || !acceptsStickers(*creature)) continue;
        const Vector3f there = creature->getPosition();
        const float d = distance3D(here.x, here.y, here.z, there.x, there.y, there.z);
        if (d >= bestDistance) continue;
        best = creature;
        bestDistance = d;
    }
    if (best) {
        Vector3f offset = best->getPosition() - here;
        const float length = offset.length();
        // Leaves a zero offset alone instead of dividing by its length. The length includes
        // height, so the more steeply the target lies below, the slower the sideways speed: an
        // offset of (3, -4, 0) gives 0.6 of kDiveSpeed along x.
        if (length > 0.0f) offset = offset * (1.0f / length);
        zibbi->velocity.x = offset.x * kDiveSpeed;
        zibbi->velocity.z = offset.z * kDiveSpeed;
    }
    mPhase = kDive;
    playMotion(*zibbi, kMotion, nullptr);
}

void ZibbiHipDropState::exec(Zibbi* zibbi) {
    const float dt = Creature::frameTime();
    switch (mPhase) {
    case kHover:
        // Reset each frame, so that gravity cannot build up a fall during the hover.
        zibbi->velocity.y = 0.0f;
        mTimer -= dt;
        if (mTimer <= 0.0f) startDive(zibbi);
        break;
    // No timer runs here: the dive lasts until a landing or a hit ends it.
    case kDive: spinBy(*zibbi, kHalfTurn); break;
    case kLanded:
        zibbi->targetVelocity.x = 0.0f;
        zibbi->targetVelocity.z = 0.0f;
        mTimer -= dt;
        if (mTimer <= 0.0f) {
            transit(zibbi, Zibbi::kStateWalk, nullptr);
            zibbi->startWorkOrFree();
        }
        break;
    default: break;
    }
}

// Everything around the landing feels it, but the Zibbi itself.
void ZibbiHipDropState::thud(Zibbi* zibbi) {
    CellIteratorArg arg(Sys::Sphere(zibbi->position, zibbi->zibbiParms().zibbiParms.thudRadius.value));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == zibbi) continue;
        InteractEarthquake quake(zibbi, kThudStrength);
        creature->stimulate(quake);
    }
}

// A second landing (the ground, then a platform) no longer thuds.
void ZibbiHipDropState::land(Zibbi* zibbi) {
    if (mPhase == kLanded) return;
    dropShake(*zibbi);
    zibbi->startSound(kHipDropSound, false);
    // cleanup ends the same effect for a dive that stops on a creature and never lands.
    zibbi->mEffect->killBlackDown();
    efx::createSimpleZbkBlackDrop(zibbi->position);
    mPhase = kLanded;
    mTimer = kLandedTime;
    thud(zibbi);
}

void ZibbiHipDropState::onCreatureHit(Zibbi* zibbi, CollEvent& event) {
    Creature* other = event.other;
    // Touching another Zibbi neither ends the dive nor shakes anything.
    if (!other || other->isZibbi()) return;
    dropShake(*zibbi);
    if (!other->isLivingThing()) {
        zibbi->startSound(kHipDropSound, false);
    } else {
        bool accepted = false;
        if (zibbi->velocity.y < 0.0f) {
            InteractHipdrop drop(zibbi, zibbi->zibbiParms().zibbiParms.blackHipDamage.value, event.otherPart);
            other->stimulate(drop);
            thud(zibbi);
            InteractPress press(zibbi, kHitDamage, event.otherPart);
            // Only the press decides about sticking; the answer to the hip drop is not looked at.
            accepted = other->stimulate(press);
        }
        zibbi->startSound(kHipDropHitSound, false);
        if (!accepted && stickablePart(event) && acceptsStickers(*other)) stickTo(*zibbi, event);
    }
    if (zibbi->getStateID() == Zibbi::kStateHipDrop) afterContact(*zibbi, event);
}

} // namespace Game
